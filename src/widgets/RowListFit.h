#pragma once

class QListView;

namespace RowListFit {
// A list of full-width rows lays them out by the width it had when it was
// laid out; when its vertical bar then appears the rows stick out under the
// bar and a horizontal bar shows. This keeps the rows as wide as the visible
// viewport: no horizontal bar, nothing under the vertical one.
void follow(QListView *view);
}
