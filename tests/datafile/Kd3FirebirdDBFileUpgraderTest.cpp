// The upgrade of a third-generation file into a current one: what every record type carries over, what the
// upgrade reports instead of losing in silence, the schema of the result, and the failures that leave nothing.

#include "GeneralFileOptions.h"
#include "Kd3FirebirdDBFileUpgrader.h"
#include "Kd5FirebirdDBFile.h"
#include "KdInfoTypeGUIDs.h"
#include "ThirdGenerationFileFixture.h"
#include "qxAES.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using namespace FirebirdFileTest;

// The old file is made and opened under this password, and its enciphered T_Password value is
// written with it. The first test deciphers the upgraded value with it too, so these uses have to
// agree.
const QString Password = QStringLiteral("pw");
// The single quotes are part of the value, so the statements take it as a bare %1. Putting quotes
// around the placeholder as well would break the SQL.
const QString Now = QStringLiteral("'2026-01-01 10:00'");

// Records the reporter calls; cancels the upgrade at the report named, when one is.
class TRecordingReporter : public IDBFileUpgradeProgressReporter {
public:
    // Not owned. It may stay null while CancelAtCaption is empty, as in UpgradedFile; once a
    // caption is set, SetProgress calls through it without a check.
    IDBFileUpgrader* Upgrader = nullptr;
    // Compared with the beginning of a caption, so a caption that goes on after this text cancels
    // too. Empty means that the run is never cancelled from here.
    QString CancelAtCaption;
    QStringList Calls;
    void SetItemState(int AItemIndex, const QString& AState) override
    {
        // The tests look these entries up as whole strings such as "item 1 In Progress", so a
        // change of the format here has to be made in their expectations as well.
        Calls << QStringLiteral("item %1 %2").arg(AItemIndex).arg(AState);
    }
    void SetProgress(const QString& ACaption, int APercent) override
    {
        // Repeated reports under one caption collapse into a single entry: a caption reported at
        // 0, 50 and 100 percent is listed once. The emptiness test must come first, because last()
        // needs a non-empty list.
        if (Calls.isEmpty() || !Calls.last().startsWith(ACaption))
            Calls << ACaption;
        // Cancel is called from inside the progress call of the running upgrade, so the
        // cancellation falls in the middle of the step that carries the caption and not before
        // StartUpgrade.
        if (!CancelAtCaption.isEmpty() && ACaption.startsWith(CancelAtCaption))
            Upgrader->Cancel();
        // The range is checked on each report, so in any test that uses this reporter a percentage
        // outside 0 to 100 is a failure, even when the upgrade itself succeeds.
        EXPECT_GE(APercent, 0);
        EXPECT_LE(APercent, 100);
    }
    // The two closing calls are kept in the same list as the progress, which lets a test check
    // with last() that nothing was reported after the end.
    void UpgradeFinished() override { Calls << QStringLiteral("finished"); }
    void UpgradeFailed() override { Calls << QStringLiteral("failed"); }
    bool IsPureFirebirdFile() override { return false; }
};

// Makes a secret as the old file stores it. The fifth argument is false here but true where the
// first test deciphers the upgraded value; that difference is what shows that the upgrade
// enciphered the secret again instead of copying the cipher.
QString ThirdGenerationCipher(const QString& ASecret)
{
    QString cipher;
    EncryptString(ASecret, Password, aesKey128, cipher, false, true);
    return cipher;
}

