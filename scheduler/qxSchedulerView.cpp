/*
 * Carries the behaviour the calendar views share: layout caching, painting, hit testing, mouse and
 * keyboard input, dragging and caption editing. A view's DoLayout fills FPieces, and painting,
 * ItemAt and the mouse handlers then work from those pieces, so EnsureLayout has to run before
 * they are read. FDrag holds the state of a press, from Pending through moving, sizing or
 * selecting to the release, and while an item is dragged its tentative times replace the stored
 * ones in layout. Client handlers are reached through FScheduler->CallClient; they may remove
 * items, so the code looks an item up in the storage again before changing it, and ForgetItem
 * clears the pointers kept here.
 */
#include "qxSchedulerViews.h"

#include "qxImageList.h"
#include "qxSchedulerDays.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

using namespace TSchedulerDays;

namespace {

// Distance in pixels from a piece's edge within which a press resizes instead of moves. EdgeAt
// wants a horizontal bar wider than three grips (12 pixels), so that a middle part to move it by
// remains.
constexpr int EdgeGrip = 4;

// Colour of the strip that PaintPiece draws at the left of a timed item. Tentative and busy share
// one blue here; the caller tells them apart with a pattern. The last return covers values outside
// the enumeration.
QColor StateColor(TSchedulerItemState AState)
{
    switch (AState) {
    case TSchedulerItemState::sisFree: return Qt::white;
    case TSchedulerItemState::sisTentative:
    case TSchedulerItemState::sisBusy: return QColor(0x2F, 0x6F, 0xB5);
    case TSchedulerItemState::sisOutOfOffice: return QColor(0x7B, 0x3F, 0xA0);
    }
    return Qt::white;
}

// Black text on light colours, white on dark ones.
QColor TextOn(const QColor& AFill) { return AFill.lightness() < 120 ? QColor(Qt::white) : QColor(0x1E, 0x24, 0x2B); }

// The triangle is centred in the rectangle and sized by its shorter side: h is half of that side,
// the triangle is h deep and 2h across. In a rectangle 8 wide and 16 high, h is 4, so a left arrow
// is 4 pixels wide and 8 high. Directions other than left, right and up give a down arrow.
void DrawTriangle(QPainter& APainter, const QRect& ARect, Qt::ArrowType ADirection, const QColor& AColor)
{
    const QPointF c = QRectF(ARect).center();
    const double h = std::min(ARect.width(), ARect.height()) / 2.0;
    QPolygonF points;
    switch (ADirection) {
    case Qt::LeftArrow:
        points << QPointF(c.x() - h / 2, c.y()) << QPointF(c.x() + h / 2, c.y() - h)
               << QPointF(c.x() + h / 2, c.y() + h);
        break;
    case Qt::RightArrow:
        points << QPointF(c.x() + h / 2, c.y()) << QPointF(c.x() - h / 2, c.y() - h)
               << QPointF(c.x() - h / 2, c.y() + h);
        break;
    case Qt::UpArrow:
        points << QPointF(c.x(), c.y() - h / 2) << QPointF(c.x() - h, c.y() + h / 2)
               << QPointF(c.x() + h, c.y() + h / 2);
        break;
    default:
        points << QPointF(c.x(), c.y() + h / 2) << QPointF(c.x() - h, c.y() - h / 2)
               << QPointF(c.x() + h, c.y() - h / 2);
        break;
    }
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing);
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(AColor);
    APainter.drawPolygon(points);
    APainter.restore();
}

// A bar with round ends where the item starts and ends, and square ends where it goes on beyond the piece.
QPainterPath BarPath(const QRectF& ARect, double ARadius, bool ARoundLeft, bool ARoundRight)
{
    // The outline runs clockwise from the bottom left. Qt measures arc angles counterclockwise,
    // hence the negative sweeps, and arcTo first draws a line from the current point to the start
    // of its arc. That line forms the straight edges, so the left and right halves join up
    // whichever of them is round.
    QPainterPath path;
    const double d = 2 * ARadius;
    if (ARoundLeft) {
        path.moveTo(ARect.left() + ARadius, ARect.bottom());
        path.arcTo(QRectF(ARect.left(), ARect.bottom() - d, d, d), 270, -90);
        path.arcTo(QRectF(ARect.left(), ARect.top(), d, d), 180, -90);
    } else {
        path.moveTo(ARect.bottomLeft());
        path.lineTo(ARect.topLeft());
    }
    if (ARoundRight) {
        path.arcTo(QRectF(ARect.right() - d, ARect.top(), d, d), 90, -90);
        path.arcTo(QRectF(ARect.right() - d, ARect.bottom() - d, d, d), 0, -90);
    } else {
        path.lineTo(ARect.topRight());
        path.lineTo(ARect.bottomRight());
    }
    path.closeSubpath();
    return path;
}

}  // namespace

TSchedulerView::TSchedulerView(TScheduler* AScheduler) : QWidget(AScheduler), FScheduler(AScheduler)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves with no button held would not arrive, and mouseMoveEvent could not
    // show the sizing cursor over an edge.
    setMouseTracking(true);
    // Qt does not clear the widget before a paint event with this attribute, so the background and
    // overlay painting of a view must cover the whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 120);
    FEditTimer = new QTimer(this);
    FEditTimer->setSingleShot(true);
    // The wait gives a second click the time to count as a double click, whose handler stops the
    // timer before the editor opens.
    FEditTimer->setInterval(QApplication::doubleClickInterval());
    connect(FEditTimer, &QTimer::timeout, this, [this] {
        // Taken and cleared before the editor starts, so one timeout opens at most one editor.
        // ForgetItem clears the field when the item goes away, and the timeout then does nothing.
        TSchedulerItem* item = FEditPending;
        FEditPending = nullptr;
        if (item)
            StartEditing(item, {});
    });
    PrepareFonts();
}

TSchedulerView::~TSchedulerView() = default;

// The scheduler's current type wins when this view serves it; only otherwise is the type derived
// from which of the scheduler's view fields holds this object. A view that matches none of the
// four fields compared counts as a day view.
TSchedulerViewType TSchedulerView::ViewType() const
{
    if (FScheduler->ViewOf(FScheduler->ViewType()) == this)
        return FScheduler->ViewType();
    if (this == FScheduler->FWeekView)
        return TSchedulerViewType::svtWeek;
    if (this == FScheduler->FMonthView)
        return TSchedulerViewType::svtMonth;
    if (this == FScheduler->FYearView)
        return TSchedulerViewType::svtYear;
    if (this == FScheduler->FTimeGridView)
        return TSchedulerViewType::svtTimeGrid;
    return TSchedulerViewType::svtDay;
}

// QFontInfo yields the pixel size even where the font was set in points. Fixing it in pixels keeps
// the text in proportion to the layout, which is in pixels too, when PaintTo draws on a device of
// another resolution. The line height adds 4 pixels to the font's height, so 15 gives 19.
void TSchedulerView::PrepareFonts()
{
    FBaseFont = font();
    FBaseFont.setPixelSize(QFontInfo(font()).pixelSize());
    FLineHeight = QFontMetrics(FBaseFont).height() + 4;
}

// Lays out only when something invalidated the layout or the widget's rectangle differs from the
// one last used, so it is cheap to call before each query. The generation number goes up with each
// new layout made here and lets a change of layout be noticed.
void TSchedulerView::EnsureLayout()
{
    if (FLayoutValid && FLayoutRect == rect())
        return;
    PrepareFonts();
    FPrinting = false;
    DoLayout(rect(), false);
    FLayoutValid = true;
    FLayoutRect = rect();
    ++FLayoutGeneration;
}

std::vector<std::pair<int, QRect>> TSchedulerView::DayRects()
{
    EnsureLayout();
    return LaidOutDays();
}

// An item that is split over several rows has several pieces; the first in layout order stands for
// it. The rectangle is cut to the widget, so an item scrolled out of sight gives an empty one,
// unlike ItemRect, which returns the piece uncut.
std::vector<std::pair<TSchedulerItem*, QRect>> TSchedulerView::ItemRects()
{
    EnsureLayout();
    std::vector<std::pair<TSchedulerItem*, QRect>> items;
    for (const TPiece& piece : FPieces)
        if (std::none_of(items.begin(), items.end(), [&piece](const auto& AItem) { return AItem.first == piece.Item; }))
            items.emplace_back(piece.Item, piece.Rect.intersected(rect()));
    return items;
}

// Only marks the layout and asks for a repaint. The work is done by the next paint event or query,
// so a series of changes costs one layout.
void TSchedulerView::Invalidate()
{
    FLayoutValid = false;
    update();
}

