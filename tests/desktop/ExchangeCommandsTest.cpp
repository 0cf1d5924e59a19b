// The main window's exchange commands on a started program: what each page hands the report and export dialogs,
// an import into the event list's group, an export from the event list, the report behind Print Preview and the
// synchronisation window.
#include "DesktopFixture.h"

#include "CSVFileReader.h"
#include "CalendarForm.h"
#include "CalendarTaskPaneFrame.h"
#include "DesktopRegistration.h"
#include "Event.h"
#include "ExportForm.h"
#include "Folder.h"
#include "ImportForm.h"
#include "InfoFieldProviders.h"
#include "InfoNavigatorFrame.h"
#include "InfoTypeMgr.h"
#include "InfoViewBaseForm.h"
#include "ReportContext.h"
#include "ReportBuilderForm.h"
#include "SelectEventOrTaskTypeForm.h"
#include "SynchronizeForm.h"
#include "Task.h"
#include "TodayForm.h"
#include "TreeViewUtils.h"
#include "qxDateUtils.h"
#include "qxCxTreeView.h"
#include "qxDBTreeList.h"
#include "qxGridViews.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The type ids come from the registered classes at run time, so the tests compare the same ids the
// pages and dialogs use, without fixed numbers.
int EventType() { return AsInfoClass(TEvent::ClassType())->InfoTypeID(); }
int TaskType() { return AsInfoClass(TTask::ClassType())->InfoTypeID(); }

// The threads of this process.
// The process's threads, less the idle ones of Qt's painting pool: that pool keeps a thread half a minute after a
// window's painting used it, and the network never runs on it.
int ThreadCount()
{
    // A thread whose name can't be read, for example because it ended after the directory was
    // listed, still counts. One reading can therefore be too high, so callers compare it while
    // polling.
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // The kernel keeps at most 15 characters of a thread name, and "Thread (pooled)" is
        // exactly that long, so the whole name can be compared. The file ends in a newline, hence
        // the trimming.
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (!name.open(QIODevice::ReadOnly) || name.readAll().trimmed() != "Thread (pooled)")
            ++count;
    }
    return count;
}

