#pragma once
// The scheduler control's views. Each lays out the control's days and items for a rectangle (the widget, an
// image or a printed page) and paints them itself; the base class turns the mouse and the keyboard into
// selections, in-place editing, drags and resizes, asking the control's handlers at every step.

#include "qxScheduler.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <vector>

class QLineEdit;
class QScrollBar;
class QTimer;

class TSchedulerView : public QWidget {
    Q_OBJECT
public:
    explicit TSchedulerView(TScheduler* AScheduler);
    ~TSchedulerView() override;

    TScheduler* Scheduler() const { return FScheduler; }
    TSchedulerViewType ViewType() const;
    // The first and last day the view shows.
    virtual TDateTime FirstVisibleDate() const = 0;
    virtual TDateTime LastVisibleDate() const = 0;

    // Lays out for the rectangle and paints; printing shows every time row at once and hides scroll bars.
    void PaintTo(QPainter& APainter, const QRect& ARect, bool APrinting);
    // The item painted at the point (the topmost), or none.
    TSchedulerItem* ItemAt(const QPoint& APos);
    // Where the item is painted first, or an empty rectangle.
    QRect ItemRect(const TSchedulerItem* AItem);
    // The time slot or day under the point; false outside the cells.
    bool SlotAt(const QPoint& APos, TDateTime& AStart, TDateTime& AFinish, QVariant& AResourceID);
    // The rectangle of the slot that starts at the moment (in the resource's column), or an empty one.
    QRect SlotRect(TDateTime AStart, const QVariant& AResourceID = {});
    // Lays out again at the next paint.
    void Invalidate();
    // What the view shows now, for assistive technology: each day with its rectangle, and each item with the
    // rectangle where it is painted first. Counted up at every new layout.
    std::vector<std::pair<int, QRect>> DayRects();
    std::vector<std::pair<TSchedulerItem*, QRect>> ItemRects();
    int LayoutGeneration() const { return FLayoutGeneration; }
    // Painting with the item shown at other times (what a drag in progress shows).
    bool IsDragging() const
    {
        return FDrag.Mode == TDragMode::Moving || FDrag.Mode == TDragMode::SizingStart ||
               FDrag.Mode == TDragMode::SizingFinish;
    }

protected:
    enum class TPieceKind : std::uint8_t { pkTimed, pkBar, pkLine };
    // One painted part of an item: a long item shows one piece per row of days it crosses.
    struct TPiece {
        TSchedulerItem* Item = nullptr;
        QRect Rect;
        TPieceKind Kind = TPieceKind::pkBar;
        bool ContinuesBefore = false;  // the item starts before this piece (no start handle)
        bool ContinuesAfter = false;
        bool Vertical = false;  // times run downwards (the day view's time area)
    };
    enum class TCellArea : std::uint8_t { caTime, caDay };
    // The slot under a point: a time slot, or a whole day (day cells, the day view's all-day row).
    struct TCell {
        std::int64_t Start = 0;
        std::int64_t Finish = 0;
        int Day = 0;
        int Resource = -1;  // index into the store's resources; -1 for none
        TCellArea Area = TCellArea::caDay;
    };

    // Fills FPieces and the view's own geometry for the rectangle.
    virtual void DoLayout(const QRect& ARect, bool APrinting) = 0;
    // The days laid out last, with their rectangles (none in views without day cells).
    virtual std::vector<std::pair<int, QRect>> LaidOutDays() const { return {}; }
    // Paints what lies under the items (cells, headers, selection); the base paints the pieces, then the overlay.
    virtual void PaintBackground(QPainter& APainter, bool APrinting) = 0;
    virtual void PaintOverlay(QPainter& APainter, bool APrinting);
    virtual bool CellAt(const QPoint& APos, TCell& ACell) const = 0;
    // The slot that holds the moment in the resource, and its rectangle; false when not shown.
    virtual bool CellRectOf(std::int64_t AMoment, int AResource, QRect& ARect) const;
    virtual bool IsTimeRulerAt(const QPoint& APos) const;
    // A "more items" button under the point leads to the day view of its day.
    virtual bool MoreButtonAt(const QPoint& APos, int& ADay) const;
    // The wheel and the arrow keys; the default moves nothing.
    virtual void Scroll(int ASteps);
    // The length of a time slot (for the arrow keys and the drag steps of timed items).
    virtual std::int64_t SlotLength() const { return MSecsPerDay; }
    // A timed item's duration counts in slots of the time area; a resize snaps to those.
    virtual bool HasTimeArea() const { return false; }

