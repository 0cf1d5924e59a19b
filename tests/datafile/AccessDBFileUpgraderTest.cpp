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

#include <gtest/gtest.h>

namespace {

using namespace FirebirdFileTest;

const QString Password = QStringLiteral("pw");

class AccessDBFileUpgraderTest : public FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        SetNowProvider([] { return EncodeDateTime(2030, 1, 10, 12, 0, 0, 0); });
        TqxAccessConnection::SetReaderFactory(
            [this](const QString&) -> std::unique_ptr<IJetReader> { return std::make_unique<TFakeJetReader>(FFile); });
        TAccessDBFileUpgrader::Hooks().EmbedLargeFile = [this](const QString& AFile) -> std::optional<bool> {
            Asked << QFileInfo(AFile).fileName();
            return false;
        };
    }
    void TearDown() override
    {
        TqxAccessConnection::SetReaderFactory({});
        TAccessDBFileUpgrader::Hooks() = {};
        SetNowProvider({});
        FirebirdFileFixture::TearDown();
    }

    static QVariant Blob(int AID, const QString& ASecret)
    {
        TKdSerializedPasswords set(nullptr, QStringLiteral("C_P1"), Password);
        set.SetPassword(AID, ASecret);
        return set.ToBlob();
    }
    // A record table: its key, a name column, the attachment list and what the test adds.
    static TFakeJetReader::TTable Records(const QString& ANameColumn, const QVariant& AName, const QString& AAttachments = {},
                                          std::vector<TJetColumn> AMore = {}, std::vector<QVariant> AValues = {})
    {
        TFakeJetReader::TTable table{{{"C_ID", ftInteger}, {ANameColumn, ftString, 255}, {"C_Attachments", ftMemo}}, {}};
        table.Columns.insert(table.Columns.end(), AMore.begin(), AMore.end());
        std::vector<QVariant> row = {1, AName, AAttachments.isEmpty() ? QVariant() : QVariant(AAttachments)};
        row.insert(row.end(), AValues.begin(), AValues.end());
        table.Rows.push_back(row);
        return table;
    }

    void MakeSecondGenerationFile()
    {
        auto& t = FFile.Tables;
        t["T_Common"] = {{{"C_ID", ftInteger}, {"C_FileFlag", ftString, 38}, {"C_MajorVer", ftInteger}, {"C_MinorVer", ftInteger},
                          {"C_RevisionVer", ftInteger}, {"C_CreateOK", ftBoolean}, {"C_CloseOK", ftBoolean}},
                         {{1, TKdAccessDBFile::FileFlag(), 2, 0, 8, true, true}}};
        std::vector<TJetColumn> options = {{"C_ID", ftInteger}, {"C_GeneralFileOptions", ftMemo}, {"C_OtherOptions", ftBlob}};
        std::vector<QVariant> values = {1, QVariant(), TKd2AccessDBFile::CheckRecord(Password)};
        for (int p = 1; p <= 7; ++p) {
            options.push_back({QStringLiteral("C_P%1").arg(p), ftBlob});
            values.push_back(p == 1 ? Blob(1, "bank secret") : p == 3 ? Blob(1, "mail secret") : QVariant());
        }
        t["T_FileOptions"] = {options, {values}};
        t["T_InfoType"] = {{{"C_ID", ftInteger}, {"C_InfoTypeGUID", ftString, 38}}, {}};
        for (int k = 1; k <= 11; ++k)
            t["T_InfoType"].Rows.push_back({k, QString::fromLatin1(TKdInfoTypeGUIDs::InIDOrder[size_t(k - 1)])});
        t["T_Calendar"] = {{{"C_ID", ftInteger}, {"C_CalendarGUID", ftString, 38}}, {}};
        const auto calendars = TKdDBFileBase::Hooks().CalendarGUIDs();
        for (int k = 0; k < calendars.size(); ++k)
            t["T_Calendar"].Rows.push_back({k + 7, calendars[k].first});
        t["T_Folder"] = {{{"C_ID", ftInteger}, {"C_ParentID", ftInteger}, {"C_InfoTypeID", ftInteger}, {"C_Name", ftString, 255},
                          {"C_IsDefault", ftBoolean}},
                         {{3, QVariant(), 3, "Tasks", true}, {20, 3, 3, "Work", false}, {21, 3, 3, "Work", false}}};
        t["T_ViewSetting"] = {{{"C_ID", ftInteger}, {"C_UserID", ftInteger}, {"C_InfoTypeID", ftInteger}}, {}};
        t["T_EventLabel"] = {{{"C_ID", ftInteger}, {"C_LabelType", ftInteger}, {"C_Name", ftString, 255}}, {{1, 0, "Important!"}}};
        t["T_TaskLabel"] = {{{"C_ID", ftInteger}, {"C_LabelType", ftInteger}, {"C_Name", ftString, 255}}, {}};
        t["T_InfoFolder"] = {{{"C_InfoTypeID", ftInteger}, {"C_InfoID", ftInteger}, {"C_FolderID", ftInteger}}, {{3, 1, 21}}};
        t["T_InfoContact"] = {{{"C_InfoTypeID", ftInteger}, {"C_InfoID", ftInteger}, {"C_ContactID", ftInteger}}, {{2, 1, 1}}};
        t["T_InfoCategory"] = {{{"C_InfoTypeID", ftInteger}, {"C_InfoID", ftInteger}, {"C_CategoryID", ftInteger}}, {{4, 1, 5}}};
        t["T_Category"] = {{{"C_ID", ftInteger}, {"C_Name", ftString, 255}}, {{5, "Travel"}}};
        const QString attachments = QStringLiteral("exact.bin\r\nlarger.bin\r\n../../etc/passwd\r\nescape.txt\r\nmissing.txt\r\n"
                                                   "D:\\Docs\\plan.doc\r\n");
        t["T_Contact"] = Records("C_FullName", "Ann Example", {},
                                 {{"C_PAS", ftString, 50}, {"C_Photos", ftMemo}, {"C_BirthdayCalendarID", ftInteger},
                                  {"C_AnniversaryCalendarID", ftInteger}},
                                 {"pas value", "face.jpg\r\n", 7, 7});
        // A single event; a daily one whose last dismissed occurrence was yesterday, whose next is deleted and whose
        // one after has its own time and subject; a daily one never dismissed, reminding before its end.
        const auto at = [](int ADay, int AHour, int AMinute) { return VarFromDateTime(EncodeDateTime(2030, 1, ADay, AHour, AMinute, 0, 0)); };
        t["T_Event"] = Records("C_Content", "Standup", {},
                               {{"C_StartTime", ftDateTime}, {"C_EndTime", ftDateTime}, {"C_RemindType", ftInteger},
                                {"C_RemindBeforeMinutes", ftInteger}, {"C_CalendarID", ftInteger}, {"C_Place", ftString, 255},
                                {"C_LabelID", ftInteger}, {"C_RecurrencePattern", ftInteger}, {"C_RecurrenceStartDate", ftDateTime},
                                {"C_LastDismissedScheduledTime", ftDateTime}, {"C_DeletedEventItems", ftMemo},
                                {"C_HasSpecialItem", ftBoolean}},
                               {at(5, 9, 0), at(5, 9, 15), 1, 15, 7, "Room 'A'); DELETE FROM T_Event; --", 1, 0, QVariant(),
                                QVariant(), QVariant(), false});
        t["T_Event"].Rows.push_back({2, "Daily", QVariant(), at(1, 9, 0), at(1, 9, 30), 1, 10, 7, QVariant(), 1, 1, at(1, 0, 0),
                                     at(9, 9, 0), QString::number(VarToDateTime(at(10, 9, 0)), 'g', 15), true});
        t["T_Event"].Rows.push_back({3, "Early", QVariant(), at(1, 8, 0), at(1, 8, 15), 2, 5, 7, QVariant(), 1, 1, at(1, 0, 0),
                                     QVariant(), QVariant(), false});
        t["T_EventItem"] = {{{"C_ID", ftInteger}, {"C_EventID", ftInteger}, {"C_ScheduledTime", ftDateTime}, {"C_LabelID", ftInteger},
                             {"C_Content", ftString, 255}, {"C_StartTime", ftDateTime}, {"C_EndTime", ftDateTime},
                             {"C_UseOwnTimeSetting", ftBoolean}, {"C_UseOwnContent", ftBoolean}},
                            {{1, 2, at(11, 9, 0), 1, "Moved standup", at(11, 10, 0), at(11, 10, 30), true, true}}};
        t["T_Task"] = Records("C_Content", "Plan trip", attachments,
                              {{"C_State", ftInteger}, {"C_RemindType", ftInteger}, {"C_LabelID", ftInteger}, {"C_CalendarID", ftInteger}},
                              {2, 1, 1, 7});
        t["T_Diary"] = Records("C_Title", "Day one", {}, {{"C_IconKind", ftInteger}}, {4});
        t["T_StickyNote"] = Records("C_Content", "Buy milk", {},
                                    {{"C_FontName", ftString, 64}, {"C_FontSize", ftInteger}, {"C_BackColor", ftInteger},
                                     {"C_FormLeft", ftInteger}, {"C_FormTop", ftInteger}, {"C_FormWidth", ftInteger},
                                     {"C_FormHeight", ftInteger}},
                                    {"Serif", 14, 0x80FFFF, 40, 60, 200, 120});
        t["T_Note"] = Records("C_Title", "Ideas");
        t["T_Password"] = Records("C_Title", "Bank");
        t["T_SoftRegCode"] = Records("C_SoftwareName", "Editor");
        t["T_EmailAccount"] = Records("C_EmailAddress", "ann@example.org");
        t["T_FTPAccount"] = Records("C_Name", "Server");
        t["T_FavoriteURL"] = Records("C_Title", "News");

        // The attachment folder beside the old file, and a secret outside it.
        const QString folder = FOriginal + QStringLiteral(".attach/");
        QDir().mkpath(folder);
        TestSupport::WriteFile(folder + "exact.bin", QByteArray(TAccessDBFileUpgrader::MaxEmbeddedFileSize, 'e'));
        TestSupport::WriteFile(folder + "larger.bin", QByteArray(TAccessDBFileUpgrader::MaxEmbeddedFileSize + 1, 'l'));
        TestSupport::WriteFile(folder + "face.jpg", "jpeg");
        TestSupport::WriteFile(FDir + "/outside.txt", "outside secret");
        QFile::link(FDir + "/outside.txt", folder + "escape.txt");
        TestSupport::WriteFile(FOriginal, "stands for the Jet file");
    }

    TFakeJetReader FFile;
    QString FOriginal;
    QStringList Asked;
};