// Every test starts from the same records in the open file: three events on consecutive days and
// one task due today. The row counts expected below follow from these, so a change to the seeding
// changes them too.
class ExchangeCommandsTest : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        // This has to come before Start, because the tip window shows with the first file's
        // opening.
        TOptions::Sole().SetShowTipsAtStartup(false);
        // QFile::copy creates no folders and fails when the target exists, so the report folder is
        // made first and the template is copied just once.
        QDir().mkpath(TAppInfo::ReportPath());
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARVIN_SOURCE_DIR "/resources/report/ReportTemplate.htm"),
                                TAppInfo::ReportTemplateFile()));
        // Records can be saved only once the start has opened the file. The pages made during the
        // start have not read them, so the helpers below refresh a page before it is checked.
        Start();
        const TDateTime today = TDateUtils::DateOf(Now());
        // A TDateTime counts days, so 9.0 / 24 is nine in the morning. Event 0 runs today from 9
        // to 10, event 1 tomorrow and event 2 the day after, which leaves exactly one event in
        // today's day view.
        for (int day = 0; day < 3; ++day) {
            auto event = TDomainObject::Create<TEvent>();
            event->SetName(QStringLiteral("event %1").arg(day));
            event->SetStartTime(today + day + 9.0 / 24);
            event->SetEndTime(today + day + 10.0 / 24);
            event->Save();
        }
        auto task = TDomainObject::Create<TTask>();
        task->SetContent(QStringLiteral("task 1"));
        // Half a day past midnight is noon today, which places the task among today's tasks.
        task->SetEndTime(today + 0.5);
        task->Save();
    }
    // A CSV file of two events, "Planning" and "Review", headed by the event list's captions.
    QString TwoEventsFile() const
    {
        // The header is built from the display names the importable fields have at run time,
        // looked up by field name, so it matches the columns the wizard knows whatever the
        // captions are. Only a subject and a start date are given.
        QHash<QString, QString> captions;
        TFieldNameDisplayNamePairDynArray fields;
        TInfoViewFieldInfoProvider(AsInfoClass(TEvent::ClassType())).GetImportableFields(fields);
        for (const TFieldNameDisplayNamePair& field : fields)
            captions.insert(field.FieldName, field.DisplayName);
        const QString file = FRoot + QStringLiteral("/import.csv");
        TestSupport::WriteFile(file, (captions.value("C_Subject") + ',' + captions.value("StartTime_Date") +
                                      "\r\nPlanning,2025-03-10\r\nReview,2025-03-12\r\n")
                                         .toUtf8());
        return file;
    }
    // The subjects a list page shows, sorted.
    static QStringList ShownSubjects(TInfoViewBaseForm& AList)
    {
        // The texts are read from the view's model rather than from the data set, so a page that
        // holds the records but has not shown them yet fails the check.
        QAbstractItemModel* model = AList.CurrentView()->ItemView()->model();
        const int column =
            AList.CurrentView()->Columns().IndexOf(AList.CurrentView()->Columns().FindByFieldName("C_Subject"));
        QStringList shown;
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->index(row, column).data().toString();
        // Sorting makes the result independent of the grid's own order. The comparison is
        // case-sensitive and puts capitals first, so "Planning" and "Review" come before "event
        // 0".
        shown.sort();
        return shown;
    }
    TWorkPageBaseForm* Show(TWorkPageKind AKind, int AInfoTypeID)
    {
        FForm->ShowWorkPageByKind(AKind, AInfoTypeID);
        TWorkPageBaseForm* page = FForm->GetCurrWorkPage();
        // The page may have been made before the records were saved, so it is read again before it
        // is handed out.
        page->RefreshView();
        return page;
    }
    // The list page of the type, with its first two rows selected; with a group, that group chosen in the
    // navigator first as a click chooses it.
    TInfoViewBaseForm& ListPage(int AInfoTypeID, int AFolderID = TqxUtils::InvalidID)
    {
        FForm->ShowWorkPageByKind(TWorkPageKind::wpkInfo, AInfoTypeID);
        // Without a group the navigator is left as it is, so a group chosen by an earlier call is
        // not undone here.
        if (!TqxUtils::IsInvalidID(AFolderID)) {
            auto* navigator = dynamic_cast<TInfoNavigatorFrame*>(FForm->GetActiveNavigator());
            // The checks in this helper are EXPECT and not ASSERT, because a googletest ASSERT
            // returns without a value and the helper must return a reference. The null tests on
            // the navigator and the node keep the steps between from running on a failed lookup.
            EXPECT_NE(navigator, nullptr);
            QTreeWidgetItem* node = navigator ? TTreeViewUtils::FindNode(navigator->tvInfoFolder, AFolderID) : nullptr;
            EXPECT_NE(node, nullptr);
            if (node) {
                navigator->tvInfoFolder->setCurrentItem(node);
                node->setSelected(true);
                EXPECT_EQ(navigator->GetSelectedFolderID(), AFolderID);
            }
        }
        auto* list = dynamic_cast<TInfoViewBaseForm*>(FForm->GetCurrWorkPage());
        EXPECT_NE(list, nullptr);
        list->RefreshView();
        QAbstractItemView* view = list->CurrentView()->ItemView();
        // At most two rows are selected: two of the three events, the single task, or none in an
        // empty group. The Selected column of the context test relies on these counts.
        for (int row = 0; row < std::min(2, view->model()->rowCount()); ++row)
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return *list;
    }
    // Answers the Today page's question with events or tasks (or cancels it).
    static void ChooseOnToday(TEventOrTaskType AChoice)
    {
        // The answer is registered before the command runs, since the question is modal and blocks
        // its caller. The choice is captured by value because this helper has returned by the time
        // the window opens.
        TestSupport::OnNextModal([AChoice](QWidget* AWindow) {
            auto* choice = qobject_cast<TSelectEventOrTaskTypeForm*>(AWindow);
            ASSERT_NE(choice, nullptr);
            if (AChoice == eottNone) {
                choice->btnCancel->click();
                return;
            }
            // The dialog has one pair of buttons for printing and one for exporting. Only a button
            // visible in the dialog is checked, and the end of its name picks the type: for tasks
            // in export mode that is rbExportTasks.
            for (QRadioButton* button :
                 {choice->rbPrintEvents, choice->rbPrintTasks, choice->rbExportEvents, choice->rbExportTasks})
                if (button->isVisibleTo(choice) &&
                    button->objectName().endsWith(AChoice == eottEvent ? "Events" : "Tasks"))
                    button->setChecked(true);
            choice->btnOK->click();
        });
    }
    // A missing data set gives -1, which no real count equals, so it fails the exact comparison as
    // well as the "at least one" check and is not mistaken for an empty set.
    static int Rows(const IDataSetSourcePtr& ADataSet) { return ADataSet ? RecordCountOf(ADataSet.get()) : -1; }
    static int DefaultEventFolder() { return TInfoTypeMgr::Sole()->GetDefaultFolderID(EventType()); }
};

}  // namespace

