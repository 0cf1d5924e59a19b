/*
 * Holds the calendars of the open data file as records and answers date questions by calendar id.
 * When the sole file opens, the observer has the rows loaded into FItems, which owns the records;
 * FItemsByID and FGregorianCalendar only point into it, and closing the file clears all three. A
 * question by id goes through ArithmeticOf to the arithmetic the record makes from its GUID column
 * and keeps. Which calendars are active also depends on the calendar options, read again on each
 * call. Registration connects the manager to the file events and the calendar store getter, and
 * unregistration takes this apart before freeing it.
 */
#include "CalendarMgr.h"

#include "CalendarOptions.h"
#include "KdDBFileBase.h"
#include "qxDataGateway.h"
#include "qxSoleSlot.h"
#include "qxValueUtils.h"

#include <algorithm>

QX_DEFINE_DOMAIN_CLASS(TCalendar, TDomainObject)

QUuid TCalendar::CalendarGUID() const
{
    const QString text = FieldByName(CalendarGUIDColumn).AsString();
    QUuid guid;
    // Malformed text reads as the null GUID, under the same brace rule the factory applies.
    return text.startsWith(QLatin1Char('{')) && TqxUtils::TryStringToGUID(text, guid) ? guid : QUuid();
}

void TCalendar::SetCalendarGUID(const QUuid& AValue)
{
    FieldByName(CalendarGUIDColumn).SetAsString(TqxUtils::GUIDToString(AValue));
}

bool TCalendar::IsGregorianCalendar() const { return FieldByName(CalendarIsGregorianColumn).AsBoolean(); }

void TCalendar::SetIsGregorianCalendar(bool AValue) { FieldByName(CalendarIsGregorianColumn).SetAsBoolean(AValue); }

QString TCalendar::GetName() const
{
    // The name comes from the arithmetic, so a record whose GUID names no calendar kind has an
    // empty name.
    const TCalendarArithmetic* arithmetic = CalendarArithmetic();
    return arithmetic ? arithmetic->GetCalendarName() : QString();
}

// The record keeps ownership of the result. A later call that finds a changed GUID text replaces
// the object, so callers should ask again rather than store the pointer. Null means the text names
// no calendar kind.
TCalendarArithmetic* TCalendar::CalendarArithmetic() const
{
    // The column may change under the record (an edit, a shared holder that moved): the arithmetic follows it.
    // Expansions ask at every due date, so a text value is compared as it stands, without its conversion.
    const TqxField& field = FieldByName(CalendarGUIDColumn);
    const QVariant value = field.Value();
    // The type test must come before the cast, because constData points at a QString only when the
    // variant holds one. Any other value takes the slower path through AsString.
    if (FArithmeticMade && value.typeId() == QMetaType::QString &&
        *static_cast<const QString*>(value.constData()) == FArithmeticGUIDText)
        return FCalendarArithmetic.get();
    const QString text = field.AsString();
    // An unknown GUID leaves a null arithmetic, yet FArithmeticMade still records the attempt, so
    // the factory is not asked again until the text changes.
    if (!FArithmeticMade || text != FArithmeticGUIDText) {
        FCalendarArithmetic = TCalendarArithmeticFactory::CreateCalendarArithmetic(text);
        FArithmeticGUIDText = text;
        FArithmeticMade = true;
    }
    return FCalendarArithmetic.get();
}

