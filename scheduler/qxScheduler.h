#pragma once
// The scheduler control: the items of a TSchedulerStorage in one of six views (day, work week, week, month, year,
// time grid), a date navigator and a control box for a side pane. It paints everything itself, selects days, a
// time range and items, edits captions in place and moves and resizes items with the mouse. Whatever a client
// must decide (may this item move? where does the moved item go? what does a double click open?) is asked through
// signals; the control changes an item only when the handler leaves it to it. It knows nothing of records.
//
// Handlers of the signals that carry a "bool&" or a TSchedulerItemMove& must be connected directly. An exception
// a handler lets through is handed to the application's handler and counts as a refusal.

#include "qxDateTime.h"
#include "qxEditControls.h"
#include "qxSchedulerStorage.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <vector>

class QPrinter;
class QStackedLayout;
class TDateNavigator;
class TImageList;
class TSchedulerView;
class TSchedulerDayView;
class TSchedulerWeekView;
class TSchedulerMonthView;
class TSchedulerYearView;
class TSchedulerTimeGridView;

enum class TSchedulerViewType : std::uint8_t { svtDay, svtWorkWeek, svtWeek, svtMonth, svtYear, svtTimeGrid };

// The one process-wide source of the extra text of a day (another calendar's name of the day, a festival): day
// headers ask with (true, true, false), month cells with (false, true, true); the view that asks is passed along.
// While none is installed the text is empty.
using TSchedulerDayTextHook =
    std::function<QString(TDateTime ADate, bool AIncludeMonth, bool AIncludeFestival,
                          bool AOnlyMonthNameForFirstDayOfMonth, TSchedulerViewType AViewType)>;
void SetSchedulerDayTextHook(TSchedulerDayTextHook AHook);
const TSchedulerDayTextHook& InstalledSchedulerDayTextHook();
// Empty without a hook, and when the hook raises (the error is logged).
QString SchedulerDayText(TDateTime ADate, bool AIncludeMonth, bool AIncludeFestival,
                         bool AOnlyMonthNameForFirstDayOfMonth, TSchedulerViewType AViewType);

// How one item is painted; the control fills in its own choice before the client's style function sees it.
struct TSchedulerItemStyle {
    bool Highlighted = false;  // painted in the highlight colours (the control's choice: the item is selected)
    bool StrikeOut = false;
    QColor TextColor;  // invalid: the normal text colour
};

// A drag or resize about to be applied: the new times and resource, and whether Ctrl was held on the drop (a
// copy is asked for). A handler that refuses it, or applies it itself, clears Apply; the control then changes
// nothing. Left set, the control moves the item (or, with Copy, adds a copy at the new place).
struct TSchedulerItemMove {
    TSchedulerItem* Item = nullptr;
    TDateTime Start = 0;
    TDateTime Finish = 0;
    QVariant ResourceID;
    bool Copy = false;
    bool Apply = true;
};

class TScheduler : public QWidget {
    Q_OBJECT
public:
    // The item images a client names by index into the control's image list.
    using TItemImagesFunction = std::function<QList<int>(const TSchedulerItem& AItem)>;
    using TItemStyleFunction = std::function<void(const TSchedulerItem& AItem, TSchedulerItemStyle& AStyle)>;

    explicit TScheduler(QWidget* AParent = nullptr);
    ~TScheduler() override;

    // The items shown; not owned. None shows empty views.
    TSchedulerStorage* Storage() const { return FStorage; }
    void SetStorage(TSchedulerStorage* AStorage);

    // Views. The day view also shows the work week.
    TSchedulerViewType ViewType() const { return FViewType; }
    void SetViewType(TSchedulerViewType AViewType);
    TSchedulerView* ActiveView() const;
    TSchedulerDayView* DayView() const { return FDayView; }
    TSchedulerWeekView* WeekView() const { return FWeekView; }
    TSchedulerMonthView* MonthView() const { return FMonthView; }
    TSchedulerYearView* YearView() const { return FYearView; }
    TSchedulerTimeGridView* TimeGridView() const { return FTimeGridView; }
    // What a screen reader calls the view of a kind: the client's text in its language, else the kind in English.
    QString ViewName(TSchedulerViewType AViewType) const;
    void SetViewName(TSchedulerViewType AViewType, const QString& AName);

    // The side panel: the date navigator above the control box, whose layout takes a client's pane.
    TDateNavigator* DateNavigator() const { return FDateNavigator; }
    QWidget* ControlBox() const { return FControlBox; }
    void SetDateNavigatorVisible(bool AVisible);
    void SetControlBoxVisible(bool AVisible);

