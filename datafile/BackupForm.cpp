/*
 * Lets the user choose where the open data file is backed up and runs the backup from a modal
 * dialog. The constructor proposes a path, the check boxes and the browse dialog rewrite it in the
 * read-only edit, and OK reads the target back from that edit. The removable-drive button bypasses
 * the edit and builds one target per drive. Both ways hand their targets to FKdDBFileMgr and end
 * in Finish, which reports the outcome and closes the form.
 */
#include "BackupForm.h"

#include "KdDBFileBase.h"
#include "KdDBFileMgr.h"
#include "KdDialogFactory.h"
#include "KdRSStore.h"
#include "KdUtils.h"
#include "MsgBoxUtils.h"
#include "Options.h"
#include "UIUtils.h"
#include "qxFileUtils.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// Returns the widget with its own type, so a member can be created and named within the
// initializer list.
template <typename T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

void MakeReadOnlyLook(QLineEdit* AEdit)
{
    AEdit->setReadOnly(true);
    // Works on a copy of the palette, so only this edit takes the button colour.
    QPalette palette = AEdit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    AEdit->setPalette(palette);
}

}  // namespace

QString TBackupForm::RemovableDriveBackupFolder(const QString& ADrive)
{
    QString root = ADrive;
    while (root.endsWith(QLatin1Char('/')) || root.endsWith(QLatin1Char('\\')) || root.endsWith(QLatin1Char(':')))
        root.chop(1);
    return root + QStringLiteral("/Tarvin Software/Backup/");
}

QString TBackupForm::RemovableDriveBackupFileName(const QString& ADrive, const QString& ADataFile,
                                                  const QDateTime& AMoment)
{
    // The data file keeps its extension and gains a 17-digit stamp down to the millisecond:
    // work.dat becomes work.dat-, the digits, then .tsfbackup. The two-argument arg() fills both
    // places in one pass, so a file name that itself contains %2 is left intact.
    return RemovableDriveBackupFolder(ADrive) +
           QStringLiteral("%1-%2.tsfbackup")
               .arg(QFileInfo(ADataFile).fileName(), AMoment.toString(QStringLiteral("yyyyMMddHHmmsszzz")));
}

