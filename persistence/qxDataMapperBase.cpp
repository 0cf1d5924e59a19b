#include "qxDataMapperBase.h"

#include "qxDataGateway.h"
#include "qxDataSchema.h"
#include "qxDomainBase.h"
#include "qxDomainNotificationMgr.h"
#include "UIUtils.h"
#include "qxForms.h"
#include "qxFormat.h"
#include "qxMessageForm.h"
#include "qxPluggableSole.h"
#include "qxRSStore.h"
#include "qxValueUtils.h"

#include <QApplication>
#include <QHash>
#include <QStringList>
#include <QThread>
#include <exception>
#include <mutex>

using TqxUtils::InvalidID;

namespace {

class TDataMapperSource : public IDataMapperSource {
public:
    explicit TDataMapperSource(std::unique_ptr<TDataMapper> mapper) : FDataMapper(std::move(mapper)) {}
    TDataMapper& DataMapper() override { return *FDataMapper; }
    void Get(int key, TDomainObject& object, bool online) override { FDataMapper->Get(key, object, online); }
    void Save(TDomainObject& object) override { FDataMapper->Save(object); }
    void Delete(TDomainObject& object) override { FDataMapper->Delete(object); }
    void CheckForSave(TDomainObject& object) override { FDataMapper->CheckForSave(object); }
    void CheckForDelete(TDomainObject& object) override { FDataMapper->CheckForDelete(object); }
    bool CanDelete(TDomainObject& object) override { return FDataMapper->CanDelete(object); }
    void CopyDataHolder(IDataSetSource& source, IDataSetSource& dest, bool copyOnlyModifiedFields) override
    {
        TDataMapper::CopyDataHolder(source, dest, copyOnlyModifiedFields);
    }

private:
    std::unique_ptr<TDataMapper> FDataMapper;
};

struct TMapperTable {
    std::mutex Lock;
    QHash<QString, TMapperRegistry::TDataMapperClass> Classes;  // keys in upper case
    TMapperRegistry::TDataMapperClass Default;
};

TMapperTable& MapperTable()
{
    static TMapperTable table;
    return table;
}

TqxPluggableSole<TKeyGeneratorBase>& KeyGeneratorSole()
{
    static TqxPluggableSole<TKeyGeneratorBase> sole;
    return sole;
}

void CopyField(const TqxField& source, TqxField& dest)
{
    if (source.IsNull())
        dest.Clear();
    else
        dest.SetValue(source.Value());
}

bool SameNonNull(const TqxField& a, const TqxField& b)
{
    return !a.IsNull() && !b.IsNull() && TqxUtils::SafeVarSameValue(a.Value(), b.Value());
}

// Column i to column i, or by name when the two have different columns; `skip` leaves a source column out.
template <class Skip>
void CopyColumns(IDataSetSource& source, IDataSetSource& dest, Skip skip)
{
    TqxDataSet& from = source.DataSet();
    TqxDataSet& to = dest.DataSet();
    if (from.FieldCount() != to.FieldCount()) {
        TDataSetUtils::CopyDataSetValues(from, to);
        return;
    }
    for (int i = 0; i < from.FieldCount(); ++i) {
        const TqxField& s = from.Fields()[i];
        TqxField& d = to.Fields()[i];
        if (SameNonNull(s, d) || skip(s))
            continue;
        CopyField(s, d);
    }
}

// A holder whose data set writes posted rows itself is posted and edited again; answers false for the others.
bool PostOnlineHolder(TqxConnectionBase& conn, IDataSetSource& holder)
{
    if (!conn.IsOnlineDataSet(holder))
        return false;
    holder.Post();
    holder.Edit();
    return true;
}

// The record's own writes and the save's DecodeDataHolder run however the write ends.
template <class F>
void WithDecodeAfter(TDomainObject& object, F&& write)
{
    try {
        write();
    } catch (...) {
        object.DecodeDataHolder();
        throw;
    }
    object.DecodeDataHolder();
}

// `work` runs behind the library's message form (information, no buttons, owned by the active form), from its
// timer once it shows, under the busy cursor. An error of the work closes the form and reaches the caller: left to
// the form, it would be reported and the work run again behind a window the user cannot close. Off the main thread
// (a background job's save), or without windows, the work just runs.
void RunBehindWaitMessage(const QString& message, const std::function<void()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(app) || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    std::exception_ptr error;
    ShowMessageForm(TUIUtils::GetOwner(nullptr, TUIUtils::aoActiveForm), message, TMsgDlgType::mtInformation, {},
                    [&](TqxMessageForm* form, bool&, int&) {
                        TUIUtils::TBusyCursor busy;
                        form->setCursor(Qt::WaitCursor);
                        Application::ProcessMessages();
                        try {
                            work();
                        } catch (...) {
                            error = std::current_exception();
                        }
                    });
    if (error)
        std::rethrow_exception(error);
}

}  // namespace

