// Holiday files: the date rules of the three sections as a table, the lines and items left out, Easter refused
// outside the years its formula holds; the import over a small data file with its reminders, duplicates skipped,
// a holiday that cannot be saved left out of the count, and a cancel rolling everything back; the dialog's
// predefined groups and an import from it.
#include "../datafile/FirebirdFileFixture.h"
#include "CalendarTestFixture.h"

#include "CalendarRegistration.h"
#include "Event.h"
#include "GregorianCalendar.h"
#include "HolidayFile.h"
#include "HolidayFileImporter.h"
#include "ImportHolidaysForm.h"
#include "KdDataGatewayBase.h"
#include "ReminderManager.h"
#include "qxDateUtils.h"
#include "qxFormat.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// The time of day is dropped, so values on the same date compare equal, and a failed check prints
// a readable date instead of a number.
QString Day(TDateTime AValue) { return FormatDateTime(QStringLiteral("yyyy-mm-dd"), AValue); }

// The file name is fixed, so a second call with the same folder replaces the earlier file. A
// failed open is reported with EXPECT_TRUE because gtest's ASSERT macros cannot be used in a
// function that returns a value.
QString WriteHolidayFile(const QString& AFolder, const QByteArray& AText)
{
    const QString path = AFolder + QStringLiteral("/holidays.tph");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(AText);
    // The QFile closes and flushes as it goes out of scope here, so whoever opens the returned
    // path reads the whole text.
    return path;
}

const QByteArray SampleFile = "\xEF\xBB\xBF"
                              "[Info]\r\n"
                              "Title=Sample Holidays\r\n"
                              "Location=Springfield\r\n"
                              "Folder=Holidays\\Sample\r\n"
                              "LangID=1033\r\n"
                              "[Gregorian]\r\n"
                              "1=12.25,Christmas Day,5.-1Mon,Memorial Day\r\n"
                              "2=11.4Thu,Thanksgiving,2.-1,Last of February\r\n"
                              "3=1.1,Odd One,7.4\r\n"
                              "4=13.1,No Month,2.30,No Day,5.0Mon,No Count,5.2Xyz,No Weekday,4,No Dot\r\n"
                              "5=9.1monday,Labor Day,5.9Sun,Last Sunday Of May\r\n"
                              "[Lunar]\r\n"
                              "1=1.1,Spring Festival\r\n"
                              "[Special]\r\n"
                              "1=Easter-2,Good Friday,easter,Easter Sunday,Easter+x,Bad Offset,Advent,Not Easter\r\n";

// Runs the parser against a clock the test controls. The provider reads FNow at each call, so a
// test may set FNow in its body, as long as it does so before it parses.
class HolidayFileTest : public CalendarLibraryTest::CalendarLibraryFixture {
protected:
    void SetUp() override
    {
        CalendarLibraryFixture::SetUp();
        SetNowProvider([this] { return FNow; });
    }
    void TearDown() override
    {
        // The provider holds this fixture's pointer, and gtest destroys the fixture after each
        // test. Left in place, it would read a dead object the next time the clock is asked.
        SetNowProvider({});
        CalendarLibraryFixture::TearDown();
    }
    // The parser takes a path and not text, so the sample has to go through a real file.
    IHolidayFileInfoPtr Parse(const QByteArray& AText)
    {
        return THolidayFileParser::Parse(WriteHolidayFile(TestSupport::NewTempDir(FDir), AText));
    }

    // With the clock in 2025 the expected start dates lie in 2024, a leap year, which is why the
    // last day of February is the 29th.
    TDateTime FNow = EncodeDateTime(2025, 3, 1, 9, 0, 0, 0);
    QTemporaryDir FDir;
};

