#pragma once
// TDomainObject: the base of every stored record type, a thin typed wrapper over one row of a data set (its data
// holder). The object either owns a one-row holder loaded through the mapper of its class, or sits on the current
// row of a data set others own (a list's data set, which moves it from row to row). Record objects are created
// through their class's constructors (TDomainObject::Create<T>, or a TDomainClass) and owned by a TDomainPtr.
//
// A record class declares QX_DOMAIN_OBJECT in its body and QX_DEFINE_DOMAIN_CLASS(Class, Parent) in its .cpp.

#include "qxClasses.h"
#include "qxDB.h"
#include "qxDomainClass.h"
#include "qxMethod.h"
#include "qxRecordTypes.h"
#include "qxValueUtils.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TDomainObject;

// What a mapper calls on the record it loads and saves. The save steps change the record's columns only: the
// mapper does every write (a save of one statement takes no save point inside a caller's transaction).
class IDataMapperPartner {
public:
    virtual void SetDataHolder(IDataSetSourcePtr ADataHolder) = 0;
    virtual void PrepareForSave() = 0;
    virtual void BeforeSave() = 0;
    virtual void EncodeDataHolder() = 0;
    virtual void DecodeDataHolder() = 0;

protected:
    ~IDataMapperPartner() = default;
};

// A saved state of a record, for undo.
class IDomainMemento {
public:
    virtual ~IDomainMemento() = default;
    // Copies every column of the saved state that differs into the record's holder.
    virtual void RestoreTo(TDomainObject& AObject) = 0;
};
using IDomainMementoPtr = std::shared_ptr<IDomainMemento>;

// A column change handler of a record: a parameterless method of the record itself.
using TFieldOnChangeProc = TqxProc;
// Told with the record: its shared holder scrolled, or it is being destroyed.
using TDomainNotifyEvent = TqxMethod<TDomainObject&>;

#define QX_DOMAIN_OBJECT                                                  \
public:                                                                   \
    static TDomainClass ClassType();                                      \
    TDomainClass DomainClassType() const override { return ClassType(); } \
                                                                          \
private:

