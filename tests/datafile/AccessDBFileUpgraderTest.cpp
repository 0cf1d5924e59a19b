// The upgrade of a second-generation Access file into a third-generation one, read through a fake Jet reader
// fed with rows (no Jet file can be written here): every record type, the secrets out of their blobs, the
// attachments of the attachment folder and nothing from outside it.

#include "AccessDBFileUpgrader.h"
#include "FakeJetReader.h"
#include "FirebirdFileFixture.h"
#include "Kd2AccessDBFile.h"
#include "KdInfoTypeGUIDs.h"
#include "KdSerializedPasswords.h"
#include "StickyNote.h"
#include "qxAES.h"
#include "qxAccessDB.h"

#include "qxEncryption.h"
#include "qxRichView.h"

#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

using namespace FirebirdFileTest;

// One password serves for the check record, the secret blobs, opening the old file and decrypting
// the upgraded one; they must agree or the secrets cannot be read back.
const QString Password = QStringLiteral("pw");

// A moment of January 2030 as the Jet reader gives it.
QVariant At(int ADay, int AHour, int AMinute)
{
    return VarFromDateTime(EncodeDateTime(2030, 1, ADay, AHour, AMinute, 0, 0));
}

// Removes a column of a fake table, values and all.
void DropColumn(TFakeJetReader::TTable& ATable, const QString& AName)
{
    const auto column = std::find_if(ATable.Columns.begin(), ATable.Columns.end(),
                                     [&AName](const TJetColumn& AColumn) { return AColumn.Name == AName; });
    // A fatal assertion leaves this helper but not the test that called it; it also keeps the
    // erase below from running on the end iterator.
    ASSERT_NE(column, ATable.Columns.end()) << AName.toStdString();
    // The index is taken first, because erasing the column invalidates the iterator.
    const auto index = column - ATable.Columns.begin();
    ATable.Columns.erase(column);
    // Rows hold bare values by position, so the value has to go with its column or the later ones
    // would slide under wrong names.
    for (auto& row : ATable.Rows)
        row.erase(row.begin() + index);
}

// Adds a column to a fake table with one value for every row.
void AddColumn(TFakeJetReader::TTable& ATable, const TJetColumn& AColumn, const QVariant& AValue)
{
    // Column and values both go to the end, which keeps rows and columns in step.
    ATable.Columns.push_back(AColumn);
    for (auto& row : ATable.Rows)
        row.push_back(AValue);
}

// A stored document of the rich-text editor.
QVariant Document(const QString& AText)
{
    QTextDocument document;
    document.setPlainText(AText);
    return TRichViewDocument::Save(document);
}

