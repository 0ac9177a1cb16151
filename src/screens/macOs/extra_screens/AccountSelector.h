#pragma once

#include <QWidget>

class _AccountSelectorState;

// The user's business accounts; a tap opens that account's dashboard.
class AccountSelector : public QWidget
{
    Q_OBJECT
public:
    explicit AccountSelector(QWidget *parent = nullptr);
    _AccountSelectorState *state() const { return m_state; }

private:
    _AccountSelectorState *m_state;
};