// What each page kind hands over in each mode: the record type, the title, the group, the rows, the grid layout
// and the selection.
TEST_F(ExchangeCommandsTest, EachPageHandsItsContextToTheReportAndExportDialogs)
{
    const TDateTime today = TDateUtils::DateOf(Now());
    const QString todayText = DateToStr(today);
    enum TPage { pEventList, pEventGroup, pTaskList, pCalendar, pTaskPad, pTodayEvents, pTodayTasks };
    // Folder tells whether the default event group is expected, and Grid whether a grid layout is.
    // Rows of -2 stands for "at least one", for the Today page's events, whose number depends on
    // the days that page covers.
    const struct {
        const char* Name;
        TPage Page;
        TReportContextMode Mode;
        int InfoTypeID;
        QString TitleStart;
        bool Folder, Grid;
        int Rows, Selected;
    } cases[] = {
        {"event list, export", pEventList, TReportContextMode::rcmExport, EventType(), "", false, true, 3, 2},
        {"event list, print", pEventList, TReportContextMode::rcmPrint, EventType(), "", false, true, 3, 2},
        {"event group, export", pEventGroup, TReportContextMode::rcmExport, EventType(), "", true, true, 3, 2},
        {"task list, preview", pTaskList, TReportContextMode::rcmPrintPreview, TaskType(), "", false, true, 1, 1},
        {"calendar day, export", pCalendar, TReportContextMode::rcmExport, EventType(), "Calendar: " + todayText, false,
         false, 1, 0},
        {"task pad, print", pTaskPad, TReportContextMode::rcmPrint, TaskType(), "TaskPad", false, false, 1, 0},
        {"today's events, preview", pTodayEvents, TReportContextMode::rcmPrintPreview, EventType(),
         "Events: " + todayText, false, false, -2, 0},
        {"today's tasks, export", pTodayTasks, TReportContextMode::rcmExport, TaskType(), "Tasks: " + todayText, false,
         false, 1, 0},
    };
    // The cases share one started window, so their order counts: the event group case comes after
    // the plain event list cases because its choice in the navigator stays.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TWorkPageBaseForm* page = nullptr;
        switch (c.Page) {
        case pEventList: page = &ListPage(EventType()); break;
        case pEventGroup: page = &ListPage(EventType(), DefaultEventFolder()); break;
        case pTaskList: page = &ListPage(TaskType()); break;
        case pCalendar:
        case pTaskPad: {
            auto* calendar = dynamic_cast<TCalendarForm*>(Show(TWorkPageKind::wpkCalendar, TqxUtils::InvalidID));
            ASSERT_NE(calendar, nullptr);
            // The day view on today narrows the calendar to one of the three events, hence the
            // single row expected.
            calendar->SetCalendarViewKind(TCalendarViewKind::cvkDay);
            calendar->GotoDate(today);
            // The calendar and its task pad are the same page. The keyboard focus decides which of
            // them the context describes, so both cases set it explicitly.
            if (c.Page == pTaskPad) {
                ASSERT_NE(calendar->CalendarTaskPaneFrame(), nullptr);
                // Qt gives a widget the focus only inside the active window, so the main window is
                // activated first.
                QApplication::setActiveWindow(FForm.get());
                TCalendarTaskPaneFrame* pad = calendar->CalendarTaskPaneFrame();
                // The pad shows its tasks either in a tree or in a grid, and the focus has to go
                // to the one in use.
                if (pad->GridViewType() == gvtTree)
                    pad->tlList->setFocus();
                else
                    pad->grdListMainView->ItemView()->setFocus();
                ASSERT_TRUE(TestSupport::WaitFor([calendar] { return calendar->TaskPadIsFocused(); }));
            } else {
                FForm->setFocus();
            }
            page = calendar;
            break;
        }
        case pTodayEvents:
        case pTodayTasks:
            page = Show(TWorkPageKind::wpkToday, TqxUtils::InvalidID);
            // This only arms the answer; the question itself comes up inside BuildReportContext
            // below.
            ChooseOnToday(c.Page == pTodayEvents ? eottEvent : eottTask);
            break;
        }
        // A fresh context for each case keeps values of the previous page from passing for this
        // one's.
        TReportContext context;
        ASSERT_TRUE(BuildReportContext(page, FForm->CurrInfoTypeID(), c.Mode, context));
        EXPECT_EQ(context.InfoTypeID, c.InfoTypeID);
        if (c.TitleStart.isEmpty())
            EXPECT_TRUE(context.Title.isEmpty()) << context.Title.toStdString();
        else
            EXPECT_TRUE(context.Title.startsWith(c.TitleStart)) << context.Title.toStdString();
        EXPECT_EQ(context.FolderID, c.Folder ? DefaultEventFolder() : TqxUtils::InvalidID);
        EXPECT_EQ(context.GridViewSetting != nullptr, c.Grid);
        if (c.Rows == -2)
            EXPECT_GE(Rows(context.DataSet), 1) << "the days the page shows";
        else
            EXPECT_EQ(Rows(context.DataSet), c.Rows);
        EXPECT_EQ(int(context.SelectedRecordIDs.size()), c.Selected);
    }

    // The Today page's question cancelled ends the command.
    TWorkPageBaseForm* todayPage = Show(TWorkPageKind::wpkToday, TqxUtils::InvalidID);
    ChooseOnToday(eottNone);
    TReportContext context;
    EXPECT_FALSE(BuildReportContext(todayPage, EventType(), TReportContextMode::rcmExport, context));
}

