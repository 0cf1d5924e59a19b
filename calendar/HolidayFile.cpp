/*
 * Turns the text rules of a holiday file into dated records that a caller can list, tick and
 * import. Parse reads the "Info" values, then runs the Gregorian, Lunar and Special sections in
 * that order, and each appends to the one THolidayFileInfo being built. The two calendar sections
 * resolve their rules through DateOfRule, while Easter rules take a path of their own, because
 * their date comes from a formula and not from a month and day. One base year serves all three
 * sections. A rule that cannot be resolved drops out alone and the rest of the file still loads.
 */
#include "HolidayFile.h"

#include "CalendarLog.h"
#include "CalendarMgr.h"
#include "DateHelper.h"
#include "GregorianCalendar.h"
#include "qxDateTime.h"
#include "qxException.h"
#include "qxFileUtils.h"
#include "qxLanguageIniFile.h"

#include <optional>

namespace {

// Both bounds are inclusive and are compared with the base year Parse works in, which is one less
// than the current year: in 2100 the rules are still resolved for 2099, in 2101 they are refused.
constexpr int EasterFirstYear = 1900;
constexpr int EasterLastYear = 2099;

// The fields are public so that the section functions below can fill them, while callers see only
// the interface. GetHolidayInfos returns the vector itself, not a copy, so ticks set through it
// stay in this object.
class THolidayFileInfo : public IHolidayFileInfo {
public:
    QString GetTitle() const override { return FTitle; }
    QString GetLocation() const override { return FLocation; }
    QStringList GetFolderPath() const override { return FFolderPath; }
    int GetLangID() const override { return FLangID; }
    std::vector<THolidayInfo>& GetHolidayInfos() override { return FHolidayInfos; }
    QStringList GetRefusedHolidays() const override { return FRefused; }

