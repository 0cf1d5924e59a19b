#pragma once
// The selection a record menu (labels, priority) works on, and the callbacks through which a page or an editor
// hands it over: the records by id (loaded and freed by the menu) or as given objects (not owned), the scheduled
// time of each selected occurrence, and a wrapper that runs the menu's work (e.g. as a list page's batch change).

#include "qxDateTime.h"
#include "qxDomainClass.h"
#include "qxTypes.h"

#include <QList>
#include <functional>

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
using TGetSelectedInfoObjectsFunc = std::function<void(TInfoObjectSelection& ASelection, bool ACheckDeletedByOtherUser)>;
// One scheduled time per selected record (the null date for a record that is no occurrence).
using TGetSelectedEventScheduledTimesFunc = std::function<QList<TDateTime>(bool ACheckDeletedByOtherUser)>;
// Runs a menu's work, e.g. as a batch change of a list page.
using TExecuteCaller = std::function<void(const std::function<void()>& AProc)>;
