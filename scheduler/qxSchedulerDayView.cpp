/*
 * Lays out and paints days as columns with a time ruler on the left, repeating the days for each
 * visible resource. DoLayout turns the area, the items and the scroll position into header
 * rectangles, columns, a row height and item pieces; painting and hit testing then read these, so
 * they need a layout first. YOf maps a time of day to a vertical position for all of them, and
 * CellAt goes the other way. The setters and scrolling only change state and call Invalidate. A
 * negative FScrollY means the position has not been chosen yet, and the next layout on screen
 * picks one.
 */
#include "qxSchedulerViews.h"

#include "qxSchedulerDays.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

using namespace TSchedulerDays;

namespace {

const QColor WorkTimeColor(0xFF, 0xFF, 0xFF);
const QColor OffTimeColor(0xF1, 0xF4, 0xF8);
const QColor HourLineColor(0xD5, 0xDC, 0xE4);
const QColor SlotLineColor(0xE8, 0xEC, 0xF1);
const QColor FrameColor(0xC5, 0xCE, 0xD9);
const QColor HeaderColor(0xF1, 0xF4, 0xF8);
const QColor SelectionColor(0xCF, 0xE0, 0xF5);

// Twelve-hour display follows from an am marker in the short time format, in upper or lower case.
bool UsesTwelveHours() { return FormatSettings().ShortTimeFormat.contains(QStringLiteral("am"), Qt::CaseInsensitive); }

}  // namespace

TSchedulerDayView::TSchedulerDayView(TScheduler* AScheduler) : TSchedulerView(AScheduler)
{
    FScrollBar = new QScrollBar(Qt::Vertical, this);
    FScrollBar->hide();
    connect(FScrollBar, &QScrollBar::valueChanged, this, [this](int AValue) {
        // A value equal to the stored position needs no repaint, so only a real move invalidates
        // the view.
        if (AValue != FScrollY) {
            FScrollY = AValue;
            Invalidate();
        }
    });
}

std::vector<int> TSchedulerDayView::Days() const { return SelectedDayNumbers(); }

// Each rectangle runs from the top of the day header to the bottom of the time area. With several
// resources a day comes up once per resource.
std::vector<std::pair<int, QRect>> TSchedulerDayView::LaidOutDays() const
{
    std::vector<std::pair<int, QRect>> days;
    for (const TColumn& column : FColumns)
        days.emplace_back(
            column.Day, QRect(column.Left, FDayHeader.top(), column.Width, FTimeArea.bottom() - FDayHeader.top() + 1));
    return days;
}

// Needs at least one selected day, as front() on an empty list is undefined; the same holds for
// LastVisibleDate.
TDateTime TSchedulerDayView::FirstVisibleDate() const { return double(SelectedDayNumbers().front()); }

TDateTime TSchedulerDayView::LastVisibleDate() const { return double(SelectedDayNumbers().back()); }

// Picks the nearest supported scale. The comparison is strict, so on a tie the earlier candidate
// stays: 45 is as far from 60 as from 30 and gives 30, while 8 gives 10 rather than 6.
void TSchedulerDayView::SetTimeScale(int AMinutes)
{
    static const int scales[] = {60, 30, 15, 10, 6, 5};
    int best = 30;
    for (int s : scales)
        if (std::abs(s - AMinutes) < std::abs(best - AMinutes))
            best = s;
    if (best == FTimeScale)
        return;
    // Keep the time at the top where it was.
    const std::int64_t top =
        VisibleFrom() + (FScrollY < 0 ? 0 : std::int64_t(FScrollY) * SlotLength() / std::max(1, FRowHeight));
    // The top time has to be worked out before this assignment, while the position still counts in
    // old slots. With 22-pixel rows, position 352 is 16 half-hour slots, or 8:00; in quarter-hour
    // slots that is row 32, position 704.
    FTimeScale = best;
    FScrollY = FScrollY < 0 ? -1 : int((top - VisibleFrom()) / SlotLength() * FRowHeight);
    Invalidate();
}

void TSchedulerDayView::SetWorkTimeOnly(bool AValue)
{
    if (AValue == FWorkTimeOnly)
        return;
    FWorkTimeOnly = AValue;
    // The rows now start at another time, so the old position means nothing; the next layout on
    // screen chooses a new one.
    FScrollY = -1;
    Invalidate();
}

