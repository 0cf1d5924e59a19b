/*
 * Reads and writes the program's settings as typed values over one ini file. The typed getters and
 * setters pass through a few Read and Write helpers, and a missing or unusable value generally
 * becomes a default there, so callers need no check of their own. Depending on the drive, changes
 * go to the file as they are made or wait in memory until Save, which compares the text with the
 * one last loaded or saved. RegisterOptions lends the sole object and its ini file to other
 * modules as plain pointers and callbacks; UnregisterOptions has to take them back before the
 * object is destroyed. Window placement and the recent file list are stored here too, in formats
 * of their own.
 */
#include "Options.h"

#include "qxRichViewEditOptions.h"

#include "AppInfo.h"
#include "CalendarMgr.h"
#include "FontUtils.h"
#include "KdDBFileBase.h"
#include "Local.h"
#include "RecentFileList.h"
#include "RecordsLog.h"
#include "qxDBUtils.h"
#include "qxDateUtils.h"
#include "qxFileUtils.h"
#include "qxForms.h"
#include "qxIniUtils.h"
#include "qxLanguageEnvironment.h"
#include "qxRegistryUtils.h"
#include "qxRichViewEditOptions.h"
#include "qxShellUtils.h"
#include "qxSoleSlot.h"
#include "qxValueUtils.h"
#include "qxVersionInfo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// Section names as they stand in the stored file. Changing one cuts off the values users already
// have under it, and those settings then read as their defaults.
const QString General = QStringLiteral("General");
const QString View = QStringLiteral("View");
const QString Font = QStringLiteral("Font");
const QString Contact = QStringLiteral("Contact");
const QString Calendar = QStringLiteral("Calendar");
const QString EventTask = QStringLiteral("EventTask");
const QString Event = QStringLiteral("Event");
const QString Task = QStringLiteral("Task");
const QString Reminder = QStringLiteral("Reminder");
const QString Dialog = QStringLiteral("Dialog");
const QString StickyNote = QStringLiteral("StickyNote");
const QString TipOfTheDay = QStringLiteral("TipOfTheDay");
const QString PasswordGenerator = QStringLiteral("PasswordGenerator");
const QString RecentFiles = QStringLiteral("RecentFiles");
const QString FormBounds = QStringLiteral("FormBounds");

// Stands in when the stored colour text is missing or cannot be read as a colour.
constexpr TColor DefaultStickyNoteColor = 0x0099FFFF;
// The primary language part of a Windows language identifier, so it is compared after the
// sublanguage bits are masked off.
constexpr int EnglishLangID = 9;

// An empty folder would become "/", the root, so ReadPath puts the default in place of an empty
// path before it calls this.
QString WithSlash(const QString& AFolder) { return AFolder.endsWith('/') ? AFolder : AFolder + '/'; }

// A plain text comparison that ignores case. AFolder has to bring its closing slash: "C:/Data"
// would also match "C:/Database/x", while "C:/Data/" does not.
bool StartsWithFolder(const QString& APath, const QString& AFolder)
{
    return APath.startsWith(AFolder, Qt::CaseInsensitive);
}

// With the folder "C:/App/", the path "C:/App/Backup/" becomes "Backup/". A path outside the
// folder comes back whole, so an absolute path stays absolute.
QString RemovedPrefix(const QString& APath, const QString& AFolder)
{
    return StartsWithFolder(APath, AFolder) ? APath.mid(AFolder.size()) : APath;
}

// Makes the snapshot by which Save tells whether the settings changed; the text is compared, not
// written to the file.
QString JoinedLines(const QStringList& ALines) { return ALines.join(QStringLiteral("\r\n")); }

