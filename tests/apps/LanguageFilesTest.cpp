// The language files the program ships (resources/language): English.lng holds the designed texts of the windows a
// user works through and the two catalogues' defaults, as the program itself would write them from its windows;
// Chinese_Simpl.lng translates only entries that exist, with the catalogues' placeholders kept, so no window reads
// a stale name and no formatted message raises. The English file is made by starting the program on a new data
// file under a fixed clock, showing every page, dialog and editor of this edition and letting the language manager
// write each window's designed texts; TARVIN_WRITE_ENGLISH_LNG=<file> writes that file (tools/gen_english_lng).
#include "ShellFixture.h"
#include "TarvinCalendarProgram.h"

#include "CalendarForm.h"
#include "CalendarMgr.h"
#include "CalendarOptionsFrame.h"
#include "EditEventForm.h"
#include "EditInfoFormRegistry.h"
#include "EditTaskForm.h"
#include "ConnectToServerForm.h"
#include "EditorsRegistration.h"
#include "Event.h"
#include "EventTaskUtils.h"
#include "ExchangeRegistration.h"
#include "HelpManager.h"
#include "ImportHolidaysForm.h"
#include "KdTips.h"
#include "KdRSStore.h"
#include "Local.h"
#include "MainForm.h"
#include "OptionsForm.h"
#include "QueryEventKindBaseForm.h"
#include "RecurrenceInfo.h"
#include "Task.h"
#include "qxBaseForm.h"
#include "qxDateTime.h"
#include "qxLanguageIniFile.h"
#include "qxRSStore.h"
#include "qxWindowLocalizer.h"

#include <QApplication>
#include <QDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QCheckBox>
#include <map>

namespace {

QString SourceFile(const QString& ARelative) { return QStringLiteral(TARVIN_SOURCE_DIR "/") + ARelative; }

// One section's entries in the order the window's walk meets them.
using TEntries = std::vector<std::pair<QString, QString>>;
using TSections = std::map<QString, TEntries, std::less<>>;

// Texts the walk finds that the program fills in from data at run time (the window's title, dates, counts, the data
// file, users, fonts, labels, lists of record types, columns and groups): they are no designed texts and a language
// file must not put them back ("*" stands for any text).
const QStringList NotDesigned = {
    "TMainForm/MainForm",
    "TMainForm/lblNavBarHeader",
    "TMainForm/cbLocateOrFilter",
    "TMainForm/actEditInfoModifierUser*",
    "TMainForm/actViewInfoSortByColumn*",
    "TMainForm/miNew*",
    "TMainForm/actActionNewInfo",
    "TMainForm/actActionInfoInsert",
    "TMainForm/actActionInfoImportFromFile",
    "TMainForm/actActionInfoExportToFile",
    "TMainForm/actHelpVisitSoftwareWebsite",
    "TAboutForm/lblProductName",
    "TAboutForm/lblVersion",
    "TAboutForm/lblCopyright",
    "TAboutForm/lblWebsite",
    "TAboutForm/lblEmail",
    "TAboutForm/lblTranslator*",
    "TAdvancedFindNavigatorFrame/cbInfoType",
    "TCalendarForm/lbl*Info",
    "TTodayForm/lbl*Info",
    "TCalendarOptionsFrame/cbFirstDayOfWeek",
    "TCalendarOptionsFrame/cbDefaultRemindBeforeTimeUnit",
    "TCustomFieldManagerForm/cbInfoType",
    "TEditEventForm/EditEventForm",
    "TEditEventForm/lblRecurrenceInfo",
    "TEditEventForm/lblOverdueInfo",
    "TEditEventForm/cbDuration",
    "TEditEventForm/cbRemindBeforeTimeUnit",
    "TEditEventForm/cbLabel",
    "TEditEventForm/cbPriority",
    "TEditTaskForm/EditTaskForm",
    "TEditTaskForm/lblDueInfo",
    "TEditTaskForm/cbRemindBeforeTimeUnit",
    "TEditTaskForm/cbLabel",
    "TEditTaskForm/cbPriority",
    "TEventAllFieldsFrame/grdAllFields",
    "TTaskAllFieldsFrame/grdAllFields",
    "TFontOptionsFrame/lbl*Font",
    "TImportForm/ImportForm",
    "TImportForm/cbInfoType",
    "TImportForm/cbTargetFieldList",
    "TQueryDeleteEventKindForm/lblEventName",
    "TQueryEditEventKindForm/lblEventName",
    "TRecurrenceSettingFrame/cbDurationTimeUnit",
    "TRecycleBinNavigatorFrame/actEmptyDeletedInfos",
    "TReminderForm/cbSnoozeUnit",
    "TRestoreForm/lblTip",
    "TStickyNoteOptionsFrame/lblFontDescription",
    "TStickyNoteOptionsFrame/lblPreview",
};

bool IsDesigned(const QString& ASection, const QString& AName, const QString& AValue)
{
    const QString entry = ASection + '/' + AName;
    for (const QString& pattern : NotDesigned)
        if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                               QRegularExpression::CaseInsensitiveOption)
                .match(entry)
                .hasMatch())
            return false;
    // Tree nodes are the groups and record types of the open file.
    if (AName.startsWith(QLatin1String("tv")))
        return false;
    // A value that is nothing but numbers, times or dates is data, whoever put it there.
    static const QRegularExpression data(QStringLiteral("^[\\d\\s:./,\\-APM]*$"));
    return !data.match(QString(AValue).remove(QStringLiteral("{CrLf}"))).hasMatch();
}

