#pragma once
// TInfoViewDataSet: the rows a record list shows for one info type: a folder (with or without its sub-folders),
// all records, the recycle bin, rows the caller read itself, or the rows of a find condition. Rows are read
// offline through the info-object gateway and kept current by the broadcasts: records, folders (the sub-folder
// list), deleted flags and records deleted by key. Orders are applied to the fetched rows in memory; type-ahead
// locates or filters by name; rows another user deleted are removed before a post; an editor steps through the
// rows as IInfoRecordNavigator. A record type may register a descendant of its own.
// Made through the Create functions (which run the construction steps a descendant overrides); owned by its page.

#include "InfoObjectBase.h"
#include "InfoRecordNavigator.h"
#include "qxLiveDomainDataSet.h"

#include <functional>
#include <memory>

class TInfoViewDataSet;

// The membership test of a view over rows the caller read.
using TAcceptObj = std::function<bool(TDomainObject& AObject)>;

// What a view is built from. Folder views: FolderID (the null id for all records or the recycle bin) with its
// flags; other views: the rows in Source, CustomAcceptObj and ReadOnly.
struct TInfoViewDataSetParams {
    TInfoClass InfoClass = nullptr;
    int FolderID = TqxUtils::InvalidID;
    bool ShowAllInfos = false;
    bool ShowDeletedInfos = false;
    bool ShowRecordsOfSubFolders = false;
    QList<int> SubFolderIDs;
    QString Sort;
    IDataSetSourcePtr Source;
    TAcceptObj CustomAcceptObj;
    bool ReadOnly = false;
};

// A registered kind of view: makes the object; the Create functions then finish it.
using TInfoViewDataSetClass = std::function<std::unique_ptr<TInfoViewDataSet>(TInfoViewDataSetParams AParams)>;

template <class T>
TInfoViewDataSetClass InfoViewDataSetClassOf()
{
    return [](TInfoViewDataSetParams AParams) { return std::make_unique<T>(std::move(AParams)); };
}

class TInfoViewDataSet : public TLiveDomainDataSet, public IDomainObserverEx, public IInfoRecordNavigator {
public:
    // The view of a folder, of all records (AShowAllInfos) or of the recycle bin (AShowDeletedInfos, read-only);
    // with the null folder id one of the two flags must be set.
    static std::unique_ptr<TInfoViewDataSet> Create(TInfoClass AInfoClass, int AFolderID, bool AShowAllInfos,
                                                    bool AShowDeletedInfos, const QString& ASort,
                                                    bool AShowRecordsOfSubFolders, const QList<int>& ASubFolderIDs);
    // A view over rows the caller read; without a membership test it never gains rows from inserts.
    static std::unique_ptr<TInfoViewDataSet> Create(IDataSetSourcePtr ADSSource, TInfoClass AInfoClass,
                                                    const QString& ASort, TAcceptObj ACustomAcceptObj, bool AReadOnly);
    // The rows of the class's table where ACondition holds (all rows when it is empty): a search result.
    static std::unique_ptr<TInfoViewDataSet> Create(const QString& ACondition, TInfoClass AInfoClass,
                                                    const QString& ASort);

    // Keyed by the record class's name (case-sensitive); a class without an entry gets TInfoViewDataSet.
    static void RegisterInfoViewDataSetClass(TInfoClass AInfoClass, TInfoViewDataSetClass AClass);
    static void UnregisterInfoViewDataSetClass(TInfoClass AInfoClass);
    static TInfoViewDataSetClass GetInfoViewDataSetClass(TInfoClass AInfoClass);

    // Made by the Create functions; AParams.Source holds the rows.
    explicit TInfoViewDataSet(TInfoViewDataSetParams AParams);
    ~TInfoViewDataSet() override;

    TInfoClass InfoClass() const { return AsInfoClass(DomainClass()); }
    TInfoObject& InfoObject() const { return DomainObjectAs<TInfoObject>(); }
    int FolderID() const { return FParams.FolderID; }
    bool ShowRecordsOfSubFolders() const { return FParams.ShowRecordsOfSubFolders; }
    const QList<int>& SubFolderIDs() const { return FParams.SubFolderIDs; }
    bool ShowAllInfos() const { return FParams.ShowAllInfos; }
    bool ShowDeletedInfos() const { return FParams.ShowDeletedInfos; }
    const TAcceptObj& CustomAcceptObj() const { return FParams.CustomAcceptObj; }

