#pragma once
// TEditFolderForm: "Rename Group", a new name for a stored folder.

#include "qxDataEditorBaseFrm.h"
#include "qxDomainBase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TFolder;

class TEditFolderForm : public TDataEditorBaseForm {
    Q_OBJECT
public:
    TEditFolderForm(QWidget* AOwner, int AFolderID);
    ~TEditFolderForm() override;
    // True on OK, the folder saved under its new name.
    static bool Execute(int AFolderID, QWidget* AOwner = nullptr);

    // IDataEditor
    void FillCtrlFieldMap(TCtrlFieldMap& AMap) override;

    QLabel* stOldName;
    QLineEdit* edtNewName;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void OK();

    TDomainPtr<TFolder> FFolder;
};
