/*
 * Builds the edit window of a task and keeps its pages, the task object and the data set in step.
 * Plain fields are bound to the data set; the reminder goes through ShowReminder (task to boxes)
 * and WriteReminder (boxes to task), and the recurrence through a frame that is built on demand
 * and written back by RecurrenceFrameIntoTask. Changes to certain task fields call back into the
 * form, which then refreshes its panels and adjusts the reminder. FTask is the shared state: the
 * callbacks must be registered after it is set and removed before it changes. Code that fills
 * boxes holds their change events back, so that showing a value is not taken for an edit.
 */
#include "EditTaskForm.h"

#include "CustomFieldManager.h"
#include "InfoCustomFieldsFrame.h"
#include "EditInfoAssociatedInfosFrame.h"
#include "EventTaskAttachmentFrame.h"
#include "EventTaskEditUtils.h"
#include "EventTaskLabel.h"
#include "EventTaskSoundSettingForm.h"
#include "EventTaskUtils.h"
#include "KdRSStore.h"
#include "KdUtils.h"
#include "LabelManagerForm.h"
#include "Options.h"
#include "RecurrenceSettingFrame.h"
#include "Task.h"
#include "UserRights.h"
#include "qxDBColorImageComboBox.h"
#include "qxDBDateEdit.h"
#include "qxDBRichViewEdit.h"
#include "qxDataSet.h"
#include "qxDateEdit.h"
#include "qxDateUtils.h"
#include "qxDxBarUtils.h"
#include "qxException.h"
#include "qxForms.h"
#include "qxImagePicker.h"
#include "qxStrings.h"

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
using TEventTaskEditUtils::SelectComboValue;

const QString SubjectField = QStringLiteral("C_Subject");
const QString StartTimeField = QStringLiteral("C_StartTime");
const QString EndTimeField = QStringLiteral("C_EndTime");
const QString StateField = QStringLiteral("C_State");
const QString CompletionPercentField = QStringLiteral("C_CompletionPercent");
const QString CompletedFlagField = QStringLiteral("C_CompletedFlag");
const QString RemindTypeField = QStringLiteral("C_RemindType");
const QString LabelIDField = QStringLiteral("C_LabelID");
const QString PriorityField = QStringLiteral("C_Priority");
const QString CommentField = QStringLiteral("C_Comment");
const QString RecurrencePatternField = QStringLiteral("C_RecurrencePattern");
const QString ModifierField = QStringLiteral("C_Modifier");

// The sound button's widths: a picture button beside the reminder date and time, else with its caption.
constexpr int SoundPictureButtonWidth = 21;
constexpr int SoundCaptionButtonWidth = 113;

// Decides in one place what counts as "no date" for start, due and reminder times.
bool IsNull(TDateTime AValue) { return TDateUtils::InvalidDateTime(AValue); }

// Finds the properties object created as a direct child of the box in the constructor. The result
// is dereferenced without a test, so call this only for a box that was given one.
TqxImageComboBoxProperties& ItemsOf(QComboBox* ACombo)
{
    return *ACombo->findChild<TqxImageComboBoxProperties*>(QString(), Qt::FindDirectChildrenOnly);
}

// Refills an image combo's items by AFill, keeping the position.
void Refill(QComboBox* ACombo, TqxImageComboBoxProperties& AItems,
            const std::function<void(TqxImageComboBoxProperties&)>& AFill)
{
    // Only the position is remembered, not the value, so the selection survives as long as AFill
    // lists the items in the same order as before.
    const int index = ACombo->currentIndex();
    AFill(AItems);
    ACombo->setCurrentIndex(index);
}

}  // namespace

