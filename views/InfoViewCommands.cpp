// The list page's record commands: guards, the Do steps, the record clipboard, the comment as a file, the view
// dialogs and the fields the searches, the import and the export are offered.
#include "InfoObjectMapperBase.h"

#include "AppInfo.h"
#include "CustomizeGridColumnsForm.h"
#include "CustomizeInfoViewForm.h"
#include "DialogFactory.h"
#include "EditInfoBaseForm.h"
#include "Folder.h"
#include "InfoViewBaseForm.h"
#include "KdDBFileBase.h"
#include "KdDataGatewayBase.h"
#include "KdFind.h"
#include "KdOpPrompts.h"
#include "KdOtherUserDeletedRecordMgr.h"
#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "PasteInfoObjectMgr.h"
#include "UIUtils.h"
#include "UserRights.h"
#include "ViewsLog.h"
#include "qxBusyForm.h"
#include "qxCommonDialogs.h"
#include "qxDBRichViewUtils.h"
#include "qxDomainClipbrd.h"
#include "qxFileUtils.h"
#include "qxFind.h"
#include "qxForms.h"
#include "qxMessageForm.h"
#include "qxPanels.h"
#include "qxStrUtils.h"
#include "SelectCategoriesForm.h"
#include "SelectContactsForm.h"
#include "SelectFolderForm.h"
#include "SelectFoldersForm.h"

#include "qxDBDataSetUtils.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

using TqxUtils::InvalidID;

QWidget* MainWindow() { return Application::MainForm(); }

// The resource text may carry a hotkey mark meant for a menu or label; it is stripped here because
// the caption goes into plain lists of fields.
QString CommentCaption() { return TStrUtils::StripHotkey(TKdRSStore::Sole().Get(QStringLiteral("Comment"))); }

// Memo columns count as text along with plain and fixed-length strings. A type not named here is
// refused, so a numeric or Boolean column is not offered to a text search.
bool IsTextFieldType(TFieldType AType)
{
    switch (AType) {
    case ftString:
    case ftFixedChar:
    case ftMemo: return true;
    default: return false;
    }
}

// A column holding only a time of day passes too, so it is offered among the date fields.
bool IsDateFieldType(TFieldType AType) { return AType == ftDate || AType == ftTime || AType == ftDateTime; }

}  // namespace

// ---- guards ----

bool TInfoViewBaseForm::CanInsertInfo() { return FInfoViewController->CanInsertInfo(); }

bool TInfoViewBaseForm::CanOpenEditForms() { return FInfoViewController->CanOpenEditForms(); }

bool TInfoViewBaseForm::CanEditInfo() { return FInfoViewController->CanEditInfo(); }

bool TInfoViewBaseForm::CanDeleteInfo() { return FInfoViewController->CanDeleteInfo(); }

// Decided here rather than by the controller. All four conditions must hold: a list is loaded, it
// is showing deleted records, something is selected and the user may edit data.
bool TInfoViewBaseForm::CanUndeleteInfo()
{
    // Restoring changes data: a read-only user may not.
    return FInfoViewDataSet && FShowDeletedInfos && HasSelectedRecord() && TUserRights::CanEditData();
}

bool TInfoViewBaseForm::CanInsertChildInfo() { return FInfoViewController->CanInsertChildInfo(); }

bool TInfoViewBaseForm::CanInsertSameLevelInfo() { return FInfoViewController->CanInsertSameLevelInfo(); }

bool TInfoViewBaseForm::CanIndent() { return FInfoViewController->CanIndent(); }

bool TInfoViewBaseForm::CanOutdent() { return FInfoViewController->CanOutdent(); }

// Moving is refused while a column sort is in force, since the rows then stand in the order of the
// sort and not in the order a move would change. MoveDown follows the same rule.
bool TInfoViewBaseForm::CanMoveUp()
{
    return grdListMainView->Columns().SortedItems().empty() && FInfoViewController->CanMoveUp();
}

bool TInfoViewBaseForm::CanMoveDown()
{
    return grdListMainView->Columns().SortedItems().empty() && FInfoViewController->CanMoveDown();
}

// Copying to a folder, like setting folders, categories or contacts, follows the controller's edit
// rule, so a change to CanEditInfo there changes all of these commands together.
bool TInfoViewBaseForm::CanCopyInfoTo() { return FInfoViewController->CanEditInfo(); }

bool TInfoViewBaseForm::CanSetInfoFolders() { return FInfoViewController->CanEditInfo(); }

bool TInfoViewBaseForm::CanSetInfoCategories() { return FInfoViewController->CanEditInfo(); }

bool TInfoViewBaseForm::CanSetInfoContacts() { return FInfoViewController->CanEditInfo(); }

bool TInfoViewBaseForm::CanInsertAttachFile()
{
    // Stricter than the edit guard: the selection must be just the focused record, because the
    // rights check looks at the data set's current object. It passes false where ChangeInfoField
    // passes true to have a refused record named to the user.
    return FInfoViewDataSet && !FShowDeletedInfos && SelectedFocusedRecordOnly() &&
           TUserRights::CanEditInfoObject(&FInfoViewDataSet->InfoObject(), false);
}

bool TInfoViewBaseForm::CanMoveSelectedInfoObjectToFolder(int ACurrFolderID, int AMoveToFolderID)
{
    // The folders play no part in the answer, so a drop is allowed or refused for the selection as
    // a whole. Whether a given record really has to move is settled later, in MoveToFolder.
    Q_UNUSED(ACurrFolderID);
    Q_UNUSED(AMoveToFolderID);
    return CanSetInfoFolders();
}

bool TInfoViewBaseForm::ShowImportExportFileAction() const
{
    // Import and export read and write the comment field, so a record type without one has nothing
    // for these commands to work on.
    return FInfoClass && !FInfoClass->GetCommentFieldName().isEmpty();
}

// ---- the public commands ----

void TInfoViewBaseForm::InsertInfo()
{
    if (CanInsertInfo())
        DoInsertInfo();
}

