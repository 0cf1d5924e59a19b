#pragma once
// TSelectFolderForm: "Select Group", one folder of a record type, which a caller's check function may refuse
// before the dialog closes; and the copy of records into a chosen folder ("copy to group").

#include "InfoObjectBase.h"
#include "qxBaseForm.h"

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;

// Answers false with a message when the folder may not be chosen.
using TCanSelectFolderFunc = std::function<bool(int AFolderID, QString& AErrMsg)>;

class TSelectFolderForm : public TqxBaseForm {
    Q_OBJECT
public:
    // A non-empty caption or prompt replaces the dialog's own.
    TSelectFolderForm(QWidget* AOwner, int AInfoTypeID, int AFolderID, const QString& ACaption, const QString& APrompt,
                      TCanSelectFolderFunc ACanSelectFolderFunc);
    // True on OK with the chosen folder (the null id without a selection) in AFolderID.
    static bool Execute(int AInfoTypeID, int& AFolderID, const QString& ACaption = {}, const QString& APrompt = {},
                        TCanSelectFolderFunc ACanSelectFolderFunc = {}, QWidget* AOwner = nullptr);
    // Copies the record into the chosen folder (the copy lies in that folder only); true when copied.
    static bool ExecuteForCopyInfoTo(TInfoObject& AInfoObject, int ADefaultCopyToFolderID, QWidget* AOwner = nullptr);
    // Copies each record; the null id as default proposes the first folder of the first record. All copies are
    // saved in one transaction.
    static bool ExecuteForCopyInfoTo(TInfoClass AInfoClass, const QList<int>& ARecordIDs, int ADefaultCopyToFolderID,
                                     QWidget* AOwner = nullptr);

    int SelectedFolderID() const;
    QLabel* lblPrompt;
    QTreeWidget* tvFolders;
    QPushButton* btnExpandAll;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void OK();

    TCanSelectFolderFunc FCanSelectFolderFunc;
};
