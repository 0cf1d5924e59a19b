// View settings of a standard user of a data file on the test server: the user's own row, written once, read
// back on the second visit without a second row.
#include "ListPageFixture.h"

#include "FirebirdServer.h"
#include "KdDBFileSchema.h"
#include "qxTarvinSoftwareOptions.h"

namespace {

using namespace ListPageTest;

// Built on the plain file fixture, not on ListPageFixture, whose SetUp would open a local file;
// the test therefore registers and finalizes the views itself.
class ListPageServerTest : public FirebirdFileTest::FirebirdFileFixture {};

TEST_F(ListPageServerTest, AStandardUsersSecondVisitReadsItsOwnRowBack)
{
    RegisterViews();
    TInfoViewBaseForm::RegisterInfoViewForm(&EventPageClass());
    TestSupport::TFirebirdServer& server = TestSupport::Server();
    TTwOptions::Sole().SetDBPort(server.Port());
    const QString path = server.DataFolder() + QStringLiteral("/viewsettings.tcfw");
    // QFile::copy does not overwrite, so a file left by an earlier run has to go first.
    QFile::remove(path);
    QFile::copy(CopyOfNewFile(QStringLiteral("viewsettings.tcfw")), path);
    const QString user = QStringLiteral("VERA");
    const QString password = QStringLiteral("vera-pw");
    TqxFIBConnection admin;
    admin.Open(server.Host() + QLatin1Char(':') + path, TestSupport::TFirebirdServer::AdminUser(),
               server.AdminPassword());
    // Firebird keeps users apart from the data file, so VERA may still exist although the file is
    // new.
    if (!admin.UserManager()->UserExists(user))
        admin.UserManager()->AddUser(user, password, QString(), QString(), QString());
    // The id 2 given here is the one the stored setting must carry in C_UserID at the end.
    admin.ExecuteNonQueryInTrans(QStringLiteral("INSERT INTO T_User (C_ID, C_Name, C_Active, C_Super, C_ReadOnly, "
                                                "C_CanEditFolder, C_CanEditLabelType, C_Rights, C_Level) "
                                                "VALUES (2, '%1', 1, 0, 0, 1, 1, 0, 0)")
                                     .arg(user));
    TKdDBFileSchema::GrantPrivileges(admin, user, false);
    File().ConnectToServer(server.Host(), path, user, password, QString());
    // Each visit builds a new page, so on the second one the width of 321 can only come from the
    // stored setting.
    for (int visit = 1; visit <= 2; ++visit) {
        TTestEventPage page(nullptr);
        page.ShowAllInfos();
        TqxGridColumn& subject = *page.grdListMainView->Columns().FindByFieldName("C_Subject");
        if (visit == 1)
            subject.Width = 321;
        else
            EXPECT_EQ(subject.Width, 321);
        // Leaving for the recycle bin is what stores the settings of the view being left.
        page.ShowDeletedInfos();
    }
    File().TempClose();
    IDataSetSourcePtr rows = admin.ExecuteReader(QStringLiteral("SELECT C_UserID FROM T_ViewSetting"));
    ASSERT_FALSE(rows->Eof());
    EXPECT_EQ(rows->Fields()[0].AsInteger(), 2);
    rows->Next();
    EXPECT_TRUE(rows->Eof()) << "one row for the user";
    admin.Close();
    FinalizeViews();
}

}  // namespace
