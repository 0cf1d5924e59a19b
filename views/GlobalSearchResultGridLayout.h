#pragma once
// The designed grid of the global search page: its columns in order, their widths and the default sort. New data
// files and new per-user option rows store it as the page's grid layout (TKdDBFileBase::Hooks()
// .DefaultGlobalSearchResultGridViewSetting, installed by RegisterViews()); the page builds its grid from the same
// table, so its own default setting is this text.

#include <QString>
#include <vector>

namespace TGlobalSearchResultGridLayout {

struct TColumn {
    // The column's component name: the view's name followed by its key.
    const char* Name;
    // Empty for the icon and the hidden key.
    const char* Caption;
    int Width;
    bool Visible;
    // Offered in the column chooser; the hidden key is not, so it is stored as fixed.
    bool Customizable;
    bool Sortable;
};

const std::vector<TColumn>& Columns();
// The grid-view setting text of the designed grid: the columns above, sorted by the title ascending.
QString DefaultGridViewSetting();

}  // namespace TGlobalSearchResultGridLayout
