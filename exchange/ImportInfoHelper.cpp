/*
 * Turns one row of imported values into a record, with a base helper for the general rules and a
 * subclass for each record type that needs its own. TImportInfoHelper::Create picks the helper by
 * class name from a registry that RegisterImportInfoHelpers fills, so the registration has to come
 * first. For each record DoInitNewRecord runs before the cells, SetFieldValue takes the cells one
 * by one, and DoPrepareSaveRecord corrects the finished row before it is saved. Cells that mean
 * something only together, such as a reminder's date and time, wait in the helper until that last
 * call, so a helper works on one record at a time. SetFieldValue returns false when a value cannot
 * be read as a date or time.
 */
#include "ImportInfoHelper.h"

#include "CalendarArithmetic.h"
#include "CalendarMgr.h"
#include "DiaryUtils.h"
#include "EventTaskBase.h"
#include "ImportOriginalDataParser.h"
#include "KdTypes.h"
#include "PasswordRecords.h"
#include "qxDBRichViewUtils.h"
#include "qxDataSet.h"
#include "qxDateUtils.h"
#include "qxValueUtils.h"

#include <QHash>
#include <cmath>

namespace {

// Built on first use, so a registration made during static initialisation finds it ready. The keys
// are upper-case class names; RegisterHelper and Create both convert before they touch it.
QHash<QString, TImportInfoHelper::TFactory>& Registry()
{
    static QHash<QString, TImportInfoHelper::TFactory> registry;
    return registry;
}

// Field names are compared without case throughout, so a differently cased name still reaches its
// special rule.
bool Same(const QString& AA, const char* AB) { return AA.compare(QLatin1String(AB), Qt::CaseInsensitive) == 0; }

// Dates, times and date-times share one representation, a TDateTime, so Assign sends all three
// through the same parsing.
bool IsDateTimeField(const TqxField& AField)
{
    return AField.DataType() == ftDate || AField.DataType() == ftTime || AField.DataType() == ftDateTime;
}

// The whole part of a TDateTime is the day and the fraction the time: 45000.75 is day 45000 at
// 18:00. With floor the time part stays at or above 0 and below 1 for negative values too.
TDateTime DateOf(TDateTime AValue) { return std::floor(AValue); }

TDateTime TimeOf(TDateTime AValue) { return AValue - std::floor(AValue); }

// Maps a null field to the null date, so callers need only the InvalidDateTime test for an empty
// field.
TDateTime FieldDateTime(const TqxField& AField)
{
    return AField.IsNull() ? TDateUtils::NullDateTime : AField.AsDateTime();
}

// The counterpart of FieldDateTime: an invalid date is stored as null, not as a number.
void SetFieldDateTime(TqxField& AField, TDateTime AValue)
{
    if (TDateUtils::InvalidDateTime(AValue))
        AField.Clear();
    else
        AField.SetAsDateTime(AValue);
}

// The calendar of the id, the Gregorian one for an id that names none; null without a calendar manager.
const TCalendarArithmetic* ArithmeticOfCalendar(const TqxField* ACalendarID)
{
    const TCalendarMgr* calendars = TCalendarMgr::Sole(false);
    if (!calendars)
        return nullptr;
    // A missing column, a null id and an unknown id all end in the Gregorian fallback below.
    const TCalendar* calendar =
        ACalendarID && !ACalendarID->IsNull() ? calendars->ItemByCalendarID(ACalendarID->AsInteger()) : nullptr;
    if (!calendar)
        calendar = calendars->GregorianCalendar();
    return calendar ? calendar->CalendarArithmetic() : nullptr;
}

// A date its calendar cannot show (a lunar birthday after the lunar tables end, a year before 100) is dropped.
void ClearOutsideCalendar(TqxField& AField, const TqxField* ACalendarID)
{
    // Without an arithmetic there is nothing to check against, and the date stays as it is.
    const TCalendarArithmetic* arithmetic = ArithmeticOfCalendar(ACalendarID);
    if (arithmetic && !AField.IsNull() && !arithmetic->InRange(AField.AsDateTime()))
        AField.Clear();
}

qint64 WholeMinutes(TDateTime AFrom, TDateTime ATo)
{
    // A day has 1440 minutes. The added half millisecond keeps a rounding error from costing a
    // minute: a difference computed as 14.9999999 gives 15, while 90 seconds still give 1. The
    // result is negative when ATo lies before AFrom.
    return qint64(std::floor((ATo - AFrom) * 1440.0 + 0.5 / 60000.0));
}

// The reminder's pseudo-fields of one row, applied once the row is whole.
struct TReminderCells {
    // Empty means the row had no such cell, which differs from a cell that says "off" or midnight.
    std::optional<bool> OnOff;
    std::optional<TDateTime> Date;
    std::optional<TDateTime> Time;

