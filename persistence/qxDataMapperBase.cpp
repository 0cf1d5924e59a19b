#include "qxDataMapperBase.h"

#include "qxDataGateway.h"
#include "qxDataSchema.h"
#include "qxDomainBase.h"
#include "qxDomainNotificationMgr.h"
#include "PersistenceLog.h"
#include "qxFbClient.h"
#include "UIUtils.h"
#include "qxForms.h"
#include "qxFormat.h"
#include "qxMessageForm.h"
#include "qxPluggableSole.h"
#include "qxRSStore.h"
#include "qxValueUtils.h"

#include <QApplication>
#include <QHash>
#include <QScopeGuard>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>

using TqxUtils::InvalidID;

namespace {

class TDataMapperSource : public IDataMapperSource {
public:
    explicit TDataMapperSource(std::unique_ptr<TDataMapper> AMapper) : FDataMapper(std::move(AMapper)) {}
    TDataMapper& DataMapper() override { return *FDataMapper; }
    void Get(int AKey, TDomainObject& AObject, bool AOnline) override { FDataMapper->Get(AKey, AObject, AOnline); }
    void Save(TDomainObject& AObject) override { FDataMapper->Save(AObject); }
    void Delete(TDomainObject& AObject) override { FDataMapper->Delete(AObject); }
    void CheckForSave(TDomainObject& AObject) override { FDataMapper->CheckForSave(AObject); }
    void CheckForDelete(TDomainObject& AObject) override { FDataMapper->CheckForDelete(AObject); }
    bool CanDelete(TDomainObject& AObject) override { return FDataMapper->CanDelete(AObject); }
    void CopyDataHolder(IDataSetSource& ASource, IDataSetSource& ADest, bool ACopyOnlyModifiedFields) override
    {
        TDataMapper::CopyDataHolder(ASource, ADest, ACopyOnlyModifiedFields);
    }

private:
    std::unique_ptr<TDataMapper> FDataMapper;
};

struct TMapperTable {
    std::mutex Lock;
    QHash<QString, TMapperRegistry::TDataMapperClass> Classes;  // keys in upper case
    TMapperRegistry::TDataMapperClass Default;
    // Raised by every registration: the mappers kept before it are made again.
    std::atomic<quint64> Generation{0};
};

TMapperTable& MapperTable()
{
    static TMapperTable table;
    return table;
}

TqxPluggableSole<TKeyGeneratorBase>& KeyGeneratorSole()
{
    // Never destroyed: the slot outlives every use, also from the end of the process (qxSoleSlot.h).
    static auto& sole = *new TqxPluggableSole<TKeyGeneratorBase>();
    return sole;
}

void CopyField(const TqxField& ASource, TqxField& ADest)
{
    if (ASource.IsNull())
        ADest.Clear();
    else
        ADest.SetValue(ASource.Value());
}

bool SameNonNull(const TqxField& AA, const TqxField& AB)
{
    return !AA.IsNull() && !AB.IsNull() && TqxUtils::SafeVarSameValue(AA.Value(), AB.Value());
}

// Column i to column i, or by name when the two have different columns; `skip` leaves a source column out.
template <class Skip>
void CopyColumns(IDataSetSource& ASource, IDataSetSource& ADest, Skip ASkip)
{
    TqxDataSet& from = ASource.DataSet();
    TqxDataSet& to = ADest.DataSet();
    if (from.FieldCount() != to.FieldCount()) {
        TDataSetUtils::CopyDataSetValues(from, to);
        return;
    }
    for (int i = 0; i < from.FieldCount(); ++i) {
        const TqxField& s = from.Fields()[i];
        TqxField& d = to.Fields()[i];
        if (SameNonNull(s, d) || ASkip(s))
            continue;
        CopyField(s, d);
    }
}

// A holder whose data set writes posted rows itself is posted and edited again; answers false for the others.
bool PostOnlineHolder(TqxConnectionBase& AConn, IDataSetSource& AHolder)
{
    if (!AConn.IsOnlineDataSet(AHolder))
        return false;
    AHolder.Post();
    AHolder.Edit();
    return true;
}

// A stored record made new again (an online copy set as new) still edits its source's row in a data set that
// writes what it posts: its values go into a new row of that data set, so the post inserts instead of writing
// over the source. The record's column handlers stay quiet meanwhile: nothing of the record changes.
void MoveOnlineEditToNewRow(TDomainObject& AObject, TqxDataSet& ADataSet)
{
    std::vector<QVariant> values;
    values.reserve(size_t(ADataSet.FieldCount()));
    for (int i = 0; i < ADataSet.FieldCount(); ++i)
        values.push_back(ADataSet.Fields()[i].IsNull() ? QVariant() : ADataSet.Fields()[i].Value());
    AObject.DisableFieldOnChange();
    const auto enable = qScopeGuard([&AObject] { AObject.EnableFieldOnChange(); });
    ADataSet.Cancel();
    ADataSet.Insert();
    for (int i = 0; i < ADataSet.FieldCount(); ++i)
        if (values[size_t(i)].isValid())
            ADataSet.Fields()[i].SetValue(values[size_t(i)]);
}

// The record's own writes and the save's DecodeDataHolder run however the write ends.
template <class F>
void WithDecodeAfter(TDomainObject& AObject, F&& AWrite)
{
    try {
        AWrite();
    } catch (...) {
        AObject.DecodeDataHolder();
        throw;
    }
    AObject.DecodeDataHolder();
}

// `work` runs behind the library's message form (information, no buttons, owned by the active form), from its
// timer once it shows, under the busy cursor. An error of the work closes the form and reaches the caller: left to
// the form, it would be reported and the work run again behind a window the user cannot close. Off the main thread
// (a background job's save), or without windows, the work just runs.
void RunBehindWaitMessage(const QString& AMessage, const std::function<void()>& AWork)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(app) || QThread::currentThread() != app->thread()) {
        AWork();
        return;
    }
    std::exception_ptr error;
    ShowMessageForm(TUIUtils::GetOwner(nullptr, TUIUtils::aoActiveForm), AMessage, TMsgDlgType::mtInformation, {},
                    [&](TqxMessageForm* AForm, bool&, int&) {
                        TUIUtils::TBusyCursor busy;
                        AForm->setCursor(Qt::WaitCursor);
                        Application::ProcessMessages();
                        try {
                            AWork();
                        } catch (...) {
                            error = std::current_exception();
                        }
                    });
    if (error)
        std::rethrow_exception(error);
}

}  // namespace

