/*
 * Runs a modal dialog over one label table, chosen by the label class it is given.
 * FLabelObjectList holds a copy of each row, and every list item carries just a label key, so
 * FindLabel and FindItem lead from one to the other. The commands do not touch the list: they save
 * a separate object or call the mapper, and the resulting record notice changes the copy and its
 * item. Execute constructs the form, shows it and posts the change event after it closes.
 */
#include "LabelManagerForm.h"

#include "EventTaskLabel.h"
#include "KdDataGatewayBase.h"
#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "UIUtils.h"
#include "qxColorImageList.h"
#include "qxCommonDialogs.h"
#include "qxDomainNotificationMgr.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

constexpr int LabelIDRole = Qt::UserRole;

// Sets the object name and hands the pointer back, so that members can be created and named within
// the initializer list.
template <typename T>
T* Named(T* AObject, const char* AName)
{
    AObject->setObjectName(QLatin1String(AName));
    return AObject;
}

}  // namespace

TLabelManagerForm::TLabelManagerForm(QWidget* AOwner, TDomainClass ALabelClass)
    : TqxBaseForm(AOwner),
      FLabelClass(ALabelClass),
      FLabelListPopupMenu(new QMenu(this)),
      ilMain(Named(new TqxColorImageList(this), "ilMain")),
      lblLabels(Named(new QLabel(QStringLiteral("&Labels:"), this), "lblLabels")),
      lvLabels(Named(new QListWidget(this), "lvLabels")),
      actAdd(Named(new QAction(QStringLiteral("&Add"), this), "actAdd")),
      actDelete(Named(new QAction(QStringLiteral("&Delete"), this), "actDelete")),
      actChangeColor(Named(new QAction(QStringLiteral("Change &Color..."), this), "actChangeColor")),
      actChangeName(Named(new QAction(QStringLiteral("Change &Name"), this), "actChangeName")),
      actMoveUp(Named(new QAction(QStringLiteral("Move &Up"), this), "actMoveUp")),
      actMoveDown(Named(new QAction(QStringLiteral("Move &Down"), this), "actMoveDown")),
      btnClose(Named(new QPushButton(QStringLiteral("Cl&ose"), this), "btnClose"))
{
    setObjectName(QStringLiteral("LabelManagerForm"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The cast is unchecked, so the class passed in has to be one whose meta object is a
    // TEventTaskLabelMeta.
    setWindowTitle(static_cast<const TEventTaskLabelMeta*>(FLabelClass)->GetLabelManagerCaption());
    lblLabels->setBuddy(lvLabels);
    lvLabels->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the platform's edit key starts a rename from the view, so a double click does not. The
    // editItem calls in the commands work regardless of these triggers.
    lvLabels->setEditTriggers(QAbstractItemView::EditKeyPressed);
    lvLabels->setIconSize(QSize(16, 16));
    lvLabels->setContextMenuPolicy(Qt::CustomContextMenu);
    btnClose->setAutoDefault(false);

    auto* commands = new QVBoxLayout;
    for (QAction* action : {actAdd, actDelete, actChangeColor, actChangeName, actMoveUp, actMoveDown}) {
        auto* button = new QPushButton(action->text(), this);
        // The button's name comes from its action with the first three letters cut: "actAdd" gives
        // "Add" and then "btnAdd".
        button->setObjectName(QStringLiteral("btn") + action->objectName().mid(3));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        // A button has no state of its own but copies the action's whenever that changes. This has
        // to be connected before UpdateActions first runs at the end of the constructor, or the
        // buttons would start out enabled with nothing selected.
        connect(action, &QAction::changed, button, [button, action] {
            button->setText(action->text());
            button->setEnabled(action->isEnabled());
        });
        commands->addWidget(button);
    }
    commands->addStretch(1);
    commands->addWidget(btnClose);
    auto* list = new QVBoxLayout;
    list->addWidget(lblLabels);
    list->addWidget(lvLabels, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(list, 1);
    layout->addLayout(commands);
    resize(420, 360);

    // The menu uses the same action objects as the buttons, so UpdateActions serves both. Add is
    // offered by its button alone.
    for (QAction* action : {actChangeColor, actChangeName, actMoveUp, actMoveDown, actDelete})
        FLabelListPopupMenu->addAction(action);
    connect(lvLabels, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& APos) { FLabelListPopupMenu->popup(lvLabels->viewport()->mapToGlobal(APos)); });
    connect(lvLabels, &QListWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    // Qt sends itemChanged for changes made by code as well as for the user's edits; ItemEdited
    // tells them apart by FFillingItems.
    connect(lvLabels, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* AItem) { Application::Guarded([this, AItem] { ItemEdited(AItem); }); });
    connect(actAdd, &QAction::triggered, this, [this] { Application::Guarded([this] { actAddExecute(); }); });
    connect(actDelete, &QAction::triggered, this, [this] { Application::Guarded([this] { actDeleteExecute(); }); });
    connect(actChangeColor, &QAction::triggered, this,
            [this] { Application::Guarded([this] { actChangeColorExecute(); }); });
    connect(actChangeName, &QAction::triggered, this,
            [this] { Application::Guarded([this] { actChangeNameExecute(); }); });
    connect(actMoveUp, &QAction::triggered, this, [this] { Application::Guarded([this] { MoveBy(-1); }); });
    connect(actMoveDown, &QAction::triggered, this, [this] { Application::Guarded([this] { MoveBy(1); }); });
    // The result does not matter to Execute: each command has already saved its change, so closing
    // cancels nothing.
    connect(btnClose, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

    // The query has no filter, so deleted labels and the default one are read too. They stay in
    // FLabelObjectList, and Listed keeps them out of the visible list.
    const IDataSetSourcePtr rows =
        TKdDataGateway::FindAll(FLabelClass->GetTableName(), dstReader, QStringLiteral("*"), QStringLiteral("C_Order"));
    for (; !rows->Eof(); rows->Next()) {
        TDomainObjectPtr copy = FLabelClass->CreateOver(rows, true, false, true, false);
        FLabelObjectList.push_back(qxDomainDetail::Downcast<TEventTaskLabelBase>(std::move(copy)));
    }
    for (const auto& label : FLabelObjectList)
        if (Listed(*label))
            AddItem(*label);
    SortItems();
    UpdateActions();
    // Registration comes last, when the list and actions that the notice handlers work on are in
    // place. The destructor has to undo all three, or the manager would keep an observer that no
    // longer exists.
    TDomainNotificationMgr& mgr = TDomainNotificationMgr::Sole();
    mgr.InsertNotification(this, FLabelClass);
    mgr.UpdateNotification(this, FLabelClass);
    mgr.DeleteNotification(this, FLabelClass);
}

TLabelManagerForm::~TLabelManagerForm()
{
    TDomainNotificationMgr& mgr = TDomainNotificationMgr::Sole();
    mgr.RemoveInsertNotification(this, FLabelClass);
    mgr.RemoveUpdateNotification(this, FLabelClass);
    mgr.RemoveDeleteNotification(this, FLabelClass);
}

void TLabelManagerForm::Execute(TDomainClass ALabelClass, QWidget* AOwner)
{
    // The unique_ptr destroys the form at the end of this method, even though the form may also
    // have a parent widget. The event is posted once after the modal loop, however many labels
    // were changed.
    auto form = std::make_unique<TLabelManagerForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), ALabelClass);
    form->ShowModal();
    form->PostLabelEvent();
}

void TLabelManagerForm::PostLabelEvent()
{
    // The flag is set by the notice handlers, not by the commands. It is cleared here so that a
    // second call posts nothing more.
    if (!FLabelObjectsModified)
        return;
    FLabelObjectsModified = false;
    TKdDataGateway::GetConn().ExecuteStoredProc(QStringLiteral("P_PostEvent"),
                                                {FLabelClass->GetTableNameWithoutPrefix(), 0, 0});
}

// A label is shown when it is neither flagged deleted nor of its class's default type, so the
// default label cannot be picked for any command here.
bool TLabelManagerForm::Listed(const TEventTaskLabelBase& ALabel) const
{
    return !ALabel.DeletedFlag() && ALabel.LabelType() != ALabel.LabelClassType()->GetDefaultLabelType();
}

// Gives null for an unknown key. The pointer stays good while other labels are added, because the
// vector holds pointers to the objects, but not after DomainDeleted erases the entry.
TEventTaskLabelBase* TLabelManagerForm::FindLabel(int AID) const
{
    const auto found = std::find_if(FLabelObjectList.begin(), FLabelObjectList.end(),
                                    [AID](const auto& ALabel) { return ALabel->Key() == AID; });
    return found == FLabelObjectList.end() ? nullptr : found->get();
}

// Gives null for a label that is not listed, such as a deleted one, so callers have to test the
// result before using the item.
QListWidgetItem* TLabelManagerForm::FindItem(int AID) const
{
    for (int i = 0; i < lvLabels->count(); ++i)
        if (lvLabels->item(i)->data(LabelIDRole).toInt() == AID)
            return lvLabels->item(i);
    return nullptr;
}

TEventTaskLabelBase* TLabelManagerForm::SelectedLabel() const
{
    const QList<QListWidgetItem*> selected = lvLabels->selectedItems();
    return selected.isEmpty() ? nullptr : FindLabel(selected.first()->data(LabelIDRole).toInt());
}

void TLabelManagerForm::AddItem(const TEventTaskLabelBase& ALabel)
{
    // Setting flags and data on an item already in the list raises itemChanged. Without the
    // counter, ItemEdited would take the new item's empty text for a rename.
    ++FFillingItems;
    auto* item = new QListWidgetItem(lvLabels);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setData(LabelIDRole, ALabel.Key());
    --FFillingItems;
    RenewItem(item, ALabel);
}

void TLabelManagerForm::RenewItem(QListWidgetItem* AItem, const TEventTaskLabelBase& ALabel)
{
    ++FFillingItems;
    // The guard lowers the counter on every way out, including an exception; a counter left above
    // zero would make ItemEdited ignore the user's later renames.
    const auto done = qScopeGuard([this] { --FFillingItems; });
    AItem->setText(ALabel.GetName());
    const TColor color = TColor(ALabel.Color());
    // A label with colour clNone gets an empty icon, which also clears one set earlier.
    AItem->setIcon(color == clNone ? QIcon() : QIcon(ilMain->Image(ilMain->IndexOfColor(color))));
}

void TLabelManagerForm::SortItems()
{
    ++FFillingItems;
    const auto done = qScopeGuard([this] { --FFillingItems; });
    // Taking the items out loses the selection, so the label's key is remembered and selected
    // again at the end.
    const int selectedID = SelectedLabel() ? SelectedLabel()->Key() : TqxUtils::InvalidID;
    QList<QListWidgetItem*> items;
    // takeItem passes ownership of the item to the caller, and addItem gives it back to the list
    // below.
    while (lvLabels->count() > 0)
        items << lvLabels->takeItem(0);
    std::stable_sort(items.begin(), items.end(), [this](QListWidgetItem* A, QListWidgetItem* B) {
        // FindLabel's result is used without a null test, so each item in the list must have its
        // label in FLabelObjectList. Labels with equal order keep their present sequence, as the
        // sort is stable.
        return FindLabel(A->data(LabelIDRole).toInt())->Order() < FindLabel(B->data(LabelIDRole).toInt())->Order();
    });
    for (QListWidgetItem* item : items)
        lvLabels->addItem(item);
    if (QListWidgetItem* selected = FindItem(selectedID))
        selected->setSelected(true);
}

void TLabelManagerForm::UpdateActions()
{
    const TEventTaskLabelBase* label = SelectedLabel();
    // With three items, row 0 can only move down and row 2 only up. Without a selection the row is
    // -1 and all five actions are disabled; Add stays available.
    const int row = label ? lvLabels->row(FindItem(label->Key())) : -1;
    actDelete->setEnabled(label && label->LabelClassType()->CanDeleteLabelType(label->LabelType()));
    actChangeColor->setEnabled(label);
    actChangeName->setEnabled(label);
    actMoveUp->setEnabled(label && row > 0);
    actMoveDown->setEnabled(label && row < lvLabels->count() - 1);
}

void TLabelManagerForm::ItemEdited(QListWidgetItem* AItem)
{
    if (FFillingItems > 0)
        return;
    TEventTaskLabelBase* label = FindLabel(AItem->data(LabelIDRole).toInt());
    if (!label)
        return;
    const QString name = AItem->text().trimmed();
    // Spaces around the name do not count as a change. Typing "Work " over "Work" saves nothing,
    // and RenewItem puts the stored text back.
    if (name == label->GetName()) {
        RenewItem(AItem, *label);
        return;
    }
    // The change goes to a separate object made for the same key. The dialog's own copy keeps the
    // old name until DomainUpdated brings the new one.
    TDomainPtr<TEventTaskLabelBase> stored =
        qxDomainDetail::Downcast<TEventTaskLabelBase>(FLabelClass->Create(label->Key(), false));
    stored->EnsureEditMode();
    stored->SetName(name);
    stored->Save();
}

void TLabelManagerForm::actAddExecute()
{
    const int id = TEventTaskLabelMapperBase::GetNewLabelID(FLabelClass);
    // The new item is found only if the insert notice has already reached DomainInserted by now.
    // If not, the command ends without selecting or editing anything.
    if (QListWidgetItem* item = FindItem(id)) {
        lvLabels->scrollToItem(item);
        lvLabels->clearSelection();
        item->setSelected(true);
        lvLabels->setCurrentItem(item);
        lvLabels->editItem(item);
    }
}

void TLabelManagerForm::actDeleteExecute()
{
    const TEventTaskLabelBase* label = SelectedLabel();
    if (!label || !TMsgBoxUtils::ShowYesNo(TKdRSStore::Sole().Fmt(QStringLiteral("QueryDeleteFmt"), {label->GetName()}),
                                           mbrYes, this))
        return;
    TDomainPtr<TEventTaskLabelBase> stored =
        qxDomainDetail::Downcast<TEventTaskLabelBase>(FLabelClass->Create(label->Key(), false));
    stored->EnsureEditMode();
    // Deleting sets a flag and keeps the row. The update notice then finds the label no longer
    // listed and removes its item, while the object stays in FLabelObjectList.
    stored->SetDeletedFlag(true);
    stored->Save();
}

void TLabelManagerForm::actChangeColorExecute()
{
    const TEventTaskLabelBase* label = SelectedLabel();
    if (!label)
        return;
    TColorDialog dialog(this);
    dialog.Color = TColor(label->Color());
    // Cancelling, or accepting the colour the label already has, writes nothing and so causes no
    // notice.
    if (!dialog.Execute() || dialog.Color == TColor(label->Color()))
        return;
    TDomainPtr<TEventTaskLabelBase> stored =
        qxDomainDetail::Downcast<TEventTaskLabelBase>(FLabelClass->Create(label->Key(), false));
    stored->EnsureEditMode();
    stored->SetColor(dialog.Color);
    stored->Save();
}

// Just opens the editor in the list; the new name is saved by ItemEdited when the edit is
// committed.
void TLabelManagerForm::actChangeNameExecute()
{
    const TEventTaskLabelBase* label = SelectedLabel();
    if (QListWidgetItem* item = label ? FindItem(label->Key()) : nullptr)
        lvLabels->editItem(item);
}

void TLabelManagerForm::MoveBy(int AStep)
{
    const TEventTaskLabelBase* label = SelectedLabel();
    if (!label)
        return;
    // The partner is the neighbour in the visible list, so hidden labels between the two are
    // passed over. From row 2 a step of -1 pairs the label with row 1; from row 0 it gives -1 and
    // nothing happens.
    const int row = lvLabels->row(FindItem(label->Key())) + AStep;
    if (row < 0 || row >= lvLabels->count())
        return;
    TEventTaskLabelMapperBase::ExchangeOrder(FLabelClass, label->Key(), lvLabels->item(row)->data(LabelIDRole).toInt());
}

void TLabelManagerForm::DomainInserted(TDomainObject* AObject)
{
    FLabelObjectsModified = true;
    // The object belongs to the sender of the notice, so the dialog keeps a copy of its own.
    TDomainObjectPtr copy = FLabelClass->CreateCopy(*AObject, false);
    FLabelObjectList.push_back(qxDomainDetail::Downcast<TEventTaskLabelBase>(std::move(copy)));
    const TEventTaskLabelBase& label = *FLabelObjectList.back();
    if (Listed(label))
        AddItem(label);
    SortItems();
    UpdateActions();
}

void TLabelManagerForm::DomainUpdated(TDomainObject* AObject)
{
    FLabelObjectsModified = true;
    const auto& changed = static_cast<const TEventTaskLabelBase&>(*AObject);
    TEventTaskLabelBase* label = FindLabel(changed.Key());
    // An update for a label the dialog does not hold changes nothing in the list, yet it still
    // counts as a modification for PostLabelEvent.
    if (!label)
        return;
    label->EnsureEditMode();
    label->SetOrder(changed.Order());
    label->SetDeletedFlag(changed.DeletedFlag());
    label->SetColor(changed.Color());
    // The qualified call skips any override of GetName in the label classes, so the copy receives
    // the name as the base class gives it.
    label->SetName(changed.TDomainObject::GetName());
    label->SetLabelType(changed.LabelType());
    QListWidgetItem* item = FindItem(label->Key());
    // An update can hide a label, bring one back or just alter it. Deleting an item also takes it
    // out of its list widget, and deleting null does nothing when the label had no item.
    if (!Listed(*label))
        delete item;
    else if (!item)
        AddItem(*label);
    else
        RenewItem(item, *label);
    // The order may have changed, and AddItem appends at the end, so the items are sorted after
    // every update.
    SortItems();
    UpdateActions();
}

void TLabelManagerForm::DomainDeleted(TDomainObject* AObject)
{
    FLabelObjectsModified = true;
    const int id = AObject->Key();
    // The item goes before its label object, so that no item is left whose key FindLabel cannot
    // resolve. The remaining items keep their order and need no sorting.
    delete FindItem(id);
    std::erase_if(FLabelObjectList, [id](const auto& ALabel) { return ALabel->Key() == id; });
    UpdateActions();
}
