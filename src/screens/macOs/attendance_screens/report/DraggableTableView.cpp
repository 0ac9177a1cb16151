/*
 * Turns a left-button drag into scrolling. A press starts the drag, each move scrolls by the
 * distance since the last point, and release ends it; other buttons keep the table's own handling.
 */
#include "DraggableTableView.h"

#include <QMouseEvent>
#include <QScrollBar>

void DraggableTableView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_last = event->position().toPoint();
        viewport()->setCursor(Qt::ClosedHandCursor);
        // Accepting and returning keeps the press from the table, so a left press never selects or
        // activates a cell.
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void DraggableTableView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QTableView::mouseMoveEvent(event);
        return;
    }
    const QPoint now = event->position().toPoint();
    const QPoint delta = now - m_last;
    m_last = now;
    // Subtracting the motion makes the content follow the pointer: a drag 10 pixels right lowers
    // the horizontal value by 10, and the scroll bars clamp at their ends.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
    event->accept();
}

void DraggableTableView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        viewport()->unsetCursor();
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}
