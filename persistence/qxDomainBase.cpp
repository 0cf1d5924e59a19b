/*
 * Implements domain objects that read and write their values through the fields of a data-set
 * holder, and the class metadata that derives table and column names. Construction either has the
 * class's data mapper supply the holder or wraps one passed in, then initialises or decodes it and
 * registers the field handlers last, so that filling the object doesn't set them off. Saving,
 * deleting and their checks go back to the mapper. The object puts its own handlers into the data
 * set, so they must be taken out again before it lets go of the holder.
 */
#include "qxDomainBase.h"

#include "PersistenceLog.h"
#include "qxDataMapperBase.h"
#include "qxDataSchema.h"
#include "qxDateUtils.h"
#include "qxDBUtils.h"
#include "qxException.h"
#include "qxRSStore.h"

#include <algorithm>

using TqxUtils::InvalidID;

namespace {

QString SchemaTablePrefix()
{
    // Without a registered schema class there is no schema, and the names are built without a
    // prefix.
    const TqxDataSchema* schema = TqxDataSchema::Sole();
    return schema ? schema->TableNamePrefix() : QString();
}

QString SchemaFieldPrefix()
{
    const TqxDataSchema* schema = TqxDataSchema::Sole();
    return schema ? schema->FieldNamePrefix() : QString();
}

// The domain object's own memento: an offline clone of the record.
class TDomainMemento : public IDomainMemento {
public:
    explicit TDomainMemento(TDomainObjectPtr AState) : FState(std::move(AState)) {}
    void RestoreTo(TDomainObject& AObject) override
    {
        // Both holders are dereferenced, so the object being restored must still have one.
        TDataMapper::CopyDataHolder(*FState->DataHolder(), *AObject.DataHolder(), false);
    }

private:
    TDomainObjectPtr FState;
};

}  // namespace

// BeforeDestruction has to run ahead of delete: at that point the derived parts of the object
// still exist, whereas in ~TDomainObject they are already gone.
void TDomainObjectDeleter::operator()(TDomainObject* AObject) const
{
    if (!AObject)
        return;
    AObject->BeforeDestruction();
    delete AObject;
}

// A class counts as inheriting from itself. Classes are compared by address, so each needs exactly
// one meta object.
bool TDomainMeta::InheritsFrom(TDomainClass AOther) const
{
    for (TDomainClass cls = this; cls; cls = cls->ClassParent())
        if (cls == AOther)
            return true;
    return false;
}

// Keeps built names in a small cache per thread, which needs no lock. The prefix is part of the
// match, so a schema with another prefix gets a newly built name instead of the old one.
QString TDomainMeta::KeptName(TKeptName ASlot, const QString& APrefix, QString (*AMake)(const TDomainMeta&)) const
{
    struct TEntry {
        const TDomainMeta* Meta = nullptr;
        TKeptName Slot = knTable;
        QString ClassName, Prefix, Name;
    };
    // A few classes take turns in one save (a record, its folder link, its reminders).
    thread_local TEntry kept[8];
    thread_local unsigned next = 0;
    for (TEntry& entry : kept)
        if (entry.Meta == this && entry.Slot == ASlot && entry.Prefix == APrefix && entry.ClassName == FClassName)
            return entry.Name;
    // Entries are reused in turn: the ninth name built on a thread replaces the first.
    TEntry& entry = kept[next++ % std::size(kept)];
    // The name is made before the entry is changed, so if AMake throws, the old entry stays whole.
    entry.Name = AMake(*this);
    entry.Meta = this;
    entry.Slot = ASlot;
    entry.ClassName = FClassName;
    entry.Prefix = APrefix;
    return entry.Name;
}

QString TDomainMeta::GetTableName() const
{
    // AMake is a plain function pointer, so the lambda can't capture the prefix and asks the
    // schema for it again.
    return KeptName(knTable, SchemaTablePrefix(),
                    [](const TDomainMeta& AMeta) { return SchemaTablePrefix() + AMeta.GetTableNameWithoutPrefix(); });
}

