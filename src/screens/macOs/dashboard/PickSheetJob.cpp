/*
 * Runs the pick-sheet batch as a chain of asynchronous steps. start requests the invoice list.
 * fetchNext and onLines then fetch each invoice's lines in turn, with a short precise pause
 * between them. generate builds the PDF on a thread-pool worker and returns the bytes to the main
 * thread. writeAndPrint saves the file, waits, closes the dialog with a summary and hands the
 * document to the print service. The finish and failure paths call end, which runs onClose once
 * and deletes the job. The dialog is held by QPointer, so each step allows for it being gone.
 */
#include "PickSheetJob.h"

#include "ApiClient.h"
#include "BottomBar.h"
#include "DebugLog.h"
#include "Navigator.h"
#include "OverlayDialog.h"
#include "PrintService.h"
#include "PrivateFile.h"
#include "StandardFolders.h"
#include "TimeText.h"
#include "screens/macOs/dashboard/PickSheetRows.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QTimer>

namespace {
// Why a request brought nothing usable, in words for the closing bar.
QString reasonOf(const ApiReply &reply)
{
    // The checks run in this order and the first that applies gives the reason; the JSON message
    // is read only for a readable refusal.
    if (reply.timedOut())
        return QStringLiteral("the server did not answer in time");
    if (!reply.arrived())
        return QStringLiteral("the server could not be reached");
    if (reply.status() != 200)
        return QStringLiteral("the server answered HTTP ") + QString::number(reply.status());
    if (!reply.isJson)
        return QStringLiteral("the server's reply could not be read");
    const QString message = reply.json.value(QStringLiteral("message")).toString();
    return message.isEmpty() ? QStringLiteral("the server refused the request")
                             : QStringLiteral("the server refused the request: ") + message;
}
} // namespace

PickSheetJob::PickSheetJob(OverlayDialog *dialog, Session session, std::function<void()> onClose)
    : QObject(Navigator::of(dialog)), m_dialog(dialog), m_window(dialog ? dialog->window() : nullptr),
      m_session(std::move(session)), m_onClose(std::move(onClose))
{
}

PickSheetJob::~PickSheetJob()
{
    // Torn down with the window mid-way: the caller's busy flag must still clear.
    if (!m_ended && m_onClose)
        m_onClose();
}

void PickSheetJob::start()
{
    const FormFields fields = {{QStringLiteral("userNum"), m_session.userNum},
                               {QStringLiteral("accNum"), m_session.accNum},
                               {QStringLiteral("token"), m_session.token},
                               {QStringLiteral("udid"), ApiClient::udid()}};
    // The invoice list is requested with the large reply size, since it holds every invoice of the
    // batch.
    ApiClient::post(QStringLiteral("invoices/printPicksheet.php"), fields, this,
                    [this](const ApiReply &reply) { onInvoices(reply); }, ApiClient::ReplySize::Big);
}

void PickSheetJob::onInvoices(const ApiReply &reply)
{
    if (!reply.succeeded()) {
        if (reply.arrived()) // the request layer logs a reply that never came
            DebugLog::error(reply.describeFailure());
        fail(reasonOf(reply));
        return;
    }
    const QJsonValue list = reply.json.value(QStringLiteral("invoices"));
    if (!list.isArray()) {
        DebugLog::error(QStringLiteral("invoices/printPicksheet.php: no invoice list in the reply"));
        fail(QStringLiteral("the server's reply holds no invoice list"));
        return;
    }
    m_invoices = list.toArray();
    // With no invoices, the dialog closes with a notice and no document is made.
    if (m_invoices.isEmpty()) {
        closeWith(QStringLiteral("No invoices found to generate."));
        end();
        return;
    }
    fetchNext();
}

void PickSheetJob::fetchNext()
{
    // Example: m_next 0 with 12 invoices gives k = 1, fraction 1/12 ≈ 0.083 and "Processing
    // invoice 1/12". m_next is always below n here, because onInvoices rejects an empty list and
    // the timer checks before each call.
    const int n = int(m_invoices.size());
    const int k = m_next + 1;
    if (m_dialog)
        emit progressed(double(k) / n, QStringLiteral("Processing invoice %1/%2").arg(k).arg(n));
    const QJsonObject invoice = m_invoices.at(m_next).toObject();
    // The account and invoice id come from the invoice record itself; the user fields come from
    // the session.
    const FormFields fields = {{QStringLiteral("accNum"), PickSheetRows::textOf(invoice, QStringLiteral("accNum"))},
                               {QStringLiteral("invID_SID"), PickSheetRows::textOf(invoice, QStringLiteral("invID_SID"))},
                               {QStringLiteral("userNum"), m_session.userNum},
                               {QStringLiteral("token"), m_session.token},
                               {QStringLiteral("udid"), ApiClient::udid()}};
    ApiClient::post(QStringLiteral("invoices/printPicksheetInvItems.php"), fields, this,
                    [this, invoice](const ApiReply &reply) { onLines(invoice, reply); });
}

