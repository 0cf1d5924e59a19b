#pragma once
// TNavigationPaneOptions: the layout of the main window's navigation pane as the options file keeps it (section
// "View"): a position number and a visibility per group kind. Position numbers count from the bottom of the pane,
// so the group with the highest number is at the top (pane position 11 minus the number). Loaded when made;
// Save writes both lists back into the options.

#include "KdTypes.h"
#include "NavBarPanels.h"

#include <array>

class TNavigationPaneOptions {
public:
    TNavigationPaneOptions();

    int GetNavBarPanelIndex(TNavBarPanelKind APanel) const { return FNavBarPanelIndexArray[size_t(APanel)]; }
    void SetNavBarPanelIndex(TNavBarPanelKind APanel, int AIndex) { FNavBarPanelIndexArray[size_t(APanel)] = AIndex; }
    bool GetNavBarPanelVisible(TNavBarPanelKind APanel) const { return FNavBarPanelVisibleArray[size_t(APanel)]; }
    void SetNavBarPanelVisible(TNavBarPanelKind APanel, bool AVisible)
    {
        FNavBarPanelVisibleArray[size_t(APanel)] = AVisible;
    }
    // The first kind, in kind order, whose position number is APanelIndex; false when none has it.
    bool GetNavBarPanelKindByPanelIndex(int APanelIndex, TNavBarPanelKind& APanel) const;
    void Save() const;

    // The pane's width from the options: a stored value below 2 gives 1.
    static int NavBarWidth();

private:
    std::array<int, TNavBarPanels::PanelCount> FNavBarPanelIndexArray{};
    std::array<bool, TNavBarPanels::PanelCount> FNavBarPanelVisibleArray{};
};
