#pragma once
// TPriorityMenuManager: fills sub-menus with the five priority levels, presses the level of the first selected
// record (or of its selected occurrence's override) when a menu opens, and gives the chosen level to the selection:
// an editor's record in memory (saved with the editor), a page's records each saved at once, behind the progress
// window above 20 records, skipping records the user may not edit. An occurrence with an override of its own
// changes only that override; any other occurrence changes its series. The menus are rebuilt after a language
// switch. Whoever creates a manager owns it; the menus must outlive it.

#include "InfoObjectSelection.h"
#include "KdTypes.h"
#include "qxMultiLang.h"

#include <QList>
#include <QObject>

class QAction;
class QMenu;

class TPriorityMenuManager : public QObject, public IAppLanguageChangedListener {
    Q_OBJECT
public:
    // AImmediatelySave: given record objects are saved at once (a page's); without it they are only changed (an
    // editor's). Records given by id are always saved.
    TPriorityMenuManager(const QList<QMenu*>& AParentItems, TGetSelectedInfoObjectsFunc AGetSelectedInfoObjectsFunc,
                         bool AImmediatelySave, TExecuteCaller AExecuteCaller = {},
                         TGetSelectedEventScheduledTimesFunc AGetSelectedEventScheduledTimesFunc = {});
    ~TPriorityMenuManager() override;

    TKdPriority SelectedPriority() const { return FSelectedPriority; }
    // The level entries of a menu, lowest first.
    static QList<QAction*> PriorityItems(const QMenu* AMenu);

    void AppLanguageChanged() override;
    // What showing a menu does: the entry of the first selected record's level pressed.
    void UpdateChecks();
    // What a click on a level entry does.
    void PriorityItemClicked(TKdPriority APriority);
    // Gives the selected records (or the selected occurrences' overrides) the chosen level.
    void DoSetPriority();

private:
    void BuildMenu();

    QList<QMenu*> FParentItems;
    TGetSelectedInfoObjectsFunc FGetSelectedInfoObjectsFunc;
    TGetSelectedEventScheduledTimesFunc FGetSelectedEventScheduledTimesFunc;
    bool FImmediatelySave = false;
    TExecuteCaller FExecuteCaller;
    TKdPriority FSelectedPriority = TKdPriority::kdpNormal;
};
