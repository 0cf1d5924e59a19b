/*
 * Runs complete exports: events and tasks are stored, opened again as a row set, and passed by
 * TExporter::Execute through a field formatter into a CSV or HTML writer, whose file is then read
 * back. The same rows are expected to look different in a data file and in a report, since the
 * formatter is told which of the two it serves. Other tests cover progress, cancelling, failures
 * and the fields a list offers. Format settings and the clock are shared by the whole program, so
 * tests that change them restore them with scope guards.
 */
#include "ExportFixture.h"

#include "CSVFileWriter.h"
#include "ExportForm.h"
#include "Exporter.h"
#include "HtmlFileWriter.h"
#include "InfoTypeMgr.h"
#include "InfoViewBaseForm.h"
#include "InfoViewDataSet.h"
#include "SmallDisk.h"
#include "ViewSetting.h"
#include "qxDataSet.h"
#include "qxException.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace ExportTest;

// Every field captioned by its own name, so a row of the file reads by field name.
TExportableFieldInfoDynArray FieldsNamed(const QStringList& ANames, int AWidth = 0)
{
    // The grid column is left empty. Width 0 will do for a CSV file, but an HTML report needs a
    // positive width, because its percentages are shares of the sum.
    TExportableFieldInfoDynArray fields;
    for (const QString& name : ANames)
        fields.append({name, name, QString(), AWidth});
    return fields;
}

// Adds to the export fixture what these tests share: a row set of one class, an export run with a
// formatter that fits the writer, and a quick way to store an event.
class Exporter : public ExportFixture {
protected:
    // Every record of the class in key order, as a list would hold them.
    static std::unique_ptr<TInfoViewDataSet> All(TDomainClass AClass)
    {
        // The caller owns the row set and must keep it alive during Export, which works on its
        // DataSetSource.
        return TInfoViewDataSet::Create(QString(), AsInfoClass(AClass), QStringLiteral("C_ID"));
    }
    // Answers what Execute answers: true for a finished export and false for a cancelled one,
    // while errors come as exceptions. The formatter's flag is the opposite of the writer's
    // IsForReport, so the kind of writer alone decides between file and report texts. No grid
    // setting is passed here.
    static bool Export(TDomainClass AClass, TInfoViewDataSet& ARows, const TExportableFieldInfoDynArray& AFields,
                       IExportFileWriter& AWriter, TOnProgressEvent AProgress = {})
    {
        TExportFieldFormatter formatter(AsInfoClass(AClass)->GetTableName(), !AWriter.IsForReport());
        return TExporter::Execute(TypeOf(AClass), ARows.DataSetSource(), nullptr, AFields, AWriter, formatter,
                                  std::move(AProgress));
    }
    // With 0 or fewer minutes the event gets no reminder, and a negative number is stored as 0.
    // The answer is the key of the saved event, by which it can be opened again.
    static int NewEvent(const QString& AName, TDateTime AStart, TDateTime AEnd, int AFolderID, int ARemindMinutes = 0)
    {
        auto event = TDomainObject::Create<TEvent>();
        event->SetName(AName);
        event->SetStartTime(AStart);
        event->SetEndTime(AEnd);
        event->SetRemindType(ARemindMinutes > 0 ? rtBeforeStartTime : rtNoRemind);
        event->SetRemindBeforeMinutes(qMax(ARemindMinutes, 0));
        // Cleared first, so that the given folder is the only one the event belongs to.
        event->Folders().Clear();
        event->Folders().Add(AFolderID);
        event->Save();
        return event->Key();
    }
};

