/*
 * Holds the customers as one JSON array and serves each row's name, address line, id and picture.
 * A reset replaces every row at once. Pictures are looked up by file name when a row asks for
 * them, and each one found is kept at row size. Every arrival in the picture cache reports all
 * rows' pictures as changed, so the view asks again.
 */
#include "CustomerListModel.h"
#include "PictureAddress.h"

#include "AppServices.h"
#include "PictureCache.h"
#include "JsonText.h"

#include <QJsonObject>
#include <QUrl>

CustomerListModel::CustomerListModel(QObject *parent) : QAbstractListModel(parent)
{
    // The signal names no file, so every row's PictureRole is reported; rows whose picture is
    // already kept answer from m_scaled, and the others ask the cache again.
    connect(&PictureCache::instance(), &PictureCache::arrived, this, [this] {
        // With no rows, index(rowCount() - 1) would be row -1, so nothing is emitted.
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), {PictureRole});
    });
}

void CustomerListModel::setCustomers(const QJsonArray &customers)
{
    beginResetModel();
    m_rows = customers;
    endResetModel();
}

int CustomerListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

// Five fields joined by single spaces in a fixed order; a field that gives empty text still keeps
// its place, so addr "1 Main", an empty addr2 and city "Town" start the line "1 Main  Town" with a
// double space.
QString CustomerListModel::addressLine(const QJsonObject &c)
{
    QStringList parts;
    for (const char *key : {"addr", "addr2", "city", "st", "zip"})
        parts << JsonText::of(c, QLatin1String(key));
    return parts.join(QLatin1Char(' '));
}

QVariant CustomerListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QJsonObject c = m_rows.at(index.row()).toObject();
    switch (role) {
    case Qt::DisplayRole:
        return JsonText::of(c, QStringLiteral("name"));
    case AddressRole:
        return addressLine(c);
    case IdRole:
        return JsonText::of(c, QStringLiteral("custId_SID"));
    case PictureRole: {
        const QPixmap picture = pictureOf(JsonText::of(c, QStringLiteral("custImg")));
        return picture.isNull() ? QVariant() : QVariant(picture);
    }
    default:
        return {};
    }
}

QPixmap CustomerListModel::pictureOf(const QString &file) const
{
    // Only found pictures are kept, so one that has not arrived is asked for again on the next
    // paint.
    if (const auto it = m_scaled.constFind(file); it != m_scaled.constEnd())
        return *it;
    // Without AppServices installed the picture cache is not consulted and the row has no picture.
    if (!AppServices::isInstalled())
        return {};
    const QPixmap picture = PictureCache::instance().picture(
        PictureAddress::inFolder(QStringLiteral("CUSTOMERS/"), file));
    if (picture.isNull())
        return {};
    // Rows paint it small; scaling once spares every paint.
    const QPixmap scaled = picture.scaled(56, 56, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    m_scaled.insert(file, scaled);
    return scaled;
}
