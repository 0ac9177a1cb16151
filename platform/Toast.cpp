#include "Toast.h"

#include "Navigator.h"

#include <QTimer>

Toast::Toast(QWidget *window, const QString &text, Kind kind) : QLabel(text, window), m_kind(kind)
{
    setObjectName(QStringLiteral("toast"));
    setTextFormat(Qt::PlainText); // server messages are shown as they stand
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const char *colour = kind == Kind::Success ? "#2e7d32" : "#c62828";
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; padding: 10px 18px; border-radius: 8px; font-size: 14px; }")
                      .arg(QLatin1String(colour)));
    // As wide as the text on one line, up to the window's width; a wrapping
    // label left to size itself settles on a narrow column of short lines.
    ensurePolished();
    setWordWrap(false);
    const int oneLine = sizeHint().width();
    setWordWrap(true);
    setFixedWidth(qMin(oneLine, qMax(200, window->width() - 40)));
    setFixedHeight(heightForWidth(width()));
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
