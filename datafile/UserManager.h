#pragma once
// TUserManager: the users of a data file on a database server, kept in step three ways: the T_User row (flags and
// rights inside the file), the server account (the login) and the SQL privileges the grant scripts give. Works on
// the sole data file's main connection and its server user manager; the user dialogs and the re-application of
// users to a replaced security database call it.

#include "qxValueUtils.h"

#include <QList>
#include <QString>

class TqxConnectionBase;

// One user as the dialogs show it.
struct TKdUserInfo {
    int Key = TqxUtils::InvalidID;
    QString Username;
    QString FullName;
    bool Active = false;
    // A server connection of that user name is open now.
    bool Connected = false;
    bool Super = false;
};
using TKdUserInfoDynArray = QList<TKdUserInfo>;

namespace TUserManager {

// Creates the account (or sets the password of an existing one, "SYSDBA" included, which is never created), gives
// the privileges of the user's kind and writes the T_User row; answers its key. A new account without a password
// raises EqxDBException "CannotCreateUserFmt". A refused grant or an error of the server's user administration
// raises before the row is written.
int AddUser(const QString& AUsername, const QString& AFullName, const QString& APassword, bool AActive, bool ASuper);
// Full name and flags, with the privileges given again; the password stays. A missing account cannot be made
// without one: "CannotCreateUserFmt".
int ModifyUser(const QString& AUsername, const QString& AFullName, bool AActive, bool ASuper);
// The server account's password, nothing else: no privilege is taken or given. "SYSDBA"'s also becomes the
// administrator password of the shared options (the per-user secrets). The file keeps no password.
void ChangeUserPassword(const QString& AUsername, const QString& APassword);
// Removes the user's desktop-note states and its T_User row (the foreign keys take its settings and hand its
// records to SYSDBA) and revokes its privileges; the server account stays, for other files it may reach.
void DeleteUser(int AKey);
TKdUserInfo GetUser(int AKey);
// Every row of the user table, in the database's order.
TKdUserInfoDynArray GetUsers();
// Gives every user of the file on AConn but the administrator (who owns the objects) the privileges of its kind
// again. A user whose grants are refused does not stop the others; the refusals are raised together at the end
// (EqxDBException).
void RefreshPrivilegesForAllUsers(TqxConnectionBase& AConn);

}  // namespace TUserManager
