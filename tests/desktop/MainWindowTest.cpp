#include "FakePages.h"

#include "AppParamInfo.h"
#include "CalendarForm.h"
#include "CustomFieldManager.h"
#include "DesktopFixture.h"
#include "EditInfoFormRegistry.h"
#include "Event.h"
#include "FirebirdServer.h"
#include "FileOptions.h"
#include "GeneralFileOptions.h"
#include "InfoViewBaseForm.h"
#include "KdDBFileMgr.h"
#include "KdDataGatewayBase.h"
#include "KdUtils.h"
#include "qxStrUtils.h"
#include "KdRSStore.h"
#include "LoginForm.h"
#include "MainForm.h"
#include "NavBar.h"
#include "NavBarPanels.h"
#include "MultiTypesInfoNavigatorFrame.h"
#include "NavigationPaneOptionsForm.h"
#include "RecentFileList.h"
#include "ReportBuilderForm.h"
#include "Task.h"
#include "TipOfTheDayForm.h"
#include "qxNewsCenter.h"
#include "UserManager.h"
#include "UserRights.h"
#include "WorkPageFactory.h"
#include "WorkPageShower.h"
#include "qxAttachmentListEx.h"
#include "qxDxSkins.h"
#include "qxGridViews.h"
#include "qxIniFile.h"
#include "qxTarvinSoftwareOptions.h"
#include "qxMessages.h"
#include "qxDateNavigator.h"
#include "qxScheduler.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QStyle>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

using K = TNavBarPanelKind;

class MainWindowTest : public DesktopTest {
protected:
    // The tip of the day stays away unless a test asks for it.
    void SetUp() override
    {
        DesktopTest::SetUp();
        TOptions::Sole().SetShowTipsAtStartup(false);
    }
    void TearDown() override
    {
        CloseMainForm();
        TKdUtils::SetAppLocked(false);
        TAppParamInfo::SetArguments({});
        DesktopTest::TearDown();
    }
    // The pooled editors of a record class, hidden or shown.
    static int PooledEditors(const char* AInfoClassName)
    {
        return TEditInfoFormRegistry::Sole().GetFormCountInPool(
            TEditInfoBaseForm::GetEditInfoFormClass(QLatin1String(AInfoClassName)));
    }
    // The record classes of the editors that show, in the order they were opened.
    static QStringList ShownEditors()
    {
        QStringList names;
        const TEditInfoFormRegistry& pool = TEditInfoFormRegistry::Sole();
        for (int i = 0; i < pool.FormCount(); ++i)
            if (pool.Form(i)->isVisible() && pool.Form(i)->InfoClass())
                names << pool.Form(i)->InfoClass()->ClassName();
        return names;
    }
    TNavBarGroup* Group(K AKind) const { return FForm->NavBar()->GroupOfTag(int(AKind)); }
    // Three events in the open file, their keys by name: two begin with "B".
    static QMap<QString, int> SaveEventsNamedAlphaBetaBravo()
    {
        QMap<QString, int> keys;
        for (const char* name : {"Alpha", "Beta", "Bravo"}) {
            TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
            event->SetName(QLatin1String(name));
            event->SetStartTime(EncodeDateTime(2024, 6, 3, 9, 0, 0, 0));
            event->SetEndTime(EncodeDateTime(2024, 6, 3, 10, 0, 0, 0));
            event->Save();
            keys.insert(QLatin1String(name), event->Key());
        }
        return keys;
    }
    TNavBarPanelKind Active() const { return TNavBarPanelKind(FForm->NavBar()->ActiveGroup()->Tag()); }
    QStringList VisibleGroups() const
    {
        QStringList names;
        for (int i = 0; i < FForm->NavBar()->GroupCount(); ++i)
            if (FForm->NavBar()->Group(i)->Visible())
                names << FForm->NavBar()->Group(i)->Name();
        return names;
    }
    // A new file of that name in the test server's folder, open through the server as its administrator.
    QString NewServerFileAsAdministrator(const QString& AName) const
    {
        TestSupport::TFirebirdServer& server = TestSupport::Server();
        TTwOptions::Sole().SetDBPort(server.Port());
        const QString path = server.DataFolder() + QLatin1Char('/') + AName;
        QFile::remove(path);
        TKdDBFileBase& file = TKdDBFileBase::Sole();
        const QString local = Documents() + AName;
        file.New(local, QString());
        file.TempClose();
        EXPECT_TRUE(QFile::copy(local, path));
        file.ConnectToServer(server.Host(), path, TestSupport::TFirebirdServer::AdminUser(), server.AdminPassword(),
                             QString());
        return path;
    }
    QStringList MenuTexts(const char* AMenuName) const
    {
        QStringList texts;
        for (QAction* action : FForm->findChild<QMenu*>(QLatin1String(AMenuName))->actions())
            if (!action->isSeparator() && action->isVisible())
                texts << action->text();
        return texts;
    }
};

}  // namespace

TEST_F(MainWindowTest, TheFirstStartOpensANewFileOnTheCalendarAmongTheEditionsGroups)
{
    TMainForm& form = Start();
    EXPECT_EQ(TKdDBFileBase::Sole().FilePathName(), NewFile());
    EXPECT_EQ(VisibleGroups(),
              (QStringList{"pnlToday", "pnlCalendars", "pnlEvent", "pnlTask", "pnlAdvancedFind", "pnlRecycleBin"}));
    EXPECT_EQ(Active(), K::nbpkCalendar);
    TWorkPageKind kind;
    int id;
    form.GetShownWorkPageKind(kind, id);
    EXPECT_EQ(kind, TWorkPageKind::wpkCalendar);
    EXPECT_EQ(form.StatusText(), "For help, press F1");
    EXPECT_EQ(form.windowTitle(), "MyCalendar.tcfw - TarvinCalendar - Calendar");
    EXPECT_TRUE(form.GetCurrWorkPage()->IsCalendarWorkPage());
    EXPECT_EQ(form.RecentFiles().Items(), QStringList{NewFile()});
    EXPECT_EQ(MenuTexts("miGo"), (QStringList{"Today", "Calendar", "Events", "Tasks", "Search", "Recycle Bin"}));
    EXPECT_EQ(form.Action("actFileSaveAsTarvinPIMFile")->text(), "Save as &Velmora File...");
    EXPECT_EQ(form.Action("actHelpVisitSoftwareWebsite")->text(), "&Visit TarvinCalendar Home Page");
}

// The opened file goes to the stored recent list once the window has painted it, and at the program's end when
// that comes before the paint.
class RecentListTest : public MainWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RecentListTest, TheOpenedFileIsStoredAfterThePaintOrAtTheEnd)
{
    const bool endBeforeThePaint = GetParam();
    const auto stored = [] {
        return QString::fromUtf8(TestSupport::ReadFile(TAppInfo::OptionsFile()))
            .contains(QStringLiteral("MyCalendar.tcfw"));
    };
    Start();
    EXPECT_FALSE(stored()) << "nothing written before the paint";
    if (endBeforeThePaint)
        CloseMainForm();
    else
        FForm->repaint();
    EXPECT_TRUE(TestSupport::WaitFor(stored));
    TRecentFileList recent;
    TOptions::Sole().LoadRecentFiles(recent);
    EXPECT_EQ(recent.Items(), QStringList{NewFile()});
}

INSTANTIATE_TEST_SUITE_P(EndBeforeThePaint, RecentListTest, ::testing::Bool());

// The window's keys work from the moment the start has opened the file, before what waits for the first paint has
// run: a Go key and a command's key pressed at once each reach their page.
TEST_F(MainWindowTest, TheKeysWorkAsSoonAsTheStartHasOpenedTheFile)
{
    TOptions::Sole().SetShowTipsAtStartup(false);
    TMainForm& form = Start();
    QApplication::setActiveWindow(&form);
    const struct {
        Qt::Key Key;
        TWorkPageKind Page;
    } keys[] = {{Qt::Key_R, TWorkPageKind::wpkRecycleBin}, {Qt::Key_F, TWorkPageKind::wpkAdvancedFind}};
    for (const auto& key : keys) {
        QTest::keyClick(&form, key.Key, Qt::ControlModifier | Qt::ShiftModifier);
        TWorkPageKind kind;
        int id;
        form.GetShownWorkPageKind(kind, id);
        EXPECT_EQ(kind, key.Page) << QKeySequence(key.Key).toString().toStdString();
    }
}

