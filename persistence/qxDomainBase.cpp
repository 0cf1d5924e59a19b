#include "qxDomainBase.h"

#include "qxDBUtils.h"
#include "qxDataMapperBase.h"
#include "qxDataSchema.h"
#include "qxDateUtils.h"
#include "qxRSStore.h"

#include <algorithm>

using TqxUtils::InvalidID;

namespace {

QString SchemaTablePrefix()
{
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
    explicit TDomainMemento(TDomainObjectPtr state) : FState(std::move(state)) {}
    void RestoreTo(TDomainObject& object) override
    {
        TDataMapper::CopyDataHolder(*FState->DataHolder(), *object.DataHolder(), false);
    }

private:
    TDomainObjectPtr FState;
};

}  // namespace

void TDomainObjectDeleter::operator()(TDomainObject* object) const
{
    if (!object)
        return;
    object->BeforeDestruction();
    delete object;
}

bool TDomainMeta::InheritsFrom(TDomainClass other) const
{
    for (TDomainClass cls = this; cls; cls = cls->ClassParent())
        if (cls == other)
            return true;
    return false;
}

QString TDomainMeta::GetTableName() const
{
    return SchemaTablePrefix() + GetTableNameWithoutPrefix();
}

QString TDomainMeta::GetTableNameWithoutPrefix() const
{
    return FClassName.mid(1);
}

QString TDomainMeta::GetActualTableName() const
{
    return GetTableName();
}

QString TDomainMeta::GetPhysicalTableName() const
{
    return QStringLiteral("T_") + GetTableNameWithoutPrefix();
}

QString TDomainMeta::GetKeyFieldName() const
{
    return SchemaFieldPrefix() + QStringLiteral("ID");
}

QString TDomainMeta::GetNameFieldName() const
{
    return SchemaFieldPrefix() + QStringLiteral("Name");
}

QString TDomainMeta::GetDomainObjectName(int key) const
{
    return Create(key, false)->Name();
}

QString TDomainMeta::GetDomainObjectDisplayName(int key) const
{
    return Create(key, false)->DisplayName();
}

TDomainClass TDomainObject::ClassType()
{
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
    FBeforeDestructionDone = true;
    if (!FReadOnly)
        RegisterObservers(false);
    FFreeListeners.Call(*this);
}

