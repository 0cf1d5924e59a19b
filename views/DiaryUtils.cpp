/*
 * Turns diary icon kinds and predefined date ranges into display names, reads an icon kind back
 * from text, and queries the diary table by day and by month. Names come from the string store
 * TKdRSStore through keys held in tables here, and those tables are indexed by enum value, so
 * their order has to follow the enums. The queries leave out rows whose C_DeletedFlag is set, and
 * their literals are written by the connection so that they suit the database in use.
 */
#include "DiaryUtils.h"

#include "DiaryNote.h"
#include "KdDataGatewayBase.h"
#include "KdRSStore.h"
#include "qxDataSet.h"
#include "qxDateUtils.h"
#include "qxImagePicker.h"

#include <QLocale>

namespace {

// Holds as long as dikLove is the last kind; a kind added after it would be left out of the lists
// and get an empty name.
constexpr int IconKindCount = int(TDiaryIconKind::dikLove) + 1;

struct TIconKindText {
    const char16_t* Key;
    // The English words a text must contain to name the kind; none for dikGeneral.
    std::initializer_list<const char16_t*> Words;
};

// Does no range check: a caller with a raw number has to test it against IconKindCount first, as
// GetDiaryIconKindName does.
const TIconKindText& IconKindText(TDiaryIconKind AKind)
{
    static const TIconKindText texts[IconKindCount] = {
        {u"DiaryIconKind_General", {}},
        {u"DiaryIconKind_Cloudy", {u"Cloudy"}},
        {u"DiaryIconKind_PartlyCloudy", {u"Partly", u"Cloudy"}},
        {u"DiaryIconKind_Fine", {u"Fine"}},
        {u"DiaryIconKind_Rain", {u"Rain"}},
        {u"DiaryIconKind_Snow", {u"Snow"}},
        {u"DiaryIconKind_Happy", {u"Happy"}},
        {u"DiaryIconKind_Sad", {u"Sad"}},
        {u"DiaryIconKind_Doubt", {u"Doubt"}},
        {u"DiaryIconKind_Sigh", {u"Sigh"}},
        {u"DiaryIconKind_Idea", {u"Idea"}},
        {u"DiaryIconKind_Love", {u"Love"}},
    };
    return texts[int(AKind)];
}

bool ContainsAllWords(const QString& AText, const TIconKindText& AKindText)
{
    // Without this test the loop below would accept any text for a kind that has no words.
    if (AKindText.Words.size() == 0)
        return false;
    for (const char16_t* word : AKindText.Words)
        if (!AText.contains(QString::fromUtf16(word), Qt::CaseSensitive))
            return false;
    return true;
}

QString DiaryTable() { return TDiary::ClassType()->GetActualTableName(); }

}  // namespace

