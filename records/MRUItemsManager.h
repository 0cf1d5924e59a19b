#pragma once
// The texts the user typed before in the editors' and dialogs' combo boxes: one plain text file per kind in the
// user's recent-items folder, one item a line. Choosing, limiting and ordering the items is the caller's business.

#include <QString>
#include <QStringList>

namespace TMRUItemsManager {

// Empty when the kind has no file or it cannot be read.
void LoadMRUItems(const QString& AItemType, QStringList& AItems);
// AClearExisting, or no file yet: the list replaces the file. Else the stored items keep their order and the
// items not stored yet (letter case ignored) are appended, each once. Raises EInOutError when the file cannot be
// written.
void SaveMRUItems(const QString& AItemType, const QStringList& AItems, bool AClearExisting);
void ClearMRUItems(const QString& AItemType);
bool ContainsMRUItems(const QString& AItemType);

inline const QString MRUSalutations = QStringLiteral("Salutations");
inline const QString MRUCompanies = QStringLiteral("Companies");
inline const QString MRUWorkPositions = QStringLiteral("WorkPositions");
inline const QString MRUDepartments = QStringLiteral("Departments");
inline const QString MRULocations = QStringLiteral("Locations");
inline const QString MRUSoundFiles = QStringLiteral("SoundFiles");
inline const QString MRUFindTexts = QStringLiteral("FindTexts");
inline const QString MRUServers = QStringLiteral("Servers");
inline const QString MRUDatabaseFiles = QStringLiteral("DatabaseFiles");
inline const QString MRUUsernames = QStringLiteral("Usernames");
inline const QString MRUServerIDs = QStringLiteral("ServerIDs");

// The kinds the privacy page offers, in the order of the catalogue's "MRUItemTypeNames".
QStringList PrivacyItemTypes();

#define TARVIN_MRU_KIND(Name)                                                           \
    inline void LoadMRU##Name(QStringList& AItems) { LoadMRUItems(MRU##Name, AItems); } \
    inline void SaveMRU##Name(const QStringList& AItems, bool AClearExisting)           \
    {                                                                                   \
        SaveMRUItems(MRU##Name, AItems, AClearExisting);                                \
    }
TARVIN_MRU_KIND(Salutations)
TARVIN_MRU_KIND(Companies)
TARVIN_MRU_KIND(WorkPositions)
TARVIN_MRU_KIND(Departments)
TARVIN_MRU_KIND(Locations)
TARVIN_MRU_KIND(SoundFiles)
TARVIN_MRU_KIND(FindTexts)
TARVIN_MRU_KIND(Servers)
TARVIN_MRU_KIND(DatabaseFiles)
TARVIN_MRU_KIND(Usernames)
TARVIN_MRU_KIND(ServerIDs)
#undef TARVIN_MRU_KIND

}  // namespace TMRUItemsManager
