#pragma once

#include "AccountContext.h"
#include "vessa/value.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class CardList;
class OverlayDialog;
class ScreenLoader;
class SearchField;
struct Card;

// One tab of the customers home: the customers of one status as the main
// box holds them, in stored order, as painted cards, with the search (a
// numeric text against `phone` as typed, any other against `name` in any
// case, under two characters everything). The box is read once per page;
// the search works on what was read. Records stay box values and become
// JSON only when a card or a dialog asks for one: turning thousands of
// customers into JSON objects at every open cost more than the rest of it. The enabled and the disabled list are
// twins: they differ in the status they keep, the card's mark and the
// dialog a tap opens.
class CustomerListPage : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Enabled, Disabled };

    void filterItems(const QString &text);
    OverlayDialog *OpenPaxDialog(const QJsonObject &record, const QSize &windowSize);

    Kind kind() const { return m_kind; }
    const AccountContext &context() const { return m_ctx; }
    int loadedCount() const { return int(m_loaded.size()); }
    int shownCount() const { return int(m_shown.size()); }
    QJsonObject shownRecord(int row) const;
    CardList *cards() const { return m_cards; }
    SearchField *searchField() const { return m_search; }
    ScreenLoader *loader() const { return m_loader; }

    // The rule on its own, over records: indexes of those to show.
    static QList<int> search(const QStringList &phones, const QStringList &namesLower, const QString &text);

signals:
    void loaded();

protected:
    CustomerListPage(const AccountContext &ctx, Kind kind, QWidget *parent);

private:
    void getLoading(std::function<void()> done);
    QWidget *showCards();
    void ShowInvoices();
    Card cardAt(int row) const;
    void cardButton(int row, const QString &id);

    AccountContext m_ctx;
    Kind m_kind;
    std::vector<vessa::BoxValue> m_loaded; // the records of this status, as the box holds them
    QStringList m_phones;     // `phone` as text, per loaded record
    QStringList m_namesLower; // `name` in lower case, computed once per load
    QList<int> m_shown;       // indexes into m_loaded
    QString m_imageFolder;
    SearchField *m_search;
    CardList *m_cards = nullptr; // made when the load has completed
    ScreenLoader *m_loader;
};
