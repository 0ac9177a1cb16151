/*
 * Holds one _LoginScreenState that fills it with no margins; the sign-in logic lives there.
 */
#include "LoginScreen.h"

#include "_LoginScreenState.h"

#include <QVBoxLayout>

LoginScreen::LoginScreen(QWidget *parent) : QWidget(parent), m_state(new _LoginScreenState(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_state);
}
