/*
 * Builds the program's paths from two roots, ExePath and AppDataPath, and takes its display names
 * from the regional settings first. IsPortable looks for its marker file on each call and decides
 * whether the two roots are the same folder. Asking for a path can change the disk, since Created
 * makes folders. OptionsFile goes furthest: it starts the copying of older user files, and finding
 * the options file in the data folder is what stops that copying from running again.
 */
#include "AppInfo.h"

#include "RecordsLog.h"
#include "KdDataFileEnvironment.h"
#include "KdRSStore.h"
#include "Local.h"
#include "qxDateTime.h"
#include "qxException.h"
#include "qxFileUtils.h"
#include "qxLanguageEnvironment.h"
#include "qxMultiLang.h"
#include "qxOSUtils.h"
#include "qxVersionInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// An empty name would come out as "/", the root of the file system, so AppDataPath and
// DocumentsFolder must test for empty before they call this.
QString WithSlash(const QString& AFolder) { return AFolder.endsWith('/') ? AFolder : AFolder + '/'; }

QString Created(const QString& AFolder)
{
    QDir().mkpath(AFolder);
    return AFolder;
}

// The marker is looked up through ExePath and must stay so: AppDataPath calls this function, and a
// marker path built on AppDataPath would recurse without end. A folder of the marker's name does
// not count.
bool IsPortable() { return QFileInfo(TAppInfo::PortableEditionFile()).isFile(); }

QString DocumentsFolder()
{
    const QString documents = TFileUtils::GetMyDocumentsPath();
    return documents.isEmpty() ? TAppInfo::AppDataPath() : WithSlash(documents);
}

// Replaces the target; nothing happens without the source.
void CopyOver(const QString& ASource, const QString& ATarget)
{
    if (!QFileInfo(ASource).isFile())
        return;
    // QFile::copy makes no folders, and a new data folder has no "Dictionaries" or "Language" yet.
    QDir().mkpath(QFileInfo(ATarget).path());
    // QFile::copy refuses to write over an existing file, so the old target has to go first.
    QFile::remove(ATarget);
    QFile::copy(ASource, ATarget);
}

// Files the target already has are kept.
void CopyFolder(const QString& ASource, const QString& ATarget)
{
    if (!QFileInfo(ASource).isDir())
        return;
    try {
        QDir().mkpath(ATarget);
        TFileUtils::CopyDirectory(ASource, ATarget, false);
    } catch (const Exception& e) {
        // One file that cannot be copied must not stop the program from starting.
        qCWarning(lcRecords) << "The older user files of" << ASource << "were copied only in part:" << e.Message();
    }
}

// An older version kept the user's files in the program folder; the first start copies them into the data
// folder and leaves them where they were. Each step stands alone, so one failing copy skips nothing else.
void CopyOlderUserFiles(const QString& AProgramFolder, const QString& ADataFolder)
{
    const QString user = TOSUtils::GetUserName(QStringLiteral("default"));
    const QString optionsName = TAppInfo::ExeName() + QStringLiteral(".ini");
    // Once this copy is in place, OptionsFile finds it and no longer comes here. If it fails, the
    // next call of OptionsFile tries all the steps again.
    CopyOver(AProgramFolder + optionsName, ADataFolder + optionsName);
    CopyOver(AProgramFolder + user + QStringLiteral("_sp.adl"), ADataFolder + user + QStringLiteral("_sp.adl"));
    CopyFolder(AProgramFolder + QStringLiteral("CustomImportRule/"), ADataFolder + QStringLiteral("CustomImportRule/"));
    CopyFolder(AProgramFolder + QStringLiteral("MRUItems/"), ADataFolder + QStringLiteral("MRUItems/"));
    for (const QString& file : {QStringLiteral("Dictionaries/") + user + QStringLiteral(".adu"),
                                QStringLiteral("Language/Language.ini"), QStringLiteral("Skins/Skins.ini")})
        CopyOver(AProgramFolder + file, ADataFolder + file);
}

}  // namespace

