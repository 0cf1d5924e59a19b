/*
 * Edits an event in one of two modes: the event or series itself (FEvent), or a single occurrence
 * of it (FEventItem, for FScheduledTime). EditedInfo and EditedRecord give whichever record is
 * being edited. Subject, place, all-day flag, label, importance and comment are bound to the data
 * set, while times, reminder and recurrence are filled by the Show methods and written back by the
 * Changed handlers, with the on-changed events off during filling. A switch of record unbinds the
 * old one, registers the field reactions, binds the new one and shows its values. The recurrence
 * frame is built on demand and reaches the event through RecurrenceFrameIntoEvent.
 */
#include "EditEventForm.h"

#include "CustomFieldManager.h"
#include "EditInfoAssociatedInfosFrame.h"
#include "EditorsLog.h"
#include "Event.h"
#include "EventItem.h"
#include "EventTaskAttachmentFrame.h"
#include "EventTaskSoundSettingForm.h"
#include "EventTaskEditUtils.h"
#include "EventTaskUtils.h"
#include "InfoCustomFieldsFrame.h"
#include "KdRSStore.h"
#include "KdUtils.h"
#include "LabelManagerForm.h"
#include "MRUItemsManager.h"
#include "Options.h"
#include "RecurrenceSettingFrame.h"
#include "UserRights.h"
#include "cxUtils.h"
#include "qxDBBinding.h"
#include "qxDBColorImageComboBox.h"
#include "qxDBRichViewEdit.h"
#include "qxDateEdit.h"
#include "qxDateUtils.h"
#include "qxException.h"
#include "qxForms.h"
#include "qxStrings.h"
#include "qxDxBarUtils.h"
#include "EventTaskLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

using TEventTaskEditUtils::ComboValue;
using TEventTaskEditUtils::EditableCombo;
using TEventTaskEditUtils::FillStrings;
using TEventTaskEditUtils::Named;

// The same column names serve the event and its occurrences, since binding and field reactions use
// them on whichever record is edited.
const QString SubjectField = QStringLiteral("C_Subject");
const QString LocationField = QStringLiteral("C_Location");
const QString StartTimeField = QStringLiteral("C_StartTime");
const QString EndTimeField = QStringLiteral("C_EndTime");
const QString AllDayFlagField = QStringLiteral("C_AllDayFlag");
const QString RemindTypeField = QStringLiteral("C_RemindType");
const QString LabelIDField = QStringLiteral("C_LabelID");
const QString PriorityField = QStringLiteral("C_Priority");
const QString CommentField = QStringLiteral("C_Comment");
const QString RecurrencePatternField = QStringLiteral("C_RecurrencePattern");

// The form's one test for an unset date-time. Applied to FScheduledTime, it also tells series mode
// from occurrence mode.
bool IsNull(TDateTime AValue) { return TDateUtils::InvalidDateTime(AValue); }

TDateTime AddMinutes(TDateTime AValue, qint64 AMinutes) { return TEventTaskUtils::IncSeconds(AValue, AMinutes * 60); }

// Drops the time of day before adding a day, so 31 Dec 16:00 gives 1 Jan 0:00.
TDateTime NextDay(TDateTime ADate) { return TEventTaskUtils::IncSeconds(TDateUtils::DateOf(ADate), 86400); }

// The time in the box; none when its text is no time. A date typed before the time ("31 Dec 2026 16:00") goes
// into the date box beside it, quietly: the caller writes both.
bool ReadTime(const QComboBox* ABox, TDateTime& ATime, TqxDateEdit* ADateBox = nullptr)
{
    const QString text = ABox->currentText().trimmed();
    // A plain time is tried first, so "16:00" leaves the date box alone; only text that fails here
    // is read as a date with a time.
    if (TryStrToTime(text, ATime))
        return true;
    TDateTime moment = 0;
    if (!TryStrToDateTime(text, moment))
        return false;
    ATime = TDateUtils::TimeOf(moment);
    if (ADateBox) {
        // Without the blocker SetDate would emit DateChanged and run the start or end handler in
        // the middle of the caller's own write.
        const QSignalBlocker quiet(ADateBox);
        ADateBox->SetDate(TDateUtils::DateOf(moment));
    }
    return true;
}

// A date-time value as the calendar page and the reminders window pass it: the scheduled time of an occurrence.
bool ScheduledTimeOf(const QVariant& AExtData, TDateTime& AScheduledTime)
{
    // A number counts as a date-time only when it is a valid one. Any other type, an empty variant
    // included, means no occurrence, and LoadInfo then stays with the series.
    switch (AExtData.typeId()) {
    case QMetaType::Double: AScheduledTime = AExtData.toDouble(); return !IsNull(AScheduledTime);
    case QMetaType::QDateTime: AScheduledTime = QDateTimeToDateTime(AExtData.toDateTime()); return true;
    default: return false;
    }
}

}  // namespace