// Ids count up from 1 in the order of GetCalendarGUIDs, so the Gregorian calendar gets 1 and the
// lunar one 2.
IDataSetSourcePtr DefaultCalendarRows()
{
    auto rows = std::make_unique<TqxDataSet>();
    rows->AddField(TCalendar::ClassType()->GetKeyFieldName(), ftInteger);
    // A GUID in braces takes 38 characters: 32 hex digits, 4 hyphens and 2 braces.
    rows->AddField(CalendarGUIDColumn, ftString, 38);
    rows->AddField(CalendarIsGregorianColumn, ftBoolean);
    rows->Open();
    int id = 1;
    for (const QUuid& guid : TCalendarRegistry::GetCalendarGUIDs()) {
        rows->Append();
        // The positions 0, 1 and 2 follow the order of the AddField calls above; change them
        // together.
        rows->Fields()[0].SetAsInteger(id++);
        rows->Fields()[1].SetAsString(TqxUtils::GUIDToString(guid));
        rows->Fields()[2].SetAsBoolean(guid == GregorianCalendarGUID);
        rows->Post();
    }
    // Appending leaves the cursor at the end, and SaveDefaultCalendars reads from the current row
    // on without rewinding, so the rows must be handed over at the first one.
    rows->First();
    return TDataSetSource::Make(std::move(rows));
}

void SaveDefaultCalendars()
{
    const IDataSetSourcePtr rows = DefaultCalendarRows();
    const QString keyField = TCalendar::ClassType()->GetKeyFieldName();
    for (; !rows->Eof(); rows->Next()) {
        TDomainPtr<TCalendar> calendar = TDomainObject::Create<TCalendar>();
        // The key is set before saving so that the stored record takes the id from the row.
        calendar->SetPreGeneratedKey(rows->FieldByName(keyField).AsInteger());
        calendar->SetCalendarGUID(QUuid::fromString(rows->FieldByName(CalendarGUIDColumn).AsString()));
        calendar->SetIsGregorianCalendar(rows->FieldByName(CalendarIsGregorianColumn).AsBoolean());
        calendar->Save();
    }
}

// With ACreate false the answer can be null, so callers that pass false must test it or pass the
// null on.
TCalendarMgr* TCalendarMgr::Sole(bool ACreate)
{
    return TqxSoleSlot<TCalendarMgr>::Get(ACreate, [] { return new TCalendarMgr; });
}

void TCalendarMgr::Free() { TqxSoleSlot<TCalendarMgr>::Free(); }

void TCalendarMgr::LoadCalendars()
{
    const IDataSetSourcePtr rows =
        TDataGateway::FindAll(KdConnection(), TCalendar::ClassType()->GetTableName(), dstReader);
    LoadCalendars(*rows);
}

void TCalendarMgr::LoadCalendars(IDataSetSource& ARows)
{
    // The new records are built in full before the old ones go, so an exception while reading
    // leaves the previous list whole. Each record gets a copy of its row because ARows moves on.
    std::vector<TDomainPtr<TCalendar>> items;
    for (; !ARows.Eof(); ARows.Next())
        items.push_back(
            TDomainObject::CreateOver<TCalendar>(TDataSetUtils::CopyOfCurrentRow(ARows), false, false, true, false));
    // Calendar pointers obtained before this point must not be used afterwards.
    ClearCalendars();
    FItems = std::move(items);
    // The first record with an id wins; a duplicate stays in FItems but cannot be found by id.
    for (const auto& item : FItems)
        if (!FItemsByID.contains(item->Key()))
            FItemsByID.insert(item->Key(), item.get());
    // The first record flagged Gregorian is taken. With none, the pointer stays null,
    // GregorianCalendarID gives -1 and GetCalendarIDs gives an empty list.
    for (const auto& item : FItems)
        if (item->IsGregorianCalendar()) {
            FGregorianCalendar = item.get();
            break;
        }
}

void TCalendarMgr::ClearCalendars()
{
    // The plain pointers are dropped before the records they point to.
    FGregorianCalendar = nullptr;
    FItemsByID.clear();
    FItems.clear();
}

TCalendar* TCalendarMgr::GetCalendar(int AIndex) const
{
    return AIndex >= 0 && AIndex < Count() ? FItems[size_t(AIndex)].get() : nullptr;
}

TCalendar* TCalendarMgr::ItemByCalendarID(int ACalendarID) const { return FItemsByID.value(ACalendarID, nullptr); }