void PickSheetJob::onLines(const QJsonObject &invoice, const ApiReply &reply)
{
    QList<InvoiceItem2> items;
    QString notice;
    const QJsonValue lines = reply.json.value(QStringLiteral("Items"));
    if (reply.succeeded() && lines.isArray()) {
        for (const QJsonValue &line : lines.toArray()) {
            QString error;
            // An item is appended even when its parse reports an error; the error is only logged.
            items.append(PickSheetRows::itemOf(line.toObject(), &error));
            if (!error.isEmpty())
                DebugLog::write(QStringLiteral("Error adding item: ") + error);
        }
    } else {
        const QString reason = reply.succeeded() ? QStringLiteral("the reply holds no lines") : reasonOf(reply);
        DebugLog::write(QStringLiteral("ERROR getting items: ") + reason);
        // An empty table would read as "nothing to pick".
        notice = QStringLiteral("The lines of this invoice could not be read (") + reason +
                 QStringLiteral("). Do not pick from this sheet.");
        // The count feeds the closing bar's note on unreadable invoices.
        ++m_unreadable;
    }
    // A sheet is made even with no items, so every invoice has a page, and an unreadable one
    // carries its notice.
    InvoiceData2 sheet = PickSheetRows::sheetOf(invoice, items, TimeText::printTime(QDateTime::currentDateTime()));
    sheet.notice = notice;
    m_sheets.append(sheet);
    ++m_next;
    // Precise: a coarse timer may fire 5 % late, which over a long batch
    // adds seconds to what the user waits.
    QTimer::singleShot(pauseAfterInvoiceMs, Qt::PreciseTimer, this, [this] {
        // Each pause ends either in the next fetch or, after the last invoice, in generate.
        if (m_next < m_invoices.size())
            fetchNext();
        else
            generate();
    });
}

void PickSheetJob::generate()
{
    if (m_dialog)
        emit statusChanged(QStringLiteral("Generating PDF..."));
    // The whole document is laid out and painted on a worker, with fonts of
    // its own thread: hundreds of pages, and the document's end (its fonts
    // and index) in one piece, would stop the window for long.
    const QPointer<PickSheetJob> self(this);
    // The sheets are copied into the task, so the worker never reads the job's members.
    QThreadPool::globalInstance()->start([self, sheets = m_sheets] {
        auto bytes = std::make_shared<QByteArray>(PrintSheetPDF(sheets).build());
        QCoreApplication *app = QCoreApplication::instance();
        // Without an application object there is no main thread to return to, and the bytes are
        // dropped.
        if (!app)
            return;
        // Queued to the application object, so the lambda runs on the main thread. There it checks
        // that the job still exists before taking the bytes.
        QMetaObject::invokeMethod(
            app,
            [self, bytes] {
                if (!self)
                    return;
                self->m_bytes = std::move(*bytes);
                self->writeAndPrint();
            },
            Qt::QueuedConnection);
    });
}

void PickSheetJob::writeAndPrint()
{
    // An empty result from the PDF build counts as a failure.
    if (m_bytes.isEmpty()) {
        DebugLog::error(QStringLiteral("the pick-sheet document could not be made"));
        fail(QStringLiteral("the document could not be made"));
        return;
    }
    const PrivateFile::Written written = PrivateFile::write(StandardFolders::privateData(), fileName(), m_bytes);
    // An empty path means the write failed; the write's own error text is logged and shown.
    if (written.path.isEmpty()) {
        DebugLog::error(written.error);
        fail(written.error);
        return;
    }
    QTimer::singleShot(pauseBeforeCloseMs, this, [this] {
        // If the dialog closed during the pause, the job ends without printing.
        if (!m_dialog) {
            end();
            return;
        }
        // Example: 12 sheets with 2 unreadable reads "Generated 12 pick-sheets in one PDF. The
        // lines of 2 could not be read."
        QString bar = QStringLiteral("Generated %1 pick-sheets in one PDF.").arg(m_sheets.size());
        if (m_unreadable > 0)
            bar += QStringLiteral(" The lines of %1 could not be read.").arg(m_unreadable);
        closeWith(bar);
        // A copy of the bytes, so the print callback holds its own.
        const QByteArray bytes = m_bytes;
        // The printer gets the pages drawn again, so it receives text and
        // lines as the written file holds them.
        PrintService::print(
            m_window, [bytes](const QPageSize &) { return bytes; },
            [sheets = m_sheets](QPrinter &printer) { return PrintSheetPDF(sheets).print(printer); }, {},
                            [self = QPointer<PickSheetJob>(this)](bool) {
                                // The job ends once the print service reports back, whatever the
                                // result.
                                if (self)
                                    self->end();
                            });
    });
}

void PickSheetJob::closeWith(const QString &bar)
{
    // With the dialog gone, neither the close nor the bar happens.
    if (!m_dialog)
        return;
    m_dialog->done(1);
    if (m_window)
        BottomBar::show(m_window, bar);
}

void PickSheetJob::fail(const QString &reason)
{
    closeWith(QStringLiteral("Error generating picksheets: ") + reason);
    end();
}

void PickSheetJob::end()
{
    // Makes end idempotent; the destructor also reads m_ended, so onClose never runs twice.
    if (m_ended)
        return;
    m_ended = true;
    if (m_onClose)
        m_onClose();
    // Deferred deletion, so the job is not destroyed while one of its own callbacks is still
    // running.
    deleteLater();
}
