#pragma once
// The connection abstraction: the one interface through which records reach a database. Queries come back as data
// sets of three kinds wrapped in IDataSetSource handles; values become SQL literals here, and nowhere else.

#include "qxDataSet.h"
#include "qxDateTime.h"
#include "qxException.h"
#include "qxMethod.h"
#include "qxTransaction.h"
#include "qxXmlSerializer.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

enum TqxDataSetType {
    dstReader,   // read once, forward only, read-only
    dstOffline,  // every row on the client; changes stay local until a mapper writes them
    dstOnline    // live and editable; posting a row writes it to the database
};

enum TGetTableColumnsKind { gtckAll, gtckAllExcludeBlob, gtckAllTextColumns, gtckAllTextColumnsExcludeMemo };

enum TConditionPosition {
    cpFilterOfDataSet,  // the condition goes into a client-side data-set filter
    cpSQLOfDB           // it goes into SQL sent to the database
};

enum TSortDirection { sdNone, sdAscending, sdDescending };

// The database exception family; callers catch them by class.
class EqxDBException : public Exception {
public:
    using Exception::Exception;
};
// The file is no database of the expected kind.
class EqxDBInvalidFileFormat : public EqxDBException {
public:
    using EqxDBException::EqxDBException;
};
// The file's own password is wrong.
class EqxDBInvalidPassword : public EqxDBException {
public:
    using EqxDBException::EqxDBException;
};
// The user name or its password is wrong.
class EqxDBInvalidUserPassword : public EqxDBException {
public:
    using EqxDBException::EqxDBException;
};
class EqxDBFileNotExists : public EqxDBException {
public:
    using EqxDBException::EqxDBException;
};
// The server cannot open the named file.
class EqxDBCannotOpenRemoteFile : public EqxDBException {
public:
    using EqxDBException::EqxDBException;
};
class EqxDBCannotConnectToServer : public EqxDBException {
public:
    using EqxDBException::EqxDBException;
};
// The connection to the server was lost under a statement and that statement did not run: it was inside a
// transaction that the loss ended, or the connection could not be restored.
class EqxDBConnectionLost : public EqxDBException {
public:
    using EqxDBException::EqxDBException;
    // With the catalogue's text ("DBLostConnectErrMsg", its first line).
    EqxDBConnectionLost();
};

// The owning handle of one data set (the data holder of a record): the data set lives while a reference does.
class IDataSetSource {
public:
    virtual ~IDataSetSource() = default;
    virtual TqxDataSet& DataSet() = 0;
    virtual void Insert() = 0;
    virtual void Edit() = 0;
    virtual void Delete() = 0;
    virtual void Post() = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual void Prior() = 0;
    virtual void Last() = 0;
    virtual bool Bof() = 0;
    virtual bool Eof() = 0;
    virtual int FieldCount() = 0;
    virtual TqxFields& Fields() = 0;
    virtual TqxField& FieldByName(const QString& AFieldName) = 0;
};
using IDataSetSourcePtr = std::shared_ptr<IDataSetSource>;

class TDataHolderSpares;

// Owns its data set and forwards to it. A data set made as a table's new data holder goes back to the connection's
// spares of that table when the source ends, to stand for the next new holder.
class TDataSetSource final : public IDataSetSource {
public:
    explicit TDataSetSource(std::unique_ptr<TqxDataSet> ADataSet, std::weak_ptr<TDataHolderSpares> ASpares = {});
    ~TDataSetSource() override;
    static IDataSetSourcePtr Make(std::unique_ptr<TqxDataSet> ADataSet, std::weak_ptr<TDataHolderSpares> ASpares = {});

    TqxDataSet& DataSet() override { return *FDataSet; }
    void Insert() override { FDataSet->Insert(); }
    void Edit() override { FDataSet->Edit(); }
    void Delete() override { FDataSet->Delete(); }
    void Post() override { FDataSet->Post(); }
    void First() override { FDataSet->First(); }
    void Next() override { FDataSet->Next(); }
    void Prior() override { FDataSet->Prior(); }
    void Last() override { FDataSet->Last(); }
    bool Bof() override { return FDataSet->Bof(); }
    bool Eof() override { return FDataSet->Eof(); }
    int FieldCount() override { return FDataSet->FieldCount(); }
    TqxFields& Fields() override { return FDataSet->Fields(); }
    TqxField& FieldByName(const QString& AFieldName) override { return FDataSet->FieldByName(AFieldName); }

private:
    std::unique_ptr<TqxDataSet> FDataSet;
    std::weak_ptr<TDataHolderSpares> FSpares;
};

// A server account as the user manager reads it.
struct TDBUserInfo {
    QString Username;
    QString FirstName;
    QString MiddleName;
    QString LastName;
};
using TDBUserInfoDynArray = QList<TDBUserInfo>;

