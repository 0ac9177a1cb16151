#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>

// The list search shared by the catalogue, picker, customer and vendor lists:
// under 2 characters shows everything; a numeric text matches the code field
// as a plain substring (as typed); any other text matches the name field,
// ignoring case. Always over the loaded list, in its order.
namespace ListSearch {
bool isNumeric(const QString &text);
// Compiles the numeric pattern now: it is compiled and translated to machine
// code at its first use, which fell on a list's first search keystroke. For a list with a search field, once it loads.
void prepare();

// Indexes (into the loaded list of `count` rows) of the rows to show.
// `nameLower` must give the name already in lower case, so callers with
// big lists can keep it computed once.
QList<int> filterIndexes(int count, const QString &text, const std::function<QString(int)> &code,
                         const std::function<QString(int)> &nameLower);

QList<QJsonObject> filterRecords(const QList<QJsonObject> &loaded, const QString &text, const QString &codeKey,
                                 const QString &nameKey);
// The attendance lists search their name field alone, a numeric text too.
QList<QJsonObject> filterByName(const QList<QJsonObject> &loaded, const QString &text, const QString &nameKey);
}
