/*
 * Holds the designed columns of the global search grid and turns them into a setting text sorted
 * by title. The table is built on the first call and handed out by reference.
 */
#include "GlobalSearchResultGridLayout.h"

#include "qxDB.h"

namespace TGlobalSearchResultGridLayout {

const std::vector<TDesignedGridColumn>& Columns()
{
    // The page fills its model by position, so an entry moved here needs the same move in the
    // page's TColumn.
    static const std::vector<TDesignedGridColumn> columns = {
        {"grdListMainViewIcon", "", "", 22, true, true, false},
        {"grdListMainViewType", "", "Type", 120, true, true, true},
        {"grdListMainViewTitle", "", "Title", 280, true, true, true},
        {"grdListMainViewC_CreationTime", "", "Creation Time", 130, true, true, true},
        {"grdListMainViewC_LastModificationTime", "", "Last Modification Time", 130, true, true, true},
        {"grdListMainViewID", "", "", 64, false, false, true},
    };
    return columns;
}

QString DefaultGridViewSetting()
{
    TGridViewSetting setting;
    setting.AddColumns(Columns());
    // The grid is unbound: a sorted column is named by its component name.
    if (auto* sort = qobject_cast<TDataSetSortInfo*>(setting.SortInfo()))
        sort->AddField(QStringLiteral("grdListMainViewTitle"), sdAscending);
    return setting.AsString();
}

}  // namespace TGlobalSearchResultGridLayout