class TDomainObject : public TNoRefInterfacedObject,
                      public IDataMapperPartner,
                      public IDomainObserver,
                      public IRecordGettable {
public:
    using TMeta = TDomainMeta;
    static TDomainClass ClassType();
    virtual TDomainClass DomainClassType() const { return ClassType(); }

    // The record with this key, loaded through its class's mapper (online or offline); the null identifier gives
    // a new record in insert state on which InitNew ran.
    template <class T = TDomainObject>
    static TDomainPtr<T> Create(int AKey = TqxUtils::InvalidID, bool AOnline = false);
    // Over a given holder: owning loads the holder's record into a holder of its own and copies the holder's
    // modified columns over it; sharing sits on the holder's current row and follows it.
    template <class T = TDomainObject>
    static TDomainPtr<T> CreateOver(IDataSetSourcePtr ADataHolder, bool AOwnsDataHolder, bool AOnline,
                                    bool ADecodeDataHolder, bool AReadOnly);
    // A copy with a holder of its own (the copy constructor).
    template <class T = TDomainObject>
    static TDomainPtr<T> CreateCopy(TDomainObject& ASource, bool AOnline);

    TDomainObject();
    ~TDomainObject() override;

    // Unregisters observers and tells the free listeners while every override still runs. TDomainPtr calls it;
    // an owner that frees a record another way (an owning object list) calls it first.
    void BeforeDestruction();

    bool ReadOnly() const { return FReadOnly; }
    const IDataSetSourcePtr& DataHolder() const { return FDataHolder; }
    bool OwnsDataHolder() const { return FOwnsDataHolder; }
    int PreGeneratedKey() const { return FPreGeneratedKey; }
    void SetPreGeneratedKey(int AValue) { FPreGeneratedKey = AValue; }

    // The key column; the null identifier when NULL.
    int Key() const;
    QString Name() const { return GetName(); }
    void SetName(const QString& AValue);
    // Name, or "Untitled" in the current language when the name is empty.
    QString DisplayName() const;
    bool Modified() const { return GetModified(); }

    // IDomainObserver: records of other classes this record watches.
    void DomainInserted(TDomainObject* AObject) override;
    void DomainUpdated(TDomainObject* AObject) override;
    void DomainDeleted(TDomainObject* AObject) override;

    // IDataMapperPartner
    void SetDataHolder(IDataSetSourcePtr ADataHolder) override;
    void PrepareForSave() override;
    void BeforeSave() override;
    void EncodeDataHolder() override;
    void DecodeDataHolder() override;

    // IRecordGettable
    const IRecordGettable* GetRecordObject() const override { return this; }
    QString GetTableName() const override { return DomainClassType()->GetTableName(); }
    QString GetKeyFieldName() const override { return DomainClassType()->GetKeyFieldName(); }
    int GetKey() const override { return Key(); }
    void GetFieldValue(const QString& AFieldName, QVariant& AValue) const override;

    virtual void SetKey(int AValue);
    virtual QString GetName() const;
    virtual bool GetModified() const;
    virtual void SetModified(bool AValue);
    // Key and pre-generated key become the null identifier: the next save inserts.
    virtual void SetAsNew();
    // Loads data kept outside the row (associations) on demand.
    virtual void EnsureLoadOtherInfo() {}

    // Through the mapper of the object's class: insert when new, else update; validation against the schema.
    void Save();
    void CheckForSave();
    // Nothing for a new record.
    void Delete();
    void CheckForDelete();
    // Save with every exception swallowed (and logged to "tarvin.persistence").
    void SafeSave();

    // Hands the holder's data set to a user-interface data source (the bound controls of an editor); what the
    // controls do while they load does not count as a change of the record.
    void BindToDataSource(const std::function<void(TqxDataSet* ADataSet)>& AConnect);

    bool IsNew() const { return Key() == TqxUtils::InvalidID; }
    // The holder is in edit or insert state, or has a current row.
    bool IsEffective() const;
    void EnsureEditMode();

    // A new object of the same class with a holder of its own.
    TDomainObjectPtr Clone(bool AOnline);
    IDomainMementoPtr Backup();
    void Restore(const IDomainMementoPtr& AMemento);
    // Whether the record's columns hold the values: a locate, exact and case-sensitive, on an offline clone.
    bool Match(const QString& AKeyFields, const QVariant& AKeyValues);

    // Column change handlers run in registration order when their column changes; a handler of a mutex pair
    // never runs while its partner runs.
    void RegisterFieldOnChange(const QString& AFieldName, const TFieldOnChangeProc& AFieldOnChange);
    void UnRegisterFieldOnChange(const QString& AFieldName, const TFieldOnChangeProc& AFieldOnChange);
    void RegisterMutexFieldOnChanges(const TFieldOnChangeProc& AFieldOnChange1,
                                     const TFieldOnChangeProc& AFieldOnChange2);
    void UnRegisterMutexFieldOnChanges(const TFieldOnChangeProc& AFieldOnChange1,
                                       const TFieldOnChangeProc& AFieldOnChange2);
    // Nestable: column changes dispatch nothing until every disable is matched.
    void DisableFieldOnChange() { ++FDisableFieldOnChangeCount; }
    void EnableFieldOnChange() { --FDisableFieldOnChangeCount; }
    void AddFieldValueChangedListener(const QString& AFieldName, std::function<void()> AProc);

    void RegisterDataSetAfterScroll(const TDomainNotifyEvent& AEvent);
    void UnRegisterDataSetAfterScroll(const TDomainNotifyEvent& AEvent);
    void FreeNotification(const TDomainNotifyEvent& AEvent);
    void RemoveFreeNotification(const TDomainNotifyEvent& AEvent);

protected:
    friend struct TDomainObjectDeleter;
    // Tells its current-row object that the row it sits on was overwritten.
    friend class TDomainDataSetEx;
    friend class TLiveDomainDataSet;
    template <class T, class Base>
    friend class TDomainMetaOf;

    // The steps of the constructors, run once the object is whole so that overrides take part.
    void ConstructForKey(int AKey, bool AOnline);
    void ConstructOver(IDataSetSourcePtr ADataHolder, bool AOwnsDataHolder, bool AOnline, bool ADecodeDataHolder,
                       bool AReadOnly);
    void ConstructCopy(TDomainObject& ASource, bool AOnline);

    // The first step of every constructor.
    virtual void InitFields() {}
    // Default values of a new record.
    virtual void InitNew() {}
    // The copy constructor's step for data kept outside the row.
    virtual void AssignOtherInfo(TDomainObject& ASource) { Q_UNUSED(ASource); }
    // The shared holder moved to another row.
    virtual void DataHolderScrolled() {}
    virtual void RegisterFieldOnChanges() {}
    // Registers (true) or unregisters (false) the record as observer of other record classes.
    virtual void RegisterObservers(bool ADoRegister) { Q_UNUSED(ADoRegister); }

    // Throws the data-set layer's "Field '%s' not found" for a missing column.
    TqxField& FieldByName(const QString& AFieldName) const;
    // NULL gives the null date; writing the null date stores NULL.
    TDateTime GetDateTimeValue(const QString& AFieldName) const;
    TDateTime GetDateValue(const QString& AFieldName) const;
    void SetDateTimeValue(const QString& AFieldName, TDateTime AValue);
    void SetDateValue(const QString& AFieldName, TDateTime AValue);
    // NULL gives the null identifier; writing the null identifier stores NULL.
    int GetIDValue(const QString& AFieldName) const;
    void SetIDValue(const QString& AFieldName, int AValue);

private:
    struct TFieldOnChangeInfo {
        TqxField* Field;
        TFieldOnChangeProc FieldOnChange;
    };
    struct TFieldOnChangeInfos {
        std::vector<TFieldOnChangeInfo> Infos;
        std::vector<std::pair<TFieldOnChangeProc, TFieldOnChangeProc>> MutexPairs;
        TMethodList<> DisabledFieldOnChanges;
    };

    void FieldChanged(TqxField& AField);
    void HolderAfterScroll(TqxDataSet& ADataSet);
    void HookField(TqxField& AField);
    void HookAfterScroll();
    void ReleaseHolder();
    TqxDataSet* HolderDataSet() const;

    bool FReadOnly = false;
    IDataSetSourcePtr FDataHolder;
    bool FOwnsDataHolder = false;
    int FPreGeneratedKey = TqxUtils::InvalidID;
    std::unique_ptr<TFieldOnChangeInfos> FFieldOnChangeInfos;
    std::unique_ptr<QHash<QString, std::vector<std::function<void()>>>> FFieldValueChangedListeners;
    int FDisableFieldOnChangeCount = 0;
    TDataSetNotifyEvent FOldDataHolderAfterScroll;
    bool FHookedAfterScroll = false;
    TMethodList<TDomainObject&> FDataSetAfterScrollListeners;
    TMethodList<TDomainObject&> FFreeListeners;
    bool FBeforeDestructionDone = false;
};

