/*
 * Drives the scheduler widget: it decides which days the views show, holds the time and item
 * selection, and passes the user's actions on to the client. The days asked for and the days shown
 * are two lists; whether program, navigator or view asks, the request is stored first and
 * ApplyDays derives the shown days from it and the current view type, so the type must be set
 * before that call. ApplyDays then passes the result to the navigator and ends in Relayout, which
 * invalidates the five view widgets or waits for the outermost EndUpdate. Client code runs behind
 * a guard, so its exceptions stop there.
 */
#include "qxScheduler.h"

#include "SchedulerLog.h"
#include "qxDateNavigator.h"
#include "qxException.h"
#include "qxForms.h"
#include "qxImageList.h"
#include "qxSchedulerAccessible.h"
#include "qxSchedulerDays.h"
#include "qxSchedulerViews.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>

using namespace TSchedulerDays;

namespace {

// The hook lives inside the function and is built on first use, so it can be installed even while
// other static objects are still being initialised. Callers get a reference, and assigning through
// it replaces the hook.
TSchedulerDayTextHook& DayTextHook()
{
    static TSchedulerDayTextHook hook;
    return hook;
}

// The day view shows at most two weeks of columns.
constexpr int MaxDayViewDays = 14;

// Both ends are included: Range(5, 7) gives 5, 6, 7. An ALast before AFirst gives an empty list.
std::vector<int> Range(int AFirst, int ALast)
{
    std::vector<int> days;
    for (int d = AFirst; d <= ALast; ++d)
        days.push_back(d);
    return days;
}

// Sorting must come first, because std::unique drops only neighbouring duplicates: {9, 7, 9}
// becomes {7, 9}. Afterwards front() is the earliest day and back() the latest, which ApplyDays
// and NavigatorSelected count on.
std::vector<int> Normalized(std::vector<int> ADays)
{
    std::sort(ADays.begin(), ADays.end());
    ADays.erase(std::unique(ADays.begin(), ADays.end()), ADays.end());
    return ADays;
}

}  // namespace

void SetSchedulerDayTextHook(TSchedulerDayTextHook AHook) { DayTextHook() = std::move(AHook); }

const TSchedulerDayTextHook& InstalledSchedulerDayTextHook() { return DayTextHook(); }

QString SchedulerDayText(TDateTime ADate, bool AIncludeMonth, bool AIncludeFestival,
                         bool AOnlyMonthNameForFirstDayOfMonth, TSchedulerViewType AViewType)
{
    if (!DayTextHook())
        return {};
    try {
        return DayTextHook()(ADate, AIncludeMonth, AIncludeFestival, AOnlyMonthNameForFirstDayOfMonth, AViewType);
    } catch (...) {
        qCWarning(lcScheduler) << "The scheduler's day text failed for" << ADate;
        return {};
    }
}

TScheduler::TScheduler(QWidget* AParent) : QWidget(AParent)
{
    TSchedulerAccessible::Install();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* viewFrame = new QWidget(this);
    FViews = new QStackedLayout(viewFrame);
    FDayView = new TSchedulerDayView(this);
    FWeekView = new TSchedulerWeekView(this);
    FMonthView = new TSchedulerMonthView(this);
    FYearView = new TSchedulerYearView(this);
    FTimeGridView = new TSchedulerTimeGridView(this);
    for (TSchedulerView* view : {static_cast<TSchedulerView*>(FDayView), static_cast<TSchedulerView*>(FWeekView),
                                 static_cast<TSchedulerView*>(FMonthView), static_cast<TSchedulerView*>(FYearView),
                                 static_cast<TSchedulerView*>(FTimeGridView)})
        FViews->addWidget(view);
    layout->addWidget(viewFrame, 1);

    FSidePanel = new QWidget(this);
    auto* side = new QVBoxLayout(FSidePanel);
    side->setContentsMargins(4, 4, 4, 4);
    side->setSpacing(4);
    FDateNavigator = new TDateNavigator(FSidePanel);
    // The navigator hands the user's selection to this control through the pointer; the bold-day
    // function set next lets it ask which days hold items.
    FDateNavigator->FScheduler = this;
    FDateNavigator->SetBoldDayFunction([this](TDateTime ADay) { return HasItemsOn(int(ADay)); });
    side->addWidget(FDateNavigator, 0, Qt::AlignHCenter);
    FControlBox = new QWidget(FSidePanel);
    auto* box = new QVBoxLayout(FControlBox);
    box->setContentsMargins(0, 0, 0, 0);
    side->addWidget(FControlBox, 1);
    layout->addWidget(FSidePanel, 0);

    // ApplyDays reads the first requested day and uses the views and the navigator, so it can run
    // only now that all of them exist and one day is in the list. The time selection starts with
    // zero length at today's midnight.
    FRequestedDays = {Today()};
    FSelStart = FSelFinish = std::int64_t(Today()) * MSecsPerDay;
    ApplyDays();
    FViews->setCurrentWidget(FDayView);
}

