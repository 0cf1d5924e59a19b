// The two views of day cells: the week (one or two columns of days) and the month (weeks as rows).
#include "qxSchedulerViews.h"

#include "qxSchedulerDays.h"

#include <QPainter>
#include <algorithm>

using namespace TSchedulerDays;

namespace {

const QColor FrameColor(0xC5, 0xCE, 0xD9);
const QColor HeaderColor(0xF1, 0xF4, 0xF8);
// Day cells take a lighter selection than time slots: they are large.
const QColor SelectionColor(0xE2, 0xEC, 0xF8);
const QColor OtherMonthColor(0xF4, 0xF6, 0xF9);
const QColor DayTextColor(0x8A, 0x5A, 0x2B);

constexpr int MoreButtonWidth = 16;
constexpr int MoreButtonHeight = 10;

// PaintOverlay and MoreButtonAt both go through this, so the drawn button and the clickable one
// cannot drift apart. For a cell at 0,0 of 100 by 80, right() is 99 and bottom() is 79, which puts
// the button at 81,67.
QRect MoreButtonRect(const QRect& ACell)
{
    return QRect(ACell.right() - MoreButtonWidth - 2, ACell.bottom() - MoreButtonHeight - 2, MoreButtonWidth,
                 MoreButtonHeight);
}

}  // namespace

// Both views

void TSchedulerDayCellsView::PaintOverlay(QPainter& APainter, bool)
{
    for (const TDayCell& cell : FCells)
        if (cell.More)
            PaintMoreButton(APainter, MoreButtonRect(cell.Rect));
}

// The whole cell counts, header included. ACell is written only on a hit and covers the day from
// its midnight to the next one; on a miss it stays as the caller passed it.
bool TSchedulerDayCellsView::CellAt(const QPoint& APos, TCell& ACell) const
{
    for (const TDayCell& cell : FCells)
        if (cell.Rect.contains(APos)) {
            ACell.Day = cell.Day;
            ACell.Start = DayMs(cell.Day);
            ACell.Finish = ACell.Start + MSecsPerDay;
            ACell.Area = TCellArea::caDay;
            return true;
        }
    return false;
}

// The moment is cut down to its day, so 00:00 and 23:59 give the same rectangle. The unnamed int
// plays no part: a day has one cell here. ARect is untouched when the day is not laid out.
bool TSchedulerDayCellsView::CellRectOf(std::int64_t AMoment, int, QRect& ARect) const
{
    for (const TDayCell& cell : FCells)
        if (cell.Day == DayOfMSecs(AMoment)) {
            ARect = cell.Rect;
            return true;
        }
    return false;
}

// The days come out in date order, because both DoLayout methods append their cells in that order.
std::vector<std::pair<int, QRect>> TSchedulerDayCellsView::LaidOutDays() const
{
    std::vector<std::pair<int, QRect>> days;
    for (const TDayCell& cell : FCells)
        days.emplace_back(cell.Day, cell.Rect);
    return days;
}

// The More test must stay in step with PaintOverlay: without it the corner of a cell that shows no
// button would answer as if it had one.
bool TSchedulerDayCellsView::MoreButtonAt(const QPoint& APos, int& ADay) const
{
    for (const TDayCell& cell : FCells)
        if (cell.More && MoreButtonRect(cell.Rect).contains(APos)) {
            ADay = cell.Day;
            return true;
        }
    return false;
}

// Week view

TSchedulerWeekView::TSchedulerWeekView(TScheduler* AScheduler) : TSchedulerDayCellsView(AScheduler) {}

// Only the first selected day decides which week is shown. The selection must hold at least one
// day, since front() is taken unchecked.
TDateTime TSchedulerWeekView::FirstVisibleDate() const
{
    return Scheduler()->WeekStartDay(double(SelectedDayNumbers().front()));
}

TDateTime TSchedulerWeekView::LastVisibleDate() const { return FirstVisibleDate() + 6; }

void TSchedulerWeekView::SetShowAsOneColumn(bool AValue)
{
    FOneColumn = AValue;
    Invalidate();
}