TCalendar* TCalendarMgr::ItemByCalendarGUID(const QUuid& ACalendarGUID) const
{
    // A record with malformed GUID text also reads as null, so without this test a null GUID would
    // find that record.
    if (ACalendarGUID.isNull())
        return nullptr;
    for (const auto& item : FItems)
        if (item->CalendarGUID() == ACalendarGUID)
            return item.get();
    return nullptr;
}

int TCalendarMgr::GregorianCalendarID() const { return FGregorianCalendar ? FGregorianCalendar->Key() : -1; }

TCalendar* TCalendarMgr::SpareCalendar() const
{
    const ICalendarOptions* options = TCalendarOptionsFactory::GetCalendarOptions();
    if (!options->HasSpareCalendar())
        return nullptr;
    TCalendar* spare = ItemByCalendarGUID(options->SpareCalendarGUID());
    // The options may name the Gregorian calendar itself as the spare one. That counts as no
    // spare, which keeps it from being listed twice.
    return spare == FGregorianCalendar ? nullptr : spare;
}

// The order is Gregorian, spare, then the rest if the options allow all calendars;
// GetFirstCalendarWithFestival depends on it. With Gregorian 1 and lunar 2 loaded, the result is 1
// and 2 when lunar is the spare or all are allowed, otherwise 1 alone.
QList<TCalendar*> TCalendarMgr::GetActiveCalendars(bool AOnlyCalendarWithFestival) const
{
    QList<TCalendar*> all;
    if (FGregorianCalendar)
        all << FGregorianCalendar;
    TCalendar* spare = SpareCalendar();
    if (spare)
        all << spare;
    if (TCalendarOptionsFactory::GetCalendarOptions()->AllowUseAllCalendars())
        for (const auto& item : FItems)
            if (item.get() != FGregorianCalendar && item.get() != spare)
                all << item.get();
    if (!AOnlyCalendarWithFestival)
        return all;
    QList<TCalendar*> withFestival;
    for (TCalendar* calendar : all) {
        const TCalendarArithmetic* arithmetic = calendar->CalendarArithmetic();
        // A calendar without arithmetic drops out here, though the unfiltered list includes it.
        if (!arithmetic)
            continue;
        // The Gregorian calendar counts by its Gregorian festivals, each other one by its own. A
        // lunar calendar with Gregorian festivals only would be left out.
        if (calendar == FGregorianCalendar ? arithmetic->HasGregorianFestival() : arithmetic->HasNonGregorianFestival())
            withFestival << calendar;
    }
    return withFestival;
}

bool TCalendarMgr::IsActiveCalendar(int ACalendarID) const
{
    for (const TCalendar* calendar : GetActiveCalendars(false))
        if (calendar->Key() == ACalendarID)
            return true;
    return false;
}

bool TCalendarMgr::HasCalendarWithFestival() const { return !GetActiveCalendars(true).isEmpty(); }

TCalendar* TCalendarMgr::GetFirstCalendarWithFestival() const
{
    const QList<TCalendar*> calendars = GetActiveCalendars(true);
    return calendars.isEmpty() ? nullptr : calendars.first();
}

// Other active calendars may carry Gregorian festivals as well, so each identifier is stored with
// the key of the calendar it came from.
QList<TFestivalInfo> TCalendarMgr::GetGregorianFestivals() const
{
    QList<TFestivalInfo> festivals;
    for (const TCalendar* calendar : GetActiveCalendars(false))
        if (const TCalendarArithmetic* arithmetic = calendar->CalendarArithmetic())
            for (int id : arithmetic->GetGregorianFestivalIdentifiers())
                festivals.append({id, calendar->Key()});
    return festivals;
}

bool TCalendarMgr::HasGregorianFestival() const { return !GetGregorianFestivals().isEmpty(); }

// Null covers two cases: no record with this id, or a record whose GUID names no calendar kind.
// CalendarExists tests only the first, so the forwarding methods still check the pointer.
TCalendarArithmetic* TCalendarMgr::ArithmeticOf(int ACalendarID) const
{
    const TCalendar* calendar = ItemByCalendarID(ACalendarID);
    return calendar ? calendar->CalendarArithmetic() : nullptr;
}

