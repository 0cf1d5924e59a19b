/*
 * Drives a TScheduler over a fixed month, March 2024, and checks what its views ask for, how they
 * lay out days and items, and that a day can be printed. TMonthFixture fills a storage and lends
 * it to the scheduler together with the image and style callbacks. SchedulerViews wraps the
 * day-text hook so that painting leaves a record by day; Shot empties that record, grabs the
 * widget and saves the picture. A test therefore sets up the view first, then calls Shot, then
 * reads the record or the rectangles.
 */
#include "CalendarTestFixture.h"

#include "SchedulerDayText.h"
#include "TestSupport.h"
#include "qxDateNavigator.h"
#include "qxImageList.h"
#include "qxScheduler.h"
#include "qxSchedulerViews.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QTemporaryDir>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace {

using CalendarTest::D;
using CalendarTest::DT;

// Each value serves twice: as the position of a bit in an item's flags and as the index of the
// picture in the image list. A new kind needs its drawing in AddImages, and the loops that end at
// fiReminder need the new last value.
enum TFixtureImage { fiTask, fiAttachment, fiRecurrence, fiReminder };

// The client's item images, drawn here: a check mark, a paper clip, two arrows in a circle, a bell.
void AddImages(TImageList& AImages)
{
    // Runs in enum order because the place at which a picture is added becomes the index that Bind
    // hands out.
    for (int kind = fiTask; kind <= fiReminder; ++kind) {
        QPixmap image(16, 16);
        // A new QPixmap has undefined content, so it is cleared before anything is drawn.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x30, 0x40, 0x50), 1.6));
        switch (kind) {
        case fiTask:
            p.drawRect(QRectF(2.5, 2.5, 11, 11));
            p.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 11), QPointF(12, 4.5)}));
            break;
        case fiAttachment:
            // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock: 0 with a
            // span of 180 * 16 is the upper half, the top bend of the clip. The other arc starts
            // at 180 * 16 and gives the lower bend.
            p.drawArc(QRectF(5, 1.5, 6, 6), 0, 180 * 16);
            p.drawLine(QPointF(5, 4.5), QPointF(5, 12));
            p.drawLine(QPointF(11, 4.5), QPointF(11, 11));
            p.drawArc(QRectF(5, 9, 6, 5), 180 * 16, 180 * 16);
            break;
        case fiRecurrence:
            // The arcs cover 30 to 180 and 210 to 360 degrees, which leaves two gaps of 30 degrees
            // where the arrow strokes go.
            p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 150 * 16);
            p.drawArc(QRectF(2.5, 2.5, 11, 11), 210 * 16, 150 * 16);
            p.drawLine(QPointF(12.5, 2.5), QPointF(12.8, 5.5));
            p.drawLine(QPointF(3.5, 13.5), QPointF(3.2, 10.5));
            break;
        case fiReminder:
            p.drawPath([] {
                QPainterPath path;
                path.moveTo(3, 12);
                path.cubicTo(4.5, 10, 4, 3, 8, 3);
                path.cubicTo(12, 3, 11.5, 10, 13, 12);
                path.closeSubpath();
                return path;
            }());
            p.drawEllipse(QPointF(8, 13.5), 1.5, 1.5);
            break;
        }
        // The painter must let go of the pixmap before the list receives it; p itself lives on to
        // the end of the loop body.
        p.end();
        AImages.Add(image);
    }
}

// A month a person might have: meetings that overlap, a conference over three days, a trip across two weeks,
// lunches every working day, a birthday, tasks, an early run outside the work hours.
struct TMonthFixture {
    TSchedulerStorage Storage;
    TImageList Images;
    int FlagsField, LabelField;
    // Points at items made by Storage and serves as a set of identities; nothing is deleted
    // through it.
    QSet<TSchedulerItem*> Completed;