TScheduler::~TScheduler() = default;

void TScheduler::SetStorage(TSchedulerStorage* AStorage)
{
    if (FStorage == AStorage)
        return;
    if (FStorage)
        disconnect(FStorage, nullptr, this, nullptr);
    // The selection holds plain item pointers, so they are dropped before another store takes
    // over; nothing of the old store may stay selected.
    ForgetItems();
    FStorage = AStorage;
    if (FStorage) {
        connect(FStorage, &TSchedulerStorage::Changed, this, &TScheduler::StorageChanged);
        connect(FStorage, &TSchedulerStorage::ItemDeleting, this, &TScheduler::ItemDeleting);
        // A store freed while shown (a client that makes a new one to reload) takes its items along.
        connect(FStorage, &QObject::destroyed, this, [this] {
            // Qt clears a QPointer before it emits destroyed, so FStorage is already null here and
            // the layout that follows finds no store. Only the plain item pointers still have to
            // go, and they must go before that layout.
            ForgetItems();
            Relayout();
        });
    }
    Relayout();
}

void TScheduler::ForgetItems()
{
    for (TSchedulerView* view : {static_cast<TSchedulerView*>(FDayView), static_cast<TSchedulerView*>(FWeekView),
                                 static_cast<TSchedulerView*>(FMonthView), static_cast<TSchedulerView*>(FYearView),
                                 static_cast<TSchedulerView*>(FTimeGridView)})
        view->ForgetAllItems();
    FSelectedItems.clear();
}

// Day and work week share one widget, so the widget alone does not tell which of the two kinds is
// shown. SetViewName therefore compares the view's own type before it announces a new name.
TSchedulerView* TScheduler::ViewOf(TSchedulerViewType AViewType) const
{
    switch (AViewType) {
    case TSchedulerViewType::svtDay:
    case TSchedulerViewType::svtWorkWeek: return FDayView;
    case TSchedulerViewType::svtWeek: return FWeekView;
    case TSchedulerViewType::svtMonth: return FMonthView;
    case TSchedulerViewType::svtYear: return FYearView;
    case TSchedulerViewType::svtTimeGrid: return FTimeGridView;
    }
    return FDayView;
}

TSchedulerView* TScheduler::ActiveView() const { return ViewOf(FViewType); }

// An empty client text counts as none, so setting one brings the English name back.
QString TScheduler::ViewName(TSchedulerViewType AViewType) const
{
    if (const QString name = FViewNames.value(int(AViewType)); !name.isEmpty())
        return name;
    switch (AViewType) {
    case TSchedulerViewType::svtDay: return QStringLiteral("Day");
    case TSchedulerViewType::svtWorkWeek: return QStringLiteral("Work Week");
    case TSchedulerViewType::svtWeek: return QStringLiteral("Week");
    case TSchedulerViewType::svtMonth: return QStringLiteral("Month");
    case TSchedulerViewType::svtYear: return QStringLiteral("Year");
    case TSchedulerViewType::svtTimeGrid: return QStringLiteral("Time Grid");
    }
    return {};
}

