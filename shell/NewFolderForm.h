#pragma once
// TNewFolderForm: "New Group", a new folder of one record type, a top-level group or a subgroup of a chosen parent.
// A type without folders besides its default folder gets the small fixed dialog without the parent choice.

#include "FolderNameBaseForm.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;

class TNewFolderForm : public TFolderNameBaseForm {
    Q_OBJECT
public:
    TNewFolderForm(QWidget* AOwner, int AInfoTypeID, int ADefaultParentFolderID, bool ANewSubFolder);
    // True on OK with the new folder's id in AFolderID.
    static bool Execute(int AInfoTypeID, int ADefaultParentFolderID, int& AFolderID, bool ANewSubFolder,
                        QWidget* AOwner = nullptr);

    QLineEdit* edtName;
    QRadioButton* rbGeneralFolder;
    QRadioButton* rbSubFolder;
    QLabel* lblParent;
    QTreeWidget* tvFolders;
    QPushButton* btnExpandAll;

protected:
    // The parent: the chosen folder for a subgroup, none for a general group.
    void PrepareFolder() override;

private:
    void UpdateParentCtrls();
};
