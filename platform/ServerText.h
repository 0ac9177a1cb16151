#pragma once

// Text that comes from the server or a user is shown as it stands, never read
// as markup: a QLabel guesses markup by default (an <img> in a stored name
// would be loaded, a <b> drawn), and a tooltip always does (a server text in
// one goes through Qt::convertFromPlainText). Markup is only ever the client's
// own; a server value inside it goes through toHtmlEscaped().

#include <QLabel>
#include <QString>

namespace ServerText {
// A label that shows `text` literally.
inline QLabel *label(const QString &text, QWidget *parent = nullptr)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

} // namespace ServerText
