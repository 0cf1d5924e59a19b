/*
 * Lets the user edit the general program options and writes back what was edited. Initialize fills
 * the controls from TOptions and the open file's TGeneralFileOptions, then takes a snapshot of
 * them in FLoaded. SaveData reads the controls again through ControlValues, compares them field by
 * field with that snapshot and calls the setters of the fields that differ. Initialize therefore
 * has to run before SaveData, or the comparison would be made against the defaults of TValues. The
 * rows of the start-page box run parallel to FWorkPages, which turns a chosen row back into a page
 * kind and record type.
 */
#include "GeneralOptionsFrame.h"

#include "GeneralFileOptions.h"
#include "KdInfoTypeGUIDs.h"
#include "KdRSStore.h"
#include "KdUtils.h"
#include "qxForms.h"
#include "qxMessageForm.h"
#include "qxValueUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Record type ids count from 1 while the table counts from 0, so id 1 reads entry 0 and the id
// equal to the table's size reads the last entry. An id of 0, a negative id or one past the size
// gives an empty string.
QString GUIDOfInfoType(int AInfoTypeID)
{
    // The size is cast to int so that the comparison is signed; a negative id compared with an
    // unsigned size would turn into a huge number.
    if (AInfoTypeID < 1 || AInfoTypeID > int(TKdInfoTypeGUIDs::InIDOrder.size()))
        return {};
    return QLatin1String(TKdInfoTypeGUIDs::InIDOrder[std::size_t(AInfoTypeID - 1)]);
}

}  // namespace

// Members are initialised in the order the header declares them, so rgBiDiMode must stay declared
// ahead of the two radio buttons that take it as their parent. Sharing that parent also makes the
// buttons exclude each other. The controls have parents, so Qt deletes them with the frame.
TGeneralOptionsFrame::TGeneralOptionsFrame(QWidget* AOwner)
    : TOptionsBaseFrame(AOwner),
      lblDefaultWorkPage(Named(new QLabel(QStringLiteral("&Default view on startup:"), this), "lblDefaultWorkPage")),
      cbWorkPageList(Named(new QComboBox(this), "cbWorkPageList")),
      cbRunOnWindowsStartup(Named(new QCheckBox(QStringLiteral("&Run when I log in"), this), "cbRunOnWindowsStartup")),
      cbAllowMultipleInstances(
          Named(new QCheckBox(QStringLiteral("&Allow multiple instances"), this), "cbAllowMultipleInstances")),
      cbCheckForUpdatesAtStartup(
          Named(new QCheckBox(QStringLiteral("Check for &updates at startup"), this), "cbCheckForUpdatesAtStartup")),
      cbMinimizeToSystemTray(
          Named(new QCheckBox(QStringLiteral("&Minimize to system tray"), this), "cbMinimizeToSystemTray")),
      cbCloseButtonToMinimize(
          Named(new QCheckBox(QStringLiteral("&Click Close to minimize program"), this), "cbCloseButtonToMinimize")),
      cbRequireLoginFromMinimum(Named(new QCheckBox(QStringLiteral("Require &login from minimized state"), this),
                                      "cbRequireLoginFromMinimum")),
      rgBiDiMode(Named(new QGroupBox(QStringLiteral("Bidirectional Mode of Editors"), this), "rgBiDiMode")),
      rbLeftToRight(Named(new QRadioButton(QStringLiteral("Left to right"), rgBiDiMode), "rbLeftToRight")),
      rbRightToLeft(Named(new QRadioButton(QStringLiteral("Right to left"), rgBiDiMode), "rbRightToLeft")),
      glAutoBackup(Heading(QStringLiteral("Automatically Backup"), "glAutoBackup")),
      cbAutoBackup(Named(new QCheckBox(QStringLiteral("Automatically backup to:"), this), "cbAutoBackup")),
      edtAutoBackupFolder(Named(new QLineEdit(this), "edtAutoBackupFolder")),
      btnBrowseAutoBackupFolder(Named(new QPushButton(QStringLiteral("&..."), this), "btnBrowseAutoBackupFolder"))
{
    setObjectName(QStringLiteral("GeneralOptionsFrame"));
    // The buddy gives the label's "&D" shortcut a target: pressing it moves the focus to the combo
    // box.
    lblDefaultWorkPage->setBuddy(cbWorkPageList);
    auto* bidi = new QHBoxLayout(rgBiDiMode);
    bidi->addWidget(rbLeftToRight);
    bidi->addWidget(rbRightToLeft);
    bidi->addStretch(1);
    // A locale read left to right has no use for the group; the backup controls move up into its place.
    rgBiDiMode->setVisible(ShowsBiDiMode());

    auto* layout = new QVBoxLayout(this);
    auto* start = new QHBoxLayout;
    start->addWidget(lblDefaultWorkPage);
    start->addWidget(cbWorkPageList, 1);
    layout->addLayout(start);
    for (QCheckBox* box : {cbRunOnWindowsStartup, cbAllowMultipleInstances, cbCheckForUpdatesAtStartup,
                           cbMinimizeToSystemTray, cbCloseButtonToMinimize, cbRequireLoginFromMinimum})
        layout->addWidget(box);
    layout->addWidget(rgBiDiMode);
    layout->addWidget(glAutoBackup);
    // The check box, the path and the browse button share one row, and the stretch factor 1 gives
    // the spare width to the path.
    auto* backup = new QHBoxLayout;
    backup->addWidget(cbAutoBackup);
    backup->addWidget(edtAutoBackupFolder, 1);
    backup->addWidget(btnBrowseAutoBackupFolder);
    layout->addLayout(backup);
    layout->addStretch(1);

    connect(btnBrowseAutoBackupFolder, &QPushButton::clicked, this,
            [this] { Application::Guarded([this] { BrowseAutoBackupFolder(); }); });
}