TSections SectionsOf(const TqxIniFile& AFile)
{
    TSections sections;
    for (const QString& section : AFile.ReadSections()) {
        TEntries& entries = sections[section];
        for (const QString& line : AFile.ReadSectionValues(section)) {
            const qsizetype eq = line.indexOf('=');
            const QString name = line.left(eq);
            const QString value = eq < 0 ? QString() : line.mid(eq + 1);
            if (section == QLatin1String("General") || section == QLatin1String("Strings") ||
                section == QLatin1String("qxStrings") || IsDesigned(section, name, value))
                entries.emplace_back(name, value);
        }
        if (entries.empty())
            sections.erase(section);
    }
    return sections;
}

// The text of a language file as the program writes one: UTF-8 with a mark, CR LF, a blank line after each
// section; "General" and the two catalogues first, then the windows by class name.
QByteArray FileText(const TSections& ASections)
{
    QString text;
    const auto write = [&text](const QString& ASection, const TEntries& AEntries) {
        text += '[' + ASection + "]\r\n";
        for (const auto& [name, value] : AEntries)
            text += name + '=' + value + "\r\n";
        text += QStringLiteral("\r\n");
    };
    for (const char* first : {"General", "Strings", "qxStrings"})
        if (auto it = ASections.find(QLatin1String(first)); it != ASections.end())
            write(it->first, it->second);
    for (const auto& [section, entries] : ASections)
        if (section != QLatin1String("General") && section != QLatin1String("Strings") &&
            section != QLatin1String("qxStrings"))
            write(section, entries);
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

TEntries CatalogueEntries(const QStringList& AKeys, const std::function<QString(const QString&)>& ADefault)
{
    TEntries entries;
    for (const QString& key : AKeys)
        entries.emplace_back(key, TqxMultiLang::Format(ADefault(key)));
    return entries;
}

// The placeholders of a text, as Format fills them: numbered ones in any order a language needs, the others in
// their order.
QStringList Placeholders(const QString& AText)
{
    static const QRegularExpression placeholder(QStringLiteral("%(\\d+:)?-?\\d*(\\.\\d+)?[sdxefgmnpu]"),
                                                QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    bool numbered = true;
    for (auto it = placeholder.globalMatch(AText); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        found << match.captured(0).toLower();
        numbered = numbered && !match.captured(1).isEmpty();
    }
    if (numbered)
        found.sort();
    return found;
}

class LanguageFilesTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        RegisterShell();
        RegisterEditors();
        RegisterExchange();
        NoOnlineServices(TAppInfo::OptionsFile());
        TOptions::Sole().SetShowTipsAtStartup(false);
        FSavedFormats = FormatSettings();
        FormatSettings() = TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        SetNowProvider([] { return EncodeDateTime(2026, 3, 2, 9, 0, 0, 0); });
    }
    void TearDown() override
    {
        SetNowProvider({});
        FormatSettings() = FSavedFormats;
        FinalizeExchange();
        ShellTest::TearDown();
    }

    // Starts the program, shows what a user of this edition meets, and answers the language file the program
    // writes from it.
    TSections Generated();
    void Harvest();

    TFormatSettings FSavedFormats;
};

