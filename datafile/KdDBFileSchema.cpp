/*
 * Feeds the scripts of TKdDBFileSQLProvider to a connection. CreateTables runs the create script
 * with automatic commits, while the two privilege functions check the name, open one transaction,
 * send their statements through RunStatements and commit last, so an exception on the way leaves
 * before the commit.
 */
#include "KdDBFileSchema.h"

#include "DataFileLog.h"
#include "KdRSStore.h"
#include "qxDB.h"
#include "qxFIBDB.h"

namespace TKdDBFileSchema {
namespace {

// Firebird 3 keeps names in 31 bytes of UTF-8.
constexpr qsizetype MaxServerNameBytes = 31;

// Each statement undoes only itself when the server refuses it. A refused revoke takes away a privilege that was
// not there and is passed over; a refused grant fails the whole run, so no user is left without its rights.
void RunStatements(TqxConnectionBase& AConnection, const QString& AScript, bool ARefusalsFail)
{
    for (const QString& statement : TqxConnectionBase::SplitStatements(AScript)) {
        try {
            AConnection.ExecuteNonQuery(statement);
        } catch (const EqxDBConnectionLost&) {
            // This handler must stand before the general one: otherwise a connection lost during
            // the revokes would be logged as a refused revoke and the run would go on.
            throw;
        } catch (const Exception& e) {
            if (ARefusalsFail)
                throw EqxDBException(QStringLiteral("%1\n%2").arg(e.Message(), statement.trimmed()));
            qCWarning(lcDataFile) << "Passed over a refused revoke:" << e.Message();
        }
    }
}

}  // namespace

void CreateTables(TqxFIBConnection& AConnection, TKdDBFileSQLVer AVer)
{
    AConnection.SetAutoCommit();
    try {
        AConnection.ExecuteScript(TKdDBFileSQLProvider::GetCreateTablesSQL(AVer));
    } catch (...) {
        // Cleared on failure too, so the caller does not get the connection back in automatic
        // commit mode.
        AConnection.ClearAutoCommit();
        throw;
    }
    AConnection.ClearAutoCommit();
}

void CheckServerUserName(const QString& AUsername)
{
    const TKdRSStore& texts = TKdRSStore::Sole();
    if (AUsername.trimmed().isEmpty())
        throw EqxDBException(texts.Get(QStringLiteral("ServerUserNameEmpty")));
    // The limit counts bytes, not characters: 31 ASCII letters pass, but 16 Cyrillic letters take
    // 32 bytes and are refused.
    const qsizetype bytes = AUsername.toUtf8().size();
    if (bytes > MaxServerNameBytes)
        throw EqxDBException(texts.Fmt(QStringLiteral("ServerUserNameTooLongFmt"),
                                       {AUsername, QString::number(bytes), QString::number(MaxServerNameBytes)}));
}

void GrantPrivileges(TqxConnectionBase& AConnection, const QString& AUsername, bool ASuperUser)
{
    CheckServerUserName(AUsername);
    constexpr TKdDBFileSQLVer ver = TKdDBFileSQLVer::current;
    const QString grants = ASuperUser ? TKdDBFileSQLProvider::GetGrantPrivilegesToSuperUsersSQL(AUsername, ver)
                                      : TKdDBFileSQLProvider::GetGrantPrivilegesToStandardUsersSQL(AUsername, ver);
    TqxTransaction transaction(AConnection);
    // The revokes come first, so a super user turned into a standard user loses the rights that
    // the standard grants do not name.
    RunStatements(AConnection, TKdDBFileSQLProvider::GetRevokePrivilegesSQL(AUsername, ver), false);
    RunStatements(AConnection, grants, true);
    transaction.Commit();
}

void RevokePrivileges(TqxConnectionBase& AConnection, const QString& AUsername)
{
    CheckServerUserName(AUsername);
    TqxTransaction transaction(AConnection);
    RunStatements(AConnection, TKdDBFileSQLProvider::GetRevokePrivilegesSQL(AUsername, TKdDBFileSQLVer::current),
                  false);
    // Sent directly, not through RunStatements: a refusal here is not passed over but ends the
    // call before the commit.
    AConnection.ExecuteNonQuery(QStringLiteral("GRANT UPDATE (C_Categories) ON T_GlobalFileOptions TO SYSDBA"));
    transaction.Commit();
}

}  // namespace TKdDBFileSchema
