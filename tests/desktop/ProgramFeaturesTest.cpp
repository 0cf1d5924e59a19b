// The program as main() runs it (its composition, its windows, its message loop), driven from inside its loop: what
// a user reaches there.
#include "DesktopFixture.h"

#include "AccessDBFileUpgrader.h"
#include "CalendarOptions.h"
#include "EditInfoAllFieldsFrame.h"
#include "GeneralFileOptions.h"
#include "GridViewSetting.h"
#include "InfoListPage.h"
#include "Kd3FirebirdDBFileUpgrader.h"
#include "KdDBFileMgr.h"
#include "KdDBFileUpgrader.h"
#include "KdDataFileEnvironment.h"
#include "KdDataMapperBase.h"
#include "KdFirebirdDBFile.h"
#include "KdUtils.h"
#include "TaskViewForm.h"
#include "ViewSetting.h"
#include "qxAttachmentOptions.h"
#include "qxCalendarStore.h"
#include "qxFIBDB.h"
#include "qxPasswordGeneratorOptions.h"
#include "qxScheduler.h"
#include "qxUniqueAppInstance.h"
#include "InfoObjectBase.h"
#include "CalendarForm.h"
#include "Event.h"
#include "Task.h"
#include "EditInfoBaseForm.h"
#include "EditInfoFormRegistry.h"
#include "FirebirdServer.h"
#include "HelpManager.h"
#include "NavBar.h"
#include "StartupForm.h"
#include "InfoNavigator.h"
#include "InfoViewBaseForm.h"
#include "Options.h"
#include "qxPasswordGeneratorForm.h"
#include "TarvinCalendarProgram.h"
#include "WorkPageShower.h"
#include "TestSupport.h"
#include "TipOfTheDayForm.h"
#include "qxTarvinSoftwareOptions.h"
#include "qxForms.h"
#include "qxDateEdit.h"
#include "qxEditControls.h"
#include "qxGridViews.h"
#include "qxShellUtils.h"
#include "qxStrUtils.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QStatusBar>
#include <QMenu>
#include <QToolBar>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QSignalBlocker>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class ProgramFeaturesTest : public DesktopTest {
protected:
    // Runs the program; ADrive runs from its message loop once the window has opened its file, then Exit ends it.
    // Answers the program's exit code.
    int RunProgram(std::function<void(TMainForm&)> ADrive)
    {
        TOptions::Sole().SetAllowMultipleInstances(true);
        // Asked again and again from the loop, never waiting inside it: the start-up may run events of its own
        // before the window shows, and a wait begun there would hold the start-up beneath it.
        QElapsedTimer clock;
        clock.start();
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [poll, clock, drive = std::move(ADrive)] {
            auto* form = dynamic_cast<TMainForm*>(Application::MainForm());
            const bool started = form && form->StartupFinished();
            if (!started && clock.elapsed() < TestSupport::EventDeadlineMs) {
                QTimer::singleShot(20, qApp, [poll] { (*poll)(); });
                return;
            }
            EXPECT_TRUE(started) << "the window opens its file";
            if (started)
                drive(*form);
            // A window the drive closed has ended the loop already.
            if (form && !form->Finalized())
                form->Action("actFileExit")->trigger();
            else if (!form)
                QApplication::quit();
        };
        QTimer::singleShot(0, qApp, [poll] { (*poll)(); });
        const int result = TTarvinCalendarProgram::Run({});
        *poll = nullptr;
        return result;
    }
    // The editor that shows, if any.
    static TEditInfoBaseForm* ShownEditor()
    {
        const TEditInfoFormRegistry& pool = TEditInfoFormRegistry::Sole();
        for (int i = 0; i < pool.FormCount(); ++i)
            if (pool.Form(i)->isVisible())
                return pool.Form(i);
        return nullptr;
    }
    static QStringList ActionNames(const QMenu* AMenu)
    {
        QStringList names;
        for (const QAction* action : AMenu->actions())
            if (!action->isSeparator())
                names << action->objectName();
        return names;
    }
};

