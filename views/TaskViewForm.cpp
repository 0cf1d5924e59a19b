/*
 * Shows tasks as a list page, changes many of them in one go and lists a single task's fields in a
 * details pane. RegisterTaskViewForm ties the page, details frame, data set and filter frame to
 * TTask. SetState and SetCompletionPercent turn their value into a test and a setter and pass both
 * to ApplyToSelection, which edits a lone focused task in place or walks the selected ids inside
 * RunHeld. DoBatchModifyRecords shares RunHeld for changes made elsewhere. Both save the data set
 * before entering RunHeld, because a batch moves the current row and RunHeld brings it back only
 * at the end.
 */
#include "TaskViewForm.h"

#include "EventTaskUtils.h"
#include "InfoCommentFrame.h"
#include "KdDBFileBase.h"
#include "KdRSStore.h"
#include "KdUtils.h"
#include "Task.h"
#include "TaskTreeListEventHandler.h"
#include "TaskViewDataSet.h"
#include "TaskViewEventHandler.h"
#include "TaskViewFilterFrame.h"
#include "UIUtils.h"
#include "UserRights.h"
#include "ViewsLog.h"
#include "qxBusyForm.h"
#include "qxCxGridUtils.h"
#include "qxDBDataSetUtils.h"
#include "qxException.h"
#include "qxMultiLang.h"

#include <QAbstractItemView>
#include <QScopeGuard>
#include <QSignalBlocker>

namespace {

const QString StateField = QStringLiteral("C_State");
const QString PercentField = QStringLiteral("C_CompletionPercent");
const QString ModifierField = QStringLiteral("C_Modifier");
const QString CompletedField = QStringLiteral("C_CompletedFlag");

// Sole(false) may give no data file; that counts as not shared.
bool NetworkMode()
{
    const TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    return file && file->NetworkMode();
}

}  // namespace

// Hands out the hook by reference so that its owner can assign to it. RunHeld tests it before each
// call, because calling an empty std::function throws.
std::function<void(bool AHold)>& TTaskViewForm::HoldRemindersWindow()
{
    static std::function<void(bool)> hook;
    return hook;
}

void RegisterTaskViewForm()
{
    // The registry receives the address of this object, so it has to outlive the call; a plain
    // local would leave a dangling pointer behind.
    static const TInfoViewFormClass formClass(AsInfoClass(TTask::ClassType()),
                                              [](QWidget* AOwner) { return new TTaskViewForm(AOwner); });
    TInfoViewBaseForm::RegisterInfoViewForm(&formClass);
    TInfoDetailsFrame::RegisterInfoDetailsFrame(TTask::ClassType(), &TTaskAllFieldsFrame::staticMetaObject);
    TInfoViewDataSet::RegisterInfoViewDataSetClass(AsInfoClass(TTask::ClassType()),
                                                   InfoViewDataSetClassOf<TTaskViewDataSet>());
    TInfoViewFilterFrame::RegisterInfoViewFilterFrame(AsInfoClass(TTask::ClassType()),
                                                      &TTaskViewFilterFrame::staticMetaObject);
}

// Takes back the filter frame, by registering null in its place, and the data set class. The page
// and the details frame stay registered.
void FinalizeTaskViewForm()
{
    TInfoViewFilterFrame::RegisterInfoViewFilterFrame(AsInfoClass(TTask::ClassType()), nullptr);
    TInfoViewDataSet::UnregisterInfoViewDataSetClass(AsInfoClass(TTask::ClassType()));
}

TTaskViewForm::TTaskViewForm(QWidget* AOwner) : TInfoViewBaseForm(AOwner, AsInfoClass(TTask::ClassType()))
{
    setObjectName(QStringLiteral("TaskViewForm"));
    tlList->SetCheckBoxFieldName(CompletedField);
    tlList->SetShowCheckBox(true);
    FTaskViewEventHandler = std::make_unique<TTaskViewEventHandler>(grdListMainView);
}

TTaskViewForm::~TTaskViewForm()
{
    // CreateInfoViewDataSet may have added a scroll handler that captures this form, and the data
    // set must not call it once the form is gone. The event built here carries the same owner
    // pointer and the same number 1 as that handler; its empty body is only a filler.
    if (TInfoViewDataSet* dataSet = InfoViewDataSet())
        dataSet->RemoveAfterScroll(TDataSetNotifyEvent(
            static_cast<const void*>(this), [](TqxDataSet&) {}, 1));
    // Both handlers were given pointers to the base class's view or tree, so they go while those
    // still exist.
    FTaskTreeListEventHandler.reset();
    FTaskViewEventHandler.reset();
}

