/*
 * Shows the records linked to one contact in a single two-column tree, with commands to open,
 * delete and create such records. The first display reads the links, groups them by record type
 * and fetches the titles type by type; a later change of the selector hides or shows rows already
 * read. While a contact is set, the frame is registered for the change notifications of the record
 * classes, and these add, rename or remove single rows, so the commands leave the list alone.
 * Switching to another contact has to unregister, empty, switch and register again, in that order.
 */
#include "ContactActionsFram.h"

#include "EditInfoBaseFrm.h"
#include "EditorsLog.h"
#include "InfoObjectBase.h"
#include "InfoTypeMgr.h"
#include "KdDataGatewayBase.h"
#include "KdOpPrompts.h"
#include "KdInfoTypeGUIDs.h"
#include "UserRights.h"
#include "qxDB.h"
#include "qxDataSet.h"
#include "qxForms.h"
#include "qxDomainNotificationMgr.h"
#include "qxFormat.h"
#include "qxRSStore.h"

#include <QAction>
#include <QCollator>
#include <QComboBox>
#include <QHeaderView>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The record types of the selector after "All Items": events, tasks, diary entries, notes, desktop notes, contacts.
constexpr int SelectorInfoTypeIDs[] = {2, 3, 4, 5, 6, 1};
// Type ids count from 1, so they run up to this number inclusive: ObserveAll loops over that
// range, and LoadItems rejects a link row whose type lies outside it.
constexpr int InfoTypeCount = int(TKdInfoTypeGUIDs::InIDOrder.size());
constexpr int TypeIDRole = Qt::UserRole;
constexpr int KeyRole = Qt::UserRole + 1;

TInfoClass InfoClassOf(int AInfoTypeID)
{
    return TInfoTypeMgr::GetInfoClass(AInfoTypeID);
}

}  // namespace

TContactActionsFrame::TContactActionsFrame(QWidget* AOwner) : TqxBaseFrame(AOwner), FContactID(TqxUtils::InvalidID)
{
    Build();
}

TContactActionsFrame::TContactActionsFrame(QWidget* AOwner, QWidget* AParent, int AContactID)
    : TqxBaseFrame(AOwner, AParent), FContactID(AContactID)
{
    Build();
    ObserveAll(true);
    ShowSelectedType();
}

TContactActionsFrame::~TContactActionsFrame()
{
    ObserveAll(false);
}

// Index 1 is the first array element, so 1 gives 2 (events) and 6 gives 1 (contacts). Index 0, the
// -1 of an empty selection and anything past 6 give 0, which the callers read as no filter.
int TContactActionsFrame::InfoTypeIDOfSelector(int AIndex)
{
    return AIndex >= 1 && AIndex <= int(std::size(SelectorInfoTypeIDs)) ? SelectorInfoTypeIDs[AIndex - 1] : 0;
}