// Builds the pages first and connects the handlers afterwards. A null FScheduledTime means the
// form starts in series mode.
TEditEventForm::TEditEventForm(QWidget* AOwner) : TEditInfoBaseForm(AOwner), FScheduledTime(TDateUtils::NullDateTime)
{
    setObjectName(QStringLiteral("EditEventForm"));
    QWidget* client = ClientArea();
    pcMain = Named(new QTabWidget(client), "pcMain");
    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(4, 4, 4, 4);
    clientLayout->addWidget(pcMain);

    // General page: the info panels, subject and location, the time panel, reminder, label and importance,
    // the comment.
    tsGeneral = Named(new QWidget, "tsGeneral");
    pnlRecurrenceInfo = Named(new QFrame(tsGeneral), "pnlRecurrenceInfo");
    lblRecurrenceInfo = Named(new QLabel(pnlRecurrenceInfo), "lblRecurrenceInfo");
    lblRecurrenceInfo->setWordWrap(true);
    {
        auto* box = new QHBoxLayout(pnlRecurrenceInfo);
        box->setContentsMargins(2, 2, 2, 2);
        box->addWidget(Named(new QLabel(QStringLiteral("Recurrence:"), pnlRecurrenceInfo), "lblRecurrenceInfoTitle"), 0,
                       Qt::AlignTop);
        box->addWidget(lblRecurrenceInfo, 1);
    }
    pnlOverdueInfo = Named(new QFrame(tsGeneral), "pnlOverdueInfo");
    lblOverdueInfo = Named(new QLabel(QStringLiteral("Overdue"), pnlOverdueInfo), "lblOverdueInfo");
    (new QHBoxLayout(pnlOverdueInfo))->addWidget(lblOverdueInfo);
    bvlInfo = Named(new QFrame(tsGeneral), "bvlInfo");
    bvlInfo->setFrameShape(QFrame::HLine);

    edtContent = Named(new QLineEdit(tsGeneral), "edtContent");
    edtPlace = EditableCombo(tsGeneral, "edtPlace");
    pnlTimeInfo = Named(new QWidget(tsGeneral), "pnlTimeInfo");
    edtStartDate = Named(new TqxDateEdit(pnlTimeInfo), "edtStartDate");
    cbStartTime = EditableCombo(pnlTimeInfo, "cbStartTime", {}, false);
    edtEndDate = Named(new TqxDateEdit(pnlTimeInfo), "edtEndDate");
    cbEndTime = EditableCombo(pnlTimeInfo, "cbEndTime", {}, false);
    cbWholeDayFlag = Named(new QCheckBox(QStringLiteral("&All day event"), pnlTimeInfo), "cbWholeDayFlag");
    cbDuration = Named(new QComboBox(pnlTimeInfo), "cbDuration");
    // No field keeps this object; later code gets it with findChild on the combo box, so it has to
    // remain the combo's child.
    new TqxImageComboBoxProperties(cbDuration);
    for (TqxDateEdit* edit : {edtStartDate, edtEndDate}) {
        edit->SetDateButtons(DateButtonBit(dbToday));
        // A failed check of start or end focuses the box, that is its date entry.
        edit->setFocusPolicy(Qt::StrongFocus);
        edit->setFocusProxy(edit->DateEdit());
    }
    {
        auto* grid = new QGridLayout(pnlTimeInfo);
        grid->setContentsMargins(0, 0, 0, 0);
        auto* start = Named(new QLabel(QStringLiteral("Sta&rt time:"), pnlTimeInfo), "lblStartTime");
        start->setBuddy(edtStartDate);
        grid->addWidget(start, 0, 0);
        grid->addWidget(edtStartDate, 0, 1);
        grid->addWidget(cbStartTime, 0, 2);
        grid->addWidget(cbWholeDayFlag, 0, 3);
        auto* end = Named(new QLabel(QStringLiteral("En&d time:"), pnlTimeInfo), "lblEndTime");
        end->setBuddy(edtEndDate);
        grid->addWidget(end, 1, 0);
        grid->addWidget(edtEndDate, 1, 1);
        grid->addWidget(cbEndTime, 1, 2);
        grid->addWidget(cbDuration, 1, 3);
        grid->setColumnStretch(4, 1);
    }

    auto* remindRow = new QWidget(tsGeneral);
    cbRemindFlag = Named(new QCheckBox(QStringLiteral("Re&mind before:"), remindRow), "cbRemindFlag");
    // Accepts up to five digits or nothing at all; ReminderChanged reads an empty box as 0.
    cbRemindBeforeTimeAmount = EditableCombo(remindRow, "cbRemindBeforeTimeAmount", QStringLiteral("[0-9]{0,5}"));
    cbRemindBeforeTimeUnit = Named(new QComboBox(remindRow), "cbRemindBeforeTimeUnit");
    new TqxImageComboBoxProperties(cbRemindBeforeTimeUnit);
    actRemindSoundFile = new QAction(QStringLiteral("S&ound Setting..."), this);
    actRemindSoundFile->setObjectName(QStringLiteral("actRemindSoundFile"));
    btnRemindSoundFile = Named(new QPushButton(actRemindSoundFile->text(), remindRow), "btnRemindSoundFile");
    // The button only triggers the action, so the handler is connected once, to the action.
    connect(btnRemindSoundFile, &QPushButton::clicked, actRemindSoundFile, &QAction::trigger);
    cbLabel = Named(new TqxDBColorImageComboBox(remindRow), "cbLabel");
    actToolsEditLabels = new QAction(QStringLiteral("&Edit Labels..."), this);
    actToolsEditLabels->setObjectName(QStringLiteral("actToolsEditLabels"));
    btnEditLabels = Named(new QPushButton(QStringLiteral("..."), remindRow), "btnEditLabels");
    btnEditLabels->setToolTip(actToolsEditLabels->text());
    connect(btnEditLabels, &QPushButton::clicked, actToolsEditLabels, &QAction::trigger);
    cbPriority = Named(new TqxDBColorImageComboBox(remindRow), "cbPriority");
    {
        auto* grid = new QGridLayout(remindRow);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(cbRemindFlag, 0, 0);
        grid->addWidget(cbRemindBeforeTimeAmount, 0, 1);
        grid->addWidget(cbRemindBeforeTimeUnit, 0, 2);
        grid->addWidget(btnRemindSoundFile, 0, 3);
        auto* label = Named(new QLabel(QStringLiteral("La&bel:"), remindRow), "lblLabel");
        label->setBuddy(cbLabel);
        grid->addWidget(label, 1, 0);
        grid->addWidget(cbLabel, 1, 1, 1, 2);
        grid->addWidget(btnEditLabels, 1, 3, Qt::AlignLeft);
        auto* priority = Named(new QLabel(QStringLiteral("&Importance:"), remindRow), "lblPriority");
        priority->setBuddy(cbPriority);
        grid->addWidget(priority, 2, 0);
        grid->addWidget(cbPriority, 2, 1, 1, 2);
        grid->setColumnStretch(4, 1);
    }
    edtComment1 = Named(new TqxDBRichViewEdit(tsGeneral), "edtComment1");
    {
        auto* box = new QVBoxLayout(tsGeneral);
        box->addWidget(pnlRecurrenceInfo);
        box->addWidget(pnlOverdueInfo);
        box->addWidget(bvlInfo);
        auto* general = new QGridLayout;
        auto* subject = Named(new QLabel(QStringLiteral("S&ubject:"), tsGeneral), "lblContent");
        subject->setBuddy(edtContent);
        general->addWidget(subject, 0, 0);
        general->addWidget(edtContent, 0, 1);
        auto* place = Named(new QLabel(QStringLiteral("&Location:"), tsGeneral), "lblPlace");
        place->setBuddy(edtPlace);
        general->addWidget(place, 1, 0);
        general->addWidget(edtPlace, 1, 1);
        box->addLayout(general);
        box->addWidget(pnlTimeInfo);
        box->addWidget(remindRow);
        auto* comment = Named(new QLabel(QStringLiteral("Comment&:"), tsGeneral), "lblComment1");
        comment->setBuddy(edtComment1);
        box->addWidget(comment);
        box->addWidget(edtComment1, 1);
        fraContactsCategories = new TEditInfoAssociatedInfosFrame(tsGeneral);
        fraContactsCategories->setObjectName(QStringLiteral("fraContactsCategories"));
        box->addWidget(fraContactsCategories);
    }
    pcMain->addTab(tsGeneral, QStringLiteral("General"));

    tsAttachments = Named(new QWidget, "tsAttachments");
    FAttachmentFrame = new TEventTaskAttachmentFrame(tsAttachments);
    (new QVBoxLayout(tsAttachments))->addWidget(FAttachmentFrame);
    pcMain->addTab(tsAttachments, QStringLiteral("Attachments"));

    tsRecurrence = Named(new QWidget, "tsRecurrence");
    cbRecurrenceFlag =
        Named(new QCheckBox(QStringLiteral("T&his event recurs regularly"), tsRecurrence), "cbRecurrenceFlag");
    // Starts with an empty layout; GetRecurrenceSettingFrame adds the frame to it when it is first
    // needed.
    pnlRecurrenceSetting = Named(new QWidget(tsRecurrence), "pnlRecurrenceSetting");
    (new QVBoxLayout(pnlRecurrenceSetting))->setContentsMargins(0, 0, 0, 0);
    {
        auto* box = new QVBoxLayout(tsRecurrence);
        box->addWidget(cbRecurrenceFlag);
        box->addWidget(pnlRecurrenceSetting, 1);
    }
    pcMain->addTab(tsRecurrence, QStringLiteral("Recurrence"));

    tsComment = Named(new QWidget, "tsComment");
    edtComment2 = Named(new TqxDBRichViewEdit(tsComment), "edtComment2");
    (new QVBoxLayout(tsComment))->addWidget(edtComment2);
    pcMain->addTab(tsComment, QStringLiteral("Comment"));

    // The custom fields of events, on a page of their own.
    const TCustomFieldManager* customFields = TCustomFieldManager::Sole(false);
    // Without a manager or without custom fields for events there is no Details page, which is why
    // later code tests FCustomFieldsFrame before using it.
    if (customFields && customFields->Exists(AsInfoClass(TEvent::ClassType())->InfoTypeID())) {
        tsDetails = Named(new QWidget, "tsDetails");
        FCustomFieldsFrame = new TInfoCustomFieldsFrame<TEvent>(this);
        auto* details = new QVBoxLayout(tsDetails);
        details->setContentsMargins(0, 0, 0, 0);
        details->addWidget(FCustomFieldsFrame);
        // Goes in right after General and shifts the pages behind it by one, so pages have to be
        // found by their widget and not by a fixed index.
        pcMain->insertTab(1, tsDetails, QStringLiteral("Details"));
    }

    // Both comment editors show the same field, one on the General page and one on its own page.
    for (TqxDBRichViewEdit* edit : {edtComment1, edtComment2})
        edit->SetDataField(CommentField);
    cbLabel->SetDataField(LabelIDField);
    cbPriority->SetDataField(PriorityField);

    // Wraps a member function for connect. The lambda takes no arguments, so it fits signals with
    // different parameters, and Application::Guarded surrounds each call.
    const auto guarded = [this](void (TEditEventForm::*AHandler)()) {
        return [this, AHandler] { Application::Guarded([this, AHandler] { (this->*AHandler)(); }); };
    };
    connect(edtStartDate, &TqxDateEditBase::DateChanged, this, guarded(&TEditEventForm::StartChanged));
    connect(edtEndDate, &TqxDateEditBase::DateChanged, this, guarded(&TEditEventForm::EndChanged));
    // Typed times count once they are finished, so a half-typed text is never rewritten.
    const auto onFinished = [&](QComboBox* ACombo, void (TEditEventForm::*AHandler)()) {
        // A typed time arrives through editingFinished and a choice from the list through
        // activated, so both have to lead to the handler.
        connect(ACombo->lineEdit(), &QLineEdit::editingFinished, this, guarded(AHandler));
        connect(ACombo, &QComboBox::activated, this, guarded(AHandler));
    };
    onFinished(cbStartTime, &TEditEventForm::StartChanged);
    onFinished(cbEndTime, &TEditEventForm::EndChanged);
    onFinished(cbRemindBeforeTimeAmount, &TEditEventForm::ReminderChanged);
    // The all-day flag goes into the record at once: the time boxes, the end and the reminder follow it.
    connect(cbWholeDayFlag, &QCheckBox::clicked, this, [this] {
        Application::Guarded([this] {
            if (TqxFieldLink* link = TqxFieldLink::Of(cbWholeDayFlag))
                link->UpdateRecord();
        });
    });
    connect(cbDuration, &QComboBox::activated, this, guarded(&TEditEventForm::DurationChosen));
    // Unlike activated, toggled and currentIndexChanged also fire when code sets the control. Code
    // that fills these controls therefore has to turn the on-changed events off first.
    connect(cbRemindFlag, &QCheckBox::toggled, this, guarded(&TEditEventForm::ReminderChanged));
    connect(cbRemindBeforeTimeUnit, &QComboBox::currentIndexChanged, this,
            guarded(&TEditEventForm::ReminderUnitChanged));
    connect(cbRecurrenceFlag, &QCheckBox::toggled, this, guarded(&TEditEventForm::RecurrenceFlagChanged));
    // The steps run around a page change: close the comment editors' dialogs, check and take over
    // the recurrence page, and build its frame when the flag is ticked. The test for FEvent comes
    // first because LeaveRecurrencePage uses it without a check.
    FPageTabs = std::make_unique<TEventTaskEditUtils::TEventTaskPageTabs>(
        pcMain, tsRecurrence, tsAttachments,
        TEventTaskEditUtils::TEventTaskPageTabs::TSteps{[this] { CloseRichViewDialogs(); },
                                                        [this] { return !FEvent || LeaveRecurrencePage(); },
                                                        [this] {
                                                            if (FEvent && cbRecurrenceFlag->isChecked())
                                                                GetRecurrenceSettingFrame();
                                                        },
                                                        FAttachmentFrame->AttachmentToolBar()});
    connect(pcMain, &QTabWidget::currentChanged, this,
            [this](int AIndex) { Application::Guarded([this, AIndex] { FPageTabs->PageChanged(AIndex); }); });
    connect(actRemindSoundFile, &QAction::triggered, this, guarded(&TEditEventForm::EditSoundFile));
    connect(actToolsEditLabels, &QAction::triggered, this, guarded(&TEditEventForm::EditLabels));

    // Paired with DetachObserver in the destructor; OptionsModified refills the label list when
    // the labels change.
    TOptionsNotificationMgr::Sole().AttachObserver(this);
}

