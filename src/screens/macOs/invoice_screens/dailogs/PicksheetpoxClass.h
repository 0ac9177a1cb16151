#pragma once

#include <QJsonArray>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

// The pick-sheet dialog's operations: opening it for one invoice, posting a
// line's pick state and marking the order ready (the dialog is handed the
// two posts, so it needs nothing of this class). Its rows: PickSheetLines.
class PicksheetpoxClass
{
public:
    using Done = std::function<void(bool ok)>;

    // `closed` hears whether the dialog closed with a result.
    static void OpenPickSheetPox(QWidget *context, const QSize &windowSize, const QJsonArray &lines,
                                 const QString &accNum, const QString &userNum, const QString &token,
                                 const QString &invId, const QString &accName, const QJsonArray &invData,
                                 std::function<void(bool withResult)> closed);

    // `done` hears whether the server accepted it; the callback is bound to context.
    static void markItemReady(const QObject *context, const QString &itemId, const QString &accNum,
                              const QString &pickUp, const QString &userNum, const QString &token,
                              const QString &readyQty, const QString &itemText, Done done);
    static void markOrderREADY(const QObject *context, const QString &invId, const QString &accNum,
                               const QString &userNum, const QString &token, Done done);
};
