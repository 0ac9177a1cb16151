#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QStackedLayout;
class OverlayDialog;

// The window's stack of screens. Dialogs belong to the screen they were opened
// on: a screen pushed over a dialog hides it, and popping that screen brings
// the dialog back as it was.
class Navigator : public QWidget
{
    Q_OBJECT
public:
    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    void push(QWidget *screen);
    void pop();
    // The new screen is pushed and every other one removed, the bottom one
    // included, so Back never returns to an earlier screen.
    void replaceStack(QWidget *screen);

    QWidget *current() const;
    int depth() const;
    QList<QWidget *> screens() const;

    // Shows a dialog over the screen that holds `origin` (the top screen when
    // origin is on none).
    void showDialog(OverlayDialog *dialog, const QWidget *origin = nullptr);
    QList<OverlayDialog *> dialogs() const; // of the top screen, lowest first
    OverlayDialog *topDialog() const;

    static Navigator *of(const QWidget *widget);
    static Navigator *main();
    // The top-level window holding `widget`; the main window when widget is null.
    static QWidget *windowOf(const QWidget *widget);
    static void setMain(Navigator *navigator);

signals:
    void currentChanged(QWidget *screen);

private:
    QWidget *hostOf(const QWidget *widget) const;
    QWidget *topHost() const;

    QStackedLayout *m_layout;
    QList<QWidget *> m_hosts;
};
