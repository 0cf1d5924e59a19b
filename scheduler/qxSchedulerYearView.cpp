/*
 * Shows one year as twelve rows, one for each month, with days shifted so that a column holds the
 * same weekday in every row. DoLayout splits the area into header, month names and grid, then
 * turns items into thin bars and days with hidden items into buttons. Painting and hit testing
 * read those stored rectangles, so a layout has to come first. DayRect leads from a day to its
 * cell, and CellAt runs the same arithmetic backwards. The year itself is not stored: it is taken
 * from the first selected day whenever needed.
 */
#include "qxSchedulerViews.h"

#include "qxSchedulerDays.h"

#include <QPainter>
#include <algorithm>

using namespace TSchedulerDays;

namespace {

const QColor FrameColor(0xC5, 0xCE, 0xD9);
const QColor HeaderColor(0xF1, 0xF4, 0xF8);
const QColor WeekendColor(0xEE, 0xF2, 0xF6);
const QColor NoDayColor(0xDD, 0xE3, 0xEA);
// Day cells take a lighter selection than time slots: they are large.
const QColor SelectionColor(0xE2, 0xEC, 0xF8);

// 31 days starting on the last day of the week reach column 37.
constexpr int ColumnCount = 37;

}  // namespace

TSchedulerYearView::TSchedulerYearView(TScheduler* AScheduler) : TSchedulerView(AScheduler) {}

int TSchedulerYearView::Year() const { return YearOf(double(SelectedDayNumbers().front())); }

TDateTime TSchedulerYearView::FirstVisibleDate() const { return EncodeDate(Year(), 1, 1); }

TDateTime TSchedulerYearView::LastVisibleDate() const { return EncodeDate(Year(), 12, 31); }

// The flag is read in DoLayout, where it drops the items for which IsLong is false, so a change
// needs a new layout.
void TSchedulerYearView::SetAllDayItemsOnly(bool AValue)
{
    FAllDayItemsOnly = AValue;
    Invalidate();
}

// Columns count from 0. If the 1st falls on the third day of the week (index 2), the 1st is in
// column 2 and the 31st in column 32. The highest possible is 6 + 31 - 1 = 36, the last of the 37.
int TSchedulerYearView::ColumnOf(int AMonth, int ADayOfMonth) const
{
    return Scheduler()->DayOfWeekIndex(EncodeDate(Year(), AMonth, 1)) + ADayOfMonth - 1;
}

// Both edges come from the same formula, so adjoining cells meet without gaps: in a grid 370 wide,
// column 5 runs from 50 to 59. The day is not checked against the month's length; callers pass
// real days.
QRect TSchedulerYearView::DayRect(int AMonth, int ADayOfMonth) const
{
    const int column = ColumnOf(AMonth, ADayOfMonth);
    const int left = FGrid.left() + FGrid.width() * column / ColumnCount;
    const int right = FGrid.left() + FGrid.width() * (column + 1) / ColumnCount;
    const int top = FGrid.top() + FGrid.height() * (AMonth - 1) / 12;
    const int bottom = FGrid.top() + FGrid.height() * AMonth / 12;
    return QRect(left, top, right - left, bottom - top);
}

