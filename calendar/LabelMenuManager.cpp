/*
 * Fills a group of menus with one checkable item per label and a closing command, and keeps them
 * in step with the label table and the options. In set mode a click gives the label to the
 * selected records and the command opens the label manager; otherwise a click shows or hides that
 * label's events in the calendar and the command opens a selection dialog. Init has to be called
 * before use, since it attaches the menus and builds them. Later, OptionsModified rebuilds the
 * items and UpdateChecks ticks them from the selection or the options.
 */
#include "LabelMenuManager.h"

#include "CalendarLog.h"
#include "Event.h"
#include "EventTaskLabel.h"
#include "GeneralFileOptions.h"
#include "KdRSStore.h"
#include "LabelManagerForm.h"
#include "SelectLabelsForm.h"
#include "UIUtils.h"
#include "UserRights.h"
#include "qxBusyForm.h"
#include "qxDateUtils.h"
#include "qxException.h"
#include "qxForms.h"
#include "qxColorImageList.h"

#include <QAction>
#include <QMenu>

namespace {

// Marks the actions that stand for labels; separators and the closing command lack it, which is
// how LabelItems tells them apart.
const char* const LabelIDProperty = "LabelID";

// The list of times may be shorter than the selection, or empty. A missing or invalid time means
// that the record itself is meant and not one of its occurrences.
bool IsOccurrence(const QList<TDateTime>& ATimes, int AIndex)
{
    return AIndex < ATimes.size() && !TDateUtils::InvalidDateTime(ATimes[AIndex]);
}

}  // namespace

TLabelMenuManager::TLabelMenuManager() = default;

// Kept apart from the constructor because BuildMenu needs GetLabelClass, which the derived classes
// supply and a base constructor could not reach. The images and the parent menus have to be set
// before BuildMenu runs.
void TLabelMenuManager::Init(const QList<QMenu*>& AParentItems)
{
    TOptionsNotificationMgr::Sole().AttachObserver(this);
    if (IsSetMode())
        FImages = std::make_unique<TqxColorImageList>();
    FParentItems = AParentItems;
    TRecordMenuUtils::AttachMenus(this, FParentItems, [this] { UpdateChecks(); });
    BuildMenu();
}

TLabelMenuManager::~TLabelMenuManager()
{
    // Sole(false) can give null, in which case there is nothing to detach from.
    if (TOptionsNotificationMgr* mgr = TOptionsNotificationMgr::Sole(false))
        mgr->DetachObserver(this);
    TRecordMenuUtils::ReleaseMenus(this, FParentItems);
}

QWidget* TLabelMenuManager::OwnerForm() const { return TRecordMenuUtils::OwnerForm(FParentItems); }

void TLabelMenuManager::BuildMenu()
{
    const TDomainClass labelClass = GetLabelClass();
    // The rows are read before any menu is cleared, so a query that throws leaves the old items in
    // place.
    const IDataSetSourcePtr rows = TEventTaskLabelGatewayBase::FindAllExcludeDeleted(
        labelClass->GetTableName(), dstOffline, QStringLiteral("C_Order"));
    if (FImages)
        FImages->Clear();
    for (QMenu* menu : FParentItems)
        menu->clear();
    if (!rows->Eof()) {
        // One object is created over the row set and shows whichever row is current, so label
        // changes with each Next. It is made only when there is a first row.
        const TDomainObjectPtr row = labelClass->CreateOver(rows, false, false, true, true);
        const auto& label = static_cast<const TEventTaskLabelBase&>(*row);
        for (; !rows->Eof(); rows->Next()) {
            QIcon icon;
            if (FImages)
                icon = QIcon(FImages->Image(FImages->IndexOfColor(TColor(label.Color()))));
            // The key is copied because the click handler runs long after the loop has moved on
            // from this row.
            const int id = label.Key();
            for (QMenu* menu : FParentItems) {
                QAction* item = menu->addAction(icon, label.GetName());
                item->setCheckable(true);
                item->setProperty(LabelIDProperty, id);
                connect(item, &QAction::triggered, this,
                        [this, id] { Application::Guarded([this, id] { LabelItemClicked(id); }); });
            }
        }
    }
    QAction* command = nullptr;
    if (IsSetMode()) {
        // The command is created once and owned by the manager, not by a menu. Clearing the menus
        // therefore does not delete it, and each rebuild adds the same action to all of them
        // again.
        if (!FEditLabelsAction) {
            FEditLabelsAction = new QAction(TKdRSStore::Sole().Get(QStringLiteral("EditLabels")), this);
            FEditLabelsAction->setObjectName(QStringLiteral("actEditLabels"));
            FEditLabelsAction->setVisible(CanEditLabels());
            connect(FEditLabelsAction, &QAction::triggered, this, [this] {
                Application::Guarded([this] { TLabelManagerForm::Execute(GetLabelClass(), OwnerForm()); });
            });
        }
        command = FEditLabelsAction;
    } else {
        if (!FSelectLabelsAction) {
            FSelectLabelsAction = new QAction(TKdRSStore::Sole().Get(QStringLiteral("SelectLabels")), this);
            FSelectLabelsAction->setObjectName(QStringLiteral("actSelectLabels"));
            connect(FSelectLabelsAction, &QAction::triggered, this,
                    [this] { Application::Guarded([this] { ExecuteSelectLabels(); }); });
        }
        command = FSelectLabelsAction;
    }
    for (QMenu* menu : FParentItems) {
        menu->addSeparator();
        menu->addAction(command);
    }
}