void TContactActionsFrame::Build()
{
    setObjectName(QStringLiteral("ContactActionsFrame"));
    tbMain = new QToolBar(this);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    cboInfoType = new QComboBox(tbMain);
    cboInfoType->setObjectName(QStringLiteral("cboInfoType"));
    cboInfoType->addItems({QStringLiteral("All Items"), QStringLiteral("Events"), QStringLiteral("Tasks"),
                           QStringLiteral("Diary Entries"), QStringLiteral("Notes"), QStringLiteral("Desktop Notes"),
                           QStringLiteral("Contacts")});
    tbMain->addWidget(cboInfoType);
    // ARun is captured by copy, since the reference passed in names a temporary that is gone once
    // this call returns, while the action can fire as long as the frame lives.
    const auto action = [this](const char* AName, const QString& AText, const QString& AHint,
                               const std::function<void()>& ARun) {
        auto* a = new QAction(AText, this);
        a->setObjectName(QLatin1String(AName));
        a->setToolTip(AHint.isEmpty() ? AText : AHint);
        connect(a, &QAction::triggered, this, [ARun] { Application::Guarded(ARun); });
        return a;
    };
    actEdit = action("actEdit", QStringLiteral("Ed&it"), {}, [this] { EditSelected(); });
    actEdit->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    actDelete = action("actDelete", QStringLiteral("&Delete"), {}, [this] { DeleteSelected(); });
    actDelete->setShortcut(QKeySequence(QKeySequence::Delete));
    // The keys act inside the frame only, not in the window that holds it.
    for (QAction* a : {actEdit, actDelete})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    actNewEvent = action("actNewEvent", QStringLiteral("Ne&w Event"), QStringLiteral("New Event Related to Contact"),
                         [this] { NewLinked(2); });
    actNewTask = action("actNewTask", QStringLiteral("New Tas&k"), QStringLiteral("New Task Related to Contact"),
                        [this] { NewLinked(3); });
    actNewDiary = action("actNewDiary", QStringLiteral("New Di&ary Entry"),
                         QStringLiteral("New Diary Entry Related to Contact"), [this] { NewLinked(4); });
    actNewNote = action("actNewNote", QStringLiteral("New N&ote"), QStringLiteral("New Note Related to Contact"),
                        [this] { NewLinked(5); });
    tbMain->addSeparator();
    tbMain->addActions({actEdit, actDelete});
    tbMain->addSeparator();
    tbMain->addActions({actNewEvent, actNewTask, actNewDiary, actNewNote});

    lvList = new QTreeWidget(this);
    lvList->setObjectName(QStringLiteral("lvList"));
    lvList->setHeaderLabels({QStringLiteral("Title"), QStringLiteral("Type")});
    lvList->setColumnWidth(0, 400);
    lvList->setColumnWidth(1, 150);
    lvList->setRootIsDecorated(false);
    lvList->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvList->setSelectionMode(QAbstractItemView::SingleSelection);
    lvList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // This policy builds the context menu from the list's own actions, so the next call fills it.
    // That call also ties Ctrl+O and Delete to the list, as their shortcut context looks for the
    // focus within the widgets an action was added to.
    lvList->setContextMenuPolicy(Qt::ActionsContextMenu);
    lvList->addActions({actEdit, actDelete, actNewEvent, actNewTask, actNewDiary, actNewNote});
    lvList->header()->setSectionsClickable(true);
    lvList->header()->setSortIndicatorShown(true);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(tbMain);
    box->addWidget(lvList, 1);

    // Connected after the entries are in: adding the first one moves the current index from -1 to
    // 0, which would otherwise start ShowSelectedType before the list exists.
    connect(cboInfoType, &QComboBox::currentIndexChanged, this,
            [this] { Application::Guarded([this] { ShowSelectedType(); }); });
    connect(lvList->header(), &QHeaderView::sectionClicked, this, [this](int AColumn) { SortBy(AColumn); });
    connect(lvList, &QTreeWidget::itemDoubleClicked, this,
            [this] { Application::Guarded([this] { EditSelected(); }); });
    connect(lvList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    UpdateActions();
}

// Registers or unregisters five kinds of notification for each known record class. FObserving
// makes a repeated call do nothing, so no registration is doubled or removed twice. With the null
// contact it returns at once, which is why unregistering has to happen while FContactID still
// holds the old contact.
void TContactActionsFrame::ObserveAll(bool ADoRegister)
{
    if (FContactID == TqxUtils::InvalidID || FObserving == ADoRegister)
        return;
    TDomainNotificationMgr* mgr = &TDomainNotificationMgr::Sole();
    for (int typeID = 1; typeID <= InfoTypeCount; ++typeID) {
        const TInfoClass cls = InfoClassOf(typeID);
        if (!cls)
            continue;
        if (ADoRegister) {
            mgr->InsertNotification(this, cls);
            mgr->UpdateNotification(this, cls);
            mgr->DeleteNotification(this, cls);
            mgr->DeletedFlagChangedNotification(this, cls);
            mgr->RecordDeletedNotification(this, cls);
        } else {
            mgr->RemoveInsertNotification(this, cls);
            mgr->RemoveUpdateNotification(this, cls);
            mgr->RemoveDeleteNotification(this, cls);
            mgr->RemoveDeletedFlagChangedNotification(this, cls);
            mgr->RemoveRecordDeletedNotification(this, cls);
        }
    }
    FObserving = ADoRegister;
}

// Unregistering comes before the id changes, since a switch to the null id would otherwise leave
// the old registrations in place. FreeData clears FLoaded, and that is what makes ShowSelectedType
// read the new contact's links.
void TContactActionsFrame::SetContactID(int AContactID)
{
    if (AContactID == FContactID)
        return;
    ObserveAll(false);
    FreeData();
    FContactID = AContactID;
    ObserveAll(true);
    ShowSelectedType();
}

void TContactActionsFrame::FreeData()
{
    lvList->clear();
    FLinks.clear();
    FLoaded = false;
}

// Loads on first use, then filters by hiding rows; the filter runs after the load so that it
// covers the rows just read. With selector index 3 the type is 4, and each row of another type is
// hidden; type 0 hides none.
void TContactActionsFrame::ShowSelectedType()
{
    if (!FLoaded && FContactID != TqxUtils::InvalidID)
        LoadItems();
    const int typeID = InfoTypeIDOfSelector(cboInfoType->currentIndex());
    for (int i = 0; i < lvList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvList->topLevelItem(i);
        item->setHidden(typeID != 0 && item->data(0, TypeIDRole).toInt() != typeID);
    }
    UpdateActions();
}

// Works in two passes, because a link row gives just a type and a key: first the keys are
// collected by type, then each type's table is asked for the names. Links to records in the
// recycle bin yield no row, as the query takes undeleted records only.
void TContactActionsFrame::LoadItems()
{
    FLoaded = true;
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    IDataSetSourcePtr links = TKdDataGateway::FindByWhere(
        QStringLiteral("T_InfoContact"), Format(QStringLiteral("C_ContactID = %s"), {conn.IDToSQL(FContactID)}),
        dstOffline, QStringLiteral("C_InfoTypeID, C_InfoID"), QStringLiteral("C_InfoTypeID"));
    QMap<int, QList<int>> keysByType;
    for (links->First(); !links->Eof(); links->Next()) {
        const int typeID = links->FieldByName(QStringLiteral("C_InfoTypeID")).AsInteger();
        const int key = links->FieldByName(QStringLiteral("C_InfoID")).AsInteger();
        FLinks.append({typeID, key});
        keysByType[typeID].append(key);
    }
    for (auto it = keysByType.cbegin(); it != keysByType.cend(); ++it) {
        const TInfoClass cls = it.key() >= 1 && it.key() <= InfoTypeCount ? InfoClassOf(it.key()) : nullptr;
        if (!cls) {
            qCWarning(lcEditors) << "contact links of an unknown record type" << it.key() << "left out";
            continue;
        }
        // One IN list per chunk of keys, as Firebird takes at most MaxInListCount values in one.
        const QString keyField = cls->GetKeyFieldName();
        const QString nameField = cls->GetNameFieldName();
        // Format fills in the numbered places now; the last %s is appended afterwards so that it
        // survives as the place for the key list, for example an IN list of 5 and 9.
        const QString pattern =
            Format(QStringLiteral("SELECT %0:s, %1:s FROM %2:s WHERE (C_DeletedFlag = %3:s) AND (%0:s IN ("),
                   {keyField, nameField, cls->GetTableName(), conn.BoolToSQL(false)}) +
            QStringLiteral("%s))");
        IDataSetSourcePtr rows = conn.ExecuteQueryForKeys(
            pattern, it.value(), dstOffline, conn.EmptySelectSQL(cls->GetTableName(), keyField + QStringLiteral(", ") + nameField));
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const QString name = rows->FieldByName(nameField).AsString();
            AddItem(it.key(), rows->FieldByName(keyField).AsInteger(),
                    name.isEmpty() ? TqxRSStore::Sole().Get(QStringLiteral("NoName")) : name);
        }
    }
    Sort();
}

