/*
 * Gathers helpers used across the product: the application title, locale settings, the lock state,
 * password encryption, file names, choice lists, SQL filters and priorities. What depends on the
 * open file, its login user or the per-file options is asked of TKdDataFileEnvironment at each
 * call, so results follow the file being opened or closed. The title shower and the lock flag are
 * the state held here, both in function-local statics. The filter functions take an existing
 * condition and return it unchanged or narrowed.
 */
#include "KdUtils.h"

#include "AppInfo.h"
#include "ImagesStore.h"
#include "InfoTypeMgr.h"
#include "KdDataFileEnvironment.h"
#include "KdDataMapperBase.h"
#include "KdDBFileBase.h"
#include "KdRSStore.h"
#include "Options.h"
#include "User.h"
#include "qxAES.h"
#include "qxDBUtils.h"
#include "qxException.h"
#include "qxForms.h"
#include "qxFormat.h"
#include "qxImagePicker.h"

#include <QFileInfo>
#include <QWidget>
#include <algorithm>

namespace {

std::function<void(const QString&)>& AppTitleShower()
{
    static std::function<void(const QString&)> shower;
    return shower;
}

// Letters and digits do not count, so the scan in SeparatorOf passes over the format's own
// letters.
bool IsDateTimeSeparator(QChar AC)
{
    return AC.isPunct() || AC.isSpace() || AC == QChar(0x00A0) || AC == QChar(0x2028) || AC == QChar(0x2029);
}

// The separator the format holds when it does not hold the current one; the current one otherwise.
QChar SeparatorOf(const QString& AFormat, QChar ACurrent)
{
    // With "dd.MM.yyyy" and a current "/", the loop below returns "."; with "M/d/yyyy" the "/"
    // stays. A format such as "yyyyMMdd" has no separator, so the current one is kept.
    if (AFormat.contains(ACurrent))
        return ACurrent;
    for (QChar c : AFormat)
        if (IsDateTimeSeparator(c))
            return c;
    return ACurrent;
}

QString UserPasswordKey()
{
    const QString key = TKdDataFileEnvironment::Current().UserPasswordCipherKey();
    // Raising here keeps a password from being encrypted or decrypted with an empty key.
    if (key.isEmpty())
        throw Exception(QStringLiteral("The key of the user-password cipher is not installed."));
    return key;
}

// The login user's per-file options of the network installation's privacy filters (off by default).
bool HideOtherUsersPrivateData()
{
    return TKdDataFileEnvironment::GeneralFileOption("HideOtherUsersPrivateData", false).toBool();
}

bool HideOtherUsersTasks() { return TKdDataFileEnvironment::GeneralFileOption("HideOtherUsersTasks", false).toBool(); }

// The localised name must match as a whole, in any case; the English word may stand anywhere in
// the text but must match in case.
bool ContainsWord(const QString& AStr, const QString& AName, const char* AWord)
{
    return AStr.compare(AName, Qt::CaseInsensitive) == 0 || AStr.contains(QLatin1String(AWord));
}

// Set by the main window when it locks the program; see AppLocked.
bool& LockedByMainWindow()
{
    static bool locked = false;
    return locked;
}

}  // namespace

