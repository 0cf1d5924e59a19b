/*
 * Lets the user pick a backup, works out which data file it belongs to and asks the file manager
 * to restore it. A backup can come from the list of the default folder, from a file dialog or from
 * a removable drive, and all three end in RestoreFrom. There the target name is derived from the
 * backup's own name and combined with the folder of the currently open file. RestoreFrom's result
 * decides whether the dialog closes or stays open for another choice. The backup folder is read
 * once at construction, so the list, the tip and the paths built from list rows all refer to the
 * same folder.
 */
#include "RestoreForm.h"

#include "BackupForm.h"
#include "KdDBFileBase.h"
#include "KdDBFileMgr.h"
#include "KdDialogFactory.h"
#include "KdRSStore.h"
#include "KdUtils.h"
#include "MsgBoxUtils.h"
#include "Options.h"
#include "UIUtils.h"
#include "qxDateTime.h"
#include "qxFileUtils.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

// Names a widget and passes it back with its type kept, which lets the initializer list below
// store it directly.
template <typename T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

const QString RemovableDriveBackupExt = QStringLiteral(".tsfbackup");

// Uses the modification time of the file on disk, not the time stamp in its name.
QString BackupTimeText(const QString& AFile)
{
    return FormatDateTime(QStringLiteral("ddddd t"), QDateTimeToDateTime(QFileInfo(AFile).lastModified()));
}

}  // namespace

// The two kinds of backup carry their stamps differently, so the extension picks the way back to
// the data file's name. Only the name is kept from the backup's path; the folder is AFolder.
QString TRestoreForm::RestoreTargetName(const QString& ABackupFile, const QString& AFolder)
{
    QString name;
    if (ABackupFile.endsWith(RemovableDriveBackupExt, Qt::CaseInsensitive)) {
        // Everything from the last dash on is cut: "Data.abc-20240131.tsfbackup" becomes
        // "Data.abc". Dashes earlier in the name survive, but the stamp itself must not contain
        // one.
        name = ABackupFile.left(ABackupFile.lastIndexOf(QLatin1Char('-')));
    } else {
        name = TFileUtils::ExcludeDateTimeInfo(ABackupFile);
        // With the date information gone, dropping three characters gives the data file's
        // extension back: "Data.abcbak" becomes "Data.abc". The case of the letters does not
        // matter.
        if (name.endsWith(QStringLiteral("bak"), Qt::CaseInsensitive))
            name.chop(3);
    }
    return QDir(AFolder).filePath(QFileInfo(name).fileName());
}

// Collects the backups of all given drives first and compares them together, so the newest one
// wins whichever drive it is on.
QString TRestoreForm::NewestRemovableDriveBackup(const QStringList& ADrives)
{
    QStringList found;
    for (const QString& drive : ADrives) {
        // The folder comes from the backup dialog's class, so that the place searched is defined
        // once. Drives without such a folder are skipped.
        const QString folder = TBackupForm::RemovableDriveBackupFolder(drive);
        if (QFileInfo(folder).isDir())
            found << TFileUtils::FindFiles(folder, QLatin1Char('*') + RemovableDriveBackupExt);
    }
    if (found.isEmpty())
        return {};
    // The key is the text after the last dash, compared as text. That matches time order only for
    // stamps of fixed width with the largest unit first: "20240131" sorts before "20240201". A
    // name without a dash gets an empty key and loses to any stamped one.
    const auto stamp = [](const QString& APath) {
        const qsizetype dash = APath.lastIndexOf(QLatin1Char('-'));
        return dash < 0 ? QString() : APath.mid(dash + 1);
    };
    // The list is not empty here, so the iterator can be dereferenced. When stamps are equal the
    // first one found is returned.
    return *std::max_element(found.begin(), found.end(),
                             [&stamp](const QString& A, const QString& B) { return stamp(A) < stamp(B); });
}

