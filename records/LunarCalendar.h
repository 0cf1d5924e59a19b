#pragma once
// The Chinese lunisolar calendar for the lunar years 1901-2050 (Gregorian 1901-02-19 .. 2051-02-10), from the
// built-in tables of month lengths, leap months and solar terms (LunarTables.h). Its festivals are the 24 solar
// terms, which have Gregorian dates. The names of months, days, stems, branches and animals are process-wide texts
// with built-in Simplified Chinese defaults; a lunar name file (.lc) beside a language file replaces them.

#include "CalendarArithmetic.h"

#include "qxMultiLang.h"

#include <QStringList>

// The process-wide name texts of the lunar calendar.
struct TLunarCalendarNames {
    QStringList Months;     // 12, by month number
    QStringList DayDigits;  // 10, for 1..10
    QStringList JieQi;      // 24 solar terms, by festival identifier
    QStringList TianGan;    // 10 heavenly stems
    QStringList DiZhi;      // 12 earthly branches
    QStringList ShengXiao;  // 12 zodiac animals, the rat first
    QString CalendarName;
    QString MonthNameFmt;
    QString LeapMonthNameFmt;
    QString Day20;
    QString Day30;
    QString Day1To10Fmt;
    QString Day11To19Fmt;
    QString Day21To29Fmt;
    QString YearNameFmt;
    QString MonthDayFmt;
    QString YearMonthDayFmt;
    QString TianGanDiZhiShengXiaoFmt;

    static TLunarCalendarNames Defaults();
    // Section "LunarCalendar" of a UTF-8 ini file; a missing key gives the empty text.
    static TLunarCalendarNames FromFile(const QString& AFileName);
};

class TLunarCalendar : public TCalendarArithmetic {
public:
    static constexpr int FirstYear = 1901;
    static constexpr int LastYear = 2050;
    static constexpr int SolarTermCount = 24;

    // The name texts every lunar calendar uses; they start as the built-in defaults.
    static const TLunarCalendarNames& Names();
    static void SetNames(const TLunarCalendarNames& ANames);

    // The leap month of a year (0 for none, and for years outside the table).
    static int LeapMonthOfYear(int AYear);
    // Heavenly stem and earthly branch of a day; empty before 1899-12-30.
    static QString GetDayChineseEra(TDateTime ADate);

    using TCalendarArithmetic::FestivalDayOfYear;
    using TCalendarArithmetic::FestivalSupportsMaxDate;
    using TCalendarArithmetic::FestivalSupportsMinDate;
    using TCalendarArithmetic::FromGregorian;
    using TCalendarArithmetic::GetDayName;
    using TCalendarArithmetic::GetLongDateName;
    using TCalendarArithmetic::GetMonthName;
    using TCalendarArithmetic::GetShortDateName;
    using TCalendarArithmetic::SupportsMaxDate;
    using TCalendarArithmetic::SupportsMinDate;
    using TCalendarArithmetic::ToGregorian;

    QUuid GetCalendarGUID() const override;
    QString GetCalendarName() const override;
    bool IsGregorianCalendar() const override;
    void SupportsMinDate(int& AYear, int& AMonth, int& ADay) const override;
    void SupportsMaxDate(int& AYear, int& AMonth, int& ADay) const override;
    int MonthCountExcludeLeapMonth() const override;
    int MaxDaysPerMonth() const override;
    int MaxDaysOfMonth(int AMonth) const override;
    QList<int> GetFestivalIdentifiers() const override;
    bool IsGregorianFestival(int AFestivalIdentifier) const override;
    QString GetFestivalName(int AFestivalIdentifier) const override;
    void FestivalSupportsMinDate(int AFestivalIdentifier, int& AYear, int& AMonth, int& ADay) const override;
    void FestivalSupportsMaxDate(int AFestivalIdentifier, int& AYear, int& AMonth, int& ADay) const override;
    bool FestivalDayOfYear(int AYear, int AFestivalIdentifier, int& AMonth, int& ADay) const override;
    // Outside the table years: 12 months of no days.
    int MonthsOfYear(int AYear) const override;
    int DaysOfMonth(int AYear, int AMonth) const override;
    int MonthOfYearFromMonthIndex(int AYear, TMonthIndex AMonthIndex) const override;
    TMonthIndex MonthIndexOfYearFromMonth(int AYear, int AMonth) const override;
    bool ContainsMonth(int AYear, int AMonth) const override;
    // On day numbers, without the Gregorian date between; they raise as the forms below do.
    TDateTime ToGregorian(int AYear, int AMonth, int ADay) const override;
    void FromGregorian(TDateTime ADate, int& AYear, int& AMonth, int& ADay) const override;
    // Both raise EConvertError outside the table years and for a lunar date that does not exist.
    void ToGregorian(int AYear, int AMonth, int ADay, int& AGregorianYear, int& AGregorianMonth,
                     int& AGregorianDay) const override;
    void FromGregorian(int AGregorianYear, int AGregorianMonth, int AGregorianDay, int& AYear, int& AMonth,
                       int& ADay) const override;
    QString GetMonthName(int AMonth) const override;
    QString GetShortDateName(int AYear, int AMonth, int ADay) const override;
    QString GetLongDateName(int AYear, int AMonth, int ADay, bool AUseTraditional) const override;
    QString AppendCalendarNameOnDateName(const QString& ADateName) const override;
    QString GetDayName(int AYear, int AMonth, int ADay, TGetDayNameOptions AOptions) const override;
    TCalendarYMDOrderKind GetYMDOrderKind() const override;
    TDateTime SupportsMinDate() const override;
    TDateTime SupportsMaxDate() const override;
    // The null date outside the supported range, before or after the step; the time of day is dropped.
    TDateTime IncMonth(TDateTime AValue, int ANumberOfMonths) const override;
    TDateTime IncYear(TDateTime AValue, int ANumberOfYears) const override;
    int MonthsBetween(TDateTime ANow, TDateTime AThen) const override;

private:
    QString DayNameOf(int ADay) const;
};

// The language the user interface switched to, as the lunar names need it.
struct TLunarLanguageState {
    bool IsEnglish = true;
    bool IsSimplChinese = false;
    QString LunarNameFile;  // the language folder, the language file's name with the extension ".lc"
};

// Reloads the lunar names when the user-interface language changes: registered with the language manager while
// it lives.
class TLunarCalendarLangChangedListener : public IAppLanguageChangedListener {
public:
    TLunarCalendarLangChangedListener();
    virtual ~TLunarCalendarLangChangedListener();
    TLunarCalendarLangChangedListener(const TLunarCalendarLangChangedListener&) = delete;
    TLunarCalendarLangChangedListener& operator=(const TLunarCalendarLangChangedListener&) = delete;

    static TLunarCalendarLangChangedListener* Sole(bool ACreate = true);
    static void Free();

    // Asks the language manager which language is current and reloads the names from its ".lc" file.
    void AppLanguageChanged() override;
    // Nothing for English, nor for Simplified Chinese after Simplified Chinese; else the names of the file when
    // it exists.
    void LanguageChanged(const TLunarLanguageState& AState);
    bool CurrIsSimplChineseLanguage() const { return FCurrIsSimplChineseLanguage; }

private:
    bool FCurrIsSimplChineseLanguage = true;
};

// Start-up registration: default names, the listener, and the lunar kind in the calendar registry.
void RegisterLunarCalendar();
// End of the program: frees the listener and puts the default names back.
void UnregisterLunarCalendar();
