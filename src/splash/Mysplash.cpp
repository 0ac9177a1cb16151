/*
 * Hosts the splash state widget so it fills the splash with no margins.
 */
#include "Mysplash.h"

#include "myjatt.h"

#include <QVBoxLayout>

Mysplash::Mysplash(QWidget *parent) : QWidget(parent), m_state(new myjatt(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_state);
}