void TTaskViewForm::DesignColumns()
{
    // The icon cell is bound to the task's key, which is why editing is switched off for it.
    TqxGridColumn& icon = AddColumn(QStringLiteral("C_ID"), QString(), 24);
    icon.Name = grdListMainView->Name() + QStringLiteral("Icon");
    icon.HorzSizing = false;
    icon.Editing = false;
    TqxGridColumn& subject = AddColumn(QStringLiteral("C_Subject"), tr("Subject"), 220);
    // The column's name ends in C_Content although its field is C_Subject, so a lookup by name and
    // one by field need different strings. The all-day column below differs in the same way.
    subject.Name = grdListMainView->Name() + QStringLiteral("C_Content");
    for (const auto& [field, caption] : {std::pair{"C_StartTime", "Start Date"}, std::pair{"C_EndTime", "Due Date"}})
        AddColumn(QLatin1String(field), tr(caption), 90).EditorKind = gekDate;
    AddColumn(QStringLiteral("C_Priority"), QString(), 24);
    AddColumn(QStringLiteral("C_AttachmentFlag"), QString(), 24);
    AddColumn(StateField, tr("State"), 90);
    AddColumn(PercentField, tr("% Complete"), 70).EditMask = QLatin1String(CompletionPercentEditMask);
    AddColumn(QStringLiteral("C_CompletionTime"), tr("Date Completed"), 90, false).EditorKind = gekDate;
    AddColumn(CompletedField, QString(), 24).EditorKind = gekCheckBox;
    TqxGridColumn& contacts = AddColumn(QStringLiteral("C_Contacts"), tr("Contacts"), 120, false);
    contacts.VisibleForCustomization = false;
    AddColumn(QStringLiteral("C_Categories"), tr("Categories"), 120, false);
    TqxGridColumn& modifier = AddColumn(ModifierField, tr("Assigned To"), 100, false);
    // Tasks are assigned to other users only in a shared data file.
    if (!NetworkMode())
        modifier.VisibleForCustomization = false;
    // The label id only feeds the row colour: without a caption it is offered to no column chooser, import or export.
    AddColumn(QStringLiteral("C_LabelID"), QString(), 64, false).VisibleForCustomization = false;
    TqxGridColumn& allDay = AddColumn(QStringLiteral("C_AllDayFlag"), QString(), 64, false);
    allDay.Name = grdListMainView->Name() + QStringLiteral("C_WholeDayFlag");
    allDay.VisibleForCustomization = false;
    AddColumn(QStringLiteral("C_Order"), QString(), 64, false).VisibleForCustomization = false;
    // The pick lists come last, because they are attached by field name to columns that have to
    // exist by then.
    FillStateLists();
    FillUserLists();
}

// Runs again when the application language changes, since the list holds state names as texts.
void TTaskViewForm::FillStateLists()
{
    FillPickLists(StateField, ImageComboPickItems(&TEventTaskUtils::FillTaskStateList), true);
}

// Runs again with each RefreshView, so that the names on offer follow the current user list.
void TTaskViewForm::FillUserLists()
{
    FillPickLists(ModifierField, ImageComboPickItems(&TKdUtils::FillUserList), true);
}

void TTaskViewForm::RefreshView()
{
    TInfoViewBaseForm::RefreshView();
    FillUserLists();
}

void TTaskViewForm::AppLanguageChanged()
{
    TInfoViewBaseForm::AppLanguageChanged();
    FillStateLists();
}

std::unique_ptr<TInfoViewDataSet> TTaskViewForm::CreateInfoViewDataSet()
{
    std::unique_ptr<TInfoViewDataSet> dataSet = TInfoViewBaseForm::CreateInfoViewDataSet();
    // Only a task data set knows the tree; a data set of another class passes through without it.
    if (auto* tasks = dynamic_cast<TTaskViewDataSet*>(dataSet.get()))
        tasks->SetTreeList(tlList);
    TqxDataSet& rows = dataSet->DataSet();
    // This lock holds for the field as a whole, whichever row is current. A user without any right
    // to edit gets no lock from this branch.
    if (TUserRights::CanEditData() && !TUserRights::CanAssignTaskToOtherUsers())
        if (TqxField* modifier = rows.FindField(ModifierField))
            modifier->SetReadOnly(true);
    // Rights differ from row to row only for a user who may edit data but not tasks assigned by
    // others, and only in a shared file. In other cases no scroll handler is added.
    if (NetworkMode() && TUserRights::CanEditData() && !TUserRights::CanEditTaskAssignedByOtherUser())
        // Each row's fields as the login user's part in that task allows; the comment pane follows its field.
        dataSet->AddAfterScroll(TDataSetNotifyEvent(
            static_cast<const void*>(this),
            [this](TqxDataSet& ADataSet) {
                // The rights have to be put on the fields first: the comment pane below copies the
                // read-only flag that C_Comment has after this call.
                TEventTaskUtils::ConfigTaskDataSetFieldsByUserRights(ADataSet);
                if (FInfoCommentFrame)
                    if (TqxField* comment = ADataSet.FindField(QStringLiteral("C_Comment")))
                        FInfoCommentFrame->SetReadOnly(comment->ReadOnly());
            },
            1));
    return dataSet;
}

