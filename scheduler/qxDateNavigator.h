#pragma once
// The date navigator: rows and columns of small month calendars with arrows to page through the months. The
// user selects a day, a range (dragging or Shift), single days more (Ctrl) or a whole week (its number). Inside
// a scheduler control it shows the control's days and hands the user's selection to the control first, which
// may widen it to what its views show; SelectionChanged then reports the final selection.

#include "qxDateTime.h"
#include "qxEditControls.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <vector>

class TScheduler;

class TDateNavigator : public QWidget {
    Q_OBJECT
public:
    explicit TDateNavigator(QWidget* AParent = nullptr);

    int RowCount() const { return FRowCount; }
    void SetRowCount(int AValue);
    int ColCount() const { return FColCount; }
    void SetColCount(int AValue);
    // The first day of the first month shown; setting a date shows its month (first, unless already shown).
    TDateTime Date() const;
    void SetDate(TDateTime ADate);
    TDateTime LastVisibleDate() const;

    // Ascending; at least one day.
    QList<TDateTime> SelectedDays() const;
    TDateTime FirstSelectedDay() const;
    TDateTime LastSelectedDay() const;
    // Selecting from code reports nothing.
    void SelectDays(TDateTime AFirst, TDateTime ALast);
    void SetSelectedDays(const QList<TDateTime>& ADays);

    TEditorStartOfWeek StartOfWeek() const { return FStartOfWeek; }
    void SetStartOfWeek(TEditorStartOfWeek AValue);
    TEditorFirstWeekOfYear FirstWeekOfYear() const { return FFirstWeekOfYear; }
    void SetFirstWeekOfYear(TEditorFirstWeekOfYear AValue);
    bool ShowWeekNumbers() const { return FShowWeekNumbers; }
    void SetShowWeekNumbers(bool AValue);
    // Days painted bold (those with items); asked for every visible day at each paint.
    void SetBoldDayFunction(std::function<bool(TDateTime ADay)> AFunction);

    // Nesting; repaints once at the end.
    void BeginUpdate();
    void EndUpdate();
    void Refresh() { update(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The size of one month block.
    QSize MonthSize() const;
    // The day under a point of the widget, or false.
    bool DayAt(const QPoint& APos, TDateTime& ADay) const;
    QRect DayRect(TDateTime ADay) const;

signals:
    // The user changed the selection (after a scheduler that holds the navigator adopted it).
    void SelectionChanged(TDateTime AStart, TDateTime AFinish);
    // The user paged to other months.
    void PeriodChanged();

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;

private:
    friend class TScheduler;
    struct TMetrics {
        int CellWidth, CellHeight, TitleHeight, WeekNumberWidth, BlockWidth, BlockHeight;
    };
    TMetrics Metrics() const;
    // The month shown at the block (year * 12 + month - 1).
    int MonthOfBlock(int ARow, int ACol) const;
    QRect BlockRect(int ARow, int ACol) const;
    int FirstDayOfBlock(int ABlockMonth) const;
    bool WeekNumberAt(const QPoint& APos, int& AWeekStart) const;
    int ArrowAt(const QPoint& APos) const;  // -1 back, 1 forward, 0 none
    void PageBy(int AMonths);
    void UserSelected(std::vector<int> ADays);
    void SetDays(std::vector<int> ADays);
    void EnsureVisible(int ADay);
    void Changed();

    TScheduler* FScheduler = nullptr;
    int FRowCount = 1;
    int FColCount = 1;
    int FFirstMonth = 0;  // year * 12 + month - 1
    std::vector<int> FSelectedDays;
    TEditorStartOfWeek FStartOfWeek = swMonday;
    TEditorFirstWeekOfYear FFirstWeekOfYear = fwySystem;
    bool FShowWeekNumbers = true;
    std::function<bool(TDateTime)> FBoldDayFunction;
    int FUpdateCount = 0;
    bool FChangedInUpdate = false;
    // A press in progress.
    bool FSelecting = false;
    int FAnchorDay = 0;
    std::vector<int> FPressSelection;
    bool FPressToggle = false;
};
