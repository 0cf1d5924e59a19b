/*
 * Finds the standard and private folders, tests and opens files, reads and writes whole text files
 * and makes backup names, on top of Qt, POSIX calls and TFileStream. Readers peek at the
 * byte-order mark, load the bytes and decode them; writers unify the line breaks, encode and hand
 * the bytes to WriteBytes. Copies go through a ".part" file beside the target that is then renamed
 * over it. The functions about removable drives share one replaceable provider, which must be
 * installed before they are called to have an effect. Stream exceptions become plain results in
 * the tests and readers, while functions that change files throw.
 */
#include "qxFileUtils.h"

#include "FoundationLog.h"
#include "MsgBoxUtils.h"
#include "qxAnsi.h"
#include "qxIniFile.h"
#include "qxPortableEdition.h"
#include "qxRSStore.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QInputDialog>
#include <QStorageInfo>
#include <QStringEncoder>
#include <QThread>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF", 3);
const QByteArray Utf16LEBom("\xFF\xFE", 2);
const QByteArray Utf16BEBom("\xFE\xFF", 2);

// A file name cut into its folder (with the trailing separator), its name without extension and its extension
// (with the dot). "\" counts as a separator too: names written on Windows reach us in stored data.
struct TNameParts {
    QString Folder, Name, Ext;
};

TNameParts SplitName(const QString& AFileName)
{
    // With no separator both searches give -1, so the folder is empty and the name is the whole
    // text. "C:\data\a.b.txt" splits into "C:\data\", "a.b" and ".txt"; ".profile" has an empty
    // name and the extension ".profile".
    const qsizetype slash = std::max(AFileName.lastIndexOf('/'), AFileName.lastIndexOf('\\'));
    TNameParts parts;
    parts.Folder = AFileName.left(slash + 1);
    const QString name = AFileName.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf('.');
    parts.Name = dot < 0 ? name : name.left(dot);
    parts.Ext = dot < 0 ? QString() : name.mid(dot);
    return parts;
}

bool IsDigits(QStringView AText)
{
    // Empty text is not a number, so "a[]" keeps its brackets in GetUniqueFileName.
    if (AText.isEmpty())
        return false;
    for (QChar c : AText)
        if (c < '0' || c > '9')
            return false;
    return true;
}

QString WithSlash(const QString& AFolder) { return AFolder.endsWith('/') ? AFolder : AFolder + '/'; }

// The file read whole under a shared lock; false when it cannot be opened or read.
bool ReadBytes(const QString& AFileName, QByteArray& ABytes)
{
    try {
        TFileStream stream(AFileName, fmOpenRead | fmShareDenyWrite);
        ABytes = stream.readAll();
        // A read error after a successful open also gives false, and ABytes may then hold part of
        // the file; callers must drop it.
        return stream.error() == QFileDevice::NoError;
    } catch (const EStreamError&) {
        return false;
    }
}

