#pragma once
// Product utilities that many modules call: the application title, the start-up normalisation of date and time
// separators and of the first day of the week, the open data file's connection, the lock test of a minimized
// program, the user-password cipher, data sources with remembered logins, backup and data-file extensions, and
// the privacy filters of the network installation. TPriorityUtils: the five record priorities by name.
// They read the open data file through TKdDataFileEnvironment.

#include "KdTypes.h"

#include <QString>
#include <functional>

class TqxConnectionBase;
class TqxImageComboBoxProperties;

namespace TKdUtils {

// "file - product", "user on server:file - product", or the product alone with no file open: the application's
// title, then the main window's caption and tray hint.
void UpdateAppTitle();
// The shell shows the title on its main window and tray icon; without it the main form's caption is set.
void SetAppTitleShower(std::function<void(const QString&)> AShower);
const std::function<void(const QString&)>& InstalledAppTitleShower();

// Once at start-up: date and time separators that their short formats do not use become the first separator
// those formats hold, and the first day of the week comes from the options.
void InitRuntimeSettings();
// The first day of the week of the date and scheduler controls, an ISO day number 1..7.
void ApplyFirstDayOfWeek(int AValue);

// The calling thread's connection to the open data file; throws EqxDBException with no file open.
TqxConnectionBase& GetDBConn();
// The program is locked: the main window locked it when it minimized with both tray-login options on, and the
// open file has a password. The lock holds until the user logs in again (SetAppLocked false), whatever raises
// the window meanwhile.
bool AppLocked();
void SetAppLocked(bool AValue);

// The stored form of a user password (AES-128 over UTF-8, hexadecimal), keyed with the data-file class's file
// flag. Throw Exception while the data-file layer has not installed that key.
QString EncryptPassword(const QString& APassword);
QString DecryptPassword(const QString& APassword);

// Server and file of a data source; with a server, the login remembered for it, else both empty.
void ExtractDataSource(const QString& ADataSource, QString& AServer, QString& ADatabaseFile, QString& AUsername,
                       QString& AUserPassword);

// The default data-file extension followed by "bak" (".tcfwbak").
QString GetDefaultBackupFileExt();
QString GetDefaultBackupFileExtWithoutDot();
// The module's name as the navigation pane shows it; empty for other values.
QString GetModuleName(TKdModuleKind AModule);
// Whether this edition offers the navigation group.
bool GetNavBarPanelActive(TNavBarPanelKind APanel);
// One of the data-file extensions of the product line's programs, letter case ignored.
bool KdDBFileExtMatches(const QString& AFileName);
// Replaces the items with the open file's record types in the order of its info types: each type's name, valued
// by its id, with its image (a type whose record class is not registered is left out).
void FillInfoTypeIconList(TqxImageComboBoxProperties& AItems);
// Replaces the items with the open file's active users ordered by display name (the full name, else the login
// name), each valued by its user id; the drop-down shows at most ten rows.
void FillUserList(TqxImageComboBoxProperties& AProperties);

// The privacy filters wrap the caller's condition as it stands into the statement they make: callers pass only
// conditions built from column names of code and values of the connection's literal builders, never user text.
// Network installation: a super user who hides other users' private data sees only his own and public records.
QString ApplyHideOtherUsersPrivateDataFilter(const QString& ASourceFilter);
// Network installation: only the login user's tasks while other users' tasks are hidden.
QString ApplyHideOtherUsersTasksFilter(const QString& ASourceFilter);

}  // namespace TKdUtils

// The calling thread's connection to the open data file (TKdUtils::GetDBConn).
TqxConnectionBase& GetCurrentConn();

namespace TPriorityUtils {

// The localized name; empty for a value that is no priority.
QString GetPriorityName(int APriority);
// The priority's position in the program's image list; -1 for Normal (no icon) and for a value that is none.
int GetPriorityImageIndex(int APriority);
// Replaces the items with the five priorities, lowest first: name, value and image.
void FillPriorityList(TqxImageComboBoxProperties& AItems);
// For imports: the localized name or the English word (longer words tested first); Normal when nothing matches.
TKdPriority StrToPriority(const QString& AStr);

}  // namespace TPriorityUtils
