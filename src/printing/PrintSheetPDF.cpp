#include "printing/PrintSheetPDF.h"

#include "printing/PickSheetDocument.h"

QByteArray PrintSheetPDF::build() const
{
    PickSheetDocument document(QStringLiteral("All pick sheets"));
    for (const InvoiceData2 &sheet : m_sheets)
        document.addSheet(sheet, PickSheetPainter::PageNumbers::OnEveryPage);
    return document.finish();
}
