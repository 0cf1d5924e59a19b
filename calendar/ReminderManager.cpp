/*
 * Keeps reminder rows up to ten days ahead in memory and tells listeners which of them are due.
 * Opening the data file loads the window, each timer tick checks or reloads it, and the database
 * event rereads it. Between those reads the data set applies record broadcasts to its rows. All
 * these paths share one set of reminding keys, which decides whether a due row is told as added or
 * updated. Nothing is reported as due until the manager is switched on, and opening a file
 * switches it off.
 */
#include "ReminderManager.h"

#include "KdDBFileObserverSole.h"
#include "Reminder.h"
#include "qxDateUtils.h"
#include "qxForms.h"

#include <QScopeGuard>

namespace {

constexpr int TimerIntervalMs = 10000;
constexpr double WindowDays = 10;

}  // namespace

// The membership test skips a listener that an earlier callback in this round unregistered, so its
// old pointer is not called. One that registers meanwhile is first told in the next round.
template <class F>
void TReminderManager::Notify(F&& ACall)
{
    const QList<IReminderManagerListener*> listeners = FListeners;
    for (IReminderManagerListener* listener : listeners)
        if (FListeners.contains(listener))
            ACall(*listener);
}

// ---- TReminderDataSet ----

TReminderDataSet::TReminderDataSet(TReminderManager& AReminderManager)
    : TDomainDataSet(TReminderGateway::FindRemindsInRange(AReminderManager.RemindMaxDateTime()), TReminder::ClassType(),
                     true),
      FReminderManager(AReminderManager)
{
    RegisterObservers(true);
}

TReminderDataSet::~TReminderDataSet() { RegisterObservers(false); }

void TReminderDataSet::RegisterObservers(bool ARegister)
{
    TDomainNotificationMgr& broadcaster = TDomainNotificationMgr::Sole();
    const TDomainClass cls = TReminder::ClassType();
    broadcaster.InsertNotification(this, cls, ARegister);
    broadcaster.UpdateNotification(this, cls, ARegister);
    broadcaster.DeleteNotification(this, cls, ARegister);
    broadcaster.RecordDeletedNotification(this, cls, ARegister);
}

TReminder& TReminderDataSet::Reminder() const { return DomainObjectAs<TReminder>(); }

// Only the upper end is tested, so a reminder overdue by a month still belongs to the window.
bool TReminderDataSet::InWindow(const TReminder& AReminder) const
{
    return TDateUtils::CompareDateTime(AReminder.RemindTime(), FReminderManager.RemindMaxDateTime()) <= 0;
}

bool TReminderDataSet::IsDue(const TReminder& AReminder, TDateTime ALimit) const
{
    return TDateUtils::CompareDateTime(AReminder.RemindTime(), ALimit) <= 0;
}

// Times are in days, so this is ten seconds ago: at 09:00:10 the limit is 09:00:00, and a reminder
// set for 09:00:00 becomes due then, not before.
TDateTime TReminderDataSet::DueLimit() const { return Now() - FReminderManager.CheckIntervalOnDay(); }

// The flag turns away a nested check, such as one set off from a listener's callback, which would
// move the cursor this loop walks on.
void TReminderDataSet::CheckReminding()
{
    if (FProcessingNotify)
        return;
    FProcessingNotify = true;
    FReminderManager.Notify([](IReminderManagerListener& AListener) { AListener.BeginProcessReminding(); });
    // Once Begin has gone out, the guard sends End even if the loop throws. The flag falls first,
    // so a check started from an End callback does run.
    const auto end = qScopeGuard([this] {
        FProcessingNotify = false;
        FReminderManager.Notify([](IReminderManagerListener& AListener) { AListener.EndProcessReminding(); });
    });
    const TDateTime limit = DueLimit();
    for (First(); !Eof(); Next()) {
        TReminder& reminder = Reminder();
        const int key = reminder.Key();
        const bool reminding = FRemindingIDs.contains(key);
        if (IsDue(reminder, limit)) {
            FRemindingIDs.insert(key);
            if (reminding)
                FReminderManager.Notify(
                    [&](IReminderManagerListener& AListener) { AListener.RemindingUpdated(reminder); });
            else
                FReminderManager.Notify(
                    [&](IReminderManagerListener& AListener) { AListener.RemindingAdded(reminder); });
        } else if (reminding) {
            FRemindingIDs.remove(key);
            FReminderManager.Notify([&](IReminderManagerListener& AListener) { AListener.RemindingRemoved(reminder); });
        }
    }
}

