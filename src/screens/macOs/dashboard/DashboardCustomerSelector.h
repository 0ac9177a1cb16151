#pragma once

#include "OverlayDialog.h"

class _dashboardHomeState;
class CustomerListModel;
class QLineEdit;
class QListView;
class ProgressIndicator;

// "Select Customer": searches the dashboard's customers and starts an invoice
// for the tapped one. Taps while a creation request runs are ignored, so one
// tap makes one invoice.
class DashboardCustomerSelector : public OverlayDialog
{
    Q_OBJECT
public:
    DashboardCustomerSelector(_dashboardHomeState &state, QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }
    QLineEdit *searchField() const { return m_search; }
    QListView *list() const { return m_list; }

signals:
    void invoiceCreated(const QString &invoiceId);

private:
    void search(const QString &text);
    void pick(const QModelIndex &index);

    _dashboardHomeState &m_state;
    CustomerListModel *m_model;
    QLineEdit *m_search;
    ProgressIndicator *m_progress;
    QListView *m_list;
    bool m_busy = false;
};