TEST_F(HolidayFileTest, EachDateRuleGivesItsYearlyDateInTheYearBeforeThisOne)
{
    const IHolidayFileInfoPtr info = Parse(SampleFile);
    EXPECT_EQ(info->GetTitle(), "Sample Holidays");
    EXPECT_EQ(info->GetLocation(), "Springfield");
    EXPECT_EQ(info->GetFolderPath(), (QStringList{"Holidays", "Sample"}));
    EXPECT_EQ(info->GetLangID(), 1033);
    // The parsed holidays carry calendar keys, so the expected keys are looked up by GUID rather
    // than written into the table.
    const int gregorian = TCalendarMgr::Sole()->ItemByCalendarGUID(GregorianCalendarGUID)->Key();
    const int lunar = TCalendarMgr::Sole()->ItemByCalendarGUID(LunarCalendarGUID)->Key();
    // What one parsed holiday must hold. Festival is -1 for the plain yearly rules, and the two
    // Easter days carry the Easter identifier together with rpRegular instead of rpAnnually.
    struct TCase {
        QString Name;
        TRecurrencePattern Pattern;
        QString Start;
        int Calendar;
        TRecurrenceAnnuallyPattern Annually;
        int Festival;
    };
    // Traced for 2024: "5.-1Mon" is the last Monday of May, the 27th; "11.4Thu" is the fourth
    // Thursday of November, the 28th; "2.-1" is the last day of February, the 29th. "5.9Sun" asks
    // for a ninth Sunday, and May has four (5, 12, 19, 26), so it settles on the 26th, yet it
    // keeps the pattern of a counted week and not that of the last week. Easter was on 31 March,
    // so "Easter-2" gives the 29th.
    const TCase cases[] = {
        {"Christmas Day", rpAnnually, "2024-12-25", gregorian, rapOneDayOfMonth, -1},
        {"Memorial Day", rpAnnually, "2024-05-27", gregorian, rapLastWeekOfMonth, -1},
        {"Thanksgiving", rpAnnually, "2024-11-28", gregorian, rapOneWeekOfMonth, -1},
        {"Last of February", rpAnnually, "2024-02-29", gregorian, rapLastOneDayOfMonth, -1},
        {"Labor Day", rpAnnually, "2024-09-02", gregorian, rapOneWeekOfMonth, -1},
        {"Last Sunday Of May", rpAnnually, "2024-05-26", gregorian, rapOneWeekOfMonth, -1},
        {"Spring Festival", rpAnnually, "2024-02-10", lunar, rapOneDayOfMonth, -1},
        {"Good Friday", rpRegular, "2024-03-29", gregorian, rapOneDayOfMonth,
         TGregorianCalendar::EasterFestivalIdentifier},
        {"Easter Sunday", rpRegular, "2024-03-31", gregorian, rapOneDayOfMonth,
         TGregorianCalendar::EasterFestivalIdentifier},
    };
    const std::vector<THolidayInfo>& holidays = info->GetHolidayInfos();
    // This must stop the test on a mismatch: the loop uses the index of a holiday to read cases,
    // and a longer list would run past the end of that array.
    ASSERT_EQ(holidays.size(), std::size(cases));
    for (size_t i = 0; i < holidays.size(); ++i) {
        const THolidayInfo& h = holidays[i];
        const TCase& c = cases[i];
        EXPECT_EQ(h.HolidayName, c.Name);
        EXPECT_EQ(h.RecurrencePattern, c.Pattern) << c.Name.toStdString();
        EXPECT_EQ(Day(h.RecurrenceStartDate), c.Start) << c.Name.toStdString();
        EXPECT_EQ(h.CalendarID, c.Calendar) << c.Name.toStdString();
        EXPECT_EQ(h.AnnuallyPattern, c.Annually) << c.Name.toStdString();
        EXPECT_EQ(h.FestivalIdentifier, c.Festival) << c.Name.toStdString();
        // Parsing ticks nothing. The import tests therefore tick the holidays themselves before
        // they call the importer.
        EXPECT_FALSE(h.Checked);
    }
    // Entries with a malformed rule, such as "Easter+x" or "13.1", are dropped silently and do not
    // count as refused.
    EXPECT_EQ(info->GetRefusedHolidays(), QStringList{});
}

TEST_F(HolidayFileTest, EasterOutsideTheYearsOfItsFormulaIsRefusedByName)
{
    // The start year is the one before the clock's, so 2100 here. The clock has to be moved before
    // Parse, which works out the dates.
    FNow = EncodeDateTime(2101, 6, 1, 9, 0, 0, 0);
    const IHolidayFileInfoPtr info = Parse(SampleFile);
    EXPECT_EQ(info->GetRefusedHolidays(), (QStringList{"Good Friday", "Easter Sunday"}));
    // A refused holiday is also missing from the list itself: the Easter days were the ones with
    // rpRegular, and none of that kind is left.
    for (const THolidayInfo& holiday : info->GetHolidayInfos())
        EXPECT_NE(holiday.RecurrencePattern, rpRegular) << holiday.HolidayName.toStdString();
}

