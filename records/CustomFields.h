#pragma once
// The definitions of the custom fields of a data file (record type, title, column, type), kept as XML in
// T_GlobalFileOptions.C_CustomFields. Each custom field is a column "C_Custom<n>" of its record type's table;
// numbers grow with every field and are never reused.

#include "qxXmlSerializer.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Stored as its ordinal; the last three members are spelled with "ctf", as the stored texts name them.
enum TCustomFieldType { cftText, cftNumber, ctfDate, ctfDateTime, ctfBoolean };

class TCustomFieldInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(int InfoTypeID MEMBER FInfoTypeID)
    Q_PROPERTY(QString FieldTitle MEMBER FFieldTitle)
    Q_PROPERTY(QString DBFieldName MEMBER FDBFieldName)
    Q_PROPERTY(int FieldType READ FieldTypeOrdinal WRITE SetFieldTypeOrdinal)
public:
    int InfoTypeID() const { return FInfoTypeID; }
    void SetInfoTypeID(int AValue) { FInfoTypeID = AValue; }
    const QString& FieldTitle() const { return FFieldTitle; }
    void SetFieldTitle(const QString& AValue) { FFieldTitle = AValue; }
    const QString& DBFieldName() const { return FDBFieldName; }
    void SetDBFieldName(const QString& AValue) { FDBFieldName = AValue; }
    TCustomFieldType FieldType() const { return FFieldType; }
    void SetFieldType(TCustomFieldType AValue) { FFieldType = AValue; }

private:
    int FieldTypeOrdinal() const { return int(FFieldType); }
    void SetFieldTypeOrdinal(int AValue)
    {
        if (AValue >= cftText && AValue <= ctfBoolean)
            FFieldType = TCustomFieldType(AValue);
    }

    int FInfoTypeID = 0;
    QString FFieldTitle;
    QString FDBFieldName;
    TCustomFieldType FFieldType = cftText;
};

// The definitions of one data file, of every record type in one list; within a record type the list's order is
// the display order.
class TCustomFieldInfos : public QObject, public ISerializableObjectList {
    Q_OBJECT
    Q_PROPERTY(int MaxID MEMBER FMaxID)
    Q_PROPERTY(bool StickyNoteFieldsAreValid MEMBER FStickyNoteFieldsAreValid)
    Q_PROPERTY(bool InvalidFieldsAreDeleted MEMBER FInvalidFieldsAreDeleted)
public:
    // The highest number a column name ever had.
    int MaxID() const { return FMaxID; }
    void SetMaxID(int AValue) { FMaxID = AValue; }
    bool StickyNoteFieldsAreValid() const { return FStickyNoteFieldsAreValid; }
    void SetStickyNoteFieldsAreValid(bool AValue) { FStickyNoteFieldsAreValid = AValue; }
    bool InvalidFieldsAreDeleted() const { return FInvalidFieldsAreDeleted; }
    void SetInvalidFieldsAreDeleted(bool AValue) { FInvalidFieldsAreDeleted = AValue; }
    // Raises MaxID and names the column of a new field with it ("C_Custom" and the number).
    QString GetCustomDBFieldName();

    TCustomFieldInfo& AddField(int AInfoTypeID, const QString& AFieldTitle, const QString& ADBFieldName,
                               TCustomFieldType AFieldType);
    QString AsString() const;
    // An empty or malformed text gives no definitions.
    void SetAsString(const QString& AText);

    TCustomFieldInfo& Field(int AIndex) const { return *FFields.at(std::size_t(AIndex)); }
    void RemoveField(int AIndex);
    std::unique_ptr<TCustomFieldInfo> TakeField(int AIndex);
    void InsertField(int AIndex, std::unique_ptr<TCustomFieldInfo> AField);
    void ExchangeFields(int AIndex1, int AIndex2);
    // The definition of that column, letter case ignored; null when none.
    TCustomFieldInfo* GetCustomFieldInfo(const QString& AColumnName) const;
    static bool IsCustomDBFieldName(const QString& AColumnName);
    // Removes, last to first, the definitions whose column AColumnExists denies.
    void DeleteInvalidFields(const std::function<bool(const TCustomFieldInfo&)>& AColumnExists);
    // Removes the definitions of desktop notes (their columns stay).
    void DeleteStickyNoteCustomFields();

    // ISerializableObjectList: a new item is an empty definition.
    QObject* Add() override { return &AddField(0, QString(), QString(), cftText); }
    void Clear() override { FFields.clear(); }
    int Count() const override { return int(FFields.size()); }
    QObject* Items(int AIndex) const override { return FFields.at(std::size_t(AIndex)).get(); }

private:
    int FMaxID = 0;
    bool FStickyNoteFieldsAreValid = false;
    bool FInvalidFieldsAreDeleted = false;
    std::vector<std::unique_ptr<TCustomFieldInfo>> FFields;
};
