/*
 * Holds one _VerifyOtpState filling it with no margins; code entry happens there.
 */
#include "VerifyOtp.h"

#include "_VerifyOtpState.h"

#include <QVBoxLayout>

VerifyOtp::VerifyOtp(QWidget *parent) : QWidget(parent), m_state(new _VerifyOtpState(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_state);
}
