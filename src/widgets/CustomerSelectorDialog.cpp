/*
 * Builds the customer selector: a heading with Add Customer, a fixed 500 by 300 area holding the
 * search field, a hidden progress indicator and the customer list, then Cancel. Typing replaces
 * the model's rows with what the search function returns. A click on a row goes through pick,
 * which marks the dialog busy and hands the customer and the dialog itself to the create callback,
 * so whoever runs the creation can call setBusy(false) again. Any close, accepted or rejected,
 * deletes the dialog.
 */
#include "CustomerSelectorDialog.h"

#include "CustomerListModel.h"
#include "CustomerRowDelegate.h"
#include "GlyphIcon.h"
#include "JsonText.h"
#include "ProgressIndicator.h"
#include "RowListFit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

CustomerSelectorDialog::CustomerSelectorDialog(const QJsonArray &shown, Search search, Create create, QWidget *parent)
    : OverlayDialog(parent), m_searchFn(std::move(search)), m_create(std::move(create)),
      m_model(new CustomerListModel(this))
{
    setDismissOnTapOutside(true);
    auto *title = new QLabel(QStringLiteral("Select Customer"));
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.4);
    title->setFont(tf);
    m_add = new QPushButton(GlyphIcon::icon(0xF067, QColor(0x42, 0x42, 0x42)), QStringLiteral("Add Customer"));
    m_add->setObjectName(QStringLiteral("addCustomer"));
    auto *heading = new QHBoxLayout;
    heading->addWidget(title);
    heading->addStretch(1);
    heading->addWidget(m_add);
    body()->addLayout(heading);

    auto *content = new QWidget;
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
    m_list->setObjectName(QStringLiteral("customerRows"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new CustomerRowDelegate(m_list));
    // Every row is 72 high from the delegate, so uniform sizes let the view measure rows without
    // asking each one.
    m_list->setUniformItemSizes(true);
    RowListFit::follow(m_list);
    // Mouse tracking is what gives the delegate State_MouseOver, and so the hover fill, without a
    // button held.
    m_list->setMouseTracking(true);
    // Rows never take a selection; a click only reaches pick through clicked.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_list, 1);
    body()->addWidget(content);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    actions->addWidget(cancel);
    body()->addLayout(actions);

    m_model->setCustomers(shown);
    // Without a search function, typing leaves the list's rows as they are.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_searchFn)
            m_model->setCustomers(m_searchFn(text));
    });
    connect(m_list, &QListView::clicked, this, &CustomerSelectorDialog::pick);
    connect(cancel, &QPushButton::clicked, this, &OverlayDialog::reject);
    connect(m_add, &QPushButton::clicked, this, &CustomerSelectorDialog::addCustomer);
    // The dialog is used once: after finishing it is scheduled for deletion.
    connect(this, &OverlayDialog::finished, this, &QObject::deleteLater);
}

void CustomerSelectorDialog::showCustomers(const QJsonArray &customers)
{
    m_model->setCustomers(customers);
}

void CustomerSelectorDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_add->setEnabled(!busy);
    // While busy, a tap outside does not close the dialog, so it is still open when the creation's
    // reply arrives.
    setDismissOnTapOutside(!busy);
    m_progress->setVisible(busy);
}

void CustomerSelectorDialog::pick(const QModelIndex &index)
{
    // A second tap during a creation does nothing. Busy is set before the callback runs, so a
    // callback that finishes at once can clear it again.
    if (m_busy || !index.isValid())
        return;
    setBusy(true);
    if (m_create)
        m_create(m_model->customerAt(index.row()), this);
}

QJsonArray CustomerSelectorDialog::search(const QJsonArray &all, const QString &text)
{
    // Both sides are lowered, so "ann" matches "Joanne"; an empty text matches every name, since
    // every string contains the empty string.
    const QString needle = text.toLower();
    QJsonArray shown;
    for (const QJsonValue &c : all)
        if (JsonText::of(c.toObject(), QStringLiteral("name")).toLower().contains(needle))
            shown.append(c);
    return shown;
}