void TSchedulerYearView::DoLayout(const QRect& ARect, bool)
{
    FPieces.clear();
    FMoreButtons.clear();
    const int lh = LineHeight();
    const QFontMetrics fm(BaseFont());
    int nameWidth = 0;
    // The name column is as wide as the widest month name plus a margin; the grid gets what is
    // left.
    for (const QString& name : FormatSettings().LongMonthNames)
        nameWidth = std::max(nameWidth, fm.horizontalAdvance(name));
    nameWidth += 12;
    FHeader = QRect(ARect.left() + nameWidth, ARect.top(), ARect.width() - nameWidth, lh + 4);
    FMonthNames = QRect(ARect.left(), FHeader.bottom() + 1, nameWidth, ARect.bottom() - FHeader.bottom());
    FGrid = QRect(FMonthNames.right() + 1, FMonthNames.top(), FHeader.width(), FMonthNames.height());

    QFont small = BaseFont();
    small.setPixelSize(std::max(8, BaseFont().pixelSize() * 4 / 5));
    const int numberHeight = QFontMetrics(small).height();
    // A third of the room below the day's number, held between 4 and 8 pixels. With a row of 30
    // and a number height of 12 it is (30 - 12 - 4) / 3 = 4, and the capacity below becomes (30 -
    // 12 - 3) / 5 = 3 lanes.
    const int barHeight = std::clamp((FGrid.height() / 12 - numberHeight - 4) / 3, 4, 8);
    const int year = Year();
    const std::vector<TSchedulerItem*> items =
        ItemsBetween(DayMs(int(FirstVisibleDate())), DayMs(int(LastVisibleDate()) + 1));
    for (int month = 1; month <= 12; ++month) {
        const int firstDay = int(EncodeDate(year, month, 1));
        const int days = DaysInAMonth(year, month);
        std::vector<std::pair<int, int>> spans;
        std::vector<TSchedulerItem*> bars;
        for (TSchedulerItem* item : items) {
            int first = 0, last = 0;
            // Each month picks its own items, so one that runs over a month's end gets a bar in
            // both rows. first and last must lie within the month, because they later index the
            // more flags.
            if ((FAllDayItemsOnly && !IsLong(item)) || !DaysWithin(item, firstDay, firstDay + days - 1, first, last))
                continue;
            // spans and bars grow together: index b means the same item in spans, bars and lanes.
            spans.emplace_back(first - firstDay, last - firstDay);
            bars.push_back(item);
        }
        int laneCount = 0;
        const std::vector<int> lanes = AssignLanes(spans, laneCount);
        const QRect row = DayRect(month, 1);
        const int capacity = std::max(0, (row.height() - numberHeight - 3) / (barHeight + 1));
        std::vector<bool> more(size_t(days), false);
        for (size_t b = 0; b < bars.size(); ++b) {
            // An item without a free lane gets no bar in this month; every day it covers is
            // flagged instead. Several hidden items on one day still give a single button. With a
            // capacity of 0, all the month's items end up here.
            if (lanes[b] >= capacity) {
                for (int d = spans[b].first; d <= spans[b].second; ++d)
                    more[size_t(d)] = true;
                continue;
            }
            // Spans count days from 0 and DayRect from 1, hence the + 1.
            const QRect a = DayRect(month, spans[b].first + 1);
            const QRect z = DayRect(month, spans[b].second + 1);
            TPiece piece;
            piece.Item = bars[b];
            piece.Kind = TPieceKind::pkBar;
            piece.Rect = QRect(a.left() + 1, a.top() + numberHeight + 2 + lanes[b] * (barHeight + 1),
                               z.right() - a.left() - 1, barHeight);
            // Compared with the bar's own days, so the cut shows at the month's edge: an item from
            // 30 January to 3 February continues after in January's row and before in February's.
            // One that ends exactly at midnight does not continue.
            piece.ContinuesBefore = StartOf(bars[b]) < DayMs(firstDay + spans[b].first);
            piece.ContinuesAfter = FinishOf(bars[b]) > DayMs(firstDay + spans[b].second + 1);
            FPieces.push_back(piece);
        }
        for (int d = 0; d < days; ++d)
            if (more[size_t(d)]) {
                const QRect cell = DayRect(month, d + 1);
                // Sits in the top right corner, opposite the day's number, and carries the day
                // that MoreButtonAt reports.
                FMoreButtons.emplace_back(QRect(cell.right() - 11, cell.top() + 1, 10, 7), firstDay + d);
            }
    }
}

