/*
 * Holds record objects as one unit of work. Deleting is first only a mark: the object stays in the
 * list while FDeletedObjects remembers it, and Save then writes the modified records and deletes
 * the marked ones in transactions spanning their connections. If that fails, the saved records get
 * their earlier state back and the held notifications are dropped.
 */
#include "qxDomainObjectList.h"

#include "qxDataMapperBase.h"
#include "qxDataSchema.h"
#include "qxDomainDataSet.h"
#include "qxDomainNotificationMgr.h"

#include <algorithm>

TDomainObjectList::TDomainObjectList() : TNoRefInterfacedObjectList(true) {}

TDomainObjectList::TDomainObjectList(TDomainDataSet& ADomainDataSet) : TDomainObjectList()
{
    // The data set has a single current-row object that follows the cursor, so each row must be
    // copied. The cursor is left at the end.
    for (ADomainDataSet.First(); !ADomainDataSet.Eof(); ADomainDataSet.Next())
        AddDomainObject(TDomainObject::CreateCopy(ADomainDataSet.DomainObject(), false));
}

TDomainObjectList::~TDomainObjectList() { Clear(); }

TDomainObject* TDomainObjectList::GetObject(int AIndex) const { return static_cast<TDomainObject*>(GetItem(AIndex)); }

TDomainObject* TDomainObjectList::GetObjectByID(int AID) const
{
    // Records marked as deleted are found too; with equal keys the first one wins.
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i)->Key() == AID)
            return GetObject(i);
    return nullptr;
}

void TDomainObjectList::AddDomainObject(TDomainPtr<TDomainObject> ADomainObject) { Add(ADomainObject.release()); }

void TDomainObjectList::RegisterAdded(TDomainPtr<TDomainObject> ADomainObject)
{
    AddDomainObject(std::move(ADomainObject));
}

void TDomainObjectList::RegisterDeleted(TDomainObject* ADomainObject)
{
    // Null, an object outside this list and a repeated mark are ignored, so FDeletedObjects holds
    // no duplicates.
    if (ADomainObject && IndexOf(ADomainObject) >= 0 && !ObjectDeleted(ADomainObject))
        FDeletedObjects.push_back(ADomainObject);
}

void TDomainObjectList::UnRegisterDeleted(TDomainObject* ADomainObject) { std::erase(FDeletedObjects, ADomainObject); }

void TDomainObjectList::RegisterAllAsDeleted()
{
    for (int i = 0; i < Count(); ++i)
        RegisterDeleted(GetObject(i));
}

bool TDomainObjectList::ObjectDeleted(const TDomainObject* ADomainObject) const
{
    return std::find(FDeletedObjects.begin(), FDeletedObjects.end(), ADomainObject) != FDeletedObjects.end();
}

void TDomainObjectList::Check(TDomainObject& ADomainObject)
{
    if (TqxDataSchema* schema = TqxDataSchema::Sole())
        schema->Check(ADomainObject, this);
}

bool TDomainObjectList::Modified() const
{
    for (int i = 0; i < Count(); ++i) {
        TDomainObject* o = GetObject(i);
        // A new record marked as deleted has nothing stored to remove and does not count; a stored
        // one counts even when its fields are unchanged.
        if (ObjectDeleted(o) ? !o->IsNew() : o->Modified())
            return true;
    }
    return false;
}

namespace {

// What a record was before the unit of work touched it, so a rollback can give it back.
struct TSavedState {
    TDomainObject* Object;
    int Key;
    int PreGeneratedKey;
    std::vector<QVariant> StoredValues;
};

TSavedState SaveState(TDomainObject& AO)
{
    TSavedState s{&AO, AO.Key(), AO.PreGeneratedKey(), {}};
    for (const auto& f : AO.DataHolder()->DataSet().Fields())
        s.StoredValues.push_back(f->OldValue());
    return s;
}

void RestoreState(const TSavedState& AS)
{
    TDomainObject& o = *AS.Object;
    o.EnsureEditMode();
    // The save may have given the record another key; one that kept its key is left alone.
    if (o.Key() != AS.Key)
        o.SetKey(AS.Key);
    o.SetPreGeneratedKey(AS.PreGeneratedKey);
    o.DataHolder()->DataSet().RestoreStoredValues(AS.StoredValues);
    // Save picks records by Modified, so without this a retry would pass over the record.
    o.SetModified(true);
}

}  // namespace

void TDomainObjectList::Save()
{
    std::vector<TDomainObject*> toSave;
    for (int i = 0; i < Count(); ++i)
        if (TDomainObject* o = GetObject(i); !ObjectDeleted(o) && o->Modified())
            toSave.push_back(o);
    std::vector<TDomainObject*> toDelete;
    for (TDomainObject* o : FDeletedObjects)
        if (!o->IsNew())
            toDelete.push_back(o);
    if (toSave.empty() && toDelete.empty())
        return;

    // One outer transaction on every connection the records are written on; each save and delete nests in it.
    std::vector<TqxConnectionBase*> conns;
    auto connOf = [](TDomainObject* AO) {
        return &TDataMapper::GetDataMapper(AO->DomainClassType())->DataMapper().GetConnection();
    };
    for (auto* list : {&toSave, &toDelete})
        for (TDomainObject* o : *list)
            if (TqxConnectionBase* c = connOf(o); std::find(conns.begin(), conns.end(), c) == conns.end())
                conns.push_back(c);

    // Declared outside the try block so that it outlives the transactions: Send runs after all
    // commits, and an exception destroys the hold unsent.
    TDomainNotificationMgr::THeldChanges held;
    std::vector<TSavedState> states;
    try {
        // Left by an exception, the transactions not yet committed roll back, before the records get their states.
        std::vector<std::unique_ptr<TqxTransaction>> transactions;
        for (TqxConnectionBase* c : conns)
            transactions.push_back(std::make_unique<TqxTransaction>(*c));
        for (TDomainObject* o : toSave) {
            // The state is taken before the save, so the record whose own save fails is restored
            // as well.
            states.push_back(SaveState(*o));
            o->Save();
        }
        for (TDomainObject* o : toDelete)
            o->Delete();
        for (const auto& t : transactions)
            t->Commit();
    } catch (...) {
        for (const TSavedState& s : states)
            RestoreState(s);
        throw;
    }
    held.Send();
}

bool TDomainObjectList::RecordExists(const QString& AFieldNames, const QVariant& AFieldValues, int AKey,
                                     const IRecordGettable* AObject)
{
    for (int i = 0; i < Count(); ++i) {
        TDomainObject* o = GetObject(i);
        // Skips the record being checked, known by identity or by key. With AKey 12, a record with
        // key 12 is no duplicate of itself; InvalidID turns the key test off.
        if (ObjectDeleted(o) || o == AObject || (AKey != TqxUtils::InvalidID && o->Key() == AKey))
            continue;
        if (o->Match(AFieldNames, AFieldValues))
            return true;
    }
    return false;
}

void TDomainObjectList::Delete(int AIndex)
{
    auto* o = GetObject(AIndex);
    // The mark goes first, so FDeletedObjects keeps no pointer to an object that has left the
    // list.
    UnRegisterDeleted(o);
    if (o)
        o->BeforeDestruction();
    TNoRefInterfacedObjectList::Delete(AIndex);
}

void TDomainObjectList::Clear()
{
    // Going backwards keeps the remaining indexes valid: three items go as 2, 1, 0.
    for (int i = Count() - 1; i >= 0; --i)
        Delete(i);
}
