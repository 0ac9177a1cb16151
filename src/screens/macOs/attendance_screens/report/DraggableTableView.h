#pragma once

#include <QPoint>
#include <QTableView>

// A table that a press and drag moves in every direction when it is larger
// than its area, as a sheet of paper would; it does not zoom.
class DraggableTableView : public QTableView
{
    Q_OBJECT
public:
    using QTableView::QTableView;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_dragging = false;
    QPoint m_last;
};
