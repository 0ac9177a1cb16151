#pragma once

#include <QWidget>
#include <functional>

class QFrame;
class QVBoxLayout;

// A modal dialog drawn inside the window over the screen it belongs to, so a
// screen can be pushed over it and it comes back when that screen is popped.
// Put the dialog's widgets into body().
class OverlayDialog : public QWidget
{
    Q_OBJECT
public:
    explicit OverlayDialog(QWidget *parent = nullptr);

    QWidget *panel() const;
    QVBoxLayout *body() const;

    // A tap outside the panel closes the dialog (with result 0).
    void setDismissOnTapOutside(bool on) { m_tapOutside = on; }
    // Esc closes it (with result 0); on by default.
    void setEscapeCloses(bool on) { m_escape = on; }

    // Shows it over the screen that holds origin.
    void open(const QWidget *origin);
    // What open() hands the dialog to; the screen stack installs itself here
    // when it is made, so a dialog needs no knowledge of the stack.
    using Host = std::function<void(OverlayDialog *dialog, const QWidget *origin)>;
    static void setHost(Host host);
    void done(int result);
    void accept() { done(1); }
    void reject() { done(0); }

    bool isClosing() const { return m_closing; }

signals:
    void finished(int result);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QFrame *m_panel;
    QVBoxLayout *m_body;
    bool m_tapOutside = false;
    bool m_escape = true;
    bool m_closing = false;
};
