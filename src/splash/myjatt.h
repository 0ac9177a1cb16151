#pragma once

#include <QWidget>

class LottieView;
class QLabel;

class myjatt : public QWidget
{
    Q_OBJECT
public:
    explicit myjatt(QWidget *screen);

    // Posts the version check once; either routes on or ends on the update screen.
    void checkVersion();
    // Reads "login", waits, then replaces the stack with the first real screen.
    void abc();

    // Test-only: scales the routing wait.
    static inline double delayScale = 1.0;
    static constexpr int routingDelayMs = 3000;

    LottieView *animation() const { return m_animation; }
    QLabel *title() const { return m_title; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applySizes();

    QWidget *m_screen;
    QLabel *m_logo;
    QWidget *m_topGap;
    QLabel *m_title;
    QWidget *m_middleGap;
    LottieView *m_animation;
    bool m_checked = false;
    int m_sizeClass = -1;
};