// Drops the first letter whatever it is: "TUser" gives "User".
QString TDomainMeta::GetTableNameWithoutPrefix() const { return FClassName.mid(1); }

QString TDomainMeta::GetActualTableName() const { return GetTableName(); }

QString TDomainMeta::GetPhysicalTableName() const { return QStringLiteral("T_") + GetTableNameWithoutPrefix(); }

QString TDomainMeta::GetKeyFieldName() const
{
    return KeptName(knKey, SchemaFieldPrefix(),
                    [](const TDomainMeta&) { return SchemaFieldPrefix() + QStringLiteral("ID"); });
}

QString TDomainMeta::GetNameFieldName() const
{
    return KeptName(knName, SchemaFieldPrefix(),
                    [](const TDomainMeta&) { return SchemaFieldPrefix() + QStringLiteral("Name"); });
}

// Builds a temporary object for the key just to read its name, which adds up when called in a
// loop.
QString TDomainMeta::GetDomainObjectName(int AKey) const { return Create(AKey, false)->Name(); }

QString TDomainMeta::GetDomainObjectDisplayName(int AKey) const { return Create(AKey, false)->DisplayName(); }

TDomainClass TDomainObject::ClassType()
{
    // Built on the first call and kept, so its address is stable for InheritsFrom. The null parent
    // ends the walk up the classes.
    static const TDomainMetaOf<TDomainObject> meta(QStringLiteral("TDomainObject"), nullptr);
    return &meta;
}

TDomainObject::TDomainObject() = default;

TDomainObject::~TDomainObject()
{
    // An object freed without its deleter still tells its listeners and lets go of the holder's events.
    if (!FBeforeDestructionDone) {
        FBeforeDestructionDone = true;
        FFreeListeners.Call(*this);
    }
    ReleaseHolder();
}

void TDomainObject::BeforeDestruction()
{
    if (FBeforeDestructionDone)
        return;
    // Set before the listeners run, so neither a second call nor the destructor notifies them
    // again.
    FBeforeDestructionDone = true;
    // ConstructOver registers no observers for a read-only object, so there is nothing to undo.
    if (!FReadOnly)
        RegisterObservers(false);
    FFreeListeners.Call(*this);
}

// A wrapped holder may be shared and outlive this object, so the handlers pointing here are
// removed first. The registrations go before the holder because they keep bare pointers to its
// fields.
void TDomainObject::ReleaseHolder()
{
    if (TqxDataSet* dataSet = HolderDataSet()) {
        // The earlier handler is put back only while ours is still installed; otherwise this would
        // throw out a handler set later by someone else.
        if (FHookedAfterScroll && dataSet->AfterScroll == TDataSetNotifyEvent(this, &TDomainObject::HolderAfterScroll))
            dataSet->AfterScroll = FOldDataHolderAfterScroll;
        const TFieldNotifyEvent dispatcher(this, &TDomainObject::FieldChanged);
        for (const auto& field : dataSet->Fields())
            if (field->OnChange == dispatcher)
                field->OnChange = nullptr;
    }
    FHookedAfterScroll = false;
    FFieldOnChangeInfos.reset();
    FFieldValueChangedListeners.reset();
    FDataHolder.reset();
}

TqxDataSet* TDomainObject::HolderDataSet() const { return FDataHolder ? &FDataHolder->DataSet() : nullptr; }

void TDomainObject::ConstructForKey(int AKey, bool AOnline)
{
    InitFields();
    TDataMapper::GetDataMapper(DomainClassType())->Get(AKey, *this, AOnline);
    if (IsNew())
        InitNew();
    else
        DecodeDataHolder();
    FOwnsDataHolder = true;
    // Initialising or decoding may write to fields; a freshly built object still has to count as
    // unmodified.
    SetModified(false);
    FPreGeneratedKey = InvalidID;
    RegisterFieldOnChanges();
    RegisterObservers(true);
}