TEditTaskForm::TEditTaskForm(QWidget* AOwner) : TEditInfoBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EditTaskForm"));
    resize(600, 540);  // until the bounds stored in the options apply
    siEditPriority->setTitle(QStringLiteral("&Priority"));
    QWidget* client = ClientArea();
    pcMain = Named(new QTabWidget(client), "pcMain");
    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(4, 4, 4, 4);
    clientLayout->addWidget(pcMain);

    // General page: the recurrence and due panels, subject, dates, state and completion, reminder, priority and
    // label, the comment and the strip.
    tsGeneral = Named(new QWidget, "tsGeneral");
    pnlRecurrenceInfo = Named(new QFrame(tsGeneral), "pnlRecurrenceInfo");
    lblRecurrenceInfoTitle =
        Named(new QLabel(QStringLiteral("Recurrence:"), pnlRecurrenceInfo), "lblRecurrenceInfoTitle");
    lblRecurrenceInfo = Named(new QLabel(pnlRecurrenceInfo), "lblRecurrenceInfo");
    lblRecurrenceInfo->setWordWrap(true);
    {
        auto* box = new QHBoxLayout(pnlRecurrenceInfo);
        box->setContentsMargins(2, 2, 2, 2);
        box->addWidget(lblRecurrenceInfoTitle, 0, Qt::AlignTop);
        box->addWidget(lblRecurrenceInfo, 1);
    }
    pnlDueInfo = Named(new QFrame(tsGeneral), "pnlDueInfo");
    lblDueInfo = Named(new QLabel(pnlDueInfo), "lblDueInfo");
    (new QHBoxLayout(pnlDueInfo))->addWidget(lblDueInfo);

    edtContent = Named(new QLineEdit(tsGeneral), "edtContent");
    edtStartDate = Named(new TqxDBDateEdit(tsGeneral), "edtStartDate");
    edtEndDate = Named(new TqxDBDateEdit(tsGeneral), "edtEndDate");
    for (TqxDBDateEdit* edit : {edtStartDate, edtEndDate}) {
        edit->SetDateButtons(AllDateButtons);
        edit->setFocusPolicy(Qt::StrongFocus);
        // The date box is a compound control. The proxy passes focus to its inner editor, so the
        // shortcut of its caption lands where the user can type.
        edit->setFocusProxy(edit->DateEdit());
    }
    // Only the field names are set here; the data set itself arrives later through BindControls.
    edtStartDate->SetDataFieldOfDate(StartTimeField);
    edtEndDate->SetDataFieldOfDate(EndTimeField);
    cbState = Named(new TqxDBColorImageComboBox(tsGeneral), "cbState");
    cbState->SetDataField(StateField);
    cbCompletionPercent = EditableCombo(tsGeneral, "cbCompletionPercent", QLatin1String(CompletionPercentEditMask));

    auto* remindRow = new QWidget(tsGeneral);
    cbRemindFlag = Named(new QCheckBox(QStringLiteral("&Remind:"), remindRow), "cbRemindFlag");
    cbRemindBeforeTimeAmount = EditableCombo(remindRow, "cbRemindBeforeTimeAmount", QStringLiteral("[0-9]{0,5}"));
    cbRemindBeforeTimeUnit = Named(new QComboBox(remindRow), "cbRemindBeforeTimeUnit");
    // The result is not kept because the box owns the object; ItemsOf looks it up again among the
    // box's children.
    new TqxImageComboBoxProperties(cbRemindBeforeTimeUnit);
    cbRemindBeforeKind = Named(new QComboBox(remindRow), "cbRemindBeforeKind");
    new TqxImageComboBoxProperties(cbRemindBeforeKind);
    edtRemindDate = Named(new TqxDateEdit(remindRow), "edtRemindDate");
    edtRemindDate->SetDateButtons(AllDateButtons);
    cbRemindTime = EditableCombo(remindRow, "cbRemindTime", QString(), false);
    actRemindSoundFile = new QAction(QStringLiteral("Sound Sett&ing..."), this);
    actRemindSoundFile->setObjectName(QStringLiteral("actRemindSoundFile"));
    btnRemindSoundFile = Named(new QPushButton(actRemindSoundFile->text(), remindRow), "btnRemindSoundFile");
    btnRemindSoundFile->setToolTip(actRemindSoundFile->text());
    // The button only triggers the action and does not follow its state, so visibility and
    // enabling are set on both wherever they change.
    connect(btnRemindSoundFile, &QPushButton::clicked, actRemindSoundFile, &QAction::trigger);
    cbPriority = Named(new TqxDBColorImageComboBox(remindRow), "cbPriority");
    cbPriority->SetDataField(PriorityField);
    cbLabel = Named(new TqxDBColorImageComboBox(remindRow), "cbLabel");
    cbLabel->SetDataField(LabelIDField);
    actToolsEditLabels = new QAction(QStringLiteral("&Edit Labels..."), this);
    actToolsEditLabels->setObjectName(QStringLiteral("actToolsEditLabels"));
    btnEditLabels = Named(new QPushButton(QStringLiteral("..."), remindRow), "btnEditLabels");
    btnEditLabels->setToolTip(actToolsEditLabels->text());
    connect(btnEditLabels, &QPushButton::clicked, actToolsEditLabels, &QAction::trigger);
    {
        auto* grid = new QGridLayout(remindRow);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(cbRemindFlag, 0, 0);
        grid->addWidget(cbRemindBeforeKind, 0, 1);
        grid->addWidget(cbRemindBeforeTimeAmount, 0, 2);
        grid->addWidget(cbRemindBeforeTimeUnit, 0, 3);
        // Date and time share these two cells with the amount and the unit. LayoutReminder shows
        // one pair and hides the other, so they never overlap.
        grid->addWidget(edtRemindDate, 0, 2);
        grid->addWidget(cbRemindTime, 0, 3);
        // The sound button and the labels button end at the same right edge.
        grid->addWidget(btnRemindSoundFile, 0, 4, Qt::AlignRight);
        auto* priority = Named(new QLabel(QStringLiteral("&Priority:"), remindRow), "lblPriority");
        priority->setBuddy(cbPriority);
        grid->addWidget(priority, 1, 0);
        grid->addWidget(cbPriority, 1, 1);
        auto* label = Named(new QLabel(QStringLiteral("&Label:"), remindRow), "lblLabel");
        label->setBuddy(cbLabel);
        grid->addWidget(label, 1, 2, Qt::AlignRight);
        grid->addWidget(cbLabel, 1, 3);
        grid->addWidget(btnEditLabels, 1, 4, Qt::AlignRight);
        for (int column : {1, 2, 3})
            grid->setColumnStretch(column, 1);
    }
    edtComment1 = Named(new TqxDBRichViewEdit(tsGeneral), "edtComment1");
    fraContactsCategories = new TEditInfoAssociatedInfosFrame(tsGeneral);
    fraContactsCategories->setObjectName(QStringLiteral("fraContactsCategories"));
    {
        auto* box = new QVBoxLayout(tsGeneral);
        box->addWidget(pnlRecurrenceInfo);
        box->addWidget(pnlDueInfo);
        auto* general = new QGridLayout;
        const auto caption = [&](const char* AName, const QString& AText, QWidget* ABuddy, int ARow, int AColumn) {
            auto* label = Named(new QLabel(AText, tsGeneral), AName);
            label->setBuddy(ABuddy);
            general->addWidget(label, ARow, AColumn);
        };
        caption("lblContent", QStringLiteral("Su&bject:"), edtContent, 0, 0);
        general->addWidget(edtContent, 0, 1, 1, 3);
        caption("lblStartDate", QStringLiteral("Start &date:"), edtStartDate, 1, 0);
        general->addWidget(edtStartDate, 1, 1);
        caption("lblState", QStringLiteral("St&ate:"), cbState, 1, 2);
        general->addWidget(cbState, 1, 3);
        caption("lblEndDate", QStringLiteral("D&ue date:"), edtEndDate, 2, 0);
        general->addWidget(edtEndDate, 2, 1);
        caption("lblCompletionPercent", QStringLiteral("% C&omplete:"), cbCompletionPercent, 2, 2);
        general->addWidget(cbCompletionPercent, 2, 3);
        general->setColumnStretch(1, 1);
        general->setColumnStretch(3, 1);
        box->addLayout(general);
        box->addWidget(remindRow);
        auto* comment = Named(new QLabel(QStringLiteral("Co&mment:"), tsGeneral), "lblComment1");
        comment->setBuddy(edtComment1);
        box->addWidget(comment);
        box->addWidget(edtComment1, 1);
        box->addWidget(fraContactsCategories);
    }
    // The pages are created without a parent; addTab hands them to the tab widget, which owns them
    // from then on.
    pcMain->addTab(tsGeneral, QStringLiteral("General"));

    // The custom fields of tasks, on a page of their own.
    const TCustomFieldManager* customFields = TCustomFieldManager::Sole(false);
    // Decided once, when the window is built. With no custom fields defined for tasks there is no
    // Details page and no frame, which is why later code tests FCustomFieldsFrame before using it.
    if (customFields && customFields->Exists(AsInfoClass(TTask::ClassType())->InfoTypeID())) {
        tsDetails = Named(new QWidget, "tsDetails");
        FCustomFieldsFrame = new TInfoCustomFieldsFrame<TTask>(this);
        auto* details = new QVBoxLayout(tsDetails);
        details->setContentsMargins(0, 0, 0, 0);
        details->addWidget(FCustomFieldsFrame);
        pcMain->addTab(tsDetails, QStringLiteral("Details"));
    }

    tsAttachments = Named(new QWidget, "tsAttachments");
    FAttachmentFrame = new TEventTaskAttachmentFrame(tsAttachments);
    (new QVBoxLayout(tsAttachments))->addWidget(FAttachmentFrame);
    pcMain->addTab(tsAttachments, QStringLiteral("Attachments"));

    tsRecurrence = Named(new QWidget, "tsRecurrence");
    cbRecurrenceFlag =
        Named(new QCheckBox(QStringLiteral("T&his task recurs regularly"), tsRecurrence), "cbRecurrenceFlag");
    // An empty holder at first. It needs a layout already now, since GetRecurrenceSettingFrame
    // adds the frame to that layout when it is first wanted.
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

    // Both comment editors are bound to the same field: one sits on the General page, the other
    // has a page to itself.
    for (TqxDBRichViewEdit* edit : {edtComment1, edtComment2})
        edit->SetDataField(CommentField);
    BindInfoControl(edtContent, SubjectField);
    BindInfoControl(cbCompletionPercent, CompletionPercentField);
    // The controls not bound through BindInfoControl get their data set from this signal.
    connect(this, &TEditInfoBaseForm::InfoDataSetChanged, this, &TEditTaskForm::BindControls);

    actSkipOneOccurrence = new QAction(QStringLiteral("&Skip One Occurrence"), this);
    actSkipOneOccurrence->setObjectName(QStringLiteral("actSkipOneOccurrence"));
    ToolBar()->addAction(actSkipOneOccurrence);

    // Wraps a handler so that an exception in it is dealt with by Application::Guarded and does
    // not travel through Qt's signal code, which does not support that.
    const auto guarded = [this](void (TEditTaskForm::*AHandler)()) {
        return [this, AHandler] { Application::Guarded([this, AHandler] { (this->*AHandler)(); }); };
    };
    connect(cbRemindFlag, &QCheckBox::toggled, this, guarded(&TEditTaskForm::RemindFlagChanged));
    connect(cbRemindBeforeKind, &QComboBox::currentIndexChanged, this, guarded(&TEditTaskForm::RemindKindChanged));
    connect(cbRemindBeforeTimeUnit, &QComboBox::currentIndexChanged, this, guarded(&TEditTaskForm::RemindUnitChanged));
    // Typed amounts and times count once they are finished, so a half-typed text is never rewritten.
    connect(cbRemindBeforeTimeAmount->lineEdit(), &QLineEdit::editingFinished, this,
            guarded(&TEditTaskForm::WriteReminder));
    connect(cbRemindBeforeTimeAmount, &QComboBox::activated, this, guarded(&TEditTaskForm::WriteReminder));
    // Passes a text of which only emptiness matters. A set date gives "date" and a typed time
    // gives itself; a cleared date or a blank time gives an empty text, which
    // RemindDateOrTimeChanged does not take for the user's own choice.
    const auto dateOrTime = [this](QWidget* ASender) {
        return [this, ASender] {
            Application::Guarded([this, ASender] {
                RemindDateOrTimeChanged(ASender == edtRemindDate
                                            ? (edtRemindDate->DateIsNull() ? QString() : QStringLiteral("date"))
                                            : cbRemindTime->currentText().trimmed());
            });
        };
    };
    connect(edtRemindDate, &TqxDateEditBase::DateChanged, this, dateOrTime(edtRemindDate));
    connect(cbRemindTime->lineEdit(), &QLineEdit::editingFinished, this, dateOrTime(cbRemindTime));
    connect(cbRemindTime, &QComboBox::activated, this, dateOrTime(cbRemindTime));
    connect(cbRecurrenceFlag, &QCheckBox::toggled, this, guarded(&TEditTaskForm::RecurrenceFlagChanged));
    // The steps test FTask because LeaveRecurrencePage and the building of the recurrence frame
    // both use it without a test. Without a task the page may be left at any time.
    FPageTabs = std::make_unique<TEventTaskEditUtils::TEventTaskPageTabs>(
        pcMain, tsRecurrence, tsAttachments,
        TEventTaskEditUtils::TEventTaskPageTabs::TSteps{[this] { CloseRichViewDialogs(); },
                                                        [this] { return !FTask || LeaveRecurrencePage(); },
                                                        [this] {
                                                            if (FTask && cbRecurrenceFlag->isChecked())
                                                                GetRecurrenceSettingFrame();
                                                        },
                                                        FAttachmentFrame->AttachmentToolBar()});
    connect(pcMain, &QTabWidget::currentChanged, this,
            [this](int AIndex) { Application::Guarded([this, AIndex] { FPageTabs->PageChanged(AIndex); }); });
    connect(actSkipOneOccurrence, &QAction::triggered, this, guarded(&TEditTaskForm::SkipOneOccurrence));
    connect(actRemindSoundFile, &QAction::triggered, this, guarded(&TEditTaskForm::EditSoundFile));
    connect(actToolsEditLabels, &QAction::triggered, this, guarded(&TEditTaskForm::EditLabels));

    // Paired with DetachObserver in the destructor; the form must not stay registered once it is
    // gone.
    TOptionsNotificationMgr::Sole().AttachObserver(this);
}