TEST_F(AccessDBFileUpgraderTest, EveryRecordTypeArrivesWithItsSecretsAndTheFilesOfItsAttachmentFolderOnly)
{
    FOriginal = PathOf("Old.tcf");
    MakeSecondGenerationFile();
    const QString target = PathOf("Old1.tcfx");
    {
        TKdFirebirdDBFile third;
        std::unique_ptr<IDBFileUpgrader> upgrader = third.UpgradeFromFileOfPreviousVer(
            [this]() -> std::unique_ptr<TKdDBFileBase> {
                auto file = std::make_unique<TKd2AccessDBFile>();
                file->Open(FOriginal, Password);
                return file;
            },
            FOriginal, target);
        EXPECT_TRUE(upgrader->OffersPureFirebirdFileOption());
        upgrader->StartUpgrade();
        const QString report = upgrader->UpgradeReport().join('\n');
        EXPECT_TRUE(report.contains("escape.txt lies outside the attachment folder, kept as a link")) << report.toStdString();
        EXPECT_TRUE(report.contains("missing.txt is missing, dropped")) << report.toStdString();
        EXPECT_FALSE(report.contains("T_Event") || report.contains("T_StickyNote")) << report.toStdString();
    }
    // The eleven record types, keys kept.
    for (const char* table : {"T_Contact", "T_Event", "T_Task", "T_Diary", "T_StickyNote", "T_Note", "T_Password",
                              "T_SoftRegCode", "T_EmailAccount", "T_FTPAccount", "T_FavoriteURL"})
        EXPECT_EQ(Value(target, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE C_ID = 1").arg(table)), "1") << table;
    EXPECT_EQ(Value(target, "SELECT C_Custom7 FROM T_Contact"), "pas value");
    EXPECT_EQ(Value(target, "SELECT C_Content || ' ' || C_Folders FROM T_Task"), "Plan trip 21");
    EXPECT_EQ(Value(target, "SELECT C_Contacts FROM T_Event"), "Ann Example");
    EXPECT_EQ(Value(target, "SELECT C_Categories || ' ' || C_IconKind2 || ' ' || C_IconKind FROM T_Diary"), "Travel 4 0");
    // Two folders of one name under one parent: the second is numbered; the default folder has no name.
    EXPECT_EQ(Values(target, "SELECT C_ID || ' ' || COALESCE(C_Name, 'null') FROM T_Folder ORDER BY C_ID"),
              QStringList({"3 null", "20 Work", "21 Work1"}));
    EXPECT_EQ(Value(target, "SELECT C_Name FROM T_EventLabel WHERE C_LabelType = 0"), "Important!");
    // Secrets out of their blobs, in the third generation's cipher.
    for (const auto& [sql, secret] : std::vector<std::pair<const char*, QString>>{
             {"SELECT C_Password FROM T_Password", "bank secret"}, {"SELECT C_IncomingPassword FROM T_EmailAccount", "mail secret"}}) {
        QString plain;
        DecryptString(Value(target, sql), Password, aesKey128, plain, false, true);
        EXPECT_EQ(plain, secret) << sql;
    }
    // 10 MiB embedded without a question; one byte more asked (and kept a link); nothing from outside the folder.
    EXPECT_EQ(Asked, QStringList({"larger.bin"}));
    EXPECT_EQ(Values(target, "SELECT C_InfoTypeID || ' ' || C_InfoID || ' ' || OCTET_LENGTH(C_Data) FROM T_Attachment"),
              QStringList({"3 1 10485760"}));
    EXPECT_EQ(Value(target, "SELECT COUNT(*) FROM T_Attachment WHERE C_Data CONTAINING 'secret' OR C_Data CONTAINING 'root:'"), "0");
    const QString list = Value(target, "SELECT C_Attachments FROM T_Task");
    EXPECT_TRUE(list.contains("exact.bin") && list.contains("../../etc/passwd") && list.contains("D:\\Docs\\plan.doc") &&
                list.contains("larger.bin") && !list.contains("missing.txt"))
        << list.toStdString();
    EXPECT_EQ(Value(target, "SELECT COUNT(*) || ' ' || MIN(C_Data) FROM T_ContactPhoto"), "1 jpeg");
    // A reminder row from the event's own texts, quotes and all.
    // Reminder rows from the events' own texts, quotes and all; a recurring event's for its next occurrence
    // after the one dismissed, passing over a deleted one, with its event item's own time and subject.
    EXPECT_EQ(Values(target, "SELECT C_InfoID || ' ' || C_Content || ' / ' || COALESCE(C_Place, '-') || ' / ' || "
                             "COALESCE(CAST(C_ScheduledTime AS VARCHAR(24)), '-') || ' / ' || C_DueTime || ' / ' || C_RemindTime "
                             "FROM T_Reminder WHERE C_InfoTypeID = 2 ORDER BY C_InfoID"),
              QStringList({"1 Standup / Room 'A'); DELETE FROM T_Event; -- / - / 2030-01-05 09:00:00.0000 / 2030-01-05 08:45:00.0000",
                           "2 Moved standup /  / 2030-01-11 09:00:00.0000 / 2030-01-11 10:00:00.0000 / 2030-01-11 09:50:00.0000",
                           "3 Early /  / 2030-01-10 08:00:00.0000 / 2030-01-10 08:15:00.0000 / 2030-01-10 08:10:00.0000"}));
    EXPECT_EQ(Value(target, "SELECT COUNT(*) FROM T_Reminder WHERE C_InfoTypeID = 3"), "0") << "a completed task has no reminder";
    EXPECT_EQ(Value(target, "SELECT GEN_ID(G_Folder_ID, 0) || ' ' || GEN_ID(G_Task_ID, 0) FROM RDB$DATABASE"), "21 1");
    // The desktop note's old look and place.
    const TStickyNoteSettings look(Value(target, "SELECT C_Settings FROM T_StickyNote"));
    EXPECT_EQ(look.property("FontName").toString() + ' ' + look.property("FontSize").toString(), "Serif 14");
    EXPECT_EQ(look.BackColor(), 0x80FFFF);
    EXPECT_EQ(TStickyNoteFormBounds(nullptr, Value(target, "SELECT C_FormBounds FROM T_StickyNote")).GetRect(), QRect(40, 60, 200, 120));
}

}  // namespace