TEditEventForm::~TEditEventForm()
{
    // The occurrence may be freed by the base's part of the destruction: this part must not hear of it.
    if (FEventItem)
        FEventItem->RemoveFreeNotification(TDomainNotifyEvent(this, &TEditEventForm::EventItemFreed));
    // Asks for the manager without creating one, as it may already be gone when the form is
    // destroyed.
    if (TOptionsNotificationMgr* mgr = TOptionsNotificationMgr::Sole(false))
        mgr->DetachObserver(this);
    // An exception leaving a destructor would end the program, so a failure to store the places is
    // only logged.
    try {
        QStringList places;
        for (int i = 0; i < edtPlace->count(); ++i)
            places << edtPlace->itemText(i);
        TMRUItemsManager::SaveMRULocations(places, true);
    } catch (const Exception& e) {
        qCWarning(lcEditors) << "the recent locations were not saved:" << e.Message();
    }
}

TInfoClass TEditEventForm::GetInfoClass() { return AsInfoClass(TEvent::ClassType()); }

// The occurrence when one is open, otherwise the event. One of the two must exist, so handlers
// that can run on an empty form test FEvent first.
IWritableEventInfo& TEditEventForm::EditedInfo() const
{
    if (FEventItem)
        return *FEventItem;
    return *FEvent;
}

// The same choice as EditedInfo, seen as a domain object: for binding, field reactions and the
// modified state.
TDomainObject& TEditEventForm::EditedRecord() const
{
    if (FEventItem)
        return *FEventItem;
    return *FEvent;
}

// Goes by the scheduled time and not by FEventItem, because a save can free the item while the
// form is still editing that occurrence.
bool TEditEventForm::OccurrenceMode() const { return !IsNull(FScheduledTime); }

bool TEditEventForm::CanEditEvent() const { return FEvent && TUserRights::CanEditInfoObject(FEvent, false); }

// The base's virtual steps ---------------------------------------------------------------------------------------

TCtrlFindOptions TEditEventForm::GetCtrlFindOptions()
{
    return TEditInfoBaseForm::GetCtrlFindOptions() | CtrlFindOptionBit(cfoCtrlFieldMap);
}

void TEditEventForm::FillCtrlFieldMap(TCtrlFieldMap& AMap)
{
    TEditInfoBaseForm::FillCtrlFieldMap(AMap);
    // The date boxes have no field link that would tell which field they show, so the map ties
    // them to start and end by hand.
    AMap.Add(edtStartDate, StartTimeField);
    AMap.Add(edtEndDate, EndTimeField);
}

void TEditEventForm::AppLanguageChanged()
{
    TEditInfoBaseForm::AppLanguageChanged();
    QFont bold = lblOverdueInfo->font();
    bold.setBold(true);
    lblOverdueInfo->setFont(bold);
    // The recurrence description is text made by the frame, so it is built again for the new
    // language.
    if (FEvent)
        UpdateRecurrencePanel();
    LayoutInfoPanels();
    DisableOnChangedEvents();
    // The guard turns the events on again on every way out, also when filling a list throws.
    const auto enable = qScopeGuard([this] { EnableOnChangedEvents(); });
    TEventTaskUtils::FillDurationTimeList(*cbDuration->findChild<TqxImageComboBoxProperties*>());
    // The index is kept over the refill and set again afterwards, so the same entry stays chosen
    // under its new text.
    const int priority = cbPriority->currentIndex();
    TPriorityUtils::FillPriorityList(*cbPriority->Properties());
    cbPriority->setCurrentIndex(priority);
    const int unit = cbRemindBeforeTimeUnit->currentIndex();
    TEventTaskUtils::FillSelectionTimeUnitList(*cbRemindBeforeTimeUnit->findChild<TqxImageComboBoxProperties*>());
    cbRemindBeforeTimeUnit->setCurrentIndex(unit);
}

QList<TqxDBRichViewEdit*> TEditEventForm::GetRichViewEdits() { return {edtComment1, edtComment2}; }

void TEditEventForm::InitActions()
{
    TEditInfoBaseForm::InitActions();
    QFont bold = lblOverdueInfo->font();
    bold.setBold(true);
    lblOverdueInfo->setFont(bold);
    QStringList places;
    // Loads the recent places that the destructor stores.
    TMRUItemsManager::LoadMRULocations(places);
    edtPlace->addItems(places);
    actToolsEditLabels->setVisible(TUserRights::CanEditEventLabel());
    btnEditLabels->setVisible(actToolsEditLabels->isVisible());
    // Filling the lists can change the current entry of a combo box; with the events on, that
    // would run the handlers as if the user had made a choice.
    DisableOnChangedEvents();
    const auto enable = qScopeGuard([this] { EnableOnChangedEvents(); });
    TPriorityUtils::FillPriorityList(*cbPriority->Properties());
    FillStrings(cbStartTime, TEventTaskUtils::FillSelectionTimeList);
    FillStrings(cbEndTime, TEventTaskUtils::FillSelectionTimeList);
    TEventTaskUtils::FillDurationTimeList(*cbDuration->findChild<TqxImageComboBoxProperties*>());
    TEventTaskUtils::FillSelectionTimeUnitList(*cbRemindBeforeTimeUnit->findChild<TqxImageComboBoxProperties*>());
    TEventTaskUtils::FillEventLabelList(*cbLabel->Properties());
}