TEditTaskForm::~TEditTaskForm()
{
    // The task may be freed by the base's part of the destruction: this part must not hear of its fields.
    UnRegisterFieldReactions();
    // The manager may already be gone at this point, in which case there is nothing to detach
    // from.
    if (TOptionsNotificationMgr* mgr = TOptionsNotificationMgr::Sole(false))
        mgr->DetachObserver(this);
}

TInfoClass TEditTaskForm::GetInfoClass() { return AsInfoClass(TTask::ClassType()); }

// False without a task, so callers need no test of their own.
bool TEditTaskForm::CanEditRecord() const { return FTask && TUserRights::CanEditInfoObject(FTask, false); }

// Needs both rights: the general one for the record and the one for this particular task.
bool TEditTaskForm::CanEditThisTask() const { return CanEditRecord() && TUserRights::CanEditTask(FTask, false); }

// Runs on each InfoDataSetChanged, so the date, state, priority, label and comment boxes move to
// the new data set together and none is left on the old one.
void TEditTaskForm::BindControls(TqxDataSet* ADataSet)
{
    edtStartDate->SetDataSourceOfDate(ADataSet);
    edtEndDate->SetDataSourceOfDate(ADataSet);
    cbState->SetDataSource(ADataSet);
    cbPriority->SetDataSource(ADataSet);
    cbLabel->SetDataSource(ADataSet);
    edtComment1->SetDataSource(ADataSet);
    edtComment2->SetDataSource(ADataSet);
}

// The base's virtual steps ---------------------------------------------------------------------------------------

void TEditTaskForm::AppLanguageChanged()
{
    TEditInfoBaseForm::AppLanguageChanged();
    // Bold is set again after the base step, as in InitActions, so the due line stays bold after a
    // language change.
    QFont bold = lblDueInfo->font();
    bold.setBold(true);
    lblDueInfo->setFont(bold);
    if (FTask) {
        UpdateRecurrencePanel();
        UpdateDuePanel();
    }
    LayoutInfoPanels();
    // Taken before the refill, because refilling the data-aware state and priority boxes can mark
    // the task as modified. The mark is removed below if it was not there before, so a change of
    // language alone does not count as an edit.
    const bool wasModified = FTask && FTask->Modified();
    {
        DisableOnChangedEvents();
        // The guard turns the events on again on every way out of the block, also when a fill
        // throws; otherwise the boxes would stay deaf to the user.
        const auto enable = qScopeGuard([this] { EnableOnChangedEvents(); });
        Refill(cbState, *cbState->Properties(), TEventTaskUtils::FillTaskStateList);
        Refill(cbPriority, *cbPriority->Properties(), TPriorityUtils::FillPriorityList);
        Refill(cbRemindBeforeKind, ItemsOf(cbRemindBeforeKind), TEventTaskUtils::FillRemindBeforeKindList);
        Refill(cbRemindBeforeTimeUnit, ItemsOf(cbRemindBeforeTimeUnit), TEventTaskUtils::FillSelectionTimeUnitList);
    }
    if (FTask && !wasModified)
        FTask->SetModified(false);
}