// The order matters: pieces cover the background, later pieces cover earlier ones, and the overlay
// lies on top. PieceAt searches the pieces from the end to agree with what is seen.
void TSchedulerView::PaintLaidOut(QPainter& APainter)
{
    APainter.save();
    APainter.setFont(FBaseFont);
    PaintBackground(APainter, FPrinting);
    for (const TPiece& piece : FPieces)
        PaintPiece(APainter, piece);
    PaintOverlay(APainter, FPrinting);
    APainter.restore();
}

// Borrows FPieces for a foreign rectangle, so the widget's own layout is lost and must be marked
// invalid at the end; otherwise the next click would be tested against the positions on the page.
// FPrinting is set before the layout and the painting, and makes IsSelectedTime report nothing as
// selected.
void TSchedulerView::PaintTo(QPainter& APainter, const QRect& ARect, bool APrinting)
{
    PrepareFonts();
    FPrinting = APrinting;
    DoLayout(ARect, APrinting);
    APainter.save();
    APainter.setClipRect(ARect);
    PaintLaidOut(APainter);
    APainter.restore();
    FPrinting = false;
    FLayoutValid = false;
}

void TSchedulerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    EnsureLayout();
    PaintLaidOut(painter);
}

void TSchedulerView::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    FLayoutValid = false;
}

void TSchedulerView::changeEvent(QEvent* AEvent)
{
    // A new font changes the line height and with it the position of the pieces, so a repaint
    // alone would not do.
    if (AEvent->type() == QEvent::FontChange || AEvent->type() == QEvent::PaletteChange)
        Invalidate();
    QWidget::changeEvent(AEvent);
}

// These defaults serve a view without an overlay, cell geometry, time ruler, more buttons or
// scrolling. SlotRect then returns an empty rectangle, and the mouse handlers go on to their next
// test.
void TSchedulerView::PaintOverlay(QPainter&, bool) {}

bool TSchedulerView::CellRectOf(std::int64_t, int, QRect&) const { return false; }

bool TSchedulerView::IsTimeRulerAt(const QPoint&) const { return false; }

bool TSchedulerView::MoreButtonAt(const QPoint&, int&) const { return false; }

void TSchedulerView::Scroll(int) {}

// While an item is dragged, its stored times stay untouched and the tentative ones are answered
// here. Layout, sorting and texts that ask through StartOf and FinishOf therefore show the
// preview, and cancelling a drag needs no more than clearing FDrag.
std::int64_t TSchedulerView::StartOf(const TSchedulerItem* AItem) const
{
    return IsDragging() && AItem == FDrag.Item ? FDrag.Start : Ms(AItem->Start());
}

std::int64_t TSchedulerView::FinishOf(const TSchedulerItem* AItem) const
{
    return IsDragging() && AItem == FDrag.Item ? FDrag.Finish : Ms(AItem->Finish());
}

// Decides between a bar and a line in the day cells. The length counts, not the crossing of
// midnight: 22:00 to 02:00 is short, while 22:00 to 22:00 the next day is exactly a day and so
// long. Since the dragged times are used, an item can change its form while it is resized.
bool TSchedulerView::IsLong(const TSchedulerItem* AItem) const
{
    return AItem->AllDay() || FinishOf(AItem) - StartOf(AItem) >= MSecsPerDay;
}

// The finish is exclusive, so one millisecond is taken off: an item from day 10 at 0:00 to day 12
// at 0:00 covers days 10 and 11. The max with the start keeps an item without length on its own
// day. Both results are cut to the given range, and false means that nothing of the item lies in
// it.
bool TSchedulerView::DaysWithin(const TSchedulerItem* AItem, int AFirstDay, int ALastDay, int& AFirst, int& ALast) const
{
    AFirst = std::max(DayOfMSecs(StartOf(AItem)), AFirstDay);
    ALast = std::min(DayOfMSecs(std::max(FinishOf(AItem) - 1, StartOf(AItem))), ALastDay);
    return AFirst <= ALast;
}

// A negative index means no restriction. For the dragged item the tentative resource is compared
// instead of the stored one, so the item appears under the resource it is being moved to.
bool TSchedulerView::InResource(const TSchedulerItem* AItem, int AResource) const
{
    if (AResource < 0)
        return true;
    if (!(IsDragging() && AItem == FDrag.Item))
        return FScheduler->ItemInResource(*AItem, AResource);
    if (FDrag.ResourceID.isNull())
        return FScheduler->ShowItemsWithoutResource();
    return ResourceIDOf(AResource) == FDrag.ResourceID;
}

// An index out of range, or no storage, gives an invalid QVariant. Callers pass cell resources
// straight in, including the -1 of a cell without a resource.
QVariant TSchedulerView::ResourceIDOf(int AResource) const
{
    TSchedulerStorage* storage = FScheduler->Storage();
    if (!storage || AResource < 0 || AResource >= storage->ResourceCount())
        return {};
    return storage->Resources(AResource).ResourceID;
}

// Returns the visible items that touch the half-open range from AFrom to ATo, ordered by start and
// then with the longer first. AssignLanes depends on the order by start, and the longer of two
// bars that begin together gets the upper lane.
std::vector<TSchedulerItem*> TSchedulerView::ItemsBetween(std::int64_t AFrom, std::int64_t ATo) const
{
    std::vector<TSchedulerItem*> items;
    TSchedulerStorage* storage = FScheduler->Storage();
    if (!storage)
        return items;
    const std::vector<int> resources = FScheduler->VisibleResources();
    // The times are worked out once per item rather than at every comparison of the sort; ties keep the
    // storage's order, so an in-place sort needs no buffer.
    struct TTimed {
        std::int64_t Start, Length;
        int Index;
    };
    std::vector<TTimed> timed;
    timed.reserve(size_t(storage->Count()));
    for (int i = 0; i < storage->Count(); ++i) {
        TSchedulerItem* item = storage->Items(i);
        const std::int64_t start = StartOf(item);
        const std::int64_t finish = FinishOf(item);
        // An item without length counts as one millisecond, so one that lies exactly on AFrom is
        // kept, while one that ends there is left out.
        if (start >= ATo || std::max(finish, start + 1) <= AFrom)
            continue;
        // An empty list of visible resources means that no resource filter applies.
        if (!resources.empty() &&
            std::none_of(resources.begin(), resources.end(), [&](int r) { return InResource(item, r); }))
            continue;
        if (!storage->IsItemVisible(*item))
            continue;
        timed.push_back({start, finish - start, i});
    }
    std::sort(timed.begin(), timed.end(), [](const TTimed& AA, const TTimed& AB) {
        if (AA.Start != AB.Start)
            return AA.Start < AB.Start;
        return AA.Length != AB.Length ? AA.Length > AB.Length : AA.Index < AB.Index;
    });
    items.reserve(timed.size());
    for (const TTimed& one : timed)
        items.push_back(storage->Items(one.Index));
    return items;
}

// Gives each span the first lane that is free at its start. Both ends of a span are inclusive, so
// a lane whose last span ends on the same position is still taken. Spans (0,2), (1,1), (2,3),
// (3,3) get lanes 0, 1, 1, 0 and a count of 2. The spans must come ordered by their first
// position, because only the last end of each lane is remembered.
std::vector<int> TSchedulerView::AssignLanes(const std::vector<std::pair<int, int>>& ASpans, int& ALaneCount)
{
    std::vector<int> lanes(ASpans.size(), 0);
    std::vector<int> laneEnd;  // last position taken in each lane
    for (size_t i = 0; i < ASpans.size(); ++i) {
        size_t lane = 0;
        while (lane < laneEnd.size() && laneEnd[lane] >= ASpans[i].first)
            ++lane;
        if (lane == laneEnd.size())
            laneEnd.push_back(ASpans[i].second);
        else
            laneEnd[lane] = ASpans[i].second;
        lanes[i] = int(lane);
    }
    ALaneCount = int(laneEnd.size());
    return lanes;
}

const std::vector<int>& TSchedulerView::SelectedDayNumbers() const { return FScheduler->FSelectedDays; }

const std::vector<int>& TSchedulerView::RequestedDayNumbers() const { return FScheduler->FRequestedDays; }

std::int64_t TSchedulerView::WorkStartMs() const { return FScheduler->FWorkStartMs; }

// Lifted to the start when it lies before it, so the working time can be empty but not negative.
std::int64_t TSchedulerView::WorkFinishMs() const
{
    return std::max(FScheduler->FWorkFinishMs, FScheduler->FWorkStartMs);
}

std::int64_t TSchedulerView::SelStartMs() const { return FScheduler->FSelStart; }

std::int64_t TSchedulerView::SelFinishMs() const { return FScheduler->FSelFinish; }

// A negative result stands for no particular resource, and IsSelectedTime then leaves the resource
// out of the comparison.
int TSchedulerView::SelResource() const
{
    TSchedulerStorage* storage = FScheduler->Storage();
    return storage ? storage->IndexOfResource(FScheduler->FSelResourceID) : -1;
}

