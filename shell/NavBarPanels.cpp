/*
 * Ties each navigation group to a row of one constant table and translates between group kinds,
 * group names, record-type ids and work pages. A kind is its row's index in that table, so Info
 * indexes by it and KindOfName casts an index back. Class names in a row become ids through their
 * place in a second list; PanelOfPage uses this to go from a record type to a group, and
 * PageOfPanel to go the other way.
 */
#include "NavBarPanels.h"

#include "qxValueUtils.h"

#include <QStringList>

namespace {

using K = TCreateNavigatorKind;

const std::array<TNavBarPanelInfo, TNavBarPanels::PanelCount>& Table()
{
    // Row order matters: a row's index is cast to TNavBarPanelKind and back, so moving a row
    // without the same move in that enum would give kinds the wrong group. PanelCount has to
    // change with the number of rows.
    static const std::array<TNavBarPanelInfo, TNavBarPanels::PanelCount> table = {{
        {QStringLiteral("pnlToday"), QStringLiteral("Today"), K::cnkToday, {}, {}},
        {QStringLiteral("pnlCalendars"), QStringLiteral("Calendar"), K::cnkCalendars, {}, {}},
        {QStringLiteral("pnlContact"),
         QStringLiteral("Contacts"),
         K::cnkSingleInfoType,
         QStringLiteral("TContact"),
         {}},
        {QStringLiteral("pnlEvent"), QStringLiteral("Events"), K::cnkSingleInfoType, QStringLiteral("TEvent"), {}},
        {QStringLiteral("pnlTask"), QStringLiteral("Tasks"), K::cnkSingleInfoType, QStringLiteral("TTask"), {}},
        {QStringLiteral("pnlDiary"), QStringLiteral("Diary"), K::cnkDiary, QStringLiteral("TDiary"), {}},
        {QStringLiteral("pnlNote"), QStringLiteral("Notes"), K::cnkSingleInfoType, QStringLiteral("TNote"), {}},
        {QStringLiteral("pnlStickyNote"),
         QStringLiteral("Desktop Notes"),
         K::cnkSingleInfoType,
         QStringLiteral("TStickyNote"),
         {}},
        {QStringLiteral("pnlPassword"),
         QStringLiteral("Password Manager"),
         K::cnkMultiInfoTypes,
         {},
         QStringLiteral("TPassword,TSoftRegCode,TEmailAccount,TFTPAccount")},
        {QStringLiteral("pnlFavorite"),
         QStringLiteral("Favorite URLs"),
         K::cnkSingleInfoType,
         QStringLiteral("TFavoriteURL"),
         {}},
        {QStringLiteral("pnlAdvancedFind"), QStringLiteral("Search"), K::cnkAdvancedFind, {}, {}},
        {QStringLiteral("pnlRecycleBin"), QStringLiteral("Recycle Bin"), K::cnkRecycleBin, {}, {}},
    }};
    return table;
}

// The record classes in the order of their fixed ids, 1 to 11.
const QStringList& ClassesInIDOrder()
{
    // A class's index plus one is its id, so inserting a name before the end would shift the id of
    // every class after it.
    static const QStringList classes = {
        QStringLiteral("TContact"),    QStringLiteral("TEvent"),       QStringLiteral("TTask"),
        QStringLiteral("TDiary"),      QStringLiteral("TNote"),        QStringLiteral("TStickyNote"),
        QStringLiteral("TPassword"),   QStringLiteral("TSoftRegCode"), QStringLiteral("TEmailAccount"),
        QStringLiteral("TFTPAccount"), QStringLiteral("TFavoriteURL")};
    return classes;
}

// The id TDiary gets from the list above: index 3, plus 1. It has to follow if that entry moves.
constexpr int DiaryInfoTypeID = 4;

}  // namespace

