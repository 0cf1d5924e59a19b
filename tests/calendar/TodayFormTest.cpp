// The Today page over a small data file: the days' events grouped by day with their texts, the due and overdue
// tasks, the options it follows, a click that opens a moved occurrence at the time it replaces, the refresh on a
// new day, completing tasks from the list (alike with the task list page and the calendar's task pane), and
// pictures of the page with its task tree, one of them on a real X server.
#include "../datafile/FirebirdFileFixture.h"

#include "CalendarRegistration.h"
#include "CalendarTaskPaneFrame.h"
#include "CalendarsNavigatorFrame.h"
#include "DateRangeViewDataSets.h"
#include "EditInfoFormRegistry.h"
#include "Event.h"
#include "EventItem.h"
#include "EventTaskUtils.h"
#include "FakePageListener.h"
#include "FileOptions.h"
#include "GeneralFileOptions.h"
#include "KdDataGatewayBase.h"
#include "Options.h"
#include "QueryEventKindBaseForm.h"
#include "SelectEventOrTaskTypeForm.h"
#include "Task.h"
#include "TaskViewDataSet.h"
#include "TaskViewForm.h"
#include "TestSupport.h"
#include "TodayEventTaskViewBaseFrame.h"
#include "TodayForm.h"
#include "ViewsRegistration.h"
#include "qxDBTreeList.h"
#include "qxDateUtils.h"
#include "qxFormat.h"
#include "qxGridViews.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTest>
#include <QTreeView>

