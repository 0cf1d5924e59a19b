#include "KdDBFileSchema.h"

#include "qxDB.h"
#include "qxFIBDB.h"

namespace TKdDBFileSchema {
namespace {

// Runs the statements in one transaction; a statement the server refuses undoes only itself and the rest run.
void RunIgnoringRefusals(TqxConnectionBase& AConnection, const QString& AScript)
{
    TqxTransaction transaction(AConnection);
    for (const QString& statement : TqxConnectionBase::SplitStatements(AScript)) {
        try {
            AConnection.ExecuteNonQuery(statement);
        } catch (const EqxDBConnectionLost&) {
            throw;
        } catch (const Exception&) {
        }
    }
    transaction.Commit();
}

}  // namespace

void CreateTables(TqxFIBConnection& AConnection, TKdDBFileSQLVer AVer)
{
    AConnection.SetAutoCommit();
    try {
        AConnection.ExecuteScript(TKdDBFileSQLProvider::GetCreateTablesSQL(AVer));
    } catch (...) {
        AConnection.ClearAutoCommit();
        throw;
    }
    AConnection.ClearAutoCommit();
}

void GrantPrivileges(TqxConnectionBase& AConnection, const QString& AUsername, bool ASuperUser)
{
    constexpr TKdDBFileSQLVer ver = TKdDBFileSQLVer::current;
    const QString grants = ASuperUser ? TKdDBFileSQLProvider::GetGrantPrivilegesToSuperUsersSQL(AUsername, ver)
                                      : TKdDBFileSQLProvider::GetGrantPrivilegesToStandardUsersSQL(AUsername, ver);
    RunIgnoringRefusals(AConnection, TKdDBFileSQLProvider::GetRevokePrivilegesSQL(AUsername, ver) + QStringLiteral("\r\n") + grants);
}

}  // namespace TKdDBFileSchema
