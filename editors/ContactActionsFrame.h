#pragma once
// TContactActionsFrame: the records linked to one contact (events, tasks, diary entries, notes, desktop notes and
// other contacts), all together or of one type, kept current by the change broadcast, with commands to open,
// delete and create linked records. The links are the rows of T_InfoContact; for the all-items list a type's
// records are read by key in IN lists of at most MaxInListCount keys. A type's own list is its list page's table
// columns over the type's live rows linked to the contact (tasks as a tree when the file's options ask for it),
// in the options' record-list font. Owned by its owner (or its parent); observes the eleven record classes from
// its construction with a contact to its destruction.

#include "OptionsNotificationMgr.h"
#include "qxBaseFrame.h"
#include "qxDomainClass.h"

#include <QList>
#include <array>
#include <memory>

class QAction;
class QComboBox;
class QStackedWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TTaskTreeListEventHandler;
class TqxCustomGridView;
class TqxDBTreeList;
class TqxGrid;
class TqxGridTableView;

class TContactActionsFrame : public TqxBaseFrame,
                             public IDomainObserver,
                             public IDomainObserverEx,
                             public IOptionsObserver {
    Q_OBJECT
public:
    // A frame without contact (the null id).
    explicit TContactActionsFrame(QWidget* AOwner);
    TContactActionsFrame(QWidget* AOwner, QWidget* AParent, int AContactID);
    ~TContactActionsFrame() override;

    int ContactID() const { return FContactID; }
    // Another contact reads its links anew.
    void SetContactID(int AContactID);

    // The selector's types: "All Items" 0, then events, tasks, diary entries, notes, desktop notes, contacts.
    static int InfoTypeIDOfSelector(int AIndex);

    // Sorting of the list: column 0 title, 1 type; the direction toggles on the sorting column.
    int SortColumnIndex() const { return FSortColumnIndex; }
    Qt::SortOrder SortDirection() const { return FSortDirection; }
    void SortBy(int AColumn);

    void DomainInserted(TDomainObject* AObject) override;
    void DomainUpdated(TDomainObject* AObject) override;
    void DomainDeleted(TDomainObject* AObject) override;
    void DeletedFlagChanged(TDomainClass ADomainClass, const QList<int>& AKeys, bool ANewDeletedFlag) override;
    void RecordDeleted(TDomainClass ADomainClass, const QList<int>& AKeys) override;
    // The record-list font of the options, again when the fonts change.
    void OptionsModified(TOptionsKinds AModifiedOptionsKinds) override;

    // The table view of a selector index 1 to 6 (events ... contacts); the shown view or tree, null for the
    // all-items list.
    TqxGridTableView* TypeView(int ASelectorIndex) const;
    TqxCustomGridView* ShownView() const;

    QToolBar* tbMain;
    QComboBox* cboInfoType;
    QAction* actEdit;
    QAction* actDelete;
    QAction* actNewEvent;
    QAction* actNewTask;
    QAction* actNewDiary;
    QAction* actNewNote;
    QTreeWidget* lvList;
    QStackedWidget* pnlLists;
    TqxGrid* grdList;
    TqxGridTableView* grdListEventView;
    TqxGridTableView* grdListTaskView;
    TqxGridTableView* grdListDiaryView;
    TqxGridTableView* grdListNoteView;
    TqxGridTableView* grdListStickyNoteView;
    TqxGridTableView* grdListContactView;
    TqxDBTreeList* tlList;

private:
    struct TTypeList;

    TTypeList& TypeList(int ASelectorIndex) const;
    void ShowTypeList(int ASelectorIndex);
    void DesignTypeView(TTypeList& AList);
    void LoadTypeList(TTypeList& AList);
    void DesignTaskTree(TTypeList& AList);
    void BindTypeView(TTypeList& AList, TqxCustomGridView& AView);
    void TypeSortingChanged(TTypeList& AList);
    void ApplyRecordListFont();
    void Build();
    void ObserveAll(bool ADoRegister);
    void FreeData();
    void ShowSelectedType();
    bool ShowsTaskTree() const;
    void LoadItems();
    QTreeWidgetItem* AddItem(int AInfoTypeID, int AKey, const QString& ACaption);
    QTreeWidgetItem* FindItem(int AInfoTypeID, int AKey) const;
    void RemoveItems(TDomainClass ADomainClass, const QList<int>& AKeys);
    bool LinkedToContact(TDomainObject* AObject) const;
    void Sort();
    void UpdateActions();
    bool OnHiddenPage() const;
    QTreeWidgetItem* SelectedItem() const;
    void EditSelected();
    void DeleteSelected();
    void NewLinked(int AInfoTypeID);

    int FContactID;
    bool FObserving = false;
    bool FLoaded = false;
    int FSortColumnIndex = 1;
    Qt::SortOrder FSortDirection = Qt::AscendingOrder;
    // The lists of the selector's types 1 to 6, their data made on first use.
    std::array<std::unique_ptr<TTypeList>, 6> FTypeLists;
    bool FTaskTreeDesigned = false;
    std::unique_ptr<TTaskTreeListEventHandler> FTaskTreeListEventHandler;
};