QTreeWidgetItem* TContactActionsFrame::AddItem(int AInfoTypeID, int AKey, const QString& ACaption)
{
    const TInfoClass cls = InfoClassOf(AInfoTypeID);
    auto* item = new QTreeWidgetItem(lvList, {ACaption, cls ? cls->InfoTypeName() : QString()});
    item->setData(0, TypeIDRole, AInfoTypeID);
    item->setData(0, KeyRole, AKey);
    const int shown = InfoTypeIDOfSelector(cboInfoType->currentIndex());
    item->setHidden(shown != 0 && shown != AInfoTypeID);
    return item;
}

QTreeWidgetItem* TContactActionsFrame::FindItem(int AInfoTypeID, int AKey) const
{
    for (int i = 0; i < lvList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvList->topLevelItem(i);
        if (item->data(0, TypeIDRole).toInt() == AInfoTypeID && item->data(0, KeyRole).toInt() == AKey)
            return item;
    }
    return nullptr;
}

void TContactActionsFrame::SortBy(int AColumn)
{
    if (AColumn == FSortColumnIndex) {
        FSortDirection = FSortDirection == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        FSortColumnIndex = AColumn;
        FSortDirection = Qt::AscendingOrder;
    }
    Sort();
}

// The tree's own sorting compares a single column, while here equal texts are decided by the other
// column. The items are taken out, ordered and put back as the same objects, so their stored type
// and key stay with them.
void TContactActionsFrame::Sort()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<QTreeWidgetItem*> items;
    while (lvList->topLevelItemCount() > 0)
        items.append(lvList->takeTopLevelItem(0));
    // By the sorting column, then the other one.
    const int first = FSortColumnIndex;
    const int second = 1 - FSortColumnIndex;
    std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* AA, QTreeWidgetItem* AB) {
        int order = collator.compare(AA->text(first), AB->text(first));
        if (order == 0)
            order = collator.compare(AA->text(second), AB->text(second));
        return FSortDirection == Qt::AscendingOrder ? order < 0 : order > 0;
    });
    lvList->addTopLevelItems(items);
    lvList->header()->setSortIndicator(FSortColumnIndex, FSortDirection);
}

