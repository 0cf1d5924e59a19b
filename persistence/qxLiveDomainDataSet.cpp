/*
 * Keeps the rows of a list and the domain objects behind them in step, in both directions. Posts
 * and deletes made on a row are checked and carried out on the object from the data set's
 * before-events, while changes broadcast by the notification manager are carried into the rows.
 * Two flags link the directions: a save or delete started on a row sets one, and the broadcast
 * that follows clears it and is otherwise ignored, since the row already shows the change.
 * Carrying a change over also posts, scrolls and deletes, so the handlers concerned are switched
 * off around those steps and on again afterwards, in pairs.
 */
#include "qxLiveDomainDataSet.h"

#include "PersistenceLog.h"
#include "MsgBoxUtils.h"
#include "UIUtils.h"
#include "qxDataChecker.h"
#include "qxException.h"
#include "qxSysUtils.h"

#include <QScopeGuard>

namespace {

// Posts the record's values into the row being appended or edited. The row came from the database: nothing of it
// waits to be written.
void PostStoredRow(TDomainObject& AObject, TqxDataSet& ADs)
{
    try {
        TDataSetUtils::CopyDataSetValues(AObject.DataHolder()->DataSet(), ADs);
        ADs.Post();
    } catch (...) {
        // Ends the append or edit, so that no half-filled row stays open to be posted by the next
        // move.
        ADs.Cancel();
        throw;
    }
    ADs.MarkRowStored();
}

}  // namespace

TLiveDomainDataSet::TLiveDomainDataSet(IDataSetSourcePtr ADataSetSource, TDomainClass ADomainClass,
                                       IDataEditor* AEditor, bool AReadOnly)
    : TDomainDataSet(std::move(ADataSetSource), ADomainClass, AReadOnly), FEditor(AEditor)
{
    // The order must follow TEventSlot, because the loop below uses the array index as the slot.
    const TDataSetNotifyEvent handlers[6] = {
        {this, &TLiveDomainDataSet::HandleBeforePost},   {this, &TLiveDomainDataSet::HandleBeforeDelete},
        {this, &TLiveDomainDataSet::HandleBeforeScroll}, {this, &TLiveDomainDataSet::HandleAfterPost},
        {this, &TLiveDomainDataSet::HandleAfterDelete},  {this, &TLiveDomainDataSet::HandleAfterScroll}};
    for (int i = 0; i < 6; ++i) {
        // The handlers found are kept: ours call them, and the destructor puts them back.
        FOld[i] = EventOf(TEventSlot(i));
        EventOf(TEventSlot(i)) = handlers[i];
    }
    RegisterNotifications(true);
}

TLiveDomainDataSet::~TLiveDomainDataSet()
{
    // The list goes: a change it cannot save was shown and ends here.
    if (FAutoSave && !SafeSaveCurrRecord())
        DropPendingChange();
    // The manager was given a pointer to this object and has to forget it before the object is
    // gone.
    RegisterNotifications(false);
    for (int i = 0; i < 6; ++i)
        EventOf(TEventSlot(i)) = FOld[i];
}

// Returns a reference into the data set, so callers can replace a handler as well as read it.
// esAfterScroll leaves the switch for the last line, which gives every path a result.
TDataSetNotifyEvent& TLiveDomainDataSet::EventOf(TEventSlot ASlot)
{
    TqxDataSet& ds = DataSet();
    switch (ASlot) {
    case esBeforePost: return ds.BeforePost;
    case esBeforeDelete: return ds.BeforeDelete;
    case esBeforeScroll: return ds.BeforeScroll;
    case esAfterPost: return ds.AfterPost;
    case esAfterDelete: return ds.AfterDelete;
    case esAfterScroll: break;
    }
    return ds.AfterScroll;
}

// Each slot has a stack, so the calls may nest. Two disables save the handler and then an empty
// one; the first enable puts back the empty one and only the second the handler. An enable without
// a disable before it does nothing.
void TLiveDomainDataSet::EnableEvent(TEventSlot ASlot, bool AEnable)
{
    std::vector<TDataSetNotifyEvent>& saved = FSaved[ASlot];
    if (!AEnable) {
        saved.push_back(EventOf(ASlot));
        EventOf(ASlot) = {};
    } else if (!saved.empty()) {
        EventOf(ASlot) = saved.back();
        saved.pop_back();
    }
}

void TLiveDomainDataSet::EnablePostEvents(bool AEnable)
{
    EnableEvent(esBeforePost, AEnable);
    EnableEvent(esAfterPost, AEnable);
}