// Works in two modes. An owning object loads its own record by the key found in the passed holder
// and copies the passed values over it. Otherwise it shares the holder itself and follows the data
// set from row to row.
void TDomainObject::ConstructOver(IDataSetSourcePtr ADataHolder, bool AOwnsDataHolder, bool AOnline,
                                  bool ADecodeDataHolder, bool AReadOnly)
{
    FReadOnly = AReadOnly;
    InitFields();
    if (AOwnsDataHolder) {
        const TDomainClass cls = DomainClassType();
        const TqxField* keyField = ADataHolder->DataSet().FindField(cls->GetKeyFieldName());
        // A missing or null key column becomes InvalidID, the value that stands for no key
        // throughout.
        const int key = keyField && !keyField->IsNull() ? keyField->AsInteger() : InvalidID;
        TDataMapper::GetDataMapper(cls)->Get(key, *this, AOnline);
        TDataMapper::CopyDataHolder(*ADataHolder, *FDataHolder, true);
    } else {
        FDataHolder = std::move(ADataHolder);
        HookAfterScroll();
    }
    // Without a current row there is nothing to initialise or decode.
    if (IsEffective()) {
        // A read-only object skips InitNew even over a new record and goes on to the decode
        // branch.
        if (!AReadOnly && IsNew())
            InitNew();
        else if (ADecodeDataHolder)
            DecodeDataHolder();
    }
    FOwnsDataHolder = AOwnsDataHolder;
    // A read-only object leaves the modified flag alone, since the data set may hold someone
    // else's pending edit.
    if (!AReadOnly)
        SetModified(false);
    FPreGeneratedKey = InvalidID;
    if (!AReadOnly) {
        RegisterFieldOnChanges();
        RegisterObservers(true);
    }
}

void TDomainObject::ConstructCopy(TDomainObject& ASource, bool AOnline)
{
    // Decoding is switched off here; the source hands over its further state through
    // AssignOtherInfo instead.
    ConstructOver(ASource.DataHolder(), true, AOnline, false, false);
    AssignOtherInfo(ASource);
}

void TDomainObject::HookAfterScroll()
{
    TqxDataSet& dataSet = FDataHolder->DataSet();
    // Saved for two uses: HolderAfterScroll calls it first, and ReleaseHolder puts it back.
    FOldDataHolderAfterScroll = dataSet.AfterScroll;
    dataSet.AfterScroll = TDataSetNotifyEvent(this, &TDomainObject::HolderAfterScroll);
    FHookedAfterScroll = true;
}

void TDomainObject::HolderAfterScroll(TqxDataSet& ADataSet)
{
    if (FOldDataHolderAfterScroll)
        FOldDataHolderAfterScroll(ADataSet);
    if (FDataHolder)
        DataHolderScrolled();
    // The pre-generated key belonged to the row just left, so it is dropped before the listeners
    // look at the new row.
    FPreGeneratedKey = InvalidID;
    FDataSetAfterScrollListeners.Call(*this);
}

int TDomainObject::Key() const { return GetIDValue(GetKeyFieldName()); }

void TDomainObject::SetKey(int AValue) { SetIDValue(GetKeyFieldName(), AValue); }

QString TDomainObject::GetName() const { return FieldByName(DomainClassType()->GetNameFieldName()).AsString(); }

void TDomainObject::SetName(const QString& AValue)
{
    FieldByName(DomainClassType()->GetNameFieldName()).SetAsString(AValue);
}

QString TDomainObject::DisplayName() const
{
    const QString name = Name();
    // The replacement text is for display only; Name still returns the empty string.
    return name.isEmpty() ? TqxRSStore::Sole().Get(QStringLiteral("NoName")) : name;
}

bool TDomainObject::GetModified() const { return FDataHolder && FDataHolder->DataSet().Modified(); }

void TDomainObject::SetModified(bool AValue)
{
    if (FDataHolder)
        FDataHolder->DataSet().SetModified(AValue);
}

// Clears the key column and forgets any pre-generated key. The other columns keep their values.
void TDomainObject::SetAsNew()
{
    SetKey(InvalidID);
    FPreGeneratedKey = InvalidID;
}

