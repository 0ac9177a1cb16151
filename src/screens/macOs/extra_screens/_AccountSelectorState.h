/*
 * Holds the state behind AccountSelector: the loaded account rows and the user's number, name and
 * token read from preferences. openAccount copies these into the dashboard's AccountContext.
 * m_screen is the AccountSelector that ScreenPresence checks before any navigation.
 */
#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <functional>

class ScreenLoader;

class _AccountSelectorState : public QWidget
{
    Q_OBJECT
public:
    explicit _AccountSelectorState(QWidget *screen);

    const QList<QJsonObject> &accounts() const { return m_accounts; }
    ScreenLoader *bookNums() const { return m_bookNums; }

    // Loads the account list; completes with true.
    void getBooksData(std::function<void(bool)> done);
    void openAccount(const QJsonObject &record);
    void logout();

private:
    QWidget *buildContent();
    QWidget *titleBar(const QString &title, bool withRefresh, QWidget *parent);
    QWidget *loadingPage();
    QWidget *noAccountPage();
    QWidget *accountListPage();

    QList<QJsonObject> m_accounts;
    QString m_userName;
    QString m_userNum;
    QString m_token;

    QWidget *m_screen;
    // This is the loader that owns the page switching; titleBar's refresh button calls its reload.
    ScreenLoader *m_bookNums;
};
