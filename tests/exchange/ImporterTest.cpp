// The import engine over a small data file: a file Python's csv module writes (quotes, line breaks, no mark) with
// its folders, reminders, pseudo-fields in any column order and sound dates; bad rows named while the others
// import (and what they wrote undone); a cancel half-way; a full disk; tasks' reminders; private imports;
// contacts' streets and birthday events; the cell parser.
#include "../datafile/FirebirdFileFixture.h"

#include "CSVFileReader.h"
#include "Contact.h"
#include "DiaryNote.h"
#include "Event.h"
#include "Folder.h"
#include "ImportFieldMatchRule.h"
#include "ImportInfoHelper.h"
#include "Importer.h"
#include "InfoTypeMgr.h"
#include "KdDataGatewayBase.h"
#include "PasswordRecords.h"
#include "SmallDisk.h"
#include "Task.h"
#include "TestSupport.h"
#include "qxDomainNotificationMgr.h"
#include "qxException.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

// Captions are the column names the files below use.
const TFieldNameDisplayNamePairDynArray EventTargets{
    {"C_Subject", "Subject"},         {"C_Location", "Location"},      {"StartTime_Date", "Start Date"},
    {"StartTime_Time", "Start Time"}, {"EndTime_Date", "End Date"},    {"EndTime_Time", "End Time"},
    {"ReminderOnOff", "Reminder"},    {"ReminderDate", "Remind Date"}, {"ReminderTime", "Remind Time"},
    {"C_Priority", "Priority"},       {"C_Comment", "Notes"},          {"C_FolderID", "Group"},
    {"C_Creator", "Creator"},
};
// Unlike events, whose start and end are split into date and time targets, tasks take each as one
// column. The captions equal the column names in the tests' files, so the built-in caption rule
// alone pairs them.
const TFieldNameDisplayNamePairDynArray TaskTargets{
    {"C_Subject", "Subject"},
    {"C_StartTime", "Start"},
    {"C_EndTime", "Due"},
    {"C_State", "State"},
    {"ReminderOnOff", "Reminder"},
    {"ReminderDate", "Remind Date"},
    {"ReminderTime", "Remind Time"},
};