void TInfoViewBaseForm::EditInfo()
{
    if (CanEditInfo())
        DoEditInfo();
}

void TInfoViewBaseForm::DeleteInfo()
{
    if (!CanDeleteInfo())
        return;
    // The view is fetched once and captured, so the guard turns painting back on for the very view
    // it was turned off for. The guard runs on an exception as well; without it the list could
    // stay frozen.
    TqxCustomGridView* view = CurrentView();
    view->ItemView()->setUpdatesEnabled(false);
    auto resume = qScopeGuard([view] { view->ItemView()->setUpdatesEnabled(true); });
    DoDeleteInfo();
}

void TInfoViewBaseForm::UndeleteInfo()
{
    if (!CanUndeleteInfo())
        return;
    // Same pattern as DeleteInfo: painting stops for the whole step and resumes on each way out,
    // including an exception.
    TqxCustomGridView* view = CurrentView();
    view->ItemView()->setUpdatesEnabled(false);
    auto resume = qScopeGuard([view] { view->ItemView()->setUpdatesEnabled(true); });
    DoUndeleteInfo();
}

void TInfoViewBaseForm::InsertChildInfo()
{
    if (CanInsertChildInfo())
        DoInsertChildInfo();
}

void TInfoViewBaseForm::InsertSameLevelInfo()
{
    if (CanInsertSameLevelInfo())
        DoInsertSameLevelInfo();
}

void TInfoViewBaseForm::Indent()
{
    if (CanIndent())
        DoIndent();
}

void TInfoViewBaseForm::Outdent()
{
    if (CanOutdent())
        DoOutdent();
}

void TInfoViewBaseForm::MoveUp()
{
    if (CanMoveUp())
        DoMoveUp();
}

void TInfoViewBaseForm::MoveDown()
{
    if (CanMoveDown())
        DoMoveDown();
}

void TInfoViewBaseForm::CopyInfoTo()
{
    if (CanCopyInfoTo())
        DoCopyInfoTo();
}

void TInfoViewBaseForm::SetInfoFolders()
{
    if (CanSetInfoFolders())
        DoSetInfoFolders();
}

void TInfoViewBaseForm::SetInfoCategories()
{
    if (CanSetInfoCategories())
        DoSetInfoCategories();
}

void TInfoViewBaseForm::SetInfoContacts()
{
    if (CanSetInfoContacts())
        DoSetInfoContacts();
}

// ---- the Do steps ----

void TInfoViewBaseForm::DoInsertInfo()
{
    // The null folder lets the editor take the type's default folder.
    TEditInfoBaseForm::ExecuteForNew(QApplication::activeWindow(), FInfoClass, {}, FFolderID);
}

void TInfoViewBaseForm::DoEditInfo() { FInfoViewController->EditInfo(FFolderID); }

void TInfoViewBaseForm::DoDeleteInfo() { FInfoViewController->DeleteInfo(); }

void TInfoViewBaseForm::DoUndeleteInfo()
{
    // The keys are taken once, up front, and the same list serves both the check for records
    // deleted by others and the loop, so both work on one selection even if the rows change in
    // between.
    const QList<int> ids = GetSelectedRecordIDs();
    FInfoViewController->CheckIfSelectedRecordsDeletedByOtherUser(ids);
    TqxDataSet& dataSet = FInfoViewDataSet->DataSet();
    {
        TDataSetControlsDisabled quiet(dataSet);
        if (SelectedFocusedRecordOnly()) {
            TInfoObjectMapper::ExecuteUnDelete(FInfoViewDataSet->InfoObject());
        } else {
            const TUIUtils::TBusyCursor busy;
            // The loop moves the data set from record to record, so its state is stored first. The
            // restore guard is declared after the one that disables the controls and so runs
            // before it: the position is back before the controls come alive again.
            FInfoViewDataSet->BackupState();
            auto restore = qScopeGuard([this] { FInfoViewDataSet->RestoreState(); });
            // Each key is located before the data set's object is used, and a key that is no
            // longer found is skipped. The last function is true only for more than
            // BusyFormDeleteCount records; exactly that many does not count.
            TqxBusyForm::Show(MainWindow(), QString(), ids, std::function<void(const int&)>([this](const int& AID) {
                                  if (FInfoViewDataSet->LocateKey(AID))
                                      TInfoObjectMapper::ExecuteUnDelete(FInfoViewDataSet->InfoObject());
                              }),
                              [&ids] { return ids.size() > TInfoViewController::BusyFormDeleteCount; });
        }
    }
    // Runs after the inner block has ended, when the controls are enabled again and the data set's
    // state has been restored.
    FInfoViewController->OnlySelectFocusedRecord();
}

// Shared by the child and same-level commands, which differ only in the parent the new record
// gets. The source record supplies that parent and its folders; nothing is written to the source
// itself.
void TInfoViewBaseForm::InsertNewInfoRelatedTo(bool AAsChild)
{
    FInfoViewController->CheckIfSelectedRecordsDeletedByOtherUser();
    int parentID = InvalidID;
    QList<int> folderIDs;
    // Copies plain values out of the record, so the editor's callback does not depend on the
    // record later. With a source of key 12 under parent 5, a child gets parent 12 and a
    // same-level record gets parent 5.
    const auto take = [&](TInfoObject& ARecord) {
        parentID = AAsChild ? ARecord.Key() : ARecord.ParentID();
        folderIDs = ARecord.Folders().IDs();
    };
    if (SelectedFocusedRecordOnly()) {
        take(FInfoViewDataSet->InfoObject());
    } else {
        // When the selection is not just the focused record, the data set's current object may not
        // be the chosen one, so a separate object is made from the selection. If none can be made,
        // the command ends without opening an editor.
        TDomainPtr<TInfoObject> first = CreateSelectedInfoObject();
        if (!first)
            return;
        take(*first);
    }
    TEditInfoBaseForm::ExecuteForNew(
        QApplication::activeWindow(), FInfoClass,
        [parentID, folderIDs](TEditInfoBaseForm&, TInfoObject& ANew) {
            // The folder list is emptied before the source's folders are added, so the new record
            // ends up in the source's folders only, not also in a default one set earlier.
            ANew.SetParentID(parentID);
            ANew.Folders().Clear();
            ANew.Folders().Add(folderIDs);
        },
        FFolderID);
}

