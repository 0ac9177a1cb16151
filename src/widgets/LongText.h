#pragma once

#include <QLabel>
#include <QString>

// Record texts can be of any length (the server takes a name of 10 kB) and
// must never widen a card or a dialog past the window.
namespace LongText {
// The text with a zero-width break chance inside every run of more than
// `run` characters without a space, so a wrapping label can wrap it.
QString breakable(const QString &text, int run = 40);
}

// A one-line label that shows as much of its text as its width allows and
// elides the rest; it asks for no width of its own.
class ElidingLabel : public QLabel
{
public:
    explicit ElidingLabel(const QString &text = {}, QWidget *parent = nullptr);
    void setFullText(const QString &text);
    const QString &fullText() const { return m_full; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();
    QString m_full;
};
