#pragma once
// The open data file's info types (its T_InfoType rows in database order) and the default folder of each type,
// read after every open of the current file and dropped before it closes. Main thread only.

#include "InfoType.h"
#include "KdDBFileBase.h"
#include "qxDB.h"

#include <QUuid>
#include <vector>

// A record type's default folder: the null identifier and an empty name when the file has none.
struct TDefaultFolderInfo {
    int ID;
    QString Name;
};

class TInfoTypeMgr : public TNoRefInterfacedObject, public IKdDBFileObserver {
public:
    // Made, registered as data-file observer and loaded from a file already open, on the first call with ACreate.
    static TInfoTypeMgr* Sole(bool ACreate = true);
    static void FreeSole();

    TInfoTypeMgr() = default;
    ~TInfoTypeMgr() override;

    int Count() const { return int(FItems.size()); }
    // Null past the end.
    TInfoType* GetInfoType(int AIndex) const;
    // Null when none (so also while no file is open).
    TInfoType* ItemByInfoTypeID(int AInfoTypeID) const;
    TInfoType* ItemByInfoTypeGUID(const QUuid& AGUID) const;
    // Letter case ignored.
    TInfoType* ItemByInfoTypeGUIDString(const QString& AGUIDString) const;

    // The record class of an info type id by the fixed table (null while the record module is not registered);
    // Exception for an id outside 1 to 11.
    static TInfoClass GetInfoClass(int AInfoTypeID);
    // The registered record classes of the fixed table, in id order.
    static TInfoClassDynArray GetInfoClassesInIDOrder();
    // For each class name in order (letter case ignored) the class of the loaded info type of that name; a name
    // that names none raises Exception.
    TInfoClassDynArray GetInfoClasses(const QStringList& AClassNames) const;

    // Exception while no file is open.
    TDefaultFolderInfo GetDefaultFolder(int AInfoTypeID) const;
    int GetDefaultFolderID(int AInfoTypeID) const { return GetDefaultFolder(AInfoTypeID).ID; }
    // "DefaultFolderNameFmt" of the catalogue with the record type's plural name.
    static QString GetDefaultFolderName(int AInfoTypeID);
    static QString GetDefaultFolderName(TInfoClass AInfoClass);

    void DBFileOpened(TKdDBFileBase* AFile) override;
    void DBFileClosing(TKdDBFileBase* AFile) override;

    // Reads the open file's rows (DBFileOpened of the current file).
    void Load();
    void Clear();

private:
    std::vector<TDomainPtr<TInfoType>> FItems;
    IDataSetSourcePtr FDefaultFolders;
};
