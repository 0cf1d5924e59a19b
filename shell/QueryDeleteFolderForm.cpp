/*
 * Deletes a folder after asking what should become of the records in it. Execute collects the
 * record ids and then either asks a yes/no question or shows the form, whose OK checks the choice,
 * locks the controls and runs Process for the data work. The choice travels as a single int: a
 * folder id means move there, and TqxUtils::InvalidID means delete. The ids are read once, before
 * the form opens, and aren't read again.
 */
#include "QueryDeleteFolderForm.h"

#include "Folder.h"
#include "FolderDialogUtils.h"
#include "InfoObjectGatewayBase.h"
#include "InfoTypeMgr.h"
#include "KdDataGatewayBase.h"
#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "TreeViewUtils.h"
#include "UIUtils.h"
#include "qxDataChecker.h"
#include "qxDomainNotificationMgr.h"
#include "qxTransaction.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QScopeGuard>
#include <QVBoxLayout>

// The folder is loaded here and kept for the life of the form: the prompt, the choice of a
// suggested target and Process use the same object.
TQueryDeleteFolderForm::TQueryDeleteFolderForm(QWidget* AOwner, int AInfoTypeID, int AFolderID, QList<int> ARecordIDs)
    : TqxBaseForm(AOwner),
      lblPrompt(new QLabel(this)),
      rbMoveRecords(new QRadioButton(QStringLiteral("&Move the records in this group to another group:"), this)),
      rbDeleteRecords(new QRadioButton(QStringLiteral("&Delete all records in this group"), this)),
      tvFolderList(TFolderDialogUtils::NewFolderTree(this, QStringLiteral("tvFolderList"))),
      lblProgress(new QLabel(this)),
      pbProgress(new QProgressBar(this)),
      FInfoClass(TInfoTypeMgr::GetInfoClass(AInfoTypeID)),
      FFolder(TFolderDialogUtils::LoadFolder(AFolderID)),
      FRecordIDs(std::move(ARecordIDs))
{
    setObjectName(QStringLiteral("QueryDeleteFolderForm"));
    setWindowTitle(QStringLiteral("Delete Group"));
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setFont(QApplication::font("QMenu"));
    lblPrompt->setWordWrap(true);
    rbMoveRecords->setObjectName(QStringLiteral("rbMoveRecords"));
    rbDeleteRecords->setObjectName(QStringLiteral("rbDeleteRecords"));
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    rbMoveRecords->setChecked(true);
    lblProgress->hide();
    pbProgress->hide();
    lblPrompt->setText(TKdRSStore::Sole().Fmt(QStringLiteral("QueryDeleteFolderPromptFmt"),
                                              {FFolder->DisplayName(), FInfoClass->InfoTypePluralName().toLower()}));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(rbMoveRecords);
    layout->addWidget(tvFolderList, 1);
    layout->addWidget(rbDeleteRecords);
    layout->addWidget(lblProgress);
    layout->addWidget(pbProgress);
    // The constructor gives btnOK and btnCancel a value nowhere else, so this row has to be made
    // before the connections below use them.
    layout->addLayout(TFolderDialogUtils::NewButtonRow(this, btnOK, btnCancel));
    resize(400, 420);

    TFolderDialogUtils::FillFolderTree(tvFolderList, AInfoTypeID, false, true);
    // The folder can't be the target of its own records. Deleting a tree item deletes its children
    // as well, so folders nested below this one drop out of the choice too.
    delete TTreeViewUtils::FindNode(tvFolderList, AFolderID);
    // The suggested target is the parent folder, or the type's default folder when there is no
    // parent. The search comes after the removal above, so the node of the folder being deleted
    // can't be found here.
    QTreeWidgetItem* target =
        TTreeViewUtils::FindNode(tvFolderList, FFolder->ParentID() != TqxUtils::InvalidID
                                                   ? FFolder->ParentID()
                                                   : TInfoTypeMgr::Sole()->GetDefaultFolderID(AInfoTypeID));
    TFolderDialogUtils::SelectNode(tvFolderList, target);

    // The tree matters just for a move. It starts enabled, which fits rbMoveRecords being checked
    // before this connection is made.
    connect(rbMoveRecords, &QRadioButton::toggled, tvFolderList, &QWidget::setEnabled);
    connect(btnOK, &QPushButton::clicked, this, [this] { Application::Guarded([this] { OK(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

TQueryDeleteFolderForm::~TQueryDeleteFolderForm() = default;

void TQueryDeleteFolderForm::closeEvent(QCloseEvent* AEvent)
{
    // The window's Close is off while the records are processed.
    if (FWorking)
        AEvent->ignore();
    else
        TqxBaseForm::closeEvent(AEvent);
}

// Switches between input and progress display. FWorking also drives closeEvent, so a call with
// true must be followed by one with false or the window can't be closed.
void TQueryDeleteFolderForm::SetWorking(bool AWorking)
{
    FWorking = AWorking;
    for (QWidget* ctrl : {static_cast<QWidget*>(btnOK), static_cast<QWidget*>(btnCancel),
                          static_cast<QWidget*>(rbMoveRecords), static_cast<QWidget*>(rbDeleteRecords)})
        ctrl->setEnabled(!AWorking);
    // The tree depends on the radio button as well: after a delete that failed it has to stay
    // disabled, while after a failed move it comes back.
    tvFolderList->setEnabled(!AWorking && rbMoveRecords->isChecked());
    lblProgress->setVisible(AWorking);
    pbProgress->setVisible(AWorking);
}

// The form closes with mrOk only if Check reports success. Otherwise it stays open with the choice
// intact, and the user can try again or cancel.
void TQueryDeleteFolderForm::OK()
{
    int moveToFolderID = TqxUtils::InvalidID;
    if (rbMoveRecords->isChecked()) {
        moveToFolderID = TTreeViewUtils::GetSelectedID(tvFolderList);
        // This test keeps a move from turning into a delete: Process takes InvalidID as the order
        // to delete, so a move without a selected target must stop here.
        if (moveToFolderID == TqxUtils::InvalidID) {
            TMsgBoxUtils::ShowInfo(TKdRSStore::Sole().Get(QStringLiteral("MustSelectAtLeastOneFolder")), this);
            tvFolderList->setFocus();
            return;
        }
    }
    lblProgress->setText(TKdRSStore::Sole().Get(rbMoveRecords->isChecked()
                                                    ? QStringLiteral("MovingRecordsOfFolderPrompt")
                                                    : QStringLiteral("DeletingRecordsOfFolderPrompt")));
    SetWorking(true);
    // Unlocks the form on each way out, an exception included.
    auto idle = qScopeGuard([this] { SetWorking(false); });
    const bool done = TqxDataChecker::Check([this, moveToFolderID] { Process(moveToFolderID); }, nullptr);
    if (done)
        SetModalResult(mrOk);
}

void TQueryDeleteFolderForm::Process(int AMoveToFolderID)
{
    const TUIUtils::TBusyCursor busy;
    const int folderID = FFolder->Key();
    pbProgress->setRange(0, int(FRecordIDs.size()));
    pbProgress->setValue(0);
    // Declared outside the transaction's block so that Send can come after it. Send is reached
    // once Commit has returned and the transaction object is gone; an exception skips it.
    TDomainNotificationMgr::THeldChanges held;
    {
        TqxTransaction transaction(TKdDataGateway::GetConn());
        for (const int id : std::as_const(FRecordIDs)) {
            TDomainObjectPtr object = FInfoClass->Create(id, true);
            auto& record = static_cast<TInfoObject&>(*object);
            TInfoFolders& folders = record.Folders();
            // A record is deleted only when this folder is its sole one. With folder 7 and no
            // target, a record in 7 alone is deleted, while one in 7 and 9 is saved with 9 left.
            if (AMoveToFolderID == TqxUtils::InvalidID && folders.Count() == 1 && folders.ContainsID(folderID)) {
                record.Delete();
            } else {
                // For a move the old folder goes first and the target is added only if missing.
                // Moving from 7 to 9, a record in 7 ends up in 9, and one in 7 and 9 keeps a
                // single 9.
                folders.DeleteByID(folderID);
                if (AMoveToFolderID != TqxUtils::InvalidID && !folders.ContainsID(AMoveToFolderID))
                    folders.Add(AMoveToFolderID);
                record.Save();
            }
            pbProgress->setValue(pbProgress->value() + 1);
            // Draws the bar at once, since this loop doesn't return to the event loop between
            // records.
            pbProgress->repaint();
        }
        // The folder goes last, after its records have been moved or deleted, and inside the same
        // transaction.
        FFolder->Delete();
        transaction.Commit();
    }
    held.Send();
}

bool TQueryDeleteFolderForm::Execute(int AInfoTypeID, int AFolderID, QWidget* AOwner)
{
    const TInfoClass infoClass = TInfoTypeMgr::GetInfoClass(AInfoTypeID);
    QList<int> ids;
    // The reader belongs to the loop and is released when the loop ends, before a message box or
    // the form opens.
    for (IDataSetSourcePtr rows =
             TInfoObjectGateway::FindByFolderID(infoClass->GetTableName(), AInfoTypeID, AFolderID, dstReader);
         !rows->Eof(); rows->Next())
        ids << rows->FieldByName(infoClass->GetKeyFieldName()).AsInteger();
    QWidget* owner = TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm);
    if (ids.isEmpty()) {
        TDomainPtr<TFolder> folder = TFolderDialogUtils::LoadFolder(AFolderID);
        if (!TMsgBoxUtils::ShowYesNo(TKdRSStore::Sole().Fmt(QStringLiteral("QueryDeleteFmt"), {folder->DisplayName()}),
                                     mbrYes, owner))
            return false;
        folder->Delete();
        return true;
    }
    // This moves ids into the form, so the test for an empty list has to stay above it.
    auto form = std::make_unique<TQueryDeleteFolderForm>(owner, AInfoTypeID, AFolderID, std::move(ids));
    return form->ShowModal() == mrOk;
}