// Compares the fresh rows with the keys told earlier. With keys 3 and 5 reminding and a result of
// 5 and 8, both due, 5 is Updated, 8 is Added, and 3 leaves the set without a Removed call.
void TReminderDataSet::Requery()
{
    IDataSetSourcePtr rows = TReminderGateway::FindRemindsInRange(FReminderManager.RemindMaxDateTime());
    QSet<int> keys;
    {
        // A separate walker reads the new rows while this data set still holds the old ones. The
        // inner scope ends the batch and destroys the walker before the rows become this data
        // set's source.
        TDomainDataSet walk(rows, TReminder::ClassType(), true);
        // Before the engine is switched on nothing shows; the first check after that reports what is due.
        const bool report = FReminderManager.Active();
        if (report)
            FReminderManager.Notify([](IReminderManagerListener& AListener) { AListener.BeginProcessReminding(); });
        const auto end = qScopeGuard([&] {
            if (report)
                FReminderManager.Notify([](IReminderManagerListener& AListener) { AListener.EndProcessReminding(); });
        });
        const TDateTime limit = DueLimit();
        for (walk.First(); !walk.Eof(); walk.Next()) {
            TReminder& reminder = walk.DomainObjectAs<TReminder>();
            const int key = reminder.Key();
            keys.insert(key);
            if (!report)
                continue;
            const bool reminding = FRemindingIDs.contains(key);
            if (!IsDue(reminder, limit)) {
                if (reminding) {
                    FRemindingIDs.remove(key);
                    FReminderManager.Notify(
                        [&](IReminderManagerListener& AListener) { AListener.RemindingRemoved(reminder); });
                }
            } else {
                FRemindingIDs.insert(key);
                if (reminding)
                    FReminderManager.Notify(
                        [&](IReminderManagerListener& AListener) { AListener.RemindingUpdated(reminder); });
                else
                    FReminderManager.Notify(
                        [&](IReminderManagerListener& AListener) { AListener.RemindingAdded(reminder); });
            }
        }
    }
    // A row another client deleted is not in the new result: its key goes too, so a later result that holds the
    // key again starts it afresh. The listener drops its row at the end of the batch.
    FRemindingIDs.intersect(keys);
    SetDataSetSource(std::move(rows));
}

// A failed copy or post cancels the half-made row before the exception goes on, so the data set is
// not left in the middle of an append.
void TReminderDataSet::AppendRow(TDomainObject& AObject)
{
    TqxDataSet& ds = DataSet();
    TFieldOnChangeDisabled quiet(DomainObject());
    ds.Append();
    try {
        TDataSetUtils::CopyDataSetValues(AObject.DataHolder()->DataSet(), ds);
        ds.Post();
    } catch (...) {
        ds.Cancel();
        throw;
    }
    ds.MarkRowStored();
}

// The caller must have located the row. Listeners are told before the delete because they are
// handed the row under the cursor.
void TReminderDataSet::RemoveCurrRow()
{
    const int key = Reminder().Key();
    if (FRemindingIDs.remove(key))
        FReminderManager.Notify(
            [this](IReminderManagerListener& AListener) { AListener.RemindingRemoved(Reminder()); });
    Delete();
}

void TReminderDataSet::DomainInserted(TDomainObject* AObject)
{
    auto* reminder = dynamic_cast<TReminder*>(AObject);
    if (!reminder || !InWindow(*reminder))
        return;
    AppendRow(*reminder);
    // Locating puts the cursor on the appended row, which Reminder() then hands out. While
    // inactive, the row is stored without a report.
    if (FReminderManager.Active() && IsDue(*reminder, DueLimit()) && LocateObj(*reminder)) {
        FRemindingIDs.insert(reminder->Key());
        FReminderManager.Notify([this](IReminderManagerListener& AListener) { AListener.RemindingAdded(Reminder()); });
    }
}

// Two questions settle a change: is it in the window now, and is it loaded already. In but not
// loaded counts as an insert, out but loaded is removed, neither is ignored. With a window ending
// on 11 June, a reminder moved from the 10th to the 15th is dropped here and returns when a reload
// reaches it.
void TReminderDataSet::DomainUpdated(TDomainObject* AObject)
{
    auto* reminder = dynamic_cast<TReminder*>(AObject);
    if (!reminder)
        return;
    const bool inWindow = InWindow(*reminder);
    const bool located = LocateObj(*reminder);
    if (inWindow && !located) {
        DomainInserted(reminder);
        return;
    }
    if (!located)
        return;
    if (!inWindow) {
        RemoveCurrRow();
        return;
    }
    const int key = reminder->Key();
    const bool reminding = FRemindingIDs.contains(key);
    {
        TqxDataSet& ds = DataSet();
        TFieldOnChangeDisabled quiet(DomainObject());
        ds.Edit();
        try {
            TDataSetUtils::CopyDataSetValues(reminder->DataHolder()->DataSet(), ds);
            ds.Post();
        } catch (...) {
            ds.Cancel();
            throw;
        }
        ds.MarkRowStored();
    }
    if (IsDue(Reminder(), DueLimit())) {
        // Before the engine is switched on nothing shows.
        if (!FReminderManager.Active())
            return;
        FRemindingIDs.insert(key);
        if (reminding)
            FReminderManager.Notify(
                [this](IReminderManagerListener& AListener) { AListener.RemindingUpdated(Reminder()); });
        else
            FReminderManager.Notify(
                [this](IReminderManagerListener& AListener) { AListener.RemindingAdded(Reminder()); });
    } else if (reminding) {
        // A reminder moved later but still inside the window stops reminding while its row stays
        // loaded, so a later check can report it as Added again.
        FRemindingIDs.remove(key);
        FReminderManager.Notify(
            [this](IReminderManagerListener& AListener) { AListener.RemindingRemoved(Reminder()); });
    }
}