QList<TqxDBRichViewEdit*> TEditTaskForm::GetRichViewEdits() { return {edtComment1, edtComment2}; }

void TEditTaskForm::InitActions()
{
    TEditInfoBaseForm::InitActions();
    QFont bold = lblDueInfo->font();
    bold.setBold(true);
    lblDueInfo->setFont(bold);
    actToolsEditLabels->setVisible(TUserRights::CanEditTaskLabel());
    // Copied from the action by hand, since a plain push button does not follow it.
    btnEditLabels->setVisible(actToolsEditLabels->isVisible());
    // Filling the lists can change the selected item. With the events held back the reminder
    // handlers do not run for that.
    DisableOnChangedEvents();
    const auto enable = qScopeGuard([this] { EnableOnChangedEvents(); });
    TEventTaskUtils::FillTaskStateList(*cbState->Properties());
    FillStrings(cbCompletionPercent, TEventTaskUtils::FillSelectionCompletionPercentList);
    TPriorityUtils::FillPriorityList(*cbPriority->Properties());
    TEventTaskUtils::FillTaskLabelList(*cbLabel->Properties());
    TEventTaskUtils::FillRemindBeforeKindList(ItemsOf(cbRemindBeforeKind));
    TEventTaskUtils::FillSelectionTimeUnitList(ItemsOf(cbRemindBeforeTimeUnit));
    FillStrings(cbRemindTime, TEventTaskUtils::FillSelectionTimeList);
    TqxDxBarUtils::StripHotKey(FAttachmentFrame->AttachmentToolBar());
}

void TEditTaskForm::RegisterOnChangedEvents(TOnChangedEventManager& AManager)
{
    TEditInfoBaseForm::RegisterOnChangedEvents(AManager);
    // These are the boxes with handlers of their own in this form. The two line edits are listed
    // beside their combo boxes because their editingFinished signal comes from the line edit, not
    // from the box.
    AManager.SetEditPropertiesArray({cbRemindFlag, cbRemindBeforeKind, cbRemindBeforeTimeAmount,
                                     cbRemindBeforeTimeAmount->lineEdit(), cbRemindBeforeTimeUnit, edtRemindDate,
                                     cbRemindTime, cbRemindTime->lineEdit(), cbRecurrenceFlag});
}

// Switches the form to another task. First everything tied to the old task is taken down, then
// FTask is replaced, and only then are callbacks, frames and boxes set up from the new one.
void TEditTaskForm::UpdateAllFieldsFrame()
{
    TEditInfoBaseForm::UpdateAllFieldsFrame();
    // Has to come before FTask is replaced: unregistering goes to the old task, which would
    // otherwise keep calling this form.
    UnRegisterFieldReactions();
    // The frame holds the old task's settings. Once it is deleted, GetRecurrenceSettingFrame
    // builds a new one from the new task when it is needed.
    FreeRecurrenceSettingFrame();
    // The unchecked cast relies on this form being opened for tasks only, as GetInfoClass states.
    FTask = static_cast<TTask*>(InfoObject());
    if (!FTask)
        return;
    // Until the user picks a reminder date or time for this task, AutoSetRemindTime may move the
    // reminder along with the task's dates.
    FCustomRemindTime = false;
    // An existing task gets rtNoRemind here, which makes RefreshAfterSave leave the stored
    // defaults alone.
    FOldDefaultRemindType = FTask->IsNew() ? TOptions::Sole().DefaultRemindTaskType() : rtNoRemind;
    RegisterFieldReactions();
    fraContactsCategories->SetInfoObject(FTask);
    fraContactsCategories->SetDataSource(InfoDataSet());
    if (FCustomFieldsFrame)
        FCustomFieldsFrame->SetInfoObject(FTask);
    FAttachmentFrame->Initialize(InfoDataSet());
    for (QWidget* control : std::initializer_list<QWidget*>{cbRemindFlag, cbRecurrenceFlag})
        control->setEnabled(true);
    {
        DisableOnChangedEvents();
        const auto enable = qScopeGuard([this] { EnableOnChangedEvents(); });
        // Empties the box, so that for a task without a reminder ShowReminder selects the default
        // kind and not the one left over from the previous task.
        cbRemindBeforeKind->setCurrentIndex(-1);
        ShowReminder();
        cbRecurrenceFlag->setChecked(FTask->RecurrencePattern() != rpOnce);
        // RecurrenceFlagChanged does not run while events are held back, so the panel and the
        // frame are brought in line with the flag here. Running it would also mark a task that was
        // only loaded as modified.
        pnlRecurrenceSetting->setVisible(cbRecurrenceFlag->isChecked());
        if (cbRecurrenceFlag->isChecked())
            GetRecurrenceSettingFrame();
    }
    UpdateRecurrencePanel();
    UpdateDuePanel();
    UpdateRemindEnabling();
    UpdateSkipAction();
    LayoutInfoPanels();
}

void TEditTaskForm::RegisterFieldReactions()
{
    // Needs a loaded task. Each pair of field and handler here must also stand in
    // UnRegisterFieldReactions, or the task would go on calling a form that no longer listens.
    const auto reg = [this](const QString& AField, void (TEditTaskForm::*AProc)()) {
        FTask->RegisterFieldOnChange(AField, TFieldOnChangeProc(this, AProc));
    };
    reg(RecurrencePatternField, &TEditTaskForm::RecurrencePatternFieldChanged);
    reg(StartTimeField, &TEditTaskForm::StartOrEndFieldChanged);
    reg(EndTimeField, &TEditTaskForm::StartOrEndFieldChanged);
    // The due date has two reactions: one for the recurrence and the reminder, one for the due
    // panel.
    reg(EndTimeField, &TEditTaskForm::DueFieldChanged);
    reg(CompletedFlagField, &TEditTaskForm::DueFieldChanged);
    reg(RemindTypeField, &TEditTaskForm::RemindTypeFieldChanged);
    FReactionsRegistered = true;
}

