// Export and import are one contract: 1,000 events (some recurring) and 1,000 tasks of every kind go out to CSV
// in several users' date and time formats (a fifth of them in each), come back into a new data file through the
// mapping the import proposes, and go out again the same, field for field; their folders exist and their reminders
// remind every active user.
#include "ExportFixture.h"

#include "CSVFileWriter.h"
#include "ExportForm.h"
#include "Exporter.h"
#include "ImportFieldMatchRule.h"
#include "ImportInfoHelper.h"
#include "Importer.h"
#include "InfoFieldProviders.h"
#include "InfoTypeMgr.h"
#include "InfoViewDataSet.h"
#include "qxDBRichViewUtils.h"
#include "qxDateUtils.h"
#include "qxTransaction.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <climits>
#include <gtest/gtest.h>

namespace {

using namespace ExportTest;

// The count splits evenly over the five locale cases: 1000 / 5 gives blocks of 200, and 200 / 10
// gives the 20 recurring events expected in each. Keep the block a multiple of 10, or that last
// check no longer holds.
constexpr int RecordsOfEachType = 1000;

struct TLocaleCase {
    const char* Name;
    QLocale Locale;
    const char* ShortDateFormat;  // empty: the locale's own
};

// The number of entries sets the block size. A sixth would give blocks of 166, where records 0 to
// 165 hold 17 recurring events while 166 / 10 says 16, and the last four records would not be
// exported.
const TLocaleCase LocaleCases[] = {
    {"en_US", QLocale(QLocale::English, QLocale::UnitedStates), ""},  // m/d/yy, h:nn AM/PM
    {"de_DE", QLocale(QLocale::German, QLocale::Germany), ""},        // dd.mm.yy, hh:nn
    {"hu_HU", QLocale(QLocale::Hungarian, QLocale::Hungary), "yyyy. mm. dd."},
    {"ko_KR", QLocale(QLocale::Korean, QLocale::SouthKorea), ""},  // the day-half before the time
    {"en_GB", QLocale(QLocale::English, QLocale::UnitedKingdom), "d mmm yyyy"},
};

class CSVRoundTrip : public ExportFixture {
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        RegisterImportInfoHelpers();
        // The format settings are shared state that the test overwrites for each locale, so they
        // are kept before the first change and put back in TearDown. Otherwise later tests would
        // run with the last locale's dates.
        FSavedFormats = FormatSettings();
        SetNowProvider([] { return EncodeDateTime(2026, 12, 20, 9, 0, 0, 0); });
    }
    void TearDown() override
    {
        SetNowProvider({});
        FormatSettings() = FSavedFormats;
        ExportFixture::TearDown();
    }

    static TInfoClass Events() { return AsInfoClass(TEvent::ClassType()); }
    static TInfoClass Tasks() { return AsInfoClass(TTask::ClassType()); }

    // Writes the text straight into the record's data set, as the rich comment and its plain text
    // twin, so it has to run before Save. The cast to a reference throws std::bad_cast if the
    // record is no TInfoObject.
    static void SetComment(TEventTaskBase& ARecord, const QString& AText)
    {
        TInfoObject& record = dynamic_cast<TInfoObject&>(ARecord);
        TRichViewUtils::ImportFromText(AText, record.DataHolder()->DataSet(), QStringLiteral("C_Comment"), QString(),
                                       QStringLiteral("C_CommentPlainText"));
    }
    // Quotes, commas, a leading blank and line breaks: the CSV's quoting at work.
    static QString Subject(const char* AKind, int AIndex)
    {
        // The index picks the form and is also part of the text, so a failure message leads back
        // to one record: 5 gives Event 5, "quoted", and more, while 6 gives "Event" 6.
        switch (AIndex % 4) {
        case 0: return QStringLiteral("%1 %2").arg(AKind).arg(AIndex);
        case 1: return QStringLiteral("%1 %2, \"quoted\", and more").arg(AKind).arg(AIndex);
        case 2: return QStringLiteral("\"%1\" %2").arg(AKind).arg(AIndex);
        default: return QStringLiteral("%1,%2 \u00e9t\u00e9 \u4f1a\u8bae").arg(AKind).arg(AIndex);
        }
    }

