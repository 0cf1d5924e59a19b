/*
 * Turns a record's attachment lines into their marked text and back, and provides files for
 * opening. The key beside each line decides its treatment: SetKey cuts stored lines to a bare
 * name, Delete remembers their keys, and ExtractFile fetches their data through the attachment
 * options, while other lines answer with their own path. The adding methods end in AddWithKey,
 * which checks the name, makes the path absolute and looks for an equal entry. Extracted copies
 * are recorded in FTempFiles and last until the destructor, so the list must outlive their use.
 */
#include "qxAttachmentListEx.h"

#include "InsertLargeAttachFilePromptForm.h"
#include "qxAttachmentListCommon.h"
#include "qxAttachmentOptions.h"
#include "qxException.h"
#include "qxFileUtils.h"
#include "qxRSStore.h"
#include "qxShellUtils.h"
#include "qxSysUtils.h"
#include "qxVersionInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString KeysMarker = QStringLiteral("?Keys=");
const QString DeletedKeysMarker = QStringLiteral("?DeletedKeys=");
const QString CloneMarker = QStringLiteral("?IsClone");

// Without a folder part the position is -1, so the cut starts at 0 and keeps the whole name.
QString BareName(const QString& AFile) { return AFile.mid(TqxAttachmentListCommon::FolderPartEnd(AFile) + 1); }

QString KeysText(const QList<int>& AKeys)
{
    QStringList parts;
    for (int key : AKeys)
        parts << QString::number(key);
    return parts.join(u',');
}

QList<int> ParseKeys(const QString& AText)
{
    QList<int> keys;
    // Splitting an empty text would give one empty part, read as -1, and an empty list's key count
    // would no longer match its lines.
    if (AText.isEmpty())
        return keys;
    for (const QString& part : AText.split(u',')) {
        bool ok = false;
        const int key = part.trimmed().toInt(&ok);
        // A bad part still takes its place, so later keys stay beside their lines: "4,x,0" gives
        // 4, -1, 0.
        keys << (ok ? key : -1);
    }
    return keys;
}

// Looks at the last line only and removes it on a match, so callers must ask for the markers from
// the end backwards.
bool TakeMarker(QStringList& ALines, const QString& AMarker, QString* ARest = nullptr)
{
    if (ALines.isEmpty() || !ALines.last().startsWith(AMarker, Qt::CaseInsensitive))
        return false;
    if (ARest)
        *ARest = ALines.last().mid(AMarker.size());
    ALines.removeLast();
    return true;
}

IqxAttachmentOptions& RequiredOptions()
{
    IqxAttachmentOptions* options = GetAttachmentOptions();
    if (!options)
        throw Exception(QStringLiteral("Stored attachments cannot be read: no attachment options are installed."));
    return *options;
}

// A file name of data made harmless: its last part only, control characters dropped, never "." or "..".
QString SafeFileName(const QString& AName)
{
    // "..\\..\\a.txt" becomes "a.txt"; the test for dots comes after trimming, so " .. " is caught
    // as well.
    QString name = BareName(AName);
    name.removeIf([](QChar AC) { return AC.category() == QChar::Other_Control; });
    name = name.trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("attachment");
    return name;
}

// Larger files are better linked than stored in the data file; the user is asked.
constexpr std::int64_t LargeAttachFileMinSize = 10 * 1024 * 1024;
// Shown in the prompt, so it has to change together with LargeAttachFileMinSize.
constexpr int LargeAttachFileMinSizeMBytes = 10;

}  // namespace

TqxAttachmentListEx::~TqxAttachmentListEx()
{
    // Whatever another program still holds open is left to the system's cleaning of the temporary folder.
    for (const QString& file : FTempFiles) {
        // The copies were made read-only, which on some platforms prevents their deletion.
        TFileUtils::SetFileReadOnly(file, false);
        QFile::remove(file);
    }
}

void TqxAttachmentListEx::CheckIndex(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EArgumentOutOfRangeException();
}

const QString& TqxAttachmentListEx::Attachments(int AIndex) const
{
    CheckIndex(AIndex);
    return FFiles[size_t(AIndex)].Text;
}

