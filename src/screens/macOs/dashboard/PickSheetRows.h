#pragma once

#include "printing/PrintSheetPDF.h"

#include <QJsonArray>
#include <QJsonObject>

// Turns the batch's server rows into pick-sheet records.
namespace PickSheetRows {
// A line whose quantity cannot be split into cases and bottles keeps its
// raw bottle count, so it is still picked; `error` then says why.
InvoiceItem2 itemOf(const QJsonObject &line, QString *error);
InvoiceData2 sheetOf(const QJsonObject &invoice, const QList<InvoiceItem2> &lines, const QString &printTime);
// A record value as text; absent or null is empty.
QString textOf(const QJsonObject &row, const QString &key);
}