    bool HasMoment() const { return Date || Time; }
    // The date of the date cell (else ADefaultDate) at the time of the time cell (else the date cell's time).
    TDateTime Moment(TDateTime ADefaultDate) const
    {
        // With a default day of 45000, a time cell of 0.375 alone gives 45000.375; a date cell of
        // 44999.5 alone gives 44999.5; both together give 44999.375. With neither cell it would be
        // midnight of the default day, so callers ask HasMoment first.
        const TDateTime date = Date ? DateOf(*Date) : ADefaultDate;
        const TDateTime time = Time ? TimeOf(*Time) : (Date ? TimeOf(*Date) : 0);
        return date + time;
    }
};

// What events and tasks share. The reminder cells are only collected here, because the columns may
// come in any order and the start date may not be known yet; the subclasses turn them into their
// own kind of reminder in DoPrepareSaveRecord.
class TImportEventTaskHelper : public TImportInfoHelper {
public:
    using TImportInfoHelper::TImportInfoHelper;

    void DoInitNewRecord(TInfoObject& ARecord) override
    {
        TImportInfoHelper::DoInitNewRecord(ARecord);
        // The cells of the row before must not leak into this one, so an override has to keep
        // calling this method.
        FReminder = {};
        // Of the three reminder cells only ReminderOnOff changes this type; a date or time cell
        // sets the moment without switching the reminder on.
        AsEventTask(ARecord).SetRemindType(rtNoRemind);
    }
    // Maps a pseudo-field to the column that stands behind it. SetFieldValue still receives the
    // original name and tells the pseudo-fields apart by it.
    QString GetActualFieldName(const QString& AOriginalFieldName) const override
    {
        if (Same(AOriginalFieldName, "ReminderOnOff"))
            return QStringLiteral("C_RemindType");
        return TImportInfoHelper::GetActualFieldName(AOriginalFieldName);
    }
    bool SetFieldValue(TInfoObject& ARecord, TqxField& AField, const QString& AOriginalFieldName,
                       const QVariant& AValue) override
    {
        TDateTime moment = 0;
        if (Same(AOriginalFieldName, "C_RecurrencePattern"))
            return true;  // imported events and tasks never recur
        if (Same(AOriginalFieldName, "ReminderOnOff")) {
            FReminder.OnOff = TqxUtils::StrToBool(AValue.toString().trimmed());
            return true;
        }
        const bool date = Same(AOriginalFieldName, "ReminderDate");
        if (!date && !Same(AOriginalFieldName, "ReminderTime"))
            return TImportInfoHelper::SetFieldValue(ARecord, AField, AOriginalFieldName, AValue);
        // An unreadable cell leaves the collected value unset. A date cell keeps its time part,
        // which Moment uses when no time cell exists.
        if (!ToDateTime(AValue, moment))
            return false;
        (date ? FReminder.Date : FReminder.Time) = moment;
        return true;
    }

protected:
    // The cast throws std::bad_cast for a record of another kind, so these helpers may be
    // registered only for classes derived from TEventTaskBase.
    static TEventTaskBase& AsEventTask(TInfoObject& ARecord) { return dynamic_cast<TEventTaskBase&>(ARecord); }
    TDateTime FieldValue(TInfoObject& ARecord, const char* AFieldName) const
    {
        return FieldDateTime(ARecord.DataHolder()->FieldByName(QLatin1String(AFieldName)));
    }
    void SetValue(TInfoObject& ARecord, const char* AFieldName, TDateTime AValue) const
    {
        SetFieldDateTime(ARecord.DataHolder()->FieldByName(QLatin1String(AFieldName)), AValue);
    }
    // A start or end outside the range of the record's calendar is dropped.
    static void ClearDatesOutsideCalendar(TInfoObject& ARecord)
    {
        IDataSetSource& row = *ARecord.DataHolder();
        const TqxField* calendar = row.DataSet().FindField(QStringLiteral("C_CalendarID"));
        for (const char* name : {"C_StartTime", "C_EndTime"})
            ClearOutsideCalendar(row.FieldByName(QLatin1String(name)), calendar);
    }
    // An end before the start becomes the start.
    void OrderStartAndEnd(TInfoObject& ARecord) const
    {
        const TDateTime start = FieldValue(ARecord, "C_StartTime");
        const TDateTime end = FieldValue(ARecord, "C_EndTime");
        // Both dates must be there: a lone start or a lone end is left alone. A start of 45010
        // with an end of 45008 ends up with both at 45010.
        if (!TDateUtils::InvalidDateTime(start) && !TDateUtils::InvalidDateTime(end) &&
            TDateUtils::CompareDateTime(end, start, true) < 0)
            SetValue(ARecord, "C_EndTime", start);
    }

