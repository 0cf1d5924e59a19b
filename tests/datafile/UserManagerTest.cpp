// The users of a data file on the loopback server through TUserManager: the T_User rows, the server accounts as
// the security database lists them and the privileges as isql-fb shows and uses them.

#include "FirebirdFileFixture.h"

#include "KdDataGatewayBase.h"
#include "KdRSStore.h"
#include "User.h"
#include "UserManager.h"

#include <QDir>

namespace {

using namespace FirebirdFileTest;
using TestSupport::TFirebirdServer;

const QString Alice = QStringLiteral("ALICE");
const QString Bob = QStringLiteral("BOB");

class UserManagerTest : public FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        FServer = &TestSupport::Server();
        TTwOptions::Sole().SetDBPort(FServer->Port());
        TTwOptions::Sole().SetSYSDBAPassword(FServer->AdminPassword());
        const QString name = QStringLiteral("%1.tcfw").arg(
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        FPath = FServer->DataFolder() + QLatin1Char('/') + name;
        QFile::remove(FPath);
        QFile::copy(CopyOfNewFile(name), FPath);
        ConnectAs(TFirebirdServer::AdminUser(), FServer->AdminPassword());
        // The server's accounts outlive each test's file.
        IDBUserManager& accounts = *File().Conn()->UserManager();
        for (const QString& name : {Alice, Bob})
            if (accounts.UserExists(name))
                accounts.DeleteUser(name);
    }
    void TearDown() override
    {
        File().TempClose();
        FirebirdFileFixture::TearDown();
    }

    void ConnectAs(const QString& AUser, const QString& APassword) const
    {
        File().ConnectToServer(FServer->Host(), FPath, AUser, APassword, QString());
    }

    // What isql-fb prints for the statements, logged in as that user (its errors included).
    QString Isql(const QString& AUser, const QString& APassword, const QString& AStatements) const
    {
        return Run(QStringLiteral("/usr/bin/isql-fb"),
                   {QStringLiteral("-q"), QStringLiteral("-user"), AUser, QStringLiteral("-password"), APassword,
                    FServer->Host() + QLatin1Char(':') + FPath},
                   (AStatements + QStringLiteral("\nQUIT;\n")).toUtf8());
    }
    bool CanRead(const QString& AUser, const QString& APassword, const QString& ATable) const
    {
        const QString out = Isql(AUser, APassword, QStringLiteral("SELECT COUNT(*) FROM %1;").arg(ATable));
        return !out.contains(QStringLiteral("Statement failed")) && !out.contains(QStringLiteral("no permission")) &&
               !out.contains(QStringLiteral("Your user name and password"));
    }
    // The grants of the user as isql-fb shows them, one line each.
    QString Grants(const QString& AUser) const
    {
        return Isql(TFirebirdServer::AdminUser(), FServer->AdminPassword(),
                    QStringLiteral("SHOW GRANTS;"))
            .split(QLatin1Char('\n'))
            .filter(QStringLiteral(" TO USER %1").arg(AUser))
            .join(QLatin1Char('\n'));
    }
    // The server's accounts as its security database lists them.
    QString Accounts() const
    {
        return Isql(TFirebirdServer::AdminUser(), FServer->AdminPassword(),
                    QStringLiteral("SELECT SEC$USER_NAME FROM SEC$USERS;"));
    }
    static bool HasAccount(const QString& AList, const QString& AUser)
    {
        return AList.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(AUser)));
    }
    static int RowCount(const QString& AName)
    {
        return TKdDataGateway::GetConn()
            .ExecuteReader(QStringLiteral("SELECT COUNT(*) FROM T_User WHERE C_Name = '%1'").arg(AName))
            ->Fields()[0]
            .AsInteger();
    }

    TFirebirdServer* FServer = nullptr;
    QString FPath;
};

// One user through its life: each step is judged from outside through isql-fb.
TEST_F(UserManagerTest, AUserIsAddedChangedGivenANewPasswordAndDeleted)
{
    const int key = TUserManager::AddUser(QStringLiteral("alice"), QStringLiteral("Alice Smith"),
                                          QStringLiteral("pw-1"), true, false);
    EXPECT_TRUE(HasAccount(Accounts(), Alice)) << Accounts().toStdString();
    TKdUserInfo info = TUserManager::GetUser(key);
    EXPECT_EQ(info.Username, Alice);
    EXPECT_EQ(info.FullName, QStringLiteral("Alice Smith"));
    EXPECT_TRUE(info.Active);
    EXPECT_FALSE(info.Super);
    EXPECT_FALSE(info.Connected);

    struct TKind {
        bool Super;
    };
    for (const TKind kind : {TKind{true}, TKind{false}}) {
        SCOPED_TRACE(kind.Super ? "made super" : "made standard again");
        EXPECT_EQ(TUserManager::ModifyUser(Alice, QStringLiteral("Alice"), true, kind.Super), key);
        EXPECT_EQ(TUserManager::GetUser(key).Super, kind.Super);
        EXPECT_TRUE(CanRead(Alice, QStringLiteral("pw-1"), QStringLiteral("V_User")));
        EXPECT_EQ(CanRead(Alice, QStringLiteral("pw-1"), QStringLiteral("T_User")), kind.Super);
        EXPECT_EQ(Grants(Alice).contains(QStringLiteral("ON T_USER")), kind.Super) << Grants(Alice).toStdString();
    }

    TUserManager::ChangeUserPassword(Alice, QStringLiteral("pw-2"));
    EXPECT_FALSE(CanRead(Alice, QStringLiteral("pw-1"), QStringLiteral("V_User")));
    EXPECT_TRUE(CanRead(Alice, QStringLiteral("pw-2"), QStringLiteral("V_User")));
    EXPECT_EQ(TDomainObject::Create<TUser>(key)->Password(), QStringLiteral("pw-2"));

    TUserManager::DeleteUser(key);
    EXPECT_EQ(RowCount(Alice), 0);
    EXPECT_TRUE(Grants(Alice).isEmpty()) << Grants(Alice).toStdString();
    // The account stays for other files; it no longer reads this one.
    EXPECT_TRUE(HasAccount(Accounts(), Alice));
    EXPECT_FALSE(CanRead(Alice, QStringLiteral("pw-2"), QStringLiteral("T_Common")));
}