    // The days shown, ascending; the navigator shows them selected. Selecting days asks for them; each view
    // then shows what it can: the day view up to 14 of them (else the first), the work week and week the week of
    // the first, the month view the weeks of a range of at least 7 days (else the month of the first), the year
    // and the time grid the first one's year or day.
    QList<TDateTime> SelectedDays() const;
    void SelectDays(TDateTime AFirst, TDateTime ALast);
    void SelectDays(const QList<TDateTime>& ADays);
    // SelectDays with the date's days for the view (the whole month in the month view), then the view.
    void GoToDate(TDateTime ADate, TSchedulerViewType AViewType);
    TDateTime FirstVisibleDate() const;
    TDateTime LastVisibleDate() const;

    // The time range selected in a view: zero length selects a date only; a day cell selects its whole day.
    TDateTime SelStart() const;
    TDateTime SelFinish() const;
    QVariant SelResourceID() const { return FSelResourceID; }
    void SelectTime(TDateTime AStart, TDateTime AFinish, const QVariant& AResourceID = {});

    // Selected items, in the order they were selected.
    QList<TSchedulerItem*> SelectedItems() const { return FSelectedItems; }
    bool IsItemSelected(const TSchedulerItem* AItem) const;
    void SelectItem(TSchedulerItem* AItem, bool AAddToSelection = false);
    void UnselectItems();
    // In-place caption editing of an item the active view shows, asked through BeforeEditing.
    void EditItem(TSchedulerItem* AItem, const QString& AInitialText = {});
    bool IsEditing() const;

    // Settings of the views and the navigator.
    TEditorFirstWeekOfYear FirstWeekOfYear() const { return FFirstWeekOfYear; }
    void SetFirstWeekOfYear(TEditorFirstWeekOfYear AValue);
    TEditorStartOfWeek StartOfWeek() const { return FStartOfWeek; }
    void SetStartOfWeek(TEditorStartOfWeek AValue);
    TEditorDays WorkDays() const { return FWorkDays; }
    void SetWorkDays(TEditorDays AValue);
    // Times of day.
    TDateTime WorkStart() const;
    TDateTime WorkFinish() const;
    void SetWorkStart(TDateTime AValue);
    void SetWorkFinish(TDateTime AValue);

    // Resources: 0 per page shows every resource; items without a resource show in every column unless told not to.
    int ResourcesPerPage() const { return FResourcesPerPage; }
    void SetResourcesPerPage(int AValue);
    int FirstVisibleResource() const { return FFirstVisibleResource; }
    void SetFirstVisibleResource(int AIndex);
    bool ShowItemsWithoutResource() const { return FShowItemsWithoutResource; }
    void SetShowItemsWithoutResource(bool AValue);
    bool MoveItemsBetweenResources() const { return FMoveItemsBetweenResources; }
    void SetMoveItemsBetweenResources(bool AValue);

    // Item images: the list (not owned) and which of its images an item shows, left to right.
    void SetImages(TImageList* AImages);
    TImageList* Images() const;
    void SetItemImagesFunction(TItemImagesFunction AFunction);
    void SetItemStyleFunction(TItemStyleFunction AFunction);

    // Lays out and repaints every view (after label colours or the filter's conditions changed).
    void FullRefresh();
    // Nesting; the views lay out once at the end.
    void BeginUpdate();
    void EndUpdate();

    // Prints the active view with its dates on one page of the printer, under a title line.
    void Print(QPrinter& APrinter, const QString& ATitle = {});
    // The same onto any painter, within the page rectangle in its coordinates.
    void PaintPage(QPainter& APainter, const QRect& APage, const QString& ATitle = {});

