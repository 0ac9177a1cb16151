#pragma once

#include <QLabel>

// A message of a few lines at most across the bottom of the window; a new
// bar replaces the one showing.
class BottomBar : public QLabel
{
    Q_OBJECT
public:
    static constexpr int defaultDurationMs = 4000;
    static BottomBar *show(const QWidget *anyWidgetInWindow, const QString &text, int durationMs = defaultDurationMs);
    // The bar showing in the window of w, if any.
    static BottomBar *current(const QWidget *w);
    // A bar on a colour of its own (success green, error red) in place of the dark default.
    void setGround(const QColor &colour);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BottomBar(QWidget *window, const QString &text);
    void place();
    QString m_full;
};