void TDomainObject::DomainInserted(TDomainObject*) {}
void TDomainObject::DomainUpdated(TDomainObject*) {}
void TDomainObject::DomainDeleted(TDomainObject*) {}

void TDomainObject::SetDataHolder(IDataSetSourcePtr ADataHolder) { FDataHolder = std::move(ADataHolder); }

void TDomainObject::PrepareForSave() { EnsureEditMode(); }

void TDomainObject::BeforeSave() { EnsureEditMode(); }

void TDomainObject::EncodeDataHolder() {}
void TDomainObject::DecodeDataHolder() {}

void TDomainObject::GetFieldValue(const QString& AFieldName, QVariant& AValue) const
{
    AValue = FieldByName(AFieldName).Value();
}

void TDomainObject::Save() { TDataMapper::GetDataMapper(DomainClassType())->Save(*this); }

void TDomainObject::CheckForSave() { TDataMapper::GetDataMapper(DomainClassType())->CheckForSave(*this); }

void TDomainObject::Delete()
{
    // A new record has no stored row to delete, so the mapper isn't called.
    if (!IsNew())
        TDataMapper::GetDataMapper(DomainClassType())->Delete(*this);
}

void TDomainObject::CheckForDelete()
{
    if (!IsNew())
        TDataMapper::GetDataMapper(DomainClassType())->CheckForDelete(*this);
}

// Swallows every exception and only logs it. The caller can't tell that the save failed and must
// use Save where that matters.
void TDomainObject::SafeSave()
{
    try {
        Save();
    } catch (...) {
        qCWarning(lcPersistence) << "A" << DomainClassType()->ClassName()
                                 << "record was not saved:" << ExceptionMessage(std::current_exception());
    }
}

bool TDomainObject::IsEffective() const
{
    const TqxDataSet* dataSet = HolderDataSet();
    if (!dataSet)
        return false;
    // Bof and Eof together mean an empty set. The state is tested first because a row being
    // inserted into an empty set already counts.
    return dataSet->State() == dsEdit || dataSet->State() == dsInsert || !(dataSet->Bof() && dataSet->Eof());
}

void TDomainObject::EnsureEditMode()
{
    TqxDataSet* dataSet = HolderDataSet();
    // A data set that can't be modified is left as it is, without an error.
    if (dataSet && dataSet->State() != dsEdit && dataSet->State() != dsInsert && dataSet->CanModify())
        dataSet->Edit();
}

// AConnect receives null when there is no holder. If connecting raises the modified flag, it is
// taken back, but a flag that was already set stays, so a real edit isn't forgotten.
void TDomainObject::BindToDataSource(const std::function<void(TqxDataSet* ADataSet)>& AConnect)
{
    TqxDataSet* dataSet = FDataHolder ? &FDataHolder->DataSet() : nullptr;
    const bool wasModified = dataSet && dataSet->Modified();
    AConnect(dataSet);
    if (dataSet && !wasModified)
        dataSet->SetModified(false);
}

TDomainObjectPtr TDomainObject::Clone(bool AOnline)
{
    // Affects the source too: by default it goes into edit mode if its data set allows that.
    PrepareForSave();
    TDomainObjectPtr copy = DomainClassType()->CreateCopy(*this, AOnline);
    copy->EnsureLoadOtherInfo();
    return copy;
}

IDomainMementoPtr TDomainObject::Backup() { return std::make_shared<TDomainMemento>(Clone(false)); }

void TDomainObject::Restore(const IDomainMementoPtr& AMemento) { AMemento->RestoreTo(*this); }

// Lets the data set's own Locate compare the values. It works on a clone so that the Post doesn't
// end this object's pending edit.
bool TDomainObject::Match(const QString& AKeyFields, const QVariant& AKeyValues)
{
    TDomainObjectPtr clone = Clone(false);
    TqxDataSet& dataSet = clone->DataHolder()->DataSet();
    // Posted even when unmodified: the clone's edit holds the values to compare.
    if (dataSet.State() == dsEdit || dataSet.State() == dsInsert)
        dataSet.Post();
    return dataSet.Locate(AKeyFields, AKeyValues, 0);
}