// Puts the slot containing the time at the top. With 30-minute slots from midnight and 22-pixel
// rows, 9:20 falls in row 18 and gives 396. Times before the first row give 0; the upper limit is
// applied by DoLayout, which knows the content height.
void TSchedulerDayView::ScrollToTime(TDateTime ATime)
{
    const std::int64_t ms = std::llround(TimePart(ATime) * double(MSecsPerDay));
    FScrollY = int(std::max<std::int64_t>(0, ms - VisibleFrom()) / SlotLength() * FRowHeight);
    Invalidate();
}

std::int64_t TSchedulerDayView::VisibleFrom() const
{
    // Rounds down to a whole slot so that rows start on slot boundaries: work from 8:30 with
    // 60-minute slots starts the view at 8:00.
    return FWorkTimeOnly ? WorkStartMs() / SlotLength() * SlotLength() : 0;
}

std::int64_t TSchedulerDayView::VisibleTo() const
{
    if (!FWorkTimeOnly)
        return MSecsPerDay;
    // Rounds up, so the last partial slot stays visible: a finish at 17:15 with 30-minute slots
    // gives 17:30. The maximum below keeps at least one row, which the clamp in CellAt relies on.
    const std::int64_t to = (WorkFinishMs() + SlotLength() - 1) / SlotLength() * SlotLength();
    return std::max(to, VisibleFrom() + SlotLength());
}

int TSchedulerDayView::RowCount() const { return int((VisibleTo() - VisibleFrom()) / SlotLength()); }

int TSchedulerDayView::YOf(std::int64_t AMsOfDay) const
{
    // Multiplying before dividing keeps the position inside a row: with 22-pixel half-hour rows
    // from midnight, 9:15 is 18.5 rows, or 407 pixels. Paper has no scroll position, so none is
    // subtracted when printing.
    return FTimeArea.top() + int((AMsOfDay - VisibleFrom()) * FRowHeight / SlotLength()) - (FPrinting ? 0 : FScrollY);
}