// What a user sees of the window and the program's settings, one line for each part: the file, the page, the
// window, the navigation pane, each command's state and caption, the options, the calendar's date and view, the
// rows, expanded nodes and selection of every list and tree that shows, and the focus.
QStringList WindowState(TMainForm& AForm)
{
    QStringList lines;
    TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    lines << QStringLiteral("file %1 %2").arg(file ? file->FilePathName() : QString()).arg(file && file->Active());
    TWorkPageKind kind = TWorkPageKind::wpkInfo;
    int infoTypeID = 0;
    AForm.GetShownWorkPageKind(kind, infoTypeID);
    lines << QStringLiteral("page %1 %2 %3").arg(int(kind)).arg(infoTypeID).arg(quintptr(AForm.CurrWorkPage()));
    lines << QStringLiteral("window %1 %2 %3 %4 %5")
                 .arg(AForm.isVisible())
                 .arg(int(AForm.windowState()))
                 .arg(AForm.ToolBar()->isVisible())
                 .arg(AForm.findChild<QStatusBar*>() && AForm.findChild<QStatusBar*>()->isVisible())
                 .arg(AForm.windowTitle());
    const TNavBarGroup* group = AForm.NavBar()->ActiveGroup();
    lines
        << QStringLiteral("pane %1 %2").arg(group ? group->Name() : QString()).arg(AForm.NavBar()->LargeButtonCount());
    const TMainCommands& commands = AForm.Commands();
    for (int i = 0; i < commands.Count(); ++i) {
        const QAction* action = commands.Action(i);
        lines << QStringLiteral("command %1 %2%3%4 %5")
                     .arg(action->objectName())
                     .arg(int(action->isVisible()))
                     .arg(int(action->isEnabled()))
                     .arg(int(action->isChecked()))
                     .arg(action->text());
    }
    QFile options(TAppInfo::OptionsFile());
    lines << QStringLiteral("options %1")
                 .arg(QString::fromLatin1(options.open(QIODevice::ReadOnly) ? options.readAll().toBase64() : ""));
    if (auto* calendar = dynamic_cast<TCalendarForm*>(AForm.CurrWorkPage()))
        lines << QStringLiteral("calendar %1 %2")
                     .arg(double(calendar->GetSelectedDate()))
                     .arg(int(calendar->CalendarViewKind()));
    for (const QAbstractItemView* view : AForm.findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() || !view->model())
            continue;
        const QAbstractItemModel& model = *view->model();
        const auto* tree = qobject_cast<const QTreeView*>(view);
        QStringList rows;
        const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& AParent) {
            for (int row = 0; row < model.rowCount(AParent); ++row) {
                const QModelIndex index = model.index(row, 0, AParent);
                const bool expanded = tree && tree->isExpanded(index);
                QStringList cells;
                for (int column = 0; column < model.columnCount(AParent); ++column) {
                    const QModelIndex cell = model.index(row, column, AParent);
                    cells << cell.data().toString() + (cell.data(Qt::DecorationRole).isValid() ? "*" : "") +
                                 cell.data(Qt::CheckStateRole).toString();
                }
                rows << cells.join(QLatin1Char(',')) + (expanded ? QStringLiteral("+") : QString());
                if (expanded)
                    walk(index);
            }
        };
        walk(QModelIndex());
        lines << QStringLiteral("view %1 %2 [%3] selected %4 current %5")
                     .arg(QString::fromLatin1(view->metaObject()->className()))
                     .arg(view->objectName())
                     .arg(rows.join(QLatin1Char('|')))
                     .arg(view->selectionModel() ? view->selectionModel()->selectedIndexes().size() : 0)
                     .arg(view->currentIndex().row());
    }
    lines << QStringLiteral("locate %1").arg(AForm.LocateOrFilterBox()->currentText());
    const QWidget* focus = QApplication::focusWidget();
    lines << QStringLiteral("focus %1 %2")
                 .arg(focus ? QString::fromLatin1(focus->metaObject()->className()) : QString())
                 .arg(focus ? focus->objectName() : QString());
    return lines;
}

// Whether a user reaches the command: it shows and is enabled, and so is one of the submenus of the table that hold
// it, when it lies in one.
bool Offered(const TMainCommands& ACommands, const QAction* AAction)
{
    if (!AAction->isVisible() || !AAction->isEnabled())
        return false;
    bool inSubMenu = false;
    for (int i = 0; i < ACommands.Count(); ++i) {
        const QAction* subMenu = ACommands.Action(i);
        if (subMenu->menu() && subMenu->menu()->actions().contains(const_cast<QAction*>(AAction))) {
            inSubMenu = true;
            if (Offered(ACommands, subMenu))
                return true;
        }
    }
    return !inSubMenu;
}

// The windows of the program that show, menus and tips aside.
QList<QPointer<QWidget>> ShownWindows()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && !qobject_cast<QMenu*>(window) && !window->inherits("QTipLabel"))
            windows << window;
    return windows;
}

}  // namespace