// Tests whether two half-open ranges overlap: with 9:00 to 10:00 selected, the slot from 10:00 to
// 10:30 is not part of it. An empty selection marks no time slot, but it is widened by one
// millisecond for a day cell, so the day that holds it still shows as selected. Resources are
// compared only when both sides have one.
bool TSchedulerView::IsSelectedTime(std::int64_t AStart, std::int64_t AFinish, int AResource, bool ADayCell) const
{
    if (FPrinting)
        return false;
    const std::int64_t start = SelStartMs();
    std::int64_t finish = SelFinishMs();
    if (finish <= start) {
        if (!ADayCell)
            return false;
        finish = start + 1;
    }
    if (AResource >= 0 && SelResource() >= 0 && AResource != SelResource())
        return false;
    return start < AFinish && finish > AStart;
}

void TSchedulerView::ShowDays(const std::vector<int>& ADays, TSchedulerViewType AViewType)
{
    FScheduler->ShowDaysFromView(ADays, AViewType);
}

QString TSchedulerView::DayText(int ADay, bool AIncludeMonth, bool AIncludeFestival,
                                bool AOnlyMonthNameForFirstDay) const
{
    return SchedulerDayText(double(ADay), AIncludeMonth, AIncludeFestival, AOnlyMonthNameForFirstDay, ViewType());
}

QString TSchedulerView::TimeText(std::int64_t AMoment) const
{
    return FormatDateTime(FormatSettings().ShortTimeFormat, Dt(AMoment));
}