    // Nested folders, a bar in a name, and the default folder.
    void MakeFolders(TDomainClass AClass)
    {
        // NewFolder saves at once and returns the key, so a parent has to be made before its
        // children.
        const int work = NewFolder(AClass, "Work");
        const int plans = NewFolder(AClass, "Plans", work);
        const int bar = NewFolder(AClass, "A|B");
        // Replaces the list left by the other record class: six keys, the default folder and five
        // new ones. The folder count at the end of the test relies on those five.
        FFolders = {DefaultFolder(AClass),
                    work,
                    plans,
                    NewFolder(AClass, "Q||4", plans),
                    bar,
                    NewFolder(AClass, "Sub, \"x\"", bar)};
    }

    // Everything about an event follows from remainders of its index, without chance, so a run can
    // be repeated and the number in a subject tells which kind, reminder and folder the event had.
    void MakeEvents()
    {
        MakeFolders(TEvent::ClassType());
        const TDateTime today = Date();
        for (int i = 0; i < RecordsOfEachType; ++i) {
            auto event = TDomainObject::Create<TEvent>();
            event->SetName(Subject("Event", i));
            // Days run from today to 399 days on, more than a full year, and then start again:
            // events 0 and 400 share a day.
            const TDateTime day = today + i % 400;
            switch (i % 5) {
            // A whole day ends at the next midnight, so the end is one day after the start.
            case 0:  // all day
                event->SetStartTime(day);
                event->SetEndTime(day + 1);
                event->SetWholeDayFlag(true);
                break;
            // Two to four days long: event 1 gets 2 + 1 = 3 days, event 6 gets 2 + 0 = 2.
            case 1:  // several whole days
                event->SetStartTime(day);
                event->SetEndTime(day + 2 + i % 3);
                event->SetWholeDayFlag(true);
                break;
            case 2:  // overnight
                event->SetStartTime(day + EncodeTime(22, 15, 0, 0));
                event->SetEndTime(day + 1 + EncodeTime(1, 30, 0, 0));
                break;
            // Remainders 3 and 4 get times spread over the day, 30 to 75 minutes long. Some cross
            // midnight: event 23 starts at 23:55, lasts 30 + 3 * 15 = 75 minutes and ends at 1:10
            // the next day.
            default:
                event->SetStartTime(day + EncodeTime(i % 24, (i * 5) % 60, 0, 0));
                event->SetEndTime(day + EncodeTime(i % 24, (i * 5) % 60, 0, 0) + (30 + i % 4 * 15) * OneMinute);
            }
            // An index ending in 3 has remainder 3 by five as well, so the recurring events are
            // all timed ones.
            if (i % 10 == 3) {  // weekly from its first day on: the list shows that first occurrence
                event->SetRecurrencePattern(rpWeekly);
                event->SetWeeklyPattern(TDaysOfWeek{DayOfTheWeek(day)});
                event->SetRecurrenceRangeType(rrtNoEndDate);
                event->SetRecurrenceStartDate(day);
            }
            // Two of three events remind, which makes 133 or 134 in a block of 200.
            const bool reminds = i % 3 != 1;
            event->SetRemindType(reminds ? rtBeforeStartTime : rtNoRemind);
            // The lead time goes with the kind, as both use the remainder by five: 5 minutes for a
            // single whole day, 60 for an overnight event, 1440 (a full day) for remainder 3.
            event->SetRemindBeforeMinutes(reminds ? QList{5, 15, 60, 1440, 90}.at(i % 5) : 0);
            event->SetPriority(TKdPriority(i % 5));
            if (i % 4 == 0)
                event->SetPlace(QStringLiteral("Room %1, \"East\" wing").arg(i));
            if (i % 6 == 0)
                SetComment(*event, QStringLiteral("first line %1\r\nsecond, \"line\"").arg(i));
            // Cleared first, so that the event ends up in just the one folder chosen here,
            // whatever a new record starts with.
            event->Folders().Clear();
            event->Folders().Add(FFolders.at(i % FFolders.size()));
            event->Save();
        }
    }