void TInfoViewBaseForm::DoInsertChildInfo() { InsertNewInfoRelatedTo(true); }

void TInfoViewBaseForm::DoInsertSameLevelInfo() { InsertNewInfoRelatedTo(false); }

void TInfoViewBaseForm::DoIndent() { FInfoViewController->Indent(); }

void TInfoViewBaseForm::DoOutdent() { FInfoViewController->Outdent(); }

void TInfoViewBaseForm::DoMoveUp() { FInfoViewController->MoveUp(); }

void TInfoViewBaseForm::DoMoveDown() { FInfoViewController->MoveDown(); }

TInfoObject& TInfoViewBaseForm::GetActualFocusedInfoObject() { return FInfoViewDataSet->InfoObject(); }

void TInfoViewBaseForm::DoCopyInfoTo()
{
    FInfoViewController->CheckIfSelectedRecordsDeletedByOtherUser();
    // Pending edits are written before the copy starts. For several records the form gets only the
    // type and the keys, so it could not see values still being edited.
    FInfoViewDataSet->Save();
    const bool tree = GetViewType() == gvtTree;
    const QList<int> ids = GetSelectedRecordIDs();
    // The copies join the tree while it waits; its position and selection come back afterwards.
    QModelIndex top;
    if (tree) {
        top = tlList->indexAt(QPoint(0, 0));
        tlList->setUpdatesEnabled(false);
    }
    bool copied = false;
    {
        // The inner block exists for this guard: painting must be on again before the scrolling
        // and selecting below, and it must also come back if the dialog throws.
        auto resume = qScopeGuard([this, tree] {
            if (tree)
                tlList->setUpdatesEnabled(true);
        });
        if (SelectedFocusedRecordOnly()) {
            TInfoObject& record = GetActualFocusedInfoObject();
            int folder = FFolderID;
            // With no folder set for the page, the first folder of the record is suggested. A
            // record in folders 7 and 9 suggests 7; a record in no folder leaves the value at
            // InvalidID.
            if (folder == InvalidID && record.Folders().Count() > 0)
                folder = record.Folders().IDs().first();
            copied = TSelectFolderForm::ExecuteForCopyInfoTo(record, folder, MainWindow());
        } else {
            copied = TSelectFolderForm::ExecuteForCopyInfoTo(FInfoClass, ids, FFolderID, MainWindow());
        }
    }
    if (tree && copied) {
        if (top.isValid())
            tlList->scrollTo(top, QAbstractItemView::PositionAtTop);
        // Only a multiple selection is put back by hand. Keys are looked up afresh because the
        // copies may have shifted the rows, and a key without a row gives a negative number and is
        // passed over.
        if (ids.size() > 1)
            for (int id : ids)
                if (const int row = RowOfKey(id); row >= 0)
                    tlList->SelectSourceRow(row, true);
    }
}

void TInfoViewBaseForm::DoSetInfoFolders()
{
    FInfoViewController->CheckIfSelectedRecordsDeletedByOtherUser();
    FInfoViewDataSet->Save();
    if (SelectedFocusedRecordOnly()) {
        TInfoObject& record = GetActualFocusedInfoObject();
        // With one record the dialog works on the live object, which is saved here only after the
        // user accepts. With several, the other overload gets just the keys and nothing is left to
        // save here.
        if (TSelectFoldersForm::Execute(record, MainWindow()))
            record.Save();
        return;
    }
    TSelectFoldersForm::Execute(FInfoClass, GetSelectedRecordIDs(), MainWindow());
}

void TInfoViewBaseForm::DoSetInfoContacts()
{
    FInfoViewController->CheckIfSelectedRecordsDeletedByOtherUser();
    FInfoViewDataSet->Save();
    if (SelectedFocusedRecordOnly()) {
        TInfoObject& record = GetActualFocusedInfoObject();
        // Follows the folders command: the save here belongs to the single-record case only, and a
        // cancelled dialog skips it.
        if (TSelectContactsForm::Execute(record, MainWindow()))
            record.Save();
        return;
    }
    TSelectContactsForm::Execute(FInfoClass, GetSelectedRecordIDs(), MainWindow());
}

void TInfoViewBaseForm::DoSetInfoCategories()
{
    // Categories are set for one record at a time.
    FInfoViewController->CheckIfSelectedRecordsDeletedByOtherUser();
    FInfoViewDataSet->Save();
    if (!SelectedFocusedRecordOnly())
        return;
    TInfoObject& record = GetActualFocusedInfoObject();
    if (TSelectCategoriesForm::Execute(record, MainWindow()))
        record.Save();
}

// ---- attachments and field changes ----

void TInfoViewBaseForm::InsertAttachOrLink(bool AAttach)
{
    FInfoViewController->CheckIfSelectedRecordsDeletedByOtherUser();
    // A link for the focused record goes straight into the data set's own object, and this method
    // does not save it. An attachment takes the longer path below even for one record.
    if (!AAttach && SelectedFocusedRecordOnly()) {
        FInfoViewDataSet->InfoObject().InsertLinkToFile();
        return;
    }
    FInfoViewDataSet->Save();
    TDomainPtr<TInfoObject> record = CreateSelectedInfoObject();
    if (!record)
        return;
    // Nothing is saved when the insert reports failure, for instance after a cancel, or when it
    // succeeds but leaves the record unmodified.
    if (!(AAttach ? record->InsertAttachFile() : record->InsertLinkToFile()) || !record->Modified())
        return;
    const QList<int> ids = GetSelectedRecordIDs();
    // The record saved below is a separate object, not the data set's current one. The controls
    // stay disabled until the state is restored, because guards unwind in reverse order of
    // declaration.
    TDataSetControlsDisabled quiet(FInfoViewDataSet->DataSet());
    FInfoViewDataSet->BackupState();
    auto restore = qScopeGuard([this] { FInfoViewDataSet->RestoreState(); });
    record->Save();
}

