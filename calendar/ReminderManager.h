#pragma once
// The reminder engine: which stored reminders of the login user are due, told to its listeners (the reminders
// window). TReminderManager is the process-wide object; it loads the login user's T_Reminder rows (V_Reminder)
// whose remind time falls within ten days, keeps them current through the record broadcast and, on a file on a
// server, through the database event "Reminder-<login user>" that other clients' changes raise, and checks every
// 10 s which rows are due (remind time at most now - 10 s). TReminderDataSet holds the loaded rows.

#include "KdDBFileBase.h"
#include "UserDBEvent.h"
#include "qxDomainDataSet.h"
#include "qxDomainNotificationMgr.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QTimer>
#include <memory>

class TReminder;
class TReminderManager;

// Told which reminders start, keep, change or stop reminding. The reminder handed in is positioned on its row for
// the call only. Notifications come inside a batch (Begin...End) or alone.
class IReminderManagerListener {
public:
    virtual void BeginProcessReminding() = 0;
    virtual void EndProcessReminding() = 0;
    virtual void RemindingAdded(TReminder& AReminder) = 0;
    virtual void RemindingRemoved(TReminder& AReminder) = 0;
    virtual void RemindingUpdated(TReminder& AReminder) = 0;
    // Every reminding reminder stops at once (the loaded rows are replaced or dropped).
    virtual void RemindingsCleared() = 0;

protected:
    ~IReminderManagerListener() = default;
};

// The loaded reminders and the keys of those the listeners were told are reminding. Owned by the engine.
class TReminderDataSet : public TDomainDataSet, public IDomainObserver, public IDomainObserverEx {
public:
    explicit TReminderDataSet(TReminderManager& AReminderManager);
    ~TReminderDataSet() override;

    // Reports every due row again (Updated, or Added when new) and every reminding row no longer due (Removed).
    void CheckReminding();
    // Reads the rows again within the same window; while the engine is not active nothing is reported. Keys of
    // rows gone from the new result are dropped.
    void Requery();
    bool IsReminding(int AKey) const { return FRemindingIDs.contains(AKey); }
    TReminder& Reminder() const;

    void DomainInserted(TDomainObject* AObject) override;
    void DomainUpdated(TDomainObject* AObject) override;
    void DomainDeleted(TDomainObject* AObject) override;
    void DeletedFlagChanged(TDomainClass ADomainClass, const QList<int>& AKeys, bool ANewDeletedFlag) override;
    void RecordDeleted(TDomainClass ADomainClass, const QList<int>& AKeys) override;

private:
    void RegisterObservers(bool ARegister);
    bool InWindow(const TReminder& AReminder) const;
    bool IsDue(const TReminder& AReminder, TDateTime ALimit) const;
    TDateTime DueLimit() const;
    void AppendRow(TDomainObject& AObject);
    void RemoveCurrRow();

    TReminderManager& FReminderManager;
    QSet<int> FRemindingIDs;
    bool FProcessingNotify = false;
};

class TReminderManager : public IKdDBFileObserver {
public:
    TReminderManager();
    ~TReminderManager() override;

    // The single instance, made on first use (and registered as an observer of the data file) when ACreate.
    static TReminderManager* Sole(bool ACreate = true);
    static void FreeSole();
    // Each listener once, told in registration order.
    static void RegisterListener(IReminderManagerListener* AListener);
    static void UnregisterListener(IReminderManagerListener* AListener);

    // Due checks run only while active; switching on checks at once.
    bool Active() const { return FActive; }
    void SetActive(bool AValue);
    // Reads the reminders again (the handler of the database event, and after imports and synchronisations).
    void Refresh();
    // The timer's work: the due check while the clock stays within the loaded window, else a reload.
    void TimerTick();

    TDateTime RemindMinDateTime() const { return FRemindMinDateTime; }
    TDateTime RemindMaxDateTime() const { return FRemindMaxDateTime; }
    // 10 s in days.
    double CheckIntervalOnDay() const { return FCheckIntervalOnDay; }
    bool TimerEnabled() const { return FTimer.isActive(); }
    TReminderDataSet* ReminderDataSet() const { return FReminderDataSet.get(); }
    // The database event this client listens to: "Reminder-" and the login user's name.
    static QString ReminderEventName();

    void DBFileOpened(TKdDBFileBase* AFile) override;
    void DBFileClosing(TKdDBFileBase* AFile) override;

private:
    friend class TReminderDataSet;
    void ReloadWindow();
    void CheckReminding();
    // Each listener in turn, over a snapshot: a listener may unregister meanwhile.
    template <class F>
    void Notify(F&& ACall);

    bool FActive = false;
    QTimer FTimer;
    const double FCheckIntervalOnDay;
    TDateTime FRemindMinDateTime;
    TDateTime FRemindMaxDateTime;
    std::unique_ptr<TReminderDataSet> FReminderDataSet;
    QList<IReminderManagerListener*> FListeners;
    TUserDBEvent FEvent;
};
