#pragma once
// The schema scripts of the Firebird data-file generations, compiled into the program. Each script text holds four
// parts separated by ";;;;": the create script, the revoke script, the grants to a standard user and the grants to
// a super user; the last three name their user with the placeholder "%USER_NAME%".

#include <QString>

enum class TKdDBFileSQLVer { current = 0, v3 = 1 };

namespace TKdDBFileSQLProvider {

// The create script, unchanged (procedural statements between "SET TERM ^ ;" and "SET TERM ; ^").
QString GetCreateTablesSQL(TKdDBFileSQLVer AVer);
// The privilege scripts with the user name put in as a delimited identifier, exactly as spelled.
QString GetRevokePrivilegesSQL(const QString& AUsername, TKdDBFileSQLVer AVer);
QString GetGrantPrivilegesToStandardUsersSQL(const QString& AUsername, TKdDBFileSQLVer AVer);
QString GetGrantPrivilegesToSuperUsersSQL(const QString& AUsername, TKdDBFileSQLVer AVer);

// The placeholder of the privilege scripts.
inline constexpr char UserNamePlaceholder[] = "%USER_NAME%";

}  // namespace TKdDBFileSQLProvider