IDataMapperSourcePtr TDataMapper::GetDataMapper(TDomainClass ADomainClass)
{
    // Each thread keeps one mapper per record class, so saves in a row do not make one each. A kept mapper still
    // in use (its save saves another record of the class) is not handed out again: that job gets one of its own.
    struct TKept {
        quint64 Generation = 0;
        std::shared_ptr<TDataMapperSource> Source;
    };
    thread_local QHash<TDomainClass, TKept> kept;
    const quint64 generation = MapperTable().Generation.load(std::memory_order_acquire);
    TKept& entry = kept[ADomainClass];
    const bool current = entry.Source && entry.Generation == generation;
    if (current && entry.Source.use_count() == 1)
        return entry.Source;
    auto made = std::make_shared<TDataMapperSource>(TMapperRegistry::GetMapperClass(ADomainClass)());
    if (!current)
        entry = {generation, made};
    return made;
}

void TDataMapper::CopyDataHolder(IDataSetSource& ASource, IDataSetSource& ADest, bool ACopyOnlyModifiedFields)
{
    CopyColumns(ASource, ADest, [&](const TqxField& AS) { return ACopyOnlyModifiedFields && !AS.IsModified(); });
}

void TDataMapper::Get(int AKey, TDomainObject& AObject, bool AOnline)
{
    const TDomainClass cls = AObject.DomainClassType();
    IDataSetSourcePtr holder;
    if (AKey == InvalidID) {
        holder = GetConnection().CreateDataHolder(cls->GetActualTableName(), AOnline);
        holder->Insert();
    } else {
        holder = TDataGateway::Find(GetConnection(), cls->GetTableName(), cls->GetKeyFieldName(), AKey,
                                    AOnline ? dstOnline : dstOffline);
        if (holder->Eof())
            holder->Insert();
        else
            holder->Edit();
    }
    AObject.SetDataHolder(std::move(holder));
}