// What the window offers with a file open: the tip at start-up, the file and view commands that open their windows,
// the help in the tray, and the popups of the list page and its groups.
TEST_F(ProgramFeaturesTest, TheStartedProgramShowsTheTipAndReachesEveryBuiltWindow)
{
    TOptions::Sole().SetShowTipsAtStartup(true);
    const int result = RunProgram([](TMainForm& AForm) {
        EXPECT_TRUE(TestSupport::WaitFor([] { return TTipOfTheDayForm::Current() != nullptr; })) << "the tip";
        delete TTipOfTheDayForm::Current();

        // Each command opens a modal window of its own.
        struct TCase {
            const char* Command;
            const char* Window;
        };
        for (const TCase& c : std::vector<TCase>{{"actFileSaveAsTarvinPIMFile", "QFileDialog"},
                                                 {"actToolsSpellingOptions", "TqxSpellOptionsForm"}}) {
            QAction* action = AForm.Action(QLatin1String(c.Command));
            ASSERT_TRUE(action->isVisible() && action->isEnabled()) << c.Command;
            QStringList shown;
            {
                const TestSupport::TModalAnswerer answerer([&shown, &c](QWidget* AWindow) {
                    shown << QString::fromLatin1(AWindow->inherits(c.Window) ? c.Window
                                                                             : AWindow->metaObject()->className());
                    AWindow->close();
                });
                action->trigger();
            }
            EXPECT_EQ(shown.value(0), QLatin1String(c.Window)) << c.Command;
        }

        // The reminders window is the program's own.
        QAction* reminders = AForm.Action("actViewReminder");
        ASSERT_TRUE(reminders->isVisible() && reminders->isEnabled());
        reminders->trigger();
        const auto remindersShown = [] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->inherits("TReminderForm") && window->isVisible())
                    return true;
            return false;
        };
        EXPECT_TRUE(TestSupport::WaitFor(remindersShown)) << "the reminders window shows";

        // Help in the tray, as in the Help menu.
        EXPECT_TRUE(ActionNames(AForm.TrayMenu()).contains("actHelpContents"));

        // The Events list shows the window's record and details popups, its groups the group popup.
        AForm.ShowWorkPageByKind(TWorkPageKind::wpkInfo, 2);
        auto* list = dynamic_cast<TInfoViewBaseForm*>(AForm.CurrWorkPage());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->ListPopupMenu(), AForm.RecordPopup());
        EXPECT_EQ(list->DetailsPopupMenu(), AForm.DetailsPopup());
        auto* navigator = dynamic_cast<IInfoNavigator*>(AForm.GetActiveNavigator());
        ASSERT_NE(navigator, nullptr);
        EXPECT_EQ(navigator->GetPopupMenu(), AForm.FolderPopup());
    });
    EXPECT_EQ(result, 0);
}

// A field added in the Custom Fields dialog of the Events and of the Tasks list: the new record's editor offers
// Help and shows the field on its Details tab.
TEST_F(ProgramFeaturesTest, TheEditorsOfferHelpAndTheirDetailsTabHoldsTheCustomFields)
{
    TOptions::Sole().SetShowTipsAtStartup(false);
    const int result = RunProgram([](TMainForm& AForm) {
        for (const int infoType : {2, 3}) {
            AForm.ShowWorkPageByKind(TWorkPageKind::wpkInfo, infoType);
            {
                const TestSupport::TModalAnswerer answerer([](QWidget* AWindow) {
                    if (AddRoomCustomField(AWindow))
                        return;
                    ADD_FAILURE() << AWindow->metaObject()->className() << " " << AWindow->windowTitle().toStdString();
                    AWindow->close();
                });
                AForm.Action("actToolsCustomFields")->trigger();
            }
            ASSERT_TRUE(TestSupport::WaitFor([&AForm, infoType] {
                auto* list = dynamic_cast<TInfoViewBaseForm*>(AForm.CurrWorkPage());
                return list && AForm.CurrInfoTypeID() == infoType;
            })) << infoType;
            QAction* newInfo = AForm.Action("actActionNewInfo");
            ASSERT_TRUE(newInfo->isVisible() && newInfo->isEnabled()) << infoType;
            newInfo->trigger();
            TEditInfoBaseForm* editor = nullptr;
            ASSERT_TRUE(TestSupport::WaitFor([&editor] { return (editor = ShownEditor()) != nullptr; })) << infoType;
            const QAction* help = editor->findChild<QAction*>(QStringLiteral("actHelpContents"));
            ASSERT_NE(help, nullptr);
            EXPECT_TRUE(help->isVisible() && help->isEnabled()) << infoType;
            const QWidget* details = editor->findChild<QWidget*>(QStringLiteral("tsDetails"));
            ASSERT_NE(details, nullptr) << infoType;
            QStringList rows;
            for (const TqxPropertyGrid* grid : details->findChildren<TqxPropertyGrid*>())
                for (int i = 0; i < grid->topLevelItemCount(); ++i)
                    rows << grid->topLevelItem(i)->text(0);
            EXPECT_TRUE(rows.contains(QStringLiteral("Room"))) << rows.join(", ").toStdString();
            editor->close();
            ASSERT_TRUE(TestSupport::WaitFor([editor] { return !editor->isVisible(); }));
        }
    });
    EXPECT_EQ(result, 0);
}

