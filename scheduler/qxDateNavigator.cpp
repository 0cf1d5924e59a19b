/*
 * Shows a block of month calendars in which the user pages through months and picks days. Months
 * are counted as year * 12 + month index from zero, days as whole day numbers. Painting and hit
 * testing both derive their positions from Metrics() and BlockRect(), so a change to the layout
 * must be made in paintEvent, DayAt, DayRect and WeekNumberAt together. A mouse drag edits
 * FSelectedDays directly and UserSelected() reports the result on release, while the setters go
 * through Changed(), which BeginUpdate and EndUpdate can hold back.
 */
#include "qxDateNavigator.h"

#include "SchedulerLog.h"
#include "qxException.h"
#include "qxForms.h"
#include "qxScheduler.h"
#include "qxSchedulerDays.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

using namespace TSchedulerDays;

namespace {

const QColor TitleColor(0xE4, 0xEA, 0xF1);
const QColor SelectedColor(0x2F, 0x6F, 0xB5);
const QColor TodayColor(0xE0, 0x50, 0x2F);

}  // namespace

// The selection starts with today and is never left empty afterwards: SetDays ignores an empty
// list and a Ctrl click keeps the last day. FirstSelectedDay and LastSelectedDay rely on this.
TDateNavigator::TDateNavigator(QWidget* AParent) : QWidget(AParent)
{
    const int today = Today();
    FFirstMonth = MonthOfDay(today);
    FSelectedDays = {today};
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Worked out anew on each call, so a changed font or option needs no cache to be cleared. With a
// text height of 16 and "00" 14 wide, a cell is 24 by 20 and a block 178 by 172, or 200 wide with
// week numbers.
TDateNavigator::TMetrics TDateNavigator::Metrics() const
{
    const QFontMetrics fm(font());
    TMetrics m;
    m.CellWidth = fm.horizontalAdvance(QStringLiteral("00")) + 10;
    m.CellHeight = fm.height() + 4;
    m.TitleHeight = fm.height() + 8;
    m.WeekNumberWidth = FShowWeekNumbers ? fm.horizontalAdvance(QStringLiteral("00")) + 8 : 0;
    // Seven day columns plus a margin of 5 on either side; the left one is the + 5 found in the
    // hit tests and the painting.
    m.BlockWidth = m.WeekNumberWidth + 7 * m.CellWidth + 10;
    // Seven rows are the weekday names and six weeks. The spare 8 pixels include the gap of 2
    // below the names.
    m.BlockHeight = m.TitleHeight + 7 * m.CellHeight + 8;
    return m;
}

QSize TDateNavigator::MonthSize() const
{
    const TMetrics m = Metrics();
    return QSize(m.BlockWidth, m.BlockHeight);
}

QSize TDateNavigator::sizeHint() const
{
    const QSize month = MonthSize();
    return QSize(month.width() * FColCount, month.height() * FRowCount);
}

// The same as the hint, so layouts are asked not to squeeze the months.
QSize TDateNavigator::minimumSizeHint() const { return sizeHint(); }

void TDateNavigator::SetRowCount(int AValue)
{
    FRowCount = std::clamp(AValue, 1, 12);
    // The size hint depends on the row count, so the layout must be told as well as the picture
    // redrawn.
    updateGeometry();
    Changed();
}

void TDateNavigator::SetColCount(int AValue)
{
    FColCount = std::clamp(AValue, 1, 12);
    updateGeometry();
    Changed();
}

// The first day of the first visible month, not the selected day.
TDateTime TDateNavigator::Date() const { return double(FirstDayOfMonth(FFirstMonth)); }

// Scrolls without touching the selection. If the month is already visible nothing moves, so Date()
// may go on returning an earlier month.
void TDateNavigator::SetDate(TDateTime ADate) { EnsureVisible(DayOfMSecs(DateTimeToLinearMSecs(ADate))); }

TDateTime TDateNavigator::LastVisibleDate() const
{
    // Row and column counts multiply to the number of months, and the last one is included: six
    // months from January 2024 (24288) end at 24293, June 2024.
    const int last = FFirstMonth + FRowCount * FColCount - 1;
    return double(FirstDayOfMonth(last) + DaysInMonth(last) - 1);
}

QList<TDateTime> TDateNavigator::SelectedDays() const
{
    QList<TDateTime> days;
    for (int d : FSelectedDays)
        days << double(d);
    return days;
}

TDateTime TDateNavigator::FirstSelectedDay() const { return double(FSelectedDays.front()); }

TDateTime TDateNavigator::LastSelectedDay() const { return double(FSelectedDays.back()); }

void TDateNavigator::SelectDays(TDateTime AFirst, TDateTime ALast)
{
    // The ends may come in either order and with a time of day; both are reduced to whole days and
    // included. From the 10th to the 7th selects 7, 8, 9 and 10.
    const int first = DayOfMSecs(DateTimeToLinearMSecs(std::min(AFirst, ALast)));
    const int last = DayOfMSecs(DateTimeToLinearMSecs(std::max(AFirst, ALast)));
    std::vector<int> days;
    for (int d = first; d <= last; ++d)
        days.push_back(d);
    SetDays(days);
}

// The days may have gaps, repeats and any order, since SetDays tidies them. An empty list keeps
// the present selection.
void TDateNavigator::SetSelectedDays(const QList<TDateTime>& ADays)
{
    std::vector<int> days;
    for (TDateTime d : ADays)
        days.push_back(DayOfMSecs(DateTimeToLinearMSecs(d)));
    SetDays(days);
}

// Replaces the selection and keeps it sorted and free of repeats, which the binary search in
// paintEvent and the first and last day depend on. It emits no signal; UserSelected does that for
// user actions.
void TDateNavigator::SetDays(std::vector<int> ADays)
{
    // unique removes only neighbouring repeats, so sorting comes first: {5, 3, 5} becomes {3, 5,
    // 5} and then {3, 5}.
    std::sort(ADays.begin(), ADays.end());
    ADays.erase(std::unique(ADays.begin(), ADays.end()), ADays.end());
    if (ADays.empty())
        return;
    FSelectedDays = std::move(ADays);
    // The months stay while any selected day shows in them.
    const int visibleTo = FFirstMonth + FRowCount * FColCount;
    // A day counts as showing by its own month, so one seen merely as a grey neighbour day does
    // not hold the months in place. Otherwise the month of the earliest selected day moves to the
    // first block.
    if (std::none_of(FSelectedDays.begin(), FSelectedDays.end(), [&](int ADay) {
            const int month = MonthOfDay(ADay);
            return month >= FFirstMonth && month < visibleTo;
        }))
        FFirstMonth = MonthOfDay(FSelectedDays.front());
    Changed();
}

void TDateNavigator::EnsureVisible(int ADay)
{
    const int month = MonthOfDay(ADay);
    // The upper bound is exclusive. A month outside the range becomes the first block, whichever
    // side it came from.
    if (month < FFirstMonth || month >= FFirstMonth + FRowCount * FColCount) {
        FFirstMonth = month;
        Changed();
    }
}

void TDateNavigator::SetStartOfWeek(TEditorStartOfWeek AValue)
{
    FStartOfWeek = AValue;
    Changed();
}

void TDateNavigator::SetFirstWeekOfYear(TEditorFirstWeekOfYear AValue)
{
    FFirstWeekOfYear = AValue;
    Changed();
}

void TDateNavigator::SetShowWeekNumbers(bool AValue)
{
    FShowWeekNumbers = AValue;
    // The week-number column adds to the block width, so the size hint changes too.
    updateGeometry();
    Changed();
}

// The function is called for each day drawn, at every repaint, so it should be quick. An empty
// function means no bold days.
void TDateNavigator::SetBoldDayFunction(std::function<bool(TDateTime)> AFunction)
{
    FBoldDayFunction = std::move(AFunction);
    Changed();
}

void TDateNavigator::BeginUpdate() { ++FUpdateCount; }

void TDateNavigator::EndUpdate()
{
    // Every EndUpdate needs an earlier BeginUpdate; a surplus call throws before the counter could
    // drop below zero.
    if (FUpdateCount == 0)
        throw EListError(QStringLiteral("Unbalanced stack or queue operation"));
    // Pairs may be nested, and just the outermost end repaints, if something changed meanwhile.
    // After two begins and a SetDate that moves the months, the first end lowers the count to 1
    // and the second repaints.
    if (--FUpdateCount == 0 && FChangedInUpdate) {
        FChangedInUpdate = false;
        update();
    }
}

// PageBy and the mouse handlers call update() themselves, so what the user does is shown even
// during a BeginUpdate.
void TDateNavigator::Changed()
{
    if (FUpdateCount > 0)
        FChangedInUpdate = true;
    else
        update();
}

// Months run left to right and then down: with three columns, row 1 and column 2 show the first
// month plus 5.
int TDateNavigator::MonthOfBlock(int ARow, int ACol) const { return FFirstMonth + ARow * FColCount + ACol; }

QRect TDateNavigator::BlockRect(int ARow, int ACol) const
{
    const TMetrics m = Metrics();
    // The months are centred across the widget and start at its top. If it is narrower than they
    // are, they begin at the left edge rather than at a negative position.
    const int left = std::max(0, (width() - m.BlockWidth * FColCount) / 2);
    return QRect(left + ACol * m.BlockWidth, ARow * m.BlockHeight, m.BlockWidth, m.BlockHeight);
}

// The grid starts with the week that holds the 1st, so its first cells can belong to the previous
// month.
int TDateNavigator::FirstDayOfBlock(int ABlockMonth) const
{
    return WeekStart(FirstDayOfMonth(ABlockMonth), FStartOfWeek);
}

// Leaves ADay untouched when it returns false, which happens for titles, weekday names, margins
// and cells that show no day.
bool TDateNavigator::DayAt(const QPoint& APos, TDateTime& ADay) const
{
    const TMetrics m = Metrics();
    for (int r = 0; r < FRowCount; ++r)
        for (int c = 0; c < FColCount; ++c) {
            const QRect block = BlockRect(r, c);
            if (!block.contains(APos))
                continue;
            const int gridLeft = block.left() + 5 + m.WeekNumberWidth;
            const int gridTop = block.top() + m.TitleHeight + m.CellHeight + 2;
            // Needed before dividing, because integer division rounds towards zero: 3 pixels left
            // of the grid would otherwise count as column 0.
            if (APos.x() < gridLeft || APos.y() < gridTop)
                return false;
            const int col = (APos.x() - gridLeft) / m.CellWidth;
            const int row = (APos.y() - gridTop) / m.CellHeight;
            if (col > 6 || row > 5)
                return false;
            const int month = MonthOfBlock(r, c);
            // With cells of 24 by 20, a point 53 right and 45 below the grid corner is column 2,
            // row 2, so 16 days after the first cell.
            const int day = FirstDayOfBlock(month) + row * 7 + col;
            const bool firstBlock = r == 0 && c == 0;
            const bool lastBlock = r == FRowCount - 1 && c == FColCount - 1;
            const int monthStart = FirstDayOfMonth(month);
            // Days of neighbouring months exist only before the first block's month and after the
            // last block's. paintEvent uses the same rule, so a day that is not drawn cannot be
            // picked.
            if ((day < monthStart && !firstBlock) || (day >= monthStart + DaysInMonth(month) && !lastBlock))
                return false;
            ADay = double(day);
            return true;
        }
    return false;
}

// Finds the cell in the day's own month. A day whose month is not visible gives an empty
// rectangle, even if it appears as a grey neighbour day.
QRect TDateNavigator::DayRect(TDateTime ADay) const
{
    const TMetrics m = Metrics();
    const int day = DayOfMSecs(DateTimeToLinearMSecs(ADay));
    for (int r = 0; r < FRowCount; ++r)
        for (int c = 0; c < FColCount; ++c) {
            const int month = MonthOfBlock(r, c);
            if (MonthOfDay(day) != month)
                continue;
            const QRect block = BlockRect(r, c);
            // Counted from the first cell, the remainder by 7 is the column and the quotient the
            // row: 16 gives column 2, row 2.
            const int index = day - FirstDayOfBlock(month);
            return QRect(block.left() + 5 + m.WeekNumberWidth + index % 7 * m.CellWidth,
                         block.top() + m.TitleHeight + m.CellHeight + 2 + index / 7 * m.CellHeight, m.CellWidth,
                         m.CellHeight);
        }
    return {};
}

bool TDateNavigator::WeekNumberAt(const QPoint& APos, int& AWeekStart) const
{
    if (!FShowWeekNumbers)
        return false;
    const TMetrics m = Metrics();
    for (int r = 0; r < FRowCount; ++r)
        for (int c = 0; c < FColCount; ++c) {
            const QRect block = BlockRect(r, c);
            const QRect numbers(block.left() + 5, block.top() + m.TitleHeight + m.CellHeight + 2, m.WeekNumberWidth,
                                6 * m.CellHeight);
            if (!numbers.contains(APos))
                continue;
            const int row = (APos.y() - numbers.top()) / m.CellHeight;
            // The contains test above keeps the row between 0 and 5; the result is the day number
            // that begins that week.
            AWeekStart = FirstDayOfBlock(MonthOfBlock(r, c)) + row * 7;
            return true;
        }
    return false;
}

// The result doubles as the month step for PageBy: -1 back, 1 forward, 0 for no arrow. With a
// single column both arrows lie in the same title.
int TDateNavigator::ArrowAt(const QPoint& APos) const
{
    const TMetrics m = Metrics();
    const QRect first = BlockRect(0, 0);
    const QRect last = BlockRect(0, FColCount - 1);
    if (QRect(first.left(), first.top(), m.TitleHeight + 4, m.TitleHeight).contains(APos))
        return -1;
    if (QRect(last.right() - m.TitleHeight - 4, last.top(), m.TitleHeight + 4, m.TitleHeight).contains(APos))
        return 1;
    return 0;
}

void TDateNavigator::PageBy(int AMonths)
{
    // In this numbering 12 is January of year 1 and 9999 * 12 + 11 is December 9999. PeriodChanged
    // is emitted even if the limit kept the month where it was.
    FFirstMonth = std::clamp(FFirstMonth + AMonths, 12, 9999 * 12 + 11);
    update();
    Application::Guarded([this] { emit PeriodChanged(); });
}

void TDateNavigator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const TMetrics m = Metrics();
    const TFormatSettings& fs = FormatSettings();
    QFont bold = font();
    bold.setBold(true);
    QFont small = font();
    // QFontInfo gives real pixels, whereas QFont::pixelSize() is -1 for a font set in points. A
    // 13-pixel font gives 10 here, and the size never falls below 8.
    small.setPixelSize(std::max(8, QFontInfo(font()).pixelSize() * 4 / 5));
    const int today = Today();
    for (int r = 0; r < FRowCount; ++r)
        for (int c = 0; c < FColCount; ++c) {
            const QRect block = BlockRect(r, c);
            const int month = MonthOfBlock(r, c);
            const QRect title(block.left() + 2, block.top() + 2, block.width() - 4, m.TitleHeight - 2);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(TitleColor);
            painter.drawRoundedRect(QRectF(title), 3, 3);
            // Smoothing is meant for the rounded title; the straight lines and frames below stay
            // sharp without it.
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setFont(bold);
            painter.setPen(QColor(0x2B, 0x35, 0x40));
            painter.drawText(title, Qt::AlignCenter,
                             fs.LongMonthNames.value(month % 12) + QLatin1Char(' ') + QString::number(month / 12));
            // Paging arrows on the first and the last month of the top row.
            auto arrow = [&](bool ALeft) {
                const int cx = ALeft ? title.left() + m.TitleHeight / 2 + 2 : title.right() - m.TitleHeight / 2 - 2;
                const int cy = title.center().y();
                const int h = std::max(3, m.TitleHeight / 5);
                QPolygon points;
                if (ALeft)
                    points << QPoint(cx - h, cy) << QPoint(cx + h, cy - 2 * h) << QPoint(cx + h, cy + 2 * h);
                else
                    points << QPoint(cx + h, cy) << QPoint(cx - h, cy - 2 * h) << QPoint(cx - h, cy + 2 * h);
                // Keeps the arrow's pen, brush and smoothing from leaking into the rest of the
                // block.
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(0x4A, 0x5A, 0x6A));
                painter.drawPolygon(points);
                painter.restore();
            };
            if (r == 0 && c == 0)
                arrow(true);
            if (r == 0 && c == FColCount - 1)
                arrow(false);

            const int gridLeft = block.left() + 5 + m.WeekNumberWidth;
            const int headerTop = block.top() + m.TitleHeight;
            painter.setFont(small);
            for (int j = 0; j < 7; ++j) {
                // The week's first day is an index into the day names and wraps around: starting
                // at 1, the columns are 1 to 6 and then 0.
                const int weekday = (int(FStartOfWeek) + j) % 7;
                painter.setPen(QColor(0x5A, 0x65, 0x73));
                painter.drawText(QRect(gridLeft + j * m.CellWidth, headerTop, m.CellWidth, m.CellHeight),
                                 Qt::AlignCenter, fs.ShortDayNames.value(weekday).left(2));
            }
            painter.setPen(QColor(0xC5, 0xCE, 0xD9));
            painter.drawLine(gridLeft, headerTop + m.CellHeight, gridLeft + 7 * m.CellWidth, headerTop + m.CellHeight);
            const int gridTop = headerTop + m.CellHeight + 2;
            const int first = FirstDayOfBlock(month);
            const int monthStart = FirstDayOfMonth(month);
            const int monthEnd = monthStart + DaysInMonth(month);
            const bool firstBlock = r == 0 && c == 0;
            const bool lastBlock = r == FRowCount - 1 && c == FColCount - 1;
            for (int row = 0; row < 6; ++row) {
                const int rowStart = first + row * 7;
                // Decides whether a row gets a week number. If a month of 28 days begins exactly
                // on the first weekday, rows 4 and 5 hold none of its days and stay blank, except
                // in the last block, where the following days fill them.
                const bool rowShown = (rowStart < monthEnd && rowStart + 7 > monthStart) ||
                                      (lastBlock && rowStart >= monthEnd) || (firstBlock && rowStart < monthStart);
                if (FShowWeekNumbers && rowShown) {
                    painter.setFont(small);
                    painter.setPen(QColor(0x8A, 0x95, 0xA3));
                    painter.drawText(
                        QRect(block.left() + 5, gridTop + row * m.CellHeight, m.WeekNumberWidth - 4, m.CellHeight),
                        Qt::AlignRight | Qt::AlignVCenter,
                        QString::number(WeekOfYear(first + row * 7, FStartOfWeek, FFirstWeekOfYear)));
                }
                for (int j = 0; j < 7; ++j) {
                    const int day = first + row * 7 + j;
                    const bool inMonth = day >= monthStart && day < monthEnd;
                    if (!inMonth && !(day < monthStart && firstBlock) && !(day >= monthEnd && lastBlock))
                        continue;
                    const QRect cell(gridLeft + j * m.CellWidth, gridTop + row * m.CellHeight, m.CellWidth,
                                     m.CellHeight);
                    const bool selected = std::binary_search(FSelectedDays.begin(), FSelectedDays.end(), day);
                    if (selected)
                        painter.fillRect(cell.adjusted(1, 0, 0, 0), SelectedColor);
                    bool isBold = false;
                    if (FBoldDayFunction) {
                        // An exception must not escape from a Qt event handler. The failure is
                        // logged, the day is drawn in the normal font and painting goes on.
                        try {
                            isBold = FBoldDayFunction(double(day));
                        } catch (...) {
                            qCWarning(lcScheduler) << "The date navigator's bold-day function failed";
                        }
                    }
                    // Set again for each cell, since the one before may have been bold.
                    painter.setFont(isBold ? bold : font());
                    painter.setPen(selected  ? QColor(Qt::white)
                                   : inMonth ? QColor(0x1E, 0x24, 0x2B)
                                             : QColor(0xA0, 0xA8, 0xB3));
                    painter.drawText(cell, Qt::AlignCenter, QString::number(DayOf(double(day))));
                    if (day == today) {
                        painter.setPen(QPen(TodayColor, 1));
                        painter.setBrush(Qt::NoBrush);
                        // drawRect with a 1-pixel pen reaches one pixel beyond the rectangle's
                        // width and height, so right and bottom are pulled in to keep the frame
                        // inside the cell. Drawn last, it also shows on a selected day.
                        painter.drawRect(cell.adjusted(1, 0, -1, -1));
                    }
                }
            }
        }
}