// Records describes the old content, UpgradedFile turns it into a current file, and the tests
// query the result. The expected values in the tests are tied to the literals in Records, so a
// change to a row there usually needs one in an expectation too.
class Kd3FirebirdDBFileUpgraderTest : public ThirdGenerationFileFixture {
protected:
    // The records of a file a user kept for years: one of each kind that has rules of its own.
    QStringList Records() const
    {
        // These settings live in the options text of the old file and not in columns. They are
        // keyed by the IDs of rows added below: hidden group 20 becomes C_Visible 0 of folder 20,
        // while "2=Sales" and "2=291" become the department and rights of user 2.
        TGlobalGeneralFileOptions options;
        options.SetContactCustomFieldName(1, QStringLiteral("Shoe size"));
        options.SetHiddenGroupIDs(QStringLiteral("20"));
        options.SetUserDepartments(QStringLiteral("2=Sales"));
        options.SetUserRights(QStringLiteral("2=291"));
        // Rows come before those that depend on them: user 2 before the task it modified, the
        // contact before its photo, the event before its item and links. Attachment 1 and the
        // folder link name task 5 by type and ID and stand ahead of it, since the tasks are
        // appended last.
        QStringList sql = {
            QStringLiteral("UPDATE T_GlobalFileOptions SET C_GeneralFileOptions = '%1', C_Categories = 'Work, Home'")
                .arg(options.AsString().replace(QLatin1Char('\''), QLatin1String("''"))),
            QStringLiteral(
                "INSERT INTO T_User (C_ID, C_Name, C_FullName, C_Active, C_Super, C_ReadOnly, C_CanEditFolder, "
                "C_CanEditLabelType) VALUES (2, '%1', 'Long Name', 1, 0, 0, 1, 1)")
                .arg(LongUserName),
            QStringLiteral(
                "INSERT INTO T_Folder (C_ID, C_CreationTime, C_LastModificationTime, C_ParentID, C_InfoTypeID, "
                "C_Order, C_Name, C_IsDefault) VALUES (20, %1, %1, 3, 3, 20, 'Projects', 0)")
                .arg(Now),
            QStringLiteral("UPDATE T_EventLabel SET C_Name = 'Meeting!' WHERE C_ID = 1"),
            QStringLiteral(
                "INSERT INTO T_Contact (C_ID, C_Private, C_CreationTime, C_LastModificationTime, C_DeletedFlag, "
                "C_AttachmentFlag, C_PhotoFlag, C_Priority, C_FullName, C_FullNameOrder, C_TitleOrder, C_Gender, "
                "C_BirthdayCalendarID, C_RemindBirthday, C_AnniversaryCalendarID, C_RemindAnniversary, "
                "C_MailingAddressType, C_HomePhone, C_HomePhone2, C_Mobile, C_Mobile2, C_WorkPosition, C_Chief, "
                "C_Custom1) VALUES (1, 0, %1, %1, 0, 0, 1, 1, 'Ann Example', 0, 0, 0, 2, 0, 1, 0, 0, '%2', '123', "
                "'%3', '%4', 'Engineer', 'Boss', '42')")
                .arg(Now, LongPhone, QString(200, QLatin1Char('7')), QString(100, QLatin1Char('8'))),
            QStringLiteral("INSERT INTO T_ContactPhoto (C_ID, C_ContactID, C_Data) VALUES (1, 1, 'jpeg bytes')"),
            QStringLiteral(
                "INSERT INTO T_Event (C_ID, C_Private, C_CreationTime, C_LastModificationTime, C_DeletedFlag, "
                "C_AttachmentFlag, C_HasSpecialItem, C_LabelID, C_Content, C_Place, C_StartTime, C_EndTime, "
                "C_WholeDayFlag, C_Priority, C_RemindType, C_RemindSoundFile, C_RecurrencePattern, C_CalendarID, "
                "C_Workdays, C_FirstDayOfWeek) VALUES (1, 0, %1, %1, 0, 0, 1, 1, 'Standup', 'Room 1', "
                "'2026-01-05 09:00', '2026-01-05 09:15', 0, 1, 1, 'ding.wav', 1, 1, 31, 1)")
                .arg(Now),
            QStringLiteral(
                "INSERT INTO T_EventItem (C_ID, C_EventID, C_ScheduledTime, C_LabelID, C_Content, C_Place, "
                "C_StartTime, C_EndTime, C_WholeDayFlag, C_Priority, C_RemindType, C_UseOwnLabelAndColor, "
                "C_UseOwnContent, C_UseOwnPlace, C_UseOwnTimeSetting, C_UseOwnPriority, C_UseOwnRemindSetting, "
                "C_UseOwnRemindSoundFile, C_UseOwnRemindActions, C_UseOwnComment) VALUES (1, 1, "
                "'2026-01-06 09:00', 1, 'Standup moved', 'Room 2', '2026-01-06 10:00', '2026-01-06 10:15', 0, 1, "
                "1, 0, 1, 1, 1, 0, 0, 0, 0, 0)"),
            QStringLiteral("INSERT INTO T_ContactEvent (C_ContactID, C_EventID, C_AnniversaryType) VALUES (1, 1, 1)"),
            QStringLiteral("INSERT INTO T_Reminder (C_ID, C_UserID, C_InfoTypeID, C_InfoID, C_Content, C_Place, "
                           "C_WholeDayFlag, C_DueTime, C_RemindTime, C_RemindSoundFile) VALUES (1, 1, 2, 1, 'Standup', "
                           "'Room 1', 0, '2026-01-05 09:00', '2026-01-05 08:45', 'ding.wav')"),
            QStringLiteral(
                "INSERT INTO T_Password (C_ID, C_Private, C_CreationTime, C_LastModificationTime, C_DeletedFlag, "
                "C_AttachmentFlag, C_Priority, C_Title, C_Password) VALUES (1, 0, %1, %1, 0, 0, 1, 'Bank', '%2')")
                .arg(Now, ThirdGenerationCipher(QStringLiteral("s3cret"))),
            // A clear value of an older program: it does not decipher and is carried over as it is.
            QStringLiteral(
                "INSERT INTO T_Password (C_ID, C_Private, C_CreationTime, C_LastModificationTime, C_DeletedFlag, "
                "C_AttachmentFlag, C_Priority, C_Title, C_Password) VALUES (2, 0, %1, %1, 0, 0, 1, 'Old', 'legacy')")
                .arg(Now),
            // A record type this program does not know, and an attachment of it: the one row that cannot arrive.
            QStringLiteral(
                "INSERT INTO T_InfoType (C_ID, C_InfoTypeGUID) VALUES (12, '{99999999-9999-9999-9999-999999999999}')"),
            QStringLiteral(
                "INSERT INTO T_Attachment (C_ID, C_InfoTypeID, C_InfoID, C_Data) VALUES (1, 3, 5, 'task file')"),
            QStringLiteral(
                "INSERT INTO T_Attachment (C_ID, C_InfoTypeID, C_InfoID, C_Data) VALUES (2, 12, 1, 'orphan')"),
            QStringLiteral("INSERT INTO T_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) VALUES (3, 5, 20)"),
            QStringLiteral("INSERT INTO T_InfoContact (C_InfoTypeID, C_InfoID, C_ContactID) VALUES (2, 1, 1)"),
        };
        // 250 tasks in a tree: task k is a sub-task of task k / 2; the first was last changed by user 2.
        for (int k = 1; k <= TaskCount; ++k)
            sql << QStringLiteral(
                       "INSERT INTO T_Task (C_ID, C_Modifier, C_Private, C_CreationTime, C_LastModificationTime, "
                       "C_Order, C_DeletedFlag, C_AttachmentFlag, C_LabelID, C_EndTimeIsNull, C_WholeDayFlag, "
                       "C_Priority, C_State, C_CompletedFlag, C_CompletionPercent, C_RemindType, "
                       "C_RecurrencePattern, C_RecurrenceOnCompletionTime, C_CalendarID, C_Workdays, "
                       "C_FirstDayOfWeek, C_Content, C_ParentID) VALUES (%1, %2, 0, %3, %3, %1, 0, %5, 1, 1, 0, 1, "
                       "0, 0, 0, 0, 0, 0, 1, 31, 1, 'task %1', %4)")
                       .arg(k)
                       .arg(k == 1 ? 2 : 1)
                       .arg(Now, k == 1 ? QStringLiteral("NULL") : QString::number(k / 2))
                       .arg(k == 5 ? 1 : 0);
        // The parent k / 2 is smaller than k, so a parent is already there when its sub-task is
        // inserted; task 1 gets NULL. For k = 5 the placeholders give parent 2, modifier 1 and
        // attachment flag 1, which matches the attachment of task 5. The arg call with two values
        // fills %3 and %4 together.
        return sql;
    }

