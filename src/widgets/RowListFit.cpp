/*
 * Keeps a list view's rows laid out to its viewport's width. A filter on the viewport redoes the
 * item layout whenever a resize changes the width, and the horizontal bar is switched off.
 */
#include "RowListFit.h"

#include <QEvent>
#include <QListView>
#include <QPointer>
#include <QResizeEvent>

namespace {
class WidthFollower : public QObject
{
public:
    explicit WidthFollower(QListView *view) : QObject(view), m_view(view) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && m_view && watched == m_view->viewport()) {
            const auto *resize = static_cast<QResizeEvent *>(event);
            // Only a width change lays the rows out again; a height-only resize passes untouched.
            if (resize->size().width() != resize->oldSize().width())
                m_view->doItemsLayout();
        }
        // The resize always goes on to the viewport as usual.
        return false;
    }

private:
    QPointer<QListView> m_view;
};
} // namespace

void RowListFit::follow(QListView *view)
{
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->viewport()->installEventFilter(new WidthFollower(view));
}