// The accounts of the database server, handed out by a connection that has them (lives as long as the connection).
class IDBUserManager {
public:
    virtual ~IDBUserManager() = default;
    virtual void AddUser(const QString& AUserName, const QString& APassword, const QString& AFirstName,
                         const QString& AMiddleName, const QString& ALastName) = 0;
    virtual void ModifyUser(const QString& AUserName, const QString& AFirstName, const QString& AMiddleName,
                            const QString& ALastName) = 0;
    virtual void ChangePassword(const QString& AUserName, const QString& APassword) = 0;
    virtual void DeleteUser(const QString& AUserName) = 0;
    // Four empty texts when the account does not exist.
    virtual void GetUser(const QString& AUserName, TDBUserInfo& AInfo) = 0;
    virtual TDBUserInfoDynArray GetUsers() = 0;
    virtual bool UserExists(const QString& AUserName) = 0;
    // The user names attached to the database now.
    virtual QStringList GetConnectedUserNames() = 0;
};

// Handlers of database events by name, called on the main thread (lives as long as the connection).
class IDBEventAlerter {
public:
    virtual ~IDBEventAlerter() = default;
    virtual void RegisterEvents(const QStringList& AEventNames, const TqxProc& AHandler) = 0;
    virtual void UnregisterEvents(const QStringList& AEventNames, const TqxProc& AHandler) = 0;
};

// One field of a sort description; its published properties are what the settings serializer writes.
class TFieldSortInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    // The ordinal of TSortDirection, as enumerations are stored.
    Q_PROPERTY(int SortDirection READ SortDirectionOrdinal WRITE SetSortDirectionOrdinal)
public:
    TFieldSortInfo() = default;
    TFieldSortInfo(QString AFieldName, TSortDirection ASortDirection)
        : FFieldName(std::move(AFieldName)), FSortDirection(ASortDirection)
    {
    }
    const QString& FieldName() const { return FFieldName; }
    void SetFieldName(const QString& AValue) { FFieldName = AValue; }
    TSortDirection SortDirection() const { return FSortDirection; }
    void SetSortDirection(TSortDirection AValue) { FSortDirection = AValue; }

private:
    int SortDirectionOrdinal() const { return int(FSortDirection); }
    void SetSortDirectionOrdinal(int AValue)
    {
        if (AValue >= sdNone && AValue <= sdDescending)
            FSortDirection = TSortDirection(AValue);
    }

    QString FFieldName;
    TSortDirection FSortDirection = sdAscending;
};

// A data set's sort description, written as an order clause (" ORDER BY C_Name,C_StartTime DESC"). Owned by
// its holder (a grid view setting); the settings serializer writes and reads it item by item.
class TDataSetSortInfo : public QObject, public ISerializableObjectList {
    Q_OBJECT
public:
    TFieldSortInfo& AddField(const QString& AFieldName, TSortDirection ADirection);
    void Clear() override { FFields.clear(); }
    int FieldCount() const { return int(FFields.size()); }
    QString GetFieldName(int AIndex) const;
    TSortDirection GetSortDirection(int AIndex) const;
    QString AsSQL() const;
    // The order text of the fields that name one of the columns (ignoring case), each written as the column's own
    // name; any other field (text read from a stored setting) is left out, so it never reaches a statement.
    QString AsSQL(const QStringList& AColumnNames) const;
    QString ApplyToSQL(const QString& ASql) const { return ApplyToSQL(ASql, AsSQL()); }

    // Replaces the ORDER BY clause of a statement by `sort` (an order text, with or without "ORDER BY").
    static QString ApplyToSQL(const QString& ASql, const QString& ASort);
    // The text with every "ORDER BY" removed, trimmed.
    static QString ExcludeOrderBy(const QString& ASql);

    // The serializer's list: a new item has an empty name and sdAscending.
    QObject* Add() override { return &AddField(QString(), sdAscending); }
    int Count() const override { return FieldCount(); }
    QObject* Items(int AIndex) const override { return &Item(AIndex); }
    TFieldSortInfo& Item(int AIndex) const;

private:
    std::vector<std::unique_ptr<TFieldSortInfo>> FFields;
};

// Copying values between data sets.
namespace TDataSetUtils {
// Each field of `dest` that `source` has by name: equal non-NULL values are skipped, NULL clears, others copy.
void CopyDataSetValues(TqxDataSet& ASource, TqxDataSet& ADest);
void CopyDataSetValues(IDataSetSource& ASource, IDataSetSource& ADest);
// Refreshes the fields of a row under edit that the user has not changed from `from`'s row of the same names.
void SyncUnChangedFieldValues(TqxDataSet& AFrom, TqxDataSet& ATo);
// A one-row in-memory data set with the columns of `rows` holding its current row: a record's own copy, which
// lives on when the rows are gone. Left in edit state, as the mapper leaves a row it loaded.
IDataSetSourcePtr CopyOfCurrentRow(IDataSetSource& ARows);
}  // namespace TDataSetUtils