// Opens a fresh data file for each test with a fixed clock, fixed formats and three users, and
// runs whole imports through Import. Results are mostly checked by SQL through Stored, so they
// show what reached the tables and not what an object in memory holds.
class ImporterTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        RegisterImportInfoHelpers();
        // FormatSettings() is shared by the whole process, so the old value is kept for TearDown.
        // United States English decides how cells read: "2/3/2025" is 3 February and "9:00 AM" is
        // a time.
        FSavedFormats = FormatSettings();
        FormatSettings() = TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // Today is 1 March 2025, 9:00, for every test. Reminders depend on it: rows dated
        // 2025-03-10 can still remind, rows of January or February cannot.
        SetNowProvider([] { return EncodeDateTime(2025, 3, 1, 9, 0, 0, 0); });
        const QString path = CopyOfNewFile(QStringLiteral("import.tcfw"));
        // User 2 is active, 3 is not: public reminders go to 1 and 2.
        QStringList users;
        // Both places of %1 take the id and %2 the active flag, so id 2 gives the values 2,
        // 'USER2', 1 and id 3 gives 3, 'USER3', 0.
        for (int id : {2, 3})
            users << QStringLiteral(
                         "INSERT INTO T_User (C_ID, C_Name, C_Active, C_Super, C_ReadOnly, C_CanEditFolder, "
                         "C_CanEditLabelType, C_Rights, C_Level) VALUES (%1, 'USER%1', %2, 0, 0, 0, 0, 0, 0)")
                         .arg(id)
                         .arg(id == 2 ? 1 : 0);
        // The rows are put in while the file is not yet open in the program, so the users are
        // already there when File() opens it.
        Alter(path, users);
        File().Open(path, QString());
        FPath = path;
        FFolder = TestSupport::NewTempDir(FDir);
    }
    void TearDown() override
    {
        // A test may have closed the file itself, as the full-disk one does. An open file is
        // closed before the clock and the formats go back to what they were.
        if (File().Active())
            File().TempClose();
        SetNowProvider({});
        FormatSettings() = FSavedFormats;
        FirebirdFileFixture::TearDown();
    }

    // Gives the first field of the first row as text, so a query must return a row; the tests use
    // aggregates or look for a record they have just imported.
    static QString Stored(const QString& ASql)
    {
        return TKdDataGateway::GetConn().ExecuteReader(ASql)->Fields()[0].AsString();
    }
    // Every table an import writes, counted.
    static QString Counts()
    {
        // One text such as "3/0/5/3/6", in the order events, tasks, folders, folder links,
        // reminders, lets a test compare the state before and after in a single check.
        // RDB$DATABASE serves as the table because it holds exactly one row.
        return Stored("SELECT (SELECT COUNT(*) FROM T_Event) || '/' || (SELECT COUNT(*) FROM T_Task) || '/' || "
                      "(SELECT COUNT(*) FROM T_Folder) || '/' || (SELECT COUNT(*) FROM T_InfoFolder) || '/' || "
                      "(SELECT COUNT(*) FROM T_Reminder) FROM RDB$DATABASE");
    }
    // The name is fixed, so a second call in the same test overwrites the first file; import one
    // before writing the next.
    QString WriteCSV(const QByteArray& ABytes) const
    {
        const QString path = FFolder + "/import.csv";
        TestSupport::WriteFile(path, ABytes);
        return path;
    }
    // Rows written by Python's csv module (its quoting, CR LF, no byte-order mark).
    QString WriteWithPython(const QString& ARowsLiteral) const
    {
        // ARowsLiteral becomes part of the script, so it must be a Python list of lists, with its
        // escapes resolved by Python. The path goes in as an argument instead and needs no
        // quoting. newline='' keeps Python from translating the line ends the csv module writes.
        const QString path = FFolder + "/python.csv";
        QProcess python;
        python.start("python3", {"-c",
                                 QStringLiteral("import csv,sys\n"
                                                "with open(sys.argv[1], 'w', newline='', encoding='utf-8') as f:\n"
                                                "    csv.writer(f).writerows(%1)\n")
                                     .arg(ARowsLiteral),
                                 path});
        // EXPECT and not ASSERT, as an ASSERT cannot be used in a function that returns a value.
        // If Python is missing, the failure is recorded here and the test goes on to the import.
        EXPECT_TRUE(python.waitForFinished(60000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
        return path;
    }
    // Runs the same chain for every record type: the reader gives the column names, the mapping
    // pairs them with ATargets, the parser is made for the type's table, and the importer gets all
    // three. The type's default folder is passed along for rows that name no group.
    static TImportResult Import(const QString& AFile, const TFieldNameDisplayNamePairDynArray& ATargets,
                                TInfoClass AInfoClass, bool APrivate = false, const TOnProgressEvent& AProgress = {})
    {
        const IImportDataProviderPtr provider = TCSVFileReader::Create(AFile);
        QStringList columns;
        // The names are taken from the file and not from ATargets, so a test can leave columns out
        // or put them in another order just by what it writes.
        for (int i = 0; i < provider->GetFieldCount(); ++i)
            columns << provider->GetFieldName(i);
        const TImportTableDataFieldMapping mapping(columns, TImportFieldBaseMatchRule(), ATargets);
        const TImportOriginalDataParser parser(AInfoClass->GetTableName());
        const int typeID = AInfoClass->InfoTypeID();
        return TImporter::Execute(mapping, *provider, parser, typeID, TInfoTypeMgr::Sole()->GetDefaultFolderID(typeID),
                                  APrivate, 0, AProgress);
    }
    static TInfoClass Events() { return AsInfoClass(TEvent::ClassType()); }
    static TInfoClass Tasks() { return AsInfoClass(TTask::ClassType()); }

    // Holds the CSV files and, in one test, the mount point of the small disk.
    QTemporaryDir FDir;
    QString FFolder;
    // The data file's path, kept for a test that closes the file, alters it from outside and
    // copies it elsewhere.
    QString FPath;
    TFormatSettings FSavedFormats;
};

// One import of four rows covers many rules at once: a full row, one dated in the past, one that
// ends before it starts, and one of empty cells only. The checks then follow each row by its
// subject.
TEST_F(ImporterTest, AFilePythonWritesImportsWithItsFoldersRemindersAndPseudoFields)
{
    // The reminder columns come before the start: the distance is taken once the row is whole.
    const QString file = WriteWithPython(
        "[['Remind Date', 'Remind Time', 'Reminder', 'Subject', 'Location', 'Start Date', 'Start Time', 'End Date', "
        "'End Time', 'Priority', 'Notes', 'Group', 'Creator'],"
        " ['2025-03-10', '8:30', 'Yes', 'Meeting, \"big\" at O\\'Brien\\'s', 'Room 1\\nFloor 2', '2025-03-10', '9:00 AM', "
        "'2025-03-10', '10:00', 'High', 'first line\\nsecond', 'Work|Sub||Team', '7'],"
        " ['', '', 'yes', 'Past', '', '2/3/2025', '14:00', '2/3/2025', '15:00', '', '', 'WORK', ''],"
        " ['', '', 'no', 'Backwards', '', '2025-04-02', '12:00', '2025-04-01', '09:00', '9', '', 'default group', ''],"
        " ['', '', '', '', '', '', '', '', '', '', '', '', '']]");
    // Makes sure that the file really comes without a mark, since the import of such a file is
    // what is tested.
    ASSERT_FALSE(TestSupport::ReadFile(file).startsWith("\xEF\xBB\xBF"));

    const TImportResult result = Import(file, EventTargets, Events());
    // The row of thirteen empty cells counts as a record as well and is saved with no subject,
    // which is why the folder check further down looks for IS NULL.
    EXPECT_EQ(result.Total, 4);
    EXPECT_EQ(result.Saved, 4) << result.FailedRows.join('\n').toStdString();
    EXPECT_FALSE(result.Aborted);

    // The doubled apostrophes are SQL's way of writing one, so the query looks for O'Brien's, with
    // the comma and the double quotes that the CSV file had to quote.
    const int meeting = Stored("SELECT C_ID FROM T_Event WHERE C_Subject = 'Meeting, \"big\" at O''Brien''s'").toInt();
    const TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(meeting);
    // Python wrote a bare line feed inside the cell; the stored text has CR LF. The notes below
    // change in the same way.
    EXPECT_EQ(event->Place(), "Room 1\r\nFloor 2");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", event->StartTime()), "2025-03-10 09:00");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", event->EndTime()), "2025-03-10 10:00");
    // Remind at 8:30 and start at 9:00 on the same day are turned into a distance of 30 minutes
    // before the start, not kept as a moment of their own.
    EXPECT_EQ(event->RemindType(), rtBeforeStartTime);
    EXPECT_EQ(event->RemindBeforeMinutes(), 30);
    EXPECT_EQ(int(event->Priority()), int(TKdPriority::kdpHigh));
    EXPECT_EQ(event->CommentPlainText(), "first line\r\nsecond");
    EXPECT_EQ(event->Creator(), 1) << "the creator column is not imported";
    // Public: a reminder row for each active user, with the subject as written.
    EXPECT_EQ(
        Stored(QStringLiteral("SELECT LIST(C_UserID, ',') FROM (SELECT C_UserID FROM T_Reminder WHERE "
                              "C_InfoID = %1 AND C_Subject = 'Meeting, \"big\" at O''Brien''s' ORDER BY C_UserID)")
                   .arg(meeting)),
        "1,2");

    // "Work" and "Sub|Team" under it, made once; the upper-case row reuses "Work".
    EXPECT_EQ(Stored("SELECT LIST(C_Name, ',') FROM (SELECT C_Name FROM T_Folder WHERE C_InfoTypeID = 2 AND "
                     "C_IsDefault = 0 ORDER BY C_ID)"),
              "Work,Sub|Team");
    // In "Work|Sub||Team" a single bar separates the levels and a doubled one stands for a bar in
    // the name, so the path has two levels, "Work" and "Sub|Team", and not three or four.
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_Folder f JOIN T_Folder p ON p.C_ID = f.C_ParentID WHERE "
                     "f.C_Name = 'Sub|Team' AND p.C_Name = 'Work'"),
              "1");
    // Takes the end of a condition and not a bare subject, so that "IS NULL" can be asked too. The
    // answer is the folder's name followed by its default flag: "Work0" is an ordinary folder
    // called Work, and a final 1 marks the default one. COALESCE keeps a folder without a name
    // from turning the whole text into null.
    const auto folderOf = [](const char* ASubject) {
        return Stored(
            QStringLiteral("SELECT COALESCE(f.C_Name, '') || f.C_IsDefault FROM T_Event e JOIN T_InfoFolder i "
                           "ON i.C_InfoID = e.C_ID AND i.C_InfoTypeID = 2 JOIN T_Folder f ON f.C_ID = "
                           "i.C_FolderID WHERE e.C_Subject %1")
                .arg(ASubject));
    };
    EXPECT_EQ(folderOf("= 'Past'"), "Work0");
    EXPECT_TRUE(folderOf("= 'Backwards'").endsWith('1')) << "the default folder";
    EXPECT_TRUE(folderOf("IS NULL").endsWith('1')) << "an empty cell: the default folder";

    // Dated before today: no reminder though the column says yes; an end before the start becomes the start.
    EXPECT_EQ(Stored("SELECT C_RemindType FROM T_Event WHERE C_Subject = 'Past'"), "0");
    // Compares the two stored times with each other: the row said 09:00 on 1 April for the end and
    // 12:00 on 2 April for the start.
    EXPECT_EQ(Stored("SELECT CAST(C_EndTime AS VARCHAR(30)) FROM T_Event WHERE C_Subject = 'Backwards'"),
              Stored("SELECT CAST(C_StartTime AS VARCHAR(30)) FROM T_Event WHERE C_Subject = 'Backwards'"));
    // The cell holds 9, which is no priority; the record is kept with 2 instead of being refused.
    EXPECT_EQ(Stored("SELECT C_Priority FROM T_Event WHERE C_Subject = 'Backwards'"), "2") << "out of range: normal";
    // Both belong to the meeting, one for each active user. "Past" is too old for a reminder and
    // "Backwards" said no.
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_Reminder"), "2");
}