namespace TDiaryUtils {

void FillDiaryIconKindList(TqxImageComboBoxProperties& AItems, TWeatherOrEmotionKind AKind)
{
    AItems.Clear();
    for (int kind = 0; kind < IconKindCount; ++kind) {
        // dikGeneral passes both tests, so it is offered in the weather list and in the emotion
        // list.
        if (AKind == TWeatherOrEmotionKind::woekWeather ? !IsWeatherIconKind(kind) : !IsEmotionIconKind(kind))
            continue;
        AItems.AddItem(GetDiaryIconKindName(kind), kind, TImagesStore::ImageIndexOfDiaryIconKind(TDiaryIconKind(kind)));
    }
}

QString GetDiaryIconKindName(int AKind)
{
    if (AKind < 0 || AKind >= IconKindCount)
        return {};
    return TKdRSStore::Sole().Get(QString::fromUtf16(IconKindText(TDiaryIconKind(AKind)).Key));
}

QString GetDiaryIconKindName(TDiaryIconKind AKind) { return GetDiaryIconKindName(int(AKind)); }

bool IsWeatherIconKind(int AKind) { return AKind >= 0 && AKind <= int(TDiaryIconKind::dikSnow); }

bool IsEmotionIconKind(int AKind)
{
    return AKind == int(TDiaryIconKind::dikGeneral) ||
           (AKind >= int(TDiaryIconKind::dikHappy) && AKind <= int(TDiaryIconKind::dikLove));
}

// The first kind in the order that fits wins, so a text with both "Rain" and "Happy" gives
// dikRain. Text that fits none, empty text included, gives dikGeneral.
TDiaryIconKind StrToDiaryIconKind(const QString& AText)
{
    using K = TDiaryIconKind;
    // dikPartlyCloudy has to come before dikCloudy: "Partly Cloudy" also contains "Cloudy" and
    // would otherwise be taken for the plain kind.
    static const K order[] = {K::dikPartlyCloudy, K::dikCloudy, K::dikFine, K::dikRain, K::dikSnow, K::dikHappy,
                              K::dikSad,          K::dikDoubt,  K::dikSigh, K::dikIdea, K::dikLove};
    const QLocale locale;
    const QString text = locale.toLower(AText);
    for (K kind : order) {
        const QString name = GetDiaryIconKindName(kind);
        // The name in the current language must be the whole text, in any case; the English words
        // may stand anywhere in it but with exact case, so "Light Rain" gives dikRain.
        if ((!name.isEmpty() && locale.toLower(name) == text) || ContainsAllWords(AText, IconKindText(kind)))
            return kind;
    }
    return K::dikGeneral;
}

QString GetDiaryDateRangeKindName(TDiaryDateRangeKind AKind)
{
    static const char16_t* const keys[] = {u"DiaryDateRangeKind_All",          u"DiaryDateRangeKind_Today",
                                           u"DiaryDateRangeKind_CurrentMonth", u"DiaryDateRangeKind_CurrentYear",
                                           u"DiaryDateRangeKind_Last7Days",    u"DiaryDateRangeKind_Last30Days"};
    // The names start at ddrkAll, so a kind before it gives a negative index and an empty name.
    const int index = int(AKind) - int(TDiaryDateRangeKind::ddrkAll);
    if (index < 0 || index >= int(std::size(keys)))
        return {};
    return TKdRSStore::Sole().Get(QString::fromUtf16(keys[index]));
}

}  // namespace TDiaryUtils

namespace TDiaryGateway {

// The time of day is dropped from ADate and the match is exact, so an entry is found when its
// C_Date is stored as midnight of that day.
IDataSetSourcePtr FindByDate(TqxDataSetType ADataSetType, TDateTime ADate)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    const QString where = QStringLiteral("C_DeletedFlag = %1 AND C_Date = %2")
                              .arg(conn.BoolToSQL(false), conn.DateTimeToSQL(TDateUtils::DateOf(ADate)));
    return TKdDataGateway::FindByWhere(DiaryTable(), where, ADataSetType);
}

QList<int> GetDiaryIDsOfDate(TDateTime ADate)
{
    QList<int> keys;
    IDataSetSourcePtr rows = FindByDate(dstReader, ADate);
    for (; !rows->Eof(); rows->Next())
        keys.append(rows->DataSet().FieldByName(QStringLiteral("C_ID")).AsInteger());
    return keys;
}

// One pair for each month that holds entries, oldest first: two entries in March 2024 and one in
// January 2024 give (2024, 1), (2024, 3).
TYearMonthPairDynArray GetDiaryYearMonthList()
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    IDataSetSourcePtr rows = conn.ExecuteReader(
        QStringLiteral("SELECT DISTINCT C_Year, C_Month FROM %1 WHERE C_DeletedFlag = %2 ORDER BY C_Year, C_Month")
            .arg(DiaryTable(), conn.BoolToSQL(false)));
    TYearMonthPairDynArray pairs;
    for (; !rows->Eof(); rows->Next())
        pairs.append({rows->Fields()[0].AsInteger(), rows->Fields()[1].AsInteger()});
    return pairs;
}

}  // namespace TDiaryGateway
