#pragma once

#include "widgets/CellGridView.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>

// Header only. The cells of a CellGridView as a user sees them: how many
// columns they stand in, and a search text that leaves a given number of
// results, so a test can look at a grid that fits and at one that scrolls.
namespace GridColumns {

// Empty when every cell stands in its place of a grid of `columns` columns
// inside the viewport; else what is wrong.
inline QString misplaced(const CellGridView *grid, int columns)
{
    const QAbstractItemModel *model = grid->model();
    const int n = model->rowCount();
    if (n == 0)
        return QStringLiteral("no cells");
    const QRect first = grid->visualRect(model->index(0, 0));
    for (int i = 0; i < n; ++i) {
        const QRect r = grid->visualRect(model->index(i, 0));
        const QPoint want(first.left() + (i % columns) * first.width(), first.top() + (i / columns) * first.height());
        if (r.topLeft() != want)
            return QStringLiteral("cell %1 at %2,%3, not %4,%5 (%6 columns of %7)")
                .arg(i).arg(r.left()).arg(r.top()).arg(want.x()).arg(want.y()).arg(columns).arg(first.width());
        if (r.size() != grid->cellSize())
            return QStringLiteral("cell %1 is %2 wide, the grid's cells %3").arg(i).arg(r.width()).arg(grid->cellSize().width());
        if (r.right() >= grid->viewport()->width())
            return QStringLiteral("cell %1 reaches past the viewport").arg(i);
    }
    return {};
}

inline bool scrolls(const CellGridView *grid)
{
    return grid->verticalScrollBar()->isVisible();
}

// The rows of the grid that fit in its viewport.
inline int rowsThatFit(const CellGridView *grid)
{
    return qMax(1, grid->viewport()->height() / grid->cellSize().height());
}

// Types pieces of the given texts into the field until the grid holds
// between lo and hi cells; the text that did, or an empty one.
inline QString searchLeavingBetween(QLineEdit *field, const QAbstractItemModel *model, const QStringList &texts, int lo,
                                    int hi)
{
    QSet<QString> tried;
    // Each text whole, then pieces of a few lengths: whole texts first, so a
    // data set with many distinct pieces cannot use up the tries before them.
    // A name of megabytes is no more work: it is not typed whole, and pieces
    // come from a text's start.
    constexpr int wholeAtMost = 256, piecesFrom = 64;
    for (const int len : {0, 4, 6, 3, 5, 2}) {
        for (const QString &t : texts) {
            if (len && tried.size() > 4000)
                break;
            if (!len && t.size() > wholeAtMost)
                continue;
            const QString lower = (len ? t.left(piecesFrom) : t).toLower();
            for (int at = 0; at + len <= lower.size(); ++at) {
                const QString probe = len ? lower.mid(at, len) : lower;
                if (probe.trimmed().size() < 2 || tried.contains(probe) || (len && tried.size() > 4000))
                    continue;
                tried.insert(probe);
                field->setText(probe);
                QCoreApplication::processEvents();
                const int n = model->rowCount();
                if (n >= lo && n <= hi)
                    return probe;
                if (!len)
                    break;
            }
        }
    }
    field->clear();
    return {};
}
// A search leaving a result that fits in the grid's viewport: a full first
// row when the data has one, else fewer cells. The screen may build a new
// grid for the result; the model stays.
inline QString searchToFit(QLineEdit *field, const CellGridView *grid, const QStringList &texts)
{
    const QAbstractItemModel *model = grid->model();
    const int columns = grid->columns();
    const int hi = columns * rowsThatFit(grid);
    const QString full = searchLeavingBetween(field, model, texts, columns, hi);
    return full.isEmpty() ? searchLeavingBetween(field, model, texts, 1, hi) : full;
}
// The rows of a grid test: both window sizes, a result that scrolls and one
// that fits.
inline void addSizeRows()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("fits");
    for (const QSize size : {QSize(1280, 800), QSize(1920, 1080)})
        for (const bool fits : {false, true})
            QTest::addRow("%dx%d %s", size.width(), size.height(), fits ? "fits" : "scrolls") << size << fits;
}

// A grid that scrolls holds its cells in `columns` columns, also once its
// first layout settled. The caller checks QTest::currentTestFailed().
inline void expectPlacedWhileScrolling(const CellGridView *grid, int columns)
{
    QTRY_VERIFY(scrolls(grid));
    QTRY_COMPARE(misplaced(grid, columns), QString());
    QTest::qWait(100); // the first layout settles
    QCOMPARE(misplaced(grid, columns), QString());
}
} // namespace GridColumns