// Kind 1 gives the Gregorian calendar alone, 3 gives all, and 0 adds the others only if the
// options allow it, matching GetActiveCalendars(false). Any other value, such as 2, gives
// Gregorian and spare. Without a Gregorian calendar the list is empty whatever the kind.
QList<int> TCalendarMgr::GetCalendarIDs(int AKind)
{
    QList<int> ids;
    if (!FGregorianCalendar)
        return ids;
    ids << FGregorianCalendar->Key();
    if (AKind == 1)
        return ids;
    const TCalendar* spare = SpareCalendar();
    if (spare)
        ids << spare->Key();
    const bool others =
        AKind == 3 || (AKind == 0 && TCalendarOptionsFactory::GetCalendarOptions()->AllowUseAllCalendars());
    if (others)
        for (const auto& item : FItems)
            if (item.get() != FGregorianCalendar && item.get() != spare)
                ids << item->Key();
    return ids;
}

QString TCalendarMgr::GetCalendarName(int ACalendarID)
{
    const TCalendar* calendar = ItemByCalendarID(ACalendarID);
    return calendar ? calendar->Name() : QString();
}

int TCalendarMgr::GetGregorianCalendarID() { return GregorianCalendarID(); }

bool TCalendarMgr::CalendarExists(int ACalendarID) { return ItemByCalendarID(ACalendarID) != nullptr; }

// For an id that names no calendar (the date controls check CalendarExists first) the forwarding operations
// answer as if nothing were there: no names, no months, the null date.

TDateTime TCalendarMgr::GetMinDate(int ACalendarID)
{
    const TCalendarArithmetic* a = ArithmeticOf(ACalendarID);
    return a ? a->SupportsMinDate() : TDateUtils::NullDateTime;
}

TDateTime TCalendarMgr::GetMaxDate(int ACalendarID)
{
    const TCalendarArithmetic* a = ArithmeticOf(ACalendarID);
    return a ? a->SupportsMaxDate() : TDateUtils::NullDateTime;
}

// The leap flag sits in the same bits for every calendar, so the id is not needed: 0x10004 gives
// 4.
int TCalendarMgr::ClearLeapInfoOfMonth(int, int AMonth) { return TCalendarArithmetic::ClearLeapInfoOfMonth(AMonth); }

int TCalendarMgr::MonthsOfYear(int ACalendarID, int AYear)
{
    const TCalendarArithmetic* a = ArithmeticOf(ACalendarID);
    return a ? a->MonthsOfYear(AYear) : 0;
}

bool TCalendarMgr::ContainsMonth(int ACalendarID, int AYear, int AMonth)
{
    const TCalendarArithmetic* a = ArithmeticOf(ACalendarID);
    return a && a->ContainsMonth(AYear, AMonth);
}

int TCalendarMgr::MonthOfYearFromMonthIndex(int ACalendarID, int AYear, int AIndex)
{
    const TCalendarArithmetic* a = ArithmeticOf(ACalendarID);
    return a ? a->MonthOfYearFromMonthIndex(AYear, AIndex) : 0;
}

int TCalendarMgr::MonthIndexOfYearFromMonth(int ACalendarID, int AYear, int AMonth)
{
    const TCalendarArithmetic* a = ArithmeticOf(ACalendarID);
    return a ? a->MonthIndexOfYearFromMonth(AYear, AMonth) : 0;
}

QString TCalendarMgr::GetMonthName(int ACalendarID, int, int AMonth)
{
    const TCalendarArithmetic* a = ArithmeticOf(ACalendarID);
    return a ? a->GetMonthName(AMonth) : QString();
}

int TCalendarMgr::DaysOfMonth(int ACalendarID, int AYear, int AMonth)
{
    const TCalendarArithmetic* a = ArithmeticOf(ACalendarID);
    return a ? a->DaysOfMonth(AYear, AMonth) : 0;
}

