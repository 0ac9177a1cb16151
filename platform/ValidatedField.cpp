#include "ValidatedField.h"

#include "LongText.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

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
}

bool ValidatedField::validate()
{
    const QString msg = m_validator ? m_validator(m_edit->text()) : QString();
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
    return m_edit->text();
}

void ValidatedField::setText(const QString &text)
{
    m_edit->setText(text);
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
