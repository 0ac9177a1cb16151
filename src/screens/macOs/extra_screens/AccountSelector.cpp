/*
 * Fills the widget edge to edge with one _AccountSelectorState, which holds all of its behaviour.
 */
#include "AccountSelector.h"

#include "_AccountSelectorState.h"

#include <QVBoxLayout>

AccountSelector::AccountSelector(QWidget *parent) : QWidget(parent), m_state(new _AccountSelectorState(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_state);
}