    TMonthFixture()
    {
        // The returned field numbers are needed by Add, so both fields are created before the
        // first item.
        FlagsField = Storage.AddCustomField(QStringLiteral("Flags"));
        LabelField = Storage.AddCustomField(QStringLiteral("LabelID"));
        AddImages(Images);
        // A label without a case, such as the 0 of the lunches, yields an invalid QColor, that is,
        // no colour of its own.
        Storage.SetLabelColorFunction([](const TSchedulerItem& AItem) {
            switch (AItem.LabelID()) {
            case 1: return QColor(0xA8, 0xC8, 0xF0);
            case 2: return QColor(0xB8, 0xE0, 0xB0);
            case 3: return QColor(0xF8, 0xD2, 0xA0);
            case 4: return QColor(0xD8, 0xC8, 0xF0);
            case 9: return QColor(0xF4, 0xB8, 0xC8);
            default: return QColor();
            }
        });
        // Lives to the end of the constructor and so spans every Add below.
        TSchedulerStorageUpdate update(Storage);
        // 4 March 2024 is a Monday and the 29th a Friday. Days 1 to 5 of the week are Monday to
        // Friday, which makes 20 lunches.
        for (int day = 4; day <= 29; ++day)
            if (DayOfTheWeek(D(2024, 3, day)) <= 5)
                Add(QStringLiteral("Lunch"), DT(2024, 3, day, 12, 0), DT(2024, 3, day, 13, 0), 0, {},
                    1 << fiRecurrence);
        Add(QStringLiteral("Team meeting"), DT(2024, 3, 11, 9, 0), DT(2024, 3, 11, 10, 0), 1, QStringLiteral("Room 2"),
            1 << fiRecurrence | 1 << fiReminder);
        Add(QStringLiteral("Team meeting"), DT(2024, 3, 18, 9, 0), DT(2024, 3, 18, 10, 0), 1, QStringLiteral("Room 2"),
            1 << fiRecurrence | 1 << fiReminder);
        Add(QStringLiteral("Project review"), DT(2024, 3, 14, 10, 0), DT(2024, 3, 14, 11, 30), 4,
            QStringLiteral("Board room"), 1 << fiAttachment);
        Add(QStringLiteral("Call with the supplier"), DT(2024, 3, 14, 10, 30), DT(2024, 3, 14, 11, 0), 1, {}, 0);
        Add(QStringLiteral("Dentist"), DT(2024, 3, 14, 14, 30), DT(2024, 3, 14, 15, 15), 2, {}, 1 << fiReminder);
        Add(QStringLiteral("Early run"), DT(2024, 3, 15, 6, 30), DT(2024, 3, 15, 7, 15), 2, {}, 0);
        Add(QStringLiteral("Budget planning"), DT(2024, 3, 13, 15, 0), DT(2024, 3, 13, 17, 0), 3, {}, 0);
        // The finish of an all-day item is exclusive: from the 12th to the 15th covers the 12th,
        // 13th and 14th. A one-day item therefore ends on the following day.
        Add(QStringLiteral("Conference"), D(2024, 3, 12), D(2024, 3, 15), 3, QStringLiteral("Berlin"), 0, true);
        Add(QStringLiteral("Trip to the coast"), D(2024, 3, 29), D(2024, 4, 3), 2, {}, 0, true);
        Add(QStringLiteral("Anna's birthday (34)"), D(2024, 3, 20), D(2024, 3, 21), 9, {}, 1 << fiRecurrence, true);
        Add(QStringLiteral("Send the quarterly report"), D(2024, 3, 13), D(2024, 3, 14), 0, {}, 1 << fiTask, true);
        Completed << Add(QStringLiteral("Renew the parking permit"), D(2024, 3, 14), D(2024, 3, 15), 0, {}, 1 << fiTask,
                         true);
        // The resource test finds the workshop and the dinner by counting back from the end of the
        // storage, so these last three items must keep their order and nothing may be added after
        // them.
        Add(QStringLiteral("Workshop"), DT(2024, 3, 21, 13, 0), DT(2024, 3, 21, 17, 30), 4, QStringLiteral("Lab"), 0);
        Add(QStringLiteral("Dinner with Sam"), DT(2024, 3, 22, 19, 0), DT(2024, 3, 22, 21, 0), 9, {}, 0);
        Add(QStringLiteral("Quarter closing"), DT(2024, 3, 28, 9, 0), DT(2024, 3, 28, 11, 0), 3, {}, 1 << fiAttachment);
    }

    // Creates the item in Storage and returns it, so that a caller can remember it, as Completed
    // does. The label is stored twice: as the item's own LabelID, which the colour function reads,
    // and in the custom field.
    TSchedulerItem* Add(const QString& ACaption, TDateTime AStart, TDateTime AFinish, int ALabel,
                        const QString& ALocation, int AFlags, bool AAllDay = false)
    {
        TSchedulerItem* item = Storage.CreateItem();
        item->SetCaption(ACaption);
        item->SetTimes(AStart, AFinish);
        item->SetAllDay(AAllDay);
        item->SetLabelID(ALabel);
        item->SetLocation(ALocation);
        item->SetCustomValue(FlagsField, AFlags);
        item->SetCustomValue(LabelField, ALabel);
        return item;
    }

