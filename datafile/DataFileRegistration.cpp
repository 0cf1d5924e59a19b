#include "DataFileRegistration.h"

#include "AccessDBFileUpgrader.h"
#include "CalendarArithmetic.h"
#include "ConnectToServerForm.h"
#include "CustomFieldManager.h"
#include "FileRepairForm.h"
#include "Kd3FirebirdDBFileUpgrader.h"
#include "Kd2AccessDBFile.h"
#include "Kd5FirebirdDBFile.h"
#include "KdDBFileEncryption.h"
#include "KdDBFileMgr.h"
#include "KdDBFileUpgrader.h"
#include "KdDataFileEnvironment.h"
#include "KdModulePasswords.h"
#include "KdRememberedPasswordManager.h"
#include "KdSerializedPasswordsManager.h"
#include "LocalServerSetup.h"
#include "PasswordObject.h"
#include "DataFileLog.h"
#include "Event.h"
#include "EventTaskUtils.h"
#include "RecurrencePattern.h"
#include "StickyNote.h"
#include "qxDateUtils.h"
#include "qxFIBDB.h"
#include "qxTarvinSoftwareOptions.h"
#include "qxValueUtils.h"

namespace {

// A column of an older file's row by upper-case name; ADefault for NULL or a missing column.
int IntOf(const QHash<QString, QVariant>& ARow, const char* AColumn, int ADefault)
{
    const QVariant value = ARow.value(QString::fromLatin1(AColumn));
    return value.isNull() ? ADefault : value.toInt();
}

TDateTime DateTimeOf(const QHash<QString, QVariant>& ARow, const char* AColumn)
{
    const QVariant value = ARow.value(QString::fromLatin1(AColumn));
    return value.isNull() ? TDateUtils::NullDateTime : VarToDateTime(value);
}

// A stored enumeration value; AFallback for one outside the enumeration, so a damaged row reads as a plain one.
template <class E>
E EnumOf(int AValue, E ALast, E AFallback)
{
    return AValue >= 0 && AValue <= int(ALast) ? E(AValue) : AFallback;
}

// The recurrence of an event row of an older file, counting months and years in the calendar of its GUID (the new
// file's calendar manager is not open while it is upgraded).
class TUpgradedEventRecurrence : public TRecurrenceInfo {
public:
    TUpgradedEventRecurrence(const QHash<QString, QVariant>& AEvent, const QString& ACalendarGUID)
        : FCalendar(TCalendarArithmeticFactory::CreateCalendarArithmetic(ACalendarGUID))
    {
        const TDateTime start = DateTimeOf(AEvent, "C_STARTTIME");
        const TDateTime end = DateTimeOf(AEvent, "C_ENDTIME");
        const TRecurrencePattern pattern = EnumOf(IntOf(AEvent, "C_RECURRENCEPATTERN", rpOnce), rpRegular, rpOnce);
        SetRecurrencePattern(pattern);
        SetBeginTime(TDateUtils::InvalidDateTime(start) ? 0 : TDateUtils::TimeOf(TEventTaskUtils::WholeSeconds(start)));
        SetDurationMinutes(TEventTaskUtils::GetDurationMinutes(start, end));
        SetRecurrenceRangeType(
            EnumOf(IntOf(AEvent, "C_RECURRENCERANGETYPE", rrtNoEndDate), rrtEndByTimes, rrtNoEndDate));
        const TDateTime first = DateTimeOf(AEvent, "C_RECURRENCESTARTDATE");
        const TDateTime last = DateTimeOf(AEvent, "C_RECURRENCEENDDATE");
        SetRecurrenceStartDate(TDateUtils::InvalidDate(first) ? first : TDateUtils::DateOf(first));
        SetRecurrenceEndDate(TDateUtils::InvalidDate(last) ? last : TDateUtils::DateOf(last));
        // A NULL column keeps the description's default.
        SetRecurrenceTimes(IntOf(AEvent, "C_RECURRENCETIMES", RecurrenceTimes()));
        SetRecurrenceFrequency(IntOf(AEvent, "C_RECURRENCEFREQUENCY", RecurrenceFrequency()));
        SetWorkdays(TDaysOfWeek::FromByte(std::uint8_t(IntOf(AEvent, "C_WORKDAYS", Workdays().ToByte()))));
        SetFirstDayOfWeek(IntOf(AEvent, "C_FIRSTDAYOFWEEK", FirstDayOfWeek()));
        SetFestivalIdentifier(IntOf(AEvent, "C_RECURRENCEFESTIVALIDENTIFIER", -1));
        const int sub = IntOf(AEvent, "C_RECURRENCESUBPATTERN", 0);
        switch (pattern) {
        case rpDaily: SetDailyPattern(EnumOf(sub, rdpEveryWorkend, rdpEveryDay)); break;
        case rpWeekly: SetWeeklyPattern(TDaysOfWeek::FromByte(std::uint8_t(sub))); break;
        case rpMonthly: SetMonthlyPattern(EnumOf(sub, rmpLastWeek, rmpOneDay)); break;
        case rpAnnually: SetAnnuallyPattern(EnumOf(sub, rapLastWeekOfMonth, rapOneDayOfMonth)); break;
        default: break;
        }
    }
    TCalendarArithmetic* CalendarArithmetic() const override { return FCalendar.get(); }

private:
    std::unique_ptr<TCalendarArithmetic> FCalendar;
};

// The next occurrence of an upgraded recurring event that was not deleted, in whole seconds as occurrences are
// named.
std::optional<TDateTime> NextUpgradedOccurrence(const QHash<QString, QVariant>& AEvent, const QString& ACalendarGUID,
                                                TDateTime ANotBefore, bool AAfter)
{
    constexpr int maxDeletedSkipped = 1000;
    const TUpgradedEventRecurrence recurrence(AEvent, ACalendarGUID);
    const std::unique_ptr<TRecurrencePatternBase> pattern =
        TRecurrencePatternFactory::CreateRecurrencePattern(&recurrence);
    if (!pattern)
        return std::nullopt;
    const TDeletedEventItems deleted(AEvent.value(QStringLiteral("C_DELETEDEVENTITEMS")).toString());
    TDateTime from = ANotBefore;
    bool after = AAfter;
    for (int i = 0; i <= maxDeletedSkipped; ++i) {
        const TDateTime due = after ? pattern->GetNextDueDate(from) : pattern->GetThisOrNextDueDate(from);
        if (TDateUtils::InvalidDate(due))
            return std::nullopt;
        const TDateTime occurrence =
            TEventTaskUtils::WholeSeconds(TDateUtils::MergeDateTime(due, recurrence.BeginTime()));
        if (!deleted.ItemDeleted(occurrence))
            return occurrence;
        from = occurrence;
        after = true;
    }
    return std::nullopt;
}

// A desktop note's look and window bounds from the columns an older file kept them in, as the settings texts.
// Columns the row lacks keep the default look; an older note had neither a gradient nor transparency.
QPair<QString, QString> UpgradedStickyNoteSettings(const QHash<QString, QVariant>& ANote)
{
    TStickyNoteSettings settings(TStickyNoteSettings::GetDefaultStickyNoteSettings());
    settings.SetFormUseGradientBackground(false);
    settings.SetFormTransparency(0);
    for (const char* property :
         {"FontCharset", "FontColor", "FontHeight", "FontName", "FontPitch", "FontSize", "FontStyle", "BackColor"}) {
        const QVariant value = ANote.value(QStringLiteral("C_") + QString::fromLatin1(property).toUpper());
        if (!value.isNull() && !settings.setProperty(property, value))
            qCWarning(lcDataFile) << "A desktop note's" << property << "does not read:" << value
                                  << "- the default kept";
    }
    TStickyNoteFormBounds bounds(nullptr);
    const auto bound = [&ANote](const char* AColumn, int ADefault) { return IntOf(ANote, AColumn, ADefault); };
    bounds.SetLeft(bound("C_FORMLEFT", bounds.Left()));
    bounds.SetTop(bound("C_FORMTOP", bounds.Top()));
    bounds.SetWidth(bound("C_FORMWIDTH", bounds.Width()));
    bounds.SetHeight(bound("C_FORMHEIGHT", bounds.Height()));
    return {settings.AsString(), bounds.AsString()};
}

}  // namespace

