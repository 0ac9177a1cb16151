#pragma once

#include <QWidget>

class _LoginScreenState;

// E-mail sign-in, the first of the two sign-in steps.
class LoginScreen : public QWidget
{
    Q_OBJECT
public:
    explicit LoginScreen(QWidget *parent = nullptr);
    _LoginScreenState *state() const { return m_state; }

private:
    _LoginScreenState *m_state;
};
