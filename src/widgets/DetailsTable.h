#pragma once

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>

// The bordered two-column table of a details dialog: each value is the
// record's field as text, "null" where the record lacks it.
class DetailsTable : public QWidget
{
    Q_OBJECT
public:
    using Rows = QList<QPair<QString, QString>>; // label, key
    DetailsTable(const QJsonObject &record, const Rows &rows, QWidget *parent = nullptr);
    QString valueAt(int row) const;
    void setValueBold(int row);
    void setRuleColour(const QColor &colour); // black by default

private:
    QList<class QLabel *> m_labels, m_values;
    QStringList m_texts; // as the record has them, without break chances
};