    // What the layout reads: the times a drag in progress shows for its item.
    std::int64_t StartOf(const TSchedulerItem* AItem) const;
    std::int64_t FinishOf(const TSchedulerItem* AItem) const;
    bool IsLong(const TSchedulerItem* AItem) const;
    // The item's days between the two days (both included); false when it has none there.
    bool DaysWithin(const TSchedulerItem* AItem, int AFirstDay, int ALastDay, int& AFirst, int& ALast) const;
    // Whether the item shows in the column of the store's resource (any resource: -1).
    bool InResource(const TSchedulerItem* AItem, int AResource) const;
    QVariant ResourceIDOf(int AResource) const;
    // The items that show between the moments, filter and resource page applied, ordered by start (longer
    // first): what every layout walks.
    std::vector<TSchedulerItem*> ItemsBetween(std::int64_t AFrom, std::int64_t ATo) const;
    // Lanes for items on a row of days: each item gets the lowest lane free on every day it covers.
    static std::vector<int> AssignLanes(const std::vector<std::pair<int, int>>& ASpans, int& ALaneCount);

    // Day cells (week and month views): long items run as bars across the cells of a strip that stand side by
    // side, the other items follow each day's bars as lines; a cell whose items do not all fit gets More.
    struct TDayCellLayout {
        int Day = 0;
        QRect Content;
        bool More = false;
    };
    // The strip's cells hold consecutive days, ascending.
    void LayoutDayCells(std::vector<TDayCellLayout>& ACells, const std::vector<TSchedulerItem*>& AItems);

    // Painting helpers shared by the views.
    QFont BaseFont() const { return FBaseFont; }
    int LineHeight() const { return FLineHeight; }
    void PaintPiece(QPainter& APainter, const TPiece& APiece) const;
    void PaintDayHeader(QPainter& APainter, const QRect& ARect, int ADay, bool ATodayMark, Qt::Alignment AAlign,
                        const QStringList& AFormats) const;
    void PaintMoreButton(QPainter& APainter, const QRect& ARect) const;
    void PaintNowLine(QPainter& APainter, const QPoint& AFrom, const QPoint& ATo) const;
    QString DayText(int ADay, bool AIncludeMonth, bool AIncludeFestival, bool AOnlyMonthNameForFirstDay) const;
    QString TimeText(std::int64_t AMoment) const;
    // Whether the selection covers part of the slot (a day cell: also a selection of no length on that day).
    bool IsSelectedTime(std::int64_t AStart, std::int64_t AFinish, int AResource, bool ADayCell) const;
    std::int64_t SelStartMs() const;
    std::int64_t SelFinishMs() const;
    int SelResource() const;
    static std::int64_t Ms(TDateTime AValue) { return DateTimeToLinearMSecs(AValue); }
    static TDateTime Dt(std::int64_t AMSecs) { return LinearMSecsToDateTime(AMSecs); }
    static std::int64_t DayMs(int ADay) { return std::int64_t(ADay) * MSecsPerDay; }
    // The days the control shows (ascending) and the days asked for.
    const std::vector<int>& SelectedDayNumbers() const;
    const std::vector<int>& RequestedDayNumbers() const;
    std::int64_t WorkStartMs() const;
    std::int64_t WorkFinishMs() const;
    void ShowDays(const std::vector<int>& ADays, TSchedulerViewType AViewType);

    std::vector<TPiece> FPieces;
    bool FPrinting = false;

    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void contextMenuEvent(QContextMenuEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    friend class TScheduler;
    enum class TDragMode : std::uint8_t { None, Pending, Moving, SizingStart, SizingFinish, Selecting, Refused };
    struct TDrag {
        TDragMode Mode = TDragMode::None;
        TSchedulerItem* Item = nullptr;
        TDragMode Intent = TDragMode::Moving;
        QPoint PressPos;
        TCell PressCell;
        bool HasPressCell = false;
        std::int64_t Start = 0;  // what the drag shows now
        std::int64_t Finish = 0;
        QVariant ResourceID;
        bool WasSelected = false;
    };

    void EnsureLayout();
    void PrepareFonts();
    void PaintLaidOut(QPainter& APainter);
    void ForgetItem(TSchedulerItem* AItem);
    // The store goes: no piece, drag or edit keeps an item.
    void ForgetAllItems();
    const TPiece* PieceAt(const QPoint& APos) const;
    TDragMode EdgeAt(const TPiece& APiece, const QPoint& APos) const;
    void BeginDrag();
    void UpdateDrag(const QPoint& APos);
    void FinishDrag(const QPoint& APos, bool ACopy);
    void CancelDrag();
    void ExtendSelection(const QPoint& APos);
    void StartEditing(TSchedulerItem* AItem, const QString& AInitialText);
    void FinishEditing(bool ACommit);
    // Ctrl+Z after an in-place edit: the caption it replaced is offered to the handlers again.
    bool UndoEditing();
    void StepSelection(int ADays, int ASlots);

    TScheduler* FScheduler;
    QFont FBaseFont;
    int FLineHeight = 16;
    bool FLayoutValid = false;
    QRect FLayoutRect;
    int FLayoutGeneration = 0;
    TDrag FDrag;
    QPointer<QLineEdit> FEditor;
    TSchedulerItem* FEditedItem = nullptr;
    QTimer* FEditTimer;
    TSchedulerItem* FEditPending = nullptr;
    // When the item of the last press became the only one selected: a second click edits its caption only
    // when it comes well after that, so a quick second click or a click before Delete never does.
    TSchedulerItem* FSelectedByPress = nullptr;
    QElapsedTimer FSelectedSince;
    // The last caption edit, for Ctrl+Z: the item, the caption before and the caption it got.
    TSchedulerItem* FUndoItem = nullptr;
    QString FUndoCaption;
    QString FUndoNewCaption;
};

// Days as columns with a time ruler: the selected days, or the work days of the week in the work-week view.
class TSchedulerDayView : public TSchedulerView {
    Q_OBJECT
public:
    explicit TSchedulerDayView(TScheduler* AScheduler);

