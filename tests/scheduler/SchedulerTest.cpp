/*
 * Drives a scheduler control with simulated mouse, key and context menu events and checks what its
 * handlers are told, what its store holds afterwards and how its views lay out days and items. The
 * tests share a fixture with a fixed current time, a store of two items and a shown control of
 * fixed size. A typical test picks a view with Show, takes points from ItemRect or SlotRect, sends
 * the events and compares the recorded signals with the items' times. The items belong to the
 * store and the control only refers to them, so teardown frees the control first. Tables of cases
 * run the same steps for several views or handlers.
 */
#include "qxDateNavigator.h"
#include "qxException.h"
#include "qxForms.h"
#include "qxScheduler.h"
#include "qxSchedulerViews.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace {

// Without an hour this is midnight, which also serves as a whole day in the month and week views.
TDateTime DT(int y, int m, int d, int h = 0, int n = 0) { return EncodeDateTime(y, m, d, h, n, 0, 0); }

// Times are compared as text to the minute. A TDateTime is a floating-point count of days, so sums
// of day fractions may differ in the last bits, and a failure shows readable dates. In the format
// nn is the minute, since mm is the month.
std::string Text(TDateTime AValue) { return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), AValue).toStdString(); }

// A week in March 2024 (Monday the 11th to Friday the 15th at work), one meeting and a two-day holiday.
class SchedulerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fixes the current time to Wednesday 13 March 2024, 08:00, so that no result depends on
        // the day the tests run.
        SetNowProvider([] { return DT(2024, 3, 13, 8, 0); });
        Storage = std::make_unique<TSchedulerStorage>();
        IdField = Storage->AddCustomField(QStringLiteral("ID"));
        Meeting = Add(QStringLiteral("Meeting"), DT(2024, 3, 13, 10, 0), DT(2024, 3, 13, 11, 0), false);
        // The finish is exclusive: midnight at the start of the 16th makes the holiday cover the
        // 14th and the 15th.
        Holiday = Add(QStringLiteral("Holiday"), DT(2024, 3, 14), DT(2024, 3, 16), true);
        Scheduler = std::make_unique<TScheduler>();
        // Slots and items are placed by the size of the control, and the tests click on pixels, so
        // the size is fixed.
        Scheduler->resize(1000, 640);
        Scheduler->SetStartOfWeek(swMonday);
        Scheduler->SetWorkStart(EncodeTime(8, 0, 0, 0));
        Scheduler->SetWorkFinish(EncodeTime(17, 0, 0, 0));
        Scheduler->SetStorage(Storage.get());
        // Half-hour slots: the drops at 11:30 and 12:30 and the double click from 15:00 to 15:30
        // rest on this.
        Scheduler->DayView()->SetTimeScale(30);
        Scheduler->show();
        // Waits until the window is on screen, as the mouse tests need laid-out views. If it
        // fails, googletest skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Scheduler.get()));
        // Counts the errors that reach the application's handler, so a test can tell an error
        // raised in a handler from a quiet refusal.
        Application::SetExceptionHandler([this](std::exception_ptr) { ++HandledErrors; });
    }
    void TearDown() override
    {
        // The handler captures the fixture and must be gone before it. The control is then freed
        // before the store it shows, and the real clock is put back last.
        Application::SetExceptionHandler({});
        Scheduler.reset();
        Storage.reset();
        SetNowProvider({});
    }

    // CreateItem already puts the item into the store, which keeps it; the caller gets a pointer
    // only. The custom value is the count after that, so the meeting has 1 and the holiday 2.
    TSchedulerItem* Add(const QString& ACaption, TDateTime AStart, TDateTime AFinish, bool AAllDay)
    {
        TSchedulerItem* item = Storage->CreateItem();
        item->SetCaption(ACaption);
        item->SetTimes(AStart, AFinish);
        item->SetAllDay(AAllDay);
        item->SetCustomValue(IdField, Storage->Count());
        return item;
    }

    // Goes to the date in the given view and lets pending events run, so that rectangles asked for
    // next belong to the new layout.
    TSchedulerView* Show(TSchedulerViewType AView, TDateTime ADate = DT(2024, 3, 13))
    {
        Scheduler->GoToDate(ADate, AView);
        TSchedulerView* view = Scheduler->ActiveView();
        QCoreApplication::processEvents();
        return view;
    }

    // A point in the middle of the slot that starts at the moment.
    static QPoint SlotPoint(TSchedulerView* AView, TDateTime AStart)
    {
        const QRect slot = AView->SlotRect(AStart);
        // An EXPECT, since an ASSERT cannot be used in a function that returns a value. A slot
        // that is not shown fails the test here, with its time in the message.
        EXPECT_FALSE(slot.isEmpty()) << Text(AStart);
        return slot.center();
    }

    // The in-place editor showing (one that ended may wait for its deletion).
    static QLineEdit* Editor(TSchedulerView* AView)
    {
        for (QLineEdit* editor : AView->findChildren<QLineEdit*>())
            if (editor->isVisible())
                return editor;
        // Null tells the caller that no edit is open.
        return nullptr;
    }

    // Presses, moves halfway, moves to the target and releases, so the view sees a drag under way
    // before the pointer arrives. The modifiers go with the release alone, because it is the drop
    // that decides on a copy.
    static void Drag(TSchedulerView* AView, QPoint AFrom, QPoint ATo, Qt::KeyboardModifiers ADropModifiers = {})
    {
        QTest::mousePress(AView, Qt::LeftButton, {}, AFrom);
        QTest::mouseMove(AView, AFrom + (ATo - AFrom) / 2);
        QTest::mouseMove(AView, ATo);
        QTest::mouseRelease(AView, Qt::LeftButton, ADropModifiers, ATo);
    }

    // Declared before the control, so that even without TearDown the control would be destroyed
    // first.
    std::unique_ptr<TSchedulerStorage> Storage;
    std::unique_ptr<TScheduler> Scheduler;
    int IdField = 0;
    // Meeting and Holiday point into the store. They are not to be followed once the item is
    // deleted or the store freed; comparing the address is all some tests still do.
    TSchedulerItem* Meeting = nullptr;
    TSchedulerItem* Holiday = nullptr;
    int HandledErrors = 0;
};

// The drop, as the handler of the drag or the resize saw it.
struct TReported {
    TSchedulerItem* Item = nullptr;
    TDateTime Start = 0, Finish = 0;
    bool Copy = false;
    // Counts the reports, so that a drop reported twice shows up as well as one never reported.
    int Calls = 0;
};

