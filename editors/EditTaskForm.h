#pragma once
// TEditTaskForm: the edit window of a task: its fields, a reminder at a date and time or before the start or the
// due date, the reminder sound, attachments, custom fields, the recurrence in task mode (also counted from the
// completion date) with "Skip One Occurrence", and the rights of tasks assigned by other users. The reminder date
// and time follow the start or due date until the user types one. Registered for TTask by RegisterEditors();
// owned by its owner window and kept in the editor pool.

#include "EditInfoBaseForm.h"
#include "EventTaskEditUtils.h"
#include "EventTaskTypes.h"
#include "OptionsNotificationMgr.h"

class TInfoAllFieldsFrame;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TTask;
class TEditInfoAssociatedInfosFrame;
class TEventTaskAttachmentFrame;
class TRecurrenceSettingFrame;
class TqxDBColorImageComboBox;
class TqxDBDateEdit;
class TqxDBRichViewEdit;
class TqxDateEdit;

class TEditTaskForm : public TEditInfoBaseForm, public IOptionsObserver {
    Q_OBJECT
public:
    explicit TEditTaskForm(QWidget* AOwner);
    ~TEditTaskForm() override;

    static TInfoClass GetInfoClass();

    TTask* Task() const { return FTask; }
    // Null until the recurrence page or the recurrence text needs it.
    TRecurrenceSettingFrame* RecurrenceSettingFrame() const { return FRecurrenceSettingFrame; }
    TEventTaskAttachmentFrame* AttachmentFrame() const { return FAttachmentFrame; }
    // The user typed a reminder date or time since the record was loaded.
    bool CustomRemindTime() const { return FCustomRemindTime; }

    void OptionsModified(TOptionsKinds AModifiedOptionsKinds) override;

    QTabWidget* pcMain;
    QWidget* tsGeneral;
    QWidget* tsDetails = nullptr;
    // The record's custom fields on "Details", while the record type has any.
    TInfoAllFieldsFrame* FCustomFieldsFrame = nullptr;
    QWidget* tsAttachments;
    QWidget* tsRecurrence;
    QWidget* tsComment;
    QFrame* pnlRecurrenceInfo;
    QLabel* lblRecurrenceInfoTitle;
    QLabel* lblRecurrenceInfo;
    QFrame* pnlDueInfo;
    QLabel* lblDueInfo;
    QLineEdit* edtContent;
    TqxDBDateEdit* edtStartDate;
    TqxDBDateEdit* edtEndDate;
    TqxDBColorImageComboBox* cbState;
    QComboBox* cbCompletionPercent;
    QCheckBox* cbRemindFlag;
    QComboBox* cbRemindBeforeTimeAmount;
    QComboBox* cbRemindBeforeTimeUnit;
    QComboBox* cbRemindBeforeKind;
    TqxDateEdit* edtRemindDate;
    QComboBox* cbRemindTime;
    QPushButton* btnRemindSoundFile;
    TqxDBColorImageComboBox* cbPriority;
    TqxDBColorImageComboBox* cbLabel;
    QPushButton* btnEditLabels;
    TqxDBRichViewEdit* edtComment1;
    TEditInfoAssociatedInfosFrame* fraContactsCategories;
    QCheckBox* cbRecurrenceFlag;
    QWidget* pnlRecurrenceSetting;
    TqxDBRichViewEdit* edtComment2;
    QAction* actRemindSoundFile;
    QAction* actToolsEditLabels;
    QAction* actSkipOneOccurrence;

protected:
    void AppLanguageChanged() override;
    QList<TqxDBRichViewEdit*> GetRichViewEdits() override;
    void InitActions() override;
    void RegisterOnChangedEvents(TOnChangedEventManager& AManager) override;
    void UpdateAllFieldsFrame() override;
    void DoCheckData() override;
    void RefreshAfterSave() override;
    void PostEditValues() override;
    QWidget* GetInitialFocusControl() override;
    bool IsOtherDataModified() override;
    void ApplyUserRights() override;
    void FreeInfoObject() override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    bool CanEditRecord() const;
    bool CanEditThisTask() const;
    void BindControls(TqxDataSet* ADataSet);
    void RegisterFieldReactions();
    void UnRegisterFieldReactions();

    // The reminder: shown from the record, laid out by its kind, written from the boxes, and its date and time
    // following the start or due date.
    void ShowReminder();
    void LayoutReminder();
    void WriteReminder();
    void AutoSetRemindTime();
    TRemindType ReminderKind() const;
    void SelectReminderKind(TRemindType AKind);

    // Reactions of the boxes.
    void RemindFlagChanged();
    void RemindKindChanged();
    void RemindUnitChanged();
    void RemindDateOrTimeChanged(const QString& AText);
    void RecurrenceFlagChanged();
    void SkipOneOccurrence();
    void EditSoundFile();
    void EditLabels();

    // Reactions of the record's fields.
    void StartOrEndFieldChanged();
    void DueFieldChanged();
    void RemindTypeFieldChanged();
    void RecurrencePatternFieldChanged();

    void UpdateRecurrencePanel();
    void UpdateDuePanel();
    void UpdateRemindEnabling();
    void UpdateSkipAction();
    void LayoutInfoPanels();

    TRecurrenceSettingFrame* GetRecurrenceSettingFrame();
    void FreeRecurrenceSettingFrame();
    // The frame into the task: before a save and when the recurrence page is left.
    void RecurrenceFrameIntoTask();
    // The check when the recurrence page is left; false keeps the user there (the message was shown).
    bool LeaveRecurrencePage();

    TTask* FTask = nullptr;
    TRecurrenceSettingFrame* FRecurrenceSettingFrame = nullptr;
    TEventTaskAttachmentFrame* FAttachmentFrame = nullptr;
    bool FCustomRemindTime = false;
    TRemindType FOldDefaultRemindType = rtNoRemind;
    bool FReactionsRegistered = false;
    std::unique_ptr<TEventTaskEditUtils::TEventTaskPageTabs> FPageTabs;
};