void TEditTaskForm::UnRegisterFieldReactions()
{
    // The flag makes a second call do nothing. The destructor, FreeInfoObject and
    // UpdateAllFieldsFrame all call this, often one after the other for the same task.
    if (!FReactionsRegistered || !FTask)
        return;
    const auto unreg = [this](const QString& AField, void (TEditTaskForm::*AProc)()) {
        FTask->UnRegisterFieldOnChange(AField, TFieldOnChangeProc(this, AProc));
    };
    unreg(RecurrencePatternField, &TEditTaskForm::RecurrencePatternFieldChanged);
    unreg(StartTimeField, &TEditTaskForm::StartOrEndFieldChanged);
    unreg(EndTimeField, &TEditTaskForm::StartOrEndFieldChanged);
    unreg(EndTimeField, &TEditTaskForm::DueFieldChanged);
    unreg(CompletedFlagField, &TEditTaskForm::DueFieldChanged);
    unreg(RemindTypeField, &TEditTaskForm::RemindTypeFieldChanged);
    FReactionsRegistered = false;
}

void TEditTaskForm::FreeInfoObject()
{
    // Callbacks first, then the frame, then the pointer: all of it while the task still exists,
    // because the base step at the end releases it.
    UnRegisterFieldReactions();
    FreeRecurrenceSettingFrame();
    FTask = nullptr;
    fraContactsCategories->SetDataSource(nullptr);
    fraContactsCategories->SetInfoObject(nullptr);
    TEditInfoBaseForm::FreeInfoObject();
}

void TEditTaskForm::DoCheckData()
{
    TEditInfoBaseForm::DoCheckData();
    // Without a frame, or with the flag unticked, no recurrence settings are going to be saved, so
    // there is nothing to check.
    if (!FRecurrenceSettingFrame || !cbRecurrenceFlag->isChecked())
        return;
    try {
        FRecurrenceSettingFrame->CheckData();
    } catch (const EAbort&) {
        // Brings up the page with the rejected settings. The exception is then passed on, so the
        // caller learns that the check failed; other kinds of exception go straight through
        // without a change of page.
        FPageTabs->ShowPageQuietly(tsRecurrence);
        throw;
    }
}

void TEditTaskForm::RefreshAfterSave()
{
    TEditInfoBaseForm::RefreshAfterSave();
    if (FRecurrenceSettingFrame)
        FRecurrenceSettingFrame->SetModified(false);
    // Saving can turn a new task into a stored one, which is one of the conditions for skipping an
    // occurrence.
    UpdateSkipAction();
    // FOldDefaultRemindType is rtNoRemind for a task that existed when it was loaded, and also for
    // a new one if the default was no reminder. Neither changes the options.
    if (!FTask || FOldDefaultRemindType == rtNoRemind)
        return;
    // A task that was new when loaded teaches the defaults of the next new task.
    TOptions& options = TOptions::Sole();
    // Takes the kind from the box, not from the task: a new task saved with the reminder unticked
    // still passes on the kind its box shows.
    options.SetDefaultRemindTaskType(ReminderKind());
    if (FTask->RemindType() == rtAtSpecialTime) {
        const TDateTime start = FTask->StartTime();
        const TDateTime remind = FTask->RemindSpecialTime();
        // Compares dates without their times. With a start on 10 June, a reminder on 10 June at
        // any hour gives true and one on 11 June gives false; a missing start or reminder also
        // gives false. AutoSetRemindTime later uses the option to choose between start and due
        // date.
        options.SetDefaultRemindTaskBeforeStartTime(
            !IsNull(start) && !IsNull(remind) &&
            TDateUtils::CompareDateTime(TDateUtils::DateOf(remind), TDateUtils::DateOf(start)) <= 0);
    }
}

void TEditTaskForm::PostEditValues()
{
    TEditInfoBaseForm::PostEditValues();
    // The base has posted the bound fields by now, so Modified() covers them as well. An untouched
    // task with an untouched frame is not written to.
    if (FTask && (FTask->Modified() || (FRecurrenceSettingFrame && FRecurrenceSettingFrame->Modified())))
        RecurrenceFrameIntoTask();
}

QWidget* TEditTaskForm::GetInitialFocusControl() { return edtContent; }

bool TEditTaskForm::IsOtherDataModified()
{
    // Covers edits inside the frame only. Ticking or unticking the flag is not reported here,
    // because RecurrenceFlagChanged marks the task itself as modified.
    return FRecurrenceSettingFrame && cbRecurrenceFlag->isChecked() && FRecurrenceSettingFrame->Modified();
}

void TEditTaskForm::ApplyUserRights()
{
    TEditInfoBaseForm::ApplyUserRights();
    // Two levels are used below: canEditTask is the right to this task alone, canEdit also needs
    // the general right to the record. Deleting and the strip of contacts and categories depend on
    // the first, nearly all other controls on the second.
    const bool canEditTask = FTask && TUserRights::CanEditTask(FTask, false);
    const bool canEdit = CanEditRecord() && canEditTask;
    TUserRights::SetActionsVisible({actEditFolder, actEditCategory, actEditContact, actEditAttachFile,
                                    actEditAddLinkToFile, siEditPriority->menuAction()},
                                   canEdit, true);
    TUserRights::SetActionsVisible({actFileDelete}, canEditTask, true);
    for (TqxDBRichViewEdit* edit : GetRichViewEdits())
        edit->SetReadOnly(!canEdit);
    if (FCustomFieldsFrame)
        FCustomFieldsFrame->SetReadOnly(!canEdit);
    actRemindSoundFile->setVisible(canEdit);
    btnRemindSoundFile->setVisible(canEdit);
    actSkipOneOccurrence->setVisible(canEdit);
    actToolsEditLabels->setVisible(TUserRights::CanEditTaskLabel());
    btnEditLabels->setVisible(actToolsEditLabels->isVisible());
    TUserRights::SetControlsEnabled({cbRemindFlag, cbRemindBeforeKind, cbRemindBeforeTimeAmount, cbRemindBeforeTimeUnit,
                                     edtRemindDate, cbRemindTime, cbRecurrenceFlag},
                                    canEdit, true);
    FAttachmentFrame->SetReadOnly(!canEdit);
    TqxDataSet* dataSet = InfoDataSet();
    // The fields are made read-only before the boxes are set, since fieldWritable below reads
    // exactly that state. Moving this block down would leave boxes open for fields that are
    // locked.
    if (canEdit && !TUserRights::CanAssignTaskToOtherUsers() && dataSet)
        if (TqxField* modifier = dataSet->FindField(ModifierField))
            modifier->SetReadOnly(true);
    if (FTask && !canEditTask && dataSet)
        TEventTaskUtils::ConfigTaskDataSetFieldsByUserRights(*dataSet);
    fraContactsCategories->SetReadOnly(!canEditTask);
    // The data-aware boxes that do not follow their field's read-only state themselves.
    const auto fieldWritable = [dataSet](const QString& AField) {
        // With no data set, or no such field in it, the answer is "not writable", so the box is
        // locked.
        const TqxField* field = dataSet ? dataSet->FindField(AField) : nullptr;
        return field && !field->ReadOnly();
    };
    edtStartDate->SetReadOnly(!fieldWritable(StartTimeField));
    edtEndDate->SetReadOnly(!fieldWritable(EndTimeField));
    cbState->setEnabled(fieldWritable(StateField));
    cbPriority->setEnabled(fieldWritable(PriorityField));
    cbLabel->setEnabled(fieldWritable(LabelIDField));
    // Can only take away: if SetReadOnly above has disabled the box, a writable field does not
    // enable it again.
    fraContactsCategories->cbModifier->setEnabled(fraContactsCategories->cbModifier->isEnabled() &&
                                                  fieldWritable(ModifierField));
    // The frame may not have been built yet. In that case GetRecurrenceSettingFrame applies the
    // same rights when it creates it.
    if (FRecurrenceSettingFrame)
        FRecurrenceSettingFrame->setEnabled(canEdit);
}

