#pragma once
// TReminderForm: the reminders window, the one listener of the reminder engine. It lists the due reminders with
// their "Due in" texts, pops up by itself when one starts reminding (playing its sound), hides itself when its
// list empties, and lets the user open, dismiss, snooze, complete or delete. Made once at program start beside the
// main window (its owner) and kept until the end; closing it only hides it.

#include "EventTaskTypes.h"
#include "ReminderManager.h"
#include "qxBaseForm.h"
#include "qxDomainClass.h"
#include "qxMultiLang.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;
class TOptionsKinds;
class TqxImageComboBoxProperties;

// What a row of the list stands for.
struct TRemindingItemInfo {
    int FReminderID = 0;
    TEventOrTaskType FEventTaskType = eottNone;
    int FInfoID = 0;
    QString FPlace;
    bool FWholeDayFlag = false;
    TDateTime FScheduledTime = 0;
    TDateTime FDueTime = 0;
};

class TReminderForm : public TqxAppWindowBaseForm, public IReminderManagerListener, public IAppLanguageChangedListener {
    Q_OBJECT
public:
    explicit TReminderForm(QWidget* AOwner = nullptr);
    ~TReminderForm() override;

    // While held the window neither shows nor hides itself; the last EndUpdate does what the rows ask.
    void BeginUpdate();
    void EndUpdate();

    // The "Due in" text of a due time, against the clock now.
    static QString GetDueTimeInfo(TDateTime ADueTime, bool AWholeDayFlag);
    // The sound file to play for a reminder's sound (the named file, the same name in the sound folder, the
    // default sound, "Alarm.wav"); empty when none of them exists.
    static QString GetActualSoundFile(const QString& ASoundFile);

    // The rows in list order.
    int RowCount() const;
    const TRemindingItemInfo& RowInfo(int ARow) const;
    QString RowCaption(int ARow) const;
    QString RowDueText(int ARow) const;
    void SelectRows(const QList<int>& ARows);

    void BeginProcessReminding() override;
    void EndProcessReminding() override;
    void RemindingAdded(TReminder& AReminder) override;
    void RemindingRemoved(TReminder& AReminder) override;
    void RemindingUpdated(TReminder& AReminder) override;
    void RemindingsCleared() override;
    void AppLanguageChanged() override;

    QLabel* imgInfo;
    QLabel* lblContent;
    QLabel* lblEndTime;
    QLabel* lblPlace;
    QLabel* lblSelectionInfo;
    QTableWidget* lvDueList;
    QPushButton* btnStopSound;
    QPushButton* btnOpenItem;
    QPushButton* btnDismiss;
    QPushButton* btnDismissAll;
    QLabel* lblSnooze;
    QComboBox* cbSnoozeAmount;
    QComboBox* cbSnoozeUnit;
    QPushButton* btnSnooze;
    QCheckBox* chkAlwaysOnTop;
    QPushButton* btnClose;
    QMenu* pmDueList;
    QAction* actOpenItem;
    QAction* actDismiss;
    QAction* actDismissAll;
    QAction* actSnooze;
    QAction* actMarkComplete;
    QAction* actDelete;
    QAction* actStopSound;

protected:
    void closeEvent(QCloseEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void EndLocalize() override;

private:
    void BuildControls();
    void OptionsModified(TOptionsKinds AKinds);
    void LoadListFont();
    void SnoozeUnitChanged();
    int FindRow(int AReminderID) const;
    int ReminderIDOf(int ARow) const;
    QList<int> SelectedRows() const;
    QList<int> SelectedReminderIDs() const;
    // The row's texts and info from the reminder; sorts now or at the end of the batch when its due time moved.
    void FillRow(int ARow, TReminder& AReminder);
    void SortRows();
    // The list's order: due time, subject whatever its case, record id.
    bool SortsBefore(int AReminderID, const QString& ASubject, int AOtherReminderID,
                     const QString& AOtherSubject) const;
    void SelectAndFocus(int AReminderID);
    void RemoveRow(int ARow);
    void UpdateSelectionLabels();
    void UpdateActionStates();
    void DoShow();
    void DoHide();
    void PlaceAlwaysOnTop();
    void SetAlwaysOnTop(bool AValue);

    void OpenItem();
    void Dismiss();
    void DismissAll();
    void Snooze();
    void MarkComplete();
    void DeleteRecords();
    void StopSound();

    int FUpdateCount = 0;
    int FInProcessingReminding = 0;
    int FToBeSelectedItem = 0;
    QStringList FToBePlayedSounds;
    QSet<int> FProcessedListItems;
    bool FDetermineIfShow = false;
    bool FDetermineIfHide = false;
    bool FNeedReSort = false;
    QHash<int, TRemindingItemInfo> FInfos;
    TqxImageComboBoxProperties* FUnitItems = nullptr;
};