void TInfoViewBaseForm::ChangeInfoField(const std::function<bool(TInfoObject& ARecord)>& ADiffers,
                                        const std::function<void(TInfoObject& ARecord)>& AWrite)
{
    // The common path for changing one field over the selection. The caller supplies a test and a
    // write; this method adds the check for deleted records, the rights check, edit mode and the
    // save.
    FInfoViewController->CheckIfSelectedRecordsDeletedByOtherUser();
    FInfoViewDataSet->Save();
    // A record the user may not edit is named by the rights check and left; the others still change.
    const auto change = [&](TInfoObject& ARecord) {
        // The difference test comes first on purpose: a record that already has the value is
        // neither reported for lacking rights nor saved again, which would be a change without
        // content.
        if (!ADiffers(ARecord) || !TUserRights::CanEditInfoObject(&ARecord, true))
            return;
        ARecord.EnsureEditMode();
        AWrite(ARecord);
        ARecord.Save();
    };
    if (SelectedFocusedRecordOnly()) {
        change(GetActualFocusedInfoObject());
        return;
    }
    const TUIUtils::TBusyCursor busy;
    // Each record is loaded on its own object and saved by itself, with no transaction in this
    // method. If a save throws, the records before it have already been saved, unlike in
    // MoveSelectedInfoObjectToFolder.
    for (int id : GetSelectedRecordIDs()) {
        TDomainObjectPtr record = FInfoClass->Create(id, true);
        change(static_cast<TInfoObject&>(*record));
    }
}

void TInfoViewBaseForm::SetInfoAccess(bool APrivate)
{
    // Without a loaded list there is no selection to work on, so the call does nothing. Records
    // whose access already matches are left alone by the difference test.
    if (FInfoViewDataSet)
        ChangeInfoField([APrivate](TInfoObject& ARecord) { return ARecord.IsPrivate() != APrivate; },
                        [APrivate](TInfoObject& ARecord) { ARecord.SetIsPrivate(APrivate); });
}

void TInfoViewBaseForm::SetInfoModifier(int AUserID)
{
    if (FInfoViewDataSet)
        ChangeInfoField([AUserID](TInfoObject& ARecord) { return ARecord.Modifier() != AUserID; },
                        [AUserID](TInfoObject& ARecord) { ARecord.SetModifier(AUserID); });
}

bool TInfoViewBaseForm::CurrInfoIsPrivate()
{
    const QList<int> ids = GetSelectedRecordIDs();
    if (ids.isEmpty())
        return false;
    // The value is read from the table, not from the record object, so an edit not yet saved is
    // not seen. For a multiple selection the first key speaks for all.
    const QVariant value = TKdDataGateway::GetFieldValue(FInfoClass->GetTableName(), FInfoClass->GetKeyFieldName(),
                                                         ids.first(), QStringLiteral("C_Private"));
    // The column may arrive as a Boolean or as a number. As a number only 1 means private; a
    // missing or null value counts as not private.
    return value.typeId() == QMetaType::Bool ? value.toBool()
                                             : value.isValid() && !value.isNull() && value.toInt() == 1;
}

bool TInfoViewBaseForm::ModifierOfCurrInfoIs(int AUserID)
{
    const QList<int> ids = GetSelectedRecordIDs();
    if (ids.isEmpty())
        return false;
    const QVariant value = TKdDataGateway::GetFieldValue(FInfoClass->GetTableName(), FInfoClass->GetKeyFieldName(),
                                                         ids.first(), QStringLiteral("C_Modifier"));
    bool numeric = false;
    // The flag stays false for a null value, so a record without a modifier matches no user, not
    // even when AUserID is 0. Text that is not a number fails in the same way.
    const int modifier = value.isNull() ? 0 : value.toInt(&numeric);
    return numeric && modifier == AUserID;
}

// ---- drag and drop onto a folder ----

bool TInfoViewBaseForm::MoveToFolder(TInfoObject& ARecord, int ACurrFolderID, int AMoveToFolderID, bool AMapTo)
{
    TInfoFolders& folders = ARecord.Folders();
    // Nothing to do when the record is in the target already and the drop only maps, stays within
    // one folder, or finds no other folder to leave. A record in folders 3 and 8 dragged from 3 to
    // 8 goes on, since it must still leave 3.
    if (folders.ContainsID(AMoveToFolderID) && (AMapTo || ACurrFolderID == AMoveToFolderID || folders.Count() == 1))
        return false;
    if (!TUserRights::CanEditInfoObject(&ARecord, true))
        return false;
    ARecord.EnsureEditMode();
    if (!AMapTo) {
        // A move leaves the folder it was dragged from. If that is unknown or does not hold the
        // record, only a sole folder is given up: with target 5, a record in 3 ends in 5, while
        // one in 3 and 8 ends in 3, 8 and 5.
        if (ACurrFolderID != InvalidID && folders.ContainsID(ACurrFolderID))
            folders.DeleteByID(ACurrFolderID);
        else if (folders.Count() == 1)
            folders.Clear();
    }
    folders.Add(AMoveToFolderID);
    ARecord.Save();
    return true;
}