    // Lends the storage and images to the scheduler by address, and the callbacks capture this.
    // The fixture must therefore stay alive and in place for as long as the scheduler uses them.
    void Bind(TScheduler& AScheduler)
    {
        AScheduler.SetStorage(&Storage);
        AScheduler.SetImages(&Images);
        AScheduler.SetItemImagesFunction([this](const TSchedulerItem& AItem) {
            QList<int> images;
            // Unpacks the bits into image indexes in enum order. A team meeting has 1 << 2 | 1 <<
            // 3 = 12, which gives the images 2 and 3, recurrence and reminder.
            const int flags = AItem.CustomValue(FlagsField).toInt();
            for (int kind = fiTask; kind <= fiReminder; ++kind)
                if (flags & (1 << kind))
                    images << kind;
            return images;
        });
        // Completed tasks struck out and grey, unless selected.
        AScheduler.SetItemStyleFunction([this](const TSchedulerItem& AItem, TSchedulerItemStyle& AStyle) {
            // The set holds non-const pointers, hence the cast; the item is merely looked up by
            // address and not changed.
            if (Completed.contains(const_cast<TSchedulerItem*>(&AItem))) {
                AStyle.StrikeOut = true;
                if (!AStyle.Highlighted)
                    AStyle.TextColor = QColor(0x80, 0x80, 0x80);
            }
        });
    }
};

// What the views asked of the day-text hook, by day.
struct TDayTextCall {
    bool IncludeMonth, IncludeFestival, OnlyMonthName;
    TSchedulerViewType View;
};

class SchedulerViews : public CalendarLibraryTest::CalendarLibraryFixture {
protected:
    void SetUp() override
    {
        CalendarLibraryFixture::SetUp();
        UseLunarSpareCalendar();
        // A fixed clock keeps the current day and time in the pictures the same on every run. It
        // is set before the scheduler is created.
        SetNowProvider([] { return DT(2024, 3, 14, 11, 40); });
        // The program's function, with a record of each call.
        SetSchedulerDayTextHook(
            [this](TDateTime ADate, bool AMonth, bool AFestival, bool AOnlyMonthName, TSchedulerViewType AView) {
                const QString text = GetSchedulerDayText(ADate, AMonth, AFestival, AOnlyMonthName, AView);
                // The whole part of a TDateTime is the day, so the time of day drops out of the
                // key. A later call for the same day replaces the earlier record.
                Calls[int(ADate)] = TDayTextCall{AMonth, AFestival, AOnlyMonthName, AView};
                // Kept apart from Calls because a view may ask for a day and get an empty text,
                // which the year view test allows.
                if (!text.isEmpty())
                    NonEmpty << int(ADate);
                return text;
            });
        FScheduler = std::make_unique<TScheduler>();
        // The size is fixed before showing, as the slot rectangles and the pictures depend on it.
        FScheduler->resize(1180, 760);
        FScheduler->SetStartOfWeek(swMonday);
        FScheduler->SetFirstWeekOfYear(fwyFirstFourDays);
        FScheduler->SetWorkStart(EncodeTime(8, 0, 0, 0));
        FScheduler->SetWorkFinish(EncodeTime(17, 0, 0, 0));
        FScheduler->DateNavigator()->SetRowCount(2);
        // The client's pane in the control box.
        auto* pane = new QListWidget(FScheduler->ControlBox());
        pane->addItems({QStringLiteral("Tasks"), QStringLiteral("  Send the quarterly report"),
                        QStringLiteral("  Renew the parking permit"), QStringLiteral("  Book the venue")});
        FScheduler->ControlBox()->layout()->addWidget(pane);
        Month.Bind(*FScheduler);
        FScheduler->show();
    }
    void TearDown() override
    {
        // The scheduler goes first, while the month it points to and the hook it may call still
        // exist. The hook and the clock are reset next so that neither reaches into later tests;
        // the hook also captures this fixture.
        FScheduler.reset();
        SetSchedulerDayTextHook({});
        SetNowProvider({});
        CalendarLibraryFixture::TearDown();
    }

    QImage Shot(const char* AName)
    {
        // Emptied right before the grab, so that the record holds what this painting asked for and
        // nothing from an earlier view or from changing the date.
        Calls.clear();
        NonEmpty.clear();
        const QImage image = FScheduler->grab().toImage();
        EXPECT_TRUE(image.save(TestSupport::ArtifactsDir() + QStringLiteral("/scheduler-") + QLatin1String(AName) +
                               QStringLiteral(".png")));
        return image;
    }

    TMonthFixture Month;
    std::unique_ptr<TScheduler> FScheduler;
    std::map<int, TDayTextCall> Calls;
    QSet<int> NonEmpty;
};

struct TViewCase {
    std::string Name;
    TSchedulerViewType View;
    TDateTime FirstDay, LastDay;  // the days whose text the view shows
    bool IncludeMonth, IncludeFestival, OnlyMonthName;
};

