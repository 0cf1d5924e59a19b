#pragma once
// The designed grid of the calendar's task pane: its table view's columns in order (the tree list copies them).
// New data files and new per-user option rows store it as the pane's grid layout (TKdDBFileBase::Hooks()
// .DefaultCalendarTaskPaneGridViewSetting, installed by RegisterCalendarLibrary()); the pane builds its grid from
// the same table, so its own default setting is this text.

#include <QString>
#include <vector>

namespace TCalendarTaskPaneGridLayout {

struct TColumn {
    // The column's component name: the view's name followed by its key.
    const char* Name;
    // The task's column the grid column shows.
    const char* FieldName;
    const char* Caption;
    int Width;
    bool Visible;
    // Offered in the column chooser; the hidden helper columns are not, so they are stored as fixed.
    bool Customizable;
};

const std::vector<TColumn>& Columns();
// The grid-view setting text of the designed grid: the columns above, unsorted.
QString DefaultGridViewSetting();

}  // namespace TCalendarTaskPaneGridLayout
