#pragma once
// What the diary list page, the diary editor, the import and the export share about diary entries: the names and
// pictures of the weather and mood icons, their recognition in imported text, the names of the date ranges of the
// diary's date tree (TDiaryUtils), and the diary reader's queries by date and by month (TDiaryGateway).

#include "ImagesStore.h"
#include "qxDB.h"
#include "qxDateTime.h"

#include <QList>
#include <QString>

class TqxImageComboBoxProperties;

namespace TDiaryUtils {

// Replaces the items with the icon kinds of the group in enumeration order (so both begin with dikGeneral):
// description the localized name, value the kind, image its picture.
void FillDiaryIconKindList(TqxImageComboBoxProperties& AItems, TWeatherOrEmotionKind AKind);
// Empty for a value outside the enumeration (and for dikGeneral under the English texts).
QString GetDiaryIconKindName(int AKind);
QString GetDiaryIconKindName(TDiaryIconKind AKind);
// 0..5; the upgrader of older files keeps such an icon as the weather and moves any other to the mood.
bool IsWeatherIconKind(int AKind);
// 0 or 6..11.
bool IsEmotionIconKind(int AKind);
// The first kind, in the order Partly Cloudy, Cloudy, Fine, Rain, Snow, Happy, Sad, Doubt, Sigh, Idea, Love,
// whose localized name equals the text ignoring case, or whose English word the text contains (with case; Partly
// Cloudy needs both words); dikGeneral when none does. The CSV import reads the icon columns with it.
TDiaryIconKind StrToDiaryIconKind(const QString& AText);
// Empty for ddrkNone and values outside the enumeration.
QString GetDiaryDateRangeKindName(TDiaryDateRangeKind AKind);

}  // namespace TDiaryUtils

// A month that holds diary entries.
struct TYearMonthPair {
    int Year = 0;
    int Month = 0;
    bool operator==(const TYearMonthPair&) const = default;
};
using TYearMonthPairDynArray = QList<TYearMonthPair>;

// The diary reader. It reads through the diary's view, so another user's private entries stay unseen; rows in the
// recycle bin are left out.
namespace TDiaryGateway {

// Every column of the entries dated that day (the date part counts).
IDataSetSourcePtr FindByDate(TqxDataSetType ADataSetType, TDateTime ADate);
// The keys of FindByDate, in the order the database gives them.
QList<int> GetDiaryIDsOfDate(TDateTime ADate);
// The months that hold entries, ascending.
TYearMonthPairDynArray GetDiaryYearMonthList();

}  // namespace TDiaryGateway
