/*
 * Routes each print request either to the handler set through setHandler or to the system print
 * dialog, which prints only after the user accepts it. An accepted dialog's printer goes to
 * printOnto, which prefers the caller's page painter and otherwise asks for the PDF bytes at the
 * page size the user picked and rasterises each page through Qt Pdf. The handler is one
 * function-local static shared by every call.
 */
#include "PrintService.h"

#include "DebugLog.h"

#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryFile>
#include <memory>

namespace {
PrintService::Handler &handler()
{
    // Created on first use and shared by print and setHandler. While it is empty, the system
    // dialog is used.
    static PrintService::Handler h;
    return h;
}

// Raster pages are kept to this resolution: enough for barcodes and small
// text, and an A4 page stays near 35 MB while it is painted.
constexpr int maxRenderDpi = 300;

void systemDialog(const PrintService::Request &request, PrintService::Finished done)
{
    // Shared with the finished lambda so the printer outlives this function while the non-modal
    // dialog is open. The dialog itself gets only a raw pointer.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setPageSize(request.pageSize);
    printer->setDocName(request.jobName);
    // Full-page mode puts the origin at the paper's edge, which matches the paperRect that
    // renderToPrinter paints into.
    printer->setFullPage(true);
    auto *dialog = new QPrintDialog(printer.get(), request.parent);
    // Deleted on close, so nothing else has to free it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(request.jobName);
    // The dialog is the context, so the connection ends with it. The request's sources are only
    // called here, after Accepted.
    QObject::connect(dialog, &QDialog::finished, dialog, [printer, request, done](int result) {
        bool printed = false;
        if (result == QDialog::Accepted) {
            QString error;
            printed = PrintService::printOnto(request, *printer, &error);
            if (!printed)
                DebugLog::error(QStringLiteral("printing failed: ") + error);
        }
        if (done)
            done(printed);
    });
    // open() returns at once, so print returns before the user has chosen.
    dialog->open();
}
} // namespace

QString PrintService::defaultJobName()
{
    return QStringLiteral("Document");
}

void PrintService::setHandler(Handler h)
{
    handler() = std::move(h);
}

void PrintService::print(QWidget *parent, BytesSource bytes, PagesPainter pages, const QString &jobName,
                         Finished done)
{
    // Every request starts as A4. The dialog may change it, and the bytes are later asked for at
    // the printer's page size.
    Request request{parent, std::move(bytes), std::move(pages), jobName.isEmpty() ? defaultJobName() : jobName,
                    QPageSize(QPageSize::A4)};
    // An empty callback becomes a no-op, so handlers and the dialog can call it without a check.
    if (!done)
        done = [](bool) {};
    if (handler())
        handler()(request, std::move(done));
    else
        systemDialog(request, std::move(done));
}

bool PrintService::printOnto(const Request &request, QPrinter &printer, QString *error)
{
    // With no painter, the PDF is asked for at the page size now set on the printer.
    if (!request.pages)
        return renderToPrinter(request.bytes(printer.pageLayout().pageSize()), printer, error);
    if (request.pages(printer))
        return true;
    if (error)
        *error = QStringLiteral("the printer refused the pages");
    return false;
}

bool PrintService::renderToPrinter(const QByteArray &pdf, QPrinter &printer, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (pdf.isEmpty())
        return fail(QStringLiteral("the document is empty"));
    // Qt Pdf reads a file at once; a device may still be loading when asked.
    QTemporaryFile file;
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush())
        return fail(QStringLiteral("cannot stage the document: ") + file.errorString());
    QPdfDocument document;
    if (document.load(file.fileName()) != QPdfDocument::Error::None || document.pageCount() < 1)
        return fail(QStringLiteral("the document cannot be read"));

    QPainter painter;
    if (!painter.begin(&printer))
        return fail(QStringLiteral("the printer cannot be opened"));
    // Capped so that a 1200 dpi printer still renders at 300 dpi: an A4 page of 595 by 842 points
    // becomes 2479 by 3508 pixels.
    const int dpi = qMin(printer.resolution(), maxRenderDpi);
    for (int page = 0; page < document.pageCount(); ++page) {
        // painter.begin already opened the first page, so newPage is called only between pages.
        if (page > 0 && !printer.newPage()) {
            painter.end();
            return fail(QStringLiteral("the printer refused a new page"));
        }
        const QSizeF points = document.pagePointSize(page);
        // PDF points are 1/72 inch, so dividing by 72 and multiplying by dpi gives pixels.
        const QSize pixels = (points * dpi / 72.0).toSize();
        // Qt Pdf renders onto a transparent background.
        QImage sheet(pixels, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        {
            QPainter onWhite(&sheet);
            onWhite.drawImage(0, 0, document.render(page, pixels));
        }
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        // Scaled to fit while keeping its shape and anchored top-left, so a page of another shape
        // leaves blank paper at the right or bottom.
        const QSizeF fitted = QSizeF(sheet.size()).scaled(paper.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(paper.topLeft(), fitted), sheet);
    }
    painter.end();
    return true;
}
