#pragma once

#include "ApiReply.h"
#include "printing/PrintSheetPDF.h"

#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class OverlayDialog;
class QWidget;

// The batch: the invoice list, then each invoice's lines one after the
// other, then one PDF kept in the user's own folder and handed to the print
// service. It outlives its dialog (printing comes after the dialog has
// closed) and deletes itself once the on-close action has run. It tells the
// dialog how far it got through its signals and closes it when done.
class PickSheetJob : public QObject
{
    Q_OBJECT
public:
    struct Session
    {
        QString userNum;
        QString accNum;
        QString token;
    };

    PickSheetJob(OverlayDialog *dialog, Session session, std::function<void()> onClose);
    ~PickSheetJob() override;

    void start();

    static constexpr int pauseAfterInvoiceMs = 100;
    static constexpr int pauseBeforeCloseMs = 1000;
    static QString fileName() { return QStringLiteral("all_pick_sheets.pdf"); }

signals:
    void progressed(double fraction, const QString &status);
    void statusChanged(const QString &status);

private:
    void onInvoices(const ApiReply &reply);
    void fetchNext();
    void onLines(const QJsonObject &invoice, const ApiReply &reply);
    void generate();
    void writeAndPrint();
    void closeWith(const QString &bar);
    void fail(const QString &reason);
    void end();

    QPointer<OverlayDialog> m_dialog;
    QPointer<QWidget> m_window;
    Session m_session;
    std::function<void()> m_onClose;
    QJsonArray m_invoices;
    int m_next = 0;
    QList<InvoiceData2> m_sheets;
    int m_unreadable = 0;
    QByteArray m_bytes;
    bool m_ended = false;
};
