#pragma once
// TOptions: the per-user settings of TarvinCalendar in one ini file named after the program (TAppInfo::
// OptionsFile). Every setting is a getter that reads its key from the file each time, with the default the getter
// holds, and a setter that writes the key at once; nothing is cached. A file on a removable drive is held in
// memory instead and written by Save only when its text changed, so a stick is not written for nothing.
// One object serves the process (Sole), made by RegisterRecords and freed by FinalizeRecords.
//
// Encodings: Booleans "1"/"0" (any integer other than 0 reads true), integers and enumerations as decimal text
// (an ordinal outside the enumeration reads as the default), lead times as decimal text, dates as the whole day
// number (3000000 for none), times in the long time format, colours as colour text, fonts as font text with
// colour, GUIDs in braces. Text that does not read gives the default; nothing is reported.

#include "CalendarOptions.h"
#include "ContactTypes.h"
#include "EventTaskTypes.h"
#include "qxCheckForUpdatesOptions.h"
#include "qxClasses.h"
#include "qxDateTime.h"
#include "qxFontOptions.h"
#include "qxGraphics.h"
#include "qxIniFile.h"
#include "qxPasswordGeneratorOptions.h"

#include <QString>
#include <memory>

class QWidget;
class TRecentFileList;

// The reading direction of the editors.
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
// What the lunar calendar shows in the calendar views.
enum TShowLunarOption { sloOnlyShowLunar, sloOnlyShowZodiac, sloShowLunarAndZodiac };

// The tip of the day's settings.
class ITipsOptions {
public:
    virtual int CurrTipIndex() const = 0;
    virtual void SetCurrTipIndex(int AValue) = 0;
    virtual bool ShowTipsAtStartup() const = 0;
    virtual void SetShowTipsAtStartup(bool AValue) = 0;

protected:
    ~ITipsOptions() = default;
};

// Window state of stored bounds: 0 normal, 2 maximized.
constexpr int FormBoundsStateNormal = 0;
constexpr int FormBoundsStateMaximized = 2;