void TEditTaskForm::resizeEvent(QResizeEvent* AEvent)
{
    TEditInfoBaseForm::resizeEvent(AEvent);
    // The recurrence text wraps, so its height depends on the width of the window.
    LayoutInfoPanels();
}

void TEditTaskForm::OptionsModified(TOptionsKinds AModifiedOptionsKinds)
{
    // Other changes of options are ignored; only the task labels are shown in this form.
    if (!AModifiedOptionsKinds.Contains(okTaskLabel))
        return;
    TEventTaskUtils::FillTaskLabelList(*cbLabel->Properties());
    // If the label this task uses has been deleted, the task is given label 1, so it does not keep
    // pointing at a label that no longer exists.
    if (FTask && TEventTaskLabelGatewayBase::LabelHasBeenDeleted(QStringLiteral("T_TaskLabel"), FTask->LabelID()))
        FTask->SetLabelID(1);
}

// The reminder ---------------------------------------------------------------------------------------------------

TRemindType TEditTaskForm::ReminderKind() const
{
    // An empty box (the default kind is no reminder) counts as "before due date", the kind a task has most.
    return TRemindType(ComboValue(cbRemindBeforeKind, rtBeforeEndTime));
}

void TEditTaskForm::SelectReminderKind(TRemindType AKind) { SelectComboValue(cbRemindBeforeKind, int(AKind)); }

// Copies the reminder from the task into the boxes. It needs a loaded task. Events are held back,
// as each setter here would otherwise call WriteReminder, which itself ends in this method.
void TEditTaskForm::ShowReminder()
{
    DisableOnChangedEvents();
    const auto enable = qScopeGuard([this] { EnableOnChangedEvents(); });
    const TRemindType type = FTask->RemindType();
    cbRemindFlag->setChecked(type != rtNoRemind);
    // A task without a reminder keeps the kind already in the box, so unticking and ticking the
    // flag again does not lose the user's choice. Only an empty box gets the default kind.
    if (type != rtNoRemind)
        SelectReminderKind(type);
    else if (cbRemindBeforeKind->currentIndex() < 0)
        SelectReminderKind(TOptions::Sole().DefaultRemindTaskType());
    TTimeUnit unit = tuMinute;
    qint64 amount = 0;
    // Splits the stored minutes into a unit and an amount for the two boxes. A negative value is
    // shown as 0.
    TEventTaskUtils::ExtractDurationMinutes(std::max<qint64>(FTask->RemindBeforeMinutes(), 0), unit, amount);
    SelectComboValue(cbRemindBeforeTimeUnit, int(unit));
    // The list depends on the unit and is refilled before the text is set, so the refill cannot
    // replace the task's amount.
    TEventTaskEditUtils::FillRemindAmounts(cbRemindBeforeTimeAmount, unit);
    cbRemindBeforeTimeAmount->setEditText(QString::number(amount));
    const TDateTime special = FTask->RemindSpecialTime();
    if (IsNull(special)) {
        edtRemindDate->SetDateIsNull(true);
        cbRemindTime->setEditText(QString());
    } else {
        // The date part is 0 when only a time was entered. For 9:00 without a date, stored as
        // 0.375, the date box stays empty and the time box shows nine o'clock.
        const TDateTime date = TDateUtils::DateOf(special);
        if (date > 0)
            edtRemindDate->SetDate(date);
        else
            edtRemindDate->SetDateIsNull(true);
        cbRemindTime->setEditText(TDateUtils::FormatShortTime(special));
    }
    LayoutReminder();
}

void TEditTaskForm::LayoutReminder()
{
    // An empty kind box counts as "before due date" in ReminderKind, so it gives the layout with
    // amount and unit.
    const bool atTime = ReminderKind() == rtAtSpecialTime;
    edtRemindDate->setVisible(atTime);
    cbRemindTime->setVisible(atTime);
    cbRemindBeforeTimeAmount->setVisible(!atTime);
    cbRemindBeforeTimeUnit->setVisible(!atTime);
    if (atTime) {
        btnRemindSoundFile->setText(QStringLiteral("..."));
        btnRemindSoundFile->setFixedWidth(SoundPictureButtonWidth);
    } else {
        btnRemindSoundFile->setText(actRemindSoundFile->text());
        btnRemindSoundFile->setFixedWidth(SoundCaptionButtonWidth);
    }
}

// Copies the boxes into the task and then shows the result again. Both forms of the reminder are
// stored, the fixed time and the amount before, whichever of them is visible, so switching the
// kind back and forth loses neither.
void TEditTaskForm::WriteReminder()
{
    if (!FTask)
        return;
    // An unticked flag is stored as rtNoRemind. Changing this field calls RemindTypeFieldChanged,
    // which is how the other reminder boxes become enabled or disabled when the flag is clicked.
    FTask->SetRemindType(cbRemindFlag->isChecked() ? ReminderKind() : rtNoRemind);
    const QString timeText = cbRemindTime->currentText().trimmed();
    if (edtRemindDate->DateIsNull() && timeText.isEmpty()) {
        FTask->SetRemindSpecialTime(TDateUtils::NullDateTime);
    } else {
        // A time without a date is stored with date 0, which ShowReminder turns back into an empty
        // date box.
        const TDateTime date = edtRemindDate->DateIsNull() ? 0 : TDateUtils::DateOf(edtRemindDate->Date());
        TDateTime time = 0;
        // An empty or unreadable time falls back to the start of work. With work starting at 8:30,
        // the date 3 May and the text "abc" give 3 May, 8:30.
        if (!TryStrToTime(timeText, time))
            time = TDateUtils::TimeOf(TOptions::Sole().WorkStart());
        FTask->SetRemindSpecialTime(TDateUtils::MergeDateTime(date, time));
    }
    bool ok = false;
    // An empty text, letters or a negative number count as 0 minutes, so the stored amount is not
    // taken from text that cannot be read.
    const qint64 amount = cbRemindBeforeTimeAmount->currentText().trimmed().toLongLong(&ok);
    FTask->SetRemindBeforeMinutes(TEventTaskUtils::GetDurationMinutes(
        TTimeUnit(ComboValue(cbRemindBeforeTimeUnit, tuMinute)), ok && amount > 0 ? amount : 0));
    // Reading back shows what was really stored, for instance the start of work in place of an
    // unreadable time.
    ShowReminder();
}

