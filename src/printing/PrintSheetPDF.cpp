#include "printing/PrintSheetPDF.h"

#include "printing/PickSheetDocument.h"

#include "HeapTuning.h"

void PrintSheetPDF::addAll(PickSheetDocument &document) const
{
    QList<PickSheetDocument::Laid> laid;
    laid.reserve(m_sheets.size());
    int total = 0;
    for (const InvoiceData2 &sheet : m_sheets)
        total += PickSheetDocument::pagesOf(laid.emplace_back(document.layOut(sheet)));
    int first = 1;
    for (PickSheetDocument::Laid &sheet : laid) {
        document.addSheet(sheet, {first, total});
        first += PickSheetDocument::pagesOf(sheet);
        sheet.reset(); // painted: its glyphs are in the document now
    }
}

QByteArray PrintSheetPDF::build() const
{
    // Hundreds of pages of small blocks, and the writer's page buffers
    // touched only at their ends: on huge pages each would hold 2 MB.
    const HeapTuning::OrdinaryPages ordinary;
    PickSheetDocument document(QStringLiteral("All pick sheets"));
    addAll(document);
    return document.finish();
}

bool PrintSheetPDF::print(QPrinter &printer) const
{
    const HeapTuning::OrdinaryPages ordinary;
    PickSheetDocument document(printer);
    addAll(document);
    return document.finishPrinting();
}