class TOptions : public TNoRefInterfacedObject,
                 public ICheckForUpdatesOptions,
                 public ITipsOptions,
                 public ICalendarOptions,
                 public IFontOptions {
public:
    static TOptions& Sole();
    // With false, the object if it exists, else null.
    static TOptions* Sole(bool ACreate);
    static void FreeSole();

    // The options file of TAppInfo (which copies an older version's files first), held in memory when it lies on
    // a removable drive, else written through.
    TOptions();
    // A given file, kept as asked.
    TOptions(const QString& AFileName, TIniMode AMode);
    // A file held in memory is saved first.
    ~TOptions() override;
    TOptions(const TOptions&) = delete;
    TOptions& operator=(const TOptions&) = delete;

    // The ini file; the rich-text edit defaults keep their section "RichViewEdit" in it.
    TqxIniFile& IniFile() const { return *FIniFile; }
    // Memory-held: writes the file when its text differs from the text read at opening. Written through: nothing
    // to do. Throws EInOutError when the file cannot be written.
    void Save();

    // General
    bool MinimizeToSystemTray() const;
    void SetMinimizeToSystemTray(bool AValue);
    bool MinimizeOnClose() const;
    void SetMinimizeOnClose(bool AValue);
    bool RequireLoginFromMinimum() const;
    void SetRequireLoginFromMinimum(bool AValue);
    bool AllowMultipleInstances() const;
    void SetAllowMultipleInstances(bool AValue);
    bool GetCheckForUpdatesAtStartup() const override;
    void SetCheckForUpdatesAtStartup(bool AValue) override;
    // Not set yet: today + 14 is stored and answered.
    TDateTime CheckForUpdatesNextDate() const;
    void SetCheckForUpdatesNextDate(TDateTime AValue);
    TDateTime CheckForNewsNextDate() const;
    void SetCheckForNewsNextDate(TDateTime AValue);
    TDateTime CheckForAdsNextDate() const;
    void SetCheckForAdsNextDate(TDateTime AValue);
    bool ShowBetaVersionPromptOnStartup() const;
    void SetShowBetaVersionPromptOnStartup(bool AValue);
    bool FirstTimeToUse() const;
    void SetFirstTimeToUse(bool AValue);
    // A folder ending with "/", made when missing, else the default folder. In the portable installation a
    // folder inside the program folder is stored relative to it.
    QString BackupPath() const;
    void SetBackupPath(const QString& AValue);
    bool AutoBackup() const;
    void SetAutoBackup(bool AValue);
    QString AutoBackupPath() const;
    void SetAutoBackupPath(const QString& AValue);
    TBiDiMode BiDiMode() const;
    void SetBiDiMode(TBiDiMode AValue);
    int RecentFilesMaxCount() const;
    void SetRecentFilesMaxCount(int AValue);
    bool RememberFilePassword() const;
    void SetRememberFilePassword(bool AValue);
    bool RememberServerPassword() const;
    void SetRememberServerPassword(bool AValue);
    QString ServerID() const;
    void SetServerID(const QString& AValue);
    float PortraitVirtualKeyboardHeight() const;
    void SetPortraitVirtualKeyboardHeight(float AValue);
    float PortraitVirtualKeyboardWidth() const;
    void SetPortraitVirtualKeyboardWidth(float AValue);
    float LandscapeVirtualKeyboardHeight() const;
    void SetLandscapeVirtualKeyboardHeight(float AValue);
    float LandscapeVirtualKeyboardWidth() const;
    void SetLandscapeVirtualKeyboardWidth(float AValue);
    // Whether the one-time install report of that software identifier has been sent.
    bool GetInstStatSuccess(const QString& ASoftwareID) const;
    void SetInstStatSuccess(const QString& ASoftwareID, bool AValue);
    // The marker files beside the program.
    bool PortableVersion() const;
    bool NetworkVersion() const;
    // The autostart entry of the desktop session, named after the product, starting the program with "/startup".
    bool RunOnWindowsStartup() const;
    void SetRunOnWindowsStartup(bool AValue);

    // View
    bool ShowToolbar() const;
    void SetShowToolbar(bool AValue);
    bool ShowStatusBar() const;
    void SetShowStatusBar(bool AValue);
    int NavBarWidth() const;
    void SetNavBarWidth(int AValue);
    int NavBarSplitterPosition() const;
    void SetNavBarSplitterPosition(int AValue);
    QString NavBarPanelIndexInfo() const;
    void SetNavBarPanelIndexInfo(const QString& AValue);
    QString NavBarPanelVisibleInfo() const;
    void SetNavBarPanelVisibleInfo(const QString& AValue);

    // Font: the texts, and the fonts made from them over the system font.
    QString FolderFontString() const;
    void SetFolderFontString(const QString& AValue);
    QString RecordListFontString() const;
    void SetRecordListFontString(const QString& AValue);
    QString RecordDetailsFontString() const;
    void SetRecordDetailsFontString(const QString& AValue);
    QString DefaultCommentFontString() const;
    void SetDefaultCommentFontString(const QString& AValue);
    QString DefaultNoteFontString() const;
    void SetDefaultNoteFontString(const QString& AValue);
    QString DefaultDiaryFontString() const;
    void SetDefaultDiaryFontString(const QString& AValue);
    QString ReminderListFontString() const;
    void SetReminderListFontString(const QString& AValue);
    QString CalendarFontString() const;
    void SetCalendarFontString(const QString& AValue);
    void GetFolderFont(TFont& AFont) const;
    void SetFolderFont(const TFont& AFont);
    void GetRecordListFont(TFont& AFont) const;
    void SetRecordListFont(const TFont& AFont);
    void GetRecordDetailsFont(TFont& AFont) const;
    void SetRecordDetailsFont(const TFont& AFont);
    void GetDefaultCommentFont(TFont& AFont) const;
    void SetDefaultCommentFont(const TFont& AFont);
    void GetDefaultNoteFont(TFont& AFont) const;
    void SetDefaultNoteFont(const TFont& AFont);
    void GetDefaultDiaryFont(TFont& AFont) const;
    void SetDefaultDiaryFont(const TFont& AFont);
    void GetReminderListFont(TFont& AFont) const;
    void SetReminderListFont(const TFont& AFont);
    // Without a stored font on an English user locale: Tahoma 8.
    void GetCalendarFont(TFont& AFont) const;
    void SetCalendarFont(const TFont& AFont);
    TFontSizeLevel FontSizeLevel() const override;
    void SetFontSizeLevel(TFontSizeLevel AValue) override;

    // Contact; the defaults marked regional come from TLocal at each read.
    TEnterContactNameKind EnterContactNameKind() const;
    void SetEnterContactNameKind(TEnterContactNameKind AValue);
    TEnterPartialNameOrder EnterPartialNameOrder() const;
    void SetEnterPartialNameOrder(TEnterPartialNameOrder AValue);
    TFullNameOrder DefaultFullNameOrder() const;
    void SetDefaultFullNameOrder(TFullNameOrder AValue);
    TFullNameOrder DefaultEngFullNameOrder() const;
    void SetDefaultEngFullNameOrder(TFullNameOrder AValue);
    TContactTitleOrder DefaultContactTitleOrder() const;
    void SetDefaultContactTitleOrder(TContactTitleOrder AValue);
    QString DefaultCountry() const;
    void SetDefaultCountry(const QString& AValue);
    TMailingAddressType DefaultMailingAddressType() const;
    void SetDefaultMailingAddressType(TMailingAddressType AValue);
    int DefaultRemindBirthdayBeforeDays() const;
    void SetDefaultRemindBirthdayBeforeDays(int AValue);
    int DefaultRemindAnniversaryBeforeDays() const;
    void SetDefaultRemindAnniversaryBeforeDays(int AValue);
    QString IM1Title() const;
    void SetIM1Title(const QString& AValue);
    QString IM2Title() const;
    void SetIM2Title(const QString& AValue);
    QString IM3Title() const;
    void SetIM3Title(const QString& AValue);
    QString IM4Title() const;
    void SetIM4Title(const QString& AValue);
    QString AbbrArithmeticGUIDString() const;
    void SetAbbrArithmeticGUIDString(const QString& AValue);
    QString SurnameManagerGUIDString() const;
    void SetSurnameManagerGUIDString(const QString& AValue);
    bool SupportsPHS() const;
    void SetSupportsPHS(bool AValue);
    QString EnterAddressOrder() const;
    void SetEnterAddressOrder(const QString& AValue);

    // Calendar
    int FirstDayOfWeek() const override;
    void SetFirstDayOfWeek(int AValue);
    // A stored 0 answers the system's rule.
    TFirstWeekOfYear FirstWeekOfYear() const override;
    void SetFirstWeekOfYear(TFirstWeekOfYear AValue);
    TDaysOfWeek Workdays() const override;
    void SetWorkdays(TDaysOfWeek AValue);
    TDaysOfWeek Workends() const override;
    void SetWorkends(TDaysOfWeek AValue);
    TDateTime WorkStart() const;
    void SetWorkStart(TDateTime AValue);
    TDateTime WorkFinish() const;
    void SetWorkFinish(TDateTime AValue);
    // The stored spare calendar counts only while the regional settings allow every calendar.
    bool HasSpareCalendar() const override;
    void SetHasSpareCalendar(bool AValue);
    QUuid SpareCalendarGUID() const override;
    void SetSpareCalendarGUID(const QUuid& AValue);
    TCalendar* SpareCalendar() const override;
    void SetSpareCalendar(const TCalendar* AValue);
    bool AllowUseAllCalendars() const override;
    TShowLunarOption ShowLunarOption() const;
    void SetShowLunarOption(TShowLunarOption AValue);
    bool ShowWelcomeInToday() const;
    void SetShowWelcomeInToday(bool AValue);
    // Within 0.1 .. 0.9.
    double TodayEventWidthPercent() const;
    void SetTodayEventWidthPercent(double AValue);

    // Events and tasks
    QString DefaultRemindSoundFile() const;
    // A file in the program's sound folder is stored by its name there.
    void SetDefaultRemindSoundFile(const QString& AValue);
    bool DefaultRemindEvent() const;
    void SetDefaultRemindEvent(bool AValue);
    qint64 DefaultRemindEventBeforeMinutes() const;
    void SetDefaultRemindEventBeforeMinutes(qint64 AValue);
    qint64 DefaultRemindAllDayEventBeforeMinutes() const;
    void SetDefaultRemindAllDayEventBeforeMinutes(qint64 AValue);
    TRemindType DefaultRemindTaskType() const;
    void SetDefaultRemindTaskType(TRemindType AValue);
    qint64 DefaultRemindTaskBeforeMinutes() const;
    void SetDefaultRemindTaskBeforeMinutes(qint64 AValue);
    bool DefaultRemindTaskBeforeStartTime() const;
    void SetDefaultRemindTaskBeforeStartTime(bool AValue);
    int ReminderSnoozeMinutes() const;
    void SetReminderSnoozeMinutes(int AValue);
    bool RemindersWindowAlwaysOnTop() const;
    void SetRemindersWindowAlwaysOnTop(bool AValue);

    // Switchable confirmations and prompts
    bool DeleteRecordConfirmation() const;
    void SetDeleteRecordConfirmation(bool AValue);
    bool DeleteRecordInEditFormConfirmation() const;
    void SetDeleteRecordInEditFormConfirmation(bool AValue);
    bool DeleteEventInCalendarConfirmation() const;
    void SetDeleteEventInCalendarConfirmation(bool AValue);
    bool DeleteEventInReminderConfirmation() const;
    void SetDeleteEventInReminderConfirmation(bool AValue);
    bool DeleteInStickyNoteFormConfirmation() const;
    void SetDeleteInStickyNoteFormConfirmation(bool AValue);
    bool CutRecordConfirmation() const;
    void SetCutRecordConfirmation(bool AValue);
    bool CutEventInCalendarConfirmation() const;
    void SetCutEventInCalendarConfirmation(bool AValue);
    bool DismissAllRemindersConfirmation() const;
    void SetDismissAllRemindersConfirmation(bool AValue);
    bool ChangeRecordLevelConfirmation() const;
    void SetChangeRecordLevelConfirmation(bool AValue);
    bool MinToTrayIconPrompt() const;
    void SetMinToTrayIconPrompt(bool AValue);
    bool RemoteAccessPrompt() const;
    void SetRemoteAccessPrompt(bool AValue);
    bool ChangeSYSDBAPasswordPrompt() const;
    void SetChangeSYSDBAPasswordPrompt(bool AValue);
    bool EncryptFileConfirmation() const;
    void SetEncryptFileConfirmation(bool AValue);
    // Every switchable confirmation asks again with its default.
    void RecoverAllActionConfirmation();

    // Desktop notes
    TColor DefaultStickyNoteBackColor() const;
    void SetDefaultStickyNoteBackColor(TColor AValue);
    QString DefaultStickyNoteFontString() const;
    void SetDefaultStickyNoteFontString(const QString& AValue);
    void GetDefaultStickyNoteFont(TFont& AFont) const;
    void SetDefaultStickyNoteFont(const TFont& AFont);

    // Tip of the day
    int CurrTipIndex() const override;
    void SetCurrTipIndex(int AValue) override;
    bool ShowTipsAtStartup() const override;
    void SetShowTipsAtStartup(bool AValue) override;

    // The password generator's settings, read and written as a whole.
    TqxPasswordGeneratorOptions PasswordGeneratorOptions() const;
    void SetPasswordGeneratorOptions(const TqxPasswordGeneratorOptions& AValue);

    // Recent data files: "MRU1".. (older files "File1"..), names inside the program's data folder (AppDataPath:
    // beside the program in the portable edition) stored relative to it.
    void LoadRecentFiles(TRecentFileList& ARecentFiles) const;
    void SaveRecentFiles(const TRecentFileList& ARecentFiles);
    QString GetRecentFile(int AIndex) const;

    // Window bounds by form class name: state (0 or 2), left, top, width, height. Without stored bounds (not
    // exactly five integers) the state is normal and the numbers -1.
    void GetFormBounds(const QString& AFormName, int& AWindowState, int& ALeft, int& ATop, int& AWidth,
                       int& AHeight) const;
    void SetFormBounds(const QString& AFormName, int AWindowState, int ALeft, int ATop, int AWidth, int AHeight);
    void SaveFormBoundsToOptions(const QWidget* AForm);
    // Stored bounds are kept at least a quarter on the desktop; a fixed-size form keeps its size. Without stored
    // bounds the main window takes 80 % of the work area, centred, maximized; other forms stay as designed.
    void LoadFormBoundsByOptions(QWidget* AForm) const;

private:
    QString ReadString(const QString& ASection, const QString& AKey, const QString& ADefault = {}) const;
    void WriteString(const QString& ASection, const QString& AKey, const QString& AValue);
    bool ReadBool(const QString& ASection, const QString& AKey, bool ADefault) const;
    void WriteBool(const QString& ASection, const QString& AKey, bool AValue);
    int ReadInteger(const QString& ASection, const QString& AKey, int ADefault) const;
    void WriteInteger(const QString& ASection, const QString& AKey, int AValue);
    // An ordinal of 0 .. ACount - 1, else the default.
    int ReadOrdinal(const QString& ASection, const QString& AKey, int ADefault, int ACount) const;
    qint64 ReadInt64(const QString& ASection, const QString& AKey, qint64 ADefault) const;
    void WriteInt64(const QString& ASection, const QString& AKey, qint64 AValue);
    TDateTime ReadDate(const QString& ASection, const QString& AKey) const;
    void WriteDate(const QString& ASection, const QString& AKey, TDateTime AValue);
    TDateTime ReadTime(const QString& ASection, const QString& AKey, TDateTime ADefault) const;
    void WriteTime(const QString& ASection, const QString& AKey, TDateTime AValue);
    float ReadSingle(const QString& ASection, const QString& AKey) const;
    void WriteSingle(const QString& ASection, const QString& AKey, float AValue);
    void ReadFont(const QString& AKey, TFont& AFont, const QString& ASection = QStringLiteral("Font")) const;
    void WriteFont(const QString& AKey, const TFont& AFont, const QString& ASection = QStringLiteral("Font"));
    QString ReadPath(const QString& AKey, const QString& ADefaultFolder, bool ACreateDefault) const;
    void WritePath(const QString& AKey, const QString& AValue);
    // The stored spare calendar text, empty while the regional settings do not allow every calendar.
    QString SpareCalendarText() const;

    std::unique_ptr<TqxIniFile> FIniFile;
    // The text read at opening, for a memory-held file.
    QString FOriginalText;
};

// The options' start-up step: makes TOptions::Sole and installs it where the calendar code, the password
// generator, the font sizes and the update checker look for their settings. The end step takes them back, clears
// FirstTimeToUse (saving when it was still set) and frees the object.
void RegisterOptions();
void UnregisterOptions();
