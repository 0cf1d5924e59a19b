// The per-file options stored inside real embedded data files.
#include "DataFileFixture.h"
#include "FileOptionsObjects.h"

namespace {

// Gives each test a fresh file and installs MakeTestOptions, so that the option singletons hold
// the two test classes that General() and Global() cast to.
class FileOptionsTest : public DataFileTest {
protected:
    void SetUp() override
    {
        DataFileTest::SetUp();
        // Has to be in place before a test opens its file, because the casts below are unchecked
        // and rely on objects made by this factory.
        SetFileOptionsObjectFactory(MakeTestOptions);
        FPath = MakeFile("options.tcft");
    }
    void TearDown() override
    {
        // The base teardown runs while the factory is still installed; the factory is taken out
        // afterwards so that later tests do not inherit it.
        DataFileTest::TearDown();
        SetFileOptionsObjectFactory({});
    }
    // Fetches the object anew on each call, so a test that closes and reopens the file does not
    // keep a reference from the earlier session.
    TTestGeneralOptions& General()
    {
        return *static_cast<TTestGeneralOptions*>(TFileOptions::Sole().GeneralFileOptionsObj());
    }
    TTestGlobalOptions& Global()
    {
        return *static_cast<TTestGlobalOptions*>(TGlobalFileOptions::Sole().GeneralFileOptionsObj());
    }
    // Reads the column from the file itself instead of asking the option objects; the tests call
    // it after Close.
    QString Stored(const char* sql) { return ValueIn(FPath, QString::fromLatin1(sql)).toString(); }

