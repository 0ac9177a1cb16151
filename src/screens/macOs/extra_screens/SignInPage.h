#pragma once

#include <QFont>
#include <functional>

struct ApiReply;
class QScrollArea;
class QString;
class QWidget;

// What the sign-in pages (and the splash, laid out like them) share.
namespace SignInPage {
// Sizes follow the window, so they can shrink until unreadable; 8 px is the floor.
QFont sized(int px, bool bold = false);

// A frameless scroll area filling `page`, so a short window still shows all of it.
QScrollArea *fillWithScroll(QWidget *page);

enum class Status { Missing, Refused, Accepted };
// The sign-in scripts answer with a boolean `status`. Without one the reply is
// logged and nothing shown; false shows `refusal` as an error toast over `origin`.
Status statusOf(const ApiReply &reply, QWidget *origin, const QString &refusal);

// The steps reach each other through the screens the program installs at
// start-up, so no step includes the next one's header.
enum class Step { Email, Code, Accounts };
using StepScreens = std::function<QWidget *(Step)>;
void installSteps(StepScreens screens);
// Replaces the stack that holds `origin` with a new screen of that step.
void open(Step step, const QWidget *origin);
}