TEST_F(SchedulerViews, EachViewOfTheMonthShowsTheLunarTextOfItsDays)
{
    using V = TSchedulerViewType;
    // With weeks starting on Monday, the 14th, a Thursday, lies in the week of the 11th to the
    // 17th. The month view runs over whole weeks, from Monday 26 February to Sunday 31 March: 35
    // days in five rows.
    const TViewCase cases[] = {
        {"day", V::svtDay, D(2024, 3, 14), D(2024, 3, 14), true, true, false},
        {"work-week", V::svtWorkWeek, D(2024, 3, 11), D(2024, 3, 15), true, true, false},
        {"week", V::svtWeek, D(2024, 3, 11), D(2024, 3, 17), true, true, false},
        {"month", V::svtMonth, D(2024, 2, 26), D(2024, 3, 31), false, true, true},
        {"time-grid", V::svtTimeGrid, D(2024, 3, 14), D(2024, 3, 14), true, true, false},
    };
    for (const TViewCase& c : cases) {
        FScheduler->GoToDate(D(2024, 3, 14), c.View);
        if (c.View == V::svtDay)
            FScheduler->SelectTime(DT(2024, 3, 14, 16, 0), DT(2024, 3, 14, 17, 0));
        Shot(c.Name.c_str());
        for (int day = int(c.FirstDay); day <= int(c.LastDay); ++day) {
            // Has to stop the test here: operator[] below would insert an empty record for a
            // missing day and the comparisons would then run on that.
            ASSERT_TRUE(Calls.count(day)) << c.Name << " asks nothing for day " << day;
            const TDayTextCall& call = Calls[day];
            EXPECT_EQ(call.View, c.View) << c.Name;
            EXPECT_EQ(call.IncludeMonth, c.IncludeMonth) << c.Name;
            EXPECT_EQ(call.IncludeFestival, c.IncludeFestival) << c.Name;
            EXPECT_EQ(call.OnlyMonthName, c.OnlyMonthName) << c.Name;
            EXPECT_TRUE(NonEmpty.contains(day)) << c.Name << ": no lunar text for day " << day;
        }
    }
}

TEST_F(SchedulerViews, TheYearViewShowsNoDayTexts)
{
    FScheduler->GoToDate(D(2024, 3, 14), TSchedulerViewType::svtYear);
    Shot("year");
    // Looks at the texts and not at the calls, so the year view is free to ask as long as each
    // answer is empty.
    EXPECT_TRUE(NonEmpty.isEmpty());
}

TEST_F(SchedulerViews, ResourcesShowAsColumnsAndRows)
{
    Month.Storage.AddResource(1, QStringLiteral("Ann Miller"));
    Month.Storage.AddResource(2, QStringLiteral("Bob Stone"));
    // The storage ends with workshop, dinner and quarter closing, so Count() - 3 is the workshop
    // and Count() - 2 the dinner.
    TSchedulerItem* workshop = Month.Storage.Items(Month.Storage.Count() - 3);
    TSchedulerItem* dinner = Month.Storage.Items(Month.Storage.Count() - 2);
    dinner->SetResourceID(1);
    FScheduler->SelectDays(D(2024, 3, 21), D(2024, 3, 22));
    FScheduler->SetViewType(TSchedulerViewType::svtDay);
    Shot("day-resources");
    TSchedulerView* view = FScheduler->ActiveView();
    // The dinner shows in Ann's column only, the workshop (no resource) in both.
    EXPECT_FALSE(view->SlotRect(DT(2024, 3, 22, 19, 0), 1).isEmpty());
    EXPECT_TRUE(view->SlotRect(DT(2024, 3, 22, 19, 0), 1).intersects(view->ItemRect(dinner)));
    EXPECT_FALSE(view->SlotRect(DT(2024, 3, 22, 19, 0), 2).intersects(view->ItemRect(dinner)));
    // The workshop runs from 13:00 to 17:30, so the 14:00 slot lies inside it. Asking by point
    // suits an item that stands in two columns, where a single ItemRect could not speak for both.
    EXPECT_EQ(view->ItemAt(view->SlotRect(DT(2024, 3, 21, 14, 0), 2).center()), workshop);

    FScheduler->GoToDate(D(2024, 3, 21), TSchedulerViewType::svtTimeGrid);
    Shot("time-grid-resources");
    // GoToDate has switched to another view, so the pointer taken for the day view must be fetched
    // again.
    view = FScheduler->ActiveView();
    // Bars stack from the top of their row.
    const QRect bobAtTwo = view->SlotRect(DT(2024, 3, 21, 14, 0), 2);
    // Takes a point 8 pixels below the top of the row, since the middle of a tall row may lie
    // beneath the bar.
    EXPECT_EQ(view->ItemAt(QPoint(bobAtTwo.center().x(), bobAtTwo.top() + 8)), workshop);
}

