#pragma once

#include "AccountContext.h"

#include <QJsonObject>
#include <QWidget>

class QCheckBox;
class ScreenLoader;

// "Categories of Product": every active category with a box ticked where the
// server reports a link to the brand. A box shows the server's state only.
class QAbstractButton;

class viewItemCat : public QWidget
{
    Q_OBJECT
public:
    viewItemCat(const QString &itemNum, const AccountContext &ctx, QWidget *parent = nullptr);

    bool checkCat(const QString &categoryNum) const;
    void assignCat(const QString &categoryNum, const QString &status, QAbstractButton *box = nullptr);
    ScreenLoader *loader() const { return m_loader; }
    QCheckBox *box(const QString &categoryNum) const;

private:
    void getItemCatData(std::function<void()> done);
    QWidget *buildCards();

    QString m_itemNum;
    AccountContext m_ctx;
    QList<QJsonObject> m_categories;
    QList<QJsonObject> m_links;
    quint64 m_generation = 0;
    quint64 m_shownGeneration = 0;
    ScreenLoader *m_loader;
};
