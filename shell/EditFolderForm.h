#pragma once
// TEditFolderForm: "Rename Group", a new name for a stored folder.

#include "FolderNameBaseForm.h"

class QLabel;
class QLineEdit;

class TEditFolderForm : public TFolderNameBaseForm {
    Q_OBJECT
public:
    TEditFolderForm(QWidget* AOwner, int AFolderID);
    // True on OK, the folder saved under its new name.
    static bool Execute(int AFolderID, QWidget* AOwner = nullptr);

    QLabel* stOldName;
    QLineEdit* edtNewName;
};
