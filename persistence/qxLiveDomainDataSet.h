#pragma once
// TLiveDomainDataSet: a domain data set that stays current by itself. It hears the inserted, updated and deleted
// broadcasts of its record class and appends, refreshes or removes rows, asking ObjectBelongsToView whether a
// record belongs; in the other direction a posted row is validated through the data checker and saved through
// the record's mapper, and a deleted row deletes the record. Its own saves and deletes come back as broadcasts
// and are recognised and skipped.

#include "qxClasses.h"
#include "qxDomainDataSet.h"
#include "qxDomainNotificationMgr.h"

class IDataEditor;

using TAddedNewObjectEvent = TqxMethod<TObject*, TDomainObject&>;

class TLiveDomainDataSet : public TDomainDataSet, public IDomainObserver {
public:
    TLiveDomainDataSet(IDataSetSourcePtr ADataSetSource, TDomainClass ADomainClass, IDataEditor* AEditor,
                       bool AReadOnly);
    ~TLiveDomainDataSet() override;

    // Posts an edited or inserted row: validated and saved through the mapper.
    void Post();
    // Validates the row being edited without showing anything; AErrMsg gets the message.
    bool Check(QString& AErrMsg);
    // Validates and saves the current record; a failed validation was shown and raises the silent abort.
    void Save();
    // Never raises: an invalid or failing change is shown and stays pending; whether nothing is left to save.
    bool SafeSave();

    void AddAfterScroll(const TDataSetNotifyEvent& AAfterScroll);
    void RemoveAfterScroll(const TDataSetNotifyEvent& AAfterScroll);
    void AddOnAddedNewObject(const TAddedNewObjectEvent& AOnAddedNewObject);
    void RemoveOnAddedNewObject(const TAddedNewObjectEvent& AOnAddedNewObject);

    bool AlwaysReadOnly() const { return FAlwaysReadOnly; }
    void SetAlwaysReadOnly(bool AV);
    bool AutoSave() const { return FAutoSave; }
    void SetAutoSave(bool AV) { FAutoSave = AV; }

    void DomainInserted(TDomainObject* AObject) override;
    void DomainUpdated(TDomainObject* AObject) override;
    void DomainDeleted(TDomainObject* AObject) override;

protected:
    void EnableDataSetEvents(bool AEnable) override;
    void BeforeFilterChange() override;

    // Removes the current row from the data set only.
    virtual void DeleteCurrRow();
    virtual void PostCurrRecord();
    virtual void BeforeDeleteRow() {}
    virtual void AfterObjectRowAdded() {}
    virtual void AfterObjectRowUpdated() {}
    virtual void AfterObjectRowDeleted() {}
    virtual void RegisterNotifications(bool ARegister);
    virtual void DoBeforePost(TqxDataSet& ADataSet);
    virtual void DoAfterPost(TqxDataSet& ADataSet) { Q_UNUSED(ADataSet); }
    virtual void DoAfterDelete(TqxDataSet& ADataSet) { Q_UNUSED(ADataSet); }
    virtual void AfterSaveCurrRecord(TqxDataSet& ADataSet) { Q_UNUSED(ADataSet); }
    virtual bool ObjectBelongsToView(TDomainObject& AObject)
    {
        Q_UNUSED(AObject);
        return true;
    }
    // A row was appended or refreshed from a broadcast.
    virtual void DataSetRowChanged() {}

    void CheckCurrRecord();
    void SaveCurrRecord();
    void PostPendingRow();
    // Saves a pending change of the current row. A refusal (the checker's message) or a failing save (shown here,
    // or with AQuiet only logged, for callers that merely ask) keeps the edit open and answers false; never raises.
    bool SafeSaveCurrRecord(bool AQuiet = false);
    // Cancels the current row's pending change; the record reads its row again. Never raises.
    void DropPendingChange();
    void AddObjectRow(TDomainObject& AObject);
    void UpdateObjectRow(TDomainObject& AObject);
    // The cursor moved while the scroll handlers were held: the row's record drops what it kept of the row before
    // (a series' pattern, its lists, its mementos), as a scroll would have made it.
    void RowObjectMoved() { DomainObject().DataHolderScrolled(); }
    // Refreshes the row of a record that stays in the view without moving the cursor; false when it is not shown
    // or leaves the view.
    bool UpdateOtherRow(TDomainObject& AObject);

private:
    enum TEventSlot { esBeforePost, esBeforeDelete, esBeforeScroll, esAfterPost, esAfterDelete, esAfterScroll };
    TDataSetNotifyEvent& EventOf(TEventSlot ASlot);
    // Detaches (false) or re-attaches (true) one handler; calls nest.
    void EnableEvent(TEventSlot ASlot, bool AEnable);
    void EnablePostEvents(bool AEnable);
    bool IsMine(const TDomainObject& AObject) const;
    bool IsEffectiveRow() const;
    void BackToBookmark(const TBookmark& ABookmark);

    void HandleBeforePost(TqxDataSet& ADataSet);
    void HandleBeforeDelete(TqxDataSet& ADataSet);
    void HandleBeforeScroll(TqxDataSet& ADataSet);
    void HandleAfterPost(TqxDataSet& ADataSet);
    void HandleAfterDelete(TqxDataSet& ADataSet);
    void HandleAfterScroll(TqxDataSet& ADataSet);

    TDataSetNotifyEvent FOld[6];
    std::vector<TDataSetNotifyEvent> FSaved[6];
    TMethodList<TqxDataSet&> FAfterScrollListeners;
    TMethodList<TObject*, TDomainObject&> FOnAddedNewObjectListeners;
    bool FDirectPostedInDataSet = false;
    bool FDirectDeletedInDataSet = false;
    bool FAlwaysReadOnly = false;
    bool FAutoSave = true;
    IDataEditor* FEditor;
};