void TEditEventForm::RegisterOnChangedEvents(TOnChangedEventManager& AManager)
{
    TEditInfoBaseForm::RegisterOnChangedEvents(AManager);
    // The line edits are listed beside their combo boxes because editingFinished comes from the
    // line edit, so turning off the combo alone would not silence it. A new control with an
    // on-changed handler belongs in this list too.
    AManager.SetEditPropertiesArray({edtStartDate, cbStartTime, cbStartTime->lineEdit(), edtEndDate, cbEndTime,
                                     cbEndTime->lineEdit(), cbDuration, cbRemindFlag, cbRemindBeforeTimeAmount,
                                     cbRemindBeforeTimeAmount->lineEdit(), cbRemindBeforeTimeUnit, cbRecurrenceFlag});
}

void TEditEventForm::UpdateAllFieldsFrame()
{
    TEditInfoBaseForm::UpdateAllFieldsFrame();
    // ApplyUserRights only ever disables these controls further, so whatever the previous event
    // left disabled has to be enabled here first.
    for (QWidget* control : std::initializer_list<QWidget*>{cbRemindFlag, cbRemindBeforeTimeAmount,
                                                            cbRemindBeforeTimeUnit, cbRecurrenceFlag})
        control->setEnabled(true);
    EnterSeriesMode();
    // A new event that already recurs opens on the recurrence page, and GetInitialFocusControl
    // then chooses the frame's begin time.
    if (FEvent && FEvent->IsNew() && FEvent->RecurrencePattern() != rpOnce)
        pcMain->setCurrentWidget(tsRecurrence);
}

void TEditEventForm::EnterSeriesMode()
{
    // Runs while FEvent and FEventItem still point to the old record, since the reactions and
    // notifications are removed through them.
    UnbindEditedRecord();
    FEventItem = nullptr;
    FScheduledTime = TDateUtils::NullDateTime;
    // The frame holds the settings of the previous event; the next use builds a new one from the
    // new event.
    FreeRecurrenceSettingFrame();
    FEvent = static_cast<TEvent*>(InfoObject());
    if (!FEvent)
        return;
    // FEvent has to be set by now: the method compares the record with it to decide whether the
    // recurrence pattern is watched.
    RegisterFieldReactions(*FEvent);
    BindEditedRecord();
    FAttachmentFrame->Initialize(InfoDataSet());
    fraContactsCategories->SetInfoObject(FEvent);
    fraContactsCategories->SetDataSource(InfoDataSet());
    if (FCustomFieldsFrame)
        FCustomFieldsFrame->SetInfoObject(FEvent);
    // What occurrence mode took away (the copy action is the base's business).
    for (QAction* action : {actEditFolder, actEditContact, actEditCategory, actEditAttachFile, actEditAddLinkToFile})
        action->setEnabled(true);
    // ApplyUserRights hides this page for an occurrence, so a return to the series has to show it
    // again.
    pcMain->setTabVisible(pcMain->indexOf(tsRecurrence), true);
    ShowAllValues();
}

void TEditEventForm::EnterOccurrenceMode(TDateTime AScheduledTime)
{
    UnbindEditedRecord();
    // The time arrives as a fraction of a day and is brought to whole seconds before it is used to
    // find the occurrence.
    FScheduledTime = TEventTaskUtils::WholeSeconds(AScheduledTime);
    FEventItem = &FEvent->EditSpecialItem(FScheduledTime);
    // The form keeps only the address of the occurrence, so it asks to be told when the object is
    // freed and EventItemFreed can clear the pointer.
    FEventItem->FreeNotification(TDomainNotifyEvent(this, &TEditEventForm::EventItemFreed));
    RegisterFieldReactions(*FEventItem);
    // The caption shows the occurrence's name in this mode, so it has to follow the occurrence's
    // own subject.
    FEventItem->RegisterFieldOnChange(SubjectField, TFieldOnChangeProc(this, &TEditInfoBaseForm::UpdateCaption));
    BindEditedRecord();
    FAttachmentFrame->Initialize(InfoDataSet());
    ShowAllValues();
    UpdateCaption();
    // Without the right to edit, the fields themselves are made read-only, which also covers the
    // controls bound to them.
    if (!CanEditEvent())
        FEventItem->BindToDataSource([](TqxDataSet* ADataSet) {
            if (ADataSet)
                for (int i = 0; i < ADataSet->FieldCount(); ++i)
                    ADataSet->Fields()[i].SetReadOnly(true);
        });
    // Applied again because the rights depend on the mode: series-only actions, frames and the
    // recurrence page are now taken away.
    ApplyUserRights();
}

void TEditEventForm::BindEditedRecord()
{
    EditedRecord().BindToDataSource([this](TqxDataSet* ADataSet) {
        for (const auto& [control, field] : {std::pair<QWidget*, QString>{edtContent, SubjectField},
                                             {edtPlace, LocationField},
                                             {cbWholeDayFlag, AllDayFlagField}}) {
            // The old link goes before a new one is made, so a control never has two. When there
            // is no data set the control simply stays unlinked.
            delete TqxFieldLink::Of(control);
            if (ADataSet)
                new TqxFieldLink(control, ADataSet, field);
        }
        cbLabel->SetDataSource(ADataSet);
        cbPriority->SetDataSource(ADataSet);
        edtComment1->SetDataSource(ADataSet);
        edtComment2->SetDataSource(ADataSet);
    });
}

void TEditEventForm::UnbindControls()
{
    for (QWidget* control : std::initializer_list<QWidget*>{edtContent, edtPlace, cbWholeDayFlag})
        delete TqxFieldLink::Of(control);
    cbLabel->SetDataSource(nullptr);
    cbPriority->SetDataSource(nullptr);
    edtComment1->SetDataSource(nullptr);
    edtComment2->SetDataSource(nullptr);
}

// Detaches the controls, the field reactions and the free notification from the current record.
// FEventItem keeps its value, so callers clear or replace it right afterwards. FEvent must still
// be the old event here, or the reaction to its recurrence pattern would stay registered.
void TEditEventForm::UnbindEditedRecord()
{
    UnbindControls();
    // Taken off the record they were put on, which FReactionsRecord remembers; null means none are
    // registered.
    if (FReactionsRecord) {
        UnRegisterFieldReactions(*FReactionsRecord);
        FReactionsRecord = nullptr;
    }
    if (FEventItem) {
        FEventItem->UnRegisterFieldOnChange(SubjectField, TFieldOnChangeProc(this, &TEditInfoBaseForm::UpdateCaption));
        FEventItem->RemoveFreeNotification(TDomainNotifyEvent(this, &TEditEventForm::EventItemFreed));
    }
}

void TEditEventForm::EventItemFreed(TDomainObject& AObject)
{
    // The event's save replaces its overrides; the editor takes the occurrence up again after the save.
    if (&AObject != FEventItem)
        return;
    // Only the controls and the pointers are released, without a call into the object being freed.
    // FScheduledTime stays, so OccurrenceMode remains true and RefreshAfterSave can open the
    // occurrence again.
    UnbindControls();
    if (FReactionsRecord == FEventItem)
        FReactionsRecord = nullptr;
    FEventItem = nullptr;
}

void TEditEventForm::RegisterFieldReactions(TDomainObject& ARecord)
{
    ARecord.RegisterFieldOnChange(StartTimeField, TFieldOnChangeProc(this, &TEditEventForm::StartOrEndFieldChanged));
    ARecord.RegisterFieldOnChange(EndTimeField, TFieldOnChangeProc(this, &TEditEventForm::StartOrEndFieldChanged));
    ARecord.RegisterFieldOnChange(AllDayFlagField, TFieldOnChangeProc(this, &TEditEventForm::AllDayFieldChanged));
    ARecord.RegisterFieldOnChange(RemindTypeField, TFieldOnChangeProc(this, &TEditEventForm::RemindTypeFieldChanged));
    // Only the event has a recurrence pattern to follow. The unregistering method makes the same
    // comparison, so the two must stay alike.
    if (&ARecord == FEvent)
        ARecord.RegisterFieldOnChange(RecurrencePatternField,
                                      TFieldOnChangeProc(this, &TEditEventForm::RecurrencePatternFieldChanged));
    FReactionsRecord = &ARecord;
}

void TEditEventForm::UnRegisterFieldReactions(TDomainObject& ARecord)
{
    ARecord.UnRegisterFieldOnChange(StartTimeField, TFieldOnChangeProc(this, &TEditEventForm::StartOrEndFieldChanged));
    ARecord.UnRegisterFieldOnChange(EndTimeField, TFieldOnChangeProc(this, &TEditEventForm::StartOrEndFieldChanged));
    ARecord.UnRegisterFieldOnChange(AllDayFlagField, TFieldOnChangeProc(this, &TEditEventForm::AllDayFieldChanged));
    ARecord.UnRegisterFieldOnChange(RemindTypeField, TFieldOnChangeProc(this, &TEditEventForm::RemindTypeFieldChanged));
    if (&ARecord == FEvent)
        ARecord.UnRegisterFieldOnChange(RecurrencePatternField,
                                        TFieldOnChangeProc(this, &TEditEventForm::RecurrencePatternFieldChanged));
}

