#pragma once
// TFileRepairForm: the File Repair Wizard for a data file that does not open normally. It first repairs the file
// automatically with its password, then offers to restore it from an automatic backup (the backups that belong to
// the file first, newest first) or to mail the file to support. The damaged file changes only by a successful
// repair (which first keeps a copy of it) or a confirmed restore.

#include "qxBaseForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class TqxCxMemo;

class TFileRepairForm : public TqxBaseForm {
    Q_OBJECT
public:
    enum TPage { pgAutoRepair, pgSelectRestoreMethod, pgRestoreFromAutoBackupFile, pgContactAuthor };

    TFileRepairForm(QWidget* AOwner, const QString& AFile, const QString& APassword);
    // True when the file was repaired or restored; APassword is then the password that opens it.
    static bool Execute(const QString& AFile, QString& APassword, QWidget* AOwner);

    // A backup belongs to a damaged file: same extension, and its name is the file's, optionally followed by "-"
    // and a date (6 digits) or a date and time (8 digits, a separator, 4 digits).
    static bool BelongsTo(const QString& ABackupFile, const QString& ADamagedFile);
    // The automatic-backup folders: the option's, "AutoBackup" beside the program and the documents folder's.
    static QStringList AutoBackupFolders();

    TPage CurrentPage() const;
    const QString& Password() const { return FPassword; }
    QLineEdit* PasswordEdit() const { return edtPassword; }
    QPushButton* StartRepairButton() const { return btnStartRepair; }
    QPushButton* RestoreFromAutoBackupButton() const { return btnRestoreFromAutoBackupFile; }
    QPushButton* ContactAuthorButton() const { return btnContactAuthor; }
    QPushButton* RestoreNowButton() const { return btnRestoreNow; }
    QPushButton* SendEmailButton() const { return btnSendEmail; }
    QPushButton* AnotherMethodButtonOfContactPage() const { return btnAnotherMethod3; }
    QTreeWidget* BackupList() const { return lvBackupFiles; }
    QCheckBox* OnlyLastBackupBox() const { return cbOnlyLastBackup; }
    TqxCxMemo* InfoMemo(TPage APage) const;

protected:
    void EndLocalize() override;

private:
    void ShowPage(TPage APage);
    void FillBackupList();
    void StartRepair();
    void RestoreNow();
    void SendEmail();

    QString FFile;
    QString FPassword;
    QLabel* lblTitle;
    QStackedWidget* FPages;
    TqxCxMemo* FInfo[4];
    QLineEdit* edtPassword;
    QPushButton* btnStartRepair;
    QLabel* lblWait;
    QPushButton* btnRestoreFromAutoBackupFile;
    QPushButton* btnContactAuthor;
    QTreeWidget* lvBackupFiles;
    QCheckBox* cbOnlyLastBackup;
    QPushButton* btnRestoreNow;
    QPushButton* btnAnotherMethod2;
    QPushButton* btnSendEmail;
    QPushButton* btnAnotherMethod3;
};
