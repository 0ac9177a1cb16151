#pragma once

#include <QLabel>

// A short notice over the window that closes itself after three seconds.
class Toast : public QLabel
{
    Q_OBJECT
public:
    enum class Kind { Success, Error };

    static Toast *success(const QWidget *anyWidgetInWindow, const QString &text);
    static Toast *error(const QWidget *anyWidgetInWindow, const QString &text);
    static Toast *show(const QWidget *anyWidgetInWindow, const QString &text, Kind kind);

    Kind kind() const { return m_kind; }
    static constexpr int lifetimeMs = 3000;

private:
    Toast(QWidget *window, const QString &text, Kind kind);
    Kind m_kind;
};