// Import on the event list page with a group chosen: the wizard opens on the page's type and group, and the page
// shows the imported records at once.
TEST_F(ExchangeCommandsTest, ImportFromTheEventListLandsInTheChosenGroupAndShows)
{
    // The group is saved before the list page is opened, because ListPage looks it up by key in
    // the navigator's tree.
    TDomainPtr<TFolder> group = TDomainObject::Create<TFolder>();
    group->SetInfoTypeID(EventType());
    group->SetName(QStringLiteral("Imports"));
    group->Save();
    TInfoViewBaseForm& list = ListPage(EventType(), group->Key());
    // The seeded events belong to the default group, so the new one starts empty and whatever
    // shows in it later came from the import.
    EXPECT_EQ(RecordCountOf(list.InfoViewDataSet()->DataSetSource().get()), 0);
    const QString file = TwoEventsFile();
    // Capturing by reference holds here because trigger returns only after the modal wizard has
    // closed, while the locals still exist.
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto* wizard = qobject_cast<TImportForm*>(AWindow);
        ASSERT_NE(wizard, nullptr);
        EXPECT_EQ(wizard->cbInfoType->currentData().toInt(), EventType());
        ASSERT_NE(wizard->tvFolderList->currentItem(), nullptr);
        EXPECT_EQ(wizard->tvFolderList->currentItem()->text(0), "Imports");
        ASSERT_TRUE(wizard->LoadImportFile(file));
        wizard->btnNextStep->click();
        wizard->btnNextStep->click();
        ASSERT_EQ(wizard->CurrStep(), isImporting);
        wizard->btnStartImport->click();
        // Closing the wizard ends its modal loop and lets the trigger below return.
        wizard->close();
    });
    FForm->Action("actToolsImport")->trigger();
    ASSERT_EQ(FForm->GetCurrWorkPage(), &list);
    // The test does not refresh the page itself, so the two subjects can appear only if the import
    // command updated the list.
    EXPECT_EQ(ShownSubjects(list), (QStringList{"Planning", "Review"}));
}

// Events imported from the task list, the type chosen in the wizard's box: the kept event list, shown again, holds
// them beside the events it showed before.
TEST_F(ExchangeCommandsTest, EventsImportedFromTheTaskListAreInTheKeptEventList)
{
    // The reference is kept to compare pages later: the list must come back as the same object,
    // not as a newly made page that would read the file anyway.
    TInfoViewBaseForm& events = ListPage(EventType());
    EXPECT_EQ(ShownSubjects(events), (QStringList{"event 0", "event 1", "event 2"}));
    ListPage(TaskType());
    const QString file = TwoEventsFile();
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto* wizard = qobject_cast<TImportForm*>(AWindow);
        ASSERT_NE(wizard, nullptr);
        ASSERT_EQ(wizard->cbInfoType->currentData().toInt(), TaskType());
        wizard->cbInfoType->setFocus();
        // One step up in the box leads from tasks to events. A real key press is used so that the
        // wizard reacts as it does to a user.
        QTest::keyClick(wizard->cbInfoType, Qt::Key_Up);
        ASSERT_EQ(wizard->cbInfoType->currentData().toInt(), EventType());
        ASSERT_TRUE(wizard->LoadImportFile(file));
        QTest::mouseClick(wizard->btnNextStep, Qt::LeftButton);
        QTest::mouseClick(wizard->btnNextStep, Qt::LeftButton);
        ASSERT_EQ(wizard->CurrStep(), isImporting);
        QTest::mouseClick(wizard->btnStartImport, Qt::LeftButton);
        QTest::mouseClick(wizard->btnCancel, Qt::LeftButton);
    });
    FForm->Action("actToolsImport")->trigger();
    // Shown again as the navigator shows it, without a refresh of its own.
    FForm->ShowWorkPageByKind(TWorkPageKind::wpkInfo, EventType());
    ASSERT_EQ(FForm->GetCurrWorkPage(), &events) << "the kept page";
    EXPECT_EQ(ShownSubjects(events), (QStringList{"Planning", "Review", "event 0", "event 1", "event 2"}));
}

