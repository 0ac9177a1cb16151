/*
 * Finds the controls a window shows where a press on them would reach them, and checks them again
 * after the screen is reopened over other data. of() walks every descendant of the window and
 * keeps the visible ones that isControl accepts and pressable confirms. It records each one's
 * path, label and rectangle in window coordinates, whether it is a view, and its size hint's
 * height. compare() looks each earlier control up by path in a later list and reports any that are
 * missing or have shrunk past a tolerance. overlongTexts() is a separate check that flags labels
 * and buttons holding very long text.
 */
#include "ControlsInView.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegion>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

namespace {
// Scroll bars and header views never count. Neither does any widget inside a combo box, spin box
// or tab bar, since it is a part of that control. Anything else counts only if it is one of the
// listed kinds or its class inherits MapView by name.
bool isControl(const QWidget *w)
{
    if (qobject_cast<const QScrollBar *>(w) || qobject_cast<const QHeaderView *>(w))
        return false;
    // A box's own field and a spin box's field are parts of it, not controls.
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || qobject_cast<const QTabBar *>(p))
            return false;
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
        || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QTabBar *>(w) || qobject_cast<const QAbstractItemView *>(w)
        || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w) || w->inherits("MapView");
}

bool isView(const QWidget *w)
{
    return qobject_cast<const QAbstractItemView *>(w) || w->inherits("MapView");
}

// The place counts only the earlier siblings that have exactly the same meta-object and object
// name, so subclasses are not counted. For example, the third unnamed QPushButton under its parent
// is written as "QPushButton[2]".
QString step(const QWidget *w)
{
    QString s = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        s += QLatin1Char('#') + w->objectName();
    int place = 0;
    if (const QObject *parent = w->parent()) {
        for (const QObject *sibling : parent->children()) {
            if (sibling == w)
                break;
            if (sibling->metaObject() == w->metaObject() && sibling->objectName() == w->objectName())
                ++place;
        }
    }
    return s + QStringLiteral("[%1]").arg(place);
}

// The window itself is left out of the path. That keeps a path the same across windows that hold
// the same screen.
QString pathOf(const QWidget *w, const QWidget *window)
{
    QStringList steps;
    for (const QWidget *p = w; p && p != window; p = p->parentWidget())
        steps.prepend(step(p));
    return steps.join(QLatin1Char('/'));
}

// Only buttons, line edits (by placeholder) and combo boxes (by current text) yield text; every
// other control gives an empty label. The text is cut to 40 characters and its newlines become
// spaces, so a report stays on one line.
QString labelOf(const QWidget *w)
{
    QString text;
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        text = b->text();
    else if (auto *e = qobject_cast<const QLineEdit *>(w))
        text = e->placeholderText();
    else if (auto *c = qobject_cast<const QComboBox *>(w))
        text = c->currentText();
    text = text.left(40);
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Where a press lands: the middle of the largest unclipped piece.
bool pressable(QWidget *w, QWidget *window)
{
    // The largest rectangle of the unobscured region is taken, and a piece under 4 pixels on
    // either side rejects the control. The piece's centre is mapped into the window, and whatever
    // the window finds there must be the control or one of its children. Otherwise an overlay or
    // sibling covers it and it is dropped.
    const QRegion shown = w->visibleRegion();
    QRect largest;
    for (const QRect &r : shown)
        if (r.width() * r.height() > largest.width() * largest.height())
            largest = r;
    if (largest.width() < 4 || largest.height() < 4)
        return false;
    const QPoint at = w->mapTo(window, largest.center());
    if (!window->rect().contains(at))
        return false;
    QWidget *hit = window->childAt(at);
    return hit && (hit == w || w->isAncestorOf(hit));
}
} // namespace

QList<ShownControl> ControlsInView::of(QWidget *window)
{
    QList<ShownControl> out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || !isControl(w) || !pressable(w, window))
            continue;
        // The rectangle is the widget's whole size placed at its window position, so it may reach
        // beyond the part that shows.
        out.append({pathOf(w, window), labelOf(w), QRect(w->mapTo(window, QPoint(0, 0)), w->size()), isView(w),
                    w->sizeHint().height()});
    }
    return out;
}

QStringList ControlsInView::compare(const QList<ShownControl> &before, const QList<ShownControl> &now)
{
    QHash<QString, const ShownControl *> found;
    for (const ShownControl &c : now)
        found.insert(c.path, &c);
    QStringList faults;
    for (const ShownControl &was : before) {
        // The screen and the control's own last steps are enough to find it.
        const QStringList steps = was.path.split(QLatin1Char('/'));
        // A path of more than four steps keeps its first three and last two steps. For example,
        // a/b/c/d/e/f becomes "a/b/c/…/e/f".
        const QString where = steps.size() > 4 ? steps.mid(0, 3).join(u'/') + QStringLiteral("/…/") + steps.mid(steps.size() - 2).join(u'/')
                                               : was.path;
        const QString name = QStringLiteral("\"%1\" %2").arg(was.label, where);
        const ShownControl *is = found.value(was.path);
        if (!is) {
            faults << QStringLiteral("out of view or covered: ") + name;
            continue;
        }
        // Wrapping may move a control; a column that gives way shrinks it.
        // A list or map keeps most of its height: its neighbours may wrap.
        // Another control may lose height it did not ask for (a cell's box
        // in a row that no longer wraps), never what it asks for.
        const QSize a = was.rect.size(), b = is->rect.size();
        // A view must keep three quarters of its height, so 400 may fall to 300. Any other control
        // is held only to the lesser of its old height and its wanted height, less 3% and 2
        // pixels, in integer division. For example, old 40 and wanted 30 give 30*97/100-2 = 27, so
        // 27 passes and 26 is a fault.
        const int kept = was.isView ? a.height() * 3 / 4 : qMin(a.height(), qMax(1, was.wantedHeight)) * 97 / 100 - 2;
        // The width is held the same way against its old value: a width of 200 gives 194-2 = 192,
        // so 191 is reported.
        const bool narrower = b.width() < a.width() * 97 / 100 - 2;
        const bool lower = b.height() < kept;
        if (narrower || lower)
            faults << QStringLiteral("%1x%2 where it was %3x%4: ").arg(b.width()).arg(b.height()).arg(a.width()).arg(a.height())
                          + name;
    }
    return faults;
}

QStringList ControlsInView::overlongTexts(QWidget *window)
{
    // More than the widest window shows in a few lines of the smallest font.
    constexpr qsizetype shownAtMost = 4000;
    QStringList out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        // Only QLabel and QAbstractButton text is measured, counted in UTF-16 units as stored,
        // markup included.
        qsizetype length = 0;
        if (auto *label = qobject_cast<QLabel *>(w))
            length = label->text().size();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            length = button->text().size();
        if (length > shownAtMost)
            out << QStringLiteral("%1 holds %2 characters").arg(pathOf(w, window)).arg(length);
    }
    return out;
}
