#pragma once

#include <QJsonObject>
#include <QList>
#include <QListView>

// The account selector's cards, painted: a round company logo, the account's
// name, its level and number, its address and a green check mark. A user in
// thousands of accounts gets them at once, and a logo shared by many
// accounts is fetched once (PictureCache). The whole card is the tap target.
class AccountList : public QListView
{
    Q_OBJECT
public:
    explicit AccountList(QWidget *parent = nullptr);

    void setAccounts(QList<QJsonObject> accounts);
    int count() const;
    const QJsonObject &account(int row) const;
    // In viewport coordinates, for tests.
    QRect cardRect(int row) const;

    static QString levelLine(const QJsonObject &account);
    static QUrl logoUrl(const QJsonObject &account);

signals:
    void accountTapped(const QJsonObject &account);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    class Model;
    class Delegate;
    Model *m_model;
};
