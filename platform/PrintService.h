#pragma once

#include <QByteArray>
#include <QPageSize>
#include <QString>
#include <functional>

class QPrinter;
class QWidget;

// Prints a document through the system print dialog, offering A4. A document
// comes as its PDF's bytes and, where it can, as a function that draws the
// same pages onto the printer, which then gets vectors and text rather than
// pictures of pages. Neither is asked for before the user has accepted the
// dialog. Tests replace the dialog with a recorder through setHandler().
class PrintService
{
public:
    using BytesSource = std::function<QByteArray(const QPageSize &)>;
    using PagesPainter = std::function<bool(QPrinter &)>; // false when the printer refused
    using Finished = std::function<void(bool printed)>;

    struct Request
    {
        QWidget *parent = nullptr;
        BytesSource bytes;
        PagesPainter pages; // may be empty: the PDF's pages are printed as pictures
        QString jobName;
        QPageSize pageSize;
    };
    using Handler = std::function<void(const Request &, Finished)>;

    // Calls `done` once the dialog has closed (and the job has been handed
    // to the printer, when accepted). An empty job name takes the default.
    static void print(QWidget *parent, BytesSource bytes, PagesPainter pages, const QString &jobName = {},
                      Finished done = {});
    static void setHandler(Handler handler); // empty handler restores the system dialog
    static QString defaultJobName();

    // What an accepted dialog does with its printer: the pages drawn onto it,
    // or else the PDF's pages as pictures.
    static bool printOnto(const Request &request, QPrinter &printer, QString *error = nullptr);
    // Paints each page of the PDF on white, scaled to the printer's paper.
    static bool renderToPrinter(const QByteArray &pdf, QPrinter &printer, QString *error = nullptr);
};