void TSchedulerWeekView::SetCompressWeekEnd(bool AValue)
{
    FCompressWeekEnd = AValue;
    Invalidate();
}

// Works in four steps: give each day a weight, split the days into columns, turn weights into
// rectangles, then lay the items out in the finished cells. The item step reads Rect and Header,
// so it has to come last.
void TSchedulerWeekView::DoLayout(const QRect& ARect, bool)
{
    FPieces.clear();
    FCells.clear();
    const int first = int(FirstVisibleDate());
    const int lh = LineHeight();
    // Saturday and Sunday take half a cell each, one above the other, in two columns and in one column when
    // compressed; where the week starts on Sunday they stand apart and keep whole cells.
    const bool compress = CompressesWeekEnd();
    std::vector<double> weights;
    for (int i = 0; i < 7; ++i) {
        const int day = first + i;
        // The bounds on i tell a weekend that stands together from one split over the week's ends.
        // With a Monday start, Saturday (i = 5) and Sunday (i = 6) get 0.5 each, seven days
        // weighing 6. With a Sunday start, Sunday has i = 0 and Saturday i = 6, so both keep 1.0.
        const bool paired = (EditorDayOfWeek(day) == dSaturday && i < 6) || (EditorDayOfWeek(day) == dSunday && i > 0);
        weights.push_back(compress && paired ? 0.5 : 1.0);
    }
    const int columns = FOneColumn ? 1 : 2;
    std::vector<int> columnOf(7, 0);
    double total = 0;
    for (double w : weights)
        total += w;
    // The days run down the left column, then down the right one: no later day goes back to the left.
    double sum = 0;
    for (int i = 0; i < 7; ++i) {
        // A day goes right once it would push the left column past half the total. With a
        // compressed Monday week the half is 3: Monday to Wednesday fill it exactly and Thursday
        // goes right. Uncompressed, the half is 3.5, so three days stay left and four go right.
        // The 0.01 keeps rounding from throwing out a day that fits exactly.
        const bool right =
            columns == 2 && ((i > 0 && columnOf[size_t(i) - 1] == 1) || sum + weights[size_t(i)] > total / 2 + 0.01);
        columnOf[size_t(i)] = right ? 1 : 0;
        if (!right)
            sum += weights[size_t(i)];
    }
    for (int c = 0; c < columns; ++c) {
        // Each column is scaled by its own sum, so both fill the full height even when they hold
        // different weights: at 600 pixels, three whole days get 200 each and four get 150.
        double columnTotal = 0;
        for (int i = 0; i < 7; ++i)
            if (columnOf[size_t(i)] == c)
                columnTotal += weights[size_t(i)];
        const int left = ARect.left() + ARect.width() * c / columns;
        const int right = ARect.left() + ARect.width() * (c + 1) / columns;
        double at = 0;
        for (int i = 0; i < 7; ++i) {
            if (columnOf[size_t(i)] != c)
                continue;
            // Top and bottom come from the same running sum, so each cell starts where the one
            // above ends and no rounding gap opens. For Thursday to Sunday compressed in 600
            // pixels, the edges are 0, 200, 400, 500 and 600.
            const int top = ARect.top() + int(ARect.height() * at / columnTotal);
            at += weights[size_t(i)];
            const int bottom = ARect.top() + int(ARect.height() * at / columnTotal);
            TDayCell cell;
            cell.Day = first + i;
            cell.Rect = QRect(left, top, right - left, bottom - top);
            cell.Header = QRect(left, top, right - left, lh + 4);
            FCells.push_back(cell);
        }
    }
    // The items are fetched once for the whole week; the end passed is the midnight after the
    // seventh day.
    const std::vector<TSchedulerItem*> items = ItemsBetween(DayMs(first), DayMs(first + 7));
    for (TDayCell& cell : FCells) {
        // Every day is a strip of its own here, as the cells stand one above another; the month
        // view hands over a whole week at a time.
        std::vector<TDayCellLayout> strip(1);
        strip[0].Day = cell.Day;
        // Leaves a small gap under the header and keeps clear of the frame. With a line height of
        // 16, a cell from 0 to 99 has its header in 0 to 19 and its content in 22 to 97. A cell
        // only 24 pixels high leaves a content height of 0.
        strip[0].Content = QRect(cell.Rect.left() + 1, cell.Header.bottom() + 3, cell.Rect.width() - 2,
                                 cell.Rect.bottom() - cell.Header.bottom() - 4);
        LayoutDayCells(strip, items);
        cell.More = strip[0].More;
    }
}