// One event has a time, a reminder and a nested folder, one covers a whole day and one repeats,
// and the same store then goes into a file and into a report.
TEST_F(Exporter, EventsGoOutWithSplitTimesRemindersFolderPathsAndRecurrence)
{
    const TDomainClass events = TEvent::ClassType();
    // The name holds the character that separates folders in an exported path. It is doubled
    // there, so "Work|Home" with "Plans" below it is written as Work||Home|Plans and can be split
    // again without doubt.
    const int top = NewFolder(events, "Work|Home");
    const int sub = NewFolder(events, "Plans", top);
    // A reminder 45 minutes before 9:30 falls at 8:45 on the same day, which the file gives as a
    // separate date and time.
    NewEvent("timed", EncodeDateTime(2024, 6, 3, 9, 30, 0, 0), EncodeDateTime(2024, 6, 3, 11, 0, 0, 0), sub, 45);
    // The end is exclusive: midnight of the 6th closes an event that covers the 5th alone.
    NewEvent("day", EncodeDate(2024, 6, 5), EncodeDate(2024, 6, 6), DefaultFolder(events), 0);
    {
        auto weekly = TDomainObject::Create<TEvent>();
        weekly->SetName("weekly");
        weekly->SetStartTime(EncodeDateTime(2024, 6, 3, 8, 0, 0, 0));
        weekly->SetEndTime(EncodeDateTime(2024, 6, 3, 9, 0, 0, 0));
        weekly->SetRecurrencePattern(rpWeekly);
        weekly->SetRecurrenceFrequency(1);
        weekly->SetRecurrenceRangeType(rrtNoEndDate);
        weekly->SetRecurrenceStartDate(EncodeDate(2024, 6, 3));
        weekly->Folders().Clear();
        weekly->Folders().Add(top);
        weekly->Save();
    }
    // A month name in the user's format is written as a number in files, and the user's format stays as it was.
    const QString userFormat = FormatSettings().ShortDateFormat;
    FormatSettings().ShortDateFormat = QStringLiteral("dd-mmm-yyyy");
    // The settings are global, so the guard puts the user's format back even when an assertion
    // leaves the test early.
    const auto restoreFormat = qScopeGuard([&] { FormatSettings().ShortDateFormat = userFormat; });

    auto rows = All(events);
    const QString file = PathOf("events.csv");
    TCSVFileWriter writer(file);
    ASSERT_TRUE(
        Export(events, *rows,
               FieldsNamed({"C_Subject", "StartTime_Date", "StartTime_Time", "EndTime_Date", "EndTime_Time",
                            "ReminderOnOff", "ReminderDate", "ReminderTime", "C_RecurrencePattern", "C_FolderID"}),
               writer));
    EXPECT_EQ(FormatSettings().ShortDateFormat, "dd-mmm-yyyy");
    // The rows are looked up by subject below, so the events need different names.
    const auto csv = ReadCSV(file);
    ASSERT_EQ(csv.size(), 3);
    const QHash<QString, QString>& timed = csv["timed"];
    EXPECT_EQ(timed["StartTime_Date"], "03-06-2024");
    // The expected time is built with the format in force, so the test does not depend on the
    // locale it runs under.
    EXPECT_EQ(timed["StartTime_Time"], FormatDateTime(FormatSettings().ShortTimeFormat, EncodeTime(9, 30, 0, 0)));
    EXPECT_EQ(timed["EndTime_Time"], FormatDateTime(FormatSettings().ShortTimeFormat, EncodeTime(11, 0, 0, 0)));
    EXPECT_EQ(timed["ReminderOnOff"], "Yes");
    EXPECT_EQ(timed["ReminderDate"], "03-06-2024");
    EXPECT_EQ(timed["ReminderTime"], FormatDateTime(FormatSettings().ShortTimeFormat, EncodeTime(8, 45, 0, 0)));
    EXPECT_EQ(timed["C_FolderID"], "Work||Home|Plans");
    EXPECT_EQ(timed["C_RecurrencePattern"], "");
    EXPECT_EQ(csv["day"]["C_FolderID"], "Default Group");
    EXPECT_EQ(csv["day"]["EndTime_Date"], "06-06-2024") << "a file keeps the stored end";
    EXPECT_EQ(csv["day"]["ReminderOnOff"], "No");
    EXPECT_EQ(csv["weekly"]["C_FolderID"], "Work||Home");
    EXPECT_FALSE(csv["weekly"]["C_RecurrencePattern"].isEmpty());

    // A report shows the month name, a whole day's last day and its time as "All day" or "Multi-day".
    NewEvent("days", EncodeDate(2024, 6, 5), EncodeDate(2024, 6, 8), DefaultFolder(events));
    // The template holds nothing but the two placeholders, and it has no byte-order mark.
    TestSupport::WriteFile(PathOf("t.htm"), "%gridheader%\n%gridcontent%");
    THtmlFileWriter report(PathOf("events.htm"), PathOf("t.htm"), "Events", false);
    // A new row set is opened so that the event "days", stored after the first export, is among
    // the rows.
    auto again = All(events);
    ASSERT_TRUE(Export(events, *again,
                       FieldsNamed({"C_Subject", "StartTime_Date", "StartTime_Time", "EndTime_Date"}, 10), report));
    const QString page = QString::fromUtf8(TestSupport::ReadFile(PathOf("events.htm")));
    // Four columns of width 10 get 25% each. The captions handed in were the field names, so
    // "Date" and "Time" show that a report names these two columns itself.
    EXPECT_TRUE(page.contains("<th width=\"25%\">Date</th><th width=\"25%\">Time</th>")) << page.toStdString();
    EXPECT_TRUE(page.contains("<td>day</td><td>05-Jun-2024</td><td>All day</td><td>05-Jun-2024</td>"))
        << page.toStdString();
    // Stored from the 5th to midnight of the 8th, the event covers three days, and the report
    // gives the 7th as its last.
    EXPECT_TRUE(page.contains("<td>days</td><td>05-Jun-2024</td><td>Multi-day</td><td>07-Jun-2024</td>"));
    const QString span = FormatDateTime(FormatSettings().ShortTimeFormat, EncodeTime(9, 30, 0, 0)) + " - " +
                         FormatDateTime(FormatSettings().ShortTimeFormat, EncodeTime(11, 0, 0, 0));
    // In a report the time column of a timed event holds start and end together, here 9:30 to
    // 11:00.
    EXPECT_TRUE(page.contains("<td>timed</td><td>03-Jun-2024</td><td>" + span + "</td>")) << page.toStdString();
}

