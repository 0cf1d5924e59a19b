#pragma once
// Starting programs, documents and links through the desktop, shortcuts (XDG desktop entries) and the file-type
// association (a shared-mime-info type with a desktop entry). Texts that came from a data file may name
// anything, so only http, https and mailto links reach the desktop's handler unasked, and a local file that is
// a program is not run unless it lies in the program's own folder.

#include <QString>
#include <QUrl>
#include <functional>

// The folders shortcuts go into; slkQuickLaunch has no counterpart on Linux desktops (creating one fails).
enum TShellLinkKind { slkDesktop, slkStartMenu, slkQuickLaunch, slkStartup };

namespace TShellUtils {

// With a wait above 0: starts the program AFile with AParams (split like a command line) in its own folder and
// waits until it ends or the wait elapses, leaving it running then. With 0: hands AFile to the desktop (a
// folder, a document, a link), or starts it when it is a program in the program's own folder.
// False when nothing was started or opened.
bool OpenFile(const QString& AFile, const QString& AParams = {}, int AWaitMilliseconds = 0);
// http, https and mailto go straight to the desktop; a text without a scheme is taken as an http address;
// anything else is opened only when the confirmation hook agrees.
bool OpenURL(const QString& AURL);
bool SendMailTo(const QString& AEmailAddress, const QString& ASubject, const QString& ABody);
// "mailto:", the address and the escaped subject and body (CR LF in the body as %0A).
QString MailToLink(const QString& AEmailAddress, const QString& ASubject, const QString& ABody);

// The desktop entry ALinkName.desktop in the kind's folder, starting AShortcutTo with AParameters in its folder.
bool CreateShellLink(TShellLinkKind AKind, const QString& AShortcutTo, const QString& ALinkName,
                     const QString& AParameters);
bool ShellLinkExists(TShellLinkKind AKind, const QString& ALinkName);
void DeleteShellLink(TShellLinkKind AKind, const QString& ALinkName);
// The file of a kind's shortcut; empty for a kind without a folder or a name that is no plain file name.
QString ShellLinkFile(TShellLinkKind AKind, const QString& ALinkName);

// AFileExt with its dot (".tcfw"); ACommandFile the program that opens such files. Errors are ignored.
void CreateFileAssociation(const QString& AFileExt, const QString& ACommandFile);
void DeleteFileAssociation(const QString& AFileExt, const QString& ACommandFile);
bool FileAssociationExists(const QString& AFileExt, const QString& ACommandFile);

// Hands the program's own pages and files to the desktop, unchecked.
bool OpenOnDesktop(const QUrl& AUrl);

// Hands a URL to the desktop (QDesktopServices unless replaced; tests record instead).
using TDesktopOpener = std::function<bool(const QUrl&)>;
void SetDesktopOpener(TDesktopOpener AOpener);
// Asks the user whether a link or path of another kind may be opened; without it such links stay closed.
// RegisterFoundation installs a Yes/No question (No the default).
using TConfirmOpenHook = std::function<bool(const QString& ATarget)>;
void SetConfirmOpenHook(TConfirmOpenHook AHook);

}  // namespace TShellUtils
