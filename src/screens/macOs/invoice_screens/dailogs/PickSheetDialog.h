#pragma once

#include "OverlayDialog.h"
#include "PickSheetLines.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSize>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QPushButton;
class QTableWidget;

// "PickSheet": the warehouse ticks each line picked, marks the order ready
// and prints the sheet. Closes with 1 ("someResult") after CANCEL or a
// request the server accepted, with 0 after a tap outside.
class PickSheetDialog : public OverlayDialog
{
    Q_OBJECT
public:
    struct Setup
    {
        QSize windowSize;
        QJsonArray lines, varieties;
        QJsonObject header;
        QString accNum, userNum, token, invId, accName;
        // The dialog's two posts (PicksheetpoxClass's): a line's pick state
        // and the order ready; each hears whether the server accepted it.
        using Done = std::function<void(bool ok)>;
        std::function<void(const QObject *context, const QString &itemId, const QString &accNum, const QString &pickUp,
                           const QString &userNum, const QString &token, const QString &readyQty,
                           const QString &itemText, Done done)>
            markItemReady;
        std::function<void(const QObject *context, const QString &invId, const QString &accNum,
                           const QString &userNum, const QString &token, Done done)>
            markOrderReady;
    };

    PickSheetDialog(const Setup &setup, QWidget *origin);

    const QList<PickSheetLines::Row> &rows() const { return m_rows; }
    QTableWidget *table() const { return m_table; }
    QPushButton *readyButton() const { return m_ready; }

private:
    void buildTable();
    void pickChanged(int row, bool picked);
    void markReady();
    void print(QAbstractButton *button);

    Setup m_setup;
    QPointer<QWidget> m_origin;
    QList<PickSheetLines::Row> m_rows;
    QTableWidget *m_table;
    QPushButton *m_ready = nullptr;
};