void TTaskViewForm::MarkSpecialColumns()
{
    TInfoViewBaseForm::MarkSpecialColumns();
    // The column was designed with an empty caption, so it gets an alternate text for the places
    // that have to name it.
    if (TqxGridColumn* completed = grdListMainView->Columns().FindByFieldName(CompletedField)) {
        TqxCxGridTableViewWrapper& wrapper = TqxCxGridManager::GetTableViewWrapper(*grdListMainView);
        wrapper.SetQxAlternateCaption(*completed, TKdRSStore::Sole().Get(QStringLiteral("Completed")));
        // The tree shows completion as its check box.
        wrapper.SetAvailableInTreeList(*completed, false);
    }
}

QString TTaskViewForm::GetPriorityCaption() const { return TKdRSStore::Sole().Get(QStringLiteral("Priority")); }

namespace {

// These names belong to no column of DesignColumns, so import and export have to be told of them
// separately. The texts are looked up at each call under the same names, so the captions follow a
// change of language.
TFieldNameDisplayNamePairDynArray ReminderFields()
{
    const TKdRSStore& texts = TKdRSStore::Sole();
    return {{QStringLiteral("ReminderOnOff"), texts.Get(QStringLiteral("ReminderOnOff"))},
            {QStringLiteral("ReminderDate"), texts.Get(QStringLiteral("ReminderDate"))},
            {QStringLiteral("ReminderTime"), texts.Get(QStringLiteral("ReminderTime"))}};
}

}  // namespace

void TTaskViewForm::GetImportableFields(TFieldNameDisplayNamePairDynArray& APairs)
{
    TInfoViewBaseForm::GetImportableFields(APairs);
    APairs += ReminderFields();
}

void TTaskViewForm::GetExportableFields(TGridViewSetting& ASetting, TExportableFieldInfoDynArray& AFields)
{
    TInfoViewBaseForm::GetExportableFields(ASetting, AFields);
    for (const TFieldNameDisplayNamePair& field : ReminderFields())
        AFields.append({field.FieldName, field.DisplayName, QString(), 0});
    // The caption of the task editor's recurrence page, as the language file names it.
    const QString recurrence = QStringLiteral("Recurrence");
    // There may be no language object; the plain English word then serves as the caption.
    const TqxMultiLang* lang = TqxMultiLang::Sole(false);
    AFields.append(
        {QStringLiteral("C_RecurrencePattern"),
         lang ? lang->GetSectionValue(QStringLiteral("TEditTaskForm"), QStringLiteral("tsRecurrence"), recurrence)
              : recurrence,
         QString(), 0});
}

bool TTaskViewForm::IsColumnExportable(const TqxGridColumn& AColumn) const
{
    // The completed column is refused before the base class is asked. The comparison ignores case,
    // unlike the width tests below.
    if (AColumn.FieldName.compare(CompletedField, Qt::CaseInsensitive) == 0)
        return false;
    return TInfoViewBaseForm::IsColumnExportable(AColumn);
}

// Derives the export width from the width in the list. At the designed widths a date column grows
// from 90 to 90 + 45 = 135, the percent column shrinks from 70 to 35 and the priority column grows
// from 24 to 96. The halves are whole-number divisions, so a percent column of 71 also gives 35.
int TTaskViewForm::GetColumnExportWidth(const TqxGridColumn& AColumn) const
{
    const QString& field = AColumn.FieldName;
    if (field == QLatin1String("C_StartTime") || field == QLatin1String("C_EndTime"))
        return AColumn.Width + AColumn.Width / 2;
    if (field == PercentField)
        return AColumn.Width / 2;
    if (field == QLatin1String("C_Priority"))
        return AColumn.Width * 4;
    return AColumn.Width;
}

