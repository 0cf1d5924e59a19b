#include "CalendarRegistration.h"

#include "CalendarFrm.h"
#include "CalendarTaskPaneGridLayout.h"
#include "CalendarsNavigatorFram.h"
#include "KdDBFileBase.h"
#include "NavigatorFactory.h"
#include "ReminderFrm.h"
#include "ReminderManager.h"
#include "SchedulerDayText.h"
#include "ShellHooks.h"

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
    TKdDBFileBase::Hooks().DefaultCalendarTaskPaneGridViewSetting = &TCalendarTaskPaneGridLayout::DefaultGridViewSetting;
    ShellHooks().SetRemindersActive = [](bool AActive) { TReminderManager::Sole()->SetActive(AActive); };
    ShellHooks().CreateReminderForm = [](QWidget* AOwner) -> QWidget* { return new TReminderForm(AOwner); };
    TNavigatorFactory::RegisterNavigatorCreator(TCreateNavigatorKind::cnkCalendars,
                                                [](QWidget* AOwner, const TNavBarPanelInfo&) {
                                                    return new TCalendarsNavigatorFrame(AOwner, TWorkPageKind::wpkCalendar);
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
    TCalendarForm::FreeClipboard();
    ShellHooks().SetRemindersActive = nullptr;
    ShellHooks().CreateReminderForm = nullptr;
    TReminderManager::FreeSole();
    TKdDBFileBase::Hooks().DefaultCalendarTaskPaneGridViewSetting = nullptr;
    SetSchedulerDayTextHook({});
}
