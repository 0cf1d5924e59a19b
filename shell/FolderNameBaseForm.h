#pragma once
// TFolderNameBaseForm: what the new-folder and rename-folder dialogs share: the folder they write, the box its
// name is typed in, the OK and Cancel row, and OK: the name trimmed, the schema's checks and the siblings' names
// (a refusal focuses the box), then the save. The folder belongs to the form.

#include "DataEditorBaseForm.h"
#include "qxDomainBase.h"

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class TFolder;

class TFolderNameBaseForm : public TDataEditorBaseForm {
    Q_OBJECT
public:
    ~TFolderNameBaseForm() override;

    TFolder& Folder() const { return *FFolder; }
    // IDataEditor: the name box stands for C_Name.
    void FillCtrlFieldMap(TCtrlFieldMap& AMap) override;

    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    // ANameEditName: the object name of the name box, its key in the language file.
    TFolderNameBaseForm(QWidget* AOwner, TDomainPtr<TFolder> AFolder, const QString& ANameEditName);
    QLineEdit* NameEdit() const { return FNameEdit; }
    // Makes the OK and Cancel row for the derived form's layout; called once, after the controls that come before
    // the buttons in the tab order.
    QHBoxLayout* NewButtonRow();
    // Sets what the dialog writes besides the name, before the checks.
    virtual void PrepareFolder() {}

private:
    void OK();

    TDomainPtr<TFolder> FFolder;
    QLineEdit* FNameEdit;
};
