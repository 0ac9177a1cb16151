#pragma once

#include "AccountContext.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <optional>

class CardList;
class ChipRow;
class ScreenLoader;

// One status tab of the invoices home: the invoices of that status, a row of
// customer chips that filters them, one painted card per invoice; a tap
// anywhere on a card opens the invoice.
class ListInvoices : public QWidget
{
    Q_OBJECT
public:
    ListInvoices(const AccountContext &context, const QString &status, QWidget *parent = nullptr);

    struct StatusLook
    {
        QString label;
        char32_t glyph;
        QColor colour;
        bool opensPicker = false;
    };
    static std::optional<StatusLook> lookOf(const QString &invSystemStatus);

    const QList<QJsonObject> &shownInvoices() const { return m_shown; }
    ScreenLoader *loader() const { return m_loader; }
    ChipRow *chips() const { return m_chips; }
    CardList *cards() const { return m_cards; }
    // The invoice behind a card of the list.
    QJsonObject invoiceOfCard(int row) const;
    void _onTapItem(int index);

private:
    void getInvoices(std::function<void()> done);
    QWidget *ItemSingleView();
    void showCards();
    void openCard(int row);

    // The invoices of the reply, with what the chips and cards look at.
    struct Loaded
    {
        QList<QJsonObject> records;
        QStringList customers; // custId_SID, per record
        QList<bool> carded;    // whether its status has a look, per record
        static Loaded of(const QJsonValue &list);
    };

    AccountContext m_context;
    QString m_status;
    QStringList m_customerNames, m_customerIds; // per stored customer, for the chips
    Loaded m_all;
    QList<QJsonObject> m_shown;
    QList<int> m_shownAt; // where each shown invoice is in m_all
    QList<int> m_cardInvoices; // shown invoices that have a card, by card row
    int m_selected = 0;
    ScreenLoader *m_loader;
    ChipRow *m_chips = nullptr;
    CardList *m_cards = nullptr;
};
