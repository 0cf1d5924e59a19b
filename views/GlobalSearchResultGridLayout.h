#pragma once
// The designed grid of the global search page: its columns in order, their widths and the default sort. New data
// files and new per-user option rows store it as the page's grid layout (TKdDBFileBase::Hooks()
// .DefaultGlobalSearchResultGridViewSetting, installed by RegisterViews()); the page builds its grid from the same
// table, so its own default setting is this text.

#include "GridViewSetting.h"

#include <QString>
#include <vector>

namespace TGlobalSearchResultGridLayout {

const std::vector<TDesignedGridColumn>& Columns();
// The grid-view setting text of the designed grid: the columns above, sorted by the title ascending.
QString DefaultGridViewSetting();

}  // namespace TGlobalSearchResultGridLayout