void TInfoViewBaseForm::MoveSelectedInfoObjectToFolder(int ACurrFolderID, int AMoveToFolderID, bool AMapTo)
{
    if (!FInfoViewDataSet || !CanMoveSelectedInfoObjectToFolder(ACurrFolderID, AMoveToFolderID))
        return;
    // Both ends of the move are checked for deletion by another user before a record is touched.
    // Dragging from 3 to 5 checks 3 and 5; with no current folder only 5 is checked.
    QList<int> folderIDs{AMoveToFolderID};
    if (ACurrFolderID != InvalidID)
        folderIDs.prepend(ACurrFolderID);
    TKdOtherUserDeletedRecordMgr::CheckIfRecordsDeletedByOtherUser(TFolder::ClassType(), folderIDs, false, true);
    const QList<int> ids = GetSelectedRecordIDs();
    FInfoViewController->CheckIfSelectedRecordsDeletedByOtherUser(ids);
    FInfoViewDataSet->Save();
    if (SelectedFocusedRecordOnly()) {
        MoveToFolder(GetActualFocusedInfoObject(), ACurrFolderID, AMoveToFolderID, AMapTo);
        return;
    }
    const TUIUtils::TBusyCursor busy;
    // All or nothing: one record that cannot be saved leaves every record in its folders, and the list hears of
    // the moves only once they all committed.
    TDomainNotificationMgr::THeldChanges held;
    {
        // The transaction lives in a block of its own so that it is finished before the held
        // changes are sent. An exception in the loop skips both Commit and Send.
        TqxTransaction transaction(TKdDataGateway::GetConn());
        // Each record on its own object: a moved record leaves the folder's rows while the others still wait.
        for (int id : ids) {
            TDomainObjectPtr record = FInfoClass->Create(id, false);
            // The result is ignored: a record already in place or refused by the rights check is
            // passed over, and the others still move. It takes an exception to keep the whole
            // batch from being committed.
            MoveToFolder(static_cast<TInfoObject&>(*record), ACurrFolderID, AMoveToFolderID, AMapTo);
        }
        transaction.Commit();
    }
    held.Send();
}

// ---- the record clipboard ----

void TInfoViewBaseForm::DoCanEdit(bool& ACut, bool& ACopy, bool& APaste, bool& ADelete, bool& ASelectAll)
{
    // Until a list is loaded the base page decides. Past this point the data set exists, which the
    // copy, cut and paste steps rely on.
    if (!FInfoViewDataSet) {
        TWorkPageBaseForm::DoCanEdit(ACut, ACopy, APaste, ADelete, ASelectAll);
        return;
    }
    const bool selected = HasSelectedRecord();
    ACut = ACopy = !FShowDeletedInfos && selected;
    APaste = !FShowDeletedInfos && TDomainClipboard::Sole()->CanPaste(FInfoClass);
    // Delete stays available while deleted records are shown, whereas cut, copy and paste are
    // switched off there. Paste needs no selection, only clipboard content that suits this record
    // type.
    ADelete = selected;
    ASelectAll = FInfoViewController->SupportsMultiSelect() && FInfoViewController->GetRowCount() > 0;
}

void TInfoViewBaseForm::DoCopy()
{
    FInfoViewController->CheckIfSelectedRecordsDeletedByOtherUser();
    // Edits in progress are saved first, because for several records the clipboard is handed keys
    // and not the objects being edited.
    FInfoViewDataSet->Save();
    if (SelectedFocusedRecordOnly()) {
        TDomainClipboard::Sole()->Copy(GetActualFocusedInfoObject());
        return;
    }
    const TUIUtils::TBusyCursor busy;
    TDomainClipboard::Sole()->Copy(FInfoClass, GetSelectedRecordIDs());
}

void TInfoViewBaseForm::DoCut()
{
    FInfoViewController->CheckIfSelectedRecordsDeletedByOtherUser();
    FInfoViewDataSet->Save();
    if (SelectedFocusedRecordOnly()) {
        TInfoObject& record = GetActualFocusedInfoObject();
        // The single case names the record in the question, the other asks about the records as a
        // group. If the user declines, the clipboard keeps what it had.
        if (TKdOpPrompts::ConfirmCutRecord(record.DisplayName()))
            TDomainClipboard::Sole()->Cut(record, nullptr);
        return;
    }
    if (!TKdOpPrompts::ConfirmCutRecords())
        return;
    // The busy cursor begins only after the question has been answered, so it does not show over
    // the prompt.
    const TUIUtils::TBusyCursor busy;
    TDomainClipboard::Sole()->Cut(FInfoClass, GetSelectedRecordIDs(), nullptr);
}

void TInfoViewBaseForm::DoPaste()
{
    FInfoViewDataSet->Save();
    const TUIUtils::TBusyCursor busy;
    TPasteInfoObjectMgr& paste = *TPasteInfoObjectMgr::Sole();
    // The paste manager is a shared single object, so the page's folder has to be set before Paste
    // runs, when BeforePaste can be called back on it.
    paste.SetDefaultFolderID(FFolderID);
    // Whatever the paste ends with, later pastes elsewhere keep their own folders.
    auto reset = qScopeGuard([&paste] { paste.SetDefaultFolderID(InvalidID); });
    const TBeforePasteDomainObjectProc before(&paste, &TPasteInfoObjectMgr::BeforePaste);
    TDomainClipboard::Sole()->Paste(FInfoClass, before, nullptr);
}

void TInfoViewBaseForm::DoSelectAll()
{
    if (GetViewType() == gvtTree)
        tlList->selectAll();
    else
        CurrentView()->ItemView()->selectAll();
}

// ---- captions ----

QString TInfoViewBaseForm::GetInsertInfoCaption() const
{
    return TKdRSStore::Sole().Fmt(QStringLiteral("InsertInfoCaptionFmt"), {FInfoClass->InfoTypeName()});
}

QString TInfoViewBaseForm::GetImportFromFileCaption() const
{
    return TKdRSStore::Sole().Fmt(QStringLiteral("ImportFileToNewInfoCaptionFmt"), {FInfoClass->InfoTypeName()});
}

QString TInfoViewBaseForm::GetExportToFileCaption() const
{
    return TKdRSStore::Sole().Fmt(QStringLiteral("ExportInfoToFileCaptionFmt"), {FInfoClass->InfoTypeName()});
}

// ---- the comment as a file ----