IDataMapperSourcePtr TDataMapper::GetDataMapper(TDomainClass domainClass)
{
    return std::make_shared<TDataMapperSource>(TMapperRegistry::GetMapperClass(domainClass)());
}

void TDataMapper::CopyDataHolder(IDataSetSource& source, IDataSetSource& dest, bool copyOnlyModifiedFields)
{
    CopyColumns(source, dest, [&](const TqxField& s) { return copyOnlyModifiedFields && !s.IsModified(); });
}

void TDataMapper::Get(int key, TDomainObject& object, bool online)
{
    const TDomainClass cls = object.DomainClassType();
    IDataSetSourcePtr holder;
    if (key == InvalidID) {
        holder = GetConnection().CreateDataHolder(cls->GetActualTableName(), online);
        holder->Insert();
    } else {
        holder = TDataGateway::Find(GetConnection(), cls->GetTableName(), cls->GetKeyFieldName(), key,
                                    online ? dstOnline : dstOffline);
        if (holder->Eof())
            holder->Insert();
        else
            holder->Edit();
    }
    object.SetDataHolder(std::move(holder));
}

void TDataMapper::AssignKey(TDomainObject& object)
{
    const TDomainClass cls = object.DomainClassType();
    if (object.PreGeneratedKey() == InvalidID) {
        object.SetKey(TKeyGeneratorBase::Sole()->NextID(cls->GetTableName(), cls->GetKeyFieldName()));
    } else {
        object.SetKey(object.PreGeneratedKey());
        object.SetPreGeneratedKey(InvalidID);
    }
}

void TDataMapper::DoSave(TDomainObject& object, QString& waitMessage, std::function<void()>& doBeforeCommitTrans)
{
    Q_UNUSED(waitMessage);
    Q_UNUSED(doBeforeCommitTrans);
    if (object.IsNew())
        DoInsert(object);
    else
        DoUpdate(object);
}

void TDataMapper::DoInsert(TDomainObject& object)
{
    AssignKey(object);
    WithDecodeAfter(object, [&] {
        object.EncodeDataHolder();
        IDataSetSource& holder = *object.DataHolder();
        if (PostOnlineHolder(GetConnection(), holder))
            return;
        IDataSetSourcePtr row = GetConnection().CreateDataHolder(object.DomainClassType()->GetActualTableName(), true);
        row->Insert();
        CopyDataHolder(holder, *row, false);
        row->Post();
    });
}

void TDataMapper::DoUpdate(TDomainObject& object)
{
    WithDecodeAfter(object, [&] {
        object.EncodeDataHolder();
        IDataSetSource& holder = *object.DataHolder();
        if (PostOnlineHolder(GetConnection(), holder))
            return;
        const TDomainClass cls = object.DomainClassType();
        IDataSetSourcePtr row = TDataGateway::Find(GetConnection(), cls->GetActualTableName(),
                                                   cls->GetKeyFieldName(), object.Key(), dstOnline);
        // Editing an empty data set would insert: a row deleted meanwhile must not come back half-filled.
        if (row->Eof())
            throw EqxDBException(
                TqxRSStore::Sole().Get(QStringLiteral("RecordHasDeletedByOtherUser")));
        row->Edit();
        CopyDataHolder(holder, *row, true);
        row->Post();
    });
}

void TDataMapper::DoDelete(TDomainObject& object)
{
    const TDomainClass cls = object.DomainClassType();
    ExecuteNonQuery(Format(QStringLiteral("DELETE FROM %s WHERE %s = %d"),
                           {cls->GetActualTableName(), cls->GetKeyFieldName(), object.Key()}));
}