// The window's standard command icons are made when first drawn: at every size and look they give the style's own
// pictures, on the toolbar as in the menus, before and after their full set is read.
TEST_F(MainWindowTest, TheCommandIconsAreTheStylesPicturesAtEverySizeAndLook)
{
    TMainForm& form = Start();
    const struct {
        const char* Command;
        QStyle::StandardPixmap Picture;
    } icons[] = {{"actFileNew", QStyle::SP_FileIcon},
                 {"actFileOpen", QStyle::SP_DialogOpenButton},
                 {"actFileConnectToServer", QStyle::SP_DriveNetIcon},
                 {"actFileClose", QStyle::SP_DialogCloseButton},
                 {"actHelpContents", QStyle::SP_DialogHelpButton},
                 {"actCalendarPrevious", QStyle::SP_ArrowLeft},
                 {"actCalendarNext", QStyle::SP_ArrowRight},
                 {"actViewRefresh", QStyle::SP_BrowserReload}};
    const auto image = [](const QIcon& AIcon, int ASize, qreal AScale, QIcon::Mode AMode, QIcon::State AState) {
        return AIcon.pixmap(QSize(ASize, ASize), AScale, AMode, AState)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    };
    // The toolbar's buttons draw first, at the toolbar's size, as a user's first look at the window asks them.
    form.repaint();
    QCoreApplication::processEvents();
    for (const auto& icon : icons) {
        SCOPED_TRACE(icon.Command);
        const QIcon made = form.Action(icon.Command)->icon();
        const QIcon style = form.style()->standardIcon(icon.Picture);
        ASSERT_FALSE(made.isNull());
        for (const int size : {16, 22, 32, 48})
            for (const qreal scale : {1.0, 2.0})
                for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
                    for (const QIcon::State state : {QIcon::Off, QIcon::On})
                        EXPECT_EQ(image(made, size, scale, mode, state), image(style, size, scale, mode, state))
                            << size << " at " << scale << " mode " << mode << " state " << state;
        EXPECT_EQ(made.availableSizes(), style.availableSizes());
        EXPECT_EQ(made.actualSize(QSize(64, 64)), style.actualSize(QSize(64, 64)));
    }
    // A toolbar button draws the same picture as one given the style's icon itself.
    auto* open = qobject_cast<QToolButton*>(form.ToolBar()->widgetForAction(form.Action("actFileOpen")));
    ASSERT_NE(open, nullptr);
    QToolButton plain;
    plain.setIconSize(open->iconSize());
    plain.setIcon(form.style()->standardIcon(QStyle::SP_DialogOpenButton));
    plain.setToolButtonStyle(Qt::ToolButtonIconOnly);
    plain.resize(open->iconSize() + QSize(8, 8));
    QToolButton made;
    made.setIconSize(open->iconSize());
    made.setIcon(open->icon());
    made.setToolButtonStyle(Qt::ToolButtonIconOnly);
    made.resize(plain.size());
    EXPECT_EQ(made.grab().toImage(), plain.grab().toImage());
}

// Right after a server file's open, before the window has painted, Edit > Assign To, opened by a click and keys,
// lists the file's users, and choosing one assigns the selected task to that user.
TEST_F(MainWindowTest, AssignToOpenedAtOnceAfterTheOpenListsTheUsersAndAssigns)
{
    RegisterInfoNavigatorCreators(true);
    TestSupport::TFirebirdServer& server = TestSupport::Server();
    TKdDBFileBase& file = TKdDBFileBase::Sole();
    const QString path = NewServerFileAsAdministrator(QStringLiteral("assign.tcfw"));
    const int alice = TUserManager::AddUser(QStringLiteral("ALICE"), QStringLiteral("Alice Archer"),
                                            QStringLiteral("alice-pw"), true, false);
    int taskID = TqxUtils::InvalidID;
    int owner = TqxUtils::InvalidID;
    {
        auto task = TDomainObject::Create<TTask>();
        task->SetContent(QStringLiteral("Review"));
        task->Save();
        taskID = task->Key();
        owner = task->Modifier();
    }
    ASSERT_NE(owner, alice);
    file.TempClose();

    TMainForm& form = Start();
    ASSERT_TRUE(form.DBFileMgr()->ConnectToServer(server.Host(), path, TestSupport::TFirebirdServer::AdminUser(),
                                                  server.AdminPassword()));
    ASSERT_TRUE(file.NetworkMode());
    form.ShowWorkPageByKind(TWorkPageKind::wpkInfo, 3);
    auto* list = dynamic_cast<TInfoViewBaseForm*>(form.CurrWorkPage());
    ASSERT_NE(list, nullptr);
    list->ShowAllInfos();
    TqxCustomGridView* view = list->CurrentView();
    ASSERT_EQ(view->ItemView()->model()->rowCount(), 1);
    view->SetFocusedSourceRow(0);
    view->SelectSourceRow(0, true);
    list->SetActiveControl();

    auto* menuBar = form.findChild<QMenuBar*>(QStringLiteral("mmMain"));
    QMenu* edit = nullptr;
    for (QAction* item : menuBar->actions())
        if (item->menu() && item->menu()->objectName() == QStringLiteral("miEdit"))
            edit = item->menu();
    ASSERT_NE(edit, nullptr);
    QMenu* assignTo = form.Commands().SubMenu(QStringLiteral("actEditInfoModifier"));
    QApplication::setActiveWindow(&form);
    // The menu bar lays its items out, as before a user's first click; nothing paints, so the users are not read.
    QCoreApplication::sendPostedEvents(menuBar, QEvent::LayoutRequest);
    ASSERT_TRUE(assignTo->isEmpty());
    QTest::mouseClick(menuBar, Qt::LeftButton, {}, menuBar->actionGeometry(edit->menuAction()).center());
    ASSERT_TRUE(TestSupport::WaitFor([&] { return edit->isVisible(); }));
    // Down to Assign To, which opens to the right.
    for (int i = 0; i < edit->actions().size() && edit->activeAction() != assignTo->menuAction(); ++i)
        QTest::keyClick(edit, Qt::Key_Down);
    ASSERT_EQ(edit->activeAction(), assignTo->menuAction());
    QTest::keyClick(edit, Qt::Key_Right);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return assignTo->isVisible(); }));
    QStringList users;
    for (QAction* item : assignTo->actions())
        users << item->text();
    EXPECT_TRUE(users.contains(QStringLiteral("Alice Archer"))) << users.join(", ").toStdString();
    EXPECT_EQ(users.size(), 2) << users.join(", ").toStdString();
    // The task's own user is the one checked.
    for (QAction* item : assignTo->actions())
        EXPECT_EQ(item->isChecked(), item->data().toInt() == owner) << item->text().toStdString();
    for (int i = 0;
         i < users.size() && assignTo->activeAction() != assignTo->actions().at(users.indexOf("Alice Archer")); ++i)
        QTest::keyClick(assignTo, Qt::Key_Down);
    QTest::keyClick(assignTo, Qt::Key_Return);
    EXPECT_TRUE(TestSupport::WaitFor([&] {
        return TKdDataGateway::GetFieldValue(QStringLiteral("T_Task"), QStringLiteral("C_ID"), taskID,
                                             QStringLiteral("C_Modifier"))
                   .toInt() == alice;
    }));
}

