#pragma once

#include "AccountContext.h"
#include "widgets/CardList.h"
#include "widgets/ChipRow.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

class ScreenLoader;

// One status tab of the purchase home: the account's orders in that status,
// a row of vendor chips (every vendor of the main box) that narrows them to
// one vendor, and one painted card per order. A tap on a card opens the
// picker of an open order and the details of any other.
class ListPurchases : public QWidget
{
    Q_OBJECT
public:
    ListPurchases(const AccountContext &context, const QString &type, QWidget *parent = nullptr);

    QString type() const { return m_type; }
    const QList<QJsonObject> &vendors() const { return m_vendors; }
    const QList<QJsonObject> &allOrders() const { return m_all; }
    const QList<QJsonObject> &shownOrders() const { return m_shown; }
    int selectedChip() const { return m_selected; }
    ScreenLoader *loader() const { return m_loader; }
    ChipRow *chips() const { return m_chips; }
    CardList *cards() const { return m_cards; }

    void _onTapItem(int index);

private:
    void getInvoices(std::function<void()> done);
    QWidget *ItemSingleView();
    void showCards();
    void openCard(int row);

    AccountContext m_context;
    QString m_type;
    QList<QJsonObject> m_vendors, m_all, m_shown;
    int m_selected = 0;
    QString m_vendorId;
    ScreenLoader *m_loader;
    QPointer<ChipRow> m_chips;
    QPointer<CardList> m_cards;
};
