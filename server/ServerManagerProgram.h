#pragma once
// The server manager program: its command line, its single-instance guard and its start.
//   "firebirdsetup"   sets the database server's ports in its standard folders and ends;
//   "quit"            tells a running server manager to end;
//   "sysdbapassword"  shows the database administrator password the shared options hold;
//   otherwise         runs hidden in the notification area, once per session ("show" brings a running one
//                     to the front).
// Only the first argument counts, tested without letter case for containing the word, in that order.

#include <QString>
#include <QStringList>
#include <exception>

struct TVersionResource;

namespace TServerManagerProgram {

// The server manager's version information, installed at the very start of its main().
TVersionResource VersionResource();
// The text that names the running server manager to the single-instance guard.
QString UniqueAppStr();
// The program files beside the server manager whose product shares its language choice, in the order they are
// probed (a build setting); the product name is the first that exists, else the server manager's own.
QStringList LanguageProgramFiles();
QString LanguageProductName();

// The program's handler of an error that reached the application's guard: the server manager runs unattended in
// the tray and its cycle simply runs again, so the error is logged with its reason ("tarvin.server") instead of
// shown; an abort stays silent.
void HandleException(std::exception_ptr AError);

// Runs the program for the arguments (without the program name); its exit code.
int Run(const QStringList& AArguments);

}  // namespace TServerManagerProgram

// Start-up registration of the server manager: the product whose language choice it shares. Called from the
// program's main() after RegisterFoundation.
void RegisterServer();