    TReminderCells FReminder;
};

// Events: start and end may arrive as separate date and time columns, and the reminder is stored
// as minutes before the start.
class TImportEventHelper : public TImportEventTaskHelper {
public:
    using TImportEventTaskHelper::TImportEventTaskHelper;

    QString GetActualFieldName(const QString& AOriginalFieldName) const override
    {
        // Both halves name the same column; SetFieldValue merges them there.
        if (Same(AOriginalFieldName, "StartTime_Date") || Same(AOriginalFieldName, "StartTime_Time"))
            return QStringLiteral("C_StartTime");
        if (Same(AOriginalFieldName, "EndTime_Date") || Same(AOriginalFieldName, "EndTime_Time"))
            return QStringLiteral("C_EndTime");
        if (Same(AOriginalFieldName, "ReminderDate") || Same(AOriginalFieldName, "ReminderTime"))
            return QStringLiteral("C_RemindBeforeMinutes");
        return TImportEventTaskHelper::GetActualFieldName(AOriginalFieldName);
    }
    bool SetFieldValue(TInfoObject& ARecord, TqxField& AField, const QString& AOriginalFieldName,
                       const QVariant& AValue) override
    {
        // The suffix covers the start and the end alike; which of the two is meant is already
        // settled by AField.
        const bool datePart = AOriginalFieldName.endsWith(QLatin1String("Time_Date"), Qt::CaseInsensitive);
        const bool timePart = AOriginalFieldName.endsWith(QLatin1String("Time_Time"), Qt::CaseInsensitive);
        if (!datePart && !timePart)
            return TImportEventTaskHelper::SetFieldValue(ARecord, AField, AOriginalFieldName, AValue);
        TDateTime value = 0;
        if (!ToDateTime(AValue, value))
            return false;
        // Each half replaces only its own part and keeps the other. From an empty field, a date of
        // 45000 gives 45000.0 and a following time of 0.375 gives 45000.375. An unreadable half
        // has returned above and changes nothing.
        const TDateTime old = FieldDateTime(AField);
        const bool empty = TDateUtils::InvalidDateTime(old);
        if (datePart)
            SetFieldDateTime(AField, DateOf(value) + (empty ? 0 : TimeOf(old)));
        else
            SetFieldDateTime(AField, (empty ? 0 : DateOf(old)) + TimeOf(value));
        return true;
    }
    void DoPrepareSaveRecord(TInfoObject& ARecord) override
    {
        TEventTaskBase& event = AsEventTask(ARecord);
        // The order matters: dates outside the calendar go first, then the end is corrected, and
        // only then is the start read, so the reminder is counted from the start that is saved.
        ClearDatesOutsideCalendar(ARecord);
        OrderStartAndEnd(ARecord);
        const TDateTime start = FieldValue(ARecord, "C_StartTime");
        if (FReminder.OnOff)
            event.SetRemindType(*FReminder.OnOff ? rtBeforeStartTime : rtNoRemind);
        // For a start at 45000.5 (noon) a time cell of 11:15 gives 45 minutes; the event's own day
        // stands in for a missing date cell. A moment after the start would give a negative number
        // and becomes 0.
        if (FReminder.HasMoment() && !TDateUtils::InvalidDateTime(start))
            event.SetRemindBeforeMinutes(std::max<qint64>(0, WholeMinutes(FReminder.Moment(DateOf(start)), start)));
        // Nothing reminds of what lies before today.
        if (TDateUtils::InvalidDateTime(start) || TDateUtils::CompareDateTime(start, Date(), true) < 0)
            event.SetRemindType(rtNoRemind);
        TImportEventTaskHelper::DoPrepareSaveRecord(ARecord);
    }
};

// Tasks: start and end are whole days, the state must be a known one, and the reminder is a moment
// of its own, not a distance from the start.
class TImportTaskHelper : public TImportEventTaskHelper {
public:
    using TImportEventTaskHelper::TImportEventTaskHelper;

