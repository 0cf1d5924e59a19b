/*
 * Asks for one folder in a modal dialog and can then copy records into it. The constructor builds
 * the tree and preselects the given folder; OK lets the caller's check function veto the choice
 * before the dialog closes. The static Execute runs the dialog and hands back the id, and both
 * ExecuteForCopyInfoTo overloads go through it before they copy. The overload for a list of ids
 * saves its copies in one transaction and sends the held notifications after the commit.
 */
#include "SelectFolderForm.h"

#include "FolderDialogUtils.h"
#include "InfoTypeMgr.h"
#include "KdDataGatewayBase.h"
#include "MsgBoxUtils.h"
#include "TreeViewUtils.h"
#include "UIUtils.h"
#include "qxDomainNotificationMgr.h"
#include "qxTransaction.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A new record like the source, named as a copy, in that folder alone.
void SaveCopyInFolder(TInfoObject& ASource, int AFolderID)
{
    TDomainObjectPtr object = ASource.Clone(false);
    auto& copy = static_cast<TInfoObject&>(*object);
    copy.SetAsNew();
    copy.SetModified(true);
    copy.SetNameAsCopy();
    // The clone may bring folders along, so the list is emptied first; the target is then the one
    // folder the copy has when it is saved.
    copy.Folders().Clear();
    copy.Folders().Add(AFolderID);
    copy.Save();
}

}  // namespace

TSelectFolderForm::TSelectFolderForm(QWidget* AOwner, int AInfoTypeID, int AFolderID, const QString& ACaption,
                                     const QString& APrompt, TCanSelectFolderFunc ACanSelectFolderFunc)
    : TqxBaseForm(AOwner),
      lblPrompt(new QLabel(QStringLiteral("&Please select group:"), this)),
      tvFolders(TFolderDialogUtils::NewFolderTree(this, QStringLiteral("tvFolders"))),
      btnExpandAll(new QPushButton(QStringLiteral("&Expand All"), this)),
      FCanSelectFolderFunc(std::move(ACanSelectFolderFunc))
{
    setObjectName(QStringLiteral("SelectFolderForm"));
    setWindowTitle(QStringLiteral("Select Group"));
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setBuddy(tvFolders);
    btnExpandAll->setObjectName(QStringLiteral("btnExpandAll"));
    // Texts the caller gives win over the language file's.
    EnsureLocalized();
    if (!ACaption.isEmpty())
        setWindowTitle(ACaption);
    if (!APrompt.isEmpty())
        lblPrompt->setText(APrompt);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(tvFolders, 1);
    // btnOK and btnCancel get their values here, so the connects below must come after this call.
    auto* buttons = TFolderDialogUtils::NewButtonRow(this, btnOK, btnCancel);
    buttons->insertWidget(0, btnExpandAll);
    layout->addLayout(buttons);
    resize(340, 380);

    TFolderDialogUtils::FillFolderTree(tvFolders, AInfoTypeID, false, true);
    TFolderDialogUtils::SelectNode(tvFolders, TTreeViewUtils::FindNode(tvFolders, AFolderID));

    connect(btnExpandAll, &QPushButton::clicked, tvFolders, &QTreeWidget::expandAll);
    connect(btnOK, &QPushButton::clicked, this, [this] { Application::Guarded([this] { OK(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

int TSelectFolderForm::SelectedFolderID() const { return TTreeViewUtils::GetSelectedID(tvFolders); }

void TSelectFolderForm::OK()
{
    QString errMsg;
    // An empty function means no check. The check also gets the null id when nothing is selected,
    // and a refusal without a message keeps the dialog open silently.
    if (FCanSelectFolderFunc && !FCanSelectFolderFunc(SelectedFolderID(), errMsg)) {
        if (!errMsg.isEmpty())
            TMsgBoxUtils::ShowInfo(errMsg, this);
        tvFolders->setFocus();
        return;
    }
    SetModalResult(mrOk);
}

bool TSelectFolderForm::Execute(int AInfoTypeID, int& AFolderID, const QString& ACaption, const QString& APrompt,
                                TCanSelectFolderFunc ACanSelectFolderFunc, QWidget* AOwner)
{
    auto form = std::make_unique<TSelectFolderForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AInfoTypeID,
                                                    AFolderID, ACaption, APrompt, std::move(ACanSelectFolderFunc));
    if (form->ShowModal() != mrOk)
        return false;
    // Reached only after OK; on cancel the caller's variable keeps the id it came with.
    AFolderID = form->SelectedFolderID();
    return true;
}

bool TSelectFolderForm::ExecuteForCopyInfoTo(TInfoObject& AInfoObject, int ADefaultCopyToFolderID, QWidget* AOwner)
{
    int folderID = ADefaultCopyToFolderID;
    // OK without a selected folder yields the null id, which ends without a copy, just like
    // cancel.
    if (!Execute(AInfoObject.InfoClassType()->InfoTypeID(), folderID, {}, {}, {}, AOwner) ||
        folderID == TqxUtils::InvalidID)
        return false;
    SaveCopyInFolder(AInfoObject, folderID);
    return true;
}

bool TSelectFolderForm::ExecuteForCopyInfoTo(TInfoClass AInfoClass, const QList<int>& ARecordIDs,
                                             int ADefaultCopyToFolderID, QWidget* AOwner)
{
    if (ARecordIDs.isEmpty())
        return false;
    int folderID = ADefaultCopyToFolderID;
    // With the null id as default and a first record in folders 7 and 12, in that order, 7 is
    // proposed. A first record in no folder leaves the null id, and the dialog still opens.
    if (folderID == TqxUtils::InvalidID) {
        TDomainObjectPtr first = AInfoClass->Create(ARecordIDs.first(), false);
        TInfoFolders& folders = static_cast<TInfoObject&>(*first).Folders();
        if (folders.Count() > 0)
            folderID = folders.GetInfoFolder(0)->ID();
    }
    if (!Execute(AInfoClass->InfoTypeID(), folderID, {}, {}, {}, AOwner) || folderID == TqxUtils::InvalidID)
        return false;
    const TUIUtils::TBusyCursor busy;
    TDomainNotificationMgr::THeldChanges held;
    {
        // The inner block ends the transaction before held.Send() runs, so the notifications
        // follow the commit. An exception from a Create or Save skips both Commit and Send.
        TqxTransaction transaction(TKdDataGateway::GetConn());
        for (const int id : ARecordIDs) {
            TDomainObjectPtr source = AInfoClass->Create(id, false);
            SaveCopyInFolder(static_cast<TInfoObject&>(*source), folderID);
        }
        transaction.Commit();
    }
    held.Send();
    return true;
}
