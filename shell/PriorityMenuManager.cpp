/*
 * Keeps a set of priority sub-menus in step with the current selection and applies the level the
 * user picks. Each menu entry carries its level as a property. Opening a menu leads to
 * UpdateChecks, which marks the first record's level; a click goes through PriorityItemClicked and
 * the optional execute caller to DoSetPriority, which walks the selection. Reading and writing
 * both resolve the target through OwnOccurrence, so the level shown and the level changed belong
 * to the same occurrence or series.
 */
#include "PriorityMenuManager.h"

#include "Event.h"
#include "ImagesForm.h"
#include "KdUtils.h"
#include "ShellLog.h"
#include "UIUtils.h"
#include "UserRights.h"
#include "qxBusyForm.h"
#include "qxDateUtils.h"
#include "qxException.h"
#include "qxForms.h"
#include "qxImageList.h"

#include <QAction>
#include <QMenu>

namespace {

const char* const PriorityProperty = "Priority";

// The override of the selected occurrence, when it has one; changes to any other occurrence go to the series.
TEventItem* OwnOccurrence(TDomainObject* AObject, const QList<TDateTime>& ATimes, int AIndex)
{
    // Times are matched to records by index. A record that is no event, an index past the end of
    // the list or an invalid time all mean that there is no occurrence, and the caller falls back
    // to the record itself.
    auto* event = dynamic_cast<TEvent*>(AObject);
    if (!event || AIndex >= ATimes.size() || TDateUtils::InvalidDateTime(ATimes[AIndex]))
        return nullptr;
    return event->GetSpecialItem(ATimes[AIndex]);
}

TKdPriority PriorityOf(TDomainObject* AObject, const QList<TDateTime>& ATimes, int AIndex)
{
    if (const TEventItem* item = OwnOccurrence(AObject, ATimes, AIndex))
        return item->Priority();
    // The cast to a reference throws std::bad_cast for an object that is no TInfoObject, so
    // DoSetPriority tests the type before it calls this.
    return dynamic_cast<const TInfoObject&>(*AObject).Priority();
}

void SetPriorityOf(TDomainObject& AObject, const QList<TDateTime>& ATimes, int AIndex, TKdPriority APriority)
{
    if (TEventItem* item = OwnOccurrence(&AObject, ATimes, AIndex))
        item->SetPriority(APriority);
    else
        dynamic_cast<TInfoObject&>(AObject).SetPriority(APriority);
}

}  // namespace

TPriorityMenuManager::TPriorityMenuManager(const QList<QMenu*>& AParentItems,
                                           TGetSelectedInfoObjectsFunc AGetSelectedInfoObjectsFunc,
                                           bool AImmediatelySave, TExecuteCaller AExecuteCaller,
                                           TGetSelectedEventScheduledTimesFunc AGetSelectedEventScheduledTimesFunc)
    : FParentItems(AParentItems),
      FGetSelectedInfoObjectsFunc(std::move(AGetSelectedInfoObjectsFunc)),
      FGetSelectedEventScheduledTimesFunc(std::move(AGetSelectedEventScheduledTimesFunc)),
      FImmediatelySave(AImmediatelySave),
      FExecuteCaller(std::move(AExecuteCaller))
{
    TqxMultiLang::Sole().RegisterAppLanguageChangedListener(this);
    TRecordMenuUtils::AttachMenus(this, FParentItems, [this] { UpdateChecks(); });
    BuildMenu();
}

TPriorityMenuManager::~TPriorityMenuManager()
{
    // The language object may already be gone when the manager is destroyed; Sole(false) then
    // answers null and there is nothing to unregister from.
    if (TqxMultiLang* lang = TqxMultiLang::Sole(false))
        lang->UnRegisterAppLanguageChangedListener(this);
    TRecordMenuUtils::ReleaseMenus(this, FParentItems);
}

