#pragma once
// The calendars of the open data file. Each row of T_Calendar is a TCalendar, which makes and owns the arithmetic
// of its kind; TCalendarMgr holds them for the open file, finds them by id or GUID, lists the calendars the user may
// choose and the festivals that exist, and serves the date controls as their calendar store.
//
// The rows come through ICalendarRowReader, so the manager is filled the same way from the data file's gateway and
// from a test. The data file tells the manager after every open (LoadCalendars) and before every close
// (ClearCalendars).

#include "CalendarArithmetic.h"
#include "qxCalendarStore.h"

#include <QList>
#include <memory>
#include <vector>

inline const QString CalendarTableName = QStringLiteral("T_Calendar");
inline const QString CalendarIDColumn = QStringLiteral("C_ID");
inline const QString CalendarGUIDColumn = QStringLiteral("C_CalendarGUID");
inline const QString CalendarIsGregorianColumn = QStringLiteral("C_IsGregorianCalendar");

// One row of T_Calendar.
struct TCalendarRow {
    int ID = 0;
    QString CalendarGUID;
    bool IsGregorianCalendar = false;
};

// Reads every row of T_Calendar, in table order.
class ICalendarRowReader {
public:
    virtual ~ICalendarRowReader() = default;
    virtual std::vector<TCalendarRow> ReadCalendarRows() = 0;
};

// The rows a new data file gets: one per built-in calendar kind, keys from 1, Gregorian first.
std::vector<TCalendarRow> DefaultCalendarRows();

class TCalendar {
public:
    explicit TCalendar(TCalendarRow ARow);

    int ID() const { return FRow.ID; }
    // The null GUID when the column holds no GUID in registry form.
    QUuid CalendarGUID() const;
    void SetCalendarGUID(const QUuid& AValue);
    bool IsGregorianCalendar() const { return FRow.IsGregorianCalendar; }
    void SetIsGregorianCalendar(bool AValue) { FRow.IsGregorianCalendar = AValue; }
    const TCalendarRow& Row() const { return FRow; }
    // The arithmetic's name; empty when the GUID names no calendar kind.
    QString Name() const;
    // Made on first use; none when the GUID names no calendar kind.
    TCalendarArithmetic* CalendarArithmetic() const;

private:
    TCalendarRow FRow;
    mutable std::unique_ptr<TCalendarArithmetic> FCalendarArithmetic;
    mutable bool FArithmeticMade = false;
};

struct TFestivalInfo {
    int FestivalIdentifier = 0;
    int CalendarID = 0;
    bool operator==(const TFestivalInfo&) const = default;
};

class TCalendarMgr : public IqxCalendarStore {
public:
    static TCalendarMgr* Sole(bool ACreate = true);
    static void Free();

    // Replaces the list with the rows read; the first Gregorian row is the Gregorian calendar.
    void LoadCalendars(ICalendarRowReader& AReader);
    void ClearCalendars();

    int Count() const { return int(FItems.size()); }
    TCalendar* GetCalendar(int AIndex) const;
    TCalendar* ItemByCalendarID(int ACalendarID) const;
    TCalendar* ItemByCalendarGUID(const QUuid& ACalendarGUID) const;
    TCalendar* GregorianCalendar() const { return FGregorianCalendar; }
    // -1 while no data file is open.
    int GregorianCalendarID() const;
    // The record the options name as spare calendar (never the Gregorian one), or none; read from the options on
    // every call, so a changed option is seen at once.
    TCalendar* SpareCalendar() const;

    // Gregorian, the spare calendar, then every other record when the options allow all calendars. With
    // AOnlyCalendarWithFestival only calendars that have festivals (Gregorian ones for the Gregorian record,
    // non-Gregorian ones for the others).
    QList<TCalendar*> GetActiveCalendars(bool AOnlyCalendarWithFestival) const;
    bool IsActiveCalendar(int ACalendarID) const;
    bool HasCalendarWithFestival() const;
    TCalendar* GetFirstCalendarWithFestival() const;
    // Every Gregorian festival of every active calendar, calendar by calendar.
    QList<TFestivalInfo> GetGregorianFestivals() const;
    bool HasGregorianFestival() const;

    QList<int> GetCalendarIDs(int AKind) override;
    QString GetCalendarName(int ACalendarID) override;
    int GetGregorianCalendarID() override;
    bool CalendarExists(int ACalendarID) override;
    TDateTime GetMinDate(int ACalendarID) override;
    TDateTime GetMaxDate(int ACalendarID) override;
    int ClearLeapInfoOfMonth(int ACalendarID, int AMonth) override;
    int MonthsOfYear(int ACalendarID, int AYear) override;
    bool ContainsMonth(int ACalendarID, int AYear, int AMonth) override;
    int MonthOfYearFromMonthIndex(int ACalendarID, int AYear, int AIndex) override;
    int MonthIndexOfYearFromMonth(int ACalendarID, int AYear, int AMonth) override;
    QString GetMonthName(int ACalendarID, int AYear, int AMonth) override;
    int DaysOfMonth(int ACalendarID, int AYear, int AMonth) override;
    QString GetDayName(int ACalendarID, int AYear, int AMonth, int ADay) override;
    TDateTime ToGregorian(int ACalendarID, int AYear, int AMonth, int ADay) override;
    void FromGregorian(int ACalendarID, TDateTime ADate, int& AYear, int& AMonth, int& ADay) override;
    QString GetShortDateName(int ACalendarID, TDateTime ADate) override;
    int GetYMDOrderKind(int ACalendarID) override;

private:
    TCalendarArithmetic* ArithmeticOf(int ACalendarID) const;

    std::vector<std::unique_ptr<TCalendar>> FItems;
    TCalendar* FGregorianCalendar = nullptr;
};

// Start-up registration: creates the manager and installs it as the date controls' calendar store.
void RegisterCalendarMgr();
// End of the program: uninstalls the store and frees the manager.
void UnregisterCalendarMgr();
