/*
 * Serves a product picker's grid from a shared RecordTable of loaded products, exposing only a
 * chosen subset as list rows. Three index lists work together: m_scope maps scope places to loaded
 * indexes, m_shownInScope lists the scope places on show, and m_shown maps each row to its loaded
 * index. setProducts resets all of them and starts a background build of joined search texts;
 * setScope narrows the scope; filter finds matching places and showInScope turns the difference
 * into row removals and insertions. Search results are cached newest first in m_found. Rows
 * painted before their picture arrives are remembered per URL and repainted alone on arrival.
 */
#include "ProductGridModel.h"
#include "PictureAddress.h"

#include "AppServices.h"
#include "JsonText.h"
#include "ListSearch.h"
#include "PictureCache.h"
#include "ShownRows.h"
#include "screens/macOs/inventory_screens/widgets/itemTreeWithStock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringMatcher>
#include <QThreadPool>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {
// Returns the places 0 to count-1 in order, for example [0, 1, 2] for a count of 3, and an empty
// list for 0.
QList<int> allPlaces(qsizetype count)
{
    QList<int> places(count);
    std::iota(places.begin(), places.end(), 0);
    return places;
}
} // namespace

ProductGridModel::ProductGridModel(QObject *parent)
    : QAbstractListModel(parent), m_all(RecordTable::fromArray({}, columns()))
{
    // Pictures arrive after the cells that asked for them were painted.
    connect(&PictureCache::instance(), &PictureCache::arrived, this, [this](const QUrl &url) {
        // take removes the URL's entry, so one arrival repaints its waiting products once; each is
        // a loaded index, looked up in m_shown, and products no longer shown are skipped.
        const QList<int> waiting = m_waiting.take(url);
        for (const int i : waiting) {
            const auto at = std::find(m_shown.cbegin(), m_shown.cend(), i);
            if (at != m_shown.cend()) {
                const QModelIndex row = index(int(at - m_shown.cbegin()));
                emit dataChanged(row, row, {itemsTreeWithStock::PictureRole});
            }
        }
    });
}

const RecordTable::Columns &ProductGridModel::columns()
{
    static const RecordTable::Columns c = {{QStringLiteral("fastcode"), false},
                                           {QStringLiteral("variety"), true},
                                           {QStringLiteral("vendorID_SID"), false},
                                           {QStringLiteral("categoryNum_SID"), false},
                                           {QStringLiteral("img"), false}};
    return c;
}

void ProductGridModel::setProducts(const QJsonArray &products)
{
    setProducts(RecordTable::fromArray(products, columns()));
}

void ProductGridModel::setProducts(std::shared_ptr<const RecordTable> products)
{
    beginResetModel();
    m_records.clear();
    m_waiting.clear();
    // A null table is replaced by an empty one, so m_all is never null for loadedCount, text and
    // record.
    m_all = products ? std::move(products) : RecordTable::fromArray({}, columns());
    // Started before anything searches the new table; the cached results cleared next hold row
    // numbers of the old table.
    startJoins();
    m_found.clear();
    m_scope = allPlaces(m_all->size());
    m_scopeIsAll = true;
    m_shown = m_scope;
    m_shownInScope = m_scope;
    endResetModel();
    // Asks the picture cache for every loaded product's picture file after the reset, passing
    // pictureUrl to turn each file into its address.
    askForSharedPictures();
}

void ProductGridModel::startJoins()
{
    // Until the new join arrives, searches scan each product's own text rather than the old
    // table's joined text.
    m_joins.reset();
    // Bumping the serial makes the result of any earlier, still running task be dropped when it
    // lands.
    const quint64 serial = ++m_tableSerial;
    // The task holds the table it joins, and hands its result over on the
    // window's thread, where `guard` is looked at: a model deleted or given
    // other products meanwhile takes nothing, and never waits for the task.
    // The shared pool's tasks end before the application object goes.
    const QPointer<ProductGridModel> guard(this);
    // The task's copy of the shared pointer keeps the table alive while it is joined, even if the
    // model replaces or drops it.
    QThreadPool::globalInstance()->start([guard, serial, table = m_all] {
        std::shared_ptr<const Joins> joins = join(*table);
        QCoreApplication *app = QCoreApplication::instance();
        // With no application object there is no window thread to hand the result to, so it is
        // thrown away.
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [guard, serial, joins] {
                // Taken only if the model still exists and no newer table was set since this task
                // started.
                if (guard && guard->m_tableSerial == serial)
                    guard->m_joins = joins;
            },
            Qt::QueuedConnection);
    });
}

void ProductGridModel::askForSharedPictures()
{
    QStringList files;
    files.reserve(m_all->size());
    for (int i = 0; i < m_all->size(); ++i)
        files.append(m_all->text(Picture, i));
    PictureCache::instance().askForShared(files, [](const QString &file) { return pictureUrl(file); });
}

