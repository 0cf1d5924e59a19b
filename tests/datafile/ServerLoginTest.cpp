// Logging in to a data file on this computer's database server: the configured port, the administrator's
// fallback to the server's factory password and what stays refused.

#include "FirebirdFileFixture.h"

#include "KdDBFileSchema.h"
#include "qxRSStore.h"

namespace {

using namespace FirebirdFileTest;
using TestSupport::TFirebirdServer;

// Each test sets the shared options and the factory password it needs, then logs in through File()
// by server, path, user and password. Separate administrator connections, which bypass File(),
// prepare the server or check what a login left behind.
class ServerLoginTest : public FirebirdFileFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the port goes in afterwards, so a test that changes
        // it, as the port test does, affects only itself.
        FirebirdFileFixture::SetUp();
        FServer = &TestSupport::Server();
        // This computer's server listens on the port of the shared options.
        TTwOptions::Sole().SetDBPort(FServer->Port());
        FPath = FServer->DataFolder() + QStringLiteral("/login.tcfw");
        // The copy is made only when the server's folder has none, so tests that use FPath can
        // meet the same file and must leave it usable.
        if (!QFile::exists(FPath))
            QFile::copy(CopyOfNewFile(QStringLiteral("login.tcfw")), FPath);
    }

    // The server's administrator password is set to APassword, with the present one.
    void SetServerAdminPassword(const QString& APresent, const QString& APassword) const
    {
        // The password belongs to the server, not to this file: once changed, every later
        // administrator login needs the new one, so a caller has to put the old one back.
        TqxFIBConnection admin;
        admin.Open(FServer->Host() + QLatin1Char(':') + FPath, TFirebirdServer::AdminUser(), APresent);
        admin.UserManager()->ChangePassword(TFirebirdServer::AdminUser(), APassword);
    }

    TFirebirdServer* FServer = nullptr;
    QString FPath;
};

// Each case pairs a typed password with the kept and factory ones. The server's real password
// stands in the Factory column where the server is to count as having its factory password, so the
// server itself needs no preparation. In the fourth case "kept-pw" is typed and kept while the
// factory value matches the server: the login opens and the server's password becomes "kept-pw".
TEST_F(ServerLoginTest, TheAdministratorFallsBackToTheFactoryPasswordOnlyWithTheKeptOne)
{
    const QString serverPassword = FServer->AdminPassword();
    struct TCase {
        const char* Name;
        QString Typed;
        QString Kept;     // the administrator password of the shared options
        QString Factory;  // the server's installation-default one
        bool Opens;
        QString ServerPasswordAfter;
    };
    const std::vector<TCase> cases = {
        {"the server's password", serverPassword, "kept-pw", "masterkey", true, serverPassword},
        {"a wrong password", "wrong", "kept-pw", "masterkey", false, serverPassword},
        {"a wrong password while the server has its factory password", "wrong", "kept-pw", serverPassword, false,
         serverPassword},
        {"the kept password while the server has its factory password", "kept-pw", "kept-pw", serverPassword, true,
         "kept-pw"},
        {"the kept password on a server with another password", "kept-pw", "kept-pw", "masterkey", false,
         serverPassword},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTwOptions::Sole().SetSYSDBAPassword(c.Kept);
        TqxFIBConnection::SetDefaultAdminPassword(c.Factory);
        // The server is named with another port: the configured one is used.
        if (c.Opens) {
            EXPECT_NO_THROW(File().ConnectToServer(QStringLiteral("127.0.0.1/3055"), FPath, QStringLiteral("sysdba"),
                                                   c.Typed, QString()));
            // The login named port 3055, so a match with the fixture's host shows that the
            // configured port replaced it.
            EXPECT_EQ(File().Server(), FServer->Host());
            EXPECT_TRUE(File().LoginUserIsSYSDBA());
        } else {
            EXPECT_THROW(File().ConnectToServer(QStringLiteral("127.0.0.1/3055"), FPath, QStringLiteral("sysdba"),
                                                c.Typed, QString()),
                         EqxDBInvalidUserPassword);
            EXPECT_FALSE(File().Active());
        }
        File().TempClose();
        TqxFIBConnection check;
        // A fresh connection proves which password the server now has: unchanged after a refusal,
        // the kept one after the fallback.
        EXPECT_NO_THROW(check.Open(FServer->Host() + QLatin1Char(':') + FPath, TFirebirdServer::AdminUser(),
                                   c.ServerPasswordAfter));
        // Without this reset the fifth case would start on a server that already accepts
        // "kept-pw", and its login would open instead of being refused.
        if (c.ServerPasswordAfter != serverPassword)
            SetServerAdminPassword(c.ServerPasswordAfter, serverPassword);
    }
}