void RegisterDataFile()
{
    TKdDBFileBase::RegisterSoleClass<TKd5FirebirdDBFile>();
    TKdDataFileEnvironment environment;
    environment.DefaultFileExt = [] { return QString::fromLatin1(TKd5FirebirdDBFile::DefaultFileExt); };
    environment.UserPasswordCipherKey = &TKdFirebirdDBFile::UserPasswordCipherKey;
    TKdDataFileEnvironment::Set(std::move(environment));
    RegisterRememberedPasswordManager();
    RegisterKdDBFileEncryption();
    TKdDBFileBase::Hooks().AutoBackupFile = &TKdDBFileMgr::AutoBackup;
    TKdDBFileMgr::Seams().FileRepairWizard = [](const QString& AFile, const QString& APassword) {
        QString password = APassword;
        return TFileRepairForm::Execute(AFile, password, nullptr);
    };
    // The server's installation-default administrator password is a setting of the shared options.
    TqxFIBConnection::SetDefaultAdminPassword(TTwOptions::Sole().DefaultSYSDBAPassword());
    // Made now, so they hear of every open.
    TKdModulePasswords3X::Sole();
    TKdSerializedPasswordsManager::Sole();
    TKdDBFileMgr::Seams().ConnectToServerDialog = &TConnectToServerForm::Execute;
    TKdFirebirdDBFile::FirebirdHooks().SetUpLocalServer = &TLocalServerSetup::Run;
    TKdFirebirdDBFile::FirebirdHooks().ReEncipherRecordSecrets = &TPasswordDataSetConverter::ReEncipherRecordSecrets;
    // An upgraded file's contact custom fields go through the custom-field manager, which also shows their columns
    // in the privacy view.
    TKd3FirebirdDBFileUpgrader::Hooks().AddContactCustomFields = [](TqxConnectionBase& AConn,
                                                                    const QStringList& ATitles) {
        constexpr int contactInfoTypeID = 1;
        TCustomFieldManager fields(&AConn);
        for (const QString& title : ATitles)
            fields.Add(contactInfoTypeID, title, cftText);
    };
    // An upgraded Access file's desktop notes keep their look, and its recurring events get their reminder rows.
    TAccessDBFileUpgrader::Hooks().StickyNoteSettings = &UpgradedStickyNoteSettings;
    TAccessDBFileUpgrader::Hooks().NextOccurrence = &NextUpgradedOccurrence;
    // The generations the upgrade driver opens, and the open road's upgrade seams.
    using G = TKdDBFileGeneration;
    TKdDBFileUpgrader::RegisterDBFileClass(G::Access1, [] { return std::make_unique<TKdAccessDBFile>(); });
    TKdDBFileUpgrader::RegisterDBFileClass(G::Access2, [] { return std::make_unique<TKd2AccessDBFile>(); });
    TKdDBFileUpgrader::RegisterDBFileClass(G::Firebird3, [] { return std::make_unique<TKdFirebirdDBFile>(); });
    TKdDBFileUpgrader::RegisterDBFileClass(G::Current, [] { return std::make_unique<TKd5FirebirdDBFile>(); });
    TKdDBFileMgrSeams& seams = TKdDBFileMgr::Seams();
    seams.IsCurrentGenerationFile = [](const QString& AFile) {
        return TKdDBFileUpgrader::AutoDetectFileType(AFile) == G::Current;
    };
    seams.UpgradeFile = [](const QString& AFile) { return TKdDBFileUpgrader::Upgrade(AFile); };
    seams.KdDBFileFilter = &TKdDBFileUpgrader::GetKdDBFileFilter;
    seams.AdjustNewFileName = &TKdDBFileUpgrader::AdjustNewFileName;
    // The repairer's test open of a legacy copy goes through the Access connection, in repair mode: a copy whose
    // check record is missing or damaged still counts as opened. The copy's name does not tell its generation: a
    // second-generation file object finds a first-generation file older than itself, and the first generation's
    // object then opens it.
    TKdDBFileRepairer::TestOpen() = [](const QString& AFile, const QString& APassword) {
        for (const G generation : {G::Access2, G::Access1}) {
            std::unique_ptr<TKdDBFileBase> file = TKdDBFileUpgrader::CreateDBFile(generation);
            file->SetRepairMode(true);
            file->SetExclusive(false);
            try {
                file->Open(AFile, APassword);
                file->TempClose();
                return TFileRepairResult::frrSuccess;
            } catch (const EqxDBInvalidPassword&) {
                return TFileRepairResult::frrInvalidPassword;
            } catch (const EKdDBFileCannotUpgrade&) {
                continue;
            } catch (const Exception& AError) {
                qCWarning(lcDataFile) << "A copy of the repair does not open:" << AError.Message();
                return TFileRepairResult::frrFailure;
            }
        }
        return TFileRepairResult::frrFailure;
    };
}