int TqxAttachmentListEx::Key(int AIndex) const
{
    CheckIndex(AIndex);
    return FFiles[size_t(AIndex)].Key;
}

void TqxAttachmentListEx::SetKey(int AIndex, int AKey)
{
    CheckIndex(AIndex);
    TLine& line = FFiles[size_t(AIndex)];
    line.Key = AKey;
    if (IsExistsAttachmentKey(AKey))
        line.Text = BareName(line.Text);
}

QList<int> TqxAttachmentListEx::ExistsAttachmentKeys() const
{
    QList<int> keys;
    for (const TLine& line : FFiles)
        if (IsExistsAttachmentKey(line.Key))
            keys << line.Key;
    return keys;
}

QString TqxAttachmentListEx::AsDBString() const
{
    QString text;
    QList<int> keys;
    for (const TLine& line : FFiles) {
        text += line.Text + CrLf;
        keys << line.Key;
    }
    return text + KeysMarker + KeysText(keys) + CrLf;
}

QString TqxAttachmentListEx::AsString() const
{
    // A new file, a stored one with key 7 and a removed key 5 give "/d/a.txt", "b.txt",
    // "?Keys=-1,7", "?DeletedKeys=5".
    QString text = AsDBString() + DeletedKeysMarker + KeysText(FDeletedAttachmentKeys) + CrLf;
    if (FIsClone)
        text += CloneMarker + CrLf;
    return text;
}

void TqxAttachmentListEx::SetAsString(const QString& AText)
{
    QStringList lines = TqxAttachmentListCommon::SplitLines(AText);
    FDeletedAttachmentKeys.clear();
    FIsClone = TakeMarker(lines, CloneMarker);
    QString rest;
    if (TakeMarker(lines, DeletedKeysMarker, &rest))
        FDeletedAttachmentKeys = ParseKeys(rest);
    FFiles.clear();
    if (!TakeMarker(lines, KeysMarker, &rest))
        return;
    const QList<int> keys = ParseKeys(rest);
    // Keys belong to lines by position alone, so with unequal counts no pairing can be relied on
    // and no line is taken.
    if (keys.size() != lines.size())
        return;
    for (const QString& line : lines)
        FFiles.push_back({line, -1});
    // Going through SetKey rather than storing the key directly cuts stored lines to their bare
    // names.
    for (int i = 0; i < Count(); ++i)
        SetKey(i, keys[i]);
}

int TqxAttachmentListEx::AddWithKey(const QString& AFile, int AKey)
{
    TqxAttachmentListCommon::CheckFileName(AFile);
    const QString path = TFileUtils::GetFullPathFileName(AFile);
    // The key is part of the comparison, so one path can stand in the list both as a new file and
    // as a link.
    const int existing = IndexOf(path, AKey);
    if (existing >= 0)
        return existing;
    FFiles.push_back({path, AKey});
    return Count() - 1;
}

int TqxAttachmentListEx::Add(const QString& AFile) { return AddWithKey(AFile, -1); }

int TqxAttachmentListEx::AddLink(const QString& AFile) { return AddWithKey(AFile, 0); }

int TqxAttachmentListEx::Add()
{
    return TqxAttachmentListCommon::AddPickedFiles(true, [this](const QString& AFile) {
        // A size that cannot be read (-1) is attached: the save reads the file and reports what fails.
        bool insertAsAttach = true;
        // Exactly 10485760 bytes is still attached without a question; one byte more brings up the
        // prompt.
        if (TFileUtils::GetFileSize(AFile) > LargeAttachFileMinSize) {
            insertAsAttach = false;
            if (!TInsertLargeAttachFilePromptForm::Execute(AFile, LargeAttachFileMinSizeMBytes, insertAsAttach))
                return -1;
        }
        return insertAsAttach ? Add(AFile) : AddLink(AFile);
    });
}

int TqxAttachmentListEx::AddLink()
{
    return TqxAttachmentListCommon::AddPickedFiles(false, [this](const QString& AFile) { return AddLink(AFile); });
}

