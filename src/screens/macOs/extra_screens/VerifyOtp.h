#pragma once

#include <QWidget>

class _VerifyOtpState;

// Code entry, the second sign-in step.
class VerifyOtp : public QWidget
{
    Q_OBJECT
public:
    explicit VerifyOtp(QWidget *parent = nullptr);
    _VerifyOtpState *state() const { return m_state; }

    // Test-only: scales the pause after the code check's reply.
    static inline double delayScale = 1.0;
    static constexpr int pauseAfterCheckMs = 2000;

private:
    _VerifyOtpState *m_state;
};
