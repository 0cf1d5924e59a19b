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
    T* Add(std::unique_ptr<T> def)
    {
        FItems.push_back(std::move(def));
        return FItems.back().get();
    }
    int Count() const { return int(FItems.size()); }
    // Throws EArgumentOutOfRangeException for a bad index.
    T* Get(int index) const
    {
        if (index < 0 || index >= Count())
            throw EArgumentOutOfRangeException();
        return FItems[std::size_t(index)].get();
    }
    void Clear() { FItems.clear(); }

protected:
    template <class NameOf>
    T* FindBy(const QString& name, NameOf nameOf) const
    {
        for (const auto& item : FItems)
            if (QString::compare(nameOf(*item), name, Qt::CaseInsensitive) == 0)
                return item.get();
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<T>> FItems;
};

class TqxFieldDef {
public:
    TqxFieldDef(QString fieldName, QString displayName, TFieldType dataType, bool required, int size,
                QString cannotBeNullErrMsg = {}, QString sizeTooLongErrMsg = {});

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
    explicit TqxUniqueDef(QString focusedFieldName = {}, QString errMsg = {});

    void Add(TqxFieldDef* fieldDef);
    TqxFieldDef* GetField(int index) const;
    int Count() const { return int(FFields.size()); }

    // The names joined by ";", the display names by "+".
    QString FieldNames() const;
    QString FieldDisplayNames() const;
    QString LastFieldName() const;
    // The stored name, or LastFieldName when none was stored.
    QString FocusedFieldName() const;
    void SetFocusedFieldName(const QString& name) { FFocusedFieldName = name; }
    // Format text; empty for the library's default.
    QString ErrMsg() const { return FErrMsg; }
    void SetErrMsg(const QString& msg) { FErrMsg = msg; }

private:
    std::vector<TqxFieldDef*> FFields;
    QString FFocusedFieldName;
    QString FErrMsg;
};

class TqxFieldDefs : public TqxDefList<TqxFieldDef> {
public:
    TqxFieldDef* GetFieldDef(int index) const { return Get(index); }
    TqxFieldDef* Find(const QString& fieldName) const
    {
        return FindBy(fieldName, [](const TqxFieldDef& d) { return d.FieldName; });
    }
};

class TqxUniqueDefs : public TqxDefList<TqxUniqueDef> {
public:
    TqxUniqueDef* GetUniqueDef(int index) const { return Get(index); }
};

class TqxTableDef {
public:
    explicit TqxTableDef(QString tableName = {}) : TableName(std::move(tableName)) {}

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
    TqxTableDef* GetTableDef(int index) const { return Get(index); }
    TqxTableDef* Find(const QString& tableName) const
    {
        return FindBy(tableName, [](const TqxTableDef& d) { return d.TableName; });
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
    static void RegisterSoleFactory(TFactory factory);
    // Null while no class is registered; otherwise the instance, created first when `create` allows.
    static TqxDataSchema* Sole(bool create = true);

    TqxTableDefs& TableDefs() { return FTableDefs; }
    const TqxTableDefs& TableDefs() const { return FTableDefs; }
    QString TableNamePrefix() const { return FTableNamePrefix; }
    QString FieldNamePrefix() const { return FFieldNamePrefix; }

    // There is no schema file format.
    void LoadFromFile(const QString& filePathName) { Q_UNUSED(filePathName); }

    // Validates one record; throws the first failure. Without `records` the unique checks are skipped.
    void Check(const IRecordGettable& record, IRecordFindable* records) const;

    QString GetTableNameExcludePrefix(const QString& name) const;
    QString GetFieldNameExcludePrefix(const QString& name) const;
    QString GetTableNameIncludePrefix(const QString& name) const;
    QString GetFieldNameIncludePrefix(const QString& name) const;

protected:
    QString FTableNamePrefix;
    QString FFieldNamePrefix;

private:
    void CheckField(const IRecordGettable& record, const TqxFieldDef& def) const;
    void CheckUnique(const IRecordGettable& record, IRecordFindable& records, const TqxUniqueDef& def) const;

    TqxTableDefs FTableDefs;
};

// A record's column value is invalid; names the table and the column so the editor can focus it.
class EqxInvalidFieldValueException : public Exception {
public:
    EqxInvalidFieldValueException(const QString& msg, QString tableName, QString fieldName);
    const QString& TableName() const { return FTableName; }
    const QString& FieldName() const { return FFieldName; }

private:
    QString FTableName;
    QString FFieldName;
};

class EqxFieldCannotBeNullException : public EqxInvalidFieldValueException {
public:
    EqxFieldCannotBeNullException(const QString& tableName, const TqxFieldDef& fieldDef);
};

class EqxFieldSizeTooLongException : public EqxInvalidFieldValueException {
public:
    EqxFieldSizeTooLongException(const QString& tableName, const TqxFieldDef& fieldDef);
};

class EqxDupFieldValueException : public EqxInvalidFieldValueException {
public:
    EqxDupFieldValueException(const QString& tableName, const TqxUniqueDef& uniqueDef);
    // The unique definition's FieldNames.
    const QString& UniqueFields() const { return FUniqueFields; }

private:
    QString FUniqueFields;
};