int TqxAttachmentListEx::IndexOf(const QString& AFile, int AKey) const
{
    for (int i = 0; i < Count(); ++i)
        if (FFiles[size_t(i)].Key == AKey && AnsiSameText(FFiles[size_t(i)].Text, AFile))
            return i;
    return -1;
}

void TqxAttachmentListEx::Delete(int AIndex)
{
    const int key = Key(AIndex);
    // A clone's keys name rows of another record, which must not be deleted along with this line.
    if (IsExistsAttachmentKey(key) && !FIsClone)
        FDeletedAttachmentKeys << key;
    FFiles.erase(FFiles.begin() + AIndex);
}

void TqxAttachmentListEx::MoveUp(int AIndex)
{
    CheckIndex(AIndex);
    // Moving the first line up raises the range exception, unlike in TqxAttachmentList, where it
    // does nothing.
    CheckIndex(AIndex - 1);
    std::swap(FFiles[size_t(AIndex)], FFiles[size_t(AIndex - 1)]);
}

void TqxAttachmentListEx::MoveDown(int AIndex)
{
    CheckIndex(AIndex);
    CheckIndex(AIndex + 1);
    std::swap(FFiles[size_t(AIndex)], FFiles[size_t(AIndex + 1)]);
}

QString TqxAttachmentListEx::TempFolder()
{
    // The product name passes through SafeFileName so that it forms a single folder level.
    return TFileUtils::GetTempPath() + SafeFileName(TqxVersionInfo::GetProductName()) + u'/';
}

QString TqxAttachmentListEx::ExtractFile(int AIndex)
{
    CheckIndex(AIndex);
    const TLine& line = FFiles[size_t(AIndex)];
    if (TqxAttachmentListCommon::FolderPartEnd(line.Text) >= 0 || !IsExistsAttachmentKey(line.Key))
        return line.Text;
    IqxAttachmentOptions& options = RequiredOptions();
    const QString folder = TFileUtils::EnsurePrivateFolder(TempFolder());
    QString target = folder + SafeFileName(line.Text);
    // An earlier extraction may have left a copy of that name, perhaps still open, so each call
    // makes a file of its own.
    if (QFileInfo::exists(target))
        target = TFileUtils::GetUniqueFileName(target);
    // The unique name keeps the folder, but the copy must never land anywhere else.
    if (QFileInfo(target).absolutePath() != QDir(folder).absolutePath())
        throw EInOutError(QStringLiteral("Refused to extract an attachment outside %1").arg(folder));
    // Made here first, exclusively and without following a link, so the data goes into this new file only.
    TFileUtils::CreatePrivateFile(target);
    try {
        options.SaveAttachmentToFile(line.Key, target);
    } catch (...) {
        // The file is not yet in FTempFiles, so the destructor would not remove a partly written
        // one.
        QFile::remove(target);
        throw;
    }
    // Set only after the data is written, since the options have to open the file for writing by
    // name.
    QFile::setPermissions(target, QFileDevice::ReadOwner);
    FTempFiles << target;
    return target;
}

void TqxAttachmentListEx::Open(int AIndex)
{
    const QString file = ExtractFile(AIndex);
    // A link whose file is gone, or a program outside the program's folder, would otherwise open silently nothing.
    if (!TShellUtils::OpenFile(file))
        throw EInOutError(TqxRSStore::Sole().Fmt(
            QFileInfo::exists(file) ? QStringLiteral("CannotOpenFileFmt") : QStringLiteral("FileNotExistsErrorFmt"),
            {file}));
}

void TqxAttachmentListEx::SaveAs(int AIndex, const QString& ADestFile)
{
    // The key is passed on as it stands, so the caller should choose a stored line, not a link or
    // a new file.
    RequiredOptions().SaveAttachmentToFile(Key(AIndex), ADestFile);
}

QString TqxAttachmentListEx::Clone() const
{
    TqxAttachmentListEx copy;
    // FTempFiles is not copied; otherwise the temporary list's destructor would delete files this
    // list has extracted.
    copy.FFiles = FFiles;
    copy.FIsClone = true;
    return copy.AsString();
}
