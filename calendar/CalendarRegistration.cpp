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
#include "ShellHooks.h"
#include "TaskViewForm.h"

#include <QApplication>

namespace {

// The page set-up installed before ours, run first.
std::function<void(TWorkPageBaseForm*)>& PreviousSetUpWorkPage()
{
    static std::function<void(TWorkPageBaseForm*)> previous;
    return previous;
}

}  // namespace

void RegisterCalendarLibrary()
{
    SetSchedulerDayTextHook(&GetSchedulerDayText);
    RegisterStickyNoteViewForm();
    TKdDBFileBase::Hooks().DefaultCalendarTaskPaneGridViewSetting = &TCalendarTaskPaneFrame::GetDefaultGridViewSetting;
    ShellHooks().SetRemindersActive = [](bool AActive) { TReminderManager::Sole()->SetActive(AActive); };
    ShellHooks().CreateReminderForm = [](QWidget* AOwner) -> QWidget* { return new TReminderForm(AOwner); };
    // The task list's batches hold the reminders window still, so it neither shows nor hides at every task.
    TTaskViewForm::HoldRemindersWindow() = [](bool AHold) {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* reminders = qobject_cast<TReminderForm*>(window))
                AHold ? reminders->BeginUpdate() : reminders->EndUpdate();
    };
    TNavigatorFactory::RegisterNavigatorCreator(TCreateNavigatorKind::cnkCalendars,
                                                [](QWidget* AOwner, const TNavBarPanelInfo&) {
                                                    return new TCalendarsNavigatorFrame(AOwner, TWorkPageKind::wpkCalendar);
                                                });
    TNavigatorFactory::RegisterNavigatorCreator(TCreateNavigatorKind::cnkToday,
                                                [](QWidget* AOwner, const TNavBarPanelInfo&) {
                                                    return new TCalendarsNavigatorFrame(AOwner, TWorkPageKind::wpkToday);
                                                });
    // The main window hears of the calendar page's view kind.
    PreviousSetUpWorkPage() = ShellHooks().SetUpWorkPage;
    ShellHooks().SetUpWorkPage = [](TWorkPageBaseForm* APage) {
        if (PreviousSetUpWorkPage())
            PreviousSetUpWorkPage()(APage);
        if (auto* calendar = dynamic_cast<TCalendarForm*>(APage))
            if (auto* listener = dynamic_cast<ICalendarViewListener*>(APage->parentWidget() ? APage->parentWidget()->window()
                                                                                            : nullptr))
                calendar->AddListener(listener);
    };
}

void FinalizeCalendarLibrary()
{
    ShellHooks().SetUpWorkPage = PreviousSetUpWorkPage();
    PreviousSetUpWorkPage() = nullptr;
    TNavigatorFactory::RegisterNavigatorCreator(TCreateNavigatorKind::cnkCalendars, {});
    TNavigatorFactory::RegisterNavigatorCreator(TCreateNavigatorKind::cnkToday, {});
    TCalendarForm::FreeClipboard();
    ShellHooks().SetRemindersActive = nullptr;
    ShellHooks().CreateReminderForm = nullptr;
    TTaskViewForm::HoldRemindersWindow() = nullptr;
    TReminderManager::FreeSole();
    TDesktopStickyNoteManager::FreeSole();
    TKdDBFileBase::Hooks().DefaultCalendarTaskPaneGridViewSetting = nullptr;
    SetSchedulerDayTextHook({});
}
