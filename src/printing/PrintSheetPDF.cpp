#include "printing/PrintSheetPDF.h"

#include "printing/PickSheetDocument.h"

QByteArray PrintSheetPDF::build() const
{
    PickSheetDocument document(QStringLiteral("All pick sheets"));
    QList<int> pages;
    int total = 0;
    for (const InvoiceData2 &sheet : m_sheets)
        total += pages.emplace_back(document.pagesOf(sheet));
    int first = 1;
    for (qsizetype i = 0; i < m_sheets.size(); ++i) {
        document.addSheet(m_sheets[i], {first, total});
        first += pages[i];
    }
    return document.finish();
}