// Draws one piece as a timed box, a bar or a line. The highlight colours of the palette replace
// the label colour and its matching text, and a text colour from the item's style overrides both.
void TSchedulerView::PaintPiece(QPainter& APainter, const TPiece& APiece) const
{
    const TSchedulerItem* item = APiece.Item;
    const TSchedulerItemStyle style = FScheduler->ItemStyle(*item);
    const QColor label = item->LabelColor();
    const QColor fill = style.Highlighted ? palette().color(QPalette::Highlight) : label;
    QColor text = style.Highlighted ? palette().color(QPalette::HighlightedText) : TextOn(fill);
    if (style.TextColor.isValid())
        text = style.TextColor;
    QFont font = FBaseFont;
    font.setStrikeOut(style.StrikeOut);
    const QFontMetrics fm(font);
    // An outline drawn with a one pixel pen extends one pixel past the width and height of its
    // rectangle, so the rectangle is shrunk to keep the right and bottom borders inside the clip.
    // Pieces too small to draw leave here, before the painter's state is saved.
    QRect r = APiece.Rect.adjusted(0, 0, -1, -1);
    if (r.width() < 2 || r.height() < 2)
        return;

    APainter.save();
    // Intersecting keeps the clip that is already set, such as the page rectangle from PaintTo,
    // where replacing it would let items paint beyond it.
    APainter.setClipRect(APiece.Rect, Qt::IntersectClip);
    APainter.setFont(font);

    // Images lead the text; they shrink to the line.
    const QList<int> images = FScheduler->ItemImages(*item);
    TImageList* imageList = FScheduler->Images();
    // Returns the x position after the last image, or AX unchanged when nothing was drawn, so
    // callers can place their text there. Images keep the list's proportions and are not enlarged:
    // with a 16 by 16 list and a height of 13, each is 13 wide and the next starts 15 further on.
    auto paintImages = [&](int AX, int AY, int AHeight) {
        if (!imageList)
            return AX;
        const int size = std::min(AHeight, imageList->Height());
        for (int index : images) {
            const QPixmap image = imageList->Image(index);
            if (image.isNull())
                continue;
            APainter.drawPixmap(
                QRect(AX, AY + (AHeight - size) / 2, size * imageList->Width() / imageList->Height(), size), image);
            AX += size * imageList->Width() / imageList->Height() + 2;
        }
        return AX;
    };

    switch (APiece.Kind) {
    case TPieceKind::pkTimed: {
        APainter.setPen(fill.darker(150));
        APainter.setBrush(fill);
        APainter.drawRect(r);
        // The state strip at the left edge.
        const QRect strip(r.left() + 1, r.top() + 1, 5, r.height() - 1);
        APainter.fillRect(strip, StateColor(item->State()));
        // White hatching over the blue sets a tentative item apart from a busy one.
        if (item->State() == TSchedulerItemState::sisTentative)
            APainter.fillRect(strip, QBrush(Qt::white, Qt::BDiagPattern));
        APainter.setPen(fill.darker(150));
        APainter.drawLine(strip.topRight() + QPoint(1, 0), strip.bottomRight() + QPoint(1, 0));
        // The strip and its separating line take up the first 7 pixels, which leaves a gap of 3
        // before the text.
        const QRect textRect = r.adjusted(10, 2, -3, -1);
        const int x = paintImages(textRect.left(), textRect.top(), fm.height());
        APainter.setPen(text);
        const QString& location = item->Location();
        // Without room for two lines there is no wrapping, and caption and location share one line
        // cut with an ellipsis.
        if (textRect.height() < 2 * fm.height()) {
            // One line: the caption after the images, the location in brackets.
            const QString caption = location.isEmpty()
                                        ? item->Caption()
                                        : item->Caption() + QStringLiteral(" (") + location + QLatin1Char(')');
            APainter.drawText(QRect(x, textRect.top(), textRect.right() - x, fm.height()),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              fm.elidedText(caption, Qt::ElideRight, textRect.right() - x));
        } else {
            // Spaces before the wrapped caption leave its first line's room to the images; the location below.
            const int space = std::max(1, fm.horizontalAdvance(QLatin1Char(' ')));
            // Rounds up to whole spaces: images 18 pixels wide and a space of 4 give (18 + 3) / 4
            // = 5 spaces, or 20 pixels. Without images the result is 0. The max above keeps the
            // divisor from being zero.
            const QString indent((x - textRect.left() + space - 1) / space, QLatin1Char(' '));
            QRect used;
            APainter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, indent + item->Caption(),
                              &used);
            // The bounding rectangle from drawText tells where the wrapped caption ended. The
            // location is drawn only if a further line fits below it, with 2 pixels of tolerance.
            if (!location.isEmpty() && used.bottom() + fm.height() <= textRect.bottom() + 2) {
                QColor locationColor = text;
                locationColor.setAlpha(170);
                APainter.setPen(locationColor);
                APainter.drawText(QRect(textRect.left(), used.bottom() + 1, textRect.width(), fm.height()),
                                  Qt::AlignLeft | Qt::AlignTop,
                                  fm.elidedText(location, Qt::ElideRight, textRect.width()));
            }
        }
        break;
    }
    case TPieceKind::pkBar: {
        APainter.setRenderHint(QPainter::Antialiasing);
        // The half pixel puts the antialiased outline on pixel centres, which keeps it sharp. The
        // radius is a third of the height but at most 4, so a bar 9 high gets 3 and one 18 high
        // gets 4. An end that is cut off stays square.
        const QPainterPath path = BarPath(QRectF(r).adjusted(0.5, 0.5, 0, 0), std::min(4.0, r.height() / 3.0),
                                          !APiece.ContinuesBefore, !APiece.ContinuesAfter);
        APainter.setPen(fill.darker(150));
        APainter.setBrush(fill);
        APainter.drawPath(path);
        APainter.setRenderHint(QPainter::Antialiasing, false);
        if (r.height() < fm.height() - 2)
            break;  // the year view's thin bars carry no text
        int left = r.left() + 4;
        int right = r.right() - 3;
        // An arrow shows that the item goes on beyond this piece. It takes 8 pixels and a gap of 2
        // from the text's room on its side.
        if (APiece.ContinuesBefore) {
            DrawTriangle(APainter, QRect(left, r.top() + 2, 8, r.height() - 4), Qt::LeftArrow, text);
            left += 10;
        }
        if (APiece.ContinuesAfter) {
            DrawTriangle(APainter, QRect(right - 8, r.top() + 2, 8, r.height() - 4), Qt::RightArrow, text);
            right -= 10;
        }
        left = paintImages(left, r.top() + 1, r.height() - 2);
        // The location is added behind in brackets and the start time in front. No time is added
        // for an all-day item, for a piece continued from before, since it does not show the
        // start, or for a start at midnight.
        QString caption = item->Caption();
        if (!item->Location().isEmpty())
            caption += QStringLiteral(" (") + item->Location() + QLatin1Char(')');
        // The time line shows the time by the position already.
        if (!item->AllDay() && !APiece.ContinuesBefore && StartOf(item) % MSecsPerDay != 0 &&
            ViewType() != TSchedulerViewType::svtTimeGrid)
            caption = TimeText(StartOf(item)) + QLatin1Char(' ') + caption;
        APainter.setPen(text);
        APainter.drawText(QRect(left, r.top(), right - left, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(caption, Qt::ElideRight, std::max(0, right - left)));
        break;
    }
    case TPieceKind::pkLine: {
        // Only a highlighted line has a filled background; otherwise the cell shows through.
        if (style.Highlighted) {
            APainter.setPen(Qt::NoPen);
            APainter.setBrush(fill);
            APainter.drawRoundedRect(QRectF(r), 2, 2);
        }
        // The label's colour as a small square before the time.
        const int mark = std::min(9, r.height() - 4);
        const QRect markRect(r.left() + 3, r.top() + (r.height() - mark) / 2, mark, mark);
        APainter.fillRect(markRect, label);
        APainter.setPen(label.darker(150));
        APainter.setBrush(Qt::NoBrush);
        APainter.drawRect(markRect.adjusted(0, 0, -1, -1));
        int left = markRect.right() + 5;
        left = paintImages(left, r.top() + 1, r.height() - 2);
        const QString time = TimeText(StartOf(item));
        QColor timeColor = style.Highlighted ? text : QColor(0x5A, 0x65, 0x73);
        APainter.setPen(timeColor);
        // The base font leaves the time without the strike-out that the caption may have.
        QFont timeFont = FBaseFont;
        APainter.setFont(timeFont);
        const int timeWidth = QFontMetrics(timeFont).horizontalAdvance(time);
        // The time is dropped when about 20 pixels or less would remain for the caption after it.
        if (left + timeWidth + 20 < r.right()) {
            APainter.drawText(QRect(left, r.top(), timeWidth, r.height()), Qt::AlignLeft | Qt::AlignVCenter, time);
            left += timeWidth + 5;
        }
        APainter.setFont(font);
        // The text colour was chosen to contrast with the fill. A line that is not highlighted has
        // no fill, so it takes a dark colour unless the style names one.
        APainter.setPen(style.Highlighted || style.TextColor.isValid() ? text : QColor(0x1E, 0x24, 0x2B));
        QString caption = item->Caption();
        if (!item->Location().isEmpty())
            caption += QStringLiteral(" (") + item->Location() + QLatin1Char(')');
        APainter.drawText(QRect(left, r.top(), r.right() - left, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(caption, Qt::ElideRight, std::max(0, r.right() - left)));
        break;
    }
    }
    APainter.restore();
}

void TSchedulerView::PaintDayHeader(QPainter& APainter, const QRect& ARect, int ADay, bool ATodayMark,
                                    Qt::Alignment AAlign, const QStringList& AFormats) const
{
    const bool today = ATodayMark && ADay == Today();
    APainter.fillRect(ARect, today ? QColor(0xDC, 0xE8, 0xF6) : QColor(0xF1, 0xF4, 0xF8));
    APainter.setPen(QColor(0xC5, 0xCE, 0xD9));
    APainter.drawLine(ARect.bottomLeft(), ARect.bottomRight());
    APainter.drawLine(ARect.topRight(), ARect.bottomRight());
    if (today) {
        // The two rows painted lie directly above the bottom border line and leave it visible.
        APainter.fillRect(QRect(ARect.left(), ARect.bottom() - 2, ARect.width(), 2), QColor(0x2F, 0x6F, 0xB5));
    }
    const QFontMetrics fm(APainter.font());
    const QRect text = ARect.adjusted(5, 0, -5, -1);
    const QString dayText = DayText(ADay, true, true, false);
    const int dayTextWidth =
        dayText.isEmpty() ? 0 : fm.horizontalAdvance(dayText) + fm.horizontalAdvance(QLatin1Char(' '));
    QString date;
    // The formats are tried in the order given, so the caller lists the preferred one first. With
    // 80 pixels of room and 30 for the day text, a date of 60 is too wide and one of 45 is taken.
    // If none fits, the last one stays and may be cut when drawn.
    for (const QString& format : AFormats) {
        date = FormatDateTime(format, double(ADay));
        if (fm.horizontalAdvance(date) + dayTextWidth <= text.width())
            break;
    }
    const QColor dateColor = today ? QColor(0x1D, 0x4F, 0x8A) : QColor(0x2B, 0x35, 0x40);
    const QColor dayTextColor(0x8A, 0x5A, 0x2B);
    if (AAlign & Qt::AlignRight) {
        // The date at the right, the other calendar's text on the opposite side.
        APainter.setPen(dateColor);
        APainter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, date);
        if (!dayText.isEmpty()) {
            APainter.setPen(dayTextColor);
            APainter.drawText(
                text, Qt::AlignLeft | Qt::AlignVCenter,
                fm.elidedText(dayText, Qt::ElideRight, std::max(0, text.width() - fm.horizontalAdvance(date) - 6)));
        }
        return;
    }
    const QString whole = dayText.isEmpty() ? date : date + QLatin1Char(' ') + dayText;
    // Limited to the room there is, so centring cannot start left of it: a text of 60 in a width
    // of 100 starts 20 in, and one that is too wide starts at the left edge.
    const int width = std::min(fm.horizontalAdvance(whole), text.width());
    int x = AAlign & Qt::AlignHCenter ? text.left() + (text.width() - width) / 2 : text.left();
    APainter.setPen(dateColor);
    const QString shownDate = fm.elidedText(date, Qt::ElideRight, text.width());
    APainter.drawText(QRect(x, text.top(), text.right() - x + 1, text.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      shownDate);
    if (!dayText.isEmpty()) {
        // Measured from the date as shown, which may be shortened, so the day text follows
        // directly after it.
        x += fm.horizontalAdvance(shownDate + QLatin1Char(' '));
        APainter.setPen(dayTextColor);
        APainter.drawText(QRect(x, text.top(), std::max(0, text.right() - x + 1), text.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(dayText, Qt::ElideRight, std::max(0, text.right() - x + 1)));
    }
}

void TSchedulerView::PaintMoreButton(QPainter& APainter, const QRect& ARect) const
{
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing);
    APainter.setPen(QColor(0x8A, 0x99, 0xAA));
    APainter.setBrush(Qt::white);
    APainter.drawRoundedRect(QRectF(ARect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    APainter.restore();
    DrawTriangle(APainter, ARect.adjusted(3, 2, -3, -2), Qt::DownArrow, QColor(0x3A, 0x4A, 0x5A));
}

// The dot sits on AFrom, so the order in which the caller gives the points decides which end
// carries it.
void TSchedulerView::PaintNowLine(QPainter& APainter, const QPoint& AFrom, const QPoint& ATo) const
{
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing);
    const QColor color(0xE0, 0x50, 0x2F);
    APainter.setPen(QPen(color, 2));
    APainter.drawLine(AFrom, ATo);
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(color);
    APainter.drawEllipse(QPointF(AFrom), 3.5, 3.5);
    APainter.restore();
}

TSchedulerItem* TSchedulerView::ItemAt(const QPoint& APos)
{
    EnsureLayout();
    const TPiece* piece = PieceAt(APos);
    return piece ? piece->Item : nullptr;
}

// Returns the first piece of the item, or an empty rectangle when the item is not laid out.
// StartEditing relies on the empty result to refuse an item that is not on view.
QRect TSchedulerView::ItemRect(const TSchedulerItem* AItem)
{
    EnsureLayout();
    for (const TPiece& piece : FPieces)
        if (piece.Item == AItem)
            return piece.Rect;
    return {};
}

// When there is no cell at the position, the result is false and the output parameters keep the
// values they had.
bool TSchedulerView::SlotAt(const QPoint& APos, TDateTime& AStart, TDateTime& AFinish, QVariant& AResourceID)
{
    EnsureLayout();
    TCell cell;
    if (!CellAt(APos, cell))
        return false;
    AStart = Dt(cell.Start);
    AFinish = Dt(cell.Finish);
    AResourceID = ResourceIDOf(cell.Resource);
    return true;
}

QRect TSchedulerView::SlotRect(TDateTime AStart, const QVariant& AResourceID)
{
    EnsureLayout();
    TSchedulerStorage* storage = FScheduler->Storage();
    const int resource = storage ? storage->IndexOfResource(AResourceID) : -1;
    QRect rect;
    return CellRectOf(Ms(AStart), resource, rect) ? rect : QRect();
}

// Does no layout itself, so the caller must have run EnsureLayout. The pointer leads into FPieces
// and holds only until the pieces change; the handlers therefore take the item out of it before
// they call client code.
const TSchedulerView::TPiece* TSchedulerView::PieceAt(const QPoint& APos) const
{
    for (auto it = FPieces.rbegin(); it != FPieces.rend(); ++it)
        if (it->Rect.contains(APos))
            return &*it;
    return nullptr;
}

// Tells what a press at this point would start. Only a real end of the item can be resized, not an
// edge where the piece is cut off. For a bar from x 100 to 159, presses up to 104 size the start
// and those from 155 on the finish. When both grips of a low vertical piece overlap, the start
// wins.
TSchedulerView::TDragMode TSchedulerView::EdgeAt(const TPiece& APiece, const QPoint& APos) const
{
    if (APiece.Kind == TPieceKind::pkLine)
        return TDragMode::Moving;
    if (APiece.Vertical) {
        if (!APiece.ContinuesBefore && APos.y() <= APiece.Rect.top() + EdgeGrip)
            return TDragMode::SizingStart;
        if (!APiece.ContinuesAfter && APos.y() >= APiece.Rect.bottom() - EdgeGrip)
            return TDragMode::SizingFinish;
        return TDragMode::Moving;
    }
    if (APiece.Rect.width() > 3 * EdgeGrip) {
        if (!APiece.ContinuesBefore && APos.x() <= APiece.Rect.left() + EdgeGrip)
            return TDragMode::SizingStart;
        if (!APiece.ContinuesAfter && APos.x() >= APiece.Rect.right() - EdgeGrip)
            return TDragMode::SizingFinish;
    }
    return TDragMode::Moving;
}

// Has to run while the item is being removed, because the pointers held here would otherwise
// outlive it and be used by the edit timer, a drag or an undo. BeginDrag also relies on FDrag
// being cleared here to notice that its item is gone.
void TSchedulerView::ForgetItem(TSchedulerItem* AItem)
{
    if (FDrag.Item == AItem)
        FDrag = TDrag();
    if (FEditPending == AItem)
        FEditPending = nullptr;
    if (FEditedItem == AItem) {
        // Cleared first, so that FinishEditing closes the editor without touching the item.
        FEditedItem = nullptr;
        FinishEditing(false);
    }
    if (FSelectedByPress == AItem)
        FSelectedByPress = nullptr;
    if (FUndoItem == AItem)
        FUndoItem = nullptr;
    // Invalidate only defers the new layout, so the pieces that point to the item are taken out at
    // once.
    FPieces.erase(
        std::remove_if(FPieces.begin(), FPieces.end(), [AItem](const TPiece& APiece) { return APiece.Item == AItem; }),
        FPieces.end());
    Invalidate();
}

void TSchedulerView::ForgetAllItems()
{
    FDrag = TDrag();
    FEditPending = nullptr;
    FEditedItem = nullptr;
    FSelectedByPress = nullptr;
    FUndoItem = nullptr;
    FinishEditing(false);
    FPieces.clear();
    Invalidate();
}

// Ends an open or waiting edit first, then tests the more buttons, the items and the free time, in
// that order. The press on an item only arms a drag; mouseMoveEvent starts it and
// mouseReleaseEvent decides what a plain click means.
void TSchedulerView::mousePressEvent(QMouseEvent* AEvent)
{
    setFocus(Qt::MouseFocusReason);
    if (FEditor)
        FinishEditing(true);
    FEditTimer->stop();
    FEditPending = nullptr;
    if (AEvent->button() != Qt::LeftButton)
        return;
    // Comes after the edit is finished, since committing a caption can change the items.
    EnsureLayout();
    const QPoint pos = AEvent->position().toPoint();
    int day = 0;
    if (MoreButtonAt(pos, day)) {
        ShowDays({day}, TSchedulerViewType::svtDay);
        return;
    }
    FDrag = TDrag();
    TCell cell;
    FDrag.HasPressCell = CellAt(pos, cell);
    FDrag.PressCell = cell;
    FDrag.PressPos = pos;
    if (const TPiece* piece = PieceAt(pos)) {
        TSchedulerItem* item = piece->Item;
        const bool toggle = AEvent->modifiers() & Qt::ControlModifier;
        // A click edits the caption only on an item an earlier click here selected, and not soon after it.
        const bool selected = FScheduler->IsItemSelected(item) && FScheduler->SelectedItems().size() == 1;
        // FSelectedSince starts when a press here selects the item and is not restarted by later
        // presses on it. With a double click interval of 400 ms, a press 900 ms after the
        // selecting one sets WasSelected, and its release then starts the edit timer.
        FDrag.WasSelected =
            selected && FSelectedByPress == item && FSelectedSince.elapsed() >= QApplication::doubleClickInterval();
        if (!selected || FSelectedByPress != item) {
            FSelectedByPress = item;
            FSelectedSince.start();
        }
        // Read before the click is passed on, because the piece must not be used after a call that
        // can change the layout.
        FDrag.Intent = EdgeAt(*piece, pos);
        FScheduler->ClickItemFromView(item, toggle);
        // With Ctrl the press only toggles the selection. Otherwise the item is checked again, as
        // a drag is armed only if it is selected after the click.
        if (!toggle && FScheduler->IsItemSelected(item)) {
            FDrag.Mode = TDragMode::Pending;
            FDrag.Item = item;
        }
        return;
    }
    FSelectedByPress = nullptr;
    FScheduler->ClickItemFromView(nullptr, false);
    if (!FDrag.HasPressCell)
        return;
    if (AEvent->modifiers() & Qt::ShiftModifier) {
        // Shift widens the selection from where it starts.
        FDrag.PressCell.Start = SelStartMs();
        // At least one millisecond long, since ExtendSelection takes the last day of the press
        // cell from its finish minus one.
        FDrag.PressCell.Finish = std::max(SelFinishMs(), SelStartMs() + 1);
        ExtendSelection(pos);
    } else {
        FScheduler->SetSelectionFromView(cell.Start, cell.Finish, ResourceIDOf(cell.Resource));
    }
    FDrag.Mode = TDragMode::Selecting;
}

void TSchedulerView::mouseMoveEvent(QMouseEvent* AEvent)
{
    const QPoint pos = AEvent->position().toPoint();
    // Without the left button only the cursor changes, to announce what EdgeAt would start at this
    // point.
    if (!(AEvent->buttons() & Qt::LeftButton)) {
        EnsureLayout();
        const TPiece* piece = PieceAt(pos);
        const TDragMode edge = piece ? EdgeAt(*piece, pos) : TDragMode::Moving;
        if (edge == TDragMode::Moving)
            unsetCursor();
        else
            setCursor(piece->Vertical ? Qt::SizeVerCursor : Qt::SizeHorCursor);
        return;
    }
    switch (FDrag.Mode) {
    case TDragMode::Pending:
        // Movements below the system's drag distance still count as a click, so an unsteady hand
        // does not move the item.
        if ((pos - FDrag.PressPos).manhattanLength() >= QApplication::startDragDistance()) {
            BeginDrag();
            // BeginDrag may have been refused; the mode is then Refused, and the moves that follow
            // end in the default branch.
            if (IsDragging())
                UpdateDrag(pos);
        }
        break;
    case TDragMode::Moving:
    case TDragMode::SizingStart:
    case TDragMode::SizingFinish: UpdateDrag(pos); break;
    case TDragMode::Selecting: ExtendSelection(pos); break;
    default: break;
    }
}

void TSchedulerView::mouseReleaseEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() != Qt::LeftButton)
        return;
    const QPoint pos = AEvent->position().toPoint();
    switch (FDrag.Mode) {
    case TDragMode::Moving:
    case TDragMode::SizingStart:
    case TDragMode::SizingFinish: FinishDrag(pos, AEvent->modifiers() & Qt::ControlModifier); break;
    case TDragMode::Pending:
        // A second, deliberate click on the only selected item edits its caption, unless a double click follows.
        if (FDrag.WasSelected && !(AEvent->modifiers() & Qt::ControlModifier)) {
            // Copied out of FDrag before the reset below clears it. The timer opens the editor
            // later.
            FEditPending = FDrag.Item;
            FEditTimer->start();
        }
        FDrag = TDrag();
        break;
    default: FDrag = TDrag(); break;
    }
}

