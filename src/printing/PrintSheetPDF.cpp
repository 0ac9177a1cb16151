#include "printing/PrintSheetPDF.h"

#include "printing/PickSheetDocument.h"


void PrintSheetPDF::addAll(PickSheetDocument &document) const
{
    QList<int> pages;
    pages.reserve(m_sheets.size());
    int total = 0;
    for (const InvoiceData2 &sheet : m_sheets)
        total += pages.emplace_back(document.pagesOf(sheet));
    int first = 1;
    for (qsizetype i = 0; i < m_sheets.size(); ++i) {
        document.addSheet(m_sheets[i], {first, total});
        first += pages[i];
    }
}

QByteArray PrintSheetPDF::build() const
{
    // A sheet of twenty lines takes about 5 kB of the file: room for three
    // times that, under the size the heap would map apart.
    PickSheetDocument document(QStringLiteral("All pick sheets"),
                               qMin<qsizetype>(m_sheets.size() * (16 << 10), 30 << 20));
    addAll(document);
    return document.finish();
}

bool PrintSheetPDF::print(QPrinter &printer) const
{
    PickSheetDocument document(printer);
    addAll(document);
    return document.finishPrinting();
}