// Accepts exactly five whole numbers in the order state, left, top, width, height, as
// SetFormBounds writes them. When the result is false, ANumbers may be partly filled or not set at
// all, so a caller must not read it.
bool ParseFormBounds(const QString& AText, int (&ANumbers)[5])
{
    const QStringList parts = AText.split(',');
    // An empty text splits into a single part and is therefore rejected here as well.
    if (parts.size() != 5)
        return false;
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        // Spaces around a number are tolerated; an empty part or a number beyond the range of int
        // fails.
        ANumbers[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

// A window counts as fixed when its minimum and maximum sizes are equal or when it carries the
// fixed-size dialog hint; either one is enough.
bool IsSizeable(const QWidget* AForm)
{
    return AForm->minimumSize() != AForm->maximumSize() &&
           !AForm->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

// At least a quarter of the window stays on the desktop that spans every screen, and its caption reachable.
QRect ClampedToDesktop(const QWidget* AForm, QRect ABounds)
{
    // Without a screen there is nothing to measure against, and the bounds go back unchanged.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return ABounds;
    const QRect desktop = screen->virtualGeometry();
    const int caption = AForm->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, AForm);
    // The size is limited first because the position limits below are computed from it. The inner
    // std::max keeps the upper limit at 1 or more, since std::clamp requires that its lower limit
    // does not exceed the upper one.
    const int width = std::clamp(ABounds.width(), 1, std::max(desktop.width(), 1));
    const int height = std::clamp(ABounds.height(), 1, std::max(desktop.height(), 1));
    // On a desktop from 0 to 1920, a window 800 wide may have its left edge from -600 to 1720,
    // which leaves 200 pixels in view at either end. The desktop's own left can be negative when a
    // screen stands to the left of the primary one.
    const int left =
        std::clamp(ABounds.left(), desktop.left() - (width / 4) * 3, desktop.left() + desktop.width() - width / 4);
    // The std::max holds the upper limit at or above the lower one on a very low desktop, again
    // for the sake of std::clamp.
    const int top = std::clamp(ABounds.top(), desktop.top() + 2 - caption,
                               std::max(desktop.top() + 2 - caption, desktop.top() + desktop.height() - height / 4));
    return QRect(left, top, width, height);
}

// Adds the flag to the present state instead of replacing it, so the other state flags of the
// window survive.
void Maximize(QWidget* AForm) { AForm->setWindowState(AForm->windowState() | Qt::WindowMaximized); }

// The name under which new autostart links are created. A link may also exist under
// ResourceProductName, so looking up and deleting have to consider both.
QString StartupLinkName() { return TAppInfo::ProductName(); }

QString ResourceProductName() { return TqxVersionInfo::GetProductName(); }

// A link under either name counts, so a program that is already registered under the second name
// does not get another link beside it.
bool StartupLinkExists()
{
    return TShellUtils::ShellLinkExists(slkStartup, StartupLinkName()) ||
           TShellUtils::ShellLinkExists(slkStartup, ResourceProductName());
}

// The link carries "/startup" along with the path of the running program file. Both callers ask
// StartupLinkExists first, because a link under the other name would not be replaced by this one.
void CreateStartupLink()
{
    TShellUtils::CreateShellLink(slkStartup, QCoreApplication::applicationFilePath(), StartupLinkName(),
                                 QStringLiteral("/startup"));
}

}  // namespace

// Creates the object on first use. Code that runs while the program shuts down should ask
// Sole(false) instead, or it may bring a freed object back to life.
TOptions& TOptions::Sole() { return *Sole(true); }

// With ACreate false the result can be null, which UnregisterOptions tests for.
TOptions* TOptions::Sole(bool ACreate)
{
    return TqxSoleSlot<TOptions>::Get(ACreate, [] { return new TOptions; });
}

// Destroying the object runs its destructor, which saves what is still pending, so modules holding
// a pointer to it must have let go by then.
void TOptions::FreeSole() { TqxSoleSlot<TOptions>::Free(); }

// On a removable drive the settings are held in memory and reach the file through Save; on other
// drives they are written through as they are set.
TOptions::TOptions()
{
    const QString fileName = TAppInfo::OptionsFile();
    const TIniMode mode =
        TFileUtils::FileInRemovableDrive(fileName) ? TIniMode::tiomInMemory : TIniMode::tiomWriteThrough;
    FIniFile = std::make_unique<TqxIniFile>(fileName, mode);
    // The text as loaded is the baseline for Save. The write-through mode needs none, since Save
    // returns at once there.
    if (mode == TIniMode::tiomInMemory)
        FOriginalText = JoinedLines(FIniFile->GetStrings());
}

// Opens a given file in a given mode, apart from the sole object and without looking at the kind
// of drive. The baseline for Save is taken in the same way as above.
TOptions::TOptions(const QString& AFileName, TIniMode AMode) : FIniFile(std::make_unique<TqxIniFile>(AFileName, AMode))
{
    if (AMode == TIniMode::tiomInMemory)
        FOriginalText = JoinedLines(FIniFile->GetStrings());
}

// Withdraws its own registrations first and then saves. A failed save is caught and logged,
// because an exception that leaves a destructor ends the program.
TOptions::~TOptions()
{
    // Whoever still holds this object as its settings must not outlive it.
    if (GetCheckForUpdatesOptions() == this)
        SetCheckForUpdatesOptions(nullptr);
    // The test keeps a second TOptions, opened on another file, from removing the registration of
    // the sole one when it goes away.
    if (TqxFontOptions::IsRegistered(this))
        TqxFontOptions::RegisterFontOptions(nullptr);
    try {
        Save();
    } catch (const Exception& e) {
        // Nothing can be told at the end of the program; the file keeps its last written state.
        qCWarning(lcRecords) << "The options file was not saved at the end:" << e.Message();
    }
}

// Does something only in the in-memory mode, so callers may call it whatever the mode is.
void TOptions::Save()
{
    if (FIniFile->Mode() != TIniMode::tiomInMemory)
        return;
    const QString text = JoinedLines(FIniFile->GetStrings());
    // An unchanged text is not written, which spares the removable drive a needless write.
    if (text == FOriginalText)
        return;
    // The baseline moves after the file has been updated. If UpdateFile throws, the old baseline
    // stays and the next Save, at the latest the one in the destructor, tries again.
    FIniFile->UpdateFile();
    FOriginalText = text;
}

// Reading and writing the encodings

QString TOptions::ReadString(const QString& ASection, const QString& AKey, const QString& ADefault) const
{
    return FIniFile->ReadString(ASection, AKey, ADefault);
}

void TOptions::WriteString(const QString& ASection, const QString& AKey, const QString& AValue)
{
    FIniFile->WriteString(ASection, AKey, AValue);
}

bool TOptions::ReadBool(const QString& ASection, const QString& AKey, bool ADefault) const
{
    return FIniFile->ReadBool(ASection, AKey, ADefault);
}

void TOptions::WriteBool(const QString& ASection, const QString& AKey, bool AValue)
{
    FIniFile->WriteBool(ASection, AKey, AValue);
}

int TOptions::ReadInteger(const QString& ASection, const QString& AKey, int ADefault) const
{
    return FIniFile->ReadInteger(ASection, AKey, ADefault);
}

void TOptions::WriteInteger(const QString& ASection, const QString& AKey, int AValue)
{
    FIniFile->WriteInteger(ASection, AKey, AValue);
}

// For enumerations numbered from 0 without gaps: ACount is the number of values. With ACount 4 a
// stored 3 is returned, while 4 or -1 gives ADefault, so the callers' casts do not meet a number
// outside the enumeration. ADefault itself is not checked.
int TOptions::ReadOrdinal(const QString& ASection, const QString& AKey, int ADefault, int ACount) const
{
    const int value = ReadInteger(ASection, AKey, ADefault);
    return value >= 0 && value < ACount ? value : ADefault;
}

// Goes through the text instead of ReadInteger, so that values beyond the range of int survive. A
// missing, empty or non-numeric text gives ADefault.
qint64 TOptions::ReadInt64(const QString& ASection, const QString& AKey, qint64 ADefault) const
{
    bool ok = false;
    const qint64 value = ReadString(ASection, AKey).trimmed().toLongLong(&ok);
    return ok ? value : ADefault;
}

void TOptions::WriteInt64(const QString& ASection, const QString& AKey, qint64 AValue)
{
    WriteString(ASection, AKey, QString::number(AValue));
}

// Dates are stored as whole day numbers. A missing key gives TDateUtils::NullDateTime, which
// callers recognise as "no date".
TDateTime TOptions::ReadDate(const QString& ASection, const QString& AKey) const
{
    return ReadInteger(ASection, AKey, int(TDateUtils::NullDateTime));
}

// The time of day is cut off, not rounded: 45000.75 is stored as 45000, still the same day.
void TOptions::WriteDate(const QString& ASection, const QString& AKey, TDateTime AValue)
{
    WriteInteger(ASection, AKey, int(std::trunc(AValue)));
}

// Times are stored in one form whatever the locale ("hh:nn:ss", 24 hours), so a change of the locale loses none;
// a text an older version wrote in the locale's long time format still reads.
TDateTime TOptions::ReadTime(const QString& ASection, const QString& AKey, TDateTime ADefault) const
{
    const QString text = ReadString(ASection, AKey);
    TDateTime value = 0;
    // The fixed form is tried before the locale's, so a time written by WriteTime is not first
    // read by the locale's rules. ADefault is returned when neither form fits.
    return TryStrToTime(text, value, TFormatSettings()) || TryStrToTime(text, value) ? value : ADefault;
}

void TOptions::WriteTime(const QString& ASection, const QString& AKey, TDateTime AValue)
{
    WriteString(ASection, AKey, FormatDateTime(QStringLiteral("hh:nn:ss"), AValue, TFormatSettings()));
}

// A missing value reads as 0, so a caller cannot tell it from a stored 0.
float TOptions::ReadSingle(const QString& ASection, const QString& AKey) const
{
    return float(TIniUtils::ReadFloat(*FIniFile, ASection, AKey, 0));
}

// QString::number writes a decimal point in every locale and keeps six significant digits, so
// 1234.5678 is stored as 1234.57.
void TOptions::WriteSingle(const QString& ASection, const QString& AKey, float AValue)
{
    WriteString(ASection, AKey, QString::number(AValue));
}

// The system font is assigned first, so AFont is completely set even when nothing is stored; a
// stored text is then applied on top. The last argument of StringToFont has to agree with the one
// WriteFont gives to FontToString.
void TOptions::ReadFont(const QString& AKey, TFont& AFont, const QString& ASection) const
{
    TFontUtils::AssignSystemFontTo(AFont);
    const QString text = ReadString(ASection, AKey);
    if (!text.isEmpty())
        TFontUtils::StringToFont(text, AFont, true);
}

void TOptions::WriteFont(const QString& AKey, const TFont& AFont, const QString& ASection)
{
    WriteString(ASection, AKey, TFontUtils::FontToString(AFont, true));
}

// Returns a folder that it tries to create if need be, so reading the setting can change the disk.
// The stored folder comes first; when it neither exists nor can be made, for instance because its
// drive is gone, the default takes its place. ACreateDefault matters for that fallback: with no
// folder stored, the first attempt below already tries to create the default.
QString TOptions::ReadPath(const QString& AKey, const QString& ADefaultFolder, bool ACreateDefault) const
{
    QString path = ReadString(General, AKey, ADefaultFolder);
    // A key that is present but empty also takes the default.
    if (path.isEmpty())
        path = ADefaultFolder;
    path = WithSlash(path);
    // Only a portable copy completes a relative path with the program's folder, the counterpart of
    // the cut in WritePath. In an installed copy a relative path is used as it stands.
    if (PortableVersion() && TFileUtils::IsRelativePathFileName(path))
        path = TAppInfo::ExePath() + path;
    if (!QFileInfo(path).isDir())
        QDir().mkpath(path);
    // The folder is tested again instead of relying on the result of mkpath. The default is
    // returned as given, without WithSlash, so its closing slash is up to the caller.
    if (!QFileInfo(path).isDir()) {
        path = ADefaultFolder;
        if (ACreateDefault)
            QDir().mkpath(path);
    }
    return path;
}

// A portable copy stores a folder below the program without the program's path, so that it still
// fits when the drive gets another letter: "E:/App/Backup/" is stored as "Backup/" and is read as
// "F:/App/Backup/" once the program runs from "F:/App/". Folders elsewhere are stored in full.
void TOptions::WritePath(const QString& AKey, const QString& AValue)
{
    WriteString(General, AKey, PortableVersion() ? RemovedPrefix(AValue, TAppInfo::ExePath()) : AValue);
}

// General

bool TOptions::MinimizeToSystemTray() const { return ReadBool(General, QStringLiteral("MinimizeToSystemTray"), false); }
void TOptions::SetMinimizeToSystemTray(bool AValue)
{
    WriteBool(General, QStringLiteral("MinimizeToSystemTray"), AValue);
}
bool TOptions::MinimizeOnClose() const { return ReadBool(General, QStringLiteral("MinimizeOnClose"), false); }
void TOptions::SetMinimizeOnClose(bool AValue) { WriteBool(General, QStringLiteral("MinimizeOnClose"), AValue); }
bool TOptions::RequireLoginFromMinimum() const
{
    return ReadBool(General, QStringLiteral("RequireLoginFromMinimum"), false);
}
void TOptions::SetRequireLoginFromMinimum(bool AValue)
{
    WriteBool(General, QStringLiteral("RequireLoginFromMinimum"), AValue);
}
bool TOptions::AllowMultipleInstances() const
{
    return ReadBool(General, QStringLiteral("AllowMultipleInstances"), false);
}
void TOptions::SetAllowMultipleInstances(bool AValue)
{
    WriteBool(General, QStringLiteral("AllowMultipleInstances"), AValue);
}
bool TOptions::GetCheckForUpdatesAtStartup() const
{
    return ReadBool(General, QStringLiteral("CheckForUpdatesAtStartup"), true);
}
void TOptions::SetCheckForUpdatesAtStartup(bool AValue)
{
    WriteBool(General, QStringLiteral("CheckForUpdatesAtStartup"), AValue);
}

// Reading the date for the first time also stores it, two weeks ahead. Without the write, each
// later call would count 14 days from its own day and the date would never come.
TDateTime TOptions::CheckForUpdatesNextDate() const
{
    const QString key = QStringLiteral("CheckForUpdatesNextDate");
    TDateTime value = ReadDate(General, key);
    if (TDBUtils::IsNullDate(value)) {
        // On day 45000 this stores 45014, and later calls return that same day until
        // SetCheckForUpdatesNextDate moves it.
        value = Date() + 14;
        FIniFile->WriteInteger(General, key, int(value));
    }
    return value;
}

void TOptions::SetCheckForUpdatesNextDate(TDateTime AValue)
{
    WriteDate(General, QStringLiteral("CheckForUpdatesNextDate"), AValue);
}
// Unlike the date for updates, a missing date is handed on as the null date and nothing is stored;
// the same holds for CheckForAdsNextDate.
TDateTime TOptions::CheckForNewsNextDate() const { return ReadDate(General, QStringLiteral("CheckForNewsNextDate")); }
void TOptions::SetCheckForNewsNextDate(TDateTime AValue)
{
    WriteDate(General, QStringLiteral("CheckForNewsNextDate"), AValue);
}
TDateTime TOptions::CheckForAdsNextDate() const { return ReadDate(General, QStringLiteral("CheckForAdsNextDate")); }
void TOptions::SetCheckForAdsNextDate(TDateTime AValue)
{
    WriteDate(General, QStringLiteral("CheckForAdsNextDate"), AValue);
}
bool TOptions::ShowBetaVersionPromptOnStartup() const
{
    return ReadBool(General, QStringLiteral("ShowBetaVersionPromptOnStartup"), true);
}
void TOptions::SetShowBetaVersionPromptOnStartup(bool AValue)
{
    WriteBool(General, QStringLiteral("ShowBetaVersionPromptOnStartup"), AValue);
}
bool TOptions::FirstTimeToUse() const { return ReadBool(General, QStringLiteral("FirstTimeToUse"), true); }
void TOptions::SetFirstTimeToUse(bool AValue) { WriteBool(General, QStringLiteral("FirstTimeToUse"), AValue); }
// With false, a default folder that has to replace an unusable stored one is returned without
// being created. AutoBackupPath passes true, so there the folder is created at that point as well.
QString TOptions::BackupPath() const
{
    return ReadPath(QStringLiteral("BackupPath"), TAppInfo::DefaultBackupPath(), false);
}
void TOptions::SetBackupPath(const QString& AValue) { WritePath(QStringLiteral("BackupPath"), AValue); }
bool TOptions::AutoBackup() const { return ReadBool(General, QStringLiteral("AutoBackup"), true); }
void TOptions::SetAutoBackup(bool AValue) { WriteBool(General, QStringLiteral("AutoBackup"), AValue); }
QString TOptions::AutoBackupPath() const
{
    return ReadPath(QStringLiteral("AutoBackupPath"), TAppInfo::DefaultAutoBackupPath(), true);
}
void TOptions::SetAutoBackupPath(const QString& AValue) { WritePath(QStringLiteral("AutoBackupPath"), AValue); }
// The result is limited to the values 0 to 3; another stored number means left to right.
TBiDiMode TOptions::BiDiMode() const
{
    return TBiDiMode(ReadOrdinal(General, QStringLiteral("BiDiMode"), bdLeftToRight, 4));
}
void TOptions::SetBiDiMode(TBiDiMode AValue) { WriteInteger(General, QStringLiteral("BiDiMode"), AValue); }
// Not limited here. LoadRecentFiles hands the number to the list and then goes by the limit the
// list reports.
int TOptions::RecentFilesMaxCount() const { return ReadInteger(General, QStringLiteral("RecentFilesMaxCount"), 5); }
void TOptions::SetRecentFilesMaxCount(int AValue)
{
    WriteInteger(General, QStringLiteral("RecentFilesMaxCount"), AValue);
}
bool TOptions::RememberFilePassword() const { return ReadBool(General, QStringLiteral("RememberFilePassword"), false); }
void TOptions::SetRememberFilePassword(bool AValue)
{
    WriteBool(General, QStringLiteral("RememberFilePassword"), AValue);
}
bool TOptions::RememberServerPassword() const
{
    return ReadBool(General, QStringLiteral("RememberServerPassword"), true);
}
void TOptions::SetRememberServerPassword(bool AValue)
{
    WriteBool(General, QStringLiteral("RememberServerPassword"), AValue);
}
QString TOptions::ServerID() const { return ReadString(General, QStringLiteral("ServerID")); }
void TOptions::SetServerID(const QString& AValue) { WriteString(General, QStringLiteral("ServerID"), AValue); }
// A result of 0 means that no size has been stored yet; the other three keyboard sizes below
// behave alike.
float TOptions::PortraitVirtualKeyboardHeight() const
{
    return ReadSingle(General, QStringLiteral("PortraitVirtualKeyboardHeight"));
}
void TOptions::SetPortraitVirtualKeyboardHeight(float AValue)
{
    WriteSingle(General, QStringLiteral("PortraitVirtualKeyboardHeight"), AValue);
}
float TOptions::PortraitVirtualKeyboardWidth() const
{
    return ReadSingle(General, QStringLiteral("PortraitVirtualKeyboardWidth"));
}
void TOptions::SetPortraitVirtualKeyboardWidth(float AValue)
{
    WriteSingle(General, QStringLiteral("PortraitVirtualKeyboardWidth"), AValue);
}
float TOptions::LandscapeVirtualKeyboardHeight() const
{
    return ReadSingle(General, QStringLiteral("LandscapeVirtualKeyboardHeight"));
}
void TOptions::SetLandscapeVirtualKeyboardHeight(float AValue)
{
    WriteSingle(General, QStringLiteral("LandscapeVirtualKeyboardHeight"), AValue);
}
float TOptions::LandscapeVirtualKeyboardWidth() const
{
    return ReadSingle(General, QStringLiteral("LandscapeVirtualKeyboardWidth"));
}
void TOptions::SetLandscapeVirtualKeyboardWidth(float AValue)
{
    WriteSingle(General, QStringLiteral("LandscapeVirtualKeyboardWidth"), AValue);
}
// The identifier itself serves as the key in the General section, so it must not equal the name of
// another setting there: "AutoBackup" would read and overwrite that option.
bool TOptions::GetInstStatSuccess(const QString& ASoftwareID) const { return ReadBool(General, ASoftwareID, false); }
void TOptions::SetInstStatSuccess(const QString& ASoftwareID, bool AValue) { WriteBool(General, ASoftwareID, AValue); }
// The edition is not a stored setting: a marker file on disk decides it, and it is looked up at
// each call. A folder of the same name does not count. ReadPath and WritePath depend on the
// answer.
bool TOptions::PortableVersion() const { return QFileInfo(TAppInfo::PortableEditionFile()).isFile(); }
bool TOptions::NetworkVersion() const { return QFileInfo(TAppInfo::NetworkEditionFile()).isFile(); }

// Asking also converts: a program found in the Run list is taken off it and gets an autostart link
// unless it has one, and the answer is then true. From then on the link alone decides.
bool TOptions::RunOnWindowsStartup() const
{
    const QString program = QCoreApplication::applicationFilePath();
    // An older version registered itself in the machine's Run list; the autostart entry replaces it.
    if (TRegistryUtils::GetRunOnWindowsStartup(program)) {
        TRegistryUtils::SetRunOnWindowsStartup(program, false);
        if (!StartupLinkExists())
            CreateStartupLink();
        return true;
    }
    return StartupLinkExists();
}

// Switching on leaves an existing link under either name alone. Switching off deletes both names,
// since one that remained would make RunOnWindowsStartup report true again.
void TOptions::SetRunOnWindowsStartup(bool AValue)
{
    if (AValue) {
        if (!StartupLinkExists())
            CreateStartupLink();
        return;
    }
    TShellUtils::DeleteShellLink(slkStartup, StartupLinkName());
    TShellUtils::DeleteShellLink(slkStartup, ResourceProductName());
}

// View

bool TOptions::ShowToolbar() const { return ReadBool(View, QStringLiteral("ShowToolbar"), true); }
void TOptions::SetShowToolbar(bool AValue) { WriteBool(View, QStringLiteral("ShowToolbar"), AValue); }
bool TOptions::ShowStatusBar() const { return ReadBool(View, QStringLiteral("ShowStatusBar"), true); }
void TOptions::SetShowStatusBar(bool AValue) { WriteBool(View, QStringLiteral("ShowStatusBar"), AValue); }
int TOptions::NavBarWidth() const { return ReadInteger(View, QStringLiteral("NavBarWidth"), 196); }
void TOptions::SetNavBarWidth(int AValue) { WriteInteger(View, QStringLiteral("NavBarWidth"), AValue); }
int TOptions::NavBarSplitterPosition() const { return ReadInteger(View, QStringLiteral("NavBarSplitterPosition"), 6); }
void TOptions::SetNavBarSplitterPosition(int AValue)
{
    WriteInteger(View, QStringLiteral("NavBarSplitterPosition"), AValue);
}
QString TOptions::NavBarPanelIndexInfo() const { return ReadString(View, QStringLiteral("NavBarPanelIndexInfo")); }
void TOptions::SetNavBarPanelIndexInfo(const QString& AValue)
{
    WriteString(View, QStringLiteral("NavBarPanelIndexInfo"), AValue);
}
QString TOptions::NavBarPanelVisibleInfo() const { return ReadString(View, QStringLiteral("NavBarPanelVisibleInfo")); }
void TOptions::SetNavBarPanelVisibleInfo(const QString& AValue)
{
    WriteString(View, QStringLiteral("NavBarPanelVisibleInfo"), AValue);
}

// Font

QString TOptions::FolderFontString() const { return ReadString(Font, QStringLiteral("FolderFont")); }
void TOptions::SetFolderFontString(const QString& AValue) { WriteString(Font, QStringLiteral("FolderFont"), AValue); }
QString TOptions::RecordListFontString() const { return ReadString(Font, QStringLiteral("RecordListFont")); }
void TOptions::SetRecordListFontString(const QString& AValue)
{
    WriteString(Font, QStringLiteral("RecordListFont"), AValue);
}
QString TOptions::RecordDetailsFontString() const { return ReadString(Font, QStringLiteral("RecordDetailsFont")); }
void TOptions::SetRecordDetailsFontString(const QString& AValue)
{
    WriteString(Font, QStringLiteral("RecordDetailsFont"), AValue);
}
QString TOptions::DefaultCommentFontString() const { return ReadString(Font, QStringLiteral("DefaultCommentFont")); }
void TOptions::SetDefaultCommentFontString(const QString& AValue)
{
    WriteString(Font, QStringLiteral("DefaultCommentFont"), AValue);
}
QString TOptions::DefaultNoteFontString() const { return ReadString(Font, QStringLiteral("DefaultNoteFont")); }
void TOptions::SetDefaultNoteFontString(const QString& AValue)
{
    WriteString(Font, QStringLiteral("DefaultNoteFont"), AValue);
}
QString TOptions::DefaultDiaryFontString() const { return ReadString(Font, QStringLiteral("DefaultDiaryFont")); }
void TOptions::SetDefaultDiaryFontString(const QString& AValue)
{
    WriteString(Font, QStringLiteral("DefaultDiaryFont"), AValue);
}
QString TOptions::ReminderListFontString() const { return ReadString(Font, QStringLiteral("ReminderListFont")); }
void TOptions::SetReminderListFontString(const QString& AValue)
{
    WriteString(Font, QStringLiteral("ReminderListFont"), AValue);
}
QString TOptions::CalendarFontString() const { return ReadString(Font, QStringLiteral("CalendarFont")); }
void TOptions::SetCalendarFontString(const QString& AValue)
{
    WriteString(Font, QStringLiteral("CalendarFont"), AValue);
}
// The TFont accessors use the same key names as the string accessors above, so the two are views
// of one setting. The string form shows whether something is stored at all; the TFont form fills
// in the system font when nothing is.
void TOptions::GetFolderFont(TFont& AFont) const { ReadFont(QStringLiteral("FolderFont"), AFont); }
void TOptions::SetFolderFont(const TFont& AFont) { WriteFont(QStringLiteral("FolderFont"), AFont); }
void TOptions::GetRecordListFont(TFont& AFont) const { ReadFont(QStringLiteral("RecordListFont"), AFont); }
void TOptions::SetRecordListFont(const TFont& AFont) { WriteFont(QStringLiteral("RecordListFont"), AFont); }
void TOptions::GetRecordDetailsFont(TFont& AFont) const { ReadFont(QStringLiteral("RecordDetailsFont"), AFont); }
void TOptions::SetRecordDetailsFont(const TFont& AFont) { WriteFont(QStringLiteral("RecordDetailsFont"), AFont); }
void TOptions::GetDefaultCommentFont(TFont& AFont) const { ReadFont(QStringLiteral("DefaultCommentFont"), AFont); }
void TOptions::SetDefaultCommentFont(const TFont& AFont) { WriteFont(QStringLiteral("DefaultCommentFont"), AFont); }
void TOptions::GetDefaultNoteFont(TFont& AFont) const { ReadFont(QStringLiteral("DefaultNoteFont"), AFont); }
void TOptions::SetDefaultNoteFont(const TFont& AFont) { WriteFont(QStringLiteral("DefaultNoteFont"), AFont); }
void TOptions::GetDefaultDiaryFont(TFont& AFont) const { ReadFont(QStringLiteral("DefaultDiaryFont"), AFont); }
void TOptions::SetDefaultDiaryFont(const TFont& AFont) { WriteFont(QStringLiteral("DefaultDiaryFont"), AFont); }
void TOptions::GetReminderListFont(TFont& AFont) const { ReadFont(QStringLiteral("ReminderListFont"), AFont); }
void TOptions::SetReminderListFont(const TFont& AFont) { WriteFont(QStringLiteral("ReminderListFont"), AFont); }

// Works like the other font getters, except that English users who have not chosen a calendar font
// get a fixed one instead of the system font.
void TOptions::GetCalendarFont(TFont& AFont) const
{
    ReadFont(QStringLiteral("CalendarFont"), AFont);
    // The low ten bits hold the primary language: 0x0409 (United States) and 0x0809 (United
    // Kingdom) both give 9, so the test covers the regional variants of English.
    const bool englishUser = (TqxLanguageEnvironment::Current().UserDefaultLangID() & 0x3FF) == EnglishLangID;
    // The stored text is checked as well, because after ReadFont a chosen font can no longer be
    // told from the system font. A user's choice therefore wins over the fixed font.
    if (CalendarFontString().isEmpty() && englishUser) {
        AFont.Font = QFont(QStringLiteral("Tahoma"), 8);
        AFont.Color = clWindowText;
    }
}

void TOptions::SetCalendarFont(const TFont& AFont) { WriteFont(QStringLiteral("CalendarFont"), AFont); }

TFontSizeLevel TOptions::FontSizeLevel() const
{
    return TFontSizeLevel(ReadOrdinal(Font, QStringLiteral("FontSizeLevel"), fslLarge, 5));
}

void TOptions::SetFontSizeLevel(TFontSizeLevel AValue) { WriteInteger(Font, QStringLiteral("FontSizeLevel"), AValue); }

// Contact

TEnterContactNameKind TOptions::EnterContactNameKind() const
{
    // Until the user has made a choice, the default comes from TLocal, as for several other
    // contact settings below. It is not written to the file, so it keeps following TLocal.
    return TEnterContactNameKind(
        ReadOrdinal(Contact, QStringLiteral("EnterContactNameKind"), TLocal::Sole().DefaultEnterContactNameKind(), 2));
}

void TOptions::SetEnterContactNameKind(TEnterContactNameKind AValue)
{
    WriteInteger(Contact, QStringLiteral("EnterContactNameKind"), AValue);
}

TEnterPartialNameOrder TOptions::EnterPartialNameOrder() const
{
    return TEnterPartialNameOrder(ReadOrdinal(Contact, QStringLiteral("EnterPartialNameOrder"),
                                              TLocal::Sole().DefaultEnterPartialNameOrder(), 2));
}

void TOptions::SetEnterPartialNameOrder(TEnterPartialNameOrder AValue)
{
    WriteInteger(Contact, QStringLiteral("EnterPartialNameOrder"), AValue);
}

TFullNameOrder TOptions::DefaultFullNameOrder() const
{
    // The last argument is the number of accepted orders, 0 to 10. It has to grow with the
    // enumeration, or an added order would be stored and then read back as the default.
    // DefaultEngFullNameOrder uses the same limit.
    return TFullNameOrder(
        ReadOrdinal(Contact, QStringLiteral("DefaultFullNameOrder"), TLocal::Sole().DefaultFullNameOrder(), 11));
}

void TOptions::SetDefaultFullNameOrder(TFullNameOrder AValue)
{
    WriteInteger(Contact, QStringLiteral("DefaultFullNameOrder"), AValue);
}
TFullNameOrder TOptions::DefaultEngFullNameOrder() const
{
    // The order for English names has a fixed default, where DefaultFullNameOrder asks TLocal.
    return TFullNameOrder(ReadOrdinal(Contact, QStringLiteral("DefaultEngFullNameOrder"), fnoFML, 11));
}
void TOptions::SetDefaultEngFullNameOrder(TFullNameOrder AValue)
{
    WriteInteger(Contact, QStringLiteral("DefaultEngFullNameOrder"), AValue);
}
TContactTitleOrder TOptions::DefaultContactTitleOrder() const
{
    return TContactTitleOrder(ReadOrdinal(Contact, QStringLiteral("DefaultContactTitleOrder"), ctoFullName, 6));
}
void TOptions::SetDefaultContactTitleOrder(TContactTitleOrder AValue)
{
    WriteInteger(Contact, QStringLiteral("DefaultContactTitleOrder"), AValue);
}
QString TOptions::DefaultCountry() const
{
    return ReadString(Contact, QStringLiteral("DefaultCountry"), TLocal::Sole().DefaultCountry());
}
void TOptions::SetDefaultCountry(const QString& AValue)
{
    WriteString(Contact, QStringLiteral("DefaultCountry"), AValue);
}
TMailingAddressType TOptions::DefaultMailingAddressType() const
{
    return TMailingAddressType(ReadOrdinal(Contact, QStringLiteral("DefaultMailingAddressType"), matBusiness, 4));
}
void TOptions::SetDefaultMailingAddressType(TMailingAddressType AValue)
{
    WriteInteger(Contact, QStringLiteral("DefaultMailingAddressType"), AValue);
}
int TOptions::DefaultRemindBirthdayBeforeDays() const
{
    return ReadInteger(Contact, QStringLiteral("DefaultRemindBirthdayBeforeDays"), 5);
}
void TOptions::SetDefaultRemindBirthdayBeforeDays(int AValue)
{
    WriteInteger(Contact, QStringLiteral("DefaultRemindBirthdayBeforeDays"), AValue);
}
int TOptions::DefaultRemindAnniversaryBeforeDays() const
{
    return ReadInteger(Contact, QStringLiteral("DefaultRemindAnniversaryBeforeDays"), 5);
}
void TOptions::SetDefaultRemindAnniversaryBeforeDays(int AValue)
{
    WriteInteger(Contact, QStringLiteral("DefaultRemindAnniversaryBeforeDays"), AValue);
}
QString TOptions::IM1Title() const
{
    return ReadString(Contact, QStringLiteral("IM1Title"), TLocal::Sole().DefaultIM1Title());
}
void TOptions::SetIM1Title(const QString& AValue) { WriteString(Contact, QStringLiteral("IM1Title"), AValue); }
QString TOptions::IM2Title() const
{
    return ReadString(Contact, QStringLiteral("IM2Title"), TLocal::Sole().DefaultIM2Title());
}
void TOptions::SetIM2Title(const QString& AValue) { WriteString(Contact, QStringLiteral("IM2Title"), AValue); }
QString TOptions::IM3Title() const
{
    return ReadString(Contact, QStringLiteral("IM3Title"), TLocal::Sole().DefaultIM3Title());
}
void TOptions::SetIM3Title(const QString& AValue) { WriteString(Contact, QStringLiteral("IM3Title"), AValue); }
QString TOptions::IM4Title() const
{
    return ReadString(Contact, QStringLiteral("IM4Title"), TLocal::Sole().DefaultIM4Title());
}
void TOptions::SetIM4Title(const QString& AValue) { WriteString(Contact, QStringLiteral("IM4Title"), AValue); }
QString TOptions::AbbrArithmeticGUIDString() const
{
    // The key is shorter than the method's name; the same goes for SurnameManager below. Making
    // the key match the name would lose the stored choice.
    return ReadString(Contact, QStringLiteral("AbbrArithmetic"), TLocal::Sole().DefaultAbbrArithmeticGUIDString());
}
void TOptions::SetAbbrArithmeticGUIDString(const QString& AValue)
{
    WriteString(Contact, QStringLiteral("AbbrArithmetic"), AValue);
}
QString TOptions::SurnameManagerGUIDString() const
{
    return ReadString(Contact, QStringLiteral("SurnameManager"), TLocal::Sole().DefaultSurnameManagerGUIDString());
}
void TOptions::SetSurnameManagerGUIDString(const QString& AValue)
{
    WriteString(Contact, QStringLiteral("SurnameManager"), AValue);
}
bool TOptions::SupportsPHS() const
{
    return ReadBool(Contact, QStringLiteral("SupportsPHS"), TLocal::Sole().DefaultSupportsPHS());
}
void TOptions::SetSupportsPHS(bool AValue) { WriteBool(Contact, QStringLiteral("SupportsPHS"), AValue); }
QString TOptions::EnterAddressOrder() const { return ReadString(Contact, QStringLiteral("EnterAddressOrder")); }
void TOptions::SetEnterAddressOrder(const QString& AValue)
{
    WriteString(Contact, QStringLiteral("EnterAddressOrder"), AValue);
}

// Calendar

int TOptions::FirstDayOfWeek() const
{
    // ReadOrdinal suits ranges that start at 0, so this value is checked against its own first and
    // last day. A number outside them counts as Sunday.
    const int day = ReadInteger(Calendar, QStringLiteral("FirstDayOfWeek"), DaySunday);
    return day >= DayMonday && day <= DaySunday ? day : DaySunday;
}

void TOptions::SetFirstDayOfWeek(int AValue) { WriteInteger(Calendar, QStringLiteral("FirstDayOfWeek"), AValue); }

// Resolves the system setting into an actual rule, so that callers can count weeks with the result
// directly. Writing that result back stores the resolved rule, and the option then no longer
// follows the system.
TFirstWeekOfYear TOptions::FirstWeekOfYear() const
{
    const auto rule = TFirstWeekOfYear(ReadOrdinal(Calendar, QStringLiteral("FirstWeekOfYear"), fwoySystem, 4));
    return rule == fwoySystem ? TCalendarUtils::GetSystemFirstWeekOfYear() : rule;
}

void TOptions::SetFirstWeekOfYear(TFirstWeekOfYear AValue)
{
    WriteInteger(Calendar, QStringLiteral("FirstWeekOfYear"), AValue);
}

// The days are stored as a set of bits in one number. The mask keeps the low byte, so a stored 318
// (256 + 62) reads like 62.
TDaysOfWeek TOptions::Workdays() const
{
    return TDaysOfWeek::FromByte(std::uint8_t(ReadInteger(Calendar, QStringLiteral("Workdays"), 62) & 0xFF));
}

void TOptions::SetWorkdays(TDaysOfWeek AValue) { WriteInteger(Calendar, QStringLiteral("Workdays"), AValue.ToByte()); }
// The days off are not stored; they are whatever Workdays leaves of the week. The two sets
// therefore cannot overlap or miss a day, and SetWorkends rewrites the workdays.
TDaysOfWeek TOptions::Workends() const { return TCalendarUtils::GetOtherDaysOfWeek(Workdays()); }
void TOptions::SetWorkends(TDaysOfWeek AValue) { SetWorkdays(TCalendarUtils::GetOtherDaysOfWeek(AValue)); }
TDateTime TOptions::WorkStart() const
{
    return ReadTime(Calendar, QStringLiteral("WorkStart"), EncodeTime(8, 0, 0, 0));
}
void TOptions::SetWorkStart(TDateTime AValue) { WriteTime(Calendar, QStringLiteral("WorkStart"), AValue); }
TDateTime TOptions::WorkFinish() const
{
    return ReadTime(Calendar, QStringLiteral("WorkFinish"), EncodeTime(17, 0, 0, 0));
}
void TOptions::SetWorkFinish(TDateTime AValue) { WriteTime(Calendar, QStringLiteral("WorkFinish"), AValue); }

// The one source for the methods on the spare calendar below. Where TLocal does not allow the use
// of all calendars the text is empty whatever is stored, yet the stored choice stays in the file.
// If the key is missing, the local default applies, so a spare calendar can be on without the user
// having chosen one.
QString TOptions::SpareCalendarText() const
{
    if (!AllowUseAllCalendars())
        return {};
    return ReadString(Calendar, QStringLiteral("SpareCalendar"), TLocal::Sole().DefaultSpareCalendarGUIDString());
}

// True when the text is a well-formed GUID. It does not say that such a calendar exists, so
// SpareCalendar can still return null.
bool TOptions::HasSpareCalendar() const
{
    QUuid guid;
    return TqxUtils::TryStringToGUID(SpareCalendarText(), guid);
}

// Passing true changes nothing, for no calendar is named; one is switched on through
// SetSpareCalendarGUID or SetSpareCalendar.
void TOptions::SetHasSpareCalendar(bool AValue)
{
    // An empty text is stored and the key is not removed, because a missing key would bring the
    // local default back.
    if (!AValue)
        WriteString(Calendar, QStringLiteral("SpareCalendar"), {});
}

QUuid TOptions::SpareCalendarGUID() const
{
    QUuid guid;
    return TqxUtils::TryStringToGUID(SpareCalendarText(), guid) ? guid : QUuid();
}

// A null GUID is stored as an empty text, the form that means "none" in HasSpareCalendar, and not
// as a GUID written in zeros, which could pass for a well-formed one.
void TOptions::SetSpareCalendarGUID(const QUuid& AValue)
{
    WriteString(Calendar, QStringLiteral("SpareCalendar"),
                AValue.isNull() ? QString() : TqxUtils::GUIDToString(AValue));
}

// Null when no spare calendar is set or when the calendar manager does not exist; the manager is
// not created just for this question. The calendar comes from the manager, so callers do not
// delete it.
TCalendar* TOptions::SpareCalendar() const
{
    if (!HasSpareCalendar())
        return nullptr;
    TCalendarMgr* calendars = TCalendarMgr::Sole(false);
    return calendars ? calendars->ItemByCalendarGUID(SpareCalendarGUID()) : nullptr;
}

// Null switches the spare calendar off.
void TOptions::SetSpareCalendar(const TCalendar* AValue)
{
    SetSpareCalendarGUID(AValue ? AValue->CalendarGUID() : QUuid());
}

bool TOptions::AllowUseAllCalendars() const { return TLocal::Sole().AllowUseAllCalendars(); }
TShowLunarOption TOptions::ShowLunarOption() const
{
    return TShowLunarOption(ReadOrdinal(Calendar, QStringLiteral("ShowLunarOption"), sloOnlyShowLunar, 3));
}
void TOptions::SetShowLunarOption(TShowLunarOption AValue)
{
    WriteInteger(Calendar, QStringLiteral("ShowLunarOption"), AValue);
}
bool TOptions::ShowWelcomeInToday() const { return ReadBool(Calendar, QStringLiteral("ShowWelcomeInToday"), true); }
void TOptions::SetShowWelcomeInToday(bool AValue) { WriteBool(Calendar, QStringLiteral("ShowWelcomeInToday"), AValue); }

// Despite the name the value is a fraction: 0.6 means 60 percent. It is kept from 0.1 to 0.9 on
// reading, so a stored 60 gives 0.9.
double TOptions::TodayEventWidthPercent() const
{
    const double value = TIniUtils::ReadFloat(*FIniFile, Calendar, QStringLiteral("TodayEventWidthPercent"), 0.6);
    // NaN is handled first, since it compares false with both limits and would pass through
    // std::clamp unchanged.
    return std::isnan(value) ? 0.6 : std::clamp(value, 0.1, 0.9);
}

// Stores the value as given; the limits are applied when it is read.
void TOptions::SetTodayEventWidthPercent(double AValue)
{
    WriteString(Calendar, QStringLiteral("TodayEventWidthPercent"), QString::number(AValue));
}

// Events and tasks

QString TOptions::DefaultRemindSoundFile() const
{
    // Returned as stored, so a file from the sound folder comes back as a bare name such as
    // "Alarm.wav", and the caller has to add TAppInfo::SoundPath.
    return ReadString(EventTask, QStringLiteral("DefaultRemindSoundFile"), QStringLiteral("Alarm.wav"));
}

void TOptions::SetDefaultRemindSoundFile(const QString& AValue)
{
    // A file inside the sound folder is stored without that folder and so stays valid when the
    // folder moves; a file elsewhere keeps its full path.
    WriteString(EventTask, QStringLiteral("DefaultRemindSoundFile"), RemovedPrefix(AValue, TAppInfo::SoundPath()));
}

bool TOptions::DefaultRemindEvent() const { return ReadBool(Event, QStringLiteral("DefaultRemindEvent"), true); }
void TOptions::SetDefaultRemindEvent(bool AValue) { WriteBool(Event, QStringLiteral("DefaultRemindEvent"), AValue); }
qint64 TOptions::DefaultRemindEventBeforeMinutes() const
{
    return ReadInt64(Event, QStringLiteral("DefaultRemindEventBeforeMinutes"), 30);
}
void TOptions::SetDefaultRemindEventBeforeMinutes(qint64 AValue)
{
    WriteInt64(Event, QStringLiteral("DefaultRemindEventBeforeMinutes"), AValue);
}
qint64 TOptions::DefaultRemindAllDayEventBeforeMinutes() const
{
    // 1440 minutes are 24 hours, so an all-day event is announced one day ahead by default.
    // DefaultRemindTaskBeforeMinutes uses the same number.
    return ReadInt64(Event, QStringLiteral("DefaultRemindAllDayEventBeforeMinutes"), 1440);
}
void TOptions::SetDefaultRemindAllDayEventBeforeMinutes(qint64 AValue)
{
    WriteInt64(Event, QStringLiteral("DefaultRemindAllDayEventBeforeMinutes"), AValue);
}
TRemindType TOptions::DefaultRemindTaskType() const
{
    return TRemindType(ReadOrdinal(Task, QStringLiteral("DefaultRemindTaskType"), rtBeforeEndTime, 4));
}
void TOptions::SetDefaultRemindTaskType(TRemindType AValue)
{
    WriteInteger(Task, QStringLiteral("DefaultRemindTaskType"), AValue);
}
qint64 TOptions::DefaultRemindTaskBeforeMinutes() const
{
    return ReadInt64(Task, QStringLiteral("DefaultRemindTaskBeforeMinutes"), 1440);
}
void TOptions::SetDefaultRemindTaskBeforeMinutes(qint64 AValue)
{
    WriteInt64(Task, QStringLiteral("DefaultRemindTaskBeforeMinutes"), AValue);
}
bool TOptions::DefaultRemindTaskBeforeStartTime() const
{
    return ReadBool(Task, QStringLiteral("DefaultRemindTaskBeforeStartTime"), false);
}
void TOptions::SetDefaultRemindTaskBeforeStartTime(bool AValue)
{
    WriteBool(Task, QStringLiteral("DefaultRemindTaskBeforeStartTime"), AValue);
}
int TOptions::ReminderSnoozeMinutes() const
{
    return ReadInteger(Reminder, QStringLiteral("ReminderSnoozeMinutes"), 5);
}
void TOptions::SetReminderSnoozeMinutes(int AValue)
{
    WriteInteger(Reminder, QStringLiteral("ReminderSnoozeMinutes"), AValue);
}
bool TOptions::RemindersWindowAlwaysOnTop() const
{
    return ReadBool(Reminder, QStringLiteral("RemindersWindowAlwaysOnTop"), false);
}
void TOptions::SetRemindersWindowAlwaysOnTop(bool AValue)
{
    WriteBool(Reminder, QStringLiteral("RemindersWindowAlwaysOnTop"), AValue);
}

// Switchable confirmations and prompts

bool TOptions::DeleteRecordConfirmation() const
{
    return ReadBool(Dialog, QStringLiteral("DeleteRecordConfirmation"), true);
}
void TOptions::SetDeleteRecordConfirmation(bool AValue)
{
    WriteBool(Dialog, QStringLiteral("DeleteRecordConfirmation"), AValue);
}
bool TOptions::DeleteRecordInEditFormConfirmation() const
{
    return ReadBool(Dialog, QStringLiteral("DeleteRecordInEditFormConfirmation"), true);
}
void TOptions::SetDeleteRecordInEditFormConfirmation(bool AValue)
{
    WriteBool(Dialog, QStringLiteral("DeleteRecordInEditFormConfirmation"), AValue);
}
bool TOptions::DeleteEventInCalendarConfirmation() const
{
    return ReadBool(Dialog, QStringLiteral("DeleteEventInCalendarConfirmation"), true);
}
void TOptions::SetDeleteEventInCalendarConfirmation(bool AValue)
{
    WriteBool(Dialog, QStringLiteral("DeleteEventInCalendarConfirmation"), AValue);
}
bool TOptions::DeleteEventInReminderConfirmation() const
{
    return ReadBool(Dialog, QStringLiteral("DeleteEventInReminderConfirmation"), true);
}
void TOptions::SetDeleteEventInReminderConfirmation(bool AValue)
{
    WriteBool(Dialog, QStringLiteral("DeleteEventInReminderConfirmation"), AValue);
}
bool TOptions::DeleteInStickyNoteFormConfirmation() const
{
    return ReadBool(Dialog, QStringLiteral("DeleteInStickyNoteFormConfirmation"), true);
}
void TOptions::SetDeleteInStickyNoteFormConfirmation(bool AValue)
{
    WriteBool(Dialog, QStringLiteral("DeleteInStickyNoteFormConfirmation"), AValue);
}
bool TOptions::CutRecordConfirmation() const { return ReadBool(Dialog, QStringLiteral("CutRecordConfirmation"), true); }
void TOptions::SetCutRecordConfirmation(bool AValue)
{
    WriteBool(Dialog, QStringLiteral("CutRecordConfirmation"), AValue);
}
bool TOptions::CutEventInCalendarConfirmation() const
{
    return ReadBool(Dialog, QStringLiteral("CutEventInCalendarConfirmation"), true);
}
void TOptions::SetCutEventInCalendarConfirmation(bool AValue)
{
    WriteBool(Dialog, QStringLiteral("CutEventInCalendarConfirmation"), AValue);
}
bool TOptions::DismissAllRemindersConfirmation() const
{
    return ReadBool(Dialog, QStringLiteral("DismissAllRemindersConfirmation"), true);
}
void TOptions::SetDismissAllRemindersConfirmation(bool AValue)
{
    WriteBool(Dialog, QStringLiteral("DismissAllRemindersConfirmation"), AValue);
}
bool TOptions::ChangeRecordLevelConfirmation() const
{
    return ReadBool(Dialog, QStringLiteral("ChangeRecordLevelConfirmation"), true);
}
void TOptions::SetChangeRecordLevelConfirmation(bool AValue)
{
    WriteBool(Dialog, QStringLiteral("ChangeRecordLevelConfirmation"), AValue);
}
bool TOptions::MinToTrayIconPrompt() const { return ReadBool(Dialog, QStringLiteral("MinToTrayIconPrompt"), true); }
void TOptions::SetMinToTrayIconPrompt(bool AValue) { WriteBool(Dialog, QStringLiteral("MinToTrayIconPrompt"), AValue); }
bool TOptions::RemoteAccessPrompt() const { return ReadBool(Dialog, QStringLiteral("RemoteAccessPrompt"), true); }
void TOptions::SetRemoteAccessPrompt(bool AValue) { WriteBool(Dialog, QStringLiteral("RemoteAccessPrompt"), AValue); }
bool TOptions::ChangeSYSDBAPasswordPrompt() const
{
    return ReadBool(Dialog, QStringLiteral("ChangeSYSDBAPasswordPrompt"), true);
}
void TOptions::SetChangeSYSDBAPasswordPrompt(bool AValue)
{
    WriteBool(Dialog, QStringLiteral("ChangeSYSDBAPasswordPrompt"), AValue);
}
// Off unless switched on, unlike the other options of this section. RegisterOptions also passes it
// to the database file class through a hook.
bool TOptions::EncryptFileConfirmation() const
{
    return ReadBool(Dialog, QStringLiteral("EncryptFileConfirmation"), false);
}
void TOptions::SetEncryptFileConfirmation(bool AValue)
{
    WriteBool(Dialog, QStringLiteral("EncryptFileConfirmation"), AValue);
}
// Erases the whole section, so that its getters fall back to their defaults: true for the prompts
// and confirmations, false for EncryptFileConfirmation. A setting that must survive this reset has
// to be kept in another section.
void TOptions::RecoverAllActionConfirmation() { FIniFile->EraseSection(Dialog); }

// Desktop notes

TColor TOptions::DefaultStickyNoteBackColor() const
{
    // The constant is returned explicitly on failure, so the result does not depend on what a
    // failed conversion leaves in the variable.
    TColor color = DefaultStickyNoteColor;
    return TryStringToColor(ReadString(StickyNote, QStringLiteral("DefaultStickyNoteBackColor")), color)
               ? color
               : DefaultStickyNoteColor;
}

void TOptions::SetDefaultStickyNoteBackColor(TColor AValue)
{
    WriteString(StickyNote, QStringLiteral("DefaultStickyNoteBackColor"), ColorToString(AValue));
}
QString TOptions::DefaultStickyNoteFontString() const
{
    return ReadString(StickyNote, QStringLiteral("DefaultStickyNoteFont"));
}
void TOptions::SetDefaultStickyNoteFontString(const QString& AValue)
{
    WriteString(StickyNote, QStringLiteral("DefaultStickyNoteFont"), AValue);
}
void TOptions::GetDefaultStickyNoteFont(TFont& AFont) const
{
    // The section is named because this font is kept with the other sticky note settings; it has
    // to be the one DefaultStickyNoteFontString uses.
    ReadFont(QStringLiteral("DefaultStickyNoteFont"), AFont, StickyNote);
}
void TOptions::SetDefaultStickyNoteFont(const TFont& AFont)
{
    WriteFont(QStringLiteral("DefaultStickyNoteFont"), AFont, StickyNote);
}

// Tip of the day

int TOptions::CurrTipIndex() const { return ReadInteger(TipOfTheDay, QStringLiteral("CurrTipIndex"), 0); }
void TOptions::SetCurrTipIndex(int AValue) { WriteInteger(TipOfTheDay, QStringLiteral("CurrTipIndex"), AValue); }
bool TOptions::ShowTipsAtStartup() const { return ReadBool(TipOfTheDay, QStringLiteral("ShowTipsAtStartup"), true); }
void TOptions::SetShowTipsAtStartup(bool AValue)
{
    WriteBool(TipOfTheDay, QStringLiteral("ShowTipsAtStartup"), AValue);
}

// Password generator

TqxPasswordGeneratorOptions TOptions::PasswordGeneratorOptions() const
{
    // A freshly built object supplies the defaults, so they are defined in one place and a missing
    // key gives the same value as a new TqxPasswordGeneratorOptions.
    const TqxPasswordGeneratorOptions defaults;
    TqxPasswordGeneratorOptions o;
    o.PasswordLength = ReadInteger(PasswordGenerator, QStringLiteral("PasswordLength"), defaults.PasswordLength);
    o.IncludeUppercase = ReadBool(PasswordGenerator, QStringLiteral("IncludeUppercase"), defaults.IncludeUppercase);
    o.IncludeLowercase = ReadBool(PasswordGenerator, QStringLiteral("IncludeLowercase"), defaults.IncludeLowercase);
    // The key is "IncludeDigit" although the member ends in "s"; the setter uses the same
    // spelling, and both must keep it to find stored values.
    o.IncludeDigits = ReadBool(PasswordGenerator, QStringLiteral("IncludeDigit"), defaults.IncludeDigits);
    o.MinNumberOfDigits =
        ReadInteger(PasswordGenerator, QStringLiteral("MinNumberOfDigits"), defaults.MinNumberOfDigits);
    o.IncludeSpecialCharacters =
        ReadBool(PasswordGenerator, QStringLiteral("IncludeSpecialCharacters"), defaults.IncludeSpecialCharacters);
    o.ExcludeSimilarCharacters =
        ReadBool(PasswordGenerator, QStringLiteral("ExcludeSimilarCharacters"), defaults.ExcludeSimilarCharacters);
    return o;
}

// Writes the members one by one under the keys that PasswordGeneratorOptions reads. A member added
// to the structure needs a line in both methods, or it returns to its default at the next read.
void TOptions::SetPasswordGeneratorOptions(const TqxPasswordGeneratorOptions& AValue)
{
    WriteInteger(PasswordGenerator, QStringLiteral("PasswordLength"), AValue.PasswordLength);
    WriteBool(PasswordGenerator, QStringLiteral("IncludeUppercase"), AValue.IncludeUppercase);
    WriteBool(PasswordGenerator, QStringLiteral("IncludeLowercase"), AValue.IncludeLowercase);
    WriteBool(PasswordGenerator, QStringLiteral("IncludeDigit"), AValue.IncludeDigits);
    WriteInteger(PasswordGenerator, QStringLiteral("MinNumberOfDigits"), AValue.MinNumberOfDigits);
    WriteBool(PasswordGenerator, QStringLiteral("IncludeSpecialCharacters"), AValue.IncludeSpecialCharacters);
    WriteBool(PasswordGenerator, QStringLiteral("ExcludeSimilarCharacters"), AValue.ExcludeSimilarCharacters);
}

// Recent files

void TOptions::LoadRecentFiles(TRecentFileList& ARecentFiles) const
{
    // The limit is set before the loop, which takes its starting index from the list's own
    // MaxCount.
    ARecentFiles.SetMaxCount(RecentFilesMaxCount());
    ARecentFiles.Clear();
    // Oldest first, so that each name added moves the ones before it down and MRU1 ends on top.
    for (int i = ARecentFiles.MaxCount(); i >= 1; --i) {
        // The "MRU" key is preferred and the older "File" key fills in when it is empty. A number
        // with neither is skipped, so a gap in the file leaves no empty entry in the list.
        QString name = ReadString(RecentFiles, QStringLiteral("MRU%1").arg(i));
        if (name.isEmpty())
            name = ReadString(RecentFiles, QStringLiteral("File%1").arg(i));
        if (name.isEmpty())
            continue;
        // Completes the names that SaveRecentFiles shortened by the data folder.
        if (TFileUtils::IsRelativePathFileName(name))
            name = TAppInfo::AppDataPath() + name;
        ARecentFiles.Add(name);
    }
}

// Collects the changes first and applies them together. With a limit of 5 and three names, MRU1 to
// MRU3 are written, while MRU4, MRU5 and File1 to File5 are deleted.
void TOptions::SaveRecentFiles(const TRecentFileList& ARecentFiles)
{
    const QString dataFolder = TAppInfo::AppDataPath();
    QList<std::pair<QString, QString>> values;
    QStringList deleted;
    for (int i = 1; i <= ARecentFiles.MaxCount(); ++i) {
        const QString key = QStringLiteral("MRU%1").arg(i);
        // The keys count from 1 and the list from 0, so its first item goes to MRU1. Keys past the
        // end of the list are deleted, or names dropped from it would return at the next load.
        if (i <= ARecentFiles.Count())
            values.append({key, RemovedPrefix(ARecentFiles.Item(i - 1), dataFolder)});
        else
            deleted << key;
        // The older key would stand in for a missing "MRU" key and bring back a name the user no longer has.
        deleted << QStringLiteral("File%1").arg(i);
    }
    // One change of the file: every open of a file saves the list.
    FIniFile->WriteSectionKeys(RecentFiles, values, deleted);
}

// AIndex counts from 1. The text is returned as stored: a file in the data folder comes without
// that folder, and the older "File" keys are not consulted.
QString TOptions::GetRecentFile(int AIndex) const
{
    return ReadString(RecentFiles, QStringLiteral("MRU%1").arg(AIndex));
}

// Window bounds

void TOptions::GetFormBounds(const QString& AFormName, int& AWindowState, int& ALeft, int& ATop, int& AWidth,
                             int& AHeight) const
{
    int numbers[5];
    // Bounds that are missing or damaged are reported as a normal state with -1 for the position
    // and size, so a caller can recognise them by the width or height.
    if (!ParseFormBounds(ReadString(FormBounds, AFormName), numbers)) {
        AWindowState = FormBoundsStateNormal;
        ALeft = ATop = AWidth = AHeight = -1;
        return;
    }
    AWindowState = numbers[0];
    ALeft = numbers[1];
    ATop = numbers[2];
    AWidth = numbers[3];
    AHeight = numbers[4];
}

// The order of the five numbers is the stored format that ParseFormBounds and both readers rely
// on.
void TOptions::SetFormBounds(const QString& AFormName, int AWindowState, int ALeft, int ATop, int AWidth, int AHeight)
{
    WriteString(FormBounds, AFormName,
                QStringLiteral("%1,%2,%3,%4,%5").arg(AWindowState).arg(ALeft).arg(ATop).arg(AWidth).arg(AHeight));
}

void TOptions::SaveFormBoundsToOptions(const QWidget* AForm)
{
    // The class name is the key, so windows of the same class share one entry and the last one
    // saved wins. Qt reports the name of the nearest base class for a class without Q_OBJECT.
    // LoadFormBoundsByOptions has to build the key in the same way.
    const QString name = QString::fromLatin1(AForm->metaObject()->className());
    const Qt::WindowStates state = AForm->windowState();
    if (!(state & (Qt::WindowMaximized | Qt::WindowMinimized))) {
        const QRect r = AForm->geometry();
        SetFormBounds(name, FormBoundsStateNormal, r.x(), r.y(), r.width(), r.height());
        return;
    }
    // For a maximized or minimized window the restored bounds are stored, not the present ones, so
    // that leaving the maximized state later gives a sensible size. If Qt knows no such bounds,
    // the present geometry has to do.
    QRect r = AForm->normalGeometry();
    if (r.isEmpty())
        r = AForm->geometry();
    // A minimized window is stored as normal, so it does not come back minimized; one that is
    // maximized as well is stored as maximized.
    SetFormBounds(name, state & Qt::WindowMaximized ? FormBoundsStateMaximized : FormBoundsStateNormal, r.x(), r.y(),
                  r.width(), r.height());
}

// Places the window by its saved bounds. Without usable ones the main window gets a default place
// and other windows stay as they are.
void TOptions::LoadFormBoundsByOptions(QWidget* AForm) const
{
    int numbers[5];
    const QString name = QString::fromLatin1(AForm->metaObject()->className());
    if (ParseFormBounds(ReadString(FormBounds, name), numbers)) {
        QRect bounds(numbers[1], numbers[2], numbers[3], numbers[4]);
        // A window of fixed size takes over the position alone. Its own size may have changed
        // since the bounds were stored, for instance with another font.
        if (!IsSizeable(AForm))
            bounds.setSize(AForm->size());
        // The screens may have changed since the bounds were saved, so they are fitted to the
        // present desktop.
        AForm->setGeometry(ClampedToDesktop(AForm, bounds));
        // Maximizing comes after setGeometry, so that the saved bounds remain the ones the window
        // returns to when it is restored.
        if (numbers[0] == FormBoundsStateMaximized)
            Maximize(AForm);
        return;
    }
    if (AForm != Application::MainForm())
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect work = screen->availableGeometry();
    // The window takes 80 percent of the work area and is centred in it: an area of 1920 by 1040
    // at 0,0 gives 1536 by 832 at 192,104. As it is maximized right after, this is the size seen
    // on restoring.
    const int width = work.width() * 8 / 10;
    const int height = work.height() * 8 / 10;
    AForm->setGeometry(work.left() + (work.width() - width) / 2, work.top() + (work.height() - height) / 2, width,
                       height);
    Maximize(AForm);
}

// Connects the options with the modules that need them but do not know TOptions. Some receive a
// pointer to the object or its ini file, others a callback that looks the object up at each call,
// so each connection made here needs its counterpart in UnregisterOptions.
void RegisterOptions()
{
    TOptions& options = TOptions::Sole();
    // Asks with false, so a late question from the calendar gets null and does not create the
    // options anew.
    TCalendarOptionsFactory::SetCalendarOptionsGetter([]() -> ICalendarOptions* { return TOptions::Sole(false); });
    SetPasswordGeneratorOptionsLoader(
        [](TqxPasswordGeneratorOptions& AOptions) { AOptions = TOptions::Sole().PasswordGeneratorOptions(); });
    SetPasswordGeneratorOptionsSaver(
        [](const TqxPasswordGeneratorOptions& AOptions) { TOptions::Sole().SetPasswordGeneratorOptions(AOptions); });
    TqxFontOptions::RegisterFontOptions(&options);
    SetCheckForUpdatesOptions(&options);
    // The editor options share this ini file by pointer without owning it. The destructor of
    // TOptions does not take the pointer back; UnregisterOptions has to do so before the object
    // goes.
    TqxRichViewEditOptions::Sole().SetIniFile(&options.IniFile());
    TKdDBFileHooks& fileHooks = TKdDBFileBase::Hooks();
    // The hooks read the setting at the moment they are called, so a change of the options takes
    // effect without registering again.
    fileHooks.AutoBackup = [] { return TOptions::Sole().AutoBackup(); };
    fileHooks.EncryptFileConfirmation = [] { return TOptions::Sole().EncryptFileConfirmation(); };
    fileHooks.NetworkVersion = [] { return TOptions::Sole().NetworkVersion(); };
    fileHooks.TemplateFile = [] { return TAppInfo::TemplateFile(); };
}

// Detaches the borrowers first, then records that the first run is over, and frees the object
// last. In another order a module could still use the freed object or its ini file.
void UnregisterOptions()
{
    // Asks with false so that the editor options are not created merely to be detached.
    if (TqxRichViewEditOptions* richText = TqxRichViewEditOptions::Sole(false))
        richText->SetIniFile(nullptr);
    TKdDBFileHooks& fileHooks = TKdDBFileBase::Hooks();
    // These callbacks go through TOptions::Sole(), which creates the object on demand; left in
    // place, a late call could build the options again after they were freed.
    fileHooks.AutoBackup = nullptr;
    fileHooks.EncryptFileConfirmation = nullptr;
    fileHooks.NetworkVersion = nullptr;
    fileHooks.TemplateFile = nullptr;
    SetCheckForUpdatesOptions(nullptr);
    TqxFontOptions::RegisterFontOptions(nullptr);
    SetPasswordGeneratorOptionsSaver({});
    SetPasswordGeneratorOptionsLoader({});
    TCalendarOptionsFactory::SetCalendarOptionsGetter({});
    if (TOptions* options = TOptions::Sole(false)) {
        // Runs at the end of the program, so FirstTimeToUse stays true throughout the first
        // session. The mark is written once; later sessions find it false and skip this.
        if (options->FirstTimeToUse()) {
            options->SetFirstTimeToUse(false);
            try {
                // Needed for the in-memory mode, where the mark would otherwise wait for the
                // destructor; in the write-through mode the call returns at once.
                options->Save();
            } catch (const Exception& e) {
                // The end of the program cannot report it; the next start asks as a first start again.
                qCWarning(lcRecords) << "The first-start mark was not saved:" << e.Message();
            }
        }
    }
    // Must come last: the destructor closes the settings, and nothing registered above may refer
    // to them any more.
    TOptions::FreeSole();
}
