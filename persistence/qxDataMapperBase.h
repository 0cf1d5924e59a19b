#pragma once
// The writers and readers of records. A mapper loads a record's row, saves it in one transaction (insert with a
// generated key, or update of the changed columns), deletes it and validates it against the schema; after a
// successful commit it starts the change broadcast. One mapper class is registered per record class, with one
// default for all others. Mappers are made for one job (GetDataMapper) and live as long as their handle.

#include "qxDB.h"
#include "qxDomainClass.h"
#include "qxRecordTypes.h"

#include <QString>
#include <functional>
#include <memory>

class TDomainObject;
class TDataMapper;

// The owning handle of one mapper.
class IDataMapperSource {
public:
    virtual ~IDataMapperSource() = default;
    virtual TDataMapper& DataMapper() = 0;
    virtual void Get(int key, TDomainObject& object, bool online) = 0;
    virtual void Save(TDomainObject& object) = 0;
    virtual void Delete(TDomainObject& object) = 0;
    virtual void CheckForSave(TDomainObject& object) = 0;
    virtual void CheckForDelete(TDomainObject& object) = 0;
    virtual bool CanDelete(TDomainObject& object) = 0;
    virtual void CopyDataHolder(IDataSetSource& source, IDataSetSource& dest, bool copyOnlyModifiedFields) = 0;
};
using IDataMapperSourcePtr = std::shared_ptr<IDataMapperSource>;

class TDataMapper {
public:
    TDataMapper() = default;
    virtual ~TDataMapper() = default;
    TDataMapper(const TDataMapper&) = delete;
    TDataMapper& operator=(const TDataMapper&) = delete;

    // A new mapper of the class registered for exactly this record class, else of the default class.
    static IDataMapperSourcePtr GetDataMapper(TDomainClass domainClass);
    // Copies a row's columns into another holder: by position when both have the same columns, else by name.
    // Equal values are skipped; modified-only also skips columns whose value was not changed.
    static void CopyDataHolder(IDataSetSource& source, IDataSetSource& dest, bool copyOnlyModifiedFields);

    virtual TqxConnectionBase& GetConnection() = 0;

    // Loads the row of `key` into the record; the null identifier, or a key without a row, gives a new row in
    // insert state.
    virtual void Get(int key, TDomainObject& object, bool online);
    // One transaction: the record's save steps, insert or update, commit, then the broadcast. On an error the
    // transaction is rolled back, the record stays modified and in edit state, and a new record stays new.
    virtual void Save(TDomainObject& object);
    virtual void Delete(TDomainObject& object);
    // Validation against the schema, with a finder over this mapper's connection for the unique checks.
    virtual void CheckForSave(TDomainObject& object);
    // Mappers throw here to refuse a delete.
    virtual void CheckForDelete(TDomainObject& object) { Q_UNUSED(object); }
    bool CanDelete(TDomainObject& object);

protected:
    // A new record's key: its pre-generated key, else the key generator's next one.
    virtual void AssignKey(TDomainObject& object);
    // waitMessage not empty: the commit runs behind that message; doBeforeCommitTrans runs just before it.
    virtual void DoSave(TDomainObject& object, QString& waitMessage, std::function<void()>& doBeforeCommitTrans);
    virtual void DoUpdate(TDomainObject& object);
    virtual void DoInsert(TDomainObject& object);
    virtual void DoDelete(TDomainObject& object);

    int ExecuteNonQuery(const QString& sql) { return GetConnection().ExecuteNonQuery(sql); }
    IDataSetSourcePtr ExecuteQuery(const QString& sql, TqxDataSetType dataSetType)
    {
        return GetConnection().ExecuteQuery(sql, dataSetType);
    }
    int BeginTrans() { return GetConnection().BeginTrans(); }
    void CommitTrans() { GetConnection().CommitTrans(); }
    void RollbackTrans() { GetConnection().RollbackTrans(); }

private:
    std::function<void()> FDoBeforeCommitTrans;
};

// Record class name (compared ignoring letter case) to mapper class, with one default for every class without an
// entry of its own: a subclass does not inherit its parent's mapper. Filled by the registrations at start-up.
namespace TMapperRegistry {
using TDataMapperClass = std::function<std::unique_ptr<TDataMapper>()>;

void RegisterMapperClass(TDomainClass domainClass, TDataMapperClass mapperClass);
void RegisterDefaultMapperClass(TDataMapperClass defaultMapperClass);
// Throws EqxDBException when neither an entry nor a default exists.
TDataMapperClass GetMapperClass(TDomainClass domainClass);

template <class TMapper>
TDataMapperClass MapperClass()
{
    return [] { return std::unique_ptr<TDataMapper>(std::make_unique<TMapper>()); };
}
}  // namespace TMapperRegistry

// The pluggable source of new keys.
class TKeyGeneratorBase {
public:
    using TFactory = std::function<std::unique_ptr<TKeyGeneratorBase>()>;

    TKeyGeneratorBase() = default;
    virtual ~TKeyGeneratorBase() = default;
    TKeyGeneratorBase(const TKeyGeneratorBase&) = delete;
    TKeyGeneratorBase& operator=(const TKeyGeneratorBase&) = delete;

    // A key that no row of the table holds yet.
    virtual int NextID(const QString& tableName, const QString& idFieldName) = 0;

    // Frees the current generator and creates instances of T from now on.
    template <class T>
    static void RegisterSoleClass()
    {
        RegisterSoleFactory([] { return std::unique_ptr<TKeyGeneratorBase>(std::make_unique<T>()); });
    }
    static void RegisterSoleFactory(TFactory factory);
    // The generator, created first when `create` allows; throws EqxDBException when no class was registered.
    static TKeyGeneratorBase* Sole(bool create = true);
};

// Answers the schema's uniqueness question against the database.
class TRecordFinder : public IRecordFindable {
public:
    TRecordFinder(TqxConnectionBase& conn, QString tableName, QString keyFieldName);
    bool RecordExists(const QString& fieldNames, const QVariant& fieldValues, int key,
                      const IRecordGettable* object) override;

private:
    TqxConnectionBase& FConn;
    QString FTableName;
    QString FKeyFieldName;
};
