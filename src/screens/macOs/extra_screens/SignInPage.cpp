/*
 * Holds the helpers shared by the sign-in pages: clamped fonts, a filling scroll area, reading a
 * reply's status, and moving between steps. The step screens come from one factory that is stored
 * once and consulted on each open.
 */
#include "SignInPage.h"

#include "ApiReply.h"
#include "DebugLog.h"
#include "Navigator.h"
#include "Toast.h"

#include <QScrollArea>
#include <QVBoxLayout>

QFont SignInPage::sized(int px, bool bold)
{
    QFont f;
    // Window-driven sizes are floored, so a request for 5 px gives an 8 px font.
    f.setPixelSize(qMax(8, px));
    f.setBold(bold);
    return f;
}

QScrollArea *SignInPage::fillWithScroll(QWidget *page)
{
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    return scroll;
}

SignInPage::Status SignInPage::statusOf(const ApiReply &reply, QWidget *origin, const QString &refusal)
{
    // A reply without a boolean status is only logged. The caller gets Missing, and no toast is
    // shown.
    if (!reply.hasBool(QStringLiteral("status"))) {
        DebugLog::error(reply.describeFailure());
        return Status::Missing;
    }
    if (!reply.succeeded()) {
        Toast::error(origin, refusal);
        return Status::Refused;
    }
    return Status::Accepted;
}

namespace {
SignInPage::StepScreens &stepScreens()
{
    // A function-local static holds the factory, so installSteps and open share it no matter which
    // page calls them.
    static SignInPage::StepScreens screens;
    return screens;
}
} // namespace

void SignInPage::installSteps(StepScreens screens)
{
    stepScreens() = std::move(screens);
}

void SignInPage::open(Step step, const QWidget *origin)
{
    // When open runs before installSteps, it logs and leaves the stack unchanged.
    if (!stepScreens()) {
        DebugLog::error(QStringLiteral("sign-in: no screens installed for the next step"));
        return;
    }
    // When origin has no navigator, the factory is not called.
    if (Navigator *nav = Navigator::of(origin))
        nav->replaceStack(stepScreens()(step));
}