QString TGeneralOptionsFrame::GetTitle() const
{
    return TKdRSStore::Sole().Get(QStringLiteral("OptionsSubTypeName_General"));
}

bool TGeneralOptionsFrame::ShowsBiDiMode() { return QLocale().textDirection() == Qt::RightToLeft; }

// Can be called again to reload: the combo box is emptied first, and the snapshot is retaken at
// the end.
void TGeneralOptionsFrame::Initialize()
{
    const TOptions& options = TOptions::Sole();
    GetWorkPageKindInfos(FWorkPages);
    cbWorkPageList->clear();
    // One row is added for each entry in list order, so row i stands for FWorkPages[i]. Sorting or
    // filtering the box alone would make SaveData store the wrong page.
    for (const TWorkPageKindInfo& info : FWorkPages)
        cbWorkPageList->addItem(info.WorkPageCaption);
    // Row 0 is the fallback when no file is open or the stored page is not in the list.
    int index = 0;
    if (TGeneralFileOptions* fileOptions = TGeneralFileOptions::Current()) {
        const TWorkPageKind kind = fileOptions->StartupShowWorkPageKind();
        // For a kind other than wpkInfo the GUID to look for is empty, so an entry of that kind
        // matches only when its InfoTypeID lies outside the GUID table and gives an empty string
        // too.
        const QString guid = kind == TWorkPageKind::wpkInfo ? fileOptions->StartupShowInfoTypeGUIDString() : QString();
        for (int i = 0; i < FWorkPages.size(); ++i)
            if (FWorkPages[i].WorkPageKind == kind &&
                GUIDOfInfoType(FWorkPages[i].InfoTypeID).compare(guid, Qt::CaseInsensitive) == 0) {
                index = i;
                break;
            }
    }
    // An index of -1 means no selection, the only valid state of an empty box.
    cbWorkPageList->setCurrentIndex(FWorkPages.isEmpty() ? -1 : index);
    cbRunOnWindowsStartup->setChecked(options.RunOnWindowsStartup());
    cbAllowMultipleInstances->setChecked(options.AllowMultipleInstances());
    cbCheckForUpdatesAtStartup->setChecked(options.GetCheckForUpdatesAtStartup());
    cbMinimizeToSystemTray->setChecked(options.MinimizeToSystemTray());
    cbCloseButtonToMinimize->setChecked(options.MinimizeOnClose());
    cbRequireLoginFromMinimum->setChecked(options.RequireLoginFromMinimum());
    // The box is greyed while the application is locked; its check mark is still loaded, and
    // ControlValues still reads it.
    cbRequireLoginFromMinimum->setEnabled(!TKdUtils::AppLocked());
    (options.BiDiMode() == bdLeftToRight ? rbLeftToRight : rbRightToLeft)->setChecked(true);
    cbAutoBackup->setChecked(options.AutoBackup());
    edtAutoBackupFolder->setText(options.AutoBackupPath());
    // The snapshot is read back from the controls rather than from the options. If the stored
    // start page was not found, it holds the fallback row 0, so an untouched box does not count as
    // a change.
    FLoaded = ControlValues();
}