// Every row names a folder of its own, so the folder list shows whether a refused row was undone
// completely: its folder must vanish together with its event.
TEST_F(ImporterTest, BadRowsAreNamedAndUndoneWhileTheOthersImport)
{
    // Longer than a subject may be, so the row fails when it is saved and not when its cells are
    // read.
    const QByteArray tooLong(300, 'x');
    QByteArray text = "Subject,Group,Start Date\r\n";
    for (int row = 1; row <= 6; ++row) {
        const bool bad = row == 2 || row == 4 || row == 5;
        // Row 3 gives "Fine 3,Folder 3,2025-03-05". The single digit after "2025-03-0" holds up to
        // row 7, so the dates are sound in all six rows and only the subject can make one fail.
        text += (bad ? tooLong : "Fine " + QByteArray::number(row)) + ",Folder " + QByteArray::number(row) +
                ",2025-03-0" + QByteArray::number(row + 2) + "\r\n";
    }
    const TImportResult result = Import(WriteCSV(text), EventTargets, Events());
    EXPECT_EQ(result.Total, 6);
    EXPECT_EQ(result.Saved, 3);
    ASSERT_EQ(result.FailedRows.size(), 3);
    // Rows are numbered from 1 without the header, and are reported in the order of the file.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(result.FailedRows.at(i).startsWith(QStringLiteral("Row %1: ").arg(QList{2, 4, 5}.at(i))))
            << result.FailedRows.at(i).toStdString();
    EXPECT_EQ(Stored("SELECT LIST(C_Subject, ',') FROM (SELECT C_Subject FROM T_Event ORDER BY C_Subject)"),
              "Fine 1,Fine 3,Fine 6");
    // The folders of the bad rows went with them.
    EXPECT_EQ(Stored("SELECT LIST(C_Name, ',') FROM (SELECT C_Name FROM T_Folder WHERE C_InfoTypeID = 2 AND "
                     "C_IsDefault = 0 ORDER BY C_Name)"),
              "Folder 1,Folder 3,Folder 6");
}

// Each row brings an event, a folder, a folder link and reminders, so all the tables that the rows
// touch are in play when the import is stopped at position 3.
TEST_F(ImporterTest, ACancelHalfWayLeavesTheFileAsBefore)
{
    const QString before = Counts();
    QByteArray text = "Subject,Group,Start Date,Reminder\r\n";
    for (int row = 1; row <= 6; ++row)
        text += "Event " + QByteArray::number(row) + ",New " + QByteArray::number(row) + ",2025-03-20,Yes\r\n";
    // The progress call is also the way to cancel: the importer hands out AAbort by reference, and
    // setting it to true ends the import.
    const TImportResult result =
        Import(WriteCSV(text), EventTargets, Events(), false,
               TOnProgressEvent(this, [](TObject*, int APosition, int, bool& AAbort) { AAbort = APosition == 3; }));
    EXPECT_TRUE(result.Aborted);
    // The counts cover the three rows that had been handled before the cancel; they must be gone
    // too.
    EXPECT_EQ(Counts(), before);
}