namespace TAppInfo {

QString ExePath() { return WithSlash(TqxLanguageEnvironment::Current().ProgramDir()); }

// Only the last extension is cut: "notes.exe" gives "notes", but "notes.v2.exe" gives "notes.v2".
// The options file takes its name from this, so renaming the program makes it look for another
// file.
QString ExeName() { return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(); }

QString AppDataPath()
{
    if (IsPortable())
        return ExePath();
    const TqxLanguageEnvironment& env = TqxLanguageEnvironment::Current();
    const QString base = env.AppDataDir();
    if (base.isEmpty())
        return ExePath();
    // With the base "/data" and the product "Org" this makes and returns "/data/Org/".
    return Created(WithSlash(base) + env.ProductName() + '/');
}

QString LanguagePath() { return TqxMultiLang::LanguageDir(); }

QString MRUItemsPath() { return Created(AppDataPath() + QStringLiteral("MRUItems/")); }
QString CustomImportRulePath() { return Created(AppDataPath() + QStringLiteral("CustomImportRule/")); }
QString DefaultImportRulePath() { return ExePath() + QStringLiteral("DefaultImportRule/"); }
QString ReportPath() { return ExePath() + QStringLiteral("Report/"); }
QString ReportFilesPath() { return Created(AppDataPath() + QStringLiteral("Report/Files/")); }
QString SoundPath() { return ExePath() + QStringLiteral("Sound/"); }
QString DocumentsPath() { return Created(AppDataPath() + QStringLiteral("Documents/")); }
QString DefaultExportPath() { return Created(AppDataPath() + QStringLiteral("Export/")); }

QString DefaultBackupPath()
{
    if (IsPortable())
        return Created(ExePath() + QStringLiteral("Backup/"));
    return Created(DocumentsFolder() + QStringLiteral("Tarvin Organizer Backup/"));
}

QString DefaultAutoBackupPath()
{
    if (IsPortable())
        return ExePath() + QStringLiteral("AutoBackup/");
    // This folder is not made here, yet asking for it can still make the data folder, because
    // DocumentsFolder falls back to AppDataPath when there is no documents folder.
    return DocumentsFolder() + QStringLiteral("Tarvin Organizer AutoBackup/");
}

QString DefaultAutoBackupInvalidFilesPath() { return DefaultAutoBackupPath() + QStringLiteral("Invalid Files/"); }

QString OptionsFile()
{
    const QString dataFolder = AppDataPath();
    const QString file = dataFolder + ExeName() + QStringLiteral(".ini");
    if (IsPortable() || QFileInfo::exists(file))
        return file;
    const QString programFolder = ExePath();
    // Both folders are ExePath when the system names no data folder. CopyOver would then remove
    // each file as its target before copying it, so this comparison keeps the user's only copy
    // from being lost.
    if (programFolder != dataFolder && QFileInfo(programFolder + ExeName() + QStringLiteral(".ini")).isFile())
        CopyOlderUserFiles(programFolder, dataFolder);
    return file;
}

QString LanguageIniFile() { return TqxMultiLang::LanguageIniFileName(); }

QString TipsFile()
{
    return LanguagePath() + QFileInfo(TqxMultiLang::Sole().GetLastUsedLanguageFileName()).completeBaseName() +
           QStringLiteral(".tip");
}

QString ReportTemplateFile() { return ReportPath() + QStringLiteral("ReportTemplate.htm"); }
QString TemplateFile() { return ExePath() + QStringLiteral("Template.dat"); }
// Nothing here puts a dot after "Demo", so the extension has to bring its own.
QString DemoFile() { return ExePath() + QStringLiteral("Demo") + TKdDataFileEnvironment::Current().DefaultFileExt(); }
QString LogoFile() { return ExePath() + QStringLiteral("Image/Logo.jpg"); }

QString InstallAppImageFile()
{
    return ExePath() + (TqxMultiLang::Sole().CurrIsSimplChineseLanguage()
                            ? QStringLiteral("Image/install-lunqiro.png")
                            : QStringLiteral("Image/install-velmora.png"));
}

QString PortableEditionFile() { return ExePath() + QStringLiteral("PortableEdition.ini"); }
QString NetworkEditionFile() { return ExePath() + QStringLiteral("NetworkEdition.ini"); }
QString HelpFile() { return TLocal::Sole().GetHelpFile(); }

QString ProductName()
{
    // This name is for display; the data folder takes its name from the language environment
    // instead, in AppDataPath.
    const QString name = TLocal::Sole().ProductName();
    return name.isEmpty() ? TqxVersionInfo().ProductName() : name;
}

QString CompanyName()
{
    const QString name = TLocal::Sole().CompanyName();
    return name.isEmpty() ? TqxVersionInfo().CompanyName() : name;
}

QString DefaultKdDBFileName() { return TLocal::Sole().DefaultFileName(); }

QString Copyright()
{
    const int year = YearOf(Date());
    // In 2024 this gives "2005 - 2024"; in 2005, or with a clock set earlier, it gives just
    // "2005".
    const QString years = year > ProductFirstYear ? QStringLiteral("%1 - %2").arg(ProductFirstYear).arg(year)
                                                  : QString::number(ProductFirstYear);
    return TKdRSStore::Sole().Fmt(QStringLiteral("CopyrightFmt"), {years, CompanyName()});
}

}  // namespace TAppInfo