void TSchedulerWeekView::PaintBackground(QPainter& APainter, bool)
{
    const QStringList formats = {QStringLiteral("dddd, mmmm d"), QStringLiteral("dddd, mmm d"),
                                 QStringLiteral("ddd, mmm d"), QStringLiteral("ddd d"), QStringLiteral("d")};
    for (const TDayCell& cell : FCells) {
        const std::int64_t dayStart = DayMs(cell.Day);
        APainter.fillRect(cell.Rect,
                          IsSelectedTime(dayStart, dayStart + MSecsPerDay, -1, true) ? SelectionColor : Qt::white);
        PaintDayHeader(APainter, cell.Header, cell.Day, true, Qt::AlignRight, formats);
        APainter.setPen(FrameColor);
        // drawRect with a thin pen reaches one pixel beyond the rectangle's width and height, so
        // without the adjustment the right and bottom edges would land in the neighbouring cells.
        APainter.drawRect(cell.Rect.adjusted(0, 0, -1, -1));
    }
}

// The selection becomes a single day, the first of the target week, however many days were
// selected before. Negative steps go back.
void TSchedulerWeekView::Scroll(int ASteps)
{
    ShowDays({int(FirstVisibleDate()) + 7 * ASteps}, TSchedulerViewType::svtWeek);
}

// Month view

TSchedulerMonthView::TSchedulerMonthView(TScheduler* AScheduler) : TSchedulerDayCellsView(AScheduler) {}

int TSchedulerMonthView::FirstDay() const
{
    return int(Scheduler()->ShownWeekStartDay(double(SelectedDayNumbers().front()), FCompressWeekEnd));
}

// Ends the week that holds the last selected day. Both ends are worked out from week starts, so
// the range is whole weeks, which DoLayout relies on when it divides by 7. The selection is taken
// to be in ascending order.
int TSchedulerMonthView::LastDay() const
{
    return int(Scheduler()->ShownWeekStartDay(double(SelectedDayNumbers().back()), FCompressWeekEnd)) + 6;
}

TDateTime TSchedulerMonthView::FirstVisibleDate() const { return FirstDay(); }

TDateTime TSchedulerMonthView::LastVisibleDate() const { return LastDay(); }

// The flag is also passed on by FirstDay and LastDay, so the visible range depends on it as well
// as the column count.
void TSchedulerMonthView::SetCompressWeekEnd(bool AValue)
{
    FCompressWeekEnd = AValue;
    Invalidate();
}

// The month most of the selected days lie in: its days are painted as the month's own.
int TSchedulerMonthView::ShownMonth() const
{
    // Takes the middle element instead of counting. Of 35 days, made of 3 from the month before,
    // 31 of the month and 1 after, index 17 is the month's 15th.
    const std::vector<int>& days = SelectedDayNumbers();
    return MonthOfDay(days[days.size() / 2]);
}

// The setting alone is not enough: Saturday must have Sunday after it in the same row. The loop
// stops before the seventh day, so a week ending on Saturday keeps seven columns.
bool TSchedulerMonthView::Compressed() const
{
    if (!FCompressWeekEnd)
        return false;
    const int first = FirstDay();
    for (int i = 0; i < 6; ++i)
        if (EditorDayOfWeek(first + i) == dSaturday)
            return EditorDayOfWeek(first + i + 1) == dSunday;
    return false;
}

