/*
 * Shows a run of days side by side on one horizontal time line, with a row per resource and
 * overlapping items stacked in lanes. The setters store a value and invalidate; DoLayout then
 * works out slot width, scroll position, rows and item pieces. XOf, the painting and the hit tests
 * read those results, so a layout has to come before them. XOf turns a moment in milliseconds into
 * a pixel, and CellAt goes the other way. A negative FScrollX asks the next screen layout to
 * choose the starting position.
 */
#include "qxSchedulerViews.h"

#include "qxSchedulerDays.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

using namespace TSchedulerDays;

namespace {

const QColor FrameColor(0xC5, 0xCE, 0xD9);
const QColor HeaderColor(0xF1, 0xF4, 0xF8);
const QColor OffTimeColor(0xF1, 0xF4, 0xF8);
const QColor HourLineColor(0xD5, 0xDC, 0xE4);
const QColor DayLineColor(0x9A, 0xA8, 0xB8);
const QColor SelectionColor(0xCF, 0xE0, 0xF5);

}  // namespace

TSchedulerTimeGridView::TSchedulerTimeGridView(TScheduler* AScheduler) : TSchedulerView(AScheduler)
{
    FScrollBar = new QScrollBar(Qt::Horizontal, this);
    FScrollBar->hide();
    connect(FScrollBar, &QScrollBar::valueChanged, this, [this](int AValue) {
        // A value equal to FScrollX needs no new layout.
        if (AValue != FScrollX) {
            FScrollX = AValue;
            Invalidate();
        }
    });
}

// Follows the first selected day until SetVisibleStart fixes a date; the selection must hold at
// least one day then.
TDateTime TSchedulerTimeGridView::VisibleStart() const
{
    return double(FVisibleStartSet ? FVisibleStart : SelectedDayNumbers().front());
}

void TSchedulerTimeGridView::SetVisibleStart(TDateTime ADate)
{
    // Any time of day in the date is dropped, so the line begins at a midnight.
    FVisibleStart = DayOfMSecs(Ms(ADate));
    FVisibleStartSet = true;
    FScrollX = -1;
    Invalidate();
}

TDateTime TSchedulerTimeGridView::FirstVisibleDate() const { return VisibleStart(); }

// Inclusive: with 7 days from day 100 the last is 106.
TDateTime TSchedulerTimeGridView::LastVisibleDate() const { return VisibleStart() + DayCount - 1; }

void TSchedulerTimeGridView::SetWorkTimeOnly(bool AValue)
{
    FWorkTimeOnly = AValue;
    FScrollX = -1;
    Invalidate();
}

void TSchedulerTimeGridView::SetTimeScale(int AMinutes)
{
    // Snaps to the three supported scales: 22 gives 15, 23 to 44 give 30, 45 and more give 60. The
    // old scroll offset was measured in other slot widths, so it is reset.
    FTimeScale = AMinutes >= 45 ? 60 : AMinutes >= 23 ? 30 : 15;
    FScrollX = -1;
    Invalidate();
}

// Where the shown part of a day begins, in milliseconds after midnight. It is rounded down to a
// whole slot: work from 8:30 with one-hour slots starts the day at 8:00.
std::int64_t TSchedulerTimeGridView::DayFrom() const
{
    return FWorkTimeOnly ? WorkStartMs() / SlotLength() * SlotLength() : 0;
}

std::int64_t TSchedulerTimeGridView::DayTo() const
{
    if (!FWorkTimeOnly)
        return MSecsPerDay;
    // Rounded up, so work until 17:15 with one-hour slots ends the day at 18:00. The maximum keeps
    // at least one slot even when the finish is not after the start, so the slot count never
    // reaches zero.
    return std::max((WorkFinishMs() + SlotLength() - 1) / SlotLength() * SlotLength(), DayFrom() + SlotLength());
}

int TSchedulerTimeGridView::SlotsPerDay() const { return int((DayTo() - DayFrom()) / SlotLength()); }