    QString UpgradedFile()
    {
        // Both paths are fixed, so a second call within one test would work on the same files. The
        // tests here call it once each and use the returned target.
        const QString source = PathOf(QStringLiteral("old.tcfx"));
        MakeThirdGenerationFile(source, Password, Records());
        const QString target = PathOf(QStringLiteral("old.tcfw"));
        TKd5FirebirdDBFile current;
        std::unique_ptr<IDBFileUpgrader> upgrader =
            current.UpgradeFromFileOfPreviousVer(OpenAsThirdGeneration(source, Password), source, target);
        TRecordingReporter reporter;
        upgrader->SetProgressReporter(&reporter);
        upgrader->StartUpgrade();
        FReport = upgrader->UpgradeReport();
        // The cast to a reference throws if another kind of upgrader was returned, so it also
        // checks which upgrader was chosen for a third-generation file.
        FBatches = dynamic_cast<TKd3FirebirdDBFileUpgrader&>(*upgrader).BatchesRead(QStringLiteral("T_Task"));
        // The report, the batch count and the calls are copied into members because the upgrader
        // and the reporter end with this method, while the tests examine them afterwards.
        FCalls = reporter.Calls;
        return target;
    }

    // Large enough that the tasks take more than one batch to read. The expected batch count, the
    // row counts 250 and 249 and the value of G_Task_ID in the first test all follow from it.
    static constexpr int TaskCount = 250;
    // Longer than a name in the upgraded file may be: the 80 characters come out as 31 of them, a
    // hyphen and 32 hexadecimal digits, 64 in all.
    const QString LongUserName = QString(80, QLatin1Char('U'));
    // 20 characters of text and 50 nines make 70, which is already more than the 64 that the first
    // phone column of the result takes, even before the second number is added.
    const QString LongPhone = QStringLiteral("+49 30 1234567 ext. ") + QString(50, QLatin1Char('9'));
    QStringList FReport;
    QStringList FCalls;
    int FBatches = 0;
};

