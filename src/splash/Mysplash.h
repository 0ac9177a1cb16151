#pragma once

#include <QWidget>

class myjatt;

// The splash screen: shown first while the version check and the routing
// decide where start-up goes.
class Mysplash : public QWidget
{
    Q_OBJECT
public:
    explicit Mysplash(QWidget *parent = nullptr);
    myjatt *state() const { return m_state; }

private:
    myjatt *m_state;
};
