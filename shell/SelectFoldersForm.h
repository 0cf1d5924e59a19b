#pragma once
// TSelectFoldersForm: "Select Groups", the folders records belong to: one folder, or several with check boxes.
// It follows folders made, renamed or deleted meanwhile (also those its "New Group..." makes).

#include "InfoObjectBase.h"
#include "qxBaseForm.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TSelectFoldersForm : public TqxBaseForm, public IDomainObserver {
    Q_OBJECT
public:
    TSelectFoldersForm(QWidget* AOwner, TInfoClass AInfoClass, const QList<int>& ASelectedFolderIDs);
    ~TSelectFoldersForm() override;
    // Writes the chosen folders into the record's links (the caller saves it); false without a dialog when the
    // user may not edit the record.
    static bool Execute(TInfoObject& AInfoObject, QWidget* AOwner = nullptr);
    // The folders of the first record preselected; on OK every record the user may edit gets the choice and is
    // saved, all in one transaction.
    static bool Execute(TInfoClass AInfoClass, const QList<int>& ARecordIDs, QWidget* AOwner = nullptr);

    // The chosen folders: the checked ones with multiple groups, else the selected one.
    QList<int> ChosenFolderIDs() const;
    bool MultipleSelect() const;
    // Into the record's folder links: one folder replaces them all; several add what is checked and drop what is
    // not.
    void WriteSelection(TInfoObject& AInfoObject) const;

    // IDomainObserver: folders of the record type.
    void DomainInserted(TDomainObject* AObject) override;
    void DomainUpdated(TDomainObject* AObject) override;
    void DomainDeleted(TDomainObject* AObject) override;

    QLabel* lblFolders;
    QTreeWidget* tvFolders;
    QCheckBox* cbMultipleSelect;
    QPushButton* btnNewFolder;
    QPushButton* btnExpandAll;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void ShowCheckBoxes(bool AShow);
    void NewFolder();
    void OK();
    void ResortSiblings(QTreeWidgetItem* ANode);
    void RegisterObservers(bool ARegister);

    TInfoClass FInfoClass;
    int FInfoTypeID;
    int FDefaultFolderID;
};