void TEditEventForm::FreeInfoObject()
{
    // Everything the form has attached to the event is taken off before the base gives up the
    // object.
    UnbindEditedRecord();
    FreeRecurrenceSettingFrame();
    FEventItem = nullptr;
    FEvent = nullptr;
    FScheduledTime = TDateUtils::NullDateTime;
    fraContactsCategories->SetDataSource(nullptr);
    fraContactsCategories->SetInfoObject(nullptr);
    TEditInfoBaseForm::FreeInfoObject();
}

void TEditEventForm::ShowAllValues()
{
    // Needs FEvent. The controls are set from the record here, and with the events on each of them
    // would write its value straight back.
    DisableOnChangedEvents();
    const auto enable = qScopeGuard([this] { EnableOnChangedEvents(); });
    ShowStartAndEnd();
    ShowDuration();
    ShowReminder();
    const bool wholeDay = EditedInfo().WholeDayFlag();
    for (QWidget* control : std::initializer_list<QWidget*>{cbStartTime, cbEndTime, cbDuration})
        control->setVisible(!wholeDay);
    cbRecurrenceFlag->setChecked(FEvent->RecurrencePattern() != rpOnce);
    // Set before UpdatePanels, because GetRecurrenceSettingFrame takes a hidden panel as a sign to
    // reload an existing frame from the date boxes.
    pnlRecurrenceSetting->setVisible(cbRecurrenceFlag->isChecked());
    // Called directly, since as a field reaction it runs only when the remind type changes and not
    // when a record is first shown.
    RemindTypeFieldChanged();
    UpdatePanels();
}

void TEditEventForm::DoCheckData()
{
    TEditInfoBaseForm::DoCheckData();
    if (!OccurrenceMode()) {
        if (FRecurrenceSettingFrame && cbRecurrenceFlag->isChecked()) {
            try {
                FRecurrenceSettingFrame->CheckData();
            } catch (const EAbort&) {
                // Brings up the page with the failed value before the abort goes on, so the user
                // sees what has to be corrected.
                FPageTabs->ShowPageQuietly(tsRecurrence);
                throw;
            }
        }
        return;
    }
    // An unchanged occurrence is not checked. A failed check ends in EAbort, which stops the save.
    if (FEventItem && FEventItem->Modified() &&
        !TqxDataChecker::Check([this] { FEventItem->CheckForSave(); }, static_cast<IDataEditor*>(this)))
        throw EAbort();
}

void TEditEventForm::RefreshAfterSave()
{
    TEditInfoBaseForm::RefreshAfterSave();
    // The option learns the all-day reminder the user chose; the record keeps it.
    const IWritableEventInfo& saved = EditedInfo();
    if (saved.WholeDayFlag() && saved.RemindType() != rtNoRemind)
        TOptions::Sole().SetDefaultRemindAllDayEventBeforeMinutes(saved.RemindBeforeMinutes());
    {
        // Only the list learns the place; the box keeps its text and the record stays unchanged.
        const QSignalBlocker blocker(edtPlace);
        TcxUtils::SetTextForMRUEdit(edtPlace, edtPlace->currentText());
    }
    // The frame's values are stored now; with its flag still set, IsOtherDataModified would go on
    // reporting unsaved changes.
    if (FRecurrenceSettingFrame)
        FRecurrenceSettingFrame->SetModified(false);
    if (OccurrenceMode()) {
        // The save may have replaced the occurrence object, so it is looked up by its time and
        // bound again.
        EnterOccurrenceMode(FScheduledTime);
    } else if (TimePanelShown()) {
        DisableOnChangedEvents();
        const auto enable = qScopeGuard([this] { EnableOnChangedEvents(); });
        ShowStartAndEnd();
        // Showing the saved times again must not leave the event looking changed.
        FEvent->SetModified(false);
    }
}

void TEditEventForm::DeleteInfo()
{
    // A series or single event is deleted by the base. In occurrence mode only a stored override
    // can be deleted; an occurrence that has none is left alone.
    if (!OccurrenceMode()) {
        TEditInfoBaseForm::DeleteInfo();
        return;
    }
    // Only the override goes: the occurrence follows the series again.
    if (FEventItem && !FEventItem->IsNew())
        FEventItem->Delete();
}

void TEditEventForm::PostEditValues()
{
    TEditInfoBaseForm::PostEditValues();
    // Pushes values still waiting in the bound controls into the record. A control without a link
    // gives null and is passed over.
    for (QWidget* control : std::initializer_list<QWidget*>{edtContent, edtPlace, cbWholeDayFlag})
        if (TqxFieldLink* link = TqxFieldLink::Of(control))
            link->UpdateRecord();
    if (!FEvent)
        return;
    // Done before the end is looked at below, because the frame can change the event's times and
    // its all-day flag.
    RecurrenceFrameIntoEvent();
    // A save elsewhere can ask for the pending edits while the override's row is being stored.
    if (!EditedRecord().IsEffective())
        return;
    // An all-day record shown up to its last day is stored up to the midnight after it.
    IWritableEventInfo& info = EditedInfo();
    const TDateTime start = info.StartTime();
    const TDateTime end = info.EndTime();
    // Applies only to a changed all-day record whose start and end are not both at midnight. The
    // last test keeps the step from repeating: once the end has moved a day past the box the dates
    // differ, and a second call changes nothing.
    if (EditedRecord().Modified() && TimePanelShown() && info.WholeDayFlag() && !IsNull(start) && !IsNull(end) &&
        !(TEventTaskUtils::IsMidnight(start) && TEventTaskUtils::IsMidnight(end)) && !edtEndDate->DateIsNull() &&
        TDateUtils::SameDate(end, edtEndDate->Date()))
        info.SetEndTime(TEventTaskUtils::IncSeconds(end, 86400));
}

QWidget* TEditEventForm::GetInitialFocusControl()
{
    if (!FEvent)
        return nullptr;
    // Matches the page chosen by UpdateAllFieldsFrame for a new recurring event; in other cases
    // the subject gets the focus.
    if (FEvent->IsNew() && pcMain->currentWidget() == tsRecurrence && FRecurrenceSettingFrame)
        return FRecurrenceSettingFrame->cbBeginTime;
    return edtContent;
}

QString TEditEventForm::GetInfoDisplayName()
{
    return FEventItem ? FEventItem->DisplayName() : TEditInfoBaseForm::GetInfoDisplayName();
}

bool TEditEventForm::IsNewInfo() { return FEventItem ? FEventItem->IsNew() : TEditInfoBaseForm::IsNewInfo(); }

bool TEditEventForm::IsModified()
{
    if (!OccurrenceMode())
        return TEditInfoBaseForm::IsModified();
    // Pending values are posted first, otherwise text still in a control would not count as a
    // change. Posting can run while the occurrence is gone, hence the null test after it.
    PostEditValues();
    return FEventItem && FEventItem->Modified();
}

bool TEditEventForm::IsOtherDataModified()
{
    // Edits in the frame reach the event only through RecurrenceFrameIntoEvent, so until then they
    // are reported here. With the flag unticked they do not count, as RecurrenceFlagChanged has
    // marked the event itself.
    return FRecurrenceSettingFrame && cbRecurrenceFlag->isChecked() && FRecurrenceSettingFrame->Modified();
}

