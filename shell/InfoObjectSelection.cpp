/*
 * Carries a record menu's work over a selection: it refreshes the check marks as a menu opens,
 * fetches the first record so its state can be shown, and applies a step to each selected record.
 * Records given by id are loaded here and freed again; given objects are only borrowed. A step run
 * by ForEachSelected can pass its record to ChangeRecord, which decides whether that object or a
 * fresh one is saved.
 */
#include "InfoObjectSelection.h"

#include "UIUtils.h"
#include "qxBusyForm.h"
#include "qxDomainBase.h"
#include "qxForms.h"

#include <QMenu>

namespace TRecordMenuUtils {

void AttachMenus(QObject* AManager, const QList<QMenu*>& AMenus, const std::function<void()>& AUpdateChecks)
{
    for (QMenu* menu : AMenus)
        QObject::connect(menu, &QMenu::aboutToShow, AManager,
                         [AUpdateChecks] { Application::Guarded([&AUpdateChecks] { AUpdateChecks(); }); });
}

void ReleaseMenus(QObject* AManager, const QList<QMenu*>& AMenus)
{
    // Only the connections to AManager go; other receivers of the same menus keep theirs.
    for (QMenu* menu : AMenus) {
        QObject::disconnect(menu, nullptr, AManager, nullptr);
        menu->clear();
    }
}

QWidget* OwnerForm(const QList<QMenu*>& AMenus)
{
    return AMenus.isEmpty() ? nullptr : TUIUtils::GetFormOfComponentAt(AMenus.first());
}

TDomainObject* FirstSelected(const TInfoObjectSelection& ASelection, TDomainObjectPtr& AHolder)
{
    if (ASelection.Count() == 0)
        return nullptr;
    if (ASelection.Kind == TInfoObjectSelection::skObjects)
        return ASelection.Objects.first();
    // The caller keeps AHolder alive for as long as it uses the returned pointer.
    AHolder = ASelection.InfoClass->Create(ASelection.IDs.first(), false);
    return AHolder.get();
}

void ForEachSelected(QWidget* AOwner, const TInfoObjectSelection& ASelection,
                     const std::function<void(TDomainObject& AObject, int AIndex)>& AStep)
{
    const int count = ASelection.Count();
    const bool byID = ASelection.Kind == TInfoObjectSelection::skIDs;
    // 20 records run without the window, 21 with it.
    TqxBusyForm::Show(
        AOwner, QString(),
        [&] {
            for (int i = 0; i < count; ++i) {
                // Declared inside the loop, so a loaded record is freed before the next one is
                // loaded.
                TDomainObjectPtr loaded;
                if (byID)
                    loaded = ASelection.InfoClass->Create(ASelection.IDs[i], false);
                TDomainObject* object = byID ? loaded.get() : ASelection.Objects[i];
                if (object)
                    AStep(*object, i);
                TqxBusyForm::UpdateProgress(i + 1, count);
            }
        },
        [count] { return count > BusyFormThreshold; });
}

void ChangeRecord(TDomainObject& AObject, bool ASave, const std::function<void(TDomainObject& ARecord)>& AChange)
{
    // Without ASave even a row object is changed in place.
    if (ASave && !AObject.OwnsDataHolder()) {
        // A row object of a list: saved through a record of its own.
        TDomainObjectPtr fresh = AObject.DomainClassType()->Create(AObject.Key(), false);
        fresh->EnsureEditMode();
        AChange(*fresh);
        fresh->Save();
        return;
    }
    AObject.EnsureEditMode();
    AChange(AObject);
    if (ASave)
        AObject.Save();
}

}  // namespace TRecordMenuUtils
