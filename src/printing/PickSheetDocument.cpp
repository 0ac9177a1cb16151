#include "printing/PickSheetDocument.h"

#include <QPageLayout>
#include <QPageSize>

PickSheetDocument::PickSheetDocument(const QString &title) : m_buffer(&m_bytes)
{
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
    m_sheets = std::make_unique<PickSheetPainter>(*m_writer, m_painter);
}

PickSheetDocument::~PickSheetDocument()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool PickSheetDocument::painting()
{
    return !m_finished && (m_painter.isActive() || m_painter.begin(m_writer.get()));
}

void PickSheetDocument::addSheet(const InvoiceData &sheet)
{
    if (painting())
        m_sheets->paintSheet(sheet);
}

void PickSheetDocument::addSheet(const Laid &laid, PickSheetPainter::DocumentPages pages)
{
    if (painting())
        m_sheets->paint(*laid, pages);
}

QByteArray PickSheetDocument::finish()
{
    if (m_finished)
        return {};
    m_finished = true;
    // A document without a sheet still gets its one (empty) page.
    if (!m_painter.isActive() && !m_painter.begin(m_writer.get()))
        return {};
    if (!m_painter.end())
        return {};
    m_buffer.close();
    return std::move(m_bytes);
}
