#include "FileMgrFixture.h"

#include "FirebirdServer.h"
#include "Options.h"
#include "TestSupport.h"
#include "qxFIBDB.h"

#include <gtest/gtest.h>

namespace {

// The routes that reach a data file through the private test server on this computer.
class NetworkRouteTest : public FileMgrTest {
protected:
    void SetUp() override
    {
        FileMgrTest::SetUp();
        QString error;
        FServer = TestSupport::TFirebirdServer::Shared(&error);
        ASSERT_NE(FServer, nullptr) << error.toStdString();
        TTwOptions::Sole().SetDBPort(FServer->Port());
        TTwOptions::Sole().SetSYSDBAPassword(FServer->AdminPassword());
        // New files log in as an active administrator.
        TKdDBFileBase::Hooks().AutoBackup = [] { return false; };
    }
    QString ServedPath(const QString& AName) const
    {
        const QString path = FServer->DataFolder() + '/' + AName;
        QFile::remove(path);
        return path;
    }
    static void Activate(const QString& APath)
    {
        TqxFIBConnection conn;
        conn.Open(APath, TestSupport::EmbeddedUser, QString());
        conn.ExecuteNonQueryInTrans(QStringLiteral("UPDATE T_User SET C_Active = 1"));
        conn.Close();
    }
    QString LocalServer() const { return QStringLiteral("localhost/%1").arg(FServer->Port()); }

    TestSupport::TFirebirdServer* FServer = nullptr;
};

}  // namespace

// In the network installation a new file is made here and then reached through the local server; the
// administrator's password is remembered only when the user asks for remembered server logins.
TEST_F(NetworkRouteTest, ANewNetworkFileRemembersTheAdministratorsPasswordOnlyWhenAsked)
{
    TestSupport::WriteFile(FProgram + QStringLiteral("NetworkEdition.ini"), {});
    for (const bool remember : {false, true}) {
        SCOPED_TRACE(remember);
        TOptions::Sole().SetRememberServerPassword(remember);
        const QString path = ServedPath(remember ? QStringLiteral("remembered.tcfw") : QStringLiteral("asked.tcfw"));
        const TestSupport::TModalAnswerer answerer([this](QWidget* AWindow) { Answer(AWindow); });
        const bool made = Manager().New(path);
        if (!made) {
            ADD_FAILURE() << Shown.join('\n').toStdString();
            continue;
        }
        TKdDBFileBase& file = TKdDBFileBase::Sole();
        EXPECT_TRUE(file.NetworkMode());
        EXPECT_EQ(file.FilePathName(), path);
        EXPECT_EQ(TKdRememberedPasswordManager::GetUsernameForConnectServer(file.Server(), path), "SYSDBA");
        EXPECT_EQ(TKdRememberedPasswordManager::GetPasswordForConnectServer(file.Server(), path),
                  remember ? FServer->AdminPassword() : QString());
        EXPECT_EQ(TKdRememberedPasswordManager::GetPasswordForUser(file.Server(), path, "SYSDBA"),
                  remember ? FServer->AdminPassword() : QString());
        EXPECT_EQ(FClient.RecentFiles().Item(0), file.Server() + ':' + path);
    }
}

// Reaching the file open here through this computer's server: the server cannot attach it while this process
// holds it, so it is let go and, when the login fails, opened here again; either way a file is open.
TEST_F(NetworkRouteTest, TheLocalServersCopyOfTheOpenFileOpensThroughTheServerOrTheFileStaysOpen)
{
    const QString path = MakeFile(ServedPath(QStringLiteral("shared.tcfw")));
    Activate(path);
    ASSERT_TRUE(Manager().Open(path));
    const QString dataSource = FServer->Host() + ':' + path;

    TKdRememberedPasswordManager::SaveUsernameAndPasswordForConnectServer(FServer->Host(), path, "SYSDBA", "wrong");
    FClient.Log.clear();
    {
        const TestSupport::TModalAnswerer answerer([this](QWidget* AWindow) { Answer(AWindow); });
        EXPECT_FALSE(Manager().Open(dataSource));
    }
    EXPECT_EQ(OpenName(), "shared.tcfw");
    EXPECT_FALSE(TKdDBFileBase::Sole().NetworkMode()) << "opened here again";
    EXPECT_EQ(FClient.Log.last(), "opened shared.tcfw");
    EXPECT_FALSE(Shown.isEmpty()) << "the refused login was reported";

    TKdRememberedPasswordManager::SaveUsernameAndPasswordForConnectServer(FServer->Host(), path, "SYSDBA",
                                                                          FServer->AdminPassword());
    Shown.clear();
    {
        const TestSupport::TModalAnswerer answerer([this](QWidget* AWindow) { Answer(AWindow); });
        EXPECT_TRUE(Manager().Open(dataSource)) << Shown.join('\n').toStdString();
    }
    EXPECT_TRUE(TKdDBFileBase::Sole().NetworkMode());
    EXPECT_TRUE(Manager().FileOpening(dataSource));
    EXPECT_FALSE(Manager().FileOpening(path)) << "the local file is no longer open here";
}

// The port typed for this computer's server is the one reached, whatever port the shared options name; a server
// named without one is reached on the configured port.
TEST_F(NetworkRouteTest, ThePortTypedForThisComputersServerIsTheOneReached)
{
    const QString path = MakeFile(ServedPath(QStringLiteral("typed.tcfw")));
    Activate(path);
    struct TCase {
        const char* Name;
        int DBPort;
        QString Typed;
    };
    const std::vector<TCase> cases = {
        {"a port typed, another configured", 3059, FServer->Host()},
        {"the server's port configured, none typed", FServer->Port(), QStringLiteral("127.0.0.1")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTwOptions::Sole().SetDBPort(c.DBPort);
        Shown.clear();
        const TestSupport::TModalAnswerer answerer([this](QWidget* AWindow) { Answer(AWindow); });
        EXPECT_TRUE(Manager().ConnectToServer(c.Typed, path, QStringLiteral("SYSDBA"), FServer->AdminPassword()))
            << Shown.join('\n').toStdString();
        EXPECT_EQ(TKdDBFileBase::Sole().Server(), FServer->Host());
        TKdDBFileBase::Sole().TempClose();
    }
}