// The folder rows the broadcast tells of, by name.
class TToldFolders : public IDomainObserver {
public:
    // Registers itself for TFolder only, which is what allows the cast in DomainInserted. The
    // destructor takes it out again, so the observer must live exactly as long as the import it
    // watches and be made before it.
    TToldFolders() { TDomainNotificationMgr::Sole().InsertNotification(this, TFolder::ClassType()); }
    ~TToldFolders() { TDomainNotificationMgr::Sole().RemoveInsertNotification(this, TFolder::ClassType()); }
    void DomainInserted(TDomainObject* AObject) override
    {
        // Name and key are copied at once, so that the checks do not depend on how long the object
        // itself lives.
        Names << static_cast<TFolder*>(AObject)->Name();
        Keys << AObject->Key();
    }
    void DomainUpdated(TDomainObject*) override {}
    void DomainDeleted(TDomainObject*) override {}
    QStringList Names;
    // Runs parallel to Names. A test uses the keys to see whether a folder that was told is really
    // in the table.
    QList<int> Keys;
};

// Rows go in batches of up to 64 under one save point; a batch with a bad row is undone and saved again row by
// row. Bad rows (a subject too long, each making a folder of its own first) at a batch's start, middle and end, in
// a run, and the file's last: every good row is kept once with its folder link, every bad one named in order, no
// folder of a bad row is left or told, and each folder the good rows share is made and told once.
TEST_F(ImporterTest, BadRowsAnywhereInABatchAreNamedAndEveryGoodRowIsKeptOnce)
{
    // With batches of 64 this makes rows 1 to 64, 65 to 128 and a short last batch of 129 to 150,
    // so a batch that is not full is covered as well.
    constexpr int rows = 150;
    // "All over" puts bad rows into all three batches, on both sides of each border: 63 and 64
    // before 65, and 128 before 129.
    const std::vector<std::pair<const char*, QList<int>>> cases = {
        {"the first row of the first batch", {1}}, {"the middle of a batch", {30}},
        {"the last row of a batch", {64}},         {"the next batch's first rows, in a run", {65, 66, 67}},
        {"the file's last row", {rows}},           {"all over", {2, 63, 64, 65, 100, 128, 129, 149}},
    };
    for (const auto& [name, bad] : cases) {
        // Every case gets a new copy of the empty file, since the checks below count whole tables
        // and would otherwise see the rows of the case before.
        File().TempClose();
        File().Open(CopyOfNewFile(QStringLiteral("batches.tcfw")), QString());
        QByteArray text = "Subject,Group,Start Date\r\n";
        for (int row = 1; row <= rows; ++row) {
            // Good row 7 gives "Fine 7,Folder 2", and the good rows share five folders. A bad row
            // names a folder that no other row uses, such as "Only 30", so a folder left behind by
            // it cannot be mistaken for a shared one.
            text += bad.contains(row) ? QByteArray(300, 'x') + ",Only " + QByteArray::number(row)
                                      : "Fine " + QByteArray::number(row) + ",Folder " + QByteArray::number(row % 5);
            text += ",2025-03-05\r\n";
        }
        // Made after the file is open and gone at the end of the case, so it hears of this
        // import's folders alone.
        TToldFolders told;
        QList<int> progress;
        const TImportResult result =
            Import(WriteCSV(text), EventTargets, Events(), false,
                   TOnProgressEvent(this, [&](TObject*, int APosition, int, bool&) { progress << APosition; }));
        EXPECT_FALSE(result.Aborted) << name;
        EXPECT_EQ(result.Saved, rows - bad.size()) << name;
        // Stops the test when the sizes differ, as the loop below reads FailedRows by the index of
        // bad.
        ASSERT_EQ(result.FailedRows.size(), bad.size()) << name;
        for (qsizetype i = 0; i < bad.size(); ++i)
            EXPECT_TRUE(result.FailedRows.at(i).startsWith(QStringLiteral("Row %1: ").arg(bad.at(i))))
                << name << ": " << result.FailedRows.at(i).toStdString();
        const QString good = QString::number(rows - bad.size());
        // A batch that is undone and saved again could leave a row twice. The total and the number
        // of different subjects must therefore agree: with eight bad rows both are 142.
        EXPECT_EQ(Stored("SELECT COUNT(*) || '/' || COUNT(DISTINCT C_Subject) FROM T_Event"), good + '/' + good)
            << name;
        EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_Event WHERE C_Subject NOT STARTING WITH 'Fine '"), "0") << name;
        // The row number is read back out of the subject: from position 6 on, "Fine 37" is 37, and
        // 37 modulo 5 is 2, so its folder must be "Folder 2". A link to a wrong folder lowers the
        // count.
        EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_Event e JOIN T_InfoFolder i ON i.C_InfoID = e.C_ID AND "
                         "i.C_InfoTypeID = 2 JOIN T_Folder f ON f.C_ID = i.C_FolderID AND f.C_Name = 'Folder ' || "
                         "MOD(CAST(SUBSTRING(e.C_Subject FROM 6) AS INTEGER), 5)"),
                  good)
            << name << ": each good row in its folder";
        // The join above would not see links whose event is gone; counting the links alone shows
        // that the undone rows left none.
        EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_InfoFolder WHERE C_InfoTypeID = 2"), good) << name;
        EXPECT_EQ(Stored("SELECT LIST(C_Name, ',') FROM (SELECT C_Name FROM T_Folder WHERE C_InfoTypeID = 2 AND "
                         "C_IsDefault = 0 ORDER BY C_Name)"),
                  "Folder 0,Folder 1,Folder 2,Folder 3,Folder 4")
            << name;
        // Sorted because the folders may be told in the order in which the rows need them, which
        // differs from case to case: with row 1 bad, "Folder 2" comes up before "Folder 1".
        QStringList toldNames = told.Names;
        toldNames.sort();
        EXPECT_EQ(toldNames, (QStringList{"Folder 0", "Folder 1", "Folder 2", "Folder 3", "Folder 4"})) << name;
        // A folder made in a batch that is then undone gets a new row when the batch is repeated.
        // If the first key had been told, it would point to nothing here.
        for (int key : told.Keys)
            EXPECT_EQ(Stored(QStringLiteral("SELECT COUNT(*) FROM T_Folder WHERE C_ID = %1").arg(key)), "1") << name;
        // Each row is counted once, in order, then the whole.
        QList<int> expected{0};
        // The list is 0, then 1 to 150, then 150 once more, 152 calls in all. Bad rows count like
        // good ones, and saving a batch again must not report its rows a second time.
        for (int row = 1; row <= rows; ++row)
            expected << row;
        expected << rows;
        EXPECT_EQ(progress, expected) << name;
    }
}

