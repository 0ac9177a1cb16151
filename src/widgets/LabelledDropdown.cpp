/*
 * Builds a column with a label over a combo box, each entry keeping its value as item data.
 * Lookups go by that data, so entries with the same text stay distinct, and a value no entry has
 * clears the selection.
 */
#include "LabelledDropdown.h"
#include "LongText.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

LabelledDropdown::LabelledDropdown(const QString &label, QWidget *parent)
    : QWidget(parent), m_label(new QLabel(label, this)), m_combo(new QComboBox(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_label->setObjectName(QStringLiteral("fieldLabel"));
    m_combo->setMinimumWidth(160);
    LongText::boundCombo(m_combo);
    layout->addWidget(m_label);
    layout->addWidget(m_combo);
    // activated fires only on a user's choice, not on setCurrentIndex, so picked stays silent when
    // the form shows a value itself.
    connect(m_combo, &QComboBox::activated, this,
            [this](int index) { emit picked(m_combo->itemData(index).toString()); });
}

void LabelledDropdown::setEntries(const QList<Entry> &entries)
{
    m_combo->clear();
    for (const Entry &e : entries)
        m_combo->addItem(LongText::item(e.label), e.value);
    // Starts with nothing selected, so shownValue answers empty until a value is shown or picked.
    m_combo->setCurrentIndex(-1);
}

void LabelledDropdown::showValue(const QString &value)
{
    m_combo->setCurrentIndex(m_combo->findData(value));
}

QString LabelledDropdown::shownValue() const
{
    return m_combo->currentIndex() < 0 ? QString() : m_combo->currentData().toString();
}

QString LabelledDropdown::shownLabel() const
{
    return m_combo->currentText();
}

QString LabelledDropdown::label() const
{
    return m_label->text();
}
