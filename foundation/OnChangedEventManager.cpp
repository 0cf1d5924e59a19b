/*
 * Silences registered controls and objects while a form fills them, then puts their earlier signal
 * state back. Each DisableEvents pushes one level: a list of flags for each of the two control
 * sets, and one entry per named event on the process-wide stack of TUIUtils. EnableEvents pops the
 * same level, so the calls must pair up and the registrations must stay unchanged in between.
 * TOnChangedEventsSuspension ties such a pair to a scope.
 */
#include "OnChangedEventManager.h"

#include "UIUtils.h"

#include <QAbstractButton>

namespace {

// Returns one flag per list position, true where signals were already blocked. A destroyed control
// still gets an entry (false), so that later positions stay aligned.
template <class T>
QList<bool> SaveAndBlock(const QList<QPointer<T>>& AObjects)
{
    QList<bool> saved;
    for (const auto& obj : AObjects) {
        saved << (obj && obj->signalsBlocked());
        if (obj)
            obj->blockSignals(true);
    }
    return saved;
}

template <class T>
void Restore(const QList<QPointer<T>>& AObjects, const QList<bool>& ASaved)
{
    // The second bound covers an empty saved list, which Pop returns when no level is open;
    // nothing is changed then. Controls destroyed since the save are skipped.
    for (int i = 0; i < AObjects.size() && i < ASaved.size(); ++i)
        if (AObjects[i])
            AObjects[i]->blockSignals(ASaved[i]);
}

}  // namespace

void TOnChangedEventManager::SetRadioButtonArray(const QList<QAbstractButton*>& ARadioButtons)
{
    FRadioButtons.clear();
    // Stored as QPointer, so a button deleted later reads as null instead of dangling.
    for (QAbstractButton* button : ARadioButtons)
        FRadioButtons << button;
}

void TOnChangedEventManager::SetEditPropertiesArray(const QList<QObject*>& AEditPropertiesArray)
{
    FEditPropertiesArray.clear();
    for (QObject* editor : AEditPropertiesArray)
        FEditPropertiesArray << editor;
}

void TOnChangedEventManager::AddObjectEvent(QObject* AObj, const QString& AEventName)
{
    FObjectEventInfos << TObjectEventInfo{AObj, AEventName};
}

void TOnChangedEventManager::DisableEvents()
{
    FRadioButtonOnClickEventsStack.Push(SaveAndBlock(FRadioButtons));
    FEditPropertiesOnChangedEventsStack.Push(SaveAndBlock(FEditPropertiesArray));
    // An object that is gone still pushes an entry, so the number of pops in EnableEvents matches.
    for (const TObjectEventInfo& info : FObjectEventInfos)
        TUIUtils::DisableEvent(info.FObj, info.FEventName, true);
}

void TOnChangedEventManager::EnableEvents()
{
    Restore(FRadioButtons, FRadioButtonOnClickEventsStack.Pop());
    Restore(FEditPropertiesArray, FEditPropertiesOnChangedEventsStack.Pop());
    // Reverse order keeps the process-wide stack of TUIUtils balanced.
    for (auto it = FObjectEventInfos.crbegin(); it != FObjectEventInfos.crend(); ++it)
        TUIUtils::DisableEvent(it->FObj, it->FEventName, false);
}

TOnChangedEventsSuspension::TOnChangedEventsSuspension(TOnChangedEventManager& AManager) : FManager(AManager)
{
    FManager.DisableEvents();
}

TOnChangedEventsSuspension::~TOnChangedEventsSuspension() { FManager.EnableEvents(); }