// Works from the top down because each height depends on the one before: headers, lanes of long
// items, all-day row, time area, row height, scroll bar. Only then is the column width known, and
// the pieces are placed last.
void TSchedulerDayView::DoLayout(const QRect& ARect, bool APrinting)
{
    FPieces.clear();
    FColumns.clear();
    FHiddenItemMarks.clear();
    const int lh = LineHeight();
    const std::vector<int> days = Days();
    std::vector<int> groups = Scheduler()->VisibleResources();
    const bool hasResources = !groups.empty();
    // The single group -1 stands for no resource, so the loops below run once and need no special
    // case.
    if (!hasResources)
        groups = {-1};

    QFont big = BaseFont();
    big.setPixelSize(BaseFont().pixelSize() * 8 / 5);
    QFont small = BaseFont();
    small.setPixelSize(std::max(8, BaseFont().pixelSize() * 4 / 5));
    // The ruler is measured with the same font proportions that PaintBackground draws with; change
    // them in both places or the hours may no longer fit.
    const int rulerWidth =
        QFontMetrics(big).horizontalAdvance(QStringLiteral("00")) +
        QFontMetrics(small).horizontalAdvance(UsesTwelveHours() ? QStringLiteral("pm") : QStringLiteral("00")) + 14;

    int top = ARect.top();
    FResourceHeader =
        hasResources ? QRect(ARect.left() + rulerWidth, top, ARect.width() - rulerWidth, lh + 6) : QRect();
    if (hasResources)
        top += FResourceHeader.height();
    FDayHeader = QRect(ARect.left() + rulerWidth, top, ARect.width() - rulerWidth, lh + 8);
    top += FDayHeader.height();

    // Columns: every day of every resource, resources side by side.
    const int columnCount = int(days.size() * groups.size());
    auto layoutColumns = [&](int AWidth) {
        FColumns.clear();
        for (size_t g = 0; g < groups.size(); ++g)
            for (size_t d = 0; d < days.size(); ++d) {
                const int index = int(g * days.size() + d);
                // Both edges come from the whole width, so rounding leaves no gap at the right:
                // 100 pixels in 3 columns give edges 0, 33, 66 and 100. Group times day count plus
                // day index is the column's position, which the bars and the resource captions
                // count on.
                const int left = ARect.left() + rulerWidth + AWidth * index / columnCount;
                const int right = ARect.left() + rulerWidth + AWidth * (index + 1) / columnCount;
                FColumns.push_back(TColumn{days[d], groups[g], left, right - left});
            }
    };

    // Long items first: their lanes decide the height of the all-day row.
    const std::int64_t rangeFrom = DayMs(days.front());
    const std::int64_t rangeTo = DayMs(days.back() + 1);
    const std::vector<TSchedulerItem*> items = ItemsBetween(rangeFrom, rangeTo);
    struct TBar {
        TSchedulerItem* Item;
        size_t Group;
        int FirstColumn, LastColumn;  // day indexes
    };
    std::vector<TBar> bars;
    int laneCount = 0;
    std::vector<int> lanes;
    for (size_t g = 0; g < groups.size(); ++g) {
        std::vector<std::pair<int, int>> spans;
        std::vector<TBar> groupBars;
        for (TSchedulerItem* item : items) {
            int first = 0, last = 0;
            if (!IsLong(item) || !InResource(item, groups[g]) ||
                !DaysWithin(item, days.front(), days.back(), first, last))
                continue;
            // The days shown need not be consecutive, so the dates are matched against each
            // column. An item that lies wholly in a gap between shown days finds no column and is
            // left out.
            int firstColumn = -1, lastColumn = -1;
            for (size_t d = 0; d < days.size(); ++d)
                if (days[d] >= first && days[d] <= last) {
                    if (firstColumn < 0)
                        firstColumn = int(d);
                    lastColumn = int(d);
                }
            if (firstColumn < 0)
                continue;
            spans.emplace_back(firstColumn, lastColumn);
            groupBars.push_back(TBar{item, g, firstColumn, lastColumn});
        }
        int groupLanes = 0;
        // Lanes are assigned per resource, so bars of different resources can share a lane. The
        // tallest group sets the row's height, and lanes stays parallel to bars, index for index.
        const std::vector<int> groupLaneOf = AssignLanes(spans, groupLanes);
        laneCount = std::max(laneCount, groupLanes);
        bars.insert(bars.end(), groupBars.begin(), groupBars.end());
        lanes.insert(lanes.end(), groupLaneOf.begin(), groupLaneOf.end());
    }
    const int barHeight = lh + 2;
    // The screen shows at most four lanes and bars beyond them get no piece; paper shows all. The
    // row keeps the height of one lane even when it is empty.
    const int shownLanes = APrinting ? laneCount : std::min(laneCount, 4);
    FAllDayArea =
        QRect(ARect.left() + rulerWidth, top, ARect.width() - rulerWidth, std::max(1, shownLanes) * barHeight + 6);
    top += FAllDayArea.height() + 1;
    FTimeArea =
        QRect(ARect.left() + rulerWidth, top, ARect.width() - rulerWidth, std::max(0, ARect.bottom() - top + 1));
    FRuler = QRect(ARect.left(), top, rulerWidth, FTimeArea.height());

    // Rows: a fixed height on screen (stretched when the day fits), the whole range on paper.
    const int rows = RowCount();
    if (APrinting) {
        FRowHeight = std::max(4, FTimeArea.height() / std::max(1, rows));
        // Shrinks or grows the area to whole rows: 48 rows in 700 pixels become 14 pixels each,
        // 672 in all.
        FTimeArea.setHeight(rows * FRowHeight);
        FRuler.setHeight(FTimeArea.height());
    } else {
        // One-hour rows are twice as high as the others. With a line height of 16 that is 44
        // pixels against 22, and more if the rows would otherwise leave the area unfilled.
        const int natural = std::max(lh + 4, 22) * (FTimeScale == 60 ? 2 : 1);
        FRowHeight = std::max(natural, FTimeArea.height() / std::max(1, rows));
    }
    const int contentHeight = rows * FRowHeight;
    const bool scrolls = !APrinting && contentHeight > FTimeArea.height();
    const int scrollWidth = scrolls ? FScrollBar->sizeHint().width() : 0;
    if (!APrinting) {
        const int maxScroll = std::max(0, contentHeight - FTimeArea.height());
        if (FScrollY < 0) {
            // First show: the work start one row from the top.
            const std::int64_t start = std::max(VisibleFrom(), WorkStartMs() - SlotLength());
            // With work from 9:00, half-hour slots and 22-pixel rows, the view opens at 8:30,
            // which is row 17 and position 374. When only work time is shown, the maximum above
            // gives the first row.
            FScrollY = int((start - VisibleFrom()) / SlotLength() * FRowHeight);
        }
        // Scroll and ScrollToTime leave the upper limit open, and a resize can lower it, so the
        // position is clamped at each layout on screen.
        FScrollY = std::clamp(FScrollY, 0, maxScroll);
    }
    layoutColumns(FTimeArea.width() - scrollWidth);
    if (!APrinting) {
        FScrollBar->setVisible(scrolls);
        if (scrolls) {
            // Setting the range or value can emit valueChanged, whose handler would change
            // FScrollY and invalidate the view in the middle of its layout. The range goes before
            // the value because the bar clamps the value to it.
            const QSignalBlocker blocker(FScrollBar);
            FScrollBar->setGeometry(FTimeArea.right() - scrollWidth + 1, FTimeArea.top(), scrollWidth,
                                    FTimeArea.height());
            FScrollBar->setRange(0, contentHeight - FTimeArea.height());
            FScrollBar->setPageStep(FTimeArea.height());
            FScrollBar->setSingleStep(FRowHeight);
            FScrollBar->setValue(FScrollY);
        }
    }

    // All-day bars, one piece per run of adjacent columns.
    for (size_t i = 0; i < bars.size(); ++i) {
        if (lanes[i] >= shownLanes)
            continue;
        const TBar& bar = bars[i];
        int runStart = bar.FirstColumn;
        for (int d = bar.FirstColumn; d <= bar.LastColumn; ++d) {
            // A run ends at the bar's last column or where the next column isn't the next date.
            // With days 10, 11 and 14 shown, an item over all of them gets one piece for 10 and 11
            // and another for 14. Testing the last column first keeps the index d + 1 in range.
            const bool runEnds = d == bar.LastColumn || days[size_t(d) + 1] != days[size_t(d)] + 1;
            if (!runEnds)
                continue;
            const TColumn& first = FColumns[bar.Group * days.size() + size_t(runStart)];
            const TColumn& last = FColumns[bar.Group * days.size() + size_t(d)];
            TPiece piece;
            piece.Item = bar.Item;
            piece.Kind = TPieceKind::pkBar;
            piece.Rect = QRect(first.Left + 3, FAllDayArea.top() + 3 + lanes[i] * barHeight,
                               last.Left + last.Width - first.Left - 6, barHeight - 2);
            // Both flags compare the item with the dates of this piece, so pieces on either side
            // of a gap are marked as continuing towards each other.
            piece.ContinuesBefore = StartOf(bar.Item) < DayMs(days[size_t(runStart)]);
            piece.ContinuesAfter = FinishOf(bar.Item) > DayMs(days[size_t(d)] + 1);
            FPieces.push_back(piece);
            runStart = d + 1;
        }
    }

    // Timed items, side by side where they overlap.
    const std::int64_t from = VisibleFrom(), to = VisibleTo();
    for (const TColumn& column : FColumns) {
        const std::int64_t dayStart = DayMs(column.Day);
        std::vector<TSchedulerItem*> timed;
        bool above = false, below = false;
        for (TSchedulerItem* item : items) {
            if (IsLong(item) || !InResource(item, column.Resource))
                continue;
            // An item without length counts as one millisecond long; otherwise one at midnight
            // would seem to end before its own day and vanish.
            const std::int64_t s = StartOf(item), f = std::max(FinishOf(item), s + 1);
            if (s >= dayStart + MSecsPerDay || f <= dayStart)
                continue;
            // Items wholly outside the visible hours get no piece, only a mark at the top or
            // bottom of the column.
            if (f <= dayStart + from)
                above = true;
            else if (s >= dayStart + to)
                below = true;
            else
                timed.push_back(item);
        }
        const int usable = column.Width - 8;
        size_t clusterBegin = 0;
        while (clusterBegin < timed.size()) {
            // A cluster: items that overlap one another, directly or through others.
            std::vector<std::pair<std::int64_t, std::int64_t>> spans;
            std::int64_t clusterEnd = 0;
            size_t clusterEndIndex = clusterBegin;
            // A cluster grows while the next item starts before the latest end so far, which needs
            // the items in order of start. With 9:00-10:00, 9:30-11:00, 10:30-11:30 and
            // 12:00-13:00, the first three form one cluster and the last starts another.
            for (; clusterEndIndex < timed.size(); ++clusterEndIndex) {
                TSchedulerItem* item = timed[clusterEndIndex];
                const std::int64_t s = std::max(StartOf(item), dayStart + from);
                // Counts at least half a slot, as very short items are drawn taller than their
                // time and must not be covered by the next one.
                const std::int64_t f = std::max(std::min(FinishOf(item), dayStart + to), s + SlotLength() / 2);
                if (clusterEndIndex > clusterBegin && s >= clusterEnd)
                    break;
                clusterEnd = std::max(clusterEnd, f);
                spans.emplace_back(s, f);
            }
            std::vector<std::int64_t> laneEnd;
            std::vector<size_t> laneOf;
            for (const auto& span : spans) {
                size_t lane = 0;
                // Takes the first lane already free at the item's start. In the example above the
                // third item returns to lane 0, free since 10:00, so three items share two lanes
                // and each gets half the width.
                while (lane < laneEnd.size() && laneEnd[lane] > span.first)
                    ++lane;
                if (lane == laneEnd.size())
                    laneEnd.push_back(span.second);
                else
                    laneEnd[lane] = span.second;
                laneOf.push_back(lane);
            }
            const int clusterLanes = int(laneEnd.size());
            for (size_t k = 0; k < spans.size(); ++k) {
                TSchedulerItem* item = timed[clusterBegin + k];
                const int y1 = YOf(spans[k].first - dayStart);
                // The height follows the real finish but never falls below half a row, so a short
                // item can still be seen and clicked.
                const int y2 = std::max(YOf(std::min(FinishOf(item), dayStart + to) - dayStart), y1 + FRowHeight / 2);
                TPiece piece;
                piece.Item = item;
                piece.Kind = TPieceKind::pkTimed;
                piece.Vertical = true;
                piece.Rect = QRect(column.Left + 1 + usable * int(laneOf[k]) / clusterLanes, y1,
                                   usable / clusterLanes - 1, y2 - y1 + 1);
                piece.ContinuesBefore = StartOf(item) < dayStart + from;
                piece.ContinuesAfter = FinishOf(item) > dayStart + to;
                // Cuts off what is scrolled out of the time area; a piece with nothing left is
                // dropped. The continuation flags above depend on the hours shown, not on the
                // scroll position.
                piece.Rect = piece.Rect.intersected(FTimeArea);
                if (!piece.Rect.isEmpty())
                    FPieces.push_back(piece);
            }
            clusterBegin = clusterEndIndex;
        }
        if (above)
            FHiddenItemMarks.emplace_back(QRect(column.Left + column.Width - 16, FTimeArea.top() + 2, 12, 8), true);
        if (below)
            FHiddenItemMarks.emplace_back(QRect(column.Left + column.Width - 16, FTimeArea.bottom() - 9, 12, 8), false);
    }
}

