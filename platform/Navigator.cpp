/*
 * Keeps a stack of screens, each wrapped in a ScreenHost, in a QStackedLayout that shows only the
 * top host; m_hosts holds the hosts bottom first, in the same order. A dialog is made a child of
 * the host of the screen it was opened from, so it hides and returns with that host, and the host
 * stretches it over itself on every resize. Each constructor installs OverlayDialog's host
 * function, which finds the right navigator through of(), and the first navigator made becomes the
 * main one.
 */
#include "Navigator.h"

#include "OverlayDialog.h"

#include <QResizeEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
// A guarded pointer, so main() gives null rather than a dangling pointer once that navigator is
// deleted.
QPointer<Navigator> &mainNavigator()
{
    static QPointer<Navigator> n;
    return n;
}

// Holds one screen and the dialogs opened over it.
class ScreenHost : public QWidget
{
public:
    explicit ScreenHost(QWidget *screen)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        m_screen = screen;
    }
    QWidget *screen() const { return m_screen; }

protected:
    // Dialogs are direct children covering the whole host, so each is set to the new rect to keep
    // the dimmed backdrop over the full screen.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        for (auto *d : findChildren<OverlayDialog *>(Qt::FindDirectChildrenOnly))
            d->setGeometry(rect());
    }

private:
    QWidget *m_screen;
};
} // namespace

Navigator::Navigator(QWidget *parent) : QWidget(parent), m_layout(new QStackedLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Only the first navigator claims main; a later one takes it only through setMain.
    if (!mainNavigator())
        mainNavigator() = this;
    // The lambda captures nothing, so it keeps working after this navigator is gone: of() falls
    // back on main().
    OverlayDialog::setHost([](OverlayDialog *dialog, const QWidget *origin) {
        if (Navigator *nav = Navigator::of(origin))
            nav->showDialog(dialog, origin);
    });
}

Navigator::~Navigator() = default;

void Navigator::push(QWidget *screen)
{
    auto *host = new ScreenHost(screen);
    m_hosts.append(host);
    m_layout->addWidget(host);
    m_layout->setCurrentWidget(host);
    emit currentChanged(screen);
}

void Navigator::pop()
{
    if (m_hosts.isEmpty())
        return;
    QWidget *host = m_hosts.takeLast();
    m_layout->removeWidget(host);
    // Hidden at once but deleted later, so a screen that pops itself from its own handler is not
    // destroyed while that handler runs.
    host->hide();
    host->deleteLater();
    if (auto *top = topHost())
        m_layout->setCurrentWidget(top);
    // With the stack now empty this emits null.
    emit currentChanged(current());
}

void Navigator::replaceStack(QWidget *screen)
{
    // The new screen is pushed before the old hosts go, so it is already current when
    // currentChanged fires; dialogs of the old screens are deleted with their hosts.
    const auto old = m_hosts;
    m_hosts.clear();
    push(screen);
    for (QWidget *host : old) {
        m_layout->removeWidget(host);
        host->hide();
        host->deleteLater();
    }
}

QWidget *Navigator::current() const
{
    auto *host = static_cast<ScreenHost *>(topHost());
    return host ? host->screen() : nullptr;
}

int Navigator::depth() const
{
    return int(m_hosts.size());
}

QList<QWidget *> Navigator::screens() const
{
    QList<QWidget *> out;
    for (QWidget *host : m_hosts)
        out.append(static_cast<ScreenHost *>(host)->screen());
    return out;
}

QWidget *Navigator::topHost() const
{
    return m_hosts.isEmpty() ? nullptr : m_hosts.last();
}

// The nearest ancestor of widget, or widget itself, that is a host wins; a null widget or one on
// no screen gets the top host, and only an empty stack gives null.
QWidget *Navigator::hostOf(const QWidget *widget) const
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        for (QWidget *host : m_hosts)
            if (host == w)
                return host;
    }
    return topHost();
}

void Navigator::showDialog(OverlayDialog *dialog, const QWidget *origin)
{
    QWidget *host = hostOf(origin);
    if (!host)
        return;
    // As a child of the host the dialog is hidden while another host is current and is deleted
    // along with the host when its screen is popped.
    dialog->setParent(host);
    dialog->setGeometry(host->rect());
    dialog->show();
    dialog->raise();
    dialog->setFocus();
}

QList<OverlayDialog *> Navigator::dialogs() const
{
    QList<OverlayDialog *> out;
    // Dialogs that have called done() but are still awaiting deletion are left out.
    if (auto *host = topHost())
        for (auto *d : host->findChildren<OverlayDialog *>(Qt::FindDirectChildrenOnly))
            if (!d->isClosing())
                out.append(d);
    return out;
}

OverlayDialog *Navigator::topDialog() const
{
    const auto all = dialogs();
    return all.isEmpty() ? nullptr : all.last();
}

Navigator *Navigator::of(const QWidget *widget)
{
    // The nearest Navigator among widget and its ancestors; a null or unplaced widget gets the
    // main one.
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (auto *n = qobject_cast<Navigator *>(const_cast<QWidget *>(w)))
            return n;
    return main();
}

Navigator *Navigator::main()
{
    return mainNavigator();
}

QWidget *Navigator::windowOf(const QWidget *widget)
{
    if (widget)
        return const_cast<QWidget *>(widget)->window();
    if (auto *nav = main())
        return nav->window();
    return nullptr;
}

void Navigator::setMain(Navigator *navigator)
{
    mainNavigator() = navigator;
}