// The widgets are children of the form and are deleted with it; the file manager is only pointed
// to and must outlive the dialog.
TRestoreForm::TRestoreForm(QWidget* AOwner, TKdDBFileMgr* AKdDBFileMgr)
    : TqxBaseForm(AOwner),
      FKdDBFileMgr(AKdDBFileMgr),
      FBackupPath(TOptions::Sole().BackupPath()),
      rbFromDefaultFolder(Named(new QRadioButton(QStringLiteral("Restore data from the &default backup folder:"), this),
                                "rbFromDefaultFolder")),
      lvDefaultBackupFiles(Named(new QTreeWidget(this), "lvDefaultBackupFiles")),
      rbFromOtherFile(
          Named(new QRadioButton(QStringLiteral("Restore data from &other backup folder:"), this), "rbFromOtherFile")),
      edtRestoreFromFile(Named(new QLineEdit(this), "edtRestoreFromFile")),
      actBrowse(Named(new QAction(QStringLiteral("&..."), this), "actBrowse")),
      btnBrowse(Named(new QToolButton(this), "btnBrowse")),
      lblBackupTimeCaption(Named(new QLabel(QStringLiteral("Backup time:"), this), "lblBackupTimeCaption")),
      lblBackupTime(Named(new QLabel(this), "lblBackupTime")),
      lblTip(Named(new QLabel(this), "lblTip")),
      lblWait(Named(new QLabel(QStringLiteral("Please wait while the application restores data..."), this), "lblWait")),
      btnOK(Named(new QPushButton(QStringLiteral("OK"), this), "btnOK")),
      btnCancel(Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel")),
      btnRestoreFromUSB(
          Named(new QPushButton(QStringLiteral("Restore from USB flash disk"), this), "btnRestoreFromUSB"))
{
    setObjectName(QStringLiteral("RestoreForm"));
    setWindowTitle(QStringLiteral("Restore"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    lvDefaultBackupFiles->setHeaderLabels({QStringLiteral("File Name"), QStringLiteral("Backup time")});
    lvDefaultBackupFiles->setRootIsDecorated(false);
    lvDefaultBackupFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvDefaultBackupFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvDefaultBackupFiles->header()->setSectionsClickable(false);
    lvDefaultBackupFiles->setMinimumSize(420, 160);
    edtRestoreFromFile->setReadOnly(true);
    QPalette palette = edtRestoreFromFile->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    edtRestoreFromFile->setPalette(palette);
    // A tool button shows its action's icon text, which Qt derives by dropping "&" and "...": nothing would be left.
    actBrowse->setIconText(QStringLiteral("..."));
    btnBrowse->setDefaultAction(actBrowse);
    // The backup time is shown only for a file picked by browsing, so actBrowseExecute reveals
    // both labels once the file exists.
    lblBackupTimeCaption->setVisible(false);
    lblBackupTime->setVisible(false);
    lblTip->setWordWrap(true);
    // RestoreFrom shows this label just for the duration of a restore.
    lblWait->setVisible(false);
    btnOK->setDefault(true);

    auto* other = new QHBoxLayout;
    other->setContentsMargins(20, 0, 0, 0);
    other->addWidget(edtRestoreFromFile, 1);
    other->addWidget(btnBrowse);
    auto* time = new QHBoxLayout;
    time->setContentsMargins(20, 0, 0, 0);
    time->addWidget(lblBackupTimeCaption);
    time->addWidget(lblBackupTime, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnRestoreFromUSB);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(rbFromDefaultFolder);
    layout->addWidget(lvDefaultBackupFiles, 1);
    layout->addWidget(rbFromOtherFile);
    layout->addLayout(other);
    layout->addLayout(time);
    layout->addWidget(lblTip);
    layout->addWidget(lblWait);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    // The list must be filled before the radio buttons are set, because its row count decides
    // which source is offered first.
    FillList();
    if (lvDefaultBackupFiles->topLevelItemCount() > 0) {
        rbFromDefaultFolder->setChecked(true);
    } else {
        // With no backups in the default folder that choice is disabled and the other one is
        // checked. Checking it from code emits no clicked signal, so the file dialog does not open
        // by itself.
        rbFromDefaultFolder->setEnabled(false);
        rbFromOtherFile->setChecked(true);
    }
    UpdateActions();

    // One button's toggled signal is enough: the two exclude each other, so it fires whichever is
    // chosen.
    connect(rbFromDefaultFolder, &QRadioButton::toggled, this, [this] { UpdateActions(); });
    // A click on this option asks for a file right away, but only while none has been chosen.
    connect(rbFromOtherFile, &QRadioButton::clicked, this, [this] {
        Application::Guarded([this] {
            UpdateActions();
            if (edtRestoreFromFile->text().isEmpty())
                actBrowseExecute();
        });
    });
    connect(actBrowse, &QAction::triggered, this, [this] { Application::Guarded([this] { actBrowseExecute(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Application::Guarded([this] { actOkExecute(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(btnRestoreFromUSB, &QPushButton::clicked, this,
            [this] { Application::Guarded([this] { RestoreFromUSB(); }); });
    EndLocalize();
}

void TRestoreForm::EndLocalize()
{
    lblTip->setText(TKdRSStore::Sole().Fmt(QStringLiteral("RestoreTipFmt"), {FBackupPath}));
}

// Rebuilds the list from the backup folder; a folder that does not exist simply gives an empty
// list.
void TRestoreForm::FillList()
{
    lvDefaultBackupFiles->clear();
    const QString ext = TKdUtils::GetDefaultBackupFileExt();
    QString olderExt = ext;
    // Backups are also looked for under the extension without the "x": for ".abxbak" the second
    // pattern ends in ".abbak".
    olderExt.replace(QStringLiteral("xbak"), QStringLiteral("bak"));
    QStringList files;
    // If the extension has no "xbak" in it, both patterns are the same and find the same files, so
    // names already collected are left out.
    if (QFileInfo(FBackupPath).isDir())
        for (const QString& pattern : {QLatin1Char('*') + ext, QLatin1Char('*') + olderExt})
            for (const QString& file : TFileUtils::FindFiles(FBackupPath, pattern))
                if (!files.contains(file))
                    files << file;
    // Newest first by modification time; files with equal times keep the order in which they were
    // found.
    std::stable_sort(files.begin(), files.end(), [](const QString& A, const QString& B) {
        return QFileInfo(A).lastModified() > QFileInfo(B).lastModified();
    });
    // Column 0 holds the bare file name, and actOkExecute joins it to FBackupPath to get the path
    // back. Changing what this column shows would break that. The tree takes ownership of the
    // item.
    for (const QString& file : files)
        new QTreeWidgetItem(lvDefaultBackupFiles, {QFileInfo(file).fileName(), BackupTimeText(file)});
    // Making the newest backup current also selects it, so OK works without a click in the list.
    // An empty list returns null here.
    if (QTreeWidgetItem* first = lvDefaultBackupFiles->topLevelItem(0))
        lvDefaultBackupFiles->setCurrentItem(first);
    // A backup's name holds the file's name and a time stamp: the column shows it whole.
    lvDefaultBackupFiles->resizeColumnToContents(0);
}

// Only the controls of the checked source are usable: browsing for the other file, the list for
// the default folder.
void TRestoreForm::UpdateActions()
{
    actBrowse->setEnabled(rbFromOtherFile->isChecked());
    lvDefaultBackupFiles->setEnabled(rbFromDefaultFolder->isChecked());
}

// Cancelling the file dialog keeps the earlier name, but the time labels are refreshed in either
// case, so they match what is on disk now.
void TRestoreForm::actBrowseExecute()
{
    auto dialog = TKdDialogFactory::CreateOpenKdBackupFileDialog(this, QString());
    dialog->FileName = edtRestoreFromFile->text();
    if (dialog->Execute())
        edtRestoreFromFile->setText(dialog->FileName);
    const QString file = edtRestoreFromFile->text();
    // Decides only whether the time is shown; a name without a file behind it still stays in the
    // edit.
    const bool exists = !file.isEmpty() && QFileInfo(file).isFile();
    lblBackupTime->setText(exists ? BackupTimeText(file) : QString());
    lblBackupTimeCaption->setVisible(exists);
    lblBackupTime->setVisible(exists);
}

// The result says whether the dialog is finished, not whether the data was restored: a failed copy
// is reported to the user and also returns true.
bool TRestoreForm::RestoreFrom(const QString& ASource)
{
    lblWait->setVisible(true);
    // Draws the wait label immediately; an ordinary update would wait for the event loop, which
    // does not get control before Restore is called.
    repaint();
    // The target folder is that of the file open now, wherever the backup itself lies.
    const QString folder = QFileInfo(TKdDBFileBase::Sole().FilePathName()).absolutePath();
    const TRestoreResult result = FKdDBFileMgr->Restore(ASource, RestoreTargetName(ASource, folder));
    lblWait->setVisible(false);
    switch (result) {
    case TRestoreResult::rrSuccess:
        TMsgBoxUtils::ShowInfo(TKdRSStore::Sole().Fmt(QStringLiteral("RestoreSuccessPromptFmt"), {ASource}), this);
        return true;
    case TRestoreResult::rrCopyFileFail:
        TMsgBoxUtils::ShowInfo(TKdRSStore::Sole().Fmt(QStringLiteral("RestoreFailPromptFmt"), {ASource}), this);
        return true;
    // These two outcomes show no message from here and keep the dialog open, so that another
    // backup can be chosen.
    case TRestoreResult::rrInvalidFileFormat:
    case TRestoreResult::rrInvalidPassword: break;
    }
    return false;
}

// Takes the backup from the source that is checked and leaves the name empty when there is none.
void TRestoreForm::actOkExecute()
{
    QString source;
    if (rbFromOtherFile->isChecked()) {
        // OK with no file chosen opens the file dialog first; if it is cancelled, the source stays
        // empty.
        if (edtRestoreFromFile->text().isEmpty())
            actBrowseExecute();
        source = edtRestoreFromFile->text();
    } else if (QTreeWidgetItem* row = lvDefaultBackupFiles->currentItem(); row && row->isSelected()) {
        // A current row that is not selected does not count, hence the second test in the
        // condition. The path is rebuilt from the folder and the name shown.
        source = QDir(FBackupPath).filePath(row->text(0));
    }
    // Without a backup named the dialog stays open.
    if (source.isEmpty())
        return;
    if (RestoreFrom(source))
        SetModalResult(mrOk);
}

// Works independently of the radio buttons and the list: the backup is searched for on the drives
// connected at the time of the click.
void TRestoreForm::RestoreFromUSB()
{
    const QString newest = NewestRemovableDriveBackup(TFileUtils::GetRemovableLogicalDrives());
    if (newest.isEmpty())
        return;
    // The open file is replaced only when the user agrees to this backup.
    if (!TMsgBoxUtils::ShowYesNo(
            TKdRSStore::Sole().Fmt(QStringLiteral("QueryRestoreFromRemovableDriveBackupFmt"), {newest}), mbrNo, this))
        return;
    if (RestoreFrom(newest))
        SetModalResult(mrOk);
}

// True means the dialog ended with mrOk, which by the rule of RestoreFrom includes a copy that
// failed and was reported.
bool TRestoreForm::Execute(TKdDBFileMgr* AKdDBFileMgr, QWidget* AOwner)
{
    auto form = std::make_unique<TRestoreForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AKdDBFileMgr);
    return form->ShowModal() == mrOk;
}