// A cancel at a batch's start, middle or end leaves the file as before, and no folder is told.
TEST_F(ImporterTest, ACancelInsideABatchLeavesTheFileAsBeforeAndTellsNoFolder)
{
    // Taken once for all the cases, which run one after the other on the same file: a case that
    // leaves something behind also spoils those that follow it.
    const QString before = Counts();
    QByteArray text = "Subject,Group,Start Date,Reminder\r\n";
    for (int row = 1; row <= 100; ++row)
        text += "Event " + QByteArray::number(row) + ",New " + QByteArray::number(row % 7) + ",2025-03-20,Yes\r\n";
    const QString file = WriteCSV(text);
    // The 100 rows make one full batch and one of 36. Position 64 is the end of the first, 65 the
    // start of the second and 100 the last row, where everything has been saved but can still be
    // undone.
    for (int at : {1, 30, 64, 65, 100}) {
        TToldFolders told;
        const TImportResult result = Import(
            file, EventTargets, Events(), false,
            TOnProgressEvent(this, [at](TObject*, int APosition, int, bool& AAbort) { AAbort = APosition == at; }));
        EXPECT_TRUE(result.Aborted) << at;
        // Saved tells how far the import had come, although nothing of it stays in the file.
        // Whoever reads the result has to look at Aborted first.
        EXPECT_EQ(result.Saved, at) << at;
        EXPECT_EQ(Counts(), before) << at;
        // At 65 and 100 the first batch is already complete, and still its folders are not told:
        // the news has to wait for the end of the import, not of the batch.
        EXPECT_TRUE(told.Names.isEmpty()) << at;
    }
}

// The data file on a full disk, with free pages inside from a dropped table: the import's first rows fit there,
// a later one finds no room. The import fails with the system's message, reports no success (not the rows that
// fitted either), and the file opens as it was before, without a row of the import.
TEST_F(ImporterTest, AnImportThatFillsTheDiskFailsWithTheSystemsMessageAndLeavesTheFileAsBefore)
{
    // Taken before the scratch table comes and goes, which does not touch the counted tables.
    const QString before = Counts();
    File().TempClose();
    // 160 texts of 8000 characters leave roughly 1.3 million bytes of free pages inside the file
    // when the table is dropped. These pages let the first rows succeed although the disk has no
    // room.
    Alter(FPath, {"CREATE TABLE T_Scratch (C_Data BLOB SUB_TYPE TEXT)",
                  "INSERT INTO T_Scratch SELECT LPAD('', 8000, 's') FROM RDB$TYPES ROWS 160", "DROP TABLE T_Scratch"});
    // The size is rounded down to whole MiB and 2 are added: a file of 5.5 MiB gets a disk of 7.
    // The copy always fits, with between 1 and 2 MiB to spare for opening it.
    TestSupport::TSmallDisk disk(FFolder + "/small", int(QFileInfo(FPath).size() >> 20) + 2);
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.Error().toStdString();
    const QString path = disk.Folder() + "import.tcfw";
    ASSERT_TRUE(QFile::copy(FPath, path));
    File().Open(path, QString());
    // The order matters: the file is copied and opened while there is still room, and the rest of
    // the disk is taken only then, so that the import and not the opening runs out of space.
    disk.Fill();
    // Rows of 8 KiB notes: several times the free pages.
    const QByteArray notes(8192, 'n');
    QByteArray text = "Subject,Notes,Start Date,Reminder\r\n";
    // About 8.2 million bytes of notes against some 1.3 million free, so the import gets started
    // but cannot finish.
    for (int row = 1; row <= 1000; ++row)
        text += "Imported " + QByteArray::number(row) + "," + notes + ",2025-03-20,Yes\r\n";
    // The CSV file goes to the outer folder and not to the small disk, which is full by now.
    const QString csv = WriteCSV(text);
    QString error;
    TImportResult result;
    try {
        // If Import throws, result keeps its initial value. The check of Saved below thus also
        // catches an import that returns with a count instead of throwing.
        result = Import(csv, EventTargets, Events());
    } catch (const Exception& e) {
        error = e.Message();
    }
    EXPECT_TRUE(error.contains(QStringLiteral("No space left on device"))) << error.toStdString();
    EXPECT_EQ(result.Saved, 0) << "no success is reported, of part of the rows either";
    // Closed and opened again once there is room, so the checks read what is in the file itself
    // and not what the failed connection still had in hand.
    File().TempClose();
    disk.Free();
    File().Open(path, QString());
    EXPECT_EQ(Counts(), before);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_Event WHERE C_Subject STARTING WITH 'Imported '"), "0");
    // The disk object goes out of scope before TearDown runs, so the file on it has to be closed
    // here.
    File().TempClose();
}

// The Remind Time column stands first and Remind Date last, so the two can only be joined when the
// whole row has been read. The second row asks for a reminder on a day that is already over.
TEST_F(ImporterTest, TasksRemindAtTheirSpecialTimeAndPrivateRecordsRemindTheLoginUserOnly)
{
    const QString file = WriteCSV("Remind Time,Subject,Start,Due,State,Reminder,Remind Date\r\n"
                                  "16:45,Report,2025-03-05,2025-03-07,In Progress,Yes,2025-03-06\r\n"
                                  ",Overdue,2025-01-05,2025-01-07,,Yes,2025-01-06\r\n");
    const TImportResult result = Import(file, TaskTargets, Tasks(), true);
    EXPECT_EQ(result.Saved, 2) << result.FailedRows.join('\n').toStdString();
    const int report = Stored("SELECT C_ID FROM T_Task WHERE C_Subject = 'Report'").toInt();
    const TDomainPtr<TTask> task = TDomainObject::Create<TTask>(report);
    EXPECT_TRUE(task->IsPrivate());
    EXPECT_EQ(task->RemindType(), rtAtSpecialTime);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", task->RemindSpecialTime()), "2025-03-06 16:45");
    EXPECT_EQ(int(task->State()), int(tsInProgress));
    // User 2 is active too and would get a reminder for a public record; this import is private,
    // so only user 1 has one.
    EXPECT_EQ(Stored(QStringLiteral("SELECT LIST(C_UserID) FROM T_Reminder WHERE C_InfoID = %1").arg(report)), "1");
    EXPECT_EQ(Stored("SELECT C_RemindType FROM T_Task WHERE C_Subject = 'Overdue'"), "0");
}

