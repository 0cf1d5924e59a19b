#include "MRUItemsManager.h"

#include "AppInfo.h"
#include "qxException.h"
#include "qxFormat.h"
#include "qxIniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>

namespace TMRUItemsManager {

namespace {

QString FileOf(const QString& AItemType)
{
    // The kind becomes a file name: a kind that could leave the folder is refused.
    if (AItemType.isEmpty() || AItemType.contains('/') || AItemType.contains('\\') || AItemType.startsWith('.'))
        throw EArgumentOutOfRangeException();
    return TAppInfo::MRUItemsPath() + Format(QStringLiteral("%s.txt"), {AItemType});
}

// Lines in file order; empty when the file is missing or unreadable.
QStringList ReadLines(const QString& AFileName)
{
    QFile f(AFileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = DecodeTextFile(f.readAll(), TIniEncoding::tieUtf8);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void WriteLines(const QString& AFileName, const QStringList& ALines)
{
    QByteArray bytes;
    for (const QString& line : ALines)
        bytes += line.toUtf8() + '\n';
    // Written aside and renamed, so a failed save leaves the old list whole.
    QSaveFile f(AFileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EInOutError(QStringLiteral("Cannot write the file \"%1\": %2").arg(AFileName, f.errorString()));
}

}  // namespace

void LoadMRUItems(const QString& AItemType, QStringList& AItems) { AItems = ReadLines(FileOf(AItemType)); }

void SaveMRUItems(const QString& AItemType, const QStringList& AItems, bool AClearExisting)
{
    const QString fileName = FileOf(AItemType);
    if (AClearExisting || !QFile::exists(fileName)) {
        WriteLines(fileName, AItems);
        return;
    }
    QStringList existing = ReadLines(fileName);
    QSet<QString> stored;
    for (const QString& item : existing)
        stored.insert(item.toCaseFolded());
    // Each item once: also two equal new items are stored once.
    for (const QString& item : AItems)
        if (!stored.contains(item.toCaseFolded())) {
            existing.append(item);
            stored.insert(item.toCaseFolded());
        }
    WriteLines(fileName, existing);
}

void ClearMRUItems(const QString& AItemType) { QFile::remove(FileOf(AItemType)); }

bool ContainsMRUItems(const QString& AItemType)
{
    QStringList items;
    LoadMRUItems(AItemType, items);
    return !items.isEmpty();
}

QStringList PrivacyItemTypes()
{
    return {MRUSalutations, MRUCompanies, MRUWorkPositions, MRUDepartments,   MRULocations,
            MRUSoundFiles,  MRUFindTexts, MRUServers,       MRUDatabaseFiles, MRUUsernames};
}

}  // namespace TMRUItemsManager