    // An order text as TDataSetSortInfo writes it; empty for the default order. A text that differs ignoring
    // case re-sorts (the fetched rows, unless ReQueryOnSort) and tells the changed-listeners.
    const QString& Sort() const { return FParams.Sort; }
    void SetSort(const QString& AValue);

    // Type-ahead on the name: locating walks through the matches and wraps; filtering shows only them.
    void LocateOrFilter(TLocateOrFilterType ALocateOrFilterType, const QString& ALeftStrOfInfoName);
    void CancelLocateOrFilter();

    // Network installation: tells the user of records another user deleted, removes their rows and, with AAbort,
    // raises the silent abort.
    void CheckIfRecordDeletedByOtherUser(int ARecordID, bool AAbort);
    void CheckIfRecordsDeletedByOtherUser(const QList<int>& ARecordIDs, bool AAbort);
    void RemoveOtherUserDeletedRecord(int ARecordID);
    void RemoveOtherUserDeletedRecords(const QList<int>& ARecordIDs);

    // IDomainObserver: records of the class, and folders.
    void DomainInserted(TDomainObject* AObject) override;
    void DomainUpdated(TDomainObject* AObject) override;
    void DomainDeleted(TDomainObject* AObject) override;
    // IDomainObserverEx
    void DeletedFlagChanged(TDomainClass ADomainClass, const QList<int>& AKeys, bool ANewDeletedFlag) override;
    void RecordDeleted(TDomainClass ADomainClass, const QList<int>& AKeys) override;

    // IInfoRecordNavigator
    int GetInfoTypeID() override;
    bool CanGotoFirst(int AKey) override;
    bool CanGotoPrior(int AKey) override;
    bool CanGotoNext(int AKey) override;
    bool CanGotoLast(int AKey) override;
    int GotoFirst() override;
    int GotoPrior(int AKey) override;
    int GotoNext(int AKey) override;
    int GotoLast() override;
    void AddInfoRecordChangedListener(const TInfoRecordChangedEvent& AListener) override;
    void RemoveInfoRecordChangedListener(const TInfoRecordChangedEvent& AListener) override;

protected:
    // Finishes a view that a descendant's own Create made: the steps the Create functions run on the new object.
    static void FinishCreate(TInfoViewDataSet& AView) { AView.Loaded(); }
    // True: a new sort runs the query again before the rows are ordered.
    virtual bool ReQueryOnSort() const { return false; }
    // Once, after the rows are loaded and before the first sort.
    virtual void AfterLoaded() {}

    void AfterFilterChange() override;
    void AfterObjectRowAdded() override;
    void AfterObjectRowUpdated() override;
    void AfterObjectRowDeleted() override;
    void RegisterNotifications(bool ARegister) override;
    void DoBeforePost(TqxDataSet& ADataSet) override;
    void DoAfterPost(TqxDataSet& ADataSet) override;
    void DoAfterDelete(TqxDataSet& ADataSet) override;
    bool ObjectBelongsToView(TDomainObject& AObject) override;

    void NotifyChanged();

private:
    // The construction steps that need the finished object: AfterLoaded, the first sort, the recycle bin's
    // read-only columns.
    void Loaded();
    static std::unique_ptr<TInfoViewDataSet> Make(TInfoViewDataSetParams AParams);
    QString DefaultOrder() const;
    void ApplySort();
    QString NameCondition(const QString& AText) const;
    void RemoveRows(TDomainClass ADomainClass, const QList<int>& AKeys);
    void FolderChanged(TDomainObject& AFolder, bool ADeleted);
    // The navigator's tests: the cursor, the events and the controls come back as they were.
    bool TestWithoutMoving(const std::function<bool()>& ATest);
    int CurrentKey() const;

    TInfoViewDataSetParams FParams;
    TMethodList<IInfoRecordNavigator*> FOnChangedListeners;
};
