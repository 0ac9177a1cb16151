#include "Toast.h"

#include "LongText.h"
#include "Navigator.h"

#include <QTimer>

namespace {
constexpr int padSide = 18; // the style sheet's left and right padding
constexpr int maxLines = 3; // a longer notice ends with "…"
} // namespace

Toast::Toast(QWidget *window, const QString &text, Kind kind) : QLabel(window), m_kind(kind)
{
    setObjectName(QStringLiteral("toast"));
    setTextFormat(Qt::PlainText); // server messages are shown as they stand
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const char *colour = kind == Kind::Success ? "#2e7d32" : "#c62828";
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; padding: 10px %2px; border-radius: 8px; font-size: 14px; }")
                      .arg(QLatin1String(colour))
                      .arg(padSide));
    // As wide as the text on one line, up to the window's width, wrapped to
    // a few lines there: a server's message may be of any length.
    ensurePolished();
    const int widest = qMax(200, window->width() - 40);
    setText(LongText::wrapped(font(), text, widest - 2 * padSide, maxLines));
    setFixedSize(qMin(sizeHint().width(), widest), sizeHint().height());
    move((window->width() - width()) / 2, window->height() - height() - 80);
    raise();
    QLabel::show();
    QTimer::singleShot(lifetimeMs, this, &QObject::deleteLater);
}

Toast *Toast::show(const QWidget *anyWidgetInWindow, const QString &text, Kind kind)
{
    QWidget *window = Navigator::windowOf(anyWidgetInWindow);
    if (!window)
        return nullptr;
    return new Toast(window, text, kind);
}

Toast *Toast::success(const QWidget *w, const QString &text)
{
    return show(w, text, Kind::Success);
}

Toast *Toast::error(const QWidget *w, const QString &text)
{
    return show(w, text, Kind::Error);
}