namespace TKdUtils {

// Must be called again after the file or login user changes, since the title is composed only
// here. A local file gives its name without the folder, as in "diary.tcfw - " and the product
// name; a file on a server gives the login user's name and the data source instead.
void UpdateAppTitle()
{
    QString title = TAppInfo::ProductName();
    if (const TKdDBFileBase* file = TKdDataFileEnvironment::OpenFile()) {
        const QString& fileName = file->FilePathName();
        const QString& server = file->Server();
        const TUser* user = TKdDataFileEnvironment::LoginUser();
        const QString name =
            server.isEmpty() ? QFileInfo(fileName).fileName()
                             : TKdRSStore::Sole().Fmt(
                                   QStringLiteral("ConnectToServerInfoFmt"),
                                   {user ? user->Name() : QString(), TDBUtils::GenerateDataSource(server, fileName)});
        title = name + QStringLiteral(" - ") + title;
    }
    Application::SetTitle(title);
    // An installed shower takes over the display completely; only without one is the main form's
    // caption set directly.
    if (AppTitleShower())
        AppTitleShower()(title);
    else if (QWidget* mainForm = Application::MainForm())
        mainForm->setWindowTitle(title);
}

// Passing an empty function hands the display back to the main form.
void SetAppTitleShower(std::function<void(const QString&)> AShower) { AppTitleShower() = std::move(AShower); }

const std::function<void(const QString&)>& InstalledAppTitleShower() { return AppTitleShower(); }

void InitRuntimeSettings()
{
    // Null values of the class library's variants converted to 0 or an empty text; QVariant does so already.
    TFormatSettings& settings = FormatSettings();
    // The formats must already be in place, because each separator is derived from its short
    // format.
    settings.DateSeparator = SeparatorOf(settings.ShortDateFormat, settings.DateSeparator);
    settings.TimeSeparator = SeparatorOf(settings.ShortTimeFormat, settings.TimeSeparator);
    ApplyFirstDayOfWeek(TOptions::Sole().FirstDayOfWeek());
}

// A value outside 1 (Monday) to 7 (Sunday) leaves the present first day untouched.
void ApplyFirstDayOfWeek(int AValue)
{
    // The controls count the week from the locale's first day, kept as an ISO day number like the option.
    if (AValue >= 1 && AValue <= 7)
        FormatSettings().FirstDayOfWeek = AValue;
}

TqxConnectionBase& GetDBConn() { return KdConnection(); }

// The flag set by SetAppLocked is necessary but not sufficient. Both options, an open file and a
// password on that file are checked at every call, so the answer can turn false while the flag is
// still set.
bool AppLocked()
{
    if (!LockedByMainWindow())
        return false;
    const TOptions& options = TOptions::Sole();
    const TKdDBFileBase* file = TKdDataFileEnvironment::OpenFile();
    return options.MinimizeToSystemTray() && options.RequireLoginFromMinimum() && file && !file->Password().isEmpty();
}

void SetAppLocked(bool AValue) { LockedByMainWindow() = AValue; }

// DecryptPassword must keep the same key, key size and two flags as this call, or stored passwords
// could no longer be read. Both raise when the key is not installed.
QString EncryptPassword(const QString& APassword)
{
    QString result;
    EncryptString(APassword, UserPasswordKey(), aesKey128, result, true, true);
    return result;
}

QString DecryptPassword(const QString& APassword)
{
    QString result;
    DecryptString(APassword, UserPasswordKey(), aesKey128, result, true, true);
    return result;
}

void ExtractDataSource(const QString& ADataSource, QString& AServer, QString& ADatabaseFile, QString& AUsername,
                       QString& AUserPassword)
{
    TDBUtils::ExtractDataSource(ADataSource, AServer, ADatabaseFile);
    // Cleared before the early return, so a local file never leaves the caller with names from an
    // earlier call.
    AUsername.clear();
    AUserPassword.clear();
    if (AServer.isEmpty())
        return;
    // The hook receives the output variables themselves and may have written to them before
    // returning false, so they are cleared once more.
    if (!TKdDataFileEnvironment::Current().RememberedServerLogin(AServer, ADatabaseFile, AUsername, AUserPassword)) {
        AUsername.clear();
        AUserPassword.clear();
    }
}

// The suffix is joined without a second dot: ".tcfw" becomes ".tcfwbak", and the variant below
// drops the leading dot to give "tcfwbak".
QString GetDefaultBackupFileExt() { return TKdDataFileEnvironment::Current().DefaultFileExt() + QStringLiteral("bak"); }

QString GetDefaultBackupFileExtWithoutDot() { return GetDefaultBackupFileExt().mid(1); }

QString GetModuleName(TKdModuleKind AModule)
{
    switch (AModule) {
    case TKdModuleKind::mkDiary: return TKdRSStore::Sole().Get(QStringLiteral("DiaryModuleName"));
    case TKdModuleKind::mkNotes: return TKdRSStore::Sole().Get(QStringLiteral("Notes"));
    case TKdModuleKind::mkPasswordManager: return TKdRSStore::Sole().Get(QStringLiteral("Passwords"));
    }
    return {};
}

bool GetNavBarPanelActive(TNavBarPanelKind APanel)
{
    switch (APanel) {
    case TNavBarPanelKind::nbpkToday:
    case TNavBarPanelKind::nbpkCalendar:
    case TNavBarPanelKind::nbpkEvents:
    case TNavBarPanelKind::nbpkTasks:
    case TNavBarPanelKind::nbpkSearch:
    case TNavBarPanelKind::nbpkRecycleBin: return true;
    default: return false;
    }
}

bool KdDBFileExtMatches(const QString& AFileName)
{
    static const QStringList extensions = {QStringLiteral("kdf"), QStringLiteral("tff"), QStringLiteral("tab"),
                                           QStringLiteral("tcf"), QStringLiteral("trf"), QStringLiteral("ttd"),
                                           QStringLiteral("tdf"), QStringLiteral("tnf"), QStringLiteral("tsn"),
                                           QStringLiteral("tpm")};
    // The folder is removed first, so a dot in a folder name is not taken for the start of an
    // extension.
    const QString name = QFileInfo(AFileName).fileName();
    const qsizetype dot = name.lastIndexOf('.');
    // The part after the last dot is compared whole and in any case: "Notes.TDF" matches, while
    // "notes.tdf.bak", "notes.tcfw" and a name without a dot do not.
    return dot >= 0 && extensions.contains(name.mid(dot + 1), Qt::CaseInsensitive);
}

void FillInfoTypeIconList(TqxImageComboBoxProperties& AItems)
{
    AItems.Clear();
    const TInfoTypeMgr* types = TInfoTypeMgr::Sole(false);
    // Without a type manager the list stays empty, and types that have no class are left out. The
    // item's value is the type's key, not its position.
    for (int i = 0; types && i < types->Count(); ++i)
        if (const TInfoClass cls = types->GetInfoType(i)->InfoClass())
            AItems.AddItem(cls->InfoTypeName(), types->GetInfoType(i)->Key(), cls->ImageIndex());
}

void FillUserList(TqxImageComboBoxProperties& AProperties)
{
    constexpr int MaxDropDownRows = 10;
    // DisplayName exists only for sorting. It picks the full name, or the plain name where that is
    // empty, in upper case so that the order ignores case; the loop below makes the same choice
    // for the visible text, and the two must stay alike.
    IDataSetSourcePtr users = TUserGateway::FindActiveUsers(
        dstReader,
        QStringLiteral("C_ID,C_Name,C_FullName,"
                       "IIF(CHAR_LENGTH(C_FullName)>0,UPPER(C_FullName),UPPER(C_Name)) as DisplayName"),
        QStringLiteral("DisplayName"));
    AProperties.Clear();
    for (; !users->Eof(); users->Next()) {
        const QString fullName = users->FieldByName(QStringLiteral("C_FullName")).AsString();
        AProperties.AddItem(fullName.isEmpty() ? users->FieldByName(QStringLiteral("C_Name")).AsString() : fullName,
                            users->FieldByName(QStringLiteral("C_ID")).AsInteger(), -1);
    }
    // The list shows between 1 and 10 rows: no users give 1, 4 give 4 and 25 give 10.
    AProperties.SetDropDownRows(std::clamp(AProperties.Count(), 1, MaxDropDownRows));
}

// Narrows the condition only for a super user of the network version who has switched the option
// on; for anyone else it comes back unchanged. What remains are records last modified by that user
// and records not marked private.
QString ApplyHideOtherUsersPrivateDataFilter(const QString& ASourceFilter)
{
    const TUser* user = TKdDataFileEnvironment::LoginUser();
    if (!TOptions::Sole().NetworkVersion() || !user || !user->Super() || !HideOtherUsersPrivateData())
        return ASourceFilter;
    const QString falseLiteral = GetDBConn().BoolToSQL(false);
    // OpenFile() is not null here, because LoginUser() returns a user only while a file is open.
    const int userID = TKdDataFileEnvironment::OpenFile()->UserID();
    // This result holds a bare OR, so a caller joining it to another condition with AND has to put
    // it in parentheses.
    if (ASourceFilter.isEmpty())
        return Format(QStringLiteral("C_Modifier=%d OR C_Private=%s"), {userID, falseLiteral});
    // AND binds tighter than OR, so both sides are bracketed. Without that, a source of "A OR B"
    // would let every row matching A past the restriction.
    return Format(QStringLiteral("(%s) AND (C_Modifier=%d OR C_Private=%s)"), {ASourceFilter, userID, falseLiteral});
}

// Unlike the private-data filter, this one does not ask whether the user is a super user; the
// network version, an open file and the option are enough.
QString ApplyHideOtherUsersTasksFilter(const QString& ASourceFilter)
{
    const TKdDBFileBase* file = TKdDataFileEnvironment::OpenFile();
    if (!TOptions::Sole().NetworkVersion() || !file || !HideOtherUsersTasks())
        return ASourceFilter;
    if (ASourceFilter.isEmpty())
        return Format(QStringLiteral("C_Modifier=%d"), {file->UserID()});
    return Format(QStringLiteral("(%s) AND C_Modifier=%d"), {ASourceFilter, file->UserID()});
}

}  // namespace TKdUtils