    QString GetActualFieldName(const QString& AOriginalFieldName) const override
    {
        if (Same(AOriginalFieldName, "ReminderDate") || Same(AOriginalFieldName, "ReminderTime"))
            return QStringLiteral("C_RemindSpecialTime");
        return TImportEventTaskHelper::GetActualFieldName(AOriginalFieldName);
    }
    void DoPrepareSaveRecord(TInfoObject& ARecord) override
    {
        TEventTaskBase& task = AsEventTask(ARecord);
        // The times are cut before the two dates are checked and compared, so start and end are
        // ordered by day alone.
        for (const char* field : {"C_StartTime", "C_EndTime"})
            if (const TDateTime value = FieldValue(ARecord, field); !TDateUtils::InvalidDateTime(value))
                SetValue(ARecord, field, DateOf(value));
        ClearDatesOutsideCalendar(ARecord);
        OrderStartAndEnd(ARecord);
        TqxField& state = ARecord.DataHolder()->FieldByName(QStringLiteral("C_State"));
        // A null or out-of-range state becomes "not started". A state added outside these two
        // bounds would be reset here as well.
        if (state.IsNull() || state.AsInteger() < tsNotStarted || state.AsInteger() > tsPostponed)
            state.SetAsInteger(tsNotStarted);
        const TDateTime start = FieldValue(ARecord, "C_StartTime");
        const TDateTime end = FieldValue(ARecord, "C_EndTime");
        if (FReminder.OnOff)
            task.SetRemindType(*FReminder.OnOff ? rtAtSpecialTime : rtNoRemind);
        if (FReminder.HasMoment()) {
            // The day for a reminder that has a time but no date: the start, else the end, else
            // today. With no start, an end of 45010 and a time of 0.375 the moment is 45010.375.
            const TDateTime day = !TDateUtils::InvalidDateTime(start) ? start
                                  : !TDateUtils::InvalidDateTime(end) ? end
                                                                      : Date();
            task.SetRemindSpecialTime(FReminder.Moment(DateOf(day)));
        }
        const TDateTime today = Date();
        // False for a missing date, so an empty start or end never counts as past by itself.
        const auto beforeToday = [&](TDateTime AValue) {
            return !TDateUtils::InvalidDateTime(AValue) && TDateUtils::CompareDateTime(AValue, today, true) < 0;
        };
        const bool noDates = TDateUtils::InvalidDateTime(start) && TDateUtils::InvalidDateTime(end);
        // A task is past when its end is before today, or when it has only a start and that is
        // before today. With today at 45000, a task from 44995 to 45001 keeps its reminder and one
        // ending at 44999 loses it.
        if (noDates || (TDateUtils::InvalidDateTime(end) && beforeToday(start)) || beforeToday(end))
            task.SetRemindType(rtNoRemind);
        // This must follow the setting of the moment above: a reminder that is on but has no valid
        // moment, or one already gone by, is switched off.
        if (task.RemindType() == rtAtSpecialTime &&
            (TDateUtils::InvalidDateTime(task.RemindSpecialTime()) ||
             TDateUtils::CompareDateTime(task.RemindSpecialTime(), Now(), true) < 0))
            task.SetRemindType(rtNoRemind);
        TImportEventTaskHelper::DoPrepareSaveRecord(ARecord);
    }
};

// Contacts: several street columns are joined, lunar flags become calendar ids, and birthday and
// anniversary are kept as whole days.
class TImportContactHelper : public TImportInfoHelper {
public:
    using TImportInfoHelper::TImportInfoHelper;

