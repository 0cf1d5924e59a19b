/*
 * Shows and edits what is associated with one record: its groups, its contacts, its private flag
 * and its modifier. SetInfoObject subscribes to the record's scroll, free and link-change events,
 * and Detach takes the same four subscriptions back. The events lead to UpdateEnabledStates, which
 * works out the rights and then calls RefreshNames, or to RefreshNames alone when just the links
 * changed. The flag and the modifier reach the data set through SetDataSource, apart from the
 * record itself. The controls have no layout, so ArrangeCtrls must run after a resize and whenever
 * the label before the modifier comes, goes or changes its text.
 */
#include "EditInfoAssociatedInfosFrame.h"

#include "SelectContactsForm.h"
#include "SelectFoldersForm.h"
#include "EditInfoBaseForm.h"
#include "KdDBFileBase.h"
#include "KdUtils.h"
#include "Task.h"
#include "UserRights.h"
#include "qxDBBinding.h"
#include "qxDBColorImageComboBox.h"
#include "qxAccessibility.h"
#include "qxForms.h"
#include "qxMultiLang.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

constexpr int Gap = 8;

bool NetworkMode()
{
    // There may be no file, and then the frame behaves as for a local one.
    const TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    return file && file->NetworkMode();
}

}  // namespace

TEditInfoAssociatedInfosFrame::TEditInfoAssociatedInfosFrame(QWidget* AOwner) : TqxBaseFrame(AOwner)
{
    setObjectName(QStringLiteral("fraContactsCategories"));
    actContacts = new QAction(QStringLiteral("Contacts&..."), this);
    actContacts->setObjectName(QStringLiteral("actContacts"));
    btnContacts = new QPushButton(this);
    btnContacts->setObjectName(QStringLiteral("btnContacts"));
    btnContacts->setText(actContacts->text());
    connect(btnContacts, &QPushButton::clicked, actContacts, &QAction::trigger);
    connect(actContacts, &QAction::triggered, this, [this] { Application::Guarded([this] { ChooseContacts(); }); });
    edtContacts = new QLineEdit(this);
    edtContacts->setObjectName(QStringLiteral("edtContacts"));
    edtContacts->setReadOnly(true);
    edtContacts->installEventFilter(this);
    pmContacts = new QMenu(this);
    pmContacts->setObjectName(QStringLiteral("pmContacts"));
    // These two entries stay for good. RefreshNames deletes the menu's actions from index 2 on, so
    // a further fixed entry needs that index raised too.
    pmContacts->addAction(actContacts);
    pmContacts->addSeparator();
    btnFolders = new QPushButton(QStringLiteral("&Groups..."), this);
    btnFolders->setObjectName(QStringLiteral("btnFolders"));
    connect(btnFolders, &QPushButton::clicked, this, [this] { Application::Guarded([this] { ChooseFolders(); }); });
    edtFolders = new QLineEdit(this);
    edtFolders->setObjectName(QStringLiteral("edtFolders"));
    edtFolders->setReadOnly(true);
    // Placed by hand beside the buttons that fill them: the screen reader names them by those.
    TqxAccessibility::SetNamedBy(edtContacts, btnContacts);
    TqxAccessibility::SetNamedBy(edtFolders, btnFolders);
    cbPrivate = new QCheckBox(QStringLiteral("Private"), this);
    cbPrivate->setObjectName(QStringLiteral("cbPrivate"));
    cbModifier = new TqxDBColorImageComboBox(this);
    cbModifier->setObjectName(QStringLiteral("cbModifier"));
    cbModifier->SetDataField(QStringLiteral("C_Modifier"));

    // The visibility set here is what ArrangeCtrls and Refresh test later: in a local file the
    // private box and the modifier take no room and the user list is not read.
    const bool network = NetworkMode();
    cbPrivate->setVisible(network);
    cbModifier->setVisible(network);
    if (network)
        TKdUtils::FillUserList(*cbModifier->Properties());
    btnContacts->setVisible(false);
    edtContacts->setVisible(false);
    // Leaves 2 pixels above and below the button: a hint of 24 gives 28, and ArrangeCtrls centres
    // it at (28 - 24) / 2 = 2.
    setMinimumHeight(btnFolders->sizeHint().height() + 4);
    UpdateEnabledStates();
}

// The record may outlive the frame, and its events must not call into a freed one.
TEditInfoAssociatedInfosFrame::~TEditInfoAssociatedInfosFrame() { Detach(); }

void TEditInfoAssociatedInfosFrame::Detach()
{
    if (!FInfoObject)
        return;
    // Each event is built again from the same object and method as in SetInfoObject. A
    // subscription added there needs its counterpart here.
    FInfoObject->UnRegisterDataSetAfterScroll(
        TDomainNotifyEvent(this, &TEditInfoAssociatedInfosFrame::InfoObjectScrolled));
    FInfoObject->RemoveFreeNotification(TDomainNotifyEvent(this, &TEditInfoAssociatedInfosFrame::InfoObjectFreed));
    FInfoObject->DetachFoldersModifiedEvent(
        TOnAssociatedInfosModifiedEvent(this, &TEditInfoAssociatedInfosFrame::AssociatedInfosModified));
    FInfoObject->DetachContactsModifiedEvent(
        TOnAssociatedInfosModifiedEvent(this, &TEditInfoAssociatedInfosFrame::AssociatedInfosModified));
    FInfoObject = nullptr;
}

