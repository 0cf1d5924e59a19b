#include "CalendarRegistration.h"

#include "CalendarTaskPaneGridLayout.h"
#include "KdDBFileBase.h"
#include "ReminderFrm.h"
#include "ReminderManager.h"
#include "SchedulerDayText.h"
#include "ShellHooks.h"

void RegisterCalendarLibrary()
{
    SetSchedulerDayTextHook(&GetSchedulerDayText);
    TKdDBFileBase::Hooks().DefaultCalendarTaskPaneGridViewSetting = &TCalendarTaskPaneGridLayout::DefaultGridViewSetting;
    ShellHooks().SetRemindersActive = [](bool AActive) { TReminderManager::Sole()->SetActive(AActive); };
    ShellHooks().CreateReminderForm = [](QWidget* AOwner) -> QWidget* { return new TReminderForm(AOwner); };
}

void FinalizeCalendarLibrary()
{
    ShellHooks().SetRemindersActive = nullptr;
    ShellHooks().CreateReminderForm = nullptr;
    TReminderManager::FreeSole();
    TKdDBFileBase::Hooks().DefaultCalendarTaskPaneGridViewSetting = nullptr;
    SetSchedulerDayTextHook({});
}