// Serves both the snapshot and the save, so both sides of the comparison are built the same way. A
// new option needs a field in TValues, a line here, one in Initialize and a comparison in
// SaveData.
TGeneralOptionsFrame::TValues TGeneralOptionsFrame::ControlValues() const
{
    TValues values;
    values.WorkPageIndex = cbWorkPageList->currentIndex();
    values.RunOnWindowsStartup = cbRunOnWindowsStartup->isChecked();
    values.AllowMultipleInstances = cbAllowMultipleInstances->isChecked();
    values.CheckForUpdatesAtStartup = cbCheckForUpdatesAtStartup->isChecked();
    values.MinimizeToSystemTray = cbMinimizeToSystemTray->isChecked();
    values.MinimizeOnClose = cbCloseButtonToMinimize->isChecked();
    values.RequireLoginFromMinimum = cbRequireLoginFromMinimum->isChecked();
    // The stored mode stays unless the user picks the other button.
    values.BiDiMode = rbRightToLeft->isChecked() ? bdRightToLeft : bdLeftToRight;
    values.AutoBackup = cbAutoBackup->isChecked();
    values.AutoBackupPath = edtAutoBackupFolder->text();
    return values;
}

// Returns okGeneral if at least one field differs from the snapshot, otherwise an empty set.
TOptionsKinds TGeneralOptionsFrame::SaveData()
{
    TOptions& options = TOptions::Sole();
    const TValues values = ControlValues();
    bool changed = false;
    // The range test keeps out the -1 of an empty box before the value is used as an index.
    if (values.WorkPageIndex != FLoaded.WorkPageIndex && values.WorkPageIndex >= 0 &&
        values.WorkPageIndex < FWorkPages.size()) {
        // Reaches the data file with the per-file options' save of the same pass.
        if (TGeneralFileOptions* fileOptions = TGeneralFileOptions::Current()) {
            const TWorkPageKindInfo& page = FWorkPages[values.WorkPageIndex];
            fileOptions->SetStartupShowWorkPageKind(page.WorkPageKind);
            fileOptions->SetStartupShowInfoTypeGUIDString(
                page.WorkPageKind == TWorkPageKind::wpkInfo ? GUIDOfInfoType(page.InfoTypeID) : QString());
        }
        changed = true;
    }
    if (values.RunOnWindowsStartup != FLoaded.RunOnWindowsStartup) {
        options.SetRunOnWindowsStartup(values.RunOnWindowsStartup);
        changed = true;
    }
    // Only what changed is written, so OK without changes leaves the options file as it was.
    const auto write = [&changed](bool ANew, bool AOld, auto ASetter) {
        if (ANew != AOld) {
            ASetter(ANew);
            changed = true;
        }
    };
    write(values.AllowMultipleInstances, FLoaded.AllowMultipleInstances,
          [&](bool AValue) { options.SetAllowMultipleInstances(AValue); });
    write(values.CheckForUpdatesAtStartup, FLoaded.CheckForUpdatesAtStartup,
          [&](bool AValue) { options.SetCheckForUpdatesAtStartup(AValue); });
    write(values.MinimizeToSystemTray, FLoaded.MinimizeToSystemTray,
          [&](bool AValue) { options.SetMinimizeToSystemTray(AValue); });
    write(values.MinimizeOnClose, FLoaded.MinimizeOnClose, [&](bool AValue) { options.SetMinimizeOnClose(AValue); });
    write(values.RequireLoginFromMinimum, FLoaded.RequireLoginFromMinimum,
          [&](bool AValue) { options.SetRequireLoginFromMinimum(AValue); });
    write(values.AutoBackup, FLoaded.AutoBackup, [&](bool AValue) { options.SetAutoBackup(AValue); });
    if (values.BiDiMode != FLoaded.BiDiMode) {
        options.SetBiDiMode(values.BiDiMode);
        changed = true;
    }
    if (values.AutoBackupPath.compare(FLoaded.AutoBackupPath, Qt::CaseInsensitive) != 0) {
        options.SetAutoBackupPath(values.AutoBackupPath);
        changed = true;
    }
    // The saved values become the new snapshot, so a second save without further edits writes
    // nothing and returns an empty set.
    FLoaded = values;
    return changed ? TOptionsKinds{okGeneral} : TOptionsKinds{};
}

void TGeneralOptionsFrame::BrowseAutoBackupFolder()
{
    QString folder = edtAutoBackupFolder->text();
    // Trailing separators are cut before the dialog gets the path, but one character is kept:
    // "/data/backup//" becomes "/data/backup", while "/" stays as it is.
    while (folder.size() > 1 && (folder.endsWith('/') || folder.endsWith('\\')))
        folder.chop(1);
    // The path in the edit box ends in one slash: "/data/backup" is stored as "/data/backup/", and
    // "/" gets no second one. When the call returns false the edit box keeps its text.
    if (BrowseForFolder(this, QString(), QString(), folder))
        edtAutoBackupFolder->setText(folder.endsWith('/') ? folder : folder + '/');
}