// Arrives in place of the second press. The first click may have started the edit timer, so that
// is stopped before anything else.
void TSchedulerView::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    FEditTimer->stop();
    FEditPending = nullptr;
    CancelDrag();
    if (AEvent->button() != Qt::LeftButton)
        return;
    EnsureLayout();
    const QPoint pos = AEvent->position().toPoint();
    if (const TPiece* piece = PieceAt(pos)) {
        TSchedulerItem* item = piece->Item;
        if (!FScheduler->IsItemSelected(item))
            FScheduler->ClickItemFromView(item, false);
        FScheduler->CallClient([this, item] { emit FScheduler->ItemDoubleClicked(item); });
        return;
    }
    TCell cell;
    if (!CellAt(pos, cell))
        return;
    // A double click inside the selected range keeps that range, so the handler receives the whole
    // of it and not just the one slot under the mouse.
    if (!IsSelectedTime(cell.Start, cell.Finish, cell.Resource, cell.Area == TCellArea::caDay))
        FScheduler->SetSelectionFromView(cell.Start, cell.Finish, ResourceIDOf(cell.Resource));
    const TDateTime start = FScheduler->SelStart();
    const TDateTime finish = FScheduler->SelFinish();
    const QVariant resource = FScheduler->SelResourceID();
    FScheduler->CallClient([&] { emit FScheduler->EmptyTimeDoubleClicked(start, finish, resource); });
}

