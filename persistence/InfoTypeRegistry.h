#pragma once
// The process-wide map from an info type's GUID to its record class, filled by the record modules' start-up
// registrations (task, event, diary entry, desktop note, note, password, registration code, e-mail account, FTP
// account, favourite URL, contact) before any other thread exists, and read from then on.
//
// The fixed table of record types in id order (TInfoObjectMeta::InfoTypeID, TInfoTypeMgr::GetInfoClass) is the
// registered class of each of the eleven GUIDs of KdInfoTypeGUIDs.h.

#include "InfoObjectBase.h"

#include <QHash>
#include <QUuid>

namespace TInfoTypeRegistry {

// Under the braced upper-case text of the class's InfoTypeGUID; a second class of the same GUID replaces the first.
void RegisterInfoType(TInfoClass AInfoClass);
// Null when no class has the GUID.
TInfoClass GetInfoClass(const QUuid& AGUID);
// The text in any of the GUID forms; null for an unknown or unreadable GUID.
TInfoClass GetInfoClass(const QString& AGUIDString);
const QHash<QString, TInfoClass>& GetGUIDInfoClassMap();
// The registered classes in registration order.
QList<TInfoClass> GetInfoTypes();
// The place of exactly this class in the fixed table, 1 to 11; -1 for a class not in it.
int InfoTypeIDOf(TInfoClass AInfoClass);
// Forgets every registration (the end of the program, tests).
void Clear();

}  // namespace TInfoTypeRegistry
