#pragma once
// TNewFolderForm: "New Group", a new folder of one record type, a top-level group or a subgroup of a chosen parent.
// A type without folders besides its default folder gets the small fixed dialog without the parent choice.

#include "qxDataEditorBaseFrm.h"
#include "qxDomainBase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class TFolder;

class TNewFolderForm : public TDataEditorBaseForm {
    Q_OBJECT
public:
    TNewFolderForm(QWidget* AOwner, int AInfoTypeID, int ADefaultParentFolderID, bool ANewSubFolder);
    ~TNewFolderForm() override;
    // True on OK with the new folder's id in AFolderID.
    static bool Execute(int AInfoTypeID, int ADefaultParentFolderID, int& AFolderID, bool ANewSubFolder,
                        QWidget* AOwner = nullptr);

    // IDataEditor
    void FillCtrlFieldMap(TCtrlFieldMap& AMap) override;

    TFolder& Folder() const { return *FFolder; }
    QLineEdit* edtName;
    QRadioButton* rbGeneralFolder;
    QRadioButton* rbSubFolder;
    QLabel* lblParent;
    QTreeWidget* tvFolders;
    QPushButton* btnExpandAll;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void UpdateParentCtrls();
    void OK();

    TDomainPtr<TFolder> FFolder;
    int FInfoTypeID;
};
