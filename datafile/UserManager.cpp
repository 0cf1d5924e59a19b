/*
 * Keeps three records of a user together: the server account, the SQL privileges and the table
 * row. AddUser and ModifyUser share one path, account and privileges first and the row last
 * through SaveUser, so an exception from the server leaves the row unwritten. DeleteUser goes the
 * other way, row first and privileges after. The functions that take a name upper-case it on
 * entry; those that take a key read the name from the row.
 */
#include "UserManager.h"

#include "DataFileLog.h"
#include "KdDBFileBase.h"
#include "KdDBFileSchema.h"
#include "KdRSStore.h"
#include "User.h"
#include "qxDB.h"
#include "qxTarvinSoftwareOptions.h"
#include "qxTransaction.h"

namespace TUserManager {
namespace {

// Dereferenced without a test, so the sole data file must have its connection before a call gets
// here.
TqxConnectionBase& MainConn() { return *TKdDBFileBase::Sole().Conn(); }

IDBUserManager& Accounts()
{
    // A connection without a user manager ends in a readable exception, which lets callers use the
    // reference untested.
    IDBUserManager* accounts = MainConn().UserManager();
    if (!accounts)
        throw EqxDBException(TKdRSStore::Sole().Get(QStringLiteral("NoServerUserAdministration")));
    return *accounts;
}

// The server account, made with the password or given it when asked. The administrator always has its account.
void EnsureAccount(const QString& AUsername, bool ASetPassword, const QString& APassword)
{
    IDBUserManager& accounts = Accounts();
    // The administrator is tested first, so the server is not asked about it and the branch that
    // creates accounts is closed to it. An existing account with ASetPassword false is left
    // untouched.
    if (TUser::IsSYSDBA(AUsername) || accounts.UserExists(AUsername)) {
        if (ASetPassword)
            accounts.ChangePassword(AUsername, APassword);
    } else {
        if (APassword.isEmpty())
            throw EqxDBException(TKdRSStore::Sole().Fmt(QStringLiteral("CannotCreateUserFmt"), {AUsername}));
        accounts.AddUser(AUsername, APassword, QString(), QString(), QString());
    }
}

// The account, then the privileges of the user's kind. A refused grant raises, so the caller writes no row for a
// user who could not log in. The administrator owns the file's objects: it is given nothing, and nothing is taken
// from it (what it granted would go with it).
void EnsureAccountAndPrivileges(const QString& AUsername, bool ASuper, bool ASetPassword, const QString& APassword)
{
    EnsureAccount(AUsername, ASetPassword, APassword);
    if (!TUser::IsSYSDBA(AUsername))
        TKdDBFileSchema::GrantPrivileges(MainConn(), AUsername, ASuper);
}

// The row keeps no password: the server's security database checks the logins.
int SaveUser(const QString& AUsername, const QString& AFullName, bool AActive, bool ASuper)
{
    // The lookup by name makes this both insert and update: a name already in the table has its
    // row overwritten, and no second row appears.
    TDomainPtr<TUser> user = TDomainObject::Create<TUser>(TUserGateway::GetUserIDByName(AUsername));
    if (user->IsNew())
        user->SetName(AUsername.toUpper());
    user->SetFullName(AFullName);
    user->SetActive(AActive);
    user->SetSuper(ASuper);
    // Not the caller's choice: each save sets these rights again, and the label type right follows
    // ASuper.
    user->SetReadOnly(false);
    user->SetCanEditFolder(true);
    user->SetCanEditLabelType(ASuper);
    user->Save();
    return user->Key();
}

bool ContainsName(const QStringList& ANames, const QString& AUsername)
{
    return ANames.contains(AUsername, Qt::CaseInsensitive);
}

// The connected names are passed in so that GetUsers asks the server once for the whole list, not
// once per user.
TKdUserInfo InfoOf(const TUser& AUser, const QStringList& AConnected)
{
    TKdUserInfo info;
    info.Key = AUser.Key();
    info.Username = AUser.Name();
    info.FullName = AUser.FullName();
    info.Active = AUser.Active();
    info.Super = AUser.Super();
    info.Connected = ContainsName(AConnected, info.Username);
    return info;
}

}  // namespace

int AddUser(const QString& AUsername, const QString& AFullName, const QString& APassword, bool AActive, bool ASuper)
{
    const QString name = AUsername.toUpper();
    EnsureAccountAndPrivileges(name, ASuper, true, APassword);
    return SaveUser(name, AFullName, AActive, ASuper);
}

int ModifyUser(const QString& AUsername, const QString& AFullName, bool AActive, bool ASuper)
{
    const QString name = AUsername.toUpper();
    // With false, an existing account keeps its password; the empty one counts only when the
    // account is missing, and then EnsureAccount raises.
    EnsureAccountAndPrivileges(name, ASuper, false, QString());
    return SaveUser(name, AFullName, AActive, ASuper);
}

void ChangeUserPassword(const QString& AUsername, const QString& APassword)
{
    const QString name = AUsername.toUpper();
    // Only the login changes: every user's privileges stay as they are.
    EnsureAccount(name, true, APassword);
    if (TUser::IsSYSDBA(name))
        TTwOptions::Sole().SetSYSDBAPassword(APassword);
    // A file logged in under this same name is told the new password, after the server has
    // accepted it.
    TKdDBFileBase& file = TKdDBFileBase::Sole();
    if (file.ServerUserName().compare(name, Qt::CaseInsensitive) == 0)
        file.ServerUserPasswordChanged(APassword);
}

void DeleteUser(int AKey)
{
    TqxConnectionBase& conn = MainConn();
    {
        // Committed on its own, before the user is loaded, so the note states go even when the key
        // has no row.
        TqxTransaction transaction(conn);
        conn.ExecuteNonQuery(QStringLiteral("DELETE FROM T_UserStickyNote WHERE C_UserID=%1").arg(conn.IntToSQL(AKey)));
        transaction.Commit();
    }
    TDomainPtr<TUser> user = TDomainObject::Create<TUser>(AKey);
    if (user->IsNew())
        return;
    // Copied before Delete, because the revocation below still needs the name.
    const QString name = user->Name();
    user->Delete();
    // The account may reach other files: only this file's privileges go.
    if (Accounts().UserExists(name))
        TKdDBFileSchema::RevokePrivileges(conn, name);
}

TKdUserInfo GetUser(int AKey)
{
    const TDomainPtr<TUser> user = TDomainObject::Create<TUser>(AKey);
    return InfoOf(*user, Accounts().GetConnectedUserNames());
}

TKdUserInfoDynArray GetUsers()
{
    const QStringList connected = Accounts().GetConnectedUserNames();
    // All keys are read before the first user is loaded, so the reader is already released when
    // the loads begin.
    QList<int> keys;
    for (IDataSetSourcePtr rows = MainConn().ExecuteReader(QStringLiteral("SELECT C_ID FROM V_User")); !rows->Eof();
         rows->Next())
        keys << rows->Fields()[0].AsInteger();
    TKdUserInfoDynArray users;
    for (int key : keys)
        users << InfoOf(*TDomainObject::Create<TUser>(key), connected);
    return users;
}

void RefreshPrivilegesForAllUsers(TqxConnectionBase& AConn)
{
    // Copied out first, so no reader is open on AConn while the grants run.
    QList<QPair<QString, bool>> users;
    for (IDataSetSourcePtr rows = AConn.ExecuteReader(QStringLiteral("SELECT C_Name, C_Super FROM T_User"));
         !rows->Eof(); rows->Next())
        users << qMakePair(rows->Fields()[0].AsString().trimmed(), rows->Fields()[1].AsBoolean());
    QStringList refusals;
    for (const auto& user : users) {
        if (TUser::IsSYSDBA(user.first))
            continue;
        // One refusal is logged and kept while the loop goes on: if the second of three users is
        // refused, the third still gets its grants and the exception at the end carries the
        // second's message.
        try {
            TKdDBFileSchema::GrantPrivileges(AConn, user.first, user.second);
        } catch (const EqxDBConnectionLost&) {
            // A lost connection ends the loop at once, as the remaining grants would need it too.
            // This handler stands before the general one, which would otherwise collect the loss
            // as a refusal.
            throw;
        } catch (const Exception& e) {
            qCWarning(lcDataFile) << "Privileges refused for" << user.first << ":" << e.Message();
            refusals << e.Message();
        }
    }
    if (!refusals.isEmpty())
        throw EqxDBException(refusals.join(QLatin1Char('\n')));
}

}  // namespace TUserManager