// Puts a fixed-time reminder on the task's start or due date at the start of work. It does nothing
// for the other kinds, or once the user has chosen a date or time of their own.
void TEditTaskForm::AutoSetRemindTime()
{
    if (!FTask || FCustomRemindTime || ReminderKind() != rtAtSpecialTime)
        return;
    const TDateTime start = FTask->StartTime();
    const TDateTime due = FTask->EndTime();
    // The due date is the first choice. With start 1 June and due 5 June the reminder goes to 5
    // June, or to 1 June if the option prefers the start. A task with only one of the dates uses
    // that one whatever the option says, and a task with neither is left alone.
    TDateTime reference = due;
    if (!IsNull(start) && (TOptions::Sole().DefaultRemindTaskBeforeStartTime() || IsNull(due)))
        reference = start;
    if (IsNull(reference))
        return;
    // If the events ran, RemindDateOrTimeChanged would take the date set here for the user's own
    // and set FCustomRemindTime, and the reminder would stop following the task's dates.
    DisableOnChangedEvents();
    const auto enable = qScopeGuard([this] { EnableOnChangedEvents(); });
    edtRemindDate->SetDate(TDateUtils::DateOf(reference));
    WriteReminder();
    // WriteReminder ends by refilling the boxes from the task, so the time is set after the first
    // write and stored by the second.
    cbRemindTime->setEditText(TDateUtils::FormatShortTime(TOptions::Sole().WorkStart()));
    WriteReminder();
}

void TEditTaskForm::RemindFlagChanged()
{
    // Comes first so that a newly ticked fixed-time reminder gets a date. WriteReminder is still
    // needed after it, because AutoSetRemindTime returns early in many cases and the flag would
    // then not be stored.
    AutoSetRemindTime();
    WriteReminder();
}

void TEditTaskForm::RemindKindChanged()
{
    AutoSetRemindTime();
    WriteReminder();
    // WriteReminder already lays out the row through ShowReminder, but returns at once without a
    // task; this call covers that case.
    LayoutReminder();
}

void TEditTaskForm::RemindUnitChanged()
{
    {
        // Refilling the list and setting the amount would each cause a write; held back, they lead
        // to the single one below.
        DisableOnChangedEvents();
        const auto enable = qScopeGuard([this] { EnableOnChangedEvents(); });
        const int unit = ComboValue(cbRemindBeforeTimeUnit, tuMinute);
        TEventTaskEditUtils::FillRemindAmounts(cbRemindBeforeTimeAmount, unit);
        // A new unit brings its own default amount; the old amount is not converted.
        cbRemindBeforeTimeAmount->setEditText(
            QString::number(TEventTaskUtils::GetDefaultDurationTimeAmount(TTimeUnit(unit))));
    }
    WriteReminder();
}

void TEditTaskForm::RemindDateOrTimeChanged(const QString& AText)
{
    WriteReminder();
    // From now on AutoSetRemindTime leaves this task's reminder alone until a task is loaded
    // again. Clearing a box does not set the flag, but does not take it back either.
    if (!AText.isEmpty())
        FCustomRemindTime = true;
}

void TEditTaskForm::UpdateRemindEnabling()
{
    if (!FTask)
        return;
    const bool remind = FTask->RemindType() != rtNoRemind;
    {
        // The tick follows the task here. Without the blocker it would run RemindFlagChanged,
        // which writes to the task again.
        const QSignalBlocker blocker(cbRemindFlag);
        cbRemindFlag->setChecked(remind);
    }
    // The details need both a reminder and the right to edit; the flag itself is not disabled
    // here, or the reminder could not be turned on again.
    const bool enabled = remind && CanEditThisTask();
    for (QWidget* control :
         std::initializer_list<QWidget*>{cbRemindBeforeKind, cbRemindBeforeTimeAmount, cbRemindBeforeTimeUnit,
                                         edtRemindDate, cbRemindTime, btnRemindSoundFile})
        control->setEnabled(enabled);
    // A disabled action ignores its trigger, so action and button have to be switched together.
    actRemindSoundFile->setEnabled(enabled);
}

// The record's field reactions -----------------------------------------------------------------------------------

void TEditTaskForm::StartOrEndFieldChanged()
{
    // Runs as a callback of the task's start and due fields. These are registered only while FTask
    // is set, so it is used below without a test.
    UpdateRecurrencePanel();
    LayoutInfoPanels();
    DisableOnChangedEvents();
    const auto enable = qScopeGuard([this] { EnableOnChangedEvents(); });
    const bool noStart = IsNull(FTask->StartTime());
    const bool noDue = IsNull(FTask->EndTime());
    const TRemindType kind = ReminderKind();
    bool switched = false;
    // A reminder counted from a missing date moves to the other one. If the start is cleared while
    // the due date is 5 June, "before start" becomes "before due date". If both dates are missing,
    // the kind stays as it is.
    if (noStart && kind == rtBeforeStartTime && !noDue) {
        SelectReminderKind(rtBeforeEndTime);
        switched = true;
    } else if (noDue && kind == rtBeforeEndTime && !noStart) {
        SelectReminderKind(rtBeforeStartTime);
        switched = true;
    }
    // Events are held back, so selecting the kind did not call its handler and it is called by
    // hand. Without a switch, a fixed-time reminder may still have to follow the changed date.
    if (switched)
        RemindKindChanged();
    else
        AutoSetRemindTime();
}

void TEditTaskForm::DueFieldChanged()
{
    // Called for the due date and for the completed flag, since the panel depends on both.
    UpdateDuePanel();
    LayoutInfoPanels();
}

void TEditTaskForm::RemindTypeFieldChanged() { UpdateRemindEnabling(); }

void TEditTaskForm::RecurrencePatternFieldChanged()
{
    UpdateRecurrencePanel();
    LayoutInfoPanels();
}

// Panels -------------------------------------------------------------------------------------------------------

void TEditTaskForm::UpdateRecurrencePanel()
{
    const bool recurs = FTask && FTask->RecurrencePattern() != rpOnce;
    pnlRecurrenceInfo->setVisible(recurs);
    // Returning here also keeps the recurrence frame from being built for a task that does not
    // recur.
    if (!recurs)
        return;
    // Title and text format are chosen together, so both speak of the same date, start or due.
    const bool fromDue = FTask->TaskRecurrenceOnStartOrEndTimeKind() == trosetkEndTime;
    TKdRSStore& texts = TKdRSStore::Sole();
    lblRecurrenceInfoTitle->setText(texts.Get(fromDue ? QStringLiteral("TaskRecurrenceOnEndTimeTitle")
                                                      : QStringLiteral("TaskRecurrenceOnStartTimeTitle")));
    // The description comes from the frame, which is built here if it does not exist yet, even if
    // the recurrence page was never opened.
    lblRecurrenceInfo->setText(texts.Fmt(fromDue ? QStringLiteral("DueFmt") : QStringLiteral("StartsFmt"),
                                         {GetRecurrenceSettingFrame()->GetDescriptionOfRecurrenceInfo()}));
}

