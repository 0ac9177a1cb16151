#include "ProductGridModel.h"

#include "AppServices.h"
#include "PictureCache.h"
#include "JsonText.h"
#include "ListSearch.h"
#include "screens/macOs/inventory_screens/widgets/itemTreeWithStock.h"

#include <QUrl>

ProductGridModel::ProductGridModel(QObject *parent) : QAbstractListModel(parent)
{
    connect(&PictureCache::instance(), &PictureCache::arrived, this, [this] {
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), {itemsTreeWithStock::PictureRole});
    });
}

void ProductGridModel::setProducts(const QJsonArray &products)
{
    beginResetModel();
    m_all.clear();
    m_code.clear();
    m_nameLower.clear();
    m_all.reserve(products.size());
    for (const auto &v : products) {
        const QJsonObject p = v.toObject();
        m_all.append(p);
        m_code.append(JsonText::of(p, QStringLiteral("fastcode")));
        m_nameLower.append(JsonText::of(p, QStringLiteral("variety")).toLower());
    }
    m_shown.clear();
    for (int i = 0; i < m_all.size(); ++i)
        m_shown.append(i);
    endResetModel();
}

void ProductGridModel::filter(const QString &text)
{
    beginResetModel();
    m_shown = ListSearch::filterIndexes(
        int(m_all.size()), text, [this](int i) { return m_code[i]; }, [this](int i) { return m_nameLower[i]; });
    endResetModel();
}

int ProductGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant ProductGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const QJsonObject &p = m_all[m_shown[index.row()]];
    if (role == itemsTreeWithStock::ProductRole)
        return p;
    if (role == itemsTreeWithStock::PictureRole) {
        const QPixmap picture = pictureOf(JsonText::of(p, QStringLiteral("img")));
        return picture.isNull() ? QVariant() : QVariant(picture);
    }
    if (role == Qt::DisplayRole)
        return JsonText::of(p, QStringLiteral("name")) + QLatin1Char(' ') + JsonText::of(p, QStringLiteral("variety"));
    return {};
}

QPixmap ProductGridModel::pictureOf(const QString &file)
{
    if (file.isEmpty() || file == QLatin1String("null") || !AppServices::isInstalled())
        return {};
    return PictureCache::instance().picture(
        QUrl(services().settings().imageBase + QString::fromUtf8(QUrl::toPercentEncoding(file))));
}