void TDataMapper::AssignKey(TDomainObject& AObject)
{
    const TDomainClass cls = AObject.DomainClassType();
    if (AObject.PreGeneratedKey() == InvalidID) {
        AObject.SetKey(TKeyGeneratorBase::Sole()->NextID(cls->GetTableName(), cls->GetKeyFieldName()));
    } else {
        AObject.SetKey(AObject.PreGeneratedKey());
        AObject.SetPreGeneratedKey(InvalidID);
    }
}

void TDataMapper::DoSave(TDomainObject& AObject, QString& AWaitMessage, std::function<void()>& ADoBeforeCommitTrans)
{
    Q_UNUSED(AWaitMessage);
    Q_UNUSED(ADoBeforeCommitTrans);
    if (AObject.IsNew())
        DoInsert(AObject);
    else
        DoUpdate(AObject);
}

QString TDataMapper::KeyDrawnByInsert(TDomainObject& AObject, const QString& AKeyFieldName)
{
    if (typeid(*this) != KeyDrawnByInsertClass() || AObject.PreGeneratedKey() != InvalidID)
        return {};
    // An INTEGER column refuses a value beyond 32 bits itself; a wider one would store a key cut on reading.
    const TqxField* key = AObject.DataHolder()->DataSet().FindField(AKeyFieldName);
    if (!key || key->DataType() != ftInteger)
        return {};
    return TKeyGeneratorBase::Sole()->InsertKeyExpression(AObject.DomainClassType()->GetTableName(), AKeyFieldName);
}

void TDataMapper::DoInsert(TDomainObject& AObject)
{
    const TDomainClass cls = AObject.DomainClassType();
    const QString keyField = cls->GetKeyFieldName();
    const QString drawn = KeyDrawnByInsert(AObject, keyField);
    if (drawn.isEmpty())
        AssignKey(AObject);
    WithDecodeAfter(AObject, [&] {
        AObject.EncodeDataHolder();
        IDataSetSource& holder = *AObject.DataHolder();
        // `write` stores the row, answering whether it did; the row as written gives the key the insert drew,
        // which the record takes once its holder can be edited again.
        int drawnKey = InvalidID;
        const auto store = [&](IDataSetSource& ARow, auto&& AWrite) {
            TqxField& key = ARow.DataSet().FieldByName(keyField);
            key.SetInsertExpression(drawn);
            const auto forget = qScopeGuard([&] { key.SetInsertExpression(QString()); });
            const bool stored = AWrite();
            if (stored && !drawn.isEmpty())
                drawnKey = key.AsInteger();
            return stored;
        };
        const auto takeKey = [&] {
            if (drawnKey != InvalidID)
                AObject.SetKey(drawnKey);
        };
        const auto post = [](IDataSetSource& ARow) {
            ARow.Post();
            return true;
        };
        if (GetConnection().IsOnlineDataSet(holder)) {
            if (holder.DataSet().State() != dsInsert)
                MoveOnlineEditToNewRow(AObject, holder.DataSet());
            store(holder, [&] { return post(holder); });
            holder.Edit();
            takeKey();
            return;
        }
        const QString table = cls->GetActualTableName();
        // The holder's own row where the connection can write it at once; else through an online row.
        if (store(holder, [&] { return GetConnection().WriteChangedRow(holder, table, keyField) > 0; })) {
            takeKey();
            return;
        }
        IDataSetSourcePtr row = GetConnection().CreateDataHolder(table, true);
        row->Insert();
        CopyDataHolder(holder, *row, false);
        store(*row, [&] { return post(*row); });
        takeKey();
    });
}

void TDataMapper::DoUpdate(TDomainObject& AObject)
{
    WithDecodeAfter(AObject, [&] {
        AObject.EncodeDataHolder();
        IDataSetSource& holder = *AObject.DataHolder();
        if (PostOnlineHolder(GetConnection(), holder))
            return;
        const TDomainClass cls = AObject.DomainClassType();
        // The changed columns by key in one statement, where the holder allows it; a row another user deleted
        // changes nothing.
        const qint64 written =
            GetConnection().WriteChangedRow(holder, cls->GetActualTableName(), cls->GetKeyFieldName());
        if (written == 0)
            throw EqxDBException(TqxRSStore::Sole().Get(QStringLiteral("RecordHasDeletedByOtherUser")));
        if (written > 0)
            return;
        IDataSetSourcePtr row = TDataGateway::Find(GetConnection(), cls->GetActualTableName(), cls->GetKeyFieldName(),
                                                   AObject.Key(), dstOnline);
        // Editing an empty data set would insert: a row deleted meanwhile must not come back half-filled.
        if (row->Eof())
            throw EqxDBException(TqxRSStore::Sole().Get(QStringLiteral("RecordHasDeletedByOtherUser")));
        row->Edit();
        CopyDataHolder(holder, *row, true);
        row->Post();
    });
}

