#pragma once

#include "AccountContext.h"

#include <QAbstractButton>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

class CardList;
class OverlayDialog;
class ScreenLoader;
class SearchField;

// One tab of the drivers home: the account's drivers of one status ("0"
// active, "1" disabled), read from the server each time it loads, with a
// search on the name. A card opens "Driver Details"; its buttons open the
// driver's last position on the map and the driver's routes.
class ListAllDrivers : public QWidget
{
    Q_OBJECT
public:
    ListAllDrivers(const AccountContext &ctx, const QString &status, QWidget *parent = nullptr);

    void filterItems(const QString &text);
    OverlayDialog *OpenDriverPaxDialog(const QJsonObject &record, const QSize &windowSize);

    QList<QJsonObject> rows() const { return m_all; }
    QList<QJsonObject> shownRows() const { return m_shown; }
    CardList *cards() const { return m_cards; }
    SearchField *searchField() const { return m_search; }
    ScreenLoader *loader() const { return m_loader; }
    QString status() const { return m_status; }

    static QUrl photoUrl(const QJsonObject &record);

signals:
    void loaded();

private:
    void getLoading(std::function<void()> done);
    void showRows(const QList<QJsonObject> &rows);
    void openButton(int row, const QString &id);
    void setDriverStatus(const QJsonObject &record, const QString &action, OverlayDialog *dialog,
                         QPointer<QAbstractButton> button = {});
    // The photo, when given, takes taps again once the upload failed.
    void uploadPhoto(const QJsonObject &record, const QString &imgData, OverlayDialog *dialog, QWidget *photo = nullptr);

    AccountContext m_ctx;
    QString m_status;
    QList<QJsonObject> m_all;
    QList<QJsonObject> m_shown;
    SearchField *m_search;
    CardList *m_cards;
    ScreenLoader *m_loader;
    quint64 m_generation = 0;
};