bool CanOpen(const QString& AFileName, std::uint16_t AMode)
{
    // The stream lives only for the test, so a true answer does not reserve the file for a later
    // open.
    try {
        TFileStream stream(AFileName, AMode);
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

bool StartsWith(const QString& AFileName, const QByteArray& AMark)
{
    QFile f(AFileName);
    // A file shorter than the mark gives fewer bytes and so compares unequal.
    return f.open(QIODevice::ReadOnly) && f.read(AMark.size()) == AMark;
}

QString WithoutTrailingNuls(QString AText)
{
    qsizetype n = AText.size();
    while (n > 0 && AText[n - 1] == QChar(0))
        --n;
    AText.truncate(n);
    return AText;
}

// The lines of a text as the class library's string list takes them: broken at CR LF, CR or LF, with no empty
// line after a final line break.
QStringList SplitLines(const QString& AText)
{
    // "a\r\n\nb" gives "a", "" and "b": CR LF is taken as one break, the LF after it ends an empty
    // line, and the rest after the last break is added below.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        if (AText[i] == '\r' || AText[i] == '\n') {
            lines << AText.mid(start, i - start);
            if (AText[i] == '\r' && i + 1 < AText.size() && AText[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < AText.size())
        lines << AText.mid(start);
    return lines;
}

QString JoinLines(const QStringList& ALines)
{
    QString text;
    // The last line gets a break too, so "a" becomes "a\r\n", while an empty list stays an empty
    // text.
    for (const QString& line : ALines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// The nearest folder of the path that exists, so a file still to be made is placed on its file system.
QStorageInfo StorageOf(const QString& AFile)
{
    // The path is made absolute first, so that climbing from parent to parent must end at "/".
    QString path = TFileUtils::GetFullPathFileName(AFile);
    while (!path.isEmpty() && !QFileInfo::exists(path) && path != QStringLiteral("/"))
        path = QFileInfo(path).path();
    return QStorageInfo(path);
}

bool IsRemovableDevice(const QByteArray& ADevice)
{
    if (!ADevice.startsWith("/dev/"))
        return false;
    // The sysfs entry is a link into the device tree. Resolving it puts a partition below its
    // disk, as in ".../sdb/sdb1", which the parent lookup below relies on. A device without such
    // an entry resolves to an empty path and counts as not removable.
    const QString block =
        QFileInfo(QStringLiteral("/sys/class/block/") + QFile::decodeName(ADevice.mid(5))).canonicalFilePath();
    if (block.isEmpty())
        return false;
    // A partition keeps the flag in its disk's folder.
    for (const QString& dir : {block, QFileInfo(block).path()}) {
        QFile flag(dir + QStringLiteral("/removable"));
        // The first flag file that opens decides, so the device's own flag wins over its parent's.
        if (flag.open(QIODevice::ReadOnly))
            return flag.readAll().trimmed() == "1";
    }
    return false;
}

// Holds the single provider that SetRemovableDriveProvider replaces. While the function is empty,
// callers use the mounted volumes instead.
std::function<QStringList()>& RemovableDriveProvider()
{
    static std::function<QStringList()> provider;
    return provider;
}

bool IsRemovableVolume(const QStorageInfo& AVolume)
{
    const QString root = AVolume.rootPath();
    // The mount point is tested first, so a volume under these folders counts as removable even
    // when its device carries no such flag.
    return root.startsWith(QStringLiteral("/media/")) || root.startsWith(QStringLiteral("/run/media/")) ||
           IsRemovableDevice(AVolume.device());
}

QString VolumeRoot(const QStorageInfo& AVolume) { return WithSlash(AVolume.rootPath()); }

QStringList KnownComputers()
{
    QStringList names{QHostInfo::localHostName()};
    QFile hosts(QStringLiteral("/etc/hosts"));
    if (hosts.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!hosts.atEnd()) {
            QString line = QString::fromLocal8Bit(hosts.readLine());
            // Cuts a comment off the line, whether it fills the line or follows the names.
            line.truncate(line.indexOf('#') < 0 ? line.size() : line.indexOf('#'));
            const QStringList fields = line.simplified().split(' ', Qt::SkipEmptyParts);
            // Field 0 is the address; the host name and its aliases follow. Names already listed
            // in another letter case are skipped.
            for (qsizetype i = 1; i < fields.size(); ++i)
                if (!fields[i].contains(QStringLiteral("localhost"), Qt::CaseInsensitive) &&
                    !names.contains(fields[i], Qt::CaseInsensitive))
                    names << fields[i];
        }
    }
    return names;
}

QString CurrentDateSuffix(const QString& AFormat) { return '-' + FormatDateTime(AFormat, Now()); }

QString AppendDateSuffix(const QString& AFileName, const QString& AFormat)
{
    const TNameParts parts = SplitName(AFileName);
    // ExcludeDateTimeInfo returns a full file name, so it is split again for the bare name. An old
    // suffix is thereby replaced: "report-240105.txt" loses "-240105" before the current date is
    // added.
    return parts.Folder + SplitName(TFileUtils::ExcludeDateTimeInfo(AFileName)).Name + CurrentDateSuffix(AFormat) +
           parts.Ext;
}

}  // namespace

namespace TqxUtils {

bool AppIsPortableEdition()
{
    const QString folder = QCoreApplication::applicationDirPath();
    // Only the presence of the marker file counts; its content is not read. The folder is empty
    // when no application object exists, and without that test the lookup would go to the root
    // folder.
    return !folder.isEmpty() && QFileInfo(folder + QStringLiteral("/PortableEdition.ini")).isFile();
}

}  // namespace TqxUtils

namespace TFileUtils {

QString GetSpecialFolderPath(QStandardPaths::StandardLocation AFolder)
{
    QString path = QStandardPaths::writableLocation(AFolder);
    if (path.isEmpty() || !QDir().mkpath(path))
        return {};
    // The size test keeps the root folder "/" from becoming an empty path.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

QString GetMyDocumentsPath() { return GetSpecialFolderPath(QStandardPaths::DocumentsLocation); }

QString GetApplicationDataPath() { return GetSpecialFolderPath(QStandardPaths::GenericDataLocation); }

QString GetProgramFilesPath() { return QStringLiteral("/opt"); }

QString GetTempPath()
{
    // The variable is used only when it names an existing folder; otherwise the cache folder takes
    // its place, and is created if needed.
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QFileInfo(base).isDir())
        base = GetSpecialFolderPath(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        throw EInOutError(QStringLiteral("There is no runtime or cache folder for temporary files."));
    return EnsurePrivateFolder(WithSlash(base) + QStringLiteral("Tarvin Software"));
}

QString EnsurePrivateFolder(const QString& APath)
{
    QString path = APath;
    // The trailing slashes must go before the open below: with one at the end, the system would
    // resolve a symbolic link in spite of O_NOFOLLOW.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    const QByteArray name = QFile::encodeName(path);
    // Only the last folder of the path is made, so its parent must exist. An existing entry is no
    // error yet; the open and the owner test decide whether it is acceptable.
    if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)
        throw EInOutError(
            QStringLiteral("Cannot create the folder %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    // Opened without following a link, so the checks and the mode apply to the folder itself.
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        throw EInOutError(QStringLiteral("Refused the folder %1: it is no folder of its own (a link?)").arg(path));
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    struct stat info {};
    // Asking the descriptor instead of the name ties the owner test and the mode change to the
    // same folder, even if the name is exchanged in between.
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid())
        throw EInOutError(QStringLiteral("Refused the folder %1: it belongs to another user").arg(path));
    // The mask 07777 includes the set-id and sticky bits, so a folder with one of these is also
    // reset to plain 0700, as is a new one that the umask narrowed.
    if ((info.st_mode & 07777) != S_IRWXU && ::fchmod(fd, S_IRWXU) != 0)
        throw EInOutError(QStringLiteral("Cannot make the folder %1 private").arg(path));
    return path + '/';
}

void CreatePrivateFile(const QString& AFileName, const QByteArray& AContent)
{
    const int fd = ::open(QFile::encodeName(AFileName).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        throw EInOutError(QStringLiteral("Cannot create the file %1: %2")
                              .arg(AFileName, QString::fromLocal8Bit(std::strerror(errno))));
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    // The mode is exact whatever the process's umask.
    bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    // One write may take only part of the content, so the loop goes on from the bytes done. An
    // interrupted call is repeated; an error or a write of no bytes ends the loop as a failure.
    for (qsizetype done = 0; written && done < AContent.size();) {
        const ssize_t n = ::write(fd, AContent.constData() + done, size_t(AContent.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        done += n > 0 ? n : 0;
    }
    // The half-written file is removed, so a later attempt does not meet its own leftover and get
    // refused by O_EXCL.
    if (!written) {
        ::unlink(QFile::encodeName(AFileName).constData());
        throw EInOutError(QStringLiteral("Cannot write the file %1").arg(AFileName));
    }
}

void MoveFile(const QString& AFrom, const QString& ATo, bool AReplace)
{
    const QByteArray from = QFile::encodeName(AFrom), to = QFile::encodeName(ATo);
    // A rename works only within one file system, so both names must lie on the same one.
    // RENAME_NOREPLACE lets the kernel test and move in a single step, leaving no gap between the
    // two.
    bool moved = AReplace ? ::rename(from.constData(), to.constData()) == 0
                          : ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0;
    // A file system that cannot refuse to replace (some removable media) gets the check beforehand.
    if (!moved && !AReplace && (errno == EINVAL || errno == ENOSYS))
        moved = !QFileInfo::exists(ATo) && ::rename(from.constData(), to.constData()) == 0;
    if (!moved)
        throw EInOutError(
            QStringLiteral("Cannot move %1 to %2: %3").arg(AFrom, ATo, QString::fromLocal8Bit(std::strerror(errno))));
}

void CopyFileOver(const QString& ASource, const QString& ATarget)
{
    const QFileInfo source(ASource), target(ATarget);
    // Canonical paths resolve symbolic links, so a target that is a link to the source is caught
    // as well.
    if (target.exists() && source.canonicalFilePath() == target.canonicalFilePath())
        throw EInOutError(QStringLiteral("Cannot copy %1 over itself").arg(ASource));
    // Placed beside the target so that the final rename stays on one file system.
    const QString part = ATarget + QStringLiteral(".part");
    // QFile::copy refuses an existing target, so a leftover from an interrupted copy must go
    // first.
    QFile::remove(part);
    QFile file(ASource);
    if (!file.copy(part))
        throw EInOutError(QStringLiteral("Cannot copy %1 to %2: %3").arg(ASource, ATarget, file.errorString()));
    try {
        // A copy of a data file is this user's alone, whatever the source's mode or the umask.
        if (!QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw EInOutError(QStringLiteral("Cannot make %1 private").arg(ATarget));
        // The mode was narrowed before this move, so the target name never shows the copy with
        // wider permissions.
        MoveFile(part, ATarget, true);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
}

QString GetTempFileName()
{
    QString folder;
    // GetTempPath reports trouble by throwing; here it becomes a logged warning and an empty name.
    try {
        folder = GetTempPath();
    } catch (const EInOutError& e) {
        qCWarning(lcFoundation) << e.Message();
        return {};
    }
    QByteArray name = QFile::encodeName(folder + QStringLiteral("QXTXXXXXX.tmp"));
    // mkstemps replaces the six X in the buffer and creates the file at once, which reserves the
    // name. The 4 is the length of ".tmp", which stays behind the X's.
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0)
        return {};
    ::close(fd);
    return QFile::decodeName(name);
}

QString GetTarvinSoftwareDataPath()
{
    const QString appData = GetApplicationDataPath();
    // Without an application-data folder the result is the program's own folder, whose permissions
    // are left as they are.
    if (appData.isEmpty())
        return WithSlash(QCoreApplication::applicationDirPath());
    const QString path = appData + QStringLiteral("/Tarvin Software/");
    QDir().mkpath(path);
    // It holds the shared options file with the administrator password: for this user alone.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QString GetTarvinSoftwareOptionsFile() { return GetTarvinSoftwareDataPath() + QStringLiteral("TarvinSoftware.ini"); }

QStringList GetLogicalDrives()
{
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            roots << VolumeRoot(volume);
    // Roots from a provider need not be mounted, so they are added here, without duplicates.
    // Without a provider, the removable volumes are already in the list.
    if (RemovableDriveProvider())
        for (const QString& root : GetRemovableLogicalDrives())
            if (!roots.contains(root))
                roots << root;
    return roots;
}

QStringList GetRemovableLogicalDrives()
{
    QStringList roots;
    if (RemovableDriveProvider()) {
        for (const QString& root : RemovableDriveProvider()())
            roots << WithSlash(QDir::cleanPath(root));
        return roots;
    }
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && IsRemovableVolume(volume))
            roots << VolumeRoot(volume);
    return roots;
}

void SetRemovableDriveProvider(std::function<QStringList()> AProvider)
{
    RemovableDriveProvider() = std::move(AProvider);
}

QStringList FindFiles(const QString& APath, const QString& AFileSpec)
{
    const QDir dir(APath);
    // An empty path needs its own test because QDir takes it as the current folder.
    if (APath.isEmpty() || !dir.exists())
        throw EInOutError(QStringLiteral("The folder \"%1\" does not exist.").arg(APath));
    // Qt would match "*.*" only against names that contain a dot, so a file such as "README" would
    // be missed.
    const QString mask = AFileSpec == QStringLiteral("*.*") ? QStringLiteral("*") : AFileSpec;
    QStringList files;
    // Names starting with a dot are listed because of QDir::Hidden. QDir::IgnoreCase affects the
    // sorting; the mask ignores case because QDir::CaseSensitive is not given.
    for (const QString& name :
         dir.entryList({mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase))
        files << dir.absoluteFilePath(name);
    return files;
}

bool SelectComputer(const QString& ACaption, QString& AComputer, QWidget* AParent)
{
    QInputDialog dialog(AParent ? AParent : QApplication::activeWindow());
    dialog.setWindowTitle(ACaption);
    dialog.setComboBoxItems(KnownComputers());
    // Editable, so the user can type a computer that is not in the list.
    dialog.setComboBoxEditable(true);
    dialog.setTextValue(AComputer);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString name = dialog.textValue().trimmed();
    if (name.isEmpty())
        return false;
    // Reached only after a confirmed, non-blank name, so the caller's value survives a cancelled
    // dialog.
    AComputer = name;
    return true;
}

QString ExtractFileNameOnly(const QString& AFile) { return SplitName(AFile).Name; }

QString GetFullPathFileName(const QString& AFile)
{
    // Resolving an empty name would give the current folder.
    if (AFile.isEmpty())
        return {};
    // "." and ".." are removed from the text alone: the file need not exist and symbolic links are
    // not resolved.
    return QDir::cleanPath(QDir::current().absoluteFilePath(AFile));
}

bool IsRelativePathFileName(const QString& AFile)
{
    // The last literal is two backslashes, so a single one does not make a name absolute:
    // "sub\a.txt" is relative, while "C:a.txt" and "\\server\a.txt" are not.
    return !AFile.startsWith('/') && !AFile.contains(':') && !AFile.contains(QStringLiteral("\\\\"));
}

bool FileInRemovableDrive(const QString& AFile)
{
    if (AFile.isEmpty())
        return false;
    if (RemovableDriveProvider()) {
        const QString path = GetFullPathFileName(AFile);
        for (const QString& root : GetRemovableLogicalDrives())
            if (path.startsWith(root) || WithSlash(path) == root)
                return true;
        return false;
    }
    const QStorageInfo volume = StorageOf(AFile);
    return volume.isValid() && IsRemovableVolume(volume);
}

bool FileInRemoteDrive(const QString& AFile)
{
    if (AFile.isEmpty())
        return false;
    const QStorageInfo volume = StorageOf(AFile);
    if (!volume.isValid())
        return false;
    // Compared whole with the type the system reports for the mount, so a FUSE file system needs
    // its own entry with the "fuse." prefix.
    static const QByteArrayList remote{
        "nfs",  "nfs4",      "cifs",           "smbfs", "smb3",        "sshfs",       "fuse.sshfs", "9p",   "afs",
        "ceph", "glusterfs", "fuse.glusterfs", "davfs", "fuse.davfs2", "fuse.rclone", "lustre",     "ncpfs"};
    return remote.contains(volume.fileSystemType());
}

bool CanReadFile(const QString& AFile) { return CanOpen(AFile, fmOpenRead | fmShareExclusive); }

bool CanWriteFile(const QString& AFile) { return CanOpen(AFile, fmOpenReadWrite | fmShareExclusive); }

bool WaitForReadFile(const QString& AFile)
{
    // Any failure to open leads to the question, a missing file included, so the loop ends only
    // when the file opens or the user cancels.
    while (!CanReadFile(AFile)) {
        // The message shows the extension too, which ExtractFileNameOnly would drop.
        const QString name = AFile.mid(std::max(AFile.lastIndexOf('/'), AFile.lastIndexOf('\\')) + 1);
        if (!TMsgBoxUtils::ShowRetryCancel(
                TqxRSStore::Sole().Fmt(QStringLiteral("CloseOtherProgramBeforeOpenFileFmt"), {name})))
            return false;
    }
    return true;
}

std::unique_ptr<TFileStream> OpenExclusiveWhenFree(const QString& AFile, int AMsecs)
{
    QDeadlineTimer deadline(AMsecs);
    for (;;) {
        try {
            return std::make_unique<TFileStream>(AFile, fmOpenRead | fmShareExclusive);
        } catch (const EFOpenError&) {
            // The deadline is tested after an attempt, so the file is tried at least once even
            // with a wait of 0. A missing file is reported at once, since waiting is meant for a
            // file that is in use.
            if (deadline.hasExpired() || !QFileInfo::exists(AFile))
                throw;
        }
        QThread::msleep(20);
    }
}

bool IsReadOnlyFile(const QString& AFile)
{
    const QFileInfo info(AFile);
    // Looks at the owner's write bit, not at whether this process could write. A missing file is
    // not read-only.
    return info.exists() && !(info.permissions() & QFileDevice::WriteOwner);
}

bool IsHiddenFile(const QString& AFile)
{
    const QFileInfo info(AFile);
    return info.exists() && info.fileName().startsWith('.');
}

void SetFileReadOnly(const QString& AFile, bool AReadOnly)
{
    const QFileInfo info(AFile);
    if (!info.exists())
        return;
    const QFileDevice::Permissions writable =
        QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // Setting read-only clears the write bits of all classes, but clearing it gives back only the
    // owner's: 0664 becomes 0444 and then 0644.
    QFile::setPermissions(AFile, AReadOnly ? info.permissions() & ~writable
                                           : info.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

void SetFileHidden(const QString& AFile, bool AHidden)
{
    // Hidden is part of the name here; renaming would break every caller holding the name.
    Q_UNUSED(AFile);
    Q_UNUSED(AHidden);
}

std::int64_t GetFileSize(const QString& AFile)
{
    try {
        TFileStream stream(AFile, fmOpenRead | fmShareExclusive);
        // An empty file gives 0, so only -1 means failure.
        return stream.size();
    } catch (const EStreamError&) {
        return -1;
    }
}

std::int32_t GetFileCreationTime(const QString& AFileName)
{
    const QFileInfo info(AFileName);
    if (!info.exists() || info.isDir())
        return -1;
    QDateTime time = info.birthTime();
    if (!time.isValid())
        time = info.lastModified();
    if (!time.isValid())
        return -1;
    // Converted before the date and time are taken apart, because the packed form holds no time
    // zone.
    time = time.toLocalTime();
    const QDate d = time.date();
    const QTime t = time.time();
    // The year has seven bits, 0..127 counted from 1980, which ends at 2107.
    if (d.year() < 1980 || d.year() > 2107)
        return -1;
    // From the top: 7 bits year, 4 month, 5 day, 5 hour, 6 minute, 5 half seconds. 2024-03-15
    // 10:30:44 packs 44, 3, 15, 10, 30 and 22 into 0x586F53D6; an odd second is rounded down.
    const std::uint32_t packed = (std::uint32_t(d.year() - 1980) << 25) | (std::uint32_t(d.month()) << 21) |
                                 (std::uint32_t(d.day()) << 16) | (std::uint32_t(t.hour()) << 11) |
                                 (std::uint32_t(t.minute()) << 5) | std::uint32_t(t.second() / 2);
    // Years from 2044 on set the top bit and give negative values, so callers must compare with -1
    // and not test the sign. No real date packs to -1, as that would need month 15.
    return std::int32_t(packed);
}

bool IsUTF8File(const QString& AFileName) { return StartsWith(AFileName, Utf8Bom); }

bool IsUnicodeFile(const QString& AFileName)
{
    return StartsWith(AFileName, Utf16LEBom) || StartsWith(AFileName, Utf16BEBom);
}

QString ReadUTF8File(const QString& AFileName)
{
    QByteArray bytes;
    // A file without the mark gives an empty text, the same result as an unreadable or an empty
    // one.
    if (!ReadBytes(AFileName, bytes) || !bytes.startsWith(Utf8Bom))
        return {};
    return WithoutTrailingNuls(DecodeTextFile(bytes, TIniEncoding::tieUtf8));
}

QString ReadUnicodeFile(const QString& AFileName)
{
    QByteArray bytes;
    if (!ReadBytes(AFileName, bytes) || !(bytes.startsWith(Utf16LEBom) || bytes.startsWith(Utf16BEBom)))
        return {};
    return WithoutTrailingNuls(DecodeTextFile(bytes, TIniEncoding::tieAnsi));
}

QString ReadAnsiFile(const QString& AFileName)
{
    QByteArray bytes;
    if (!ReadBytes(AFileName, bytes))
        return {};
    // The breaks are unified here, and a last line without one gets CR LF. ReadUTF8File and
    // ReadUnicodeFile leave out this step.
    return JoinLines(SplitLines(DecodeTextFile(bytes, TIniEncoding::tieAnsi)));
}

QString ReadTextFile(const QString& AFileName)
{
    // The marks are tested by opening the file briefly, then the chosen reader opens it again. A
    // missing file fails both tests and ends as an empty text from ReadAnsiFile.
    if (IsUnicodeFile(AFileName))
        return ReadUnicodeFile(AFileName);
    if (IsUTF8File(AFileName))
        return ReadUTF8File(AFileName);
    return ReadAnsiFile(AFileName);
}

void WriteBytes(const QString& AFileName, const QByteArray& ABytes)
{
    TFileStream stream(AFileName, fmCreate | fmShareExclusive);
    // A short write counts as a failure, not only an error result.
    if (stream.write(ABytes) != ABytes.size())
        throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(AFileName, stream.errorString()));
}

void WriteTextFile(const QString& AFileName, const QString& AFileContent)
{
    WriteBytes(AFileName, TAnsiCodePage::FromUnicode(JoinLines(SplitLines(AFileContent))));
}

void WriteUnicodeFile(const QString& AFileName, const QString& AFileContent)
{
    const QString text = JoinLines(SplitLines(AFileContent));
    // The encoder writes no byte-order mark by default, so it is put in front by hand. The text
    // "A" becomes FF FE 41 00 0D 00 0A 00; an empty text leaves the mark alone.
    QByteArray bytes = Utf16LEBom;
    auto encode = QStringEncoder(QStringEncoder::Utf16LE);
    bytes += QByteArray(encode(text));
    WriteBytes(AFileName, bytes);
}

void WriteUTF8File(const QString& AFileName, const QString& AFileContent)
{
    WriteBytes(AFileName, Utf8Bom + JoinLines(SplitLines(AFileContent)).toUtf8());
}

void CopyDirectory(const QString& ASourceDir, const QString& ADestDir, bool AReplace)
{
    // The list is complete before the first copy, and both folders are checked before anything is
    // written.
    const QStringList files = FindFiles(ASourceDir, QStringLiteral("*"));
    if (!QFileInfo(ADestDir).isDir())
        throw EInOutError(QStringLiteral("The folder \"%1\" does not exist.").arg(ADestDir));
    for (const QString& source : files) {
        const QString target = WithSlash(ADestDir) + QFileInfo(source).fileName();
        if (QFileInfo::exists(target) && !AReplace)
            continue;
        // Copied beside the target and moved over it, so a failed copy leaves the old file whole.
        const QString part = target + QStringLiteral(".part");
        QFile::remove(part);
        QFile in(source);
        // QFile::copy passes on the source's permissions, and they stay so here, whereas
        // CopyFileOver narrows them to the owner.
        if (!in.copy(part)) {
            QFile::remove(part);
            throw EInOutError(QStringLiteral("Cannot copy \"%1\" to \"%2\". %3").arg(source, target, in.errorString()));
        }
        if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
            QFile::remove(part);
            throw EInOutError(QStringLiteral("Cannot copy \"%1\" to \"%2\".").arg(source, target));
        }
    }
}

QString GetUniqueFileName(const QString& AOriginalFileName)
{
    TNameParts parts = SplitName(AOriginalFileName);
    const qsizetype open = parts.Name.indexOf('[');
    // The digits must fill everything from the first "[" to the final "]": for "a[1]" that is "1",
    // but for "a[1][2]" it is "1][2", so that name is kept whole. Requiring open > 0 keeps
    // "[1].txt" from losing its entire name.
    if (parts.Name.endsWith(']') && open > 0 &&
        IsDigits(QStringView(parts.Name).mid(open + 1, parts.Name.size() - open - 2)))
        parts.Name.truncate(open);
    const QString normal = parts.Folder + parts.Name + parts.Ext;
    // The name without its number is tried first, so "a[1].txt" gives "a.txt" when that is free.
    if (!QFileInfo::exists(normal))
        return normal;
    for (int i = 1;; ++i) {
        const QString candidate = parts.Folder + parts.Name + '[' + QString::number(i) + ']' + parts.Ext;
        // The name is only found free, not reserved; the caller has to create the file.
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString AppendCurrentDateInfoToFileName(const QString& AFileName)
{
    return AppendDateSuffix(AFileName, QStringLiteral("yymmdd"));
}

QString AppendCurrentDateTimeInfoToFileName(const QString& AFileName)
{
    // The space between date and time is what ExcludeDateTimeInfo splits at, so the two must
    // change together.
    return AppendDateSuffix(AFileName, QStringLiteral("yymmdd hhnnss"));
}

QString ExcludeDateTimeInfo(const QString& AFileName)
{
    const TNameParts parts = SplitName(AFileName);
    const qsizetype hyphen = parts.Name.lastIndexOf('-');
    // Without a hyphen, or with one only at the start, nothing would remain in front of a suffix,
    // so the name is returned unchanged.
    if (hyphen <= 0)
        return AFileName;
    const QStringList suffix = parts.Name.mid(hyphen + 1).split(' ');
    // Length and digits decide, with no check of the calendar. "log-240315 103044.txt" gives
    // "log.txt", while "log-2403.txt" stays as it is.
    const bool date = (suffix[0].size() == 6 || suffix[0].size() == 8) && IsDigits(suffix[0]);
    const bool time = suffix.size() == 1 || (suffix.size() == 2 && suffix[1].size() == 6 && IsDigits(suffix[1]));
    if (!date || !time)
        return AFileName;
    return parts.Folder + parts.Name.left(hyphen) + parts.Ext;
}

std::unique_ptr<TFileStream> CreateFileStream(const QString& AFileName, std::uint16_t AMode, std::uint16_t ARights)
{
    constexpr int Attempts = 5;
    for (int attempt = 1;; ++attempt) {
        try {
            return std::make_unique<TFileStream>(AFileName, std::uint16_t(AMode | ARights));
        } catch (const EFOpenError&) {
            // The last failure is rethrown without another pause, so the calling thread sleeps at
            // most four times, 2 seconds in all.
            if (attempt == Attempts)
                throw;
        }
        QThread::msleep(500);
    }
}

void FlushFileBuffers(TFileStream& AFileStream) { AFileStream.FlushFileBuffers(); }

}  // namespace TFileUtils