// The broadcast -------------------------------------------------------------------------------------------------

bool TContactActionsFrame::LinkedToContact(TDomainObject* AObject) const
{
    auto* info = dynamic_cast<TInfoObject*>(AObject);
    return info && !info->DeletedFlag() && info->Contacts().ContainsID(FContactID);
}

// Before the first load nothing is added, since LoadItems will read the record with the rest. The
// class needs no null check here, because LinkedToContact has already established that the object
// is a TInfoObject. FindItem keeps a record that the load already brought from appearing twice.
void TContactActionsFrame::DomainInserted(TDomainObject* AObject)
{
    if (!FLoaded || !LinkedToContact(AObject))
        return;
    const int typeID = AsInfoClass(AObject->DomainClassType())->InfoTypeID();
    if (!FindItem(typeID, AObject->Key()))
        AddItem(typeID, AObject->Key(), AObject->DisplayName());
    Sort();
}

// An update can change the link as well as the title, so it has three outcomes: a record no longer
// linked loses its row, a linked one with a row gets the new title, and a newly linked one is
// added.
void TContactActionsFrame::DomainUpdated(TDomainObject* AObject)
{
    const TInfoClass cls = AsInfoClass(AObject->DomainClassType());
    if (!FLoaded || !cls)
        return;
    QTreeWidgetItem* item = FindItem(cls->InfoTypeID(), AObject->Key());
    if (!LinkedToContact(AObject)) {
        delete item;
        UpdateActions();
        return;
    }
    if (item)
        item->setText(0, AObject->DisplayName());
    else
        AddItem(cls->InfoTypeID(), AObject->Key(), AObject->DisplayName());
    Sort();
}

void TContactActionsFrame::DomainDeleted(TDomainObject* AObject)
{
    if (const TInfoClass cls = AsInfoClass(AObject->DomainClassType()); cls && FLoaded) {
        delete FindItem(cls->InfoTypeID(), AObject->Key());
        UpdateActions();
    }
}