QList<QAction*> TLabelMenuManager::LabelItems(const QMenu* AMenu)
{
    QList<QAction*> items;
    for (QAction* action : AMenu->actions())
        if (action->property(LabelIDProperty).isValid())
            items << action;
    return items;
}

void TLabelMenuManager::AppLanguageChanged()
{
    // Label names come from the table, so only the command's text is fetched again. The action of
    // the mode not in use was never created and is null.
    if (FEditLabelsAction)
        FEditLabelsAction->setText(TKdRSStore::Sole().Get(QStringLiteral("EditLabels")));
    if (FSelectLabelsAction)
        FSelectLabelsAction->setText(TKdRSStore::Sole().Get(QStringLiteral("SelectLabels")));
}

void TLabelMenuManager::UpdateChecks()
{
    std::function<bool(int)> pressed;
    if (IsSetMode()) {
        TInfoObjectSelection selection;
        FGetSelectedInfoObjectsFunc(selection, false);
        // If nothing is selected, or the first record is neither an event nor a task, this value
        // remains and no label is ticked.
        int current = TqxUtils::InvalidID;
        TDomainObjectPtr loaded;
        if (TDomainObject* first = TRecordMenuUtils::FirstSelected(selection, loaded)) {
            if (const auto* record = dynamic_cast<const TEventTaskBase*>(first)) {
                current = record->LabelID();
                const auto* event = dynamic_cast<const TEvent*>(first);
                if (event && FGetSelectedEventScheduledTimesFunc) {
                    const QList<TDateTime> times = FGetSelectedEventScheduledTimesFunc(false);
                    // An occurrence with an override shows the override's label. If the event has
                    // label 2 and the override label 5, item 5 is ticked. Only the first selected
                    // record counts.
                    if (IsOccurrence(times, 0))
                        if (const TEventItem* item = event->GetSpecialItem(times.first()))
                            current = item->LabelID();
                }
            }
        }
        pressed = [current](int AID) { return AID == current; };
    } else {
        const TGeneralFileOptions* general = TGeneralFileOptions::Current();
        // Without file options every label counts as shown, so all items are ticked.
        pressed = [general](int AID) { return !general || general->GetEventLabelShowInCalendar(AID); };
    }
    for (QMenu* menu : FParentItems)
        for (QAction* item : LabelItems(menu))
            item->setChecked(pressed(item->property(LabelIDProperty).toInt()));
}

void TLabelMenuManager::LabelItemClicked(int ALabelID)
{
    // Stored in a member because DoSetLabel takes no argument and may be run through
    // FExecuteCaller.
    FSelectedLabelID = ALabelID;
    if (IsSetMode()) {
        if (FExecuteCaller)
            FExecuteCaller([this] { DoSetLabel(); });
        else
            DoSetLabel();
        return;
    }
    TGeneralFileOptions* general = TGeneralFileOptions::Current();
    if (!general)
        return;
    // The new state is the opposite of the stored option, not the tick that Qt has just toggled on
    // the item.
    general->SetEventLabelShowInCalendar(ALabelID, !general->GetEventLabelShowInCalendar(ALabelID));
    TOptionsNotificationMgr::Sole().OptionsModified({okCalendar});
}