struct TMoveCase {
    std::string Name;
    TSchedulerViewType View;
    bool MoveHoliday;  // else the meeting
    // Chooses the signal to listen to, AfterSizing or AfterDrag, and goes with a Grab at an edge
    // of the piece.
    bool Sizing;
    // Where the mouse grabs the item's piece and where it lets go.
    std::function<QPoint(const QRect& APiece)> Grab;
    // Gets the grab point, so the drop can be given as a distance from it rather than as a fixed
    // place.
    std::function<QPoint(TSchedulerView* AView, const QPoint& AGrab)> Drop;
    // The times expected both in the report and on the item afterwards.
    TDateTime Start, Finish;
};
// googletest finds this by the argument's type, so it has to stay in the same namespace; otherwise
// the parameter would be printed as raw bytes.
void PrintTo(const TMoveCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class SchedulerMoves : public SchedulerFixture, public ::testing::WithParamInterface<TMoveCase> {};

QPoint Centre(const QRect& ARect) { return ARect.center(); }
// One pixel inside the piece: near enough to the edge to resize, and still on the item. BottomEdge
// and RightEdge do the same; QRect's bottom() and right() are the last pixel inside, so they step
// back by one.
QPoint TopEdge(const QRect& ARect) { return QPoint(ARect.center().x(), ARect.top() + 1); }
QPoint BottomEdge(const QRect& ARect) { return QPoint(ARect.center().x(), ARect.bottom() - 1); }
QPoint RightEdge(const QRect& ARect) { return QPoint(ARect.right() - 1, ARect.center().y()); }

// Moves the grab point by the distance between two slots of the view.
std::function<QPoint(TSchedulerView*, const QPoint&)> BySlots(TDateTime AFrom, TDateTime ATo)
{
    // Adds the distance between the two slots to the grab point, so the pointer keeps its place
    // within the item. From the 10:00 slot to the 12:00 slot in a half-hour view is four slots
    // down, wherever the item was grabbed. Both slots have to be shown by the view.
    return [=](TSchedulerView* AView, const QPoint& AGrab) {
        return AGrab + AView->SlotRect(ATo).center() - AView->SlotRect(AFrom).center();
    };
}

TEST_P(SchedulerMoves, ReportTheDroppedTimesAndApplyThemWhenLeftToTheControl)
{
    const TMoveCase& c = GetParam();
    TSchedulerView* view = Show(c.View);
    TSchedulerItem* item = c.MoveHoliday ? Holiday : Meeting;
    TReported reported;
    auto report = [&](TSchedulerItemMove& AMove) {
        // The right side is built before the assignment, so Calls + 1 still reads the old count.
        reported = {AMove.Item, AMove.Start, AMove.Finish, AMove.Copy, reported.Calls + 1};
    };
    // Both signals carry a TSchedulerItemMove, which is why one handler and one expression serve
    // for both.
    QObject::connect(Scheduler.get(), c.Sizing ? &TScheduler::AfterSizing : &TScheduler::AfterDrag, report);
    const QRect piece = view->ItemRect(item);
    ASSERT_FALSE(piece.isEmpty());
    // The rectangle is read before the drag, while the item is still at its old place.
    const QPoint grab = c.Grab(piece);
    Drag(view, grab, c.Drop(view, grab));
    // Stops here when nothing was reported, since the comparisons below would only repeat that.
    ASSERT_EQ(reported.Calls, 1);
    EXPECT_EQ(reported.Item, item);
    EXPECT_EQ(Text(reported.Start), Text(c.Start));
    EXPECT_EQ(Text(reported.Finish), Text(c.Finish));
    EXPECT_FALSE(reported.Copy);
    // The handler left the move as it was, so the control itself must have written the new times
    // to the item.
    EXPECT_EQ(Text(item->Start()), Text(c.Start));
    EXPECT_EQ(Text(item->Finish()), Text(c.Finish));
    // Still the meeting and the holiday: a plain drag moves and does not copy.
    EXPECT_EQ(Storage->Count(), 2);
}

// A drag keeps the length and, in the month and week views, the time of day: the meeting dropped
// on Thursday is still from 10:00 to 11:00. A resize moves one end only. The bottom edge lies in
// the 10:30 slot, and dropped in the 12:00 slot it takes in that whole slot, so the finish is
// 12:30. In the month view the right edge goes from the 15th to the 16th, and the exclusive finish
// becomes the 17th.
INSTANTIATE_TEST_SUITE_P(
    , SchedulerMoves,
    ::testing::Values(TMoveCase{"DayViewDragToAnotherDayAndHour", TSchedulerViewType::svtWorkWeek, false, false, Centre,
                                BySlots(DT(2024, 3, 13, 10, 0), DT(2024, 3, 14, 11, 30)), DT(2024, 3, 14, 11, 30),
                                DT(2024, 3, 14, 12, 30)},
                      TMoveCase{"DayViewResizeTheEnd", TSchedulerViewType::svtDay, false, true, BottomEdge,
                                BySlots(DT(2024, 3, 13, 10, 30), DT(2024, 3, 13, 12, 0)), DT(2024, 3, 13, 10, 0),
                                DT(2024, 3, 13, 12, 30)},
                      TMoveCase{"DayViewResizeTheStart", TSchedulerViewType::svtDay, false, true, TopEdge,
                                BySlots(DT(2024, 3, 13, 10, 0), DT(2024, 3, 13, 9, 0)), DT(2024, 3, 13, 9, 0),
                                DT(2024, 3, 13, 11, 0)},
                      TMoveCase{"MonthViewDragAWeekOn", TSchedulerViewType::svtMonth, true, false, Centre,
                                BySlots(DT(2024, 3, 14), DT(2024, 3, 21)), DT(2024, 3, 21), DT(2024, 3, 23)},
                      TMoveCase{"MonthViewDragTheMeetingToThursday", TSchedulerViewType::svtMonth, false, false, Centre,
                                BySlots(DT(2024, 3, 13), DT(2024, 3, 14)), DT(2024, 3, 14, 10, 0),
                                DT(2024, 3, 14, 11, 0)},
                      TMoveCase{"MonthViewResizeByADay", TSchedulerViewType::svtMonth, true, true, RightEdge,
                                BySlots(DT(2024, 3, 15), DT(2024, 3, 16)), DT(2024, 3, 14), DT(2024, 3, 17)},
                      TMoveCase{"WeekViewDragToMonday", TSchedulerViewType::svtWeek, false, false, Centre,
                                BySlots(DT(2024, 3, 13), DT(2024, 3, 11)), DT(2024, 3, 11, 10, 0),
                                DT(2024, 3, 11, 11, 0)},
                      TMoveCase{"TimeGridDragTwoHoursOn", TSchedulerViewType::svtTimeGrid, false, false, Centre,
                                BySlots(DT(2024, 3, 13, 10, 0), DT(2024, 3, 13, 12, 0)), DT(2024, 3, 13, 12, 0),
                                DT(2024, 3, 13, 13, 0)}),
    [](const ::testing::TestParamInfo<TMoveCase>& AInfo) { return AInfo.param.Name; });

// A handler that refuses, takes the move over or fails: the control moves nothing.
struct TRefusalCase {
    std::string Name;
    // Attaches the handler that interferes; it gets the control because the cases are made before
    // any fixture exists.
    std::function<void(TScheduler&)> Connect;
    bool Reported;  // the drop still reaches AfterDrag
    // The handler raises, and the error is to reach the application's handler once.
    bool Error;
};
void PrintTo(const TRefusalCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class SchedulerRefusals : public SchedulerFixture, public ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(SchedulerRefusals, LeaveTheItemWhereItWas)
{
    const TRefusalCase& c = GetParam();
    TSchedulerView* view = Show(TSchedulerViewType::svtDay);
    int afterDrag = 0;
    // Connected before the case's own handler. Qt calls handlers in the order of their connection,
    // so this one has counted the drop even when the next one throws.
    QObject::connect(Scheduler.get(), &TScheduler::AfterDrag, [&](TSchedulerItemMove&) { ++afterDrag; });
    c.Connect(*Scheduler);
    const QPoint grab = view->ItemRect(Meeting).center();
    // Four hours down, a place where the meeting would clearly show if it were moved after all.
    Drag(view, grab, BySlots(DT(2024, 3, 13, 10, 0), DT(2024, 3, 13, 14, 0))(view, grab));
    EXPECT_EQ(afterDrag, c.Reported ? 1 : 0);
    EXPECT_EQ(HandledErrors, c.Error ? 1 : 0);
    EXPECT_EQ(Text(Meeting->Start()), Text(DT(2024, 3, 13, 10, 0)));
    EXPECT_EQ(Text(Meeting->Finish()), Text(DT(2024, 3, 13, 11, 0)));
    // The item must also be painted at its old place again, not just keep its stored times.
    EXPECT_EQ(view->ItemRect(Meeting).center(), grab);
    EXPECT_EQ(Storage->Count(), 2);
}

// The two BeforeDrag cases stop the drag before it begins, so AfterDrag is not reached. The two
// AfterDrag cases come after the drop was reported, and there Apply set to false or an error keeps
// the control from writing the times.
INSTANTIATE_TEST_SUITE_P(
    , SchedulerRefusals,
    ::testing::Values(TRefusalCase{"BeforeDragRefuses",
                                   [](TScheduler& AScheduler) {
                                       QObject::connect(&AScheduler, &TScheduler::BeforeDrag,
                                                        [](TSchedulerItem*, bool& AAllow) { AAllow = false; });
                                   },
                                   false, false},
                      TRefusalCase{"BeforeDragRaises",
                                   [](TScheduler& AScheduler) {
                                       // EAbort is counted like any other error here: the case
                                       // expects one call of the application's handler.
                                       QObject::connect(&AScheduler, &TScheduler::BeforeDrag,
                                                        [](TSchedulerItem*, bool&) { throw EAbort(); });
                                   },
                                   false, true},
                      TRefusalCase{"AfterDragTakesItOver",
                                   [](TScheduler& AScheduler) {
                                       QObject::connect(&AScheduler, &TScheduler::AfterDrag,
                                                        [](TSchedulerItemMove& AMove) { AMove.Apply = false; });
                                   },
                                   true, false},
                      TRefusalCase{"AfterDragRaises",
                                   [](TScheduler& AScheduler) {
                                       QObject::connect(&AScheduler, &TScheduler::AfterDrag, [](TSchedulerItemMove&) {
                                           throw EInOutError(QStringLiteral("disk full"));
                                       });
                                   },
                                   true, true}),
    [](const ::testing::TestParamInfo<TRefusalCase>& AInfo) { return AInfo.param.Name; });

TEST_F(SchedulerFixture, CtrlOnTheDropAsksForACopyThatLeavesTheOriginal)
{
    TSchedulerView* view = Show(TSchedulerViewType::svtDay);
    bool copy = false;
    QObject::connect(Scheduler.get(), &TScheduler::AfterDrag, [&](TSchedulerItemMove& AMove) { copy = AMove.Copy; });
    const QPoint grab = view->ItemRect(Meeting).center();
    // Ctrl is down only at the release. The press and the moves are those of a plain drag.
    Drag(view, grab, BySlots(DT(2024, 3, 13, 10, 0), DT(2024, 3, 13, 15, 0))(view, grab), Qt::ControlModifier);
    EXPECT_TRUE(copy);
    ASSERT_EQ(Storage->Count(), 3);
    EXPECT_EQ(Text(Meeting->Start()), Text(DT(2024, 3, 13, 10, 0)));
    // New items go to the end of the store: the meeting is 0, the holiday 1 and the copy 2.
    const TSchedulerItem* added = Storage->Items(2);
    EXPECT_EQ(added->Caption(), QStringLiteral("Meeting"));
    EXPECT_EQ(Text(added->Start()), Text(DT(2024, 3, 13, 15, 0)));
    // The copy takes over the custom values too, so both items carry the same ID value, 1.
    EXPECT_EQ(added->CustomValue(IdField), Meeting->CustomValue(IdField));
}

TEST_F(SchedulerFixture, ADragShowsTheItemAtTheNewTimeBeforeTheDrop)
{
    TSchedulerView* view = Show(TSchedulerViewType::svtDay);
    const QPoint grab = view->ItemRect(Meeting).center();
    const QPoint to = BySlots(DT(2024, 3, 13, 10, 0), DT(2024, 3, 13, 13, 0))(view, grab);
    // The events are sent one by one instead of through Drag, because the state has to be looked
    // at before the button is released.
    QTest::mousePress(view, Qt::LeftButton, {}, grab);
    QTest::mouseMove(view, to);
    EXPECT_TRUE(view->IsDragging());
    EXPECT_EQ(view->ItemAt(to), Meeting);
    // The meeting now shows from 13:00 to 14:00, so nothing is left under the place it was taken
    // from.
    EXPECT_EQ(view->ItemAt(grab), nullptr);
    // Escape ends the drag with the button still down. The release that follows must then not
    // count as a drop.
    QTest::keyClick(view, Qt::Key_Escape);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    EXPECT_EQ(view->ItemAt(grab), Meeting);
    EXPECT_EQ(Text(Meeting->Start()), Text(DT(2024, 3, 13, 10, 0)));
}

TEST_F(SchedulerFixture, InPlaceEditingReportsTheNewCaption)
{
    TSchedulerView* view = Show(TSchedulerViewType::svtDay);
    std::vector<QString> reported;
    QObject::connect(Scheduler.get(), &TScheduler::AfterEditing,
                     [&](TSchedulerItem* AItem, const QString& ACaption, bool&) {
                         // Checked inside the handler, as only the captions are kept for later.
                         EXPECT_EQ(AItem, Meeting);
                         reported.push_back(ACaption);
                     });
    // The click selects the item, and F2 works on the selected one.
    QTest::mouseClick(view, Qt::LeftButton, {}, view->ItemRect(Meeting).center());
    ASSERT_EQ(Scheduler->SelectedItems(), QList<TSchedulerItem*>{Meeting});

    // F2 edits the caption as it is; Enter ends.
    QTest::keyClick(view, Qt::Key_F2);
    QLineEdit* editor = Editor(view);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Meeting"));
    // The typed text replaces the caption instead of adding to it, so the editor opens with all
    // its text selected.
    QTest::keyClicks(editor, QStringLiteral("Review"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(reported, std::vector<QString>{QStringLiteral("Review")});
    EXPECT_EQ(Meeting->Caption(), QStringLiteral("Review"));

    // Typing on a selected item edits nothing; in the editor Escape drops what was typed.
    QTest::keyClicks(view, QStringLiteral("Pl"));
    // The two letters went to the view, not to an editor, and must not open one.
    EXPECT_FALSE(Scheduler->IsEditing());
    QTest::keyClick(view, Qt::Key_F2);
    editor = Editor(view);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Pl"));
    EXPECT_EQ(editor->text(), QStringLiteral("Pl"));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(Scheduler->IsEditing());
    // The count is still that of the first edit: the edit ended by Escape is not reported.
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(Meeting->Caption(), QStringLiteral("Review"));

    // Ctrl+Z gives the last edit's caption back, through the same handler; a second Ctrl+Z has nothing to undo.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    // Undo passes through AfterEditing, so a handler that stores captions also hears of the old
    // one coming back.
    EXPECT_EQ(reported, (std::vector<QString>{QStringLiteral("Review"), QStringLiteral("Meeting")}));
    EXPECT_EQ(Meeting->Caption(), QStringLiteral("Meeting"));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(reported.size(), 2u);

    // An emptied caption is no edit.
    QTest::keyClick(view, Qt::Key_F2);
    editor = Editor(view);
    ASSERT_NE(editor, nullptr);
    // One Backspace empties the editor because the whole caption is selected when it opens.
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_TRUE(editor->text().isEmpty());
    QTest::keyClick(editor, Qt::Key_Return);
    // Enter on an empty text reports nothing, and the old caption stays.
    EXPECT_EQ(reported.size(), 2u);
    EXPECT_EQ(Meeting->Caption(), QStringLiteral("Meeting"));
}

// A click edits a caption only when deliberate: on the item an earlier click selected, not soon after that
// click, and not followed by a double click. Delete in an editor nothing was typed into deletes the item.
TEST_F(SchedulerFixture, AClickEditsTheCaptionOnlyWhenDeliberateAndDeleteStillDeletes)
{
    TSchedulerView* view = Show(TSchedulerViewType::svtDay);
    // Counts requests only. No handler here removes the item, so the meeting stays usable
    // throughout the test.
    int deletes = 0;
    QObject::connect(Scheduler.get(), &TScheduler::DeleteRequested, [&] { ++deletes; });
    const QPoint at = view->ItemRect(Meeting).center();
    const int interval = QApplication::doubleClickInterval();
    // Waits one and a half double-click intervals, 600 ms for an interval of 400 ms, so that a
    // delayed edit would have opened by then. The interval is taken from the platform, not
    // assumed.
    const auto waitLong = [interval] { QTest::qWait(interval + interval / 2); };

    // The click that selects, and a second click soon after it, edit nothing.
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    // QTest waits for the given delay before the click. A third of the interval keeps it well
    // within the time for a double click.
    QTest::mouseClick(view, Qt::LeftButton, {}, at, interval / 3);
    waitLong();
    EXPECT_FALSE(Scheduler->IsEditing());

    // Selected by other means than a click here: the first click only takes it over.
    Scheduler->SelectItem(Holiday);
    // Holiday is selected first so that the meeting's selection is set anew by the program and no
    // longer stems from the clicks above.
    Scheduler->SelectItem(Meeting);
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    waitLong();
    EXPECT_FALSE(Scheduler->IsEditing());

    // A key before the pause ends keeps the click from becoming an edit.
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    // Delete goes to the view here. It has to ask for the deletion and also call off the edit the
    // click had started to wait for.
    QTest::keyClick(view, Qt::Key_Delete);
    waitLong();
    EXPECT_FALSE(Scheduler->IsEditing());
    EXPECT_EQ(deletes, 1);

    // A later click on the item the click selected edits it once the pause ends; Delete before typing deletes.
    waitLong();
    // The pause before this click keeps it from pairing with the previous one as a double click.
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    // The editor opens on its own after the pause, so the test polls for it. The ten seconds are
    // only an upper limit for slow machines.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Editor(view) != nullptr; }, 10000));
    // Nothing was typed yet, so the key closes the editor and asks to delete the item, the second
    // request.
    QTest::keyClick(Editor(view), Qt::Key_Delete);
    EXPECT_FALSE(Scheduler->IsEditing());
    EXPECT_EQ(deletes, 2);
    EXPECT_EQ(Meeting->Caption(), QStringLiteral("Meeting"));

    // Once something is typed, Delete is the editor's.
    QTest::keyClick(view, Qt::Key_F2);
    QLineEdit* editor = Editor(view);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("s"));
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClick(editor, Qt::Key_Delete);
    // "Meeting" became "Meetings", and Delete at the start took the M. The number of requests
    // stays at 2, since the key worked on the text.
    EXPECT_EQ(editor->text(), QStringLiteral("eetings"));
    EXPECT_EQ(deletes, 2);
    QTest::keyClick(editor, Qt::Key_Escape);
}

TEST_F(SchedulerFixture, InPlaceEditingAsksFirstAndLeavesTheCaptionToAHandlerThatTakesItOver)
{
    TSchedulerView* view = Show(TSchedulerViewType::svtDay);
    bool allow = false;
    // Allow is captured by reference, so the same handler refuses the first F2 and lets the second
    // one through.
    QObject::connect(Scheduler.get(), &TScheduler::BeforeEditing,
                     [&](TSchedulerItem*, bool& AAllow) { AAllow = allow; });
    QObject::connect(Scheduler.get(), &TScheduler::AfterEditing,
                     [](TSchedulerItem*, const QString&, bool& AApply) { AApply = false; });
    Scheduler->SelectItem(Meeting);
    QTest::keyClick(view, Qt::Key_F2);
    EXPECT_FALSE(Scheduler->IsEditing());
    allow = true;
    QTest::keyClick(view, Qt::Key_F2);
    QLineEdit* editor = Editor(view);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Other"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Enter ended the edit, but with AApply false the control leaves the caption for the handler
    // to set.
    EXPECT_EQ(Meeting->Caption(), QStringLiteral("Meeting"));
}

struct TDoubleClickCase {
    std::string Name;
    TSchedulerViewType View;
    // Says where to click; Start and Finish are the times the signal should carry.
    TDateTime Slot;
    TDateTime Start, Finish;
};
void PrintTo(const TDoubleClickCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class SchedulerDoubleClicks : public SchedulerFixture, public ::testing::WithParamInterface<TDoubleClickCase> {};

TEST_P(SchedulerDoubleClicks, OnEmptyTimeReportTheSlot)
{
    const TDoubleClickCase& c = GetParam();
    TSchedulerView* view = Show(c.View);
    // Starts empty, so a signal that never came differs from one with wrong times.
    std::optional<std::pair<TDateTime, TDateTime>> slot;
    QObject::connect(Scheduler.get(), &TScheduler::EmptyTimeDoubleClicked,
                     [&](TDateTime AStart, TDateTime AFinish, const QVariant&) {
                         slot = {AStart, AFinish};
                     });
    const QPoint at = SlotPoint(view, c.Slot);
    // The point must lie on empty time, or the double click would go to an item and another
    // signal.
    ASSERT_EQ(view->ItemAt(at), nullptr);
    QTest::mouseDClick(view, Qt::LeftButton, {}, at);
    ASSERT_TRUE(slot);
    EXPECT_EQ(Text(slot->first), Text(c.Start));
    EXPECT_EQ(Text(slot->second), Text(c.Finish));
}

// The reported length is that of one slot in the view: half an hour in the day view as set in
// SetUp, a whole day in the month view and an hour in the time grid. The finish is exclusive, so
// the 26th ends at the start of the 27th.
INSTANTIATE_TEST_SUITE_P(
    , SchedulerDoubleClicks,
    ::testing::Values(TDoubleClickCase{"DayViewHalfHour", TSchedulerViewType::svtDay, DT(2024, 3, 13, 15, 0),
                                       DT(2024, 3, 13, 15, 0), DT(2024, 3, 13, 15, 30)},
                      TDoubleClickCase{"MonthViewWholeDay", TSchedulerViewType::svtMonth, DT(2024, 3, 26),
                                       DT(2024, 3, 26), DT(2024, 3, 27)},
                      TDoubleClickCase{"TimeGridHour", TSchedulerViewType::svtTimeGrid, DT(2024, 3, 13, 14, 0),
                                       DT(2024, 3, 13, 14, 0), DT(2024, 3, 13, 15, 0)}),
    [](const ::testing::TestParamInfo<TDoubleClickCase>& AInfo) { return AInfo.param.Name; });

TEST_F(SchedulerFixture, ClicksOnItemsAndKeysReachTheirHandlers)
{
    TSchedulerView* view = Show(TSchedulerViewType::svtDay);
    QSignalSpy opened(Scheduler.get(), &TScheduler::ItemDoubleClicked);
    QSignalSpy deleting(Scheduler.get(), &TScheduler::DeleteRequested);
    QSignalSpy itemPopup(Scheduler.get(), &TScheduler::ItemPopup);
    QSignalSpy rulerPopup(Scheduler.get(), &TScheduler::TimeRulerPopup);
    QSignalSpy contentPopup(Scheduler.get(), &TScheduler::ContentPopup);
    const QPoint meeting = view->ItemRect(Meeting).center();
    // Besides opening the item this leaves it selected, which the Delete key below needs.
    QTest::mouseDClick(view, Qt::LeftButton, {}, meeting);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.front().front().value<TSchedulerItem*>(), Meeting);

    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(deleting.count(), 1);

    // Sent straight to the view, because QTest's mouse clicks do not make context menu events. The
    // event needs the point both in the view and on the screen.
    QContextMenuEvent onItem(QContextMenuEvent::Mouse, meeting, view->mapToGlobal(meeting));
    QCoreApplication::sendEvent(view, &onItem);
    // Ten pixels from the left edge is on the time ruler; the height is taken from the nine
    // o'clock slot.
    const QPoint ruler(10, SlotPoint(view, DT(2024, 3, 13, 9, 0)).y());
    QContextMenuEvent onRuler(QContextMenuEvent::Mouse, ruler, view->mapToGlobal(ruler));
    QCoreApplication::sendEvent(view, &onRuler);
    const QPoint empty = SlotPoint(view, DT(2024, 3, 13, 16, 0));
    QContextMenuEvent onTime(QContextMenuEvent::Mouse, empty, view->mapToGlobal(empty));
    QCoreApplication::sendEvent(view, &onTime);
    // Each of the three places reports to its own signal once, so no event was taken for one of
    // the others.
    EXPECT_EQ(itemPopup.count(), 1);
    EXPECT_EQ(rulerPopup.count(), 1);
    EXPECT_EQ(contentPopup.count(), 1);
    // The right click on empty time selected that slot and no item.
    EXPECT_TRUE(Scheduler->SelectedItems().isEmpty());
    EXPECT_EQ(Text(Scheduler->SelStart()), Text(DT(2024, 3, 13, 16, 0)));

    // Without selected items the Delete key asks nothing.
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(deleting.count(), 1);
}

TEST_F(SchedulerFixture, TheYearViewsMoreItemsButtonLeadsToTheDay)
{
    // Eight all-day items on one day are more than a year cell shows, which is what brings up its
    // button.
    for (int i = 0; i < 8; ++i)
        Add(QStringLiteral("Day %1").arg(i), DT(2024, 5, 7), DT(2024, 5, 8), true);
    TSchedulerView* view = Show(TSchedulerViewType::svtYear);
    QSignalSpy viewChanged(Scheduler.get(), &TScheduler::ViewTypeChanged);
    QSignalSpy daysChanged(Scheduler->DateNavigator(), &TDateNavigator::SelectionChanged);
    const QRect day = view->SlotRect(DT(2024, 5, 7));
    // The button sits at the top right of the day's cell.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(day.right() - 5, day.top() + 4));
    EXPECT_EQ(Scheduler->ViewType(), TSchedulerViewType::svtDay);
    EXPECT_EQ(Scheduler->SelectedDays(), QList<TDateTime>{DT(2024, 5, 7)});
    // The click changes both the view and the day, and each change is to be reported once, not
    // once per step.
    EXPECT_EQ(viewChanged.count(), 1);
    EXPECT_EQ(daysChanged.count(), 1);
}

struct TNavigatorCase {
    std::string Name;
    TSchedulerViewType Before;
    // The user's action on the navigator, a click or a drag.
    std::function<void(TDateNavigator&)> Click;
    TSchedulerViewType After;
    // Both days are inclusive, unlike the finish of an item: a week from the 18th ends with the
    // 24th.
    TDateTime First, Last;
};
void PrintTo(const TNavigatorCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class SchedulerNavigator : public SchedulerFixture, public ::testing::WithParamInterface<TNavigatorCase> {};

TEST_P(SchedulerNavigator, ChoosesTheViewForTheUsersSelection)
{
    const TNavigatorCase& c = GetParam();
    // The view shown before matters, since the same click on a day leads to a day or to a week
    // depending on it.
    Show(c.Before);
    TDateNavigator& navigator = *Scheduler->DateNavigator();
    std::optional<std::pair<TDateTime, TDateTime>> reported;
    // The navigator's own report is recorded; the scheduler's view and first date are checked
    // beside it.
    QObject::connect(&navigator, &TDateNavigator::SelectionChanged, [&](TDateTime AStart, TDateTime AFinish) {
        reported = {AStart, AFinish};
    });
    c.Click(navigator);
    EXPECT_EQ(Scheduler->ViewType(), c.After);
    ASSERT_TRUE(reported);
    EXPECT_EQ(Text(reported->first), Text(c.First));
    EXPECT_EQ(Text(reported->second), Text(c.Last));
    // The scheduler must have followed the navigator, not just have been told.
    EXPECT_EQ(Text(Scheduler->FirstVisibleDate()), Text(c.First));
}

void ClickDay(TDateNavigator& ANavigator, TDateTime ADay)
{
    QTest::mouseClick(&ANavigator, Qt::LeftButton, {}, ANavigator.DayRect(ADay).center());
}

// A day clicked in the work week view opens that day alone, while in the week view the 20th
// selects its week, the 18th to the 24th. Dragging from the 19th to the 21st gives a day view of
// three days. A week number opens the week view whatever was shown before.
INSTANTIATE_TEST_SUITE_P(
    , SchedulerNavigator,
    ::testing::Values(TNavigatorCase{"ADayOfTheWorkWeekShowsThatDay", TSchedulerViewType::svtWorkWeek,
                                     [](TDateNavigator& ANavigator) { ClickDay(ANavigator, DT(2024, 3, 20)); },
                                     TSchedulerViewType::svtDay, DT(2024, 3, 20), DT(2024, 3, 20)},
                      TNavigatorCase{"ADayInTheWeekViewShowsItsWeek", TSchedulerViewType::svtWeek,
                                     [](TDateNavigator& ANavigator) { ClickDay(ANavigator, DT(2024, 3, 20)); },
                                     TSchedulerViewType::svtWeek, DT(2024, 3, 18), DT(2024, 3, 24)},
                      TNavigatorCase{"ThreeDaysDraggedShowThreeColumns", TSchedulerViewType::svtMonth,
                                     [](TDateNavigator& ANavigator) {
                                         // Press, move and release are separate, so the selection
                                         // grows from the first day to the one under the pointer.
                                         QTest::mousePress(&ANavigator, Qt::LeftButton, {},
                                                           ANavigator.DayRect(DT(2024, 3, 19)).center());
                                         QTest::mouseMove(&ANavigator, ANavigator.DayRect(DT(2024, 3, 21)).center());
                                         QTest::mouseRelease(&ANavigator, Qt::LeftButton, {},
                                                             ANavigator.DayRect(DT(2024, 3, 21)).center());
                                     },
                                     TSchedulerViewType::svtDay, DT(2024, 3, 19), DT(2024, 3, 21)},
                      TNavigatorCase{"AWeekNumberShowsTheWeek", TSchedulerViewType::svtDay,
                                     [](TDateNavigator& ANavigator) {
                                         // The week numbers stand to the left of the first day's
                                         // column, so the click goes eight pixels left of Monday's
                                         // cell, at the same height.
                                         const QRect monday = ANavigator.DayRect(DT(2024, 3, 25));
                                         QTest::mouseClick(&ANavigator, Qt::LeftButton, {},
                                                           QPoint(monday.left() - 8, monday.center().y()));
                                     },
                                     TSchedulerViewType::svtWeek, DT(2024, 3, 25), DT(2024, 3, 31)}),
    [](const ::testing::TestParamInfo<TNavigatorCase>& AInfo) { return AInfo.param.Name; });

TEST_F(SchedulerFixture, TheStoreReportsOncePerUpdateAndTheControlForgetsRemovedItems)
{
    QSignalSpy changed(Storage.get(), &TSchedulerStorage::Changed);
    {
        // Holds back the store's signal until the end of this block, where its destructor lets it
        // go. The new caption and the new item then make one signal together.
        TSchedulerStorageUpdate update(*Storage);
        Meeting->SetCaption(QStringLiteral("Planning"));
        Add(QStringLiteral("Call"), DT(2024, 3, 13, 14, 0), DT(2024, 3, 13, 14, 30), false);
        EXPECT_EQ(changed.count(), 0);
    }
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(Storage->Count(), 3);
    EXPECT_EQ(Storage->IndexOf(Holiday), 1);

    Scheduler->SelectItem(Meeting);
    // The second argument adds to the selection instead of replacing it, so both items are
    // selected before one is deleted.
    Scheduler->SelectItem(Holiday, true);
    Storage->Delete(Storage->IndexOf(Meeting));
    EXPECT_EQ(Scheduler->SelectedItems(), QList<TSchedulerItem*>{Holiday});
    // Deleting closes the gap: the holiday moves from index 1 to 0. Indexes must not be kept
    // across a deletion.
    EXPECT_EQ(Storage->IndexOf(Holiday), 0);
    // Two items are left, so index 5 is out of range and raises.
    EXPECT_THROW(Storage->Delete(5), EListError);
    // No update is open here, so ending one raises instead of making the count negative.
    EXPECT_THROW(Storage->EndUpdate(), EListError);
}

TEST_F(SchedulerFixture, AStoreFreedWhileShownLeavesNothingBehind)
{
    TSchedulerView* view = Show(TSchedulerViewType::svtDay);
    const QPoint meeting = view->ItemRect(Meeting).center();
    Scheduler->SelectItem(Meeting);
    // Leaves the button down on the meeting, so the store goes while the view is ready to start
    // dragging that item.
    QTest::mousePress(view, Qt::LeftButton, {}, meeting);
    // Meeting and Holiday point to freed items from here on, and the test does not use them again.
    Storage.reset();
    EXPECT_TRUE(Scheduler->SelectedItems().isEmpty());
    EXPECT_EQ(view->ItemAt(meeting), nullptr);
    // Continues the drag that had begun; without its item it must neither move nor touch anything.
    QTest::mouseMove(view, meeting + QPoint(0, 60));
    QTest::mouseRelease(view, Qt::LeftButton, {}, meeting + QPoint(0, 60));
    // Paints the control once more, which would fail if the view still held on to an item.
    EXPECT_FALSE(Scheduler->grab().isNull());
}

TEST_F(SchedulerFixture, TheFilterHidesItemsAndLabelsTakeTheirColourFromTheFunction)
{
    TSchedulerView* view = Show(TSchedulerViewType::svtWorkWeek);
    ASSERT_FALSE(view->ItemRect(Meeting).isEmpty());
    // Filters by address, so exactly one item is hidden whatever its contents.
    Storage->SetFilter([this](const TSchedulerItem& AItem) { return &AItem != Meeting; });
    // A hidden item has no rectangle. It stays in the store, and the next filter shows it again.
    EXPECT_TRUE(view->ItemRect(Meeting).isEmpty());
    EXPECT_FALSE(view->ItemRect(Holiday).isEmpty());
    // A filter that fails shows the item.
    Storage->SetFilter([](const TSchedulerItem&) -> bool { throw EInOutError(QStringLiteral("gone")); });
    EXPECT_FALSE(view->ItemRect(Meeting).isEmpty());

    Meeting->SetLabelID(3);
    // A label alone changes no colour; without a function the default is used.
    EXPECT_EQ(Meeting->LabelColor(), TSchedulerStorage::DefaultLabelColor());
    // For other labels the function returns an invalid QColor, and the control falls back to the
    // default, as the holiday shows.
    Storage->SetLabelColorFunction(
        [](const TSchedulerItem& AItem) { return AItem.LabelID() == 3 ? QColor(Qt::red) : QColor(); });
    EXPECT_EQ(Meeting->LabelColor(), QColor(Qt::red));
    EXPECT_EQ(Holiday->LabelColor(), TSchedulerStorage::DefaultLabelColor());
}

TEST_F(SchedulerFixture, DayTextsAreEmptyWithoutAHookAndWhenItRaises)
{
    EXPECT_EQ(SchedulerDayText(DT(2024, 3, 13), true, true, false, TSchedulerViewType::svtDay), QString());
    // The hook raises on each call, and SchedulerDayText must turn that into an empty text for its
    // caller.
    SetSchedulerDayTextHook([](TDateTime, bool, bool, bool, TSchedulerViewType) -> QString {
        throw EConvertError(QStringLiteral("out of range"));
    });
    EXPECT_EQ(SchedulerDayText(DT(2024, 3, 13), true, true, false, TSchedulerViewType::svtDay), QString());
    // The hook is global and would otherwise raise in the tests that run after this one.
    SetSchedulerDayTextHook({});
}

// The week's days in the week view, read off their cells: left column top to bottom, then the right one.
struct TWeekLayoutCase {
    std::string Name;
    TEditorStartOfWeek StartOfWeek;
    // With one column all days are expected in Left, and Right stays empty.
    bool OneColumn;
    bool Compress;
    std::vector<std::string> Left, Right;  // "Mon 11" ...
};
void PrintTo(const TWeekLayoutCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class SchedulerWeekLayouts : public SchedulerFixture, public ::testing::WithParamInterface<TWeekLayoutCase> {};

TEST_P(SchedulerWeekLayouts, RunTheDaysInOrderWithTheWeekendSharingACell)
{
    const TWeekLayoutCase& c = GetParam();
    // The options are set before Show, so the view is laid out once with all of them.
    Scheduler->SetStartOfWeek(c.StartOfWeek);
    Scheduler->WeekView()->SetShowAsOneColumn(c.OneColumn);
    Scheduler->WeekView()->SetCompressWeekEnd(c.Compress);
    TSchedulerView* view = Show(TSchedulerViewType::svtWeek, DT(2024, 3, 13));
    std::vector<std::pair<QRect, std::string>> cells;
    // Whole numbers of a TDateTime are days, so adding one goes to the next midnight. Both ends
    // are included, which makes seven cells for a week.
    for (int d = int(view->FirstVisibleDate()); d <= int(view->LastVisibleDate()); ++d)
        cells.emplace_back(view->SlotRect(double(d)), FormatDateTime(QStringLiteral("ddd d"), double(d)).toStdString());
    ASSERT_EQ(cells.size(), 7u);
    // A cell belongs to the column in which its centre lies. With one column the centres may lie
    // on either side, so the test sorts all days to the left.
    const int middle = view->width() / 2;
    std::vector<std::string> left, right;
    for (const auto& [rect, name] : cells) {
        ASSERT_FALSE(rect.isEmpty()) << name;
        (rect.center().x() < middle || c.OneColumn ? left : right).push_back(name);
    }
    EXPECT_EQ(left, c.Left);
    EXPECT_EQ(right, c.Right);
    // Down each column the days follow each other.
    for (size_t i = 1; i < cells.size(); ++i) {
        // Only neighbours in the same column are compared: the first day of the right column
        // starts at the top again.
        if ((cells[i].first.center().x() < middle) == (cells[i - 1].first.center().x() < middle)) {
            EXPECT_GT(cells[i].first.top(), cells[i - 1].first.top()) << cells[i].second;
        }
    }
    // The navigator selects the days shown.
    EXPECT_EQ(Text(Scheduler->DateNavigator()->FirstSelectedDay()), Text(view->FirstVisibleDate()));
}

// The 13th is a Wednesday, and the shown week is the one that holds it: from the 11th with a
// Monday start, from the 10th with Sunday and from the 9th with Saturday. The days always run on
// from left to right column, but the split differs: three and four for Monday and Sunday, four and
// three for Saturday.
INSTANTIATE_TEST_SUITE_P(Cases, SchedulerWeekLayouts,
                         ::testing::Values(TWeekLayoutCase{"MondayTwoColumns",
                                                           swMonday,
                                                           false,
                                                           false,
                                                           {"Mon 11", "Tue 12", "Wed 13"},
                                                           {"Thu 14", "Fri 15", "Sat 16", "Sun 17"}},
                                           TWeekLayoutCase{"SundayTwoColumnsInTheOrderOfTheWeek",
                                                           swSunday,
                                                           false,
                                                           false,
                                                           {"Sun 10", "Mon 11", "Tue 12"},
                                                           {"Wed 13", "Thu 14", "Fri 15", "Sat 16"}},
                                           TWeekLayoutCase{"SaturdayTwoColumns",
                                                           swSaturday,
                                                           false,
                                                           false,
                                                           {"Sat 9", "Sun 10", "Mon 11", "Tue 12"},
                                                           {"Wed 13", "Thu 14", "Fri 15"}},
                                           TWeekLayoutCase{
                                               "SundayOneColumnUncompressedKeepsSundayFirst",
                                               swSunday,
                                               true,
                                               false,
                                               {"Sun 10", "Mon 11", "Tue 12", "Wed 13", "Thu 14", "Fri 15", "Sat 16"},
                                               {}}),
                         [](const ::testing::TestParamInfo<TWeekLayoutCase>& AInfo) { return AInfo.param.Name; });

TEST_F(SchedulerFixture, TheMonthViewCompressesTheWeekendAlsoWhenWeeksStartOnSunday)
{
    Scheduler->SetStartOfWeek(swSunday);
    TSchedulerView* view = Show(TSchedulerViewType::svtMonth, DT(2024, 3, 13));
    EXPECT_EQ(Text(view->FirstVisibleDate()), Text(DT(2024, 2, 25)));  // a Sunday: seven columns
    // Before compressing, Saturday and Sunday have a column each, here at the two ends of the row.
    EXPECT_NE(view->SlotRect(DT(2024, 3, 16)).left(), view->SlotRect(DT(2024, 3, 17)).left());
    Scheduler->MonthView()->SetCompressWeekEnd(true);
    // Shown again so that the new option is laid out before the rectangles are read.
    view = Show(TSchedulerViewType::svtMonth, DT(2024, 3, 13));
    EXPECT_EQ(Text(view->FirstVisibleDate()), Text(DT(2024, 2, 26)));  // rows from Monday
    const QRect saturday = view->SlotRect(DT(2024, 3, 16)), sunday = view->SlotRect(DT(2024, 3, 17));
    // Both weekend days now stand in one column, which needs them next to each other. That is why
    // the rows start on Monday although the week is set to start on Sunday.
    EXPECT_EQ(saturday.left(), sunday.left());
    // QRect's bottom() is the last pixel inside, so plus one means that Sunday begins right below
    // Saturday without a gap.
    EXPECT_EQ(saturday.bottom() + 1, sunday.top());
    // The weekend's column is as wide as Friday's; two pixels are allowed for the rounding of
    // widths.
    EXPECT_GT(saturday.width(), view->SlotRect(DT(2024, 3, 15)).width() - 2);
    // 1 March 2024 is a Friday; the month's first day is still shown.
    EXPECT_FALSE(view->SlotRect(DT(2024, 3, 1)).isEmpty());
}

// What a screen reader gets of a view: its days by their long date and its items by caption, each where it is
// painted; the items follow the view's layout and selection.
TEST_F(SchedulerFixture, AViewTellsAssistiveTechnologyItsDaysAndItems)
{
    // Fixes the long date, which names the days: the 13th becomes "Wednesday, March 13, 2024"
    // whatever the system's settings are.
    FormatSettings().LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    TSchedulerView* view = Show(TSchedulerViewType::svtWeek);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("Week"));
    QStringList days, items;
    for (int i = 0; i < table->childCount(); ++i) {
        QAccessibleInterface* part = table->child(i);
        ASSERT_NE(part, nullptr);
        // Index and child must agree in both directions, since a screen reader goes from a part
        // back to its place.
        EXPECT_EQ(table->indexOfChild(part), i);
        EXPECT_EQ(part->parent(), table);
        (part->role() == QAccessible::Cell ? days : items) << part->text(QAccessible::Name);
        EXPECT_FALSE(part->rect().isEmpty()) << part->text(QAccessible::Name).toStdString();
    }
    // One cell for each day of the week; every other child counts as an item.
    EXPECT_EQ(days.size(), 7);
    EXPECT_TRUE(days.contains(QStringLiteral("Wednesday, March 13, 2024")));
    // The items come in the order of the store, the meeting before the holiday.
    EXPECT_EQ(items, (QStringList{QStringLiteral("Meeting"), QStringLiteral("Holiday")}));

    // The item under a point wins over its day; a selection shows in the item's state.
    const QRect meeting = view->ItemRect(Meeting);
    // Accessibility works in screen coordinates, so the point in the view has to be mapped first.
    const QPoint centre = view->mapToGlobal(meeting.center());
    QAccessibleInterface* hit = table->childAt(centre.x(), centre.y());
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->text(QAccessible::Name), QStringLiteral("Meeting"));
    EXPECT_FALSE(hit->state().selected);
    Scheduler->SelectItem(Meeting);
    // The meeting is looked up again by its name, as the parts may have been made anew after the
    // selection.
    bool selected = false;
    for (int i = 0; i < table->childCount(); ++i)
        if (table->child(i)->text(QAccessible::Name) == QStringLiteral("Meeting"))
            selected = table->child(i)->state().selected;
    EXPECT_TRUE(selected);

    // Removed items leave the tree; the control goes with everything it told.
    Storage->Delete(Storage->IndexOf(Holiday));
    // The item is gone with the deletion, so the pointer is cleared before anything can follow it.
    Holiday = nullptr;
    // Lets the view take in the change before its children are counted again.
    QCoreApplication::processEvents();
    items.clear();
    for (int i = 0; i < table->childCount(); ++i)
        if (table->child(i)->role() == QAccessible::ListItem)
            items << table->child(i)->text(QAccessible::Name);
    EXPECT_EQ(items, QStringList{QStringLiteral("Meeting")});
    // Frees the control while its accessible parts have been handed out. TearDown's own reset then
    // finds nothing left to do.
    Scheduler.reset();
}

}  // namespace