    QString FPath;
};

TEST_F(FileOptionsTest, OptionsRoundTripThroughTheFile)
{
    File().Open(FPath, QString());
    EXPECT_EQ(General().StartPage, "Today");
    General().StartPage = "Calendar";
    Global().FTitle = "Team";
    TGlobalFileOptions::Sole().SetCategoryArray({"Home", "Private"});
    // Adds "Work" and removes "Home", so {"Home", "Private"} becomes {"Private", "Work"}, stored
    // as "Private,Work".
    TGlobalFileOptions::Sole().ModifyCategories({"Work"}, {"Home"});
    // Groups 5 and 6 are hidden and 5 is shown again, so the stored list has to drop one entry and
    // keep the other.
    TGlobalFileOptions::SetGroupHidden(5, true);
    TGlobalFileOptions::SetGroupHidden(6, true);
    TGlobalFileOptions::SetGroupHidden(5, false);
    TGlobalFileOptions::SetUserRights(2, -1);
    // The comma and the double quotes check that separators inside a value survive being stored in
    // a list.
    TGlobalFileOptions::SetUserDepartment(2, "R&D, \"Sales\"");
    TGlobalFileOptions::SetUserJobTitle(3, "Lead");
    EXPECT_EQ(TFileOptions::Sole().CalendarTaskPaneGridViewSettingObj()->StretchColumnName(), "C_Subject");
    EXPECT_EQ(TFileOptions::Sole().GlobalSearchResultGridViewSettingObj()->StretchColumnName(), "");
    // A column is added to this grid but not to the calendar one; the counts 1 and 0 after
    // reopening show that the two settings are stored apart.
    TFileOptions::Sole().GlobalSearchResultGridViewSettingObj()->AddColumn("C_Name", 150, true, false);
    // Save is not called in this test: the values reach the file through Close.
    File().Close({}, false, false);
    EXPECT_TRUE(Stored("SELECT C_GeneralFileOptions FROM T_FileOptions").contains("Calendar"));
    EXPECT_EQ(Stored("SELECT C_Categories FROM T_GlobalFileOptions"), "Private,Work");

    File().Open(FPath, QString());
    EXPECT_EQ(General().StartPage, "Calendar");
    EXPECT_EQ(TFileOptions::Sole().GlobalSearchResultGridViewSettingObj()->ColumnCount(), 1);
    EXPECT_EQ(TFileOptions::Sole().CalendarTaskPaneGridViewSettingObj()->ColumnCount(), 0);
    EXPECT_EQ(Global().FTitle, "Team");
    EXPECT_EQ(TGlobalFileOptions::Sole().CategoryArray(), QStringList({"Private", "Work"}));
    EXPECT_TRUE(TGlobalFileOptions::GroupIsHidden(6));
    EXPECT_FALSE(TGlobalFileOptions::GroupIsHidden(5));
    EXPECT_EQ(TGlobalFileOptions::GetUserRights(2), -1);
    // User 9 was given no rights and reads as 0. Likewise user 2 has a department but no job
    // title, so the title reads as empty.
    EXPECT_EQ(TGlobalFileOptions::GetUserRights(9), 0);
    EXPECT_EQ(TGlobalFileOptions::GetUserDepartment(2), "R&D, \"Sales\"");
    EXPECT_EQ(TGlobalFileOptions::GetUserJobTitle(3), "Lead");
    EXPECT_EQ(TGlobalFileOptions::GetUserJobTitle(2), "");
}

TEST_F(FileOptionsTest, MissingUserRowIsMadeWithTheDefaultGridSettings)
{
    // With the row gone before the file is opened, one open and close must put a row for user 1
    // back.
    Alter(FPath, {"DELETE FROM T_FileOptions"});
    File().Open(FPath, QString());
    File().Close({}, false, false);
    // In SQL, joining with NULL gives NULL, so this text can come out only if both grid columns
    // were filled, while the general options stay NULL.
    EXPECT_EQ(Stored("SELECT C_CalendarTaskPaneGVSetting || C_GlobalSearchResultGVSetting FROM T_FileOptions "
                     "WHERE C_UserID = 1 AND C_GeneralFileOptions IS NULL"),
              "<TaskPane/><SearchResult/>");
}

// The second session changes nothing but letter case. If old and new text were compared ignoring
// case, the change would look like none and the write would be skipped.
TEST_F(FileOptionsTest, AChangeOfLetterCaseOnlyIsWritten)
{
    File().Open(FPath, QString());
    General().StartPage = "Calendar";
    File().Close({}, false, false);
    File().Open(FPath, QString());
    General().StartPage = "CALENDAR";
    File().Close({}, false, false);
    // QString::contains is case-sensitive by default, and the quotes pin the whole value, so the
    // first session's "Calendar" cannot satisfy this.
    EXPECT_TRUE(Stored("SELECT C_GeneralFileOptions FROM T_FileOptions").contains("\"CALENDAR\""));
}

// A write the database refuses reaches the caller, and the row stays to be saved by the next Save.
TEST_F(FileOptionsTest, ARefusedWriteIsReportedAndTheRowIsSavedLater)
{
    // The trigger refuses updates for as long as T_SyncInfo has a row, which lets the test switch
    // the refusal off later by deleting that row.
    Alter(FPath, {"CREATE EXCEPTION E_Refused 'refused'",
                  "CREATE TRIGGER T_Refuse FOR T_FileOptions BEFORE UPDATE AS BEGIN "
                  "IF (EXISTS (SELECT 1 FROM T_SyncInfo)) THEN EXCEPTION E_Refused; END",
                  "INSERT INTO T_SyncInfo VALUES (1, NULL)"});
    File().Open(FPath, QString());
    General().StartPage = "Calendar";
    EXPECT_THROW(TFileOptions::Sole().Save(), EDatabaseError);
    File().Conn()->ExecuteNonQueryInTrans("DELETE FROM T_SyncInfo");
    // Nothing is edited between the two calls, so this one writes only if the failed Save left the
    // row marked as changed.
    TFileOptions::Sole().Save();
    File().Close({}, false, false);
    EXPECT_TRUE(Stored("SELECT C_GeneralFileOptions FROM T_FileOptions").contains("\"Calendar\""));
}

TEST_F(FileOptionsTest, UserOtherThanTheAdministratorStoresOnlyFolderAndUserEntries)
{
    // User 1 gets another name, so the file is opened by somebody who is not the administrator.
    Alter(FPath, {"UPDATE T_User SET C_Name = 'ANNA' WHERE C_ID = 1"});
    File().Open(FPath, QString());
    // The title belongs to the shared general options, which this user may change in memory but
    // which must not reach the file.
    Global().FTitle = "Mine";
    File().Close({}, false, false);
    EXPECT_FALSE(Stored("SELECT C_GeneralFileOptions FROM T_GlobalFileOptions").contains("Mine"));

    File().Open(FPath, QString());
    // Group visibility is one of the entries such a user does store, so it has to survive the
    // reopening.
    TGlobalFileOptions::SetGroupHidden(4, true);
    File().Close({}, false, false);
    File().Open(FPath, QString());
    EXPECT_TRUE(TGlobalFileOptions::GroupIsHidden(4));
}

// With the last synchronisation at 10:00:00, a creation time of 09:59:00 is moved to 10:00:01, one
// second after it, while a modify time of 10:30:00 is already later and comes back unchanged.
TEST_F(FileOptionsTest, RecordTimesFollowTheLastSynchronisation)
{
    Alter(FPath, {"INSERT INTO T_SyncInfo VALUES (1, '2026-05-01 10:00:00')"});
    File().Open(FPath, QString());
    const TDateTime early = EncodeDateTime(2026, 5, 1, 9, 59, 0, 0);
    const TDateTime late = EncodeDateTime(2026, 5, 1, 10, 30, 0, 0);
    EXPECT_EQ(TDateUtils::CompareDateTime(File().GetAdjustedCreationTimeOfInfo(early),
                                          EncodeDateTime(2026, 5, 1, 10, 0, 1, 0), true),
              0);
    EXPECT_EQ(File().GetAdjustedModifyTimeOfInfo(late), late);
}

TEST_F(FileOptionsTest, PlainFirebirdFileIsNeverEnciphered)
{
    const QString path = MakeFile("plain.tcft", "pw");
    File().Open(path, "pw");
    Global().FPure = true;
    // Drops what making and opening the file logged, so the list compared below holds the entries
    // of Close alone.
    FLog.clear();
    File().Close({}, true, false);
    // The whole log is compared: the backup must be there, and any further step on the file would
    // make the lists differ.
    EXPECT_EQ(FLog, QStringList({"backup plain.tcft"}));
}

// A save that meets a stopped server tells the caller; closing the file afterwards still goes on.
TEST_F(FileOptionsTest, ASaveThatLosesTheServerReachesTheCaller)
{
    TqxFIBConnection::SetLostConnectionHandler({});  // one reconnect, no wait window
    TestSupport::TFirebirdServer server;
    QString error;
    ASSERT_TRUE(server.Start(&error)) << error.toStdString();
    const QString path = server.DataFolder() + "/lost.tcft";
    // The file is made first and released by TempClose; the same path is then opened through the
    // server, so later writes depend on that server.
    File().New(path, QString());
    File().TempClose();
    File().ConnectToServer(server.Host(), path, server.AdminUser(), server.AdminPassword(), QString());
    // Both the global and the per-user options are changed before the server stops, so that each
    // Save below has something to write.
    Global().FTitle = "Team";
    TFileOptions::Sole().CalendarTaskPaneGridViewSettingObj()->AddColumn("C_Subject", 120, true, false);

    server.Stop();
    EXPECT_THROW(TGlobalFileOptions::Sole().Save(true), EqxDBConnectionLost);
    EXPECT_THROW(TFileOptions::Sole().Save(), EqxDBConnectionLost) << "the connection stays lost";
    // Close meets the same dead connection with the changes still unsaved, yet must finish without
    // throwing.
    EXPECT_NO_THROW(File().Close({}, false, false));
}

}  // namespace