// Key columns of a table (";"-separated) for connections that build updatable data sets.
using TGetKeyFieldsFunc = std::function<QString(const QString& ATableName)>;

// The connection to one database. Owned by its creator (the open data file keeps one per thread); a connection
// and its data sets are used by one thread at a time.
class TqxConnectionBase : public IqxTransactional {
public:
    TqxConnectionBase();
    virtual ~TqxConnectionBase();
    TqxConnectionBase(const TqxConnectionBase&) = delete;
    TqxConnectionBase& operator=(const TqxConnectionBase&) = delete;

    // An open, empty data set with every column of the table, updatable and connected when `online`.
    virtual std::unique_ptr<TqxDataSet> CreateTableDataSet(const QString& ATableName, bool AOnline) = 0;
    // A new empty data set with the columns of `dataSet` (a table's template), updatable and connected when
    // `online`, made without asking the database; null when this connection cannot clone.
    virtual std::unique_ptr<TqxDataSet> CloneDataSet(TqxDataSet& ADataSet, bool AOnline);
    // Makes `clone`, a data set CloneDataSet made of `template` and done with, what CloneDataSet would make now;
    // false when it cannot (it changed since, or this connection does not clone).
    virtual bool RenewClone(TqxDataSet& ATemplate, TqxDataSet& AClone, bool AOnline);

protected:
    virtual void DoOpen(const QString& ADataSource, const QString& AUserName, const QString& APassword,
                        bool AExclusive) = 0;
    virtual void DoClose() = 0;

public:
    virtual bool GetActive() = 0;
    // Called after the database structure changed.
    virtual void SchemaChanged() {}
    virtual IDBUserManager* UserManager() { return nullptr; }
    virtual IDBEventAlerter* EventAlerter() { return nullptr; }

    // Nested transactions (IqxTransactional): run work in one through TqxTransaction.

    // AParams: the values of the SELECT's "?" parameters, in order.
    virtual IDataSetSourcePtr ExecuteReader(const QString& ASql, const QVariantList& AParams = {}) = 0;
    virtual IDataSetSourcePtr ExecuteOffline(const QString& ASql, const QVariantList& AParams = {}) = 0;
    virtual IDataSetSourcePtr ExecuteOnline(const QString& ASql, const QVariantList& AParams = {}) = 0;
    // Runs one statement; the number of rows affected.
    virtual int ExecuteNonQuery(const QString& ASql) = 0;
    // Runs one statement with "?" parameters, given their values in order (NULL for those not given). The text is
    // prepared once per connection and kept, so a save that writes the same kind of row again only runs it; the
    // rows affected are not asked for. The base has no such statements and raises.
    virtual void ExecuteNonQueryWithParams(const QString& ASql, const QVariantList& AParams);
    virtual void ExecuteStoredProc(const QString& AStoredProcName, const QVariantList& AParams) = 0;
    // Posting the data set writes to the database.
    virtual bool IsOnlineDataSet(TqxDataSet& ADataSet) = 0;
    // Writes a holder's new row, or the changed columns of its row in edit state found by the key field alone, to
    // the table at once, without another data set or reading the row again: the rows changed (0: the row is
    // gone). -1 where the holder cannot be written so (not made through this connection, of another table or key,
    // its key changed, nothing changed, or the structure changed since it was read): the caller writes it
    // otherwise.
    virtual qint64 WriteChangedRow(IDataSetSource& AHolder, const QString& ATableName, const QString& AKeyFieldName)
    {
        Q_UNUSED(AHolder);
        Q_UNUSED(ATableName);
        Q_UNUSED(AKeyFieldName);
        return -1;
    }
    // A new SELECT text for the data set, reopened.
    virtual void ReQuery(IDataSetSource& ADataSetSource, const QString& ASql) = 0;
    // Orders the rows by `sort` (an order text as TDataSetSortInfo writes it), re-reading them first when asked.
    virtual void ReSort(IDataSetSource& ADataSetSource, const QString& ASort, bool AReQuery) = 0;

