/*
 * Declares the widget for the verification code step. Its public methods let the keypad, the
 * re-send button and the code check be driven directly, and they read back the typed code and user
 * number. The page widgets are held through QPointer so they read as null once destroyed. m_screen
 * is the screen whose presence on the stack gates reply handling.
 */
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class ScreenLoader;
struct ApiReply;

class _VerifyOtpState : public QWidget
{
    Q_OBJECT
public:
    explicit _VerifyOtpState(QWidget *screen);

    // Test-only: scales the pause after the code check's reply.
    static inline double delayScale = 1.0;
    // Milliseconds between a JSON 200 reply and acting on it, before scaling.
    static constexpr int pauseAfterCheckMs = 2000;

    QString userNum() const { return m_userNum; }
    QString code() const { return m_code; }
    ScreenLoader *screenReady() const { return m_screenReady; }

    void pressDigit(int digit);
    void pressBackspace();
    void resendOtp();
    // The code check; completes with true.
    void chekcOTP(std::function<void(bool)> done = {});
    // Loads the user number; completes with "true".
    void getOTPScreen(std::function<void(const QString &)> done);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildContent();
    void showCode();
    void applySizes();
    void afterPause(const ApiReply &reply);

    QString m_userNum;
    QString m_code;

    QWidget *m_screen;
    ScreenLoader *m_screenReady;
    QPointer<QLabel> m_logo;
    QPointer<QWidget> m_logoGap;
    QPointer<QLabel> m_prompt;
    QPointer<QWidget> m_keypad;
    QList<QPointer<QLabel>> m_boxes;
    QList<QPointer<QPushButton>> m_keys;
};