void TDateNavigator::mousePressEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() != Qt::LeftButton)
        return;
    const QPoint pos = AEvent->position().toPoint();
    // Arrows are tested first, then week numbers, then days. The first two act at once and start
    // no drag.
    if (const int arrow = ArrowAt(pos)) {
        PageBy(arrow);
        return;
    }
    int weekStart = 0;
    if (WeekNumberAt(pos, weekStart)) {
        UserSelected(
            {weekStart, weekStart + 1, weekStart + 2, weekStart + 3, weekStart + 4, weekStart + 5, weekStart + 6});
        return;
    }
    TDateTime date = 0;
    if (!DayAt(pos, date))
        return;
    const int day = int(date);
    FSelecting = true;
    // With Ctrl held the click toggles one day, and mouse moves are ignored until the button is
    // released.
    FPressToggle = AEvent->modifiers() & Qt::ControlModifier;
    FPressSelection = FSelectedDays;
    if (FPressToggle) {
        // Removes the day if it was selected, unless it is the last one left, and adds it if not.
        // From {3, 7}, Ctrl on 5 gives {3, 7, 5}, which the sort below puts in order.
        auto it = std::find(FPressSelection.begin(), FPressSelection.end(), day);
        if (it != FPressSelection.end() && FPressSelection.size() > 1)
            FPressSelection.erase(it);
        else if (it == FPressSelection.end())
            FPressSelection.push_back(day);
        std::sort(FPressSelection.begin(), FPressSelection.end());
        FSelectedDays = FPressSelection;
    } else if (AEvent->modifiers() & Qt::ShiftModifier) {
        // Shift extends from the earliest selected day: with 10 to 12 selected, a click on 15
        // gives 10 to 15. The range is filled by the move handler, which works because FSelecting
        // is already set.
        FAnchorDay = FSelectedDays.front();
        mouseMoveEvent(AEvent);
    } else {
        FAnchorDay = day;
        FSelectedDays = {day};
    }
    update();
}

