#pragma once
// Standard folders, file tests, whole text files, backup names and retried file streams.
// Folders follow XDG through QStandardPaths; the maker's per-user folder is "Tarvin Software" under the user's
// application-data folder. Paths use "/"; a folder path that ends with a separator ends with "/".
// Paths, tests and readers never raise: failures give empty texts, false or -1.

#include "qxDateTime.h"
#include "qxFileStream.h"

#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace TFileUtils {

// The folder of a standard location, created when missing, without a trailing separator; empty on failure.
QString GetSpecialFolderPath(QStandardPaths::StandardLocation AFolder);
QString GetMyDocumentsPath();
// The user's application-data folder (XDG data home).
QString GetApplicationDataPath();
// Where add-on software is installed ("/opt").
QString GetProgramFilesPath();
// This user's private temporary folder, "Tarvin Software" under the session's runtime folder (else the cache
// folder), with a trailing separator; made private as EnsurePrivateFolder says, which may raise EInOutError.
// A folder under the shared system temporary folder could be made first by another user, who could then redirect
// what is written there with a planted symbolic link.
QString GetTempPath();
// A new, empty, uniquely named file "QXT..." (mode 0600) in the temporary folder; empty when it cannot be made.
QString GetTempFileName();
// A folder only this user may enter, with a trailing separator: made with mode 0700 when missing; one that exists
// must be a folder of this user's, not a symbolic link, and gets mode 0700. Raises EInOutError for any other.
QString EnsurePrivateFolder(const QString& APath);
// Makes a new file that only this user may read (0600) and writes AContent into it. A name that exists, a
// symbolic link included, is refused: nothing is written through it. Raises EInOutError.
void CreatePrivateFile(const QString& AFileName, const QByteArray& AContent = {});
// Moves a whole file to its new name in one step. Without AReplace a file already at that name stays and the move
// fails. Raises EInOutError.
void MoveFile(const QString& AFrom, const QString& ATo, bool AReplace);
// The maker's per-user folder, created when missing and kept at mode 0700, with a trailing separator; the
// program's own folder when the system gives no application-data folder. The same in the portable edition.
QString GetTarvinSoftwareDataPath();
// The options file shared by the desktop program and the server manager.
QString GetTarvinSoftwareOptionsFile();

// The root of every mounted file system, with a trailing separator, in the order the system lists them.
QStringList GetLogicalDrives();
// Those on removable media (a removable block device, or mounted under /media or /run/media).
QStringList GetRemovableLogicalDrives();
// The roots of the removable drives, each with a trailing separator; by default the mounted removable volumes.
// Tests install a fake, since the machines they run on mount none; an empty function puts the default back.
// GetLogicalDrives, GetRemovableLogicalDrives and FileInRemovableDrive all follow it.
void SetRemovableDriveProvider(std::function<QStringList()> AProvider);

// The full names of the files (not folders) directly in APath that match the wildcard mask, ignoring letter case,
// sorted by name; "*.*" takes every file. Throws EInOutError when the folder does not exist.
QStringList FindFiles(const QString& APath, const QString& AFileSpec);

// Lets the user name a computer of the network (this one and those the hosts file knows are offered). True and
// the name when the user confirms a non-empty name.
bool SelectComputer(const QString& ACaption, QString& AComputer, QWidget* AParent = nullptr);

// The file name without folder and extension; "\" separates folders too, for names written on Windows.
QString ExtractFileNameOnly(const QString& AFile);
// The absolute, cleaned path; relative names resolved against the current folder.
QString GetFullPathFileName(const QString& AFile);
// True when the name is neither absolute nor holds a drive colon or a network "\\".
bool IsRelativePathFileName(const QString& AFile);
bool FileInRemovableDrive(const QString& AFile);
// True when the file lies on a network file system (NFS, SMB, SSHFS...).
bool FileInRemoteDrive(const QString& AFile);

