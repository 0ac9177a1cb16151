#pragma once

#include "printing/InvoiceData.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The rows of a pick sheet and its printed sheet, from the invoice's lines
// and the main box's products.
namespace PickSheetLines {
struct Row
{
    QString item, qty, location, barcodecase, barcodebottle, caseqty, itemID;
    bool pickUp = false;
};

QList<Row> rowsFor(const QJsonArray &lines, const QJsonArray &varieties);
bool readyFlag(const QJsonArray &lines);
InvoiceData sheetFor(const QJsonArray &lines, const QJsonArray &varieties, const QJsonObject &header,
                     const QString &accName, const QString &printTime);
QJsonObject productOf(const QJsonArray &varieties, const QString &varietyNum);
// The products the lines name (their `varietyNum_SID`), for the product reader.
QStringList productIds(const QJsonArray &lines);
}
