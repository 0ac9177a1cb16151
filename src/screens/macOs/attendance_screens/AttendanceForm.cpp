/*
 * Makes the widgets of the attendance forms and posts them. field() and button() build the look.
 * post() sends the session fields plus the form's own fields and shows the answer in a bottom bar.
 * A bool property on the form keeps a second post from starting while one is on its way.
 */
#include "AttendanceForm.h"
#include "RecordText.h"

#include "ApiClient.h"
#include "BottomBar.h"
#include "widgets/GlyphIcon.h"
#include "Navigator.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

ValidatedField *AttendanceForm::field(const QString &label, const QString &objectName, ValidatedField::Validator check,
                                      std::optional<TypedTextFilter::Kind> filter)
{
    auto *f = new ValidatedField(label);
    f->setObjectName(objectName);
    f->setValidator(std::move(check));
    f->edit()->setMinimumHeight(32);
    // The text filter is attached only when a kind is given.
    if (filter)
        TypedTextFilter::attach(f->edit(), *filter);
    return f;
}

QPushButton *AttendanceForm::button(const QString &text, const QString &objectName, char32_t glyph)
{
    auto *b = new QPushButton(RecordText::onButton(text));
    b->setObjectName(objectName);
    if (glyph)
        b->setIcon(GlyphIcon::icon(glyph, Qt::white));
    b->setMinimumHeight(40);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { background: #1565c0; color: white; border-radius: 6px; "
                                    "padding: 8px 22px; font-weight: bold; }"
                                    "QPushButton:pressed { background: #0d47a1; }"));
    return b;
}

void AttendanceForm::showBar(const QWidget *form, const QString &text)
{
    BottomBar::show(form, text, barMs);
}

namespace {
// Kept on the form itself, so every attendance form is guarded the same way.
constexpr char sendingKey[] = "attendanceFormSending";
}

bool AttendanceForm::sending(const QWidget *form)
{
    return form->property(sendingKey).toBool();
}

void AttendanceForm::post(QWidget *form, const AccountContext &ctx, const QString &script, const FormFields &fields,
                          const QString &successText, std::function<void()> accepted)
{
    if (sending(form))
        return;
    // The flag is set before posting and cleared first thing in the reply handler. That way a
    // failed or refused reply also frees the form for the next press.
    form->setProperty(sendingKey, true);
    // The session fields come first, then the form's fields in their given order.
    FormFields all = ApiClient::sessionFields(ctx);
    all.append(fields);
    ApiClient::post(script, all, form, [form, successText, accepted = std::move(accepted)](const ApiReply &reply) {
        form->setProperty(sendingKey, false);
        if (reply.succeeded()) {
            showBar(form, successText);
            if (accepted)
                accepted();
        } else if (reply.hasBool(QStringLiteral("status"))) {
            showBar(form, reply.text(QStringLiteral("result")));
        }
    });
}

void AttendanceForm::closePage(QWidget *inside)
{
    // Does nothing when there is no navigator or no current page. Pops only when the top page is
    // `inside` or contains it, so a page lower in the stack is left in place.
    Navigator *nav = Navigator::of(inside);
    if (!nav || !nav->current())
        return;
    if (nav->current() == inside || nav->current()->isAncestorOf(inside))
        nav->pop();
}