void TDataMapper::DoDelete(TDomainObject& AObject)
{
    const TDomainClass cls = AObject.DomainClassType();
    ExecuteNonQuery(Format(QStringLiteral("DELETE FROM %s WHERE %s = %d"),
                           {cls->GetActualTableName(), cls->GetKeyFieldName(), AObject.Key()}));
}

void TDataMapper::RethrowConflictAsChangedByOtherUser()
{
    try {
        throw;
    } catch (const EFbError& e) {
        if (!e.IsUpdateConflict())
            throw;
        qCInfo(lcPersistence) << "A save or delete met another user's change:" << e.Message();
        throw EqxDBException(TqxRSStore::Sole().Get(QStringLiteral("RecordHasChangedByOtherUser")));
    }
}

void TDataMapper::Save(TDomainObject& AObject)
{
    TqxConnectionBase& conn = GetConnection();
    const bool wasNew = AObject.IsNew();
    const int preGeneratedKey = AObject.PreGeneratedKey();
    // The values the record's row was stored with. A holder that writes what it posts takes the new values as
    // stored at the post; when the save then fails (its commit, a later statement) they are given back, so the
    // retry writes the change again instead of nothing.
    std::vector<QVariant> stored;
    if (!wasNew)
        for (const auto& field : AObject.DataHolder()->DataSet().Fields())
            stored.push_back(field->OldValue());
    bool committed = false;
    // Rows the save writes through other mappers (its attachment rows) are told with the record, after the
    // commit, and not at all when it rolls back.
    TDomainNotificationMgr::THeldChanges held;
    try {
        std::optional<TqxTransaction> transaction;
        if (typeid(*this) != OneStatementSaveClass() || !conn.InTransaction())
            transaction.emplace(conn);
        AObject.PrepareForSave();
        AObject.BeforeSave();
        QString waitMessage;
        std::function<void()> doBeforeCommitTrans;
        DoSave(AObject, waitMessage, doBeforeCommitTrans);
        // Inside a caller's transaction nothing is committed here, so there is nothing to wait for.
        if (waitMessage.isEmpty() || !transaction || transaction->IsSavePoint()) {
            if (doBeforeCommitTrans)
                doBeforeCommitTrans();
            if (transaction)
                transaction->Commit();
        } else {
            FDoBeforeCommitTrans = std::move(doBeforeCommitTrans);
            // A kept mapper holds nothing of a finished save.
            const auto forget = qScopeGuard([this] { FDoBeforeCommitTrans = nullptr; });
            RunBehindWaitMessage(waitMessage, [&] {
                if (FDoBeforeCommitTrans)
                    FDoBeforeCommitTrans();
                if (transaction)
                    transaction->Commit();
            });
        }
        committed = true;
        // An offline holder's data set was never written itself: without this, each later update would write
        // earlier changes again over whatever other users saved since.
        AObject.DataHolder()->DataSet().MarkRowStored();
        AObject.SetModified(false);
        AObject.EnsureEditMode();
    } catch (...) {
        // The transaction rolled back unless it was committed; once committed there is nothing of ours left to
        // roll back (that would end a caller's transaction instead).
        if (!committed) {
            // The key the insert gave the record was never stored: the retry must insert again.
            if (wasNew) {
                AObject.SetKey(InvalidID);
                AObject.SetPreGeneratedKey(preGeneratedKey);
            }
        }
        AObject.EnsureEditMode();
        if (!committed && !wasNew) {
            AObject.DataHolder()->DataSet().RestoreStoredValues(stored);
            AObject.SetModified(true);
        }
        RethrowConflictAsChangedByOtherUser();
    }
    if (wasNew)
        TDomainNotificationMgr::Sole().DomainInserted(&AObject, &conn);
    else
        TDomainNotificationMgr::Sole().DomainUpdated(&AObject, &conn);
    held.Send();
}