// Maps a moment to a pixel. With one-hour slots of 64 pixels and full days, 9:30 on the second day
// lies 24 * 64 + 608 = 2144 pixels from the start of the line, less the scroll offset. Times in
// hidden hours move to the nearer edge of their day's shown part.
int TSchedulerTimeGridView::XOf(std::int64_t AMoment) const
{
    const int start = int(VisibleStart());
    // The upper bound is the day after the last one, so that the exclusive end of the range maps
    // to the right end of the line.
    const int day = std::clamp(DayOfMSecs(AMoment), start, start + DayCount);
    // Moments off the line sit at its ends.
    const std::int64_t time =
        day == DayOfMSecs(AMoment) ? std::clamp(AMoment - DayMs(day), DayFrom(), DayTo()) : DayFrom();
    const int dayWidth = SlotsPerDay() * FSlotWidth;
    // Multiplied before dividing, in 64 bits, so positions inside a slot are kept.
    return FGrid.left() + (day - start) * dayWidth + int((time - DayFrom()) * FSlotWidth / SlotLength()) -
           (FPrinting ? 0 : FScrollX);
}

void TSchedulerTimeGridView::DoLayout(const QRect& ARect, bool APrinting)
{
    FPieces.clear();
    FRows.clear();
    FRowHeights.clear();
    const int lh = LineHeight();
    const QFontMetrics fm(BaseFont());
    std::vector<int> resources = Scheduler()->VisibleResources();
    const bool hasResources = !resources.empty();
    // The single row -1 stands for a view without resources, so the loops below have a row to fill
    // and the division by the row count is valid.
    if (!hasResources)
        resources = {-1};
    int nameWidth = 0;
    if (hasResources) {
        TSchedulerStorage* storage = Scheduler()->Storage();
        for (int r : resources)
            nameWidth = std::max(nameWidth, fm.horizontalAdvance(storage->Resources(r).Caption));
        // Names get at most a quarter of the width; PaintBackground elides longer ones.
        nameWidth = std::min(nameWidth + 16, ARect.width() / 4);
    }
    const int scrollHeight = APrinting ? 0 : FScrollBar->sizeHint().height();
    FDayHeader = QRect(ARect.left() + nameWidth, ARect.top(), ARect.width() - nameWidth, lh + 8);
    FTimeHeader = QRect(FDayHeader.left(), FDayHeader.bottom() + 1, FDayHeader.width(), lh + 2);
    // QRect's bottom() is the last row inside the rectangle, hence the + 1 for the top. The height
    // leaves exactly the scroll bar's strip free below.
    FGrid = QRect(FDayHeader.left(), FTimeHeader.bottom() + 1, FDayHeader.width(),
                  ARect.bottom() - FTimeHeader.bottom() - scrollHeight);
    FResourceNames = QRect(ARect.left(), FGrid.top(), nameWidth, FGrid.height());

    const int slotCount = SlotsPerDay();
    const int hourLabel = fm.horizontalAdvance(TimeText(DayMs(0) + 10 * 3600000LL)) + 10;
    // The text of ten o'clock sets the least width: a 70-pixel label gives 70 for hour slots and
    // 70 / 2 + 4 = 39 for half-hour slots. Quarter-hour slots are fixed at 26.
    FSlotWidth = FTimeScale == 60 ? std::max(hourLabel, 64) : FTimeScale == 30 ? std::max(hourLabel / 2 + 4, 36) : 26;
    const int start = int(VisibleStart());
    // Partly shown days count as whole: a view 1000 pixels wide with days of 640 prints 2 days. On
    // a grid of 2000 pixels with 10 slots a day, each slot then becomes 2000 / 20 = 100 wide.
    if (APrinting) {
        // The days the screen shows, stretched over the page.
        const int shownDays =
            std::clamp((width() + slotCount * FSlotWidth - 1) / std::max(1, slotCount * FSlotWidth), 1, DayCount);
        FSlotWidth = std::max(4, FGrid.width() / (shownDays * slotCount));
    } else {
        const int total = DayCount * slotCount * FSlotWidth;
        const int maxScroll = std::max(0, total - FGrid.width());
        // Opens one hour before work starts: for 8:00 with 64-pixel hour slots that is 7 * 64 =
        // 448. With working time only, the line already starts there.
        if (FScrollX < 0)
            FScrollX = FWorkTimeOnly
                           ? 0
                           : int((std::max<std::int64_t>(WorkStartMs() - 3600000, 0)) / SlotLength() * FSlotWidth);
        // Also brings back an offset that Scroll or a resized view has left beyond the end.
        FScrollX = std::clamp(FScrollX, 0, maxScroll);
        // Without the blocker, setRange and setValue would call the scroll handler, which changes
        // FScrollX and invalidates in the middle of the layout.
        const QSignalBlocker blocker(FScrollBar);
        FScrollBar->setGeometry(FGrid.left(), FGrid.bottom() + 1, FGrid.width(), scrollHeight);
        FScrollBar->setRange(0, maxScroll);
        FScrollBar->setPageStep(FGrid.width());
        FScrollBar->setSingleStep(FSlotWidth);
        FScrollBar->setValue(FScrollX);
        FScrollBar->show();
    }

    // Rows: one per resource; items that overlap stack in lanes.
    const std::int64_t from = DayMs(start), to = DayMs(start + DayCount);
    const std::vector<TSchedulerItem*> items = ItemsBetween(from, to);
    // Right is exclusive: the first pixel after the bar.
    struct TBar {
        TSchedulerItem* Item;
        int Left, Right;
    };
    std::vector<std::vector<TBar>> rowBars(resources.size());
    std::vector<std::vector<int>> rowLanes(resources.size());
    std::vector<int> laneCounts(resources.size(), 0);
    for (size_t r = 0; r < resources.size(); ++r) {
        std::vector<std::pair<int, int>> spans;
        for (TSchedulerItem* item : items) {
            if (!InResource(item, resources[r]))
                continue;
            const int left = XOf(std::max(StartOf(item), from));
            // At least 4 pixels, so very short items and those of no length can still be seen.
            const int right = std::max(XOf(std::min(FinishOf(item), to)), left + 4);
            // Hidden times collapse onto a day's edge: with 8:00 to 18:00 shown, an item from
            // 19:00 to 7:00 the next morning gets the same pixel for both ends. Items of no length
            // do too, but are kept by the second test.
            if (XOf(std::min(FinishOf(item), to)) == left && FinishOf(item) > StartOf(item))
                continue;  // wholly in hidden hours
            // The span ends on its last pixel, so an item that starts where another finishes
            // shares none with it. Spans and bars are added in pairs, because lane b is looked up
            // for bar b below.
            spans.emplace_back(left, right - 1);
            rowBars[r].push_back(TBar{item, left, right});
        }
        // Spans are ordered by start already (the items are).
        rowLanes[r] = AssignLanes(spans, laneCounts[r]);
    }
    const int barHeight = lh + 2;
    int natural = 0;
    // A row has room for at least two lanes. With 18-pixel bars, rows of 1 and 3 lanes need 42 and
    // 60, together 102; a grid 302 high then adds 100 to each.
    for (int lanes : laneCounts)
        natural += std::max(2, lanes) * barHeight + 6;
    const int extra = std::max(0, FGrid.height() - natural) / int(resources.size());
    int top = FGrid.top();
    for (size_t r = 0; r < resources.size(); ++r) {
        const int height = std::max(2, laneCounts[r]) * barHeight + 6 + extra;
        FRows.emplace_back(resources[r], top);
        FRowHeights.push_back(height);
        for (size_t b = 0; b < rowBars[r].size(); ++b) {
            const TBar& bar = rowBars[r][b];
            TPiece piece;
            piece.Item = bar.Item;
            piece.Kind = TPieceKind::pkBar;
            piece.Rect =
                QRect(bar.Left + 1, top + 3 + rowLanes[r][b] * barHeight, bar.Right - bar.Left - 2, barHeight - 2);
            // Taken from the item's times, not from the clipped rectangle, so an item merely
            // scrolled partly away is not marked as continuing.
            piece.ContinuesBefore = StartOf(bar.Item) < from;
            piece.ContinuesAfter = FinishOf(bar.Item) > to;
            // Cuts bars at the grid's edges; those scrolled wholly out of it leave no piece.
            piece.Rect = piece.Rect.intersected(FGrid);
            if (!piece.Rect.isEmpty())
                FPieces.push_back(piece);
        }
        top += height;
    }
}