void TEditEventForm::ApplyUserRights()
{
    TEditInfoBaseForm::ApplyUserRights();
    const bool canEdit = CanEditEvent();
    actRemindSoundFile->setVisible(canEdit);
    btnRemindSoundFile->setVisible(canEdit);
    actToolsEditLabels->setVisible(TUserRights::CanEditEventLabel());
    btnEditLabels->setVisible(actToolsEditLabels->isVisible());
    for (QWidget* control :
         std::initializer_list<QWidget*>{edtStartDate, cbStartTime, edtEndDate, cbEndTime, cbDuration})
        control->setEnabled(canEdit);
    // Keeps a control disabled if it already was, so that the lock of the recurrence flag and the
    // state of a switched-off reminder survive. UpdateAllFieldsFrame enables these controls for
    // each new record.
    for (QWidget* control : std::initializer_list<QWidget*>{cbRemindFlag, cbRemindBeforeTimeAmount,
                                                            cbRemindBeforeTimeUnit, cbRecurrenceFlag})
        control->setEnabled(control->isEnabled() && canEdit);
    // Attachments, contacts and categories cannot be changed from a single occurrence, only from
    // the event.
    FAttachmentFrame->SetReadOnly(!canEdit || OccurrenceMode());
    fraContactsCategories->SetReadOnly(!canEdit || OccurrenceMode());
    // The custom fields are the series'.
    if (FCustomFieldsFrame)
        FCustomFieldsFrame->SetReadOnly(!canEdit || OccurrenceMode());
    if (OccurrenceMode()) {
        // EnterSeriesMode enables these again, apart from the copy action, so an action added here
        // has to be added there as well.
        for (QAction* action :
             {actEditCopyTo, actEditFolder, actEditContact, actEditCategory, actEditAttachFile, actEditAddLinkToFile})
            action->setEnabled(false);
        pcMain->setTabVisible(pcMain->indexOf(tsRecurrence), false);
    }
}

void TEditEventForm::LoadInfo(int AFolderID, int AInfoID, const TInitNewInfoObjectProc& AInitNewInfoObjectProc,
                              const QVariant& AExtData)
{
    // The base's load has to come first: it brings the event in which the occurrence is then
    // looked up.
    TEditInfoBaseForm::LoadInfo(AFolderID, AInfoID, AInitNewInfoObjectProc, AExtData);
    TDateTime scheduledTime;
    if (FEvent && ScheduledTimeOf(AExtData, scheduledTime))
        EnterOccurrenceMode(scheduledTime);
}

void TEditEventForm::resizeEvent(QResizeEvent* AEvent)
{
    TEditInfoBaseForm::resizeEvent(AEvent);
    // A new width wraps the recurrence text differently, so the height of its panel has to be
    // worked out again.
    LayoutInfoPanels();
}

// Start, end, duration and reminder ------------------------------------------------------------------------------

void TEditEventForm::ShowStartAndEnd()
{
    // Callers turn the on-changed events off first; otherwise SetDate would run StartChanged or
    // EndChanged while the boxes are only half filled.
    const IWritableEventInfo& info = EditedInfo();
    const TDateTime start = info.StartTime();
    const TDateTime end = info.EndTime();
    if (IsNull(start)) {
        edtStartDate->SetDateIsNull(true);
        cbStartTime->setEditText(QString());
    } else {
        edtStartDate->SetDate(TDateUtils::DateOf(start));
        cbStartTime->setEditText(TDateUtils::FormatShortTime(start));
    }
    if (IsNull(end)) {
        edtEndDate->SetDateIsNull(true);
        cbEndTime->setEditText(QString());
        return;
    }
    if (info.WholeDayFlag() && !IsNull(start) && TEventTaskUtils::IsMidnight(start) &&
        TEventTaskUtils::IsMidnight(end)) {
        // The stored end of an all-day event is the midnight after its last day.
        const bool later = TDateUtils::CompareDateTime(TDateUtils::DateOf(end), TDateUtils::DateOf(start)) > 0;
        // From 3 May 0:00 to 5 May 0:00 the box shows 4 May, the last day. An end on the start's
        // own day shows the start date, so the end never appears before the start. WriteEnd turns
        // this step round.
        edtEndDate->SetDate(later ? TEventTaskUtils::IncSeconds(TDateUtils::DateOf(end), -86400)
                                  : TDateUtils::DateOf(start));
    } else {
        edtEndDate->SetDate(TDateUtils::DateOf(end));
    }
    cbEndTime->setEditText(TDateUtils::FormatShortTime(end));
}

void TEditEventForm::WriteStart()
{
    IWritableEventInfo& info = EditedInfo();
    TDateTime time = 0;
    // Read before the date is tested, because a date typed into the time box fills the date box.
    // Text that is no time counts as midnight.
    if (!ReadTime(cbStartTime, time, edtStartDate))
        time = 0;
    // Without a date there is no start, whatever the time box says.
    if (edtStartDate->DateIsNull()) {
        info.SetStartTime(TDateUtils::NullDateTime);
        return;
    }
    info.SetStartTime(TDateUtils::MergeDateTime(TDateUtils::DateOf(edtStartDate->Date()), time));
}

void TEditEventForm::WriteEnd()
{
    IWritableEventInfo& info = EditedInfo();
    TDateTime time = 0;
    // Remembers whether a time was read, because unreadable text also ends up as 0 but must not
    // count as a midnight the box really shows.
    const bool timeRead = ReadTime(cbEndTime, time, edtEndDate);
    if (edtEndDate->DateIsNull()) {
        info.SetEndTime(TDateUtils::NullDateTime);
        return;
    }
    if (!timeRead)
        time = 0;
    const TDateTime start = info.StartTime();
    // Reverses what ShowStartAndEnd does: an all-day event with 4 May in the end box is stored
    // with its end at 5 May 0:00. Without the added day each showing and writing would shorten the
    // event by one day.
    if (info.WholeDayFlag() && !IsNull(start) && TEventTaskUtils::IsMidnight(start) && timeRead &&
        TEventTaskUtils::IsMidnight(time))
        info.SetEndTime(TDateUtils::MergeDateTime(NextDay(edtEndDate->Date()), time));
    else
        info.SetEndTime(TDateUtils::MergeDateTime(TDateUtils::DateOf(edtEndDate->Date()), time));
}

void TEditEventForm::ShowDuration()
{
    const IWritableEventInfo& info = EditedInfo();
    const qint64 minutes = TEventTaskUtils::GetDurationMinutes(info.StartTime(), info.EndTime());
    // Looked up by the stored minutes and not by the text, which depends on the language.
    int index = cbDuration->findData(minutes, TqxImageComboBoxProperties::ValueRole);
    if (index < 0) {
        // A length the list lacks gets an item of its own at the end, so the box shows the real
        // duration and not the nearest entry.
        cbDuration->findChild<TqxImageComboBoxProperties*>()->AddItem(
            TEventTaskUtils::GetDurationTimeDescription(minutes), minutes, -1);
        index = cbDuration->count() - 1;
    }
    cbDuration->setCurrentIndex(index);
}

void TEditEventForm::ShowReminder()
{
    // Also runs inside ShowAllValues, which has turned the events off itself, so these pairs must
    // be able to nest.
    DisableOnChangedEvents();
    const auto enable = qScopeGuard([this] { EnableOnChangedEvents(); });
    const IWritableEventInfo& info = EditedInfo();
    cbRemindFlag->setChecked(info.RemindType() != rtNoRemind);
    TTimeUnit unit = tuMinute;
    qint64 amount = 0;
    // Splits the minutes into a unit and an amount for the two boxes; a negative stored value is
    // shown as 0.
    TEventTaskUtils::ExtractDurationMinutes(std::max<qint64>(info.RemindBeforeMinutes(), 0), unit, amount);
    cbRemindBeforeTimeUnit->setCurrentIndex(
        cbRemindBeforeTimeUnit->findData(int(unit), TqxImageComboBoxProperties::ValueRole));
    // The amounts offered depend on the unit, so the list is filled once the unit is known, and
    // the text is set last so that the fill cannot replace it.
    TEventTaskEditUtils::FillRemindAmounts(cbRemindBeforeTimeAmount, unit);
    cbRemindBeforeTimeAmount->setEditText(QString::number(amount));
}

void TEditEventForm::StartChanged()
{
    if (!FEvent)
        return;
    IWritableEventInfo& info = EditedInfo();
    // Measured before WriteStart changes the start. The end then moves along: for 09:00 to 10:30,
    // a new start of 11:00 gives an end of 12:30. The duration box needs no update, since the
    // length stays the same.
    const qint64 duration = TEventTaskUtils::GetDurationMinutes(info.StartTime(), info.EndTime());
    WriteStart();
    if (!IsNull(info.StartTime()) && !IsNull(info.EndTime()))
        info.SetEndTime(AddMinutes(info.StartTime(), duration));
    DisableOnChangedEvents();
    const auto enable = qScopeGuard([this] { EnableOnChangedEvents(); });
    // Shows the times as the record now has them, so typed text takes the standard form and
    // unreadable text becomes midnight.
    ShowStartAndEnd();
}