void TDataMapper::Delete(TDomainObject& AObject)
{
    TqxConnectionBase& conn = GetConnection();
    try {
        TqxTransaction transaction(conn);
        DoDelete(AObject);
        transaction.Commit();
    } catch (...) {
        RethrowConflictAsChangedByOtherUser();
    }
    TDomainNotificationMgr::Sole().DomainDeleted(&AObject, &conn);
}

void TDataMapper::CheckForSave(TDomainObject& AObject)
{
    AObject.PrepareForSave();
    if (TqxDataSchema* schema = TqxDataSchema::Sole()) {
        const TDomainClass cls = AObject.DomainClassType();
        TRecordFinder finder(GetConnection(), cls->GetTableName(), cls->GetKeyFieldName());
        schema->Check(AObject, &finder);
    }
}

bool TDataMapper::CanDelete(TDomainObject& AObject)
{
    try {
        CheckForDelete(AObject);
        return true;
    } catch (...) {
        return false;
    }
}

void TMapperRegistry::RegisterMapperClass(TDomainClass ADomainClass, TDataMapperClass AMapperClass)
{
    TMapperTable& table = MapperTable();
    std::lock_guard guard(table.Lock);
    table.Classes.insert(ADomainClass->ClassName().toUpper(), std::move(AMapperClass));
    table.Generation.fetch_add(1, std::memory_order_release);
}

void TMapperRegistry::RegisterDefaultMapperClass(TDataMapperClass ADefaultMapperClass)
{
    TMapperTable& table = MapperTable();
    std::lock_guard guard(table.Lock);
    table.Default = std::move(ADefaultMapperClass);
    table.Generation.fetch_add(1, std::memory_order_release);
}

TMapperRegistry::TDataMapperClass TMapperRegistry::GetMapperClass(TDomainClass ADomainClass)
{
    TMapperTable& table = MapperTable();
    std::lock_guard guard(table.Lock);
    TDataMapperClass found = table.Classes.value(ADomainClass->ClassName().toUpper(), table.Default);
    if (!found)
        throw EqxDBException(QStringLiteral("No data mapper is registered for %1").arg(ADomainClass->ClassName()));
    return found;
}

void TKeyGeneratorBase::RegisterSoleFactory(TFactory AFactory) { KeyGeneratorSole().Register(std::move(AFactory)); }

TKeyGeneratorBase* TKeyGeneratorBase::Sole(bool ACreate)
{
    if (ACreate && !KeyGeneratorSole().Registered())
        throw EqxDBException(QStringLiteral("No key generator is registered"));
    return KeyGeneratorSole().Get(ACreate);
}

TRecordFinder::TRecordFinder(TqxConnectionBase& AConn, QString ATableName, QString AKeyFieldName)
    : FConn(AConn), FTableName(std::move(ATableName)), FKeyFieldName(std::move(AKeyFieldName))
{
}

bool TRecordFinder::RecordExists(const QString& AFieldNames, const QVariant& AFieldValues, int AKey,
                                 const IRecordGettable* AObject)
{
    const QStringList names = AFieldNames.split(u';');
    const QVariantList values = names.size() == 1 ? QVariantList{AFieldValues} : AFieldValues.toList();
    QStringList conditions;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QVariant value = i < values.size() ? values[i] : QVariant();
        if (IsNullValue(value))
            conditions << u'(' + names[i] + QStringLiteral(" IS NULL)");
        else
            conditions << u'(' + names[i] + u'=' + FConn.VarToSQL(value) + u')';
    }
    QString where = conditions.join(QStringLiteral(" AND "));
    const auto excludeKey = [&](int AK) {
        where += QStringLiteral(" AND (") + FKeyFieldName + QStringLiteral("<>") + FConn.IntToSQL(AK) + u')';
    };
    if (AKey != InvalidID)
        excludeKey(AKey);
    if (AObject && AObject->GetKey() != AKey && AObject->GetKey() != InvalidID)
        excludeKey(AObject->GetKey());
    return TDataGateway::ExistsByWhere(FConn, FTableName, where, QStringLiteral("*"));
}
