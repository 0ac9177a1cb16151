#pragma once

#include "AccountContext.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QWidget>

class CardList;
class ScreenLoader;
class SearchField;
struct Card;

// "List Routes": the account's delivery routes as the server lists them
// (read each time the page is built, never stored), with the route search:
// under two characters every route, else the routes whose `RouteName`
// holds the text, as typed when it is numeric, in any case otherwise.
class ListRoutes : public QWidget
{
    Q_OBJECT
public:
    explicit ListRoutes(const AccountContext &ctx, QWidget *parent = nullptr);

    void filterItems(const QString &text);
    int shownCount() const { return int(m_shown.size()); }
    QJsonObject shownRoute(int row) const { return m_all.value(m_shown.value(row, -1)); }
    CardList *cards() const { return m_cards; }
    SearchField *searchField() const { return m_search; }
    ScreenLoader *loader() const { return m_loader; }

signals:
    void loaded();

private:
    void getLoading(std::function<void()> done);
    void ShowInvoices();
    Card cardAt(int row) const;

    AccountContext m_ctx;
    QList<QJsonObject> m_all;
    QStringList m_names; // `RouteName` per route, as sent
    QList<int> m_shown;  // indexes into m_all
    SearchField *m_search;
    CardList *m_cards = nullptr; // made when the load has completed
    ScreenLoader *m_loader;
};
