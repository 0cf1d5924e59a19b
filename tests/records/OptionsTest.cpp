/*
 * Checks how the program options live in an ini file: the defaults, the text a value is stored as,
 * the value read back, and what becomes of damaged or out-of-range text. Many tests write through
 * one TOptions object and read through a fresh one over the same file, so a value held only in
 * memory cannot pass. The table from KeyCases feeds both the round trip and the comparison with
 * another ini reader. The last suite starts the record layer, checks which services reach the
 * options and takes the registration back, because the registered objects are shared by the whole
 * process.
 */
#include "AppSettingsTestSupport.h"

#include "CalendarMgr.h"
#include "FakeRemovableDrives.h"
#include "FontUtils.h"
#include "MRUItemsManager.h"
#include "KdUtils.h"
#include "RecordsRegistration.h"
#include "qxException.h"
#include "RecentFileList.h"
#include "qxAttachmentOptions.h"
#include "qxCalendarUtils.h"
#include "qxDateTime.h"
#include "qxForms.h"
#include "qxRichViewEditOptions.h"
#include "qxShellUtils.h"
#include "qxVersionInfo.h"

#include <QDateTime>
#include <QDirIterator>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QWidget>
#include <functional>
#include <string>

// GoogleTest shows an ini file's sections as their JSON text.
static void PrintTo(const QJsonObject& ASections, std::ostream* AStream)
{
    *AStream << QJsonDocument(ASections).toJson(QJsonDocument::Compact).toStdString();
}