void TSchedulerMonthView::DoLayout(const QRect& ARect, bool)
{
    FPieces.clear();
    FCells.clear();
    FColumnHeaders.clear();
    const int lh = LineHeight();
    const int first = FirstDay();
    const int weeks = (LastDay() - first + 1) / 7;
    const bool compressed = Compressed();
    int saturday = 7;
    for (int i = 0; i < 7; ++i)
        if (EditorDayOfWeek(first + i) == dSaturday)
            saturday = i;
    const int columns = compressed ? 6 : 7;
    FHeader = QRect(ARect.left(), ARect.top(), ARect.width(), lh + 4);
    // Every column edge comes from this one formula, so neighbours meet exactly and the spare
    // pixels are spread out: 100 pixels in six columns give edges at 0, 16, 33, 50, 66, 83 and
    // 100.
    auto columnLeft = [&](int AColumn) { return ARect.left() + ARect.width() * AColumn / columns; };
    for (int c = 0; c < columns; ++c) {
        const QRect r(columnLeft(c), FHeader.top(), columnLeft(c + 1) - columnLeft(c), FHeader.height());
        // The number beside each rectangle is the day's offset from the first day, or -1 for the
        // shared weekend column. Columns after the shared one skip Sunday's offset: a compressed
        // week starting on Friday gives 0, -1, 3, 4, 5, 6.
        FColumnHeaders.emplace_back(r, !compressed || c < saturday ? c : c == saturday ? -1 : c + 1);
    }
    const int gridTop = FHeader.bottom() + 1;
    const int gridHeight = ARect.bottom() - gridTop + 1;
    const std::vector<TSchedulerItem*> items = ItemsBetween(DayMs(first), DayMs(first + weeks * 7));
    for (int w = 0; w < weeks; ++w) {
        const int top = gridTop + gridHeight * w / weeks;
        const int bottom = gridTop + gridHeight * (w + 1) / weeks;
        std::vector<TDayCellLayout> strip;
        for (int i = 0; i < 7; ++i) {
            const int day = first + w * 7 + i;
            int column = i;
            QRect r;
            if (compressed && (i == saturday || i == saturday + 1)) {
                // Saturday above Sunday in one column.
                column = saturday;
                // Sunday's height is taken as bottom minus middle, so it gets the odd pixel and
                // the two halves fill the row exactly.
                const int middle = (top + bottom) / 2;
                r = i == saturday
                        ? QRect(columnLeft(column), top, columnLeft(column + 1) - columnLeft(column), middle - top)
                        : QRect(columnLeft(column), middle, columnLeft(column + 1) - columnLeft(column),
                                bottom - middle);
            } else {
                // Days after the weekend move one column left, because two days share one: with a
                // Friday start, Monday has i = 3 and stands in column 2.
                column = compressed && i > saturday ? i - 1 : i;
                r = QRect(columnLeft(column), top, columnLeft(column + 1) - columnLeft(column), bottom - top);
            }
            // The header stays empty, since the day's number is painted inside the cell; More is
            // filled in once the week's strip has been laid out.
            FCells.push_back(TDayCell{day, r, QRect(), false});
            TDayCellLayout cell;
            cell.Day = day;
            // Keeps the first text line free for the day's number, and the last rows free for the
            // frame line.
            cell.Content = QRect(r.left() + 1, r.top() + lh + 2, r.width() - 2, r.height() - lh - 4);
            strip.push_back(cell);
        }
        LayoutDayCells(strip, items);
        // The week's cells are the last seven in FCells, in the same order as the strip, so the
        // flags can be copied back by position.
        for (int i = 0; i < 7; ++i)
            FCells[FCells.size() - 7 + size_t(i)].More = strip[size_t(i)].More;
    }
}

