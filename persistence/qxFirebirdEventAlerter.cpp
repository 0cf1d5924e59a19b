#include "qxFirebirdEventAlerter.h"

#include "qxFbEvents.h"

TFirebirdEventAlerter::TFirebirdEventAlerter(TFbDatabase& database)
    : FDatabase(database), FFIBEventAlerter(std::make_unique<TFbEventListener>(database))
{
    FFIBEventAlerter->OnEvent = [this](const QString& name, int) { Alert(name); };
}

TFirebirdEventAlerter::~TFirebirdEventAlerter() = default;

void TFirebirdEventAlerter::RegisterEvents(const QStringList& eventNames, const TqxProc& handler)
{
    bool added = false;
    for (const QString& name : eventNames) {
        const auto [it, isNew] = FEventNames.try_emplace(name.toUpper());
        if (isNew) {
            FNameOrder << name;
            added = true;
        }
        it->second.Add(handler);
    }
    if (added)
        UpdateListener();
}

void TFirebirdEventAlerter::UnregisterEvents(const QStringList& eventNames, const TqxProc& handler)
{
    bool removed = false;
    for (const QString& name : eventNames) {
        const QString key = name.toUpper();
        auto it = FEventNames.find(key);
        if (it == FEventNames.end())
            continue;
        it->second.Remove(handler);
        if (it->second.Count() == 0) {
            FEventNames.erase(it);
            FNameOrder.removeIf([&](const QString& n) { return n.toUpper() == key; });
            removed = true;
        }
    }
    if (removed)
        UpdateListener();
}

QStringList TFirebirdEventAlerter::RegisteredEvents() const
{
    return FFIBEventAlerter->Registered() ? FFIBEventAlerter->Events() : QStringList();
}

void TFirebirdEventAlerter::UpdateListener()
{
    FFIBEventAlerter->SetEvents(FNameOrder);
}

void TFirebirdEventAlerter::Detach()
{
    FFIBEventAlerter->Detach();
}

void TFirebirdEventAlerter::Attach()
{
    FFIBEventAlerter->Reattach();
}

void TFirebirdEventAlerter::Alert(const QString& eventName)
{
    auto it = FEventNames.find(eventName.toUpper());
    if (it == FEventNames.end())
        return;
    // A handler may unregister itself or others meanwhile.
    it->second.Call();
}
