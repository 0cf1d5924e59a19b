/*
 * Builds the open and save dialogs for backups, data files and holiday files, without running
 * them. Each dialog gets a filter made from a resource format and the product name, goes through
 * TDialogFactory::CreateDialog with the standard open or save options, and has its DefaultExt set
 * before it is returned. The data file and backup extensions are asked for at each call, so no
 * state is kept here between calls.
 */
#include "KdDialogFactory.h"

#include "AppInfo.h"
#include "KdDBFileBase.h"
#include "KdRSStore.h"
#include "KdUtils.h"

namespace {

QString CurrentExtWithoutDot() { return TKdDBFileBase::Sole().GetDefaultFileExtWithoutDot(); }

// APatterns starts with a bare extension because the format supplies the first "*."; each further
// pattern after a semicolon must bring its own.
QString BackupFilter(const QString& APatterns)
{
    return TKdRSStore::Sole().Fmt(QStringLiteral("KdBackupFileFilterFmt"), {TAppInfo::ProductName(), APatterns});
}

}  // namespace

namespace TKdDialogFactory {

QString KdDBFileFilter()
{
    // Unlike the backup format, this one is given the whole pattern, "*." included.
    return TKdRSStore::Sole().Fmt(QStringLiteral("KdDBFileFilterFmt"),
                                  {TAppInfo::ProductName(), QStringLiteral("*.") + CurrentExtWithoutDot()});
}

std::unique_ptr<TqxOpenDialog> CreateOpenKdBackupFileDialog(QWidget* AOwner, const QString& AInitialDir)
{
    // The backup extension, the data files, the backups of any generation, and the second generation's files:
    // "tcfwbak;*.tcfw;*.tcfwbak;*.tcf" behind the format's "*.".
    const QString backupExt = TKdUtils::GetDefaultBackupFileExtWithoutDot();
    const QString filePattern = QStringLiteral("*.") + CurrentExtWithoutDot();
    QString olderBackupExt = backupExt;
    olderBackupExt.replace(QStringLiteral("xbak"), QStringLiteral("bak"));
    // backupExt has to stay first, being the one entry without "*.". left(5) counts the "*." too,
    // so "*.tcfw" becomes "*.tcf"; this relies on a three-letter stem.
    const QString patterns =
        QStringList{backupExt, filePattern, QStringLiteral("*.") + olderBackupExt, filePattern.left(5)}.join(';');
    auto dialog = TDialogFactory::CreateDialog<TqxOpenDialog>(AOwner, AInitialDir, BackupFilter(patterns),
                                                              TDialogFactory::StandardOpenOptions);
    dialog->DefaultExt = backupExt;
    return dialog;
}

std::unique_ptr<TqxSaveDialog> CreateSaveKdBackupFileDialog(QWidget* AOwner, const QString& AInitialDir)
{
    const QString backupExt = TKdUtils::GetDefaultBackupFileExtWithoutDot();
    auto dialog = TDialogFactory::CreateDialog<TqxSaveDialog>(AOwner, AInitialDir, BackupFilter(backupExt),
                                                              TDialogFactory::StandardSaveOptions);
    dialog->DefaultExt = backupExt;
    return dialog;
}

std::unique_ptr<TqxSaveDialog> CreateSaveKdFileDialog(QWidget* AOwner, const QString& AInitialDir)
{
    auto dialog = TDialogFactory::CreateDialog<TqxSaveDialog>(AOwner, AInitialDir, KdDBFileFilter(),
                                                              TDialogFactory::StandardSaveOptions);
    // Same source as the filter's pattern, so the two agree if the current extension changes.
    dialog->DefaultExt = CurrentExtWithoutDot();
    dialog->Title = TKdRSStore::Sole().Get(QStringLiteral("DialogTitleForNewFile"));
    return dialog;
}

std::unique_ptr<TqxOpenDialog> CreateOpenHolidayFileDialog(QWidget* AOwner, const QString& AInitialDir)
{
    auto dialog = TDialogFactory::CreateDialog<TqxOpenDialog>(
        AOwner, AInitialDir,
        TKdRSStore::Sole().Fmt(QStringLiteral("OpenHolidayFileDialogFilterFmt"),
                               {TAppInfo::ProductName(), QStringLiteral("tph")}),
        TDialogFactory::StandardOpenOptions);
    // Must match the literal given to the filter above; nothing links the two.
    dialog->DefaultExt = QStringLiteral("tph");
    return dialog;
}

}  // namespace TKdDialogFactory
