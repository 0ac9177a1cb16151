#include "DetailsTable.h"

#include "JsonText.h"
#include "LongText.h"

#include <QGridLayout>
#include <QLabel>

DetailsTable::DetailsTable(const QJsonObject &record, const Rows &rows, QWidget *parent) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    const QString cell = QStringLiteral("border: 1px solid black; padding: 10px;"); // setRuleColour matches it
    for (int i = 0; i < rows.size(); ++i) {
        auto *label = new QLabel(rows[i].first);
        const QString text = JsonText::of(record, rows[i].second);
        // A value wraps to two lines in its column (a word without spaces
        // too) and ends with "…", so the dialog keeps its width and its
        // buttons in view whatever the record holds.
        auto *value = new ElidingLabel(text);
        value->setMaximumLines(2);
        label->setStyleSheet(cell);
        value->setStyleSheet(cell);
        label->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(label, i, 0);
        grid->addWidget(value, i, 1);
        m_labels.append(label);
        m_values.append(value);
        m_texts.append(text);
    }
    grid->setColumnStretch(1, 1);
}

QString DetailsTable::valueAt(int row) const
{
    return m_texts.value(row);
}

void DetailsTable::setValueBold(int row)
{
    if (QLabel *value = m_values.value(row)) {
        QFont f = value->font();
        f.setBold(true);
        value->setFont(f);
    }
}

void DetailsTable::setRuleColour(const QColor &colour)
{
    const QString cell = QStringLiteral("border: 1px solid %1; padding: 10px;").arg(colour.name());
    for (QLabel *l : std::as_const(m_labels))
        l->setStyleSheet(cell);
    for (QLabel *v : std::as_const(m_values))
        v->setStyleSheet(cell);
}
