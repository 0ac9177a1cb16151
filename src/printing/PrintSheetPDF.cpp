#include "printing/PrintSheetPDF.h"

#include "printing/PickSheetDocument.h"

QString PrintSheetPDF::footer(int position, int count)
{
    return QStringLiteral("Page ") + QString::number(position) + QStringLiteral(" of ") + QString::number(count);
}

QByteArray PrintSheetPDF::build() const
{
    PickSheetDocument document(QStringLiteral("All pick sheets"));
    const int n = int(m_sheets.size());
    for (int i = 0; i < n; ++i)
        document.addSheet(m_sheets[i], footer(i + 1, n));
    return document.finish();
}
