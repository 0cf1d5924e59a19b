#pragma once
// Runs the schema scripts on a connection: the create script on a new database, and the privileges of one user.

#include "KdDBFileSQLProvider.h"

class TqxConnectionBase;
class TqxFIBConnection;

namespace TKdDBFileSchema {

// Runs the create script of the generation on a new, empty database; each statement commits by itself, so later
// statements see the objects earlier ones made. The first failing statement ends the run with its error.
void CreateTables(TqxFIBConnection& AConnection, TKdDBFileSQLVer AVer);

// Gives the user exactly the privileges of a standard or of a super user on a current-generation file: the
// revoke script, then the grant script of that kind, in one transaction. A statement the server refuses (a
// privilege that was not there to revoke) is passed over and the others still run.
void GrantPrivileges(TqxConnectionBase& AConnection, const QString& AUsername, bool ASuperUser);

}  // namespace TKdDBFileSchema
