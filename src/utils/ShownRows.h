#pragma once

#include <QList>

// The rows a filtered list model shows, changed from one filter result to
// the next by removing and inserting the rows that differ, a run at a time,
// instead of by a reset: a view then keeps its current row, hover and
// scroll place, and a key that changes nothing repaints nothing. Both lists
// are increasing places in one loaded list (a filter keeps its order). A
// change in very many runs is cheaper for a view as one reset.
namespace ShownRows {
// Rows [at, at + count): of the shown list for a removal, of the new list
// for an insertion (where they land as the insertions are made in order).
struct Run
{
    int at = 0;
    int count = 0;
};

struct Plan
{
    bool reset = false;
    QList<Run> removals;   // apply in this order (the last rows first)
    QList<Run> insertions; // then these, in this order
};

inline constexpr int maxRuns = 256;

Plan plan(const QList<int> &shown, const QList<int> &next, int runLimit = maxRuns);
}
