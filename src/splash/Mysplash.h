#pragma once

#include <QWidget>

// The splash screen, shown first while start-up decides where to go.
class Mysplash : public QWidget
{
    Q_OBJECT
public:
    explicit Mysplash(QWidget *parent = nullptr);
};
