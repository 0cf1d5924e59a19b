/*
 * Holds the registered record classes in three views: by GUID, in registration order and by
 * fixed-table id. RegisterInfoType updates them together, and the lookups only read them, without
 * a lock.
 */
#include "InfoTypeRegistry.h"

#include "KdInfoTypeGUIDs.h"

#include "qxValueUtils.h"

namespace {

struct TRegistry {
    QHash<QString, TInfoClass> Map;
    QList<TInfoClass> Order;
    // The fixed table's place of each class, worked out at each registration: records ask it on every save.
    QHash<TInfoClass, int> IDs;
};

TRegistry& Registry()
{
    // Built on first use, so a registration during static initialisation already finds it ready.
    static TRegistry registry;
    return registry;
}

void TableChanged(TRegistry& ARegistry)
{
    // Rebuilt whole, so a replaced class loses its id. GetInfoClass reads the same registry, so
    // Map must be up to date before this runs.
    ARegistry.IDs.clear();
    for (std::size_t i = 0; i < TKdInfoTypeGUIDs::InIDOrder.size(); ++i) {
        const TInfoClass cls = TInfoTypeRegistry::GetInfoClass(QString::fromLatin1(TKdInfoTypeGUIDs::InIDOrder[i]));
        if (cls && !ARegistry.IDs.contains(cls))
            ARegistry.IDs.insert(cls, int(i) + 1);
    }
}

}  // namespace

namespace TInfoTypeRegistry {

void RegisterInfoType(TInfoClass AInfoClass)
{
    // Parsing and reformatting gives the same key form that GetInfoClass looks up.
    const QString key = TqxUtils::GUIDToString(TqxUtils::StringToGUID(AInfoClass->InfoTypeGUID()));
    TRegistry& registry = Registry();
    if (const TInfoClass old = registry.Map.value(key))
        registry.Order.removeOne(old);
    registry.Map.insert(key, AInfoClass);
    registry.Order.append(AInfoClass);
    TableChanged(registry);
}

TInfoClass GetInfoClass(const QUuid& AGUID) { return Registry().Map.value(TqxUtils::GUIDToString(AGUID)); }

TInfoClass GetInfoClass(const QString& AGUIDString)
{
    QUuid guid;
    return TqxUtils::TryStringToGUID(AGUIDString.toUpper(), guid) ? GetInfoClass(guid) : nullptr;
}

const QHash<QString, TInfoClass>& GetGUIDInfoClassMap() { return Registry().Map; }

QList<TInfoClass> GetInfoTypes() { return Registry().Order; }

int InfoTypeIDOf(TInfoClass AInfoClass) { return Registry().IDs.value(AInfoClass, -1); }

void Clear() { Registry() = {}; }

}  // namespace TInfoTypeRegistry