void FinalizeDataFile()
{
    // The file closes while the record layer's hooks still stand.
    TKdDBFileBase::FreeSole();
    TKdDBFileMgrSeams& seams = TKdDBFileMgr::Seams();
    seams.IsCurrentGenerationFile = {};
    seams.UpgradeFile = {};
    seams.KdDBFileFilter = {};
    seams.AdjustNewFileName = {};
    TKdDBFileRepairer::TestOpen() = {};
    TKdSerializedPasswordsManager::FreeSole();
    TKdModulePasswords3X::FreeSole();
    UnregisterKdDBFileEncryption();
    TKdDBFileBase::Hooks().AutoBackupFile = nullptr;
    TKdDBFileMgr::Seams().FileRepairWizard = nullptr;
    UnregisterRememberedPasswordManager();
    TKdDBFileMgr::Seams().ConnectToServerDialog = nullptr;
    TKdFirebirdDBFile::FirebirdHooks().SetUpLocalServer = nullptr;
    TKdFirebirdDBFile::FirebirdHooks().ReEncipherRecordSecrets = nullptr;
    TKd3FirebirdDBFileUpgrader::Hooks().AddContactCustomFields = nullptr;
    TAccessDBFileUpgrader::Hooks().StickyNoteSettings = nullptr;
    TAccessDBFileUpgrader::Hooks().NextOccurrence = nullptr;
    TKdDataFileEnvironment::Reset();
}
