// The program as main() runs it (its composition, its windows, its message loop), driven from inside its loop: what
// a user reaches there.
#include "DesktopFixture.h"

#include "EditInfoBaseForm.h"
#include "EditInfoFormRegistry.h"
#include "InfoNavigator.h"
#include "InfoViewBaseForm.h"
#include "Options.h"
#include "TarvinCalendarProgram.h"
#include "TestSupport.h"
#include "TipOfTheDayForm.h"
#include "qxForms.h"
#include "qxDateEdit.h"
#include "qxEditControls.h"
#include "qxGridViews.h"
#include "qxStrUtils.h"

#include <QApplication>
#include <QMenu>
#include <QToolBar>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class ProgramFeaturesTest : public DesktopTest {
protected:
    // Runs the program; ADrive runs from its message loop once the window has opened its file, then Exit ends it.
    // Answers the program's exit code.
    int RunProgram(std::function<void(TMainForm&)> ADrive)
    {
        TOptions::Sole().SetAllowMultipleInstances(true);
        QTimer::singleShot(0, qApp, [drive = std::move(ADrive)] {
            TMainForm* form = nullptr;
            const bool started = TestSupport::WaitFor([&form] {
                form = dynamic_cast<TMainForm*>(Application::MainForm());
                return form && form->StartupFinished();
            });
            EXPECT_TRUE(started) << "the window opens its file";
            if (started)
                drive(*form);
            if (form)
                form->Action("actFileExit")->trigger();
            else
                QApplication::quit();
        });
        return TTarvinCalendarProgram::Run({});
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
