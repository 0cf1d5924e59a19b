/*
 * Serves one constant table that pairs each column of the task pane's grid with its data field,
 * caption and starting width.
 */
#include "CalendarTaskPaneGridLayout.h"

namespace TCalendarTaskPaneGridLayout {

const std::vector<TDesignedGridColumn>& Columns()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and callers share one table.
    static const std::vector<TDesignedGridColumn> columns = {
        // A check box under a header picture, not sizable.
        {"grdListMainViewC_CompletedFlag", "C_CompletedFlag", "", 20, true, true, true},
        {"grdListMainViewC_Content", "C_Subject", "Tasks", 180, true, true, true},
        {"grdListMainViewC_EndTime", "C_EndTime", "", 64, false, false, true},
        {"grdListMainViewC_State", "C_State", "", 64, false, false, true},
        {"grdListMainViewC_LabelID", "C_LabelID", "", 64, false, false, true},
        {"grdListMainViewC_WholeDayFlag", "C_AllDayFlag", "", 64, false, false, true},
        {"grdListMainViewC_Order", "C_Order", "", 64, false, false, true},
    };
    return columns;
}

}  // namespace TCalendarTaskPaneGridLayout
