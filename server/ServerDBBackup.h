#pragma once
// TServerDBBackup: a consistent copy of a database file that the database server holds open. The server reads the
// file out (gbak's backup over its network protocol) and the copy is built again from that backup as a database
// file of this user's, so it opens like the file it copies; a plain copy of the open file could hold half-written
// pages.

#include <QString>

namespace TServerDBBackup {

// The gbak program; a setting, "/usr/bin/gbak" (Debian's firebird3.0-utils) by default.
QString GbakProgram();
void SetGbakProgram(const QString& AProgram);

// Writes ATarget (replaced when it exists; 0600, this user's alone) from ADBFile on AServer ("host[/port]"), logged
// in as AUser, the server's read-out kept in a private temporary folder meanwhile. The login goes to gbak through
// its environment, never its command line. Raises EInOutError with gbak's report on failure; ATarget then does not
// exist.
void CopyDatabase(const QString& AServer, const QString& ADBFile, const QString& ATarget, const QString& AUser,
                  const QString& APassword);

}  // namespace TServerDBBackup
