#pragma once
// The selection a record menu (labels, priority) works on, and the callbacks through which a page or an editor
// hands it over: the records by id (loaded and freed by the menu) or as given objects (not owned), the scheduled
// time of each selected occurrence, and a wrapper that runs the menu's work (e.g. as a list page's batch change).

#include "qxDateTime.h"
#include "qxDomainClass.h"
#include "qxTypes.h"

#include <QList>
#include <functional>

class QMenu;
class QObject;
class QWidget;
class TDomainObject;

struct TInfoObjectSelection {
    enum TKind { skIDs, skObjects };
    TKind Kind = skIDs;
    TDomainClass InfoClass = nullptr;
    TIntegerDynArray IDs;
    QList<TDomainObject*> Objects;
    int Count() const { return Kind == skIDs ? int(IDs.size()) : int(Objects.size()); }
};

// ACheckDeletedByOtherUser: the caller first checks that no other user deleted the records (its check ends the
// command with the silent abort).
using TGetSelectedInfoObjectsFunc =
    std::function<void(TInfoObjectSelection& ASelection, bool ACheckDeletedByOtherUser)>;
// One scheduled time per selected record (the null date for a record that is no occurrence).
using TGetSelectedEventScheduledTimesFunc = std::function<QList<TDateTime>(bool ACheckDeletedByOtherUser)>;
// Runs a menu's work, e.g. as a batch change of a list page.
using TExecuteCaller = std::function<void(const std::function<void()>& AProc)>;

// What the record menus share: their sub-menus, the first selected record, and the change of every selected one.
namespace TRecordMenuUtils {

// A selection of more records than this changes behind the progress window.
constexpr int BusyFormThreshold = 20;

// Each menu runs AUpdateChecks (through the application's guard) as it opens, until ReleaseMenus empties it.
void AttachMenus(QObject* AManager, const QList<QMenu*>& AMenus, const std::function<void()>& AUpdateChecks);
void ReleaseMenus(QObject* AManager, const QList<QMenu*>& AMenus);
// The form the first menu lies in: the owner of the menus' dialogs and progress window.
QWidget* OwnerForm(const QList<QMenu*>& AMenus);
// The first selected record: a given object, or the one loaded into AHolder; null for an empty selection.
TDomainObject* FirstSelected(const TInfoObjectSelection& ASelection, TDomainObjectPtr& AHolder);
// AStep on each selected record (those given by id loaded one at a time), with its index, behind the progress
// window above BusyFormThreshold records.
void ForEachSelected(QWidget* AOwner, const TInfoObjectSelection& ASelection,
                     const std::function<void(TDomainObject& AObject, int AIndex)>& AStep);
// AChange on the record in edit mode, saved when ASave; a list's row object is changed and saved through a record
// of its own.
void ChangeRecord(TDomainObject& AObject, bool ASave, const std::function<void(TDomainObject& ARecord)>& AChange);

}  // namespace TRecordMenuUtils