// The moment of a reminder is worked out from its kind, the task's times and the minutes, and must
// be written as a date and a time, or as two empty cells if there is nothing to count from.
TEST_F(Exporter, TaskRemindersFollowTheirKind)
{
    const TDomainClass tasks = TTask::ClassType();
    const TDateTime none = TDateUtils::NullDateTime;
    // Moment is the expected result. 30 minutes before a due time of 10:00 is 9:30. Without a
    // start, 60 minutes are taken off the due time instead and give 9:00. Starting at 0:10 on June
    // 2nd, 20 minutes lead back to 23:50 on June 1st, so the date changes too. The special time is
    // used as it stands, and its 30 minutes have no effect.
    const struct {
        const char* Name;
        TRemindType Type;
        TDateTime Start, Due, Special;
        int Minutes;
        TDateTime Moment;
    } cases[] = {
        {"before the due time", rtBeforeEndTime, none, EncodeDateTime(2024, 6, 4, 10, 0, 0, 0), none, 30,
         EncodeDateTime(2024, 6, 4, 9, 30, 0, 0)},
        {"before start without start uses the due time", rtBeforeStartTime, none,
         EncodeDateTime(2024, 6, 4, 10, 0, 0, 0), none, 60, EncodeDateTime(2024, 6, 4, 9, 0, 0, 0)},
        {"before start", rtBeforeStartTime, EncodeDateTime(2024, 6, 2, 0, 10, 0, 0),
         EncodeDateTime(2024, 6, 4, 10, 0, 0, 0), none, 20, EncodeDateTime(2024, 6, 1, 23, 50, 0, 0)},
        {"at a special time", rtAtSpecialTime, none, EncodeDateTime(2024, 6, 4, 10, 0, 0, 0),
         EncodeDateTime(2024, 5, 30, 7, 15, 0, 0), 30, EncodeDateTime(2024, 5, 30, 7, 15, 0, 0)},
        {"no start and no due time", rtBeforeEndTime, none, none, none, 30, none},
    };
    for (const auto& c : cases) {
        auto task = TDomainObject::Create<TTask>();
        task->SetName(c.Name);
        task->SetWholeDayFlag(false);
        task->SetStartTime(c.Start);
        task->SetEndTime(c.Due);
        task->SetRemindType(c.Type);
        task->SetRemindBeforeMinutes(c.Minutes);
        task->SetRemindSpecialTime(c.Special);
        task->Save();
    }
    const QString userTime = FormatSettings().ShortTimeFormat;
    // A fixed format makes the times comparable with the "hh:nn" used below; nn is the minute, as
    // m stands for the month.
    FormatSettings().ShortTimeFormat = QStringLiteral("hh:nn");
    const auto restore = qScopeGuard([&] { FormatSettings().ShortTimeFormat = userTime; });
    auto rows = All(tasks);
    TCSVFileWriter writer(PathOf("tasks.csv"));
    ASSERT_TRUE(
        Export(tasks, *rows, FieldsNamed({"C_Subject", "ReminderOnOff", "ReminderDate", "ReminderTime"}), writer));
    const auto csv = ReadCSV(PathOf("tasks.csv"));
    // The user's date format may hold a month name, which files write as a number, so the expected
    // dates use a changed copy and the global settings stay untouched.
    TFormatSettings numeric = FormatSettings();
    numeric.ShortDateFormat = NumericMonthDateFormat(numeric.ShortDateFormat);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A null moment must leave both cells empty, not show the date that a zero value would
        // give.
        const bool timed = !TDateUtils::InvalidDateTime(c.Moment);
        EXPECT_EQ(csv[c.Name]["ReminderDate"], timed ? DateToStr(c.Moment, numeric) : QString());
        EXPECT_EQ(csv[c.Name]["ReminderTime"], timed ? FormatDateTime("hh:nn", c.Moment) : QString());
    }
}