void TTaskViewForm::SetViewType(TGridViewType AGridViewType)
{
    TInfoViewBaseForm::SetViewType(AGridViewType);
    // Asks for the type the base class has settled on, not for the argument. The handler is made
    // at the first switch to the tree and then kept, so going back and forth does not attach a
    // second one.
    if (GetViewType() == gvtTree && !FTaskTreeListEventHandler)
        FTaskTreeListEventHandler = std::make_unique<TTaskTreeListEventHandler>(tlList, &InfoViewController());
}

// Prefers the task object of the current row. If the focused record is not selected, or the data
// set is missing or at its end, the value comes from the selection's state column instead, where
// toInt turns an empty value into 0.
TTaskState TTaskViewForm::GetState()
{
    if (InfoViewController().FocusedRecordSelected())
        if (TInfoViewDataSet* dataSet = InfoViewDataSet(); dataSet && !dataSet->Eof())
            return dataSet->DomainObjectAs<TTask>().State();
    return TTaskState(InfoViewController().GetValueOfSelectedRecord(StateField).toInt());
}

// Chooses between the task object and the selection's column in the same way as GetState.
int TTaskViewForm::GetCompletionPercent()
{
    if (InfoViewController().FocusedRecordSelected())
        if (TInfoViewDataSet* dataSet = InfoViewDataSet(); dataSet && !dataSet->Eof())
            return dataSet->DomainObjectAs<TTask>().CompletionPercent();
    return InfoViewController().GetValueOfSelectedRecord(PercentField).toInt();
}

// Both lambdas hold their own copy of the state, and ApplyToTask calls them for one task after
// another.
void TTaskViewForm::SetState(TTaskState ATaskState)
{
    ApplyToSelection({[ATaskState](const TTask& ATask) { return ATask.State() == ATaskState; },
                      [ATaskState](TTask& ATask) { ATask.SetState(ATaskState); }});
}

void TTaskViewForm::SetCompletionPercent(int ACompletionPercent)
{
    ApplyToSelection(
        {[ACompletionPercent](const TTask& ATask) { return ATask.CompletionPercent() == ACompletionPercent; },
         [ACompletionPercent](TTask& ATask) { ATask.SetCompletionPercent(ACompletionPercent); }});
}

void TTaskViewForm::ApplyToTask(TTask& ATask, const TTaskValue& AValue, bool APost)
{
    // The value is compared before the rights, so a task that already has it causes no refusal
    // message and no edit. With tasks at 0, 50 and 50 percent, setting 50 edits only the first.
    if (AValue.Has(ATask) || !TUserRights::CanEditInfoObject(&ATask, true))
        return;
    TInfoViewDataSet& dataSet = *InfoViewDataSet();
    dataSet.Edit();
    AValue.Set(ATask);
    // The state is read after the setter has run, so the new state decides. A lone task that is
    // not completed stays in edit mode, while a batch posts at once because the loop moves on to
    // another row.
    if (APost || ATask.State() == tsCompleted)
        dataSet.Post();
}

void TTaskViewForm::ApplyToSelection(const TTaskValue& AValue)
{
    TInfoViewDataSet* dataSet = InfoViewDataSet();
    if (!dataSet)
        return;
    // The ids are copied before anything changes, because posting a task can shift the rows and
    // the selection. The check for records deleted by others also comes before the first edit.
    const QList<int> ids = GetSelectedRecordIDs();
    InfoViewController().CheckIfSelectedRecordsDeletedByOtherUser(ids);
    if (SelectedFocusedRecordOnly()) {
        if (!dataSet->Eof())
            ApplyToTask(dataSet->DomainObjectAs<TTask>(), AValue, false);
        return;
    }
    if (ids.isEmpty())
        return;
    // Saves a pending edit of the current row before LocateKey starts to leave it.
    dataSet->Save();
    RunHeld(ids, true, [&] {
        // The progress window depends on the number of tasks: with BusyFormCount at 20, a batch of
        // 20 runs without it and one of 21 with it.
        TqxBusyForm::Show(
            window(), QString(),
            [&] {
                for (int i = 0; i < ids.size(); ++i) {
                    // A task that can no longer be located is passed over, yet the progress below
                    // still counts it, so the count ends at the full number.
                    if (dataSet->LocateKey(ids[i]))
                        ApplyToTask(dataSet->DomainObjectAs<TTask>(), AValue, true);
                    TqxBusyForm::UpdateProgress(i + 1, int(ids.size()));
                }
            },
            [&ids] { return ids.size() > BusyFormCount; });
    });
}

