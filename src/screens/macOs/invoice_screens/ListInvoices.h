#pragma once

#include "AccountContext.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

class QVBoxLayout;
class QHBoxLayout;
class ScreenLoader;

// One status tab of the invoices home: the invoices of that status, a strip
// of customer chips that filters them, one card per invoice.
class ListInvoices : public QWidget
{
    Q_OBJECT
public:
    ListInvoices(const AccountContext &context, const QString &status, QWidget *parent = nullptr);

    struct StatusLook
    {
        QString label;
        QColor colour;
        bool opensPicker = false;
    };
    static std::optional<StatusLook> lookOf(const QString &invSystemStatus);

    const QList<QJsonObject> &shownInvoices() const { return m_shown; }
    ScreenLoader *loader() const { return m_loader; }
    void _onTapItem(int index);

private:
    void getInvoices(std::function<void()> done);
    QWidget *ItemSingleView();
    QWidget *card(const QJsonObject &invoice);

    AccountContext m_context;
    QString m_status;
    QList<QJsonObject> m_customers, m_all, m_shown;
    int m_selected = 0;
    ScreenLoader *m_loader;
};
