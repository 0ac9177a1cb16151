#include "CustomerListModel.h"

#include "AppServices.h"
#include "HttpClient.h"
#include "JsonText.h"

#include <QJsonObject>
#include <QUrl>

CustomerListModel::CustomerListModel(QObject *parent) : QAbstractListModel(parent) {}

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
        const QString file = JsonText::of(c, QStringLiteral("custImg"));
        const auto it = m_pictures.constFind(file);
        if (it == m_pictures.constEnd()) {
            fetchPicture(file);
            return {};
        }
        return it->isNull() ? QVariant() : QVariant(*it);
    }
    default:
        return {};
    }
}

void CustomerListModel::fetchPicture(const QString &file) const
{
    m_pictures.insert(file, QPixmap());
    const QUrl url(services().settings().imageBase + QStringLiteral("CUSTOMERS/") +
                   QString::fromUtf8(QUrl::toPercentEncoding(file)));
    auto *self = const_cast<CustomerListModel *>(this);
    services().http().get(url, self, [self, file](const HttpResult &r) {
        QPixmap picture;
        if (!r.arrived() || r.status != 200 || !picture.loadFromData(r.body))
            return;
        self->m_pictures.insert(file, picture.scaled(56, 56, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
        if (self->rowCount() > 0)
            emit self->dataChanged(self->index(0), self->index(self->rowCount() - 1), {PictureRole});
    });
}