void ProductGridModel::setScope(QList<int> rows)
{
    beginResetModel();
    m_scope = std::move(rows);
    m_scopeIsAll = false;
    m_shown = m_scope;
    m_shownInScope = allPlaces(m_scope.size());
    endResetModel();
}

void ProductGridModel::filter(const QString &text)
{
    // Empty and one-character texts show the whole scope.
    if (text.size() < 2) { // the list search shows the whole scope
        showInScope(allPlaces(m_scope.size()));
        return;
    }
    // A text without a NUL goes through the cached search; a numeric text is looked up as is in
    // the fast codes, any other lower-cased in the lower-case names.
    if (!text.contains(QChar(0))) {
        const bool numeric = ListSearch::isNumeric(text);
        showInScope(placesHolding(numeric ? FastCode : NameLower, numeric ? text : text.toLower()));
        return;
    }
    // A text holding a NUL cannot use the joined texts, where NUL separates products, so it is
    // matched product by product over the scope.
    showInScope(ListSearch::filterIndexes(
        int(m_scope.size()), text, [this](int i) { return m_all->text(FastCode, m_scope[i]); },
        [this](int i) { return m_all->text(NameLower, m_scope[i]); }));
}

// Builds, for the fast code and lower-case name columns, one string of every product's text each
// followed by a NUL, plus the start of each. For texts "ab" and "c" the string is "ab\0c\0" and
// starts are [0, 3, 5], the last being the end.
std::shared_ptr<const ProductGridModel::Joins> ProductGridModel::join(const RecordTable &table)
{
    auto joins = std::make_shared<Joins>();
    const int count = table.size();
    for (const Column column : {FastCode, NameLower}) {
        Joined &joined = column == FastCode ? joins->code : joins->name;
        // The exact length is reserved first: every text's size plus one for its NUL, so appending
        // never reallocates.
        qsizetype length = 0;
        for (int i = 0; i < count; ++i)
            length += table.text(column, i).size() + 1;
        joined.text.reserve(length);
        joined.starts.reserve(count + 1);
        for (int i = 0; i < count; ++i) {
            joined.starts.append(joined.text.size());
            joined.text.append(table.text(column, i)).append(QChar(0));
        }
        joined.starts.append(joined.text.size());
    }
    return joins;
}

const std::vector<int> &ProductGridModel::rowsHolding(Column column, const QString &needle)
{
    const auto same = std::find_if(m_found.begin(), m_found.end(),
                                   [&](const Found &f) { return f.column == column && f.needle == needle; });
    // A repeated search is moved to the front of the cache, which keeps the most recently used
    // entries and drops the oldest.
    if (same != m_found.end()) {
        std::rotate(m_found.begin(), same, same + 1);
        return m_found.front().rows;
    }
    // The needle holds no NUL, so a match never runs from one text into the
    // next, and a product holds it exactly when its own text does.
    const QStringMatcher matcher(needle);
    // Picks the smallest earlier result in the same column whose needle lies inside this one: any
    // product holding "app" also holds "ap", so only that result's rows need testing.
    const Found *within = nullptr;
    for (const Found &f : m_found)
        if (f.column == column && needle.contains(f.needle) && (!within || f.rows.size() < within->rows.size()))
            within = &f;
    std::vector<int> rows;
    const auto holds = [&](int i) { return matcher.indexIn(QStringView(m_all->text(column, i))) >= 0; };
    // Its rows are increasing, so the filtered rows stay increasing.
    if (within) {
        for (const int i : within->rows)
            if (holds(i))
                rows.push_back(i);
    } else if (!m_joins) {
        // The joined texts are still being made: each product's own text.
        for (int i = 0; i < m_all->size(); ++i)
            if (holds(i))
                rows.push_back(i);
    } else {
        const Joined &joined = column == FastCode ? m_joins->code : m_joins->name;
        // One matcher for the whole pass: its table is made once, not per match.
        const QStringView all(joined.text);
        qsizetype at = 0;
        // Each match's product is the one whose start is last at or before the match. With
        // "ab\0c\0", starts [0, 3, 5] and needle "c", the match at 3 gives upper_bound at 5, index
        // 2, so row 1; the search then resumes at 5 and finds nothing more.
        while ((at = matcher.indexIn(all, at)) >= 0) {
            const auto next = std::upper_bound(joined.starts.cbegin(), joined.starts.cend(), at);
            rows.push_back(int(next - joined.starts.cbegin() - 1));
            if (next == joined.starts.cend())
                break;
            at = *next; // one match is enough for a product
        }
    }
    // At most keptSearches (12) results are kept; the oldest, at the back, goes first.
    if (m_found.size() >= size_t(keptSearches))
        m_found.pop_back();
    // The returned reference stays valid only until the cache next changes.
    m_found.insert(m_found.begin(), Found{column, needle, std::move(rows)});
    return m_found.front().rows;
}