// A field has one OnChange slot, and this replaces what was in it. Hooking the same field again is
// harmless, as both kinds of registration go through FieldChanged.
void TDomainObject::HookField(TqxField& AField)
{
    AField.OnChange = TFieldNotifyEvent(this, &TDomainObject::FieldChanged);
}

void TDomainObject::RegisterFieldOnChange(const QString& AFieldName, const TFieldOnChangeProc& AFieldOnChange)
{
    TqxField& field = FieldByName(AFieldName);
    if (!FFieldOnChangeInfos)
        FFieldOnChangeInfos = std::make_unique<TFieldOnChangeInfos>();
    // Registering the same handler twice makes it run twice, and each unregister removes one
    // entry.
    FFieldOnChangeInfos->Infos.push_back({&field, AFieldOnChange});
    HookField(field);
}

void TDomainObject::UnRegisterFieldOnChange(const QString& AFieldName, const TFieldOnChangeProc& AFieldOnChange)
{
    if (!FFieldOnChangeInfos)
        return;
    const TqxField* field = HolderDataSet() ? HolderDataSet()->FindField(AFieldName) : nullptr;
    auto& infos = FFieldOnChangeInfos->Infos;
    auto it = std::find_if(infos.begin(), infos.end(), [&](const TFieldOnChangeInfo& AInfo) {
        return AInfo.Field == field && AInfo.FieldOnChange == AFieldOnChange;
    });
    // The field stays hooked, since other handlers or value listeners may still depend on it.
    if (it != infos.end())
        infos.erase(it);
}

// While one handler of the pair runs, FieldChanged skips the other. This stops two fields that
// compute each other from calling back and forth.
void TDomainObject::RegisterMutexFieldOnChanges(const TFieldOnChangeProc& AFieldOnChange1,
                                                const TFieldOnChangeProc& AFieldOnChange2)
{
    if (!FFieldOnChangeInfos)
        FFieldOnChangeInfos = std::make_unique<TFieldOnChangeInfos>();
    FFieldOnChangeInfos->MutexPairs.emplace_back(AFieldOnChange1, AFieldOnChange2);
}

void TDomainObject::UnRegisterMutexFieldOnChanges(const TFieldOnChangeProc& AFieldOnChange1,
                                                  const TFieldOnChangeProc& AFieldOnChange2)
{
    if (!FFieldOnChangeInfos)
        return;
    auto& pairs = FFieldOnChangeInfos->MutexPairs;
    // The pair is found only in the order it was registered: (A, B) is not removed by asking for
    // (B, A).
    const auto it = std::find(pairs.begin(), pairs.end(), std::make_pair(AFieldOnChange1, AFieldOnChange2));
    if (it != pairs.end())
        pairs.erase(it);
}

void TDomainObject::AddFieldValueChangedListener(const QString& AFieldName, std::function<void()> AProc)
{
    TqxField& field = FieldByName(AFieldName);
    if (!FFieldValueChangedListeners)
        FFieldValueChangedListeners = std::make_unique<QHash<QString, std::vector<std::function<void()>>>>();
    (*FFieldValueChangedListeners)[field.FieldName().toUpper()].push_back(std::move(AProc));
    HookField(field);
}

