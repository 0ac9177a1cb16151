#include "DetailsTable.h"

#include "JsonText.h"

#include <QGridLayout>
#include <QLabel>

DetailsTable::DetailsTable(const QJsonObject &record, const Rows &rows, QWidget *parent) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    const QString cell = QStringLiteral("border: 1px solid black; padding: 10px;"); // setRuleColour matches it
    for (int i = 0; i < rows.size(); ++i) {
        auto *label = new QLabel(rows[i].first);
        auto *value = new QLabel(JsonText::of(record, rows[i].second));
        label->setStyleSheet(cell);
        value->setStyleSheet(cell);
        label->setTextFormat(Qt::PlainText);
        value->setTextFormat(Qt::PlainText); // a stored name never renders as markup
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        grid->addWidget(label, i, 0);
        grid->addWidget(value, i, 1);
        m_labels.append(label);
        m_values.append(value);
    }
    grid->setColumnStretch(1, 1);
}

QString DetailsTable::valueAt(int row) const
{
    return m_values.value(row) ? m_values[row]->text() : QString();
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