void TEditEventForm::EndChanged()
{
    if (!FEvent)
        return;
    IWritableEventInfo& info = EditedInfo();
    WriteEnd();
    // An end before the start pulls the start to it: with a start of 10:00, an end of 09:00 on the
    // same day makes both 09:00 and the duration 0.
    if (!IsNull(info.StartTime()) && !IsNull(info.EndTime()) &&
        TDateUtils::CompareDateTime(info.EndTime(), info.StartTime(), true) < 0)
        info.SetStartTime(info.EndTime());
    DisableOnChangedEvents();
    const auto enable = qScopeGuard([this] { EnableOnChangedEvents(); });
    ShowDuration();
    ShowStartAndEnd();
}

void TEditEventForm::DurationChosen()
{
    if (!FEvent)
        return;
    IWritableEventInfo& info = EditedInfo();
    // Without a start there is nothing to count from, so the choice is ignored.
    if (IsNull(info.StartTime()))
        return;
    // The chosen minutes are added to the start: 09:00 with 90 minutes ends at 10:30.
    info.SetEndTime(AddMinutes(info.StartTime(), ComboValue(cbDuration, 0)));
    DisableOnChangedEvents();
    const auto enable = qScopeGuard([this] { EnableOnChangedEvents(); });
    ShowStartAndEnd();
    ShowDuration();
}

void TEditEventForm::ReminderChanged()
{
    if (!FEvent)
        return;
    IWritableEventInfo& info = EditedInfo();
    // A change of this field runs RemindTypeFieldChanged, which enables or disables the amount,
    // the unit and the sound button.
    info.SetRemindType(cbRemindFlag->isChecked() ? rtBeforeStartTime : rtNoRemind);
    bool ok = false;
    const qint64 amount = cbRemindBeforeTimeAmount->currentText().trimmed().toLongLong(&ok);
    // Empty, unreadable or negative text counts as an amount of 0. The record keeps only minutes,
    // so 2 with the unit hours is stored as 120.
    info.SetRemindBeforeMinutes(TEventTaskUtils::GetDurationMinutes(
        TTimeUnit(ComboValue(cbRemindBeforeTimeUnit, tuMinute)), ok && amount > 0 ? amount : 0));
    // Read back from the record, so the boxes show what was really stored.
    ShowReminder();
}

void TEditEventForm::ReminderUnitChanged()
{
    {
        // The inner block ends before ReminderChanged is called, so the new unit and its default
        // amount are written together, once, and not one at a time.
        DisableOnChangedEvents();
        const auto enable = qScopeGuard([this] { EnableOnChangedEvents(); });
        const int unit = ComboValue(cbRemindBeforeTimeUnit, tuMinute);
        TEventTaskEditUtils::FillRemindAmounts(cbRemindBeforeTimeAmount, unit);
        cbRemindBeforeTimeAmount->setEditText(
            QString::number(TEventTaskUtils::GetDefaultDurationTimeAmount(TTimeUnit(unit))));
    }
    ReminderChanged();
}

void TEditEventForm::EditSoundFile()
{
    // Takes the record being edited, so in occurrence mode the sound setting is that of the
    // occurrence.
    if (FEvent)
        TEventTaskSoundSettingForm::Execute(&EditedInfo(), this);
}

void TEditEventForm::EditLabels() { TLabelManagerForm::Execute(TEventLabel::ClassType(), this); }

// The record's field reactions -----------------------------------------------------------------------------------

void TEditEventForm::StartOrEndFieldChanged() { UpdateOverduePanel(); }

void TEditEventForm::AllDayFieldChanged()
{
    UpdateOverduePanel();
    IWritableEventInfo& info = EditedInfo();
    const bool wholeDay = info.WholeDayFlag();
    for (QWidget* control : std::initializer_list<QWidget*>{cbStartTime, cbEndTime, cbDuration})
        control->setVisible(!wholeDay);
    DisableOnChangedEvents();
    const auto enable = qScopeGuard([this] { EnableOnChangedEvents(); });
    // The boxes are filled under the new flag first, then the end is written back from them. An
    // all-day event starting and ending on 3 May 0:00 shows 3 May as its last day and is stored
    // with its end at 4 May 0:00.
    ShowStartAndEnd();
    WriteEnd();
    // The reminder follows the kind of event: days before an all-day event, minutes or hours before a timed one.
    const int unit = ComboValue(cbRemindBeforeTimeUnit, tuMinute);
    const bool shortUnit = unit == tuMinute || unit == tuHour;
    // True only when the unit does not suit the event: minutes or hours on an all-day event, a
    // longer unit on a timed one. A unit that already suits stays as the user set it, and so does
    // its amount.
    if (wholeDay == shortUnit) {
        const qint64 minutes = wholeDay ? TOptions::Sole().DefaultRemindAllDayEventBeforeMinutes()
                                        : TOptions::Sole().DefaultRemindEventBeforeMinutes();
        TTimeUnit newUnit = tuMinute;
        qint64 amount = 0;
        TEventTaskUtils::ExtractDurationMinutes(minutes, newUnit, amount);
        cbRemindBeforeTimeUnit->setCurrentIndex(
            cbRemindBeforeTimeUnit->findData(int(newUnit), TqxImageComboBoxProperties::ValueRole));
        TEventTaskEditUtils::FillRemindAmounts(cbRemindBeforeTimeAmount, newUnit);
        cbRemindBeforeTimeAmount->setEditText(QString::number(amount));
        // Written by hand, because the events are off and ReminderChanged does not run for the
        // boxes set above.
        info.SetRemindBeforeMinutes(TEventTaskUtils::GetDurationMinutes(newUnit, amount));
    }
}

void TEditEventForm::RemindTypeFieldChanged()
{
    // The detail controls need both a reminder and the right to edit. The record must exist, as
    // EditedInfo is used without a test.
    const bool enabled = EditedInfo().RemindType() != rtNoRemind && CanEditEvent();
    for (QWidget* control :
         std::initializer_list<QWidget*>{cbRemindBeforeTimeAmount, cbRemindBeforeTimeUnit, btnRemindSoundFile})
        control->setEnabled(enabled);
    actRemindSoundFile->setEnabled(enabled);
}

void TEditEventForm::RecurrencePatternFieldChanged() { UpdatePanels(); }

// Panels -------------------------------------------------------------------------------------------------------

bool TEditEventForm::TimePanelShown() const
{
    // A series has its times on the recurrence page, so the start and end boxes show only for a
    // single event or for one occurrence.
    return FEvent && (OccurrenceMode() || FEvent->RecurrencePattern() == rpOnce);
}

void TEditEventForm::UpdatePanels()
{
    UpdateRecurrencePanel();
    UpdateOverduePanel();
    pnlTimeInfo->setVisible(TimePanelShown());
    // Comes last, because the line and the panel height depend on which info panels have just been
    // shown or hidden.
    LayoutInfoPanels();
}

void TEditEventForm::UpdateRecurrencePanel()
{
    const bool recurs = FEvent && FEvent->RecurrencePattern() != rpOnce;
    pnlRecurrenceInfo->setVisible(recurs);
    if (!recurs)
        return;
    // The description comes from the frame, so a recurring event gets its frame as soon as it is
    // shown, before the recurrence page is opened.
    TRecurrenceSettingFrame* frame = GetRecurrenceSettingFrame();
    lblRecurrenceInfo->setText(
        TKdRSStore::Sole().Fmt(QStringLiteral("OccursFmt"), {frame->GetDescriptionOfRecurrenceInfo()}));
}

void TEditEventForm::UpdateOverduePanel()
{
    bool overdue = false;
    // A series as a whole is never marked overdue, only a single event or one occurrence.
    if (FEvent && (OccurrenceMode() || FEvent->RecurrencePattern() == rpOnce)) {
        const IWritableEventInfo& info = EditedInfo();
        // The end decides, or the start when there is no end; with neither, the panel stays
        // hidden.
        const TDateTime reference = IsNull(info.EndTime()) ? info.StartTime() : info.EndTime();
        if (!IsNull(reference))
            overdue = info.WholeDayFlag() ? TDateUtils::CompareDateTime(Date(), TDateUtils::DateOf(reference)) > 0
                                          : TDateUtils::CompareDateTime(Now(), reference) > 0;
    }
    pnlOverdueInfo->setVisible(overdue);
}