// Message 4001 shows the page of each kind the edition offers; the Go menu lists exactly the offered pages, reaches
// each and checks the one shown.
TEST_F(MainWindowTest, MessageAndGoMenuReachEachOfferedPage)
{
    const TFakeNavigators navigators;
    TMainForm& form = Start();
    const int none = TqxUtils::InvalidID;
    const struct {
        TWorkPageKind Kind;
        int InfoTypeID;
        K Group;
    } pages[] = {
        {TWorkPageKind::wpkToday, none, K::nbpkToday},           {TWorkPageKind::wpkInfo, 2, K::nbpkEvents},
        {TWorkPageKind::wpkCalendar, none, K::nbpkCalendar},     {TWorkPageKind::wpkInfo, 3, K::nbpkTasks},
        {TWorkPageKind::wpkRecycleBin, none, K::nbpkRecycleBin}, {TWorkPageKind::wpkAdvancedFind, 2, K::nbpkSearch}};
    for (const auto& page : pages) {
        PostPrivateMessage(&form, 4001, int(page.Kind), page.InfoTypeID);
        QCoreApplication::processEvents();
        EXPECT_EQ(Active(), page.Group) << int(page.Kind) << " " << page.InfoTypeID;
    }
    TWorkPageKindInfoDynArray offered;
    GetWorkPageKindInfos(offered);
    const QList<QAction*> items = form.GoMenu()->actions();
    ASSERT_EQ(items.size(), offered.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        items[i]->trigger();
        TWorkPageKind kind;
        int id;
        form.GetShownWorkPageKind(kind, id);
        EXPECT_EQ(kind, offered[i].WorkPageKind) << items[i]->text().toStdString();
        emit form.GoMenu()->aboutToShow();
        EXPECT_TRUE(items[i]->isChecked()) << items[i]->text().toStdString();
    }
}

// Print Preview through the window: the Calendar page's scheduler, the event list of the search and the Today page's
// events each come out of the preview as a PDF, kept with its picture as artifacts.
TEST_F(MainWindowTest, ThePrintPreviewsOfTheCalendarAListAndTheTodayPageComeOutAsPdf)
{
    QDir().mkpath(TAppInfo::ReportPath());
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARVIN_SOURCE_DIR "/resources/report/ReportTemplate.htm"),
                            TAppInfo::ReportTemplateFile()));
    TMainForm& form = Start();
    const int none = TqxUtils::InvalidID;
    const struct {
        const char* Name;
        TWorkPageKind Kind;
        int InfoTypeID;
    } pages[] = {{"calendar", TWorkPageKind::wpkCalendar, none},
                 {"event-list", TWorkPageKind::wpkAdvancedFind, 2},
                 {"today", TWorkPageKind::wpkToday, none}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.Name);
        form.ShowWorkPageByKind(page.Kind, page.InfoTypeID);
        const QString pdf = TestSupport::ArtifactsDir() + QStringLiteral("/print-preview-%1.pdf").arg(page.Name);
        QFile::remove(pdf);
        const auto preview = [pdf](QWidget* AWindow) {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(AWindow);
            ASSERT_NE(dialog, nullptr);
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            emit dialog->paintRequested(&printer);
            dialog->reject();
        };
        // The list and the Today page preview their report: the report dialog builds it, the HTML print system
        // previews it once loaded; the Calendar page previews its scheduler.
        const auto report = [preview](QWidget* AWindow) {
            auto* builder = qobject_cast<TReportBuilderForm*>(AWindow);
            ASSERT_NE(builder, nullptr);
            TestSupport::OnNextModal(preview);
            builder->btnOK->click();
        };
        if (page.Kind == TWorkPageKind::wpkToday)
            TestSupport::OnNextModal([report](QWidget* AChoice) {
                TestSupport::OnNextModal(report);
                auto* events = AChoice->findChild<QRadioButton*>(QStringLiteral("rbPrintEvents"));
                ASSERT_NE(events, nullptr);
                events->setChecked(true);
                QTest::keyClick(AChoice, Qt::Key_Return);
            });
        else if (page.Kind == TWorkPageKind::wpkCalendar)
            TestSupport::OnNextModal(preview);
        else
            TestSupport::OnNextModal(report);
        form.Action("actFilePrintPreview")->trigger();
        ASSERT_TRUE(TestSupport::WaitFor([&pdf] { return QFileInfo(pdf).size() > 0; }));
        QProcess pdftoppm;
        pdftoppm.start(QStringLiteral("pdftoppm"), {"-png", "-r", "40", "-singlefile", pdf, pdf.chopped(4)});
        ASSERT_TRUE(pdftoppm.waitForFinished(60000)) << "pdftoppm (poppler-utils) did not run";
        EXPECT_EQ(pdftoppm.exitCode(), 0) << pdftoppm.readAllStandardError().toStdString();
    }
}

// The pane takes the stored order and visibility at start and the dialog's after OK, and writes them at shut-down.
TEST_F(MainWindowTest, ThePaneFollowsTheStoredLayoutAndTheDialogAndWritesItBack)
{
    TOptions::Sole().SetNavBarPanelIndexInfo("11,10,9,7,8,6,5,4,3,2,1,0");
    TOptions::Sole().SetNavBarPanelVisibleInfo("1,1,0,1,1,0,0,0,0,0,0,1");
    TMainForm& form = Start();
    EXPECT_EQ(VisibleGroups(), (QStringList{"pnlToday", "pnlCalendars", "pnlTask", "pnlEvent", "pnlRecycleBin"}));
    EXPECT_EQ(Active(), K::nbpkCalendar);

    TestSupport::OnNextModal([](QWidget* AWindow) {
        auto* dialog = qobject_cast<TNavigationPaneOptionsForm*>(AWindow);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->lvButtons->item(4)->text(), "Search");
        dialog->lvButtons->item(4)->setCheckState(Qt::Checked);
        dialog->lvButtons->setCurrentRow(0);
        dialog->btnMoveDown->click();
        dialog->btnOK->click();
    });
    form.ShowNavigationPaneOptions();
    EXPECT_EQ(VisibleGroups(),
              (QStringList{"pnlCalendars", "pnlToday", "pnlTask", "pnlEvent", "pnlAdvancedFind", "pnlRecycleBin"}));
    EXPECT_EQ(Active(), K::nbpkCalendar) << "the dialog does not change the active group";

    TOptions::Sole().SetNavBarPanelIndexInfo(QString());
    form.ShutDown(false, true);
    EXPECT_EQ(TOptions::Sole().NavBarPanelIndexInfo(), "10,11,9,7,8,6,5,4,3,2,1,0");
    EXPECT_EQ(TOptions::Sole().NavBarPanelVisibleInfo(), "1,1,0,1,1,0,0,0,0,0,1,1");
}

// The buttons stand on screen in the pane's order, the large ones top to bottom and the small ones left to right,
// after the stored layout and after the dialog moves a group.
TEST_F(MainWindowTest, ThePanesButtonsStandInItsOrderAfterTheStoredLayoutAndTheDialog)
{
    TOptions::Sole().SetNavBarPanelIndexInfo("11,10,9,7,8,6,5,4,3,2,1,0");
    TOptions::Sole().SetNavBarPanelVisibleInfo("1,1,0,1,1,0,0,0,0,0,1,1");
    TOptions::Sole().SetNavBarSplitterPosition(3);
    TMainForm& form = Start();
    TNavBar& bar = *form.NavBar();
    // The shown buttons by their place on screen, and the visible groups in the pane's order.
    const auto onScreen = [&bar](bool ALarge) {
        QList<std::pair<int, QString>> placed;
        for (int i = 0; i < bar.GroupCount(); ++i) {
            QToolButton* button = ALarge ? bar.Group(i)->Button() : bar.Group(i)->SmallButton();
            if (button->isVisible()) {
                const QPoint at = button->mapTo(&bar, QPoint());
                placed.append({ALarge ? at.y() : at.x(), bar.Group(i)->Name()});
            }
        }
        std::sort(placed.begin(), placed.end());
        QStringList names;
        for (const auto& [place, name] : placed)
            names << name;
        return names;
    };
    const auto check = [&](const QStringList& AOrder) {
        ASSERT_EQ(VisibleGroups(), AOrder);
        QCoreApplication::processEvents();
        EXPECT_EQ(onScreen(true), AOrder.mid(0, 3));
        EXPECT_EQ(onScreen(false), AOrder.mid(3));
    };
    check({"pnlToday", "pnlCalendars", "pnlTask", "pnlEvent", "pnlAdvancedFind", "pnlRecycleBin"});

    TestSupport::OnNextModal([](QWidget* AWindow) {
        auto* dialog = qobject_cast<TNavigationPaneOptionsForm*>(AWindow);
        ASSERT_NE(dialog, nullptr);
        dialog->lvButtons->setCurrentRow(0);
        dialog->btnMoveDown->click();
        dialog->btnMoveDown->click();
        dialog->btnOK->click();
    });
    form.ShowNavigationPaneOptions();
    check({"pnlCalendars", "pnlTask", "pnlToday", "pnlEvent", "pnlAdvancedFind", "pnlRecycleBin"});
}

