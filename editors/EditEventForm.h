#pragma once
// TEditEventForm: the edit window of an event. In series mode it edits the event itself (a recurring event's whole
// series); given an occurrence's scheduled time as extra data (a date-time value) it edits that occurrence's
// override instead, created from the event when it has none, and saving stores the event with its overrides.
// Start and end are separate date and time boxes written by the editor's own rules: an all-day event is shown
// from its first to its last day and stored up to the midnight after the last day. Registered for TEvent by
// RegisterEditors(); owned by its owner window and kept in the editor pool.

#include "EditInfoBaseForm.h"
#include "EventTaskEditUtils.h"
#include "OptionsNotificationMgr.h"
#include "qxDateTime.h"

class TInfoAllFieldsFrame;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class IWritableEventInfo;
class TEvent;
class TEventItem;
class TEditInfoAssociatedInfosFrame;
class TEventTaskAttachmentFrame;
class TRecurrenceSettingFrame;
class TqxDBColorImageComboBox;
class TqxDBRichViewEdit;
class TqxDateEdit;

class TEditEventForm : public TEditInfoBaseForm, public IOptionsObserver {
    Q_OBJECT
public:
    explicit TEditEventForm(QWidget* AOwner);
    ~TEditEventForm() override;

    static TInfoClass GetInfoClass();

    TEvent* Event() const { return FEvent; }
    // Null in series mode.
    TEventItem* EventItem() const { return FEventItem; }
    // The null date in series mode.
    TDateTime ScheduledTime() const { return FScheduledTime; }
    bool OccurrenceMode() const;
    // Null until the recurrence page or the recurrence text needs it.
    TRecurrenceSettingFrame* RecurrenceSettingFrame() const { return FRecurrenceSettingFrame; }
    TEventTaskAttachmentFrame* AttachmentFrame() const { return FAttachmentFrame; }

    // The base's control search plus the editor's map: the unbound date boxes stand for start and end.
    TCtrlFindOptions GetCtrlFindOptions() override;
    void FillCtrlFieldMap(TCtrlFieldMap& AMap) override;

    void OptionsModified(TOptionsKinds AModifiedOptionsKinds) override;

    QTabWidget* pcMain;
    QWidget* tsGeneral;
    QWidget* tsAttachments;
    QWidget* tsRecurrence;
    QWidget* tsComment;
    QWidget* tsDetails = nullptr;
    // The record's custom fields on "Details", while the record type has any.
    TInfoAllFieldsFrame* FCustomFieldsFrame = nullptr;
    QFrame* pnlRecurrenceInfo;
    QLabel* lblRecurrenceInfo;
    QFrame* pnlOverdueInfo;
    QLabel* lblOverdueInfo;
    QFrame* bvlInfo;
    QLineEdit* edtContent;
    QComboBox* edtPlace;
    QWidget* pnlTimeInfo;
    TqxDateEdit* edtStartDate;
    QComboBox* cbStartTime;
    TqxDateEdit* edtEndDate;
    QComboBox* cbEndTime;
    QCheckBox* cbWholeDayFlag;
    QComboBox* cbDuration;
    QCheckBox* cbRemindFlag;
    QComboBox* cbRemindBeforeTimeAmount;
    QComboBox* cbRemindBeforeTimeUnit;
    QPushButton* btnRemindSoundFile;
    TqxDBColorImageComboBox* cbLabel;
    QPushButton* btnEditLabels;
    TqxDBColorImageComboBox* cbPriority;
    TqxDBRichViewEdit* edtComment1;
    TEditInfoAssociatedInfosFrame* fraContactsCategories;
    TqxDBRichViewEdit* edtComment2;
    QCheckBox* cbRecurrenceFlag;
    QWidget* pnlRecurrenceSetting;
    QAction* actRemindSoundFile;
    QAction* actToolsEditLabels;

protected:
    void AppLanguageChanged() override;
    QList<TqxDBRichViewEdit*> GetRichViewEdits() override;
    void InitActions() override;
    void RegisterOnChangedEvents(TOnChangedEventManager& AManager) override;
    void UpdateAllFieldsFrame() override;
    void DoCheckData() override;
    void RefreshAfterSave() override;
    void DeleteInfo() override;
    void PostEditValues() override;
    QWidget* GetInitialFocusControl() override;
    QString GetInfoDisplayName() override;
    bool IsNewInfo() override;
    bool IsModified() override;
    bool IsOtherDataModified() override;
    void ApplyUserRights() override;
    void LoadInfo(int AFolderID, int AInfoID, const TInitNewInfoObjectProc& AInitNewInfoObjectProc,
                  const QVariant& AExtData) override;
    void FreeInfoObject() override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    // The record the boxes edit: the override in occurrence mode, else the event.
    IWritableEventInfo& EditedInfo() const;
    TDomainObject& EditedRecord() const;
    bool CanEditEvent() const;

    void EnterSeriesMode();
    void EnterOccurrenceMode(TDateTime AScheduledTime);
    void BindEditedRecord();
    void UnbindEditedRecord();
    void UnbindControls();
    void EventItemFreed(TDomainObject& AObject);
    void RegisterFieldReactions(TDomainObject& ARecord);
    void UnRegisterFieldReactions(TDomainObject& ARecord);
    void ShowAllValues();

    void ShowStartAndEnd();
    void WriteStart();
    void WriteEnd();
    void ShowDuration();
    void ShowReminder();

    // Reactions of the boxes.
    void StartChanged();
    void EndChanged();
    void DurationChosen();
    void ReminderChanged();
    void ReminderUnitChanged();
    void RecurrenceFlagChanged();
    void EditSoundFile();
    void EditLabels();

    // Reactions of the record's fields.
    void StartOrEndFieldChanged();
    void AllDayFieldChanged();
    void RemindTypeFieldChanged();
    void RecurrencePatternFieldChanged();

    void UpdatePanels();
    void UpdateRecurrencePanel();
    void UpdateOverduePanel();
    void LayoutInfoPanels();
    bool TimePanelShown() const;

    TRecurrenceSettingFrame* GetRecurrenceSettingFrame();
    void LoadRecurrenceFrameFromBoxes();
    void FreeRecurrenceSettingFrame();
    // The frame into the event (series mode): before a save and when the recurrence page is left.
    void RecurrenceFrameIntoEvent();
    // The check when the recurrence page is left; false keeps the user there (the message was shown).
    bool LeaveRecurrencePage();

    TEvent* FEvent = nullptr;
    TEventItem* FEventItem = nullptr;
    TDateTime FScheduledTime;
    TRecurrenceSettingFrame* FRecurrenceSettingFrame = nullptr;
    TEventTaskAttachmentFrame* FAttachmentFrame = nullptr;
    TDomainObject* FReactionsRecord = nullptr;
    std::unique_ptr<TEventTaskEditUtils::TEventTaskPageTabs> FPageTabs;
};