void TScheduler::SetViewName(TSchedulerViewType AViewType, const QString& AName)
{
    if (FViewNames.value(int(AViewType)) == AName)
        return;
    FViewNames.insert(int(AViewType), AName);
    // A screen reader on the view hears the new name at once.
    if (TSchedulerView* view = ViewOf(AViewType); view->ViewType() == AViewType) {
        QAccessibleEvent event(view, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

// The editor and the drag belong to the old view, and ActiveView() follows FViewType, so both are
// ended before the type changes. The requested days stay as they are: with three days asked for,
// the month view shows their month, and going back to the day view shows the three again.
// ViewTypeChanged is not emitted for a change made by the program.
void TScheduler::SetViewType(TSchedulerViewType AViewType)
{
    if (IsEditing())
        ActiveView()->FinishEditing(true);
    ActiveView()->CancelDrag();
    FViewType = AViewType;
    ApplyDays();
    FViews->setCurrentWidget(ActiveView());
    // The day view names the work week too.
    QAccessibleEvent event(ActiveView(), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

// The panel disappears only when both of its parts are switched off. The two flags are kept
// because isVisible() is also false for a child whose parent is hidden, so it could not tell what
// was asked for.
void TScheduler::SetDateNavigatorVisible(bool AVisible)
{
    FDateNavigatorVisible = AVisible;
    FDateNavigator->setVisible(AVisible);
    FSidePanel->setVisible(FDateNavigatorVisible || FControlBoxVisible);
}

void TScheduler::SetControlBoxVisible(bool AVisible)
{
    FControlBoxVisible = AVisible;
    FControlBox->setVisible(AVisible);
    FSidePanel->setVisible(FDateNavigatorVisible || FControlBoxVisible);
}

QList<TDateTime> TScheduler::SelectedDays() const
{
    QList<TDateTime> days;
    for (int d : FSelectedDays)
        days << double(d);
    return days;
}

// The two dates may come in either order, and their time of day is dropped.
void TScheduler::SelectDays(TDateTime AFirst, TDateTime ALast)
{
    const int first = DayOfMSecs(DateTimeToLinearMSecs(std::min(AFirst, ALast)));
    const int last = DayOfMSecs(DateTimeToLinearMSecs(std::max(AFirst, ALast)));
    SetRequestedDays(Range(first, last));
}

void TScheduler::SelectDays(const QList<TDateTime>& ADays)
{
    std::vector<int> days;
    for (TDateTime d : ADays)
        days.push_back(DayOfMSecs(DateTimeToLinearMSecs(d)));
    SetRequestedDays(std::move(days));
}

void TScheduler::GoToDate(TDateTime ADate, TSchedulerViewType AViewType)
{
    const int day = DayOfMSecs(DateTimeToLinearMSecs(ADate));
    std::vector<int> days{day};
    // In the month view the whole month becomes the request, not just the date. A later switch to
    // the day view then has more than 14 days to show and falls back to the first of the month.
    if (AViewType == TSchedulerViewType::svtMonth) {
        const int month = MonthOfDay(day);
        days = Range(FirstDayOfMonth(month), FirstDayOfMonth(month) + DaysInMonth(month) - 1);
    }
    if (IsEditing())
        ActiveView()->FinishEditing(true);
    ActiveView()->CancelDrag();
    FViewType = AViewType;
    FRequestedDays = days;
    ApplyDays();
    FViews->setCurrentWidget(ActiveView());
}

TDateTime TScheduler::FirstVisibleDate() const { return ActiveView()->FirstVisibleDate(); }

TDateTime TScheduler::LastVisibleDate() const { return ActiveView()->LastVisibleDate(); }

void TScheduler::SetRequestedDays(std::vector<int> ADays)
{
    ADays = Normalized(std::move(ADays));
    // An empty request becomes today, since ApplyDays needs a first day.
    if (ADays.empty())
        ADays = {Today()};
    FRequestedDays = std::move(ADays);
    ApplyDays();
}

// What the active view shows of the days asked for.
void TScheduler::ApplyDays()
{
    // Needs at least one requested day, in ascending order, because front() is taken as the
    // earliest. Inside BeginUpdate only the layout waits; the shown days, the time selection and
    // the navigator's days change at once.
    const std::vector<int>& asked = FRequestedDays;
    const int first = asked.front();
    const int weekStart = WeekStart(first, FStartOfWeek);
    std::vector<int> shown;
    switch (FViewType) {
    case TSchedulerViewType::svtDay:
        shown = asked.size() <= size_t(MaxDayViewDays) ? asked : std::vector<int>{first};
        break;
    case TSchedulerViewType::svtWorkWeek:
        // Each of the seven days is tested, so work days need not be adjacent. With no work day
        // set at all the full week is shown, which keeps the list from being empty for
        // shown.front() below.
        for (int d = weekStart; d < weekStart + 7; ++d)
            if (IsWorkDay(d))
                shown.push_back(d);
        if (shown.empty())
            shown = Range(weekStart, weekStart + 6);
        break;
    case TSchedulerViewType::svtWeek: shown = Range(weekStart, weekStart + 6); break;
    case TSchedulerViewType::svtMonth:
        // From seven days up, the range runs from the first to the last day asked for, with gaps
        // filled in. Fewer days stand for the whole month of the first one.
        if (asked.size() >= 7) {
            shown = Range(first, asked.back());
        } else {
            const int month = MonthOfDay(first);
            shown = Range(FirstDayOfMonth(month), FirstDayOfMonth(month) + DaysInMonth(month) - 1);
        }
        break;
    case TSchedulerViewType::svtYear: shown = {first}; break;
    case TSchedulerViewType::svtTimeGrid:
        shown = {first};
        FTimeGridView->SetVisibleStart(first);
        break;
    }
    FSelectedDays = shown;
    // A time selection that starts outside the view's visible dates moves to the start of the
    // first shown day, with zero length and no resource. One inside them survives the change of
    // days. Nothing is emitted for the move.
    const int selDay = DayOfMSecs(FSelStart);
    if (selDay < DayOfMSecs(DateTimeToLinearMSecs(ActiveView()->FirstVisibleDate())) ||
        selDay > DayOfMSecs(DateTimeToLinearMSecs(ActiveView()->LastVisibleDate()))) {
        FSelStart = FSelFinish = std::int64_t(shown.front()) * MSecsPerDay;
        FSelResourceID = QVariant();
    }
    SyncNavigator();
    Relayout();
}

void TScheduler::SyncNavigator() { FDateNavigator->SetDays(FSelectedDays); }

// The user's selection in the navigator: the view that suits it, the way a desktop calendar switches.
void TScheduler::NavigatorSelected(const std::vector<int>& ADays)
{
    const TSchedulerViewType old = FViewType;
    const std::vector<int> days = Normalized(ADays);
    TSchedulerViewType type = FViewType;
    // The days are sorted and free of duplicates, so seven of them spanning six are consecutive.
    // With weeks starting on Monday, Monday the 3rd to Sunday the 9th is a whole week; Tuesday the
    // 4th to Monday the 10th is not, and opens as seven columns in the day view.
    const bool wholeWeek =
        days.size() == 7 && days.back() - days.front() == 6 && days.front() == WeekStart(days.front(), FStartOfWeek);
    // A single day keeps the current view, except that the work week gives way to the day view, as
    // it would show the whole week again. A whole week keeps the work week view if that is active.
    if (days.size() == 1) {
        if (type == TSchedulerViewType::svtWorkWeek)
            type = TSchedulerViewType::svtDay;
    } else if (wholeWeek) {
        if (type != TSchedulerViewType::svtWorkWeek)
            type = TSchedulerViewType::svtWeek;
    } else if (days.size() <= size_t(MaxDayViewDays)) {
        type = TSchedulerViewType::svtDay;
    } else {
        type = TSchedulerViewType::svtMonth;
    }
    std::vector<int> asked = days;
    // One day with the month type means that the month view was already active, so the request
    // grows to that day's month, as in GoToDate.
    if (type == TSchedulerViewType::svtMonth && days.size() == 1) {
        const int month = MonthOfDay(days.front());
        asked = Range(FirstDayOfMonth(month), FirstDayOfMonth(month) + DaysInMonth(month) - 1);
    }
    if (IsEditing())
        ActiveView()->FinishEditing(true);
    ActiveView()->CancelDrag();
    FViewType = type;
    FRequestedDays = asked;
    ApplyDays();
    FViews->setCurrentWidget(ActiveView());
    // Emitted last, so a handler already finds the new view and its days in place.
    if (type != old)
        CallClient([this] { emit ViewTypeChanged(); });
}

// Setting the navigator's days from code reports nothing, so its SelectionChanged is emitted here
// on its behalf, after the view type. Each signal has its own guarded call: a handler that raises
// on the first does not keep the second from going out.
void TScheduler::ShowDaysFromView(const std::vector<int>& ADays, TSchedulerViewType AViewType)
{
    const TSchedulerViewType old = FViewType;
    FViewType = AViewType;
    FRequestedDays = Normalized(ADays);
    ApplyDays();
    FViews->setCurrentWidget(ActiveView());
    if (AViewType != old)
        CallClient([this] { emit ViewTypeChanged(); });
    CallClient([this] {
        emit FDateNavigator->SelectionChanged(FDateNavigator->FirstSelectedDay(), FDateNavigator->LastSelectedDay());
    });
}

TDateTime TScheduler::SelStart() const { return LinearMSecsToDateTime(FSelStart); }

TDateTime TScheduler::SelFinish() const { return LinearMSecsToDateTime(FSelFinish); }

// A finish before the start is raised to the start, giving a zero-length selection. Called by the
// program, this repaints but emits nothing, unlike SetSelectionFromView.
void TScheduler::SelectTime(TDateTime AStart, TDateTime AFinish, const QVariant& AResourceID)
{
    FSelStart = DateTimeToLinearMSecs(AStart);
    FSelFinish = std::max(FSelStart, DateTimeToLinearMSecs(AFinish));
    FSelResourceID = AResourceID;
    ActiveView()->update();
}

void TScheduler::SetSelectionFromView(std::int64_t AStart, std::int64_t AFinish, const QVariant& AResourceID)
{
    // An unchanged selection returns early, so SelectionChanged goes out only for a real change,
    // and by then the new values are stored.
    if (AStart == FSelStart && AFinish == FSelFinish && AResourceID == FSelResourceID)
        return;
    FSelStart = AStart;
    FSelFinish = AFinish;
    FSelResourceID = AResourceID;
    ActiveView()->update();
    CallClient([this] { emit SelectionChanged(); });
}

bool TScheduler::IsItemSelected(const TSchedulerItem* AItem) const
{
    return FSelectedItems.contains(const_cast<TSchedulerItem*>(AItem));
}

// A null item clears the selection, or changes nothing when adding. An item already selected keeps
// its place in the order, and no signal is emitted.
void TScheduler::SelectItem(TSchedulerItem* AItem, bool AAddToSelection)
{
    if (!AAddToSelection)
        FSelectedItems.clear();
    if (AItem && !FSelectedItems.contains(AItem))
        FSelectedItems << AItem;
    // Selected by the program: a click on it is a first click again.
    ActiveView()->FSelectedByPress = nullptr;
    ActiveView()->Invalidate();
}

void TScheduler::UnselectItems()
{
    if (FSelectedItems.isEmpty())
        return;
    FSelectedItems.clear();
    ActiveView()->FSelectedByPress = nullptr;
    ActiveView()->Invalidate();
}

// Toggling adds or removes the one item. Otherwise the item becomes the only one selected, even
// when it was one of several; a null item clears the selection with or without AToggle. The list
// is compared with its earlier copy, so a click that changes nothing emits nothing.
void TScheduler::ClickItemFromView(TSchedulerItem* AItem, bool AToggle)
{
    const QList<TSchedulerItem*> before = FSelectedItems;
    if (AToggle && AItem) {
        if (!FSelectedItems.removeOne(AItem))
            FSelectedItems << AItem;
    } else if (!(AItem && FSelectedItems.size() == 1 && FSelectedItems.front() == AItem)) {
        FSelectedItems.clear();
        if (AItem)
            FSelectedItems << AItem;
    }
    if (FSelectedItems == before)
        return;
    ActiveView()->Invalidate();
    CallClient([this] { emit ItemSelectionChanged(); });
}

void TScheduler::EditItem(TSchedulerItem* AItem, const QString& AInitialText)
{
    if (AItem)
        ActiveView()->StartEditing(AItem, AInitialText);
}

// Looks at the active view only, so callers must ask, and close the editor, before they change
// FViewType.
bool TScheduler::IsEditing() const { return ActiveView()->FEditor != nullptr; }

void TScheduler::SetFirstWeekOfYear(TEditorFirstWeekOfYear AValue)
{
    FFirstWeekOfYear = AValue;
    FDateNavigator->SetFirstWeekOfYear(AValue);
    Relayout();
}

void TScheduler::SetStartOfWeek(TEditorStartOfWeek AValue)
{
    FStartOfWeek = AValue;
    FDateNavigator->SetStartOfWeek(AValue);
    // Another first day of the week moves the days that the week views show, so they are derived
    // again from the request; a new layout alone would keep the old ones.
    ApplyDays();
}

void TScheduler::SetWorkDays(TEditorDays AValue)
{
    FWorkDays = AValue;
    ApplyDays();
}

TDateTime TScheduler::WorkStart() const { return double(FWorkStartMs) / double(MSecsPerDay); }

TDateTime TScheduler::WorkFinish() const { return double(FWorkFinishMs) / double(MSecsPerDay); }

void TScheduler::SetWorkStart(TDateTime AValue)
{
    // The date part is dropped and the fraction of a day rounded to whole milliseconds: 8:00 is
    // 0.3333..., which is not exact as a double and could otherwise end up a millisecond short.
    FWorkStartMs = std::clamp<std::int64_t>(std::llround(TimePart(AValue) * double(MSecsPerDay)), 0, MSecsPerDay);
    Relayout();
}

void TScheduler::SetWorkFinish(TDateTime AValue)
{
    const std::int64_t ms = std::llround(TimePart(AValue) * double(MSecsPerDay));
    // Midnight as the finish is the end of the day.
    FWorkFinishMs = ms == 0 ? MSecsPerDay : std::clamp<std::int64_t>(ms, 0, MSecsPerDay);
    Relayout();
}

void TScheduler::SetResourcesPerPage(int AValue)
{
    FResourcesPerPage = std::max(0, AValue);
    Relayout();
}

void TScheduler::SetFirstVisibleResource(int AIndex)
{
    // Only the lower bound is applied here. VisibleResources limits the index to the store's
    // current resources and leaves the stored value alone.
    FFirstVisibleResource = std::max(0, AIndex);
    Relayout();
}

void TScheduler::SetShowItemsWithoutResource(bool AValue)
{
    FShowItemsWithoutResource = AValue;
    Relayout();
}

void TScheduler::SetMoveItemsBetweenResources(bool AValue) { FMoveItemsBetweenResources = AValue; }

std::vector<int> TScheduler::VisibleResources() const
{
    std::vector<int> shown;
    const int count = FStorage ? FStorage->ResourceCount() : 0;
    if (count == 0)
        return shown;
    const int perPage = FResourcesPerPage > 0 ? std::min(FResourcesPerPage, count) : count;
    // The first index is held back so that a full page fits: with 5 resources, 2 per page and
    // index 4, it becomes 3 and resources 3 and 4 show. perPage never exceeds count, so the upper
    // bound is not negative.
    const int first = std::clamp(FFirstVisibleResource, 0, count - perPage);
    for (int i = first; i < first + perPage; ++i)
        shown.push_back(i);
    return shown;
}

bool TScheduler::ItemInResource(const TSchedulerItem& AItem, int AResourceIndex) const
{
    if (AItem.ResourceID().isNull())
        return FShowItemsWithoutResource;
    return FStorage && AResourceIndex >= 0 && AResourceIndex < FStorage->ResourceCount() &&
           FStorage->Resources(AResourceIndex).ResourceID == AItem.ResourceID();
}

int TScheduler::DayOfWeekIndex(TDateTime ADay) const
{
    // Adding 7 keeps the left side of % from going negative. With Monday as the first day, Sunday
    // gives (0 - 1 + 7) % 7 = 6.
    return (EditorDayOfWeek(int(DatePart(ADay))) - int(FStartOfWeek) + 7) % 7;
}

TDateTime TScheduler::WeekStartDay(TDateTime ADay) const
{
    return WeekStart(DayOfMSecs(DateTimeToLinearMSecs(ADay)), FStartOfWeek);
}

TDateTime TScheduler::ShownWeekStartDay(TDateTime ADay, bool ACompressedWeekEnd) const
{
    const int day = DayOfMSecs(DateTimeToLinearMSecs(ADay));
    // Example: Sunday the 9th would open its own week, but in a compressed month view it closes
    // the week of Monday the 3rd. Other settings of the first day are left as they are.
    if (ACompressedWeekEnd && FStartOfWeek == swSunday)
        return WeekStart(day, swMonday);
    return WeekStart(day, FStartOfWeek);
}

int TScheduler::WeekOfYear(TDateTime ADay) const
{
    return TSchedulerDays::WeekOfYear(DayOfMSecs(DateTimeToLinearMSecs(ADay)), FStartOfWeek, FFirstWeekOfYear);
}

bool TScheduler::IsWorkDay(TDateTime ADay) const
{
    // Bit 0 stands for Sunday and bit 6 for Saturday. The default 0x3E has bits 1 to 5 set, Monday
    // to Friday.
    return (FWorkDays >> EditorDayOfWeek(DayOfMSecs(DateTimeToLinearMSecs(ADay)))) & 1U;
}

void TScheduler::SetImages(TImageList* AImages)
{
    // Disconnecting first also keeps a list that is set twice from being connected twice.
    if (FImages)
        disconnect(FImages, nullptr, this, nullptr);
    FImages = AImages;
    if (FImages)
        connect(FImages, &TImageList::Changed, this, &TScheduler::FullRefresh);
    FullRefresh();
}

TImageList* TScheduler::Images() const { return FImages; }

void TScheduler::SetItemImagesFunction(TItemImagesFunction AFunction)
{
    FItemImagesFunction = std::move(AFunction);
    FullRefresh();
}

void TScheduler::SetItemStyleFunction(TItemStyleFunction AFunction)
{
    FItemStyleFunction = std::move(AFunction);
    FullRefresh();
}

QList<int> TScheduler::ItemImages(const TSchedulerItem& AItem) const
{
    if (!FItemImagesFunction || !FImages)
        return {};
    try {
        return FItemImagesFunction(AItem);
    } catch (...) {
        qCWarning(lcScheduler) << "The scheduler's item images failed for" << AItem.Caption();
        return {};
    }
}

TSchedulerItemStyle TScheduler::ItemStyle(const TSchedulerItem& AItem) const
{
    TSchedulerItemStyle style;
    style.Highlighted = IsItemSelected(&AItem);
    if (FItemStyleFunction) {
        // The style is passed by reference, so whatever the function changed before it raised
        // stays in effect. It may also override Highlighted, which is filled in beforehand.
        try {
            FItemStyleFunction(AItem, style);
        } catch (...) {
            qCWarning(lcScheduler) << "The scheduler's item style failed for" << AItem.Caption();
        }
    }
    return style;
}

void TScheduler::FullRefresh() { Relayout(); }

void TScheduler::BeginUpdate() { ++FUpdateCount; }

void TScheduler::EndUpdate()
{
    if (FUpdateCount == 0)
        throw EListError(QStringLiteral("Unbalanced stack or queue operation"));
    // The count must be zero before Relayout runs, or the call would only be postponed again.
    // Without a Relayout request inside the bracket nothing is laid out.
    if (--FUpdateCount == 0 && FChangedInUpdate) {
        FChangedInUpdate = false;
        Relayout();
    }
}

void TScheduler::Relayout()
{
    if (FUpdateCount > 0) {
        FChangedInUpdate = true;
        return;
    }
    // The cached busy days may no longer match the items, so HasItemsOn rebuilds them when the
    // navigator, refreshed below, next asks.
    FBusyDaysValid = false;
    for (TSchedulerView* view : {static_cast<TSchedulerView*>(FDayView), static_cast<TSchedulerView*>(FWeekView),
                                 static_cast<TSchedulerView*>(FMonthView), static_cast<TSchedulerView*>(FYearView),
                                 static_cast<TSchedulerView*>(FTimeGridView)})
        view->Invalidate();
    FDateNavigator->Refresh();
}

// One walk over the items for the days the navigator shows (and a margin), again after every change.
bool TScheduler::HasItemsOn(int ADay) const
{
    if (!FStorage)
        return false;
    if (!FBusyDaysValid || ADay < FBusyDaysFrom || ADay >= FBusyDaysFrom + int(FBusyDays.size())) {
        // The window runs from 7 days before the navigator's first day to 14 days after its last;
        // "to" itself is excluded. With days 1000 to 1029 shown it covers 993 to 1043, which is 51
        // entries.
        FBusyDaysFrom = int(FDateNavigator->Date()) - 7;
        const int to = int(FDateNavigator->LastVisibleDate()) + 15;
        FBusyDays.assign(size_t(std::max(to - FBusyDaysFrom, 1)), false);
        for (int i = 0; i < FStorage->Count(); ++i) {
            const TSchedulerItem& item = *FStorage->Items(i);
            const std::int64_t s = DateTimeToLinearMSecs(item.Start());
            // An item of zero length is counted as one millisecond, so it still marks its day.
            // Since the last day is taken from f - 1, an item from 22:00 to midnight does not mark
            // the next day.
            const std::int64_t f = std::max(DateTimeToLinearMSecs(item.Finish()), s + 1);
            const int first = std::max(DayOfMSecs(s), FBusyDaysFrom);
            const int last = std::min(DayOfMSecs(f - 1), to - 1);
            if (first > last || !FStorage->IsItemVisible(item))
                continue;
            for (int d = first; d <= last; ++d)
                FBusyDays[size_t(d - FBusyDaysFrom)] = true;
        }
        FBusyDaysValid = true;
    }
    return ADay >= FBusyDaysFrom && ADay < FBusyDaysFrom + int(FBusyDays.size()) &&
           FBusyDays[size_t(ADay - FBusyDaysFrom)];
}

void TScheduler::StorageChanged() { Relayout(); }

// Clears the item from all five views, hidden ones included, and from the selection, so that no
// pointer to it is left behind. ItemSelectionChanged is not emitted.
void TScheduler::ItemDeleting(TSchedulerItem* AItem)
{
    for (TSchedulerView* view : {static_cast<TSchedulerView*>(FDayView), static_cast<TSchedulerView*>(FWeekView),
                                 static_cast<TSchedulerView*>(FMonthView), static_cast<TSchedulerView*>(FYearView),
                                 static_cast<TSchedulerView*>(FTimeGridView)})
        view->ForgetItem(AItem);
    FSelectedItems.removeAll(AItem);
}

void TScheduler::Print(QPrinter& APrinter, const QString& ATitle)
{
    QPainter painter(&APrinter);
    if (!painter.isActive())
        throw EInOutError(QStringLiteral("The printer could not be started"));
    // The views lay out in screen pixels; the painter scales them to the printer's resolution.
    const double scale = APrinter.resolution() / 96.0;
    // The paintable area is in printer pixels and is divided by the scale to give the page in
    // layout units: at 600 dpi the scale is 6.25, so 4800 pixels become 768.
    const QRect paint = APrinter.pageLayout().paintRectPixels(APrinter.resolution());
    painter.scale(scale, scale);
    PaintPage(painter, QRect(0, 0, int(paint.width() / scale), int(paint.height() / scale)), ATitle);
}

void TScheduler::PaintPage(QPainter& APainter, const QRect& APage, const QString& ATitle)
{
    QString title = ATitle;
    if (title.isEmpty()) {
        const TDateTime first = FirstVisibleDate();
        const TDateTime last = LastVisibleDate();
        const QString format = QStringLiteral("d mmmm yyyy");
        title = first == last
                    ? FormatDateTime(QStringLiteral("dddd, ") + format, first)
                    : FormatDateTime(format, first) + QStringLiteral(" \u2013 ") + FormatDateTime(format, last);
    }
    QFont titleFont = font();
    // QFontInfo gives the real pixel size, while QFont::pixelSize() is -1 for a font set in
    // points. The title is half as large again, in whole pixels: 13 becomes 19.
    titleFont.setPixelSize(QFontInfo(font()).pixelSize() * 3 / 2);
    titleFont.setBold(true);
    APainter.save();
    APainter.setFont(titleFont);
    const int titleHeight = QFontMetrics(titleFont).height() + 8;
    APainter.setPen(QColor(0x20, 0x30, 0x40));
    APainter.drawText(QRect(APage.left(), APage.top(), APage.width(), titleHeight), Qt::AlignLeft | Qt::AlignTop,
                      title);
    // Restores the caller's font and pen before the view paints below the title strip.
    APainter.restore();
    ActiveView()->PaintTo(APainter, APage.adjusted(0, titleHeight, 0, 0), true);
}

bool TScheduler::CallClient(const std::function<void()>& ACode)
{
    bool done = false;
    Application::Guarded([&] {
        ACode();
        // Reached only when the handler returns normally; if it raises, done stays false and the
        // caller learns of the failure.
        done = true;
    });
    return done;
}

TSchedulerUpdate::~TSchedulerUpdate()
{
    // EndUpdate may lay out or throw, and an exception leaving a destructor would end the program,
    // so it is logged instead.
    try {
        FScheduler.EndUpdate();
    } catch (...) {
        qCWarning(lcScheduler) << "Ending the scheduler's update failed";
    }
}