// A page request never shows a group this edition leaves out, whoever asks; a group the user hid comes back.
TEST_F(MainWindowTest, APageOfAGroupOutsideTheEditionIsNeverShown)
{
    TMainForm& form = Start();
    constexpr int ContactInfoTypeID = 1;
    constexpr int TaskInfoTypeID = 3;
    form.ShowWorkPageByKind(TWorkPageKind::wpkInfo, ContactInfoTypeID);
    PostPrivateMessage(&form, 4001, int(TWorkPageKind::wpkInfo), ContactInfoTypeID);
    QCoreApplication::processEvents();
    EXPECT_EQ(Active(), K::nbpkCalendar);
    EXPECT_FALSE(Group(K::nbpkContacts)->Visible());

    form.NavBar()->SetGroupVisible(Group(K::nbpkTasks), false);
    PostPrivateMessage(&form, 4001, int(TWorkPageKind::wpkInfo), TaskInfoTypeID);
    QCoreApplication::processEvents();
    EXPECT_EQ(Active(), K::nbpkTasks);
    EXPECT_TRUE(Group(K::nbpkTasks)->Visible());
    form.ShowWorkPageByKind(TWorkPageKind::wpkRecycleBin, TqxUtils::InvalidID);
    EXPECT_EQ(Active(), K::nbpkRecycleBin);
}

TEST_F(MainWindowTest, TheGroupsStayUntilTheFirstFileIsOpen)
{
    TMainForm form(true);
    Application::SetMainForm(&form);
    EXPECT_FALSE(form.NavBar()->SetActiveGroup(form.NavBar()->GroupOfTag(int(K::nbpkEvents))));
    EXPECT_EQ(TNavBarPanelKind(form.NavBar()->ActiveGroup()->Tag()), K::nbpkCalendar);
    form.ShutDown(false, true);
    Application::SetMainForm(nullptr);
}

// The list pages of a local file are kept while the user moves between groups, and dropped at a new day but for
// the one shown.
TEST_F(MainWindowTest, ListPagesAreKeptAcrossGroupChangesAndDroppedAtANewDay)
{
    const TFakeNavigators navigators;
    TMainForm& form = Start();
    ASSERT_TRUE(form.NavBar()->SetActiveGroup(Group(K::nbpkEvents)));
    const QPointer<TWorkPageBaseForm> events = form.CurrWorkPage();
    ASSERT_TRUE(events);
    EXPECT_EQ(events->WorkPageCaption(), "List 2");
    EXPECT_EQ(form.windowTitle(), "MyCalendar.tcfw - TarvinCalendar - List 2");
    EXPECT_EQ(form.StatusText(), "0 Item(s)");

    // The search of the event type is a list page of its own, made for the search and not kept.
    ASSERT_TRUE(form.NavBar()->SetActiveGroup(Group(K::nbpkSearch)));
    EXPECT_NE(form.CurrWorkPage(), events.data());
    EXPECT_EQ(form.CurrWorkPage()->WorkPageCaption(), "Search Events");
    ASSERT_TRUE(form.NavBar()->SetActiveGroup(Group(K::nbpkEvents)));
    EXPECT_EQ(form.CurrWorkPage(), events.data());
    EXPECT_EQ(TFakeListPage::Made, 1);

    ASSERT_TRUE(form.NavBar()->SetActiveGroup(Group(K::nbpkTasks)));
    EXPECT_EQ(TFakeListPage::Made, 2);
    form.DateChanged();
    EXPECT_FALSE(events) << "the pages not shown are made again after midnight";
    EXPECT_TRUE(form.CurrWorkPage()->IsInfoWorkPage());
    ASSERT_TRUE(form.NavBar()->SetActiveGroup(Group(K::nbpkEvents)));
    EXPECT_EQ(TFakeListPage::Made, 3);
}

// Minimized with both tray-login options on and a password-protected file open, the program is locked until the
// user logs in again, whatever raises the window: the editors' record navigation stops meanwhile.
TEST_F(MainWindowTest, ALockedProgramStaysLockedUntilTheUserLogsInAgain)
{
    const TFakeNavigators navigators;
    TOptions::Sole().SetMinimizeToSystemTray(true);
    TOptions::Sole().SetRequireLoginFromMinimum(true);
    TMainForm& form = Start();
    TKdDBFileBase::Sole().ChangePassword(QString(), QStringLiteral("pw"));
    ASSERT_TRUE(form.NavBar()->SetActiveGroup(Group(K::nbpkEvents)));
    int told = 0;
    form.AddInfoRecordChangedListener(TInfoRecordChangedEvent(this, [&told](IInfoRecordNavigator*) { ++told; }));
    EXPECT_TRUE(form.CanGotoNext(10));
    EXPECT_EQ(form.GotoNext(10), 20);

    form.actViewMinimizeExecute();
    EXPECT_TRUE(TKdUtils::AppLocked());
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(form.CanGotoNext(10));
    EXPECT_TRUE(TqxUtils::IsInvalidID(form.GotoNext(10)));

    // Raised from outside, the window asks for the password; given up, it goes back.
    QStringList passwords;
    int asked = 0;
    const TestSupport::TModalAnswerer answerer([&](QWidget* AWindow) {
        auto* login = qobject_cast<TLoginForm*>(AWindow);
        if (!login) {
            AWindow->close();
            return;
        }
        ++asked;
        if (passwords.isEmpty()) {
            login->SetModalResult(mrCancel);
            return;
        }
        login->PasswordEdit()->setText(passwords.takeFirst());
        login->OkButton()->click();
    });
    form.showNormal();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return asked == 1 && form.isMinimized(); }));
    EXPECT_TRUE(TKdUtils::AppLocked());

    passwords = {QStringLiteral("pw")};
    form.actViewRestoreExecute();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(TKdUtils::AppLocked());
    EXPECT_FALSE(form.isMinimized());
    EXPECT_TRUE(form.CanGotoNext(10));
    EXPECT_EQ(told, 2);
}

// "/startup" with minimizing to the notification area: the window is never shown, the last file opens, no tip and
// no editor warm-up; the news service starts all the same. A visible start shows the tip and warms up, once.
TEST_F(MainWindowTest, AHiddenStartOpensTheFileWithoutShowingTheWindow)
{
    TOptions::Sole().SetShowTipsAtStartup(true);
    TOptions::Sole().SetMinimizeToSystemTray(true);
    TAppParamInfo::SetArguments({QStringLiteral("/startup")});
    TMainForm& form = Start(false);
    QTest::qWait(100);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(TKdDBFileBase::Sole().FilePathName(), NewFile());
    EXPECT_EQ(TTipOfTheDayForm::Current(), nullptr) << "no tip";
    EXPECT_EQ(form.EditorWarmUp(), nullptr) << "no editor warm-up";
    EXPECT_TRUE(TestSupport::WaitFor([] { return TqxNewsCenter::Sole().HasStarted(); })) << "the news service";

    // A click on the icon shows the window for the first time, with its page.
    form.TrayIconLeftButtonDown();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.CurrWorkPage()->isVisible());
}

TEST_F(MainWindowTest, AVisibleStartShowsTheTipAndWarmsTheEditorsUpOnce)
{
    TOptions::Sole().SetShowTipsAtStartup(true);
    TMainForm& form = Start();
    // The warm-up makes the event and task editors hidden in the pool.
    ASSERT_TRUE(
        TestSupport::WaitFor([] { return PooledEditors("TEvent") == 1 && PooledEditors("TTask") == 1; }, 60000));
    const QObject* warmUp = form.EditorWarmUp();
    EXPECT_NE(warmUp, nullptr);
    ASSERT_NE(TTipOfTheDayForm::Current(), nullptr) << "the tip shows";
    delete TTipOfTheDayForm::Current();

    const QString other = Documents() + QStringLiteral("Other.tcfw");
    ASSERT_TRUE(form.DBFileMgr()->New(other));
    QTest::qWait(50);
    EXPECT_EQ(TTipOfTheDayForm::Current(), nullptr) << "the tip shows at the first open only";
    EXPECT_EQ(form.EditorWarmUp(), warmUp) << "the warm-up runs once";
}

