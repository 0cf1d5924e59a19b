// Painting the scheduler's month and week views with 500 items, beside painting 500 plain rectangles on the same
// image; and the feedback of a drag (one mouse move: the item laid out at its new time and the view painted),
// beside one plain repaint of the same view.

#include "BenchApplication.h"
#include "qxScheduler.h"
#include "qxSchedulerViews.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

constexpr int ItemCount = 500;
const QSize ViewSize(1000, 720);

// 500 items over March 2024: most an hour or two on a working day, one in ten over several days.
struct TBenchScheduler {
    TSchedulerStorage Storage;
    TScheduler Scheduler;
    QImage Image{ViewSize, QImage::Format_ARGB32_Premultiplied};

    explicit TBenchScheduler(TSchedulerViewType AView)
    {
        std::mt19937 random(11);
        std::uniform_int_distribution<int> day(1, 31), hour(7, 18), length(1, 3), label(0, 5);
        Storage.SetLabelColorFunction(
            [](const TSchedulerItem& AItem) { return QColor::fromHsv(AItem.LabelID() * 50, 60, 240); });
        {
            TSchedulerStorageUpdate update(Storage);
            for (int i = 0; i < ItemCount; ++i) {
                TSchedulerItem* item = Storage.CreateItem();
                const TDateTime start = EncodeDateTime(2024, 3, day(random), hour(random), 0, 0, 0);
                const bool long_ = i % 10 == 0;
                item->SetAllDay(long_);
                item->SetTimes(long_ ? DatePart(start) : start,
                               long_ ? DatePart(start) + length(random) : start + length(random) / 24.0);
                item->SetCaption(QStringLiteral("Item %1").arg(i));
                item->SetLabelID(label(random));
            }
        }
        Scheduler.SetDateNavigatorVisible(false);
        Scheduler.SetControlBoxVisible(false);
        Scheduler.resize(ViewSize);
        Scheduler.SetStorage(&Storage);
        Scheduler.GoToDate(EncodeDate(2024, 3, 13), AView);
        Scheduler.show();
        QCoreApplication::processEvents();
        Paint();
    }
    void Paint() { Scheduler.ActiveView()->render(&Image); }
};

void PaintView(benchmark::State& AState, TSchedulerViewType AView, bool ALayOut)
{
    TBenchScheduler bench(AView);
    for (auto _ : AState) {
        if (ALayOut)
            bench.Scheduler.ActiveView()->Invalidate();
        bench.Paint();
    }
    AState.SetItemsProcessed(int64_t(AState.iterations()) * ItemCount);
}

void MonthViewPaint(benchmark::State& AState) { PaintView(AState, TSchedulerViewType::svtMonth, false); }
void MonthViewLayOutAndPaint(benchmark::State& AState) { PaintView(AState, TSchedulerViewType::svtMonth, true); }
void WeekViewPaint(benchmark::State& AState) { PaintView(AState, TSchedulerViewType::svtWeek, false); }
void WeekViewLayOutAndPaint(benchmark::State& AState) { PaintView(AState, TSchedulerViewType::svtWeek, true); }

// The bare floor: 500 filled and outlined rectangles on an image of the view's size.
void PlainRectangles(benchmark::State& AState)
{
    QImage image(ViewSize, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> x(0, ViewSize.width() - 120), y(0, ViewSize.height() - 20);
    std::vector<QRect> rects;
    for (int i = 0; i < ItemCount; ++i)
        rects.emplace_back(x(random), y(random), 120, 18);
    for (auto _ : AState) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        painter.setPen(QColor(0x60, 0x70, 0x80));
        painter.setBrush(QColor(0xDC, 0xE8, 0xF6));
        for (const QRect& r : rects)
            painter.drawRect(r);
    }
    AState.SetItemsProcessed(int64_t(AState.iterations()) * ItemCount);
}

// One mouse move of a drag in the work week: the view lays the moved item out anew and paints.
void DragFeedbackPerMouseMove(benchmark::State& AState)
{
    TBenchScheduler bench(TSchedulerViewType::svtWorkWeek);
    TSchedulerView* view = bench.Scheduler.ActiveView();
    TSchedulerItem* item = nullptr;
    QRect rect;
    for (int i = 0; i < bench.Storage.Count() && rect.isEmpty(); ++i) {
        item = bench.Storage.Items(i);
        if (!item->AllDay())
            rect = view->ItemRect(item);
    }
    const QPoint from = rect.center();
    auto send = [view](QEvent::Type AType, QPoint APos, Qt::MouseButtons AButtons) {
        QMouseEvent event(AType, APos, view->mapToGlobal(APos), Qt::LeftButton, AButtons, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    int step = 0;
    for (auto _ : AState) {
        // Back and forth over two slots, so that every move shows the item somewhere else.
        const QPoint to = from + QPoint(0, (++step % 2 ? 2 : 1) * 30);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        if (!view->IsDragging()) {
            AState.SkipWithError("the drag did not start");
            break;
        }
        bench.Paint();
    }
    send(QEvent::MouseButtonRelease, from, Qt::NoButton);
}

void PlainRepaintOfTheSameView(benchmark::State& AState)
{
    TBenchScheduler bench(TSchedulerViewType::svtWorkWeek);
    for (auto _ : AState)
        bench.Paint();
}

}  // namespace

BENCHMARK(MonthViewPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(MonthViewLayOutAndPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(WeekViewPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(WeekViewLayOutAndPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainRectangles)->Unit(benchmark::kMicrosecond);
BENCHMARK(DragFeedbackPerMouseMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainRepaintOfTheSameView)->Unit(benchmark::kMicrosecond);

// The views are widgets: they need an application, on the offscreen platform unless told otherwise.
int main(int argc, char** argv) { return RunBenchmarksInApplication(argc, argv); }
