#pragma once

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;

// A dropdown with its label above it, as the forms show them. Entries carry
// a value beside the text shown; a value that is no entry's shows no
// selection. `picked` tells only of the user's choice, never of what the
// form itself shows.
class LabelledDropdown : public QWidget
{
    Q_OBJECT
public:
    struct Entry
    {
        QString label;
        QString value;
    };

    explicit LabelledDropdown(const QString &label, QWidget *parent = nullptr);

    void setEntries(const QList<Entry> &entries);
    // Shows the first entry with this value, or no selection.
    void showValue(const QString &value);
    // The shown entry's value; empty when none is shown.
    QString shownValue() const;
    QString shownLabel() const;
    QComboBox *combo() const { return m_combo; }
    QString label() const;

signals:
    void picked(const QString &value);

private:
    QLabel *m_label;
    QComboBox *m_combo;
};