QString TCalendarMgr::GetDayName(int ACalendarID, int AYear, int AMonth, int ADay)
{
    const TCalendarArithmetic* a = ArithmeticOf(ACalendarID);
    return a ? a->GetDayName(AYear, AMonth, ADay, {}) : QString();
}

TDateTime TCalendarMgr::ToGregorian(int ACalendarID, int AYear, int AMonth, int ADay)
{
    const TCalendarArithmetic* a = ArithmeticOf(ACalendarID);
    // The null date stands for an unknown id only; a date that does not exist in a known calendar
    // raises EConvertError.
    return a ? a->ToGregorian(AYear, AMonth, ADay) : TDateUtils::NullDateTime;
}

void TCalendarMgr::FromGregorian(int ACalendarID, TDateTime ADate, int& AYear, int& AMonth, int& ADay)
{
    const TCalendarArithmetic* a = ArithmeticOf(ACalendarID);
    if (a) {
        a->FromGregorian(ADate, AYear, AMonth, ADay);
    } else {
        // The caller's variables are set on this path too, so they are never left unassigned.
        AYear = 0;
        AMonth = 0;
        ADay = 0;
    }
}

QString TCalendarMgr::GetShortDateName(int ACalendarID, TDateTime ADate)
{
    const TCalendarArithmetic* a = ArithmeticOf(ACalendarID);
    return a ? a->GetShortDateName(ADate) : QString();
}

int TCalendarMgr::GetYMDOrderKind(int ACalendarID)
{
    const TCalendarArithmetic* a = ArithmeticOf(ACalendarID);
    return a ? int(a->GetYMDOrderKind()) : int(cokUseSystem);
}

namespace {

// Keeps the manager's list to the calendars of the sole open file.
class TCalendarMgrFileObserver : public IKdDBFileObserver {
public:
    void DBFileOpened(TKdDBFileBase* AFile) override
    {
        // Another file opened beside the sole one must not replace the list. Sole(false) looks the
        // file up without creating one.
        if (AFile == TKdDBFileBase::Sole(false))
            TCalendarMgr::Sole(true)->LoadCalendars();
    }
    void DBFileClosing(TKdDBFileBase* AFile) override
    {
        // The manager is also looked up without creating it, as there is nothing to clear if it
        // does not exist.
        if (AFile == TKdDBFileBase::Sole(false))
            if (TCalendarMgr* mgr = TCalendarMgr::Sole(false))
                mgr->ClearCalendars();
    }
};

// Registration passes this object's address, so it has to live until UnregisterCalendarMgr; static
// storage ensures that.
TCalendarMgrFileObserver GCalendarMgrFileObserver;

}  // namespace

void RegisterCalendarMgr()
{
    TCalendarMgr::Sole(true);
    // The getter looks the manager up on each call instead of holding a pointer, so once the
    // manager is freed it yields null.
    SetCalendarStoreGetter([] { return static_cast<IqxCalendarStore*>(TCalendarMgr::Sole(false)); });
    TKdDBFileBase::RegisterObserver(&GCalendarMgrFileObserver);
    TKdDBFileBase::Hooks().CalendarGUIDs = [] {
        QList<QPair<QString, bool>> calendars;
        // The GUIDs are constants but the flag is read from the registry, so the calendars must be
        // registered before this hook runs.
        for (const QUuid& guid : TCalendarRegistry::GetCalendarGUIDs())
            calendars.append({TqxUtils::GUIDToString(guid), TCalendarRegistry::IsGregorianCalendar(guid)});
        return calendars;
    };
}

// The manager is freed last. An observer still registered would create it again through Sole(true)
// when a file opens.
void UnregisterCalendarMgr()
{
    TKdDBFileBase::Hooks().CalendarGUIDs = nullptr;
    TKdDBFileBase::UnregisterObserver(&GCalendarMgrFileObserver);
    SetCalendarStoreGetter(nullptr);
    TCalendarMgr::Free();
}