void Generate(QObject* AWindow) { TqxWindowLocalizer::GenerateLanguageFile(AWindow); }

// Shows every option page, so that each frame's texts are complete, and writes them.
void GenerateOptions(QWidget* AWindow)
{
    auto* options = qobject_cast<TOptionsForm*>(AWindow);
    ASSERT_NE(options, nullptr);
    for (QTreeWidgetItemIterator it(options->tvOptionsSubType); *it; ++it) {
        options->tvOptionsSubType->setCurrentItem(*it);
        QApplication::processEvents();
    }
    Generate(options);
    options->reject();
}

void GenerateAndClose(QWidget* AWindow)
{
    Generate(AWindow);
    if (auto* dialog = qobject_cast<QDialog*>(AWindow))
        dialog->reject();
    else
        AWindow->close();
}

// Every tab of an editor once, then its texts.
void GenerateEditor(TEditInfoBaseForm* AEditor)
{
    ASSERT_NE(AEditor, nullptr);
    for (QTabWidget* tabs : AEditor->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
        }
    Generate(AEditor);
}

// Runs AShow, which shows a modal window, and AHandle on that window from its own loop; fails when none showed.
void ShowModal(const std::function<void()>& AShow, const std::function<void(QWidget*)>& AHandle)
{
    bool handled = false;
    TestSupport::OnNextModal([&handled, AHandle](QWidget* AWindow) {
        handled = true;
        AHandle(AWindow);
    });
    AShow();
    EXPECT_TRUE(TestSupport::WaitFor([&handled] { return handled; })) << "no window showed";
}

void LanguageFilesTest::Harvest()
{
    auto* main = qobject_cast<TMainForm*>(Application::MainForm());
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(TestSupport::WaitFor([main] { return main->StartupFinished(); }));
    // An empty language: every window keeps its designed texts, and the manager has a file to write them into.
    TqxMultiLang::Sole().Localize(QStringLiteral("Designed.lng"));
    ASSERT_NE(TqxMultiLang::Sole().LanguageIniFile(), nullptr);

    const int events = AsInfoClass(TEvent::ClassType())->InfoTypeID();
    const int tasks = AsInfoClass(TTask::ClassType())->InfoTypeID();
    const std::vector<std::pair<TWorkPageKind, int>> pages = {
        {TWorkPageKind::wpkToday, 0},        {TWorkPageKind::wpkInfo, events},  {TWorkPageKind::wpkInfo, tasks},
        {TWorkPageKind::wpkAdvancedFind, 0}, {TWorkPageKind::wpkRecycleBin, 0}, {TWorkPageKind::wpkCalendar, 0}};
    for (const auto& [kind, type] : pages) {
        main->ShowWorkPageByKind(kind, type);
        QApplication::processEvents();
    }
    auto* calendar = qobject_cast<TCalendarForm*>(main->CurrWorkPage());
    ASSERT_NE(calendar, nullptr);

    // The editors a user opens from the calendar, with their recurrence pages.
    GenerateEditor(calendar->NewRecurrenceEvent());
    GenerateEditor(calendar->NewTask());
    TEditInfoFormRegistry::Sole().CloseAll();

    // The dialogs of the main window's commands.
    for (const char* command :
         {"actToolsOptions", "actToolsImportHolidays", "actActionCalendarGotoDate", "actHelpAbout", "actFileBackup",
          "actFileRestore", "actToolsCustomFields", "actNavBarOptions", "actToolsImport"}) {
        SCOPED_TRACE(command);
        QAction* action = main->Action(QLatin1String(command));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        ShowModal([action] { action->trigger(); },
                  qstrcmp(command, "actToolsOptions") == 0 ? GenerateOptions : GenerateAndClose);
    }
    // Connect to Server closes the open file first: its dialog shows on its own here.
    ShowModal(
        [main] {
            QString server, file, user, password;
            TConnectToServerForm::Execute(server, file, user, password, main);
        },
        GenerateAndClose);
    // The questions about a recurring event.
    ShowModal(
        [main] {
            TEditEventKind kind = eekEvent;
            TQueryEditEventKindForm::Execute(QStringLiteral("Standup"), kind, main);
        },
        GenerateAndClose);
    ShowModal(
        [main] {
            TDeleteEventKind kind = dekEvent;
            TQueryDeleteEventKindForm::Execute(QStringLiteral("Standup"), kind, main);
        },
        GenerateAndClose);

    // Last, the windows that live with the main window: it, its pages and their navigators, the reminders window.
    for (TqxBaseForm* form : TqxBaseForm::ExistingForms())
        Generate(form);
}