void TEditInfoAssociatedInfosFrame::SetInfoObject(TInfoObject* AInfoObject)
{
    // Setting the same record again must not subscribe twice, but the label and the states below
    // are still brought up to date. Null just detaches and leaves the strip disabled and empty.
    if (AInfoObject != FInfoObject) {
        Detach();
        FInfoObject = AInfoObject;
        if (FInfoObject) {
            FInfoObject->RegisterDataSetAfterScroll(
                TDomainNotifyEvent(this, &TEditInfoAssociatedInfosFrame::InfoObjectScrolled));
            FInfoObject->FreeNotification(TDomainNotifyEvent(this, &TEditInfoAssociatedInfosFrame::InfoObjectFreed));
            FInfoObject->AttachFoldersModifiedEvent(
                TOnAssociatedInfosModifiedEvent(this, &TEditInfoAssociatedInfosFrame::AssociatedInfosModified));
            FInfoObject->AttachContactsModifiedEvent(
                TOnAssociatedInfosModifiedEvent(this, &TEditInfoAssociatedInfosFrame::AssociatedInfosModified));
        }
    }
    UpdateAssignedToLabel();
    UpdateEnabledStates();
}

void TEditInfoAssociatedInfosFrame::SetDataSource(TqxDataSet* ADataSet)
{
    cbModifier->SetDataSource(ADataSet);
    // The old link goes first, so the box is never linked to two data sets. Without a data set it
    // stays unlinked.
    delete TqxFieldLink::Of(cbPrivate);
    if (ADataSet)
        new TqxFieldLink(cbPrivate, ADataSet, QStringLiteral("C_Private"));
}

// Tells the state in effect, not the flag last set: after SetReadOnly(false) it is still true when
// there is no record or the user may not edit it.
bool TEditInfoAssociatedInfosFrame::ReadOnly() const { return !actContacts->isEnabled(); }

void TEditInfoAssociatedInfosFrame::SetReadOnly(bool AValue)
{
    FReadOnly = AValue;
    UpdateEnabledStates();
}

void TEditInfoAssociatedInfosFrame::Refresh()
{
    if (cbModifier->isVisibleTo(this)) {
        // The choice is read before the list is refilled and put back afterwards, so the refresh
        // does not change the modifier shown.
        const QVariant value = cbModifier->Value();
        TKdUtils::FillUserList(*cbModifier->Properties());
        cbModifier->SetValue(value);
    }
}

void TEditInfoAssociatedInfosFrame::InfoObjectFreed(TDomainObject& AObject)
{
    Q_UNUSED(AObject);
    // The record goes: its lists go with it, so nothing of it is touched any more.
    FInfoObject = nullptr;
    // With the pointer null this disables the controls and clears the names.
    UpdateEnabledStates();
}

void TEditInfoAssociatedInfosFrame::InfoObjectScrolled(TDomainObject& AObject)
{
    Q_UNUSED(AObject);
    // A scroll can bring another row into the same record object, so the rights are worked out
    // again and not just the names.
    UpdateEnabledStates();
}

void TEditInfoAssociatedInfosFrame::AssociatedInfosModified(TInfoObject& AObject)
{
    Q_UNUSED(AObject);
    RefreshNames();
}

void TEditInfoAssociatedInfosFrame::UpdateEnabledStates()
{
    const bool canEdit = !FReadOnly && FInfoObject && TUserRights::CanEditInfoObject(FInfoObject, false);
    actContacts->setEnabled(canEdit);
    btnFolders->setEnabled(canEdit);
    cbPrivate->setEnabled(canEdit);
    // The record's owner is handed to another user only with that right; the server refuses it otherwise.
    cbModifier->setEnabled(canEdit && TUserRights::CanAssignTaskToOtherUsers());
    RefreshNames();
}

void TEditInfoAssociatedInfosFrame::RefreshNames()
{
    const bool effective = FInfoObject && FInfoObject->IsEffective();
    edtFolders->setText(effective ? FInfoObject->Folders().Names() : QString());
    // The list is a copy, so deleting an action, which also takes it off the menu, does not shift
    // the indexes still to come.
    const QList<QAction*> entries = pmContacts->actions();
    for (int i = 2; i < entries.size(); ++i)
        delete entries[i];
    if (effective) {
        TInfoContacts& contacts = FInfoObject->Contacts();
        edtContacts->setText(contacts.Names());
        const TDomainClass contactClass = TInfoObject::Hooks().ContactClass;
        for (int i = 0; i < contacts.Count(); ++i) {
            const TAssociatedInfo* contact = contacts.GetAssociatedInfo(i);
            // The entry keeps the ID by value, because the associated object may be gone by the
            // time it is clicked.
            const int id = contact->ID();
            QAction* entry = pmContacts->addAction(contact->Name());
            connect(entry, &QAction::triggered, this, [this, id, contactClass] {
                Application::Guarded([&] {
                    if (contactClass)
                        TEditInfoBaseForm::ExecuteForEdit(window(), contactClass, TqxUtils::InvalidID, id);
                });
            });
        }
    } else {
        edtContacts->clear();
    }
    btnContacts->setVisible(false);
    edtContacts->setVisible(false);
}

