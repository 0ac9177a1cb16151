// Builds the batch PDF of 300 invoices of 20 lines each and reports the time
// and the peak memory of the process. Targets: under 2 s, under 200 MB.
//   bench_picksheets [output.pdf]

#include "HeapTuning.h"
#include "printing/PrintSheetPDF.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <sys/resource.h>

namespace {
QList<InvoiceData2> workload()
{
    QList<InvoiceData2> sheets;
    for (int i = 0; i < 300; ++i) {
        InvoiceData2 s;
        s.routeName = QStringLiteral("Route %1").arg(i % 10);
        s.routeCity = QStringLiteral("Bergen");
        s.routeState = QStringLiteral("Vestland");
        s.invoiceNumber = QString::number(100000 + i);
        s.orderDate = QStringLiteral("2025-01-15");
        s.customerName = QStringLiteral("Customer %1 Wine Bar").arg(i);
        s.addressLine1 = QStringLiteral("%1 Harbour Road").arg(i);
        s.addressLine2 = QStringLiteral("Suite %1").arg(i % 40);
        s.clientName = QStringLiteral("Dovrelant Cellars");
        s.printTime = QStringLiteral("2025-01-15 09:30");
        for (int l = 0; l < 20; ++l)
            s.lines.append({QStringLiteral("A-%1-%2").arg(l % 12).arg(i % 7), QStringLiteral("2019"),
                            QStringLiteral("%1/%2").arg(l).arg(i % 12),
                            QStringLiteral("0%1\n1%1").arg(7350000000 + i * 20 + l),
                            QStringLiteral("IT-%1").arg(l + i), QStringLiteral("Chateau Number %1 Grand Cru").arg(l)});
        sheets.append(s);
    }
    return sheets;
}
} // namespace

int main(int argc, char **argv)
{
    HeapTuning::preferHugePages(); // as the client does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QList<InvoiceData2> sheets = workload();
    QElapsedTimer timer;
    timer.start();
    const QByteArray pdf = PrintSheetPDF(sheets).build();
    const qint64 ms = timer.elapsed();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("picksheets: 300 invoices x 20 lines: %lld ms, %.1f MB PDF, peak memory %.1f MB\n",
                static_cast<long long>(ms), pdf.size() / 1048576.0, usage.ru_maxrss / 1024.0);
    if (argc > 1) {
        QFile out(QString::fromLocal8Bit(argv[1]));
        if (out.open(QIODevice::WriteOnly))
            out.write(pdf);
    }
    return pdf.isEmpty() || ms >= 2000 || usage.ru_maxrss >= 200 * 1024 ? 1 : 0;
}