void TPriorityMenuManager::BuildMenu()
{
    for (QMenu* menu : FParentItems) {
        // Clearing drops the old entries with their connections, so a rebuild after a language
        // switch leaves no duplicates.
        menu->clear();
        for (int level = int(TKdPriority::kdpLowest); level <= int(TKdPriority::kdpHighest); ++level) {
            const int image = TPriorityUtils::GetPriorityImageIndex(level);
            QAction* item = menu->addAction(QIcon(TImagesForm::Sole().ilSmallMain->Image(image)),
                                            TPriorityUtils::GetPriorityName(level));
            item->setCheckable(true);
            // The property holds the level for UpdateChecks and also marks the action as a level
            // entry for PriorityItems.
            item->setProperty(PriorityProperty, level);
            const auto priority = TKdPriority(level);
            connect(item, &QAction::triggered, this,
                    [this, priority] { Application::Guarded([this, priority] { PriorityItemClicked(priority); }); });
        }
    }
}

QList<QAction*> TPriorityMenuManager::PriorityItems(const QMenu* AMenu)
{
    QList<QAction*> items;
    for (QAction* action : AMenu->actions())
        if (action->property(PriorityProperty).isValid())
            items << action;
    return items;
}

void TPriorityMenuManager::AppLanguageChanged()
{
    try {
        BuildMenu();
    } catch (const Exception& e) {
        qCWarning(lcShell) << "Rebuilding the priority menu failed:" << e.Message();
    }
}

void TPriorityMenuManager::UpdateChecks()
{
    TInfoObjectSelection selection;
    FGetSelectedInfoObjectsFunc(selection, false);
    TDomainObjectPtr loaded;
    TDomainObject* first = TRecordMenuUtils::FirstSelected(selection, loaded);
    // Without a selected record the check marks stay as they were.
    if (!first)
        return;
    // The list stays empty for anything but an event, and PriorityOf then reads the record's own
    // priority.
    QList<TDateTime> times;
    if (FGetSelectedEventScheduledTimesFunc && dynamic_cast<TEvent*>(first))
        times = FGetSelectedEventScheduledTimesFunc(false);
    const int current = int(PriorityOf(first, times, 0));
    // Setting a check mark emits toggled but not triggered, so showing a menu never changes a
    // record. Marks are set and cleared one by one, as the entries form no exclusive group.
    for (QMenu* menu : FParentItems)
        for (QAction* item : PriorityItems(menu))
            item->setChecked(item->property(PriorityProperty).toInt() == current);
}

void TPriorityMenuManager::PriorityItemClicked(TKdPriority APriority)
{
    // The level is kept in a field because the execute caller gets a callback without arguments
    // and decides when to run it.
    FSelectedPriority = APriority;
    if (FExecuteCaller)
        FExecuteCaller([this] { DoSetPriority(); });
    else
        DoSetPriority();
}

void TPriorityMenuManager::DoSetPriority()
{
    TInfoObjectSelection selection;
    FGetSelectedInfoObjectsFunc(selection, true);
    QList<TDateTime> times;
    if (selection.InfoClass && selection.InfoClass->InheritsFrom(TEvent::ClassType()) &&
        FGetSelectedEventScheduledTimesFunc)
        times = FGetSelectedEventScheduledTimesFunc(true);
    const TKdPriority priority = FSelectedPriority;
    // An editor's record is given as an object with FImmediatelySave false, so it is only changed;
    // the same manager given ids would save, since no editor holds those records.
    const bool save = FImmediatelySave || selection.Kind == TInfoObjectSelection::skIDs;
    TRecordMenuUtils::ForEachSelected(
        TRecordMenuUtils::OwnerForm(FParentItems), selection, [&](TDomainObject& AObject, int AIndex) {
            // The type test comes first because PriorityOf relies on it. A record that already has
            // the level is skipped and so not saved again: if an occurrence's override is already
            // at the highest level, choosing that level does nothing, even when the series has
            // another one.
            if (!dynamic_cast<TInfoObject*>(&AObject) || !TUserRights::CanEditInfoObject(&AObject, true) ||
                PriorityOf(&AObject, times, AIndex) == priority)
                return;
            // The change is made on the record handed to the callback, where SetPriorityOf again
            // picks the override or the series by the same index.
            TRecordMenuUtils::ChangeRecord(
                AObject, save, [&](TDomainObject& ARecord) { SetPriorityOf(ARecord, times, AIndex, priority); });
        });
}