    void MakeTasks()
    {
        MakeFolders(TTask::ClassType());
        const TDateTime today = Date();
        for (int i = 0; i < RecordsOfEachType; ++i) {
            auto task = TDomainObject::Create<TTask>();
            task->SetName(Subject("Task", i));
            task->SetWholeDayFlag(false);
            // From tomorrow on: a reminder before today would be dropped by the import, as it should.
            const TDateTime none = TDateUtils::NullDateTime;
            // Tasks cover missing dates too: task 7 has no start and is due in 2 + 7 = 9 days,
            // task 11 has a start but no due date, and task 77 has neither.
            const TDateTime start = i % 7 == 0 ? none : today + 1 + i % 300;
            const TDateTime due = i % 11 == 0 ? none : (start == none ? today + 2 + i % 50 : start + i % 10);
            task->SetStartTime(start);
            task->SetEndTime(due);
            switch (i % 4) {
            // The special time is 8:45 on the start day, or 8:45 tomorrow for a task without a
            // start, such as task 0.
            case 0:
                task->SetRemindType(rtAtSpecialTime);
                task->SetRemindSpecialTime((start != none ? start : today + 1) + EncodeTime(8, 45, 0, 0));
                break;
            case 1:
                task->SetRemindType(start != none ? rtBeforeStartTime : rtBeforeEndTime);
                task->SetRemindBeforeMinutes(30);
                break;
            default: task->SetRemindType(rtNoRemind);
            }
            const TTaskState state = TTaskState(i % 5);
            task->SetState(state);
            // Only completed tasks are at 100 percent; the others get 0, 25, 50 or 75, so state
            // and percentage do not contradict each other.
            task->SetCompletionPercent(state == tsCompleted ? 100 : (i % 4) * 25);
            // Shifted by two against the state, so that the two columns hold different numbers and
            // a mix-up between them would show: task 3 has state 3 and priority 0.
            task->SetPriority(TKdPriority((i + 2) % 5));
            if (i % 6 == 0)
                SetComment(*task, QStringLiteral("step one\r\nstep two, \"done\" %1").arg(i));
            task->Folders().Clear();
            task->Folders().Add(FFolders.at(i % FFolders.size()));
            task->Save();
        }
    }

    // The records of the class where the condition holds, in key order, written by the export wizard's fields.
    static void Export(TInfoClass AClass, const QString& AFile, const QString& ACondition = QString())
    {
        // Sorted by key, because ExpectSameRows pairs the rows of two files by position alone.
        // Without a condition the whole table goes out.
        auto rows = TInfoViewDataSet::Create(ACondition, AClass, QStringLiteral("C_ID"));
        TCSVFileWriter writer(AFile);
        TExportFieldFormatter formatter(AClass->GetTableName(), true);
        ASSERT_TRUE(TExporter::Execute(AClass->InfoTypeID(), rows->DataSetSource(), nullptr,
                                       ExportableFieldsOf(AClass, nullptr), writer, formatter, {}));
    }
    // Through the mapping the wizard proposes (the built-in rules over the importable fields); AMapped: the
    // columns it maps, the fields the two directions share.
    static TImportResult Import(TInfoClass AClass, const QString& AFile, const QString& ARuleFolder,
                                QStringList& AMapped)
    {
        const IImportDataProviderPtr provider = TCSVFileReader::Create(AFile);
        QStringList columns;
        for (int i = 0; i < provider->GetFieldCount(); ++i)
            columns << provider->GetFieldName(i);
        TFieldNameDisplayNamePairDynArray targets;
        TInfoViewFieldInfoProvider(AClass).GetImportableFields(targets);
        const TImportFieldMatchRuleManager rules(AClass->ClassName(), {ARuleFolder});
        const TImportTableDataFieldMapping mapping(columns, *rules.MatchRule(), targets);
        // Appends to the caller's list without clearing it, so each import needs a fresh one.
        // Columns without a target stay out and are later not compared.
        for (const QString& column : columns)
            if (!mapping.GetTargetFieldName(column).isEmpty())
                AMapped << column;
        const TImportOriginalDataParser parser(AClass->GetTableName());
        const int typeID = AClass->InfoTypeID();
        return TImporter::Execute(mapping, *provider, parser, typeID, TInfoTypeMgr::Sole()->GetDefaultFolderID(typeID),
                                  false, 0, {});
    }
    // How many rows of the file have a text in the column.
    static int FilledCells(const QString& AFile, const QString& AColumn)
    {
        // Returns -1 when the column is missing, so a check for 0 filled cells cannot pass just
        // because the file lacks the column. In that case the loop does not run at all.
        TCSVFileReader rows(AFile);
        int column = -1;
        for (int i = 0; i < rows.GetFieldCount(); ++i)
            if (rows.GetFieldName(i) == AColumn)
                column = i;
        int filled = 0;
        for (rows.First(); column >= 0 && !rows.Eof(); rows.Next())
            filled += rows.GetFieldValue(column).toString().isEmpty() ? 0 : 1;
        return column < 0 ? -1 : filled;
    }
    // Row by row (both files are in key order, the import keeps the file's), the shared columns.
    static void ExpectSameRows(const QString& AExpected, const QString& AActual, const QStringList& AShared,
                               const char* ALocale)
    {
        TCSVFileReader expected(AExpected);
        TCSVFileReader actual(AActual);
        // Both counts have to agree before the loop: it uses one column index for both files and
        // tests only the actual file for its end while moving the two together.
        ASSERT_EQ(actual.GetFieldCount(), expected.GetFieldCount());
        ASSERT_EQ(actual.GetRecordCount(), expected.GetRecordCount());
        int subject = 0;
        for (int i = 0; i < expected.GetFieldCount(); ++i)
            if (expected.GetFieldName(i) == QLatin1String("Subject"))
                subject = i;
        // Stops after the row in which the tenth difference turns up. With nine found and three
        // more in the next row, the count reaches 12 but only the tenth is reported, hence the
        // second limit inside.
        int mismatches = 0;
        expected.First();
        for (actual.First(); !actual.Eof() && mismatches < 10; actual.Next(), expected.Next())
            for (int i = 0; i < expected.GetFieldCount(); ++i) {
                if (!AShared.contains(expected.GetFieldName(i)))
                    continue;
                const QString want = expected.GetFieldValue(i).toString();
                const QString got = actual.GetFieldValue(i).toString();
                if (got != want && ++mismatches <= 10)
                    ADD_FAILURE() << ALocale << " " << expected.GetFieldName(i).toStdString() << " of \""
                                  << expected.GetFieldValue(subject).toString().toStdString() << "\": exported \""
                                  << want.toStdString() << "\", back \"" << got.toStdString() << '"';
            }
    }

