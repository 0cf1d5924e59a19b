#pragma once
// A current-generation file on the loopback server, connected as the administrator, with the users Alice and Bob
// unknown to the server; isql-fb judges accounts and privileges from outside.

#include "FirebirdFileFixture.h"

#include "KdDataGatewayBase.h"

#include <QRegularExpression>

namespace ServerUsersTest {

using namespace FirebirdFileTest;
using TestSupport::TFirebirdServer;

// Names of their own: the schema tests keep accounts of theirs on the shared server.
const QString Alice = QStringLiteral("ANNA");
const QString Bob = QStringLiteral("BEN");

class ServerUsersFixture : public FirebirdFileFixture {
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
        RemoveAccounts();
    }
    void TearDown() override
    {
        if (File().Active())
            RemoveAccounts();
        File().TempClose();
        FirebirdFileFixture::TearDown();
    }
    // The server's accounts outlive each test's file.
    static void RemoveAccounts()
    {
        IDBUserManager& accounts = *File().Conn()->UserManager();
        for (const QString& name : {Alice, Bob})
            if (accounts.UserExists(name))
                accounts.DeleteUser(name);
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
        return Isql(TFirebirdServer::AdminUser(), FServer->AdminPassword(), QStringLiteral("SHOW GRANTS;"))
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

}  // namespace ServerUsersTest
