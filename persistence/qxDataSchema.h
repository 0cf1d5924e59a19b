#pragma once
// The validation schema: per table, which columns are required, how long texts may be, which column combinations
// must be unique. One pluggable singleton; the product registers its subclass at start-up, which also fixes the
// table and column prefixes the record classes build their names from. A failed check names table and column so
// an editor can focus the control bound to it.

#include "qxException.h"
#include "qxDataSet.h"
#include "qxRecordTypes.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// An owning list of definitions with a case-insensitive Find by name.
template <class T>
class TqxDefList {
public:
    T* Add(std::unique_ptr<T> ADef)
    {
        FItems.push_back(std::move(ADef));
        return FItems.back().get();
    }
    int Count() const { return int(FItems.size()); }
    // Throws EArgumentOutOfRangeException for a bad index.
    T* Get(int AIndex) const
    {
        if (AIndex < 0 || AIndex >= Count())
            throw EArgumentOutOfRangeException();
        return FItems[std::size_t(AIndex)].get();
    }
    void Clear() { FItems.clear(); }

protected:
    template <class NameOf>
    T* FindBy(const QString& AName, NameOf ANameOf) const
    {
        for (const auto& item : FItems)
            if (QString::compare(ANameOf(*item), AName, Qt::CaseInsensitive) == 0)
                return item.get();
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<T>> FItems;
};

class TqxFieldDef {
public:
    TqxFieldDef(QString AFieldName, QString ADisplayName, TFieldType ADataType, bool ARequired, int ASize,
                QString ACannotBeNullErrMsg = {}, QString ASizeTooLongErrMsg = {});

    QString FieldName;
    QString DisplayName;
    TFieldType DataType;
    bool Required;
    // 0 or less: no size check.
    int Size;
    // Format texts; empty for the library's default.
    QString CannotBeNullErrMsg;
    QString SizeTooLongErrMsg;
};

// Columns whose combined values must be unique. The definitions are owned by the table's FieldDefs.
class TqxUniqueDef {
public:
    explicit TqxUniqueDef(QString AFocusedFieldName = {}, QString AErrMsg = {});

    void Add(TqxFieldDef* AFieldDef);
    TqxFieldDef* GetField(int AIndex) const;
    int Count() const { return int(FFields.size()); }

    // The names joined by ";", the display names by "+".
    QString FieldNames() const;
    QString FieldDisplayNames() const;
    QString LastFieldName() const;
    // The stored name, or LastFieldName when none was stored.
    QString FocusedFieldName() const;
    void SetFocusedFieldName(const QString& AName) { FFocusedFieldName = AName; }
    // Format text; empty for the library's default.
    QString ErrMsg() const { return FErrMsg; }
    void SetErrMsg(const QString& AMsg) { FErrMsg = AMsg; }

private:
    std::vector<TqxFieldDef*> FFields;
    QString FFocusedFieldName;
    QString FErrMsg;
};

class TqxFieldDefs : public TqxDefList<TqxFieldDef> {
public:
    TqxFieldDef* GetFieldDef(int AIndex) const { return Get(AIndex); }
    TqxFieldDef* Find(const QString& AFieldName) const
    {
        return FindBy(AFieldName, [](const TqxFieldDef& AD) { return AD.FieldName; });
    }
};

class TqxUniqueDefs : public TqxDefList<TqxUniqueDef> {
public:
    TqxUniqueDef* GetUniqueDef(int AIndex) const { return Get(AIndex); }
};

class TqxTableDef {
public:
    explicit TqxTableDef(QString ATableName = {}) : TableName(std::move(ATableName)) {}

    QString TableName;
    TqxFieldDefs& FieldDefs() { return FFieldDefs; }
    const TqxFieldDefs& FieldDefs() const { return FFieldDefs; }
    TqxUniqueDefs& UniqueDefs() { return FUniqueDefs; }
    const TqxUniqueDefs& UniqueDefs() const { return FUniqueDefs; }

private:
    TqxFieldDefs FFieldDefs;
    TqxUniqueDefs FUniqueDefs;
};

class TqxTableDefs : public TqxDefList<TqxTableDef> {
public:
    TqxTableDef* GetTableDef(int AIndex) const { return Get(AIndex); }
    TqxTableDef* Find(const QString& ATableName) const
    {
        return FindBy(ATableName, [](const TqxTableDef& AD) { return AD.TableName; });
    }
};

class TqxDataSchema {
public:
    using TFactory = std::function<std::unique_ptr<TqxDataSchema>()>;

    TqxDataSchema() = default;
    virtual ~TqxDataSchema() = default;
    TqxDataSchema(const TqxDataSchema&) = delete;
    TqxDataSchema& operator=(const TqxDataSchema&) = delete;

    // Frees the current singleton and creates instances of T from now on.
    template <class T>
    static void RegisterSoleClass()
    {
        RegisterSoleFactory([] { return std::unique_ptr<TqxDataSchema>(std::make_unique<T>()); });
    }
    // An empty factory unregisters: Sole answers null afterwards.
    static void RegisterSoleFactory(TFactory AFactory);
    // Null while no class is registered; otherwise the instance, created first when `create` allows.
    static TqxDataSchema* Sole(bool ACreate = true);

    TqxTableDefs& TableDefs() { return FTableDefs; }
    const TqxTableDefs& TableDefs() const { return FTableDefs; }
    QString TableNamePrefix() const { return FTableNamePrefix; }
    QString FieldNamePrefix() const { return FFieldNamePrefix; }

    // There is no schema file format.
    void LoadFromFile(const QString& AFilePathName) { Q_UNUSED(AFilePathName); }

    // Validates one record; throws the first failure. Without `records` the unique checks are skipped.
    void Check(const IRecordGettable& ARecord, IRecordFindable* ARecords) const;

    QString GetTableNameExcludePrefix(const QString& AName) const;
    QString GetFieldNameExcludePrefix(const QString& AName) const;
    QString GetTableNameIncludePrefix(const QString& AName) const;
    QString GetFieldNameIncludePrefix(const QString& AName) const;

protected:
    QString FTableNamePrefix;
    QString FFieldNamePrefix;

private:
    void CheckField(const IRecordGettable& ARecord, const TqxFieldDef& ADef) const;
    void CheckUnique(const IRecordGettable& ARecord, IRecordFindable& ARecords, const TqxUniqueDef& ADef) const;

    TqxTableDefs FTableDefs;
};

// A record's column value is invalid; names the table and the column so the editor can focus it.
class EqxInvalidFieldValueException : public Exception {
public:
    EqxInvalidFieldValueException(const QString& AMsg, QString ATableName, QString AFieldName);
    const QString& TableName() const { return FTableName; }
    const QString& FieldName() const { return FFieldName; }

private:
    QString FTableName;
    QString FFieldName;
};

class EqxFieldCannotBeNullException : public EqxInvalidFieldValueException {
public:
    EqxFieldCannotBeNullException(const QString& ATableName, const TqxFieldDef& AFieldDef);
};

class EqxFieldSizeTooLongException : public EqxInvalidFieldValueException {
public:
    EqxFieldSizeTooLongException(const QString& ATableName, const TqxFieldDef& AFieldDef);
};

class EqxDupFieldValueException : public EqxInvalidFieldValueException {
public:
    EqxDupFieldValueException(const QString& ATableName, const TqxUniqueDef& AUniqueDef);
    // The unique definition's FieldNames.
    const QString& UniqueFields() const { return FUniqueFields; }

private:
    QString FUniqueFields;
};
