#include "InfoTypeRegistry.h"

#include "qxValueUtils.h"

namespace {

struct TRegistry {
    QHash<QString, TInfoClass> Map;
    QList<TInfoClass> Order;
};

TRegistry& Registry()
{
    static TRegistry registry;
    return registry;
}

}  // namespace

namespace TInfoTypeRegistry {

void RegisterInfoType(TInfoClass AInfoClass)
{
    const QString key = TqxUtils::GUIDToString(TqxUtils::StringToGUID(AInfoClass->InfoTypeGUID()));
    TRegistry& registry = Registry();
    if (const TInfoClass old = registry.Map.value(key))
        registry.Order.removeOne(old);
    registry.Map.insert(key, AInfoClass);
    registry.Order.append(AInfoClass);
}

TInfoClass GetInfoClass(const QUuid& AGUID) { return Registry().Map.value(TqxUtils::GUIDToString(AGUID)); }

TInfoClass GetInfoClass(const QString& AGUIDString)
{
    QUuid guid;
    return TqxUtils::TryStringToGUID(AGUIDString.toUpper(), guid) ? GetInfoClass(guid) : nullptr;
}

const QHash<QString, TInfoClass>& GetGUIDInfoClassMap() { return Registry().Map; }

QList<TInfoClass> GetInfoTypes() { return Registry().Order; }

void Clear() { Registry() = {}; }

}  // namespace TInfoTypeRegistry
