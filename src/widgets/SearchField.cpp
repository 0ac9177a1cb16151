#include "SearchField.h"

#include <QAction>
#include <QStyle>

SearchField::SearchField(const QString &hint, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("searchField"));
    setPlaceholderText(hint);
    setClearButtonEnabled(true);
    addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
}