void TLiveDomainDataSet::EnableDataSetEvents(bool AEnable)
{
    for (int i = 0; i < 6; ++i)
        EnableEvent(TEventSlot(i), AEnable);
}

void TLiveDomainDataSet::BeforeFilterChange()
{
    TDomainDataSet::BeforeFilterChange();
    // The filter stays as it was while the row keeps a change the user has been told cannot be saved.
    if (!SafeSaveCurrRecord())
        throw EAbort();
}

void TLiveDomainDataSet::RegisterNotifications(bool ARegister)
{
    TDomainNotificationMgr& mgr = TDomainNotificationMgr::Sole();
    mgr.InsertNotification(this, DomainClass(), ARegister);
    mgr.UpdateNotification(this, DomainClass(), ARegister);
    mgr.DeleteNotification(this, DomainClass(), ARegister);
}

// ---- edits made on the rows ----

void TLiveDomainDataSet::HandleBeforePost(TqxDataSet& ADataSet)
{
    // The handler that was there first goes first; if it throws, nothing is checked or saved.
    if (FOld[esBeforePost])
        FOld[esBeforePost](ADataSet);
    DoBeforePost(ADataSet);
}

void TLiveDomainDataSet::DoBeforePost(TqxDataSet& ADataSet)
{
    Q_UNUSED(ADataSet);
    // On a read-only list the post changes the row alone; no record is checked or saved.
    if (ReadOnly())
        return;
    CheckCurrRecord();
    SaveCurrRecord();
}

void TLiveDomainDataSet::HandleBeforeDelete(TqxDataSet& ADataSet)
{
    if (FOld[esBeforeDelete])
        FOld[esBeforeDelete](ADataSet);
    TDomainObject& o = DomainObject();
    if (!TqxDataChecker::Check(TProc([&] { o.CheckForDelete(); }), FEditor))
        throw EAbort();
    // A failed delete broadcasts nothing: the flag must not swallow the next broadcast, another user's.
    FDirectDeletedInDataSet = true;
    try {
        // The record goes first, from within the before-event. If this throws, the exception
        // leaves the handler and the row is not deleted either.
        o.Delete();
    } catch (...) {
        FDirectDeletedInDataSet = false;
        throw;
    }
}

// Disabled controls mean that code is moving the cursor, and a modified row is saved by its own
// post through HandleBeforePost. What remains is an object that changed while its row did not. A
// refused check throws before the earlier handler is called.
void TLiveDomainDataSet::HandleBeforeScroll(TqxDataSet& ADataSet)
{
    // Changes kept outside the row (links) are saved before the cursor leaves it.
    if (!ADataSet.ControlsDisabled() && !ADataSet.Modified() && IsEffectiveRow() && DomainObject().Modified()) {
        CheckCurrRecord();
        SaveCurrRecord();
    }
    if (FOld[esBeforeScroll])
        FOld[esBeforeScroll](ADataSet);
}

void TLiveDomainDataSet::HandleAfterPost(TqxDataSet& ADataSet)
{
    if (FOld[esAfterPost])
        FOld[esAfterPost](ADataSet);
    DoAfterPost(ADataSet);
}

void TLiveDomainDataSet::HandleAfterDelete(TqxDataSet& ADataSet)
{
    if (FOld[esAfterDelete])
        FOld[esAfterDelete](ADataSet);
    DoAfterDelete(ADataSet);
}

void TLiveDomainDataSet::HandleAfterScroll(TqxDataSet& ADataSet)
{
    if (FOld[esAfterScroll])
        FOld[esAfterScroll](ADataSet);
    // Moves made with the controls disabled, as while a broadcast is worked in, do not reach the
    // listeners.
    if (!ADataSet.ControlsDisabled())
        FAfterScrollListeners.Call(ADataSet);
}

void TLiveDomainDataSet::CheckCurrRecord()
{
    TDomainObject& o = DomainObject();
    if (!TqxDataChecker::Check(TProc([&] { o.CheckForSave(); }), FEditor))
        throw EAbort();
}

// Writes the current object without checking it; callers run the check first.
void TLiveDomainDataSet::SaveCurrRecord()
{
    // Set before the save, so that the broadcast of this very save finds it.
    FDirectPostedInDataSet = true;
    // With the events on, a post made during the save would come back through HandleBeforePost and
    // save again.
    EnablePostEvents(false);
    const auto again = qScopeGuard([this] { EnablePostEvents(true); });
    // As for a delete: a failed save broadcasts nothing.
    try {
        DomainObject().Save();
    } catch (...) {
        FDirectPostedInDataSet = false;
        throw;
    }
}

