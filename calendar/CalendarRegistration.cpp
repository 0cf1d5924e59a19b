#include "CalendarRegistration.h"

#include "CalendarTaskPaneGridLayout.h"
#include "KdDBFileBase.h"
#include "SchedulerDayText.h"

void RegisterCalendarLibrary()
{
    SetSchedulerDayTextHook(&GetSchedulerDayText);
    TKdDBFileBase::Hooks().DefaultCalendarTaskPaneGridViewSetting = &TCalendarTaskPaneGridLayout::DefaultGridViewSetting;
}

void FinalizeCalendarLibrary()
{
    TKdDBFileBase::Hooks().DefaultCalendarTaskPaneGridViewSetting = nullptr;
    SetSchedulerDayTextHook({});
}