TEST_F(MainWindowTest, TheFirstMinimizeMarksTheTrayHintShown)
{
    TOptions::Sole().SetMinimizeToSystemTray(true);
    TMainForm& form = Start();
    ASSERT_TRUE(TOptions::Sole().MinToTrayIconPrompt());
    form.actViewMinimizeExecute();
    EXPECT_FALSE(TOptions::Sole().MinToTrayIconPrompt()) << "shown once, or marked shown without balloons";
}

// Exit asks the pages and editors, writes the options and the window's bounds, and closes the file; a refusal
// keeps everything as it is. The close box minimizes instead when the options say so.
TEST_F(MainWindowTest, ExitShutsDownInOrderUnlessAnEditorRefuses)
{
    TOptions::Sole().SetMinimizeOnClose(true);
    TMainForm& form = Start();
    // An event editor with a change: it asks whether to save; Cancel refuses the close, No lets it go.
    QPointer<TEditInfoBaseForm> editor =
        TEditInfoBaseForm::ExecuteForNew(&form, TEvent::ClassType(), {}, TqxUtils::InvalidID);
    ASSERT_TRUE(editor);
    editor->InfoObject()->SetName(QStringLiteral("unsaved"));
    bool editorsAgree = false;
    QStringList steps;
    const TestSupport::TModalAnswerer answerer([&](QWidget* AWindow) {
        auto* box = qobject_cast<QMessageBox*>(AWindow);
        if (!box) {
            AWindow->close();
            return;
        }
        steps << QStringLiteral("editors asked");
        box->button(editorsAgree ? QMessageBox::No : QMessageBox::Cancel)->click();
    });
    const auto closed = [&] {
        if (!editor || !editor->isVisible())
            steps << QStringLiteral("editors closed");
    };

    form.close();
    EXPECT_FALSE(form.Finalized());
    EXPECT_TRUE(form.isMinimized()) << "the close box minimizes";
    form.showNormal();

    form.Action("actFileExit")->trigger();
    closed();
    EXPECT_FALSE(form.Finalized()) << "an editor refused";
    EXPECT_TRUE(TKdDBFileBase::Sole().Active());
    EXPECT_EQ(steps, QStringList{"editors asked"});

    editorsAgree = true;
    steps.clear();
    form.Action("actFileExit")->trigger();
    closed();
    EXPECT_TRUE(form.Finalized());
    EXPECT_TRUE(form.ShutDownSucceeded());
    EXPECT_EQ(steps, (QStringList{"editors asked", "editors closed"}));
    EXPECT_FALSE(TKdDBFileBase::Sole().Active());
    const TqxIniFile stored(TAppInfo::OptionsFile());
    EXPECT_FALSE(stored.ReadString("FormBounds", "TMainForm").isEmpty());
    EXPECT_FALSE(stored.ReadBool("General", "FirstTimeToUse", true));
}

TEST_F(MainWindowTest, ALanguageSwitchTranslatesTheMainWindowAndEveryOtherOpenWindow)
{
    TestSupport::WriteFile(FProgram + QStringLiteral("Language/German.lng"),
                           "\xEF\xBB\xBF[General]\r\nLangID=07\r\n"
                           "[Strings]\r\nKdToday=Heute\r\nCalendar=Kalender\r\nNeedHelpPressF1=Hilfe mit F1\r\n"
                           "[TMainForm]\r\npnlToday=Heute\r\nmiFile=&Datei\r\nactFileExit=&Beenden\r\n"
                           "[TTipOfTheDayForm]\r\nTipOfTheDayForm=Tipp des Tages\r\nbtnClose=&Schlie\xC3\x9F"
                           "en\r\n");
    TMainForm& form = Start();
    // A second window open beside the main window re-translates too.
    form.Action("actHelpTipOfTheDay")->trigger();
    const QPointer<TTipOfTheDayForm> tips = TTipOfTheDayForm::Current();
    ASSERT_TRUE(tips);
    EXPECT_EQ(tips->windowTitle(), "Tip of the Day");
    const QList<QAction*> languages = form.LanguageMenu()->actions();
    ASSERT_EQ(languages.size(), 1);
    languages.first()->trigger();
    EXPECT_EQ(MenuTexts("miGo").mid(0, 2), (QStringList{"Heute", "Kalender"}));
    EXPECT_EQ(Group(K::nbpkToday)->Caption(), "Heute");
    EXPECT_EQ(form.NavBar()->GroupOfTag(int(K::nbpkCalendar))->Caption(), "Calendar");
    EXPECT_EQ(form.StatusText(), "Hilfe mit F1");
    EXPECT_EQ(form.findChild<QMenu*>("miFile")->title(), "&Datei");
    EXPECT_EQ(form.Action("actFileExit")->text(), "&Beenden");
    ASSERT_TRUE(tips);
    EXPECT_EQ(tips->windowTitle(), "Tipp des Tages");
    EXPECT_EQ(tips->btnClose->text(), QString::fromUtf8("&Schlie\xC3\x9F"
                                                        "en"));
    tips->close();
    EXPECT_TRUE(languages.first()->isChecked() || form.LanguageMenu()->actions().first()->isChecked());
}

// Captions the window makes from a page (the list's comment item) come back in the new language at once, not as
// the language file's fixed text.
TEST_F(MainWindowTest, ALanguageSwitchKeepsThePagesCaptionsInTheNewLanguage)
{
    TestSupport::WriteFile(FProgram + QStringLiteral("Language/German.lng"),
                           "\xEF\xBB\xBF[General]\r\nLangID=07\r\n[Strings]\r\nShowFmt=%s anzeigen\r\n"
                           "[TMainForm]\r\nactViewInfoCommentShow=Kommentar &anzeigen\r\n");
    RegisterInfoNavigatorCreators(true);
    TMainForm& form = Start();
    form.ShowWorkPageByKind(TWorkPageKind::wpkInfo, 2);
    auto* list = dynamic_cast<TInfoViewBaseForm*>(form.CurrWorkPage());
    ASSERT_NE(list, nullptr);
    const QString name = TStrUtils::StripHotkey(list->GetInfoClass()->GetCommentFieldDisplayName());
    QAction* show = form.Action("actViewInfoCommentShow");
    EXPECT_EQ(show->text(), "Show " + name);
    form.LanguageMenu()->actions().first()->trigger();
    EXPECT_EQ(show->text(), TKdRSStore::Sole().Fmt(QStringLiteral("ShowFmt"), {name}));
    EXPECT_TRUE(show->text().endsWith(QLatin1String(" anzeigen"))) << show->text().toStdString();
}

TEST_F(MainWindowTest, TheInterfaceStyleMenuListsTheSkinsAndAppliesTheChosenOne)
{
    QDir().mkpath(FProgram + QStringLiteral("Skins"));
    for (const char* name : {"Blue.skn", "Silver.skn"})
        QFile::copy(QStringLiteral(TARVIN_SOURCE_DIR "/resources/skins/") + name,
                    FProgram + QStringLiteral("Skins/") + name);
    TMainForm& form = Start();
    emit form.InterfaceStyleMenu()->aboutToShow();
    QStringList skins;
    for (QAction* item : form.InterfaceStyleMenu()->actions())
        skins << item->text();
    skins.sort();
    ASSERT_EQ(skins, (QStringList{"Blue", "Silver"}));
    for (QAction* item : form.InterfaceStyleMenu()->actions())
        if (item->text() == "Silver")
            item->trigger();
    EXPECT_EQ(TQxDxSkins::AppliedSkinName(), "Silver");
    EXPECT_EQ(form.findChild<QLabel*>("sbMainText")->palette().color(QPalette::WindowText), QColor("#33363c"));
    emit form.InterfaceStyleMenu()->aboutToShow();
    for (QAction* item : form.InterfaceStyleMenu()->actions())
        EXPECT_EQ(item->isChecked(), item->text() == "Silver") << item->text().toStdString();
    TQxDxSkins::ResetSkin();
}

