#include "printing/PickSheetDocument.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QThread>

#include <atomic>

namespace {
std::atomic<int> endedOnWindow{0};
}

PickSheetDocument::PickSheetDocument(const QString &title, qsizetype expectedBytes) : m_buffer(&m_bytes)
{
    // Room for the whole file at once: grown by doubling, each larger copy
    // of the bytes would be memory touched afresh.
    if (expectedBytes > 0)
        m_bytes.reserve(expectedBytes);
    m_buffer.open(QIODevice::WriteOnly);
    m_writer = std::make_unique<QPdfWriter>(&m_buffer);
    m_writer->setTitle(title);
    m_writer->setCreator(QStringLiteral("Dovrelant"));
    // One device unit is one point, so the layout is written in points.
    m_writer->setResolution(72);
    m_writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                        QMarginsF(PickSheetPainter::margin, PickSheetPainter::margin,
                                                  PickSheetPainter::margin, PickSheetPainter::margin),
                                        QPageLayout::Point));
    m_device = m_writer.get();
    m_sheets = std::make_unique<PickSheetPainter>(*m_writer, m_painter);
}

PickSheetDocument::PickSheetDocument(QPrinter &printer)
{
    // Points as device units, as in the written PDF, so the sheets lay out
    // and break into pages alike; the printer scales them to its own dots.
    printer.setFullPage(false);
    printer.setResolution(72);
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    const QMarginsF least = layout.minimumMargins();
    const qreal m = PickSheetPainter::margin;
    layout.setMargins(QMarginsF(qMax(m, least.left()), qMax(m, least.top()), qMax(m, least.right()),
                                qMax(m, least.bottom())));
    printer.setPageLayout(layout);
    m_device = &printer;
    m_sheets = std::make_unique<PickSheetPainter>(printer, m_painter);
}

PickSheetDocument::~PickSheetDocument()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool PickSheetDocument::painting()
{
    return !m_finished && (m_painter.isActive() || m_painter.begin(m_device));
}

void PickSheetDocument::addSheet(const InvoiceData &sheet)
{
    if (painting())
        m_sheets->paintSheet(sheet);
}

void PickSheetDocument::addSheet(const InvoiceData &sheet, PickSheetPainter::DocumentPages pages)
{
    if (painting())
        m_sheets->paintInDocument(sheet, pages);
}

bool PickSheetDocument::finishPrinting()
{
    if (m_finished)
        return false;
    m_finished = true;
    // A document without a sheet still gets its one (empty) page.
    if (!m_painter.isActive() && !m_painter.begin(m_device))
        return false;
    return m_painter.end();
}

int PickSheetDocument::finishedOnWindowThread()
{
    return endedOnWindow;
}

QByteArray PickSheetDocument::finish()
{
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        ++endedOnWindow;
    if (!m_writer || !finishPrinting())
        return {};
    m_buffer.close();
    return std::move(m_bytes);
}