void TSchedulerView::contextMenuEvent(QContextMenuEvent* AEvent)
{
    EnsureLayout();
    CancelDrag();
    const QPoint global = AEvent->globalPos();
    // Opened from the keyboard, the menu has no useful mouse position: it appears at the middle of
    // the first selected item, or of the view when that item is not laid out or nothing is
    // selected.
    if (AEvent->reason() != QContextMenuEvent::Mouse) {
        if (!FScheduler->SelectedItems().isEmpty()) {
            const QRect r = ItemRect(FScheduler->SelectedItems().front());
            const QPoint at = r.isEmpty() ? rect().center() : r.center();
            FScheduler->CallClient([&] { emit FScheduler->ItemPopup(mapToGlobal(at)); });
        } else {
            FScheduler->CallClient([&] { emit FScheduler->ContentPopup(mapToGlobal(rect().center())); });
        }
        return;
    }
    const QPoint pos = AEvent->pos();
    if (const TPiece* piece = PieceAt(pos)) {
        // An item that is already selected keeps the selection as it is, so the menu can apply to
        // several items.
        if (!FScheduler->IsItemSelected(piece->Item))
            FScheduler->ClickItemFromView(piece->Item, false);
        FScheduler->CallClient([&] { emit FScheduler->ItemPopup(global); });
        return;
    }
    if (IsTimeRulerAt(pos)) {
        FScheduler->CallClient([&] { emit FScheduler->TimeRulerPopup(global); });
        return;
    }
    FScheduler->ClickItemFromView(nullptr, false);
    TCell cell;
    if (CellAt(pos, cell) && !IsSelectedTime(cell.Start, cell.Finish, cell.Resource, cell.Area == TCellArea::caDay))
        FScheduler->SetSelectionFromView(cell.Start, cell.Finish, ResourceIDOf(cell.Resource));
    FScheduler->CallClient([&] { emit FScheduler->ContentPopup(global); });
}

void TSchedulerView::wheelEvent(QWheelEvent* AEvent)
{
    // The angle comes in eighths of a degree, and 120 is one notch of a common wheel. A delta of
    // 240 gives 2 steps and Scroll(-2), so turning the wheel away from the user goes back.
    const int steps = AEvent->angleDelta().y() / 120;
    if (steps != 0)
        Scroll(-steps);
    // Accepted even when nothing scrolled, so the event does not go on to a parent widget.
    AEvent->accept();
}