// ---- the import over a data file ----

class HolidayImportTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    // The clock is fixed before the file is opened and the holidays are parsed, so the start dates
    // fall in 2024 whatever day the test runs on.
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        RegisterCalendarLibrary();
        SetNowProvider([] { return EncodeDateTime(2025, 3, 1, 9, 0, 0, 0); });
        File().Open(CopyOfNewFile(QStringLiteral("holidays.tcfw")), QString());
        FFolder = TestSupport::NewTempDir(FDir);
    }
    // Undoes SetUp from the inside out: the reminder manager goes while the file is still open,
    // and the calendar library is finalized once the file is closed. The clock is given back so
    // that later tests in the same process do not stay in March 2025.
    void TearDown() override
    {
        TReminderManager::FreeSole();
        if (File().Active())
            File().TempClose();
        SetNowProvider({});
        FinalizeCalendarLibrary();
        FirebirdFileFixture::TearDown();
    }
    // The file's holidays, every one ticked.
    IHolidayFileInfoPtr Ticked(const QByteArray& AText) const
    {
        // The ticks are set through references into the info's own list, so the importer sees them
        // when it is handed this same info.
        IHolidayFileInfoPtr info = THolidayFileParser::Parse(WriteHolidayFile(FFolder, AText));
        for (THolidayInfo& holiday : info->GetHolidayInfos())
            holiday.Checked = true;
        return info;
    }
    // Reads the first column of the first row without asking whether there is one. Queries built
    // on COUNT, LIST or MAX without grouping return a row even over an empty table; a plain SELECT
    // needs a row that is known to exist.
    static QString Stored(const QString& ASql)
    {
        return TKdDataGateway::GetConn().ExecuteReader(ASql)->Fields()[0].AsString();
    }

    QTemporaryDir FDir;
    QString FFolder;
};

// The order matters: index 1 is New Year, which the next test unticks by its position.
const QByteArray ThreeHolidays = "[Info]\r\nTitle=Three\r\nLocation=Town\r\n"
                                 "[Gregorian]\r\n1=12.25,Christmas Day,1.1,New Year\r\n"
                                 "[Special]\r\n1=Easter-2,Good Friday\r\n";

TEST_F(HolidayImportTest, TickedHolidaysBecomeYearlyHolidayEventsWithTheirReminders)
{
    IHolidayFileInfoPtr info = Ticked(ThreeHolidays);
    info->GetHolidayInfos()[1].Checked = false;  // New Year stays out
    QList<std::pair<int, int>> progress;
    // Three days of warning are stored as minutes: 3 × 24 × 60 = 4320, the figure the query below
    // looks for.
    const int count = THolidayFileImporter::Execute(
        {info}, true, 3, true, TOnProgressEvent(this, [&](TObject*, int APosition, int AMax, bool&) {
            progress.append({APosition, AMax});
        }));
    EXPECT_EQ(count, 2);
    // The maximum is 2 and not 3, as the unticked New Year is not counted. The reports start at 0,
    // and the final position arrives twice.
    EXPECT_EQ(progress, (QList<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}, {2, 2}}));
    // The ordered inner query fixes the sequence in which LIST joins the subjects, so the text can
    // be compared as a whole.
    EXPECT_EQ(Stored("SELECT LIST(C_Subject, '|') FROM (SELECT C_Subject FROM T_Event ORDER BY C_Subject)"),
              "Christmas Day|Good Friday");
    // All the conditions stand in one query, so a count of 2 means that each of the two events
    // meets every one of them.
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_Event WHERE C_LabelID = 12 AND C_Location = 'Town' AND C_Private = 0 AND "
                     "C_RemindBeforeMinutes = 4320 AND C_RecurrenceRangeType = 0"),
              "2");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_InfoFolder WHERE C_InfoTypeID = 2"), "2");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_Reminder WHERE C_InfoTypeID = 2"), "2");
    const int christmas = Stored("SELECT C_ID FROM T_Event WHERE C_Subject = 'Christmas Day'").toInt();
    const TDomainPtr<TEvent> stored = TDomainObject::Create<TEvent>(christmas);
    EXPECT_TRUE(stored->WholeDayFlag());
    // The series starts on 2024-12-25; asked from 1 March 2025, it gives the next Christmas. A
    // whole-day event falls due at midnight.
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", stored->GetThisOrNextDueDateTime(EncodeDate(2025, 3, 1))),
              "2025-12-25 00:00");

    // The same again finds them all there already.
    EXPECT_EQ(THolidayFileImporter::Execute({Ticked(ThreeHolidays)}, false, 0, true, {}), 1) << "only New Year";
    // The two events of the first import plus New Year, which was left unticked then.
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_Event"), "3");
}