TEST_F(Kd3FirebirdDBFileUpgraderTest, EveryRecordArrivesWithItsGUIDLinksAndAttachmentsAndTheReportNamesWhatDidNot)
{
    const QString target = UpgradedFile();
    ASSERT_TRUE(QFile::exists(target));
    QString report = FReport.join(QLatin1Char('\n'));

    // Renamed, merged and shortened columns.
    const QString merged = LongPhone + QStringLiteral(" P2: 123");
    // The merged text has 78 characters: 70 of the long number and 8 of " P2: 123". The first 64
    // fill C_HomePhone and the other 14, six nines and the label with the second number, go on in
    // C_HomePhone2. Nothing is lost, so the report has no entry for it.
    EXPECT_EQ(Values(target, "SELECT C_HomePhone FROM T_Contact"), QStringList({merged.left(64)}));
    EXPECT_EQ(Values(target, "SELECT C_HomePhone2 || '|' || COALESCE(C_HomePhone3, 'null') || '|' || "
                             "COALESCE(C_HomeFax, 'null') FROM T_Contact"),
              QStringList({merged.mid(64) + "|null|null"}));
    EXPECT_EQ(Values(target, "SELECT C_JobTitle || '/' || C_Supervisor || '/' || C_Custom1 FROM T_Contact"),
              QStringList({"Engineer/Boss/42"}));
    // Read back instead of being written out in the test, because the hexadecimal part is checked
    // by its form alone. The report must later quote this same name.
    const QString userName = Value(target, "SELECT C_Name FROM T_User WHERE C_ID = 2");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^U{31}-[0-9A-F]{32}$")).match(userName).hasMatch())
        << userName.toStdString();
    EXPECT_EQ(Value(target, "SELECT C_Department || ' ' || C_Rights || ' ' || C_Level FROM T_User WHERE C_ID = 2"),
              "Sales 291 0");
    EXPECT_EQ(Value(target, "SELECT C_Subject || '/' || C_Location || '/' || C_RemindSound FROM T_Event"),
              "Standup/Room 1/ding.wav");
    // The flags 1, 1, 0 are the old own-content and own-place flags under their new names,
    // followed by the mobile comment flag, for which the old row has no value.
    EXPECT_EQ(Value(target, "SELECT C_Subject || '/' || C_UseOwnSubject || C_UseOwnLocation || C_UseOwnMobileComment "
                            "FROM T_EventItem"),
              "Standup moved/110");
    EXPECT_EQ(Value(target, "SELECT C_Subject FROM T_Reminder"), "Standup");
    EXPECT_EQ(Value(target, "SELECT C_Name FROM T_EventLabel WHERE C_ID = 1"), "Meeting!");
    EXPECT_EQ(Value(target, "SELECT C_Name || ' ' || C_Visible FROM T_Folder WHERE C_ID = 20"), "Projects 0");
    // The array counts from zero while the IDs start at one, so index 2 belongs to folder 3.
    EXPECT_EQ(Value(target, "SELECT C_GUID FROM T_Folder WHERE C_ID = 3"),
              QString::fromLatin1(TKdInfoTypeGUIDs::InIDOrder[2]));
    EXPECT_EQ(Value(target, "SELECT C_Categories FROM T_GlobalFileOptions"), "Work, Home");
    EXPECT_EQ(Value(target, "SELECT C_PhotoType || ' ' || C_Data FROM T_ContactPhoto"), "0 jpeg bytes");

    // The tree of tasks, read in three batches, each with a GUID of its own and its parent.
    EXPECT_EQ(FBatches, 3);
    // 38 is the length of a GUID text with its braces and hyphens. The distinct count would fall
    // below 250 if two tasks shared a GUID.
    EXPECT_EQ(
        Value(target, "SELECT COUNT(*) || ' ' || COUNT(DISTINCT C_GUID) FROM T_Task WHERE CHAR_LENGTH(C_GUID) = 38"),
        "250 250");
    // Integer division gives back the parent rule of Records. Task 1 has a NULL parent, which the
    // comparison does not count, so 249 of the 250 tasks remain.
    EXPECT_EQ(Value(target, "SELECT COUNT(*) FROM T_Task WHERE C_ParentID = C_ID / 2"), "249");
    EXPECT_EQ(Value(target, "SELECT C_Subject || ' ' || C_AssignedTo FROM T_Task WHERE C_ID = 1"), "task 1 2");
    // Links and attachments.
    EXPECT_EQ(Values(target, "SELECT C_InfoTypeID || ' ' || C_InfoID || ' ' || C_FolderID FROM T_InfoFolder"),
              QStringList({"3 5 20"}));
    EXPECT_EQ(Values(target, "SELECT C_ContactID || ' ' || C_EventID FROM T_ContactEvent"), QStringList({"1 1"}));
    EXPECT_EQ(Values(target, "SELECT C_InfoID FROM T_InfoContact"), QStringList({"1"}));
    // Expecting the one row also proves that attachment 2, which belongs to the unknown record
    // type 12, did not arrive.
    EXPECT_EQ(Values(target, "SELECT C_ID || ' ' || C_InfoID || ' ' || C_Data FROM T_Attachment"),
              QStringList({"1 5 task file"}));
    // The secret is enciphered again over UTF-8 under the file's password.
    QString secret;
    // The fifth argument is true here, unlike in ThirdGenerationCipher, so a cipher copied over
    // unchanged from the old file would not be read in the way it was written.
    DecryptString(Value(target, "SELECT C_Password FROM T_Password WHERE C_ID = 1"), Password, aesKey128, secret, true,
                  true);
    EXPECT_EQ(secret, "s3cret");
    EXPECT_EQ(Value(target, "SELECT C_Password FROM T_Password WHERE C_ID = 2"), "legacy");
    // Every generator at the highest key of its table.
    EXPECT_EQ(
        Value(target, "SELECT GEN_ID(G_Task_ID, 0) || ' ' || GEN_ID(G_Folder_ID, 0) || ' ' || GEN_ID(G_User_ID, 0) "
                      "|| ' ' || GEN_ID(G_Attachment_ID, 0) FROM RDB$DATABASE"),
        "250 20 2 1");
    // The contact custom field keeps its title, and the privacy view shows its column.
    EXPECT_TRUE(Value(target, "SELECT C_CustomFields FROM T_GlobalFileOptions").contains("Shoe size"));
    EXPECT_EQ(Value(target, "SELECT C_Custom1 FROM V_Contact"), "42");

    // The report names the shortened name, the cut mobile numbers, the dropped attachment with its unknown
    // record type and the secret that does not decipher, and nothing else.
    EXPECT_EQ(FReport.size(), 5) << report.toStdString();
    EXPECT_TRUE(report.contains("T_Password 2, C_Password: does not decipher")) << report.toStdString();
    EXPECT_TRUE(report.contains("T_User 2, C_NAME: \"" + LongUserName + "\" shortened to \"" + userName + "\""))
        << report.toStdString();
    EXPECT_TRUE(report.contains("T_Contact 1, C_Mobile: the merged numbers are cut")) << report.toStdString();
    EXPECT_TRUE(report.contains("T_Attachment 2: dropped")) << report.toStdString();
    // The dialog saw the two shown items and the end.
    EXPECT_TRUE(FCalls.contains("item 1 In Progress") && FCalls.contains("item 2 Completed"))
        << FCalls.join(", ").toStdString();
    EXPECT_FALSE(FCalls.contains("item 0 In Progress"));
    EXPECT_EQ(FCalls.last(), "finished");
}