// True when the file can be opened exclusively for reading (reading and writing) at this moment.
bool CanReadFile(const QString& AFile);
bool CanWriteFile(const QString& AFile);
// While the file cannot be read, asks the user to close the other program: Retry tests again, Cancel gives false.
bool WaitForReadFile(const QString& AFile);
// Opens the file for reading under an exclusive lock, waiting up to AMsecs while another holder has it (the
// embedded engine lets go of a file some moments after its last detach on a busy machine); throws EFOpenError when
// the lock does not come. Whoever rewrites a data file holds this, so no late write of the engine is lost.
std::unique_ptr<TFileStream> OpenExclusiveWhenFree(const QString& AFile, int AMsecs);

// Read-only is the lack of write permission; hidden is a name starting with ".". A name cannot change here,
// so SetFileHidden changes nothing.
bool IsReadOnlyFile(const QString& AFile);
bool IsHiddenFile(const QString& AFile);
void SetFileReadOnly(const QString& AFile, bool AReadOnly);
void SetFileHidden(const QString& AFile, bool AHidden);

// The size in bytes; -1 when the file cannot be opened exclusively for reading.
std::int64_t GetFileSize(const QString& AFile);
// The creation time of a file as a packed DOS date and time in local time (the modification time where the file
// system keeps no creation time); -1 for a missing file, a folder or a time outside 1980..2107.
std::int32_t GetFileCreationTime(const QString& AFileName);

bool IsUTF8File(const QString& AFileName);
bool IsUnicodeFile(const QString& AFileName);
// The text after the byte-order mark, trailing NUL characters removed; empty without the mark.
QString ReadUTF8File(const QString& AFileName);
QString ReadUnicodeFile(const QString& AFileName);
// The file as lines (a byte-order mark honoured, else the ANSI code page), each followed by CR LF.
QString ReadAnsiFile(const QString& AFileName);
// By the byte-order mark: UTF-16, UTF-8, else ANSI.
QString ReadTextFile(const QString& AFileName);

// Replaces the file with the bytes (made when missing), holding it exclusively while it writes; EInOutError.
void WriteBytes(const QString& AFileName, const QByteArray& ABytes);
// Replace the file with the content's lines, each followed by CR LF: in the ANSI code page without a mark, in
// UTF-16 LE after FF FE, in UTF-8 after EF BB BF. Throw EFCreateError.
void WriteTextFile(const QString& AFileName, const QString& AFileContent);
void WriteUnicodeFile(const QString& AFileName, const QString& AFileContent);
void WriteUTF8File(const QString& AFileName, const QString& AFileContent);

// Copies a file over the target: the copy is written beside the target and moved into place once whole, so the
// target is never left half-written, and it is this user's alone (0600) whatever the source's mode and the umask:
// the copies made are of data files and their backups. A target that is the source itself is refused. Throws
// EInOutError with the reason.
void CopyFileOver(const QString& ASource, const QString& ATarget);

// Copies the files directly in ASourceDir (no subfolders) into ADestDir; an existing file there is replaced only
// with AReplace. Throws EInOutError at the first failure, leaving the rest uncopied.
void CopyDirectory(const QString& ASourceDir, const QString& ADestDir, bool AReplace);

// The name itself when free, else "name[1].ext", "name[2].ext"...; a bracketed number already in the name is
// dropped first, so asking for a taken "a[1].txt" gives "a[2].txt", not "a[1][1].txt".
QString GetUniqueFileName(const QString& AOriginalFileName);
// Dated copies: "name-yymmdd.ext" and "name-yymmdd hhnnss.ext" from the current clock, replacing a date suffix
// the name already carries; ExcludeDateTimeInfo removes one ("-yymmdd", "-yyyymmdd", optionally " hhnnss").
QString AppendCurrentDateInfoToFileName(const QString& AFileName);
QString AppendCurrentDateTimeInfoToFileName(const QString& AFileName);
QString ExcludeDateTimeInfo(const QString& AFileName);

// Opens a file stream, trying again every 500 ms while it fails to open (5 attempts in all), so that a file another
// program holds for a moment can still be opened. Other errors, a failed creation included, propagate at once.
std::unique_ptr<TFileStream> CreateFileStream(const QString& AFileName, std::uint16_t AMode, std::uint16_t ARights = 0);
void FlushFileBuffers(TFileStream& AFileStream);

}  // namespace TFileUtils
