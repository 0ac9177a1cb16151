#include "SearchField.h"

#include "GlyphIcon.h"

#include <QAction>

SearchField::SearchField(const QString &hint, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("searchField"));
    setPlaceholderText(hint);
    setClearButtonEnabled(true);
    addAction(GlyphIcon::icon(0xF002, QColor(0x75, 0x75, 0x75)), QLineEdit::LeadingPosition); // magnifying-glass
}