void TSchedulerMonthView::PaintBackground(QPainter& APainter, bool)
{
    const QFontMetrics fm(APainter.font());
    const TFormatSettings& fs = FormatSettings();
    APainter.fillRect(FHeader, HeaderColor);
    const int first = FirstDay();
    for (const auto& header : FColumnHeaders) {
        QString text;
        if (header.second < 0) {
            text = fs.ShortDayNames.value(dSaturday) + QLatin1Char('/') + fs.ShortDayNames.value(dSunday);
        } else {
            const int day = EditorDayOfWeek(first + header.second);
            text = fs.LongDayNames.value(day);
            if (fm.horizontalAdvance(text) > header.first.width() - 8)
                text = fs.ShortDayNames.value(day);
        }
        APainter.setPen(QColor(0x2B, 0x35, 0x40));
        APainter.drawText(header.first, Qt::AlignCenter, text);
        APainter.setPen(FrameColor);
        APainter.drawLine(header.first.topRight(), header.first.bottomRight());
    }
    APainter.setPen(FrameColor);
    APainter.drawLine(FHeader.bottomLeft(), FHeader.bottomRight());

    const int month = ShownMonth();
    const int today = Today();
    QFont bold = APainter.font();
    bold.setBold(true);
    for (const TDayCell& cell : FCells) {
        const std::int64_t dayStart = DayMs(cell.Day);
        // Selection is tested after the month, so it wins over both the white and the other-month
        // colour.
        QColor back = MonthOfDay(cell.Day) == month ? QColor(Qt::white) : OtherMonthColor;
        if (IsSelectedTime(dayStart, dayStart + MSecsPerDay, -1, true))
            back = SelectionColor;
        APainter.fillRect(cell.Rect, back);
        APainter.setPen(FrameColor);
        // Each cell draws only its right and bottom edges; the left and top ones come from its
        // neighbours and the header line, so no edge is drawn twice as thick.
        APainter.drawLine(cell.Rect.topRight(), cell.Rect.bottomRight());
        APainter.drawLine(cell.Rect.bottomLeft(), cell.Rect.bottomRight());
        // The day's number at the right ("Mar 1" on a month's first day and in the first cell).
        const int dayOfMonth = DayOf(double(cell.Day));
        const QString number = dayOfMonth == 1 || &cell == &FCells.front()
                                   ? FormatDateTime(QStringLiteral("mmm d"), double(cell.Day))
                                   : QString::number(dayOfMonth);
        const QRect line(cell.Rect.left() + 4, cell.Rect.top() + 1, cell.Rect.width() - 8, LineHeight());
        const QFontMetrics boldFm(bold);
        const int numberWidth = boldFm.horizontalAdvance(number);
        if (cell.Day == today) {
            // The mark is 10 pixels wider than the number. As the text line ends 4 pixels short of
            // the cell, the mark ends exactly on the cell's right edge.
            const QRect mark(line.right() - numberWidth - 5, line.top() + 1, numberWidth + 10, line.height() - 2);
            // Keeps the smoothing and the brush from leaking into the frames of later cells. The
            // white pen is set after restore(), which would otherwise undo it.
            APainter.save();
            APainter.setRenderHint(QPainter::Antialiasing);
            APainter.setPen(Qt::NoPen);
            APainter.setBrush(QColor(0x2F, 0x6F, 0xB5));
            APainter.drawRoundedRect(QRectF(mark), mark.height() / 2.0, mark.height() / 2.0);
            APainter.restore();
            APainter.setPen(Qt::white);
        } else {
            APainter.setPen(MonthOfDay(cell.Day) == month ? QColor(0x2B, 0x35, 0x40) : QColor(0x8A, 0x95, 0xA3));
        }
        APainter.setFont(bold);
        APainter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, number);
        APainter.setFont(BaseFont());
        const QString dayText = DayText(cell.Day, false, true, true);
        if (!dayText.isEmpty()) {
            APainter.setPen(DayTextColor);
            // The text gives up the number's width and 12 pixels more, which keeps it off today's
            // mark; max() stops the width from going negative in narrow cells.
            APainter.drawText(
                QRect(line.left(), line.top(), std::max(0, line.width() - numberWidth - 12), line.height()),
                Qt::AlignLeft | Qt::AlignVCenter,
                fm.elidedText(dayText, Qt::ElideRight, std::max(0, line.width() - numberWidth - 12)));
        }
    }
}

// Moves every selected day by whole weeks, so their weekdays and count stay the same. The month
// painted as current changes only when the middle day crosses into another one.
void TSchedulerMonthView::Scroll(int ASteps)
{
    std::vector<int> days = SelectedDayNumbers();
    for (int& d : days)
        d += 7 * ASteps;
    ShowDays(days, TSchedulerViewType::svtMonth);
}