void TLabelMenuManager::ExecuteSelectLabels()
{
    TGeneralFileOptions* general = TGeneralFileOptions::Current();
    if (!general)
        return;
    // The dialog works on a copy of the ids, so cancelling leaves the options as they were and
    // sends no notice.
    TIntegerDynArray ids = general->ShowInCalendarEventLabelIDs();
    if (!TSelectLabelsForm::Execute(GetLabelClass(), ids, OwnerForm()))
        return;
    general->SetShowInCalendarEventLabelIDs(ids);
    TOptionsNotificationMgr::Sole().OptionsModified({okCalendar});
}

void TLabelMenuManager::DoSetLabel()
{
    TInfoObjectSelection selection;
    FGetSelectedInfoObjectsFunc(selection, true);
    QList<TDateTime> times;
    // Times are asked for only when the selection is of events. They go by position: times[i]
    // belongs to the i-th selected record.
    if (selection.InfoClass && selection.InfoClass->InheritsFrom(TEvent::ClassType()) &&
        FGetSelectedEventScheduledTimesFunc)
        times = FGetSelectedEventScheduledTimesFunc(true);
    const int labelID = FSelectedLabelID;
    // A selection of kind skIDs is saved at once even when FImmediatelySave is off.
    const bool save = FImmediatelySave || selection.Kind == TInfoObjectSelection::skIDs;
    TRecordMenuUtils::ForEachSelected(OwnerForm(), selection, [&](TDomainObject& AObject, int AIndex) {
        // Leaves out just this record; the rest of the selection is still handled.
        if (!TUserRights::CanEditInfoObject(&AObject, true))
            return;
        auto* record = dynamic_cast<TEventTaskBase*>(&AObject);
        if (!record)
            return;
        auto* event = dynamic_cast<TEvent*>(record);
        const TEventItem* item = event && IsOccurrence(times, AIndex) ? event->GetSpecialItem(times[AIndex]) : nullptr;
        // Compares with the label in effect, the override's if there is one. Choosing 2 for an
        // occurrence without override in a series labelled 2 does nothing, so no needless override
        // is made; if its override has label 5, that is changed to 2.
        if ((item ? item->LabelID() : record->LabelID()) == labelID)
            return;
        TRecordMenuUtils::ChangeRecord(*record, save, [&](TDomainObject& ARecord) {
            // An occurrence of a series gets its label through its override (made when missing), so the series
            // and its other occurrences keep theirs.
            auto& own = dynamic_cast<TEventTaskBase&>(ARecord);
            // The cast is repeated because the change has to be made on the object ChangeRecord
            // passes in, which need not be the one examined above.
            auto* ownEvent = dynamic_cast<TEvent*>(&own);
            // An rpOnce event takes the label itself even when a time is given, as it has no other
            // occurrences to protect.
            if (ownEvent && IsOccurrence(times, AIndex) && ownEvent->RecurrencePattern() != rpOnce)
                ownEvent->EditSpecialItem(times[AIndex]).SetLabelID(labelID);
            else
                own.SetLabelID(labelID);
        });
    });
}

void TLabelMenuManager::OptionsModified(TOptionsKinds AModifiedOptionsKinds)
{
    if (!IsLabelOptionsKindIn(AModifiedOptionsKinds))
        return;
    // A failed rebuild is logged and not passed on to the sender of the options notice. Only the
    // Exception type is caught.
    try {
        BuildMenu();
    } catch (const Exception& e) {
        qCWarning(lcCalendar) << "Rebuilding the label menu failed:" << e.Message();
    }
}

// These overrides supply the label table to read and the right that decides whether the edit
// command is visible.
TDomainClass TEventLabelMenuManager::GetLabelClass() const { return TEventLabel::ClassType(); }
bool TEventLabelMenuManager::CanEditLabels() const { return TUserRights::CanEditEventLabel(); }
TDomainClass TTaskLabelMenuManager::GetLabelClass() const { return TTaskLabel::ClassType(); }
bool TTaskLabelMenuManager::CanEditLabels() const { return TUserRights::CanEditTaskLabel(); }