void TEditTaskForm::UpdateDuePanel()
{
    // Hidden for a completed task as well as for one without a due date. The text is worked out
    // against the time of this call.
    const bool shown = FTask && !IsNull(FTask->EndTime()) && !FTask->CompletedFlag();
    pnlDueInfo->setVisible(shown);
    if (shown)
        lblDueInfo->setText(TEventTaskUtils::GetTaskDueInfo(Now(), FTask->EndTime()));
}

void TEditTaskForm::UpdateSkipAction()
{
    // Requires a stored task that recurs: a new one has to be saved first, after which
    // RefreshAfterSave calls this again.
    actSkipOneOccurrence->setEnabled(FTask && !FTask->IsNew() && FTask->RecurrencePattern() != rpOnce);
}

void TEditTaskForm::LayoutInfoPanels()
{
    // Tests isHidden and not isVisible, which would also be false while the window itself is not
    // shown yet; the height would then be missing on the first showing.
    if (!pnlRecurrenceInfo->isHidden()) {
        // A panel 500 wide measures the wrapped text at 400, and one 150 wide at the minimum of
        // 100. The 4 added to the height matches the layout's margins of 2 above and below.
        const int width = std::max(pnlRecurrenceInfo->width() - 100, 100);
        pnlRecurrenceInfo->setFixedHeight(lblRecurrenceInfo->heightForWidth(width) + 4);
    }
}

// The recurrence page ------------------------------------------------------------------------------------------

TRecurrenceSettingFrame* TEditTaskForm::GetRecurrenceSettingFrame()
{
    // Builds the frame on the first call and returns the same one until
    // FreeRecurrenceSettingFrame. Building needs a loaded task, because its settings and rights
    // are read at once.
    if (!FRecurrenceSettingFrame) {
        pnlRecurrenceSetting->setUpdatesEnabled(false);
        // Repainting is off while the frame is put together, and the guard turns it on again even
        // if loading throws.
        const auto updates = qScopeGuard([this] { pnlRecurrenceSetting->setUpdatesEnabled(true); });
        FRecurrenceSettingFrame = new TRecurrenceSettingFrame(pnlRecurrenceSetting);
        pnlRecurrenceSetting->layout()->addWidget(FRecurrenceSettingFrame);
        FRecurrenceSettingFrame->SetEventOrTaskType(eottTask);
        if (FTask->RecurrencePattern() != rpOnce) {
            FRecurrenceSettingFrame->LoadData(FTask, FTask);
        } else {
            // A task that does not recur has no settings to show, so the frame starts from the
            // defaults of an empty recurrence.
            const TTaskRecurrenceInfo defaults;
            FRecurrenceSettingFrame->LoadData(&defaults, &defaults);
        }
        // ApplyUserRights may have run before the frame existed, so the rights are applied here
        // too.
        FRecurrenceSettingFrame->setEnabled(CanEditThisTask());
    }
    return FRecurrenceSettingFrame;
}

void TEditTaskForm::FreeRecurrenceSettingFrame()
{
    // Deleting null does nothing, so no test is needed. The pointer must be cleared, because other
    // methods take a non-null one for a live frame.
    delete FRecurrenceSettingFrame;
    FRecurrenceSettingFrame = nullptr;
}

void TEditTaskForm::RecurrenceFlagChanged()
{
    if (!FTask)
        return;
    // The pattern is not written to the task yet. The mark makes PostEditValues and
    // LeaveRecurrencePage call RecurrenceFrameIntoTask, which does that.
    FTask->SetModified(true);
    if (cbRecurrenceFlag->isChecked())
        GetRecurrenceSettingFrame();
    pnlRecurrenceSetting->setVisible(cbRecurrenceFlag->isChecked());
}

void TEditTaskForm::RecurrenceFrameIntoTask()
{
    if (!FTask)
        return;
    // A ticked flag saves the frame into the task, and an unticked one turns a recurring task into
    // a single one. A ticked flag without a frame changes nothing.
    if (FRecurrenceSettingFrame && cbRecurrenceFlag->isChecked()) {
        // If SaveData reports that nothing was saved, a mark it may have left is removed again,
        // but only when the task was unmodified before.
        const bool wasModified = FTask->Modified();
        if (FRecurrenceSettingFrame->SaveData(FTask, FTask))
            FTask->AutoSetEndTimeByRecurrenceStartDate();
        else if (!wasModified)
            FTask->SetModified(false);
    } else if (!cbRecurrenceFlag->isChecked() && FTask->RecurrencePattern() != rpOnce) {
        FTask->SetRecurrencePattern(rpOnce);
    }
}

// Answers whether the page may be left, and if so brings the task and the panels of the General
// page up to date. It needs a loaded task, which the step set up in the constructor tests.
bool TEditTaskForm::LeaveRecurrencePage()
{
    if (FRecurrenceSettingFrame && cbRecurrenceFlag->isChecked()) {
        try {
            FRecurrenceSettingFrame->CheckData();
        } catch (const EAbort&) {
            // The abort is turned into a "no" here, while DoCheckData passes it on.
            return false;
        }
    }
    // Written to the task before the panels are refreshed, since they read the pattern and the
    // kind of date from it.
    if (FTask->Modified() || (FRecurrenceSettingFrame && FRecurrenceSettingFrame->Modified()))
        RecurrenceFrameIntoTask();
    UpdateRecurrencePanel();
    UpdateSkipAction();
    LayoutInfoPanels();
    return true;
}

// Commands -----------------------------------------------------------------------------------------------------

void TEditTaskForm::SkipOneOccurrence()
{
    if (!FTask || !actSkipOneOccurrence->isEnabled())
        return;
    FTask->SkipOneOccurence();
    // The skip changed the task directly, so the frame still shows the old settings. Without
    // reloading, they would be written back over the skip at the next RecurrenceFrameIntoTask.
    if (FRecurrenceSettingFrame)
        FRecurrenceSettingFrame->LoadData(FTask, FTask);
    UpdateRecurrencePanel();
    UpdateDuePanel();
    LayoutInfoPanels();
}

void TEditTaskForm::EditSoundFile()
{
    if (FTask)
        TEventTaskSoundSettingForm::Execute(FTask, this);
}

// The label box is not touched here; it is refilled in OptionsModified when a change of the task
// labels is reported.
void TEditTaskForm::EditLabels() { TLabelManagerForm::Execute(TTaskLabel::ClassType(), this); }
