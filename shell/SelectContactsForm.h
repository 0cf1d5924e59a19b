#pragma once
// TSelectContactsForm ("Related Contacts"): picks the contacts a record is linked to, from the contacts of all
// folders or of one, filtered by a text condition on a group of contact columns. The caller saves the record; the
// form for several records saves each it may edit. A contact is never linked to itself.

#include "InfoObjectBase.h"
#include "qxBaseForm.h"
#include "qxFindTypes.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTreeWidget;
class TInfoViewDataSet;
class TqxDataSetModel;
class TqxGridTableView;

class TSelectContactsForm : public TqxBaseForm {
    Q_OBJECT
public:
    // APreselectedIDs: the contacts shown as selected at first.
    TSelectContactsForm(QWidget* AOwner, const QList<int>& APreselectedIDs);
    ~TSelectContactsForm() override;

    // False at once without the right to edit the record; true on OK with the record's links set.
    static bool Execute(TInfoObject& AInfoObject, QWidget* AOwner = nullptr);
    // The first record's contacts preselected; on OK every record the user may edit gets the selection and is
    // saved.
    static bool Execute(TInfoClass AInfoClass, const QList<int>& ARecordIDs, QWidget* AOwner = nullptr);

    QTreeWidget* FolderTree() const { return tvFolders; }
    QLineEdit* TextConditionEdit() const { return edtTextConditionText; }
    QComboBox* FieldGroupList() const { return cbFieldGroupKind; }
    QPushButton* FilterButton() const { return btnFilter; }
    QPushButton* CancelFilterButton() const { return btnCancelFilter; }
    QPushButton* SelectButton() const { return btnSelect; }
    QPushButton* UnselectButton() const { return btnUnselect; }
    QPushButton* OkButton() const { return btnOK; }
    TqxGridTableView* ContactGrid() const { return grdContacts; }
    TqxGridTableView* SelectedContactGrid() const { return grdSelectedContacts; }

    // The ids of the selected contacts in list order.
    QList<int> SelectedContactIDs() const;
    // The record's links become the selection (the record itself left out when it is a contact).
    void WriteSelection(TInfoObject& AInfoObject) const;

    void ShowFolder();
    void ApplyFilter();
    void CancelFilter();
    void SelectContacts();
    void UnselectContacts();

private:
    void FillFolders();
    void AddSelected(int AID, const QString& AFullName, const QString& ACompany, const QString& AJobTitle);
    void UpdateButtons();

    TInfoClass FContactClass;
    std::unique_ptr<TInfoViewDataSet> FContacts;
    TqxDataSetModel* FContactsModel = nullptr;
    QStandardItemModel* FSelected;
    TFindFieldInfoDynArray FFieldGroups;
    QString FFilter;
    QTreeWidget* tvFolders;
    QComboBox* cbFieldGroupKind;
    QComboBox* cbTextConditionKind;
    QLineEdit* edtTextConditionText;
    QPushButton* btnFilter;
    QPushButton* btnCancelFilter;
    TqxGridTableView* grdContacts;
    TqxGridTableView* grdSelectedContacts;
    QPushButton* btnSelect;
    QPushButton* btnUnselect;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