    QString GetActualFieldName(const QString& AOriginalFieldName) const override
    {
        if (Same(AOriginalFieldName, "BirthdayLunarFlag"))
            return QStringLiteral("C_BirthdayCalendarID");
        if (Same(AOriginalFieldName, "AnniversaryLunarFlag"))
            return QStringLiteral("C_AnniversaryCalendarID");
        return TImportInfoHelper::GetActualFieldName(AOriginalFieldName);
    }
    bool SetFieldValue(TInfoObject& ARecord, TqxField& AField, const QString& AOriginalFieldName,
                       const QVariant& AValue) override
    {
        // The rules go by the real column, not the original name, since several file columns can
        // lead to the same one.
        const QString name = AField.FieldName();
        if (Same(name, "C_HomeStreet") || Same(name, "C_BusinessStreet")) {
            // Several street columns make one street of several lines.
            const QString text = AValue.toString();
            // The lines stand in the order the cells arrive, and an empty cell adds no blank line:
            // "Main Street 1", "" and "Floor 2" make two lines.
            if (!text.isEmpty())
                AField.SetAsString(AField.AsString().isEmpty() ? text
                                                               : AField.AsString() + QStringLiteral("\r\n") + text);
            return true;
        }
        if (Same(name, "C_BirthdayCalendarID") || Same(name, "C_AnniversaryCalendarID")) {
            // A flag that is not true leaves the calendar id untouched, and so does a missing
            // lunar calendar. Neither counts as an unreadable value.
            if (TqxUtils::StrToBool(AValue.toString().trimmed()))
                if (TCalendar* lunar = TCalendarMgr::Sole()->ItemByCalendarGUID(LunarCalendarGUID))
                    AField.SetAsInteger(lunar->Key());
            return true;
        }
        return TImportInfoHelper::SetFieldValue(ARecord, AField, AOriginalFieldName, AValue);
    }
    void DoPrepareSaveRecord(TInfoObject& ARecord) override
    {
        IDataSetSource& row = *ARecord.DataHolder();
        // A null gender or one outside 0 to 2 becomes 2; a record without the column is passed
        // over.
        if (TqxField* gender = row.DataSet().FindField(QStringLiteral("C_Gender"));
            gender && (gender->IsNull() || gender->AsInteger() < 0 || gender->AsInteger() > 2))
            gender->SetAsInteger(2);
        // Each date is checked against its own calendar. This waits until the row is whole because
        // the lunar flag may come after the date, and the range depends on it.
        for (const auto& [name, calendar] :
             {std::pair{"C_Birthday", "C_BirthdayCalendarID"}, std::pair{"C_Anniversary", "C_AnniversaryCalendarID"}})
            if (TqxField* field = row.DataSet().FindField(QLatin1String(name))) {
                if (const TDateTime value = FieldDateTime(*field); !TDateUtils::InvalidDateTime(value))
                    field->SetAsDateTime(DateOf(value));
                ClearOutsideCalendar(*field, row.DataSet().FindField(QLatin1String(calendar)));
            }
        TImportInfoHelper::DoPrepareSaveRecord(ARecord);
    }
};

// Diary entries and notes: their content is a document made from the plain text.
class TImportContentHelper : public TImportInfoHelper {
public:
    using TImportInfoHelper::TImportInfoHelper;

    bool SetFieldValue(TInfoObject& ARecord, TqxField& AField, const QString& AOriginalFieldName,
                       const QVariant& AValue) override
    {
        // The plain text is not written to AField directly: ImportFromText receives the data set
        // with the names of the content, brief and plain text columns.
        if (!Same(AField.FieldName(), "C_ContentPlainText"))
            return TImportInfoHelper::SetFieldValue(ARecord, AField, AOriginalFieldName, AValue);
        TRichViewUtils::ImportFromText(AValue.toString(), ARecord.DataHolder()->DataSet(), QStringLiteral("C_Content"),
                                       QStringLiteral("C_ContentBrief"), QStringLiteral("C_ContentPlainText"));
        return true;
    }
};

// Diary entries: a day, a weather icon first and a mood icon second. An icon in the wrong place moves to the
// other one when it belongs there; what is left is the general icon.
class TImportDiaryHelper : public TImportContentHelper {
public:
    using TImportContentHelper::TImportContentHelper;

