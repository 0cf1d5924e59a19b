#pragma once
// TCustomFieldManager: the custom fields of the open data file and every schema change they need. A field is a
// column "C_Custom<n>" of its record type's table; adding or deleting one redefines the type's privacy view (and,
// for desktop notes, P_StickyNote), and the definitions are stored as XML in T_GlobalFileOptions.C_CustomFields.
// Every change runs in one transaction of the manager's connection (a save point inside a caller's open one, which
// it never commits); a failed change leaves neither a column without a definition nor a definition without a
// column. The sole manager follows the open file; one made for a connection of its own serves that connection.

#include "CustomFields.h"
#include "KdDBFileBase.h"

#include <QList>
#include <functional>

class TStrings;
class TqxConnectionBase;
class TqxImageComboBoxProperties;

class TCustomFieldManager : public IKdDBFileObserver {
public:
    // Made on first use with the open data file's connection; freed by FinalizeRecords.
    static TCustomFieldManager& Sole();
    static TCustomFieldManager* Sole(bool ACreate);
    static void FreeSole();

    // Without a connection the open data file's is used. Reads the definitions when the connection is open.
    explicit TCustomFieldManager(TqxConnectionBase* AConn = nullptr);
    ~TCustomFieldManager() override;
    TCustomFieldManager(const TCustomFieldManager&) = delete;
    TCustomFieldManager& operator=(const TCustomFieldManager&) = delete;

    // Adds the column and its definition; raises what the schema change raised.
    void Add(int AInfoTypeID, const QString& AFieldTitle, TCustomFieldType AFieldType);
    void ChangeTitle(int AInfoTypeID, const QString& ADBFieldName, const QString& ANewTitle);
    void Delete(int AInfoTypeID, const QString& ADBFieldName);
    // Exchange the field with its neighbour of the same record type and store the new order.
    void MoveUp(int AInfoTypeID, const QString& ADBFieldName);
    void MoveDown(int AInfoTypeID, const QString& ADBFieldName);

    bool Exists(int AInfoTypeID) const;
    // Letter case counts.
    bool TitleExists(int AInfoTypeID, const QString& ATitle) const;
    TCustomFieldInfo* GetField(int AInfoTypeID, const QString& ADBFieldName) const;
    QList<TCustomFieldInfo*> GetFields(int AInfoTypeID) const;
    TCustomFieldInfo* GetLastAddedField() const;
    bool CanAdd(int AInfoTypeID) const;
    const TCustomFieldInfos& FieldInfos() const { return FFieldInfos; }

    static QString GetFieldTypeName(TCustomFieldType AFieldType);
    static void FillFieldTypeList(TStrings& AStrings);
    // The record types this edition offers, by plural name, valued by their id.
    void FillInfoTypeList(TqxImageComboBoxProperties& AItems) const;

    // Stores the definitions, after AProc (the schema statements of a change), in one transaction.
    void SaveToDB(const std::function<void(TqxConnectionBase&)>& AProc = {});

    void DBFileOpened(TKdDBFileBase* AFile) override;
    void DBFileClosing(TKdDBFileBase* AFile) override;

    // "T_" and the record type's name (T_Contact ... T_FavoriteURL); empty for an id that is no record type.
    static QString PhysicalTableName(int AInfoTypeID);

private:
    TqxConnectionBase* Conn() const;
    bool UsesConnectionOf(TKdDBFileBase* AFile) const;
    // Reads the definitions, then drops once for ever those of desktop notes and those without a column.
    void Load();
    QString ViewName(int AInfoTypeID) const;
    void RedefineViewAfterAdd(TqxConnectionBase& AConn, int AInfoTypeID);
    void RedefineViewWithout(TqxConnectionBase& AConn, int AInfoTypeID, const QString& ADBFieldName);
    void RedefineStickyNoteProcedure(TqxConnectionBase& AConn, const QString& AWithoutField);
    void Move(int AInfoTypeID, const QString& ADBFieldName, int AStep);
    int IndexOf(int AInfoTypeID, const QString& ADBFieldName) const;

    TqxConnectionBase* FConn;
    TCustomFieldInfos FFieldInfos;
};