    // SQL literals.
    virtual QString IntToSQL(int AValue);
    virtual QString Int64ToSQL(qint64 AValue);
    // Reads back as the same double: the shortest decimal ("7.0", "3.14159", "." whatever the locale) when the
    // database reads it exactly, else an exact expression of mantissa and power of two.
    virtual QString FloatToSQL(double AValue);
    // Currency: four decimals at most, trailing zeros dropped, at least one decimal.
    virtual QString CurrToSQL(double AValue);
    virtual QString BoolToSQL(bool AValue);
    // In single quotes, quotes doubled.
    virtual QString StrToSQL(const QString& AValue);
    virtual QString WideStrToSQL(const QString& AValue);
    virtual QString DateTimeToSQL(TDateTime AValue) = 0;
    virtual QString DateTimeToFilterSQL(TDateTime AValue);
    virtual QString GetTopClause();
    // A SELECT of the table's columns that answers no rows and reads none: a row limit of 0, since a false
    // condition ("WHERE 1<>1") still walks the whole table.
    QString EmptySelectSQL(const QString& ATableName, const QString& AColumns = QStringLiteral("*"));
    virtual QString GetWildcardOfZeroOrMoreCharacters();
    virtual QString GetWildcardOfOneCharacter();
    virtual QString GetEscapeCharacter();
    // The user's text made literal inside a LIKE pattern: for SQL the escape character goes before each wildcard
    // and before itself (the caller adds ESCAPE); for a data-set filter each wildcard is doubled.
    virtual QString StrToLikeCondition(const QString& AValue, TConditionPosition APosition);
    virtual QString GetFilterOfIsNull();

    bool Active() { return GetActive(); }
    // Empties the template cache, then connects.
    void Open(const QString& ADataSource, const QString& AUserName, const QString& APassword, bool AExclusive = false);
    void Close();
    IDataSetSourcePtr ExecuteQuery(const QString& ASql, TqxDataSetType ADataSetType, const QVariantList& AParams = {});
    // One statement in a transaction of its own (a save point inside an open one).
    int ExecuteNonQueryInTrans(const QString& ASql);
    // Runs the statements of a script separated by ";" (not inside quoted texts, identifiers or comments), in
    // order, without a transaction of its own; the first failure ends the run.
    void ExecuteMultiQuery(const QString& ASql);
    // The statements of a script: split at ";" outside quoted texts, quoted names and comments, trimmed, empty
    // ones dropped; "SET TERM x" changes the separator for what follows.
    static QStringList SplitStatements(const QString& ASql);
    // A name as a delimited identifier: in double quotes, an embedded quote doubled, so that outside input used
    // as a name can never change the statement.
    static QString DelimitedIdentifier(const QString& AName);
    bool IsOnlineDataSet(IDataSetSource& ADataSetSource) { return IsOnlineDataSet(ADataSetSource.DataSet()); }
    // An empty data set of the table that the holder owns, updatable and connected when `online`. The table's
    // structure is read once per connection (its template) until SchemaChanged.
    IDataSetSourcePtr CreateDataHolder(const QString& ATableName, bool AOnline);
    QString GetTableColumns(const QString& ATableName, TGetTableColumnsKind AKind);
    bool TableFieldExists(const QString& ATableName, const QString& AFieldName);
    // Empty for NULL and for types without a literal.
    QString VarToSQL(const QVariant& AValue);
    // "NULL" for the null identifier.
    QString IDToSQL(int AId);

    // Firebird takes at most this many values in one IN list.
    static constexpr int MaxInListCount = 1500;
    // Runs `sqlPattern` (with one "%s" where the comma-joined keys go) once per chunk of at most MaxInListCount
    // keys and answers all rows in one data set; no keys: the pattern's rows for an empty list are not asked for,
    // `emptySql` runs instead.
    IDataSetSourcePtr ExecuteQueryForKeys(const QString& ASqlPattern, const QList<int>& AKeys,
                                          TqxDataSetType ADataSetType, const QString& AEmptySql);
    // ExecuteNonQuery once per chunk; the rows affected summed. Nothing runs for no keys.
    int ExecuteNonQueryForKeys(const QString& ASqlPattern, const QList<int>& AKeys);
    // The keys as comma-joined lists of at most MaxInListCount each.
    static QStringList KeyListChunks(const QList<int>& AKeys);

    const TGetKeyFieldsFunc& OnGetKeyFields() const { return FOnGetKeyFields; }
    void SetOnGetKeyFields(TGetKeyFieldsFunc AValue) { FOnGetKeyFields = std::move(AValue); }

protected:
    void ClearDataHolders();

private:
    TqxDataSet& Template(const QString& ATableName);
    const std::shared_ptr<TDataHolderSpares>& TemplateEntry(const QString& ATableName);

    // Table name (upper case) to a cached empty data set of that table, the template of new data holders, with the
    // data sets of freed holders kept to stand for new ones.
    QHash<QString, std::shared_ptr<TDataHolderSpares>> FDataHolders;
    // The same templates by the names as callers spelt them.
    QHash<QString, std::shared_ptr<TDataHolderSpares>> FDataHolderSpellings;
    TGetKeyFieldsFunc FOnGetKeyFields;
};