// A step of the shut-down that fails keeps the later ones (the file is closed all the same) and the result says
// so, which the program's exit code carries.
TEST_F(MainWindowTest, AFailedShutDownStepLetsTheOthersRunAndFailsTheShutDown)
{
    TMainForm& form = Start();
    // A password-protected file whose enciphering at the close fails (the disk refuses it): the file is closed all
    // the same.
    TKdDBFileBase::Sole().ChangePassword(QString(), QStringLiteral("pw"));
    TOptions::Sole().SetEncryptFileConfirmation(false);
    auto& encrypt = TKdDBFileBase::Hooks().EncryptFile;
    const auto designed = encrypt;
    const auto restore = qScopeGuard([&encrypt, designed] { encrypt = designed; });
    encrypt = [](const QString&, const QString&, bool) { throw EInOutError(QStringLiteral("the disk is full")); };
    EXPECT_FALSE(form.ShutDown(false, true));
    EXPECT_FALSE(TKdDBFileBase::Sole().Active());
    EXPECT_FALSE(TqxIniFile(TAppInfo::OptionsFile()).ReadString("FormBounds", "TMainForm").isEmpty());
    EXPECT_FALSE(form.ShutDown(false, true)) << "run once; the same answer again";
}

// Each view toggle changes the data file's option and stores it; the page shown follows, the command's check too.
TEST_F(MainWindowTest, TheViewTogglesChangeTheFileOptionsAndThePageFollows)
{
    RegisterInfoNavigatorCreators(true);
    TMainForm& form = Start();
    auto* calendar = dynamic_cast<TCalendarForm*>(form.CurrWorkPage());
    ASSERT_NE(calendar, nullptr);
    const auto general = [] { return TGeneralFileOptions::Current(); };
    const struct {
        const char* Command;
        bool (TGeneralFileOptions::*Option)() const;
    } toggles[] = {
        {"actViewCalendarDateNavigator", &TGeneralFileOptions::ShowCalendarDateNavigator},
        {"actViewCalendarTaskPane", &TGeneralFileOptions::ShowCalendarTaskPane},
        {"actViewCalendarTaskPaneViewIncludeNoEndTimeTasks", &TGeneralFileOptions::ShowNoEndTimeTaskInCalendarTaskPane},
        {"actViewCalendarTaskPaneViewHideCompletedTasks", &TGeneralFileOptions::HideCompletedTaskInCalendarTaskPane},
        {"actViewHideOtherUsersPrivateData", &TGeneralFileOptions::HideOtherUsersPrivateData},
        {"actViewHideOtherUsersTasks", &TGeneralFileOptions::HideOtherUsersTasks},
        {"actViewPasswordHidePassword", &TGeneralFileOptions::HidePasswordInView},
    };
    QList<TOptionsKinds> broadcasts;
    const TOptionsModifiedEvent listener(this, [&broadcasts](TOptionsKinds AKinds) { broadcasts << AKinds; });
    TOptionsNotificationMgr::Sole().AddOnOptionsModifiedEvent(listener);
    const auto detach =
        qScopeGuard([&listener] { TOptionsNotificationMgr::Sole().RemoveOnOptionsModifiedEvent(listener); });
    for (const auto& toggle : toggles) {
        SCOPED_TRACE(toggle.Command);
        const auto option = [&toggle, &general] { return (general()->*toggle.Option)(); };
        for (int round = 0; round < 2; ++round) {
            const bool before = option();
            form.Action(toggle.Command)->trigger();
            EXPECT_EQ(option(), !before);
            TFileOptions::Sole().Load();
            EXPECT_EQ(option(), !before) << "stored in the file";
            form.UpdateCommandsForPage();
            EXPECT_EQ(form.Action(toggle.Command)->isChecked(), !before);
        }
    }
    EXPECT_EQ(std::count(broadcasts.begin(), broadcasts.end(), TOptionsKinds{okHidePassword}), 2);

    // The calendar page shows and hides its navigator and task pad with the options.
    for (const bool shown : {false, true}) {
        form.Action("actViewCalendarDateNavigator")->trigger();
        EXPECT_EQ(calendar->Scheduler()->DateNavigator()->isVisible(), general()->ShowCalendarDateNavigator());
        form.Action("actViewCalendarTaskPane")->trigger();
        EXPECT_EQ(general()->ShowCalendarTaskPane(), shown);
        EXPECT_EQ(calendar->Scheduler()->ControlBox()->isVisible(), shown);
        EXPECT_TRUE(!shown || calendar->CalendarTaskPaneFrame()) << "the task pad is made when first shown";
    }
    // A task pad view is a choice of eight; the tasks without due date have no switch of their own in their view.
    form.Action("actViewCalendarTaskPaneView7")->trigger();
    EXPECT_EQ(general()->CalendarTaskPaneViewKind(), TCalendarTaskPaneViewKind::ctpvkNoDueDate);
    form.UpdateCommandsForPage();
    EXPECT_TRUE(form.Action("actViewCalendarTaskPaneView7")->isChecked());
    EXPECT_FALSE(form.Action("actViewCalendarTaskPaneView0")->isChecked());
    EXPECT_FALSE(form.Action("actViewCalendarTaskPaneViewIncludeNoEndTimeTasks")->isVisible());
    form.Action("actViewCalendarTaskPaneView3")->trigger();
    EXPECT_EQ(general()->CalendarTaskPaneViewKind(), TCalendarTaskPaneViewKind::ctpvkTaskOfNext7Days);

    // Browse mode makes the list read-only at once, edit mode editable again.
    form.ShowWorkPageByKind(TWorkPageKind::wpkInfo, 2);
    auto* list = dynamic_cast<TInfoViewBaseForm*>(form.CurrWorkPage());
    ASSERT_NE(list, nullptr);
    for (const bool browse : {true, false}) {
        form.Action(browse ? "actViewInfoBrowseMode" : "actViewInfoEditMode")->trigger();
        EXPECT_EQ(general()->InfoViewMode(), browse ? TInfoViewMode::ivmBrowse : TInfoViewMode::ivmEdit);
        EXPECT_EQ(list->GetTableView()->ItemView()->editTriggers() == QAbstractItemView::NoEditTriggers, browse);
        EXPECT_EQ(form.Action("actViewInfoBrowseMode")->isChecked(), browse);
        EXPECT_EQ(form.Action("actViewInfoEditMode")->isChecked(), !browse);
    }
}