QString TInfoViewBaseForm::GetDefaultExportFileName(TInfoObject& ARecord) const
{
    // The name is the class name without its first letter, followed by the creation date. A class
    // TNote with a record created on 5 March 2024 gives Note240305, so records of one type made on
    // the same day share a name.
    return ARecord.InfoClassType()->ClassName().mid(1) +
           FormatDateTime(QStringLiteral("yymmdd"), ARecord.CreationTime());
}

QFont TInfoViewBaseForm::GetDefaultCommentFont() const { return font(); }

void TInfoViewBaseForm::DoExportToFile()
{
    if (!FInfoViewDataSet || !HasSelectedRecord())
        return;
    const QString comment = FInfoClass->GetCommentFieldName();
    if (GetSelectedRecordCount() == 1) {
        // Holds the separately loaded record for the whole single export, while the plain pointer
        // below refers either to it or to the data set's object. Declared any deeper, it would be
        // destroyed before the export reads from it.
        TDomainPtr<TInfoObject> loaded;
        TInfoObject* record = nullptr;
        if (SelectedFocusedRecordOnly()) {
            record = &GetActualFocusedInfoObject();
        } else {
            FInfoViewDataSet->Save();
            loaded = CreateSelectedInfoObject();
            record = loaded.get();
        }
        std::unique_ptr<TqxSaveDialog> dialog =
            TDialogFactory::CreateSaveRichViewSupportedFileDialog(MainWindow(), QString());
        dialog->FileName = GetDefaultExportFileName(*record) + QStringLiteral(".rtf");
        if (!dialog->Execute())
            return;
        const QString file = dialog->FileName;
        if (TRichViewUtils::ExportToFile(record->DataHolder()->DataSet(), comment, file))
            TMsgBoxUtils::ShowInfo(TKdRSStore::Sole().Fmt(QStringLiteral("ExportToFileSuccessPromptFmt"), {file}));
        else
            TMsgBoxUtils::ShowWarning(TKdRSStore::Sole().Fmt(QStringLiteral("ExportToFileFailPrompt"), {file}));
        return;
    }
    FInfoViewDataSet->Save();
    const QList<int> ids = GetSelectedRecordIDs();
    QString folder = TAppInfo::DefaultExportPath();
    // A default path that is not an existing folder is cleared rather than passed on, so the
    // browse dialog does not start from a place that is not there. The same variable then receives
    // the user's choice.
    if (!QFileInfo(folder).isDir())
        folder.clear();
    if (!BrowseForFolder(MainWindow(), QString(), QString(), folder))
        return;
    // Failures are collected instead of ending the loop, so one bad file does not stop the rest.
    // With 5 records selected and 1 failure, the warning reports 4 of 5 and lists the path.
    QStringList failed;
    {
        const TUIUtils::TBusyCursor busy;
        TDataSetControlsDisabled quiet(FInfoViewDataSet->DataSet());
        // The loop moves the data set to each record in turn, so its position is stored and
        // brought back afterwards, with the controls disabled throughout.
        FInfoViewDataSet->BackupState();
        auto restore = qScopeGuard([this] { FInfoViewDataSet->RestoreState(); });
        for (int id : ids) {
            if (!FInfoViewDataSet->LocateKey(id))
                continue;
            TInfoObject& record = FInfoViewDataSet->InfoObject();
            // Default names carry only type and day, so two records of one day would otherwise
            // write to the same file. The unique name gives the second a file of its own.
            const QString file = TFileUtils::GetUniqueFileName(
                QDir(folder).filePath(GetDefaultExportFileName(record) + QStringLiteral(".rtf")));
            if (!TRichViewUtils::ExportToFile(FInfoViewDataSet->DataSet(), comment, file))
                failed << QDir::toNativeSeparators(file);
        }
    }
    // A file that could not be written is named, and not counted as exported.
    if (failed.isEmpty())
        TMsgBoxUtils::ShowInfo(TKdRSStore::Sole().Fmt(QStringLiteral("ExportSuccessPromptFmt"), {int(ids.size())}));
    else
        TMsgBoxUtils::ShowWarning(TKdRSStore::Sole().Fmt(
            QStringLiteral("ExportFilesFailPromptFmt"),
            {int(ids.size() - failed.size()), int(ids.size()), failed.join(QStringLiteral("\r\n"))}));
}

void TInfoViewBaseForm::DoImportFromFile()
{
    std::unique_ptr<TqxOpenDialog> dialog =
        TDialogFactory::CreateOpenRichViewSupportedFileDialog(MainWindow(), QString());
    if (!dialog->Execute())
        return;
    const QString file = dialog->FileName;
    // The file must be readable before an editor is opened; if it is not, the command ends here
    // and no new record is begun.
    if (!TFileUtils::WaitForReadFile(file))
        return;
    const QString comment = FInfoClass->GetCommentFieldName();
    const TFont font{GetDefaultCommentFont()};
    TEditInfoBaseForm* editor = TEditInfoBaseForm::ExecuteForNew(
        QApplication::activeWindow(), FInfoClass,
        [file, comment, font](TEditInfoBaseForm&, TInfoObject& ANew) {
            // One import fills three fields whose names derive from the comment field: C_Comment
            // goes with C_CommentBrief and C_CommentPlainText. The callback holds its own copies
            // of the path, name and font, so the address of the font stays valid during the call.
            TRichViewUtils::ImportFromFile(file, ANew.DataHolder()->DataSet(), comment,
                                           comment + QStringLiteral("Brief"), comment + QStringLiteral("PlainText"),
                                           &font);
        },
        FFolderID);
    // Closing the editor asks to save the new record.
    if (editor && editor->InfoObject())
        editor->InfoObject()->SetModified(true);
}

// ---- the view dialogs ----

void TInfoViewBaseForm::FollowTableLayoutInTree()
{
    // The table view holds the master layout and the tree copies it. While the table itself is
    // shown, there is nothing to carry over.
    if (GetViewType() == gvtTree)
        TqxCxGridUtils::SyncLayoutFromTableViewToTreeList(*grdListMainView, *tlList);
}