// The schema of an upgraded file is a new file's, but for the contact custom-field columns it adds and the delete
// action of the two tree keys, which the upgrade makes without one.
TEST_F(Kd3FirebirdDBFileUpgraderTest, TheUpgradedFileHasTheTablesColumnsAndConstraintsOfANewFile)
{
    const QString upgraded = UpgradedFile();
    const QString fresh = CopyOfNewFile(QStringLiteral("fresh.tcfw"));
    // Describes a file as sorted text lines, one for each column with its null flag and one for
    // each constraint with its delete rule. NOT NULL constraints are left out because Firebird
    // numbers their names by order of creation; the null flag covers them. The C_CUSTOM prefix
    // also leaves out C_CustomFields.
    const auto schema = [](const QString& APath) {
        const QString isql = Run(
            Isql(), {QStringLiteral("-q"), QStringLiteral("-user"), TestSupport::EmbeddedUser, APath},
            QByteArrayLiteral("SET HEADING OFF;\n"
                              "SELECT TRIM(f.RDB$RELATION_NAME) || '.' || TRIM(f.RDB$FIELD_NAME) || ' ' || "
                              "COALESCE(f.RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS f JOIN RDB$RELATIONS r ON "
                              "r.RDB$RELATION_NAME = f.RDB$RELATION_NAME WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 "
                              "AND f.RDB$FIELD_NAME NOT STARTING WITH 'C_CUSTOM' ORDER BY 1;\n"
                              "SELECT TRIM(c.RDB$CONSTRAINT_NAME) || ' ' || TRIM(c.RDB$CONSTRAINT_TYPE) || ' ' || "
                              "TRIM(c.RDB$RELATION_NAME) || ' ' || COALESCE(TRIM(rc.RDB$DELETE_RULE), '') FROM "
                              "RDB$RELATION_CONSTRAINTS c LEFT JOIN RDB$REF_CONSTRAINTS rc ON rc.RDB$CONSTRAINT_NAME = "
                              "c.RDB$CONSTRAINT_NAME WHERE c.RDB$CONSTRAINT_TYPE <> 'NOT NULL' ORDER BY 1;\n"));
        QStringList lines = isql.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // isql pads its output with blanks, so a line can be non-empty and still hold nothing.
        // Such lines become empty only by trimming, which is why they are removed after the loop
        // and not by the split alone.
        for (QString& line : lines)
            line = line.trimmed();
        lines.removeAll(QString());
        return lines;
    };
    QStringList expected = schema(fresh);
    // Guards the comparison below: if isql printed nothing or just an error for both files, two
    // short lists could be equal and the test would pass without having compared a schema.
    ASSERT_GT(expected.size(), 400);
    for (const char* key : {"FK_FOLDER_PARENTID FOREIGN KEY T_FOLDER ", "FK_TASK_PARENTID FOREIGN KEY T_TASK "}) {
        // The whole line has to match, so this also asserts that a new file has SET NULL on the
        // key. Replacing the rule in place keeps the sorted order, since the lines already differ
        // in the constraint name ahead of it.
        const qsizetype at = expected.indexOf(QLatin1String(key) + "SET NULL");
        ASSERT_GE(at, 0) << key;
        expected[at] = QLatin1String(key) + "RESTRICT";
    }
    EXPECT_EQ(schema(upgraded), expected);
    EXPECT_EQ(Value(upgraded, "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'T_CONTACT' AND "
                              "RDB$FIELD_NAME STARTING WITH 'C_CUSTOM'"),
              "8");
    // In the upgraded file a task with sub-tasks cannot be deleted; in a new one its sub-tasks lose their parent.
    EXPECT_ANY_THROW(Alter(upgraded, {"DELETE FROM T_Task WHERE C_ID = 1"}));
}