// The holiday files the program ships, imported as a user does: each holiday's next three dates from New Year 2025
// are the published dates of its country (public holiday calendars and the Chinese calendar).
TEST_F(HolidayImportTest, EveryShippedHolidayFallsOnItsPublishedDates)
{
    // Dates holds three dates joined by spaces, the same form in which the loop below builds its
    // result. Holiday is UTF-8 because of the Chinese names, while the file paths are plain ASCII.
    struct TKnown {
        const char* File;
        const char* Holiday;
        const char* Dates;
    };
    // A row is found by file and name together, since names such as "Christmas Day" occur in
    // several files. A holiday added to a shipped file needs a row here, and a row whose holiday
    // is gone from its file fails as well.
    const TKnown known[] = {
        {"English/Holiday/UnitedStates.tph", "New Year's Day", "2025-01-01 2026-01-01 2027-01-01"},
        {"English/Holiday/UnitedStates.tph", "Martin Luther King Jr. Day", "2025-01-20 2026-01-19 2027-01-18"},
        {"English/Holiday/UnitedStates.tph", "Washington's Birthday", "2025-02-17 2026-02-16 2027-02-15"},
        {"English/Holiday/UnitedStates.tph", "Memorial Day", "2025-05-26 2026-05-25 2027-05-31"},
        {"English/Holiday/UnitedStates.tph", "Juneteenth National Independence Day",
         "2025-06-19 2026-06-19 2027-06-19"},
        {"English/Holiday/UnitedStates.tph", "Independence Day", "2025-07-04 2026-07-04 2027-07-04"},
        {"English/Holiday/UnitedStates.tph", "Labor Day", "2025-09-01 2026-09-07 2027-09-06"},
        {"English/Holiday/UnitedStates.tph", "Columbus Day", "2025-10-13 2026-10-12 2027-10-11"},
        {"English/Holiday/UnitedStates.tph", "Veterans Day", "2025-11-11 2026-11-11 2027-11-11"},
        {"English/Holiday/UnitedStates.tph", "Thanksgiving Day", "2025-11-27 2026-11-26 2027-11-25"},
        {"English/Holiday/UnitedStates.tph", "Christmas Day", "2025-12-25 2026-12-25 2027-12-25"},
        {"English/Holiday/UnitedKingdom.tph", "New Year's Day", "2025-01-01 2026-01-01 2027-01-01"},
        {"English/Holiday/UnitedKingdom.tph", "Early May Bank Holiday", "2025-05-05 2026-05-04 2027-05-03"},
        {"English/Holiday/UnitedKingdom.tph", "Spring Bank Holiday", "2025-05-26 2026-05-25 2027-05-31"},
        {"English/Holiday/UnitedKingdom.tph", "Summer Bank Holiday", "2025-08-25 2026-08-31 2027-08-30"},
        {"English/Holiday/UnitedKingdom.tph", "Christmas Day", "2025-12-25 2026-12-25 2027-12-25"},
        {"English/Holiday/UnitedKingdom.tph", "Boxing Day", "2025-12-26 2026-12-26 2027-12-26"},
        {"English/Holiday/UnitedKingdom.tph", "Good Friday", "2025-04-18 2026-04-03 2027-03-26"},
        {"English/Holiday/UnitedKingdom.tph", "Easter Monday", "2025-04-21 2026-04-06 2027-03-29"},
        {"English/Holiday/Germany.tph", "New Year's Day (Neujahr)", "2025-01-01 2026-01-01 2027-01-01"},
        {"English/Holiday/Germany.tph", "Labour Day (Tag der Arbeit)", "2025-05-01 2026-05-01 2027-05-01"},
        {"English/Holiday/Germany.tph", "Day of German Unity (Tag der Deutschen Einheit)",
         "2025-10-03 2026-10-03 2027-10-03"},
        {"English/Holiday/Germany.tph", "Christmas Day (1. Weihnachtstag)", "2025-12-25 2026-12-25 2027-12-25"},
        {"English/Holiday/Germany.tph", "Second Day of Christmas (2. Weihnachtstag)",
         "2025-12-26 2026-12-26 2027-12-26"},
        {"English/Holiday/Germany.tph", "Good Friday (Karfreitag)", "2025-04-18 2026-04-03 2027-03-26"},
        {"English/Holiday/Germany.tph", "Easter Monday (Ostermontag)", "2025-04-21 2026-04-06 2027-03-29"},
        {"English/Holiday/Germany.tph", "Ascension Day (Christi Himmelfahrt)", "2025-05-29 2026-05-14 2027-05-06"},
        {"English/Holiday/Germany.tph", "Whit Monday (Pfingstmontag)", "2025-06-09 2026-05-25 2027-05-17"},
        {"English/Holiday/China.tph", "New Year's Day", "2025-01-01 2026-01-01 2027-01-01"},
        {"English/Holiday/China.tph", "International Women's Day", "2025-03-08 2026-03-08 2027-03-08"},
        {"English/Holiday/China.tph", "Labour Day", "2025-05-01 2026-05-01 2027-05-01"},
        {"English/Holiday/China.tph", "Youth Day", "2025-05-04 2026-05-04 2027-05-04"},
        {"English/Holiday/China.tph", "Children's Day", "2025-06-01 2026-06-01 2027-06-01"},
        {"English/Holiday/China.tph", "National Day", "2025-10-01 2026-10-01 2027-10-01"},
        {"English/Holiday/China.tph", "Spring Festival", "2025-01-29 2026-02-17 2027-02-06"},
        {"English/Holiday/China.tph", "Lantern Festival", "2025-02-12 2026-03-03 2027-02-20"},
        {"English/Holiday/China.tph", "Dragon Boat Festival", "2025-05-31 2026-06-19 2027-06-09"},
        {"English/Holiday/China.tph", "Qixi Festival", "2025-08-29 2026-08-19 2027-08-08"},
        {"English/Holiday/China.tph", "Mid-Autumn Festival", "2025-10-06 2026-09-25 2027-09-15"},
        {"English/Holiday/China.tph", "Double Ninth Festival", "2025-10-29 2026-10-18 2027-10-08"},
        {"English/Holiday/China.tph", "Laba Festival", "2025-01-07 2026-01-26 2027-01-15"},
        {"English/Holiday/China.tph", "Chinese New Year's Eve", "2025-01-28 2026-02-16 2027-02-05"},
        {"Chinese_Simpl/Holiday/China.tph", "元旦", "2025-01-01 2026-01-01 2027-01-01"},
        {"Chinese_Simpl/Holiday/China.tph", "妇女节", "2025-03-08 2026-03-08 2027-03-08"},
        {"Chinese_Simpl/Holiday/China.tph", "植树节", "2025-03-12 2026-03-12 2027-03-12"},
        {"Chinese_Simpl/Holiday/China.tph", "劳动节", "2025-05-01 2026-05-01 2027-05-01"},
        {"Chinese_Simpl/Holiday/China.tph", "青年节", "2025-05-04 2026-05-04 2027-05-04"},
        {"Chinese_Simpl/Holiday/China.tph", "儿童节", "2025-06-01 2026-06-01 2027-06-01"},
        {"Chinese_Simpl/Holiday/China.tph", "建党节", "2025-07-01 2026-07-01 2027-07-01"},
        {"Chinese_Simpl/Holiday/China.tph", "建军节", "2025-08-01 2026-08-01 2027-08-01"},
        {"Chinese_Simpl/Holiday/China.tph", "教师节", "2025-09-10 2026-09-10 2027-09-10"},
        {"Chinese_Simpl/Holiday/China.tph", "国庆节", "2025-10-01 2026-10-01 2027-10-01"},
        {"Chinese_Simpl/Holiday/China.tph", "春节", "2025-01-29 2026-02-17 2027-02-06"},
        {"Chinese_Simpl/Holiday/China.tph", "元宵节", "2025-02-12 2026-03-03 2027-02-20"},
        {"Chinese_Simpl/Holiday/China.tph", "龙抬头", "2025-03-01 2026-03-20 2027-03-09"},
        {"Chinese_Simpl/Holiday/China.tph", "端午节", "2025-05-31 2026-06-19 2027-06-09"},
        {"Chinese_Simpl/Holiday/China.tph", "七夕节", "2025-08-29 2026-08-19 2027-08-08"},
        {"Chinese_Simpl/Holiday/China.tph", "中元节", "2025-09-06 2026-08-27 2027-08-16"},
        {"Chinese_Simpl/Holiday/China.tph", "中秋节", "2025-10-06 2026-09-25 2027-09-15"},
        {"Chinese_Simpl/Holiday/China.tph", "重阳节", "2025-10-29 2026-10-18 2027-10-08"},
        {"Chinese_Simpl/Holiday/China.tph", "腊八节", "2025-01-07 2026-01-26 2027-01-15"},
        {"Chinese_Simpl/Holiday/China.tph", "小年", "2025-01-22 2026-02-10 2027-01-30"},
        {"Chinese_Simpl/Holiday/China.tph", "除夕", "2025-01-28 2026-02-16 2027-02-05"},
        {"Chinese_Simpl/Holiday/Western.tph", "情人节", "2025-02-14 2026-02-14 2027-02-14"},
        {"Chinese_Simpl/Holiday/Western.tph", "母亲节", "2025-05-11 2026-05-10 2027-05-09"},
        {"Chinese_Simpl/Holiday/Western.tph", "父亲节", "2025-06-15 2026-06-21 2027-06-20"},
        {"Chinese_Simpl/Holiday/Western.tph", "感恩节", "2025-11-27 2026-11-26 2027-11-25"},
        {"Chinese_Simpl/Holiday/Western.tph", "平安夜", "2025-12-24 2026-12-24 2027-12-24"},
        {"Chinese_Simpl/Holiday/Western.tph", "圣诞节", "2025-12-25 2026-12-25 2027-12-25"},
        {"Chinese_Simpl/Holiday/Western.tph", "耶稣受难日", "2025-04-18 2026-04-03 2027-03-26"},
        {"Chinese_Simpl/Holiday/Western.tph", "复活节", "2025-04-20 2026-04-05 2027-03-28"},
    };
    // The macro has to be a string literal, because it is joined to the path at compile time. The
    // slash at the end is needed, as the language folder is appended directly.
    const QString folder = QStringLiteral(TARVIN_SOURCE_DIR "/resources/language/");
    QStringList files;
    for (const QString& language : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& file : QDir(folder + language + QStringLiteral("/Holiday")).entryList({"*.tph"}))
            files << language + QStringLiteral("/Holiday/") + file;
    // Without this check a wrong folder would give an empty list, and the loop would pass without
    // testing anything. The number has to change when a holiday file is added or removed.
    ASSERT_EQ(files.size(), 6);
    // Unlisted holidays are collected and reported after the loop, so one run names them all.
    QStringList unknown;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        IHolidayFileInfoPtr info = THolidayFileParser::Parse(folder + file);
        ASSERT_FALSE(info->GetHolidayInfos().empty());
        EXPECT_FALSE(info->GetTitle().isEmpty());
        for (THolidayInfo& holiday : info->GetHolidayInfos()) {
            holiday.Checked = true;
            const bool listed = std::any_of(std::begin(known), std::end(known), [&](const TKnown& AK) {
                return file == QLatin1String(AK.File) && holiday.HolidayName == QString::fromUtf8(AK.Holiday);
            });
            if (!listed)
                unknown << file + ": " + holiday.HolidayName;
        }
        // All the files go into the same data file, and their holidays share names. Remembering
        // the highest ID before each import lets the query below pick out the events of this file
        // alone. COALESCE supplies 0 while the table is still empty.
        const QString before = Stored(QStringLiteral("SELECT COALESCE(MAX(C_ID), 0) FROM T_Event"));
        // The last argument is false here, so a holiday that an earlier file has already brought
        // in is made again, and the count can equal the number of holidays in the file.
        const int count = THolidayFileImporter::Execute({info}, false, 0, false, {});
        EXPECT_EQ(count, int(info->GetHolidayInfos().size())) << "every holiday of the file is made";
        for (const TKnown& k : known) {
            if (file != QLatin1String(k.File))
                continue;
            const QString name = QString::fromUtf8(k.Holiday);
            SCOPED_TRACE(name.toStdString());
            // LIST returns one row even when nothing matches, so a missing holiday shows as empty
            // text. Both values go into a single arg call, so a percent sign in a name is not
            // taken for a placeholder. Apostrophes are doubled for SQL: "New Year's Day" becomes
            // 'New Year''s Day'.
            const QString id =
                Stored(QStringLiteral("SELECT LIST(C_ID) FROM T_Event WHERE C_ID > %1 AND C_Subject = '%2'")
                           .arg(before, QString(name).replace('\'', QStringLiteral("''"))));
            ASSERT_FALSE(id.isEmpty()) << "imported";
            const TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(id.toInt());
            EXPECT_EQ(event->LabelID(), 12);
            QStringList dates;
            TDateTime from = EncodeDate(2025, 1, 1);
            for (int i = 0; i < 3; ++i) {
                const TDateTime next = event->GetThisOrNextDueDateTime(from);
                dates << Day(next);
                // The search includes its starting day, so it must go on from the day after, or
                // the same date would come back three times. American Thanksgiving gives
                // 2025-11-27, then from 2025-11-28 gives 2026-11-26, and then 2027-11-25.
                from = TDateUtils::DateOf(next) + 1;
            }
            EXPECT_EQ(dates.join(' '), QLatin1String(k.Dates));
        }
    }
    EXPECT_TRUE(unknown.isEmpty()) << "holidays without their published dates here: "
                                   << unknown.join(QStringLiteral(", ")).toStdString();
}

