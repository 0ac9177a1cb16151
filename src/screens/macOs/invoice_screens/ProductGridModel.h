#pragma once

#include "RecordTable.h"

#include <QAbstractListModel>
#include <QCache>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <QVector>
#include <memory>

// A product picker's products for its painted grid: all of them as loaded
// (a RecordTable read off the window's thread; a product becomes an object
// only when a cell or a caller asks for it), the scope a search runs over
// (all of them unless narrowed), and the ones shown. Pictures come from the
// picture cache as cells are painted.
class ProductGridModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ProductGridModel(QObject *parent = nullptr);

    // The columns a table handed to setProducts must have, in this order.
    enum Column { FastCode, NameLower, Vendor, Category, Picture };
    static const RecordTable::Columns &columns();

    void setProducts(std::shared_ptr<const RecordTable> products);
    void setProducts(const QJsonArray &products);
    // Narrows the products a search runs over to `rows` (indexes into the
    // loaded list, in the order to show) and shows them.
    void setScope(QList<int> rows);
    // The list search over fast code (numbers) or product name (text), within
    // the scope.
    void filter(const QString &text);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    int loadedCount() const { return m_all->size(); }
    const QString &loadedText(Column column, int i) const { return m_all->text(column, i); }
    QJsonObject productAt(int row) const { return m_all->record(m_shown.value(row, -1)); }
    // The loaded product at `i`, kept for the next ask.
    QJsonObject product(int i) const;

    static QUrl pictureUrl(const QJsonObject &product);
    // The same from the product's "img" text.
    static QUrl pictureUrl(const QString &file);

private:
    void askForSharedPictures();
    // Shows the scope's rows at these places (increasing), changing rows
    // rather than resetting, so a key that changes nothing does nothing.
    void showInScope(QList<int> places);

    // The places in the scope whose column text holds `needle`.
    QList<int> placesHolding(Column column, const QString &needle);
    // The loaded products whose column text holds `needle`, increasing.
    const std::vector<int> &rowsHolding(Column column, const QString &needle);

    // A column's texts of every loaded product, one after another, each
    // ended by a NUL: a search looks through them in one pass instead of
    // once per product. Made off the window's thread as the products are
    // set; a search that comes sooner looks through each product's text.
    struct Joined
    {
        QString text;
        QList<qsizetype> starts; // where each product's text starts, and the end
    };
    struct Joins
    {
        Joined code, name;
    };
    static std::shared_ptr<const Joins> join(const RecordTable &table);
    void startJoins();
    std::shared_ptr<const Joins> m_joins; // null until made for m_all
    quint64 m_tableSerial = 0;            // counts the tables set

    // The last searches' results over the loaded products, newest first. A
    // text that holds an earlier one (the next letter typed) can only match
    // among that one's rows, and taking a letter back finds its text here:
    // most keys look through a few rows, not through every product.
    struct Found
    {
        Column column;
        QString needle;
        std::vector<int> rows;
    };
    static constexpr int keptSearches = 12;
    std::vector<Found> m_found;

    std::shared_ptr<const RecordTable> m_all;
    // The products lately asked for, by loaded place: a painted card asks
    // for its product at every paint, and reading it parses its text anew.
    mutable QCache<int, QJsonObject> m_records{512};
    // The products painted without their picture, by its address: its
    // arrival repaints their cards alone, not the whole grid.
    mutable QHash<QUrl, QList<int>> m_waiting;
    QList<int> m_scope, m_shown;
    bool m_scopeIsAll = true; // the scope is every loaded product in its order
    QList<int> m_shownInScope; // the shown rows' places in the scope
};