    TDateTime FirstVisibleDate() const override;
    TDateTime LastVisibleDate() const override;
    // Minutes per row of the time ruler: 60, 30, 15, 10, 6 or 5 (other values take the nearest).
    int TimeScale() const { return FTimeScale; }
    void SetTimeScale(int AMinutes);
    // Only the rows between the control's work start and finish.
    bool WorkTimeOnly() const { return FWorkTimeOnly; }
    void SetWorkTimeOnly(bool AValue);
    // Scrolls so that the time of day is at the top.
    void ScrollToTime(TDateTime ATime);
    std::vector<int> Days() const;

protected:
    void DoLayout(const QRect& ARect, bool APrinting) override;
    void PaintBackground(QPainter& APainter, bool APrinting) override;
    void PaintOverlay(QPainter& APainter, bool APrinting) override;
    bool CellAt(const QPoint& APos, TCell& ACell) const override;
    bool CellRectOf(std::int64_t AMoment, int AResource, QRect& ARect) const override;
    bool IsTimeRulerAt(const QPoint& APos) const override;
    void Scroll(int ASteps) override;
    std::int64_t SlotLength() const override { return std::int64_t(FTimeScale) * 60000; }
    bool HasTimeArea() const override { return true; }
    std::vector<std::pair<int, QRect>> LaidOutDays() const override;

private:
    struct TColumn {
        int Day = 0;
        int Resource = -1;
        int Left = 0;
        int Width = 0;
    };
    std::int64_t VisibleFrom() const;
    std::int64_t VisibleTo() const;
    int RowCount() const;
    int YOf(std::int64_t AMsOfDay) const;

    int FTimeScale = 30;
    bool FWorkTimeOnly = false;
    QScrollBar* FScrollBar;
    int FScrollY = -1;  // -1: not scrolled yet (scrolls to the work start)
    std::vector<TColumn> FColumns;
    QRect FResourceHeader, FDayHeader, FAllDayArea, FTimeArea, FRuler;
    int FRowHeight = 20;
    std::vector<std::pair<QRect, bool>> FHiddenItemMarks;  // true: items above the visible rows
};

// The views of day cells (week and month): a day is a cell; a cell whose items do not fit shows "more".
class TSchedulerDayCellsView : public TSchedulerView {
    Q_OBJECT
public:
    using TSchedulerView::TSchedulerView;

protected:
    struct TDayCell {
        int Day = 0;
        QRect Rect;
        QRect Header;
        bool More = false;
    };
    void PaintOverlay(QPainter& APainter, bool APrinting) override;
    bool CellAt(const QPoint& APos, TCell& ACell) const override;
    bool CellRectOf(std::int64_t AMoment, int AResource, QRect& ARect) const override;
    bool MoreButtonAt(const QPoint& APos, int& ADay) const override;
    std::vector<std::pair<int, QRect>> LaidOutDays() const override;

    std::vector<TDayCell> FCells;
};

// Seven day cells, in one column or in two (where Saturday and Sunday share a cell).
class TSchedulerWeekView : public TSchedulerDayCellsView {
    Q_OBJECT
public:
    explicit TSchedulerWeekView(TScheduler* AScheduler);

    TDateTime FirstVisibleDate() const override;
    TDateTime LastVisibleDate() const override;
    bool ShowAsOneColumn() const { return FOneColumn; }
    void SetShowAsOneColumn(bool AValue);
    // Saturday and Sunday share one cell in the one-column layout too.
    bool CompressWeekEnd() const { return FCompressWeekEnd; }
    void SetCompressWeekEnd(bool AValue);
    // Saturday and Sunday share one cell where they follow each other: always in two columns, in one column
    // when compressed.
    bool CompressesWeekEnd() const { return !FOneColumn || FCompressWeekEnd; }

protected:
    void DoLayout(const QRect& ARect, bool APrinting) override;
    void PaintBackground(QPainter& APainter, bool APrinting) override;
    void Scroll(int ASteps) override;

private:
    bool FOneColumn = false;
    bool FCompressWeekEnd = true;
};

// Weeks as rows of day cells; long items run as bars across a week.
class TSchedulerMonthView : public TSchedulerDayCellsView {
    Q_OBJECT
public:
    explicit TSchedulerMonthView(TScheduler* AScheduler);