void TSchedulerTimeGridView::PaintBackground(QPainter& APainter, bool)
{
    const QRect whole = FDayHeader.united(FGrid).united(FResourceNames);
    APainter.fillRect(whole, Qt::white);
    APainter.fillRect(
        QRect(FResourceNames.left(), FDayHeader.top(), FResourceNames.width(), FGrid.top() - FDayHeader.top()),
        HeaderColor);
    const int start = int(VisibleStart());
    const int slotCount = SlotsPerDay();
    const int dayWidth = slotCount * FSlotWidth;
    const std::int64_t from = DayFrom();
    // Ordered from the longest form to the shortest.
    const QStringList formats = {QStringLiteral("dddd, mmmm d"), QStringLiteral("dddd, mmm d"),
                                 QStringLiteral("ddd, mmm d"), QStringLiteral("ddd d"), QStringLiteral("d")};
    APainter.save();
    // Days scrolled partly out on the left would otherwise paint over the resource names.
    APainter.setClipRect(FDayHeader.united(FGrid));
    for (int d = 0; d < DayCount; ++d) {
        const int day = start + d;
        const int left = XOf(DayMs(day) + from);
        if (left > FGrid.right() || left + dayWidth < FGrid.left())
            continue;
        // The date stays readable while its day is partly scrolled away.
        const QRect header =
            QRect(left, FDayHeader.top(), dayWidth, FDayHeader.height())
                .intersected(QRect(FGrid.left(), FDayHeader.top(), FGrid.width(), FDayHeader.height()));
        PaintDayHeader(APainter, header, day, true, Qt::AlignLeft, formats);
        const bool workDay = Scheduler()->IsWorkDay(day);
        for (int s = 0; s < slotCount; ++s) {
            const std::int64_t slotStart = from + std::int64_t(s) * SlotLength();
            const int x = left + s * FSlotWidth;
            if (x > FGrid.right() || x + FSlotWidth < FGrid.left())
                continue;
            // A slot is judged by its start: with work from 8:30 and one-hour slots, the 8:00 slot
            // keeps the off-time colour and 9:00 is the first working one.
            const bool work = workDay && slotStart >= WorkStartMs() && slotStart < WorkFinishMs();
            for (size_t r = 0; r < FRows.size(); ++r) {
                const QRect cell(x, FRows[r].second, FSlotWidth, FRowHeights[r]);
                QColor color = work ? QColor(Qt::white) : OffTimeColor;
                if (IsSelectedTime(DayMs(day) + slotStart, DayMs(day) + slotStart + SlotLength(), FRows[r].first,
                                   false))
                    color = SelectionColor;
                APainter.fillRect(cell, color);
            }
            const QRect label(x, FTimeHeader.top(), FSlotWidth, FTimeHeader.height());
            APainter.fillRect(label, HeaderColor);
            // Only full hours get a label and the darker line, whatever the scale.
            if (slotStart % 3600000 == 0) {
                APainter.setPen(QColor(0x3A, 0x46, 0x54));
                APainter.drawText(label.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, TimeText(slotStart));
            }
            APainter.setPen(slotStart % 3600000 == 0 ? HourLineColor : QColor(0xE8, 0xEC, 0xF1));
            APainter.drawLine(x, FTimeHeader.top(), x, FGrid.bottom());
        }
        // Drawn after the slots, so it covers the lighter line of the day's first slot at the same
        // x.
        APainter.setPen(QPen(DayLineColor, 1));
        APainter.drawLine(left, FDayHeader.top(), left, FGrid.bottom());
    }
    APainter.restore();
    APainter.setPen(FrameColor);
    APainter.drawLine(FTimeHeader.left(), FTimeHeader.bottom(), FTimeHeader.right(), FTimeHeader.bottom());

    // Resource names and the lines between the rows.
    TSchedulerStorage* storage = Scheduler()->Storage();
    // FRows pairs a resource index with the row's top; the heights are in FRowHeights under the
    // same position. Row -1 has no name to draw.
    for (size_t r = 0; r < FRows.size(); ++r) {
        const int top = FRows[r].second;
        const int bottom = top + FRowHeights[r] - 1;
        APainter.setPen(FrameColor);
        APainter.drawLine(FResourceNames.left(), bottom, FGrid.right(), bottom);
        if (FResourceNames.width() > 0 && storage && FRows[r].first >= 0) {
            const QRect name(FResourceNames.left(), top, FResourceNames.width(), FRowHeights[r]);
            // One pixel shorter than the row, so the line just drawn along its bottom stays
            // visible.
            APainter.fillRect(name.adjusted(0, 0, 0, -1), QColor(0xE4, 0xEA, 0xF1));
            APainter.setPen(QColor(0x2B, 0x35, 0x40));
            APainter.drawText(
                name.adjusted(6, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(APainter.font())
                    .elidedText(storage->Resources(FRows[r].first).Caption, Qt::ElideRight, name.width() - 10));
        }
    }
    if (FResourceNames.width() > 0) {
        APainter.setPen(FrameColor);
        APainter.drawLine(FResourceNames.right(), FDayHeader.top(), FResourceNames.right(), FGrid.bottom());
    }
}

void TSchedulerTimeGridView::PaintOverlay(QPainter& APainter, bool APrinting)
{
    if (APrinting)
        return;
    const std::int64_t now = Ms(Now());
    const int day = DayOfMSecs(now);
    const std::int64_t time = now - DayMs(day);
    // XOf would move a time outside the shown range to an edge, and the line would mark a wrong
    // moment there, so such times are dropped first.
    if (day < int(VisibleStart()) || day >= int(VisibleStart()) + DayCount || time < DayFrom() || time >= DayTo())
        return;
    const int x = XOf(now);
    if (x < FGrid.left() || x > FGrid.right())
        return;
    PaintNowLine(APainter, QPoint(x, FTimeHeader.top() + 2), QPoint(x, FGrid.bottom()));
}

// Finds the slot and row under a point. A point in the headers counts for the first row, and one
// to the right of the last day for the last slot.
bool TSchedulerTimeGridView::CellAt(const QPoint& APos, TCell& ACell) const
{
    if (APos.x() < FGrid.left() || APos.x() > FGrid.right() || APos.y() < FDayHeader.top() || FRows.empty())
        return false;
    const int slotCount = SlotsPerDay();
    const int offset = APos.x() - FGrid.left() + (FPrinting ? 0 : FScrollX);
    // With 64-pixel slots, 24 a day, an offset of 2000 is slot 31: the second day, slot 7, which
    // is 7:00 when full days are shown.
    const int slot = std::clamp(offset / std::max(1, FSlotWidth), 0, DayCount * slotCount - 1);
    const int day = int(VisibleStart()) + slot / slotCount;
    ACell.Day = day;
    ACell.Start = DayMs(day) + DayFrom() + std::int64_t(slot % slotCount) * SlotLength();
    ACell.Finish = ACell.Start + SlotLength();
    ACell.Area = TCellArea::caTime;
    ACell.Resource = FRows.front().first;
    // Rows are ordered from the top, so the last one starting at or above the point wins; below
    // the final row it stays that one.
    for (size_t r = 0; r < FRows.size(); ++r)
        if (APos.y() >= FRows[r].second)
            ACell.Resource = FRows[r].first;
    return true;
}

// Gives the whole slot's rectangle in the resource's row, not clipped to the grid. Returns false,
// leaving ARect as it was, for days not shown, hidden hours or a resource without a row.
bool TSchedulerTimeGridView::CellRectOf(std::int64_t AMoment, int AResource, QRect& ARect) const
{
    const int day = DayOfMSecs(AMoment);
    const std::int64_t time = AMoment - DayMs(day);
    if (day < int(VisibleStart()) || day >= int(VisibleStart()) + DayCount || time < DayFrom() || time >= DayTo())
        return false;
    for (size_t r = 0; r < FRows.size(); ++r)
        if (AResource < 0 || FRows[r].first == AResource) {
            // Rounded down to the slot's start: 9:40 with half-hour slots gives 9:30.
            const std::int64_t slotStart = DayMs(day) + time / SlotLength() * SlotLength();
            ARect = QRect(XOf(slotStart), FRows[r].second, FSlotWidth, FRowHeights[r]);
            return true;
        }
    return false;
}

void TSchedulerTimeGridView::Scroll(int ASteps)
{
    // Each step moves two slots. The offset must not go below zero here, as the layout would read
    // that as a request for the starting position; the upper limit is applied by the next layout.
    FScrollX = std::max(0, FScrollX + ASteps * FSlotWidth * 2);
    Invalidate();
}
