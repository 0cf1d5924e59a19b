#include "CalendarRegistration.h"

#include "CalendarTaskPaneGridLayout.h"
#include "KdDBFileBase.h"

void RegisterCalendarLibrary()
{
    TKdDBFileBase::Hooks().DefaultCalendarTaskPaneGridViewSetting = &TCalendarTaskPaneGridLayout::DefaultGridViewSetting;
}

void FinalizeCalendarLibrary()
{
    TKdDBFileBase::Hooks().DefaultCalendarTaskPaneGridViewSetting = nullptr;
}
