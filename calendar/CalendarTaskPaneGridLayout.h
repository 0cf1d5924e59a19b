#pragma once
// The designed grid of the calendar's task pane: its table view's columns in order (the tree list copies them).
// The pane builds its grid from this table; its grid-view setting text is what new data files and new per-user
// option rows store as the pane's layout.

#include "GridViewSetting.h"

#include <QString>
#include <vector>

namespace TCalendarTaskPaneGridLayout {

const std::vector<TDesignedGridColumn>& Columns();

}  // namespace TCalendarTaskPaneGridLayout