namespace {

// The smallest event editor: the record and the extra data it was opened with are all a test reads.
class TTodayTestEventEditForm : public TEditInfoBaseForm {
public:
    // Ties this editor to events, so a test that registers it gets this form when a click opens an
    // event, and can read the record and the extra data back from it.
    static TInfoClass GetInfoClass() { return AsInfoClass(TEvent::ClassType()); }
    explicit TTodayTestEventEditForm(QWidget* AOwner) : TEditInfoBaseForm(AOwner) {}
};

// Every date in these tests is a day of June 2024. Without a time it is midnight at the start of
// that day, so At(13) to At(14) spans exactly 13 June.
TDateTime At(int ADay, int AHour = 0, int AMinute = 0) { return EncodeDateTime(2024, 6, ADay, AHour, AMinute, 0, 0); }

// Fixes everything the page's texts depend on: the clock, the date and time formats, and the
// options of a fresh data file. The page is built only when a test first asks for it, so a test
// can choose whether its records and options exist before the page or reach it while it is open.
class TodayFormTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        // The format settings are global to the process, so they are kept here and put back in
        // TearDown for the tests that follow.
        FSavedFormats = FormatSettings();
        FormatSettings() = TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // In these patterns nn is the minutes and mm the month, which gives the 09:15 and
        // 2024-06-14 of the expected lines.
        FormatSettings().ShortTimeFormat = QStringLiteral("hh:nn");
        FormatSettings().ShortDateFormat = QStringLiteral("yyyy-mm-dd");
        // The clock reads FNow on every call, so a test moves the time by assigning to it. The
        // lambda holds the fixture's address, so it must be removed before the fixture dies.
        SetNowProvider([this] { return FNow; });
        RegisterViews();
        RegisterCalendarLibrary();
        File().Open(CopyOfNewFile(QStringLiteral("today.tcfw")), QString());
        // The starting point of all tests: three days shown, tasks without a due date hidden,
        // tasks in the table. These options belong to the data file, so they are set once it is
        // open.
        General().SetShowDaysInToday(3);
        General().SetShowNoEndTimeTaskInTodayTaskView(false);
        General().SetTodayTaskGridViewType(gvtTable);
    }
    void TearDown() override
    {
        // The page and any editors go while the file is still open. The editor classes are cleared
        // as well, so an editor registered by one test does not answer clicks in the next.
        FPage.reset();
        TEditInfoFormRegistry::Sole().CloseAll();
        TEditInfoBaseForm::ClearEditInfoFormClasses();
        // googletest runs TearDown even after a fatal failure in SetUp, when the file may not have
        // been opened.
        if (File().Active())
            File().TempClose();
        FinalizeCalendarLibrary();
        FinalizeViews();
        SetNowProvider({});
        FormatSettings() = FSavedFormats;
        FirebirdFileFixture::TearDown();
    }

    // The cast is to a reference, so options of another type end the test with an exception
    // instead of a null pointer.
    static TGeneralFileOptions& General()
    {
        return dynamic_cast<TGeneralFileOptions&>(*TFileOptions::Sole().GeneralFileOptionsObj());
    }
    // Tells an open page that options have changed. A test that sets an option before its first
    // call of Page() does not need it, since the page is then built with the new value.
    static void Broadcast(TOptionsKind AKind) { TOptionsNotificationMgr::Sole().OptionsModified({AKind}); }
    // The first call builds and shows the page with whatever is stored by then; later calls return
    // the same one until FPage is reset. It waits for the window to be exposed because the tests
    // click at positions taken from the laid-out rows.
    TTodayForm& Page()
    {
        if (!FPage) {
            FPage = std::make_unique<TTodayForm>();
            FPage->resize(1000, 600);
            FPage->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(FPage.get()));
        }
        return *FPage;
    }
    // The end is exclusive for whole-day events: At(13) to At(14) is the one day 13 June, and
    // At(14) to At(17) covers the 14th to the 16th.
    static TDomainPtr<TEvent> NewEvent(const QString& ASubject, TDateTime AStart, TDateTime AEnd,
                                       bool AWholeDay = false, const QString& ALocation = {})
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(ASubject);
        event->SetStartTime(AStart);
        event->SetEndTime(AEnd);
        event->SetWholeDayFlag(AWholeDay);
        event->SetPlace(ALocation);
        event->Save();
        return event;
    }
    // Every day 09:00-09:15 from 1 June.
    static TDomainPtr<TEvent> Daily(const QString& ASubject)
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(ASubject);
        event->SetStartTime(At(1, 9));
        event->SetEndTime(At(1, 9, 15));
        // The frequency counts days for this pattern: 1 repeats every day, and the weekly task
        // further down uses the same pattern with 7. No end is set, so each day the page shows has
        // an occurrence.
        event->SetRecurrencePattern(rpDaily);
        event->SetRecurrenceFrequency(1);
        event->SetRecurrenceStartDate(EncodeDate(2024, 6, 1));
        event->Save();
        return event;
    }
    static TDomainPtr<TTask> NewTask(const QString& ASubject, TDateTime ADue, TTaskState AState = tsNotStarted,
                                     int AParentID = TqxUtils::InvalidID)
    {
        TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
        task->SetContent(ASubject);
        // Passing NullDateTime is how a test asks for a task without a due date.
        if (!TDateUtils::InvalidDateTime(ADue))
            task->SetEndTime(ADue);
        // The state goes first so that the completion time set below has the last word over any
        // time the state change might record.
        task->SetState(AState);
        // A completed task is done on its due day, not on the day the test runs.
        if (AState == tsCompleted)
            task->SetCompletionTime(ADue);
        if (!TqxUtils::IsInvalidID(AParentID))
            task->SetParentID(AParentID);
        task->Save();
        return task;
    }
    // The event list as it reads: each group's text, then its rows as "time | subject".
    QStringList EventLines()
    {
        QStringList lines;
        // The model has two levels, days on top and events beneath them. The subject column
        // carries the place too, as in "Lunch (Cafe)". Asking for the frame builds the page if no
        // test step has done so yet.
        const QAbstractItemModel* model = Page().EventViewFrame()->tvEvents->model();
        // A day without events has no group at all, so an empty day leaves no line.
        for (int g = 0; g < model->rowCount(); ++g) {
            const QModelIndex group = model->index(g, 0);
            lines << group.data().toString();
            for (int r = 0; r < model->rowCount(group); ++r)
                lines << "  " + model->index(r, 0, group).data().toString() + " | " +
                             model->index(r, 1, group).data().toString();
        }
        return lines;
    }
    // The task rows of the shown view in their order: subject, and "+" for a completed one.
    QStringList TaskLines()
    {
        QStringList lines;
        TTodayTaskViewFrame& frame = *Page().TaskViewFrame();
        // The file's option decides whether the table or the tree is in use. Both are cast to
        // their common base so that one piece of code reads either.
        TqxCustomGridView& view = frame.TreeShown() ? static_cast<TqxCustomGridView&>(*frame.tlTasks)
                                                    : static_cast<TqxCustomGridView&>(*frame.tvTasks);
        TqxGridColumnsModel& columns = view.ColumnsModel();
        // FieldValue takes a row of the source data, not a row as displayed, so both branches
        // below translate their position before calling this.
        const auto line = [&columns](int ASourceRow, const QString& AIndent) {
            return AIndent + columns.FieldValue(ASourceRow, "C_Subject").toString() +
                   (columns.FieldValue(ASourceRow, "C_CompletedFlag").toBool() ? " +" : "");
        };
        if (frame.TreeShown()) {
            // This leaves the tree fully open. A check on expansion must therefore collapse it
            // after calling TaskLines.
            frame.tlTasks->expandAll();
            // The indent only tells whether a node has a parent; a task two levels down would read
            // like one level down.
            for (const QModelIndex& node : frame.tlTasks->TreeModel().AllNodes())
                lines << line(frame.tlTasks->TreeModel().SourceRowOfNode(node), node.parent().isValid() ? "  " : "");
        } else {
            for (int row = 0; row < columns.rowCount(); ++row)
                lines << line(columns.mapToSource(columns.index(row, 0)).row(), "");
        }
        return lines;
    }
    // The event row with the subject; invalid when none shows.
    QModelIndex EventRow(const QString& ASubject)
    {
        // The match is on the start of the text, because a place may follow the subject, and the
        // first hit from the top wins. "Standup" therefore finds the one on the 12th, while
        // "Standup, late" finds only the moved one on the 13th.
        const QAbstractItemModel* model = Page().EventViewFrame()->tvEvents->model();
        for (int g = 0; g < model->rowCount(); ++g)
            for (int r = 0; r < model->rowCount(model->index(g, 0)); ++r) {
                const QModelIndex row = model->index(r, 1, model->index(g, 0));
                if (row.data().toString().startsWith(ASubject))
                    return row;
            }
        return {};
    }
    // The Today table's row of a task.
    QModelIndex TaskRow(int AKey)
    {
        TqxGridTableView& table = *Page().TaskViewFrame()->tvTasks;
        TqxGridColumnsModel& columns = table.ColumnsModel();
        // The key leads to a source row, and that to a displayed row. Only the row number is
        // carried over, because selecting or clicking needs an index of the table's own model.
        return table.model()->index(
            columns.mapFromSource(columns.sourceModel()->index(table.SourceRowOfKey(AKey), 0)).row(), 0);
    }
    static void Click(QAbstractItemView& AView, const QModelIndex& AIndex)
    {
        // visualRect is relative to the viewport, so a row scrolled out of sight would be clicked
        // outside it. Scrolling comes first for that reason.
        AView.scrollTo(AIndex);
        QTest::mouseClick(AView.viewport(), Qt::LeftButton, Qt::NoModifier, AView.visualRect(AIndex).center());
    }

    // With three days shown, the page covers 12 to 14 June.
    TDateTime FNow = At(12, 8);  // Wednesday
    std::unique_ptr<TTodayForm> FPage;

