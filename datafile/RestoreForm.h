#pragma once
// TRestoreForm: the Restore command's dialog. It lists the backups of the backup folder (newest first) or takes one
// from elsewhere, or restores the newest backup found on the removable drives after naming it. The backup goes into
// the open file's folder under the data file's name it was made from; the file manager does the work.

#include "qxBaseForm.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class TKdDBFileMgr;

class TRestoreForm : public TqxBaseForm {
    Q_OBJECT
public:
    TRestoreForm(QWidget* AOwner, TKdDBFileMgr* AKdDBFileMgr);
    static bool Execute(TKdDBFileMgr* AKdDBFileMgr, QWidget* AOwner);

    // Where a backup is restored to: a removable drive's backup without its time stamp, another without its date
    // suffix and its "bak", in AFolder.
    static QString RestoreTargetName(const QString& ABackupFile, const QString& AFolder);
    // The newest removable-drive backup by the time stamp in its name, across the drives; empty for none.
    static QString NewestRemovableDriveBackup(const QStringList& ADrives);

    QRadioButton* FromDefaultFolderButton() const { return rbFromDefaultFolder; }
    QRadioButton* FromOtherFileButton() const { return rbFromOtherFile; }
    QTreeWidget* DefaultBackupFilesList() const { return lvDefaultBackupFiles; }
    QLineEdit* RestoreFromFileEdit() const { return edtRestoreFromFile; }
    QAction* BrowseAction() const { return actBrowse; }
    QPushButton* OkButton() const { return btnOK; }
    QPushButton* RestoreFromUSBButton() const { return btnRestoreFromUSB; }

protected:
    void EndLocalize() override;

private:
    void FillList();
    void UpdateActions();
    void actBrowseExecute();
    void actOkExecute();
    void RestoreFromUSB();
    // False when the dialog is to stay open.
    bool RestoreFrom(const QString& ASource);

    TKdDBFileMgr* FKdDBFileMgr;
    QString FBackupPath;
    QRadioButton* rbFromDefaultFolder;
    QTreeWidget* lvDefaultBackupFiles;
    QRadioButton* rbFromOtherFile;
    QLineEdit* edtRestoreFromFile;
    QAction* actBrowse;
    QToolButton* btnBrowse;
    QLabel* lblBackupTimeCaption;
    QLabel* lblBackupTime;
    QLabel* lblTip;
    QLabel* lblWait;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnRestoreFromUSB;
};