// Column change handlers of a record quiet for a scope.
class TFieldOnChangeDisabled {
public:
    explicit TFieldOnChangeDisabled(TDomainObject& AObject) : FObject(AObject) { FObject.DisableFieldOnChange(); }
    ~TFieldOnChangeDisabled() { FObject.EnableFieldOnChange(); }
    TFieldOnChangeDisabled(const TFieldOnChangeDisabled&) = delete;
    TFieldOnChangeDisabled& operator=(const TFieldOnChangeDisabled&) = delete;

private:
    TDomainObject& FObject;
};

// The meta class of record class T; Base is the meta class whose class operations T keeps (T::TMeta).
template <class T, class Base = TDomainMeta>
class TDomainMetaOf : public Base {
public:
    using Base::Base;
    TDomainObjectPtr Create(int AKey, bool AOnline) const override
    {
        TDomainObjectPtr object(new T);
        object->ConstructForKey(AKey, AOnline);
        return object;
    }
    TDomainObjectPtr CreateOver(IDataSetSourcePtr ADataHolder, bool AOwnsDataHolder, bool AOnline,
                                bool ADecodeDataHolder, bool AReadOnly) const override
    {
        TDomainObjectPtr object(new T);
        object->ConstructOver(std::move(ADataHolder), AOwnsDataHolder, AOnline, ADecodeDataHolder, AReadOnly);
        return object;
    }
    TDomainObjectPtr CreateCopy(TDomainObject& ASource, bool AOnline) const override
    {
        TDomainObjectPtr object(new T);
        object->ConstructCopy(ASource, AOnline);
        return object;
    }
};

#define QX_DEFINE_DOMAIN_CLASS(Class, Parent)                                                              \
    TDomainClass Class::ClassType()                                                                        \
    {                                                                                                      \
        static const TDomainMetaOf<Class, Class::TMeta> meta(QStringLiteral(#Class), Parent::ClassType()); \
        return &meta;                                                                                      \
    }

namespace qxDomainDetail {
template <class T>
TDomainPtr<T> Downcast(TDomainObjectPtr AObject)
{
    return TDomainPtr<T>(static_cast<T*>(AObject.release()));
}
}  // namespace qxDomainDetail

template <class T>
TDomainPtr<T> TDomainObject::Create(int AKey, bool AOnline)
{
    return qxDomainDetail::Downcast<T>(T::ClassType()->Create(AKey, AOnline));
}

template <class T>
TDomainPtr<T> TDomainObject::CreateOver(IDataSetSourcePtr ADataHolder, bool AOwnsDataHolder, bool AOnline,
                                        bool ADecodeDataHolder, bool AReadOnly)
{
    return qxDomainDetail::Downcast<T>(
        T::ClassType()->CreateOver(std::move(ADataHolder), AOwnsDataHolder, AOnline, ADecodeDataHolder, AReadOnly));
}

template <class T>
TDomainPtr<T> TDomainObject::CreateCopy(TDomainObject& ASource, bool AOnline)
{
    return qxDomainDetail::Downcast<T>(T::ClassType()->CreateCopy(ASource, AOnline));
}
