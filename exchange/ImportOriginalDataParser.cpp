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

namespace {

// The table name after its first "_", so "T_Contact" and a view "V_Contact" compare equal.
QString TableKey(const QString& ATableName)
{
    const qsizetype bar = ATableName.indexOf(QChar('_'));
    return (bar < 0 ? ATableName : ATableName.mid(bar + 1)).toUpper();
}

struct TEnumRow {
    QStringList Tables;
    QStringList Fields;
    std::function<int(const QString&)> Convert;
};

const std::vector<TEnumRow>& EnumRows()
{
    static const std::vector<TEnumRow> rows{
        {{"Contact"}, {"C_Gender"}, [](const QString& AText) { return int(TContactTypesUtils::StrToGenderType(AText)); }},
        {{"Contact", "Event", "Task", "Diary", "Note", "StickyNote", "Password", "SoftRegCode", "EmailAccount",
          "FTPAccount", "FavoriteURL"},
         {"C_Priority"},
         [](const QString& AText) { return int(TPriorityUtils::StrToPriority(AText)); }},
        {{"Task"}, {"C_State"}, [](const QString& AText) { return int(TEventTaskUtils::StrToTaskState(AText)); }},
        {{"Diary"}, {"C_IconKind", "C_IconKind2"},
         [](const QString& AText) { return int(TDiaryUtils::StrToDiaryIconKind(AText)); }},
        {{"EmailAccount"}, {"C_OutgoingAuthenticationType"},
         [](const QString& AText) {
             return int(TPasswordUtils::StrToEmailAccountOutgoingServerAuthenticationType(AText));
         }},
    };
    return rows;
}

bool IsTextVariant(const QVariant& AValue)
{
    return AValue.typeId() == QMetaType::QString;
}

// The positions of day, month and year in a short date format ("d/m/yyyy" gives 0, 1, 2).
void DateOrder(const QString& AFormat, int& ADay, int& AMonth, int& AYear)
{
    const QString f = AFormat.toLower();
    const qsizetype d = f.indexOf(QChar('d'));
    const qsizetype m = f.indexOf(QChar('m'));
    const qsizetype y = f.indexOf(QChar('y'));
    if (d < 0 || m < 0 || y < 0) {
        ADay = 0, AMonth = 1, AYear = 2;
        return;
    }
    ADay = int(d > m) + int(d > y);
    AMonth = int(m > d) + int(m > y);
    AYear = int(y > d) + int(y > m);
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
    static const QRegularExpression datePart(
        QStringLiteral("^(\\d{1,4})(?:[-/.] ?| )(\\d{1,2})(?:[-/.] ?| )(\\d{1,4})\\.?(?:[ T]+(.*))?$"));
    const QRegularExpressionMatch match = datePart.match(text);
    if (!match.hasMatch())
        return TryStrToTime(text, AResult, ASettings);
    const int parts[3] = {match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()};
    int day = 0, month = 1, year = 2;
    if (match.captured(1).size() == 4)
        year = 0, month = 1, day = 2;  // ISO
    else
        DateOrder(ASettings.ShortDateFormat, day, month, year);
    int y = parts[year];
    if (match.capturedLength(year + 1) <= 2)
        y += y < 50 ? 2000 : 1900;
    const QDate date(y, parts[month], parts[day]);
    if (!date.isValid())
        return false;
    TDateTime time = 0;
    if (const QString rest = match.captured(4).trimmed(); !rest.isEmpty() && !TryStrToTime(rest, time, ASettings))
        return false;
    AResult = QDateToDateTime(date) + time;
    return true;
}

bool TImportOriginalDataParser::ParseString(const QVariant& AValue, QString& AResult) const
{
    AResult = AValue.toString();
    return true;
}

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

bool TImportOriginalDataParser::ParseInt64(const QVariant& AValue, qint64& AResult) const
{
    bool ok = false;
    const qint64 value = AValue.toString().trimmed().toLongLong(&ok);
    if (ok)
        AResult = value;
    return ok;
}

bool TImportOriginalDataParser::ParseFloat(const QVariant& AValue, double& AResult) const
{
    if (!IsTextVariant(AValue)) {
        bool ok = false;
        AResult = AValue.toDouble(&ok);
        return ok;
    }
    return TStrUtils::TryStrToFloat(AValue.toString().trimmed(), AResult);
}