namespace {

using AppSettingsTest::AppSettingsFixture;
using TestSupport::ReadFile;
using TestSupport::WriteFile;

// Each test works on options.ini in the fixture's program folder. Open gives the program's view of
// the file, while Stored and Store go past TOptions to the raw text, so both sides of a conversion
// can be checked separately.
class OptionsTest : public AppSettingsFixture {
protected:
    QString File() const { return FProgram + "options.ini"; }
    // A fresh object over the test's file, as the next start of the program sees it.
    std::unique_ptr<TOptions> Open() const { return std::make_unique<TOptions>(File(), TIniMode::tiomWriteThrough); }
    // Reads through a separate ini object. The text <missing> tells a key that is absent from one
    // that is present with an empty value.
    QString Stored(const QString& ASection, const QString& AKey) const
    {
        return TqxIniFile(File()).ReadString(ASection, AKey, "<missing>");
    }
    // Write-through mode puts the text into the file before the call returns, so an Open right
    // after it already reads the new text.
    void Store(const QString& ASection, const QString& AKey, const QString& AValue) const
    {
        TqxIniFile(File(), TIniMode::tiomWriteThrough).WriteString(ASection, AKey, AValue);
    }
};

// One option with its type hidden inside functions, so that booleans, dates, fonts and
// enumerations fit into one vector. StoredText is the raw text expected in the file, which the two
// value checks alone would not pin down.
struct TKeyCase {
    std::string Name;
    QString Section, Key;
    std::function<bool(const TOptions&)> HasDefault;
    std::function<void(TOptions&)> Write;
    QString StoredText;
    std::function<bool(const TOptions&)> HasWritten;
};

// T is deduced from the getter, the default and the value together, so all three must have exactly
// the same type; that is why rows write qint64(30), 0.0f or QString("ICQ"). The setter's parameter
// has its own type A, as it may be a reference.
template <class T, class A>
TKeyCase Key(const char* ASection, const char* AKey, T (TOptions::*AGet)() const, void (TOptions::*ASet)(A), T ADefault,
             T AValue, const QString& AStored)
{
    // The lambdas capture by value, so a case stays usable after the locals of KeyCases are gone.
    return {std::string(ASection) + "/" + AKey,
            ASection,
            AKey,
            [=](const TOptions& o) { return (o.*AGet)() == ADefault; },
            [=](TOptions& o) { (o.*ASet)(AValue); },
            AStored,
            [=](const TOptions& o) { return (o.*AGet)() == AValue; }};
}

// A date value counts days and keeps the time of day in its fraction; the cast cuts that fraction
// off, matching the whole number found in the file.
QString DayNumber(TDateTime ADate) { return QString::number(int(ADate)); }

// Each row pairs the default with a different value, so a setter that did nothing or a getter with
// a fixed answer would fail. An option added to the table is covered by the round trip and by the
// comparison with the other ini reader at once.
std::vector<TKeyCase> KeyCases()
{
    using O = TOptions;
    const QString font = "\"Serif\", 11, [Bold], [clRed]";
    const QString guid = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
    const TDateTime day = EncodeDate(2024, 3, 5);
    const TFirstWeekOfYear systemRule = TCalendarUtils::GetSystemFirstWeekOfYear();
    // The default depends on the machine, so the second value is picked to differ from it: a
    // system rule of fwoyJan1 gives fwoyFirstFullWeek, and every other rule gives fwoyJan1.
    const TFirstWeekOfYear otherRule = systemRule == fwoyJan1 ? fwoyFirstFullWeek : fwoyJan1;
    const TDateTime nine30 = EncodeTime(9, 30, 0, 0);
    const TDateTime six15 = EncodeTime(18, 15, 0, 0);
    // Enumerations are stored as numbers, switches as 0 or 1, and sets of days as one bit per day
    // number: Workdays {1, 2, 3} becomes 2 + 4 + 8 = 14. The 5000000000 minutes exceed 32 bits, so
    // a narrower integer anywhere on the way would show. These texts are what existing files hold,
    // so changing one changes how such files are read.
    return {
        Key("General", "MinimizeToSystemTray", &O::MinimizeToSystemTray, &O::SetMinimizeToSystemTray, false, true, "1"),
        Key("General", "MinimizeOnClose", &O::MinimizeOnClose, &O::SetMinimizeOnClose, false, true, "1"),
        Key("General", "RequireLoginFromMinimum", &O::RequireLoginFromMinimum, &O::SetRequireLoginFromMinimum, false,
            true, "1"),
        Key("General", "AllowMultipleInstances", &O::AllowMultipleInstances, &O::SetAllowMultipleInstances, false, true,
            "1"),
        Key("General", "CheckForUpdatesAtStartup", &O::GetCheckForUpdatesAtStartup, &O::SetCheckForUpdatesAtStartup,
            true, false, "0"),
        Key("General", "CheckForNewsNextDate", &O::CheckForNewsNextDate, &O::SetCheckForNewsNextDate, 3000000.0, day,
            DayNumber(day)),
        Key("General", "CheckForAdsNextDate", &O::CheckForAdsNextDate, &O::SetCheckForAdsNextDate, 3000000.0, day + 1,
            DayNumber(day + 1)),
        Key("General", "ShowBetaVersionPromptOnStartup", &O::ShowBetaVersionPromptOnStartup,
            &O::SetShowBetaVersionPromptOnStartup, true, false, "0"),
        Key("General", "FirstTimeToUse", &O::FirstTimeToUse, &O::SetFirstTimeToUse, true, false, "0"),
        Key("General", "AutoBackup", &O::AutoBackup, &O::SetAutoBackup, true, false, "0"),
        Key("General", "BiDiMode", &O::BiDiMode, &O::SetBiDiMode, bdLeftToRight, bdRightToLeftReadingOnly, "3"),
        Key("General", "RecentFilesMaxCount", &O::RecentFilesMaxCount, &O::SetRecentFilesMaxCount, 5, 9, "9"),
        Key("General", "RememberFilePassword", &O::RememberFilePassword, &O::SetRememberFilePassword, false, true, "1"),
        Key("General", "RememberServerPassword", &O::RememberServerPassword, &O::SetRememberServerPassword, true, false,
            "0"),
        Key("General", "ServerID", &O::ServerID, &O::SetServerID, QString(), QString("home-pc"), "home-pc"),
        Key("General", "PortraitVirtualKeyboardHeight", &O::PortraitVirtualKeyboardHeight,
            &O::SetPortraitVirtualKeyboardHeight, 0.0f, 1.5f, "1.5"),
        Key("General", "PortraitVirtualKeyboardWidth", &O::PortraitVirtualKeyboardWidth,
            &O::SetPortraitVirtualKeyboardWidth, 0.0f, 2.25f, "2.25"),
        Key("General", "LandscapeVirtualKeyboardHeight", &O::LandscapeVirtualKeyboardHeight,
            &O::SetLandscapeVirtualKeyboardHeight, 0.0f, 3.5f, "3.5"),
        Key("General", "LandscapeVirtualKeyboardWidth", &O::LandscapeVirtualKeyboardWidth,
            &O::SetLandscapeVirtualKeyboardWidth, 0.0f, 4.0f, "4"),
        Key("View", "ShowToolbar", &O::ShowToolbar, &O::SetShowToolbar, true, false, "0"),
        Key("View", "ShowStatusBar", &O::ShowStatusBar, &O::SetShowStatusBar, true, false, "0"),
        Key("View", "NavBarWidth", &O::NavBarWidth, &O::SetNavBarWidth, 196, 240, "240"),
        Key("View", "NavBarSplitterPosition", &O::NavBarSplitterPosition, &O::SetNavBarSplitterPosition, 6, -1, "-1"),
        Key("View", "NavBarPanelIndexInfo", &O::NavBarPanelIndexInfo, &O::SetNavBarPanelIndexInfo, QString(),
            QString("3,1,2"), "3,1,2"),
        Key("View", "NavBarPanelVisibleInfo", &O::NavBarPanelVisibleInfo, &O::SetNavBarPanelVisibleInfo, QString(),
            QString("1,0,1"), "1,0,1"),
        Key("Font", "FolderFont", &O::FolderFontString, &O::SetFolderFontString, QString(), font, font),
        Key("Font", "RecordListFont", &O::RecordListFontString, &O::SetRecordListFontString, QString(), font, font),
        Key("Font", "RecordDetailsFont", &O::RecordDetailsFontString, &O::SetRecordDetailsFontString, QString(), font,
            font),
        Key("Font", "DefaultCommentFont", &O::DefaultCommentFontString, &O::SetDefaultCommentFontString, QString(),
            font, font),
        Key("Font", "DefaultNoteFont", &O::DefaultNoteFontString, &O::SetDefaultNoteFontString, QString(), font, font),
        Key("Font", "DefaultDiaryFont", &O::DefaultDiaryFontString, &O::SetDefaultDiaryFontString, QString(), font,
            font),
        Key("Font", "ReminderListFont", &O::ReminderListFontString, &O::SetReminderListFontString, QString(), font,
            font),
        Key("Font", "CalendarFont", &O::CalendarFontString, &O::SetCalendarFontString, QString(), font, font),
        Key("Font", "FontSizeLevel", &O::FontSizeLevel, &O::SetFontSizeLevel, fslLarge, fslSmall, "0"),
        Key("Contact", "EnterContactNameKind", &O::EnterContactNameKind, &O::SetEnterContactNameKind,
            ecnkEnterPartialName, ecnkEnterFullName, "1"),
        Key("Contact", "EnterPartialNameOrder", &O::EnterPartialNameOrder, &O::SetEnterPartialNameOrder,
            epnoFirstNameLastName, epnoLastNameFirstName, "1"),
        Key("Contact", "DefaultFullNameOrder", &O::DefaultFullNameOrder, &O::SetDefaultFullNameOrder, fnoFML, fnoLFM,
            "2"),
        Key("Contact", "DefaultEngFullNameOrder", &O::DefaultEngFullNameOrder, &O::SetDefaultEngFullNameOrder, fnoFML,
            fnoFLCompact, "10"),
        Key("Contact", "DefaultContactTitleOrder", &O::DefaultContactTitleOrder, &O::SetDefaultContactTitleOrder,
            ctoFullName, ctoNickname, "5"),
        Key("Contact", "DefaultCountry", &O::DefaultCountry, &O::SetDefaultCountry, QString(), QString("Chile"),
            "Chile"),
        Key("Contact", "DefaultMailingAddressType", &O::DefaultMailingAddressType, &O::SetDefaultMailingAddressType,
            matBusiness, matNone, "3"),
        Key("Contact", "DefaultRemindBirthdayBeforeDays", &O::DefaultRemindBirthdayBeforeDays,
            &O::SetDefaultRemindBirthdayBeforeDays, 5, 2, "2"),
        Key("Contact", "DefaultRemindAnniversaryBeforeDays", &O::DefaultRemindAnniversaryBeforeDays,
            &O::SetDefaultRemindAnniversaryBeforeDays, 5, 3, "3"),
        Key("Contact", "IM1Title", &O::IM1Title, &O::SetIM1Title, QString("ICQ"), QString("Tox"), "Tox"),
        Key("Contact", "IM2Title", &O::IM2Title, &O::SetIM2Title, QString("AOL Messenger"), QString("Jami"), "Jami"),
        Key("Contact", "IM3Title", &O::IM3Title, &O::SetIM3Title, QString("MSN Messenger"), QString("IRC"), "IRC"),
        Key("Contact", "IM4Title", &O::IM4Title, &O::SetIM4Title, QString("Custom Messenger"), QString("XMPP"), "XMPP"),
        Key("Contact", "AbbrArithmetic", &O::AbbrArithmeticGUIDString, &O::SetAbbrArithmeticGUIDString, QString(), guid,
            guid),
        Key("Contact", "SurnameManager", &O::SurnameManagerGUIDString, &O::SetSurnameManagerGUIDString, QString(), guid,
            guid),
        Key("Contact", "SupportsPHS", &O::SupportsPHS, &O::SetSupportsPHS, false, true, "1"),
        Key("Contact", "EnterAddressOrder", &O::EnterAddressOrder, &O::SetEnterAddressOrder, QString(),
            QString("4,3,2,1,0"), "4,3,2,1,0"),
        Key("Calendar", "FirstDayOfWeek", &O::FirstDayOfWeek, &O::SetFirstDayOfWeek, 7, 1, "1"),
        Key("Calendar", "FirstWeekOfYear", &O::FirstWeekOfYear, &O::SetFirstWeekOfYear, systemRule, otherRule,
            QString::number(otherRule)),
        Key("Calendar", "Workdays", &O::Workdays, &O::SetWorkdays, TDaysOfWeek{1, 2, 3, 4, 5}, TDaysOfWeek{1, 2, 3},
            "14"),
        Key("Calendar", "WorkStart", &O::WorkStart, &O::SetWorkStart, EncodeTime(8, 0, 0, 0), nine30, "09:30:00"),
        Key("Calendar", "WorkFinish", &O::WorkFinish, &O::SetWorkFinish, EncodeTime(17, 0, 0, 0), six15, "18:15:00"),
        Key("Calendar", "ShowLunarOption", &O::ShowLunarOption, &O::SetShowLunarOption, sloOnlyShowLunar,
            sloShowLunarAndZodiac, "2"),
        Key("Calendar", "ShowWelcomeInToday", &O::ShowWelcomeInToday, &O::SetShowWelcomeInToday, true, false, "0"),
        Key("Calendar", "TodayEventWidthPercent", &O::TodayEventWidthPercent, &O::SetTodayEventWidthPercent, 0.6, 0.75,
            "0.75"),
        Key("EventTask", "DefaultRemindSoundFile", &O::DefaultRemindSoundFile, &O::SetDefaultRemindSoundFile,
            QString("Alarm.wav"), QString("/music/Ring.wav"), "/music/Ring.wav"),
        Key("Event", "DefaultRemindEvent", &O::DefaultRemindEvent, &O::SetDefaultRemindEvent, true, false, "0"),
        Key("Event", "DefaultRemindEventBeforeMinutes", &O::DefaultRemindEventBeforeMinutes,
            &O::SetDefaultRemindEventBeforeMinutes, qint64(30), qint64(45), "45"),
        Key("Event", "DefaultRemindAllDayEventBeforeMinutes", &O::DefaultRemindAllDayEventBeforeMinutes,
            &O::SetDefaultRemindAllDayEventBeforeMinutes, qint64(1440), qint64(5000000000), "5000000000"),
        Key("Task", "DefaultRemindTaskType", &O::DefaultRemindTaskType, &O::SetDefaultRemindTaskType, rtBeforeEndTime,
            rtAtSpecialTime, "3"),
        Key("Task", "DefaultRemindTaskBeforeMinutes", &O::DefaultRemindTaskBeforeMinutes,
            &O::SetDefaultRemindTaskBeforeMinutes, qint64(1440), qint64(60), "60"),
        Key("Task", "DefaultRemindTaskBeforeStartTime", &O::DefaultRemindTaskBeforeStartTime,
            &O::SetDefaultRemindTaskBeforeStartTime, false, true, "1"),
        Key("Reminder", "ReminderSnoozeMinutes", &O::ReminderSnoozeMinutes, &O::SetReminderSnoozeMinutes, 5, 10, "10"),
        Key("Reminder", "RemindersWindowAlwaysOnTop", &O::RemindersWindowAlwaysOnTop, &O::SetRemindersWindowAlwaysOnTop,
            false, true, "1"),
        Key("Dialog", "DeleteRecordConfirmation", &O::DeleteRecordConfirmation, &O::SetDeleteRecordConfirmation, true,
            false, "0"),
        Key("Dialog", "DeleteRecordInEditFormConfirmation", &O::DeleteRecordInEditFormConfirmation,
            &O::SetDeleteRecordInEditFormConfirmation, true, false, "0"),
        Key("Dialog", "DeleteEventInCalendarConfirmation", &O::DeleteEventInCalendarConfirmation,
            &O::SetDeleteEventInCalendarConfirmation, true, false, "0"),
        Key("Dialog", "DeleteEventInReminderConfirmation", &O::DeleteEventInReminderConfirmation,
            &O::SetDeleteEventInReminderConfirmation, true, false, "0"),
        Key("Dialog", "DeleteInStickyNoteFormConfirmation", &O::DeleteInStickyNoteFormConfirmation,
            &O::SetDeleteInStickyNoteFormConfirmation, true, false, "0"),
        Key("Dialog", "CutRecordConfirmation", &O::CutRecordConfirmation, &O::SetCutRecordConfirmation, true, false,
            "0"),
        Key("Dialog", "CutEventInCalendarConfirmation", &O::CutEventInCalendarConfirmation,
            &O::SetCutEventInCalendarConfirmation, true, false, "0"),
        Key("Dialog", "DismissAllRemindersConfirmation", &O::DismissAllRemindersConfirmation,
            &O::SetDismissAllRemindersConfirmation, true, false, "0"),
        Key("Dialog", "ChangeRecordLevelConfirmation", &O::ChangeRecordLevelConfirmation,
            &O::SetChangeRecordLevelConfirmation, true, false, "0"),
        Key("Dialog", "MinToTrayIconPrompt", &O::MinToTrayIconPrompt, &O::SetMinToTrayIconPrompt, true, false, "0"),
        Key("Dialog", "RemoteAccessPrompt", &O::RemoteAccessPrompt, &O::SetRemoteAccessPrompt, true, false, "0"),
        Key("Dialog", "ChangeSYSDBAPasswordPrompt", &O::ChangeSYSDBAPasswordPrompt, &O::SetChangeSYSDBAPasswordPrompt,
            true, false, "0"),
        Key("Dialog", "EncryptFileConfirmation", &O::EncryptFileConfirmation, &O::SetEncryptFileConfirmation, false,
            true, "1"),
        Key("StickyNote", "DefaultStickyNoteBackColor", &O::DefaultStickyNoteBackColor,
            &O::SetDefaultStickyNoteBackColor, TColor(0x0099FFFF), clRed, "clRed"),
        Key("StickyNote", "DefaultStickyNoteFont", &O::DefaultStickyNoteFontString, &O::SetDefaultStickyNoteFontString,
            QString(), font, font),
        Key("TipOfTheDay", "CurrTipIndex", &O::CurrTipIndex, &O::SetCurrTipIndex, 0, 7, "7"),
        Key("TipOfTheDay", "ShowTipsAtStartup", &O::ShowTipsAtStartup, &O::SetShowTipsAtStartup, true, false, "0"),
    };
}

// Three objects take part in each row: one reads the default without a file, one writes, and one
// reads back. The raw text is compared in between, because a getter and setter that were wrong in
// the same way would still agree with each other.
TEST_F(OptionsTest, EveryKeyReadsItsDefaultThenRoundTripsThroughTheFile)
{
    for (const TKeyCase& c : KeyCases()) {
        // The rows share one file, so it is removed first and each default is read with no key of
        // an earlier row beside it.
        QFile::remove(File());
        EXPECT_TRUE(c.HasDefault(*Open())) << c.Name;
        {
            auto options = Open();
            c.Write(*options);
            // Written through at once: the file holds the value before the object goes.
            EXPECT_EQ(Stored(c.Section, c.Key), c.StoredText) << c.Name;
        }
        // The writing object is gone by now, so the value can only come from the file.
        EXPECT_TRUE(c.HasWritten(*Open())) << c.Name;
    }
}

TEST_F(OptionsTest, UnreadableValuesReadAsTheDefaults)
{
    const struct {
        const char* Section;
        const char* Key;
        QString Text;
        std::function<bool(const TOptions&)> Check;
    } cases[] = {
        {"Calendar", "TodayEventWidthPercent", "0.95",
         [](const TOptions& o) { return o.TodayEventWidthPercent() == 0.9; }},
        {"Calendar", "TodayEventWidthPercent", "0.05",
         [](const TOptions& o) { return o.TodayEventWidthPercent() == 0.1; }},
        {"Calendar", "TodayEventWidthPercent", "wide",
         [](const TOptions& o) { return o.TodayEventWidthPercent() == 0.6; }},
        {"Calendar", "TodayEventWidthPercent", "0,7",
         [](const TOptions& o) { return o.TodayEventWidthPercent() == 0.7; }},
        {"Event", "DefaultRemindEventBeforeMinutes", "30.5",
         [](const TOptions& o) { return o.DefaultRemindEventBeforeMinutes() == 30; }},
        {"Event", "DefaultRemindEventBeforeMinutes", "soon",
         [](const TOptions& o) { return o.DefaultRemindEventBeforeMinutes() == 30; }},
        {"General", "AutoBackup", "yes", [](const TOptions& o) { return o.AutoBackup(); }},
        {"General", "MinimizeOnClose", "-1", [](const TOptions& o) { return o.MinimizeOnClose(); }},
        {"General", "BiDiMode", "9", [](const TOptions& o) { return o.BiDiMode() == bdLeftToRight; }},
        {"Font", "FontSizeLevel", "-2", [](const TOptions& o) { return o.FontSizeLevel() == fslLarge; }},
        {"Calendar", "FirstDayOfWeek", "0", [](const TOptions& o) { return o.FirstDayOfWeek() == 7; }},
        {"Calendar", "FirstWeekOfYear", "0",
         [](const TOptions& o) { return o.FirstWeekOfYear() == TCalendarUtils::GetSystemFirstWeekOfYear(); }},
        {"Calendar", "WorkStart", "noon", [](const TOptions& o) { return o.WorkStart() == EncodeTime(8, 0, 0, 0); }},
        {"Calendar", "Workdays", "130",
         [](const TOptions& o) {
             // 130 is 128 + 2, the bits of days 7 and 1; those are the workdays, and days 2 to 6
             // are left as the weekend.
             return o.Workends() == TDaysOfWeek{2, 3, 4, 5, 6};
         }},
        {"Calendar", "Workdays", "270",  // bit 8 lies beyond the low byte
         [](const TOptions& o) {
             // 270 is 256 + 14. The 256 is dropped, and 14 = 2 + 4 + 8 stands for days 1, 2 and 3.
             return o.Workdays() == TDaysOfWeek{1, 2, 3};
         }},
        {"StickyNote", "DefaultStickyNoteBackColor", "",
         [](const TOptions& o) { return o.DefaultStickyNoteBackColor() == 0x0099FFFF; }},
        {"StickyNote", "DefaultStickyNoteBackColor", "pinkish",
         [](const TOptions& o) { return o.DefaultStickyNoteBackColor() == 0x0099FFFF; }},
        {"StickyNote", "DefaultStickyNoteBackColor", "$0000FF00",
         [](const TOptions& o) { return o.DefaultStickyNoteBackColor() == clLime; }},
    };
    for (const auto& c : cases) {
        // Several rows use the same key, so the file starts anew and holds nothing but the text
        // under test.
        QFile::remove(File());
        Store(c.Section, c.Key, c.Text);
        EXPECT_TRUE(c.Check(*Open())) << c.Key << " = " << c.Text.toStdString();
    }
}

// Covers two forms of stored time: the fixed hh:mm:ss text, which has to read the same under
// another locale, and a locale's own time text, which is read under the locale that wrote it.
TEST_F(OptionsTest, TimesSurviveAChangeOfTheLocale)
{
    const TFormatSettings saved = FormatSettings();
    // The format settings belong to the whole process, so the saved copy is put back however the
    // test ends.
    const auto restore = qScopeGuard([&] { FormatSettings() = saved; });
    const auto use = [](const char* ALocale) { FormatSettings() = TFormatSettings::FromLocale(QLocale(ALocale)); };
    const TDateTime six15 = EncodeTime(18, 15, 0, 0);
    // These locales write times differently; Finnish, for one, puts a point between hours and
    // minutes, and US English uses a 12-hour clock. Any of that leaking into the file would break
    // the comparison with 18:15:00.
    for (const char* writer : {"de_DE", "fi_FI", "en_US", "ar_EG"}) {
        SCOPED_TRACE(writer);
        use(writer);
        Open()->SetWorkFinish(six15);
        EXPECT_EQ(Stored("Calendar", "WorkFinish"), "18:15:00");
        // Reading under a locale other than the writer's shows that the stored text needs no
        // knowledge of who wrote it.
        use("C");
        EXPECT_EQ(Open()->WorkFinish(), six15);
    }

    // What an older version wrote in the locale's long time format.
    for (const char* locale : {"fi_FI", "en_US", "de_DE"}) {
        SCOPED_TRACE(locale);
        use(locale);
        // TimeToStr follows the locale set just above, so the stored text differs from pass to
        // pass while the expected time stays 07:45.
        Store("Calendar", "WorkStart", TimeToStr(EncodeTime(7, 45, 0, 0)));
        EXPECT_EQ(Open()->WorkStart(), EncodeTime(7, 45, 0, 0));
    }
}

// The getter has a side effect: with no stored date it works one out and writes it. From 10 May
// 2024, 15:30, the result is 24 May, fourteen days on with the time of day dropped.
TEST_F(OptionsTest, UpdateCheckDateIsSetTwoWeeksAheadOnFirstRead)
{
    SetNowProvider([] { return EncodeDateTime(2024, 5, 10, 15, 30, 0, 0); });
    const TDateTime due = EncodeDate(2024, 5, 24);
    EXPECT_EQ(Open()->CheckForUpdatesNextDate(), due);
    EXPECT_EQ(Stored("General", "CheckForUpdatesNextDate"), DayNumber(due));
    // The clock now stands past the due date. The date must not move, because a getter that
    // counted from the current day each time would never let a check become due.
    SetNowProvider([] { return EncodeDate(2024, 6, 1); });
    EXPECT_EQ(Open()->CheckForUpdatesNextDate(), due);
    // Removes the fixed clock, which would otherwise carry over into later tests.
    SetNowProvider({});
}

// There is one stored key for both views of the week: SetWorkends writes the complement of its
// set, and Workdays reads that same key.
TEST_F(OptionsTest, WritingWorkendsStoresTheOtherDaysAsWorkdays)
{
    auto options = Open();
    options->SetWorkends(TDaysOfWeek{5, 6});
    // Days 1 to 4 and 7 give 2 + 4 + 8 + 16 + 128 = 158.
    EXPECT_EQ(Stored("Calendar", "Workdays"), "158");  // Monday-Thursday and Sunday
    EXPECT_EQ(options->Workdays(), (TDaysOfWeek{1, 2, 3, 4, 7}));
}

// Permission in the regional settings is decided first, and without it a valid stored GUID has no
// effect. With it, an absent key falls back to the regional default, whereas a key that is present
// but empty, or holds no GUID, means there is no spare calendar.
TEST_F(OptionsTest, SpareCalendarCountsOnlyWhileTheRegionalSettingsAllowEveryCalendar)
{
    const QString lunar = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
    const QString regional = "{11111111-2222-3333-4444-555555555555}";
    const struct {
        const char* Name;
        bool AllowAll;
        QString Stored;  // "-" for no key
        QString Guid;    // empty: no spare calendar
    } cases[] = {
        {"not allowed", false, lunar, ""},
        {"allowed", true, lunar, lunar},
        {"allowed, regional default", true, "-", regional},
        {"allowed, cleared", true, "", ""},
        {"allowed, no GUID", true, "lunar", ""},
    };
    for (const auto& c : cases) {
        QFile::remove(File());
        // The regional default is written in every pass, also where none is expected, so the rows
        // for a cleared and an invalid value show that it does not step in for them.
        WriteLocalIni("English", QString("[General]\r\nAllowUseAllCalendars=%1\r\nDefaultSpareCalendar=%2\r\n")
                                     .arg(c.AllowAll ? 1 : 0)
                                     .arg(regional)
                                     .toUtf8());
        if (c.Stored != "-")
            Store("Calendar", "SpareCalendar", c.Stored);
        auto options = Open();
        EXPECT_EQ(options->AllowUseAllCalendars(), c.AllowAll) << c.Name;
        EXPECT_EQ(options->HasSpareCalendar(), !c.Guid.isEmpty()) << c.Name;
        // Without a spare calendar the GUID is null, so callers get a defined value even if they
        // skip HasSpareCalendar.
        EXPECT_EQ(options->SpareCalendarGUID(), c.Guid.isEmpty() ? QUuid() : QUuid(c.Guid)) << c.Name;
    }

    // Continues with the regional file of the last row, where every calendar is allowed.
    auto options = Open();
    options->SetSpareCalendarGUID(QUuid(lunar));
    EXPECT_EQ(Stored("Calendar", "SpareCalendar"), lunar);
    // Switching off stores an empty text instead of removing the key; with the key absent, the
    // regional default would come back.
    options->SetHasSpareCalendar(false);
    EXPECT_EQ(Stored("Calendar", "SpareCalendar"), "");
}

// The getter fills a font in two layers: the system font first, then the stored text over it. With
// nothing stored the result therefore equals the system font.
TEST_F(OptionsTest, FontsAreTheSystemFontWithTheStoredFontOverIt)
{
    auto options = Open();
    TFont system;
    TFontUtils::AssignSystemFontTo(system);
    TFont font;
    options->GetRecordListFont(font);
    EXPECT_EQ(font.Font, system.Font);

    TFont stored;
    stored.Font = QFont("Serif", 13);
    stored.Font.setItalic(true);
    stored.Color = clNavy;
    options->SetRecordListFont(stored);
    // The text lists name, size, styles and colour in this order, and the reading side relies on
    // the same layout.
    EXPECT_EQ(Stored("Font", "RecordListFont"), "\"Serif\", 13, [Italic], [clNavy]");
    // Starts as an untouched font read through a new object, so family, size, style and colour all
    // have to come out of the stored text.
    TFont read;
    Open()->GetRecordListFont(read);
    EXPECT_EQ(read.Font.family(), "Serif");
    EXPECT_EQ(read.Font.pointSize(), 13);
    EXPECT_TRUE(read.Font.italic());
    EXPECT_EQ(read.Color, clNavy);

    options->SetDefaultStickyNoteFont(stored);
    EXPECT_EQ(Stored("StickyNote", "DefaultStickyNoteFont"), "\"Serif\", 13, [Italic], [clNavy]");
}

// The built-in default depends on the user's language, and a stored font overrides it.
TEST_F(OptionsTest, CalendarFontIsTahomaForEnglishUsersUntilOneIsStored)
{
    // 0x0409 and 0x0809 are US and British English and share the primary language 0x09 in their
    // low ten bits; 0x0407 is German with 0x07. The choice therefore must not compare the full
    // number with a single value.
    const struct {
        int LangID;
        bool Tahoma;
    } cases[] = {{0x0409, true}, {0x0809, true}, {0x0407, false}};
    for (const auto& c : cases) {
        FUserLangID = c.LangID;
        TFont font;
        Open()->GetCalendarFont(font);
        // The comparison with c.Tahoma checks both directions at once: for the German user, at
        // least one of family and size has to differ.
        EXPECT_EQ(font.Font.family() == "Tahoma" && font.Font.pointSize() == 8, c.Tahoma) << c.LangID;
    }
    // Back to English, so that the stored font has the Tahoma default to win against.
    FUserLangID = 0x0409;
    Store("Font", "CalendarFont", "\"Serif\", 12, [], [clBlack]");
    TFont font;
    Open()->GetCalendarFont(font);
    EXPECT_EQ(font.Font.family(), "Serif");
}

// With the data folder on a removable drive, changes stay in memory until Save, and Save writes
// only if a value really differs. The test covers both sides: an untouched file keeps its bytes
// and its time, and a changed one is written.
TEST_F(OptionsTest, FileOnARemovableDriveIsWrittenOnlyWhenItChanged)
{
    // Presents the data folder as a removable drive as long as this object lives, so it has to
    // exist before the first TOptions is made.
    const TFakeRemovableDrives stick({DataFolder()});
    const QString file = TAppInfo::OptionsFile();
    // Spacing and comments that a rewrite would not keep.
    const QByteArray text = "; kept by hand\r\n[General]\r\nAutoBackup = 0\r\n\r\n[View]\r\nNavBarWidth=300\r\n";
    WriteFile(file, text);
    {
        QFile aged(file);
        ASSERT_TRUE(aged.open(QIODevice::ReadWrite));
        // The file is dated back one day, so that a rewrite would show in its time even on a file
        // system with coarse time stamps.
        aged.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    }
    const QDateTime written = QFileInfo(file).lastModified();
    {
        TOptions options;
        EXPECT_FALSE(options.AutoBackup());
        EXPECT_EQ(options.NavBarWidth(), 300);
        // Sets the value the file already holds. A setter call by itself must not count as a
        // change, or the Save below would rewrite the file.
        options.SetNavBarWidth(300);
        options.Save();
    }
    EXPECT_EQ(ReadFile(file), text);
    EXPECT_EQ(QFileInfo(file).lastModified(), written);

    {
        TOptions options;
        options.SetShowToolbar(false);
        EXPECT_EQ(ReadFile(file), text);  // held in memory until saved
        // A second object reads the file itself and still gets the default, because the change
        // exists only in the first object.
        EXPECT_TRUE(TOptions(file, TIniMode::tiomInMemory).ShowToolbar());
        options.Save();
        EXPECT_EQ(TqxIniFile(file).ReadString("View", "ShowToolbar"), "0");
    }
    // A key that was not touched has to come through the rewrite with its value.
    EXPECT_EQ(TqxIniFile(file).ReadString("View", "NavBarWidth"), "300");
}

// Another program's ini reader (Python's configparser, strict: a repeated section or key is an error): every
// section with its keys and values as written, letter case kept.
QJsonObject ReadByConfigParser(const QString& AFile)
{
    // Interpolation is off because a percent sign, as in "50% off", would otherwise be taken for a
    // reference and raise an error. Assigning str to optionxform replaces the default, which turns
    // keys into lower case.
    const char* script = "import configparser, json, sys\n"
                         "p = configparser.ConfigParser(interpolation=None, strict=True)\n"
                         "p.optionxform = str\n"
                         "with open(sys.argv[1], encoding='utf-8') as f:\n"
                         "    p.read_file(f)\n"
                         "print(json.dumps({s: dict(p.items(s, raw=True)) for s in p.sections()}))\n";
    QProcess python;
    python.start("python3", {"-c", script, AFile});
    // The wait also fails when python3 cannot be started or takes over a minute. ADD_FAILURE is
    // used because GoogleTest's ASSERT macros need a function returning void; the empty result
    // then makes the caller's comparison fail too.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "configparser: " << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The file as this program reads it, in the same form.
QJsonObject ReadByIniFile(const QString& AFile)
{
    const TqxIniFile ini(AFile);
    // JSON objects compare by key, so the order in which each reader lists sections and keys plays
    // no part.
    QJsonObject sections;
    for (const QString& section : ini.ReadSections()) {
        QJsonObject keys;
        for (const QString& key : ini.ReadSection(section))
            keys[key] = ini.ReadString(section, key);
        sections[section] = keys;
    }
    return sections;
}

// Agreement between two independent readers shows that the file keeps to common ini rules and not
// just to those of its own reader. The file is filled from the whole table first, and then some
// values are replaced by difficult ones.
TEST_F(OptionsTest, AnotherProgramsIniReaderSeesTheSameKeysAndValues)
{
    {
        auto options = Open();
        for (const TKeyCase& c : KeyCases())
            c.Write(*options);
        // Semicolon, hash, equals sign, brackets and quotes could each be taken for a comment, a
        // separator, a section or a quoted value, and they have to come back as plain text.
        options->SetServerID("50% off; #1 = [best]: \"quoted\" text");
        // The literal is split because a hex escape takes in every hex digit that follows, and the
        // e of "esko" is one. The same split appears wherever this name is written in bytes.
        options->SetDefaultCountry(QString::fromUtf8("\xC4\x8C"
                                                     "esko \xE2\x9C\x93"));
        options->SetIM1Title("[not a section]");
        options->SetIM2Title("");
        TRecentFileList files;
        files.Add("/data/Work file.tcfw");
        options->SaveRecentFiles(files);
    }
    const QJsonObject ours = ReadByIniFile(File());
    EXPECT_EQ(ReadByConfigParser(File()), ours);
    EXPECT_EQ(ours["Contact"].toObject()["DefaultCountry"].toString(), QString::fromUtf8("\xC4\x8C"
                                                                                         "esko \xE2\x9C\x93"));
    // Two readers that both found nothing would agree as well, so a minimum of eleven sections is
    // asked for.
    EXPECT_GT(ours.size(), 10);
}

// Both objects stay alive throughout, so neither may answer from a copy made when it was opened.
// The later checks show the other half: a write by one object must not bring back old values for
// keys the other has changed.
TEST_F(OptionsTest, TwoObjectsOnOneFileSeeEachOthersChangesAtOnce)
{
    auto first = Open();
    auto second = Open();
    first->SetNavBarWidth(240);
    EXPECT_EQ(second->NavBarWidth(), 240);
    second->SetShowToolbar(false);
    EXPECT_FALSE(first->ShowToolbar());
    // Each object now writes a different key with no read in between, which would lose one of the
    // two if an object wrote out its whole older picture of the file.
    first->SetServerID("office");
    second->SetDefaultCountry("Chile");
    EXPECT_EQ(second->ServerID(), "office");
    EXPECT_EQ(first->DefaultCountry(), "Chile");
    EXPECT_EQ(first->NavBarWidth(), 240);
}

// Each case holds readable keys beside the damage. They have to be read as they stand, other
// options take their defaults, and a single write has to turn the file into one that a strict
// reader accepts, without losing the values that could be read.
TEST_F(OptionsTest, ADamagedFileKeepsWhatCanBeReadAndIsWholeAgainAfterTheNextWrite)
{
    QByteArray binary;
    // Since 37 is odd, the 512 steps visit every byte value exactly twice, including zero, line
    // ends and brackets, in a mixed but fixed order, so a failure can be repeated.
    for (int i = 0; i < 512; ++i)
        binary += char((i * 37 + 11) % 256);
    // The first two cases keep UTF-8 text even though the file breaks off, once in the middle of a
    // key and once in the middle of a character. In the third, F1 followed by a plain letter is no
    // valid UTF-8, so the byte is read by a single-byte code page and becomes an n with tilde.
    const struct {
        const char* Name;
        QByteArray Bytes;
        QString Country;
    } cases[] = {
        {"truncated",
         "[General]\r\nAutoBackup=0\r\n[Contact]\r\nDefaultCountry=\xC4\x8C"
         "esko\r\n[View]\r\nNavBarWid",
         QString::fromUtf8("\xC4\x8C"
                           "esko")},
        {"cut in a character",
         "[General]\r\nAutoBackup=0\r\n[Contact]\r\nDefaultCountry=\xC4\x8C"
         "esko\r\n[View]\r\nN\xC4",
         QString::fromUtf8("\xC4\x8C"
                           "esko")},
        {"code page",
         "[General]\r\nAutoBackup=0\r\n[Contact]\r\nDefaultCountry=Espa\xF1"
         "a\r\n",
         QString::fromUtf8("Espa\xC3\xB1"
                           "a")},
        {"binary", binary + "\n[General]\nAutoBackup=0\n" + binary + "\n[Contact]\nDefaultCountry=Chile\n" + binary,
         "Chile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFile(File(), c.Bytes);
        {
            auto options = Open();
            EXPECT_FALSE(options->AutoBackup());
            EXPECT_EQ(options->DefaultCountry(), c.Country);
            // In the first case the key is cut to NavBarWid, which is a different key, so the
            // width takes its default of 196.
            EXPECT_EQ(options->NavBarWidth(), 196);
            EXPECT_TRUE(options->ShowToolbar());
            // This one setter is the only write, and it has to clean up the whole file, not just
            // its own line.
            options->SetShowToolbar(false);
        }
        // Runs after the writing object is gone, on the rewritten file; configparser in strict
        // mode would stop at repeated keys or at lines without a separator.
        EXPECT_EQ(ReadByConfigParser(File()), ReadByIniFile(File()));
        auto options = Open();
        EXPECT_FALSE(options->ShowToolbar());
        EXPECT_FALSE(options->AutoBackup());
        EXPECT_EQ(options->DefaultCountry(), c.Country);
    }
}

// Position n is read from MRUn if that key exists and otherwise from the older Filen. Saving
// writes only MRU keys and drops the File keys, so a file moves to the new form with its first
// save.
TEST_F(OptionsTest, RecentFilesReadTheOlderKeysAndWriteTheNewOnes)
{
    // File3 and MRU3 compete for the third place, and the newer key wins. File2 has no folder and
    // is completed with the data folder, while full paths stay as they are.
    WriteFile(File(), "[RecentFiles]\r\nFile1=/data/one.tcfw\r\nFile2=two.tcfw\r\nFile3=/data/three.tcfw\r\n"
                      "File4=/data/four.tcfw\r\nFile5=/data/five.tcfw\r\nMRU3=/data/newer.tcfw\r\n");
    TRecentFileList files;
    Open()->LoadRecentFiles(files);
    EXPECT_EQ(files.MaxCount(), 5);
    EXPECT_EQ(files.Items(), (QStringList{"/data/one.tcfw", DataFolder() + "two.tcfw", "/data/newer.tcfw",
                                          "/data/four.tcfw", "/data/five.tcfw"}));

    files.Remove("/data/four.tcfw");
    files.Remove("/data/five.tcfw");
    // Add puts the entry in front, so the list is now mine, one, two, newer, and these become MRU1
    // to MRU4.
    files.Add(DataFolder() + "Data/mine.tcfw");
    auto options = Open();
    options->SaveRecentFiles(files);
    const TqxIniFile stored(File());
    // MRU3 comes first because that key was already in the file and keeps its place with a new
    // value; the other three are added after it. Paths below the data folder are stored without
    // it, so "Data/mine.tcfw" stays right when the folder moves.
    EXPECT_EQ(stored.ReadSectionValues("RecentFiles"),
              (QStringList{"MRU3=two.tcfw", "MRU1=Data/mine.tcfw", "MRU2=/data/one.tcfw", "MRU4=/data/newer.tcfw"}));
    EXPECT_EQ(options->GetRecentFile(1), "Data/mine.tcfw");

    // Loading turns the relative entries into full paths again, so the list equals the one that
    // was saved.
    TRecentFileList again;
    Open()->LoadRecentFiles(again);
    EXPECT_EQ(again.Items(), files.Items());
}

// The text holds state, left, top, width and height. A negative number or a blank after a comma is
// accepted, but one number too few, one too many or a word discards the whole text, giving state 0
// and -1 for the four bounds instead of a half-filled rectangle.
TEST_F(OptionsTest, FormBoundsNeedExactlyFiveIntegers)
{
    const struct {
        QString Text;
        int State, Left, Top, Width, Height;
    } cases[] = {
        {"2,10,20,300,400", 2, 10, 20, 300, 400}, {"0, -5, 7, 640, 480", 0, -5, 7, 640, 480},
        {"0,10,20,300", 0, -1, -1, -1, -1},       {"0,10,20,300,400,5", 0, -1, -1, -1, -1},
        {"0,10,20,wide,400", 0, -1, -1, -1, -1},  {"", 0, -1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        Store("FormBounds", "TEditForm", c.Text);
        // Starting at 9, a value that occurs in no expected result, shows that the getter assigns
        // every output even for unusable text.
        int state = 9, left = 9, top = 9, width = 9, height = 9;
        Open()->GetFormBounds("TEditForm", state, left, top, width, height);
        EXPECT_EQ(std::vector<int>({state, left, top, width, height}),
                  std::vector<int>({c.State, c.Left, c.Top, c.Width, c.Height}))
            << c.Text.toStdString();
    }
}

TEST_F(OptionsTest, StoredBoundsKeepAQuarterOfTheWindowOnTheDesktop)
{
    // The virtual geometry spans all screens, so a window on a second monitor counts as visible.
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    auto options = Open();
    QWidget form;
    // Bounds are stored under the class name, which is QWidget for these plain widgets. The left
    // edge lies 5000 pixels past the right border and is pulled back until 100 pixels, a quarter
    // of the width of 400, remain in view.
    options->SetFormBounds("QWidget", 0, desktop.right() + 5000, 40, 400, 300);
    options->LoadFormBoundsByOptions(&form);
    EXPECT_EQ(form.geometry(), QRect(desktop.left() + desktop.width() - 100, 40, 400, 300));

    // The width is limited to the desktop first, and then the left edge may go three quarters of
    // that new width outside. On a desktop 1000 pixels wide that means 750 to the left, with 250
    // still showing. State 2 stands for maximized.
    options->SetFormBounds("QWidget", 2, -5000, -5000, 100000, 200);
    options->LoadFormBoundsByOptions(&form);
    EXPECT_EQ(form.geometry().width(), desktop.width());
    EXPECT_EQ(form.geometry().x(), desktop.left() - (desktop.width() / 4) * 3);
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);

    QWidget fixed;
    // A form of fixed size takes only the position from the options; applying the stored 900 by
    // 900 would contradict its own limits.
    fixed.setFixedSize(220, 120);
    options->SetFormBounds("QWidget", 0, 30, 40, 900, 900);
    options->LoadFormBoundsByOptions(&fixed);
    EXPECT_EQ(fixed.geometry(), QRect(30, 40, 220, 120));
}

// With no usable bounds, the main form gets 80 percent of the work area, centred, and is maximized
// as well. On a work area 1000 pixels wide that is a width of 800 with 100 free on each side.
// Another form keeps the geometry it has.
TEST_F(OptionsTest, WithoutStoredBoundsTheMainWindowTakesMostOfTheWorkArea)
{
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget mainForm;
    QWidget other;
    other.setGeometry(5, 6, 70, 80);
    Application::SetMainForm(&mainForm);
    auto options = Open();
    Store("FormBounds", "QWidget", "0,1,2,3");  // four numbers: not stored bounds
    options->LoadFormBoundsByOptions(&mainForm);
    options->LoadFormBoundsByOptions(&other);
    // Cleared before the local widget is destroyed, as the application would otherwise keep a
    // pointer to it.
    Application::SetMainForm(nullptr);
    const int width = work.width() * 8 / 10, height = work.height() * 8 / 10;
    EXPECT_EQ(mainForm.geometry(), QRect(work.left() + (work.width() - width) / 2,
                                         work.top() + (work.height() - height) / 2, width, height));
    EXPECT_TRUE(mainForm.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(other.geometry(), QRect(5, 6, 70, 80));
}

// The stored rectangle is the one the window returns to when it is no longer maximized, and the
// state is kept apart from it. Storing the full-screen size would leave nothing to go back to.
TEST_F(OptionsTest, SavedBoundsOfAMaximizedFormAreItsNormalBounds)
{
    QWidget form;
    form.setGeometry(50, 60, 320, 240);
    auto options = Open();
    options->SaveFormBoundsToOptions(&form);
    EXPECT_EQ(Stored("FormBounds", "QWidget"), "0,50,60,320,240");
    form.show();
    form.setWindowState(Qt::WindowMaximized);
    // Lets the window system's events arrive, so that the form has really become maximized before
    // its bounds are saved.
    QCoreApplication::processEvents();
    options->SaveFormBoundsToOptions(&form);
    // Left without values because GetFormBounds assigns all five.
    int state, left, top, width, height;
    options->GetFormBounds("QWidget", state, left, top, width, height);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(QRect(left, top, width, height), QRect(50, 60, 320, 240));
}

// There is no ini key behind this option: the getter looks for the autostart entry itself, so
// removing the entry by other means also switches the option off. The entry is searched under two
// names, the product name from the settings and the one from the version resource.
TEST_F(OptionsTest, StartWithTheSessionIsTheAutostartEntry)
{
    // The entry takes its name from ProductName, so the name has to be in place before the options
    // are used.
    WriteLocalIni("English", "[General]\r\nProductName=Tarvin Desk\r\n");
    auto options = Open();
    EXPECT_FALSE(options->RunOnWindowsStartup());
    options->SetRunOnWindowsStartup(true);
    const QString entry = TShellUtils::ShellLinkFile(slkStartup, "Tarvin Desk");
    EXPECT_TRUE(QFileInfo::exists(entry));
    // The entry passes /startup to the program, the same argument used for the second entry
    // further down.
    EXPECT_TRUE(ReadFile(entry).contains("/startup"));
    EXPECT_TRUE(options->RunOnWindowsStartup());
    options->SetRunOnWindowsStartup(false);
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_FALSE(options->RunOnWindowsStartup());

    // An entry under the version resource's product name counts too, and is removed with the other.
    const QString resourceName = TqxVersionInfo::GetProductName();
    // Only the entry with the other name exists now, and it alone is enough for the option to read
    // as on.
    TShellUtils::CreateShellLink(slkStartup, QCoreApplication::applicationFilePath(), resourceName, "/startup");
    EXPECT_TRUE(options->RunOnWindowsStartup());
    // The option is already on through the other entry, so no second one may appear; two entries
    // would start the program twice.
    options->SetRunOnWindowsStartup(true);
    EXPECT_FALSE(QFileInfo::exists(entry));
    // Switching off has to remove the entry with the resource name too, or the getter would still
    // answer true.
    options->SetRunOnWindowsStartup(false);
    EXPECT_FALSE(TShellUtils::ShellLinkExists(slkStartup, resourceName));
}

// The path getters do more than read: they create the folder and add the final slash. The setters
// shorten a path below the program folder, so that a portable copy still finds its backups after
// it has been moved.
TEST_F(OptionsTest, BackupFoldersAreMadeAndStoredRelativeInThePortableEdition)
{
    MakePortable();
    auto options = Open();
    // Nothing is stored yet, so these are the defaults, and asking for them is enough to create
    // the folders.
    EXPECT_EQ(options->BackupPath(), FProgram + "Backup/");
    EXPECT_EQ(options->AutoBackupPath(), FProgram + "AutoBackup/");
    EXPECT_TRUE(QFileInfo(FProgram + "AutoBackup").isDir());

    options->SetBackupPath(FProgram + "Saved/Copies");
    // Stored without the program folder and without the final slash; the getter puts both back.
    EXPECT_EQ(Stored("General", "BackupPath"), "Saved/Copies");
    EXPECT_EQ(options->BackupPath(), FProgram + "Saved/Copies/");
    EXPECT_TRUE(QFileInfo(FProgram + "Saved/Copies").isDir());

    // A folder outside the program folder has no shorter form and is stored in full.
    const QString outside = FHome + "/elsewhere";
    options->SetAutoBackupPath(outside);
    EXPECT_EQ(Stored("General", "AutoBackupPath"), outside);
    EXPECT_EQ(options->AutoBackupPath(), outside + "/");

    // A folder that cannot be made falls back to the default.
    WriteFile(FHome + "/plain-file", "x");
    options->SetAutoBackupPath(FHome + "/plain-file/sub");
    EXPECT_EQ(options->AutoBackupPath(), FProgram + "AutoBackup/");
}

// Only a file in the sound folder loses its path. The row in KeyCases with /music/Ring.wav shows
// that a file from elsewhere keeps its own.
TEST_F(OptionsTest, SoundFileInTheSoundFolderIsStoredByItsName)
{
    auto options = Open();
    options->SetDefaultRemindSoundFile(FProgram + "Sound/Bell.wav");
    EXPECT_EQ(Stored("EventTask", "DefaultRemindSoundFile"), "Bell.wav");
}

// Recovering returns the questions to their defaults and does not simply switch everything on:
// EncryptFileConfirmation is off by default and goes from true back to false. AutoBackup is no
// question and keeps the value set before.
TEST_F(OptionsTest, RecoveringConfirmationsAsksEveryQuestionAgain)
{
    auto options = Open();
    options->SetDeleteRecordConfirmation(false);
    options->SetCutRecordConfirmation(false);
    options->SetEncryptFileConfirmation(true);
    options->SetAutoBackup(false);
    options->RecoverAllActionConfirmation();
    // Read through a new object, so the recovered values must have reached the file.
    auto again = Open();
    EXPECT_TRUE(again->DeleteRecordConfirmation());
    EXPECT_TRUE(again->CutRecordConfirmation());
    EXPECT_FALSE(again->EncryptFileConfirmation());
    EXPECT_FALSE(again->AutoBackup());
}

TEST_F(OptionsTest, PasswordGeneratorSettingsUseTheirKeys)
{
    auto options = Open();
    EXPECT_EQ(options->PasswordGeneratorOptions(), TqxPasswordGeneratorOptions());
    // The changes combine a minimum of 3 digits with digits switched off. Both are stored as
    // given, so the options do not adjust one setting to another.
    TqxPasswordGeneratorOptions changed;
    changed.PasswordLength = 16;
    changed.IncludeLowercase = false;
    changed.IncludeUppercase = false;
    changed.IncludeDigits = false;
    changed.MinNumberOfDigits = 3;
    changed.IncludeSpecialCharacters = true;
    changed.ExcludeSimilarCharacters = false;
    options->SetPasswordGeneratorOptions(changed);
    // The keys are fixed names and not always those of the members: IncludeDigits is stored as
    // IncludeDigit. A renamed key would silently drop what users have already saved.
    EXPECT_EQ(TqxIniFile(File()).ReadSectionValues("PasswordGenerator"),
              (QStringList{"PasswordLength=16", "IncludeUppercase=0", "IncludeLowercase=0", "IncludeDigit=0",
                           "MinNumberOfDigits=3", "IncludeSpecialCharacters=1", "ExcludeSimilarCharacters=0"}));
    EXPECT_EQ(Open()->PasswordGeneratorOptions(), changed);
}

// One object is asked before and after the marker files appear, so the answers must come from
// looking at the folder on each call. Both markers can be present together, and neither excludes
// the other.
TEST_F(OptionsTest, MarkerFilesNameTheInstallationKind)
{
    auto options = Open();
    EXPECT_FALSE(options->PortableVersion());
    EXPECT_FALSE(options->NetworkVersion());
    WriteFile(FProgram + "NetworkEdition.ini", "");
    MakePortable();
    EXPECT_TRUE(options->PortableVersion());
    EXPECT_TRUE(options->NetworkVersion());
}

// The software's name is itself the key in the General section, so each one has its own flag, and
// a name with no entry reads as not reported.
TEST_F(OptionsTest, InstallReportsAreRememberedPerSoftware)
{
    auto options = Open();
    options->SetInstStatSuccess("TC-2024", true);
    EXPECT_EQ(Stored("General", "TC-2024"), "1");
    EXPECT_TRUE(Open()->GetInstStatSuccess("TC-2024"));
    EXPECT_FALSE(Open()->GetInstStatSuccess("TC-2025"));
}

}  // namespace

namespace {

// Runs the real start and end of the record layer, which set objects shared by the whole process,
// so each test has to leave them unregistered.
class SettingsRegistrationTest : public AppSettingsFixture {
protected:
    // Finalizes before the base removes what the options still use. Both tests have already
    // finalized once when they get here, so FinalizeRecords has to bear a second call.
    void TearDown() override
    {
        FinalizeRecords();
        AppSettingsFixture::TearDown();
    }
};

// Every entry below the folder with its size and time of change.
QStringList Snapshot(const QString& AFolder)
{
    QStringList entries;
    // Hidden and system entries are included, so that a stray dot file or lock file would be
    // noticed as well.
    QDirIterator it(AFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // The time is taken in milliseconds, so that a rewrite with equal size shows even within
        // the same second.
        entries << QStringLiteral("%1 %2 %3")
                       .arg(entry.filePath())
                       .arg(entry.size())
                       .arg(entry.lastModified().toMSecsSinceEpoch());
    }
    // The iterator promises no order, and two snapshots can be compared only when sorted.
    entries.sort();
    return entries;
}

void SetWritable(const QString& AFolder, bool AWritable)
{
    const QFileDevice::Permissions read = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Folders keep their execute bits in both modes; without them the entries inside could not be
    // reached even for reading.
    const QFileDevice::Permissions folder = read | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                            QFileDevice::ExeOther |
                                            (AWritable ? QFileDevice::WriteOwner : QFileDevice::Permissions());
    QDirIterator it(AFolder, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // In the read-only case the read bits are merely combined with themselves, so no write bit
        // is set. In the other case the owner alone may write.
        QFile::setPermissions(entry.filePath(),
                              entry.isDir() ? folder : read | (AWritable ? QFileDevice::WriteOwner : read));
    }
    QFile::setPermissions(AFolder, folder);
}

// Goes through a whole session with the program folder write-protected, as in an installation for
// all users. It then checks two things: nothing in that folder changed, and the data that was
// written turned up in the user's data folder.
TEST_F(SettingsRegistrationTest, AReadOnlyProgramFolderIsOnlyReadAndEveryWriteGoesToThePerUserFolders)
{
    WriteFile(FProgram + "Template.dat", "template");
    WriteFile(FProgram + "Links.ini", "[General]\r\nNewsInfoURL=https://news.example/\r\n");
    // Taken once the test's own files are in place and before the record layer starts, so a
    // difference later can come only from the session.
    const QStringList installed = Snapshot(FProgram);
    SetWritable(FProgram, false);
    // Gives the write permission back however the test ends, because files cannot be deleted from
    // a folder without it.
    const auto writable = qScopeGuard([this] { SetWritable(FProgram, true); });

    RegisterRecords();
    TqxMultiLang::Sole().Localize();
    TKdUtils::InitRuntimeSettings();
    TOptions::Sole().SetWorkStart(EncodeTime(7, 30, 0, 0));
    EXPECT_EQ(TLocal::Sole().NewsInfoURL(), "https://news.example/");
    EXPECT_FALSE(TLocal::Sole().DefaultFileName().isEmpty());
    // The returned paths are not used. The calls are made because asking for a folder can create
    // it, and none may be created below the program folder.
    for (const auto& folder :
         {TAppInfo::AppDataPath, TAppInfo::LanguagePath, TAppInfo::MRUItemsPath, TAppInfo::CustomImportRulePath,
          TAppInfo::ReportFilesPath, TAppInfo::DocumentsPath, TAppInfo::DefaultExportPath, TAppInfo::DefaultBackupPath})
        folder();
    TMRUItemsManager::SaveMRULocations({"Harbour"}, false);
    // Finalized before the comparison, so that anything written at the end of the program is
    // included.
    FinalizeRecords();

    // This catches writes even under an account that permission bits do not hold back, where they
    // would succeed instead of failing.
    EXPECT_EQ(Snapshot(FProgram), installed);
    for (const QString& file :
         {TAppInfo::ExeName() + ".ini", QString("Language/Language.ini"), QString("MRUItems/Locations.txt")})
        EXPECT_TRUE(QFileInfo(DataFolder() + file).isFile()) << file.toStdString();
    // The setting was made through TOptions::Sole(), so this also shows that the shared object
    // works on the per-user file.
    EXPECT_EQ(TqxIniFile(DataFolder() + TAppInfo::ExeName() + ".ini").ReadString("Calendar", "WorkStart"), "07:30:00");
}

// Registration hands one TOptions object to several services through different interfaces. The
// test checks each way in, starts up twice, and then makes sure that the services fall back to
// nothing or to their defaults once the object is gone.
TEST_F(SettingsRegistrationTest, StartUpHandsTheOptionsToEveryoneWhoAsksAndTheEndTakesThemBack)
{
    RegisterRecords();
    TOptions& options = TOptions::Sole();
    EXPECT_EQ(options.IniFile().FileName(), TAppInfo::OptionsFile());
    // Each cast gives the address of that interface's part of the object, which can differ from
    // the address of the object as a whole.
    EXPECT_EQ(TCalendarOptionsFactory::GetCalendarOptions(), static_cast<ICalendarOptions*>(&options));
    EXPECT_EQ(GetCheckForUpdatesOptions(), static_cast<ICheckForUpdatesOptions*>(&options));
    // The editor options have no file of their own; the value has to turn up in the ini file of
    // the shared options.
    TqxRichViewEditOptions::Sole().SetDefaultParaLeftIndent(9);
    EXPECT_EQ(options.IniFile().ReadInteger("RichViewEdit", "DefaultParaLeftIndent", 0), 9);

    // A level other than the default, so that a second registration which reset the font options
    // would be noticed.
    options.SetFontSizeLevel(fslLargest);
    RegisterRecords();  // a second start-up registers the same object again
    EXPECT_EQ(TqxFontOptions::GetFontSizeLevel(), fslLargest);

    TqxPasswordGeneratorOptions generator = LoadPasswordGeneratorOptions();
    EXPECT_EQ(generator, TqxPasswordGeneratorOptions());
    // This changes only the loaded copy; the options see the new length after the save below.
    generator.PasswordLength = 20;
    SavePasswordGeneratorOptions(generator);
    EXPECT_EQ(options.PasswordGeneratorOptions().PasswordLength, 20);

    // With no file open the attachment options give the per-file defaults (OpenDataFileTest reads an open one).
    ASSERT_TRUE(GetAttachmentOptions());
    EXPECT_EQ(GetAttachmentOptions()->GetNotAutoCopyAttachFileWhenGreaterThanMB(), 20);
    EXPECT_EQ(GetAttachmentOptions()->GetAttachFilePath(), "");
    EXPECT_TRUE(GetAttachmentOptions()->GetAutoCopyAttachFiles());
    EXPECT_THROW(GetAttachmentOptions()->SaveAttachmentToFile(3, FHome + "/out.bin"), Exception);

    EXPECT_TRUE(options.FirstTimeToUse());
    // The name is copied now because FinalizeRecords frees the object, and the reference named
    // options must not be used afterwards.
    const QString file = options.IniFile().FileName();
    FinalizeRecords();
    // With the argument false the result can be null, whereas Sole() gives a reference and so
    // needs an object.
    EXPECT_EQ(TOptions::Sole(false), nullptr);
    EXPECT_EQ(GetCheckForUpdatesOptions(), nullptr);
    EXPECT_EQ(GetAttachmentOptions(), nullptr);
    EXPECT_EQ(TqxRichViewEditOptions::Sole().IniFile(), nullptr);
    // The level falls back to the default instead of keeping the fslLargest set above.
    EXPECT_EQ(TqxFontOptions::GetFontSizeLevel(), fslLarge);
    EXPECT_EQ(LoadPasswordGeneratorOptions(), TqxPasswordGeneratorOptions());
    // The calendar options are the exception: code that asks for them after the end still gets an
    // object.
    EXPECT_NE(TCalendarOptionsFactory::GetCalendarOptions(), nullptr);
    // The option still read true during the session, so the 0 was written by finalizing: the first
    // use lasts until the program ends.
    EXPECT_EQ(TqxIniFile(file).ReadString("General", "FirstTimeToUse"), "0");
}

}  // namespace