// On a list page the View menu sorts by the page's columns and picks the details' field range, and the toolbar's
// box locates or filters by the name's beginning; elsewhere the box does not show.
TEST_F(MainWindowTest, TheListPageSortsPicksItsFieldRangeAndFiltersFromTheWindow)
{
    RegisterInfoNavigatorCreators(true);
    TMainForm& form = Start();
    const auto boxShows = [&form] {
        for (QAction* item : form.ToolBar()->actions())
            if (form.ToolBar()->widgetForAction(item) == form.LocateOrFilterBox())
                return item->isVisible();
        return false;
    };
    EXPECT_FALSE(boxShows()) << "not on the calendar";
    const QMap<QString, int> keys = SaveEventsNamedAlphaBetaBravo();
    form.ShowWorkPageByKind(TWorkPageKind::wpkInfo, 2);
    auto* list = dynamic_cast<TInfoViewBaseForm*>(form.CurrWorkPage());
    ASSERT_NE(list, nullptr);
    list->ShowAllInfos();
    form.UpdateCommandsForPage();
    EXPECT_TRUE(boxShows());
    const auto items = [&form](const char* AMenu) {
        QMap<QString, QAction*> found;
        for (QAction* item : form.Commands().SubMenu(QLatin1String(AMenu))->actions())
            if (item->property("DynamicItem").toBool() && item->isVisible())
                found.insert(item->text(), item);
        return found;
    };

    // Sorting by a column, then the other way round.
    QAction* subject = items("actViewInfoSortBy").value("Subject");
    ASSERT_NE(subject, nullptr) << items("actViewInfoSortBy").keys().join(", ").toStdString();
    subject->trigger();
    subject = items("actViewInfoSortBy").value("Subject");
    ASSERT_NE(subject, nullptr);
    EXPECT_TRUE(subject->isChecked());
    EXPECT_TRUE(form.Action("actViewInfoSortAscending")->isChecked());
    form.Action("actViewInfoSortDescending")->trigger();
    EXPECT_TRUE(list->SortByDirection(sdDescending));
    EXPECT_TRUE(form.Action("actViewInfoSortDescending")->isChecked());
    form.Action("actViewInfoSortRemoveSorting")->trigger();
    EXPECT_EQ(list->SortedItemCount(), 0);

    // The details' field ranges, one checked.
    const QMap<QString, QAction*> ranges = items("actViewInfoDetails");
    if (!ranges.isEmpty()) {
        QAction* last = ranges.last();
        last->trigger();
        EXPECT_TRUE(list->CurrShowInfoFieldRangeIs(last->objectName().remove("actViewInfoDetailsFields").toInt()));
    }

    // Filtering by the beginning of the name, then the filter cancelled from the button's drop-down.
    form.Action("actEditInfoFilter")->trigger();
    EXPECT_EQ(form.Action("actEditInfoLocateOrFilter")->text(), "Filter");
    EXPECT_TRUE(form.Action("actEditInfoCancelFilter")->isVisible());
    EXPECT_FALSE(form.Action("actEditInfoCancelLocate")->isVisible());
    form.LocateOrFilterBox()->setEditText(QStringLiteral("B"));
    EXPECT_EQ(list->InfoViewDataSet()->DataSet().RecordCount(), 2);
    form.Action("actEditInfoCancelFilter")->trigger();
    EXPECT_TRUE(form.LocateOrFilterBox()->currentText().isEmpty());
    EXPECT_EQ(list->InfoViewDataSet()->DataSet().RecordCount(), 3);
    // Locating keeps every row.
    form.Action("actEditInfoLocate")->trigger();
    form.LocateOrFilterBox()->setEditText(QStringLiteral("Br"));
    EXPECT_EQ(list->InfoViewDataSet()->DataSet().RecordCount(), 3);
    const TqxField* key = list->InfoViewDataSet()->DataSet().FindField(QStringLiteral("C_ID"));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->AsInteger(), keys.value("Bravo"));
    // The record popup puts what the user can open first, or just above Delete when nothing can be opened.
    const auto popupNames = [&form] {
        QStringList names;
        for (QAction* item : form.RecordPopup()->actions())
            names << item->objectName();
        return names;
    };
    emit form.RecordPopup()->aboutToShow();
    const bool canOpen = form.Action("actEditInfoEdit")->isEnabled();
    const QStringList names = popupNames();
    const qsizetype edit = names.indexOf("actEditInfoEdit");
    EXPECT_EQ(edit == 0 ? names.mid(0, 3) : names.mid(edit, 4),
              canOpen ? QStringList({"actEditInfoEdit", "actEditEventEditSeries", "actEditEventEditThisOccurence"})
                      : QStringList({"actEditInfoEdit", "actEditEventEditSeries", "actEditEventEditThisOccurence",
                                     "actEditInfoDelete"}));
    // Another page starts with an empty box.
    form.ShowWorkPageByKind(TWorkPageKind::wpkInfo, 3);
    EXPECT_TRUE(form.LocateOrFilterBox()->currentText().isEmpty());
}

// The toolbar's box, made ready only when it first shows, works on the first list page reached by its Go key:
// empty, with its letters, named for the screen reader, and what is typed into it locates the record it begins.
TEST_F(MainWindowTest, TheLocateBoxFirstShownOnAListPageLocatesWhatIsTyped)
{
    RegisterInfoNavigatorCreators(true);
    TMainForm& form = Start();
    QApplication::setActiveWindow(&form);
    const QMap<QString, int> keys = SaveEventsNamedAlphaBetaBravo();
    QComboBox* box = form.LocateOrFilterBox();
    EXPECT_FALSE(box->isVisible()) << "not on the calendar";
    QAction* goEvents = nullptr;
    for (QAction* item : form.findChild<QMenu*>(QStringLiteral("miGo"))->actions())
        if (item->data().toList() == QVariantList{int(TWorkPageKind::wpkInfo), 2})
            goEvents = item;
    ASSERT_NE(goEvents, nullptr);
    ASSERT_FALSE(goEvents->shortcut().isEmpty());
    QTest::keySequence(&form, goEvents->shortcut());
    auto* list = dynamic_cast<TInfoViewBaseForm*>(form.CurrWorkPage());
    ASSERT_NE(list, nullptr);
    list->ShowAllInfos();
    ASSERT_TRUE(TestSupport::WaitFor([box] { return box->isVisible(); }));
    ASSERT_NE(box->lineEdit(), nullptr);
    EXPECT_TRUE(box->currentText().isEmpty());
    EXPECT_EQ(box->count(), 26);
    EXPECT_EQ(box->itemText(1), "B");
    EXPECT_FALSE(box->lineEdit()->accessibleName().isEmpty());
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    QTest::keyClicks(box->lineEdit(), QStringLiteral("Br"));
    EXPECT_EQ(box->currentText(), "Br");
    EXPECT_EQ(list->InfoViewDataSet()->DataSet().RecordCount(), 3) << "locating keeps every row";
    const TqxField* key = list->InfoViewDataSet()->DataSet().FindField(QStringLiteral("C_ID"));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->AsInteger(), keys.value("Bravo"));
}

// On a server file a standard user's rights decide the commands; what the server's grants refuse such a user
// (Custom Fields changes the tables, which only the administrator may) ends in a message and the window goes on.
TEST_F(MainWindowTest, AStandardUserOnAServerFileSeesTheServersRefusalAsAMessage)
{
    RegisterInfoNavigatorCreators(true);
    TestSupport::TFirebirdServer& server = TestSupport::Server();
    TKdDBFileBase& file = TKdDBFileBase::Sole();
    const QString path = NewServerFileAsAdministrator(QStringLiteral("rights.tcfw"));
    const int alice = TUserManager::AddUser(QStringLiteral("ALICE"), QStringLiteral("Alice"),
                                            QStringLiteral("alice-pw"), true, false);
    TGlobalFileOptions::SetUserRights(alice, int(TUserRightsRecord::DefaultCommonUserRights()));
    file.TempClose();

    TMainForm& form = Start();
    QStringList messages;
    // The custom-field manager adds a text field "Room" to the events and closes; every other window is closed
    // at once, its text kept when it is a message.
    const TestSupport::TModalAnswerer answerer([&messages](QWidget* AWindow) {
        if (AddRoomCustomField(AWindow))
            return;
        if (auto* box = qobject_cast<QMessageBox*>(AWindow))
            messages << box->text();
        AWindow->close();
    });
    ASSERT_TRUE(
        form.DBFileMgr()->ConnectToServer(server.Host(), path, QStringLiteral("ALICE"), QStringLiteral("alice-pw")))
        << messages.join('\n').toStdString();
    ASSERT_TRUE(file.NetworkMode());
    messages.clear();
    // The common rights print, export and empty the recycle bin no data; the administrator's commands stay hidden.
    for (const char* name :
         {"actFilePrint", "actToolsExport", "actToolsEmptyAllDeletedInfos", "actToolsCustomFields", "actFileUsers"})
        EXPECT_FALSE(form.Action(name)->isVisible()) << name;
    EXPECT_TRUE(form.Action("actToolsImport")->isVisible());

    // Reached all the same, the table change is refused by the server: a message, the file still open and usable.
    form.ShowWorkPageByKind(TWorkPageKind::wpkInfo, 2);
    ASSERT_TRUE(form.CurrWorkPage()->IsInfoWorkPage());
    form.Action("actToolsCustomFields")->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("permission"), Qt::CaseInsensitive))
        << messages.first().toStdString();
    EXPECT_TRUE(file.Active());
    EXPECT_TRUE(TCustomFieldManager::Sole().GetFields(2).isEmpty());
    form.Action("actViewRefresh")->trigger();
    EXPECT_TRUE(form.CurrWorkPage()->IsInfoWorkPage());
    EXPECT_EQ(messages.size(), 1);
}