TSections LanguageFilesTest::Generated()
{
    TSections sections;
    QTimer::singleShot(0, qApp, [this, &sections] {
        const auto exit = qScopeGuard([] {
            TEditInfoFormRegistry::Sole().CloseAll();
            if (auto* main = qobject_cast<TMainForm*>(Application::MainForm()))
                main->Action(QStringLiteral("actFileExit"))->trigger();
        });
        try {
            Harvest();
            if (TqxLanguageIniFile* file = TqxMultiLang::Sole().LanguageIniFile())
                sections = SectionsOf(*file);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message().toStdString();
        }
    });
    EXPECT_EQ(TTarvinCalendarProgram::Run({}), 0);
    sections[QStringLiteral("General")] = {{"LanguageName", "English"}, {"LangID", "09"},
                                           {"SubLangIDs", ""},          {"TranslatorName", ""},
                                           {"TranslatorEmail", ""},     {"UseSystemFont", "1"}};
    sections[QStringLiteral("Strings")] =
        CatalogueEntries(TKdRSStore::Keys(), [](const QString& AKey) { return TKdRSStore::Default(AKey); });
    sections[QStringLiteral("qxStrings")] =
        CatalogueEntries(TqxRSStore::Keys(), [](const QString& AKey) { return TqxRSStore::Default(AKey); });
    return sections;
}

TEST_F(LanguageFilesTest, EnglishFileHoldsTheDesignedTextsOfTheWindowsAndTheCataloguesDefaults)
{
    const TSections generated = Generated();
    ASSERT_GT(generated.size(), 20u) << "the windows were shown";
    const QByteArray text = FileText(generated);
    if (const QByteArray target = qgetenv("TARVIN_WRITE_ENGLISH_LNG"); !target.isEmpty()) {
        TestSupport::WriteFile(QString::fromLocal8Bit(target), text);
        GTEST_SKIP() << "written to " << target.constData();
    }
    const TqxLanguageIniFile shipped(SourceFile(QStringLiteral("resources/language/English.lng")));
    const TSections file = SectionsOf(shipped);
    QStringList differences;
    for (const auto& [section, entries] : generated) {
        const auto it = file.find(section);
        const TEntries none;
        const TEntries& stored = it == file.end() ? none : it->second;
        for (const auto& [name, value] : entries)
            if (shipped.ReadString(section, name, QStringLiteral("\x01")) != value)
                differences << section + '/' + name + " should be: " + value;
        for (const auto& [name, value] : stored)
            if (std::none_of(entries.begin(), entries.end(), [&name](const auto& AE) { return AE.first == name; }))
                differences << section + '/' + name + " is no designed text";
    }
    for (const auto& [section, entries] : file)
        if (!generated.count(section))
            differences << section + " is no window of the program";
    EXPECT_TRUE(differences.isEmpty()) << "English.lng is not the program's own (tools/gen_english_lng writes it):\n"
                                       << differences.mid(0, 60).join('\n').toStdString();
}