void TSchedulerYearView::PaintBackground(QPainter& APainter, bool)
{
    const TFormatSettings& fs = FormatSettings();
    const int year = Year();
    // Must come first: the day cells are painted over it, and the columns where a month has no day
    // keep this colour.
    APainter.fillRect(FHeader.united(FMonthNames).united(FGrid), NoDayColor);
    APainter.fillRect(QRect(FMonthNames.left(), FHeader.top(), FMonthNames.width(), FHeader.height()), HeaderColor);
    APainter.fillRect(FHeader, HeaderColor);
    APainter.fillRect(FMonthNames, HeaderColor);
    // Weekday initials over every column.
    QFont small = BaseFont();
    small.setPixelSize(std::max(8, BaseFont().pixelSize() * 4 / 5));
    const int firstWeekday = int(Scheduler()->StartOfWeek());
    for (int c = 0; c < ColumnCount; ++c) {
        // Uses the same start of the week as ColumnOf has to, or the initials would not match the
        // days below. Column 7 repeats column 0.
        const int weekday = (firstWeekday + c) % 7;
        const int left = FGrid.left() + FGrid.width() * c / ColumnCount;
        const int right = FGrid.left() + FGrid.width() * (c + 1) / ColumnCount;
        const QRect r(left, FHeader.top(), right - left, FHeader.height());
        APainter.setPen(weekday == dSaturday || weekday == dSunday ? QColor(0x9A, 0x3B, 0x2E)
                                                                   : QColor(0x2B, 0x35, 0x40));
        APainter.setFont(small);
        APainter.drawText(r, Qt::AlignCenter, fs.ShortDayNames.value(weekday).left(2));
    }
    APainter.setFont(BaseFont());
    APainter.setPen(FrameColor);
    APainter.drawLine(FHeader.bottomLeft(), FHeader.bottomRight());

    const int today = Today();
    for (int month = 1; month <= 12; ++month) {
        const QRect row = DayRect(month, 1);
        const QRect name(FMonthNames.left() + 6, row.top(), FMonthNames.width() - 8, row.height());
        APainter.setFont(BaseFont());
        APainter.setPen(QColor(0x2B, 0x35, 0x40));
        APainter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter, fs.LongMonthNames.value(month - 1));
        const int days = DaysInAMonth(year, month);
        for (int d = 1; d <= days; ++d) {
            const QRect cell = DayRect(month, d);
            const int day = int(EncodeDate(year, month, d));
            const std::int64_t dayStart = DayMs(day);
            const int weekday = EditorDayOfWeek(day);
            QColor back = weekday == dSaturday || weekday == dSunday ? WeekendColor : QColor(Qt::white);
            if (IsSelectedTime(dayStart, dayStart + MSecsPerDay, -1, true))
                back = SelectionColor;
            APainter.fillRect(cell, back);
            APainter.setPen(FrameColor);
            APainter.drawLine(cell.topRight(), cell.bottomRight());
            APainter.drawLine(cell.bottomLeft(), cell.bottomRight());
            APainter.setFont(small);
            APainter.setPen(QColor(0x4A, 0x55, 0x63));
            APainter.drawText(cell.adjusted(2, 1, -1, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(d));
            if (day == today) {
                APainter.setPen(QPen(QColor(0x2F, 0x6F, 0xB5), 2));
                // Drawn one pixel in, so the two-pixel pen stays inside the cell and the next
                // cells' backgrounds do not cover it.
                APainter.drawRect(cell.adjusted(1, 1, -1, -1));
            }
        }
        APainter.setPen(FrameColor);
        APainter.drawLine(FMonthNames.left(), row.bottom(), FGrid.right(), row.bottom());
    }
    APainter.setFont(BaseFont());
    APainter.setPen(FrameColor);
    APainter.drawLine(FMonthNames.right(), FHeader.top(), FMonthNames.right(), FGrid.bottom());
}

void TSchedulerYearView::PaintOverlay(QPainter& APainter, bool)
{
    for (const auto& button : FMoreButtons)
        PaintMoreButton(APainter, button.first);
}

bool TSchedulerYearView::CellAt(const QPoint& APos, TCell& ACell) const
{
    if (!FGrid.contains(APos))
        return false;
    // In a grid 480 high, a point 100 down gives 100 * 12 / 480 = 2, plus 1, so March. max()
    // guards against dividing by zero.
    const int month = std::clamp((APos.y() - FGrid.top()) * 12 / std::max(1, FGrid.height()) + 1, 1, 12);
    const int column = (APos.x() - FGrid.left()) * ColumnCount / std::max(1, FGrid.width());
    // Subtracts the column of the 1st: if that is 2, column 2 gives day 1 and column 1 gives 0,
    // which is turned down as a place without a day.
    const int dayOfMonth = column - ColumnOf(month, 1) + 1;
    if (dayOfMonth < 1 || dayOfMonth > DaysInAMonth(Year(), month))
        return false;
    ACell.Day = int(EncodeDate(Year(), month, dayOfMonth));
    ACell.Start = DayMs(ACell.Day);
    ACell.Finish = ACell.Start + MSecsPerDay;
    ACell.Area = TCellArea::caDay;
    return true;
}

// Fails for a moment in another year, since DayRect takes only month and day and would give the
// cell of the same date in this year.
bool TSchedulerYearView::CellRectOf(std::int64_t AMoment, int, QRect& ARect) const
{
    int y, m, d;
    DecodeDate(double(DayOfMSecs(AMoment)), y, m, d);
    if (y != Year())
        return false;
    ARect = DayRect(m, d);
    return true;
}

bool TSchedulerYearView::MoreButtonAt(const QPoint& APos, int& ADay) const
{
    // The button is only 10 by 7 pixels, so the area that answers is widened to 14 by 11.
    for (const auto& button : FMoreButtons)
        if (button.first.adjusted(-2, -2, 2, 2).contains(APos)) {
            ADay = button.second;
            return true;
        }
    return false;
}

// One step is a year, and the selection becomes 1 January alone. Clamping to 1 to 9999 makes a
// long scroll stop at the end of the range instead of passing an impossible year to EncodeDate.
void TSchedulerYearView::Scroll(int ASteps)
{
    const int year = std::clamp(Year() + ASteps, 1, 9999);
    ShowDays({int(EncodeDate(year, 1, 1))}, TSchedulerViewType::svtYear);
}