// A test sets FOriginal, calls MakeSecondGenerationFile, changes FFile if it needs an older form,
// and runs Upgrade. It then queries the new file with SQL, so what is checked is what was really
// stored.
class AccessDBFileUpgraderTest : public FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        // The clock stands at noon on 10 January 2030, because the reminders of recurring events
        // depend on the current time. The daily event that was never dismissed starts on 1
        // January, yet its expected reminder is for the 10th.
        SetNowProvider([] { return EncodeDateTime(2030, 1, 10, 12, 0, 0, 0); });
        TqxAccessConnection::SetReaderFactory(
            [this](const QString&) -> std::unique_ptr<IJetReader> { return std::make_unique<TFakeJetReader>(FFile); });
        // The question about a large file is answered with no, which keeps the file as a link. The
        // bare name is noted first, so a test can tell which files were asked about.
        TAccessDBFileUpgrader::Hooks().EmbedLargeFile = [this](const QString& AFile) -> std::optional<bool> {
            Asked << QFileInfo(AFile).fileName();
            return false;
        };
    }
    void TearDown() override
    {
        // The reader factory and the hook both hold this fixture's address, and the clock is
        // global; all three are reset so that no later test meets them.
        TqxAccessConnection::SetReaderFactory({});
        TAccessDBFileUpgrader::Hooks() = {};
        SetNowProvider({});
        FirebirdFileFixture::TearDown();
    }

    static QVariant Blob(int AID, const QString& ASecret)
    {
        // The set has no connection behind it and is filled in memory. Its entries are filed under
        // the record's key, so AID must be the C_ID of the record that owns the secret.
        TKdSerializedPasswords set(nullptr, QStringLiteral("C_P1"), Password);
        set.SetPassword(AID, ASecret);
        return set.ToBlob();
    }
    // A record table: its key, a name column, the attachment list and what the test adds.
    static TFakeJetReader::TTable Records(const QString& ANameColumn, const QVariant& AName,
                                          const QString& AAttachments = {}, std::vector<TJetColumn> AMore = {},
                                          std::vector<QVariant> AValues = {})
    {
        // The three fixed columns come first; AMore and AValues follow and must have the same
        // length and order.
        TFakeJetReader::TTable table{{{"C_ID", ftInteger}, {ANameColumn, ftString, 255}, {"C_Attachments", ftMemo}},
                                     {}};
        table.Columns.insert(table.Columns.end(), AMore.begin(), AMore.end());
        // The single row has key 1, which the link tables and secret blobs refer to. An empty
        // attachment list is stored as null, not as an empty text.
        std::vector<QVariant> row = {1, AName, AAttachments.isEmpty() ? QVariant() : QVariant(AAttachments)};
        row.insert(row.end(), AValues.begin(), AValues.end());
        table.Rows.push_back(row);
        return table;
    }

    void MakeSecondGenerationFile()
    {
        auto& t = FFile.Tables;
        t["T_Common"] = {{{"C_ID", ftInteger},
                          {"C_FileFlag", ftString, 38},
                          {"C_MajorVer", ftInteger},
                          {"C_MinorVer", ftInteger},
                          {"C_RevisionVer", ftInteger},
                          {"C_CreateOK", ftBoolean},
                          {"C_CloseOK", ftBoolean}},
                         {{1, TKdAccessDBFile::FileFlag(), 2, 0, 8, true, true}}};
        std::vector<TJetColumn> options = {
            {"C_ID", ftInteger}, {"C_GeneralFileOptions", ftMemo}, {"C_OtherOptions", ftBlob}};
        // Values are listed in column order, so the check record must stay third, under
        // C_OtherOptions.
        std::vector<QVariant> values = {1, QVariant(), TKd2AccessDBFile::CheckRecord(Password)};
        // Seven secret columns are made but two are filled: C_P1 with the bank password and C_P3
        // with the mail password, both for record 1. The others stay null, which the upgrade has
        // to accept.
        for (int p = 1; p <= 7; ++p) {
            options.push_back({QStringLiteral("C_P%1").arg(p), ftBlob});
            values.push_back(p == 1 ? Blob(1, "bank secret") : p == 3 ? Blob(1, "mail secret") : QVariant());
        }
        t["T_FileOptions"] = {options, {values}};
        t["T_InfoType"] = {{{"C_ID", ftInteger}, {"C_InfoTypeGUID", ftString, 38}}, {}};
        // Keys 1 to 11 follow InIDOrder, whose index starts at zero. The link tables below count
        // on it: 2 is an event, 3 a task and 4 a diary entry.
        for (int k = 1; k <= 11; ++k)
            t["T_InfoType"].Rows.push_back({k, QString::fromLatin1(TKdInfoTypeGUIDs::InIDOrder[size_t(k - 1)])});
        t["T_Calendar"] = {{{"C_ID", ftInteger}, {"C_CalendarGUID", ftString, 38}}, {}};
        const auto calendars = TKdDBFileBase::Hooks().CalendarGUIDs();
        // Calendar keys start at 7 instead of 1, so the first calendar has key 7, the one the
        // contact, events and task name.
        for (int k = 0; k < calendars.size(); ++k)
            t["T_Calendar"].Rows.push_back({k + 7, calendars[k].first});
        // Folder 3 is the default folder of type 3, and its two children share the name "Work".
        // The new file wants different names under one parent, so 21 must arrive as "Work1".
        t["T_Folder"] = {{{"C_ID", ftInteger},
                          {"C_ParentID", ftInteger},
                          {"C_InfoTypeID", ftInteger},
                          {"C_Name", ftString, 255},
                          {"C_IsDefault", ftBoolean}},
                         {{3, QVariant(), 3, "Tasks", true}, {20, 3, 3, "Work", false}, {21, 3, 3, "Work", false}}};
        t["T_ViewSetting"] = {{{"C_ID", ftInteger}, {"C_UserID", ftInteger}, {"C_InfoTypeID", ftInteger}}, {}};
        // Label 1, the one used by the first event, has type 0 and a name of its own that must
        // survive the upgrade.
        t["T_EventLabel"] = {{{"C_ID", ftInteger}, {"C_LabelType", ftInteger}, {"C_Name", ftString, 255}},
                             {{1, 0, "Important!"}}};
        t["T_TaskLabel"] = {{{"C_ID", ftInteger}, {"C_LabelType", ftInteger}, {"C_Name", ftString, 255}}, {}};
        // Task 1 lies in folder 21, the one that gets renamed. Its folder list holds the key, so
        // it must still read 21 afterwards.
        t["T_InfoFolder"] = {{{"C_InfoTypeID", ftInteger}, {"C_InfoID", ftInteger}, {"C_FolderID", ftInteger}},
                             {{3, 1, 21}}};
        // Event 1 is linked to contact 1, and the new event row is expected to hold that contact's
        // name.
        t["T_InfoContact"] = {{{"C_InfoTypeID", ftInteger}, {"C_InfoID", ftInteger}, {"C_ContactID", ftInteger}},
                              {{2, 1, 1}}};
        // Diary entry 1 is linked to category 5, which arrives as the text "Travel" in the entry
        // itself.
        t["T_InfoCategory"] = {{{"C_InfoTypeID", ftInteger}, {"C_InfoID", ftInteger}, {"C_CategoryID", ftInteger}},
                               {{4, 1, 5}}};
        t["T_Category"] = {{{"C_ID", ftInteger}, {"C_Name", ftString, 255}}, {{5, "Travel"}}};
        // One name stands on each line, ended by CR LF. They cover a file at the size limit, one
        // just over it, a path climbing out of the folder, a link leading out of it, a missing
        // file and an absolute path.
        const QString attachments =
            QStringLiteral("exact.bin\r\nlarger.bin\r\n../../etc/passwd\r\nescape.txt\r\nmissing.txt\r\n"
                           "D:\\Docs\\plan.doc\r\n");
        // The birthday lies 700000 days before the zero day of 30 December 1899, about 1916 years,
        // and so before year 1. Firebird's dates do not reach that far back, and the value is
        // expected to arrive as null.
        t["T_Contact"] = Records("C_FullName", "Ann Example", {},
                                 {{"C_PAS", ftString, 50},
                                  {"C_Photos", ftMemo},
                                  {"C_BirthdayCalendarID", ftInteger},
                                  {"C_AnniversaryCalendarID", ftInteger},
                                  {"C_Birthday", ftDateTime}},
                                 {"pas value", "face.jpg\r\n", 7, 7, VarFromDateTime(-700000.0)});
        // A single event; a daily one whose last dismissed occurrence was yesterday, whose next is deleted and whose
        // one after has its own time and subject; a daily one never dismissed, reminding before its end.
        t["T_Event"] = Records("C_Content", "Standup", {},
                               {{"C_StartTime", ftDateTime},
                                {"C_EndTime", ftDateTime},
                                {"C_RemindType", ftInteger},
                                {"C_RemindBeforeMinutes", ftInteger},
                                {"C_CalendarID", ftInteger},
                                {"C_Place", ftString, 255},
                                {"C_LabelID", ftInteger},
                                {"C_RecurrencePattern", ftInteger},
                                {"C_RecurrenceStartDate", ftDateTime},
                                {"C_LastDismissedScheduledTime", ftDateTime},
                                {"C_DeletedEventItems", ftMemo},
                                {"C_HasSpecialItem", ftBoolean}},
                               {At(5, 9, 0), At(5, 9, 15), 1, 15, 7, "Room 'A'); DELETE FROM T_Event; --", 1, 0,
                                QVariant(), QVariant(), QVariant(), false});
        // A deleted occurrence is written as the decimal number of its date and time: 10 January
        // 2030, 9:00 becomes 47493.375. With the 9th dismissed and the 10th deleted, the next
        // occurrence is the 11th, which has an event item. Fifteen digits keep the time of day
        // exact enough to match the occurrence.
        t["T_Event"].Rows.push_back({2, "Daily", QVariant(), At(1, 9, 0), At(1, 9, 30), 1, 10, 7, QVariant(), 1, 1,
                                     At(1, 0, 0), At(9, 9, 0), QString::number(VarToDateTime(At(10, 9, 0)), 'g', 15),
                                     true});
        // Remind type 2 counts from the end: 8:15 less 5 minutes gives 8:10. With type 1 it would
        // be counted from the start at 8:00.
        t["T_Event"].Rows.push_back({3, "Early", QVariant(), At(1, 8, 0), At(1, 8, 15), 2, 5, 7, QVariant(), 1, 1,
                                     At(1, 0, 0), QVariant(), QVariant(), false});
        // The item is found by the regular time, 11 January 9:00, and moves that occurrence to
        // 10:00 until 10:30. The reminder must keep 9:00 as its scheduled time, but be due at
        // 10:00 and remind 10 minutes earlier, at 9:50.
        t["T_EventItem"] = {{{"C_ID", ftInteger},
                             {"C_EventID", ftInteger},
                             {"C_ScheduledTime", ftDateTime},
                             {"C_LabelID", ftInteger},
                             {"C_Content", ftString, 255},
                             {"C_StartTime", ftDateTime},
                             {"C_EndTime", ftDateTime},
                             {"C_UseOwnTimeSetting", ftBoolean},
                             {"C_UseOwnContent", ftBoolean}},
                            {{1, 2, At(11, 9, 0), 1, "Moved standup", At(11, 10, 0), At(11, 10, 30), true, true}}};
        // State 2 marks the task as completed. It still has a remind type, so its state is what
        // must keep it out of the reminders.
        t["T_Task"] = Records("C_Content", "Plan trip", attachments,
                              {{"C_State", ftInteger},
                               {"C_RemindType", ftInteger},
                               {"C_LabelID", ftInteger},
                               {"C_CalendarID", ftInteger}},
                              {2, 1, 1, 7});
        // The old icon number 4 is expected in C_IconKind2, while C_IconKind becomes 0.
        t["T_Diary"] = Records("C_Title", "Day one", {}, {{"C_IconKind", ftInteger}}, {4});
        // Look and place stand in separate columns here. The upgrade gathers font and colour into
        // C_Settings, and the four numbers of the form into C_FormBounds.
        t["T_StickyNote"] = Records("C_Content", "Buy milk", {},
                                    {{"C_FontName", ftString, 64},
                                     {"C_FontSize", ftInteger},
                                     {"C_BackColor", ftInteger},
                                     {"C_FormLeft", ftInteger},
                                     {"C_FormTop", ftInteger},
                                     {"C_FormWidth", ftInteger},
                                     {"C_FormHeight", ftInteger}},
                                    {"Serif", 14, 0x80FFFF, 40, 60, 200, 120});
        // The content is a rich-text document, so the plain text and the brief must be taken out
        // of it. The brief is the first line, and the plain text joins its lines with CR LF.
        t["T_Note"] = Records("C_Title", "Ideas", {}, {{"C_Content", ftBlob}}, {Document("First idea\nSecond")});
        // This table and the mail accounts have no password column in this generation; their
        // secrets come from C_P1 and C_P3 by the key 1.
        t["T_Password"] = Records("C_Title", "Bank");
        t["T_SoftRegCode"] = Records("C_SoftwareName", "Editor");
        t["T_EmailAccount"] = Records("C_EmailAddress", "ann@example.org");
        t["T_FTPAccount"] = Records("C_Name", "Server");
        t["T_FavoriteURL"] = Records("C_Title", "News");

        // The attachment folder beside the old file, and a secret outside it.
        const QString folder = FOriginal + QStringLiteral(".attach/");
        QDir().mkpath(folder);
        // Exactly the limit, 10485760 bytes, which must be embedded without a question.
        TestSupport::WriteFile(folder + "exact.bin", QByteArray(TAccessDBFileUpgrader::MaxEmbeddedFileSize, 'e'));
        // One byte over the limit is enough to bring the question.
        TestSupport::WriteFile(folder + "larger.bin", QByteArray(TAccessDBFileUpgrader::MaxEmbeddedFileSize + 1, 'l'));
        TestSupport::WriteFile(folder + "face.jpg", "jpeg");
        TestSupport::WriteFile(FDir + "/outside.txt", "outside secret");
        // The name looks like a plain file of the folder, and only following the link shows that
        // it leads outside. A check of the written path alone would let it through.
        QFile::link(FDir + "/outside.txt", folder + "escape.txt");
        TestSupport::WriteFile(FOriginal, "stands for the Jet file");
    }

    // Upgrades the fake file opened as the generation given into a third-generation file; the upgrade's report.
    template <class TGeneration>
    QString Upgrade(const QString& ATarget)
    {
        // Opening the old file is left to a function handed to the upgrader, so this helper works
        // for both generations and differs only in the class it opens.
        TKdFirebirdDBFile third;
        std::unique_ptr<IDBFileUpgrader> upgrader = third.UpgradeFromFileOfPreviousVer(
            [this]() -> std::unique_ptr<TKdDBFileBase> {
                auto file = std::make_unique<TGeneration>();
                // The fake reader ignores the path, but the upgrade still needs the real one to
                // find the attachment folder.
                file->Open(FOriginal, Password);
                return file;
            },
            FOriginal, ATarget);
        EXPECT_TRUE(upgrader->OffersPureFirebirdFileOption());
        upgrader->StartUpgrade();
        // The report is joined into one text so that tests can search it for parts of a message.
        return upgrader->UpgradeReport().join('\n');
    }

    // The factory serves this one fake for whatever path is opened.
    TFakeJetReader FFile;
    QString FOriginal;
    // Names of the files the upgrade asked about, in the order of asking.
    QStringList Asked;
};

