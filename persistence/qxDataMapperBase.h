#pragma once
// The writers and readers of records. A mapper loads a record's row, saves it in one transaction (insert with a
// generated key, or update of the changed columns), deletes it and validates it against the schema; after a
// successful commit it starts the change broadcast. One mapper class is registered per record class, with one
// default for all others. GetDataMapper hands out the calling thread's mapper of the class, or a new one while that
// one is busy; a mapper resets what it keeps of a job when the next one starts.

#include "qxDB.h"
#include "qxDomainClass.h"
#include "qxRecordTypes.h"

#include <QString>
#include <functional>
#include <memory>
#include <typeinfo>

class TDomainObject;
class TDataMapper;

// The owning handle of one mapper.
class IDataMapperSource {
public:
    virtual ~IDataMapperSource() = default;
    virtual TDataMapper& DataMapper() = 0;
    virtual void Get(int AKey, TDomainObject& AObject, bool AOnline) = 0;
    virtual void Save(TDomainObject& AObject) = 0;
    virtual void Delete(TDomainObject& AObject) = 0;
    virtual void CheckForSave(TDomainObject& AObject) = 0;
    virtual void CheckForDelete(TDomainObject& AObject) = 0;
    virtual bool CanDelete(TDomainObject& AObject) = 0;
    virtual void CopyDataHolder(IDataSetSource& ASource, IDataSetSource& ADest, bool ACopyOnlyModifiedFields) = 0;
};
using IDataMapperSourcePtr = std::shared_ptr<IDataMapperSource>;

class TDataMapper {
public:
    TDataMapper() = default;
    virtual ~TDataMapper() = default;
    TDataMapper(const TDataMapper&) = delete;
    TDataMapper& operator=(const TDataMapper&) = delete;

    // A mapper of the class registered for exactly this record class, else of the default class.
    static IDataMapperSourcePtr GetDataMapper(TDomainClass ADomainClass);
    // Copies a row's columns into another holder: by position when both have the same columns, else by name.
    // Equal values are skipped; modified-only also skips columns whose value was not changed.
    static void CopyDataHolder(IDataSetSource& ASource, IDataSetSource& ADest, bool ACopyOnlyModifiedFields);

    virtual TqxConnectionBase& GetConnection() = 0;

    // Loads the row of `key` into the record; the null identifier, or a key without a row, gives a new row in
    // insert state.
    virtual void Get(int AKey, TDomainObject& AObject, bool AOnline);
    // One transaction: the record's save steps, insert or update, commit, then the broadcast (inside a caller's
    // transaction it waits for the caller's commit). On an error the
    // transaction is rolled back, the record stays modified and in edit state, and a new record stays new.
    virtual void Save(TDomainObject& AObject);
    virtual void Delete(TDomainObject& AObject);
    // Validation against the schema, with a finder over this mapper's connection for the unique checks.
    virtual void CheckForSave(TDomainObject& AObject);
    // Mappers throw here to refuse a delete.
    virtual void CheckForDelete(TDomainObject& AObject) { Q_UNUSED(AObject); }
    bool CanDelete(TDomainObject& AObject);

protected:
    // A new record's key: its pre-generated key, else the key generator's next one. A save of one statement
    // (OneStatementSaveClass) lets the insert draw the key instead where the generator can, and sets it once the
    // row is stored.
    virtual void AssignKey(TDomainObject& AObject);
    // waitMessage not empty: the commit runs behind that message; doBeforeCommitTrans runs just before it.
    virtual void DoSave(TDomainObject& AObject, QString& AWaitMessage, std::function<void()>& ADoBeforeCommitTrans);
    virtual void DoUpdate(TDomainObject& AObject);
    virtual void DoInsert(TDomainObject& AObject);
    virtual void DoDelete(TDomainObject& AObject);
    // The mapper class whose saves are the base's (AssignKey, then the record's row written as DoInsert or
    // DoUpdate write it, in one statement) with nothing added. Inside a caller's transaction such a save takes
    // no save point: the engine undoes a failed statement by itself, so the caller's transaction stays as it
    // was. The answer holds only for that very class; a subclass that adds steps, or does not say, saves under a
    // save point with the key drawn before the insert.
    virtual const std::type_info& OneStatementSaveClass() const { return typeid(TDataMapper); }
    // The mapper class whose saves read a new record's key only once its row is written (the steps after it name
    // the row by the key): its insert may draw the key itself, as a one-statement save's does. By default the
    // one-statement class; the answer holds only for that very class.
    virtual const std::type_info& KeyDrawnByInsertClass() const { return OneStatementSaveClass(); }

    // Called in a handler: another transaction changed or holds a row this save or delete writes. The engine's
    // text names transactions and deadlocks; the user is told that another user changed the record.
    [[noreturn]] static void RethrowConflictAsChangedByOtherUser();

    int ExecuteNonQuery(const QString& ASql) { return GetConnection().ExecuteNonQuery(ASql); }
    IDataSetSourcePtr ExecuteQuery(const QString& ASql, TqxDataSetType ADataSetType)
    {
        return GetConnection().ExecuteQuery(ASql, ADataSetType);
    }

private:
    // The expression with which the insert draws a new record's key; empty when AssignKey gives it beforehand.
    QString KeyDrawnByInsert(TDomainObject& AObject, const QString& AKeyFieldName);

    std::function<void()> FDoBeforeCommitTrans;
};

// Record class name (compared ignoring letter case) to mapper class, with one default for every class without an
// entry of its own: a subclass does not inherit its parent's mapper. Filled by the registrations at start-up.
namespace TMapperRegistry {
using TDataMapperClass = std::function<std::unique_ptr<TDataMapper>()>;

void RegisterMapperClass(TDomainClass ADomainClass, TDataMapperClass AMapperClass);
void RegisterDefaultMapperClass(TDataMapperClass ADefaultMapperClass);
// Throws EqxDBException when neither an entry nor a default exists.
TDataMapperClass GetMapperClass(TDomainClass ADomainClass);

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
    virtual int NextID(const QString& ATableName, const QString& AIdFieldName) = 0;
    // An SQL expression that draws the same key inside the insert that stores the row, on the calling thread's
    // connection; empty where keys come only from NextID.
    virtual QString InsertKeyExpression(const QString& ATableName, const QString& AIdFieldName)
    {
        Q_UNUSED(ATableName);
        Q_UNUSED(AIdFieldName);
        return {};
    }

    // Frees the current generator and creates instances of T from now on.
    template <class T>
    static void RegisterSoleClass()
    {
        RegisterSoleFactory([] { return std::unique_ptr<TKeyGeneratorBase>(std::make_unique<T>()); });
    }
    static void RegisterSoleFactory(TFactory AFactory);
    // The generator, created first when `create` allows; throws EqxDBException when no class was registered.
    static TKeyGeneratorBase* Sole(bool ACreate = true);
};

// Answers the schema's uniqueness question against the database.
class TRecordFinder : public IRecordFindable {
public:
    TRecordFinder(TqxConnectionBase& AConn, QString ATableName, QString AKeyFieldName);
    bool RecordExists(const QString& AFieldNames, const QVariant& AFieldValues, int AKey,
                      const IRecordGettable* AObject) override;

private:
    TqxConnectionBase& FConn;
    QString FTableName;
    QString FKeyFieldName;
};