void TDomainObject::ReleaseHolder()
{
    if (TqxDataSet* dataSet = HolderDataSet()) {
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

TqxDataSet* TDomainObject::HolderDataSet() const
{
    return FDataHolder ? &FDataHolder->DataSet() : nullptr;
}

void TDomainObject::ConstructForKey(int key, bool online)
{
    InitFields();
    TDataMapper::GetDataMapper(DomainClassType())->Get(key, *this, online);
    if (IsNew())
        InitNew();
    else
        DecodeDataHolder();
    FOwnsDataHolder = true;
    SetModified(false);
    FPreGeneratedKey = InvalidID;
    RegisterFieldOnChanges();
    RegisterObservers(true);
}

void TDomainObject::ConstructOver(IDataSetSourcePtr dataHolder, bool ownsDataHolder, bool online,
                                  bool decodeDataHolder, bool readOnly)
{
    FReadOnly = readOnly;
    InitFields();
    if (ownsDataHolder) {
        const TDomainClass cls = DomainClassType();
        const TqxField* keyField = dataHolder->DataSet().FindField(cls->GetKeyFieldName());
        const int key = keyField && !keyField->IsNull() ? keyField->AsInteger() : InvalidID;
        TDataMapper::GetDataMapper(cls)->Get(key, *this, online);
        TDataMapper::CopyDataHolder(*dataHolder, *FDataHolder, true);
    } else {
        FDataHolder = std::move(dataHolder);
        HookAfterScroll();
    }
    if (IsEffective()) {
        if (!readOnly && IsNew())
            InitNew();
        else if (decodeDataHolder)
            DecodeDataHolder();
    }
    FOwnsDataHolder = ownsDataHolder;
    if (!readOnly)
        SetModified(false);
    FPreGeneratedKey = InvalidID;
    if (!readOnly) {
        RegisterFieldOnChanges();
        RegisterObservers(true);
    }
}

void TDomainObject::ConstructCopy(TDomainObject& source, bool online)
{
    ConstructOver(source.DataHolder(), true, online, false, false);
    AssignOtherInfo(source);
}

void TDomainObject::HookAfterScroll()
{
    TqxDataSet& dataSet = FDataHolder->DataSet();
    FOldDataHolderAfterScroll = dataSet.AfterScroll;
    dataSet.AfterScroll = TDataSetNotifyEvent(this, &TDomainObject::HolderAfterScroll);
    FHookedAfterScroll = true;
}

void TDomainObject::HolderAfterScroll(TqxDataSet& dataSet)
{
    if (FOldDataHolderAfterScroll)
        FOldDataHolderAfterScroll(dataSet);
    if (FDataHolder)
        DataHolderScrolled();
    FPreGeneratedKey = InvalidID;
    FDataSetAfterScrollListeners.Call(*this);
}

int TDomainObject::Key() const
{
    return GetIDValue(GetKeyFieldName());
}

void TDomainObject::SetKey(int value)
{
    SetIDValue(GetKeyFieldName(), value);
}

QString TDomainObject::GetName() const
{
    return FieldByName(DomainClassType()->GetNameFieldName()).AsString();
}

void TDomainObject::SetName(const QString& value)
{
    FieldByName(DomainClassType()->GetNameFieldName()).SetAsString(value);
}

QString TDomainObject::DisplayName() const
{
    const QString name = Name();
    return name.isEmpty() ? TqxRSStore::Sole().Get(QStringLiteral("NoName")) : name;
}

bool TDomainObject::GetModified() const
{
    return FDataHolder && FDataHolder->DataSet().Modified();
}

void TDomainObject::SetModified(bool value)
{
    if (FDataHolder)
        FDataHolder->DataSet().SetModified(value);
}

void TDomainObject::SetAsNew()
{
    SetKey(InvalidID);
    FPreGeneratedKey = InvalidID;
}

void TDomainObject::DomainInserted(TDomainObject*) {}
void TDomainObject::DomainUpdated(TDomainObject*) {}
void TDomainObject::DomainDeleted(TDomainObject*) {}

void TDomainObject::SetDataHolder(IDataSetSourcePtr dataHolder)
{
    FDataHolder = std::move(dataHolder);
}

void TDomainObject::PrepareForSave()
{
    EnsureEditMode();
}

void TDomainObject::BeforeSave()
{
    EnsureEditMode();
}

void TDomainObject::EncodeDataHolder() {}
void TDomainObject::DecodeDataHolder() {}

void TDomainObject::GetFieldValue(const QString& fieldName, QVariant& value) const
{
    value = FieldByName(fieldName).Value();
}

void TDomainObject::Save()
{
    TDataMapper::GetDataMapper(DomainClassType())->Save(*this);
}

void TDomainObject::CheckForSave()
{
    TDataMapper::GetDataMapper(DomainClassType())->CheckForSave(*this);
}

void TDomainObject::Delete()
{
    if (!IsNew())
        TDataMapper::GetDataMapper(DomainClassType())->Delete(*this);
}

void TDomainObject::CheckForDelete()
{
    if (!IsNew())
        TDataMapper::GetDataMapper(DomainClassType())->CheckForDelete(*this);
}

void TDomainObject::SafeSave()
{
    try {
        Save();
    } catch (...) {
    }
}

bool TDomainObject::IsEffective() const
{
    const TqxDataSet* dataSet = HolderDataSet();
    if (!dataSet)
        return false;
    return dataSet->State() == dsEdit || dataSet->State() == dsInsert || !(dataSet->Bof() && dataSet->Eof());
}

void TDomainObject::EnsureEditMode()
{
    TqxDataSet* dataSet = HolderDataSet();
    if (dataSet && dataSet->State() != dsEdit && dataSet->State() != dsInsert && dataSet->CanModify())
        dataSet->Edit();
}

TDomainObjectPtr TDomainObject::Clone(bool online)
{
    PrepareForSave();
    TDomainObjectPtr copy = DomainClassType()->CreateCopy(*this, online);
    copy->EnsureLoadOtherInfo();
    return copy;
}

IDomainMementoPtr TDomainObject::Backup()
{
    return std::make_shared<TDomainMemento>(Clone(false));
}

void TDomainObject::Restore(const IDomainMementoPtr& memento)
{
    memento->RestoreTo(*this);
}

bool TDomainObject::Match(const QString& keyFields, const QVariant& keyValues)
{
    TDomainObjectPtr clone = Clone(false);
    TqxDataSet& dataSet = clone->DataHolder()->DataSet();
    // Posted even when unmodified: the clone's edit holds the values to compare.
    if (dataSet.State() == dsEdit || dataSet.State() == dsInsert)
        dataSet.Post();
    return dataSet.Locate(keyFields, keyValues, 0);
}

void TDomainObject::HookField(TqxField& field)
{
    field.OnChange = TFieldNotifyEvent(this, &TDomainObject::FieldChanged);
}

void TDomainObject::RegisterFieldOnChange(const QString& fieldName, const TFieldOnChangeProc& fieldOnChange)
{
    TqxField& field = FieldByName(fieldName);
    if (!FFieldOnChangeInfos)
        FFieldOnChangeInfos = std::make_unique<TFieldOnChangeInfos>();
    FFieldOnChangeInfos->Infos.push_back({&field, fieldOnChange});
    HookField(field);
}

void TDomainObject::UnRegisterFieldOnChange(const QString& fieldName, const TFieldOnChangeProc& fieldOnChange)
{
    if (!FFieldOnChangeInfos)
        return;
    const TqxField* field = HolderDataSet() ? HolderDataSet()->FindField(fieldName) : nullptr;
    auto& infos = FFieldOnChangeInfos->Infos;
    auto it = std::find_if(infos.begin(), infos.end(), [&](const TFieldOnChangeInfo& info) {
        return info.Field == field && info.FieldOnChange == fieldOnChange;
    });
    if (it != infos.end())
        infos.erase(it);
}

void TDomainObject::RegisterMutexFieldOnChanges(const TFieldOnChangeProc& fieldOnChange1,
                                                const TFieldOnChangeProc& fieldOnChange2)
{
    if (!FFieldOnChangeInfos)
        FFieldOnChangeInfos = std::make_unique<TFieldOnChangeInfos>();
    FFieldOnChangeInfos->MutexPairs.emplace_back(fieldOnChange1, fieldOnChange2);
}

void TDomainObject::UnRegisterMutexFieldOnChanges(const TFieldOnChangeProc& fieldOnChange1,
                                                  const TFieldOnChangeProc& fieldOnChange2)
{
    if (!FFieldOnChangeInfos)
        return;
    auto& pairs = FFieldOnChangeInfos->MutexPairs;
    const auto it = std::find(pairs.begin(), pairs.end(), std::make_pair(fieldOnChange1, fieldOnChange2));
    if (it != pairs.end())
        pairs.erase(it);
}

void TDomainObject::AddFieldValueChangedListener(const QString& fieldName, std::function<void()> proc)
{
    TqxField& field = FieldByName(fieldName);
    if (!FFieldValueChangedListeners)
        FFieldValueChangedListeners = std::make_unique<QHash<QString, std::vector<std::function<void()>>>>();
    (*FFieldValueChangedListeners)[field.FieldName().toUpper()].push_back(std::move(proc));
    HookField(field);
}

void TDomainObject::FieldChanged(TqxField& field)
{
    if (FDisableFieldOnChangeCount > 0)
        return;
    if (FFieldOnChangeInfos) {
        // A copy: a handler may register or unregister others.
        const std::vector<TFieldOnChangeInfo> infos = FFieldOnChangeInfos->Infos;
        for (const TFieldOnChangeInfo& info : infos) {
            if (info.Field != &field || !FFieldOnChangeInfos)
                continue;
            auto& disabled = FFieldOnChangeInfos->DisabledFieldOnChanges;
            if (disabled.IndexOf(info.FieldOnChange) >= 0)
                continue;
            std::vector<TFieldOnChangeProc> partners;
            for (const auto& [first, second] : FFieldOnChangeInfos->MutexPairs) {
                if (first == info.FieldOnChange)
                    partners.push_back(second);
                else if (second == info.FieldOnChange)
                    partners.push_back(first);
            }
            for (const TFieldOnChangeProc& p : partners)
                disabled.Add(p);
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
        const auto listeners = FFieldValueChangedListeners->value(field.FieldName().toUpper());
        for (const auto& listener : listeners)
            listener();
    }
}

void TDomainObject::RegisterDataSetAfterScroll(const TDomainNotifyEvent& event)
{
    FDataSetAfterScrollListeners.Add(event);
}

void TDomainObject::UnRegisterDataSetAfterScroll(const TDomainNotifyEvent& event)
{
    FDataSetAfterScrollListeners.Remove(event);
}

void TDomainObject::FreeNotification(const TDomainNotifyEvent& event)
{
    FFreeListeners.Add(event);
}

void TDomainObject::RemoveFreeNotification(const TDomainNotifyEvent& event)
{
    FFreeListeners.Remove(event);
}

TqxField& TDomainObject::FieldByName(const QString& fieldName) const
{
    if (!FDataHolder)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(fieldName));
    return FDataHolder->DataSet().FieldByName(fieldName);
}

TDateTime TDomainObject::GetDateTimeValue(const QString& fieldName) const
{
    const TqxField& field = FieldByName(fieldName);
    return field.IsNull() ? TDateUtils::NullDateTime : field.AsDateTime();
}

TDateTime TDomainObject::GetDateValue(const QString& fieldName) const
{
    return DatePart(GetDateTimeValue(fieldName));
}

void TDomainObject::SetDateTimeValue(const QString& fieldName, TDateTime value)
{
    TqxField& field = FieldByName(fieldName);
    if (TDBUtils::IsNullDateTime(value))
        field.Clear();
    else
        field.SetAsDateTime(value);
}

void TDomainObject::SetDateValue(const QString& fieldName, TDateTime value)
{
    SetDateTimeValue(fieldName, TDBUtils::IsNullDateTime(value) ? value : DatePart(value));
}

int TDomainObject::GetIDValue(const QString& fieldName) const
{
    const TqxField& field = FieldByName(fieldName);
    return field.IsNull() ? InvalidID : field.AsInteger();
}

void TDomainObject::SetIDValue(const QString& fieldName, int value)
{
    TqxField& field = FieldByName(fieldName);
    if (value == InvalidID)
        field.Clear();
    else
        field.SetAsInteger(value);
}
