#pragma once
// TQueryDeleteFolderForm: "Delete Group" for a folder that holds records: its records move to another folder of
// the type, or are deleted (to the recycle bin; a record in other folders too only leaves this one). The records
// and the folder go in one transaction, so a failure leaves all of them as they were. An empty folder is only
// asked about.

#include "qxBaseForm.h"
#include "qxDomainBase.h"
#include "InfoObjectBase.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class TFolder;

class TQueryDeleteFolderForm : public TqxBaseForm {
    Q_OBJECT
public:
    // ARecordIDs: the records that lie in the folder.
    TQueryDeleteFolderForm(QWidget* AOwner, int AInfoTypeID, int AFolderID, QList<int> ARecordIDs);
    ~TQueryDeleteFolderForm() override;
    // True when the folder was deleted.
    static bool Execute(int AInfoTypeID, int AFolderID, QWidget* AOwner = nullptr);

    QLabel* lblPrompt;
    QRadioButton* rbMoveRecords;
    QRadioButton* rbDeleteRecords;
    QTreeWidget* tvFolderList;
    QLabel* lblProgress;
    QProgressBar* pbProgress;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void closeEvent(QCloseEvent* AEvent) override;

private:
    void OK();
    void SetWorking(bool AWorking);
    // Moves or deletes every record, then deletes the folder, in one transaction.
    void Process(int AMoveToFolderID);

    TInfoClass FInfoClass;
    TDomainPtr<TFolder> FFolder;
    QList<int> FRecordIDs;
    bool FWorking = false;
};
