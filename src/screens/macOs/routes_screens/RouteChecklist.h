#pragma once

#include "widgets/MainScreenFrame.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QStringList>

class CardList;
class ScreenLoader;
struct Card;

// "Assign Routes": every route of the account with a tick box that shows
// whether one customer or one driver is on it, as the server last said. A
// tap on a box asks the server to link or unlink and, once accepted, reads
// the checklist again; the box never changes at the tap. A box asks once
// per tap: while its toggle and the read that follows are on their way, a
// tap on it sends nothing; other boxes stay free. Each accepted toggle starts
// a read, and only the newest read is taken. The customer's and the driver's
// checklists are twins that differ only in their scripts, id field and reply
// keys.
class RouteChecklist : public MainScreenFrame
{
    Q_OBJECT
public:
    struct Scripts
    {
        QString read;      // answers the linked and all routes
        QString toggle;    // links ("0") or unlinks ("1") one route
        QString idField;   // custId_SID or driver_ID
        QString linkedKey; // reply key of the linked routes
        QString allKey;    // reply key of all routes
    };

    bool checkRoute(const QString &routeID) const;
    void assignRoute(const QString &routeID, const QString &id, const QString &linkState);

    QString id() const { return m_id; }
    const Scripts &scripts() const { return m_scripts; }
    QList<QJsonObject> allRoutes() const { return m_all; }
    QStringList linkedRoutes() const { return m_linked; }
    CardList *cards() const { return m_cards; }
    ScreenLoader *loader() const { return m_loader; }
    static inline const QString tickButton = QStringLiteral("tick");

signals:
    void loaded();

protected:
    RouteChecklist(const AccountContext &ctx, const QString &id, Scripts scripts, QWidget *parent);

private:
    void getDriversData(std::function<void()> done);
    QWidget *showChecklist();
    Card cardAt(int row) const;
    void tapped(int row, const QString &button);

    AccountContext m_ctx;
    QString m_id;
    Scripts m_scripts;
    QStringList m_linked; // routeIDs
    QList<QJsonObject> m_all;
    QSet<QString> m_toggling; // routeIDs whose toggle or its read is on its way
    quint64 m_reads = 0; // the newest read's number
    ScreenLoader *m_loader;
    CardList *m_cards = nullptr;
};