// AKdDBFileMgr is kept as a plain pointer and used when a backup starts, so it has to outlive the
// form.
TBackupForm::TBackupForm(QWidget* AOwner, TKdDBFileMgr* AKdDBFileMgr)
    : TqxBaseForm(AOwner),
      FKdDBFileMgr(AKdDBFileMgr),
      edtBackupToFile(Named(new QLineEdit(this), "edtBackupToFile")),
      actBrowse(Named(new QAction(QStringLiteral("&..."), this), "actBrowse")),
      btnBrowse(Named(new QToolButton(this), "btnBrowse")),
      cbAppendDate(Named(new QCheckBox(QStringLiteral("Append the current &date to file name"), this), "cbAppendDate")),
      cbAppendDateTime(Named(new QCheckBox(QStringLiteral("Append the current date and &time to file name"), this),
                             "cbAppendDateTime")),
      lblWait(Named(new QLabel(QStringLiteral("Please wait while the application backs up data..."), this), "lblWait")),
      btnOK(Named(new QPushButton(QStringLiteral("OK"), this), "btnOK")),
      btnCancel(Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel")),
      btnBackupToUSB(Named(new QPushButton(QStringLiteral("Backup to USB flash disk"), this), "btnBackupToUSB"))
{
    setObjectName(QStringLiteral("BackupForm"));
    setWindowTitle(QStringLiteral("Backup"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* lblBackupTo = Named(new QLabel(QStringLiteral("&Backup to:"), this), "lblBackupTo");
    lblBackupTo->setBuddy(edtBackupToFile);
    MakeReadOnlyLook(edtBackupToFile);
    edtBackupToFile->setMinimumWidth(380);
    // A tool button shows its action's icon text, which Qt derives by dropping "&" and "...": nothing would be left.
    actBrowse->setIconText(QStringLiteral("..."));
    btnBrowse->setDefaultAction(actBrowse);
    lblWait->setVisible(false);
    btnOK->setDefault(true);

    auto* target = new QHBoxLayout;
    target->addWidget(edtBackupToFile, 1);
    target->addWidget(btnBrowse);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnBackupToUSB);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(lblBackupTo);
    layout->addLayout(target);
    layout->addWidget(cbAppendDate);
    layout->addWidget(cbAppendDateTime);
    layout->addWidget(lblWait);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The dialog follows its layout's size hint: it makes room when lblWait appears and cannot be
    // resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const QFileInfo file(TKdDBFileBase::Sole().FilePathName());
    // completeBaseName drops the last extension only, so archive.2.dat is proposed as archive.2
    // plus the default backup extension.
    const QString proposed =
        QDir(TOptions::Sole().BackupPath()).filePath(file.completeBaseName() + TKdUtils::GetDefaultBackupFileExt());
    edtBackupToFile->setText(proposed);
    if (QFileInfo::exists(proposed)) {
        // setChecked does not emit clicked, and the handlers are connected further down, so the
        // rule has to be run explicitly.
        cbAppendDate->setChecked(true);
        ApplyDateRule();
    }
    edtBackupToFile->setCursorPosition(int(edtBackupToFile->text().size()));

    // Checking one box clears the other; either runs the date rule.
    connect(cbAppendDate, &QCheckBox::clicked, this, [this] {
        // clicked comes from the user's action and not from setChecked, so clearing the other box
        // does not start its handler and the rule runs once.
        if (cbAppendDate->isChecked())
            cbAppendDateTime->setChecked(false);
        ApplyDateRule();
    });
    connect(cbAppendDateTime, &QCheckBox::clicked, this, [this] {
        if (cbAppendDateTime->isChecked())
            cbAppendDate->setChecked(false);
        ApplyDateRule();
    });
    connect(actBrowse, &QAction::triggered, this, [this] { Application::Guarded([this] { actBrowseExecute(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Application::Guarded([this] { actOkExecute(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(btnBackupToUSB, &QPushButton::clicked, this, [this] { Application::Guarded([this] { BackupToUSB(); }); });
    btnOK->setFocus();
}

void TBackupForm::ApplyDateRule()
{
    // Starts from the name without its stamp, so switching boxes replaces the stamp instead of
    // adding a second one, and clearing both gives the plain name.
    QString name = TFileUtils::ExcludeDateTimeInfo(edtBackupToFile->text());
    if (cbAppendDate->isChecked())
        name = TFileUtils::AppendCurrentDateInfoToFileName(name);
    else if (cbAppendDateTime->isChecked())
        name = TFileUtils::AppendCurrentDateTimeInfoToFileName(name);
    edtBackupToFile->setText(name);
}

void TBackupForm::actBrowseExecute()
{
    auto dialog = TKdDialogFactory::CreateSaveKdBackupFileDialog(this, QString());
    // The overwrite question is left to actOkExecute, which also covers a name that never went
    // through this dialog; otherwise the user would be asked twice.
    dialog->Options.removeAll(ofOverwritePrompt);
    dialog->FileName = edtBackupToFile->text();
    if (!dialog->Execute())
        return;
    edtBackupToFile->setText(dialog->FileName);
    // The folder is stored as soon as the dialog is accepted, even if the backup is then
    // cancelled.
    TOptions::Sole().SetBackupPath(QFileInfo(dialog->FileName).absolutePath() + QLatin1Char('/'));
}

// Closes with mrOk after a failed backup too, so the message is where the user learns the result.
void TBackupForm::Finish(bool ASucceeded, const QString& ATarget)
{
    lblWait->setVisible(false);
    TMsgBoxUtils::ShowInfo(
        TKdRSStore::Sole().Fmt(
            ASucceeded ? QStringLiteral("BackupSuccessPromptFmt") : QStringLiteral("BackupFailPromptFmt"), {ATarget}),
        this);
    SetModalResult(mrOk);
}

void TBackupForm::actOkExecute()
{
    // An empty edit opens the browse dialog first; if that is cancelled the text is still empty
    // and the form stays open.
    if (edtBackupToFile->text().isEmpty())
        actBrowseExecute();
    const QString target = edtBackupToFile->text();
    if (target.isEmpty())
        return;
    if (QFileInfo::exists(target) &&
        !TMsgBoxUtils::ShowYesNo(TKdRSStore::Sole().Fmt(QStringLiteral("OverwriteFilePromptFmt"), {target}), mbrYes,
                                 this))
        return;
    lblWait->setVisible(true);
    // The backup runs inside this handler, before control returns to the event loop, so the form
    // is painted at once here.
    repaint();
    Finish(FKdDBFileMgr->Backup(target), target);
}

void TBackupForm::BackupToUSB()
{
    const QStringList drives = TFileUtils::GetRemovableLogicalDrives();
    if (drives.isEmpty())
        return;
    const QString file = TKdDBFileBase::Sole().FilePathName();
    // Taken once before the loop, so the copies on all drives carry the same stamp.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList targets;
    for (const QString& drive : drives) {
        targets << RemovableDriveBackupFileName(drive, file, now);
        QDir().mkpath(RemovableDriveBackupFolder(drive));
    }
    lblWait->setVisible(true);
    repaint();
    // The message names a single path, that of the last drive in the list.
    Finish(FKdDBFileMgr->Backup(targets), targets.last());
}

bool TBackupForm::Execute(TKdDBFileMgr* AKdDBFileMgr, QWidget* AOwner)
{
    // The unique_ptr destroys the form on return instead of leaving it to its owner. True means
    // that a backup was attempted, not that it succeeded.
    auto form = std::make_unique<TBackupForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AKdDBFileMgr);
    return form->ShowModal() == mrOk;
}