TEST_F(HolidayImportTest, AHolidayThatCannotBeSavedIsLeftOutAndNotCounted)
{
    // The name that cannot be stored stands between two good holidays, so May Day shows that the
    // import goes on after the failure.
    const QByteArray longName(300, 'x');
    const int count = THolidayFileImporter::Execute(
        {Ticked("[Gregorian]\r\n1=12.25,Christmas Day,1.1," + longName + ",5.1,May Day\r\n")}, true, 1, false, {});
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Stored("SELECT LIST(C_Subject, '|') FROM (SELECT C_Subject FROM T_Event ORDER BY C_Subject)"),
              "Christmas Day|May Day");
    // Two folder rows and two reminders for two events: the failed holiday leaves no rows of its
    // own behind.
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_InfoFolder WHERE C_InfoTypeID = 2"), "2");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_Reminder"), "2");
}

TEST_F(HolidayImportTest, ACancelRollsTheWholeImportBack)
{
    // The callback lets positions 0 and 1 pass and asks for the abort at 2, when the import of
    // three holidays is already under way. The empty tables then show that the earlier work was
    // undone too, and the returned count is 0 rather than a partial figure.
    const int count = THolidayFileImporter::Execute(
        {Ticked(ThreeHolidays)}, true, 1, false,
        TOnProgressEvent(this, [](TObject*, int APosition, int, bool& AAbort) { AAbort = APosition == 2; }));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_Event"), "0");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_Reminder"), "0");
}