private:
    TFormatSettings FSavedFormats;
};

TEST_F(TodayFormTest, ListsTheDaysEventsByDayAndTheDueTasksAsTheOptionsSay)
{
    Daily(QStringLiteral("Standup"));
    NewEvent(QStringLiteral("Lunch"), At(12, 12), At(12, 13), false, QStringLiteral("Cafe"));
    NewEvent(QStringLiteral("Holiday"), At(13), At(14), true);
    NewEvent(QStringLiteral("Trip"), At(14), At(17), true);
    NewEvent(QStringLiteral("Next week"), At(19, 10), At(19, 11));
    // Each task tests one rule of the list: the one due on the 10th stays because it is
    // unfinished, the one done on the 5th is out, the undated one waits for its option, and the
    // one due on the 19th lies beyond the last day shown.
    NewTask(QStringLiteral("Overdue"), At(10), tsInProgress);
    NewTask(QStringLiteral("Due today"), At(12));
    NewTask(QStringLiteral("Due Friday"), At(14));
    NewTask(QStringLiteral("Done last week"), At(5), tsCompleted);
    NewTask(QStringLiteral("Some day"), TDateUtils::NullDateTime);
    NewTask(QStringLiteral("Next week"), At(19));

    // Within a day, whole-day events come before timed ones. Today and tomorrow are named and
    // later days show their date. Trip runs on to the 16th but appears once, as the 14th is the
    // last day shown.
    EXPECT_EQ(EventLines(),
              (QStringList{"Today (Wednesday)", "  09:00 - 09:15 | Standup", "  12:00 - 13:00 | Lunch (Cafe)",
                           "Tomorrow (Thursday)", "  All day event | Holiday", "  09:00 - 09:15 | Standup",
                           "2024-06-14 (Friday)", "  Multi-day event | Trip", "  09:00 - 09:15 | Standup"}));
    EXPECT_EQ(TaskLines(), (QStringList{"Overdue", "Due today", "Due Friday"}));

    struct TCase {
        const char* Name;
        std::function<void()> Change;
        TOptionsKind Kind;
        QStringList Events, Tasks;
    };
    // The cases build on each other: the second still shows one day, so its events are the same as
    // in the first. Shrinking to one day drops the task due on Friday but keeps the overdue one.
    const std::vector<TCase> cases = {
        {"one day",
         [] { General().SetShowDaysInToday(1); },
         okToday,
         {"Today (Wednesday)", "  09:00 - 09:15 | Standup", "  12:00 - 13:00 | Lunch (Cafe)"},
         {"Overdue", "Due today"}},
        {"tasks without due date",
         [] { General().SetShowNoEndTimeTaskInTodayTaskView(true); },
         okToday,
         {"Today (Wednesday)", "  09:00 - 09:15 | Standup", "  12:00 - 13:00 | Lunch (Cafe)"},
         {"Some day", "Overdue", "Due today"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The page is already open here, so the change alone is not enough; the notice after it
        // makes the page read the option again.
        c.Change();
        Broadcast(c.Kind);
        EXPECT_EQ(EventLines(), c.Events);
        EXPECT_EQ(TaskLines(), c.Tasks);
    }

    // Live: a save anywhere shows at once, under its day.
    NewEvent(QStringLiteral("Call"), At(12, 15), At(12, 15, 30));
    EXPECT_TRUE(EventLines().contains("  15:00 - 15:30 | Call"));
}

TEST_F(TodayFormTest, AClickOpensTheEventAndAMovedOccurrenceAtTheTimeItReplaces)
{
    TEditInfoBaseForm::RegisterEditInfoForm<TTodayTestEventEditForm>();
    TDomainPtr<TEvent> daily = Daily(QStringLiteral("Standup"));
    // Changes only the occurrence that would start at 09:00 on 13 June and moves it to 14:00. The
    // 09:00 start remains what identifies it, and it is stored by saving the series.
    TEventItem& item = daily->EditSpecialItem(At(13, 9));
    item.SetContent(QStringLiteral("Standup, late"));
    item.SetStartTime(At(13, 14));
    item.SetEndTime(At(13, 14, 15));
    daily->Save();
    const TDomainPtr<TEvent> single = NewEvent(QStringLiteral("Lunch"), At(12, 12), At(12, 13));

    enum TAnswer { aNone, aOccurrence, aSeries, aCancel };
    struct TCase {
        const char* Name;
        QString Row;
        TAnswer Answer;
        int Key;
        QString Opened;  // the extra data's time; "-" for none; empty: no editor
    };
    // The key is that of the series even for an occurrence, since the editor holds the series'
    // record and the extra data says which occurrence is meant. The moved one sits at 14:00 in the
    // list but must open with 2024-06-13 09:00, the time it replaces.
    const std::vector<TCase> cases = {
        {"a single event, no question", "Lunch", aNone, single->Key(), "-"},
        {"the moved occurrence", "Standup, late", aOccurrence, daily->Key(), "2024-06-13 09:00"},
        {"an occurrence at its own time", "Standup", aOccurrence, daily->Key(), "2024-06-12 09:00"},
        {"the series", "Standup, late", aSeries, daily->Key(), "-"},
        {"cancelled", "Standup, late", aCancel, daily->Key(), ""},
    };
    QTreeView& list = *Page().EventViewFrame()->tvEvents;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Editors left from the previous case would be counted below.
        TEditInfoFormRegistry::Sole().CloseAll();
        const QModelIndex row = EventRow(c.Row);
        ASSERT_TRUE(row.isValid());
        // A recurring event asks whether the occurrence or the series is meant, and that question
        // blocks inside the click. Its answer must be set up beforehand; a single event asks
        // nothing, so nothing is set up for it.
        if (c.Answer != aNone)
            TestSupport::OnNextModal([&c](QWidget* AWindow) {
                auto* form = qobject_cast<TQueryEventKindBaseForm*>(AWindow);
                ASSERT_NE(form, nullptr);
                // A double click on a choice both picks it and closes the dialog, so no OK is
                // needed. Escape leaves without opening an editor.
                if (c.Answer == aCancel)
                    QTest::keyClick(form, Qt::Key_Escape);
                else
                    QTest::mouseDClick(c.Answer == aOccurrence ? form->EventItemButton() : form->EventButton(),
                                       Qt::LeftButton);
            });
        Click(list, row);
        QStringList opened;
        const TEditInfoFormRegistry& editors = TEditInfoFormRegistry::Sole();
        for (int i = 0; i < editors.FormCount(); ++i)
            if (editors.Form(i)->isVisible()) {
                EXPECT_EQ(editors.Form(i)->InfoObject()->Key(), c.Key);
                // The extra data is the occurrence's original start as a date number; it is
                // invalid when the whole record was opened.
                const QVariant extra = editors.Form(i)->ExtData();
                opened << (extra.isValid() ? FormatDateTime("yyyy-mm-dd hh:nn", extra.toDouble()) : "-");
            }
        // An empty Opened stands for no editor at all, which is an empty list and not a list
        // holding an empty text.
        EXPECT_EQ(opened, c.Opened.isEmpty() ? QStringList() : QStringList{c.Opened});
    }

    // Hovering selects the row under the mouse alone; leaving the list clears the selection.
    const QModelIndex lunch = EventRow(QStringLiteral("Lunch"));
    QTest::mouseMove(list.viewport(), list.visualRect(lunch).center());
    EXPECT_EQ(Page().EventViewFrame()->SelectedRecordIDs(), QList<int>{single->Key()});
    EXPECT_EQ(list.viewport()->cursor().shape(), Qt::PointingHandCursor);
    // The event is handed to the viewport directly, so the check does not depend on the platform
    // noticing that the pointer has left.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(list.viewport(), &leave);
    EXPECT_TRUE(Page().EventViewFrame()->SelectedRecordIDs().isEmpty());
}

TEST_F(TodayFormTest, ANewDayRefreshesThePage)
{
    NewEvent(QStringLiteral("Dentist"), At(13, 10), At(13, 11));
    NewTask(QStringLiteral("Report"), At(13));
    EXPECT_EQ(EventLines(), (QStringList{"Tomorrow (Thursday)", "  10:00 - 11:00 | Dentist"}));
    // Read while the page still shows the 12th, to compare with after the change.
    const QString week = Page().lblWeekNumDayNumInfo->text();

    // One minute past midnight. The test then does what the page's owner would: it asks whether a
    // refresh is needed and only then runs it.
    FNow = At(13, 0, 1);
    ASSERT_TRUE(Page().NeedRefreshViewWhenDateChanges());
    Page().RefreshViewWhenDateChanges();
    EXPECT_TRUE(TDateUtils::SameDateTime(Page().Today(), EncodeDate(2024, 6, 13)));
    EXPECT_EQ(EventLines(), (QStringList{"Today (Thursday)", "  10:00 - 11:00 | Dentist"}));
    EXPECT_EQ(TaskLines(), QStringList{"Report"});
    // 12 and 13 June lie in the same week, so it is the day number in this label that has to
    // change.
    EXPECT_NE(Page().lblWeekNumDayNumInfo->text(), week);
}

TEST_F(TodayFormTest, TasksCompleteFromTheTableAndTheTreeShowsSubtasks)
{
    // Events for the picture at the end.
    Daily(QStringLiteral("Standup"));
    NewEvent(QStringLiteral("Dentist"), At(13, 10), At(13, 11), false, QStringLiteral("Main Street"));
    const TDomainPtr<TTask> report = NewTask(QStringLiteral("Report"), At(12));
    const TDomainPtr<TTask> review = NewTask(QStringLiteral("Review"), At(11), tsInProgress);
    TTodayTaskViewFrame& frame = *Page().TaskViewFrame();
    // The task is fetched by its key each time, because the page completes it without going
    // through the test's own pointers.
    const auto state = [](int AKey) { return TDomainObject::Create<TTask>(AKey)->State(); };
    // The row is looked up on every use, as an index taken before a completion may no longer point
    // at the same task.
    const auto rowOf = [&frame](int AKey) {
        TqxGridColumnsModel& columns = frame.tvTasks->ColumnsModel();
        return frame.tvTasks->model()->index(
            columns.mapFromSource(columns.sourceModel()->index(frame.tvTasks->SourceRowOfKey(AKey), 0)).row(), 0);
    };

    // The check box turns completion over; Mark Complete only completes.
    Click(*frame.tvTasks, rowOf(report->Key()));
    EXPECT_EQ(state(report->Key()), tsCompleted);
    Click(*frame.tvTasks, rowOf(report->Key()));
    EXPECT_EQ(state(report->Key()), tsNotStarted);
    frame.tvTasks->selectionModel()->select(rowOf(review->Key()),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // This updates the menu's actions to the selection. It has to run before the trigger, because
    // Qt ignores a trigger on a disabled action.
    frame.PreparePopup();
    ASSERT_TRUE(frame.actMarkComplete->isEnabled());
    frame.actMarkComplete->trigger();
    EXPECT_EQ(state(review->Key()), tsCompleted);
    // A task completed just now stays in the list with its mark, unlike one completed on an
    // earlier day.
    EXPECT_EQ(TaskLines(), (QStringList{"Review +", "Report"}));
    frame.PreparePopup();
    EXPECT_FALSE(frame.actMarkComplete->isEnabled());

    // The tree, as the file's options say: a subtask under its parent, and ordered by the start on request.
    NewTask(QStringLiteral("Figures"), At(12), tsNotStarted, report->Key());
    General().SetTodayTaskGridViewType(gvtTree);
    Broadcast(okToday);
    ASSERT_TRUE(frame.TreeShown());
    EXPECT_TRUE(frame.tlTasks->isVisible());
    // The frame keeps both views and shows one, so each has to be checked.
    EXPECT_FALSE(frame.tvTasks->isVisible());
    EXPECT_EQ(TaskLines(), (QStringList{"Review +", "Report", "  Figures"}));
    ASSERT_TRUE(Page().grab().save(TestSupport::ArtifactsDir() + QStringLiteral("/today.png")));

    // Printing the tasks asks first and hands over the whole tree; a cancel prints nothing.
    frame.tlTasks->collapseAll();
    // The dialog runs inside GetComponentToPrint, so its answer is set up before the call. Its
    // export choice must be hidden here; isVisibleTo tests that relative to the form itself.
    TestSupport::OnNextModal([](QWidget* AWindow) {
        auto* form = qobject_cast<TSelectEventOrTaskTypeForm*>(AWindow);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Print Preview");
        EXPECT_FALSE(form->rbExportTasks->isVisibleTo(form));
        form->rbPrintTasks->setChecked(true);
        form->btnOK->click();
    });
    EXPECT_EQ(Page().GetComponentToPrint(true), frame.tlTasks);
    // Row 1 is Report, the only task with a subtask. It was collapsed above, so being open now
    // shows that printing expanded the tree.
    EXPECT_TRUE(frame.tlTasks->isExpanded(frame.tlTasks->model()->index(1, 0)));
    TestSupport::OnNextModal([](QWidget* AWindow) { QTest::keyClick(AWindow, Qt::Key_Escape); });
    EXPECT_EQ(Page().GetComponentToPrint(false), nullptr);
}

TEST_F(TodayFormTest, TheEventsKeepTheirShareOfTheWidth)
{
    // The option holds a fraction, not a percentage: 0.3 of a splitter 1000 wide is 300, and the
    // check below allows 2 pixels for the handle and rounding.
    TOptions::Sole().SetTodayEventWidthPercent(0.3);
    // One pixel wider than Page() makes it, so that a resize really takes place.
    Page().resize(1001, 600);
    QApplication::processEvents();
    const int width = Page().splMain->width();
    EXPECT_NEAR(Page().pnlEvents->width(), width * 0.3, 2);
    Page().splMain->setSizes({width / 2, width / 2});
    // setSizes does not emit this signal, which Qt keeps for a moved handle. It is emitted by hand
    // so that the page stores the new share, about one half.
    emit Page().splMain->splitterMoved(width / 2, 1);
    EXPECT_NEAR(TOptions::Sole().TodayEventWidthPercent(), double(Page().pnlEvents->width()) / width, 0.001);
}

TEST_F(TodayFormTest, TheTodayGroupsNavigatorShowsThePage)
{
    TestSupport::TFakePageListener listener;
    // The listener then only records which pages are asked for, so no real page is needed.
    listener.MakePages = false;
    TCalendarsNavigatorFrame navigator(nullptr, TWorkPageKind::wpkToday);
    navigator.SetListener(&listener);
    // Without a kind, the navigator asks for the page of the kind it was built with, here Today;
    // the next call names another kind explicitly.
    navigator.ShowWorkPage();
    navigator.ShowWorkPageByKind(TWorkPageKind::wpkCalendar, TqxUtils::InvalidID);
    EXPECT_EQ(listener.Pages, (QStringList{TTodayForm::PageClass().ClassName, "TCalendarForm"}));
    EXPECT_EQ(listener.Captions, (QStringList{"Today", "Calendar"}));
}

// One weekly task due today, completed once from each page that completes tasks: every page leaves the same rows,
// a completed copy due today and the series moved on to next week.
TEST_F(TodayFormTest, ARecurringTaskCompletesAlikeFromTheTaskListTheTaskPaneAndTheTodayPage)
{
    // The pane must list all tasks in its table, because the case below looks the task up there by
    // its key.
    General().SetCalendarTaskPaneViewKind(TCalendarTaskPaneViewKind::ctpvkAllTasks);
    General().SetCalendarTaskGridViewType(gvtTable);
    // Sets the focused row as well as the selection, so a page acting on either one hits the same
    // task.
    const auto selectOnly = [](TqxCustomGridView& AView, int AKey) {
        AView.ClearSelection();
        AView.SetFocusedSourceRow(AView.SourceRowOfKey(AKey));
        AView.SelectSourceRow(AView.SourceRowOfKey(AKey), true);
    };
    struct TCase {
        const char* Page;
        std::function<void(int AKey)> Complete;
    };
    // Each case builds its page after the series is saved and destroys it before the results are
    // read, so no page is still open when the next case starts.
    const std::vector<TCase> cases = {
        {"task list",
         [&selectOnly](int AKey) {
             TTaskViewForm page(nullptr);
             page.resize(900, 600);
             page.ShowAllInfos();
             page.SetViewType(gvtTable);
             selectOnly(*page.CurrentView(), AKey);
             page.SetState(tsCompleted);
         }},
        {"task pane",
         [&selectOnly](int AKey) {
             // The callback supplies the pane's date range: the 10th to the 16th includes the due
             // day, the 12th, but not the next one, the 19th.
             TCalendarTaskPaneFrame pane(nullptr, nullptr, [](TDateTime& AStart, TDateTime& AFinish) {
                 AStart = At(10);
                 AFinish = At(16);
             });
             pane.resize(300, 400);
             selectOnly(*pane.grdListMainView, AKey);
             pane.MarkAsCompleted();
         }},
        {"Today page",
         [this](int AKey) {
             TTodayTaskViewFrame& frame = *Page().TaskViewFrame();
             frame.tvTasks->selectionModel()->select(TaskRow(AKey),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
             frame.PreparePopup();
             ASSERT_TRUE(frame.actMarkComplete->isEnabled());
             frame.actMarkComplete->trigger();
             FPage.reset();
         }},
    };
    // The stored rows of the series and its copies, each field but the keys, the record's identity, its times of
    // creation and change and its place among all tasks (each series is a task of its own here).
    const auto rowsOf = [](int AKey) {
        QStringList rows;
        // Finds the series by its own key and its copies by their link to it. Ordered by due time,
        // the copy of the 12th comes before the series on the 19th, so rows line up between cases.
        // One arg call fills both places marked %1.
        IDataSetSourcePtr source = TKdDataGateway::GetConn().ExecuteReader(
            QStringLiteral("SELECT * FROM T_Task WHERE C_ID = %1 OR C_RegularTaskID = %1 ORDER BY C_EndTime")
                .arg(AKey));
        for (; !source->Eof(); source->Next()) {
            QStringList fields;
            for (int f = 0; f < source->FieldCount(); ++f) {
                const TqxField& field = source->Fields()[f];
                const QString name = field.FieldName().toUpper();
                if (name == "C_ID" || name == "C_GUID" || name == "C_CREATIONTIME" ||
                    name == "C_LASTMODIFICATIONTIME" || name == "C_ORDER")
                    continue;
                // The link holds a key that differs from case to case, so it is replaced by a
                // word: nothing when null, "series" when it points to this series, and "?" for
                // anything else.
                fields << name + "=" +
                              (name == "C_REGULARTASKID" ? QString(field.IsNull()              ? ""
                                                                   : field.AsInteger() == AKey ? "series"
                                                                                               : "?")
                                                         : field.AsString());
            }
            rows << fields.join(' ');
        }
        return rows;
    };
    std::vector<QStringList> stored;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Page);
        TDomainPtr<TTask> series = TDomainObject::Create<TTask>();
        series->SetContent(QStringLiteral("Water plants"));
        series->SetEndTime(At(12));
        // Every 7 days from 12 June: completing the first one moves the series to the 19th.
        series->SetRecurrencePattern(rpDaily);
        series->SetRecurrenceFrequency(7);
        series->SetRecurrenceStartDate(At(12));
        series->Save();
        c.Complete(series->Key());
        const TDomainPtr<TTask> after = TDomainObject::Create<TTask>(series->Key());
        EXPECT_TRUE(TDateUtils::SameDate(after->EndTime(), At(19))) << "the series moves on to next week";
        EXPECT_NE(after->State(), tsCompleted);
        // Counted in the database itself, so this proves what was stored and not just what a page
        // shows.
        const int copies =
            TKdDataGateway::GetConn()
                .ExecuteReader(QStringLiteral("SELECT COUNT(*) FROM T_Task WHERE C_RegularTaskID = %1 AND C_State = 2 "
                                              "AND C_EndTime = '2024-06-12 00:00:00'")
                                   .arg(series->Key()))
                ->Fields()[0]
                .AsInteger();
        EXPECT_EQ(copies, 1) << "one completed copy due today";
        stored.push_back(rowsOf(series->Key()));
    }
    // Two rows are expected, the copy and the series. The first case serves as the measure for the
    // others, and without this check empty results would compare as equal.
    ASSERT_EQ(stored.front().size(), 2);
    for (size_t i = 1; i < stored.size(); ++i)
        EXPECT_EQ(stored[i], stored.front()) << cases[i].Page << " against " << cases.front().Page;
}

// On a real X server: the header, the days' events under their groups and the task tree, as a picture; a click on
// an occurrence opens it in its editor.
TEST_F(TodayFormTest, UnderXvfbShowsTheHeaderTheGroupedEventsAndTheTaskTree)
{
    // Other platforms, such as offscreen, have no X server to test against, so the test reports
    // itself as skipped there.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "run under Xvfb by its own test (TodayPageUnderXvfb)";
    TEditInfoBaseForm::RegisterEditInfoForm<TTodayTestEventEditForm>();
    const TDomainPtr<TEvent> daily = Daily(QStringLiteral("Standup"));
    NewEvent(QStringLiteral("Lunch"), At(12, 12), At(12, 13), false, QStringLiteral("Cafe"));
    NewEvent(QStringLiteral("Holiday"), At(13), At(14), true);
    NewEvent(QStringLiteral("Dentist"), At(14, 10), At(14, 11), false, QStringLiteral("Main Street"));
    const TDomainPtr<TTask> report = NewTask(QStringLiteral("Report"), At(12));
    NewTask(QStringLiteral("Figures"), At(12), tsNotStarted, report->Key());
    NewTask(QStringLiteral("Review"), At(11), tsInProgress);
    // Set before the first Page(), so the page starts with the tree and needs no notice.
    General().SetTodayTaskGridViewType(gvtTree);

    TTodayForm& page = Page();
    page.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(
        EventLines(),
        (QStringList{"Today (Wednesday)", "  09:00 - 09:15 | Standup", "  12:00 - 13:00 | Lunch (Cafe)",
                     "Tomorrow (Thursday)", "  All day event | Holiday", "  09:00 - 09:15 | Standup",
                     "2024-06-14 (Friday)", "  09:00 - 09:15 | Standup", "  10:00 - 11:00 | Dentist (Main Street)"}));
    ASSERT_TRUE(page.TaskViewFrame()->TreeShown());
    EXPECT_EQ(TaskLines(), (QStringList{"Review", "Report", "  Figures"}));
    EXPECT_TRUE(page.lblWeekNumDayNumInfo->isVisible());
    EXPECT_FALSE(page.lblWeekNumDayNumInfo->text().isEmpty());
    const QImage picture = page.grab().toImage();
    // The picture is in device pixels: on a screen with a ratio of 2, a page of 1000 by 600 gives
    // 2000 by 1200.
    EXPECT_EQ(picture.size(), page.size() * page.devicePixelRatio());
    ASSERT_TRUE(picture.save(TestSupport::ArtifactsDir() + QStringLiteral("/today-xvfb.png")));

    // Tomorrow's standup, opened as that occurrence.
    TestSupport::OnNextModal([](QWidget* AWindow) {
        auto* form = qobject_cast<TQueryEventKindBaseForm*>(AWindow);
        ASSERT_NE(form, nullptr);
        QTest::mouseDClick(form->EventItemButton(), Qt::LeftButton);
    });
    const QAbstractItemModel* events = page.EventViewFrame()->tvEvents->model();
    // Group 1 is tomorrow, and its row 1 is the standup, because the all-day Holiday takes row 0.
    Click(*page.EventViewFrame()->tvEvents, events->index(1, 1, events->index(1, 0)));
    const TEditInfoFormRegistry& editors = TEditInfoFormRegistry::Sole();
    // A real X server shows windows with a delay, so the editor is waited for instead of being
    // checked at once.
    ASSERT_TRUE(TestSupport::WaitFor([&editors] { return editors.FormCount() == 1 && editors.Form(0)->isVisible(); }));
    EXPECT_EQ(editors.Form(0)->InfoObject()->Key(), daily->Key());
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", editors.Form(0)->ExtData().toDouble()), "2024-06-13 09:00");
}

}  // namespace
