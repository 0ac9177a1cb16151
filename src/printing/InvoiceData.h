#pragma once

#include "printing/InvoiceItem.h"

#include <QList>
#include <QString>

// The header and lines of one pick sheet.
struct InvoiceData
{
    QString routeName;
    QString routeCity;
    QString routeState;
    QString invoiceNumber;
    QString orderDate;
    QString customerName;
    QString addressLine1;
    QString addressLine2;
    QString clientName;
    QString printTime;
    QList<InvoiceItem> lines;
    // Printed under the table when the sheet cannot be trusted as complete
    // (its lines could not be read), so nobody picks from it unawares.
    QString notice;
};