// The tray menu and the toolbar's Insert button offer a new record of each type of the edition, named as the type.
TEST_F(MainWindowTest, TheTrayAndTheInsertButtonOfferANewRecordOfEachType)
{
    TMainForm& form = Start();
    QStringList tray;
    for (QAction* item : form.TrayMenu()->actions())
        if (!item->isSeparator())
            tray << item->text();
    EXPECT_EQ(tray.mid(0, 3), (QStringList{"New Event", "New Task", "&New"}));
    auto* insert = qobject_cast<QToolButton*>(form.ToolBar()->widgetForAction(form.Action("actActionNewInfo")));
    ASSERT_TRUE(insert && insert->menu());
    ASSERT_EQ(insert->menu()->actions().size(), 2);
    EXPECT_EQ(insert->menu()->actions().at(1)->text(), "New Task");
    insert->menu()->actions().at(1)->trigger();
    form.TrayMenu()->actions().at(0)->trigger();
    EXPECT_EQ(ShownEditors(), (QStringList{"TTask", "TEvent"})) << "a new task, then a new event";
}

// The Actions menu's View Attachment lists the attachments of the list page's one selected record and opens the one
// chosen; without a record with attachments it is hidden and lists nothing.
TEST_F(MainWindowTest, ViewAttachmentListsAndOpensTheSelectedRecordsAttachments)
{
    RegisterInfoNavigatorCreators(true);
    TMainForm& form = Start();
    const QString gone = FRoot + QStringLiteral("/gone/");
    TqxAttachmentListEx files;
    files.AddLink(gone + QStringLiteral("agenda.pdf"));
    files.AddLink(gone + QStringLiteral("minutes.txt"));
    for (const auto& [name, attachments] : {std::pair{"Plain", QString()}, std::pair{"Review", files.AsDBString()}}) {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetName(QLatin1String(name));
        event->SetStartTime(EncodeDateTime(2024, 6, 3, 9, 0, 0, 0));
        event->SetEndTime(EncodeDateTime(2024, 6, 3, 10, 0, 0, 0));
        event->SetAttachments(attachments);
        event->Save();
    }
    form.ShowWorkPageByKind(TWorkPageKind::wpkInfo, 2);
    auto* list = dynamic_cast<TInfoViewBaseForm*>(form.CurrWorkPage());
    ASSERT_NE(list, nullptr);
    list->ShowAllInfos();
    QAction* item = form.Action("actActionInfoViewAttachment");
    QMenu* menu = form.Commands().SubMenu(QStringLiteral("actActionInfoViewAttachment"));
    const auto select = [&](const QString& ASubject) {
        TqxCustomGridView* view = list->CurrentView();
        view->ClearSelection();
        if (!ASubject.isEmpty()) {
            QAbstractItemModel* model = view->ItemView()->model();
            const int column = view->Columns().IndexOf(view->Columns().FindByFieldName("C_Subject"));
            for (int row = 0; row < model->rowCount(); ++row)
                if (model->index(row, column).data().toString() == ASubject) {
                    view->SetFocusedSourceRow(row);
                    view->SelectSourceRow(row, true);
                }
        }
        form.UpdateCommandsForPage();
        emit menu->aboutToShow();
        QStringList captions;
        for (QAction* entry : menu->actions())
            captions << entry->text();
        return captions;
    };
    const struct {
        QString Selected;
        bool Visible;
        QStringList Captions;
    } cases[] = {{QString(), false, {}}, {"Plain", false, {}}, {"Review", true, {"agenda.pdf", "minutes.txt"}}};
    for (const auto& c : cases) {
        EXPECT_EQ(select(c.Selected), c.Captions) << c.Selected.toStdString();
        EXPECT_EQ(item->isVisible(), c.Visible) << c.Selected.toStdString();
    }

    // The chosen file is opened: a link whose file is gone says so.
    QStringList messages;
    const TestSupport::TModalAnswerer answerer([&messages](QWidget* AWindow) {
        if (auto* box = qobject_cast<QMessageBox*>(AWindow))
            messages << box->text();
        AWindow->close();
    });
    menu->actions().at(1)->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(gone + QStringLiteral("minutes.txt"))) << messages.first().toStdString();
    // Another page has no record: the menu lists nothing.
    form.ShowWorkPageByKind(TWorkPageKind::wpkToday, TqxUtils::InvalidID);
    emit menu->aboutToShow();
    EXPECT_TRUE(menu->actions().isEmpty());
    EXPECT_FALSE(item->isVisible());
}

// A page whose state the commands cannot read (every update raises): the error shows once, not at every focus
// change, and the updates wait until the page or the file changes; then the error may show once more.
TEST_F(MainWindowTest, AnErrorWhileTheCommandsUpdateShowsOnceUntilThePageChanges)
{
    const TFakeNavigators navigators;
    TMainForm& form = Start();
    ASSERT_TRUE(form.NavBar()->SetActiveGroup(Group(K::nbpkEvents)));
    auto* page = dynamic_cast<TFakeListPage*>(form.CurrWorkPage());
    ASSERT_NE(page, nullptr);
    QStringList errors;
    const TestSupport::TModalAnswerer answerer([&errors](QWidget* AWindow) {
        if (auto* box = qobject_cast<QMessageBox*>(AWindow))
            errors << box->text();
        AWindow->close();
    });
    page->Failure = QStringLiteral("The file is damaged.");
    // Focus changes start the idle update again and again, and so does every box that shows and closes.
    QWidget* focusTargets[] = {form.NavBar(), form.LocateOrFilterBox(), page};
    for (int round = 0; round < 30; ++round) {
        focusTargets[round % 3]->setFocus();
        QApplication::processEvents();
    }
    ASSERT_TRUE(TestSupport::WaitFor([&errors] { return !errors.isEmpty(); }));
    QTest::qWait(200);
    EXPECT_EQ(errors, QStringList{"The file is damaged."}) << "shown once";

    // Another page: the updates run again; back on the damaged one the error shows one more time.
    ASSERT_TRUE(form.NavBar()->SetActiveGroup(Group(K::nbpkTasks)));
    EXPECT_TRUE(form.Action("actFileNew")->isVisible());
    ASSERT_TRUE(form.NavBar()->SetActiveGroup(Group(K::nbpkEvents)));
    for (int round = 0; round < 30; ++round) {
        focusTargets[round % 3]->setFocus();
        QApplication::processEvents();
    }
    QTest::qWait(200);
    EXPECT_EQ(errors.size(), 2);
}

// A page that reports a record change each time its state is read: a switch to it updates the commands without
// re-entering the update, and the report starts no further updates (reading what they read would report again).
TEST_F(MainWindowTest, APageReportingAChangeWhileItsStateIsReadNeitherReentersNorLoopsTheUpdates)
{
    const TFakeNavigators navigators;
    TMainForm& form = Start();
    ASSERT_TRUE(form.NavBar()->SetActiveGroup(Group(K::nbpkEvents)));
    auto* page = dynamic_cast<TFakeListPage*>(form.CurrWorkPage());
    ASSERT_NE(page, nullptr);
    page->ReportWhileRead = true;
    ASSERT_TRUE(form.NavBar()->SetActiveGroup(Group(K::nbpkTasks)));
    page->Reads = 0;
    ASSERT_TRUE(form.NavBar()->SetActiveGroup(Group(K::nbpkEvents)));
    ASSERT_EQ(form.CurrWorkPage(), page);
    EXPECT_TRUE(TestSupport::WaitFor([page] { return page->Reads > 0; }));
    EXPECT_TRUE(form.Action("actActionNewInfo")->isVisible());
    // Left alone, the page is read no more.
    QTest::qWait(300);
    const int reads = page->Reads;
    QTest::qWait(300);
    EXPECT_EQ(page->Reads, reads);
}

// Refresh reads the active group's navigator again, with the page.
TEST_F(MainWindowTest, RefreshRefreshesTheActiveNavigator)
{
    const TFakeNavigators navigators;
    TMainForm& form = Start();
    ASSERT_TRUE(form.NavBar()->SetActiveGroup(Group(K::nbpkEvents)));
    auto* navigator = dynamic_cast<TFakeNavigator*>(form.GetActiveNavigator());
    ASSERT_NE(navigator, nullptr);
    const int before = navigator->Refreshes;
    QAction* refresh = form.Action("actViewRefresh");
    ASSERT_TRUE(refresh->isVisible() && refresh->isEnabled());
    refresh->trigger();
    EXPECT_EQ(navigator->Refreshes, before + 1);
}