// Failures leave no new file behind and tell the dialog; the old file is only read, so failing loses nothing.
TEST_F(Kd3FirebirdDBFileUpgraderTest, AFailingOrCancelledUpgradeLeavesNoTarget)
{
    // One way for an upgrade to fail. A case either spoils the old file through Spoil or sets
    // CancelAt to stop the run midway; a null Spoil leaves the file as it was made.
    struct TCase {
        const char* Name;
        std::function<void(const QString& ASource)> Spoil;
        QString CancelAt;
        QString Message;  // what the error says, empty for EAbort
    };
    const std::vector<TCase> cases = {
        {"a table missing",
         [](const QString& ASource) {
             // The trigger and the view go before the table, because Firebird refuses to drop a
             // table that a view still depends on.
             Alter(ASource, {"DROP TRIGGER BDO_Note", "DROP VIEW V_Note", "DROP TABLE T_Note"});
         },
         {},
         "The table T_Note of the file cannot be read"},
        {"a file cut short",
         [](const QString& ASource) {
             const QByteArray bytes = TestSupport::ReadFile(ASource);
             TestSupport::WriteFile(ASource, bytes.left(bytes.size() / 2));
         },
         {},
         "File size is less than expected"},
        {"a file of a newer version",
         [](const QString& ASource) { Alter(ASource, {"UPDATE T_Common SET C_MajorVer = 9"}); },
         {},
         "Invalid file format"},
        {"cancelled while the tasks are copied", nullptr, QStringLiteral("Upgrading Tasks"), {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString source = PathOf(QStringLiteral("bad.tcfx"));
        const QString target = PathOf(QStringLiteral("bad.tcfw"));
        // The cases share one file name, so the source left by the previous case has to go before
        // a new one is made. The target is not removed, since the previous case has just checked
        // that there is none.
        QFile::remove(source);
        MakeThirdGenerationFile(source, Password, Records());
        if (c.Spoil)
            c.Spoil(source);
        TKd5FirebirdDBFile current;
        // Opening the file and creating the upgrader stand outside the try block. A spoiled file
        // must therefore get through both and fail in StartUpgrade; an exception from here would
        // fail the test.
        std::unique_ptr<IDBFileUpgrader> upgrader =
            current.UpgradeFromFileOfPreviousVer(OpenAsThirdGeneration(source, Password), source, target);
        TRecordingReporter reporter;
        reporter.Upgrader = upgrader.get();
        reporter.CancelAtCaption = c.CancelAt;
        upgrader->SetProgressReporter(&reporter);
        try {
            upgrader->StartUpgrade();
            // Reached when StartUpgrade returns normally. This also catches a cancel caption that
            // no longer matches any report, because the upgrade would then run to its end.
            ADD_FAILURE() << "upgraded";
        } catch (const EAbort&) {
            // A cancelled run is told by the type of its exception and carries no message to
            // compare, so a case that expects a message fails if it ends up here.
            EXPECT_TRUE(c.Message.isEmpty());
        } catch (const Exception& AError) {
            EXPECT_TRUE(AError.Message().contains(c.Message, Qt::CaseInsensitive)) << AError.Message().toStdString();
        }
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(reporter.Calls.last(), "failed");
        // The upgrader is destroyed before the folder is listed, so the check covers what remains
        // after its cleanup. The trailing wildcard finds side files whose names extend that of the
        // target, besides the target itself.
        upgrader.reset();
        EXPECT_EQ(QDir(FDir).entryList({QStringLiteral("bad.tcfw*")}, QDir::Files | QDir::Hidden), QStringList());
    }
}

}  // namespace
