#pragma once

#include "screens/macOs/invoice_screens/InvoiceCollaborators.h"

#include <QJsonArray>
#include <QStringList>
#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

// The pick-sheet dialog's operations: opening it for one invoice, posting a
// line's pick state, marking the order ready, and the printed sheet.
class PicksheetpoxClass
{
public:
    struct Row
    {
        QString item, qty, location, barcodecase, barcodebottle, caseqty, itemID;
        bool pickUp = false;
    };
    using Done = std::function<void(bool ok)>;

    // `closed` hears whether the dialog closed with a result.
    static void OpenPickSheetPox(QWidget *context, const QSize &windowSize, const QJsonArray &lines,
                                 const QString &accNum, const QString &userNum, const QString &token,
                                 const QString &invId, const QString &accName, const QJsonArray &invData,
                                 std::function<void(bool withResult)> closed);

    static QList<Row> rowsFor(const QJsonArray &lines, const QJsonArray &varieties);
    static bool readyFlag(const QJsonArray &lines);
    static InvoiceData sheetFor(const QJsonArray &lines, const QJsonArray &varieties, const QJsonObject &header,
                                     const QString &accName, const QString &printTime);

    // `done` hears whether the server accepted it; the callback is bound to context.
    static void markItemReady(const QObject *context, const QString &itemId, const QString &accNum,
                              const QString &pickUp, const QString &userNum, const QString &token,
                              const QString &readyQty, const QString &itemText, Done done);
    static void markOrderREADY(const QObject *context, const QString &invId, const QString &accNum,
                               const QString &userNum, const QString &token, Done done);

    static QJsonObject productOf(const QJsonArray &varieties, const QString &varietyNum);
    // The products the lines name (their `varietyNum_SID`), for the product reader.
    static QStringList productIds(const QJsonArray &lines);
};