// Closes an open row with the post events off, so nothing is checked or saved here. A row that is
// not open is left alone.
void TLiveDomainDataSet::PostPendingRow()
{
    if (DataSet().State() != dsEdit && DataSet().State() != dsInsert)
        return;
    EnablePostEvents(false);
    const auto again = qScopeGuard([this] { EnablePostEvents(true); });
    DataSet().Post();
}

// The record is saved before the row is posted: if the save throws, the row stays open with the
// user's values.
void TLiveDomainDataSet::PostCurrRecord()
{
    SaveCurrRecord();
    PostPendingRow();
}

bool TLiveDomainDataSet::IsEffectiveRow() const { return DomainObject().IsEffective(); }

// Unlike PostPendingRow, this posts with the events on, so HandleBeforePost checks and saves the
// record.
void TLiveDomainDataSet::Post()
{
    if (DataSet().State() == dsEdit || DataSet().State() == dsInsert)
        DataSet().Post();
}

// A row that is not open for editing passes with an empty message.
bool TLiveDomainDataSet::Check(QString& AErrMsg)
{
    AErrMsg.clear();
    if (DataSet().State() != dsEdit && DataSet().State() != dsInsert)
        return true;
    TDomainObject& o = DomainObject();
    return TqxDataChecker::Check(TProc([&] { o.CheckForSave(); }), FEditor, AErrMsg);
}

void TLiveDomainDataSet::Save()
{
    TDomainObject& o = DomainObject();
    if (!o.IsEffective())
        return;
    // Brings in a value still held by the focused control. Asking Modified() before this would
    // miss what was typed last.
    TUIUtils::PostEditValueOfActiveControl();
    if (!o.Modified())
        return;
    if (!TqxDataChecker::Check(TProc([&] { o.CheckForSave(); }), FEditor))
        throw EAbort();
    // The guard runs on the way out even when the post throws.
    const auto after = qScopeGuard([this] { AfterSaveCurrRecord(DataSet()); });
    PostCurrRecord();
}

bool TLiveDomainDataSet::SafeSave() { return SafeSaveCurrRecord(); }

// Gives true when nothing is left to save: no effective row, no change, or a change now saved. A
// refusal or an error becomes false instead of an exception, which lets the destructor use it.
bool TLiveDomainDataSet::SafeSaveCurrRecord(bool AQuiet)
{
    try {
        TDomainObject& o = DomainObject();
        if (!o.IsEffective())
            return true;
        TUIUtils::PostEditValueOfActiveControl();
        if (!o.Modified())
            return true;
        // The checker shows a refusal and focuses the editor's control; asked quietly it does neither.
        const TProc check([&] { o.CheckForSave(); });
        QString refusal;
        if (AQuiet && !TqxDataChecker::Check(check, nullptr, refusal)) {
            qCInfo(lcPersistence) << "A change of a list row is kept unsaved:" << refusal;
            return false;
        }
        if (!AQuiet && !TqxDataChecker::Check(check, FEditor))
            return false;
        const auto after = qScopeGuard([this] { AfterSaveCurrRecord(DataSet()); });
        PostCurrRecord();
        return true;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // An abort is a silent stop: it is neither logged nor shown, but the result is still
        // false.
        if (!IsAbort(error)) {
            qCWarning(lcPersistence) << "A change of a list row was not saved:" << ExceptionMessage(error);
            if (AQuiet)
                return false;
            // Showing the message can fail as well; that is only logged, so the caller still gets
            // its false.
            try {
                TMsgBoxUtils::ShowWarning(ExceptionMessage(error));
            } catch (...) {
                qCWarning(lcPersistence) << "The failed save could not be shown:"
                                         << ExceptionMessage(std::current_exception());
            }
        }
        return false;
    }
}

void TLiveDomainDataSet::DropPendingChange()
{
    try {
        if (DataSet().State() == dsEdit || DataSet().State() == dsInsert)
            DataSet().Cancel();
        // Comes after the cancel, so that the object meets the row with its former values.
        DomainObject().DataHolderScrolled();
    } catch (...) {
        qCWarning(lcPersistence) << "A dropped change of a list row was not cancelled:"
                                 << ExceptionMessage(std::current_exception());
    }
}

// ---- broadcasts ----

bool TLiveDomainDataSet::IsMine(const TDomainObject& AObject) const
{
    // A plain equality test; it does not look up the class hierarchy.
    return AObject.DomainClassType() == DomainClass();
}

