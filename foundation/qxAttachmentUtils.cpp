#include "qxAttachmentUtils.h"

#include "FoundationLog.h"
#include "qxAttachmentOptions.h"
#include "qxFileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// A smaller limit in the options would leave ordinary documents uncopied.
constexpr int MinAutoCopyLimitMB = 500;
constexpr std::int64_t BytesPerMB = 1048576;

// The folder with one trailing separator; empty stays empty.
QString AsFolder(const QString& AFolder)
{
    if (AFolder.isEmpty())
        return {};
    const QString folder = QDir::cleanPath(AFolder);
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString AttachFolder(const QString& AAttachFilePath)
{
    if (!AAttachFilePath.isEmpty())
        return AsFolder(AAttachFilePath);
    IqxAttachmentOptions* options = GetAttachmentOptions();
    return options ? AsFolder(options->GetAttachFilePath()) : QString();
}

// Directly in the folder. The file systems here tell letter case apart, so the folders must match exactly: a
// folder differing only in case is another folder, and a bare name would then find the wrong file.
bool LiesIn(const QString& AFullPath, const QString& AFolder)
{
    return !AFolder.isEmpty() && AFullPath.left(AFullPath.lastIndexOf(u'/') + 1) == AFolder;
}

QString BareName(const QString& AFullPath) { return AFullPath.mid(AFullPath.lastIndexOf(u'/') + 1); }

// Names written on Windows separate folders with "\" and drives with ":".
bool HasFolderPart(const QString& AFile)
{
    return AFile.contains(u'/') || AFile.contains(u'\\') || AFile.contains(u':');
}

bool SameContents(const QString& AA, const QString& AB)
{
    QFile a(AA);
    QFile b(AB);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    constexpr qint64 chunk = 1 << 16;
    for (;;) {
        const QByteArray x = a.read(chunk);
        if (x != b.read(chunk))
            return false;
        if (x.isEmpty())
            return a.atEnd() && b.atEnd();
    }
}

// An earlier copy of the same file: the name, size and last-write time alone could match another file.
bool IsEarlierCopy(const QString& ASource, const QString& ATarget)
{
    const QFileInfo source(ASource);
    const QFileInfo target(ATarget);
    return target.isFile() && target.size() == source.size() && target.lastModified() == source.lastModified() &&
           SameContents(ASource, ATarget);
}

bool CopyKeepingTime(const QString& ASource, const QString& ATarget)
{
    if (!QFile::copy(ASource, ATarget)) {
        qCWarning(lcFoundation) << "Cannot copy" << ASource << "to" << ATarget << "; the file stays linked where it is";
        return false;
    }
    // The next link of the same file recognises this copy by its time.
    QFile copy(ATarget);
    if (!copy.open(QIODevice::ReadOnly) ||
        !copy.setFileTime(QFileInfo(ASource).lastModified(), QFileDevice::FileModificationTime))
        qCWarning(lcFoundation) << "Cannot give" << ATarget << "the last-write time of" << ASource
                                << "; the next link of that file makes another copy";
    return true;
}

}  // namespace

namespace TqxAttachmentUtils {

QString AutoCopyAttachFileIfRequirement(const QString& AOriginalFile, const QString& AAttachFilePath)
{
    IqxAttachmentOptions* options = GetAttachmentOptions();
    if (!options)
        return AOriginalFile;
    const QString folder = AttachFolder(AAttachFilePath);
    if (folder.isEmpty() || !options->GetAutoCopyAttachFiles())
        return AOriginalFile;
    const QString source = TFileUtils::GetFullPathFileName(AOriginalFile);
    if (LiesIn(source, folder))
        return AOriginalFile;
    if (options->GetAutoCopyAttachFilesBaseOnSize()) {
        const std::int64_t size = TFileUtils::GetFileSize(source);
        const int limit = std::max(options->GetNotAutoCopyAttachFileWhenGreaterThanMB(), MinAutoCopyLimitMB);
        if (size < 0 || size / BytesPerMB >= limit)
            return AOriginalFile;
    }
    QString target = folder + BareName(source);
    if (QFileInfo::exists(target)) {
        if (IsEarlierCopy(source, target))
            return target;
        target = TFileUtils::GetUniqueFileName(target);
    }
    return CopyKeepingTime(source, target) ? target : AOriginalFile;
}

QString FormatAttachFileNameForSave(const QString& AFile, const QString& AAttachFilePath)
{
    const QString path = TFileUtils::GetFullPathFileName(AFile);
    return LiesIn(path, AttachFolder(AAttachFilePath)) ? BareName(path) : path;
}

QString GetAttachFileLocation(const QString& AFile)
{
    if (HasFolderPart(AFile))
        return AFile;
    IqxAttachmentOptions* options = GetAttachmentOptions();
    return options ? options->GetAttachFilePath() + AFile : AFile;
}

}  // namespace TqxAttachmentUtils