// Export on the event list page, range "current view": the file holds the page's rows.
TEST_F(ExchangeCommandsTest, ExportFromTheEventListWritesThePagesRows)
{
    TInfoViewBaseForm& list = ListPage(EventType());
    const QString file = FRoot + QStringLiteral("/events.csv");
    TestSupport::OnNextModal([file](QWidget* AWindow) {
        auto* wizard = qobject_cast<TExportForm*>(AWindow);
        ASSERT_NE(wizard, nullptr);
        EXPECT_EQ(wizard->InfoClass(), AsInfoClass(TEvent::ClassType()));
        EXPECT_TRUE(wizard->rbSelectedRecords->isEnabled()) << "the page's selection reached the wizard";
        // Two rows are selected but the range is the current view, so three events in the file
        // show that the range was followed and not the selection.
        wizard->rbCurrentView->setChecked(true);
        wizard->edtFileName->setText(file);
        wizard->Next();
        wizard->Export();
        wizard->btnCancel->click();
    });
    FForm->Action("actToolsExport")->trigger();
    ASSERT_TRUE(QFileInfo::exists(file));
    TCSVFileReader reader(file);
    QStringList names;
    // Each field of each row is searched for the subjects' prefix, so the check doesn't depend on
    // which columns are exported or in what order.
    for (reader.First(); !reader.Eof(); reader.Next())
        for (int i = 0; i < reader.GetFieldCount(); ++i)
            if (const QString value = reader.GetFieldValue(i).toString(); value.startsWith("event "))
                names << value;
    names.sort();
    EXPECT_EQ(names, (QStringList{"event 0", "event 1", "event 2"}));
    EXPECT_EQ(RecordCountOf(list.InfoViewDataSet()->DataSetSource().get()), 3);
}

// Print Preview on a list page: the report dialog builds the page and the HTML print system previews it.
TEST_F(ExchangeCommandsTest, PrintPreviewOfAListPageGoesThroughTheReport)
{
    ListPage(TaskType());
    QString previewed;
    // The runner takes the place of the real print command, so no preview window opens and the
    // document's text can be checked instead.
    FForm->HtmlPrintSystem()->SetCommandRunner(
        [&previewed](THtmlPrintSystem& ASender, THtmlPrintSystem::TCommand ACommand) {
            if (ACommand == THtmlPrintSystem::cmdPrintPreview)
                previewed = ASender.Document().toPlainText();
        });
    TestSupport::OnNextModal([](QWidget* AWindow) {
        auto* report = qobject_cast<TReportBuilderForm*>(AWindow);
        ASSERT_NE(report, nullptr);
        report->btnOK->click();
    });
    FForm->Action("actFilePrintPreview")->trigger();
    // The preview comes only after the HTML has loaded, which may be after trigger has returned,
    // so the text is waited for.
    ASSERT_TRUE(TestSupport::WaitFor([&previewed] { return !previewed.isEmpty(); }));
    EXPECT_TRUE(previewed.contains("task 1")) << previewed.toStdString();
}

// Synchronize opens the window over the main window; closing it leaves no thread of its network behind.
TEST_F(ExchangeCommandsTest, SynchronizeOpensTheWindowAndClosingItLeavesNoThread)
{
    // The count is taken with the program already running, so its own threads are part of the
    // baseline.
    const int before = ThreadCount();
    bool shown = false;
    TestSupport::OnNextModal([&shown](QWidget* AWindow) {
        shown = qobject_cast<TSynchronizeForm*>(AWindow) != nullptr;
        AWindow->close();
    });
    FForm->Action("actFileSynchronize")->trigger();
    EXPECT_TRUE(shown);
    TqxTetherManager::FreeThreads();
    // Threads take a moment to end, so the count is polled. It may also fall below the baseline
    // when an unrelated thread finishes meanwhile, hence "at most" and not "equal".
    EXPECT_TRUE(TestSupport::WaitFor([before] { return ThreadCount() <= before; }))
        << ThreadCount() << " threads, " << before << " before";
}