// Runs the registered handlers for the field first, then its value listeners. A disable count
// above zero silences both.
void TDomainObject::FieldChanged(TqxField& AField)
{
    if (FDisableFieldOnChangeCount > 0)
        return;
    if (FFieldOnChangeInfos) {
        // A copy: a handler may register or unregister others.
        const std::vector<TFieldOnChangeInfo> infos = FFieldOnChangeInfos->Infos;
        for (const TFieldOnChangeInfo& info : infos) {
            // The registrations are tested again in each round because a handler may have released
            // them. A handler unregistered during the loop still gets its turn, as it is in the
            // copy.
            if (info.Field != &AField || !FFieldOnChangeInfos)
                continue;
            auto& disabled = FFieldOnChangeInfos->DisabledFieldOnChanges;
            if (disabled.IndexOf(info.FieldOnChange) >= 0)
                continue;
            // For a pair (A, B), running A puts B on the disabled list. If A then writes the field
            // B listens to, the nested FieldChanged passes over B, and B can't overwrite what A
            // started from.
            std::vector<TFieldOnChangeProc> partners;
            for (const auto& [first, second] : FFieldOnChangeInfos->MutexPairs) {
                if (first == info.FieldOnChange)
                    partners.push_back(second);
                else if (second == info.FieldOnChange)
                    partners.push_back(first);
            }
            for (const TFieldOnChangeProc& p : partners)
                disabled.Add(p);
            // Done in a destructor so that the partners are enabled again even when the handler
            // throws.
            struct TReEnable {
                TDomainObject* Self;
                const std::vector<TFieldOnChangeProc>& Partners;
                ~TReEnable()
                {
                    if (Self->FFieldOnChangeInfos)
                        for (const TFieldOnChangeProc& p : Partners)
                            Self->FFieldOnChangeInfos->DisabledFieldOnChanges.Remove(p);
                }
            } reEnable{this, partners};
            info.FieldOnChange();
        }
    }
    if (FFieldValueChangedListeners) {
        // QHash::value returns a copy, so a listener may add others while the loop runs; a field
        // without listeners gives an empty list.
        const auto listeners = FFieldValueChangedListeners->value(AField.FieldName().toUpper());
        for (const auto& listener : listeners)
            listener();
    }
}

void TDomainObject::RegisterDataSetAfterScroll(const TDomainNotifyEvent& AEvent)
{
    FDataSetAfterScrollListeners.Add(AEvent);
}

void TDomainObject::UnRegisterDataSetAfterScroll(const TDomainNotifyEvent& AEvent)
{
    FDataSetAfterScrollListeners.Remove(AEvent);
}

void TDomainObject::FreeNotification(const TDomainNotifyEvent& AEvent) { FFreeListeners.Add(AEvent); }

void TDomainObject::RemoveFreeNotification(const TDomainNotifyEvent& AEvent) { FFreeListeners.Remove(AEvent); }

TqxField& TDomainObject::FieldByName(const QString& AFieldName) const
{
    // Without a holder no column exists, so the caller gets a field-not-found error instead of a
    // null dereference.
    if (!FDataHolder)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(AFieldName));
    return FDataHolder->DataSet().FieldByName(AFieldName);
}

TDateTime TDomainObject::GetDateTimeValue(const QString& AFieldName) const
{
    const TqxField& field = FieldByName(AFieldName);
    return field.IsNull() ? TDateUtils::NullDateTime : field.AsDateTime();
}

TDateTime TDomainObject::GetDateValue(const QString& AFieldName) const
{
    return DatePart(GetDateTimeValue(AFieldName));
}

void TDomainObject::SetDateTimeValue(const QString& AFieldName, TDateTime AValue)
{
    TqxField& field = FieldByName(AFieldName);
    // Stores the null date as a null column, which GetDateTimeValue turns back into NullDateTime.
    if (TDBUtils::IsNullDateTime(AValue))
        field.Clear();
    else
        field.SetAsDateTime(AValue);
}

void TDomainObject::SetDateValue(const QString& AFieldName, TDateTime AValue)
{
    // Only a real value is cut to its date; the null marker has to reach SetDateTimeValue
    // unchanged to be recognised there.
    SetDateTimeValue(AFieldName, TDBUtils::IsNullDateTime(AValue) ? AValue : DatePart(AValue));
}

int TDomainObject::GetIDValue(const QString& AFieldName) const
{
    const TqxField& field = FieldByName(AFieldName);
    return field.IsNull() ? InvalidID : field.AsInteger();
}

void TDomainObject::SetIDValue(const QString& AFieldName, int AValue)
{
    TqxField& field = FieldByName(AFieldName);
    // Counterpart of GetIDValue: InvalidID is never written as a number but stored as null, and
    // null reads back as InvalidID.
    if (AValue == InvalidID)
        field.Clear();
    else
        field.SetAsInteger(AValue);
}
