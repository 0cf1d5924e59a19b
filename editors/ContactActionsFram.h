#pragma once
// TContactActionsFrame: the records linked to one contact (events, tasks, diary entries, notes, desktop notes and
// other contacts), all together or of one type, kept current by the change broadcast, with commands to open,
// delete and create linked records. The links are the rows of T_InfoContact; a type's records are read by key in
// IN lists of at most MaxInListCount keys. Owned by its owner (or its parent); observes the eleven record classes
// from its construction with a contact to its destruction.

#include "qxBaseFrame.h"
#include "qxDomainClass.h"

#include <QList>

class QAction;
class QComboBox;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

class TContactActionsFrame : public TqxBaseFrame, public IDomainObserver, public IDomainObserverEx {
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

    QToolBar* tbMain;
    QComboBox* cboInfoType;
    QAction* actEdit;
    QAction* actDelete;
    QAction* actNewEvent;
    QAction* actNewTask;
    QAction* actNewDiary;
    QAction* actNewNote;
    QTreeWidget* lvList;

private:
    void Build();
    void ObserveAll(bool ADoRegister);
    void FreeData();
    void ShowSelectedType();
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
    // All links of the contact, in C_InfoTypeID order: (type, key).
    QList<std::pair<int, int>> FLinks;
};
