#pragma once
// The calendars of the open data file. Each row of T_Calendar is a TCalendar record, which makes and owns the
// arithmetic of its kind; TCalendarMgr holds them for the open file, finds them by id or GUID, lists the calendars
// the user may choose and the festivals that exist, and serves the date controls as their calendar store.
//
// The manager reads the open file's rows through the data gateway (LoadCalendars()); any other set of rows with
// the same columns fills it the same way (LoadCalendars(rows)), which is how tests run without a database. The
// data file calls LoadCalendars() after every open and ClearCalendars() before every close.

#include "CalendarArithmetic.h"
#include "KdDataMapperBase.h"
#include "qxCalendarStore.h"
#include "qxDomainBase.h"

#include <QHash>
#include <QList>
#include <memory>
#include <vector>

inline const QString CalendarGUIDColumn = QStringLiteral("C_CalendarGUID");
inline const QString CalendarIsGregorianColumn = QStringLiteral("C_IsGregorianCalendar");

// One row of T_Calendar: the key is the calendar id that events, tasks and contacts refer to.
class TCalendar : public TDomainObject {
    QX_DOMAIN_OBJECT
public:
    // The null GUID when the column holds no GUID in registry form.
    QUuid CalendarGUID() const;
    void SetCalendarGUID(const QUuid& AValue);
    bool IsGregorianCalendar() const;
    void SetIsGregorianCalendar(bool AValue);
    // The arithmetic's name (the table has no name column); empty when the GUID names no calendar kind.
    QString GetName() const override;
    // Made on first use and again after the GUID changed; none when the GUID names no calendar kind.
    TCalendarArithmetic* CalendarArithmetic() const;

private:
    mutable std::unique_ptr<TCalendarArithmetic> FCalendarArithmetic;
    // The column text the arithmetic was made from.
    mutable QString FArithmeticGUIDText;
    mutable bool FArithmeticMade = false;
};

// Calendar records are read and written the product's default way; registered for TCalendar by RegisterRecords().
class TCalendarMapper : public TKdDataMapper {
protected:
    const std::type_info& OneStatementSaveClass() const override { return typeid(TCalendarMapper); }
};

// The rows a new data file gets, in memory: one per built-in calendar kind, keys from 1, Gregorian first.
IDataSetSourcePtr DefaultCalendarRows();
// Writes DefaultCalendarRows into the open file through the calendar mapper, keys as they are; a new file's first
// rows. The caller sets the table's generator past them.
void SaveDefaultCalendars();

struct TFestivalInfo {
    int FestivalIdentifier = 0;
    int CalendarID = 0;
    bool operator==(const TFestivalInfo&) const = default;
};

class TCalendarMgr : public IqxCalendarStore {
public:
    static TCalendarMgr* Sole(bool ACreate = true);
    static void Free();

    // Replaces the list with one record per row of T_Calendar of the open file, read through the data gateway
    // on the calling thread's connection (KdConnection).
    void LoadCalendars();
    // Replaces the list with one record per row of ARows from its current row on (columns as T_Calendar), each
    // over a copy of its row, in their order; the first Gregorian row is the Gregorian calendar. On an error the
    // list stays as it was.
    void LoadCalendars(IDataSetSource& ARows);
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

    std::vector<TDomainPtr<TCalendar>> FItems;
    // The records by their keys, as they were loaded (the first of a key wins): recurrence expansion asks for a
    // calendar on every step.
    QHash<int, TCalendar*> FItemsByID;
    TCalendar* FGregorianCalendar = nullptr;
};

// Start-up registration: creates the manager and installs it as the date controls' calendar store.
void RegisterCalendarMgr();
// End of the program: uninstalls the store and frees the manager.
void UnregisterCalendarMgr();
