#include "ValidatedField.h"

#include "LongText.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Texts up to this length cost the edit little to lay out and paint.
constexpr int wholeUpTo = 1000;
// What the edit shows of a longer text while it is not being edited: more
// than the widest field shows.
constexpr int shownOfLong = 400;
} // namespace

ValidatedField::ValidatedField(const QString &label, QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_label(new QLabel(label, this)), m_message(new ElidingLabel({}, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_label->setObjectName(QStringLiteral("fieldLabel"));
    m_message->setObjectName(QStringLiteral("fieldMessage"));
    m_message->setStyleSheet(QStringLiteral("color: #b00020; font-size: 12px;"));
    // A message may quote what was typed, or a server's text of any length:
    // shown literally, wrapped to at most three lines of the field's width.
    m_message->setMaximumLines(3);
    m_message->hide();
    m_edit->setPlaceholderText(label);
    if (label.isEmpty())
        m_label->hide(); // a field named by its hint alone
    layout->addWidget(m_label);
    layout->addWidget(m_edit);
    layout->addWidget(m_message);
    // A long text is laid out whole only while it is being edited.
    m_edit->installEventFilter(this);
}

bool ValidatedField::validate()
{
    const QString msg = m_validator ? m_validator(text()) : QString();
    m_message->setFullText(msg);
    m_message->setVisible(!msg.isEmpty());
    return msg.isEmpty();
}

void ValidatedField::clearMessage()
{
    m_message->setFullText({});
    m_message->hide();
}

QString ValidatedField::text() const
{
    return m_cut ? m_whole : m_edit->text();
}

void ValidatedField::setText(const QString &text)
{
    m_edit->setReadOnly(false);
    if (text.size() <= wholeUpTo) {
        m_cut = m_kept = false;
        m_whole.clear();
        m_edit->setText(text);
        return;
    }
    m_whole = text;
    // The edit would cut a text longer than it holds, and the form would
    // send it back cut: kept whole here, shown cut, not editable.
    m_kept = text.size() > m_edit->maxLength();
    m_edit->setReadOnly(m_kept);
    showCut();
}

void ValidatedField::showCut()
{
    m_cut = true;
    m_edit->setText(LongText::head(m_whole, 1, shownOfLong));
    m_edit->setCursorPosition(0);
}

bool ValidatedField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::FocusIn && m_cut && !m_kept) {
            m_cut = false;
            m_edit->setText(m_whole);
            m_edit->setCursorPosition(0);
            m_whole.clear();
        } else if (event->type() == QEvent::FocusOut && !m_cut && m_edit->text().size() > wholeUpTo) {
            m_whole = m_edit->text();
            showCut();
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString ValidatedField::message() const
{
    return m_message->fullText();
}

bool validateAll(const QList<ValidatedField *> &fields)
{
    bool ok = true;
    for (auto *f : fields)
        ok = f->validate() && ok;
    return ok;
}