    void DoPrepareSaveRecord(TInfoObject& ARecord) override
    {
        IDataSetSource& row = *ARecord.DataHolder();
        TqxField& date = row.FieldByName(QStringLiteral("C_Date"));
        if (const TDateTime value = FieldDateTime(date); !TDateUtils::InvalidDateTime(value))
            date.SetAsDateTime(DateOf(value));
        TqxField& weather = row.FieldByName(QStringLiteral("C_IconKind"));
        TqxField& mood = row.FieldByName(QStringLiteral("C_IconKind2"));
        const int general = int(TDiaryIconKind::dikGeneral);
        // Both icons are read before either is written, so two icons in each other's place are
        // swapped. A null counts as the general icon.
        const int first = weather.IsNull() ? general : weather.AsInteger();
        const int second = mood.IsNull() ? general : mood.AsInteger();
        // The first place keeps a specific weather icon; otherwise it takes the second icon if
        // that is a weather icon. With two weather icons the first stays, and the second place,
        // finding no mood icon in either, becomes general.
        if (!TDiaryUtils::IsWeatherIconKind(first) || first == general)
            weather.SetAsInteger(TDiaryUtils::IsWeatherIconKind(second) ? second : general);
        if (!TDiaryUtils::IsEmotionIconKind(second) || second == general)
            mood.SetAsInteger(TDiaryUtils::IsEmotionIconKind(first) ? first : general);
        TImportContentHelper::DoPrepareSaveRecord(ARecord);
    }
};

// E-mail accounts: an outgoing authentication the program does not know becomes none.
class TImportEmailAccountHelper : public TImportInfoHelper {
public:
    using TImportInfoHelper::TImportInfoHelper;

    void DoPrepareSaveRecord(TInfoObject& ARecord) override
    {
        TqxField& type = ARecord.DataHolder()->FieldByName(QStringLiteral("C_OutgoingAuthenticationType"));
        // A null is treated like an unknown type, so the saved column holds a value in range.
        if (type.IsNull() || !AuthenticationTypeInRange(type.AsInteger()))
            type.SetAsInteger(int(TAuthenticationType::atNone));
        TImportInfoHelper::DoPrepareSaveRecord(ARecord);
    }
};

// Wraps a helper class as a factory for the registry. T must be constructible from the info class
// and the parser, which is why each helper inherits its base's constructors.
template <class T>
TImportInfoHelper::TFactory FactoryOf()
{
    return [](TInfoClass AInfoClass, const IImportOriginalDataParser& AParser) {
        return std::unique_ptr<TImportInfoHelper>(std::make_unique<T>(AInfoClass, AParser));
    };
}

}  // namespace

TImportInfoHelper::TImportInfoHelper(TInfoClass AInfoClass, const IImportOriginalDataParser& AParser)
    : FInfoClass(AInfoClass), FParser(AParser)
{
}

// The match is on the class's own name, so a descendant does not get its ancestor's helper. A
// class without an entry gets the base helper, which assigns cells by type and corrects only the
// priority.
std::unique_ptr<TImportInfoHelper> TImportInfoHelper::Create(TInfoClass AInfoClass,
                                                             const IImportOriginalDataParser& AParser)
{
    const auto it = Registry().constFind(AInfoClass->ClassName().toUpper());
    if (it != Registry().constEnd())
        return (*it)(AInfoClass, AParser);
    return std::make_unique<TImportInfoHelper>(AInfoClass, AParser);
}

void TImportInfoHelper::RegisterHelper(const QString& AClassName, TFactory AFactory)
{
    // A second registration under the same name, in whatever case, replaces the first.
    Registry().insert(AClassName.toUpper(), std::move(AFactory));
}

void TImportInfoHelper::DoInitNewRecord(TInfoObject& ARecord) { Q_UNUSED(ARecord); }