TEST_F(ServerLoginTest, AStandardUserWhomTheServerRefusesGetsItsErrorAtOnce)
{
    // Factory and kept passwords are set just as in the case where the administrator's fallback
    // succeeds; only the user name differs, so the refusal shows that the fallback is not for
    // other users.
    TqxFIBConnection::SetDefaultAdminPassword(FServer->AdminPassword());
    TTwOptions::Sole().SetSYSDBAPassword(QStringLiteral("kept-pw"));
    EXPECT_THROW(
        File().ConnectToServer(FServer->Host(), FPath, QStringLiteral("nobody"), QStringLiteral("kept-pw"), QString()),
        EqxDBInvalidUserPassword);
    EXPECT_FALSE(File().Active());
}

TEST_F(ServerLoginTest, TheServerOfThisComputerIsReachedOnTheConfiguredPort)
{
    // Nothing listens on these ports: the error names the server the login went to.
    struct TCase {
        int DBPort;
        QString Reached;
    };
    // Port 3050, Firebird's default, is left out of the reported server name, while 3052 is shown
    // after a slash. The 3055 in the login appears in neither.
    for (const TCase& c : std::vector<TCase>{{3050, "127.0.0.1"}, {3052, "127.0.0.1/3052"}}) {
        SCOPED_TRACE(c.DBPort);
        TTwOptions::Sole().SetDBPort(c.DBPort);
        try {
            File().ConnectToServer(QStringLiteral("127.0.0.1/3055"), FPath, QStringLiteral("sysdba"),
                                   FServer->AdminPassword(), QString());
            ADD_FAILURE() << "connected";
        } catch (const EqxDBCannotConnectToServer& AError) {
            EXPECT_EQ(AError.Message(),
                      TqxRSStore::Sole().Fmt(QStringLiteral("CannotConnectToServerFmt"), {c.Reached}));
        }
    }
}

TEST_F(ServerLoginTest, AStandardUserMayNotBringAFileUpToTheUserView)
{
    const QString path = FServer->DataFolder() + QStringLiteral("/old.tcfw");
    // QFile::copy does not overwrite, so a file left by an earlier run, already changed by this
    // test, has to go first.
    QFile::remove(path);
    QFile::copy(CopyOfNewFile(QStringLiteral("old.tcfw")), path);
    {
        TqxFIBConnection admin;
        admin.Open(FServer->Host() + QLatin1Char(':') + path, TFirebirdServer::AdminUser(), FServer->AdminPassword());
        // Accounts live on the server and outlast the file, so this one may exist already; its
        // T_User row is always inserted, because the file is new.
        if (!admin.UserManager()->UserExists(QStringLiteral("ERIN")))
            admin.UserManager()->AddUser(QStringLiteral("ERIN"), QStringLiteral("erin-pw"), QString(), QString(),
                                         QString());
        admin.ExecuteNonQueryInTrans(QStringLiteral("INSERT INTO T_User (C_ID, C_Name, C_Active, C_Super, C_ReadOnly, "
                                                    "C_CanEditFolder, C_CanEditLabelType, C_Rights, C_Level) "
                                                    "VALUES (2, 'ERIN', 1, 0, 0, 1, 1, 0, 0)"));
        TKdDBFileSchema::GrantPrivileges(admin, QStringLiteral("ERIN"), false);
        // Dropping the view also drops the privileges granted on it, which makes the file look
        // like one from before the view.
        admin.ExecuteNonQueryInTrans(QStringLiteral("DROP VIEW V_User"));
    }
    // The account and its password are valid, so the refusal comes from the state of the file, not
    // from the login.
    EXPECT_THROW(
        File().ConnectToServer(FServer->Host(), path, QStringLiteral("erin"), QStringLiteral("erin-pw"), QString()),
        EKdDBFileCannotUpgrade);
    TqxFIBConnection::SetDefaultAdminPassword(QStringLiteral("masterkey"));
    File().ConnectToServer(FServer->Host(), path, QStringLiteral("sysdba"), FServer->AdminPassword(), QString());
    File().TempClose();
    // The administrator's open made the view and gave the standard user his privileges again.
    File().ConnectToServer(FServer->Host(), path, QStringLiteral("erin"), QStringLiteral("erin-pw"), QString());
    EXPECT_FALSE(File().LoginUserIsSYSDBA());
    // The reopened file still keeps the T_User table itself closed to a standard user.
    EXPECT_THROW(File().Conn()->ExecuteReader(QStringLiteral("SELECT * FROM T_User")), EDatabaseError);
    File().TempClose();
}

}  // namespace