// Turns matching loaded products into scope places, in scope order.
QList<int> ProductGridModel::placesHolding(Column column, const QString &needle)
{
    const std::vector<int> &rows = rowsHolding(column, needle);
    // With the whole table as scope, loaded indexes and scope places coincide.
    if (m_scopeIsAll)
        return QList<int>(rows.cbegin(), rows.cend());
    // Marks matching products, then walks the scope: a scope [5, 2, 9] with matches [2, 9] gives
    // places [1, 2].
    std::vector<char> holds(size_t(m_all->size()), 0);
    for (const int i : rows)
        holds[size_t(i)] = 1;
    QList<int> places;
    places.reserve(m_scope.size());
    for (qsizetype k = 0; k < m_scope.size(); ++k)
        if (holds[size_t(m_scope[k])])
            places.append(int(k));
    return places;
}

void ProductGridModel::showInScope(QList<int> places)
{
    // An unchanged result emits nothing, so views keep their state.
    if (places == m_shownInScope)
        return;
    const ShownRows::Plan plan = ShownRows::plan(m_shownInScope, places);
    // When the plan asks for a reset, the shown rows are rebuilt from the new places in one go.
    if (plan.reset) {
        beginResetModel();
        m_shown.clear();
        m_shown.reserve(places.size());
        for (int i : std::as_const(places))
            m_shown.append(m_scope[i]);
        m_shownInScope = std::move(places);
        endResetModel();
        return;
    }
    // Removals are applied first, then insertions, whose positions index the new places list; each
    // run is wrapped in its own begin and end so attached views move rows rather than redraw
    // everything.
    for (const ShownRows::Run &r : plan.removals) {
        beginRemoveRows({}, r.at, r.at + r.count - 1);
        m_shown.remove(r.at, r.count);
        m_shownInScope.remove(r.at, r.count);
        endRemoveRows();
    }
    for (const ShownRows::Run &r : plan.insertions) {
        beginInsertRows({}, r.at, r.at + r.count - 1);
        // Zeros are inserted to open the run, then overwritten with the new places and their
        // loaded indexes.
        m_shownInScope.insert(r.at, r.count, 0);
        m_shown.insert(r.at, r.count, 0);
        for (int k = 0; k < r.count; ++k) {
            m_shownInScope[r.at + k] = places[r.at + k];
            m_shown[r.at + k] = m_scope[places[r.at + k]];
        }
        endInsertRows();
    }
}

int ProductGridModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invalid root has rows.
    return parent.isValid() ? 0 : int(m_shown.size());
}

QUrl ProductGridModel::pictureUrl(const QJsonObject &product)
{
    return pictureUrl(JsonText::of(product, QStringLiteral("img")));
}

QUrl ProductGridModel::pictureUrl(const QString &file)
{
    // An empty file, the text "null", or services not installed give an empty URL, which data
    // treats as no picture.
    if (file.isEmpty() || file == QLatin1String("null") || !AppServices::isInstalled())
        return {};
    return PictureAddress::inFolder(QString(), file);
}

QJsonObject ProductGridModel::product(int i) const
{
    // Products are cached by loaded index, up to 512 at a time.
    if (const QJsonObject *kept = m_records.object(i))
        return *kept;
    const QJsonObject record = m_all->record(i);
    // The cache owns the inserted object and may drop it, so the record's own copy is returned
    // rather than read back.
    m_records.insert(i, new QJsonObject(record));
    return record;
}

QVariant ProductGridModel::data(const QModelIndex &index, int role) const
{
    // An index past the shown rows, possible while a view catches up, gives an empty value.
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const int i = m_shown[index.row()];
    if (role == itemsTreeWithStock::ProductRole)
        return product(i);
    // The picture address comes from the table's Picture column, without parsing the product
    // object.
    if (role == itemsTreeWithStock::PictureRole) {
        const QUrl url = pictureUrl(m_all->text(Picture, i));
        if (url.isEmpty())
            return {};
        const QPixmap pix = PictureCache::instance().picture(url);
        // A picture not yet in the cache records the product under its URL, once, and paints
        // without it until the arrived handler repaints this row.
        if (pix.isNull()) {
            QList<int> &waiting = m_waiting[url];
            if (!waiting.contains(i))
                waiting.append(i);
            return {};
        }
        return QVariant(pix);
    }
    const QJsonObject p = product(i);
    // The display text is the name and the variety joined by a space; any other role gives an
    // empty value.
    if (role == Qt::DisplayRole)
        return JsonText::of(p, QStringLiteral("name")) + QLatin1Char(' ') + JsonText::of(p, QStringLiteral("variety"));
    return {};
}