void TSchedulerView::keyPressEvent(QKeyEvent* AEvent)
{
    if (FEditor) {
        // Keys typed before the editor took the focus belong to it.
        if (AEvent->key() == Qt::Key_Escape)
            FinishEditing(false);
        else
            QCoreApplication::sendEvent(FEditor, AEvent);
        return;
    }
    // A key means the user moved on: a click waiting to become an edit does not.
    FEditTimer->stop();
    FEditPending = nullptr;
    if (AEvent->matches(QKeySequence::Undo)) {
        UndoEditing();
        return;
    }
    const QList<TSchedulerItem*> selected = FScheduler->SelectedItems();
    switch (AEvent->key()) {
    case Qt::Key_Delete:
        // The view removes nothing itself; it only reports the request to the client.
        if (!selected.isEmpty())
            FScheduler->CallClient([this] { emit FScheduler->DeleteRequested(); });
        return;
    case Qt::Key_F2:
        if (!selected.isEmpty())
            StartEditing(selected.front(), {});
        return;
    case Qt::Key_Escape: CancelDrag(); return;
    case Qt::Key_Left: StepSelection(-1, 0); return;
    case Qt::Key_Right: StepSelection(1, 0); return;
    case Qt::Key_Up: StepSelection(0, -1); return;
    case Qt::Key_Down: StepSelection(0, 1); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (selected.isEmpty()) {
            const TDateTime start = FScheduler->SelStart(), finish = FScheduler->SelFinish();
            const QVariant resource = FScheduler->SelResourceID();
            FScheduler->CallClient([&] { emit FScheduler->NewItemRequested(start, finish, resource); });
        }
        return;
    default: break;
    }
    // Typing on a selected item never replaces its caption (F2 edits it); typing on free time asks for a new item.
    const QString text = AEvent->text();
    // Characters with Ctrl or Alt held, and control characters, are not typing and go on to the
    // base class.
    if (!text.isEmpty() && text.front().isPrint() && !(AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (selected.isEmpty()) {
            const TDateTime start = FScheduler->SelStart(), finish = FScheduler->SelFinish();
            const QVariant resource = FScheduler->SelResourceID();
            FScheduler->CallClient([&] { emit FScheduler->NewItemRequested(start, finish, resource); });
        }
        return;
    }
    QWidget::keyPressEvent(AEvent);
}

// Moves the selection by one arrow key. In a time area, Left and Right step by a day and Up and
// Down by a slot, with the length kept: with half-hour slots, Down turns 9:00 to 10:00 into 9:30
// to 10:30. Elsewhere, or with a selection of a day or more, it becomes one whole day, and Up and
// Down step by a week.
void TSchedulerView::StepSelection(int ADays, int ASlots)
{
    const bool timeArea = HasTimeArea() && SelFinishMs() - SelStartMs() < MSecsPerDay;
    std::int64_t length = std::max<std::int64_t>(SelFinishMs() - SelStartMs(), timeArea ? SlotLength() : MSecsPerDay);
    std::int64_t start = SelStartMs();
    if (!timeArea) {
        start = DayMs(DayOfMSecs(start));
        length = MSecsPerDay;
        ADays += ASlots * 7;
        ASlots = 0;
    }
    start += DayMs(ADays) + ASlots * SlotLength();
    const int day = DayOfMSecs(start);
    FScheduler->SetSelectionFromView(start, start + length, FScheduler->SelResourceID());
    const int first = DayOfMSecs(Ms(FirstVisibleDate()));
    const int last = DayOfMSecs(Ms(LastVisibleDate()));
    if (day < first || day > last) {
        // Past the edge the view follows: the day view shifts its columns, the others show the day's period.
        std::vector<int> days = SelectedDayNumbers();
        // With days 10 to 14 on view, a step to day 15 gives a shift of 1, and the day view then
        // shows 11 to 15. A step to day 9 gives -1.
        const int shift = day < first ? day - first : day - last;
        if (ViewType() == TSchedulerViewType::svtDay)
            for (int& d : days)
                d += shift;
        else
            days = {day};
        ShowDays(days, ViewType());
        // Set once more after the shown days changed, so that the stepped range is what ends up
        // selected.
        FScheduler->SetSelectionFromView(start, start + length, FScheduler->SelResourceID());
    }
}

// Spans the range from the press cell to the cell under the mouse, whichever comes first, and
// takes in both cells whole. The resource stays that of the press. Outside the cells the last
// selection remains.
void TSchedulerView::ExtendSelection(const QPoint& APos)
{
    TCell cell;
    if (!FDrag.HasPressCell || !CellAt(APos, cell))
        return;
    const TCell& press = FDrag.PressCell;
    std::int64_t start, finish;
    if (press.Area == TCellArea::caTime && cell.Area == TCellArea::caTime) {
        // A time range stays in the column it started in.
        const std::int64_t offset = DayMs(press.Day);
        // Carries the cell's time of day over to the day of the press. Pressed on day 10 at 9:00
        // to 9:30 with the mouse now on day 12 at 11:00 to 11:30, the range becomes 9:00 to 11:30
        // on day 10. The time grid uses the real moments instead, so there a range can run over
        // several days.
        const std::int64_t cellStart = cell.Start - DayMs(cell.Day) + offset;
        const std::int64_t cellFinish = cell.Finish - DayMs(cell.Day) + offset;
        if (HasTimeArea() && ViewType() == TSchedulerViewType::svtTimeGrid) {
            start = std::min(press.Start, cell.Start);
            finish = std::max(press.Finish, cell.Finish);
        } else {
            start = std::min(press.Start, cellStart);
            finish = std::max(press.Finish, cellFinish);
        }
    } else {
        const int first = std::min(DayOfMSecs(press.Start), cell.Day);
        // The finish is exclusive, so without the minus one a press on a single day would count
        // the next day too.
        const int last = std::max(DayOfMSecs(press.Finish - 1), cell.Day);
        start = DayMs(first);
        finish = DayMs(last + 1);
    }
    FScheduler->SetSelectionFromView(start, finish, ResourceIDOf(press.Resource));
}

// Asks the client once, when the mouse has moved far enough, and then takes over the item's own
// times and resource, so nothing changes on screen before the first UpdateDrag.
void TSchedulerView::BeginDrag()
{
    TSchedulerItem* item = FDrag.Item;
    const bool sizing = FDrag.Intent != TDragMode::Moving;
    bool allow = true;
    const bool called = FScheduler->CallClient([&] {
        if (sizing)
            emit FScheduler->BeforeSizing(item, allow);
        else
            emit FScheduler->BeforeDrag(item, allow);
    });
    // The handler may have removed the item (ForgetItem cleared the drag then).
    if (!called || !allow || FDrag.Item != item || !FDrag.HasPressCell) {
        // Kept until the button is released, so that further moves do not ask the client again.
        FDrag.Mode = TDragMode::Refused;
        return;
    }
    FDrag.Mode = FDrag.Intent;
    FDrag.Start = Ms(item->Start());
    FDrag.Finish = Ms(item->Finish());
    FDrag.ResourceID = item->ResourceID();
}

// Computes the tentative times from the item's stored times and the way from the press cell to the
// current one, not from the previous step. Moving back to the press cell therefore restores the
// original times exactly.
void TSchedulerView::UpdateDrag(const QPoint& APos)
{
    TCell cell;
    if (!CellAt(APos, cell))
        return;
    const TSchedulerItem* item = FDrag.Item;
    const TCell& press = FDrag.PressCell;
    const std::int64_t start = Ms(item->Start());
    const std::int64_t finish = Ms(item->Finish());
    const bool timeSteps = press.Area == TCellArea::caTime && cell.Area == TCellArea::caTime;
    std::int64_t newStart = start, newFinish = finish;
    QVariant resource = FDrag.ResourceID;
    switch (FDrag.Mode) {
    case TDragMode::Moving: {
        // Pressed in the 9:00 slot and now over 10:30, an item from 9:15 to 10:00 moves to 10:45
        // to 11:30 and keeps its offset to the slots. If either cell is not a time cell, it moves
        // by whole days and keeps its time of day.
        const std::int64_t delta = timeSteps ? cell.Start - press.Start : DayMs(cell.Day - press.Day);
        newStart = start + delta;
        newFinish = finish + delta;
        if (FScheduler->MoveItemsBetweenResources() && cell.Resource >= 0)
            resource = ResourceIDOf(cell.Resource);
        else
            resource = item->ResourceID();
        break;
    }
    case TDragMode::SizingStart:
        if (press.Area == TCellArea::caTime) {
            // A resize begun among the time slots ignores other cells and keeps the last tentative
            // time.
            if (cell.Area != TCellArea::caTime)
                return;
            // Leaves at least one slot: with a finish at 10:00 and half-hour slots, the start goes
            // no later than 9:30.
            newStart = std::min(cell.Start, finish - SlotLength());
        } else {
            const std::int64_t timeOfDay = start - DayMs(DayOfMSecs(start));
            newStart = std::min(DayMs(cell.Day) + timeOfDay, finish - (item->AllDay() ? MSecsPerDay : SlotLength()));
        }
        break;
    case TDragMode::SizingFinish:
        if (press.Area == TCellArea::caTime) {
            if (cell.Area != TCellArea::caTime)
                return;
            newFinish = std::max(cell.Finish, start + SlotLength());
        } else {
            const std::int64_t timeOfDay = finish - DayMs(DayOfMSecs(finish));
            // A finish at midnight belongs to the day before it, so pulling it to day 12 sets the
            // start of day 13 and day 12 is covered. A finish at 15:00 becomes 15:00 on day 12.
            const std::int64_t end = timeOfDay == 0 ? DayMs(cell.Day + 1) : DayMs(cell.Day) + timeOfDay;
            newFinish = std::max(end, start + (item->AllDay() ? MSecsPerDay : SlotLength()));
        }
        break;
    default: return;
    }
    // Many moves stay within one cell, and these cost no new layout.
    if (newStart == FDrag.Start && newFinish == FDrag.Finish && resource == FDrag.ResourceID)
        return;
    FDrag.Start = newStart;
    FDrag.Finish = newFinish;
    FDrag.ResourceID = resource;
    Invalidate();
}

// The result is gathered into a local move before FDrag is cleared, since the client and the
// storage are only dealt with after that. A release outside the view, or with nothing changed,
// ends the drag without a call.
void TSchedulerView::FinishDrag(const QPoint& APos, bool ACopy)
{
    TSchedulerItem* item = FDrag.Item;
    const bool moving = FDrag.Mode == TDragMode::Moving;
    TSchedulerItemMove move;
    move.Item = item;
    move.Start = Dt(FDrag.Start);
    move.Finish = Dt(FDrag.Finish);
    move.ResourceID = FDrag.ResourceID;
    // Ctrl copies only when an item is moved; a resize changes the item itself.
    move.Copy = moving && ACopy;
    const bool changed = FDrag.Start != Ms(item->Start()) || FDrag.Finish != Ms(item->Finish()) ||
                         FDrag.ResourceID != item->ResourceID();
    // The item shows at its own times again while the handler decides.
    FDrag = TDrag();
    Invalidate();
    if (!rect().contains(APos) || !changed)
        return;
    const bool called = FScheduler->CallClient([&] {
        if (moving)
            emit FScheduler->AfterDrag(move);
        else
            emit FScheduler->AfterSizing(move);
    });
    TSchedulerStorage* storage = FScheduler->Storage();
    // The handler can refuse through Apply, and it can also remove the item. The item is therefore
    // looked up in the storage before anything is read from it.
    if (!called || !move.Apply || !storage || storage->IndexOf(item) < 0)
        return;
    if (move.Copy) {
        TSchedulerItem* copy = storage->CreateItem();
        // Comes first, so that the new times and resource are set over the copied ones.
        copy->Assign(*item);
        copy->SetTimes(move.Start, move.Finish);
        copy->SetResourceID(move.ResourceID);
    } else {
        // Lives to the end of the block and so spans both setters.
        TSchedulerStorageUpdate update(*storage);
        item->SetTimes(move.Start, move.Finish);
        item->SetResourceID(move.ResourceID);
    }
}

// Nothing has to be restored, as a drag leaves the item's stored data alone until FinishDrag. It
// also ends a press that is only pending or selecting.
void TSchedulerView::CancelDrag()
{
    if (FDrag.Mode == TDragMode::None)
        return;
    FDrag = TDrag();
    Invalidate();
}

// Opens a line editor over the item once the client agrees. An empty initial text means the
// present caption, fully selected, so that typing replaces it.
void TSchedulerView::StartEditing(TSchedulerItem* AItem, const QString& AInitialText)
{
    if (FEditor)
        FinishEditing(true);
    if (ItemRect(AItem).isEmpty())
        return;
    bool allow = true;
    const bool called = FScheduler->CallClient([&] { emit FScheduler->BeforeEditing(AItem, allow); });
    TSchedulerStorage* storage = FScheduler->Storage();
    if (!called || !allow || !storage || storage->IndexOf(AItem) < 0)
        return;
    // Fetched again, since the handler may have changed the layout.
    const QRect r = ItemRect(AItem);
    // At least one line plus 4 pixels, and no more than two lines for a tall item. With a line
    // height of 19, an item 17 high gets an editor of 23 and one 100 high gets 38.
    const int editorHeight = std::max(FLineHeight + 4, std::min(r.height(), 2 * FLineHeight));
    auto* editor = new QLineEdit(this);
    editor->setFont(FBaseFont);
    editor->setGeometry(QRect(r.left(), r.top(), std::max(r.width(), 80), editorHeight).intersected(rect()));
    if (AInitialText.isEmpty()) {
        editor->setText(AItem->Caption());
        editor->selectAll();
    } else {
        editor->setText(AInitialText);
    }
    // Qt sends this on Enter and when the focus leaves, so clicking elsewhere also keeps the text.
    connect(editor, &QLineEdit::editingFinished, this, [this] { FinishEditing(true); });
    editor->installEventFilter(this);
    FEditor = editor;
    FEditedItem = AItem;
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
}

// Qt sends ShortcutOverride ahead of the key press. Accepting it makes the key arrive as a normal
// press rather than trigger a shortcut, and the work is done on that second event.
bool TSchedulerView::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched != FEditor || (AEvent->type() != QEvent::KeyPress && AEvent->type() != QEvent::ShortcutOverride))
        return QWidget::eventFilter(AWatched, AEvent);
    const auto* key = static_cast<QKeyEvent*>(AEvent);
    if (key->key() == Qt::Key_Escape) {
        // Escape drops the edit, before any shortcut of the window sees the key.
        if (AEvent->type() == QEvent::ShortcutOverride)
            AEvent->accept();
        else
            FinishEditing(false);
        return true;
    }
    // Delete before anything was typed means the item, as it does without the editor.
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier && FEditedItem &&
        FEditor->text() == FEditedItem->Caption() && !FEditor->isUndoAvailable()) {
        if (AEvent->type() == QEvent::ShortcutOverride) {
            AEvent->accept();
            return true;
        }
        // Closed before the request goes out, so the handler finds no editor open on an item it
        // may delete.
        FinishEditing(false);
        FScheduler->CallClient([this] { emit FScheduler->DeleteRequested(); });
        return true;
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

// Takes back the last committed caption, one step only. It does nothing if the item is gone or its
// caption has since become something else. The client is asked through AfterEditing as for an
// ordinary edit and may refuse.
bool TSchedulerView::UndoEditing()
{
    TSchedulerItem* item = FUndoItem;
    FUndoItem = nullptr;
    TSchedulerStorage* storage = FScheduler->Storage();
    if (!item || !storage || storage->IndexOf(item) < 0 || item->Caption() != FUndoNewCaption)
        return false;
    bool apply = true;
    // A copy, because an edit finished during the client call would overwrite the field.
    const QString caption = FUndoCaption;
    const bool called = FScheduler->CallClient([&] { emit FScheduler->AfterEditing(item, caption, apply); });
    if (called && apply && storage->IndexOf(item) >= 0)
        item->SetCaption(caption);
    return called && apply;
}

// Closes the editor and, with ACommit, offers its text to the client before storing it. The undo
// fields are set only after the caption was really applied.
void TSchedulerView::FinishEditing(bool ACommit)
{
    if (!FEditor)
        return;
    QLineEdit* editor = FEditor;
    // Cleared before the editor is hidden: losing the focus can make it report the end of editing
    // again, and that nested call then returns at the first test.
    FEditor = nullptr;
    TSchedulerItem* item = FEditedItem;
    FEditedItem = nullptr;
    const QString caption = editor->text();
    editor->hide();
    // Deleted later, because this may be running inside a signal or event of the editor itself.
    editor->deleteLater();
    setFocus(Qt::OtherFocusReason);
    TSchedulerStorage* storage = FScheduler->Storage();
    // An emptied caption is no edit: the item keeps the one it had.
    if (!ACommit || !item || !storage || storage->IndexOf(item) < 0 || caption == item->Caption() ||
        caption.trimmed().isEmpty())
        return;
    const QString before = item->Caption();
    bool apply = true;
    const bool called = FScheduler->CallClient([&] { emit FScheduler->AfterEditing(item, caption, apply); });
    if (!called || !apply || storage->IndexOf(item) < 0)
        return;
    item->SetCaption(caption);
    FUndoItem = item;
    FUndoCaption = before;
    FUndoNewCaption = caption;
}

// Fills day cells in two passes: long items become bars in lanes that run across the cells, then
// short items become single lines below the bars of their day. Items that find no room set the
// cell's More flag. The cells must hold consecutive days, since a cell's index is worked out as
// its day minus the first day.
void TSchedulerView::LayoutDayCells(std::vector<TDayCellLayout>& ACells, const std::vector<TSchedulerItem*>& AItems)
{
    if (ACells.empty())
        return;
    const int lh = LineHeight();
    const int firstDay = ACells.front().Day;
    const int lastDay = ACells.back().Day;
    const int count = int(ACells.size());
    std::vector<int> capacity(static_cast<size_t>(count));
    // Number of whole lines a cell can hold: a content height of 100 with lines of 19 gives 5.
    for (int i = 0; i < count; ++i)
        capacity[size_t(i)] = std::max(0, ACells[size_t(i)].Content.height() / lh);

    std::vector<std::pair<int, int>> spans;
    std::vector<TSchedulerItem*> bars;
    for (TSchedulerItem* item : AItems) {
        int first = 0, last = 0;
        if (!IsLong(item) || !DaysWithin(item, firstDay, lastDay, first, last))
            continue;
        spans.emplace_back(first - firstDay, last - firstDay);
        bars.push_back(item);
    }
    int laneCount = 0;
    const std::vector<int> lanes = AssignLanes(spans, laneCount);
    std::vector<int> linesUsed(size_t(count), 0);
    for (size_t b = 0; b < bars.size(); ++b) {
        const int lane = lanes[b];
        int runStart = -1;
        // Runs one step past the last day so that an open run is closed there. On that step fits
        // is false before capacity is read, so the index beyond the last cell is not used.
        for (int i = spans[b].first; i <= spans[b].second + 1; ++i) {
            const bool fits = i <= spans[b].second && lane < capacity[size_t(i)];
            if (i <= spans[b].second) {
                // Lines start below the lowest lane in use, even if lanes above it are empty on
                // that day: with lanes 0 and 2 taken, the first line is in row 3.
                linesUsed[size_t(i)] = std::max(linesUsed[size_t(i)], lane + 1);
                if (!fits)
                    ACells[size_t(i)].More = true;
            }
            // A bar goes on into the next cell only if that cell is at the same height and its
            // left edge lies within 3 pixels of the previous right edge. At the end of a week's
            // row this fails, and the rest becomes a new piece in the next row.
            const bool joins = runStart >= 0 && fits &&
                               ACells[size_t(i)].Content.top() == ACells[size_t(i - 1)].Content.top() &&
                               std::abs(ACells[size_t(i)].Content.left() - ACells[size_t(i - 1)].Content.right()) <= 3;
            if (runStart >= 0 && !joins) {
                const QRect& a = ACells[size_t(runStart)].Content;
                const QRect& z = ACells[size_t(i - 1)].Content;
                TPiece piece;
                piece.Item = bars[b];
                piece.Kind = TPieceKind::pkBar;
                // Stays 2 pixels inside the run at both ends: the width works out to a right edge
                // of z.right() - 2.
                piece.Rect = QRect(a.left() + 2, a.top() + lane * lh + 1, z.right() - a.left() - 3, lh - 2);
                // Compared with the days of this piece and not of the whole view, so a bar broken
                // at the end of a row shows arrows on both sides of the break.
                piece.ContinuesBefore = StartOf(bars[b]) < DayMs(ACells[size_t(runStart)].Day);
                piece.ContinuesAfter = FinishOf(bars[b]) > DayMs(ACells[size_t(i - 1)].Day + 1);
                FPieces.push_back(piece);
                runStart = -1;
            }
            if (fits && runStart < 0)
                runStart = i;
        }
    }
    // The items come by start: a day's lines start within a day before its end, so each day looks at that run.
    const bool ordered = std::is_sorted(
        AItems.begin(), AItems.end(),
        [this](const TSchedulerItem* AA, const TSchedulerItem* AB) { return StartOf(AA) < StartOf(AB); });
    for (int i = 0; i < count; ++i) {
        TDayCellLayout& cell = ACells[size_t(i)];
        const std::int64_t dayStart = DayMs(cell.Day);
        int line = linesUsed[size_t(i)];
        // Short items last less than a day, so one that starts a full day or more before this day
        // cannot reach it. The search therefore begins one millisecond after that point and still
        // finds an item from 23:00 to 1:00. An unordered list is scanned from its beginning.
        auto from = AItems.begin();
        if (ordered)
            from = std::lower_bound(
                AItems.begin(), AItems.end(), dayStart - MSecsPerDay + 1,
                [this](const TSchedulerItem* AItem, std::int64_t AStart) { return StartOf(AItem) < AStart; });
        for (auto at = from; at != AItems.end(); ++at) {
            TSchedulerItem* item = *at;
            const std::int64_t s = StartOf(item);
            if (ordered && s >= dayStart + MSecsPerDay)
                break;
            if (IsLong(item))
                continue;
            // An item without length counts as one millisecond, so one at midnight appears on the
            // day that begins there. An item that crosses midnight gets a line on both days.
            const std::int64_t f = std::max(FinishOf(item), s + 1);
            if (s >= dayStart + MSecsPerDay || f <= dayStart)
                continue;
            // The remaining items of the day are not looked at, since the flag already says that
            // some are hidden.
            if (line >= capacity[size_t(i)]) {
                cell.More = true;
                break;
            }
            TPiece piece;
            piece.Item = item;
            piece.Kind = TPieceKind::pkLine;
            piece.Rect =
                QRect(cell.Content.left() + 2, cell.Content.top() + line * lh, cell.Content.width() - 4, lh - 1);
            FPieces.push_back(piece);
            ++line;
        }
    }
}
