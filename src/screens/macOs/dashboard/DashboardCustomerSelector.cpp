/*
 * Shows an overlay list of the dashboard state's shownCustomers through a CustomerListModel.
 * Typing runs the state's search and reloads the model from shownCustomers. A click sends
 * addNewInvoice for the row's id. While that request runs, m_busy blocks further clicks,
 * tap-outside dismissal is off and a progress indicator is shown. The reply closes the dialog with
 * accept in every case, and emits invoiceCreated only on success.
 */
#include "DashboardCustomerSelector.h"

#include "CustomerListModel.h"
#include "CustomerRowDelegate.h"
#include "DebugLog.h"
#include "ProgressIndicator.h"
#include "_dashboardHomeState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

DashboardCustomerSelector::DashboardCustomerSelector(_dashboardHomeState &state, QWidget *parent)
    : OverlayDialog(parent), m_state(state), m_model(new CustomerListModel(this))
{
    setDismissOnTapOutside(true);
    auto *title = new QLabel(QStringLiteral("Select Customer"));
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.4);
    title->setFont(tf);
    body()->addWidget(title);

    auto *content = new QWidget;
    // The list area has a fixed 500 by 300 size; the list takes whatever height the search field
    // and spacing leave.
    content->setFixedSize(500, 300);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_search = new QLineEdit;
    m_search->setPlaceholderText(QStringLiteral("Search customer..."));
    column->addWidget(m_search);
    column->addSpacing(10);
    m_progress = new ProgressIndicator;
    m_progress->hide();
    column->addWidget(m_progress, 0, Qt::AlignHCenter);
    m_list = new QListView;
    m_list->setModel(m_model);
    m_list->setItemDelegate(new CustomerRowDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_list, 1);
    body()->addWidget(content);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    actions->addWidget(cancel);
    body()->addLayout(actions);

    // The first fill comes from whatever the state already shows, before any search has run in
    // this dialog.
    m_model->setCustomers(m_state.shownCustomers);
    connect(m_search, &QLineEdit::textChanged, this, &DashboardCustomerSelector::search);
    connect(m_list, &QListView::clicked, this, &DashboardCustomerSelector::pick);
    connect(cancel, &QPushButton::clicked, this, &DashboardCustomerSelector::reject);
}

void DashboardCustomerSelector::search(const QString &text)
{
    // The state is held by reference, so the search runs on the dashboard's own state. The model
    // is then reloaded from whatever shownCustomers holds afterwards.
    m_state.searchCustomers(text);
    m_model->setCustomers(m_state.shownCustomers);
}

void DashboardCustomerSelector::pick(const QModelIndex &index)
{
    // Clicks during a running request, and clicks on no row, are ignored.
    if (m_busy || !index.isValid())
        return;
    m_busy = true;
    setDismissOnTapOutside(false); // the reply decides what opens next
    m_progress->show();
    const AccountContext &c = m_state.context;
    // The reply may come after the dialog is destroyed; the guarded pointer then makes the
    // callback do nothing.
    QPointer<DashboardCustomerSelector> self(this);
    m_state.addNewInvoice(c.accNum, c.userNum, c.userName, c.token, index.data(CustomerListModel::IdRole).toString(),
                          [self](const QVariantList &result) {
                              if (!self)
                                  return;
                              self->m_busy = false;
                              self->setDismissOnTapOutside(true);
                              self->m_progress->hide();
                              // Success needs a non-empty result whose first element is true; an
                              // empty list counts as failure. For example {true, "123"} leads to
                              // invoiceCreated("123").
                              const bool ok = !result.isEmpty() && result.first().toBool();
                              if (!ok)
                                  DebugLog::write(QStringLiteral("Error"));
                              // The dialog is accepted even on failure; the failure is only
                              // logged. accept comes before the signal, so the dialog is closed
                              // before listeners react.
                              self->accept();
                              if (ok)
                                  emit self->invoiceCreated(result.value(1).toString());
                          });
}