void TInfoViewBaseForm::ApplyCustomizedViewSetting()
{
    ApplyViewSetting();
    if (FInfoViewDataSet) {
        // The sort is rebuilt from the settings just applied. When they hold no sort information
        // of the expected class, an empty string is set, so an earlier sort does not linger.
        auto* sortInfo = qobject_cast<TDataSetSortInfo*>(FViewSetting->GridViewSettingObj().SortInfo());
        FInfoViewDataSet->SetSort(sortInfo ? SortSQL(*sortInfo) : QString());
    }
    ArrangePanes();
}

bool TInfoViewBaseForm::CustomizeCurrView()
{
    if (!FViewSetting)
        return false;
    // Noted before the dialog opens, because the dialog takes the focus. The list gets it back
    // afterwards whether the user accepts or cancels, but only if it had it before.
    const bool hadFocus = pnlList->isAncestorOf(QApplication::focusWidget());
    // The current layout is stored first, so the dialog starts from what is on screen, including
    // widths or columns changed since the last save.
    SaveViewSetting();
    const bool ok =
        TCustomizeInfoViewForm::Execute(*FViewSetting, *FGridViewCustomizer, [this] { ApplyCustomizedViewSetting(); });
    if (ok)
        FollowTableLayoutInTree();
    if (hadFocus)
        SetActiveControl();
    return ok;
}

bool TInfoViewBaseForm::SetShowFields()
{
    if (!FViewSetting)
        return false;
    // Saved first for the same reason as in CustomizeCurrView. This dialog gets no callback to
    // apply settings and deals with the columns alone.
    SaveViewSetting();
    const bool ok = TCustomizeGridColumnsForm::Execute(FViewSetting->GridViewSettingObj(), *FGridViewCustomizer);
    if (ok)
        FollowTableLayoutInTree();
    return ok;
}

// ---- the advanced find ----

void TInfoViewBaseForm::ShowAdvancedFind()
{
    // Empties the list before the search panel appears, so the rows on view are not taken for
    // results of a search not yet run.
    NewSearch();
    if (!FAdvancedFindForm) {
        // Created on first use and kept, so later calls only show it again; the page is its parent
        // and deletes it. The insertion relies on the page's layout being a QVBoxLayout.
        FAdvancedFindForm = new TAdvancedFindForm(this);
        // Right below the caption bar, above the list and its panes.
        static_cast<QVBoxLayout*>(layout())->insertWidget(1, FAdvancedFindForm);
        FAdvancedFindForm->Initialize(FInfoClass, this, QString(), this);
        ArrangePanes();
    }
    FAdvancedFindForm->show();
    CaptionPanel()->SetShowBottomBorder(true);
}

int TInfoViewBaseForm::ExecuteFind(const QString& AConditionSQL, const TFindCondition& ACondition,
                                   const TFindConditionBuilder& AConditionBuilder)
{
    Q_UNUSED(ACondition);
    Q_UNUSED(AConditionBuilder);
    // The folder restriction is kept apart from the search terms and joined here. With both
    // present they are combined by AND, with one present that one is used alone, and with neither
    // the condition stays empty.
    const QString folders =
        FFindInfoFoldersConditionInfo ? FFindInfoFoldersConditionInfo->GetFoldersConditionAsSQL() : QString();
    QString condition = AConditionSQL;
    if (condition.isEmpty())
        condition = folders;
    else if (!folders.isEmpty())
        condition = TFindUtils::CombineCondition(cckAnd, condition, folders);
    ShowInfos(condition);
    // Read after ShowInfos so that the count belongs to the new result. If there is still no data
    // set, the search reports 0.
    return FInfoViewDataSet ? FInfoViewDataSet->DataSet().RecordCount() : 0;
}

// The condition is false for every row, so the list becomes empty through the same path as a real
// search.
void TInfoViewBaseForm::NewSearch() { ShowInfos(QStringLiteral("1<>1")); }

// ---- the fields offered to searches, imports and exports ----

void TInfoViewBaseForm::GetFindFieldInfos(TFieldDataKind AKind, TFindFieldInfoDynArray& AFields)
{
    GetFindFieldGroups(AKind, AFields);
    // The two time fields are added by name, after those from the columns, and only for date
    // searches.
    if (AKind == fdkDateTime) {
        TFindUtils::AddFindFieldInfoToArray(AFields, TKdRSStore::Sole().Get(QStringLiteral("TitleOfCreationTimeField")),
                                            QStringLiteral("C_CreationTime"));
        TFindUtils::AddFindFieldInfoToArray(AFields,
                                            TKdRSStore::Sole().Get(QStringLiteral("TitleOfLastModificationTimeField")),
                                            QStringLiteral("C_LastModificationTime"));
    }
}

void TInfoViewBaseForm::GetFindFieldGroups(TFieldDataKind AKind, TFindFieldInfoDynArray& AFields)
{
    // The columns are created by the design step, so it must run before they are read; on a page
    // not yet designed the loop would find none.
    EnsureDesigned();
    AFields += TFindFieldGroupInfo::GetFindFieldGroups(FInfoClass, AKind);
    // The column types come from the table's template rows when the list shows none.
    std::unique_ptr<TqxDataSet> templ;
    // The raw pointer refers either to the list's data set or to the template, which is owned
    // above so that it outlives the loop.
    TqxDataSet* dataSet = FInfoViewDataSet ? &FInfoViewDataSet->DataSet() : nullptr;
    if (!dataSet) {
        templ = TKdDataGateway::GetConn().CreateTableDataSet(FInfoClass->GetTableName(), false);
        dataSet = templ.get();
    }
    const TqxGridColumns& columns = grdListMainView->Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        const TqxGridColumn& column = columns.Item(i);
        if (!IsColumnFindable(column))
            continue;
        TqxField* field = dataSet->FindField(column.FieldName);
        if (!field)
            continue;
        // A column must be findable, have a field in the data set and be of the right type. Any
        // kind other than fdkText is treated as a date search here.
        const bool fits = AKind == fdkText ? IsTextFieldType(field->DataType()) : IsDateFieldType(field->DataType());
        if (fits)
            TFindUtils::AddFindFieldInfoToArray(AFields, CaptionOf(column), column.FieldName);
    }
    // Text searches look in the plain-text form of the comment, not in the formatted one, where
    // markup could split or imitate the words.
    if (AKind == fdkText && !FInfoClass->GetCommentPlainTextFieldName().isEmpty())
        TFindUtils::AddFindFieldInfoToArray(AFields, CommentCaption(), QStringLiteral("C_CommentPlainText"));
}