TEST_F(AccessDBFileUpgraderTest, EveryRecordTypeArrivesWithItsSecretsAndTheFilesOfItsAttachmentFolderOnly)
{
    // Set before the file is made, as the attachment folder takes its name from this path.
    FOriginal = PathOf("Old.tcf");
    MakeSecondGenerationFile();
    const QString target = PathOf("Old1.tcfx");
    {
        const QString report = Upgrade<TKd2AccessDBFile>(target);
        // The link that leaves the folder stays in the list but its content is not copied, and the
        // user is told so.
        EXPECT_TRUE(report.contains("escape.txt lies outside the attachment folder, kept as a link"))
            << report.toStdString();
        EXPECT_TRUE(report.contains("missing.txt is missing, dropped")) << report.toStdString();
        // Events and notes hold the awkward input, such as quotes in a place name, and must pass
        // without a line in the report.
        EXPECT_FALSE(report.contains("T_Event") || report.contains("T_StickyNote")) << report.toStdString();
    }
    // The eleven record types, keys kept.
    for (const char* table : {"T_Contact", "T_Event", "T_Task", "T_Diary", "T_StickyNote", "T_Note", "T_Password",
                              "T_SoftRegCode", "T_EmailAccount", "T_FTPAccount", "T_FavoriteURL"})
        EXPECT_EQ(Value(target, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE C_ID = 1").arg(table)), "1") << table;
    // COALESCE is needed because joining text with a null gives null in SQL, which would hide the
    // first value along with the missing birthday.
    EXPECT_EQ(
        Value(target, "SELECT C_Custom7 || ' ' || COALESCE(CAST(C_Birthday AS VARCHAR(24)), 'none') FROM T_Contact"),
        "pas value none");
    EXPECT_EQ(Value(target, "SELECT C_ContentBrief || '|' || C_ContentPlainText FROM T_Note"),
              "First idea|First idea\r\nSecond");
    EXPECT_EQ(Value(target, "SELECT C_Content || ' ' || C_Folders FROM T_Task"), "Plan trip 21");
    // The contact's name comes through the link table, not from a column of the old event.
    EXPECT_EQ(Value(target, "SELECT C_Contacts FROM T_Event"), "Ann Example");
    EXPECT_EQ(Value(target, "SELECT C_Categories || ' ' || C_IconKind2 || ' ' || C_IconKind FROM T_Diary"),
              "Travel 4 0");
    // Two folders of one name under one parent: the second is numbered; the default folder has no name.
    EXPECT_EQ(Values(target, "SELECT C_ID || ' ' || COALESCE(C_Name, 'null') FROM T_Folder ORDER BY C_ID"),
              QStringList({"3 null", "20 Work", "21 Work1"}));
    EXPECT_EQ(Value(target, "SELECT C_Name FROM T_EventLabel WHERE C_LabelType = 0"), "Important!");
    // Secrets out of their blobs, in the third generation's cipher.
    for (const auto& [sql, secret] : std::vector<std::pair<const char*, QString>>{
             {"SELECT C_Password FROM T_Password", "bank secret"},
             {"SELECT C_IncomingPassword FROM T_EmailAccount", "mail secret"}}) {
        QString plain;
        // Decrypting with the file's password proves that the secret was encrypted again under it,
        // and not just copied from the blob.
        DecryptString(Value(target, sql), Password, aesKey128, plain, false, true);
        EXPECT_EQ(plain, secret) << sql;
    }
    // 10 MiB embedded without a question; one byte more asked (and kept a link); nothing from outside the folder.
    EXPECT_EQ(Asked, QStringList({"larger.bin"}));
    // A single row, for task 1, shows that neither the larger file nor those outside the folder
    // were stored.
    EXPECT_EQ(Values(target, "SELECT C_InfoTypeID || ' ' || C_InfoID || ' ' || OCTET_LENGTH(C_Data) FROM T_Attachment"),
              QStringList({"3 1 10485760"}));
    // CONTAINING finds a part of the data. It looks for the text of outside.txt and for the usual
    // start of a passwd file, so a leak would show under whatever name it was stored.
    EXPECT_EQ(Value(target,
                    "SELECT COUNT(*) FROM T_Attachment WHERE C_Data CONTAINING 'secret' OR C_Data CONTAINING 'root:'"),
              "0");
    // A file that is not embedded keeps its entry in the list as a link. Only the missing one
    // loses its entry.
    const QString list = Value(target, "SELECT C_Attachments FROM T_Task");
    EXPECT_TRUE(list.contains("exact.bin") && list.contains("../../etc/passwd") &&
                list.contains("D:\\Docs\\plan.doc") && list.contains("larger.bin") && !list.contains("missing.txt"))
        << list.toStdString();
    // The photo is named in the contact's list as "face.jpg", and its bytes are read from the same
    // attachment folder.
    EXPECT_EQ(Value(target, "SELECT COUNT(*) || ' ' || MIN(C_Data) FROM T_ContactPhoto"), "1 jpeg");
    // A reminder row from the event's own texts, quotes and all.
    // Reminder rows from the events' own texts, quotes and all; a recurring event's for its next occurrence
    // after the one dismissed, passing over a deleted one, with its event item's own time and subject.
    EXPECT_EQ(
        Values(target,
               "SELECT C_InfoID || ' ' || C_Content || ' / ' || COALESCE(C_Place, '-') || ' / ' || "
               "COALESCE(CAST(C_ScheduledTime AS VARCHAR(24)), '-') || ' / ' || C_DueTime || ' / ' || C_RemindTime "
               "FROM T_Reminder WHERE C_InfoTypeID = 2 ORDER BY C_InfoID"),
        QStringList(
            {"1 Standup / Room 'A'); DELETE FROM T_Event; -- / - / 2030-01-05 09:00:00.0000 / 2030-01-05 08:45:00.0000",
             "2 Moved standup /  / 2030-01-11 09:00:00.0000 / 2030-01-11 10:00:00.0000 / 2030-01-11 09:50:00.0000",
             "3 Early /  / 2030-01-10 08:00:00.0000 / 2030-01-10 08:15:00.0000 / 2030-01-10 08:10:00.0000"}));
    // The task had a remind type, so a row here would mean that its completed state was
    // overlooked.
    EXPECT_EQ(Value(target, "SELECT COUNT(*) FROM T_Reminder WHERE C_InfoTypeID = 3"), "0")
        << "a completed task has no reminder";
    // Keys are copied as they were, so the generators must be moved up to the highest one, 21 for
    // folders and 1 for tasks, or the next new record would take a used key. A step of 0 reads a
    // generator without moving it.
    EXPECT_EQ(Value(target, "SELECT GEN_ID(G_Folder_ID, 0) || ' ' || GEN_ID(G_Task_ID, 0) FROM RDB$DATABASE"), "21 1");
    // The desktop note's old look and place.
    const TStickyNoteSettings look(Value(target, "SELECT C_Settings FROM T_StickyNote"));
    EXPECT_EQ(look.property("FontName").toString() + ' ' + look.property("FontSize").toString(), "Serif 14");
    // The colour number must come back unchanged, with no swap of its red and blue parts.
    EXPECT_EQ(look.BackColor(), 0x80FFFF);
    EXPECT_EQ(TStickyNoteFormBounds(nullptr, Value(target, "SELECT C_FormBounds FROM T_StickyNote")).GetRect(),
              QRect(40, 60, 200, 120));
}

// The first generation's older forms, converted on the way: its root folders are the default folders, its event
// labels come in another order, its photos, attachments and deleted occurrences stand in tables of their own, and
// its priorities count from one lower.
TEST_F(AccessDBFileUpgraderTest, AFirstGenerationFileArrivesInTodaysForms)
{
    // The second-generation tables serve as the base, and the lines below turn back the parts that
    // the first generation stored differently.
    FOriginal = PathOf("Old.kdf");
    MakeSecondGenerationFile();
    auto& t = FFile.Tables;
    // Version 1.0.0 replaces 2.0.8 in the header, with the same file flag.
    t["T_Common"].Rows[0] = {1, TKdAccessDBFile::FileFlag(), 1, 0, 0, true, true};
    // With this column gone, the default folder has to be recognised by its missing parent: folder
    // 3 has none.
    DropColumn(t["T_Folder"], "C_IsDefault");
    // Label 5, "Holiday trip", has the old type 4 and must arrive as type 11. Two labels are both
    // called "Important!", so one of them must be numbered on arrival.
    t["T_EventLabel"].Rows = {
        {1, 0, "None"}, {2, 1, "Important!"}, {5, 4, "Holiday trip"}, {6, 5, "Custom 1"}, {8, 7, "Important!"}};
    TFakeJetReader::TTable& events = t["T_Event"];
    events.Columns.push_back({"C_Priority", ftInteger});
    // The new column stands last in the list, so its value goes to the end of each row. The old
    // priority 1 must arrive as 2.
    for (auto& row : events.Rows)
        row.push_back(1);
    // Position 9 is C_LabelID, counted from zero, so the first event now has the label "Holiday
    // trip". The number depends on the column order set above.
    events.Rows[0][9] = 5;
    // The list columns go, and the tables made below carry the same facts, one row for each entry.
    DropColumn(events, "C_DeletedEventItems");
    DropColumn(t["T_Task"], "C_Attachments");
    DropColumn(t["T_Contact"], "C_Photos");
    // These older tables share one form: a key, the key of the owning record and one value. The
    // helper takes the names and type that differ.
    const auto oldTable = [](const char* AOwner, const char* AValue, TFieldType AType,
                             std::vector<std::vector<QVariant>> ARows) {
        return TFakeJetReader::TTable{{{"C_ID", ftInteger}, {AOwner, ftInteger}, {AValue, AType, 255}},
                                      std::move(ARows)};
    };
    t["T_ContactPhoto"] = oldTable("C_ContactID", "C_FileName", ftString, {{1, 1, "face.jpg"}});
    t["T_EventAttachment"] = oldTable("C_EventID", "C_FileName", ftString, {});
    t["T_TaskAttachment"] =
        oldTable("C_TaskID", "C_FileName", ftString, {{1, 1, "exact.bin"}, {2, 1, "../../etc/passwd"}});
    // Event 2 loses its occurrence of 10 January, as in the other test, but here as a real date
    // instead of a number in a text.
    t["T_DeletedEventItem"] = oldTable("C_EventID", "C_ScheduledTime", ftDateTime, {{1, 2, At(10, 9, 0)}});
    // Secrets scrambled in their columns, an outgoing mail password scrambled twice over.
    for (const char* blob : {"C_OtherOptions", "C_P1", "C_P2", "C_P3", "C_P4", "C_P5", "C_P6", "C_P7"})
        DropColumn(t["T_FileOptions"], blob);
    // Uses the seed of the first generation, by which the upgrade must be able to undo it. The
    // file's password plays no part in this scrambling.
    const auto scrambled = [](const QString& AText) {
        return TqxEncryption::Encode(AText, TKdAccessDBFile::EncryptionSeed1());
    };
    AddColumn(t["T_Password"], {"C_Password", ftString, 255}, scrambled("bank secret"));
    AddColumn(t["T_EmailAccount"], {"C_IncomingPassword", ftString, 255}, scrambled("mail secret"));
    // Decoding once would leave a text that is still scrambled, so the outgoing password needs a
    // second pass that the incoming one does not.
    AddColumn(t["T_EmailAccount"], {"C_OutgoingPassword", ftString, 255}, scrambled(scrambled("mail secret")));
    // The remaining secret columns exist but hold null, so the upgrade must take a record without
    // a secret.
    AddColumn(t["T_SoftRegCode"], {"C_RegCode", ftString, 255}, QVariant());
    AddColumn(t["T_FTPAccount"], {"C_Password", ftString, 255}, QVariant());
    AddColumn(t["T_FavoriteURL"], {"C_Password", ftString, 255}, QVariant());
    const QString target = PathOf("Old1.tcfx");
    // Opening through the first-generation class is what selects the older forms during the
    // upgrade.
    Upgrade<TKdAccessDBFile>(target);

    // Folder 3 has become the default folder and lost its name. Its children now have no parent,
    // shown as "-", but keep their keys.
    EXPECT_EQ(
        Values(
            target,
            "SELECT C_ID || ' ' || COALESCE(C_Name, 'null') || ' ' || COALESCE(CAST(C_ParentID AS VARCHAR(11)), '-') || ' ' || C_IsDefault "
            "FROM T_Folder ORDER BY C_ID"),
        QStringList({"3 null - 1", "20 Work - 0", "21 Work1 - 0"}));
    // Unnamed labels read "default" here through COALESCE. Both labels called "Important!" are
    // there, the one of type 4 with a number added.
    EXPECT_EQ(
        Values(
            target,
            "SELECT C_LabelType || ' ' || COALESCE(C_Name, 'default') FROM T_EventLabel WHERE C_LabelType IN (1, 4, 8, 11) "
            "ORDER BY C_LabelType"),
        QStringList({"1 Important!", "4 Important!1", "8 default", "11 Holiday trip"}));
    // The join follows the event's new label key, which shows that the reference still leads to
    // "Holiday trip" after the types were reordered.
    EXPECT_EQ(
        Value(target,
              "SELECT l.C_LabelType || ' ' || e.C_Priority FROM T_Event e JOIN T_EventLabel l ON l.C_ID = e.C_LabelID "
              "WHERE e.C_ID = 1"),
        "11 2");
    // The 10th is passed over because of its row in T_DeletedEventItem, so the reminder is for the
    // 11th.
    EXPECT_EQ(Value(target, "SELECT C_ScheduledTime FROM T_Reminder WHERE C_InfoTypeID = 2 AND C_InfoID = 2"),
              "2030-01-11 09:00:00.000");
    // The entries now come from T_TaskAttachment, yet the folder rule holds: one file is embedded,
    // and the path leading outside stays a link in the list.
    EXPECT_EQ(Values(target, "SELECT C_InfoTypeID || ' ' || OCTET_LENGTH(C_Data) FROM T_Attachment"),
              QStringList({"3 10485760"}));
    EXPECT_TRUE(Value(target, "SELECT C_Attachments FROM T_Task").contains("../../etc/passwd"));
    EXPECT_EQ(Value(target, "SELECT COUNT(*) || ' ' || MIN(C_Data) FROM T_ContactPhoto"), "1 jpeg");
    // The outgoing password must come out in plain text after one decryption, which fails if a
    // layer of the old scrambling was left on.
    for (const auto& [sql, secret] : std::vector<std::pair<const char*, QString>>{
             {"SELECT C_Password FROM T_Password", "bank secret"},
             {"SELECT C_OutgoingPassword FROM T_EmailAccount", "mail secret"}}) {
        QString plain;
        DecryptString(Value(target, sql), Password, aesKey128, plain, false, true);
        EXPECT_EQ(plain, secret) << sql;
    }
}

}  // namespace
