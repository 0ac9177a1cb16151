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

private:
    _VerifyOtpState *m_state;
};
