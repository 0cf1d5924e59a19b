#pragma once
// TLabelManagerForm: the "Edit Labels" dialog of event or task labels: add, rename, colour, delete and move
// labels. Its list follows the database through the record-change notices, so what its own commands change shows
// when their notices arrive. Closing it after any change tells the other clients of the file through the
// database event named after the label table ("EventLabel", "TaskLabel").

#include "qxBaseForm.h"
#include "qxDomainClass.h"

#include <vector>

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class TEventTaskLabelBase;
class TqxColorImageList;

class TLabelManagerForm : public TqxBaseForm, public IDomainObserver {
    Q_OBJECT
public:
    TLabelManagerForm(QWidget* AOwner, TDomainClass ALabelClass);
    ~TLabelManagerForm() override;
    // Shows the dialog modally over the owner (else the active form).
    static void Execute(TDomainClass ALabelClass, QWidget* AOwner = nullptr);

    QListWidget* LabelList() const { return lvLabels; }
    QAction* AddAction() const { return actAdd; }
    QAction* DeleteAction() const { return actDelete; }
    QAction* ChangeColorAction() const { return actChangeColor; }
    QAction* ChangeNameAction() const { return actChangeName; }
    QAction* MoveUpAction() const { return actMoveUp; }
    QAction* MoveDownAction() const { return actMoveDown; }
    bool LabelObjectsModified() const { return FLabelObjectsModified; }
    // The label of the selected list item, or null.
    TEventTaskLabelBase* SelectedLabel() const;
    // When the labels changed: "P_PostEvent" with the table's name without its prefix, so that other clients
    // read the labels again. Execute does it after the dialog closes.
    void PostLabelEvent();

    void DomainInserted(TDomainObject* AObject) override;
    void DomainUpdated(TDomainObject* AObject) override;
    void DomainDeleted(TDomainObject* AObject) override;

private:
    TEventTaskLabelBase* FindLabel(int AID) const;
    QListWidgetItem* FindItem(int AID) const;
    void AddItem(const TEventTaskLabelBase& ALabel);
    void RenewItem(QListWidgetItem* AItem, const TEventTaskLabelBase& ALabel);
    bool Listed(const TEventTaskLabelBase& ALabel) const;
    void SortItems();
    void UpdateActions();
    void ItemEdited(QListWidgetItem* AItem);
    void actAddExecute();
    void actDeleteExecute();
    void actChangeColorExecute();
    void actChangeNameExecute();
    void MoveBy(int AStep);

    TDomainClass FLabelClass;
    // Every row of the label table, deleted ones included.
    std::vector<TDomainPtr<TEventTaskLabelBase>> FLabelObjectList;
    bool FLabelObjectsModified = false;
    // Set while the code fills items, so that only the user's edits count as renames.
    int FFillingItems = 0;
    QMenu* FLabelListPopupMenu;
    TqxColorImageList* ilMain;
    QLabel* lblLabels;
    QListWidget* lvLabels;
    QAction* actAdd;
    QAction* actDelete;
    QAction* actChangeColor;
    QAction* actChangeName;
    QAction* actMoveUp;
    QAction* actMoveDown;
    QPushButton* btnClose;
};