// Two columns lead to the same field, C_HomeStreet, under different captions. Ann fills both, Bob
// only the second.
TEST_F(ImporterTest, ContactsGetTheirStreetsJoinedAndABirthdayEventThatReminds)
{
    const TFieldNameDisplayNamePairDynArray targets{
        {"C_FirstName", "First Name"}, {"C_Birthday", "Birthday"},   {"C_RemindBirthday", "Remind"},
        {"C_HomeStreet", "Street"},    {"C_HomeStreet", "Street 2"},
    };
    const QString file = WriteCSV("First Name,Birthday,Remind,Street,Street 2\r\n"
                                  "Ann,1990-05-17 13:30,Yes,1 Main St,Flat 2\r\n"
                                  "Bob,someday,No,,Back Lane\r\n");
    const TImportResult result = Import(file, targets, AsInfoClass(TContact::ClassType()));
    // "someday" is not a date, yet Bob is saved: a birthday that cannot be read does not cost the
    // record.
    EXPECT_EQ(result.Saved, 2) << result.FailedRows.join('\n').toStdString();
    EXPECT_EQ(Stored("SELECT C_HomeStreet FROM T_Contact WHERE C_FirstName = 'Ann'"), "1 Main St\r\nFlat 2");
    EXPECT_EQ(Stored("SELECT CAST(C_Birthday AS VARCHAR(30)) FROM T_Contact WHERE C_FirstName = 'Ann'"),
              "1990-05-17 00:00:00.0000")
        << "the date alone";
    // Bob's empty first street adds no line break in front of the second. COALESCE is needed
    // because joining null to the street would give null.
    EXPECT_EQ(Stored("SELECT COALESCE(CAST(C_Birthday AS VARCHAR(30)), 'null') || C_HomeStreet FROM T_Contact "
                     "WHERE C_FirstName = 'Bob'"),
              "nullBack Lane")
        << "an unparseable birthday stays empty";
    const QString ann = Stored("SELECT C_ID FROM T_Contact WHERE C_FirstName = 'Ann'");
    const QString event =
        Stored("SELECT C_EventID FROM T_ContactEvent WHERE C_AnniversaryType = 1 AND C_ContactID = " + ann);
    ASSERT_FALSE(event.isEmpty());
    // Only Ann has a birthday to make an event of, so Bob adds no row here.
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_ContactEvent"), "1");
    // The event made from the birthday reminds like an imported public one, with a row for each of
    // the two active users.
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_Reminder WHERE C_InfoTypeID = 2 AND C_InfoID = " + event), "2");
}

TEST_F(ImporterTest, DatesOutsideTheRangeOfTheirCalendarAreDropped)
{
    // The Gregorian calendar begins with the year 100, the lunar one ends with 2050.
    const TImportResult contacts =
        Import(WriteCSV("First Name,Birthday,Lunar\r\n"
                        "Ann,1990-05-17,No\r\nBob,0050-05-17,No\r\nCy,2070-05-17,Yes\r\nDi,2040-05-17,Yes\r\n"),
               {{"C_FirstName", "First Name"}, {"C_Birthday", "Birthday"}, {"BirthdayLunarFlag", "Lunar"}},
               AsInfoClass(TContact::ClassType()));
    EXPECT_EQ(contacts.Saved, 4) << contacts.FailedRows.join('\n').toStdString();
    // A dash stands for a birthday that was dropped. 2040 and 2070 are both lunar dates, and only
    // the one after 2050 goes; year 50 lies before the first year allowed for Bob's calendar.
    EXPECT_EQ(Stored("SELECT LIST(C_FirstName || ':' || COALESCE(EXTRACT(YEAR FROM C_Birthday), '-'), ',') FROM "
                     "(SELECT C_FirstName, C_Birthday FROM T_Contact ORDER BY C_FirstName)"),
              "Ann:1990,Bob:-,Cy:-,Di:2040");

    const TImportResult events =
        Import(WriteCSV("Subject,Start Date,End Date\r\nEarly,2025-03-10,0050-03-10\r\n"), EventTargets, Events());
    // The end is dropped, and an event needs one: the row is named.
    EXPECT_EQ(events.Saved, 0);
    ASSERT_EQ(events.FailedRows.size(), 1);
    // The column's name in capitals shows that the row got as far as being saved without an end,
    // and was refused for the empty column.
    EXPECT_TRUE(events.FailedRows.first().contains("C_ENDTIME")) << events.FailedRows.first().toStdString();
    // The last day before the year 100. A task, unlike an event, may be without a start, so the
    // row is saved and only the date is lost.
    const TImportResult tasks =
        Import(WriteCSV("Subject,Start,Due\r\nOld,0099-12-31,2025-03-20\r\n"), TaskTargets, Tasks());
    EXPECT_EQ(tasks.Saved, 1) << tasks.FailedRows.join('\n').toStdString();
    EXPECT_EQ(Stored("SELECT COALESCE(EXTRACT(YEAR FROM C_StartTime), '-') || '/' || EXTRACT(YEAR FROM C_EndTime) "
                     "FROM T_Task"),
              "-/2025");
}

