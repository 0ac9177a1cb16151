#pragma once

#include <QLineEdit>

// A search field with a search icon in front and a clear button behind.
class SearchField : public QLineEdit
{
    Q_OBJECT
public:
    explicit SearchField(const QString &hint, QWidget *parent = nullptr);
};
