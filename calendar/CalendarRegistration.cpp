/*
 * Plugs the calendar's windows, frames and functions into hooks and registries that are called
 * from elsewhere. Registration fills them, and finalization empties them again and frees the
 * clipboard and the two shared managers. The navigator creators are withdrawn before anything is
 * freed, so no calendar frame can be requested from the factory while the objects behind it go
 * away.
 */
#include "CalendarRegistration.h"

#include "CalendarForm.h"
#include "CalendarTaskPaneFrame.h"
#include "CalendarsNavigatorFrame.h"
#include "DesktopStickyNoteForm.h"
#include "KdDBFileBase.h"
#include "NavigatorFactory.h"
#include "ReminderForm.h"
#include "ReminderManager.h"
#include "SchedulerDayText.h"
#include "StickyNoteViewForm.h"
#include "TaskViewForm.h"

#include <QApplication>

void RegisterCalendarLibrary()
{
    SetSchedulerDayTextHook(&GetSchedulerDayText);
    RegisterStickyNoteViewForm();
    TKdDBFileBase::Hooks().DefaultCalendarTaskPaneGridViewSetting = &TCalendarTaskPaneFrame::GetDefaultGridViewSetting;
    // The task list's batches hold the reminders window still, so it neither shows nor hides at every task.
    TTaskViewForm::HoldRemindersWindow() = [](bool AHold) {
        // The window is looked up at each call, so none has to exist when the hook is set, and
        // with none open the call does nothing.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* reminders = qobject_cast<TReminderForm*>(window))
                AHold ? reminders->BeginUpdate() : reminders->EndUpdate();
    };
    TNavigatorFactory::RegisterNavigatorCreator(
        TCreateNavigatorKind::cnkCalendars, [](QWidget* AOwner, const TNavBarPanelInfo&) {
            return new TCalendarsNavigatorFrame(AOwner, TWorkPageKind::wpkCalendar);
        });
    TNavigatorFactory::RegisterNavigatorCreator(
        TCreateNavigatorKind::cnkToday, [](QWidget* AOwner, const TNavBarPanelInfo&) {
            return new TCalendarsNavigatorFrame(AOwner, TWorkPageKind::wpkToday);
        });
}

void FinalizeCalendarLibrary()
{
    // An empty function takes the place of the creator registered at start-up.
    TNavigatorFactory::RegisterNavigatorCreator(TCreateNavigatorKind::cnkCalendars, {});
    TNavigatorFactory::RegisterNavigatorCreator(TCreateNavigatorKind::cnkToday, {});
    TCalendarForm::FreeClipboard();
    TTaskViewForm::HoldRemindersWindow() = nullptr;
    TReminderManager::FreeSole();
    TDesktopStickyNoteManager::FreeSole();
    TKdDBFileBase::Hooks().DefaultCalendarTaskPaneGridViewSetting = nullptr;
    SetSchedulerDayTextHook({});
}