void TContactActionsFrame::DeletedFlagChanged(TDomainClass ADomainClass, const QList<int>& AKeys, bool ANewDeletedFlag)
{
    // Records restored from the recycle bin come back with the next load.
    if (ANewDeletedFlag)
        RemoveItems(ADomainClass, AKeys);
}

void TContactActionsFrame::RecordDeleted(TDomainClass ADomainClass, const QList<int>& AKeys)
{
    RemoveItems(ADomainClass, AKeys);
}

void TContactActionsFrame::RemoveItems(TDomainClass ADomainClass, const QList<int>& AKeys)
{
    const TInfoClass cls = AsInfoClass(ADomainClass);
    if (!FLoaded || !cls)
        return;
    for (int key : AKeys)
        delete FindItem(cls->InfoTypeID(), key);
    UpdateActions();
}

// Commands ------------------------------------------------------------------------------------------------------

QTreeWidgetItem* TContactActionsFrame::SelectedItem() const
{
    // A hidden row counts as no selection, so a command can't act on a record that the type filter
    // has put out of sight.
    const QList<QTreeWidgetItem*> selected = lvList->selectedItems();
    return selected.isEmpty() || selected.first()->isHidden() ? nullptr : selected.first();
}

// Selection decides what is enabled; contact and edit right decide what is visible. actDelete is
// subject to both, while actEdit stays visible for users who may only read.
void TContactActionsFrame::UpdateActions()
{
    const bool selected = SelectedItem() != nullptr;
    actEdit->setEnabled(selected);
    actDelete->setEnabled(selected);
    const bool canAdd = FContactID != TqxUtils::InvalidID && TUserRights::CanEditData();
    for (QAction* action : {actNewEvent, actNewTask, actNewDiary, actNewNote, actDelete})
        action->setVisible(canAdd);
}

// Climbs from the parent towards the window and answers true as soon as an ancestor is a page of a
// stack that shows another page. Tab widgets are covered too, since QTabWidget keeps its pages in
// a QStackedWidget.
bool TContactActionsFrame::OnHiddenPage() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* pages = qobject_cast<QStackedWidget*>(w->parentWidget()); pages && pages->currentWidget() != w)
            return true;
    return false;
}

void TContactActionsFrame::EditSelected()
{
    QTreeWidgetItem* item = SelectedItem();
    if (!item || OnHiddenPage())
        return;
    TEditInfoBaseForm::ExecuteForEdit(window(), InfoClassOf(item->data(0, TypeIDRole).toInt()), TqxUtils::InvalidID,
                                      item->data(0, KeyRole).toInt());
}

// The record object serves both the name in the prompt and the deletion itself. Its row isn't
// removed here; that is left to the notifications.
void TContactActionsFrame::DeleteSelected()
{
    QTreeWidgetItem* item = SelectedItem();
    if (!item || OnHiddenPage())
        return;
    const TInfoClass cls = InfoClassOf(item->data(0, TypeIDRole).toInt());
    TDomainObjectPtr record = cls->Create(item->data(0, KeyRole).toInt(), false);
    if (TKdOpPrompts::ConfirmDeleteRecord(record->DisplayName()))
        record->Delete();
}

void TContactActionsFrame::NewLinked(int AInfoTypeID)
{
    if (FContactID == TqxUtils::InvalidID)
        return;
    const TInfoClass cls = InfoClassOf(AInfoTypeID);
    // The contact's id and name are copied into the callback, so the new record is linked to the
    // contact the command was started for, whatever FContactID holds when the callback runs. The
    // row for the new record comes through DomainInserted.
    const int contactID = FContactID;
    const QString contactName = InfoClassOf(1)->Create(contactID, false)->DisplayName();
    TEditInfoBaseForm::ExecuteForNew(
        window(), cls,
        [contactID, contactName](TEditInfoBaseForm&, TInfoObject& ANew) { ANew.Contacts().Add(contactID, contactName); },
        TInfoTypeMgr::Sole()->GetDefaultFolderID(AInfoTypeID));
}
