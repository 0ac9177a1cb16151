#pragma once

#include <QMainWindow>

class Navigator;

// The application window: one screen stack, the splash screen first.
class MyApp : public QMainWindow
{
    Q_OBJECT
public:
    explicit MyApp(QWidget *firstScreen = nullptr, QWidget *parent = nullptr);
    Navigator *navigator() const { return m_navigator; }

private:
    Navigator *m_navigator;
};