    TDateTime FirstVisibleDate() const override;
    TDateTime LastVisibleDate() const override;
    // Saturday and Sunday share one column (when they follow each other in the week).
    bool CompressWeekEnd() const { return FCompressWeekEnd; }
    void SetCompressWeekEnd(bool AValue);

protected:
    void DoLayout(const QRect& ARect, bool APrinting) override;
    void PaintBackground(QPainter& APainter, bool APrinting) override;
    void Scroll(int ASteps) override;

private:
    int FirstDay() const;
    int LastDay() const;
    int ShownMonth() const;
    bool Compressed() const;

    bool FCompressWeekEnd = false;
    QRect FHeader;
    std::vector<std::pair<QRect, int>> FColumnHeaders;  // rectangle, day of the week index (-1: the weekend)
};

// The twelve months of a year as rows of days, weekdays aligned; items as thin bars.
class TSchedulerYearView : public TSchedulerView {
    Q_OBJECT
public:
    explicit TSchedulerYearView(TScheduler* AScheduler);

    TDateTime FirstVisibleDate() const override;
    TDateTime LastVisibleDate() const override;
    int Year() const;
    // Only items that are all day or a day long or longer.
    bool AllDayItemsOnly() const { return FAllDayItemsOnly; }
    void SetAllDayItemsOnly(bool AValue);

protected:
    void DoLayout(const QRect& ARect, bool APrinting) override;
    void PaintBackground(QPainter& APainter, bool APrinting) override;
    void PaintOverlay(QPainter& APainter, bool APrinting) override;
    bool CellAt(const QPoint& APos, TCell& ACell) const override;
    bool CellRectOf(std::int64_t AMoment, int AResource, QRect& ARect) const override;
    bool MoreButtonAt(const QPoint& APos, int& ADay) const override;
    void Scroll(int ASteps) override;

private:
    QRect DayRect(int AMonth, int ADayOfMonth) const;
    int ColumnOf(int AMonth, int ADayOfMonth) const;

    bool FAllDayItemsOnly = false;
    QRect FHeader, FMonthNames, FGrid;
    std::vector<std::pair<QRect, int>> FMoreButtons;  // rectangle, day
};

// A horizontal time line: time slots of consecutive days from left to right, one row per resource.
class TSchedulerTimeGridView : public TSchedulerView {
    Q_OBJECT
public:
    explicit TSchedulerTimeGridView(TScheduler* AScheduler);

    TDateTime FirstVisibleDate() const override;
    TDateTime LastVisibleDate() const override;
    // The first day of the line; the control's first selected day when it shows.
    TDateTime VisibleStart() const;
    void SetVisibleStart(TDateTime ADate);
    bool WorkTimeOnly() const { return FWorkTimeOnly; }
    void SetWorkTimeOnly(bool AValue);
    // Minutes per slot: 60, 30 or 15.
    int TimeScale() const { return FTimeScale; }
    void SetTimeScale(int AMinutes);
    // Days on the line (the scroll bar runs over them).
    static constexpr int DayCount = 14;

protected:
    void DoLayout(const QRect& ARect, bool APrinting) override;
    void PaintBackground(QPainter& APainter, bool APrinting) override;
    void PaintOverlay(QPainter& APainter, bool APrinting) override;
    bool CellAt(const QPoint& APos, TCell& ACell) const override;
    bool CellRectOf(std::int64_t AMoment, int AResource, QRect& ARect) const override;
    void Scroll(int ASteps) override;
    std::int64_t SlotLength() const override { return std::int64_t(FTimeScale) * 60000; }
    bool HasTimeArea() const override { return true; }

private:
    std::int64_t DayFrom() const;
    std::int64_t DayTo() const;
    int SlotsPerDay() const;
    // The moment's place on the line (moments in hidden hours at the edge of the shown ones).
    int XOf(std::int64_t AMoment) const;

    int FVisibleStart = 0;
    bool FVisibleStartSet = false;
    bool FWorkTimeOnly = false;
    int FTimeScale = 60;
    QScrollBar* FScrollBar;
    int FScrollX = 0;
    int FSlotWidth = 40;
    QRect FDayHeader, FTimeHeader, FResourceNames, FGrid;
    std::vector<std::pair<int, int>> FRows;  // resource index (-1 for none), top; heights in FRowHeights
    std::vector<int> FRowHeights;
};
