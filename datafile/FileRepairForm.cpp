/*
 * Runs a four-page wizard in one modal dialog: the constructor builds the pages and lists the
 * backups, and the buttons then switch pages or start a repair, a restore or a mail. A page's
 * position in FPages is its TPage value, and titles and memo texts are found by that same number.
 * Repair and restore store the working password in FPassword before they close with mrOk, and
 * Execute hands it to the caller. The mail, and a password refused during the repair, close with
 * mrCancel, while a failed repair leaves the dialog open on another page.
 */
#include "FileRepairForm.h"

#include "AppInfo.h"
#include "DataFileLog.h"
#include "KdDBFileEncryption.h"
#include "KdDBFileMgr.h"
#include "KdRSStore.h"
#include "Local.h"
#include "MsgBoxUtils.h"
#include "Options.h"
#include "UIUtils.h"
#include "qxDateTime.h"
#include "qxFileUtils.h"
#include "qxMemo.h"
#include "qxShellUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

// Returns the widget it was given, with its type kept, so a control can be created, named and
// stored in one expression of the constructor's initialiser list.
template <typename T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

QString Get(const char* AKey) { return TKdRSStore::Sole().Get(QString::fromLatin1(AKey)); }
QString Fmt(const char* AKey, const QVariantList& AArgs)
{
    return TKdRSStore::Sole().Fmt(QString::fromLatin1(AKey), AArgs);
}

// An empty text is no number here: all_of alone would answer true for it. QChar::isDigit takes
// decimal digits of other scripts too, not just 0 to 9.
bool AllDigits(QStringView AText)
{
    return !AText.isEmpty() && std::all_of(AText.begin(), AText.end(), [](QChar c) { return c.isDigit(); });
}

