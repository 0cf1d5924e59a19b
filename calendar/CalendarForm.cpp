/*
 * Drives a calendar page around one scheduler control: dates are shown, records are loaded into
 * the scheduler's storage, and user changes are written back to events and tasks. Navigation
 * commands end in ShowDate, which switches the view and passes the navigator's days to
 * DateNavigatorSelectionChanged, where the records of that range are loaded and the captions set.
 * Edits, drags and sizings go through a Before handler that may refuse them and an After handler
 * that saves the record. Record commands reload records by id, since scheduler items are replaced
 * whenever Reload swaps the storage. FCalendarViewKind holds the current view and is stored in the
 * file options.
 */
#include "CalendarForm.h"

#include "AttachmentMenuManager.h"
#include "CalendarGotoDateForm.h"
#include "CalendarLog.h"
#include "CalendarTaskPaneFrame.h"
#include "qxDBTreeList.h"
#include "CalendarMgr.h"
#include "CalendarArithmetic.h"
#include "DiaryNote.h"
#include "EditInfoBaseForm.h"
#include "Event.h"
#include "FileOptions.h"
#include "GeneralFileOptions.h"
#include "ImagesForm.h"
#include "ImagesStore.h"
#include "KdCalendarUtils.h"
#include "KdCxSchedulerStorage.h"
#include "KdDataGatewayBase.h"
#include "KdOpPrompts.h"
#include "KdRSStore.h"
#include "Options.h"
#include "LabelMenuManager.h"
#include "PriorityMenuManager.h"
#include "PasteInfoObjectMgr.h"
#include "QueryEventKindBaseForm.h"
#include "Task.h"
#include "UserRights.h"
#include "cxUtils.h"
#include "qxAttachmentListEx.h"
#include "qxDateUtils.h"
#include "qxDomainClipbrd.h"
#include "qxException.h"
#include "qxForms.h"
#include "qxFormat.h"
#include "qxMessages.h"
#include "qxAccessibility.h"
#include "qxPanels.h"
#include "qxScheduler.h"
#include "qxSchedulerViews.h"
#include "qxDateNavigator.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QScopeGuard>
#include <QShowEvent>

namespace {

// BeforeEditing compares an item's label id with this and the next constant, and refuses to edit
// the caption in place when either matches.
constexpr int BirthdayLabelID = 9;
constexpr int AnniversaryLabelID = 10;
// Pixels kept free to the left of the week labels and at the right edge of the caption panel;
// LayoutCaptionLabels leaves twice this between the week labels and the date ranges.
constexpr int CaptionLabelMargin = 8;

// Holds the pointer rather than the clipboard itself, so that FreeClipboard can destroy the object
// at a chosen moment and Clipboard() can make a new one afterwards. Being a function-local static,
// the slot exists from its first use, whatever the order of static initialisation.
std::unique_ptr<TDomainClipboard>& ClipboardSlot()
{
    static std::unique_ptr<TDomainClipboard> clipboard;
    return clipboard;
}

// Needs an open options object: the pointer is dereferenced unchecked, and the cast to a reference
// throws std::bad_cast for another type. Code that may run without one, such as the destructor and
// ApplyCalendarOptions, tests GeneralFileOptionsObj() first.
TGeneralFileOptions& General()
{
    return dynamic_cast<TGeneralFileOptions&>(*TFileOptions::Sole().GeneralFileOptionsObj());
}

// Lengths and midnight tests are computed on whole milliseconds, because adding and comparing
// fractions of a day in floating point would leave rounding errors.
std::int64_t Ms(TDateTime AValue) { return DateTimeToLinearMSecs(AValue); }
TDateTime AddMinutes(TDateTime AValue, std::int64_t AMinutes)
{
    // A minute is 60,000 milliseconds, so 30 minutes add 1,800,000. The sum runs past midnight
    // into the next day without special care.
    return LinearMSecsToDateTime(Ms(AValue) + AMinutes * 60000);
}
// A day has 86,400,000 milliseconds; a remainder of zero means the value has no time part. Two
// such ends are what the write-back code takes as a whole-day event.
bool IsMidnight(TDateTime AValue) { return Ms(AValue) % (24 * 3600000LL) == 0; }
bool IsNull(TDateTime AValue) { return TDateUtils::InvalidDateTime(AValue); }
// The last day an item covers: its finish's date, one day less when it ends at midnight, never before its start.
TDateTime LastDayOf(TDateTime AStart, TDateTime AFinish)
{
    // From 10 May 00:00 to 12 May 00:00 the finish's date is the 12th and the midnight rule makes
    // it the 11th. For an empty span at 10 May 00:00 the same rule gives the 9th, which the
    // maximum below lifts back to the 10th.
    TDateTime last = TDateUtils::DateOf(AFinish);
    if (IsMidnight(AFinish))
        last -= 1;
    return std::max(last, TDateUtils::DateOf(AStart));
}

// The switch has no default label, so a compiler can warn when a new kind is not handled; the
// return after it serves values outside the enumeration. ViewKindOfActiveView is the reverse
// mapping and has to be kept in step.
TSchedulerViewType ViewTypeOf(TCalendarViewKind AKind)
{
    switch (AKind) {
    case TCalendarViewKind::cvkDay: return TSchedulerViewType::svtDay;
    case TCalendarViewKind::cvkWeek: return TSchedulerViewType::svtWeek;
    case TCalendarViewKind::cvkMonth: return TSchedulerViewType::svtMonth;
    case TCalendarViewKind::cvkWorkWeek: return TSchedulerViewType::svtWorkWeek;
    case TCalendarViewKind::cvkYear: return TSchedulerViewType::svtYear;
    case TCalendarViewKind::cvkTimeGrid: return TSchedulerViewType::svtTimeGrid;
    }
    return TSchedulerViewType::svtDay;
}

// In these kinds the scheduler's selection is taken as a span of hours and minutes, which new
// events, pasted events and a change between two such views reuse. In the other kinds only the
// selected days count.
bool IsTimedKind(TCalendarViewKind AKind)
{
    return AKind == TCalendarViewKind::cvkDay || AKind == TCalendarViewKind::cvkWorkWeek ||
           AKind == TCalendarViewKind::cvkTimeGrid;
}

// A kind read from outside (the stored options, a caller's cast) that names none of the six is the day view.
TCalendarViewKind ValidKind(TCalendarViewKind AKind)
{
    // The comparison relies on cvkTimeGrid being the last enumerator: a kind added after it would
    // be turned into the day view until this bound is moved.
    return int(AKind) <= int(TCalendarViewKind::cvkTimeGrid) ? AKind : TCalendarViewKind::cvkDay;
}

// Editors open through the edit-form framework, owned by the main window; new records go into the default folder.
TEditInfoBaseForm* OpenEditor(TDomainClass AInfoClass, int AInfoID, const QVariant& AExtData)
{
    // The folder argument is the invalid id. AExtData is either empty or, for one occurrence of a
    // recurring event, its scheduled time, as OpenItem passes it.
    return TEditInfoBaseForm::ExecuteForEdit(Application::MainForm(), AInfoClass, TqxUtils::InvalidID, AExtData,
                                             AInfoID);
}

// AInit is copied into the lambda, so the callback does not depend on the caller's argument
// staying alive. An empty function is allowed and leaves the new record as the framework made it.
TEditInfoBaseForm* OpenNewEditor(TDomainClass AInfoClass, const std::function<void(TDomainObject&)>& AInit)
{
    return TEditInfoBaseForm::ExecuteForNew(
        Application::MainForm(), AInfoClass,
        [AInit](TEditInfoBaseForm&, TInfoObject& AInfoObject) {
            if (AInit)
                AInit(AInfoObject);
        },
        TqxUtils::InvalidID);
}

// Tells OpenItem what to do with a recurring event: okItem asks the user, the other two decide
// without asking. For tasks and single events the value makes no difference.
enum TOpenKind { okItem, okSeries, okOccurrence };

}  // namespace

