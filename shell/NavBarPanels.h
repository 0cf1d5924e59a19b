#pragma once
// The twelve groups of the main window's navigation pane: for each kind its group name (the key that joins a group
// control to its row), caption, how its navigator is made and the record classes it serves. Names compare without
// regard to letter case; a name in no row gets the defaults (its own name, no navigator, no classes).

#include "KdTypes.h"
#include "WorkPageShower.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

enum class TCreateNavigatorKind : std::uint8_t {
    cnkNone,
    cnkSingleInfoType,
    cnkMultiInfoTypes,
    cnkCalendars,
    cnkToday,
    cnkDiary,
    cnkAdvancedFind,
    cnkRecycleBin
};

struct TNavBarPanelInfo {
    QString PanelName;
    // The English caption; the language file's entry of the group's name replaces it.
    QString Caption;
    TCreateNavigatorKind CreateNavigatorKind = TCreateNavigatorKind::cnkNone;
    // The record class of a single-type or diary group ("TEvent"), empty otherwise.
    QString InfoClassName;
    // The record classes of a multi-type group, joined by ",".
    QString InfoClassNames;
};

namespace TNavBarPanels {

inline constexpr int PanelCount = 12;

// The row of a kind.
const TNavBarPanelInfo& Info(TNavBarPanelKind AKind);
// The row whose name is AName (letter case ignored), else the defaults with that name.
TNavBarPanelInfo FindByName(const QString& AName);
// The kind of the row named AName; none for a name in no row.
std::optional<TNavBarPanelKind> KindOfName(const QString& AName);
// The record-type id of a record class name (the fixed ids 1 to 11); the null id for any other name.
int InfoTypeIDOfClassName(const QString& AClassName);
// The record-type ids a group serves: its class, or each of its classes.
QList<int> InfoTypeIDsOf(const TNavBarPanelInfo& AInfo);
// The group that shows a page: Today, Calendar, Search, Recycle Bin by kind; a list page by the group that
// serves its record type (the diary group for diary entries). None when no group serves it.
std::optional<TNavBarPanelKind> PanelOfPage(TWorkPageKind AKind, int AInfoTypeID);
// The page a group shows while it has no navigator of its own: its kind and the record type of its first class.
void PageOfPanel(TNavBarPanelKind AKind, TWorkPageKind& AWorkPageKind, int& AInfoTypeID);

}  // namespace TNavBarPanels