// Each diary row puts two icon names into the weather and mood columns, and the table gives the
// pair expected in the file. The accounts after it test how a number outside the known ones is
// stored.
TEST_F(ImporterTest, DiaryIconsTakeTheirPlacesAndUnknownAuthenticationsBecomeNone)
{
    // Weather first, mood second: an icon in the wrong place moves over when it belongs there.
    const struct {
        const char* Weather;
        const char* Mood;
        // What C_IconKind must hold, the weather place; Second is for C_IconKind2, the mood.
        // dikGeneral stands where no icon is left for the place. In the last case "Sad" would
        // belong to the mood, but "Love" is there already, so it is dropped and not moved.
        TDiaryIconKind First;
        TDiaryIconKind Second;
    } icons[] = {
        {"Fine", "Happy", TDiaryIconKind::dikFine, TDiaryIconKind::dikHappy},
        {"Happy", "Rain", TDiaryIconKind::dikRain, TDiaryIconKind::dikHappy},
        {"Sad", "", TDiaryIconKind::dikGeneral, TDiaryIconKind::dikSad},
        {"", "Snow", TDiaryIconKind::dikSnow, TDiaryIconKind::dikGeneral},
        {"Sad", "Love", TDiaryIconKind::dikGeneral, TDiaryIconKind::dikLove},
    };
    QByteArray diary = "Title,Date,Weather,Mood\r\n";
    QStringList expected;
    // The row number serves both as the title and as the day of the month behind a fixed 0. Up to
    // nine rows the dates are valid and sorting by title keeps the table's order, on which the
    // joined comparison relies.
    for (int i = 0; i < int(std::size(icons)); ++i) {
        diary += QStringLiteral("Day %1,2025-03-0%1 18:30,%2,%3\r\n")
                     .arg(i + 1)
                     .arg(QLatin1String(icons[i].Weather), QLatin1String(icons[i].Mood))
                     .toUtf8();
        expected << QStringLiteral("Day %1:%2/%3").arg(i + 1).arg(int(icons[i].First)).arg(int(icons[i].Second));
    }
    const TImportResult diaries = Import(
        WriteCSV(diary), {{"C_Title", "Title"}, {"C_Date", "Date"}, {"C_IconKind", "Weather"}, {"C_IconKind2", "Mood"}},
        AsInfoClass(TDiary::ClassType()));
    EXPECT_EQ(diaries.Saved, int(std::size(icons))) << diaries.FailedRows.join('\n').toStdString();
    EXPECT_EQ(Stored("SELECT LIST(C_Title || ':' || C_IconKind || '/' || C_IconKind2, ',') FROM (SELECT * FROM "
                     "T_Diary ORDER BY C_Title)"),
              expected.join(','));
    // Every row was written with 18:30, and none of it may be stored.
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_Diary WHERE CAST(C_Date AS TIME) <> '00:00'"), "0") << "the day alone";

    const TImportResult accounts =
        Import(WriteCSV("Address,Authentication\r\na@example.org,1\r\nb@example.org,7\r\nc@example.org,\r\n"),
               {{"C_EmailAddress", "Address"}, {"C_OutgoingAuthenticationType", "Authentication"}},
               AsInfoClass(TEmailAccount::ClassType()));
    EXPECT_EQ(accounts.Saved, 3) << accounts.FailedRows.join('\n').toStdString();
    // In the order of the addresses: 1 is known and stays, 7 is not and becomes 0, and so does the
    // empty cell.
    EXPECT_EQ(Stored("SELECT LIST(C_OutgoingAuthenticationType, ',') FROM (SELECT * FROM T_EmailAccount ORDER BY "
                     "C_EmailAddress)"),
              "1,0,0");
}