// A type without a priority column is passed over; a null or out-of-range priority becomes normal.
// The overrides above call this last, after their own corrections.
void TImportInfoHelper::DoPrepareSaveRecord(TInfoObject& ARecord)
{
    // The key, the times and the association columns come with the record's save.
    if (TqxField* priority = ARecord.DataHolder()->DataSet().FindField(QStringLiteral("C_Priority")))
        if (priority->IsNull() || priority->AsInteger() < int(TKdPriority::kdpLowest) ||
            priority->AsInteger() > int(TKdPriority::kdpHighest))
            priority->SetAsInteger(int(TKdPriority::kdpNormal));
}

// Does nothing here, and none of the helpers above overrides it.
void TImportInfoHelper::DoAfterSaveRecord(TInfoObject& ARecord) { Q_UNUSED(ARecord); }

QString TImportInfoHelper::GetActualFieldName(const QString& AOriginalFieldName) const { return AOriginalFieldName; }

bool TImportInfoHelper::ToDateTime(const QVariant& AValue, TDateTime& AResult) const
{
    // A double is taken as a TDateTime already and is not parsed: 45000.5 is noon of day 45000.
    // Everything else goes to the parser, whose answer decides whether the value counts as read.
    if (AValue.typeId() == QMetaType::Double) {
        AResult = AValue.toDouble();
        return true;
    }
    return FParser.ParseDateTime(AValue, AResult);
}

bool TImportInfoHelper::Assign(TqxField& AField, const QVariant& AValue) const
{
    // Date fields go by the field's type, whatever the value's type is, and are the only ones that
    // can return false here. A value read as an invalid date clears the field.
    if (IsDateTimeField(AField)) {
        TDateTime value = 0;
        if (!ToDateTime(AValue, value))
            return false;
        SetFieldDateTime(AField, value);
        return true;
    }
    // For the other fields the value's own type picks the setter, so a 64-bit number is not cut to
    // 32 bits on the way. Types not listed are passed on as text.
    switch (AValue.typeId()) {
    case QMetaType::Bool: AField.SetAsBoolean(AValue.toBool()); break;
    case QMetaType::Int: AField.SetAsInteger(AValue.toInt()); break;
    case QMetaType::LongLong: AField.SetAsLargeInt(AValue.toLongLong()); break;
    case QMetaType::Double: AField.SetAsFloat(AValue.toDouble()); break;
    default: AField.SetAsString(AValue.toString()); break;
    }
    return true;
}

bool TImportInfoHelper::SetFieldValue(TInfoObject& ARecord, TqxField& AField, const QString& AOriginalFieldName,
                                      const QVariant& AValue)
{
    Q_UNUSED(AOriginalFieldName);
    // The comment is a document made from the text, so it cannot go through Assign. It is handled
    // before the rule for empty texts below, so an empty cell clears the comment instead of being
    // passed over.
    if (Same(AField.FieldName(), "C_Comment")) {
        const QString text = AValue.toString();
        if (text.isEmpty())
            AField.Clear();
        else
            TRichViewUtils::ImportFromText(text, ARecord.DataHolder()->DataSet(), AField.FieldName(), QString(),
                                           FInfoClass->GetCommentPlainTextFieldName());
        return true;
    }
    // When several columns feed one text, the last that is not empty wins.
    if (AField.IsText() && AValue.toString().isEmpty())
        return true;
    return Assign(AField, AValue);
}

// The names must equal what ClassName gives for each type, apart from case. Notes use the content
// helper as it is, having no corrections of their own before the save. Running this again only
// replaces the same entries.
void RegisterImportInfoHelpers()
{
    TImportInfoHelper::RegisterHelper(QStringLiteral("TContact"), FactoryOf<TImportContactHelper>());
    TImportInfoHelper::RegisterHelper(QStringLiteral("TEvent"), FactoryOf<TImportEventHelper>());
    TImportInfoHelper::RegisterHelper(QStringLiteral("TTask"), FactoryOf<TImportTaskHelper>());
    TImportInfoHelper::RegisterHelper(QStringLiteral("TDiary"), FactoryOf<TImportDiaryHelper>());
    TImportInfoHelper::RegisterHelper(QStringLiteral("TNote"), FactoryOf<TImportContentHelper>());
    TImportInfoHelper::RegisterHelper(QStringLiteral("TEmailAccount"), FactoryOf<TImportEmailAccountHelper>());
}
