/*
 * Passes database events on to the handlers registered for their names. The map decides who is
 * called, while the ordered name list is what the listener is given; registering and unregistering
 * change both together and hand the list over again only when a name came or went.
 */
#include "qxFirebirdEventAlerter.h"

#include "qxFbEvents.h"

TFirebirdEventAlerter::TFirebirdEventAlerter(TFbDatabase& ADatabase)
    : FFIBEventAlerter(std::make_unique<TFbEventListener>(ADatabase))
{
    // The number that comes with the event is ignored, so the handlers run once per callback
    // whatever it is.
    FFIBEventAlerter->OnEvent = [this](const QString& AName, int) { Alert(AName); };
}

// Defined here because unique_ptr needs the complete listener type to destroy it.
TFirebirdEventAlerter::~TFirebirdEventAlerter() = default;

void TFirebirdEventAlerter::RegisterEvents(const QStringList& AEventNames, const TqxProc& AHandler)
{
    bool added = false;
    for (const QString& name : AEventNames) {
        // An existing entry is left alone: "Foo" after "FOO" only adds a handler, and the listener
        // keeps the first spelling.
        const auto [it, isNew] = FEventNames.try_emplace(name.toUpper());
        if (isNew) {
            FNameOrder << name;
            added = true;
        }
        it->second.Add(AHandler);
    }
    if (added)
        UpdateListener();
}

void TFirebirdEventAlerter::UnregisterEvents(const QStringList& AEventNames, const TqxProc& AHandler)
{
    bool removed = false;
    for (const QString& name : AEventNames) {
        const QString key = name.toUpper();
        auto it = FEventNames.find(key);
        if (it == FEventNames.end())
            continue;
        it->second.Remove(AHandler);
        if (it->second.Count() == 0) {
            FEventNames.erase(it);
            // The list holds names as first spelled, so they are upper-cased for the comparison
            // with the key.
            FNameOrder.removeIf([&](const QString& AN) { return AN.toUpper() == key; });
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

bool TFirebirdEventAlerter::Listening() const { return FFIBEventAlerter->Listening(); }

void TFirebirdEventAlerter::UpdateListener() { FFIBEventAlerter->SetEvents(FNameOrder); }

void TFirebirdEventAlerter::Detach() { FFIBEventAlerter->Detach(); }

void TFirebirdEventAlerter::Attach() { FFIBEventAlerter->Reattach(); }

void TFirebirdEventAlerter::Alert(const QString& AEventName)
{
    auto it = FEventNames.find(AEventName.toUpper());
    if (it == FEventNames.end())
        return;
    // A handler may unregister itself or others meanwhile.
    it->second.Call();
}
