#include "CalendarTaskPaneGridLayout.h"

#include "GridViewSetting.h"

namespace TCalendarTaskPaneGridLayout {

const std::vector<TColumn>& Columns()
{
    static const std::vector<TColumn> columns = {
        // A check box under a header picture, not sizable.
        {"grdListMainViewC_CompletedFlag", "C_CompletedFlag", "", 20, true, true},
        {"grdListMainViewC_Content", "C_Subject", "Tasks", 180, true, true},
        {"grdListMainViewC_EndTime", "C_EndTime", "", 64, false, false},
        {"grdListMainViewC_State", "C_State", "", 64, false, false},
        {"grdListMainViewC_LabelID", "C_LabelID", "", 64, false, false},
        {"grdListMainViewC_WholeDayFlag", "C_AllDayFlag", "", 64, false, false},
        {"grdListMainViewC_Order", "C_Order", "", 64, false, false},
    };
    return columns;
}

QString DefaultGridViewSetting()
{
    TGridViewSetting setting;
    for (const TColumn& column : Columns())
        setting.AddColumn(QString::fromLatin1(column.Name), column.Width, column.Visible, !column.Customizable);
    return setting.AsString();
}

}  // namespace TCalendarTaskPaneGridLayout
