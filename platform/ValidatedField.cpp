#include "ValidatedField.h"

#include "LongText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QQueue>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Texts up to this length cost the edit little to lay out.
constexpr int fillAtOnceUpTo = 1000;

// The fields waiting for their long text, filled one a turn.
QQueue<QPointer<ValidatedField>> &waiting()
{
    static QQueue<QPointer<ValidatedField>> queue;
    return queue;
}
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
    // What the user types before a long text arrives wins over it.
    connect(m_edit, &QLineEdit::textEdited, this, [this] {
        if (m_pending) {
            m_pending = false;
            m_whole.clear();
        }
    });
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
    return m_pending || m_kept ? m_whole : m_edit->text();
}

void ValidatedField::setText(const QString &text)
{
    if (m_kept) {
        m_kept = false;
        m_edit->setReadOnly(false);
        m_edit->setToolTip({});
    }
    if (text.size() <= fillAtOnceUpTo) {
        m_pending = false;
        m_whole.clear();
        m_edit->setText(text);
        return;
    }
    m_whole = text;
    if (m_pending)
        return;
    m_pending = true;
    QQueue<QPointer<ValidatedField>> &queue = waiting();
    queue.enqueue(this);
    if (queue.size() > 1)
        return;
    // Each turn fills the next field, then lets the loop turn again.
    struct Step
    {
        static void next()
        {
            QTimer::singleShot(0, [] {
                QQueue<QPointer<ValidatedField>> &q = waiting();
                while (!q.isEmpty()) {
                    QPointer<ValidatedField> field = q.dequeue();
                    if (field) {
                        field->fill();
                        break;
                    }
                }
                if (!q.isEmpty())
                    next();
            });
        }
    };
    Step::next();
}

void ValidatedField::fill()
{
    if (!m_pending)
        return;
    m_pending = false;
    if (m_whole.size() > m_edit->maxLength()) {
        // The edit would cut it, and the form would send the cut text back.
        m_kept = true;
        m_edit->setText(LongText::head(m_whole, 1, fillAtOnceUpTo));
        m_edit->setReadOnly(true);
        m_edit->setCursorPosition(0);
        return;
    }
    m_edit->setText(m_whole);
    m_edit->setCursorPosition(0);
    m_whole.clear();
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