void TEditEventForm::LayoutInfoPanels()
{
    // Asks isHidden and not isVisible, which would be false for every panel as long as the window
    // itself is not on screen.
    bvlInfo->setVisible(!pnlRecurrenceInfo->isHidden() || !pnlOverdueInfo->isHidden());
    if (!pnlRecurrenceInfo->isHidden()) {
        // The text wraps at 100 less than the panel's width, but at no less than 100: a panel 500
        // wide wraps at 400, one 150 wide at 100.
        const int width = std::max(pnlRecurrenceInfo->width() - 100, 100);
        pnlRecurrenceInfo->setFixedHeight(lblRecurrenceInfo->heightForWidth(width) + 4);
    }
}

// The recurrence page ------------------------------------------------------------------------------------------

TRecurrenceSettingFrame* TEditEventForm::GetRecurrenceSettingFrame()
{
    // Needs FEvent. A new frame loads the event's own pattern, or, for an event that does not
    // recur yet, a proposal made from the date and time boxes.
    if (!FRecurrenceSettingFrame) {
        pnlRecurrenceSetting->setUpdatesEnabled(false);
        const auto updates = qScopeGuard([this] { pnlRecurrenceSetting->setUpdatesEnabled(true); });
        FRecurrenceSettingFrame = new TRecurrenceSettingFrame(pnlRecurrenceSetting);
        pnlRecurrenceSetting->layout()->addWidget(FRecurrenceSettingFrame);
        FRecurrenceSettingFrame->SetEventOrTaskType(eottEvent);
        if (FEvent->RecurrencePattern() != rpOnce)
            FRecurrenceSettingFrame->LoadData(FEvent);
        else
            LoadRecurrenceFrameFromBoxes();
    } else if (FRecurrenceSettingFrame->isHidden() || pnlRecurrenceSetting->isHidden()) {
        // A frame that was hidden may be out of step with the boxes, which could be edited in the
        // meantime, so it is filled from them again.
        LoadRecurrenceFrameFromBoxes();
    }
    // The contact question is asked only about a stored event. Such an anniversary, like an event
    // the user may not edit, shows its recurrence without letting it be changed.
    const bool locked =
        (!FEvent->IsNew() && TEventGateway::IsAnniversaryEventForContact(FEvent->Key())) || !CanEditEvent();
    cbRecurrenceFlag->setEnabled(!locked);
    FRecurrenceSettingFrame->setEnabled(!locked);
    return FRecurrenceSettingFrame;
}

void TEditEventForm::LoadRecurrenceFrameFromBoxes()
{
    TRecurrenceInfo info;
    if (!edtStartDate->DateIsNull())
        info.SetRecurrenceStartDate(TDateUtils::DateOf(edtStartDate->Date()));
    if (EditedInfo().WholeDayFlag()) {
        info.SetBeginTime(0);
        const bool dates = !edtStartDate->DateIsNull() && !edtEndDate->DateIsNull();
        // Both the first and the last day count: 3 May to 5 May is 2880 minutes, so 2880 / 1440 +
        // 1 gives 3 days and a duration of 4320 minutes. With a date missing, one day is taken.
        const qint64 days = dates ? TDateUtils::MinutesBetween(TDateUtils::DateOf(edtEndDate->Date()),
                                                               TDateUtils::DateOf(edtStartDate->Date())) /
                                            1440 +
                                        1
                                  : 1;
        info.SetDurationMinutes(days * 1440);
    } else {
        TDateTime startTime = 0, endTime = 0;
        // No date box is passed here, so reading the times for a proposal never changes the boxes.
        const bool startRead = ReadTime(cbStartTime, startTime);
        if (startRead)
            info.SetBeginTime(startTime);
        // Stands when a time cannot be read or a date is missing, so the frame still gets a usable
        // duration.
        qint64 minutes = 30;
        if (startRead && ReadTime(cbEndTime, endTime) && !edtStartDate->DateIsNull() && !edtEndDate->DateIsNull())
            minutes = std::abs(TDateUtils::MinutesBetween(
                TDateUtils::MergeDateTime(TDateUtils::DateOf(edtEndDate->Date()), endTime),
                TDateUtils::MergeDateTime(TDateUtils::DateOf(edtStartDate->Date()), startTime)));
        info.SetDurationMinutes(minutes);
    }
    FRecurrenceSettingFrame->LoadData(&info);
}

void TEditEventForm::FreeRecurrenceSettingFrame()
{
    delete FRecurrenceSettingFrame;
    // Cleared so that the next GetRecurrenceSettingFrame builds a new frame; other code takes null
    // to mean that there are no recurrence settings to check or save.
    FRecurrenceSettingFrame = nullptr;
}

void TEditEventForm::RecurrenceFlagChanged()
{
    if (!FEvent)
        return;
    // When the flag is taken off a series in use, its first date, begin time and duration become
    // the times of the single event, so what was entered in the frame is not lost.
    if (!cbRecurrenceFlag->isChecked() && FRecurrenceSettingFrame && !pnlRecurrenceSetting->isHidden()) {
        DisableOnChangedEvents();
        const auto enable = qScopeGuard([this] { EnableOnChangedEvents(); });
        TRecurrenceInfo info(FEvent);
        FRecurrenceSettingFrame->SaveData(&info);
        const TDateTime start = TDateUtils::MergeDateTime(info.RecurrenceStartDate(), info.BeginTime());
        FEvent->SetStartTime(start);
        // A negative duration counts as 0. A start of 3 May 09:00 with 45 minutes gives an end of
        // 09:45.
        FEvent->SetEndTime(AddMinutes(start, std::max<qint64>(info.DurationMinutes(), 0)));
        FEvent->AutoSetWholeDayFlag();
        ShowStartAndEnd();
    }
    if (cbRecurrenceFlag->isChecked())
        GetRecurrenceSettingFrame();
    // The tick alone writes no field of the event, so the change is marked here; the pattern
    // itself follows in RecurrenceFrameIntoEvent.
    FEvent->SetModified(true);
    pnlRecurrenceSetting->setVisible(cbRecurrenceFlag->isChecked());
}

void TEditEventForm::RecurrenceFrameIntoEvent()
{
    // The recurrence belongs to the series, so an occurrence never writes it.
    if (OccurrenceMode() || !FEvent)
        return;
    if (FRecurrenceSettingFrame && cbRecurrenceFlag->isChecked()) {
        // Remembered because SaveData may set the flag even when it reports no change. Clearing it
        // again keeps a series that was only looked at from asking to be saved, while earlier
        // changes stay marked.
        const bool wasModified = FEvent->Modified();
        if (FRecurrenceSettingFrame->SaveData(FEvent))
            FEvent->AutoSetWholeDayFlag();
        else if (!wasModified)
            FEvent->SetModified(false);
    } else if (!cbRecurrenceFlag->isChecked() && FEvent->RecurrencePattern() != rpOnce) {
        // Here an unticked flag really ends the recurrence; the change of pattern then updates the
        // panels through the field reaction.
        FEvent->SetRecurrencePattern(rpOnce);
    }
}

bool TEditEventForm::LeaveRecurrencePage()
{
    if (FRecurrenceSettingFrame && cbRecurrenceFlag->isChecked()) {
        try {
            // A failed check keeps the user on the page: the abort stops here and becomes false,
            // as this is a page change and not a save.
            FRecurrenceSettingFrame->CheckData();
        } catch (const EAbort&) {
            return false;
        }
    }
    // Nothing is written when neither the event nor the frame has changed, so paging through an
    // event leaves it as it was.
    if (FEvent->Modified() || (FRecurrenceSettingFrame && FRecurrenceSettingFrame->Modified()))
        RecurrenceFrameIntoEvent();
    DisableOnChangedEvents();
    const auto enable = qScopeGuard([this] { EnableOnChangedEvents(); });
    // The other pages now follow the recurrence just taken over: its description, the time panel
    // and the start and end boxes.
    UpdatePanels();
    ShowStartAndEnd();
    return true;
}

void TEditEventForm::OptionsModified(TOptionsKinds AModifiedOptionsKinds)
{
    if (!AModifiedOptionsKinds.Contains(okEventLabel))
        return;
    // Refilled even when no event is loaded, since the list belongs to the form and is filled only
    // once in InitActions.
    TEventTaskUtils::FillEventLabelList(*cbLabel->Properties());
    // A label deleted while the event is open is replaced by the label with ID 1, so the record
    // does not keep the ID of a label that is gone.
    if (FEvent &&
        TEventTaskLabelGatewayBase::LabelHasBeenDeleted(QStringLiteral("T_EventLabel"), EditedInfo().LabelID()))
        EditedInfo().SetLabelID(1);
}