void TEditInfoAssociatedInfosFrame::UpdateAssignedToLabel()
{
    // The record class decides along with the network mode: a task gets the label, and another
    // record set later takes it away again.
    const bool wanted =
        FInfoObject && NetworkMode() && FInfoObject->DomainClassType()->InheritsFrom(TTask::ClassType());
    if (!wanted) {
        delete FAssignedToLabel;
        FAssignedToLabel = nullptr;
    } else {
        if (!FAssignedToLabel) {
            FAssignedToLabel = new QLabel(this);
            FAssignedToLabel->setObjectName(QStringLiteral("qt_assignedto"));
            // Qt leaves a child hidden when it is added to a parent already on screen, so it has
            // to be shown explicitly.
            FAssignedToLabel->show();
        }
        FAssignedToLabel->setText(TqxMultiLang::Sole().GetSectionValue(QStringLiteral("TTaskViewForm"),
                                                                       QStringLiteral("grdListMainViewC_Modifier"),
                                                                       QStringLiteral("Assigned To")) +
                                  QLatin1Char(':'));
    }
    // Needed in both cases, since the label's presence and the width of its text move the controls
    // beside it.
    ArrangeCtrls();
}

void TEditInfoAssociatedInfosFrame::ChooseFolders()
{
    if (FInfoObject)
        TSelectFoldersForm::Execute(*FInfoObject, window());
}

void TEditInfoAssociatedInfosFrame::ChooseContacts()
{
    if (FInfoObject)
        TSelectContactsForm::Execute(*FInfoObject, window());
}

bool TEditInfoAssociatedInfosFrame::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == edtContacts &&
        (AEvent->type() == QEvent::MouseButtonDblClick || AEvent->type() == QEvent::ContextMenu)) {
        // Double click and context menu both open the contact list. Returning true keeps the line
        // edit from opening its own menu as well.
        pmContacts->popup(QCursor::pos());
        return true;
    }
    return TqxBaseFrame::eventFilter(AWatched, AEvent);
}

void TEditInfoAssociatedInfosFrame::EndLocalize()
{
    TqxBaseFrame::EndLocalize();
    UpdateAssignedToLabel();
}

void TEditInfoAssociatedInfosFrame::resizeEvent(QResizeEvent* AEvent)
{
    TqxBaseFrame::resizeEvent(AEvent);
    ArrangeCtrls();
}

void TEditInfoAssociatedInfosFrame::ArrangeCtrls()
{
    // Works from the right edge inwards, and the groups take what is left. With a width of 600, no
    // label and a private box 60 wide, the modifier starts at 495, the box at 427, and right ends
    // at 419. A group button 70 wide then puts the edit at 78 with a width of 341.
    const int h = height();
    const auto place = [h](QWidget* AControl, int ALeft, int AWidth) {
        const int ch = AControl->sizeHint().height();
        AControl->setGeometry(ALeft, (h - ch) / 2, AWidth, ch);
    };
    int right = width();
    // Asks whether the box would show together with the frame, so the arrangement also comes out
    // right before the frame itself is on screen.
    if (cbPrivate->isVisibleTo(this)) {
        const int privateWidth = cbPrivate->sizeHint().width();
        if (FAssignedToLabel) {
            right -= 150;
            place(cbModifier, right, 150);
            right -= Gap + FAssignedToLabel->sizeHint().width();
            place(FAssignedToLabel, right, FAssignedToLabel->sizeHint().width());
            right -= Gap + privateWidth;
            place(cbPrivate, right, privateWidth);
        } else {
            right -= 105;
            place(cbModifier, right, 105);
            right -= Gap + privateWidth;
            place(cbPrivate, right, privateWidth);
        }
        right -= Gap;
    }
    int left = 0;
    if (btnContacts->isVisibleTo(this)) {
        const int half = right / 2;
        const int buttonWidth = btnContacts->sizeHint().width();
        place(btnContacts, left, buttonWidth);
        place(edtContacts, left + buttonWidth + Gap, qMax(0, half - buttonWidth - 2 * Gap));
        left = half;
    }
    const int buttonWidth = btnFolders->sizeHint().width();
    place(btnFolders, left, buttonWidth);
    // In a narrow frame the difference can fall below zero, and the edit then gets width 0.
    place(edtFolders, left + buttonWidth + Gap, qMax(0, right - left - buttonWidth - Gap));
}