// cleanPath drops a trailing slash and resolves "..", so "C:/Data/" and "c:/data" count as one
// folder. Only the text is compared; the disk is not asked.
bool SameFolder(const QString& A, const QString& B)
{
    return QDir::cleanPath(A).compare(QDir::cleanPath(B), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Strips the damaged file's base name from the front of the backup's and judges the rest. For
// "Home.tcf", "Home-123456.tcf" leaves 6 digits and "Home-12345678_1234.tcf" leaves 13 characters,
// so both belong; "Home2.tcf" leaves "2" and does not.
bool TFileRepairForm::BelongsTo(const QString& ABackupFile, const QString& ADamagedFile)
{
    const QFileInfo backup(ABackupFile), damaged(ADamagedFile);
    if (backup.suffix().compare(damaged.suffix(), Qt::CaseInsensitive) != 0)
        return false;
    const QString name = backup.completeBaseName();
    const QString own = damaged.completeBaseName();
    if (!name.startsWith(own, Qt::CaseInsensitive))
        return false;
    // A view into name, which has to outlive it. The hyphen is optional, so "Home123456" passes as
    // well.
    QStringView rest = QStringView(name).mid(own.size());
    if (rest.startsWith(QLatin1Char('-')))
        rest = rest.mid(1);
    // Of the 13 characters, positions 0 to 7 and 9 to 12 must be digits; position 8 is the
    // separator and may be any character.
    return rest.isEmpty() || (rest.size() == 6 && AllDigits(rest)) ||
           (rest.size() == 13 && AllDigits(rest.mid(0, 8)) && AllDigits(rest.mid(9, 4)));
}

// The folder from the options comes first, and a fixed folder is added only if it is not in the
// list yet, since a folder listed twice would show its backups twice. The folders need not exist;
// FillBackupList skips the missing ones.
QStringList TFileRepairForm::AutoBackupFolders()
{
    QStringList folders = {TOptions::Sole().AutoBackupPath()};
    for (const QString& folder :
         {TAppInfo::ExePath() + QStringLiteral("AutoBackup/"),
          QDir(TFileUtils::GetMyDocumentsPath()).filePath(QStringLiteral("Tarvin Organizer AutoBackup"))})
        if (std::none_of(folders.begin(), folders.end(), [&folder](const QString& f) { return SameFolder(f, folder); }))
            folders << folder;
    return folders;
}

// Controls start as children of the form so that the initialiser list can create them; the page
// lambda then puts them into a panel's layout, which makes the panel their parent. FillBackupList,
// ShowPage and EndLocalize work on the pages, memos and list, so they are called only after these
// are built.
TFileRepairForm::TFileRepairForm(QWidget* AOwner, const QString& AFile, const QString& APassword)
    : TqxBaseForm(AOwner),
      FFile(AFile),
      FPassword(APassword),
      lblTitle(Named(new QLabel(this), "lblTitle")),
      FPages(Named(new QStackedWidget(this), "Pages")),
      edtPassword(Named(new QLineEdit(this), "edtPassword")),
      btnStartRepair(Named(new QPushButton(QStringLiteral("Start &Repair"), this), "btnStartRepair")),
      lblWait(Named(new QLabel(QStringLiteral("Please wait while the application repairs file..."), this), "lblWait")),
      btnRestoreFromAutoBackupFile(
          Named(new QPushButton(QStringLiteral("&Restore Data from an Automatic Backup File"), this),
                "btnRestoreFromAutoBackupFile")),
      btnContactAuthor(Named(new QPushButton(QStringLiteral("&Contact Tarvin Software to Repair the File"), this),
                             "btnContactAuthor")),
      lvBackupFiles(Named(new QTreeWidget(this), "lvBackupFiles")),
      cbOnlyLastBackup(
          Named(new QCheckBox(QStringLiteral("&Only display the last backup file"), this), "cbOnlyLastBackup")),
      btnRestoreNow(Named(new QPushButton(QStringLiteral("&Restore Now"), this), "btnRestoreNow")),
      btnAnotherMethod2(
          Named(new QPushButton(QStringLiteral("Select &Another Data Restore Method"), this), "btnAnotherMethod2")),
      btnSendEmail(Named(new QPushButton(QStringLiteral("&Send Email"), this), "btnSendEmail")),
      btnAnotherMethod3(
          Named(new QPushButton(QStringLiteral("Select &Another Data Restore Method"), this), "btnAnotherMethod3"))
{
    setObjectName(QStringLiteral("FileRepairForm"));
    setWindowTitle(QStringLiteral("File Repair Wizard"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblTitle->setMargin(8);
    lblTitle->setAutoFillBackground(true);
    lblTitle->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #a0a0a0, "
                                           "stop:1 palette(button));"));
    edtPassword->setEchoMode(QLineEdit::Password);
    lblWait->setVisible(false);
    // Set before FillBackupList runs, which reads the box: the list opens with just the newest
    // backup if one belongs to the file.
    cbOnlyLastBackup->setChecked(true);
    // The untitled third column takes the recommendation mark. The fourth holds the full path,
    // which RestoreNow reads back by its index 3, so a change of the columns must be made there
    // too.
    lvBackupFiles->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Time"), QString(), QStringLiteral("Path")});
    lvBackupFiles->setRootIsDecorated(false);
    lvBackupFiles->setMinimumSize(480, 140);

    const QFont menuFont = QApplication::font("QMenu");
    // Builds one page: its memo, the given controls, then a button row ending in Cancel. AIndex
    // only picks the FInfo slot; the page's place in the stack comes from the order of the calls,
    // so the calls below must follow the order of TPage.
    const auto page = [&](const char* AName, std::initializer_list<QWidget*> AControls,
                          std::initializer_list<QWidget*> AButtons, int AIndex) {
        auto* panel = Named(new QWidget(FPages), AName);
        auto* layout = new QVBoxLayout(panel);
        FInfo[AIndex] = Named(new TqxCxMemo(panel), "memInfo");
        FInfo[AIndex]->SetHideCaret(true);
        FInfo[AIndex]->InnerMemo()->setReadOnly(true);
        FInfo[AIndex]->InnerMemo()->setFont(menuFont);
        FInfo[AIndex]->setMinimumSize(480, 150);
        layout->addWidget(FInfo[AIndex], 1);
        for (QWidget* control : AControls)
            layout->addWidget(control);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        for (QWidget* button : AButtons)
            buttons->addWidget(button);
        auto* cancel = Named(new QPushButton(QStringLiteral("&Cancel"), panel), "btnCancel");
        connect(cancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
        buttons->addWidget(cancel);
        layout->addLayout(buttons);
        FPages->addWidget(panel);
    };
    auto* lblPassword = Named(new QLabel(QStringLiteral("File &password:"), this), "lblPassword");
    lblPassword->setBuddy(edtPassword);
    auto* lblSelect =
        Named(new QLabel(QStringLiteral("Please &select an automatic backup file from which to restore data:"), this),
              "lblSelect");
    lblSelect->setBuddy(lvBackupFiles);
    page("pnlAutoRepair", {lblPassword, edtPassword, lblWait}, {btnStartRepair}, pgAutoRepair);
    page("pnlSelectRestoreMethod", {}, {btnRestoreFromAutoBackupFile, btnContactAuthor}, pgSelectRestoreMethod);
    page("pnlRestoreFromAutoBackupFile", {lblSelect, lvBackupFiles, cbOnlyLastBackup},
         {btnRestoreNow, btnAnotherMethod2}, pgRestoreFromAutoBackupFile);
    page("pnlContactAuthor", {}, {btnSendEmail, btnAnotherMethod3}, pgContactAuthor);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(lblTitle);
    layout->addWidget(FPages, 1);

    edtPassword->setText(FPassword);
    // The list must be filled before its rows are counted on the next line. Without a backup the
    // contact page gets no button back to the choice of methods, as there would be nothing else to
    // choose.
    FillBackupList();
    btnAnotherMethod3->setVisible(lvBackupFiles->topLevelItemCount() > 0);

    connect(btnStartRepair, &QPushButton::clicked, this, [this] { Application::Guarded([this] { StartRepair(); }); });
    connect(btnRestoreFromAutoBackupFile, &QPushButton::clicked, this,
            [this] { ShowPage(pgRestoreFromAutoBackupFile); });
    connect(btnContactAuthor, &QPushButton::clicked, this, [this] { ShowPage(pgContactAuthor); });
    connect(btnAnotherMethod2, &QPushButton::clicked, this, [this] { ShowPage(pgSelectRestoreMethod); });
    connect(btnAnotherMethod3, &QPushButton::clicked, this, [this] { ShowPage(pgSelectRestoreMethod); });
    // Listens to clicked, which only the user causes. FillBackupList unchecks the box itself, and
    // with toggled that would call it again from within.
    connect(cbOnlyLastBackup, &QCheckBox::clicked, this,
            [this] { Application::Guarded([this] { FillBackupList(); }); });
    connect(btnRestoreNow, &QPushButton::clicked, this, [this] { Application::Guarded([this] { RestoreNow(); }); });
    connect(btnSendEmail, &QPushButton::clicked, this, [this] { Application::Guarded([this] { SendEmail(); }); });
    ShowPage(pgAutoRepair);
    // Inside a constructor this virtual call runs this class's own version. It fills the memos,
    // which are still empty here.
    EndLocalize();
}

// The cast holds because the pages were added in TPage order.
TFileRepairForm::TPage TFileRepairForm::CurrentPage() const { return TPage(FPages->currentIndex()); }

TqxCxMemo* TFileRepairForm::InfoMemo(TPage APage) const { return FInfo[APage]; }

// Sets every text that depends on the language or the file name, and can be run again at any time
// after construction: the current page stays, and only its title is built anew.
void TFileRepairForm::EndLocalize()
{
    const QString cannotRepair = Fmt("CannotAutoRepairFileFmt", {FFile});
    FInfo[pgAutoRepair]->SetText(Fmt("CannotNormallyOpenFileFmt", {FFile}) + QStringLiteral("\n\n") +
                                 Get("FileRepairInfo_AutoRepair"));
    // The replace applies to the formatted part alone and turns its "\r\n" into the "\n" that the
    // joining lines here use.
    FInfo[pgSelectRestoreMethod]->SetText(
        cannotRepair + QStringLiteral("\n\n") +
        Fmt("FileRepairInfo_SelectRestoreMethodFmt",
            {Get("FileRepairInfo_RestoreFromAutoBackupFile"), Get("FileRepairInfo_ContactAuthor")})
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    FInfo[pgRestoreFromAutoBackupFile]->SetText(cannotRepair + QStringLiteral("\n\n") +
                                                Get("FileRepairInfo_RestoreFromAutoBackupFile"));
    FInfo[pgContactAuthor]->SetText(cannotRepair + QStringLiteral("\n\n") + Get("FileRepairInfo_ContactAuthor") +
                                    QStringLiteral("\n\n") + Get("FileRepairInfo2_ContactAuthor"));
    ShowPage(CurrentPage());
}

void TFileRepairForm::ShowPage(TPage APage)
{
    // Indexed by TPage, so a new page needs its entry at the same position, as well as a slot in
    // FInfo.
    static const char* const Steps[] = {"FileRepairStep_AutoRepair", "FileRepairStep_SelectRestoreMethod",
                                        "FileRepairStep_RestoreFromAutoBackupFile", "FileRepairStep_ContactAuthor"};
    FPages->setCurrentIndex(APage);
    lblTitle->setText(Fmt("CurrentStepFmt", {Get(Steps[APage])}));
}

// Gathers the files of the existing backup folders, sorts them, shortens the list if the box asks
// for it and selects the first row. Runs at construction and on each click of the box.
void TFileRepairForm::FillBackupList()
{
    lvBackupFiles->clear();
    QFileInfoList files;
    for (const QString& folder : AutoBackupFolders()) {
        if (!QFileInfo(folder).isDir())
            continue;
        // Files ending in ".invalid" are left out; other files are listed whatever their
        // extension, also those of other data files.
        for (const QString& file : TFileUtils::FindFiles(folder, QStringLiteral("*.*")))
            if (!file.endsWith(QStringLiteral(".invalid"), Qt::CaseInsensitive))
                files << QFileInfo(file);
    }
    // Files that belong to the damaged one come before the rest, and within both groups the newest
    // is first. So an older "Home-123456.tcf" still precedes a newer "Work.tcf" when Home.tcf is
    // damaged. Stable sorting keeps the folder order for equal times.
    std::stable_sort(files.begin(), files.end(), [this](const QFileInfo& A, const QFileInfo& B) {
        const bool a = BelongsTo(A.filePath(), FFile), b = BelongsTo(B.filePath(), FFile);
        if (a != b)
            return a;
        return A.lastModified() > B.lastModified();
    });
    // After the sort the first file tells for the whole list: if it does not belong, none does.
    // The box then has no meaning, so it is hidden and unchecked, and the full list is shown.
    const bool firstBelongs = !files.isEmpty() && BelongsTo(files.first().filePath(), FFile);
    cbOnlyLastBackup->setVisible(firstBelongs);
    if (!firstBelongs)
        cbOnlyLastBackup->setChecked(false);
    if (cbOnlyLastBackup->isChecked() && files.size() > 1)
        files = files.mid(0, 1);
    // Each item is owned by the tree given as its parent and is deleted by the clear above on the
    // next fill.
    for (const QFileInfo& file : files)
        new QTreeWidgetItem(
            lvBackupFiles,
            {file.fileName(), FormatDateTime(QStringLiteral("ddddd t"), QDateTimeToDateTime(file.lastModified())),
             QString(), file.filePath()});
    // Null when no backup was found. The mark is set only where there is a choice, that is with
    // two or more rows, and only on a backup that belongs to the file.
    if (QTreeWidgetItem* first = lvBackupFiles->topLevelItem(0)) {
        lvBackupFiles->setCurrentItem(first);
        if (lvBackupFiles->topLevelItemCount() > 1 && firstBelongs)
            first->setText(2, Get("Recommendation"));
    }
}

// Success closes the wizard with the password that worked, a refused password closes it as
// cancelled, and a failure goes on to the other methods.
void TFileRepairForm::StartRepair()
{
    lblWait->setVisible(true);
    // The guard hides the label on each way out, an exception included.
    const auto hide = qScopeGuard([this] { lblWait->setVisible(false); });
    TUIUtils::TBusyCursor busy;
    // The repair blocks the event loop, so without an immediate repaint the label would not appear
    // before the work is over.
    repaint();
    QString password = edtPassword->text();
    switch (TKdDBFileRepair::Repair(FFile, password, true)) {
    case TFileRepairResult::frrSuccess:
        edtPassword->setText(password);
        FPassword = password;
        SetModalResult(mrOk);
        break;
    case TFileRepairResult::frrInvalidPassword: SetModalResult(mrCancel); break;
    case TFileRepairResult::frrFailure:
        // With no backup listed, the page for choosing a method is skipped and the contact page
        // follows at once.
        ShowPage(lvBackupFiles->topLevelItemCount() == 0 ? pgContactAuthor : pgSelectRestoreMethod);
        break;
    }
}

// Nothing is written before the user has confirmed, the backup has passed its check and the
// damaged file has been set aside. Each earlier return leaves the wizard open, so another backup
// can be picked.
void TFileRepairForm::RestoreNow()
{
    QTreeWidgetItem* row = lvBackupFiles->currentItem();
    if (!row)
        return;
    const QString backup = row->text(3);
    if (!TMsgBoxUtils::ShowYesNo(Fmt("QueryRestoreFromAutoBackupFileFmt", {backup}), mbrYes, this))
        return;
    // Taken from the edit of the first page, so what the user typed there counts, not the password
    // the form was opened with.
    QString password = edtPassword->text();
    switch (TKdDBFileChecker::Check(backup, password)) {
    case TFileRepairResult::frrFailure:
        // Reported and left where it is: the user's backup is never deleted here.
        TMsgBoxUtils::ShowInfo(Fmt("InvalidBackupFileFormatFmt", {backup, TAppInfo::ProductName()}), this);
        return;
    case TFileRepairResult::frrInvalidPassword: return;
    case TFileRepairResult::frrSuccess: break;
    }
    // False stops the restore here, before the copy below overwrites the damaged file.
    if (!TKdDBFileRepair::BackupInvalidFile(FFile))
        return;
    TFileUtils::CopyFileOver(backup, FFile);
    // Works on the restored copy, so the backup itself is not altered. FPassword and the result
    // are set last: if the copy or this step throws, the dialog does not report success.
    TKdDBFileEncryptionFacade::Decrypt(FFile, password);
    FPassword = password;
    SetModalResult(mrOk);
}

// Closes with mrCancel whether or not a mail program took the mail, because the file is still
// damaged and Execute must answer false.
void TFileRepairForm::SendEmail()
{
    // The mail never holds the file password.
    if (!TShellUtils::SendMailTo(TLocal::Sole().SupportEmail(), Get("FileRepair_ContactAuthorSubject"),
                                 Get("FileRepair_ContactAuthorBody")))
        qCWarning(lcDataFile) << "No mail program took the mail to support";
    SetModalResult(mrCancel);
}

// APassword is changed only on success; after a cancel the caller still has its own value. The
// password is read while the form is alive, before the unique_ptr deletes it.
bool TFileRepairForm::Execute(const QString& AFile, QString& APassword, QWidget* AOwner)
{
    auto form = std::make_unique<TFileRepairForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoMainForm), AFile, APassword);
    if (form->ShowModal() != mrOk)
        return false;
    APassword = form->Password();
    return true;
}