// The order of the steps matters: menus take the actions made before them, and the signals are
// connected before the storage is bound. No records are asked for here; the first showEvent calls
// ShowDate, which loads the days to display. CaptionPanel() is used in the initialiser list, so
// the base class must have built the panel by then.
TCalendarForm::TCalendarForm(QWidget* AOwner)
    : TWorkPageBaseForm(AOwner),
      cxScheduler(new TScheduler(this)),
      lblWeekYearMonthDayInfo(new QLabel(CaptionPanel())),
      lblWeekNumDayNumInfo(new QLabel(CaptionPanel())),
      lblGregorianDateRangeInfo(new QLabel(CaptionPanel())),
      lblSpareCalendarDateRangeInfo(new QLabel(CaptionPanel())),
      FToday(Date()),
      FSelDate(Date())
{
    setObjectName(QStringLiteral("CalendarForm"));
    cxScheduler->setObjectName(QStringLiteral("cxScheduler"));
    lblWeekYearMonthDayInfo->setObjectName(QStringLiteral("lblWeekYearMonthDayInfo"));
    lblWeekNumDayNumInfo->setObjectName(QStringLiteral("lblWeekNumDayNumInfo"));
    lblGregorianDateRangeInfo->setObjectName(QStringLiteral("lblGregorianDateRangeInfo"));
    lblSpareCalendarDateRangeInfo->setObjectName(QStringLiteral("lblSpareCalendarDateRangeInfo"));
    // The scheduler takes the room below the caption bar that the plain page leaves empty.
    auto* box = qobject_cast<QBoxLayout*>(layout());
    // Only a trailing spacer is removed, and not when it is the layout's sole item. takeAt hands
    // ownership of the layout item to the caller, hence the delete.
    if (box && box->count() > 1 && box->itemAt(box->count() - 1)->spacerItem())
        delete box->takeAt(box->count() - 1);
    layout()->addWidget(cxScheduler);
    // The destructor removes this subscription by building an equal event from the same object and
    // method; change both together, or a notice could reach a destroyed page.
    TOptionsNotificationMgr::Sole().AddOnOptionsModifiedEvent(
        TOptionsModifiedEvent(this, &TCalendarForm::OptionsModified));
    for (QLabel* label :
         {lblWeekYearMonthDayInfo, lblWeekNumDayNumInfo, lblGregorianDateRangeInfo, lblSpareCalendarDateRangeInfo}) {
        label->setFont(QApplication::font("QMenu"));
        // The labels lie on top of the caption panel; without this attribute they would take the
        // mouse events meant for the panel below.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Two rows are the starting value. DetermineIfShowTaskPane replaces it with the stored count
    // when the task pane is shown and a count above zero was saved.
    cxScheduler->DateNavigator()->SetRowCount(2);
    cxScheduler->SetImages(TImagesForm::Sole().ilScheduler);
    cxScheduler->SetMoveItemsBetweenResources(false);
    // Every user's column at once: the scheduler offers no way to page through users, and a super user who may see
    // the others' private events and tasks must find them in every view.
    cxScheduler->SetResourcesPerPage(0);
    cxScheduler->SetShowItemsWithoutResource(true);
    ApplyCalendarFont();
    ApplyCalendarOptions();
    // Naming the base class skips this class's own SetWorkPageCaption, which would also lay out
    // the labels; UpdateCaptions does that once there are dates to show.
    TWorkPageBaseForm::SetWorkPageCaption(TKdRSStore::Sole().Get(QStringLiteral("Calendar")));
    CreateActions();
    CreateMenus();
    ConnectScheduler();
    // Nothing on the screen names the date navigator; the views are named by their kind.
    TqxAccessibility::SetNameKey(cxScheduler->DateNavigator(), QStringLiteral("CalendarDateNavigatorName"));
    NameViews();
    // Comes after ConnectScheduler, so the image and style functions installed there already exist
    // while FKdCxSchedulerStorage is still empty. That is why both test it for null.
    BindStorage();
    actNewDiary->setVisible(false);
    TUserRights::SetActionsVisible(
        {actNewEvent, actNewWholeDayEvent, actNewRecurrenceEvent, actNewTask, actNewDiary, actEventDelete,
         actEventMarkComplete, actEventAttachFile, actEventAddLinkToFile, actEventCategories, actEventContacts,
         actEventFolders, actEventCut, actEventCopy, actEventPaste},
        TUserRights::CanEditData(), true);
}

// Order is essential: the pane goes first, then the options subscription, then the view settings
// are saved while the navigator can still be read, and last the menu managers and the storage.
// Settings are saved only when a file's general options exist.
TCalendarForm::~TCalendarForm()
{
    // The pane stores its layout and options while the page it works for is still whole.
    delete FCalendarTaskPaneFrame;
    FCalendarTaskPaneFrame = nullptr;
    if (TOptionsNotificationMgr* mgr = TOptionsNotificationMgr::Sole(false))
        mgr->RemoveOnOptionsModifiedEvent(TOptionsModifiedEvent(this, &TCalendarForm::OptionsModified));
    // An exception leaving a destructor ends the program, so a failed save is logged and the rest
    // of the clean-up still runs.
    try {
        if (TFileOptions* options = TFileOptions::Sole(false); options && options->GeneralFileOptionsObj()) {
            SaveDateNavigatorRowCountSetting();
            General().SetDateNavigatorColCount(cxScheduler->DateNavigator()->ColCount());
            General().SetCalendarViewKind(FCalendarViewKind);
            options->Save();
        }
    } catch (...) {
        qCWarning(lcCalendar) << "The calendar's view settings were not saved:"
                              << ExceptionMessage(std::current_exception());
    }
    FEventLabelMenuManager.reset();
    FTaskLabelMenuManager.reset();
    FFilterEventLabelMenuManager.reset();
    FPriorityMenuManager.reset();
    FAttachmentMenuManager.reset();
    // The scheduler is a child widget and is destroyed by the base class after this body has
    // finished. It must let go of the storage before the storage is freed on the next line.
    cxScheduler->SetStorage(nullptr);
    FKdCxSchedulerStorage.reset();
    FSelectedEvent.reset();
}

// The description is built at the first call and the same object is returned from then on, so
// callers may keep the reference. The page it creates belongs to the AOwner passed to the factory.
const TWorkPageClass& TCalendarForm::PageClass()
{
    static const TWorkPageClass pageClass{QStringLiteral("TCalendarForm"),
                                          [](QWidget* AOwner) { return new TCalendarForm(AOwner); }};
    return pageClass;
}

// One clipboard is shared by all calendar pages and made on demand. After FreeClipboard the next
// call returns a new one, so do not hold the reference across that call.
TDomainClipboard& TCalendarForm::Clipboard()
{
    std::unique_ptr<TDomainClipboard>& clipboard = ClipboardSlot();
    if (!clipboard)
        clipboard = std::make_unique<TDomainClipboard>();
    return *clipboard;
}

void TCalendarForm::FreeClipboard() { ClipboardSlot().reset(); }

void TCalendarForm::CreateActions()
{
    // Builds one command: the action is owned by the page, found by its object name, and added to
    // the page's action list so that it belongs to the widget as well as to the menus. The handler
    // is moved into the connection and runs through Application::Guarded.
    const auto make = [this](const char* AName, const QString& ACaption, const QString& ACategory,
                             std::function<void()> ACode) {
        auto* action = new QAction(ACaption, this);
        action->setObjectName(QString::fromLatin1(AName));
        action->setProperty("Category", ACategory);
        connect(action, &QAction::triggered, this, [code = std::move(ACode)] { Application::Guarded(code); });
        addAction(action);
        return action;
    };
    const QString content = QStringLiteral("Content");
    const QString event = QStringLiteral("Event");
    actNewEvent = make("actNewEvent", tr("New &Event"), content, [this] { NewEvent(); });
    actNewWholeDayEvent =
        make("actNewWholeDayEvent", tr("New &All Day Event"), content, [this] { NewWholeDayEvent(); });
    actNewRecurrenceEvent =
        make("actNewRecurrenceEvent", tr("New &Recurring Event"), content, [this] { NewRecurrenceEvent(); });
    actNewTask = make("actNewTask", tr("New &Task"), content, [this] { NewTask(); });
    actNewDiary = make("actNewDiary", tr("New &Diary Entry"), content, [this] { NewDiary(); });
    actToday = make("actToday", tr("&Go to Today"), content, [this] { GotoToday(); });
    actGotoDate = make("actGotoDate", tr("G&o to Date..."), content, [this] { GotoDate(); });
    // Switches to the day view on the first selected day. The null time and zero duration leave
    // the choice of the selected time to ShowDate.
    actGotoThisDay = make("actGotoThisDay", tr("Go to Thi&s Day"), content, [this] {
        ShowDate(TCalendarViewKind::cvkDay, 0, TDateUtils::NullDateTime, TDateUtils::DateOf(GetSelectedDate()));
    });
    // The six step commands share StepDate, whose first argument counts days and the second
    // months; a week is seven days, with a minus sign for going back.
    actGotoPreviousDay = make("actGotoPreviousDay", tr("Pre&vious Day"), content, [this] { StepDate(-1, 0); });
    actGotoNextDay = make("actGotoNextDay", tr("&Next Day"), content, [this] { StepDate(1, 0); });
    actGotoPreviousWeek = make("actGotoPreviousWeek", tr("Previous &Week"), content, [this] { StepDate(-7, 0); });
    actGotoNextWeek = make("actGotoNextWeek", tr("Next Wee&k"), content, [this] { StepDate(7, 0); });
    actGotoPreviousMonth = make("actGotoPreviousMonth", tr("Previous &Month"), content, [this] { StepDate(0, -1); });
    actGotoNextMonth = make("actGotoNextMonth", tr("Next Mont&h"), content, [this] { StepDate(0, 1); });
    actEventOpen = make("actEventOpen", tr("&Edit"), event, [this] { EditSelected(); });
    actEventOpenSeries = make("actEventOpenSeries", tr("Edit &Series"), event, [this] { EditSelectedSeries(); });
    actEventOpenThisOccurence =
        make("actEventOpenThisOccurence", tr("Edit This &Occurrence"), event, [this] { EditSelectedOccurrences(); });
    actEventDelete = make("actEventDelete", tr("&Delete"), event, [this] { DeleteSelected(); });
    actEventMarkComplete = make("actEventMarkComplete", tr("&Mark Complete"), event, [this] { MarkComplete(); });
    actEventAttachFile = make("actEventAttachFile", tr("Add &Attachment..."), event, [this] { AddAttachment(false); });
    actEventAddLinkToFile =
        make("actEventAddLinkToFile", tr("Add &File Link..."), event, [this] { AddAttachment(true); });
    // The category, contact and folder pickers come with their dialogs.
    actEventCategories = make("actEventCategories", tr("&Belong to Categories..."), event, [] {});
    actEventContacts = make("actEventContacts", tr("&Related Contacts..."), event, [] {});
    actEventFolders = make("actEventFolders", tr("Owning &Groups..."), event, [] {});
    actEventCut = make("actEventCut", tr("Cu&t"), event, [this] { Cut(); });
    actEventCopy = make("actEventCopy", tr("&Copy"), event, [this] { Copy(); });
    actEventPaste = make("actEventPaste", tr("&Paste"), event, [this] { Paste(); });
    // One table row makes one time scale command. The minutes are copied into the handler and also
    // stored as the action's data, which PrepareTimeRulerMenu compares with the day view's scale
    // to set the check mark.
    const struct {
        const char* Name;
        const char* Caption;
        int Minutes;
    } scales[] = {{"act60Min", "6&0 Minutes", 60}, {"act30Min", "&30 Minutes", 30}, {"act15Min", "&15 Minutes", 15},
                  {"act10Min", "10 &Minutes", 10}, {"act6Min", "&6 Minutes", 6},    {"act5Min", "&5 Minutes", 5}};
    for (const auto& scale : scales) {
        const int minutes = scale.Minutes;
        QAction* action = make(scale.Name, tr(scale.Caption), QStringLiteral("TimeRuler"), [this, minutes] {
            General().SetDayViewTimeScale(minutes);
            cxScheduler->DayView()->SetTimeScale(minutes);
        });
        action->setData(minutes);
        action->setCheckable(true);
        TimeScaleActions << action;
    }
}

void TCalendarForm::CreateMenus()
{
    // Must run after CreateActions, because the menus take the action pointers as they are now.
    // The menus are built once; the Prepare methods later change only the visibility, state and
    // sub-menu contents before a popup.
    pmContent = new QMenu(this);
    pmContent->setObjectName(QStringLiteral("pmContent"));
    pmContent->addActions({actNewEvent, actNewWholeDayEvent, actNewRecurrenceEvent, actNewTask, actNewDiary});
    pmContent->addSeparator();
    pmContent->addAction(actEventPaste);
    pmContent->addSeparator();
    pmContent->addActions({actToday, actGotoDate, actGotoThisDay});
    pmContent->addSeparator();
    pmContent->addActions({actGotoPreviousDay, actGotoNextDay, actGotoPreviousWeek, actGotoNextWeek,
                           actGotoPreviousMonth, actGotoNextMonth});
    pmContent->addSeparator();
    // The label sub-menus are filled by the label menus once they are built.
    miContentFilter = pmContent->addMenu(tr("Filter"));
    miContentFilter->setObjectName(QStringLiteral("miContentFilter"));

    pmEvent = new QMenu(this);
    pmEvent->setObjectName(QStringLiteral("pmEvent"));
    pmEvent->addActions({actEventOpen, actEventOpenSeries, actEventOpenThisOccurence, actEventDelete});
    pmEvent->addSeparator();
    pmEvent->addActions({actEventCut, actEventCopy});
    pmEvent->addSeparator();
    pmEvent->addAction(actEventMarkComplete);
    pmEvent->addSeparator();
    miEventLabel = pmEvent->addMenu(tr("&Label"));
    miEventLabel->setObjectName(QStringLiteral("miEventLabel"));
    miEventImportance = pmEvent->addMenu(tr("&Importance"));
    miEventImportance->setObjectName(QStringLiteral("miEventImportance"));
    miEventPriority = pmEvent->addMenu(tr("&Priority"));
    miEventPriority->setObjectName(QStringLiteral("miEventPriority"));
    pmEvent->addSeparator();
    pmEvent->addActions({actEventAttachFile, actEventAddLinkToFile});
    miEventViewAttachment = pmEvent->addMenu(tr("&View Attachment"));
    miEventViewAttachment->setObjectName(QStringLiteral("miEventViewAttachment"));
    pmEvent->addSeparator();
    pmEvent->addActions({actEventContacts, actEventFolders, actEventCategories});
    pmEvent->addSeparator();
    miEventFilter = pmEvent->addMenu(tr("Filter"));
    miEventFilter->setObjectName(QStringLiteral("miEventFilter"));

    pmTimeRuler = new QMenu(this);
    pmTimeRuler->setObjectName(QStringLiteral("pmTimeRuler"));
    pmTimeRuler->addActions(TimeScaleActions);
}

void TCalendarForm::ConnectScheduler()
{
    // Signals that ask a question carry a reference, such as AAllow, AApply or the move record,
    // which the scheduler reads as soon as the signal returns. They need a direct connection: a
    // queued one would deliver the answer too late.
    TScheduler* s = cxScheduler;
    connect(s, &TScheduler::BeforeEditing, this, &TCalendarForm::BeforeEditing, Qt::DirectConnection);
    connect(s, &TScheduler::AfterEditing, this, &TCalendarForm::AfterEditing, Qt::DirectConnection);
    connect(s, &TScheduler::BeforeDrag, this, &TCalendarForm::BeforeDrag, Qt::DirectConnection);
    connect(s, &TScheduler::AfterDrag, this, &TCalendarForm::AfterDrag, Qt::DirectConnection);
    connect(s, &TScheduler::BeforeSizing, this, &TCalendarForm::BeforeSizing, Qt::DirectConnection);
    connect(s, &TScheduler::AfterSizing, this, &TCalendarForm::AfterSizing, Qt::DirectConnection);
    connect(s, &TScheduler::ItemDoubleClicked, this,
            [this](TSchedulerItem* AItem) { Application::Guarded([&] { ItemDoubleClicked(AItem); }); });
    connect(s, &TScheduler::DeleteRequested, this, [this] { Application::Guarded([this] { DeleteSelected(); }); });
    connect(s, &TScheduler::NewItemRequested, this, [this] { Application::Guarded([this] { NewEvent(); }); });
    connect(s, &TScheduler::EmptyTimeDoubleClicked, this, [this] { Application::Guarded([this] { NewEvent(); }); });
    connect(s, &TScheduler::SelectionChanged, this,
            [this] { Application::Guarded([this] { SchedulerSelectionChanged(); }); });
    connect(s, &TScheduler::ItemSelectionChanged, this,
            [this] { Application::Guarded([this] { UpdateWeekCaptions(); }); });
    // Keeps the stored kind in step when the scheduler changes its view by itself, for instance
    // after days are picked in the navigator. The kind is read from the active view, except for
    // the work week, which leaves the stored kind unchanged.
    connect(s, &TScheduler::ViewTypeChanged, this,
            [this] { Application::Guarded([this] { SetViewKindValue(ViewKindOfActiveView()); }); });
    connect(s->DateNavigator(), &TDateNavigator::SelectionChanged, this, [this](TDateTime AStart, TDateTime AFinish) {
        Application::Guarded([&] { DateNavigatorSelectionChanged(AStart, AFinish); });
    });
    // The menu is prepared before it is opened, so it reflects the current selection. popup()
    // returns at once while the menu stays open, so whatever a command needs has to outlive this
    // handler.
    connect(s, &TScheduler::ContentPopup, this, [this](const QPoint& APos) {
        Application::Guarded([&] { PrepareContentMenu(); });
        pmContent->popup(APos);
    });
    connect(s, &TScheduler::ItemPopup, this, [this](const QPoint& APos) {
        Application::Guarded([&] { PrepareEventMenu(); });
        pmEvent->popup(APos);
    });
    connect(s, &TScheduler::TimeRulerPopup, this, [this](const QPoint& APos) {
        PrepareTimeRulerMenu();
        pmTimeRuler->popup(APos);
    });
    // Called by the scheduler for an item's small images. With no storage bound the list is empty;
    // otherwise the task image comes before the attachment image, and an item may carry both, one
    // or none.
    s->SetItemImagesFunction([this](const TSchedulerItem& AItem) {
        QList<int> images;
        if (!FKdCxSchedulerStorage)
            return images;
        if (FKdCxSchedulerStorage->GetEventOrTaskType(AItem) == eottTask)
            images << TSchedulerImagesStore::ImageIndexOfCalendarTaskFlag();
        if (FKdCxSchedulerStorage->GetAttachmentFlag(AItem))
            images << TSchedulerImagesStore::ImageIndexOfCalendarAttachmentFlag();
        return images;
    });
    // Completed items are struck through in any state, but turn gray only when not highlighted, so
    // that the text of a selected item keeps the colour chosen for the highlight.
    s->SetItemStyleFunction([this](const TSchedulerItem& AItem, TSchedulerItemStyle& AStyle) {
        if (!FKdCxSchedulerStorage || !FKdCxSchedulerStorage->GetCompletedFlag(AItem))
            return;
        AStyle.StrikeOut = true;
        if (!AStyle.Highlighted)
            AStyle.TextColor = Qt::gray;
    });
}

// The page owns the adapter and the scheduler gets a plain pointer to the storage inside it. When
// another storage is already bound, detach it from the scheduler first, as Reload does, since the
// assignment destroys the old adapter. The new storage is filled later, by ForceLoadData.
void TCalendarForm::BindStorage()
{
    FKdCxSchedulerStorage = std::make_unique<TKdCxSchedulerStorage>(cxScheduler);
    cxScheduler->SetStorage(&FKdCxSchedulerStorage->cxSchedulerStorage());
}

void TCalendarForm::ApplyCalendarFont()
{
    TFont font;
    TOptions::Sole().GetCalendarFont(font);
    cxScheduler->setFont(font.Font);
}

// Copies the options into the scheduler in two parts: week and working-time settings from the
// program's options, then the view settings kept with the open file. It can be called repeatedly,
// as OptionsModified does after a change.
void TCalendarForm::ApplyCalendarOptions()
{
    const TOptions& options = TOptions::Sole();
    cxScheduler->SetFirstWeekOfYear(TcxUtils::GetCxFirstWeekOfYear(options.FirstWeekOfYear()));
    cxScheduler->SetStartOfWeek(TcxUtils::GetCxStartOfWeek(options.FirstDayOfWeek()));
    cxScheduler->SetWorkDays(TcxUtils::GetCxDays(options.Workdays()));
    cxScheduler->SetWorkStart(TDateUtils::TimeOf(options.WorkStart()));
    cxScheduler->SetWorkFinish(TDateUtils::TimeOf(options.WorkFinish()));
    // Without an open file the views keep the settings they have. The test must come before
    // General(), which would otherwise dereference a null pointer.
    TFileOptions* fileOptions = TFileOptions::Sole(false);
    if (!fileOptions || !fileOptions->GeneralFileOptionsObj())
        return;
    const TGeneralFileOptions& general = General();
    cxScheduler->DayView()->SetWorkTimeOnly(general.DayViewWorkTimeOnly());
    cxScheduler->DayView()->SetTimeScale(general.DayViewTimeScale());
    cxScheduler->WeekView()->SetShowAsOneColumn(general.WeekViewShowAs1Column());
    cxScheduler->WeekView()->SetCompressWeekEnd(general.WeekViewCompressWeekEnd());
    cxScheduler->MonthView()->SetCompressWeekEnd(general.MonthViewCompressWeekEnd());
    cxScheduler->YearView()->SetAllDayItemsOnly(general.YearViewAllDayEventsOnly());
    cxScheduler->TimeGridView()->SetWorkTimeOnly(general.TimeGridViewWorkTimeOnly());
}

// One notice may name several kinds, so the tests are independent of each other. The
// okCalendarViewKind notice that SetViewKindValue sends matches none of them, which keeps a view
// change from coming back here as another one.
void TCalendarForm::OptionsModified(TOptionsKinds AKinds)
{
    if (AKinds.Contains(okCalendar)) {
        ApplyCalendarOptions();
        // Changed work days may alter which days a work week consists of, so that view is shown
        // anew from the selection's start; the other views are served by the full refresh below.
        if (FCalendarViewKind == TCalendarViewKind::cvkWorkWeek)
            SetCalendarViewKind(TCalendarViewKind::cvkWorkWeek, false);
        cxScheduler->FullRefresh();
        UpdateCaptions();
    }
    if (AKinds.Contains(okTasksInCalendarView))
        Reload();
    if (AKinds.Contains(okFont))
        ApplyCalendarFont();
}

// The initial view is set up at the first show only, since a page can be hidden and shown many
// times and should keep the user's place.
void TCalendarForm::showEvent(QShowEvent* AEvent)
{
    TWorkPageBaseForm::showEvent(AEvent);
    if (FFormShowed)
        return;
    // Set before the work starts because DetermineIfShowTaskPane creates the pane only when this
    // flag is true, and ShowDate reads it for the year view.
    FFormShowed = true;
    Application::Guarded([this] {
        ShowDate(ValidKind(General().CalendarViewKind()), 0, TDateUtils::NullDateTime, Date());
        DetermineIfShowDateNavigator();
        DetermineIfShowTaskPane();
        if (General().DateNavigatorColCount() > 0)
            cxScheduler->DateNavigator()->SetColCount(General().DateNavigatorColCount());
    });
}

void TCalendarForm::resizeEvent(QResizeEvent* AEvent)
{
    TWorkPageBaseForm::resizeEvent(AEvent);
    LayoutCaptionLabels();
}

// The message is passed to the base class whether or not it was a change of skin, so its own
// handling is kept.
bool TCalendarForm::PrivateMessage(TqxMessageEvent& AMessage)
{
    if (AMessage.Msg() == QXM_SKIN_CHANGED)
        cxScheduler->FullRefresh();
    return TWorkPageBaseForm::PrivateMessage(AMessage);
}

void TCalendarForm::EndLocalize()
{
    TWorkPageBaseForm::EndLocalize();
    UpdateCaptions();
}

// Texts set from code are fetched again here, since they do not follow a change of language by
// themselves. The managers come into being when a menu is first prepared, so each pointer may
// still be null. The explicit list type gives the three manager classes a common base pointer.
void TCalendarForm::AppLanguageChanged()
{
    TWorkPageBaseForm::AppLanguageChanged();
    SetWorkPageCaption(TKdRSStore::Sole().Get(QStringLiteral("Calendar")));
    NameViews();
    UpdateCaptions();
    for (TLabelMenuManager* manager : std::initializer_list<TLabelMenuManager*>{
             FEventLabelMenuManager.get(), FTaskLabelMenuManager.get(), FFilterEventLabelMenuManager.get()})
        if (manager)
            manager->AppLanguageChanged();
    RefreshView();
}

// The week labels start to the right of the caption text, so a caption of another width has to
// move them.
void TCalendarForm::SetWorkPageCaption(const QString& AValue)
{
    TWorkPageBaseForm::SetWorkPageCaption(AValue);
    LayoutCaptionLabels();
}

// ---- showing dates

void TCalendarForm::ShowDate(TCalendarViewKind AViewKind, int ADurationMinutes, TDateTime ATime, TDateTime ADate)
{
    // Every navigation command ends here. ATime and ADurationMinutes matter for day, work week and
    // time grid only; a null ATime lets the method choose the time. Any time part of ADate is cut
    // off before use.
    AViewKind = ValidKind(AViewKind);
    const TDateTime date = TDateUtils::DateOf(ADate);
    FSelDate = date;
    {
        // The update object brackets the steps below. The scope guard is declared later and
        // therefore runs first, so the new kind is stored while the bracket is still open.
        TSchedulerUpdate update(*cxScheduler);
        // Some cases pass through another view on the way, and ViewTypeChanged may report it.
        // Listeners are kept quiet meanwhile and hear of the final kind from the guard. The
        // earlier value is put back rather than false, so that a caller who had silenced them is
        // respected.
        const bool savedDisable = FDisableNotifyListeners;
        FDisableNotifyListeners = true;
        const auto end = qScopeGuard([&] {
            FDisableNotifyListeners = savedDisable;
            SetViewKindValue(AViewKind);
        });
        switch (AViewKind) {
        case TCalendarViewKind::cvkDay:
        case TCalendarViewKind::cvkWeek:
            cxScheduler->SelectDays(date, date);
            cxScheduler->SetViewType(ViewTypeOf(AViewKind));
            break;
        case TCalendarViewKind::cvkMonth:
            // Selects the whole month before moving to the date: for 15 May the selected days are
            // the 1st to the 31st.
            cxScheduler->SelectDays(TDateUtils::FirstDayOfAMonth(date), TDateUtils::LastDayOfAMonth(date));
            cxScheduler->GoToDate(date, TSchedulerViewType::svtMonth);
            break;
        case TCalendarViewKind::cvkWorkWeek:
            // At this point FCalendarViewKind still names the view being left, because the new
            // kind is stored at the end. Coming from the year or time grid, the scheduler goes
            // through the week view before the work week.
            if (FCalendarViewKind == TCalendarViewKind::cvkYear || FCalendarViewKind == TCalendarViewKind::cvkTimeGrid)
                cxScheduler->GoToDate(date, TSchedulerViewType::svtWeek);
            cxScheduler->GoToDate(date, TSchedulerViewType::svtWorkWeek);
            break;
        case TCalendarViewKind::cvkYear:
            // Once the page has been shown, the year view is entered by way of the month view
            // unless the scheduler is in the month or year view already.
            if (FFormShowed && cxScheduler->ViewType() != TSchedulerViewType::svtMonth &&
                cxScheduler->ViewType() != TSchedulerViewType::svtYear)
                cxScheduler->GoToDate(date, TSchedulerViewType::svtMonth);
            cxScheduler->GoToDate(date, TSchedulerViewType::svtYear);
            cxScheduler->DateNavigator()->SetDate(date);
            cxScheduler->DateNavigator()->Refresh();
            break;
        case TCalendarViewKind::cvkTimeGrid:
            // Enters the time grid by way of the day view, then sets its visible start and the
            // navigator's date explicitly.
            cxScheduler->GoToDate(date, TSchedulerViewType::svtDay);
            cxScheduler->GoToDate(date, TSchedulerViewType::svtTimeGrid);
            cxScheduler->TimeGridView()->SetVisibleStart(date);
            cxScheduler->DateNavigator()->SetDate(date);
            cxScheduler->DateNavigator()->Refresh();
            break;
        }
        if (IsTimedKind(AViewKind)) {
            // Today without a given time selects the next half or full hour: if that is 14:30, the
            // selection runs from 14:30 to 15:00. Only the time part of the result is used, so the
            // selection starts on the requested date.
            if (IsNull(ATime) && TDateUtils::SameDateTime(date, Date())) {
                const TDateTime next = TDateUtils::GetNextHalfOrFullTime();
                const TDateTime start = date + TDateUtils::TimeOf(next);
                cxScheduler->SelectTime(start, AddMinutes(start, 30));
            } else if (!IsNull(ATime) && ADurationMinutes > 0) {
                // With 9:15 and 45 minutes the selection is 9:15 to 10:00 on the requested date.
                // This is how SetCalendarViewKind carries a selection from one timed view to
                // another.
                const TDateTime start = date + TDateUtils::TimeOf(ATime);
                cxScheduler->SelectTime(start, AddMinutes(start, ADurationMinutes));
            } else {
                cxScheduler->SelectTime(date, date);
            }
        } else {
            cxScheduler->SelectTime(date, date);
        }
        // The range is passed on directly, so the records are loaded even if the navigator sent no
        // signal of its own. If it did send one with the same days, the second call returns at
        // once.
        const TDateNavigator* navigator = cxScheduler->DateNavigator();
        DateNavigatorSelectionChanged(navigator->FirstSelectedDay(), navigator->LastSelectedDay());
    }
    UpdateCaptions();
}

void TCalendarForm::SetCalendarViewKind(TCalendarViewKind AValue, bool AKeepSelection)
{
    // Changes the view but stays at the selection's start. Between two timed views the hours and
    // the length are kept as well; otherwise the date alone is carried over and ShowDate picks the
    // time.
    AValue = ValidKind(AValue);
    // While the year view is being entered, RefreshTaskPaneView does nothing, so the pane is not
    // refreshed along the way. The guard clears the flag even when showing the date fails.
    FDisableTaskPaneRefresh = AValue == TCalendarViewKind::cvkYear;
    const auto end = qScopeGuard([this] { FDisableTaskPaneRefresh = false; });
    QList<TDateTime> remembered;
    // ShowDate narrows the selection, so several days picked in the navigator would be lost when
    // the same view is merely shown again. They are remembered only if requested, stored and
    // active view are all the day view, or all the month view.
    if (AKeepSelection && ((AValue == TCalendarViewKind::cvkDay && FCalendarViewKind == TCalendarViewKind::cvkDay &&
                            cxScheduler->ViewType() == TSchedulerViewType::svtDay) ||
                           (AValue == TCalendarViewKind::cvkMonth && FCalendarViewKind == TCalendarViewKind::cvkMonth &&
                            cxScheduler->ViewType() == TSchedulerViewType::svtMonth)))
        remembered = cxScheduler->DateNavigator()->SelectedDays();
    const TDateTime start = cxScheduler->SelStart();
    // A selection from 9:00 to 10:30 gives 5,400,000 milliseconds, that is 90 minutes, and appears
    // at the same hours in the new view.
    if (IsTimedKind(AValue) && IsTimedKind(FCalendarViewKind)) {
        const auto minutes = int((Ms(cxScheduler->SelFinish()) - Ms(start)) / 60000);
        ShowDate(AValue, minutes, TDateUtils::TimeOf(start), TDateUtils::DateOf(start));
    } else {
        ShowDate(AValue, 0, TDateUtils::NullDateTime, TDateUtils::DateOf(start));
    }
    if (!remembered.isEmpty()) {
        cxScheduler->SelectDays(remembered);
        UpdateCaptions();
    }
    // The first entry into the year view after a reload must load the whole year. Clearing the
    // remembered selection stops DateNavigatorSelectionChanged from returning early when the
    // navigator's days have not changed.
    if (AValue == TCalendarViewKind::cvkYear && !FYearViewShowed) {
        FYearViewShowed = true;
        FHasLastDateNavigatorSelection = false;
        const TDateNavigator* navigator = cxScheduler->DateNavigator();
        DateNavigatorSelectionChanged(navigator->FirstSelectedDay(), navigator->LastSelectedDay());
    }
}

// The single place where the current kind is assigned. The file is saved only if its stored kind
// differs, the options notice goes out only on a real change, but listeners are also told when the
// kind stays the same, unless they are silenced.
void TCalendarForm::SetViewKindValue(TCalendarViewKind AValue)
{
    const bool changed = FCalendarViewKind != AValue;
    FCalendarViewKind = AValue;
    if (TFileOptions* options = TFileOptions::Sole(false);
        options && options->GeneralFileOptionsObj() && General().CalendarViewKind() != AValue) {
        General().SetCalendarViewKind(AValue);
        options->Save();
    }
    if (changed)
        TOptionsNotificationMgr::Sole().OptionsModified({okCalendarViewKind});
    // The loop walks the list itself, so a listener must not add or remove listeners from within
    // this call.
    if (!FDisableNotifyListeners)
        for (ICalendarViewListener* listener : FListeners)
            listener->CalendarViewKindChanged(AValue);
    SetStepActionsVisible();
}

// The work week has no answer of its own: the stored kind is returned, so cvkWorkWeek has to be
// stored by whoever asked for it, as ShowDate does at its end.
TCalendarViewKind TCalendarForm::ViewKindOfActiveView() const
{
    switch (cxScheduler->ViewType()) {
    case TSchedulerViewType::svtDay: return TCalendarViewKind::cvkDay;
    case TSchedulerViewType::svtWeek: return TCalendarViewKind::cvkWeek;
    case TSchedulerViewType::svtMonth: return TCalendarViewKind::cvkMonth;
    case TSchedulerViewType::svtYear: return TCalendarViewKind::cvkYear;
    case TSchedulerViewType::svtTimeGrid: return TCalendarViewKind::cvkTimeGrid;
    case TSchedulerViewType::svtWorkWeek: break;
    }
    return FCalendarViewKind;
}

// Loads and labels the days on show. It is reached from the navigator's signal, from ShowDate and
// from the scheduler's selection, often with the same days, so an unchanged range is dropped. Code
// that needs a forced load clears FHasLastDateNavigatorSelection first.
void TCalendarForm::DateNavigatorSelectionChanged(TDateTime AStart, TDateTime AFinish)
{
    if (FHasLastDateNavigatorSelection &&
        TDateUtils::SameDateTime(AStart, FLastDateNavigatorSelectionChangedStartTime) &&
        TDateUtils::SameDateTime(AFinish, FLastDateNavigatorSelectionChangedFinishTime))
        return;
    // The range is recorded before loading, so that a nested call for the same days, should
    // loading cause one, stops at the test above.
    FHasLastDateNavigatorSelection = true;
    FLastDateNavigatorSelectionChangedStartTime = AStart;
    FLastDateNavigatorSelectionChangedFinishTime = AFinish;
    // The active view may have changed together with the days. The kind is brought up to date
    // first because the range below depends on it.
    const TCalendarViewKind kind = ViewKindOfActiveView();
    if (kind != FCalendarViewKind)
        SetViewKindValue(kind);
    TDateTime from = TDateUtils::DateOf(AStart), to = TDateUtils::DateOf(AFinish);
    // The year view needs all its months, whatever days the navigator has selected: with 15 May
    // 2024 as the start, records are loaded from 1 January to 31 December 2024.
    if (FCalendarViewKind == TCalendarViewKind::cvkYear) {
        from = EncodeDate(YearOf(AStart), 1, 1);
        to = EncodeDate(YearOf(AStart), 12, 31);
    }
    if (FKdCxSchedulerStorage)
        FKdCxSchedulerStorage->ForceLoadData(from, to);
    UpdateRangeCaptions(from, to);
    UpdateWeekCaptions();
    // A pane whose contents do not depend on the selected days is left alone, which spares a
    // refresh on each step through the calendar.
    if (FCalendarTaskPaneFrame && FCalendarTaskPaneFrame->DependsOnSelectedDays())
        RefreshTaskPaneView();
}

void TCalendarForm::SchedulerSelectionChanged()
{
    // Work done below can change the selection again; the flag makes such a nested signal return
    // at once, and the guard clears it even after an exception.
    if (FProcessingMainSelectionChanged)
        return;
    FProcessingMainSelectionChanged = true;
    const auto end = qScopeGuard([this] { FProcessingMainSelectionChanged = false; });
    // The year and time grid views pass the navigator's days on from here, the time grid with the
    // first day at both ends. For the other kinds only the captions are updated, as their days
    // arrive through the navigator's own signal.
    const TDateNavigator* navigator = cxScheduler->DateNavigator();
    if (FCalendarViewKind == TCalendarViewKind::cvkYear)
        DateNavigatorSelectionChanged(navigator->FirstSelectedDay(), navigator->LastSelectedDay());
    else if (FCalendarViewKind == TCalendarViewKind::cvkTimeGrid)
        DateNavigatorSelectionChanged(navigator->FirstSelectedDay(), navigator->FirstSelectedDay());
    UpdateCaptions();
}

// Both results are dates without a time, and AFinish is the last day included rather than the day
// after. The year rule must match the one in DateNavigatorSelectionChanged, or captions and loaded
// records would cover different ranges. The task pane obtains its range from here.
void TCalendarForm::GetCalendarViewDateRange(TDateTime& AStart, TDateTime& AFinish) const
{
    const TDateNavigator* navigator = cxScheduler->DateNavigator();
    if (FCalendarViewKind == TCalendarViewKind::cvkYear) {
        const int year = YearOf(navigator->FirstSelectedDay());
        AStart = EncodeDate(year, 1, 1);
        AFinish = EncodeDate(year, 12, 31);
    } else {
        AStart = TDateUtils::DateOf(navigator->FirstSelectedDay());
        AFinish = TDateUtils::DateOf(navigator->LastSelectedDay());
    }
}

// The result still contains the time of the selection; callers in this class that need a day cut
// it off with DateOf.
TDateTime TCalendarForm::GetSelectedDate() const { return cxScheduler->SelStart(); }

void TCalendarForm::GotoToday() { ShowDate(FCalendarViewKind, 0, TDateUtils::NullDateTime, Date()); }

void TCalendarForm::GotoDate(TDateTime ADate) { ShowDate(FCalendarViewKind, 0, TDateUtils::NullDateTime, ADate); }

void TCalendarForm::GotoDate()
{
    // The dialog receives the current day and kind and changes both variables; when it is
    // cancelled, the view stays as it is.
    TDateTime date = TDateUtils::DateOf(GetSelectedDate());
    TCalendarViewKind kind = FCalendarViewKind;
    if (TCalendarGotoDateForm::Execute(date, kind, this))
        ShowDate(kind, 0, TDateUtils::NullDateTime, date);
}

void TCalendarForm::StepDate(int ADays, int AMonths)
{
    // A step in months takes precedence, and ADays is then ignored. Months differ in length, so
    // such a step goes through IncMonth instead of adding a fixed number of days.
    TDateTime date = TDateUtils::DateOf(GetSelectedDate());
    date = AMonths != 0 ? IncMonth(date, AMonths) : date + ADays;
    ShowDate(FCalendarViewKind, 0, TDateUtils::NullDateTime, date);
}

bool TCalendarForm::CanQuickGotoNextDay() const
{
    return FCalendarViewKind == TCalendarViewKind::cvkDay || FCalendarViewKind == TCalendarViewKind::cvkTimeGrid;
}

bool TCalendarForm::CanQuickGotoNextWeek() const
{
    return FCalendarViewKind != TCalendarViewKind::cvkMonth && FCalendarViewKind != TCalendarViewKind::cvkYear;
}

bool TCalendarForm::CanQuickGotoNextMonth() const
{
    return FCalendarViewKind == TCalendarViewKind::cvkDay || FCalendarViewKind == TCalendarViewKind::cvkMonth ||
           FCalendarViewKind == TCalendarViewKind::cvkTimeGrid;
}

// The menu shows the steps that suit the current view: the week and work week offer weeks, the
// month view offers months, the day and time grid views offer all three, and the year view none.
// SetViewKindValue calls this, so the menu follows each change of kind.
void TCalendarForm::SetStepActionsVisible()
{
    actGotoPreviousDay->setVisible(CanQuickGotoNextDay());
    actGotoNextDay->setVisible(CanQuickGotoNextDay());
    actGotoPreviousWeek->setVisible(CanQuickGotoNextWeek());
    actGotoNextWeek->setVisible(CanQuickGotoNextWeek());
    actGotoPreviousMonth->setVisible(CanQuickGotoNextMonth());
    actGotoNextMonth->setVisible(CanQuickGotoNextMonth());
}

// Null and repeated listeners are ignored, so nobody is called twice. The list holds plain
// pointers: a listener has to remove itself before it is destroyed.
void TCalendarForm::AddListener(ICalendarViewListener* AListener)
{
    if (AListener && !FListeners.contains(AListener))
        FListeners << AListener;
}

void TCalendarForm::RemoveListener(ICalendarViewListener* AListener) { FListeners.removeAll(AListener); }

// ---- captions

void TCalendarForm::UpdateCaptions()
{
    // The range is read from the navigator again, so this can be called after any change of
    // format, language or selection without knowing the dates.
    TDateTime from, to;
    GetCalendarViewDateRange(from, to);
    UpdateRangeCaptions(from, to);
    UpdateWeekCaptions();
}

// Called again after a change of language, since the names given to the scheduler are finished
// texts and do not translate themselves.
void TCalendarForm::NameViews()
{
    for (TCalendarViewKind kind :
         {TCalendarViewKind::cvkDay, TCalendarViewKind::cvkWeek, TCalendarViewKind::cvkMonth,
          TCalendarViewKind::cvkWorkWeek, TCalendarViewKind::cvkYear, TCalendarViewKind::cvkTimeGrid})
        cxScheduler->SetViewName(ViewTypeOf(kind), TKdCalendarUtils::GetCalendarViewKindName(kind));
}

void TCalendarForm::UpdateWeekCaptions()
{
    // The selection's start decides which week is described. If it is invalid or zero, the
    // navigator's first day is used instead, and if that is invalid too both labels are emptied.
    TDateTime date = cxScheduler->SelStart();
    if (IsNull(date) || Ms(date) == 0)
        date = cxScheduler->DateNavigator()->FirstSelectedDay();
    if (IsNull(date)) {
        lblWeekYearMonthDayInfo->clear();
        lblWeekNumDayNumInfo->clear();
    } else {
        lblWeekYearMonthDayInfo->setText(TKdCalendarUtils::GetWeekYearMonthDayInfo(date));
        lblWeekNumDayNumInfo->setText(TKdCalendarUtils::GetWeekNumDayNumInfo(date));
    }
    LayoutCaptionLabels();
}

void TCalendarForm::UpdateRangeCaptions(TDateTime AFrom, TDateTime ATo)
{
    // A range within one day gives a single name, a longer one the two names joined by the
    // DateRangeFmt text. Without a calendar the names come from the short date format of the
    // system settings.
    const auto rangeText = [AFrom, ATo](const TCalendarArithmetic* ACalendar) {
        const auto name = [ACalendar](TDateTime ADate) {
            return ACalendar ? ACalendar->GetShortDateName(ADate)
                             : FormatDateTime(FormatSettings().ShortDateFormat, ADate);
        };
        if (TDateUtils::SameDateTime(TDateUtils::DateOf(AFrom), TDateUtils::DateOf(ATo)))
            return name(AFrom);
        return TKdRSStore::Sole().Fmt(QStringLiteral("DateRangeFmt"), {name(AFrom), name(ATo)});
    };
    // No calendar manager is demanded here: with none, or with no Gregorian calendar, the first
    // range uses the plain date format and the spare calendar's label is hidden.
    TCalendarMgr* calendars = TCalendarMgr::Sole(false);
    const TCalendar* gregorian = calendars ? calendars->GregorianCalendar() : nullptr;
    FGregorianRangeText = rangeText(gregorian ? gregorian->CalendarArithmetic() : nullptr);
    const TCalendar* spare = calendars ? calendars->SpareCalendar() : nullptr;
    const TCalendarArithmetic* spareArithmetic = spare ? spare->CalendarArithmetic() : nullptr;
    // Both ends must be within the spare calendar's range, since a text with one unconvertible
    // date would be useless. The full texts are kept in members, because the labels may hold
    // shortened ones and have to be fitted again at each new width.
    if (spareArithmetic && spareArithmetic->InRange(AFrom) && spareArithmetic->InRange(ATo)) {
        FSpareRangeText = spareArithmetic->AppendCalendarNameOnDateName(rangeText(spareArithmetic));
        lblSpareCalendarDateRangeInfo->setVisible(true);
    } else {
        FSpareRangeText.clear();
        lblSpareCalendarDateRangeInfo->setVisible(false);
    }
    LayoutCaptionLabels();
}

void TCalendarForm::LayoutCaptionLabels()
{
    // Runs after changes of caption, text or size, and places everything from scratch. The week
    // labels sit on two lines that meet at half the panel's height, directly behind the caption
    // text.
    QWidget* panel = CaptionPanel();
    const int height = panel->height();
    const int left = GetCaptionTextWidth() + CaptionLabelMargin;
    for (QLabel* label : {lblWeekYearMonthDayInfo, lblWeekNumDayNumInfo})
        label->adjustSize();
    const int half = height / 2;
    lblWeekYearMonthDayInfo->move(left, std::max(0, half - lblWeekYearMonthDayInfo->height()));
    lblWeekNumDayNumInfo->move(left, half);
    // The date ranges take what the week lines leave, shortened with an ellipsis (the whole text in the tool tip)
    // rather than running under them.
    const int right = panel->width() - CaptionLabelMargin;
    // With a panel 800 wide, a caption of 100 and week labels of at most 200, the left edge is
    // 108, the week lines end at 308 and the right edge is 792; 792 - 308 - 16 leaves 468 for a
    // date range. In a narrow panel the result is held at zero.
    const int weekEnd = left + std::max(lblWeekYearMonthDayInfo->width(), lblWeekNumDayNumInfo->width());
    const int room = std::max(0, right - weekEnd - 2 * CaptionLabelMargin);
    // Always starts from the full text, so a label grows back when the panel is widened. The tool
    // tip appears only for shortened text, while the accessible name is the full text in both
    // cases.
    const auto fit = [room](QLabel* ALabel, const QString& AText) {
        const QString shown = ALabel->fontMetrics().elidedText(AText, Qt::ElideRight, room);
        ALabel->setText(shown);
        ALabel->setToolTip(shown == AText ? QString() : AText);
        ALabel->setAccessibleName(AText);
        ALabel->adjustSize();
    };
    fit(lblGregorianDateRangeInfo, FGregorianRangeText);
    // isVisibleTo asks whether the label would show once the panel does. isVisible would be false
    // while the page itself is hidden, and the layout would then treat the spare range as absent.
    if (lblSpareCalendarDateRangeInfo->isVisibleTo(panel)) {
        fit(lblSpareCalendarDateRangeInfo, FSpareRangeText);
        lblGregorianDateRangeInfo->move(right - lblGregorianDateRangeInfo->width(),
                                        std::max(0, half - lblGregorianDateRangeInfo->height()));
        lblSpareCalendarDateRangeInfo->move(right - lblSpareCalendarDateRangeInfo->width(), half);
    } else {
        lblSpareCalendarDateRangeInfo->clear();
        // With the spare calendar absent, the remaining range is centred vertically instead of
        // taking the upper line.
        lblGregorianDateRangeInfo->move(right - lblGregorianDateRangeInfo->width(),
                                        (height - lblGregorianDateRangeInfo->height()) / 2);
    }
}

// ---- task pane and navigator

void TCalendarForm::DetermineIfShowTaskPane()
{
    // The pane is created once, the first time it is wanted after the page has been shown.
    // Switching it off later hides the control box and keeps the pane. Its callback captures this
    // page, so the pane must not outlive it, which the destructor ensures.
    const bool show = General().ShowCalendarTaskPane();
    if (show && !FCalendarTaskPaneFrame && FFormShowed) {
        FCalendarTaskPaneFrame = new TCalendarTaskPaneFrame(
            cxScheduler->ControlBox(), this,
            [this](TDateTime& AStart, TDateTime& AFinish) { GetCalendarViewDateRange(AStart, AFinish); });
        cxScheduler->ControlBox()->layout()->addWidget(FCalendarTaskPaneFrame);
    }
    cxScheduler->SetControlBoxVisible(show);
    if (show && General().DateNavigatorRowCount() > 0)
        cxScheduler->DateNavigator()->SetRowCount(General().DateNavigatorRowCount());
}

void TCalendarForm::DetermineIfShowDateNavigator()
{
    cxScheduler->SetDateNavigatorVisible(General().ShowCalendarDateNavigator());
}

// The row count is stored only while the pane is shown, matching DetermineIfShowTaskPane, which
// restores it only then. ToggleTaskPane must therefore call this before it flips the option.
void TCalendarForm::SaveDateNavigatorRowCountSetting()
{
    if (General().ShowCalendarTaskPane())
        General().SetDateNavigatorRowCount(cxScheduler->DateNavigator()->RowCount());
}

void TCalendarForm::ToggleDateNavigator()
{
    // The option is changed and saved first and the screen then follows the stored value, so both
    // cannot disagree; the pane's settings below work in the same way.
    General().SetShowCalendarDateNavigator(!General().ShowCalendarDateNavigator());
    TFileOptions::Sole().Save();
    DetermineIfShowDateNavigator();
}

void TCalendarForm::ToggleTaskPane()
{
    // The navigator beside a shown task pane keeps the rows the user gave it.
    SaveDateNavigatorRowCountSetting();
    General().SetShowCalendarTaskPane(!General().ShowCalendarTaskPane());
    TFileOptions::Sole().Save();
    DetermineIfShowTaskPane();
}

void TCalendarForm::SetTaskPaneViewKind(TCalendarTaskPaneViewKind AKind)
{
    // The refresh does nothing while no pane exists; the setting is then picked up from the saved
    // options later.
    General().SetCalendarTaskPaneViewKind(AKind);
    TFileOptions::Sole().Save();
    RefreshTaskPaneView();
}

void TCalendarForm::ToggleTaskPaneIncludeNoDueDateTasks()
{
    General().SetShowNoEndTimeTaskInCalendarTaskPane(!General().ShowNoEndTimeTaskInCalendarTaskPane());
    TFileOptions::Sole().Save();
    RefreshTaskPaneView();
}

void TCalendarForm::ToggleTaskPaneHideCompletedTasks()
{
    General().SetHideCompletedTaskInCalendarTaskPane(!General().HideCompletedTaskInCalendarTaskPane());
    TFileOptions::Sole().Save();
    RefreshTaskPaneView();
}

void TCalendarForm::Reload()
{
    // Replaces the storage and loads it again. Clearing this flag makes the next entry into the
    // year view load the whole year into the new storage.
    FYearViewShowed = false;
    {
        TSchedulerUpdate update(*cxScheduler);
        // The remembered item belongs to the storage that is about to go, so a drag must not
        // continue with it.
        FDragingEvent = nullptr;
        cxScheduler->SetStorage(nullptr);
        // The new adapter is made before the old one goes, so it never takes the old one's address: whoever kept
        // the old adapter's address sees the reload.
        BindStorage();
        // The days are usually the same after a reload. Without this line
        // DateNavigatorSelectionChanged would take them as unchanged and leave the new storage
        // empty.
        FHasLastDateNavigatorSelection = false;
    }
    // Shows the stored kind again, which loads the records, and asks for a selection of several
    // days to be kept. It runs after the update bracket has closed.
    SetCalendarViewKind(ValidKind(General().CalendarViewKind()), true);
}

void TCalendarForm::RefreshView()
{
    TWorkPageBaseForm::RefreshView();
    FToday = Date();
    Reload();
    RefreshTaskPaneView();
}

void TCalendarForm::RefreshViewWhenDateChanges()
{
    // Both dates must be compared before RefreshView, which sets FToday to the new date and,
    // through ShowDate, FSelDate as well. If both were 10 May and it is now the 11th, the page
    // moves on to the 11th; a page showing 3 May stays there.
    const bool showedToday = TDateUtils::SameDateTime(TDateUtils::DateOf(FToday), TDateUtils::DateOf(FSelDate));
    RefreshView();
    if (showedToday)
        GotoToday();
}

bool TCalendarForm::CanProcessDateChangedEventNow()
{
    // Not while the user types into a caption in place.
    return !cxScheduler->IsEditing();
}

// Does nothing before the pane exists or while a switch to the year view holds refreshes back.
void TCalendarForm::RefreshTaskPaneView()
{
    if (FCalendarTaskPaneFrame && !FDisableTaskPaneRefresh)
        FCalendarTaskPaneFrame->Refresh();
}

bool TCalendarForm::TaskPadIsFocused() const { return FCalendarTaskPaneFrame && FCalendarTaskPaneFrame->IsFocused(); }

// Returns the object to print: the pane's tree or its list view, depending on the layout it uses,
// or else the scheduler. The casts give both branches of the conditional the common type it needs.
QObject* TCalendarForm::GetComponentToPrint(bool APreview)
{
    Q_UNUSED(APreview);
    // The task pad prints while it has the focus.
    if (TaskPadIsFocused())
        return FCalendarTaskPaneFrame->GridViewType() == gvtTree
                   ? static_cast<QObject*>(FCalendarTaskPaneFrame->tlList)
                   : static_cast<QObject*>(FCalendarTaskPaneFrame->grdListMainView);
    return cxScheduler;
}

// ---- new records

TEditInfoBaseForm* TCalendarForm::NewEvent() { return NewEventOfKind(TNewEventKind::nekNormal); }
TEditInfoBaseForm* TCalendarForm::NewWholeDayEvent() { return NewEventOfKind(TNewEventKind::nekWholeDay); }
TEditInfoBaseForm* TCalendarForm::NewRecurrenceEvent() { return NewEventOfKind(TNewEventKind::nekRecurrence); }

TEditInfoBaseForm* TCalendarForm::NewEventOfKind(TNewEventKind AKind)
{
    // The kind is captured by the callback as well as stored, so a later command cannot change
    // what this new event is initialised as.
    FNewEventKind = AKind;
    return OpenNewEditor(TEvent::ClassType(), [this, AKind](TDomainObject& AObject) {
        InitNewEvent(dynamic_cast<TEvent&>(AObject), AKind);
    });
}

TEditInfoBaseForm* TCalendarForm::NewTask()
{
    return OpenNewEditor(TTask::ClassType(),
                         [this](TDomainObject& AObject) { InitNewTask(dynamic_cast<TTask&>(AObject)); });
}

TEditInfoBaseForm* TCalendarForm::NewDiary()
{
    // A diary entry of the selection's first day (the command is hidden while the edition has no diary).
    const TDateTime day = TDateUtils::DateOf(cxScheduler->SelStart());
    return OpenNewEditor(TDiary::ClassType(),
                         [day](TDomainObject& AObject) { dynamic_cast<TDiary&>(AObject).SetDate(day); });
}

void TCalendarForm::InitNewEvent(TEvent& AEvent, TNewEventKind AKind) const
{
    const TOptions& options = TOptions::Sole();
    const TDateTime selStart = cxScheduler->SelStart();
    const TDateTime selFinish = cxScheduler->SelFinish();
    TDateTime start, end;
    // In timed views the selection is used to the minute. In the others it is reduced to its first
    // and last day, and the times are filled in below.
    if (IsTimedKind(FCalendarViewKind)) {
        start = selStart;
        end = selFinish;
    } else {
        const TDateTime s = TDateUtils::DateOf(selStart);
        const TDateTime e = LastDayOf(selStart, selFinish);
        // For selected days 6 to 8 May, s is the 6th and e the 8th; a recurring event then runs
        // from the 6th 00:00 to the 9th 00:00, that is 4,320 minutes.
        if (AKind == TNewEventKind::nekRecurrence) {
            start = s;
            end = e + 1;
        } else if (TDateUtils::SameDateTime(s, e)) {
            // A single day gives half an hour: from the next half or full hour if it is today,
            // otherwise from the start of work.
            start = TDateUtils::SameDateTime(s, Date()) ? TDateUtils::GetNextHalfOrFullTime()
                                                        : s + TDateUtils::TimeOf(options.WorkStart());
            end = AddMinutes(start, 30);
        } else {
            // Several days run from the start of work on the first to the end of work on the last.
            start = s + TDateUtils::TimeOf(options.WorkStart());
            end = e + TDateUtils::TimeOf(options.WorkFinish());
        }
    }
    if (AKind == TNewEventKind::nekRecurrence) {
        const std::int64_t minutes = (Ms(end) - Ms(start)) / 60000;
        TRecurrenceInfo::SetAsDefault(&AEvent, start, minutes);
        // The begin time was set before the start date: put the first occurrence on its date.
        AEvent.SetRecurrenceBeginTime(start);
        AEvent.SetRecurrenceDurationMinutes(minutes);
        // Derives the flag from the begin time and duration, so it has to follow both assignments.
        AEvent.AutoSetWholeDayFlag();
    } else {
        AEvent.SetStartTime(start);
        AEvent.SetEndTime(end);
        AEvent.SetWholeDayFlag(AKind == TNewEventKind::nekWholeDay);
    }
    // Reminders come from the user's defaults. The lead time differs for all-day events, so these
    // lines must stay behind the branches that set the whole-day flag.
    AEvent.SetRemindType(options.DefaultRemindEvent() ? rtBeforeStartTime : rtNoRemind);
    AEvent.SetRemindBeforeMinutes(AEvent.WholeDayFlag() ? options.DefaultRemindAllDayEventBeforeMinutes()
                                                        : options.DefaultRemindEventBeforeMinutes());
}

void TCalendarForm::InitNewTask(TTask& ATask) const
{
    // Tasks are given whole days. Selected days from 6 May to 9 May 00:00 end on the 8th. A
    // selection from 9:00 to 10:00 on the 6th would give the 5th, which the maximum corrects to
    // the 6th.
    const TDateTime start = TDateUtils::DateOf(cxScheduler->SelStart());
    ATask.SetStartTime(start);
    ATask.SetEndTime(std::max(start, TDateUtils::DateOf(cxScheduler->SelFinish()) - 1));
}

// ---- opening records

TDomainClass TCalendarForm::ClassOf(const TSchedulerItem& AItem) const
{
    // The item itself carries no class; the storage knows its type, and whatever is not a task is
    // treated as an event.
    return FKdCxSchedulerStorage->GetEventOrTaskType(AItem) == eottTask ? TTask::ClassType() : TEvent::ClassType();
}

bool TCalendarForm::MayEdit(const TSchedulerItem& AItem) const
{
    return TUserRights::CanEditInfoObject(ClassOf(AItem), FKdCxSchedulerStorage->GetEventID(AItem), false);
}

void TCalendarForm::OpenItem(TSchedulerItem& AItem, int AOpenKind)
{
    // Chooses the editor by the kind of record. Tasks and single events open directly; a recurring
    // event opens either as the series or as one occurrence.
    const int id = FKdCxSchedulerStorage->GetEventID(AItem);
    if (FKdCxSchedulerStorage->GetEventOrTaskType(AItem) == eottTask) {
        OpenEditor(TTask::ClassType(), id, {});
        return;
    }
    if (!FKdCxSchedulerStorage->IsRecurrenceEvent(AItem)) {
        OpenEditor(TEvent::ClassType(), id, {});
        return;
    }
    bool occurrence = AOpenKind == okOccurrence;
    // The event is loaded here only to show its name in the question. If the user cancels, nothing
    // is opened.
    if (AOpenKind == okItem) {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(id);
        TEditEventKind kind = eekEvent;
        if (!TQueryEditEventKindForm::Execute(event->DisplayName(), kind, this))
            return;
        occurrence = kind == eekEventItem;
    }
    // The scheduled time identifies the occurrence within its series; opening the same id without
    // it means the series.
    if (occurrence)
        OpenEditor(TEvent::ClassType(), id, QVariant(FKdCxSchedulerStorage->GetScheduledTime(AItem)));
    else
        OpenEditor(TEvent::ClassType(), id, {});
}

void TCalendarForm::EditSelected()
{
    // The check comes before the selection is read, since removing records that others deleted may
    // change which items are there to open.
    FKdCxSchedulerStorage->CheckIfRecordsDeletedByOtherUser();
    for (TSchedulerItem* item : cxScheduler->SelectedItems())
        OpenItem(*item, okItem);
}

void TCalendarForm::EditSelectedSeries()
{
    // Selected tasks and single events are passed over, since they have no series; the command for
    // occurrences filters in the same way.
    FKdCxSchedulerStorage->CheckIfRecordsDeletedByOtherUser();
    for (TSchedulerItem* item : cxScheduler->SelectedItems())
        if (FKdCxSchedulerStorage->IsRecurrenceEvent(*item))
            OpenItem(*item, okSeries);
}

void TCalendarForm::EditSelectedOccurrences()
{
    FKdCxSchedulerStorage->CheckIfRecordsDeletedByOtherUser();
    for (TSchedulerItem* item : cxScheduler->SelectedItems())
        if (FKdCxSchedulerStorage->IsRecurrenceEvent(*item))
            OpenItem(*item, okOccurrence);
}

void TCalendarForm::ItemDoubleClicked(TSchedulerItem* AItem)
{
    if (!AItem)
        return;
    FKdCxSchedulerStorage->CheckIfRecordsDeletedByOtherUser();
    OpenItem(*AItem, okItem);
}

// ---- in-place editing, drags and sizing

void TCalendarForm::BeforeEditing(TSchedulerItem* AItem, bool& AAllow)
{
    // Refusal is the default, so each early return below leaves the caption locked. Items without
    // a valid record id are refused too, as there would be nothing to save to.
    AAllow = false;
    FKdCxSchedulerStorage->CheckIfRecordsDeletedByOtherUser();
    if (!AItem || TqxUtils::IsInvalidID(FKdCxSchedulerStorage->GetEventID(*AItem)))
        return;
    const int label = FKdCxSchedulerStorage->GetLabelID(*AItem);
    // A birthday's or anniversary's caption carries the count of years.
    if (label == BirthdayLabelID || label == AnniversaryLabelID)
        return;
    AAllow = MayEdit(*AItem);
}

void TCalendarForm::AfterEditing(TSchedulerItem* AItem, const QString& ACaption, bool& AApply)
{
    // The form saves the caption itself and sets AApply at the end, so a new text is not accepted
    // by the scheduler if the method returns early or the save throws. The flag tested next blocks
    // a second call while the first is still at work.
    AApply = false;
    if (FDoingAfterEditing || !AItem)
        return;
    FDoingAfterEditing = true;
    const auto end = qScopeGuard([this] { FDoingAfterEditing = false; });
    FKdCxSchedulerStorage->CheckIfRecordsDeletedByOtherUser();
    // While the record is saved, the storage does not listen to record changes, so it does not
    // react to the form's own save. The guard turns listening on again on every way out.
    FKdCxSchedulerStorage->DisableObserveDomainObject();
    const auto observe = qScopeGuard([this] { FKdCxSchedulerStorage->EnableObserveDomainObject(); });
    WriteBack(*AItem, ACaption, TWriteBackMode::wbmInPlace);
    // The item shows the caption the record now has.
    AApply = true;
}

void TCalendarForm::BeforeDrag(TSchedulerItem* AItem, bool& AAllow)
{
    // Starts by refusing and by forgetting an earlier drag, so a refused one leaves no stale
    // pointer behind. Occurrences of a recurring event cannot be dragged.
    AAllow = false;
    FDragingEvent = nullptr;
    if (!AItem)
        return;
    const bool task = FKdCxSchedulerStorage->GetEventOrTaskType(*AItem) == eottTask;
    // With a single day on show, moving a task within it would change nothing, because
    // SetTaskTimesFrom stores whole days.
    if (task && FCalendarViewKind == TCalendarViewKind::cvkDay &&
        cxScheduler->DateNavigator()->SelectedDays().size() == 1)
        return;
    if (FKdCxSchedulerStorage->IsRecurrenceEvent(*AItem) || !MayEdit(*AItem))
        return;
    AAllow = true;
    FDragingEvent = AItem;
}

void TCalendarForm::AfterDrag(TSchedulerItemMove& AMove)
{
    // Apply is false because the form saves the change itself. The move may come without an item,
    // in which case the one remembered by BeforeDrag is used; the memory is cleared before
    // anything can fail.
    AMove.Apply = false;
    TSchedulerItem* item = AMove.Item ? AMove.Item : FDragingEvent;
    FDragingEvent = nullptr;
    if (!item)
        return;
    // A copying drag clones the first selected record and saves the clone as a new one, leaving
    // the original untouched. PrepareForPaste dates the clone by the selection, so the drop times
    // must be set after it.
    if (AMove.Copy) {
        if (!LoadSelectedEvent())
            return;
        TDomainObjectPtr copy = FSelectedEvent->Clone(false);
        copy->SetAsNew();
        copy->SetModified(true);
        PrepareForPaste(*copy);
        if (auto* event = dynamic_cast<TEvent*>(copy.get())) {
            event->SetStartTime(AMove.Start);
            event->SetEndTime(AMove.Finish);
            event->SetWholeDayFlag(IsMidnight(AMove.Start) && IsMidnight(AMove.Finish));
        } else if (auto* task = dynamic_cast<TTask*>(copy.get())) {
            SetTaskTimesFrom(*task, AMove.Start, AMove.Finish, true);
        }
        copy->Save();
        return;
    }
    // WriteBack reads the times from the item, so the item has to be moved first.
    item->SetTimes(AMove.Start, AMove.Finish);
    WriteBack(*item, item->Caption(), TWriteBackMode::wbmDragging);
}

void TCalendarForm::BeforeSizing(TSchedulerItem* AItem, bool& AAllow)
{
    // Sizing follows the same rules as dragging for recurring events and rights, but has no
    // exception for tasks.
    AAllow = AItem && !FKdCxSchedulerStorage->IsRecurrenceEvent(*AItem) && MayEdit(*AItem);
}

void TCalendarForm::AfterSizing(TSchedulerItemMove& AMove)
{
    // Like a drag, the change is set on the item and saved from there. The sizing mode gives a
    // task both a start and an end date, even if it had only one of them.
    AMove.Apply = false;
    if (!AMove.Item)
        return;
    AMove.Item->SetTimes(AMove.Start, AMove.Finish);
    WriteBack(*AMove.Item, AMove.Item->Caption(), TWriteBackMode::wbmSizing);
}

void TCalendarForm::SetTaskTimesFrom(TTask& ATask, TDateTime AStart, TDateTime AFinish, bool AOnlyItsOwnTimes) const
{
    // A drop from 6 May 00:00 to 9 May 00:00 gives the 6th and the 8th. With AOnlyItsOwnTimes a
    // task that has just an end date receives the 8th and stays without a start.
    const TDateTime start = TDateUtils::DateOf(AStart);
    const TDateTime last = LastDayOf(AStart, AFinish);
    // Both flags are read before the task is changed, since setting the start would otherwise
    // influence the answer.
    const bool hasStart = !IsNull(ATask.StartTime());
    const bool hasEnd = !ATask.EndTimeIsNull() && !IsNull(ATask.EndTime());
    if (!AOnlyItsOwnTimes || hasStart)
        ATask.SetStartTime(start);
    // The start is read again because it may just have been set. The end is held at or after it; a
    // task without a start takes the last day as it is.
    if (!AOnlyItsOwnTimes || hasEnd)
        ATask.SetEndTime(!IsNull(ATask.StartTime()) ? std::max(last, TDateUtils::DateOf(ATask.StartTime())) : last);
}

void TCalendarForm::WriteBack(TSchedulerItem& AItem, const QString& ACaption, TWriteBackMode AMode)
{
    // The record is loaded anew by its id, changed and saved. For a task the caption is written in
    // every mode and the dates only after a drag or sizing.
    const int id = FKdCxSchedulerStorage->GetEventID(AItem);
    if (FKdCxSchedulerStorage->GetEventOrTaskType(AItem) == eottTask) {
        TDomainPtr<TTask> task = TDomainObject::Create<TTask>(id);
        task->SetContent(ACaption);
        if (AMode != TWriteBackMode::wbmInPlace)
            SetTaskTimesFrom(*task, AItem.Start(), AItem.Finish(), AMode == TWriteBackMode::wbmDragging);
        task->Save();
        return;
    }
    TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(id);
    // For a recurring event the caption goes to the one occurrence, found by its scheduled time,
    // and the series keeps its own. Times are not written, as drags and sizing of such items are
    // refused beforehand.
    if (FKdCxSchedulerStorage->IsRecurrenceEvent(AItem)) {
        event->EditSpecialItem(FKdCxSchedulerStorage->GetScheduledTime(AItem)).SetContent(ACaption);
    } else {
        event->SetContent(ACaption);
        event->SetStartTime(AItem.Start());
        event->SetEndTime(AItem.Finish());
        // An event moved to whole days becomes an all-day event, and one given a time of day stops
        // being one: 6 May 00:00 to 7 May 00:00 sets the flag, 6 May 09:00 clears it.
        event->SetWholeDayFlag(IsMidnight(AItem.Start()) && IsMidnight(AItem.Finish()));
    }
    event->Save();
}

// ---- record commands

bool TCalendarForm::LoadSelectedEvent()
{
    // The old record is dropped first, so a failed call leaves FSelectedEvent empty rather than
    // pointing at an earlier selection. When several items are selected, the first one is loaded.
    FSelectedEvent.reset();
    const QList<TSchedulerItem*> selected = cxScheduler->SelectedItems();
    if (selected.isEmpty())
        return false;
    FSelectedEvent = ClassOf(*selected.first())->Create(FKdCxSchedulerStorage->GetEventID(*selected.first()), false);
    return true;
}

void TCalendarForm::DeleteSelected()
{
    FKdCxSchedulerStorage->CheckIfRecordsDeletedByOtherUser();
    // Listening is off for the whole loop. The event removals are collected in paras and handed to
    // the storage in one call at the end, before the guard switches listening on again.
    FKdCxSchedulerStorage->DisableObserveDomainObject();
    const auto observe = qScopeGuard([this] { FKdCxSchedulerStorage->EnableObserveDomainObject(); });
    TReloadEventParas paras;
    // The items go while the loop runs: their record names are taken first.
    struct TSelected {
        TEventOrTaskType Type;
        int ID;
        TDateTime ScheduledTime;
    };
    std::vector<TSelected> selected;
    for (const TSchedulerItem* item : cxScheduler->SelectedItems())
        selected.push_back({FKdCxSchedulerStorage->GetEventOrTaskType(*item), FKdCxSchedulerStorage->GetEventID(*item),
                            FKdCxSchedulerStorage->GetScheduledTime(*item)});
    for (const TSelected& one : selected) {
        const TDomainClass infoClass = one.Type == eottTask ? TTask::ClassType() : TEvent::ClassType();
        // A record may be gone by its turn: if two occurrences of one series are selected and the
        // user deletes the series at the first, the second is skipped here.
        if (!TKdDataGateway::ContainsDomainObject(infoClass, one.ID))
            continue;
        TDomainObjectPtr record = infoClass->Create(one.ID, false);
        if (!TUserRights::CanDeleteInfoObject(record.get(), true))
            continue;
        if (one.Type == eottTask) {
            // The task's item goes with the delete notice, which the adapter hears for tasks meanwhile.
            if (TKdOpPrompts::ConfirmDeleteEventInCalendar(record->DisplayName()))
                record->Delete();
            continue;
        }
        auto& event = dynamic_cast<TEvent&>(*record);
        // A valid scheduled time marks an occurrence, for which the user chooses between it and
        // the series. Declining skips this record and goes on to the next.
        if (!IsNull(one.ScheduledTime)) {
            TDeleteEventKind kind = dekEventItem;
            if (!TQueryDeleteEventKindForm::Execute(event.DisplayName(), kind, this))
                continue;
            if (kind == dekEventItem) {
                // Removing an occurrence changes the series, so the event is saved, not deleted,
                // and just that occurrence is unloaded from the view.
                event.DeleteItem(one.ScheduledTime);
                event.Save();
                paras.UnloadOneOccurrenceOfEvent(one.ID, one.ScheduledTime);
                continue;
            }
        } else if (!TKdOpPrompts::ConfirmDeleteEventInCalendar(event.DisplayName())) {
            continue;
        }
        event.Delete();
        paras.UnloadAllOccurrencesOfEvent(one.ID);
    }
    FKdCxSchedulerStorage->ReloadEvent(paras);
}

void TCalendarForm::MarkComplete()
{
    FKdCxSchedulerStorage->CheckIfRecordsDeletedByOtherUser();
    // Works on the first selected item; an event is ignored, as only tasks have a state to
    // complete.
    if (!LoadSelectedEvent())
        return;
    auto* task = dynamic_cast<TTask*>(FSelectedEvent.get());
    if (!task)
        return;
    // Through the state, as the task pane, the reminders and the Today page complete a task: percentage,
    // completion time and flag follow it.
    task->SetState(tsCompleted);
    task->Save();
    FSelectedEvent.reset();
}

void TCalendarForm::AddAttachment(bool ALink)
{
    FKdCxSchedulerStorage->CheckIfRecordsDeletedByOtherUser();
    // Rights are checked once the record is loaded and before a file dialog can open, so the user
    // does not choose a file in vain.
    if (!LoadSelectedEvent() || !TUserRights::CanEditInfoObject(FSelectedEvent.get(), true))
        return;
    auto* info = dynamic_cast<TInfoObject*>(FSelectedEvent.get());
    if (!info)
        return;
    auto* event = dynamic_cast<TEvent*>(info);
    // The check for deleted records was made above, so false avoids a second one. An empty list
    // gives the null date, which leads to the whole event.
    const TDateTime scheduled = GetSelectedScheduledTimes(false).value(0, TDateUtils::NullDateTime);
    // An occurrence that already has data of its own receives the attachment itself. For any other
    // item, including an ordinary occurrence, it is added to the record as a whole.
    if (event && !IsNull(scheduled) && event->HasSpecialItem() && event->ContainsSpecialItem(scheduled)) {
        TEventItem& occurrence = event->EditSpecialItem(scheduled);
        TqxAttachmentListEx list;
        list.SetAsString(occurrence.Attachments());
        // A negative result means nothing was added. The text comparison below likewise avoids a
        // save when the list did not change.
        if ((ALink ? list.AddLink() : list.Add()) < 0)
            return;
        const QString text = list.AsString();
        if (text.compare(occurrence.Attachments(), Qt::CaseInsensitive) == 0)
            return;
        occurrence.SetAttachments(text);
        event->Save();
        return;
    }
    if (ALink ? info->InsertLinkToFile() : info->InsertAttachFile())
        info->Save();
}

// ---- clipboard

void TCalendarForm::DoCanEdit(bool& ACut, bool& ACopy, bool& APaste, bool& ADelete, bool& ASelectAll)
{
    // While the task pad has the focus, the edit commands act on it and its answers are returned.
    // Its CanEdit takes the arguments in another order: select all and delete come before paste.
    if (TaskPadIsFocused()) {
        FCalendarTaskPaneFrame->CanEdit(ACut, ACopy, ASelectAll, ADelete, APaste);
        return;
    }
    const QList<TSchedulerItem*> selected = cxScheduler->SelectedItems();
    // The first selected item decides, because copy and cut take just that one; an occurrence of a
    // recurring event can be neither copied nor cut. Both paths must fill all five results, since
    // the menu code passes uninitialised variables.
    ACut = ACopy = !selected.isEmpty() && !FKdCxSchedulerStorage->IsRecurrenceEvent(*selected.first());
    APaste = Clipboard().CanPaste(TEvent::ClassType()) || Clipboard().CanPaste(TTask::ClassType());
    ADelete = !selected.isEmpty();
    ASelectAll = false;
}

void TCalendarForm::DoCopy()
{
    if (TaskPadIsFocused()) {
        FCalendarTaskPaneFrame->Copy();
        return;
    }
    FKdCxSchedulerStorage->CheckIfRecordsDeletedByOtherUser();
    if (!LoadSelectedEvent())
        return;
    // Both classes are emptied, whichever is copied. DoPaste looks for an event first, so one left
    // from earlier would be pasted instead of a newly copied task.
    Clipboard().Clear(TEvent::ClassType());
    Clipboard().Clear(TTask::ClassType());
    Clipboard().Copy(*FSelectedEvent);
}

void TCalendarForm::DoCut()
{
    if (TaskPadIsFocused()) {
        FCalendarTaskPaneFrame->Cut();
        return;
    }
    FKdCxSchedulerStorage->CheckIfRecordsDeletedByOtherUser();
    if (!LoadSelectedEvent())
        return;
    // The right to delete is checked before the question, so a user who may not cut the record is
    // not asked to confirm it. Declining leaves the clipboard as it was.
    if (!TUserRights::CanDeleteInfoObject(FSelectedEvent.get(), true) ||
        !TKdOpPrompts::ConfirmCutEventInCalendar(FSelectedEvent->DisplayName()))
        return;
    Clipboard().Clear(TEvent::ClassType());
    Clipboard().Clear(TTask::ClassType());
    Clipboard().Cut(*FSelectedEvent, nullptr);
}

void TCalendarForm::DoPaste()
{
    if (TaskPadIsFocused()) {
        FCalendarTaskPaneFrame->Paste();
        return;
    }
    // The callback re-dates a pasted record to the selected day. Events are tried before tasks;
    // with neither on the clipboard nothing happens.
    const TBeforePasteDomainObjectProc prepare(this, [this](TDomainObject& AObject) { PrepareForPaste(AObject); });
    if (Clipboard().CanPaste(TEvent::ClassType()))
        Clipboard().Paste(TEvent::ClassType(), prepare, nullptr);
    else if (Clipboard().CanPaste(TTask::ClassType()))
        Clipboard().Paste(TTask::ClassType(), prepare, nullptr);
}

void TCalendarForm::DoDelete()
{
    if (TaskPadIsFocused())
        FCalendarTaskPaneFrame->Delete();
    else
        DeleteSelected();
}

void TCalendarForm::DoSelectAll()
{
    // The scheduler has no select-all, in line with DoCanEdit, which reports false for it unless
    // the task pad has the focus.
    if (TaskPadIsFocused())
        FCalendarTaskPaneFrame->SelectAll();
}

void TCalendarForm::PrepareForPaste(TDomainObject& AObject) const
{
    // Shared by pasting and copying by drag. The general paste preparation runs first and the
    // dates are set afterwards, so the values below are the ones that stay.
    TPasteInfoObjectMgr::Sole()->SetDefaultFolderID(TqxUtils::InvalidID);
    TPasteInfoObjectMgr::Sole()->BeforePaste(AObject);
    const TDateTime selStart = cxScheduler->SelStart();
    const TDateTime day = TDateUtils::DateOf(selStart);
    if (auto* event = dynamic_cast<TEvent*>(&AObject)) {
        // The length is measured before the start changes. An event from 14:00 to 15:30 keeps its
        // 90 minutes: with 9:00 selected in a timed view it becomes 9:00 to 10:30, in the month
        // view it stays at 14:00 on the selected day.
        const std::int64_t duration = Ms(event->EndTime()) - Ms(event->StartTime());
        if (event->WholeDayFlag()) {
            // All-day events move by whole days: 259,200,000 milliseconds are three days, so one
            // pasted on 20 May ends on the 23rd at 00:00. The flag is set again after the times.
            const auto days = duration / (24 * 3600000LL);
            event->SetStartTime(day);
            event->SetEndTime(day + double(days));
            event->SetWholeDayFlag(true);
        } else {
            const TDateTime start =
                IsTimedKind(FCalendarViewKind) ? selStart : day + TDateUtils::TimeOf(event->StartTime());
            event->SetStartTime(start);
            event->SetEndTime(LinearMSecsToDateTime(Ms(start) + duration));
        }
    } else if (auto* task = dynamic_cast<TTask*>(&AObject)) {
        const bool hasStart = !IsNull(task->StartTime());
        const bool hasEnd = !task->EndTimeIsNull() && !IsNull(task->EndTime());
        // A task with both dates keeps the number of days between them, one with a start only gets
        // a new start, and the rest, including tasks without dates, get the day as their end.
        if (hasStart && hasEnd) {
            const auto days = (Ms(task->EndTime()) - Ms(task->StartTime())) / (24 * 3600000LL);
            task->SetStartTime(day);
            task->SetEndTime(day + double(days));
        } else if (hasStart) {
            task->SetStartTime(day);
        } else {
            task->SetEndTime(day);
        }
    }
}

// ---- menus

void TCalendarForm::CreateFilterMenu()
{
    // Built at the first popup and kept, because one manager serves the filter sub-menus of both
    // context menus.
    if (!FFilterEventLabelMenuManager)
        FFilterEventLabelMenuManager =
            TLabelMenuManager::CreateForSelectLabels<TEventLabelMenuManager>({miContentFilter, miEventFilter});
}

void TCalendarForm::GetSelectedForLabel(TInfoObjectSelection& ASelection, bool ACheckDeletedByOtherUser)
{
    if (ACheckDeletedByOtherUser)
        FKdCxSchedulerStorage->CheckIfRecordsDeletedByOtherUser();
    // The kind is set even when nothing is selected; the class and ids then stay as the caller
    // passed them. Labels and priorities apply to the first selected item only.
    ASelection.Kind = TInfoObjectSelection::skIDs;
    const QList<TSchedulerItem*> selected = cxScheduler->SelectedItems();
    if (selected.isEmpty())
        return;
    ASelection.InfoClass = ClassOf(*selected.first());
    ASelection.IDs = {FKdCxSchedulerStorage->GetEventID(*selected.first())};
}

QList<TDateTime> TCalendarForm::GetSelectedScheduledTimes(bool ACheckDeletedByOtherUser)
{
    if (ACheckDeletedByOtherUser)
        FKdCxSchedulerStorage->CheckIfRecordsDeletedByOtherUser();
    // The list has at most one entry, in step with GetSelectedForLabel, so times and ids refer to
    // the same item. For an item that is no occurrence the entry can be a null date.
    const QList<TSchedulerItem*> selected = cxScheduler->SelectedItems();
    if (selected.isEmpty())
        return {};
    return {FKdCxSchedulerStorage->GetScheduledTime(*selected.first())};
}

void TCalendarForm::PrepareContentMenu()
{
    CreateFilterMenu();
    actGotoThisDay->setVisible(FCalendarViewKind != TCalendarViewKind::cvkDay);
    bool cut, copy, paste, del, selectAll;
    DoCanEdit(cut, copy, paste, del, selectAll);
    actEventPaste->setEnabled(paste);
    actEventPaste->setVisible(paste);
    // The rights are applied after the clipboard test has set the visibility, so that this call
    // has the last word.
    TUserRights::SetActionsVisible({actEventPaste}, TUserRights::CanEditData(), true);
}

void TCalendarForm::PrepareEventMenu()
{
    // The record decides what the menu offers. With nothing selected FSelectedEvent is empty, the
    // cast below yields null and the menu is prepared as for an event.
    LoadSelectedEvent();
    const QList<TSchedulerItem*> selected = cxScheduler->SelectedItems();
    const bool task = dynamic_cast<TTask*>(FSelectedEvent.get()) != nullptr;
    const auto selection = [this](TInfoObjectSelection& ASelection, bool ACheck) {
        GetSelectedForLabel(ASelection, ACheck);
    };
    if (task) {
        // Tasks and events have different label menus in the same sub-menu. The manager of the
        // other type is dropped before a new one is made, so that two of them do not fill it at
        // once.
        FEventLabelMenuManager.reset();
        if (!FTaskLabelMenuManager)
            FTaskLabelMenuManager =
                TLabelMenuManager::CreateForSetLabel<TTaskLabelMenuManager>({miEventLabel}, selection, true);
    } else {
        FTaskLabelMenuManager.reset();
        if (!FEventLabelMenuManager)
            FEventLabelMenuManager = TLabelMenuManager::CreateForSetLabel<TEventLabelMenuManager>(
                {miEventLabel}, selection, true, {}, [this](bool ACheck) { return GetSelectedScheduledTimes(ACheck); });
    }
    // One manager is kept for both sub-menus; importance is shown for events and priority for
    // tasks. It asks for the selection through the callbacks, so it need not be rebuilt for
    // another item.
    if (!FPriorityMenuManager)
        FPriorityMenuManager = std::make_unique<TPriorityMenuManager>(
            QList<QMenu*>{miEventImportance, miEventPriority}, selection, true, TExecuteCaller(),
            [this](bool ACheck) { return GetSelectedScheduledTimes(ACheck); });
    CreateFilterMenu();
    // The cast to a reference is reached only when the record is known to be a task, so it cannot
    // throw. A task already completed does not offer the command.
    actEventMarkComplete->setVisible(task && !dynamic_cast<TTask&>(*FSelectedEvent).CompletedFlag());
    miEventImportance->menuAction()->setVisible(!task);
    miEventPriority->menuAction()->setVisible(task);
    // One recurring event among the selected items is enough to replace the plain Edit command by
    // the two that name the series and the occurrence.
    bool anyOccurrence = false;
    for (const TSchedulerItem* item : selected)
        anyOccurrence = anyOccurrence || FKdCxSchedulerStorage->IsRecurrenceEvent(*item);
    actEventOpenSeries->setVisible(anyOccurrence);
    actEventOpenThisOccurence->setVisible(anyOccurrence);
    actEventOpen->setEnabled(!selected.isEmpty());
    actEventOpen->setVisible(!anyOccurrence);
    actEventDelete->setEnabled(!selected.isEmpty());
    bool cut, copy, paste, del, selectAll;
    DoCanEdit(cut, copy, paste, del, selectAll);
    actEventCut->setEnabled(cut);
    actEventCut->setVisible(cut);
    actEventCopy->setEnabled(copy);
    actEventCopy->setVisible(copy);
    miEventViewAttachment->menuAction()->setVisible(!selected.isEmpty() &&
                                                    FKdCxSchedulerStorage->GetAttachmentFlag(*selected.first()));
    // Comes last because the lines above have set visibility from the selection alone; the right
    // to edit is applied on top of that.
    TUserRights::SetActionsVisible({actEventDelete, actEventMarkComplete, actEventAttachFile, actEventAddLinkToFile,
                                    actEventCategories, actEventContacts, actEventFolders, actEventCut, actEventCopy},
                                   TUserRights::CanEditData(), true);
}

void TCalendarForm::PrepareTimeRulerMenu()
{
    // The check mark follows the scale the day view really uses, so it is right even if the scale
    // was set from the options and not from this menu.
    const int scale = cxScheduler->DayView()->TimeScale();
    for (QAction* action : TimeScaleActions)
        action->setChecked(action->data().toInt() == scale);
}
