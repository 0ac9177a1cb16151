/*
 * Fills its parent with a translucent black backdrop and centres a white rounded panel on it,
 * whose vertical layout takes the content. open() passes the dialog to a process-wide host
 * function set through setHost, which places and shows it. done() hides it, emits finished and
 * deletes it, once only; a click outside the panel or Esc, when enabled, closes it with 0.
 */
#include "OverlayDialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
OverlayDialog::Host &dialogHost()
{
    static OverlayDialog::Host host;
    return host;
}
} // namespace

OverlayDialog::OverlayDialog(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
    setFocusPolicy(Qt::StrongFocus);
    auto *outer = new QGridLayout(this);
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("dialogPanel"));
    m_panel->setStyleSheet(QStringLiteral("#dialogPanel { background: white; border-radius: 12px; }"));
    m_panel->setFrameShape(QFrame::NoFrame);
    m_body = new QVBoxLayout(m_panel);
    m_body->setContentsMargins(20, 20, 20, 20);
    outer->addWidget(m_panel, 0, 0, Qt::AlignCenter);
}

QWidget *OverlayDialog::panel() const
{
    return m_panel;
}

QVBoxLayout *OverlayDialog::body() const
{
    return m_body;
}

void OverlayDialog::setHost(Host host)
{
    dialogHost() = std::move(host);
}

void OverlayDialog::open(const QWidget *origin)
{
    // With no host installed the dialog is never shown.
    if (dialogHost())
        dialogHost()(this, origin);
}

void OverlayDialog::done(int result)
{
    // A second accept or reject while deletion is pending must not emit finished again; the flag
    // also lets the navigator skip closing dialogs.
    if (m_closing)
        return;
    m_closing = true;
    hide();
    emit finished(result);
    deleteLater();
}

void OverlayDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 110));
}

void OverlayDialog::mousePressEvent(QMouseEvent *event)
{
    if (m_tapOutside && !m_panel->geometry().contains(event->position().toPoint()))
        reject();
    // Accepted even when it does not close, so clicks on the backdrop never reach the screen
    // beneath.
    event->accept();
}

void OverlayDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_escape)
            reject();
        // Accepted even when Esc does not close, so it does not pass on to the screen behind.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
