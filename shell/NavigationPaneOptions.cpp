/*
 * Turns the two comma-separated lists held by TOptions into arrays indexed by group kind, and back
 * again. The constructor replaces an order it cannot read, the setters change the arrays alone,
 * and Save hands both lists to TOptions. Until Save runs, changes stay in this object.
 */
#include "NavigationPaneOptions.h"

#include "KdUtils.h"
#include "Options.h"

#include <QStringList>

TNavigationPaneOptions::TNavigationPaneOptions()
{
    const TOptions& options = TOptions::Sole();
    constexpr int count = TNavBarPanels::PanelCount;
    // Anything but twelve whole numbers gives the designed order: Today on top, Recycle Bin at the bottom.
    bool valid = false;
    const QStringList indexes = options.NavBarPanelIndexInfo().split(QLatin1Char(','));
    if (indexes.size() == count) {
        valid = true;
        // toInt clears valid at the first entry that is no whole number, which ends the loop; the
        // entries already stored are overwritten by the designed order below.
        for (int kind = 0; kind < count && valid; ++kind)
            FNavBarPanelIndexArray[size_t(kind)] = indexes[kind].toInt(&valid);
    }
    // Kind 0 gets 11 and kind 11 gets 0.
    if (!valid)
        for (int kind = 0; kind < count; ++kind)
            FNavBarPanelIndexArray[size_t(kind)] = count - 1 - kind;
    // A group this edition does not offer never shows, whatever the list says.
    const QStringList visible = options.NavBarPanelVisibleInfo().split(QLatin1Char(','));
    for (int kind = 0; kind < count; ++kind) {
        const bool active = TKdUtils::GetNavBarPanelActive(TNavBarPanelKind(kind));
        // A list without exactly twelve entries is ignored, so each offered group shows; in a full
        // list, an entry other than "1" hides its group.
        FNavBarPanelVisibleArray[size_t(kind)] =
            active && (visible.size() != count || visible[kind] == QLatin1String("1"));
    }
}

// APanel keeps its old value when the result is false.
bool TNavigationPaneOptions::GetNavBarPanelKindByPanelIndex(int APanelIndex, TNavBarPanelKind& APanel) const
{
    for (int kind = 0; kind < TNavBarPanels::PanelCount; ++kind)
        if (FNavBarPanelIndexArray[size_t(kind)] == APanelIndex) {
            APanel = TNavBarPanelKind(kind);
            return true;
        }
    return false;
}

void TNavigationPaneOptions::Save() const
{
    QStringList indexes;
    QStringList visible;
    for (int kind = 0; kind < TNavBarPanels::PanelCount; ++kind) {
        indexes << QString::number(FNavBarPanelIndexArray[size_t(kind)]);
        visible << (FNavBarPanelVisibleArray[size_t(kind)] ? QStringLiteral("1") : QStringLiteral("0"));
    }
    TOptions& options = TOptions::Sole();
    options.SetNavBarPanelIndexInfo(indexes.join(QLatin1Char(',')));
    options.SetNavBarPanelVisibleInfo(visible.join(QLatin1Char(',')));
}

int TNavigationPaneOptions::NavBarWidth()
{
    const int width = TOptions::Sole().NavBarWidth();
    return width < 2 ? 1 : width;
}