// Revoking one standard user's column grant must leave the other standard users theirs.
TEST_F(UserManagerTest, DeletingAUserLeavesTheOthersTheirRights)
{
    const int alice = TUserManager::AddUser(Alice, QString(), QStringLiteral("pw-a"), true, false);
    TUserManager::AddUser(Bob, QString(), QStringLiteral("pw-b"), true, false);
    TUserManager::DeleteUser(alice);
    const QString out = Isql(Bob, QStringLiteral("pw-b"),
                             QStringLiteral("UPDATE T_GlobalFileOptions SET C_Categories = 'Home';\nCOMMIT;"));
    EXPECT_FALSE(out.contains(QStringLiteral("no permission"))) << out.toStdString();
}

TEST_F(UserManagerTest, WhatCannotBeDoneWritesNoRow)
{
    const QString cannotCreate = TKdRSStore::Sole().Fmt(QStringLiteral("CannotCreateUserFmt"), {Bob});
    struct TCase {
        const char* Name;
        std::function<void()> Run;
        QString Message;  // empty: only that it fails
    };
    const std::vector<TCase> cases = {
        {"a new account without a password",
         [] { TUserManager::AddUser(Bob, QString(), QString(), true, false); }, cannotCreate},
        {"a change of a user without an account", [] { TUserManager::ModifyUser(Bob, QString(), true, false); },
         cannotCreate},
        {"a refused grant",
         [this] {
             File().TempClose();
             TqxFIBConnection admin;
             admin.Open(FServer->Host() + QLatin1Char(':') + FPath, TFirebirdServer::AdminUser(),
                        FServer->AdminPassword());
             admin.ExecuteNonQueryInTrans(QStringLiteral("DROP VIEW V_FTPAccount"));
             admin.Close();
             ConnectAs(TFirebirdServer::AdminUser(), FServer->AdminPassword());
             TUserManager::AddUser(Bob, QString(), QStringLiteral("pw-b"), true, false);
         },
         QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            c.Run();
            ADD_FAILURE() << "succeeded";
        } catch (const EqxDBException& e) {
            if (!c.Message.isEmpty()) {
                EXPECT_EQ(e.Message(), c.Message);
            }
        }
        EXPECT_EQ(RowCount(Bob), 0);
    }
}

TEST_F(UserManagerTest, TheUsersListShowsWhoIsConnected)
{
    TTwOptions::Sole().SetSYSDBAPassword(QStringLiteral("kept"));
    // The administrator keeps its account; its new password goes to the shared options too.
    TUserManager::ChangeUserPassword(QStringLiteral("sysdba"), QStringLiteral("admin-2"));
    const auto restore = qScopeGuard([this] {
        TqxFIBConnection admin;
        admin.Open(FServer->Host() + QLatin1Char(':') + FPath, TFirebirdServer::AdminUser(), QStringLiteral("admin-2"));
        admin.UserManager()->ChangePassword(TFirebirdServer::AdminUser(), FServer->AdminPassword());
    });
    EXPECT_EQ(TTwOptions::Sole().SYSDBAPassword(), QStringLiteral("admin-2"));
    EXPECT_TRUE(CanRead(TFirebirdServer::AdminUser(), QStringLiteral("admin-2"), QStringLiteral("T_User")));

    const int alice = TUserManager::AddUser(Alice, QString(), QStringLiteral("pw-a"), true, false);
    TqxFIBConnection aliceConn;
    aliceConn.Open(FServer->Host() + QLatin1Char(':') + FPath, Alice, QStringLiteral("pw-a"));
    const TKdUserInfoDynArray users = TUserManager::GetUsers();
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[0].Key, 1);
    EXPECT_EQ(users[0].Username, QStringLiteral("SYSDBA"));
    EXPECT_TRUE(users[0].Super);
    EXPECT_TRUE(users[0].Connected);
    EXPECT_EQ(users[1].Key, alice);
    EXPECT_TRUE(users[1].Connected);
    aliceConn.Close();
    EXPECT_FALSE(TUserManager::GetUser(alice).Connected);
}

}  // namespace
