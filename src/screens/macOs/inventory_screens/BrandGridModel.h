#pragma once

#include <QAbstractListModel>
#include <QJsonObject>

// All brands of the box and the ones shown (after a chip or a search), by
// index, so filtering never copies records.
class BrandGridModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { NameRole = Qt::UserRole + 1, ImageRole };
    using QAbstractListModel::QAbstractListModel;

    // What a list of brands shows and is searched by, read on any thread:
    // lowering thousands of names of any length would hold the window.
    struct Loaded
    {
        QList<QJsonObject> all;
        QStringList names, namesLower, codes, vendors, images;
    };
    static Loaded read(QList<QJsonObject> brands);
    void setAll(Loaded loaded);
    void setAll(QList<QJsonObject> brands) { setAll(read(std::move(brands))); }
    void showAll();
    void showVendor(const QString &vendorId);
    void search(const QString &text);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QJsonObject record(int row) const;

private:
    void show(QList<int> rows);

    Loaded m_loaded;
    QList<int> m_shown;
};
