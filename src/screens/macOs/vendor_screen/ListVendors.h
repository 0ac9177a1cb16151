#pragma once

#include "AccountContext.h"
#include "widgets/CardList.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

class OverlayDialog;
class QLineEdit;
class QPushButton;
class ScreenLoader;

// One tab of the vendors home: the vendors of one status ("0" active, "1"
// disabled) as the main box holds them, a search on the name or the phone,
// and a painted card per vendor. A card opens the "Vendor Details" dialog,
// from which the vendor is edited, disabled or enabled; its edit icon opens
// the edit form.
class ListVendors : public QWidget
{
    Q_OBJECT
public:
    ListVendors(const AccountContext &context, const QString &status, QWidget *parent = nullptr);

    QString status() const { return m_status; }
    const QList<QJsonObject> &allVendors() const { return m_all; }
    const QList<QJsonObject> &shownVendors() const { return m_shown; }
    ScreenLoader *loader() const { return m_loader; }
    QLineEdit *searchField() const { return m_search; }
    CardList *cards() const { return m_cards; }

    void filterItems(const QString &text);
    // The details dialog of a vendor, opened over this list.
    OverlayDialog *OpenPaxDialog(const QJsonObject &record, const QSize &windowSize);

private:
    void getVendorsData(std::function<void()> done);
    QWidget *ShowInvoices();
    void openEdit(const QJsonObject &record);
    void changeStatus(OverlayDialog *dialog, const QJsonObject &record, QPushButton *pressed);

    AccountContext m_context;
    QString m_status;
    QList<QJsonObject> m_all, m_shown;
    QLineEdit *m_search;
    ScreenLoader *m_loader;
    QPointer<CardList> m_cards;
};