void TReminderDataSet::DomainDeleted(TDomainObject* AObject)
{
    if (auto* reminder = dynamic_cast<TReminder*>(AObject); reminder && LocateObj(*reminder))
        RemoveCurrRow();
}

void TReminderDataSet::DeletedFlagChanged(TDomainClass, const QList<int>&, bool) {}

void TReminderDataSet::RecordDeleted(TDomainClass ADomainClass, const QList<int>& AKeys)
{
    if (ADomainClass != TReminder::ClassType())
        return;
    for (int key : AKeys)
        if (LocateKey(key))
            RemoveCurrRow();
}

// ---- TReminderManager ----

TReminderManager::TReminderManager()
    : FCheckIntervalOnDay(10.0 / 86400), FEvent(QStringLiteral("Reminder-"), TqxProc(this, &TReminderManager::Refresh))
{
    FTimer.setInterval(TimerIntervalMs);
    QObject::connect(&FTimer, &QTimer::timeout, &FTimer, [this] { Application::Guarded([this] { TimerTick(); }); });
}

TReminderManager::~TReminderManager() { TKdDBFileBase::UnregisterObserver(this); }

TReminderManager* TReminderManager::Sole(bool ACreate)
{
    return TKdDBFileObserverSole<TReminderManager>::Get(ACreate, [] { return new TReminderManager; });
}

void TReminderManager::FreeSole() { TKdDBFileObserverSole<TReminderManager>::Free(); }

void TReminderManager::RegisterListener(IReminderManagerListener* AListener)
{
    TReminderManager* sole = Sole();
    if (AListener && !sole->FListeners.contains(AListener))
        sole->FListeners.append(AListener);
}

void TReminderManager::UnregisterListener(IReminderManagerListener* AListener)
{
    if (TReminderManager* sole = Sole(false))
        sole->FListeners.removeOne(AListener);
}

QString TReminderManager::ReminderEventName() { return TUserDBEvent::NameFor(QStringLiteral("Reminder-")); }

void TReminderManager::SetActive(bool AValue)
{
    FActive = AValue;
    if (AValue)
        CheckReminding();
}

void TReminderManager::CheckReminding()
{
    if (FActive && FReminderDataSet)
        FReminderDataSet->CheckReminding();
}

// The bounds are set first because the data set's constructor reads the upper one for its query.
// The old set goes before the new one is made, so the two are never both registered for
// broadcasts. The new set has no reminding keys, so the check after the clear reports due rows as
// Added.
void TReminderManager::ReloadWindow()
{
    const bool wasLoaded = bool(FReminderDataSet);
    FRemindMinDateTime = Now();
    FRemindMaxDateTime = FRemindMinDateTime + WindowDays;
    FReminderDataSet.reset();
    FReminderDataSet = std::make_unique<TReminderDataSet>(*this);
    if (wasLoaded)
        Notify([](IReminderManagerListener& AListener) { AListener.RemindingsCleared(); });
    CheckReminding();
}

// Rereading within the same window keeps the reminding keys, so reminders still due go out as
// Updated instead of being cleared and added anew.
void TReminderManager::Refresh()
{
    TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    if (!file || !file->Active())
        return;
    if (FReminderDataSet)
        FReminderDataSet->Requery();
    else
        ReloadWindow();
}

void TReminderManager::TimerTick()
{
    const TDateTime now = Now();
    TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    if (!file || !file->Active()) {
        // The first tick after a file opens again reloads.
        FRemindMaxDateTime = now - 1;
        return;
    }
    // A window loaded on 1 June at 08:00 ends on 11 June at 08:00, and the first tick past that
    // reloads. A clock set back before the load time reloads as well.
    if (TDateUtils::CompareDateTime(FRemindMinDateTime, now) <= 0 &&
        TDateUtils::CompareDateTime(now, FRemindMaxDateTime) <= 0)
        CheckReminding();
    else
        ReloadWindow();
}

void TReminderManager::DBFileOpened(TKdDBFileBase* AFile)
{
    if (!AFile || AFile != TKdDBFileBase::Sole(false))
        return;
    // Switched off before the load, so the check at the end of ReloadWindow reports nothing;
    // reports wait for the next SetActive(true).
    SetActive(false);
    ReloadWindow();
    FTimer.start();
    FEvent.Register(*AFile);
}

void TReminderManager::DBFileClosing(TKdDBFileBase* AFile)
{
    if (!AFile || AFile != TKdDBFileBase::Sole(false))
        return;
    // The timer and the event stop first, so neither starts a check or a reread while the rows are
    // being dropped.
    FTimer.stop();
    FEvent.Unregister();
    Notify([](IReminderManagerListener& AListener) { AListener.RemindingsCleared(); });
    const std::unique_ptr<TReminderDataSet> old = std::move(FReminderDataSet);
}
