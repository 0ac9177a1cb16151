#pragma once

#include <QFont>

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
}