    // The resources the views show now (indexes into the store's), and whether an item shows in one's column.
    std::vector<int> VisibleResources() const;
    bool ItemInResource(const TSchedulerItem& AItem, int AResourceIndex) const;
    // Day arithmetic under the control's settings; days are whole TDateTime values.
    int DayOfWeekIndex(TDateTime ADay) const;  // 0 for the first day of the week
    TDateTime WeekStartDay(TDateTime ADay) const;
    // The first day of the week that holds the day as the month view shows it: a compressed weekend puts
    // Saturday and Sunday side by side, so a week that would start on Sunday starts on Monday there.
    TDateTime ShownWeekStartDay(TDateTime ADay, bool ACompressedWeekEnd) const;
    int WeekOfYear(TDateTime ADay) const;
    bool IsWorkDay(TDateTime ADay) const;

signals:
    // The time selection changed by the user's hand.
    void SelectionChanged();
    void ItemSelectionChanged();
    // The user's click changed the view (the navigator, "more items").
    void ViewTypeChanged();
    void BeforeEditing(TSchedulerItem* AItem, bool& AAllow);
    void AfterEditing(TSchedulerItem* AItem, const QString& ACaption, bool& AApply);
    void BeforeDrag(TSchedulerItem* AItem, bool& AAllow);
    void AfterDrag(TSchedulerItemMove& AMove);
    void BeforeSizing(TSchedulerItem* AItem, bool& AAllow);
    void AfterSizing(TSchedulerItemMove& AMove);
    // The Delete key with items selected.
    void DeleteRequested();
    // Typing or Enter on a selected time with no item selected: a new item is asked for there.
    void NewItemRequested(TDateTime AStart, TDateTime AFinish, const QVariant& AResourceID);
    void ContentPopup(const QPoint& AGlobalPos);
    void ItemPopup(const QPoint& AGlobalPos);
    void TimeRulerPopup(const QPoint& AGlobalPos);
    void ItemDoubleClicked(TSchedulerItem* AItem);
    void EmptyTimeDoubleClicked(TDateTime AStart, TDateTime AFinish, const QVariant& AResourceID);

private:
    friend class TDateNavigator;
    friend class TSchedulerView;
    void StorageChanged();
    void ItemDeleting(TSchedulerItem* AItem);
    void ForgetItems();
    void SetRequestedDays(std::vector<int> ADays);
    void ApplyDays();
    void Relayout();
    void SyncNavigator();
    void NavigatorSelected(const std::vector<int>& ADays);
    TSchedulerView* ViewOf(TSchedulerViewType AViewType) const;
    // Whether an item shows on the day (the navigator paints such days bold).
    bool HasItemsOn(int ADay) const;
    // What the views ask and tell.
    QList<int> ItemImages(const TSchedulerItem& AItem) const;
    TSchedulerItemStyle ItemStyle(const TSchedulerItem& AItem) const;
    void SetSelectionFromView(std::int64_t AStart, std::int64_t AFinish, const QVariant& AResourceID);
    void ClickItemFromView(TSchedulerItem* AItem, bool AToggle);
    // A view changed the days on the user's behalf (scrolling, "more items"): the navigator reports them.
    void ShowDaysFromView(const std::vector<int>& ADays, TSchedulerViewType AViewType);
    // Runs a client's handler; false when it raised (the error went to the application's handler).
    bool CallClient(const std::function<void()>& ACode);

    QPointer<TSchedulerStorage> FStorage;
    TSchedulerViewType FViewType = TSchedulerViewType::svtDay;
    QStackedLayout* FViews;
    TSchedulerDayView* FDayView;
    TSchedulerWeekView* FWeekView;
    TSchedulerMonthView* FMonthView;
    TSchedulerYearView* FYearView;
    TSchedulerTimeGridView* FTimeGridView;
    QWidget* FSidePanel;
    TDateNavigator* FDateNavigator;
    QWidget* FControlBox;
    bool FDateNavigatorVisible = true;
    bool FControlBoxVisible = true;

    std::vector<int> FRequestedDays;
    std::vector<int> FSelectedDays;
    std::int64_t FSelStart = 0;
    std::int64_t FSelFinish = 0;
    QVariant FSelResourceID;
    QList<TSchedulerItem*> FSelectedItems;

    TEditorFirstWeekOfYear FFirstWeekOfYear = fwySystem;
    TEditorStartOfWeek FStartOfWeek = swMonday;
    TEditorDays FWorkDays = 0x3E;  // Monday to Friday
    std::int64_t FWorkStartMs = 8 * 3600000LL;
    std::int64_t FWorkFinishMs = 17 * 3600000LL;
    int FResourcesPerPage = 0;
    int FFirstVisibleResource = 0;
    bool FShowItemsWithoutResource = true;
    QHash<int, QString> FViewNames;
    bool FMoveItemsBetweenResources = true;
    QPointer<TImageList> FImages;
    TItemImagesFunction FItemImagesFunction;
    TItemStyleFunction FItemStyleFunction;
    int FUpdateCount = 0;
    bool FChangedInUpdate = false;
    mutable std::vector<bool> FBusyDays;
    mutable int FBusyDaysFrom = 0;
    mutable bool FBusyDaysValid = false;
};

// The control's update bracket for one scope.
class TSchedulerUpdate {
public:
    explicit TSchedulerUpdate(TScheduler& AScheduler) : FScheduler(AScheduler) { FScheduler.BeginUpdate(); }
    ~TSchedulerUpdate();
    TSchedulerUpdate(const TSchedulerUpdate&) = delete;
    TSchedulerUpdate& operator=(const TSchedulerUpdate&) = delete;

private:
    TScheduler& FScheduler;
};
