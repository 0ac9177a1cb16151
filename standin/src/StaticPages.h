#pragma once

#include "HttpAnswer.h"

#include <QSqlDatabase>
#include <QString>
#include <QUrlQuery>

// The small web pages the client opens in a browser: the web reports, the
// reports site and its invoice viewer.
class StaticPages
{
public:
    static HttpAnswer answer(const QSqlDatabase &db, const QString &path, const QUrlQuery &query);

private:
    static HttpAnswer page(const QString &title, const QString &bodyHtml);
    static HttpAnswer invoice(const QSqlDatabase &db, const QString &accNum, const QString &invId);
};
