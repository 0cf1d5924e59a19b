/*
 * Reads imported cells as typed values: text, date-time, Boolean, integer, 64-bit integer and
 * floating point. The Parse methods report by their result whether the cell could be read and hand
 * the value back through AResult. The table name given to the constructor matters only to
 * ParseInteger, which uses it to find the converter for enum names when a cell holds no number.
 * Date texts take the longest path: a quick ASCII scan, a regular expression for texts the scan
 * cannot judge, then the time readers for what follows the date or for a text that has no date.
 */
#include "ImportOriginalDataParser.h"

#include "ContactTypes.h"
#include "DiaryUtils.h"
#include "EventTaskUtils.h"
#include "KdUtils.h"
#include "PasswordUtils.h"
#include "qxStrUtils.h"
#include "qxValueUtils.h"

#include <QDate>
#include <QRegularExpression>
#include <functional>
#include <optional>

namespace {

// The table name after its first "_", so "T_Contact" and a view "V_Contact" compare equal.
QString TableKey(const QString& ATableName)
{
    // A name without "_" is kept whole. Only the first "_" cuts, so "T_A_B" gives "A_B". The upper
    // case makes the later comparison ignore case.
    const qsizetype bar = ATableName.indexOf(QChar('_'));
    return (bar < 0 ? ATableName : ATableName.mid(bar + 1)).toUpper();
}

// One converter from an enum's text to its number, valid for each pairing of the listed tables and
// fields. Tables are written without their prefix because TableKey strips it before the
// comparison.
struct TEnumRow {
    QStringList Tables;
    QStringList Fields;
    std::function<int(const QString&)> Convert;
};

// Built once, on the first call. ParseInteger takes the first row that fits both table and field,
// so two rows covering the same pair would leave the later one without effect.
const std::vector<TEnumRow>& EnumRows()
{
    static const std::vector<TEnumRow> rows{
        {{"Contact"},
         {"C_Gender"},
         [](const QString& AText) { return int(TContactTypesUtils::StrToGenderType(AText)); }},
        {{"Contact", "Event", "Task", "Diary", "Note", "StickyNote", "Password", "SoftRegCode", "EmailAccount",
          "FTPAccount", "FavoriteURL"},
         {"C_Priority"},
         [](const QString& AText) { return int(TPriorityUtils::StrToPriority(AText)); }},
        {{"Task"}, {"C_State"}, [](const QString& AText) { return int(TEventTaskUtils::StrToTaskState(AText)); }},
        {{"Diary"},
         {"C_IconKind", "C_IconKind2"},
         [](const QString& AText) { return int(TDiaryUtils::StrToDiaryIconKind(AText)); }},
        {{"EmailAccount"},
         {"C_OutgoingAuthenticationType"},
         [](const QString& AText) {
             return int(TPasswordUtils::StrToEmailAccountOutgoingServerAuthenticationType(AText));
         }},
    };
    return rows;
}

bool IsTextVariant(const QVariant& AValue) { return AValue.typeId() == QMetaType::QString; }

// The positions of day, month and year in a short date format ("d/m/yyyy" gives 0, 1, 2).
void DateOrder(const QString& AFormat, int& ADay, int& AMonth, int& AYear)
{
    const QString f = AFormat.toLower();
    const qsizetype d = f.indexOf(QChar('d'));
    const qsizetype m = f.indexOf(QChar('m'));
    const qsizetype y = f.indexOf(QChar('y'));
    // A format that lacks one of the three letters gives no order, so day, month, year is assumed.
    if (d < 0 || m < 0 || y < 0) {
        ADay = 0, AMonth = 1, AYear = 2;
        return;
    }
    // Each position is the number of other letters that come earlier. For "yyyy-mm-dd" the letters
    // stand at 0, 5 and 8, so year is 0, month 1 and day 2.
    ADay = int(d > m) + int(d > y);
    AMonth = int(m > d) + int(m > y);
    AYear = int(y > d) + int(y > m);
}

// A time of day written in a time format of the settings, read by that format's own tokens (h, n or m after
// h, s, z, the day-half texts, t and tt, quoted and literal texts), so a format with words between its numbers
// (as the Korean long time has) reads back what FormatDateTime wrote. Blanks in the format match any blanks.
bool TryTimeOfFormat(const QString& AText, const QString& AFormat, const TFormatSettings& ASettings, TDateTime& AResult)
{
    // The format is turned into a regular expression with one capture group per entry in parts, in
    // the same order. Group i + 1 is read as parts[i], so whatever adds a capturing group to the
    // pattern must add a part too.
    enum TPart { tpHour, tpMinute, tpSecond, tpMSec, tpDayHalf };
    QString pattern;
    QList<TPart> parts;
    bool lastWasHour = false;
    // Held in a std::function so that it can call itself for t and tt. The nested call extends the
    // same pattern and parts.
    const std::function<void(const QString&, int)> append = [&](const QString& AFmt, int ADepth) {
        const QString low = AFmt.toLower();
        const qsizetype len = AFmt.size();
        const auto count = [&](qsizetype AI, QChar AC) {
            qsizetype k = AI;
            while (k < len && low[k] == AC)
                ++k;
            return k - AI;
        };
        const auto dayHalf = [&](const QStringList& ATexts) {
            QStringList alternatives;
            for (const QString& text : ATexts)
                if (!text.isEmpty())
                    alternatives << QRegularExpression::escape(text);
            pattern += QStringLiteral("(%1)").arg(alternatives.join('|'));
            parts << tpDayHalf;
        };
        for (qsizetype i = 0; i < len;) {
            const QChar c = low[i];
            if (c == '"' || c == '\'') {
                const qsizetype end = AFmt.indexOf(AFmt[i], i + 1);
                // A quote that is never closed makes the rest of the format literal text, and the
                // loop then ends.
                const qsizetype stop = end < 0 ? len : end;
                pattern += QRegularExpression::escape(AFmt.mid(i + 1, stop - i - 1));
                i = stop + 1;
            } else if (c == 'h' || c == 'n' || c == 's' ||
                       (c == 'm' && lastWasHour && !low.mid(i).startsWith(QLatin1String("mpm")))) {
                // The run length is only skipped over: "h" and "hh" both accept one or two digits.
                const qsizetype k = count(i, c);
                pattern += QStringLiteral("(\\d{1,2})");
                parts << (c == 'h' ? tpHour : c == 's' ? tpSecond : tpMinute);
                // Separators and literal texts leave this flag alone, so in "hh:mm" the m still
                // follows an hour and means minutes. An m elsewhere is matched as a literal
                // letter.
                lastWasHour = c == 'h';
                i += k;
            } else if (c == 'z') {
                pattern += QStringLiteral("(\\d{1,3})");
                parts << tpMSec;
                i += count(i, 'z');
            } else if (c == 't' && ADepth < 2) {
                const qsizetype k = count(i, 't');
                // The depth limit ends formats that refer to themselves: from the second nested
                // level on, a t is a literal letter.
                append(k == 1 ? ASettings.ShortTimeFormat : ASettings.LongTimeFormat, ADepth + 1);
                i += k;
            } else if (low.mid(i).startsWith(QLatin1String("am/pm"))) {
                // The two halves are cut from the format itself, while "ampm" below takes the
                // texts of the settings and also accepts AM and PM.
                dayHalf({AFmt.mid(i, 2), AFmt.mid(i + 3, 2)});
                i += 5;
            } else if (low.mid(i).startsWith(QLatin1String("a/p"))) {
                dayHalf({AFmt.mid(i, 1), AFmt.mid(i + 2, 1)});
                i += 3;
            } else if (low.mid(i).startsWith(QLatin1String("ampm"))) {
                dayHalf({ASettings.TimeAMString, ASettings.TimePMString, QStringLiteral("AM"), QStringLiteral("PM")});
                i += 4;
            } else {
                // A blank becomes optional white space, so "h:nn ampm" also reads "3:05PM". The
                // ":" and "/" of a format stand for the separators of the settings, not for
                // themselves.
                pattern += c.isSpace() ? QStringLiteral("\\s*")
                           : c == ':'  ? QRegularExpression::escape(QString(ASettings.TimeSeparator))
                           : c == '/'  ? QRegularExpression::escape(QString(ASettings.DateSeparator))
                                       : QRegularExpression::escape(QString(AFmt[i]));
                ++i;
            }
        }
    };
    append(AFormat, 0);
    // Without an hour there is no time of day to build, whatever else the format holds.
    if (!parts.contains(tpHour))
        return false;
    const QRegularExpression expression(QStringLiteral("^\\s*%1\\s*$").arg(pattern),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = expression.match(AText);
    if (!match.hasMatch())
        return false;
    // Parts the format does not have stay zero, as the seconds do for "h:nn".
    int hour = 0, minute = 0, second = 0, msec = 0;
    std::optional<bool> pm;
    for (int i = 0; i < parts.size(); ++i) {
        const QString value = match.captured(i + 1);
        switch (parts.at(i)) {
        case tpHour: hour = value.toInt(); break;
        case tpMinute: minute = value.toInt(); break;
        case tpSecond: second = value.toInt(); break;
        case tpMSec: msec = value.toInt(); break;
        case tpDayHalf:
            pm = value.compare(ASettings.TimePMString, Qt::CaseInsensitive) == 0 ||
                 value.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0 ||
                 value.compare(QLatin1String("P"), Qt::CaseInsensitive) == 0;
            break;
        }
    }
    if (pm) {
        // With a day half the hour must be on the 12-hour clock, so "15:00 PM" is refused.
        if (hour < 1 || hour > 12)
            return false;
        // The remainder turns 12 into 0 first: 12 AM gives 0, 12 PM gives 12 and 3 PM gives 15.
        hour = hour % 12 + (*pm ? 12 : 0);
    }
    return TryEncodeTime(hour, minute, second, msec, AResult);
}

// A time alone: the class library's forms, else the user's long and short time formats.
bool TryTextToTime(const QString& AText, TDateTime& AResult, const TFormatSettings& ASettings)
{
    return TryStrToTime(AText, AResult, ASettings) ||
           TryTimeOfFormat(AText, ASettings.LongTimeFormat, ASettings, AResult) ||
           TryTimeOfFormat(AText, ASettings.ShortTimeFormat, ASettings, AResult);
}

// A date's three runs of digits and what follows them, as the date pattern of TryTextToDateTime captures them.
struct TDateParts {
    // These are views, not copies: the text they were cut from must outlive them.
    QStringView Digits[3];
    QStringView Rest;  // after the blanks and "T"s that follow the date; empty when nothing follows
};
// NoMatch is a final answer, while Unsure sends the text on to the regular expression.
enum class TDateScan { Matched, NoMatch, Unsure };

// The date pattern read character by character, for a text of printable ASCII only (most cells): runs of 1-4,
// 1-2 and 1-4 digits, each of the first two followed by one of "-/." with an optional blank, or by a blank; then
// an optional dot, and the end or blanks and "T"s before the rest. Unsure for any other character, which the
// pattern itself reads (its digits, blanks and line ends are those of the expression engine).
TDateScan ScanDate(QStringView AText, TDateParts& AParts)
{
    for (const QChar c : AText)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return TDateScan::Unsure;
    const qsizetype len = AText.size();
    qsizetype i = 0;
    const auto digits = [&](int AMax, QStringView& ARun) {
        const qsizetype from = i;
        // The whole run is consumed before its length is checked, so "20261" fails instead of
        // being split after four digits.
        while (i < len && AText[i] >= u'0' && AText[i] <= u'9')
            ++i;
        ARun = AText.mid(from, i - from);
        return i > from && i - from <= AMax;
    };
    const auto separator = [&]() {
        if (i >= len)
            return false;
        const QChar c = AText[i];
        if (c == u'-' || c == u'/' || c == u'.') {
            ++i;
            // The blank is taken only when a digit follows, as in "2026. 12. 19.". A second blank
            // makes the scan fail.
            if (i + 1 < len && AText[i] == u' ' && AText[i + 1] >= u'0' && AText[i + 1] <= u'9')
                ++i;
            return true;
        }
        if (c == u' ') {
            ++i;
            return true;
        }
        return false;
    };
    if (!digits(4, AParts.Digits[0]) || !separator() || !digits(2, AParts.Digits[1]) || !separator() ||
        !digits(4, AParts.Digits[2]))
        return TDateScan::NoMatch;
    if (i < len && AText[i] == u'.')
        ++i;
    AParts.Rest = {};
    if (i == len)
        return TDateScan::Matched;
    // Something glued to the date, as in "2026-12-19x", means the text is not a date at all.
    if (AText[i] != u' ' && AText[i] != u'T')
        return TDateScan::NoMatch;
    while (i < len && (AText[i] == u' ' || AText[i] == u'T'))
        ++i;
    // For "2026-12-19T08:30" this leaves "08:30".
    AParts.Rest = AText.mid(i);
    return TDateScan::Matched;
}

}  // namespace

TImportOriginalDataParser::TImportOriginalDataParser(QString ATableName) : FTableName(std::move(ATableName)) {}

bool TImportOriginalDataParser::TryTextToDateTime(const QString& AText, TDateTime& AResult,
                                                  const TFormatSettings& ASettings)
{
    const QString text = AText.trimmed();
    if (text.isEmpty())
        return false;
    // The parts may stand apart by spaces too ("19 12 2026", "2026. 12. 19."): the export writes dates in the
    // user's short date format, whose separators are whatever that format holds.
    TDateParts found;
    const TDateScan scan = ScanDate(text, found);
    // Declared outside the block because the captured views in found point into the text this
    // match holds and are used further down.
    QRegularExpressionMatch match;
    if (scan == TDateScan::Unsure) {
        static const QRegularExpression datePart(
            QStringLiteral("^(\\d{1,4})(?:[-/.] ?| )(\\d{1,2})(?:[-/.] ?| )(\\d{1,4})\\.?(?:[ T]+(.*))?$"));
        match = datePart.match(text);
        if (match.hasMatch())
            found = {{match.capturedView(1), match.capturedView(2), match.capturedView(3)}, match.capturedView(4)};
    }
    // A text without the shape of a date, such as "08:30", is tried as a time alone. One with that
    // shape never comes back here, even if its date turns out to be impossible.
    if (scan == TDateScan::NoMatch || (scan == TDateScan::Unsure && !match.hasMatch()))
        return TryTextToTime(text, AResult, ASettings);
    const int parts[3] = {found.Digits[0].toInt(), found.Digits[1].toInt(), found.Digits[2].toInt()};
    int day = 0, month = 1, year = 2;
    // Four leading digits are the year whatever the user's format says; otherwise the short date
    // format decides the order.
    if (found.Digits[0].size() == 4)
        year = 0, month = 1, day = 2;  // ISO
    else
        DateOrder(ASettings.ShortDateFormat, day, month, year);
    int y = parts[year];
    // One or two digits are placed in a century: 49 becomes 2049 and 50 becomes 1950. Longer years
    // are taken as written.
    if (found.Digits[year].size() <= 2)
        y += y < 50 ? 2000 : 1900;
    const QDate date(y, parts[month], parts[day]);
    // QDate refuses days that do not exist, such as 31 February.
    if (!date.isValid())
        return false;
    TDateTime time = 0;
    // With nothing after the date the time stays at midnight. A rest that is no time fails the
    // whole text rather than being dropped.
    if (const QString rest = found.Rest.trimmed().toString(); !rest.isEmpty() && !TryTextToTime(rest, time, ASettings))
        return false;
    // The time is a fraction of a day, so 06:00 adds 0.25 to the date.
    AResult = QDateToDateTime(date) + time;
    return true;
}

// Accepts every value; one that has no text form gives an empty string.
bool TImportOriginalDataParser::ParseString(const QVariant& AValue, QString& AResult) const
{
    AResult = AValue.toString();
    return true;
}

// Cells that already hold a date or date-time are converted directly, without a detour through
// text and its day and month order. Everything else is read from its text form.
bool TImportOriginalDataParser::ParseDateTime(const QVariant& AValue, TDateTime& AResult) const
{
    if (AValue.typeId() == QMetaType::QDateTime) {
        AResult = QDateTimeToDateTime(AValue.toDateTime());
        return true;
    }
    if (AValue.typeId() == QMetaType::QDate) {
        AResult = QDateToDateTime(AValue.toDate());
        return true;
    }
    return TryTextToDateTime(AValue.toString(), AResult);
}

// Takes a Boolean or a text and refuses other types, numbers included. Any text counts as
// readable, so the result is true whatever StrToBool makes of it.
bool TImportOriginalDataParser::ParseBoolean(const QVariant& AValue, bool& AResult) const
{
    if (AValue.typeId() == QMetaType::Bool) {
        AResult = AValue.toBool();
        return true;
    }
    if (!IsTextVariant(AValue))
        return false;
    AResult = TqxUtils::StrToBool(AValue.toString().trimmed());
    return true;
}

// A number wins over a name: "3" in C_Priority is stored as 3 without a converter. Only a text
// that is no integer is looked up among the enum rows, and AResult stays untouched when no row
// fits.
bool TImportOriginalDataParser::ParseInteger(const QString& AFieldName, const QVariant& AValue, int& AResult) const
{
    const QString text = AValue.toString().trimmed();
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok) {
        AResult = value;
        return true;
    }
    const QString table = TableKey(FTableName);
    for (const TEnumRow& row : EnumRows())
        if (row.Fields.contains(AFieldName, Qt::CaseInsensitive) &&
            std::any_of(row.Tables.begin(), row.Tables.end(),
                        [&](const QString& ATable) { return ATable.toUpper() == table; })) {
            AResult = row.Convert(text);
            return true;
        }
    return false;
}

// Has no enum lookup; a text that is no integer or exceeds 64 bits fails and leaves AResult as it
// was.
bool TImportOriginalDataParser::ParseInt64(const QVariant& AValue, qint64& AResult) const
{
    bool ok = false;
    const qint64 value = AValue.toString().trimmed().toLongLong(&ok);
    if (ok)
        AResult = value;
    return ok;
}

// Values that are not text are converted by QVariant, which sets AResult to 0 when it fails. Texts
// go through TryStrToFloat after trimming.
bool TImportOriginalDataParser::ParseFloat(const QVariant& AValue, double& AResult) const
{
    if (!IsTextVariant(AValue)) {
        bool ok = false;
        AResult = AValue.toDouble(&ok);
        return ok;
    }
    return TStrUtils::TryStrToFloat(AValue.toString().trimmed(), AResult);
}
