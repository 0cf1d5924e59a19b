#pragma once
// TQueryOpenReadOnlyFileForm: asked before a read-only data file opens. The user clears the file's read-only
// attribute and opens it, or makes a writable copy and opens that. When the attribute cannot be cleared (tested
// by clearing and setting it again, so the file is left as it was) only the copy is offered.

#include "qxBaseForm.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class TQueryOpenReadOnlyFileForm : public TqxBaseForm {
    Q_OBJECT
public:
    TQueryOpenReadOnlyFileForm(QWidget* AOwner, const QString& AFile);
    // On OK AFile is the file to open: the file itself or its copy.
    static bool Execute(QString& AFile, QWidget* AOwner);

    QRadioButton* ClearReadOnlyAttrButton() const { return rbClearReadOnlyAttr; }
    QRadioButton* OpenCopiedFileButton() const { return rbOpenCopiedFile; }
    QLineEdit* CopiedFileEdit() const { return edtCopiedFile; }
    QAction* BrowseAction() const { return actBrowse; }
    QAction* OkAction() const { return actOk; }
    QString FileToOpen() const { return FFileToOpen; }

protected:
    void EndLocalize() override;

private:
    void UpdateActions();
    void rbOpenCopiedFileClick();
    void actBrowseExecute();
    void actOkExecute();

    QString FFile;
    QString FFileToOpen;
    QLabel* lblPrompt;
    QRadioButton* rbClearReadOnlyAttr;
    QRadioButton* rbOpenCopiedFile;
    QLineEdit* edtCopiedFile;
    QAction* actBrowse;
    QAction* actOk;
    QToolButton* btnBrowse;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