void TLiveDomainDataSet::DomainInserted(TDomainObject* AObject)
{
    if (!AObject || !IsMine(*AObject))
        return;
    // When the user posts a new row, SaveCurrRecord sets the flag and this broadcast clears it and
    // returns; going on would append the same record a second time. As it works only once, the
    // next broadcast is handled normally.
    if (FDirectPostedInDataSet) {
        FDirectPostedInDataSet = false;
        return;
    }
    if (ObjectBelongsToView(*AObject))
        AddObjectRow(*AObject);
}

void TLiveDomainDataSet::BackToBookmark(const TBookmark& ABookmark)
{
    // Moving posts a row being edited: a cursor still on its row stays put, so the user's edit stays open.
    TqxDataSet& ds = DataSet();
    // The bookmarked row may have been deleted meanwhile; then the cursor stays where it is.
    if (ds.GetBookmark() != ABookmark && ds.BookmarkValid(ABookmark))
        ds.GotoBookmark(ABookmark);
}

void TLiveDomainDataSet::DomainUpdated(TDomainObject* AObject)
{
    if (!AObject || !IsMine(*AObject))
        return;
    if (FDirectPostedInDataSet) {
        FDirectPostedInDataSet = false;
        return;
    }
    // Asked now, because LocateObj below may move the cursor to another row.
    const bool onIt = IsCurrRecordKey(AObject->Key());
    bool removed = false;
    TqxDataSet& ds = DataSet();
    // While the user edits another row, a row that stays is refreshed in place: a move would post that edit.
    if ((ds.State() == dsEdit || ds.State() == dsInsert) && !onIt && UpdateOtherRow(*AObject))
        return;
    ds.DisableControls();
    const TBookmark bookmark = ds.GetBookmark();
    const bool filtered = ds.Filtered();
    {
        // Runs however the block is left. The way back is skipped only when the bookmarked row is
        // the one just removed, and the controls come on last, so the steps between are not shown.
        const auto restore = qScopeGuard([&] {
            ds.SetFiltered(filtered);
            if (!(removed && onIt))
                BackToBookmark(bookmark);
            ds.EnableControls();
        });
        // With the filter on, a row it hides would not be found and the record would be added
        // twice.
        ds.SetFiltered(false);
        // Four cases follow: a record that belongs but has no row is added, one with a row is
        // refreshed, a row that no longer belongs is removed, and a record with neither is
        // ignored.
        const bool belongs = ObjectBelongsToView(*AObject);
        const bool located = LocateObj(*AObject);
        if (belongs && !located)
            AddObjectRow(*AObject);
        else if (belongs && located)
            UpdateObjectRow(*AObject);
        else if (located) {
            DeleteCurrRow();
            removed = true;
        }
    }
}

// Writes the new values into a row by its index, without moving the cursor. It returns false when
// the record has no row, is the current one or no longer belongs to the view, and DomainUpdated
// then goes the long way.
bool TLiveDomainDataSet::UpdateOtherRow(TDomainObject& AObject)
{
    TqxDataSet& ds = DataSet();
    const TqxField* key = ds.FindField(DomainObject().GetKeyFieldName());
    const int index = key ? ds.FindRowIndex(key->Index(), QVariant(AObject.Key()), false) : -1;
    if (index < 0 || index == ds.CurrentRowIndex() || !ObjectBelongsToView(AObject))
        return false;
    const TqxDataSet& source = AObject.DataHolder()->DataSet();
    std::vector<QVariant> values;
    values.reserve(size_t(ds.FieldCount()));
    for (const auto& field : ds.Fields()) {
        const TqxField* from = source.FindField(field->FieldName());
        // A column the object's data does not have keeps the value the row shows now, so the list
        // stays complete for SetStoredRowValues.
        values.push_back(from ? from->Value() : ds.RowValue(index, field->Index()));
    }
    ds.SetStoredRowValues(index, std::move(values));
    DataSetRowChanged();
    AfterObjectRowUpdated();
    return true;
}

void TLiveDomainDataSet::DomainDeleted(TDomainObject* AObject)
{
    if (!AObject || !IsMine(*AObject))
        return;
    if (FDirectDeletedInDataSet) {
        FDirectDeletedInDataSet = false;
        return;
    }
    // Settled before the search moves the cursor; if the current row is the one deleted, there is
    // no row to go back to.
    const bool onIt = IsCurrRecordKey(AObject->Key());
    TqxDataSet& ds = DataSet();
    ds.DisableControls();
    const TBookmark bookmark = ds.GetBookmark();
    const bool filtered = ds.Filtered();
    const auto restore = qScopeGuard([&] {
        ds.SetFiltered(filtered);
        if (!onIt)
            BackToBookmark(bookmark);
        ds.EnableControls();
    });
    // The filter is lifted so that a row it hides is removed too.
    ds.SetFiltered(false);
    if (LocateObj(*AObject))
        DeleteCurrRow();
}