// ---- the dialog ----

class ImportHolidaysFormTest : public HolidayImportTest {
protected:
    // Three files for the dialog to find: one marked with a language, one without a language, and
    // one whose single rule names month 13, so that it ends up with no holidays.
    void SetUp() override
    {
        HolidayImportTest::SetUp();
        const QString folder = EnglishFolder() + QStringLiteral("Holiday/");
        TestSupport::WriteFile(folder + "us.tph", "[Info]\r\nTitle=United States\r\nLangID=1033\r\n"
                                                  "[Gregorian]\r\n1=7.4,Independence Day,11.4Thu,Thanksgiving\r\n");
        TestSupport::WriteFile(folder + "world.tph", "[Info]\r\nTitle=World\r\n[Gregorian]\r\n1=1.1,New Year\r\n");
        TestSupport::WriteFile(folder + "empty.tph", "[Info]\r\nTitle=Nothing\r\n[Gregorian]\r\n1=13.1,No Month\r\n");
        // Matches the LangID of us.tph, which makes "United States" the group expected to be
        // preselected.
        FUserLangID = 1033;
    }
    // Shows each holiday with its tick in one string, "New Year+" when ticked and "New Year-" when
    // not, so that a single comparison covers texts, order and ticks.
    static QStringList Items(const TImportHolidaysForm& AForm)
    {
        QStringList items;
        for (int i = 0; i < AForm.lbHolidays->count(); ++i)
            items << AForm.lbHolidays->item(i)->text() +
                         (AForm.lbHolidays->item(i)->checkState() == Qt::Checked ? "+" : "-");
        return items;
    }
    static QStringList Groups(const TImportHolidaysForm& AForm)
    {
        QStringList groups;
        for (int i = 0; i < AForm.cbHolidayGroups->count(); ++i)
            groups << AForm.cbHolidayGroups->itemText(i);
        return groups;
    }
};

