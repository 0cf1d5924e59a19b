// The users of a data file on the loopback server through TUserManager: the T_User rows, the server accounts as
// the security database lists them and the privileges as isql-fb shows and uses them.

#include "ServerUsersFixture.h"

#include "KdRSStore.h"
#include "User.h"
#include "UserManager.h"

#include <QDir>
#include <thread>

namespace {

using namespace ServerUsersTest;

using UserManagerTest = ServerUsersFixture;

// One user through its life: each step is judged from outside through isql-fb.
TEST_F(UserManagerTest, AUserIsAddedChangedGivenANewPasswordAndDeleted)
{
    // The name goes in as lower case and must come back as Alice is spelled, both from the
    // server's accounts and from the row.
    const int key =
        TUserManager::AddUser(Alice.toLower(), QStringLiteral("Alice Smith"), QStringLiteral("pw-1"), true, false);
    EXPECT_TRUE(HasAccount(Accounts(), Alice)) << Accounts().toStdString();
    TKdUserInfo info = TUserManager::GetUser(key);
    EXPECT_EQ(info.Username, Alice);
    EXPECT_EQ(info.FullName, QStringLiteral("Alice Smith"));
    EXPECT_TRUE(info.Active);
    EXPECT_FALSE(info.Super);
    // The account exists, but nobody has logged in with it yet.
    EXPECT_FALSE(info.Connected);

    struct TKind {
        bool Super;
    };
    // Alice starts as a standard user, so the first pass must add the rights of a super user and
    // the second must take them away again.
    for (const TKind kind : {TKind{true}, TKind{false}}) {
        SCOPED_TRACE(kind.Super ? "made super" : "made standard again");
        // The same key comes back: the change keeps the row and does not replace it.
        EXPECT_EQ(TUserManager::ModifyUser(Alice, QStringLiteral("Alice"), true, kind.Super), key);
        EXPECT_EQ(TUserManager::GetUser(key).Super, kind.Super);
        EXPECT_TRUE(CanRead(Alice, QStringLiteral("pw-1"), QStringLiteral("V_User")));
        // V_User is open to both kinds, T_User only to super users. This is checked by reading as
        // Alice and, on the next line, by the grants listed for her.
        EXPECT_EQ(CanRead(Alice, QStringLiteral("pw-1"), QStringLiteral("T_User")), kind.Super);
        EXPECT_EQ(Grants(Alice).contains(QStringLiteral("ON T_USER")), kind.Super) << Grants(Alice).toStdString();
    }

    TUserManager::ChangeUserPassword(Alice, QStringLiteral("pw-2"));
    EXPECT_FALSE(CanRead(Alice, QStringLiteral("pw-1"), QStringLiteral("V_User")));
    EXPECT_TRUE(CanRead(Alice, QStringLiteral("pw-2"), QStringLiteral("V_User")));
    // The server checks the login; the file keeps no password of it.
    EXPECT_EQ(Isql(TFirebirdServer::AdminUser(), FServer->AdminPassword(),
                   QStringLiteral("SELECT COUNT(*) AS KEPT FROM T_User WHERE C_Password IS NOT NULL;"))
                  .simplified(),
              QStringLiteral("KEPT ===================== 0"));

    // Deleting takes away the row and the grants, which are checked separately, as either could be
    // left behind.
    TUserManager::DeleteUser(key);
    EXPECT_EQ(RowCount(Alice), 0);
    EXPECT_TRUE(Grants(Alice).isEmpty()) << Grants(Alice).toStdString();
    // The account stays for other files; it no longer reads this one.
    EXPECT_TRUE(HasAccount(Accounts(), Alice));
    // The password is still right, so what stops the read is the lack of rights in this file.
    EXPECT_FALSE(CanRead(Alice, QStringLiteral("pw-2"), QStringLiteral("T_Common")));
}

// Revoking one standard user's column grant must leave the other standard users theirs.
TEST_F(UserManagerTest, DeletingAUserLeavesTheOthersTheirRights)
{
    // Both are standard users and so hold the same kind of grants, which is what makes the
    // deletion of one a risk to the other.
    const int alice = TUserManager::AddUser(Alice, QString(), QStringLiteral("pw-a"), true, false);
    TUserManager::AddUser(Bob, QString(), QStringLiteral("pw-b"), true, false);
    TUserManager::DeleteUser(alice);
    const QString out = Isql(Bob, QStringLiteral("pw-b"),
                             QStringLiteral("UPDATE T_GlobalFileOptions SET C_Categories = 'Home';\nCOMMIT;"));
    // isql-fb reports a refused statement in its output, so the text is searched for the refusal.
    EXPECT_FALSE(out.contains(QStringLiteral("no permission"))) << out.toStdString();
}

TEST_F(UserManagerTest, WhatCannotBeDoneWritesNoRow)
{
    // Bob is never added with success in this test, so the same message names him in both cases
    // that expect one.
    const QString cannotCreate = TKdRSStore::Sole().Fmt(QStringLiteral("CannotCreateUserFmt"), {Bob});
    struct TCase {
        const char* Name;
        std::function<void()> Run;
        QString Message;  // empty: only that it fails
    };
    const std::vector<TCase> cases = {
        {"a new account without a password", [] { TUserManager::AddUser(Bob, QString(), QString(), true, false); },
         cannotCreate},
        {"a change of a user without an account", [] { TUserManager::ModifyUser(Bob, QString(), true, false); },
         cannotCreate},
        {"a refused grant",
         [this] {
             // The file's own connection is closed while a separate one drops a view. With
             // V_FTPAccount gone, a grant that adding a user needs must fail. The view stays
             // dropped, so this case has to come last.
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
            // Reached only when the call did not throw, which is a failure in each of the cases.
            ADD_FAILURE() << "succeeded";
        } catch (const EqxDBException& e) {
            if (!c.Message.isEmpty()) {
                EXPECT_EQ(e.Message(), c.Message);
            }
        }
        // Checked after every case: a user that could not be set up completely must not leave a
        // row in the file.
        EXPECT_EQ(RowCount(Bob), 0);
    }
}

TEST_F(UserManagerTest, TheUsersListShowsWhoIsConnected)
{
    // A known old value, so that finding "admin-2" below proves it was replaced.
    TTwOptions::Sole().SetSYSDBAPassword(QStringLiteral("kept"));
    // The administrator keeps its account; its new password goes to the shared options too.
    TUserManager::ChangeUserPassword(QStringLiteral("sysdba"), QStringLiteral("admin-2"));
    // Gives the administrator the password FServer knows again, however the test ends, also when
    // an ASSERT leaves it early. It logs in with "admin-2", which is the valid password by then.
    const auto restore = qScopeGuard([this] {
        TqxFIBConnection admin;
        admin.Open(FServer->Host() + QLatin1Char(':') + FPath, TFirebirdServer::AdminUser(), QStringLiteral("admin-2"));
        admin.UserManager()->ChangePassword(TFirebirdServer::AdminUser(), FServer->AdminPassword());
    });
    EXPECT_EQ(TTwOptions::Sole().SYSDBAPassword(), QStringLiteral("admin-2"));
    // A background thread logs in with the new password.
    QString threadError = QStringLiteral("not run");
    // Exceptions are caught inside the thread, because one that left it would end the whole
    // program. An empty text means success; "not run" would show that the body never got that far.
    std::thread([&threadError] {
        try {
            File().Conn()->ExecuteReader(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
            threadError.clear();
        } catch (const Exception& e) {
            threadError = e.Message();
        }
        // Outside the try block, so the connection is closed on this thread after a failure too.
        File().CloseConn();
    }).join();
    EXPECT_EQ(threadError, QString());
    EXPECT_TRUE(CanRead(TFirebirdServer::AdminUser(), QStringLiteral("admin-2"), QStringLiteral("T_User")));

    const int alice = TUserManager::AddUser(Alice, QString(), QStringLiteral("pw-a"), true, false);
    TqxFIBConnection aliceConn;
    aliceConn.Open(FServer->Host() + QLatin1Char(':') + FPath, Alice, QStringLiteral("pw-a"));
    const TKdUserInfoDynArray users = TUserManager::GetUsers();
    // Stops the test when the number is wrong, as both entries are indexed below.
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[0].Key, 1);
    EXPECT_EQ(users[0].Username, QStringLiteral("SYSDBA"));
    EXPECT_TRUE(users[0].Super);
    // The administrator is connected through the test's own work on the file.
    EXPECT_TRUE(users[0].Connected);
    EXPECT_EQ(users[1].Key, alice);
    EXPECT_TRUE(users[1].Connected);
    // After the logout the state is asked for again, so it must come from the server and not from
    // the list read before.
    aliceConn.Close();
    EXPECT_FALSE(TUserManager::GetUser(alice).Connected);
}

}  // namespace