void TDataMapper::Save(TDomainObject& object)
{
    TqxConnectionBase& conn = GetConnection();
    const bool wasNew = object.IsNew();
    const int preGeneratedKey = object.PreGeneratedKey();
    bool committed = false;
    BeginTrans();
    try {
        object.PrepareForSave();
        object.BeforeSave();
        QString waitMessage;
        std::function<void()> doBeforeCommitTrans;
        DoSave(object, waitMessage, doBeforeCommitTrans);
        if (waitMessage.isEmpty()) {
            if (doBeforeCommitTrans)
                doBeforeCommitTrans();
            CommitTrans();
        } else {
            FDoBeforeCommitTrans = std::move(doBeforeCommitTrans);
            RunBehindWaitMessage(waitMessage, [&] {
                if (FDoBeforeCommitTrans)
                    FDoBeforeCommitTrans();
                CommitTrans();
            });
        }
        committed = true;
        // An offline holder's data set was never written itself: without this, each later update would write
        // earlier changes again over whatever other users saved since.
        object.DataHolder()->DataSet().MarkRowStored();
        object.SetModified(false);
        object.EnsureEditMode();
    } catch (...) {
        // Once committed there is nothing of ours left to roll back; rolling back then would end a caller's
        // transaction instead.
        if (!committed) {
            try {
                RollbackTrans();
            } catch (...) {
            }
            // The key the insert gave the record was never stored: the retry must insert again.
            if (wasNew) {
                object.SetKey(InvalidID);
                object.SetPreGeneratedKey(preGeneratedKey);
            }
        }
        object.EnsureEditMode();
        throw;
    }
    if (wasNew)
        TDomainNotificationMgr::Sole().DomainInserted(&object, &conn);
    else
        TDomainNotificationMgr::Sole().DomainUpdated(&object, &conn);
}

void TDataMapper::Delete(TDomainObject& object)
{
    TqxConnectionBase& conn = GetConnection();
    BeginTrans();
    try {
        DoDelete(object);
        CommitTrans();
    } catch (...) {
        try {
            RollbackTrans();
        } catch (...) {
        }
        throw;
    }
    TDomainNotificationMgr::Sole().DomainDeleted(&object, &conn);
}

void TDataMapper::CheckForSave(TDomainObject& object)
{
    object.PrepareForSave();
    if (TqxDataSchema* schema = TqxDataSchema::Sole()) {
        const TDomainClass cls = object.DomainClassType();
        TRecordFinder finder(GetConnection(), cls->GetTableName(), cls->GetKeyFieldName());
        schema->Check(object, &finder);
    }
}

bool TDataMapper::CanDelete(TDomainObject& object)
{
    try {
        CheckForDelete(object);
        return true;
    } catch (...) {
        return false;
    }
}

void TMapperRegistry::RegisterMapperClass(TDomainClass domainClass, TDataMapperClass mapperClass)
{
    TMapperTable& table = MapperTable();
    std::lock_guard guard(table.Lock);
    table.Classes.insert(domainClass->ClassName().toUpper(), std::move(mapperClass));
}

void TMapperRegistry::RegisterDefaultMapperClass(TDataMapperClass defaultMapperClass)
{
    TMapperTable& table = MapperTable();
    std::lock_guard guard(table.Lock);
    table.Default = std::move(defaultMapperClass);
}

TMapperRegistry::TDataMapperClass TMapperRegistry::GetMapperClass(TDomainClass domainClass)
{
    TMapperTable& table = MapperTable();
    std::lock_guard guard(table.Lock);
    TDataMapperClass found = table.Classes.value(domainClass->ClassName().toUpper(), table.Default);
    if (!found)
        throw EqxDBException(QStringLiteral("No data mapper is registered for %1").arg(domainClass->ClassName()));
    return found;
}

void TKeyGeneratorBase::RegisterSoleFactory(TFactory factory)
{
    KeyGeneratorSole().Register(std::move(factory));
}

TKeyGeneratorBase* TKeyGeneratorBase::Sole(bool create)
{
    if (create && !KeyGeneratorSole().Registered())
        throw EqxDBException(QStringLiteral("No key generator is registered"));
    return KeyGeneratorSole().Get(create);
}

TRecordFinder::TRecordFinder(TqxConnectionBase& conn, QString tableName, QString keyFieldName)
    : FConn(conn), FTableName(std::move(tableName)), FKeyFieldName(std::move(keyFieldName))
{
}

bool TRecordFinder::RecordExists(const QString& fieldNames, const QVariant& fieldValues, int key,
                                 const IRecordGettable* object)
{
    const QStringList names = fieldNames.split(u';');
    const QVariantList values = names.size() == 1 ? QVariantList{fieldValues} : fieldValues.toList();
    QStringList conditions;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QVariant value = i < values.size() ? values[i] : QVariant();
        if (IsNullValue(value))
            conditions << u'(' + names[i] + QStringLiteral(" IS NULL)");
        else
            conditions << u'(' + names[i] + u'=' + FConn.VarToSQL(value) + u')';
    }
    QString where = conditions.join(QStringLiteral(" AND "));
    const auto excludeKey = [&](int k) {
        where += QStringLiteral(" AND (") + FKeyFieldName + QStringLiteral("<>") + FConn.IntToSQL(k) + u')';
    };
    if (key != InvalidID)
        excludeKey(key);
    if (object && object->GetKey() != key && object->GetKey() != InvalidID)
        excludeKey(object->GetKey());
    return TDataGateway::ExistsByWhere(FConn, FTableName, where, QStringLiteral("*"));
}
