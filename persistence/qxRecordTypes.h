#pragma once
// The two views through which the validation schema sees records: it reads a record's columns through
// IRecordGettable and asks IRecordFindable whether another record holds the same values. The schema knows no
// record class.

#include <QString>
#include <QVariant>

// A column value that stands for NULL: an invalid or a null variant.
inline bool IsNullValue(const QVariant& AValue) { return !AValue.isValid() || AValue.isNull(); }

class IRecordGettable {
public:
    // The implementing object itself, so that a finder can tell a record from the others.
    virtual const IRecordGettable* GetRecordObject() const = 0;
    virtual QString GetTableName() const = 0;
    virtual QString GetKeyFieldName() const = 0;
    // The null identifier for a record not yet stored.
    virtual int GetKey() const = 0;
    // An invalid QVariant for a NULL column.
    virtual void GetFieldValue(const QString& AFieldName, QVariant& AValue) const = 0;

protected:
    ~IRecordGettable() = default;
};

class IRecordFindable {
public:
    // True when some other record holds these column values. fieldNames are ";"-joined; fieldValues is the one
    // value for one column, else a QVariantList with one value per column in that order. The record whose key is
    // `key`, and `object` itself, never count.
    virtual bool RecordExists(const QString& AFieldNames, const QVariant& AFieldValues, int AKey,
                              const IRecordGettable* AObject) = 0;

protected:
    ~IRecordFindable() = default;
};