QString TInfoViewBaseForm::CaptionOf(const TqxGridColumn& AColumn) const
{
    // A column without a caption of its own (an image column) goes by its alternate caption.
    return AColumn.Caption.isEmpty() ? TqxCxGridUtils::GetColumnActualCaption(*grdListMainView, AColumn)
                                     : AColumn.Caption;
}

bool TInfoViewBaseForm::IsColumnFindable(const TqxGridColumn& AColumn) const
{
    // The order of tests matters: contacts are refused even if the column is editable, and
    // categories are accepted even if it is not. Other columns need both editing and a field name.
    if (AColumn.FieldName.compare(QStringLiteral("C_Contacts"), Qt::CaseInsensitive) == 0)
        return false;
    if (AColumn.FieldName.compare(QStringLiteral("C_Categories"), Qt::CaseInsensitive) == 0)
        return true;
    return AColumn.Editing && !AColumn.FieldName.isEmpty();
}

bool TInfoViewBaseForm::IsColumnImportable(const TqxGridColumn& AColumn) const
{
    // An import writes values, so the column must be editable, and it must also be one the user
    // can pick when customizing the view.
    return AColumn.Editing && !AColumn.FieldName.isEmpty() && AColumn.VisibleForCustomization;
}

// Unlike an import, an export does not ask for an editable column, since reading a value is
// enough.
bool TInfoViewBaseForm::IsColumnExportable(const TqxGridColumn& AColumn) const
{
    // The icon column shows the record type's picture over the record key: the key means nothing in a file.
    return !AColumn.FieldName.isEmpty() && AColumn.VisibleForCustomization &&
           AColumn.Name != grdListMainView->Name() + QStringLiteral("Icon");
}

void TInfoViewBaseForm::GetImportableFields(TFieldNameDisplayNamePairDynArray& APairs)
{
    EnsureDesigned();
    APairs.clear();
    const TqxGridColumns& columns = grdListMainView->Columns();
    for (int i = 0; i < columns.Count(); ++i)
        if (IsColumnImportable(columns.Item(i)))
            APairs.append({columns.Item(i).FieldName, CaptionOf(columns.Item(i))});
    // The comment has no part in the column loop, so it is added by hand, and only for types whose
    // comment field has exactly this name. The folder follows for every type.
    if (FInfoClass->GetCommentFieldName() == QStringLiteral("C_Comment"))
        APairs.append({QStringLiteral("C_Comment"), CommentCaption()});
    APairs.append({QStringLiteral("C_FolderID"), TKdRSStore::Sole().Get(QStringLiteral("Folder"))});
}

void TInfoViewBaseForm::GetExportableFields(TGridViewSetting& ASetting, TExportableFieldInfoDynArray& AFields)
{
    EnsureDesigned();
    AFields.clear();
    // Goes by the setting's columns, not the grid's, so the fields come out in the order the
    // setting holds. A name the grid does not know is left out.
    for (int i = 0; i < ASetting.ColumnCount(); ++i) {
        const TqxGridColumn* column = grdListMainView->Columns().FindByName(ASetting.Columns(i).ColumnName());
        if (column && IsColumnExportable(*column))
            AFields.append({column->FieldName, CaptionOf(*column), column->Name, GetColumnExportWidth(*column)});
    }
    // Comment and folder are not taken from a grid column, so they carry an empty column name and
    // a width of 0.
    if (FInfoClass->GetCommentFieldName() == QStringLiteral("C_Comment"))
        AFields.append({QStringLiteral("C_Comment"), CommentCaption(), QString(), 0});
    AFields.append({QStringLiteral("C_FolderID"), TKdRSStore::Sole().Get(QStringLiteral("Folder")), QString(), 0});
}

// ---- TInfoViewFieldInfoProvider ----

TInfoViewFieldInfoProvider::TInfoViewFieldInfoProvider(TInfoClass AInfoClass) : FInfoClass(AInfoClass) {}

TInfoViewFieldInfoProvider::~TInfoViewFieldInfoProvider() = default;

TInfoViewBaseForm& TInfoViewFieldInfoProvider::Page()
{
    // The page is built on the first request and reused by later ones. A form registered for the
    // type is preferred, so its own columns are offered; otherwise the base form serves. It has no
    // parent, so FPage is its owner.
    if (!FPage) {
        const TInfoViewFormClass* formClass = TInfoViewBaseForm::GetInfoViewForm(FInfoClass);
        FPage.reset(formClass ? formClass->Create(nullptr) : new TInfoViewBaseForm(nullptr, FInfoClass));
        FPage->EnsureDesigned();
    }
    return *FPage;
}

void TInfoViewFieldInfoProvider::GetFindFieldInfos(TFieldDataKind AKind, TFindFieldInfoDynArray& AFields)
{
    Page().GetFindFieldInfos(AKind, AFields);
}

void TInfoViewFieldInfoProvider::GetImportableFields(TFieldNameDisplayNamePairDynArray& APairs)
{
    Page().GetImportableFields(APairs);
}

void TInfoViewFieldInfoProvider::GetExportableFields(TGridViewSetting& ASetting, TExportableFieldInfoDynArray& AFields)
{
    Page().GetExportableFields(ASetting, AFields);
}