TEST_F(ImportHolidaysFormTest, TheUsersLanguageIsPreselectedAndTheTickedHolidaysAreImported)
{
    bool needsReminding = false;
    QStringList messages;
    // The handler must be set before Execute, which does not return until the dialog is closed.
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto& form = *qobject_cast<TImportHolidaysForm*>(AWindow);
        EXPECT_EQ(Groups(form), (QStringList{"United States", "World"})) << "a file without holidays is not offered";
        EXPECT_EQ(form.cbHolidayGroups->currentText(), "United States");
        EXPECT_EQ(form.lblTitle->text(), "United States:");
        EXPECT_EQ(Items(form), (QStringList{"Independence Day+", "Thanksgiving+"}));
        // With nothing ticked there is nothing to import, so the button goes grey; ticking a
        // single holiday brings it back.
        form.btnUnselectAll->click();
        EXPECT_FALSE(form.btnImport->isEnabled());
        form.lbHolidays->item(1)->setCheckState(Qt::Checked);
        EXPECT_TRUE(form.btnImport->isEnabled());
        form.cbRemindDays->setEditText("3");
        // The result message opens inside the click on Import and holds it up until it is closed.
        // The answerer therefore has to exist before the click, and it keeps the text for the
        // check below.
        const TestSupport::TModalAnswerer answerer([&messages](QWidget* AWindow) {
            if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
                messages << box->text();
                box->accept();
            }
        });
        form.btnImport->click();
    });
    ASSERT_TRUE(TImportHolidaysForm::Execute(needsReminding));
    EXPECT_TRUE(needsReminding);
    EXPECT_EQ(messages, QStringList{"Import was successful! 1 records have been imported."});
    // One entry means that the unticked Independence Day stayed out, and 4320 is the typed 3 days
    // in minutes.
    EXPECT_EQ(Stored("SELECT LIST(C_Subject || '/' || C_RemindBeforeMinutes) FROM T_Event"), "Thanksgiving/4320");
}

TEST_F(ImportHolidaysFormTest, TheHolidayFolderMayOfferAllItsFilesAtOnce)
{
    // The setting has to be on disk before the form is constructed, because the groups are already
    // filled when the constructor returns.
    TestSupport::WriteFile(EnglishFolder() + "Holiday/Holiday.ini", "[General]\r\nAllowImportAllHolidays=1\r\n");
    TImportHolidaysForm form(nullptr);
    EXPECT_EQ(Groups(form), (QStringList{"[All Predefined Holidays]", "United States", "World"}));
    // The joint entry is the one selected at first, although the user's language matches "United
    // States", and it lists the holidays of both files in the order of their groups.
    EXPECT_EQ(Items(form), (QStringList{"Independence Day+", "Thanksgiving+", "New Year+"}));
    // The joint entry takes index 0 and moves the files down by one, so index 2 is "World".
    form.cbHolidayGroups->setCurrentIndex(2);
    EXPECT_EQ(Items(form), QStringList{"New Year+"});
}

}  // namespace
