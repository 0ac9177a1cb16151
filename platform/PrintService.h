#pragma once

#include <QByteArray>
#include <QPageSize>
#include <QString>
#include <functional>

class QPrinter;
class QWidget;

// Prints a PDF through the system print dialog, offering A4. The PDF's bytes
// are asked for only once the user has accepted the dialog. Tests replace the
// dialog with a recorder through setHandler().
class PrintService
{
public:
    using BytesSource = std::function<QByteArray(const QPageSize &)>;
    using Finished = std::function<void(bool printed)>;

    struct Request
    {
        QWidget *parent = nullptr;
        BytesSource bytes;
        QString jobName;
        QPageSize pageSize;
    };
    using Handler = std::function<void(const Request &, Finished)>;

    // Calls `done` once the dialog has closed (and the job has been handed
    // to the printer, when accepted). An empty job name takes the default.
    static void print(QWidget *parent, BytesSource bytes, const QString &jobName = {}, Finished done = {});
    static void setHandler(Handler handler); // empty handler restores the system dialog
    static QString defaultJobName();

    // Paints each page of the PDF on white, scaled to the printer's paper.
    static bool renderToPrinter(const QByteArray &pdf, QPrinter &printer, QString *error = nullptr);
};
