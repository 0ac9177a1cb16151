#pragma once

#include "AccountContext.h"
#include "HttpClient.h"
#include "widgets/TypedTextFilter.h"
#include "ValidatedField.h"

#include <functional>

class QPushButton;

// How every attendance add and edit form submits. Fields check themselves
// only on the press; the form saves the trimmed values and posts them after
// the session fields. The server's word shows in a bar at the bottom of the
// window for five seconds: the form's success text, or the refusal's
// `result` ("null" when it has none). A reply that does not say true or false
// shows nothing. A press while the form's request is on its way posts
// nothing: one press, one post.
namespace AttendanceForm {
constexpr int barMs = 5000;

// A labelled field with its object name, filter (when given) and check.
ValidatedField *field(const QString &label, const QString &objectName, ValidatedField::Validator check,
                      std::optional<TypedTextFilter::Kind> filter = std::nullopt);
// The form's button, with an icon when a glyph is given.
QPushButton *button(const QString &text, const QString &objectName, char32_t glyph = 0);

void showBar(const QWidget *form, const QString &text);

// Posts `script` with userNum, accNum, token, udid and then `fields`. On
// success shows `successText` and calls `accepted` (an add form resets, an
// edit form closes); on a refusal shows the reply's `result`.
void post(QWidget *form, const AccountContext &ctx, const QString &script, const FormFields &fields,
          const QString &successText, std::function<void()> accepted);
// True while `form` has a request on its way.
bool sending(const QWidget *form);

// Closes the pushed page that holds `inside`, when it is the top one.
void closePage(QWidget *inside);
}