// The Calendar page's Actions menu names each command once; the toolbar has the file's New and the record's New,
// named after the record type.
TEST_F(ProgramFeaturesTest, TheCalendarPagesActionsMenuNamesEachCommandOnce)
{
    TOptions::Sole().SetShowTipsAtStartup(false);
    const int result = RunProgram([](TMainForm& AForm) {
        ASSERT_TRUE(AForm.CurrWorkPage() && AForm.CurrWorkPage()->IsCalendarWorkPage());
        auto* actions = AForm.findChild<QMenu*>(QStringLiteral("miActions"));
        ASSERT_NE(actions, nullptr);
        emit actions->aboutToShow();
        QStringList texts;
        for (const QAction* action : actions->actions())
            if (!action->isSeparator() && action->isVisible())
                texts << TStrUtils::StripHotkey(action->text());
        for (const QString& text : texts)
            EXPECT_EQ(texts.count(text), 1) << text.toStdString() << " in " << texts.join(", ").toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("New Event")));
        QStringList buttons;
        for (const char* name : {"actFileNew", "actActionNewInfo"}) {
            const QAction* action = AForm.Action(QLatin1String(name));
            if (action->isVisible() && AForm.ToolBar()->widgetForAction(const_cast<QAction*>(action)))
                buttons << TStrUtils::StripHotkey(action->text());
        }
        EXPECT_EQ(buttons, (QStringList{"New...", "New Event"}));
    });
    EXPECT_EQ(result, 0);
}

// A language chosen in the Tools menu reaches the drop-down of an open editor's date boxes.
TEST_F(ProgramFeaturesTest, ALanguageSwitchTranslatesTheDateBoxesOfAnOpenEditor)
{
    TestSupport::WriteFile(FProgram + QStringLiteral("Language/German.lng"),
                           "\xEF\xBB\xBF[General]\r\nLangID=07\r\n[qxStrings]\r\nDatePopupToday=Heute\r\n"
                           "DatePopupClear=Leeren\r\n");
    TOptions::Sole().SetShowTipsAtStartup(false);
    const int result = RunProgram([](TMainForm& AForm) {
        AForm.ShowWorkPageByKind(TWorkPageKind::wpkInfo, 2);
        AForm.Action("actActionNewInfo")->trigger();
        TEditInfoBaseForm* editor = nullptr;
        ASSERT_TRUE(TestSupport::WaitFor([&editor] { return (editor = ShownEditor()) != nullptr; }));
        const QList<TqxDateEditBase*> dates = editor->findChildren<TqxDateEditBase*>();
        ASSERT_FALSE(dates.isEmpty());
        ASSERT_FALSE(AForm.LanguageMenu()->actions().isEmpty());
        AForm.LanguageMenu()->actions().first()->trigger();
        for (const TqxDateEditBase* date : dates) {
            if (date->DateEdit()) {
                EXPECT_EQ(date->DateEdit()->TodayButton()->text(), "Heute") << date->objectName().toStdString();
                EXPECT_EQ(date->DateEdit()->ClearButton()->text(), "Leeren");
            }
            if (date->PopupControl()) {
                EXPECT_EQ(date->PopupControl()->TodayButton()->text(), "Heute");
            }
        }
        editor->close();
    });
    EXPECT_EQ(result, 0);
}

