/*
 * Edits and deletes the events selected in a list where a recurring event can appear as single
 * occurrences. EditInfo and DeleteInfo check the selection, save pending changes and then hand
 * over to EditCurrent or DeleteCurrent, which act on the data set's current row. For several
 * records they first move that row to each id in turn. A recurring event brings up the question of
 * whether the whole series or just the shown occurrence is meant.
 */
#include "EventViewController.h"

#include "EditInfoBaseForm.h"
#include "Event.h"
#include "EventViewDataSet.h"
#include "KdOpPrompts.h"
#include "QueryEventKindBaseForm.h"
#include "UIUtils.h"
#include "qxDBDataSetUtils.h"
#include "qxForms.h"

#include <QScopeGuard>

#include <QApplication>

namespace {

// The questions' owner: the active window, else the main window.
QWidget* QuestionOwner()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return Application::MainForm();
}

}  // namespace

void TEventViewController::Register()
{
    RegisterInfoViewController(ControllerClassOf<TEventViewController>(), AsInfoClass(TEvent::ClassType()));
}

TEventViewDataSet* TEventViewController::EventDataSet() const
{
    // Null when the list runs on another kind of data set; EditInfo and DeleteInfo then leave the
    // work to the base.
    return dynamic_cast<TEventViewDataSet*>(InfoViewDataSet());
}

TDateTime TEventViewController::CurrentTime() const
{
    const TEventViewDataSet* dataSet = EventDataSet();
    return dataSet ? dataSet->CurrentTime() : Now();
}

// Needs an event data set already positioned on the event to edit.
void TEventViewController::EditCurrent(int AFolderID, QWidget* AOwner)
{
    const TEvent& row = EventDataSet()->CurrEvent();
    const int key = row.Key();
    if (row.RecurrencePattern() == rpOnce) {
        TEditInfoBaseForm::ExecuteForEdit(Application::MainForm(), TEvent::ClassType(), AFolderID, key);
        return;
    }
    TEditEventKind kind = eekEvent;
    // Cancelling opens nothing for this event; with several selected, the loop in EditInfo goes on
    // to the next.
    if (!TQueryEditEventKindForm::Execute(row.DisplayName(), kind, AOwner))
        return;
    if (kind == eekEvent) {
        TEditInfoBaseForm::ExecuteForEdit(Application::MainForm(), TEvent::ClassType(), AFolderID, key);
        return;
    }
    // The occurrence the row shows, of the stored series.
    const TDomainPtr<TEvent> stored = TDomainObject::Create<TEvent>(key);
    const TDateTime occurrence = EventDataSet()->CurrShownOccurrence(*stored);
    // The extra occurrence argument is what sets this apart from opening the whole series.
    TEditInfoBaseForm::ExecuteForEdit(Application::MainForm(), TEvent::ClassType(), AFolderID, QVariant(occurrence),
                                      key);
}

void TEventViewController::EditInfo(int AFolderID)
{
    TEventViewDataSet* dataSet = EventDataSet();
    if (!dataSet) {
        TInfoViewController::EditInfo(AFolderID);
        return;
    }
    const QList<int> ids = GetSelectedRecordIDs();
    CheckIfSelectedRecordsDeletedByOtherUser(ids);
    dataSet->Save();
    // Settled before any editor opens: a newly opened editor may become the active window and
    // would then own the questions for the later events.
    QWidget* owner = QuestionOwner();
    if (SelectedFocusedRecordOnly()) {
        EditCurrent(AFolderID, owner);
        return;
    }
    const TUIUtils::TBusyCursor busy;
    const TDataSetControlsDisabled quiet(dataSet->DataSet());
    dataSet->BackupState();
    // Locals are destroyed in reverse order, so the state is restored while the controls are still
    // disabled, and this happens on an exception too.
    const auto restore = qScopeGuard([dataSet] { dataSet->RestoreState(); });
    // Ids beyond MaxOpenEditForms are ignored, and an id that can no longer be located is skipped.
    for (int i = 0; i < ids.size() && i < MaxOpenEditForms; ++i)
        if (dataSet->LocateKey(ids[i]))
            EditCurrent(AFolderID, owner);
}

// AConfirmed only spares the question for an event that happens once; a recurring one still asks
// what to delete.
void TEventViewController::DeleteCurrent(bool AConfirmed)
{
    TEvent& row = EventDataSet()->CurrEvent();
    if (row.RecurrencePattern() == rpOnce) {
        if (AConfirmed || TKdOpPrompts::ConfirmDeleteRecord(row.DisplayName()))
            row.Delete();
        return;
    }
    TDeleteEventKind kind = dekEventItem;
    if (!TQueryDeleteEventKindForm::Execute(row.DisplayName(), kind, QApplication::activeWindow()))
        return;
    if (kind == dekEvent) {
        row.Delete();
        return;
    }
    const TDomainPtr<TEvent> stored = TDomainObject::Create<TEvent>(row.Key());
    const TDateTime occurrence = EventDataSet()->CurrShownOccurrence(*stored);
    // The occurrence is taken out of a separately loaded copy of the series, and Save stores that
    // change.
    stored->DeleteItem(occurrence);
    stored->Save();
}

void TEventViewController::DeleteInfo()
{
    TEventViewDataSet* dataSet = EventDataSet();
    // While deleted infos are shown, deleting follows the base's rules and not the occurrence
    // logic.
    if (!dataSet || dataSet->ShowDeletedInfos()) {
        TInfoViewController::DeleteInfo();
        return;
    }
    const QList<int> ids = GetSelectedRecordIDs();
    CheckIfSelectedRecordsDeletedByOtherUser(ids);
    dataSet->SafeSave();
    if (SelectedFocusedRecordOnly()) {
        DeleteCurrent(false);
        OnlySelectFocusedRecord();
        return;
    }
    // One question covers the whole selection, which is why the loop passes true.
    if (ids.isEmpty() || !TKdOpPrompts::ConfirmDeleteRecords())
        return;
    {
        const TUIUtils::TBusyCursor busy;
        const TDataSetControlsDisabled quiet(dataSet->DataSet());
        for (int id : ids)
            if (dataSet->LocateKey(id))
                DeleteCurrent(true);
    }
    // Runs after the block has ended, with the controls enabled again.
    OnlySelectFocusedRecord();
}
