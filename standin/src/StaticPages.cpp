/*
 * Serves a few fixed HTML pages and one invoice viewer by exact request path, and answers any
 * other path with a plain-text 404. answer dispatches on the path. The fixed pages and the invoice
 * both go through page, which wraps a body into one HTML document. invoice first looks the invoice
 * up in the given database with a parameterised query.
 */
#include "StaticPages.h"

#include "Sql.h"

// The escaped title fills both the title element and the heading, since both are %1. The body goes
// in as given, so callers escape anything they put into it.
HttpAnswer StaticPages::page(const QString &title, const QString &bodyHtml)
{
    const QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                                        "<title>%1</title></head><body><h1>%1</h1>%2</body></html>\n")
                             .arg(title.toHtmlEscaped(), bodyHtml);
    return {200, "text/html; charset=utf-8", html.toUtf8()};
}

HttpAnswer StaticPages::answer(const QSqlDatabase &db, const QString &path, const QUrlQuery &query)
{
    // Each page answers to several spellings of its path, but matching is exact, so any other
    // suffix falls through to the 404 at the end.
    if (path == QLatin1String("/reports/index.html") || path == QLatin1String("/reports")
        || path == QLatin1String("/reports/"))
        return page(QStringLiteral("Dovrelant Reports"),
                    QStringLiteral("<p>Sales, stock and payment reports of the stand-in server.</p>"));
    if (path == QLatin1String("/reports-site") || path == QLatin1String("/reports-site/")
        || path == QLatin1String("/reports-site/index.html"))
        return page(QStringLiteral("Dovrelant Reports Help"),
                    QStringLiteral("<p>How to read the reports: pick a report, a date range and an account.</p>"));
    if (path == QLatin1String("/reports-site/invoice/viewinvoice.php"))
        return invoice(db, query.queryItemValue(QStringLiteral("accNum"), QUrl::FullyDecoded),
                       query.queryItemValue(QStringLiteral("i"), QUrl::FullyDecoded));
    return {404, "text/plain", "Not found"};
}

HttpAnswer StaticPages::invoice(const QSqlDatabase &db, const QString &accNum, const QString &invId)
{
    // Both values are bound as parameters. The LEFT JOIN keeps an invoice whose customer row is
    // missing, and its name then reads as empty.
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT i.invoiceNum, c.name, i.odate, i.totalBal, i.totalRec "
                                           "FROM invoices i LEFT JOIN customers c ON c.custId_SID = i.custId_SID "
                                           "WHERE i.invID_SID = ? AND i.accNum = ?"),
                            {invId, accNum});
    if (!q.next()) {
        HttpAnswer a = page(QStringLiteral("Invoice not found"),
                            QStringLiteral("<p>No invoice %1 in account %2.</p>")
                                .arg(invId.toHtmlEscaped(), accNum.toHtmlEscaped()));
        // page always answers 200, so the not-found page keeps its HTML and only its status is
        // changed afterwards.
        a.status = 404;
        return a;
    }
    const QString body = QStringLiteral("<table><tr><th>Customer</th><td>%1</td></tr>"
                                        "<tr><th>Date</th><td>%2</td></tr>"
                                        "<tr><th>Total</th><td>%3</td></tr>"
                                        "<tr><th>Received</th><td>%4</td></tr></table>")
                             .arg(q.value(1).toString().toHtmlEscaped(), q.value(2).toString().toHtmlEscaped(),
                                  q.value(3).toString().toHtmlEscaped(), q.value(4).toString().toHtmlEscaped());
    // The invoice number becomes the title, which page escapes.
    return page(QStringLiteral("Invoice ") + q.value(0).toString(), body);
}