void TDateNavigator::mouseMoveEvent(QMouseEvent* AEvent)
{
    if (!FSelecting || FPressToggle)
        return;
    TDateTime date = 0;
    if (!DayAt(AEvent->position().toPoint(), date))
        return;
    const int day = int(date);
    std::vector<int> days;
    // Rebuilt from the anchor at each move, so dragging back shrinks the range and crossing the
    // anchor turns it round. Where there is no day, the previous range stays.
    for (int d = std::min(day, FAnchorDay); d <= std::max(day, FAnchorDay); ++d)
        days.push_back(d);
    // Moves within one cell cause no repaint.
    if (days != FSelectedDays) {
        FSelectedDays = days;
        update();
    }
}

void TDateNavigator::mouseReleaseEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() != Qt::LeftButton || !FSelecting)
        return;
    // Cleared before reporting, so code run by the report already finds the drag finished.
    FSelecting = false;
    UserSelected(FSelectedDays);
}

void TDateNavigator::wheelEvent(QWheelEvent* AEvent)
{
    // One wheel notch is 120. Turning up is positive and goes back in time: 240 moves two months
    // earlier, and less than 120 does nothing.
    const int steps = AEvent->angleDelta().y() / 120;
    if (steps != 0)
        PageBy(-steps);
    AEvent->accept();
}

void TDateNavigator::changeEvent(QEvent* AEvent)
{
    // The cell sizes come from the font, so the layout has to ask for the size hint again.
    if (AEvent->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(AEvent);
}

void TDateNavigator::UserSelected(std::vector<int> ADays)
{
    // With a scheduler attached, the choice is handed to it instead of being stored by SetDays
    // here.
    if (FScheduler)
        FScheduler->NavigatorSelected(ADays);
    else
        SetDays(std::move(ADays));
    update();
    // Sent after the selection has been handed on. It carries just the first and last day, so gaps
    // between them must be read from SelectedDays().
    Application::Guarded([this] { emit SelectionChanged(FirstSelectedDay(), LastSelectedDay()); });
}
