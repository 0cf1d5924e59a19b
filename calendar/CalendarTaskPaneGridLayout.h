#pragma once
// The designed grid of the calendar's task pane: its table view's columns in order (the tree list copies them).
// New data files and new per-user option rows store it as the pane's grid layout (TKdDBFileBase::Hooks()
// .DefaultCalendarTaskPaneGridViewSetting, installed by RegisterCalendarLibrary()); the pane builds its grid from
// the same table, so its own default setting is this text.

#include "GridViewSetting.h"

#include <QString>
#include <vector>

namespace TCalendarTaskPaneGridLayout {

const std::vector<TDesignedGridColumn>& Columns();
// The grid-view setting text of the designed grid: the columns above, unsorted.
QString DefaultGridViewSetting();

}  // namespace TCalendarTaskPaneGridLayout