void TTaskViewForm::DoBatchModifyRecords(const std::function<void()>& AProc)
{
    TInfoViewDataSet* dataSet = InfoViewDataSet();
    // For a lone focused task AProc works directly on the current row, with nothing held or
    // restored around it.
    if (!dataSet || SelectedFocusedRecordOnly()) {
        AProc();
        return;
    }
    dataSet->Save();
    // The ids serve only to select the same tasks in the tree again; AProc finds its records by
    // itself.
    RunHeld(GetSelectedRecordIDs(), false, AProc);
}

void TTaskViewForm::RunHeld(const QList<int>& AIDs, bool AHoldReminders, const std::function<void()>& AProc)
{
    TInfoViewDataSet& dataSet = *InfoViewDataSet();
    // The order of these locals matters, as they are undone in reverse. The restore guard,
    // declared last, runs first, so the row and the selection come back while the data set's
    // controls are still disabled and the signals still blocked.
    const TUIUtils::TBusyCursor busy;
    TqxCustomGridView* view = CurrentView();
    QAbstractItemView* control = view->ItemView();
    control->setUpdatesEnabled(false);
    const QSignalBlocker viewSignals(control);
    const QSignalBlocker treeSignals(tlList);
    const TDataSetControlsDisabled quiet(dataSet.DataSet());
    dataSet.BackupState();
    const std::function<void(bool)>& hold = HoldRemindersWindow();
    if (AHoldReminders && hold)
        hold(true);
    // Also after an error: the reminders window goes on, the row and filters come back, the same tasks are
    // selected and the view paints again.
    const auto restore = qScopeGuard([&] {
        // The guard runs in a destructor, perhaps while another exception is on its way, and an
        // exception leaving it would end the program. Painting is switched on outside the try
        // block, so the view comes alive even when restoring fails.
        try {
            if (AHoldReminders && hold)
                hold(false);
            dataSet.RestoreState();
            if (view == tlList)
                TqxCxGridUtils::RestoreSelection(*tlList, AIDs);
        } catch (...) {
            qCWarning(lcViews) << "The task list was not restored after a batch change:"
                               << ExceptionMessage(std::current_exception());
        }
        control->setUpdatesEnabled(true);
    });
    AProc();
}

// ---- details frame ----

TTaskAllFieldsFrame::TTaskAllFieldsFrame(QWidget* AOwner) : TInfoAllFieldsFrame(AOwner)
{
    // Each row is named "grdAllFields" plus its field, for example grdAllFieldsC_State. The
    // percent row is found again by that composed name below, so the prefix has to stay the same
    // in both places.
    static const std::pair<const char*, const char*> rows[] = {
        {"C_Subject", "Subject"},
        {"C_StartTime", "Start Date"},
        {"C_EndTime", "Due Date"},
        {"C_Priority", "Priority"},
        {"C_State", "State"},
        {"C_CompletionPercent", "% Complete"},
        {"C_CompletionTime", "Date Completed"},
        {"C_Categories", "Categories"},
        {"C_Contacts", "Contacts"},
        {"C_CreationTime", "Creation Time"},
        {"C_LastModificationTime", "Last Modification Time"},
    };
    for (const auto& [field, caption] : rows)
        grdAllFields->AddEditorRow(QStringLiteral("grdAllFields") + QLatin1String(field), tr(caption),
                                   QLatin1String(field));
    grdAllFields->SetRowEditMask(grdAllFields->IndexOfRow(QStringLiteral("grdAllFieldsC_CompletionPercent")),
                                 QLatin1String(CompletionPercentEditMask));
    InitFrame();
}

TDomainClass TTaskAllFieldsFrame::GetInfoClass() const { return TTask::ClassType(); }

bool TTaskAllFieldsFrame::IsFieldRowVisible(int ARow, TqxField* AField)
{
    if (grdAllFields->RowFieldName(ARow) == QLatin1String("C_Contacts"))
        return false;
    return TInfoAllFieldsFrame::IsFieldRowVisible(ARow, AField);
}

QString TTaskAllFieldsFrame::FieldRowText(int ARow, const TqxField& AField) const
{
    // A null state is left to the base class instead of being given the name of a state.
    if (grdAllFields->RowFieldName(ARow) == StateField && !AField.IsNull())
        return TEventTaskUtils::GetTaskStateName(AField.AsInteger());
    return TInfoAllFieldsFrame::FieldRowText(ARow, AField);
}
