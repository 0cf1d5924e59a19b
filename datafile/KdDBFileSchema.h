#pragma once
// Runs the schema scripts on a connection: the create script on a new database, and the privileges of one user.

#include "KdDBFileSQLProvider.h"

class TqxConnectionBase;
class TqxFIBConnection;

namespace TKdDBFileSchema {

// Runs the create script of the generation on a new, empty database; each statement commits by itself, so later
// statements see the objects earlier ones made. The first failing statement ends the run with its error.
void CreateTables(TqxFIBConnection& AConnection, TKdDBFileSQLVer AVer);

// Raises EqxDBException with the reason when the server cannot hold the name: empty, or longer than its 31 bytes.
void CheckServerUserName(const QString& AUsername);

// Gives the user exactly the privileges of a standard or of a super user on a current-generation file: the
// revoke script, then the grant script of that kind, in one transaction. A revoke the server refuses (a privilege
// that was not there) is passed over; a refused grant rolls everything back and raises EqxDBException with the
// server's message and the statement. The name is checked first (CheckServerUserName).
void GrantPrivileges(TqxConnectionBase& AConnection, const QString& AUsername, bool ASuperUser);

// Takes every privilege of the schema from the user, in one transaction; refused revokes are passed over. The
// shared column grant is given to the administrator in the same transaction, which keeps the other users' column
// grants working.
void RevokePrivileges(TqxConnectionBase& AConnection, const QString& AUsername);

}  // namespace TKdDBFileSchema