TEST_F(LanguageFilesTest, ChineseFileTranslatesEntriesThatExistAndKeepsEveryPlaceholder)
{
    const TqxLanguageIniFile english(SourceFile(QStringLiteral("resources/language/English.lng")));
    const TqxLanguageIniFile chinese(SourceFile(QStringLiteral("resources/language/Chinese_Simpl.lng")));
    EXPECT_EQ(chinese.LangID(), 4);
    EXPECT_EQ(chinese.SubLangIDs(), (QList<int>{2, 4}));
    EXPECT_FALSE(chinese.LanguageName().isEmpty());
    QStringList faults;
    int translated = 0;
    int total = 0;
    for (const QString& section : english.ReadSections()) {
        if (section == QLatin1String("General"))
            continue;
        for (const QString& name : english.ReadSection(section)) {
            if (english.ReadString(section, name).isEmpty())
                continue;  // nothing to translate
            ++total;
            if (chinese.ValueExists(section, name))
                ++translated;
        }
    }
    for (const QString& section : chinese.ReadSections()) {
        if (section == QLatin1String("General"))
            continue;
        for (const QString& name : chinese.ReadSection(section)) {
            const QString value = chinese.ReadString(section, name);
            if (!english.ValueExists(section, name)) {
                faults << section + '/' + name + ": the program has no such text";
                continue;
            }
            const QString source = english.ReadString(section, name);
            if (value.trimmed().isEmpty())
                faults << section + '/' + name + ": empty";
            if (Placeholders(value) != Placeholders(source))
                faults << section + '/' + name + ": placeholders " + Placeholders(value).join(' ') + " for " +
                              Placeholders(source).join(' ');
            if (value.count(QLatin1String("{CrLf}")) > source.count(QLatin1String("{CrLf}")) &&
                source.contains(QLatin1String("{CrLf}")) != value.contains(QLatin1String("{CrLf}")))
                faults << section + '/' + name + ": lines differ from the English text";
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.mid(0, 60).join('\n').toStdString();
    std::cout << "Chinese_Simpl.lng translates " << translated << " of " << total << " entries\n";
    // Every text of the catalogues, the main window, the calendar page, the editors, the options and the dialogs
    // a road passes through.
    for (const char* section :
         {"Strings", "qxStrings", "TMainForm", "TCalendarForm", "TCalendarNavigatorFrame", "TCalendarTaskPaneFrame",
          "TEditEventForm", "TEditTaskForm", "TRecurrenceSettingFrame", "TOptionsForm", "TCalendarOptionsFrame",
          "TGeneralOptionsFrame", "TQueryEditEventKindForm", "TQueryDeleteEventKindForm", "TEventViewFilterFrame",
          "TImportHolidaysForm", "TCalendarGotoDateForm", "TReminderForm"}) {
        SCOPED_TRACE(section);
        const QStringList names = english.ReadSection(QLatin1String(section));
        EXPECT_FALSE(names.isEmpty()) << "the English file has the section";
        QStringList missing;
        for (const QString& name : names)
            if (!chinese.ValueExists(QLatin1String(section), name) &&
                !english.ReadString(QLatin1String(section), name).isEmpty())
                missing << name;
        EXPECT_TRUE(missing.isEmpty()) << missing.join(' ').toStdString();
    }
}

// The program folder the build makes is what the program reads: its language menu offers both languages, Chinese
// turns the windows' texts and the regional settings over (the lunar calendar as the spare calendar, shown in the
// calendar options), the help, tips, holidays and reminder sound are found, and English turns it all back.
class ProgramFolderTest : public LanguageFilesTest {
protected:
    void Road();
};

QAction* LanguageItem(TMainForm& AMain, const QString& AName)
{
    QMenu* menu = AMain.Action(QStringLiteral("actToolsLanguage"))->menu();
    if (!menu)
        return nullptr;
    emit menu->aboutToShow();
    for (QAction* item : menu->actions())
        if (item->text() == AName)
            return item;
    return nullptr;
}

void ProgramFolderTest::Road()
{
    auto* main = qobject_cast<TMainForm*>(Application::MainForm());
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(TestSupport::WaitFor([main] { return main->StartupFinished(); }));
    const QString program = QStringLiteral(TARVIN_BINARY_DIR "/apps/TarvinCalendar/");
    EXPECT_EQ(TAppInfo::LanguagePath(), program + QStringLiteral("Language/"));
    EXPECT_EQ(TEventTaskUtils::GetActualRemindSoundFile(QStringLiteral("Alarm.wav")),
              program + QStringLiteral("Sound/Alarm.wav"));
    EXPECT_TRUE(QFileInfo(TAppInfo::ReportTemplateFile()).isFile());
    EXPECT_EQ(TqxMultiLang::Sole().CurrLanguageFileName(), QStringLiteral("English.lng"))
        << "an English user starts in English";
    QAction* options = main->Action(QStringLiteral("actToolsOptions"));
    EXPECT_EQ(options->text(), QStringLiteral("&Options..."));

    QAction* chinese = LanguageItem(*main, QStringLiteral("简体中文"));
    ASSERT_NE(chinese, nullptr) << "the language menu offers Simplified Chinese";
    ASSERT_NE(LanguageItem(*main, QStringLiteral("English")), nullptr);
    // The first Wednesday of March every year, as the recurrence editor describes it.
    const auto recurrence = [] {
        TRecurrenceInfo info;
        info.SetRecurrencePattern(rpAnnually);
        info.SetRecurrenceStartDate(EncodeDate(2027, 3, 3));
        info.SetRecurrenceFrequency(1);
        info.SetRecurrenceRangeType(rrtNoEndDate);
        info.SetCalendarID(TCalendarMgr::Sole()->GregorianCalendarID());
        info.SetAnnuallyPattern(rapOneWeekOfMonth);
        return info.GetDescriptionOfPatternInfo();
    };
    EXPECT_EQ(recurrence(), QStringLiteral("the 1st Wednesday of March of every year"));
    LanguageItem(*main, QStringLiteral("简体中文"))->trigger();
    EXPECT_TRUE(TqxMultiLang::Sole().CurrIsSimplChineseLanguage());
    EXPECT_EQ(options->text(), QStringLiteral("选项(&O)..."));
    // Its month and weekday in Chinese too, as the Chinese texts around them.
    EXPECT_TRUE(recurrence().contains(QStringLiteral("三月"))) << recurrence().toStdString();
    EXPECT_TRUE(recurrence().contains(QStringLiteral("星期三"))) << recurrence().toStdString();
    EXPECT_EQ(main->Action(QStringLiteral("actToolsImportHolidays"))->text(), QStringLiteral("导入节假日(&H)..."));
    const QString visit = main->Action(QStringLiteral("actHelpVisitSoftwareWebsite"))->text();
    EXPECT_TRUE(visit.startsWith(QStringLiteral("访问 ")) && visit.endsWith(QStringLiteral(" 主页(&V)")) &&
                !visit.contains(QLatin1Char('%')))
        << visit.toStdString();
    EXPECT_EQ(TLocal::GetLocalPath(), program + QStringLiteral("Language/Chinese_Simpl/"));
    ASSERT_NE(TOptions::Sole().SpareCalendar(), nullptr);
    EXPECT_EQ(TOptions::Sole().SpareCalendar()->CalendarGUID(), LunarCalendarGUID);
    // Help and tips of the language; the help's folder is named after the program (here a test program).
    const QString help = TLocal::GetLocalPath() + QStringLiteral("TarvinCalendar-Chinese_Simpl");
    for (const QString& topic :
         {THelpManager::GetDefaultHelpTopic(), THelpManager::GetConnectToServerHelpTopic(),
          THelpManager::GetHelpTopic(TWorkPageKind::wpkCalendar, 0),
          THelpManager::GetHelpTopic(TWorkPageKind::wpkToday, 0),
          THelpManager::GetHelpTopic(TWorkPageKind::wpkRecycleBin, 0),
          THelpManager::GetHelpTopic(TWorkPageKind::wpkAdvancedFind, 0),
          THelpManager::GetHelpTopic(TWorkPageKind::wpkInfo, AsInfoClass(TEvent::ClassType())->InfoTypeID()),
          THelpManager::GetHelpTopic(TWorkPageKind::wpkInfo, AsInfoClass(TTask::ClassType())->InfoTypeID())}) {
        EXPECT_FALSE(topic.isEmpty());
        EXPECT_TRUE(QFileInfo(help + '/' + topic).isFile()) << topic.toStdString();
    }
    EXPECT_FALSE(TKdTips::GetTips(TAppInfo::TipsFile()).isEmpty());

    ShowModal([options] { options->trigger(); },
              [](QWidget* AWindow) {
                  auto* dialog = qobject_cast<TOptionsForm*>(AWindow);
                  ASSERT_NE(dialog, nullptr);
                  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("选项"));
                  auto* calendar = qobject_cast<TCalendarOptionsFrame*>(dialog->Page(ostCalendar));
                  ASSERT_NE(calendar, nullptr);
                  EXPECT_TRUE(calendar->glAdvanced->isVisibleTo(calendar)) << "the alternate calendar's group";
                  EXPECT_EQ(calendar->glAdvanced->text(), QStringLiteral("高级"));
                  EXPECT_TRUE(calendar->cbUseSpareCalendar->isChecked());
                  EXPECT_EQ(calendar->cbCalendarList->currentText(), QStringLiteral("农历"));
                  dialog->reject();
              });
    ShowModal([main] { main->Action(QStringLiteral("actToolsImportHolidays"))->trigger(); },
              [](QWidget* AWindow) {
                  auto* dialog = qobject_cast<TImportHolidaysForm*>(AWindow);
                  ASSERT_NE(dialog, nullptr);
                  QStringList groups;
                  for (int i = 0; i < dialog->cbHolidayGroups->count(); ++i)
                      groups << dialog->cbHolidayGroups->itemText(i);
                  EXPECT_EQ(groups, (QStringList{"[所有预定义的节假日]", "中国节日", "西方节日"}));
                  static_cast<QDialog*>(dialog)->reject();
              });

    LanguageItem(*main, QStringLiteral("English"))->trigger();
    EXPECT_TRUE(TqxMultiLang::Sole().CurrIsEnglishLanguage());
    EXPECT_EQ(options->text(), QStringLiteral("&Options..."));
    EXPECT_EQ(recurrence(), QStringLiteral("the 1st Wednesday of March of every year"));
    EXPECT_EQ(main->Action(QStringLiteral("actHelpVisitSoftwareWebsite"))->text(),
              QStringLiteral("&Visit TarvinCalendar Home Page"));
    EXPECT_EQ(TLocal::GetLocalPath(), program + QStringLiteral("Language/English/"));
    EXPECT_TRUE(QFileInfo(TLocal::GetLocalPath() + QStringLiteral("TarvinCalendar/index.html")).isFile());
}

TEST_F(ProgramFolderTest, WhatTheBuildPutsBesideTheProgramIsWhatItReads)
{
    TqxLanguageEnvironment env;
    env.ProgramDir = [] { return QStringLiteral(TARVIN_BINARY_DIR "/apps/TarvinCalendar"); };
    env.UserDefaultLangID = [] { return 0x0409; };
    const TqxLanguageEnvironmentScope program(std::move(env));
    QTimer::singleShot(0, qApp, [this] {
        const auto exit = qScopeGuard([] {
            if (auto* main = qobject_cast<TMainForm*>(Application::MainForm()))
                main->Action(QStringLiteral("actFileExit"))->trigger();
        });
        try {
            Road();
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message().toStdString();
        }
    });
    EXPECT_EQ(TTarvinCalendarProgram::Run({}), 0);
}

}  // namespace