TEST_F(SchedulerViews, WorkTimeOnlyAndCompressedWeekends)
{
    // Set on the day view, yet checked in the work week, which follows the same scale and
    // work-time setting.
    FScheduler->DayView()->SetTimeScale(15);
    FScheduler->DayView()->SetWorkTimeOnly(true);
    FScheduler->GoToDate(D(2024, 3, 15), TSchedulerViewType::svtWorkWeek);
    Shot("work-week-work-time-15-minutes");
    TSchedulerView* view = FScheduler->ActiveView();
    EXPECT_TRUE(view->SlotRect(DT(2024, 3, 15, 7, 45)).isEmpty());
    // At 15 minutes a slot, four slots make up the hour from 8:00 to 9:00. With slots 20 pixels
    // high, 9:00 would start 80 pixels below 8:00.
    EXPECT_EQ(view->SlotRect(DT(2024, 3, 15, 8, 0)).height() * 4,
              view->SlotRect(DT(2024, 3, 15, 9, 0)).top() - view->SlotRect(DT(2024, 3, 15, 8, 0)).top());
    EXPECT_FALSE(view->SlotRect(DT(2024, 3, 15, 16, 45)).isEmpty());
    // The work finish is exclusive: the slot at 16:45 is the last one and 17:00 has no rectangle.
    EXPECT_TRUE(view->SlotRect(DT(2024, 3, 15, 17, 0)).isEmpty());

    FScheduler->WeekView()->SetShowAsOneColumn(true);
    FScheduler->WeekView()->SetCompressWeekEnd(true);
    FScheduler->GoToDate(D(2024, 3, 14), TSchedulerViewType::svtWeek);
    Shot("week-one-column");
    view = FScheduler->ActiveView();
    const QRect monday = view->SlotRect(D(2024, 3, 11)), saturday = view->SlotRect(D(2024, 3, 16)),
                sunday = view->SlotRect(D(2024, 3, 17));
    EXPECT_EQ(monday.left(), saturday.left());
    // Integer division makes this a range: Saturday must be at least half as high as Monday but
    // less than its full height. For a Monday of 100 pixels, 50 to 99 pass, while 49 gives 98 /
    // 100 = 0.
    EXPECT_EQ(saturday.height() * 2 / monday.height(), 1);
    // QRect::bottom() is the last row inside the rectangle, so + 1 means that Sunday follows
    // without gap or overlap.
    EXPECT_EQ(saturday.bottom() + 1, sunday.top());

    FScheduler->MonthView()->SetCompressWeekEnd(true);
    FScheduler->GoToDate(D(2024, 3, 14), TSchedulerViewType::svtMonth);
    Shot("month-compressed-weekend");
    view = FScheduler->ActiveView();
    // Here the two weekend days share one column, Saturday above Sunday, and that column is not
    // squeezed: it may be at most one pixel narrower than Friday's.
    EXPECT_EQ(view->SlotRect(D(2024, 3, 16)).left(), view->SlotRect(D(2024, 3, 17)).left());
    EXPECT_LT(view->SlotRect(D(2024, 3, 16)).top(), view->SlotRect(D(2024, 3, 17)).top());
    EXPECT_GT(view->SlotRect(D(2024, 3, 16)).width(), view->SlotRect(D(2024, 3, 15)).width() - 2);
}

TEST_F(SchedulerViews, TheDayPrintsOnOnePage)
{
    FScheduler->GoToDate(D(2024, 3, 14), TSchedulerViewType::svtDay);
    QImage page(794, 1123, QImage::Format_RGB32);  // A4 at 96 dpi
    page.fill(Qt::white);
    QPainter painter(&page);
    // Margins of 40 pixels on each side leave 714 x 1043 for the day.
    FScheduler->PaintPage(painter, page.rect().adjusted(40, 40, -40, -40));
    // Painting on the image has to be finished before it is saved.
    painter.end();
    ASSERT_TRUE(page.save(TestSupport::ArtifactsDir() + QStringLiteral("/scheduler-print-day.png")));

    // Removes the folder with the PDF when the test ends, so the file is read back before that.
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("day.pdf")));
    FScheduler->Print(printer, QStringLiteral("My calendar"));
    EXPECT_TRUE(TestSupport::ReadFile(printer.outputFileName()).startsWith("%PDF"));
}

}  // namespace