TqxConnectionBase& GetCurrentConn() { return TKdUtils::GetDBConn(); }

namespace TPriorityUtils {

QString GetPriorityName(int APriority)
{
    // Indexed by the priority's number, so the order must follow TKdPriority from lowest to
    // highest.
    static const char* const keys[] = {"LowestPriorityName", "LowPriorityName", "NormalPriorityName",
                                       "HighPriorityName", "HighestPriorityName"};
    if (APriority < 0 || APriority > 4)
        return {};
    return TKdRSStore::Sole().Get(QLatin1String(keys[APriority]));
}

int GetPriorityImageIndex(int APriority)
{
    switch (APriority) {
    case int(TKdPriority::kdpLowest): return TImagesStore::ImageIndexOfLowestPriority();
    case int(TKdPriority::kdpLow): return TImagesStore::ImageIndexOfLowPriority();
    case int(TKdPriority::kdpNormal): return TImagesStore::ImageIndexOfNormalPriority();
    case int(TKdPriority::kdpHigh): return TImagesStore::ImageIndexOfHighPriority();
    case int(TKdPriority::kdpHighest): return TImagesStore::ImageIndexOfHighestPriority();
    }
    // No picture for a number outside the enumeration, for which GetPriorityName likewise returns
    // an empty text.
    return -1;
}

void FillPriorityList(TqxImageComboBoxProperties& AItems)
{
    AItems.Clear();
    // Counts through the enumeration, which must therefore stay without gaps between lowest and
    // highest.
    for (int priority = int(TKdPriority::kdpLowest); priority <= int(TKdPriority::kdpHighest); ++priority)
        AItems.AddItem(GetPriorityName(priority), priority, GetPriorityImageIndex(priority));
}

// Accepts the localised name or a text containing the English word, and falls back to normal for
// anything unrecognised, so it never reports a failure.
TKdPriority StrToPriority(const QString& AStr)
{
    // The longer words are tested before the shorter ones they contain: "Lowest" also contains
    // "Low" and "Highest" contains "High". With the order reversed, "Highest" would come back as
    // kdpHigh.
    if (ContainsWord(AStr, GetPriorityName(int(TKdPriority::kdpLowest)), "Lowest"))
        return TKdPriority::kdpLowest;
    if (ContainsWord(AStr, GetPriorityName(int(TKdPriority::kdpLow)), "Low"))
        return TKdPriority::kdpLow;
    if (ContainsWord(AStr, GetPriorityName(int(TKdPriority::kdpHighest)), "Highest"))
        return TKdPriority::kdpHighest;
    if (ContainsWord(AStr, GetPriorityName(int(TKdPriority::kdpHigh)), "High"))
        return TKdPriority::kdpHigh;
    return TKdPriority::kdpNormal;
}

}  // namespace TPriorityUtils