    QList<int> FFolders;
    TFormatSettings FSavedFormats;
};

// Runs in three stages: fill the source file, export a block of it in each locale's formats, then
// import each block into a new data file of its own and export it again. The exports all come
// first because the source has to be closed before another file is opened.
TEST_F(CSVRoundTrip, EventsAndTasksComeBackFieldForFieldInEveryLocale)
{
    {
        TqxTransaction transaction(TKdDataGateway::GetConn());  // one commit, not one per record
        MakeEvents();
        MakeTasks();
        transaction.Commit();
    }
    // Asks for the connection at each call, so the same lambda counts in the source file first and
    // in the imported files later.
    const auto count = [](const QString& ASql) {
        return TKdDataGateway::GetConn().ExecuteReader(ASql)->Fields()[0].AsInteger();
    };
    // Counts events, not reminder rows: with two active users an event has a row for each of them,
    // and DISTINCT keeps the number comparable with the source.
    const QString remindedEvents = QStringLiteral("SELECT COUNT(DISTINCT C_InfoID) FROM T_Reminder WHERE "
                                                  "C_InfoTypeID = 2 AND C_InfoID BETWEEN %1 AND %2");
    // Each locale takes a block of consecutive records, which holds every kind.
    const int block = RecordsOfEachType / int(std::size(LocaleCases));
    // Finds a block by arithmetic from the lowest key, so the keys have to run without gaps. With
    // a lowest key of 1, the third locale (index 2) gets 401 to 600.
    const auto keysOf = [&](const char* ATable, int ALocale) {
        const int first = count(QStringLiteral("SELECT MIN(C_ID) FROM %1").arg(ATable)) + ALocale * block;
        return std::pair{first, first + block - 1};
    };
    QList<int> reminded;
    QTemporaryDir dir;
    const QString rules = TestSupport::NewTempDir(dir) + "/rules";
    // Both loops take their formats from here, so a file is read back in the formats it was
    // written in. Month and day change places between en_US and de_DE, and a mismatch could swap
    // them.
    const auto formatsOf = [](const TLocaleCase& ACase) {
        TFormatSettings formats = TFormatSettings::FromLocale(ACase.Locale);
        if (*ACase.ShortDateFormat)
            formats.ShortDateFormat = QString::fromLatin1(ACase.ShortDateFormat);
        return formats;
    };
    const auto fileOf = [&](const TLocaleCase& ACase, const char* AKind, const char* AStage) {
        return dir.filePath(QStringLiteral("%1-%2-%3.csv").arg(ACase.Name, AKind, AStage));
    };
    for (int i = 0; i < int(std::size(LocaleCases)); ++i) {
        const TLocaleCase& c = LocaleCases[i];
        FormatSettings() = formatsOf(c);
        const auto [firstEvent, lastEvent] = keysOf("T_Event", i);
        const auto [firstTask, lastTask] = keysOf("T_Task", i);
        const QString between = QStringLiteral("C_ID BETWEEN %1 AND %2");
        Export(Events(), fileOf(c, "events", "out"), between.arg(firstEvent).arg(lastEvent));
        Export(Tasks(), fileOf(c, "tasks", "out"), between.arg(firstTask).arg(lastTask));
        reminded << count(remindedEvents.arg(firstEvent).arg(lastEvent));
        // Makes sure that the source has reminders at all; otherwise the later comparison could
        // pass as 0 against 0.
        ASSERT_GT(reminded.last(), block / 2);
    }
    File().TempClose();

    for (int i = 0; i < int(std::size(LocaleCases)); ++i) {
        const TLocaleCase& c = LocaleCases[i];
        SCOPED_TRACE(c.Name);
        FormatSettings() = formatsOf(c);
        const QString path = CopyOfNewFile(QStringLiteral("import-%1.tcfw").arg(c.Name));
        // The second active user has to be in the file before the import, since the reminders for
        // both users are expected from the import itself.
        Alter(path, {"INSERT INTO T_User (C_ID, C_Name, C_Active, C_Super, C_ReadOnly, C_CanEditFolder, "
                     "C_CanEditLabelType, C_Rights, C_Level) VALUES (2, 'USER2', 1, 0, 0, 0, 0, 0, 0)"});
        File().Open(path, QString());
        for (const auto& [infoClass, kind] : {std::pair{Events(), "events"}, std::pair{Tasks(), "tasks"}}) {
            QStringList shared;
            const TImportResult result = Import(infoClass, fileOf(c, kind, "out"), rules, shared);
            // ExpectSameRows skips columns that are not shared, so without this check a column
            // lost from the mapping would go unnoticed.
            for (const char* column :
                 {"Subject", "Comment", "Group", "Reminder On/Off", "Reminder Date", "Reminder Time"})
                EXPECT_TRUE(shared.contains(QLatin1String(column))) << kind << ": " << column;
            EXPECT_EQ(result.Saved, block) << result.FailedRows.mid(0, 5).join('\n').toStdString();
            // No condition is needed: the new file should hold just the imported block, and the
            // row count check in ExpectSameRows would catch extra records.
            Export(infoClass, fileOf(c, kind, "back"));
            ExpectSameRows(fileOf(c, kind, "out"), fileOf(c, kind, "back"), shared, c.Name);
            // A recurrence goes out as its description and comes back as none.
            EXPECT_EQ(FilledCells(fileOf(c, kind, "out"), "Recurrence"), infoClass == Events() ? block / 10 : 0);
            EXPECT_EQ(FilledCells(fileOf(c, kind, "back"), "Recurrence"), 0);
        }
        // The folders were made once each, and public reminders remind both active users.
        EXPECT_EQ(count("SELECT COUNT(*) FROM T_Folder WHERE C_IsDefault = 0 AND C_InfoTypeID = 2"), 5);
        EXPECT_EQ(count(remindedEvents.arg(0).arg(INT_MAX)), reminded.at(i));
        // Rows are counted here without DISTINCT: the second user must have exactly one reminder
        // for each reminded event.
        EXPECT_EQ(count("SELECT COUNT(*) FROM T_Reminder WHERE C_InfoTypeID = 2 AND C_UserID = 2"), reminded.at(i));
        File().TempClose();
        QFile::remove(path);
    }
}

}  // namespace
