#pragma once
// TDomainObjectList: the records one dialog edits together (the edited occurrences of an event, the labels). It
// owns them, remembers which are to be deleted, checks uniqueness among them in memory and saves the changed ones
// and deletes the marked ones as one unit of work.

#include "qxDomainBase.h"
#include "qxObjectList.h"
#include "qxRecordTypes.h"

class TDomainDataSet;

class TDomainObjectList : public TNoRefInterfacedObjectList, public IRecordFindable {
public:
    TDomainObjectList();
    // A copy (offline, with a holder of its own) of the data set's record at each row, first to last.
    explicit TDomainObjectList(TDomainDataSet& ADomainDataSet);
    ~TDomainObjectList() override;

    TDomainObject* GetObject(int AIndex) const;
    // The first record with this key; null when none.
    TDomainObject* GetObjectByID(int AID) const;

    // The list owns the record from now on.
    void AddDomainObject(TDomainPtr<TDomainObject> ADomainObject);
    void RegisterAdded(TDomainPtr<TDomainObject> ADomainObject);

    // A marked record stays in the list.
    void RegisterDeleted(TDomainObject* ADomainObject);
    void UnRegisterDeleted(TDomainObject* ADomainObject);
    void RegisterAllAsDeleted();
    bool ObjectDeleted(const TDomainObject* ADomainObject) const;

    // The schema's check, unique columns compared with the other records of this list only.
    void Check(TDomainObject& ADomainObject);
    void CheckForDelete(TDomainObject& ADomainObject) { Q_UNUSED(ADomainObject); }

    // An unmarked record is modified, or a marked one is stored.
    bool Modified() const;

    // Saves every modified unmarked record in list order, then deletes every stored marked record in marking
    // order, all in one transaction per connection. The first failure rolls everything back, leaves every record
    // as it was before (new ones new, changes pending) and raises; the broadcasts are sent only after the commit.
    void Save();

    bool RecordExists(const QString& AFieldNames, const QVariant& AFieldValues, int AKey,
                      const IRecordGettable* AObject) override;

    // A record leaving the list loses its mark and is freed.
    void Delete(int AIndex) override;
    void Clear() override;

private:
    std::vector<TDomainObject*> FDeletedObjects;
};
