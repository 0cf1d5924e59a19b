#pragma once
// TMoveFolderForm: "Move Group", a new parent for a stored folder. The tree leaves out the folder and its
// subgroups, so a folder is never moved into itself or below itself; its first node stands for the top level.

#include "qxBaseForm.h"
#include "qxDomainBase.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class TFolder;

class TMoveFolderForm : public TqxBaseForm {
    Q_OBJECT
public:
    TMoveFolderForm(QWidget* AOwner, int AFolderID);
    ~TMoveFolderForm() override;
    // True when the folder was saved under a new parent (the null id for the top level), which ANewParentID then
    // holds. Choosing the current parent ends as Cancel.
    static bool Execute(int AFolderID, int& ANewParentID, QWidget* AOwner = nullptr);

    int GetNewParentID() const;
    QTreeWidget* tvFolders;
    QLabel* lblNote;
    QPushButton* btnExpandAll;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void SelectionChanged();
    void OK();

    TDomainPtr<TFolder> FFolder;
};