// The first start of the network installation makes its new file on the local server; the Users dialog then opens
// for the administrator to add the file's users, and the program goes on with the file when it closes.
TEST_F(ProgramFeaturesTest, ANewNetworkFileOpensTheUsersDialog)
{
    TestSupport::TFirebirdServer& server = TestSupport::Server();
    TestSupport::WriteFile(TAppInfo::NetworkEditionFile(), "[Network]\r\n");
    ASSERT_TRUE(TOptions::Sole().NetworkVersion());
    TTwOptions::Sole().SetDBPort(server.Port());
    TTwOptions::Sole().SetSYSDBAPassword(server.AdminPassword());
    TOptions::Sole().SetShowTipsAtStartup(false);
    QStringList shown;
    const TestSupport::TModalAnswerer answerer([&shown](QWidget* AWindow) {
        shown << QString::fromLatin1(AWindow->metaObject()->className());
        AWindow->close();
    });
    const int result = RunProgram([&shown](TMainForm&) {
        EXPECT_TRUE(TestSupport::WaitFor([&shown] { return shown.contains(QStringLiteral("TUserManagerForm")); }))
            << shown.join(", ").toStdString();
        EXPECT_TRUE(TKdDBFileBase::Sole().Active());
        EXPECT_TRUE(TKdDBFileBase::Sole().NetworkMode());
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(shown, QStringList{"TUserManagerForm"});
}

// Every command of the table has a handler of the window or only opens its submenu, and on every page the edition
// offers, each command a user reaches there is one of these, and its handler does something a user sees: a window
// opens (it is recorded and closed), the window's, a page's or a record's state changes, or an address goes to the
// browser. A command that does none of that fails. Exit comes last, once: it ends the program.
TEST_F(ProgramFeaturesTest, EveryCommandOfferedOnEveryPageHasAHandlerThatDoesSomething)
{
    // The effect of these shows only after a change made outside the window: they are tried elsewhere.
    const QStringList effectElsewhere = {
        // Reads the file again for what another program changed in it (RefreshRefreshesTheActiveNavigator).
        "actViewRefresh",
    };
    TOptions::Sole().SetShowTipsAtStartup(false);
    // The help the program installs beside itself.
    TestSupport::WriteFile(THelpManager::HelpFolder() + QStringLiteral("/index.html"), "<html></html>");
    QStringList opened;
    TShellUtils::SetDesktopOpener([&opened](const QUrl& AUrl) {
        opened << AUrl.toString();
        return true;
    });
    const auto noOpener = qScopeGuard([] { TShellUtils::SetDesktopOpener({}); });
    bool ended = false;
    const int result = RunProgram([&opened, &ended, &effectElsewhere](TMainForm& AForm) {
        const TMainCommands& commands = AForm.Commands();
        const auto known = [&AForm](const QString& AName) {
            return AForm.HasCommandHandler(AName) || TMainForm::SubMenuOnlyCommands().contains(AName);
        };
        for (int i = 0; i < commands.Count(); ++i)
            EXPECT_TRUE(known(commands.Action(i)->objectName())) << commands.Action(i)->objectName().toStdString();
        const QString path = TKdDBFileBase::Sole().FilePathName();
        // Two events, two tasks and three deleted events, so that the record commands and the locate box have
        // something to work on on each list.
        for (const char* name : {"Alpha", "Walk"}) {
            TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
            event->SetName(QLatin1String(name));
            event->SetStartTime(EncodeDateTime(2024, 6, 3, 9, 0, 0, 0));
            event->SetEndTime(EncodeDateTime(2024, 6, 3, 10, 0, 0, 0));
            event->Save();
            TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
            task->SetName(QLatin1String(name));
            task->Save();
        }
        // The recycle bin's Undelete takes one of them back.
        for (const char* name : {"Alpha gone", "Beta gone", "Walk gone"}) {
            TDomainPtr<TEvent> deleted = TDomainObject::Create<TEvent>();
            deleted->SetName(QLatin1String(name));
            deleted->SetStartTime(EncodeDateTime(2024, 6, 4, 9, 0, 0, 0));
            deleted->SetEndTime(EncodeDateTime(2024, 6, 4, 10, 0, 0, 0));
            deleted->SetDeletedFlag(true);
            deleted->Save();
        }

        // Each window a command opens is recorded and closed; the chooser that follows a closed file opens the
        // file again from its recent files.
        QStringList modals;
        const TestSupport::TModalAnswerer answerer([&modals](QWidget* AWindow) {
            modals << QString::fromLatin1(AWindow->metaObject()->className());
            if (auto* chooser = qobject_cast<TStartupForm*>(AWindow);
                chooser && !chooser->RecentFilesPopupMenu()->actions().isEmpty()) {
                chooser->RecentFilesPopupMenu()->actions().first()->trigger();
                return;
            }
            AWindow->close();
        });

        TWorkPageKindInfoDynArray pages;
        GetWorkPageKindInfos(pages);
        ASSERT_GE(pages.size(), 5);
        for (const TWorkPageKindInfo& page : pages) {
            const std::string caption = page.WorkPageCaption.toStdString();
            const auto showPage = [&AForm, &page] {
                if (!AForm.isVisible() || AForm.isMinimized())
                    AForm.showNormal();
                // What an earlier command or the file's start showed beside the window goes.
                for (const QPointer<QWidget>& window : ShownWindows())
                    if (window != &AForm) {
                        window->close();
                        if (window && window->isVisible())
                            window->hide();
                    }
                AForm.ShowWorkPageByKind(page.WorkPageKind, page.InfoTypeID);
                // A name to locate or filter by.
                // A name to locate or filter by, typed without its locating yet.
                if (dynamic_cast<TInfoViewBaseForm*>(AForm.CurrWorkPage())) {
                    const QSignalBlocker typed(AForm.LocateOrFilterBox());
                    AForm.LocateOrFilterBox()->setEditText(QStringLiteral("Walk"));
                }
                // The calendar away from today (a reopened file shows today), so that Today has a way to go.
                if (auto* calendar = dynamic_cast<TCalendarForm*>(AForm.CurrWorkPage());
                    calendar && int(calendar->GetSelectedDate()) == int(Date()))
                    calendar->GotoDate(int(Date()) + 40);
                AForm.UpdateCommandsForPage();
            };
            showPage();
            ASSERT_NE(AForm.CurrWorkPage(), nullptr) << caption;
            int offered = 0;
            for (int i = 0; i < commands.Count(); ++i) {
                QAction* action = commands.Action(i);
                const QString name = action->objectName();
                if (!action->isVisible() || !action->isEnabled())
                    continue;
                ++offered;
                EXPECT_TRUE(known(name)) << caption << ": " << name.toStdString();
                if (!Offered(commands, action) || action->menu() || name == QLatin1String("actFileExit") ||
                    effectElsewhere.contains(name))
                    continue;
                // A choice already made (the view, the mode, the sort order, the page its check stands for) is
                // made again: nothing needs to change.
                const bool chosen = action->isCheckable() && action->isChecked();
                const QStringList before = WindowState(AForm);
                const QList<QPointer<QWidget>> windowsBefore = ShownWindows();
                modals.clear();
                opened.clear();
                action->trigger();
                QApplication::processEvents();
                QStringList windows;
                for (const QPointer<QWidget>& window : ShownWindows())
                    if (!windowsBefore.contains(window)) {
                        windows << QString::fromLatin1(window->metaObject()->className());
                        window->close();
                        if (window && window->isVisible())
                            window->hide();
                    }
                QApplication::processEvents();
                const QStringList after = WindowState(AForm);
                bool changed = false;
                for (const QString& line : after)
                    changed = changed || !before.contains(line);
                EXPECT_TRUE(chosen || changed || !modals.isEmpty() || !windows.isEmpty() || !opened.isEmpty())
                    << caption << ": " << name.toStdString() << " does nothing a user sees\n"
                    << before.filter(QRegularExpression("^(view|locate|page)")).join('\n').toStdString();
                ASSERT_TRUE(TKdDBFileBase::Sole().Active()) << caption << ": " << name.toStdString();
                EXPECT_EQ(TKdDBFileBase::Sole().FilePathName(), path) << name.toStdString();
                showPage();
            }
            EXPECT_GT(offered, 10) << caption;
        }
        // Exit ends the program: the window closes.
        QAction* exit = AForm.Action("actFileExit");
        ASSERT_TRUE(exit->isVisible() && exit->isEnabled());
        exit->trigger();
        ended = TestSupport::WaitFor([&AForm] { return AForm.Finalized(); });
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(ended);
}

// File > Connect to Server: the dialog's Help button is enabled and opens the help in the browser; cancelled, the
// chooser opens the last file again.
TEST_F(ProgramFeaturesTest, TheConnectToServerDialogsHelpOpensTheHelp)
{
    TOptions::Sole().SetShowTipsAtStartup(false);
    const QString help = THelpManager::HelpFolder() + QStringLiteral("/index.html");
    TestSupport::WriteFile(help, "<html></html>");
    QStringList opened;
    TShellUtils::SetDesktopOpener([&opened](const QUrl& AUrl) {
        opened << AUrl.toLocalFile();
        return true;
    });
    const auto noOpener = qScopeGuard([] { TShellUtils::SetDesktopOpener({}); });
    const int result = RunProgram([&opened, &help](TMainForm& AForm) {
        bool helpEnabled = false;
        bool connectShown = false;
        const TestSupport::TModalAnswerer answerer([&](QWidget* AWindow) {
            if (AWindow->inherits("TConnectToServerForm")) {
                connectShown = true;
                auto* button = AWindow->findChild<QPushButton*>(QStringLiteral("btnHelp"));
                helpEnabled = button && button->isEnabled();
                if (helpEnabled)
                    button->click();
                AWindow->close();
                return;
            }
            if (auto* chooser = qobject_cast<TStartupForm*>(AWindow)) {
                // The chooser starts the connect dialog by itself.
                EXPECT_TRUE(TestSupport::WaitFor([&connectShown] { return connectShown; }));
                ASSERT_FALSE(chooser->RecentFilesPopupMenu()->actions().isEmpty());
                chooser->RecentFilesPopupMenu()->actions().first()->trigger();
                return;
            }
            ADD_FAILURE() << AWindow->metaObject()->className();
            AWindow->close();
        });
        QAction* connect = AForm.Action("actFileConnectToServer");
        ASSERT_TRUE(connect->isVisible() && connect->isEnabled());
        connect->trigger();
        EXPECT_TRUE(connectShown);
        EXPECT_TRUE(helpEnabled);
        EXPECT_EQ(opened, QStringList{help});
        EXPECT_TRUE(TKdDBFileBase::Sole().Active());
    });
    EXPECT_EQ(result, 0);
}

// The password generator is left out of this edition's Tools menu; its command, as the full edition offers it, opens
// the generator with the program's settings and keeps what the user changed there.
TEST_F(ProgramFeaturesTest, ThePasswordGeneratorIsHiddenAndItsCommandKeepsTheChangedLength)
{
    TOptions::Sole().SetShowTipsAtStartup(false);
    const int result = RunProgram([](TMainForm& AForm) {
        QAction* generator = AForm.Action("actToolsPasswordGenerator");
        EXPECT_FALSE(generator->isVisible());
        int shownLength = 0;
        {
            const TestSupport::TModalAnswerer answerer([&shownLength](QWidget* AWindow) {
                auto* form = qobject_cast<TqxPasswordGeneratorForm*>(AWindow);
                ASSERT_NE(form, nullptr) << AWindow->metaObject()->className();
                shownLength = form->edtPasswordLength->value();
                form->edtPasswordLength->setValue(12);
                AWindow->close();
            });
            generator->trigger();
        }
        EXPECT_EQ(shownLength, 8);
        EXPECT_EQ(TOptions::Sole().PasswordGeneratorOptions().PasswordLength, 12);
    });
    EXPECT_EQ(result, 0);
}

// Every hook and seam the libraries declare is installed by the program's own composition, save the test seams
// whose empty default is the product's behaviour (they stay empty here, so the product runs that default).
TEST_F(ProgramFeaturesTest, TheStartedProgramLeavesNoHookOrSeamEmpty)
{
    TOptions::Sole().SetShowTipsAtStartup(false);
    const int result = RunProgram([](TMainForm& AForm) {
        struct THook {
            const char* Name;
            bool Installed;
        };
        const TKdDBFileHooks& file = TKdDBFileBase::Hooks();
        const TInfoObjectHooks& record = TInfoObject::Hooks();
        const TKdDBFileMgrSeams& manager = TKdDBFileMgr::Seams();
        const TAccessDBFileUpgraderHooks& access = TAccessDBFileUpgrader::Hooks();
        const TKdFirebirdDBFileHooks& firebird = TKdFirebirdDBFile::FirebirdHooks();
        TWorkPageKindInfoDynArray pages;
        GetWorkPageKindInfos(pages);
        const bool eventsPage = std::any_of(pages.begin(), pages.end(), [](const TWorkPageKindInfo& APage) {
            return APage.WorkPageKind == TWorkPageKind::wpkInfo && APage.InfoTypeID == 2;
        });
        bool connection = false;
        try {
            connection = &KdConnection() != nullptr;
        } catch (const std::exception&) {
        }
        const std::vector<THook> hooks = {
            {"TKdDBFileBase AutoBackup", bool(file.AutoBackup)},
            {"TKdDBFileBase EncryptFileConfirmation", bool(file.EncryptFileConfirmation)},
            {"TKdDBFileBase NetworkVersion", bool(file.NetworkVersion)},
            {"TKdDBFileBase TemplateFile", bool(file.TemplateFile)},
            {"TKdDBFileBase LoadLoginUser", bool(file.LoadLoginUser)},
            {"TKdDBFileBase EncryptFile", bool(file.EncryptFile)},
            {"TKdDBFileBase AutoBackupFile", bool(file.AutoBackupFile)},
            {"TKdDBFileBase AppStatusShower", bool(file.AppStatusShower) && file.AppStatusShower() != nullptr},
            {"TKdDBFileBase SavePasswordForHistoryFile", bool(file.SavePasswordForHistoryFile)},
            {"TKdDBFileBase CalendarGUIDs", bool(file.CalendarGUIDs)},
            {"TKdDBFileBase DefaultCalendarTaskPaneGridViewSetting", bool(file.DefaultCalendarTaskPaneGridViewSetting)},
            {"TKdDBFileBase DefaultGlobalSearchResultGridViewSetting",
             bool(file.DefaultGlobalSearchResultGridViewSetting)},
            {"TInfoObject CanDeleteInfoObject", bool(record.CanDeleteInfoObject)},
            {"TInfoObject CanUnDeleteInfoObject", bool(record.CanUnDeleteInfoObject)},
            {"TInfoObject InfoDefaultPrivate", bool(record.InfoDefaultPrivate)},
            {"TInfoObject BooleanCustomFieldNames", bool(record.BooleanCustomFieldNames)},
            {"TInfoObject IsDefaultFolder", bool(record.IsDefaultFolder)},
            {"TInfoObject IsOneOfChildFolders", bool(record.IsOneOfChildFolders)},
            {"TInfoObject ContactClass", record.ContactClass != nullptr},
            {"TKdDBFileMgr ToBeOpenedFile", bool(manager.ToBeOpenedFile)},
            {"TKdDBFileMgr IsCurrentGenerationFile", bool(manager.IsCurrentGenerationFile)},
            {"TKdDBFileMgr UpgradeFile", bool(manager.UpgradeFile)},
            {"TKdDBFileMgr KdDBFileFilter", bool(manager.KdDBFileFilter)},
            {"TKdDBFileMgr AdjustNewFileName", bool(manager.AdjustNewFileName)},
            {"TKdDBFileMgr RepairFile", bool(manager.RepairFile)},
            {"TKdDBFileMgr FileRepairWizard", bool(manager.FileRepairWizard)},
            {"TKdDBFileMgr ConnectToServerDialog", bool(manager.ConnectToServerDialog)},
            {"TKdDBFileMgr ShowConnectToServerHelp", bool(manager.ShowConnectToServerHelp)},
            {"TAccessDBFileUpgrader IsWeatherIconKind", bool(access.IsWeatherIconKind)},
            {"TAccessDBFileUpgrader StickyNoteSettings", bool(access.StickyNoteSettings)},
            {"TAccessDBFileUpgrader NextOccurrence", bool(access.NextOccurrence)},
            {"TKd3FirebirdDBFileUpgrader AddContactCustomFields",
             bool(TKd3FirebirdDBFileUpgrader::Hooks().AddContactCustomFields)},
            {"TKdFirebirdDBFile ReEncipherRecordSecrets", bool(firebird.ReEncipherRecordSecrets)},
            {"TKdFirebirdDBFile SetUpLocalServer", bool(firebird.SetUpLocalServer)},
            {"TKdDataFileEnvironment UserPasswordCipherKey",
             !TKdDataFileEnvironment::Current().UserPasswordCipherKey().isEmpty()},
            {"TEditInfoAllFieldsFrame CreateInfoAllFieldsFrameHook",
             bool(TEditInfoAllFieldsFrame::CreateInfoAllFieldsFrameHook())},
            {"TTaskViewForm HoldRemindersWindow", bool(TTaskViewForm::HoldRemindersWindow())},
            {"TUniqueAppInstance RestoreMainFormHook", bool(TUniqueAppInstance::InstalledRestoreMainFormHook())},
            {"TGridViewSetting SortInfoFactory", bool(TGridViewSetting::InstalledSortInfoFactory())},
            {"TqxFIBConnection LostConnectionHandler", bool(TqxFIBConnection::InstalledLostConnectionHandler())},
            {"TKdUtils AppTitleShower", bool(TKdUtils::InstalledAppTitleShower())},
            {"SchedulerDayTextHook", bool(InstalledSchedulerDayTextHook())},
            {"InfoListPageClassOf", bool(InfoListPageClassOf())},
            {"InfoTypeWorkPageDescriber", eventsPage},
            {"KdConnectionGetter", connection},
            {"FileOptionsObjectFactory", TGeneralFileOptions::Current() != nullptr},
            {"AttachmentOptionsProvider", GetAttachmentOptions() != nullptr},
            {"CalendarStoreGetter", GetCalendarStore() != nullptr},
            {"CalendarOptionsGetter",
             TCalendarOptionsFactory::GetCalendarOptions() == static_cast<ICalendarOptions*>(&TOptions::Sole())},
            {"DefaultGridViewSettingProvider",
             !TViewSetting::DefaultGridViewSetting(AsInfoClass(TEvent::ClassType())).isEmpty()},
        };
        for (const THook& hook : hooks)
            EXPECT_TRUE(hook.Installed) << hook.Name;

        // The password generator's settings are the program's.
        TqxPasswordGeneratorOptions generator;
        generator.PasswordLength = 13;
        TOptions::Sole().SetPasswordGeneratorOptions(generator);
        EXPECT_EQ(LoadPasswordGeneratorOptions().PasswordLength, 13);
        generator.PasswordLength = 14;
        SavePasswordGeneratorOptions(generator);
        EXPECT_EQ(TOptions::Sole().PasswordGeneratorOptions().PasswordLength, 14);
        // A link of another kind than the web's or mail's is opened only when the user agrees.
        QStringList asked;
        {
            const TestSupport::TModalAnswerer answerer([&asked](QWidget* AWindow) {
                asked << QString::fromLatin1(AWindow->metaObject()->className());
                AWindow->close();
            });
            EXPECT_FALSE(TShellUtils::OpenURL(QStringLiteral("ftp://files.invalid/agenda.txt")));
        }
        EXPECT_EQ(asked.size(), 1) << "the confirm-open question";

        // The test seams: empty, each runs the product's own behaviour.
        const std::vector<THook> seams = {
            // The upgrade dialog, the target's save dialog, the source's login, a message box, the file system's
            // type: the defaults are the windows and the check a user meets.
            {"TKdDBFileUpgrader ExecuteDialog", bool(TKdDBFileUpgrader::Hooks().ExecuteDialog)},
            {"TKdDBFileUpgrader AskTargetFile", bool(TKdDBFileUpgrader::Hooks().AskTargetFile)},
            {"TKdDBFileUpgrader AskPassword", bool(TKdDBFileUpgrader::Hooks().AskPassword)},
            {"TKdDBFileUpgrader ShowMessage", bool(TKdDBFileUpgrader::Hooks().ShowMessage)},
            {"TKdDBFileUpgrader IsOnNetworkDrive", bool(TKdDBFileUpgrader::Hooks().IsOnNetworkDrive)},
            // The large-attachment prompt is the default.
            {"TAccessDBFileUpgrader EmbedLargeFile", bool(access.EmbedLargeFile)},
            // The Yes/No box is the default.
            {"TKdDBFileBase AskYesNo", bool(file.AskYesNo)},
        };
        for (const THook& seam : seams)
            EXPECT_FALSE(seam.Installed) << seam.Name;
        // Seams with no reader, whose default is the product's too: TShellUtils::SetDesktopOpener (the desktop
        // opens the address; this test program records instead), SetNowProvider (the clock), SetRemovableDrive-
        // Provider (the mounted drives), TSystemd::RegisterSoleFactory (the system's service manager),
        // TqxAccessConnection::SetReaderFactory (the Access file reader), TRVPrint::SetPrinterInstalledHook (the
        // system's printers), Application::SetExceptionHandler (the error in a message box; only the tray program
        // installs its own), SetPortInUseTest (the tray program's port check).
        (void)AForm;
    });
    EXPECT_EQ(result, 0);
}
