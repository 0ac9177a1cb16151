/*
 * Walks both increasing row lists at once like a sorted merge, grouping the places only one list
 * holds into runs of removals and insertions; a plan that passes the run limit becomes a reset.
 */
#include "ShownRows.h"

#include <algorithm>

ShownRows::Plan ShownRows::plan(const QList<int> &shown, const QList<int> &next, int runLimit)
{
    Plan p;
    const qsizetype n = shown.size(), m = next.size();
    qsizetype i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && shown[i] == next[j]) {
            ++i;
            ++j;
            continue;
        }
        // A shown place smaller than the next wanted one is absent from `next`; e.g. shown {1,3},
        // next {2,3}: removal at 0, then insertion at 0.
        if (j == m || (i < n && shown[i] < next[j])) { // shown[i] goes
            // A place right after the last run extends it instead of starting another.
            if (!p.removals.isEmpty() && p.removals.last().at + p.removals.last().count == i)
                ++p.removals.last().count;
            else
                p.removals.append({int(i), 1});
            ++i;
        } else { // next[j] comes
            if (!p.insertions.isEmpty() && p.insertions.last().at + p.insertions.last().count == j)
                ++p.insertions.last().count;
            else
                p.insertions.append({int(j), 1});
            ++j;
        }
        // Checked at every step, so a huge change stops early.
        if (p.removals.size() + p.insertions.size() > runLimit)
            return Plan{true, {}, {}};
    }
    // The last rows go first, so the places of the earlier ones stay as counted.
    std::reverse(p.removals.begin(), p.removals.end());
    return p;
}