void TSchedulerDayView::PaintBackground(QPainter& APainter, bool)
{
    // The all-day row lies between the day header and the time area, so the bounding rectangle
    // covers it too.
    const QRect whole =
        FRuler.united(FDayHeader).united(FTimeArea).united(FResourceHeader.isNull() ? FDayHeader : FResourceHeader);
    APainter.fillRect(whole, WorkTimeColor);
    TSchedulerStorage* storage = Scheduler()->Storage();
    const size_t dayCount = Days().size();

    // Resource captions over their days.
    if (!FResourceHeader.isNull() && storage) {
        QFont bold = APainter.font();
        bold.setBold(true);
        APainter.save();
        APainter.setFont(bold);
        // Steps one resource at a time, since its days lie next to each other in FColumns; first
        // and last give the caption's width.
        for (size_t i = 0; i < FColumns.size(); i += dayCount) {
            const TColumn& first = FColumns[i];
            const TColumn& last = FColumns[i + dayCount - 1];
            const QRect r(first.Left, FResourceHeader.top(), last.Left + last.Width - first.Left,
                          FResourceHeader.height());
            APainter.fillRect(r, QColor(0xE4, 0xEA, 0xF1));
            APainter.setPen(FrameColor);
            APainter.drawLine(r.bottomLeft(), r.bottomRight());
            APainter.drawLine(r.topRight(), r.bottomRight());
            APainter.setPen(QColor(0x2B, 0x35, 0x40));
            const QString caption = first.Resource >= 0 && first.Resource < storage->ResourceCount()
                                        ? storage->Resources(first.Resource).Caption
                                        : QString();
            APainter.drawText(r, Qt::AlignCenter,
                              QFontMetrics(bold).elidedText(caption, Qt::ElideRight, r.width() - 8));
        }
        APainter.restore();
    }

    // The corner above the ruler.
    APainter.fillRect(
        QRect(FRuler.left(), FResourceHeader.isNull() ? FDayHeader.top() : FResourceHeader.top(), FRuler.width(),
              FTimeArea.top() - (FResourceHeader.isNull() ? FDayHeader.top() : FResourceHeader.top())),
        HeaderColor);

    const QStringList formats = {QStringLiteral("dddd, mmmm d"), QStringLiteral("dddd d"), QStringLiteral("ddd d"),
                                 QStringLiteral("d")};
    // A selection of whole days, midnight to midnight, is shown in the all-day row and leaves the
    // time rows alone; a selection from 9:00 to 9:30 colours time rows instead.
    const bool wholeDaySelection = SelStartMs() % MSecsPerDay == 0 && SelFinishMs() - SelStartMs() >= MSecsPerDay &&
                                   (SelFinishMs() - SelStartMs()) % MSecsPerDay == 0;
    const std::int64_t from = VisibleFrom();
    const int rows = RowCount();
    for (const TColumn& column : FColumns) {
        const QRect header(column.Left, FDayHeader.top(), column.Width, FDayHeader.height());
        PaintDayHeader(APainter, header, column.Day, true, Qt::AlignHCenter, formats);
        const std::int64_t dayStart = DayMs(column.Day);

        const QRect allDay(column.Left, FAllDayArea.top(), column.Width, FAllDayArea.height());
        const bool allDaySelected =
            wholeDaySelection && IsSelectedTime(dayStart, dayStart + MSecsPerDay, column.Resource, true);
        APainter.fillRect(allDay, allDaySelected ? SelectionColor : QColor(0xF7, 0xF9, 0xFB));
        APainter.setPen(FrameColor);
        APainter.drawLine(allDay.topRight(), allDay.bottomRight());

        // Time rows: only those on screen.
        const bool workDay = Scheduler()->IsWorkDay(column.Day);
        // Starts at the row at the top of the area: position 374 with 22-pixel rows gives row 17.
        // The loop stops at the first row below the area.
        const int firstRow = std::max(0, (FPrinting ? 0 : FScrollY) / std::max(1, FRowHeight));
        for (int row = firstRow; row < rows; ++row) {
            const std::int64_t slotStart = from + std::int64_t(row) * SlotLength();
            const int y = YOf(slotStart);
            if (y > FTimeArea.bottom())
                break;
            const QRect cell(column.Left, y, column.Width, FRowHeight);
            const bool work = workDay && slotStart >= WorkStartMs() && slotStart < WorkFinishMs();
            QColor color = work ? WorkTimeColor : OffTimeColor;
            if (!wholeDaySelection &&
                IsSelectedTime(dayStart + slotStart, dayStart + slotStart + SlotLength(), column.Resource, false))
                color = SelectionColor;
            APainter.fillRect(cell.intersected(FTimeArea), color);
            const bool hour = slotStart % 3600000 == 0;
            // A row partly scrolled out has its top edge above the area, and its line would run
            // through the all-day row.
            if (y >= FTimeArea.top()) {
                APainter.setPen(hour ? HourLineColor : SlotLineColor);
                APainter.drawLine(cell.left(), y, cell.right(), y);
            }
        }
        APainter.setPen(FrameColor);
        APainter.drawLine(column.Left + column.Width - 1, FTimeArea.top(), column.Left + column.Width - 1,
                          FTimeArea.bottom());
    }
    // A heavier line between resources.
    if (!FResourceHeader.isNull())
        for (size_t i = dayCount; i < FColumns.size(); i += dayCount) {
            APainter.setPen(QPen(QColor(0x9A, 0xA8, 0xB8), 2));
            APainter.drawLine(FColumns[i].Left, FDayHeader.top(), FColumns[i].Left, FTimeArea.bottom());
        }
    APainter.setPen(QPen(FrameColor, 1));
    APainter.drawLine(FAllDayArea.left(), FAllDayArea.bottom() + 1, FAllDayArea.right(), FAllDayArea.bottom() + 1);

    // The time ruler: the hour large, the minutes small.
    APainter.fillRect(FRuler, HeaderColor);
    QFont big = APainter.font();
    big.setPixelSize(APainter.font().pixelSize() * 8 / 5);
    QFont small = APainter.font();
    small.setPixelSize(std::max(8, APainter.font().pixelSize() * 4 / 5));
    const QFontMetrics bigFm(big), smallFm(small);
    const bool twelve = UsesTwelveHours();
    APainter.save();
    // Needed because the first row may begin above the ruler, and its text would otherwise spill
    // into the header.
    APainter.setClipRect(FRuler.united(FTimeArea));
    for (int row = 0; row < rows; ++row) {
        const std::int64_t slotStart = from + std::int64_t(row) * SlotLength();
        const int y = YOf(slotStart);
        if (y > FRuler.bottom())
            break;
        if (y + FRowHeight < FRuler.top())
            continue;
        const bool hour = slotStart % 3600000 == 0;
        APainter.setPen(FrameColor);
        // Hours get a line across nearly the whole ruler, other slots a short tick at its right
        // edge.
        APainter.drawLine(hour ? FRuler.left() + 4 : FRuler.right() - 6, y, FRuler.right(), y);
        if (!hour && FRowHeight < smallFm.height())
            continue;
        const int h = int(slotStart / 3600000);
        const int minutes = int(slotStart % 3600000 / 60000);
        APainter.setPen(QColor(0x3A, 0x46, 0x54));
        if (hour) {
            // Hours 0 and 12 both read 12 on the twelve-hour clock, told apart by am and pm; 13
            // reads 1.
            const QString hourText = twelve ? QString::number(h % 12 == 0 ? 12 : h % 12)
                                            : QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
            const QString minuteText =
                twelve ? (h < 12 ? QStringLiteral("am") : QStringLiteral("pm")) : QStringLiteral("00");
            const int minuteWidth = smallFm.horizontalAdvance(minuteText);
            APainter.setFont(big);
            APainter.drawText(QRect(FRuler.left(), y + 1, FRuler.width() - minuteWidth - 7, bigFm.height()),
                              Qt::AlignRight | Qt::AlignTop, hourText);
            APainter.setFont(small);
            APainter.drawText(QRect(FRuler.right() - minuteWidth - 5, y + 2, minuteWidth + 2, smallFm.height()),
                              Qt::AlignLeft | Qt::AlignTop, minuteText);
        } else if (FRowHeight >= smallFm.height() + 2 && FTimeScale <= 30) {
            APainter.setFont(small);
            APainter.setPen(QColor(0x7A, 0x86, 0x94));
            APainter.drawText(QRect(FRuler.left(), y + 1, FRuler.width() - 6, smallFm.height()),
                              Qt::AlignRight | Qt::AlignTop,
                              QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0')));
        }
    }
    APainter.restore();
    APainter.setPen(FrameColor);
    APainter.drawLine(FRuler.right(), FRuler.top(), FRuler.right(), FRuler.bottom());
}

void TSchedulerDayView::PaintOverlay(QPainter& APainter, bool APrinting)
{
    for (const auto& mark : FHiddenItemMarks) {
        QPolygon points;
        const QRect& r = mark.first;
        // The flag is true for items above the visible hours, drawn as a triangle pointing up, and
        // false for those below, pointing down.
        if (mark.second)
            points << QPoint(r.center().x(), r.top()) << r.bottomLeft() << r.bottomRight();
        else
            points << r.topLeft() << r.topRight() << QPoint(r.center().x(), r.bottom());
        APainter.save();
        APainter.setRenderHint(QPainter::Antialiasing);
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(QColor(0x5A, 0x6B, 0x7D));
        APainter.drawPolygon(points);
        APainter.restore();
    }
    if (APrinting)
        return;
    // The current time across today's columns.
    const std::int64_t now = Ms(Now());
    const int today = DayOfMSecs(now);
    const std::int64_t time = now - DayMs(today);
    // The line is left out when the time is outside the hours shown, and further down when it is
    // scrolled out of view.
    if (time < VisibleFrom() || time >= VisibleTo())
        return;
    const int y = YOf(time);
    if (y < FTimeArea.top() || y > FTimeArea.bottom())
        return;
    for (const TColumn& column : FColumns)
        if (column.Day == today)
            PaintNowLine(APainter, QPoint(column.Left + 1, y), QPoint(column.Left + column.Width - 2, y));
}

// The horizontal position picks the column and the vertical one the kind of cell. The day header
// and the all-day row both give the whole day; the ruler and the resource header belong to no cell
// and return false, leaving ACell as it was.
bool TSchedulerDayView::CellAt(const QPoint& APos, TCell& ACell) const
{
    const TColumn* column = nullptr;
    for (const TColumn& c : FColumns)
        if (APos.x() >= c.Left && APos.x() < c.Left + c.Width)
            column = &c;
    if (!column)
        return false;
    ACell.Day = column->Day;
    ACell.Resource = column->Resource;
    const std::int64_t dayStart = DayMs(column->Day);
    if (APos.y() >= FTimeArea.top() - 1) {
        // Below the rows (while dragging) counts as the last row.
        const int offset = APos.y() - FTimeArea.top() + (FPrinting ? 0 : FScrollY);
        // With the position at 374 and 22-pixel rows, a point 100 pixels into the area is in row
        // 21, which is 10:30 for half-hour slots from midnight. The clamp keeps drags beyond the
        // last row on that row.
        const int row = std::clamp(offset / std::max(1, FRowHeight), 0, RowCount() - 1);
        ACell.Area = TCellArea::caTime;
        ACell.Start = dayStart + VisibleFrom() + std::int64_t(row) * SlotLength();
        ACell.Finish = ACell.Start + SlotLength();
        return true;
    }
    if (APos.y() >= FDayHeader.top()) {
        ACell.Area = TCellArea::caDay;
        ACell.Start = dayStart;
        ACell.Finish = dayStart + MSecsPerDay;
        return true;
    }
    return false;
}

// The inverse of CellAt for time cells. A negative resource accepts the first column of that day.
// The rectangle follows the scroll position and isn't clipped, so it may lie outside the time
// area; on false, ARect is left unchanged.
bool TSchedulerDayView::CellRectOf(std::int64_t AMoment, int AResource, QRect& ARect) const
{
    const int day = DayOfMSecs(AMoment);
    const std::int64_t time = AMoment - DayMs(day);
    for (const TColumn& column : FColumns) {
        if (column.Day != day || (AResource >= 0 && column.Resource != AResource))
            continue;
        if (time < VisibleFrom() || time >= VisibleTo())
            return false;
        // Rounding from midnight meets the row edges because VisibleFrom is itself a whole number
        // of slots.
        const std::int64_t slotStart = time / SlotLength() * SlotLength();
        ARect = QRect(column.Left, YOf(slotStart), column.Width, FRowHeight);
        return true;
    }
    return false;
}

bool TSchedulerDayView::IsTimeRulerAt(const QPoint& APos) const { return FRuler.contains(APos); }

void TSchedulerDayView::Scroll(int ASteps)
{
    // One step moves two rows. The lower limit matters here because DoLayout would read a negative
    // position as not yet chosen and jump to the start of work.
    FScrollY = std::max(0, FScrollY + ASteps * FRowHeight * 2);
    Invalidate();
}