void TLiveDomainDataSet::AddObjectRow(TDomainObject& AObject)
{
    // An open row is closed before its bookmark is taken and the append leaves it.
    PostPendingRow();
    BackupBookmark();
    EnablePostEvents(false);
    TqxDataSet& ds = DataSet();
    ds.DisableControls();
    {
        const auto restore = qScopeGuard([&] {
            RestoreBookmark();
            EnablePostEvents(true);
            ds.EnableControls();
        });
        TFieldOnChangeDisabled quiet(DomainObject());
        // Held back while the new row is still empty, so a scroll handler does not run on a row
        // without values.
        EnableEvent(esAfterScroll, false);
        // Guards end in reverse order. This one comes first and calls the handler once, with the
        // cursor still on the new row; after it the fields' change events return, and last the
        // bookmark, the post events and the controls.
        const auto scroll = qScopeGuard([&] {
            EnableEvent(esAfterScroll, true);
            if (ds.AfterScroll)
                ds.AfterScroll(ds);
        });
        ds.Append();
        PostStoredRow(AObject, ds);
        RowObjectMoved();
        DataSetRowChanged();
        ds.KeepCurrentRowSorted();
    }
    AfterObjectRowAdded();
    // Called after the guards have ended, so listeners find the cursor back and the events on.
    FOnAddedNewObjectListeners.Call(this, AObject);
}

void TLiveDomainDataSet::UpdateObjectRow(TDomainObject& AObject)
{
    TqxDataSet& ds = DataSet();
    {
        EnablePostEvents(false);
        const auto again = qScopeGuard([this] { EnablePostEvents(true); });
        TFieldOnChangeDisabled quiet(DomainObject());
        // A row nobody is editing takes all the values and is posted. A row in edit is not posted
        // here and stays open.
        if (ds.State() != dsEdit && ds.State() != dsInsert) {
            ds.Edit();
            PostStoredRow(AObject, ds);
        } else {
            // The user's own edits of the row survive.
            TDataSetUtils::SyncUnChangedFieldValues(AObject.DataHolder()->DataSet(), ds);
        }
        if (!ReadOnly())
            DomainObject().DataHolderScrolled();
        DataSetRowChanged();
        ds.KeepCurrentRowSorted();
    }
    AfterObjectRowUpdated();
}

void TLiveDomainDataSet::DeleteCurrRow()
{
    BeforeDeleteRow();
    {
        // Left on, HandleBeforeDelete would delete the record itself, although its row is only
        // leaving the list.
        EnableEvent(esBeforeDelete, false);
        const auto again = qScopeGuard([this] { EnableEvent(esBeforeDelete, true); });
        // Only the rows shown change; the record itself is untouched.
        DataSet().Delete();
    }
    AfterObjectRowDeleted();
}

// ---- listeners and read-only columns ----

void TLiveDomainDataSet::AddAfterScroll(const TDataSetNotifyEvent& AAfterScroll)
{
    // A handler is kept once however often it is added, so a single removal is enough.
    if (FAfterScrollListeners.IndexOf(AAfterScroll) < 0)
        FAfterScrollListeners.Add(AAfterScroll);
}

void TLiveDomainDataSet::RemoveAfterScroll(const TDataSetNotifyEvent& AAfterScroll)
{
    FAfterScrollListeners.Remove(AAfterScroll);
}

void TLiveDomainDataSet::AddOnAddedNewObject(const TAddedNewObjectEvent& AOnAddedNewObject)
{
    if (FOnAddedNewObjectListeners.IndexOf(AOnAddedNewObject) < 0)
        FOnAddedNewObjectListeners.Add(AOnAddedNewObject);
}

void TLiveDomainDataSet::RemoveOnAddedNewObject(const TAddedNewObjectEvent& AOnAddedNewObject)
{
    FOnAddedNewObjectListeners.Remove(AOnAddedNewObject);
}

void TLiveDomainDataSet::SetAlwaysReadOnly(bool AV)
{
    if (AV == FAlwaysReadOnly)
        return;
    FAlwaysReadOnly = AV;
    // Every column takes the same value, so switching this off makes all of them writable,
    // whatever each was before.
    for (const auto& f : DataSet().Fields())
        f->SetReadOnly(AV);
}