namespace TNavBarPanels {

// at() throws std::out_of_range for a kind beyond the table rather than reading past its end.
const TNavBarPanelInfo& Info(TNavBarPanelKind AKind) { return Table().at(std::size_t(AKind)); }

std::optional<TNavBarPanelKind> KindOfName(const QString& AName)
{
    for (std::size_t i = 0; i < Table().size(); ++i)
        if (Table()[i].PanelName.compare(AName, Qt::CaseInsensitive) == 0)
            return TNavBarPanelKind(i);
    return std::nullopt;
}

// Returns a copy, since the defaults for an unknown name have no row to refer to.
TNavBarPanelInfo FindByName(const QString& AName)
{
    if (const auto kind = KindOfName(AName))
        return Info(*kind);
    TNavBarPanelInfo defaults;
    defaults.PanelName = AName;
    defaults.Caption = AName;
    return defaults;
}

int InfoTypeIDOfClassName(const QString& AClassName)
{
    // The match here respects letter case, unlike that of group names: "TEvent" is at index 1 and
    // gives id 2, while "tevent" gives the null id.
    const qsizetype index = ClassesInIDOrder().indexOf(AClassName);
    return index < 0 ? TqxUtils::InvalidID : int(index) + 1;
}

QList<int> InfoTypeIDsOf(const TNavBarPanelInfo& AInfo)
{
    QList<int> ids;
    // A single class name takes precedence over the list. The Password Manager row has no single
    // name, so its list is split and gives 7, 8, 9 and 10; the Today row has neither and gives no
    // ids.
    const QStringList names = AInfo.InfoClassName.isEmpty() ? AInfo.InfoClassNames.split(',', Qt::SkipEmptyParts)
                                                            : QStringList{AInfo.InfoClassName};
    for (const QString& name : names)
        if (const int id = InfoTypeIDOfClassName(name.trimmed()); !TqxUtils::IsInvalidID(id))
            ids << id;
    return ids;
}

std::optional<TNavBarPanelKind> PanelOfPage(TWorkPageKind AKind, int AInfoTypeID)
{
    switch (AKind) {
    case TWorkPageKind::wpkToday: return TNavBarPanelKind::nbpkToday;
    case TWorkPageKind::wpkCalendar: return TNavBarPanelKind::nbpkCalendar;
    case TWorkPageKind::wpkAdvancedFind: return TNavBarPanelKind::nbpkSearch;
    case TWorkPageKind::wpkRecycleBin: return TNavBarPanelKind::nbpkRecycleBin;
    case TWorkPageKind::wpkInfo: break;
    }
    if (AInfoTypeID == DiaryInfoTypeID)
        return TNavBarPanelKind::nbpkDiary;
    // InfoTypeIDsOf leaves out null ids, so a list page with the null id matches no row and ends
    // in nullopt. Id 9, for example, is found in the Password Manager row.
    for (std::size_t i = 0; i < Table().size(); ++i)
        if (InfoTypeIDsOf(Table()[i]).contains(AInfoTypeID))
            return TNavBarPanelKind(i);
    return std::nullopt;
}

void PageOfPanel(TNavBarPanelKind AKind, TWorkPageKind& AWorkPageKind, int& AInfoTypeID)
{
    // Set before the switch because the four pages without a record type return from inside it.
    AInfoTypeID = TqxUtils::InvalidID;
    switch (AKind) {
    case TNavBarPanelKind::nbpkToday: AWorkPageKind = TWorkPageKind::wpkToday; return;
    case TNavBarPanelKind::nbpkCalendar: AWorkPageKind = TWorkPageKind::wpkCalendar; return;
    case TNavBarPanelKind::nbpkSearch: AWorkPageKind = TWorkPageKind::wpkAdvancedFind; return;
    case TNavBarPanelKind::nbpkRecycleBin: AWorkPageKind = TWorkPageKind::wpkRecycleBin; return;
    default: break;
    }
    AWorkPageKind = TWorkPageKind::wpkInfo;
    // For the Password Manager this picks 7, the id of TPassword, which stands first in its list.
    const QList<int> ids = InfoTypeIDsOf(Info(AKind));
    if (!ids.isEmpty())
        AInfoTypeID = ids.first();
}

}  // namespace TNavBarPanels
