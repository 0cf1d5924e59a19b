// The open data file against real embedded database files: a new file's contents, the header check, switching
// files, the close sequence and the connections of background threads.
#include "DataFileFixture.h"
#include "WorkerThread.h"
#include "qxRSStore.h"

#include <QFile>

namespace {

TEST_F(DataFileTest, NewFileHoldsTheInitialRows)
{
    const QString path = MakeFile("new.tcft");
    struct Case {
        const char* Sql;
        QVariant Expected;
    };
    const Case cases[] = {
        {"SELECT COUNT(*) FROM T_InfoType", 11},
        {"SELECT COUNT(*) FROM T_Folder WHERE C_ParentID IS NULL AND C_IsDefault = 1 AND C_Name IS NULL", 11},
        {"SELECT COUNT(*) FROM T_Folder F JOIN T_InfoType I ON I.C_ID = F.C_ID AND I.C_InfoTypeGUID = F.C_GUID", 11},
        {"SELECT C_InfoTypeGUID FROM T_InfoType WHERE C_ID = 2", "{F5E19E90-33F6-4115-92E6-075576E1DC86}"},
        {"SELECT COUNT(*) FROM T_Calendar", 2},
        {"SELECT C_ID FROM T_Calendar WHERE C_IsGregorianCalendar = 1", 1},
        {"SELECT COUNT(*) FROM T_EventLabel", 50},
        {"SELECT COUNT(*) FROM T_EventLabel WHERE C_DeletedFlag = 1", 38},
        {"SELECT COUNT(*) FROM T_TaskLabel WHERE C_DeletedFlag = 1 AND C_LabelType = -1 AND C_Color = 536870912", 38},
        {"SELECT C_Color FROM T_TaskLabel WHERE C_ID = 2 AND C_LabelType = 1 AND C_DeletedFlag = 0", 8689404},
        {"SELECT C_Name || ' ' || C_Password FROM T_User WHERE C_ID = 1 AND C_Super = 1 AND C_Active = 1",
         "SYSDBA enc:" + TqxFIBConnection::DefaultAdminPassword()},
        {"SELECT C_CalendarTaskPaneGVSetting FROM T_FileOptions WHERE C_ID = 1 AND C_UserID = 1", "<TaskPane/>"},
        {"SELECT COUNT(*) FROM T_GlobalFileOptions WHERE C_ID = 1", 1},
        {"SELECT C_FileFlag FROM T_Common WHERE C_CreateOK = 1 AND C_MajorVer = 5 AND C_RevisionVer = 3",
         "TarvinTestFile"},
        {"SELECT CHAR_LENGTH(C_GUID) FROM T_Common", 38},
        {"SELECT GEN_ID(G_Folder_ID, 0) FROM RDB$DATABASE", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Sql);
        EXPECT_EQ(ValueIn(path, c.Sql).toString(), c.Expected.toString());
    }
}

TEST_F(DataFileTest, HeaderCheckRefusesAndUpgrades)
{
    const QString invalid = TqxRSStore::Sole().Get("InvalidFileFormat");
    struct Case {
        const char* What;
        const char* Change;
        const char* Outcome;  // "open", "invalid", "not closed", "cannot upgrade"
        int Upgrades;
    };
    const Case cases[] = {
        {"same version", "C_ID = 1", "open", 0},
        {"flag differs in case", "C_FileFlag = 'tarvintestfile'", "invalid", 0},
        {"creation unfinished", "C_CreateOK = 0", "invalid", 0},
        {"newer minor", "C_MinorVer = 3", "invalid", 0},
        {"newer major", "C_MajorVer = 6, C_MinorVer = 0", "invalid", 0},
        {"newer revision", "C_RevisionVer = 9", "open", 0},
        {"older revision", "C_RevisionVer = 1", "open", 1},
        {"older minor, local", "C_MinorVer = 1", "cannot upgrade", 0},
        {"not closed cleanly", "C_CloseOK = 0", "not closed", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TTestDBFile::MinorUpgrades = 0;
        const QString path = MakeFile(QString("h%1.tcft").arg(&c - cases));
        Alter(path, {QString("UPDATE T_Common SET %1").arg(c.Change)});
        const QString outcome = [&]() -> QString {
            try {
                File().Open(path, QString());
                return "open";
            } catch (const EqxDBInvalidFileFormat& e) {
                EXPECT_EQ(e.Message(), invalid);
                return "invalid";
            } catch (const EKdDBFileNotCloseOK&) {
                return "not closed";
            } catch (const EKdDBFileCannotUpgrade&) {
                return "cannot upgrade";
            }
        }();
        EXPECT_EQ(outcome, c.Outcome);
        EXPECT_EQ(TTestDBFile::MinorUpgrades, c.Upgrades);
        if (c.Upgrades) {
            EXPECT_EQ(File().Conn()->ExecuteReader("SELECT C_RevisionVer FROM T_Common")->Fields()[0].AsInteger(), 3);
        }
        File().TempClose();
    }
    EXPECT_TRUE(File().InvalidFileFormat(PathOf("h1.tcft")));
    EXPECT_FALSE(File().InvalidFileFormat(PathOf("h0.tcft")));
    TestSupport::WriteFile(PathOf("text.tcft"), "not a database");
    EXPECT_TRUE(File().InvalidFileFormat(PathOf("text.tcft")));
    EXPECT_FALSE(File().RequirePassword(PathOf("text.tcft")));
    EXPECT_FALSE(File().RequirePassword(PathOf("h0.tcft")));
}

}  // namespace
