#pragma once
// TAppInfo names every folder and file the program uses, so that no other module builds such a path itself.
// The program folder holds what the installation brings (languages, sounds, report template, pictures, demo and
// template files) and is only read, so a read-only installation works; the per-user data folder holds everything
// the program writes (options, recent-item lists, import rules, exports, documents). A "PortableEdition.ini" beside the
// program puts the user's files beside the program as well; a "NetworkEdition.ini" marks the network installation.
// Their content is not read.
//
// Folders end with "/". Functions marked "created" make the folder with its parents before they answer; a folder
// that cannot be made is still returned and the caller's file operation fails there. Nothing is cached.
// The program folder, the user's application-data folder and the product's folder name come from
// TqxLanguageEnvironment, the same source the language manager uses, so both agree on every path.

#include <QString>

namespace TAppInfo {

// The program folder.
QString ExePath();
// The running program's file name without folder and extension.
QString ExeName();
// Portable: ExePath. Otherwise the user's application-data folder and the product's folder (created), or ExePath
// when the system names no application-data folder.
QString AppDataPath();
QString LanguagePath();          // ExePath + "Language", not created (read only)
QString MRUItemsPath();          // created
QString CustomImportRulePath();  // the user's own import rules, created
QString DefaultImportRulePath();
QString ReportPath();
QString ReportFilesPath();  // AppDataPath + "Report/Files", created
QString SoundPath();
QString DocumentsPath();      // AppDataPath + "Documents", created
QString DefaultExportPath();  // created
// Portable: ExePath + "Backup"; otherwise "Tarvin Organizer Backup" in the user's documents folder. Created.
QString DefaultBackupPath();
// Portable: ExePath + "AutoBackup"; otherwise "Tarvin Organizer AutoBackup" in the documents folder. Not created:
// the option that reads it creates it.
QString DefaultAutoBackupPath();
QString DefaultAutoBackupInvalidFilesPath();

// AppDataPath + the program's name + ".ini". Until that file exists, a non-portable installation first copies
// the user files an older version kept in the program folder into the data folder (never raises).
QString OptionsFile();
// The chosen user-interface language (the language manager's file).
QString LanguageIniFile();
// The tips of the language last used: LanguagePath + its file name with ".tip".
QString TipsFile();
QString ReportTemplateFile();
QString TemplateFile();
// ExePath + "Demo" + the default extension of the current data-file class.
QString DemoFile();
QString LogoFile();
// The picture of the companion mobile product, in its Simplified Chinese or its international form.
QString InstallAppImageFile();
QString PortableEditionFile();
QString NetworkEditionFile();
QString HelpFile();

// The regional settings' names, else the version resource's.
QString ProductName();
QString CompanyName();
// The name proposed for a new data file.
QString DefaultKdDBFileName();
// The About box's notice: the first year of the product, up to this year when later, and the company.
QString Copyright();

// The product's first year, data of the installation.
inline constexpr int ProductFirstYear = 2005;

}  // namespace TAppInfo