// Date cells at the edges of what reads as a date: separators, blanks, a "T" or a dot after the date, how many
// digits each part may have, two-digit years, days a month does not have, times after the date, and characters
// outside plain ASCII (digits of other scripts, tabs, line breaks) that must not read as a date's parts.
TEST_F(ImporterTest, DateCellsReadTheSameAtTheEdgesOfTheirForms)
{
    // Some neighbours in the table differ in one detail only. A two-digit year up to 49 is read as
    // 20xx and 50 as 1950, while "030" with three digits is the year 30 itself. One dot after the
    // date is accepted, two are not. A time alone falls on 1899-12-30, day zero of TDateTime.
    const struct {
        const char* Text;
        const char* DateTime;  // empty: refused
    } cells[] = {
        {"2030-01-05", "2030-01-05 00:00:00.000"},
        {"  2030-01-05  ", "2030-01-05 00:00:00.000"},
        {"2030/1/5", "2030-01-05 00:00:00.000"},
        {"2030.1.5.", "2030-01-05 00:00:00.000"},
        {"2030. 1. 5.", "2030-01-05 00:00:00.000"},
        {"2030- 01- 05", "2030-01-05 00:00:00.000"},
        {"2030 01 05", "2030-01-05 00:00:00.000"},
        {"2030-01-05T09:07", "2030-01-05 09:07:00.000"},
        {"2030-01-05 T 09:07", "2030-01-05 09:07:00.000"},
        {"2030-01-05TT 09:07:30", "2030-01-05 09:07:30.000"},
        {"2030-01-05 09:07:30.250", "2030-01-05 09:07:30.250"},
        {"2030-01-05T", "2030-01-05 00:00:00.000"},
        {"2030-01-05. 9:07 pm", "2030-01-05 21:07:00.000"},
        {"2030/1/5 9:7", "2030-01-05 09:07:00.000"},
        {"1/5/30", "2030-01-05 00:00:00.000"},
        {"1/5/49", "2049-01-05 00:00:00.000"},
        {"1/5/50", "1950-01-05 00:00:00.000"},
        {"1/5/030", "0030-01-05 00:00:00.000"},
        {"1/5/2030 23:59:59", "2030-01-05 23:59:59.000"},
        {"2/29/2028", "2028-02-29 00:00:00.000"},
        {"0001-1-1", "0001-01-01 00:00:00.000"},
        {"2/29/2030", ""},
        {"2030-02-30", ""},
        {"2030-13-05", ""},
        {"0-0-0", ""},
        {"2030-01-05 25:00", ""},
        {"2030-01-05 Tuesday", ""},
        {"2030-01-05..", ""},
        {"2030-01-05 .", ""},
        {"2030-01-05-", ""},
        {"2030 -01-05", ""},
        {"2030--01-05", ""},
        {"2030-001-05", ""},
        {"12345-1-1", ""},
        {"2030-01-12345", ""},
        {"2030-01-05\t09:07", ""},
        {"2030-01-05\n09:07", ""},
        {"2030-01-05\xc2\xa0"
         "09:07",
         ""},
        {"\xd9\xa2\xd9\xa0\xd9\xa3\xd9\xa0-01-05", ""},
        {"2030\xe2\x80\x93"
         "01\xe2\x80\x93"
         "05",
         ""},
        {"09:07", "1899-12-30 09:07:00.000"},
        {"9:07:30 PM", "1899-12-30 21:07:30.000"},
        {"", ""},
        {"-", ""},
    };
    for (const auto& c : cells) {
        TDateTime value = 0;
        const QString text = QString::fromUtf8(c.Text);
        const bool ok = TImportOriginalDataParser::TryTextToDateTime(text, value, FormatSettings());
        // A refused text is compared as an empty string, so the table needs no separate flag. The
        // format goes down to milliseconds, since one of the cells carries .250.
        EXPECT_EQ(ok ? FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", value) : QString(), QString::fromUtf8(c.DateTime))
            << c.Text;
    }
}

// Goes through the parser's three kinds of cells, dates, integers and booleans, for a parser made
// for tasks. In between, texts written by FormatDateTime in another user's formats are read back.
TEST_F(ImporterTest, CellsParseInTheUsersFormatsAndTheTablesEnumerations)
{
    const TImportOriginalDataParser parser(QStringLiteral("T_Task"));
    // The formats put the month first, and "13/12/2025" is refused instead of being taken as day
    // first. Digits without separators, "31225", are no date either.
    const struct {
        const char* Text;
        const char* DateTime;  // empty: refused
    } dates[] = {
        {"3/12/2025", "2025-03-12 00:00"},
        {"2025-03-12 14:05", "2025-03-12 14:05"},
        {"3/12/25 2:05 PM", "2025-03-12 14:05"},
        {"9:30", "1899-12-30 09:30"},
        {"3 12 2025", "2025-03-12 00:00"},
        {"3 12 2025 14:05", "2025-03-12 14:05"},
        {"2025. 03. 12.", "2025-03-12 00:00"},
        {"31225", ""},
        {"13/12/2025", ""},
        {"soon", ""},
    };
    for (const auto& c : dates) {
        TDateTime value = 0;
        const bool ok = parser.ParseDateTime(QString(c.Text), value);
        EXPECT_EQ(ok ? FormatDateTime("yyyy-mm-dd hh:nn", value) : QString(), c.DateTime) << c.Text;
    }
    // Times in the user's own time formats, words between the numbers and the day-half first included.
    TFormatSettings korean = FormatSettings();
    // The settings are a changed copy, handed over with each call, so the formats of the other
    // checks stay as SetUp made them.
    korean.ShortTimeFormat = QStringLiteral("ampm h:nn");
    korean.LongTimeFormat = QString::fromUtf8("ampm h\xec\x8b\x9c n\xeb\xb6\x84 s\xec\xb4\x88");
    korean.TimeAMString = QString::fromUtf8("\xec\x98\xa4\xec\xa0\x84");
    korean.TimePMString = QString::fromUtf8("\xec\x98\xa4\xed\x9b\x84");
    korean.ShortDateFormat = QStringLiteral("yy. m. d.");
    const QDateTime completed(QDate(2026, 12, 20), QTime(21, 5, 7));
    // The two values try both halves of a twelve-hour clock: 21:05 has to come back from 9 in the
    // second half, and five past midnight from 12 in the first.
    for (const TDateTime value : {QDateTimeToDateTime(completed), EncodeDateTime(2026, 12, 20, 0, 5, 0, 0)}) {
        // The formats give a date with a time, in two ways, and a time alone, so each text is one
        // the user could see in the program's own notation.
        for (const QString& format : {QStringLiteral("c"), korean.ShortDateFormat + " t", QStringLiteral("tt")}) {
            const QString text = FormatDateTime(format, value, korean);
            TDateTime back = 0;
            EXPECT_TRUE(TImportOriginalDataParser::TryTextToDateTime(text, back, korean)) << text.toStdString();
            // "tt" writes no date, so only the time can be compared. Seconds are left out of the
            // comparison because the short time format does not write them.
            const QString shown = format == "tt" ? QStringLiteral("hh:nn") : QStringLiteral("yyyy-mm-dd hh:nn");
            EXPECT_EQ(FormatDateTime(shown, back), FormatDateTime(shown, value)) << text.toStdString();
        }
    }
    const struct {
        const char* Field;
        const char* Text;
        int Value;  // -1: refused
    } integers[] = {
        {"C_State", "Completed", int(tsCompleted)},
        {"C_Priority", "High", int(TKdPriority::kdpHigh)},
        {"C_Priority", " 4 ", 4},
        {"C_Gender", "Male", -1},  // a contact's field, not a task's
        {"C_CompletionPercent", "half", -1},
    };
    // Names are looked up for the field and the parser's table, so "High" works for C_Priority
    // while "Male" is refused for tasks. Plain numbers are taken too, with blanks around them.
    for (const auto& c : integers) {
        int value = -1;
        // A refusal is turned into -1, whatever ParseInteger may have left in value.
        EXPECT_EQ(parser.ParseInteger(c.Field, QString(c.Text), value) ? value : -1, c.Value) << c.Field << c.Text;
    }
    for (const auto& [text, expected] :
         {std::pair{"Yes", true}, {"t", true}, {"2", true}, {"no", false}, {"", false}}) {
        // Starts with the opposite of what is expected, so a call that answers true without
        // setting the value is noticed.
        bool value = !expected;
        // No text in this list is refused, not even the empty one, which reads as false.
        EXPECT_TRUE(parser.ParseBoolean(QString(text), value));
        EXPECT_EQ(value, expected) << text;
    }
}

}  // namespace
