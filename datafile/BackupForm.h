#pragma once
// TBackupForm: the Backup command's dialog. It proposes a backup file in the backup folder (with today's date when
// the plain name is taken), lets the user append the date or the date and time, and backs up to it or, in one
// click, to every removable drive ("<drive>/Tarvin Software/Backup/<file>-<stamp>.tsfbackup"). The file manager
// does the work.

#include "qxBaseForm.h"

#include <QDateTime>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TKdDBFileMgr;

class TBackupForm : public TqxBaseForm {
    Q_OBJECT
public:
    TBackupForm(QWidget* AOwner, TKdDBFileMgr* AKdDBFileMgr);
    static bool Execute(TKdDBFileMgr* AKdDBFileMgr, QWidget* AOwner);

    // The folder of backups on a removable drive, and a backup's name there made at AMoment.
    static QString RemovableDriveBackupFolder(const QString& ADrive);
    static QString RemovableDriveBackupFileName(const QString& ADrive, const QString& ADataFile,
                                                const QDateTime& AMoment);

    QLineEdit* BackupToFileEdit() const { return edtBackupToFile; }
    QCheckBox* AppendDateBox() const { return cbAppendDate; }
    QCheckBox* AppendDateTimeBox() const { return cbAppendDateTime; }
    QPushButton* OkButton() const { return btnOK; }
    QPushButton* BackupToUSBButton() const { return btnBackupToUSB; }

private:
    void ApplyDateRule();
    void actBrowseExecute();
    void actOkExecute();
    void BackupToUSB();
    void Finish(bool ASucceeded, const QString& ATarget);

    TKdDBFileMgr* FKdDBFileMgr;
    QLineEdit* edtBackupToFile;
    QAction* actBrowse;
    QToolButton* btnBrowse;
    QCheckBox* cbAppendDate;
    QCheckBox* cbAppendDateTime;
    QLabel* lblWait;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnBackupToUSB;
};