    QString FTitle;
    QString FLocation;
    QStringList FFolderPath;
    int FLangID = 0;
    std::vector<THolidayInfo> FHolidayInfos;
    QStringList FRefused;
};

// toInt gives 0 for text that is no number, so the optional is what tells a real 0 from a failure.
// Empty or overflowing text and text with trailing letters give nothing.
std::optional<int> Integer(const QString& AText)
{
    bool ok = false;
    const int value = AText.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// "Mon" .. "Sun" matched by the text's beginning, any case: 1 (Monday) to 7.
int WeekdayOf(const QString& AText)
{
    // Only the beginning counts, so "Monday" and "MON" both give 1. The result 0 means no weekday,
    // and DateOfRule refuses the rule then.
    static const char* const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (int i = 0; i < 7; ++i)
        if (AText.startsWith(QLatin1String(names[i]), Qt::CaseInsensitive))
            return i + 1;
    return 0;
}

// The date of a Gregorian or lunar rule in the year, in Gregorian terms, and its annual kind; nothing when the rule
// is no form of ours or the calendar has no such date.
std::optional<std::pair<TDateTime, TRecurrenceAnnuallyPattern>> DateOfRule(const QString& ARule,
                                                                           const TCalendarArithmetic& ACalendar,
                                                                           int AYear)
{
    const QStringList parts = ARule.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<int> month = Integer(parts[0].trimmed());
    // The upper limit leaves leap months out, so a rule cannot name a leap month of the lunar
    // calendar.
    if (!month || *month < 1 || *month > ACalendar.MonthCountExcludeLeapMonth())
        return std::nullopt;
    const QString day = parts[1].trimmed();
    try {
        // The first day of the month anchors the helper: rules counted from the month's end and
        // weekday rules are counted inside the month that holds this date.
        const TDateTime first = ACalendar.ToGregorian(AYear, *month, 1);
        const TDateHelper helper(first, &ACalendar);
        if (const std::optional<int> d = Integer(day)) {
            if (*d >= 1)
                return std::pair{ACalendar.ToGregorian(AYear, *month, *d), rapOneDayOfMonth};
            // The reverse index is positive, so the sign is turned: "12.-1" gives -1, then index
            // 1, the last day of December.
            if (*d <= -1)
                return std::pair{helper.GetDayOfMonthByReverseIndex(-*d), rapLastOneDayOfMonth};
            return std::nullopt;
        }
        // N and the weekday: split after the last digit.
        qsizetype split = day.size();
        // For "-1Mon" the loop walks back from 4 to 2, which leaves "-1" as the number and "Mon"
        // as the weekday. Without a digit it reaches 0, the number is empty and the rule is
        // refused.
        while (split > 0 && !day[split - 1].isDigit())
            --split;
        const std::optional<int> n = Integer(day.left(split));
        const int weekday = WeekdayOf(day.mid(split));
        if (!n || *n == 0 || weekday == 0)
            return std::nullopt;
        const TDateTime date = *n > 0 ? helper.GetWeekdayOfMonthByIndex(weekday, *n)
                                      : helper.GetWeekdayOfMonthByReverseIndex(weekday, -*n);
        if (TDateUtils::InvalidDateTime(date))
            return std::nullopt;
        return std::pair{date, *n > 0 ? rapOneWeekOfMonth : rapLastWeekOfMonth};
    } catch (const Exception& e) {
        // A calendar or helper that throws counts as "no such date", so one bad rule does not end
        // the reading of the file.
        qCDebug(lcCalendar) << "Holiday date" << ARule << "does not exist:" << e.Message();
        return std::nullopt;
    }
}

// Every value of the section as (rule, name) pairs; a value with an odd count of items is left out whole.
QList<std::pair<QString, QString>> PairsOf(const TqxIniFile& AFile, const QString& ASection)
{
    QList<std::pair<QString, QString>> pairs;
    // The keys serve only to fetch the values and are not kept. Each comma separates items, so a
    // holiday name cannot contain one. An empty value splits into one empty item and is left out
    // as odd.
    for (const QString& key : AFile.ReadSection(ASection)) {
        const QStringList items = AFile.ReadString(ASection, key).split(QLatin1Char(','));
        if (items.size() % 2 != 0)
            continue;
        for (qsizetype i = 0; i + 1 < items.size(); i += 2)
            pairs.append({items[i].trimmed(), items[i + 1].trimmed()});
    }
    return pairs;
}

void AddCalendarSection(THolidayFileInfo& AInfo, const TqxIniFile& AFile, const QString& ASection,
                        const TCalendar* ACalendar, int AYear)
{
    // Without the calendar or its arithmetic no rule can be resolved, so the whole section is
    // skipped.
    if (!ACalendar || !ACalendar->CalendarArithmetic())
        return;
    for (const auto& [rule, name] : PairsOf(AFile, ASection))
        if (const auto date = DateOfRule(rule, *ACalendar->CalendarArithmetic(), AYear)) {
            THolidayInfo holiday;
            holiday.HolidayName = name;
            holiday.RecurrencePattern = rpAnnually;
            holiday.RecurrenceStartDate = date->first;
            holiday.CalendarID = ACalendar->Key();
            holiday.AnnuallyPattern = date->second;
            AInfo.FHolidayInfos.push_back(holiday);
        }
}

void AddSpecialSection(THolidayFileInfo& AInfo, const TqxIniFile& AFile, const TCalendar* AGregorian, int AYear)
{
    for (const auto& [rule, name] : PairsOf(AFile, QStringLiteral("Special"))) {
        if (!rule.startsWith(QLatin1String("Easter"), Qt::CaseInsensitive))
            continue;
        // The offset is what follows the six letters of "Easter": "Easter-2" gives -2, "Easter"
        // alone gives 0, and "Easter Monday" is no number and is skipped.
        const QString offsetText = rule.mid(6).trimmed();
        const std::optional<int> offset = offsetText.isEmpty() ? 0 : Integer(offsetText);
        if (!offset)
            continue;
        // The formula of Easter holds for these years only; another year would give a wrong date silently.
        if (AYear < EasterFirstYear || AYear > EasterLastYear) {
            AInfo.FRefused << name;
            continue;
        }
        THolidayInfo holiday;
        holiday.HolidayName = name;
        // Easter moves from year to year, so the record carries the festival identifier instead of
        // an annual rule. The offset has no field of its own and is present only in the start
        // date.
        holiday.RecurrencePattern = rpRegular;
        holiday.RecurrenceStartDate = TEasterCalc::Calc(AYear) + *offset;
        holiday.CalendarID = AGregorian ? AGregorian->Key() : 0;
        holiday.AnnuallyPattern = rapOneDayOfMonth;
        holiday.FestivalIdentifier = TGregorianCalendar::EasterFestivalIdentifier;
        AInfo.FHolidayInfos.push_back(holiday);
    }
}

}  // namespace

namespace THolidayFileParser {

IHolidayFileInfoPtr Parse(const QString& AFile)
{
    // Two owners: the ini file's destructor is not virtual, so the UTF-8 file must be freed as itself.
    std::unique_ptr<TUTF8IniFile> utf8File;
    std::unique_ptr<TqxIniFile> ansiFile;
    if (TFileUtils::IsUTF8File(AFile))
        utf8File = std::make_unique<TUTF8IniFile>(AFile);
    else
        ansiFile = std::make_unique<TqxIniFile>(AFile);  // text that is no UTF-8 reads in the ANSI code page
    // A plain view of whichever file was made; the two smart pointers above keep the ownership.
    TqxIniFile* file = utf8File ? static_cast<TqxIniFile*>(utf8File.get()) : ansiFile.get();
    auto info = std::make_shared<THolidayFileInfo>();
    const QString infoSection = QStringLiteral("Info");
    info->FTitle = file->ReadString(infoSection, QStringLiteral("Title"));
    info->FLocation = file->ReadString(infoSection, QStringLiteral("Location"));
    info->FFolderPath =
        file->ReadString(infoSection, QStringLiteral("Folder")).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    info->FLangID = file->ReadInteger(infoSection, QStringLiteral("LangID"), 0);

    // A rule must have a date in this year to be kept. Read in 2025, "12.25" starts on 25 December
    // 2024.
    const int year = YearOf(Now()) - 1;
    const TCalendarMgr& calendars = *TCalendarMgr::Sole();
    const TCalendar* gregorian = calendars.ItemByCalendarGUID(GregorianCalendarGUID);
    AddCalendarSection(*info, *file, QStringLiteral("Gregorian"), gregorian, year);
    AddCalendarSection(*info, *file, QStringLiteral("Lunar"), calendars.ItemByCalendarGUID(LunarCalendarGUID), year);
    AddSpecialSection(*info, *file, gregorian, year);
    return info;
}

}  // namespace THolidayFileParser