// An export that is cancelled or fails must leave no trace: the old file keeps its content and the
// row set stands on the record it stood on before.
TEST_F(Exporter, CancelAndErrorsLeaveTheTargetAndTheCursorAsTheyWere)
{
    const TDomainClass events = TEvent::ClassType();
    for (int i = 0; i < 4; ++i)
        NewEvent(QStringLiteral("e%1").arg(i), EncodeDateTime(2024, 6, 3, 9, 0, 0, 0),
                 EncodeDateTime(2024, 6, 3, 10, 0, 0, 0), DefaultFolder(events));
    const QString file = PathOf("old.csv");
    auto rows = All(events);
    // Record 3 of 4 is neither the first nor the last, so a cursor left at either end of the rows
    // would be noticed.
    rows->DataSet().SetRecNo(3);
    // Builds a progress handler that notes the positions it is given and asks for a stop at AStop.
    // Positions begin at 0, so -1 never stops. The list is captured by reference and has to
    // outlive the export.
    const auto stopAt = [](int AStop, QList<int>& ASeen) {
        return TOnProgressEvent(nullptr, [AStop, &ASeen](TObject*, int APosition, int AMax, bool& AAbort) {
            ASeen << APosition;
            EXPECT_EQ(AMax, 4);
            AAbort = APosition == AStop;
        });
    };
    const struct {
        const char* Name;
        int StopAt;
        QStringList Fields;
        bool Raises;
    } cases[] = {
        {"cancelled at the first report", 0, {"C_Subject"}, false},
        {"cancelled half-way", 2, {"C_Subject"}, false},
        {"a field the rows lack", -1, {"C_Subject", "C_NoSuchField"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Written anew for every case, so that one case cannot hide the damage done by another.
        TestSupport::WriteFile(file, "old");
        TCSVFileWriter writer(file);
        QList<int> seen;
        if (c.Raises) {
            // The unknown field stands second, after a good one, and the exception has to reach
            // the caller.
            EXPECT_ANY_THROW(Export(events, *rows, FieldsNamed(c.Fields), writer, stopAt(c.StopAt, seen)));
        } else {
            EXPECT_FALSE(Export(events, *rows, FieldsNamed(c.Fields), writer, stopAt(c.StopAt, seen)));
        }
        EXPECT_EQ(TestSupport::ReadFile(file), "old");
        EXPECT_EQ(rows->DataSet().RecNo(), 3) << "the cursor is back";
        if (c.StopAt >= 0) {
            // If the export went on after the request, a later position would be the last one
            // noted.
            EXPECT_EQ(seen.last(), c.StopAt) << "no report after the cancel";
        }
    }
    // The old file is removed, so the rows read below can only come from the export that ran to
    // its end.
    QFile::remove(file);
    TCSVFileWriter writer(file);
    QList<int> seen;
    EXPECT_TRUE(Export(events, *rows, FieldsNamed({"C_Subject"}), writer, stopAt(-1, seen)));
    // Four rows give six reports: 0 to 4, and then 4 once more at the end. A handler has to accept
    // the maximum twice.
    EXPECT_EQ(seen, (QList<int>{0, 1, 2, 3, 4, 4}));
    EXPECT_EQ(ReadCSV(file).size(), 4);
}

// A full disk: the export fails with the system's message and the file there keeps what it held.
TEST_F(Exporter, AnExportOntoAFullDiskFailsAndLeavesTheTargetAsItWas)
{
    // Mounting may need rights that the user running the tests does not have, in which case the
    // test is skipped.
    TestSupport::TSmallDisk disk(PathOf("full"), 1);
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.Error().toStdString();
    const TDomainClass events = TEvent::ClassType();
    // Fifty subjects of more than 200 characters make over 10,000 bytes of text, so the export
    // needs real room on the disk.
    for (int i = 0; i < 50; ++i)
        NewEvent(QStringLiteral("e%1 ").arg(i) + QString(200, QLatin1Char('x')), EncodeDateTime(2024, 6, 3, 9, 0, 0, 0),
                 EncodeDateTime(2024, 6, 3, 10, 0, 0, 0), DefaultFolder(events));
    const QString file = disk.Folder() + QStringLiteral("old.csv");
    // The old file has to be written before the disk is filled, as there would be no room for it
    // later.
    TestSupport::WriteFile(file, "old");
    disk.Fill();
    auto rows = All(events);
    TCSVFileWriter writer(file);
    QString error;
    try {
        // The export is expected to throw. Should it return instead, the error text stays empty
        // and the check of the message fails as well.
        EXPECT_FALSE(Export(events, *rows, FieldsNamed({"C_Subject"}), writer));
    } catch (const Exception& e) {
        error = e.Message();
    }
    EXPECT_TRUE(error.contains(QStringLiteral("No space left on device"))) << error.toStdString();
    // The space is given back before the folder is listed, and old.csv must then be the only file
    // in it.
    disk.Free();
    EXPECT_EQ(TestSupport::ReadFile(file), "old");
    EXPECT_EQ(QDir(disk.Folder()).entryList(QDir::Files), QStringList{"old.csv"}) << "nothing half-written beside it";
}

// The event list's Date and Time columns go out once, as the start's halves; Days Left counts whole days from
// today to the start the list shows (a series' coming occurrence), a number in files and the list's text in reports.
TEST_F(Exporter, TheEventListsComputedColumnsGoOutAsTheListShowsThem)
{
    // Days Left depends on the current time, so the clock is fixed; the guard on the next line
    // goes back to the default by setting an empty provider.
    SetNowProvider([] { return EncodeDateTime(2026, 12, 20, 9, 0, 0, 0); });  // a Sunday
    const auto restoreClock = qScopeGuard([] { SetNowProvider({}); });
    const TDomainClass events = TEvent::ClassType();
    // Calendar days are counted, not spans of 24 hours: 8:00 tomorrow is only 23 hours away and
    // gives 1, and an event that began at 0:01 today gives 0. From December 20th to January 5th it
    // is 11 days to the end of the month and 5 more, which makes 16. The series began in November,
    // but its next Wednesday is 3 days away.
    const struct {
        const char* Name;
        TDateTime Start, End;
        const char* InFile;
        const char* InReport;
    } cases[] = {
        {"tomorrow", EncodeDateTime(2026, 12, 21, 8, 0, 0, 0), EncodeDateTime(2026, 12, 21, 9, 0, 0, 0), "1",
         "Tomorrow"},
        {"running", EncodeDateTime(2026, 12, 20, 0, 1, 0, 0), EncodeDateTime(2026, 12, 20, 23, 0, 0, 0), "0", "Today"},
        {"yesterday", EncodeDateTime(2026, 12, 19, 10, 0, 0, 0), EncodeDateTime(2026, 12, 19, 11, 0, 0, 0), "-1",
         "Overdue"},
        {"later", EncodeDate(2027, 1, 5), EncodeDate(2027, 1, 6), "16", "16"},
        // Wednesdays from last month on: the list shows Wednesday the 23rd.
        {"weekly", EncodeDateTime(2026, 11, 18, 8, 0, 0, 0), EncodeDateTime(2026, 11, 18, 9, 0, 0, 0), "3", "3"},
    };
    for (const auto& c : cases) {
        const int key = NewEvent(c.Name, c.Start, c.End, DefaultFolder(events));
        if (QLatin1String(c.Name) == QLatin1String("weekly")) {
            // NewEvent knows no recurrence, so the saved event is opened again by its key and
            // turned into a series.
            auto weekly = TDomainObject::Create<TEvent>(key);
            weekly->SetRecurrencePattern(rpWeekly);
            // Day 3 is Wednesday here, matching the start on November 18th, 2026.
            weekly->SetWeeklyPattern(TDaysOfWeek{3});
            weekly->SetRecurrenceRangeType(rrtNoEndDate);
            weekly->SetRecurrenceStartDate(DatePart(c.Start));
            weekly->Save();
        }
    }
    // The default grid layout of the event list both chooses the fields and goes to the exporter,
    // so the two work from the same columns.
    TGridViewSetting designed(QString(), TViewSetting::DefaultGridViewSetting(AsInfoClass(events)));
    const TExportableFieldInfoDynArray fields = ExportableFieldsOf(AsInfoClass(events), &designed);
    QStringList captions;
    for (const TExportableFieldInfo& field : fields)
        captions << field.DisplayName;
    EXPECT_TRUE(captions.contains("Days Left") && !captions.contains("Date") && !captions.contains("Time"))
        << captions.join(", ").toStdString();
    // A row of the file is read by caption, so two columns with the same caption could not be told
    // apart.
    EXPECT_EQ(QSet<QString>(captions.begin(), captions.end()).size(), captions.size()) << "every caption once";

    // Opens new rows and a new formatter for each writer. The ASSERT inside leaves only this
    // lambda, so the test goes on after a failure.
    const auto exportTo = [&](IExportFileWriter& AWriter) {
        auto rows = All(events);
        TExportFieldFormatter formatter(AsInfoClass(events)->GetTableName(), !AWriter.IsForReport());
        ASSERT_TRUE(
            TExporter::Execute(TypeOf(events), rows->DataSetSource(), &designed, fields, AWriter, formatter, {}));
    };
    TCSVFileWriter csvWriter(PathOf("events.csv"));
    exportTo(csvWriter);
    TestSupport::WriteFile(PathOf("t.htm"), "%gridheader%\n%gridcontent%");
    THtmlFileWriter report(PathOf("events.htm"), PathOf("t.htm"), "Events", false);
    exportTo(report);
    const QString page = QString::fromUtf8(TestSupport::ReadFile(PathOf("events.htm")));
    const QStringList lines = page.split("\r\n");
    // The report renames the start's two halves to "Date" and "Time", so a second pair from the
    // list's own columns would show up in this count.
    EXPECT_EQ(page.count(">Date</th>"), 1) << page.toStdString();
    EXPECT_EQ(page.count(">Time</th>"), 1);
    const auto csv = ReadCSV(PathOf("events.csv"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Rows are found by their Subject cell and not by key, as the columns here come from the
        // grid design and not from a list written in this test.
        const auto byName = std::find_if(csv.begin(), csv.end(), [&](const QHash<QString, QString>& ARow) {
            return ARow["Subject"] == QLatin1String(c.Name);
        });
        ASSERT_NE(byName, csv.end());
        EXPECT_EQ((*byName)["Days Left"], c.InFile);
        // The page has been split at its line breaks and a record's cells stand on one line. If
        // there is no match, value(0) gives an empty string, and the check below fails without
        // reading past the list.
        const QString row = lines.filter(QStringLiteral("<td>%1</td>").arg(c.Name)).value(0);
        EXPECT_TRUE(row.contains(QStringLiteral("<td>%1</td>").arg(c.InReport))) << row.toStdString();
    }
}

// A column goes out and comes in under its caption: no list page offers one without, nor the record key that
// its icon column shows as a picture.
TEST_F(Exporter, EveryListOffersItsFieldsByCaption)
{
    // Goes through the registered classes, so a newly added one is covered without a change here.
    // A class without a list form has no page to export from and is passed over.
    for (TInfoClass infoClass : TInfoTypeMgr::GetInfoClassesInIDOrder()) {
        if (!TInfoViewBaseForm::GetInfoViewForm(infoClass))
            continue;
        SCOPED_TRACE(infoClass->ClassName().toStdString());
        // No grid setting is given, so the fields are those offered without a particular column
        // design.
        for (const TExportableFieldInfo& field : ExportableFieldsOf(infoClass, nullptr)) {
            EXPECT_FALSE(field.DisplayName.isEmpty()) << "exported " << field.FieldName.toStdString();
            EXPECT_NE(field.FieldName, "C_ID") << field.DisplayName.toStdString();
        }
        TFieldNameDisplayNamePairDynArray targets;
        // Import is held to the same rule, because a column of a file is matched to its field by
        // the caption.
        TInfoViewFieldInfoProvider(infoClass).GetImportableFields(targets);
        for (const TFieldNameDisplayNamePair& target : targets)
            EXPECT_FALSE(target.DisplayName.isEmpty()) << "imported " << target.FieldName.toStdString();
    }
}

}  // namespace
