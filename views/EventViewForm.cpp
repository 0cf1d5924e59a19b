/*
 * Builds the event list's page and the pane with an event's details, and registers all classes
 * that serve events. Columns and detail rows get names made of a prefix and a suffix; drawing,
 * export and locking find them by these names, since several share one field. List and details
 * take the current time from the data set's reference date, so the days left agree with the
 * occurrences shown. When the day changes, pending edits are saved before the rows move.
 */
#include "EventViewForm.h"

#include "Event.h"
#include "EventViewController.h"
#include "EventViewDataSet.h"
#include "EventViewEventHandler.h"
#include "EventViewFilterFrame.h"
#include "InfoDetailsFrame.h"
#include "KdRSStore.h"
#include "qxDataSet.h"
#include "qxDateUtils.h"
#include "qxFind.h"
#include "qxMultiLang.h"

#include <QTreeWidgetItem>

namespace {

const QString StartTimeField = QStringLiteral("C_StartTime");
const QString EndTimeField = QStringLiteral("C_EndTime");

TInfoClass EventClass() { return AsInfoClass(TEvent::ClassType()); }

}  // namespace

void RegisterEventViewForm()
{
    // Static because the registration is given its address, which must stay valid after this
    // function returns.
    static const TInfoViewFormClass formClass(EventClass(), [](QWidget* AOwner) { return new TEventViewForm(AOwner); });
    TInfoViewBaseForm::RegisterInfoViewForm(&formClass);
    TInfoViewDataSet::RegisterInfoViewDataSetClass(EventClass(), InfoViewDataSetClassOf<TEventViewDataSet>());
    TEventViewEventHandler::Register();
    TEventViewController::Register();
    TInfoDetailsFrame::RegisterInfoDetailsFrame(TEvent::ClassType(), &TEventAllFieldsFrame::staticMetaObject);
    TInfoViewFilterFrame::RegisterInfoViewFilterFrame(EventClass(), &TEventViewFilterFrame::staticMetaObject);
}

// Takes back the data set class and the filter frame; for the frame this is done by registering
// null in its place.
void FinalizeEventViewForm()
{
    TInfoViewDataSet::UnregisterInfoViewDataSetClass(EventClass());
    TInfoViewFilterFrame::RegisterInfoViewFilterFrame(EventClass(), nullptr);
}

TEventViewForm::TEventViewForm(QWidget* AOwner) : TInfoViewBaseForm(AOwner, EventClass())
{
    setObjectName(QStringLiteral("EventViewForm"));
    FEventViewEventHandler = std::make_unique<TEventViewEventHandler>(grdListMainView);
    // Days left are counted from the date the occurrences were chosen by. With the plain clock,
    // the column could disagree with the rows between midnight and the next refresh.
    FEventViewEventHandler->GetCurrentTimeFunc = [this] { return CurrentTime(); };
}

// The handler goes while the grid still exists, so it can give the grid its former delegate back.
TEventViewForm::~TEventViewForm() { FEventViewEventHandler.reset(); }

TDateTime TEventViewForm::CurrentTime() const
{
    // A data set of another class, or none yet, has no reference date, so the clock stands in.
    const auto* dataSet = dynamic_cast<const TEventViewDataSet*>(InfoViewDataSet());
    return dataSet ? dataSet->CurrentTime() : Now();
}

void TEventViewForm::DesignColumns()
{
    const QString view = grdListMainView->Name();
    // The event handler looks for its computed columns by suffix, and the export builds the same
    // names, so a changed suffix here must be changed there too.
    auto named = [&](TqxGridColumn& AColumn, const char* ASuffix) -> TqxGridColumn& {
        AColumn.Name = view + QLatin1String(ASuffix);
        return AColumn;
    };
    TqxGridColumn& icon = named(AddColumn(QStringLiteral("C_ID"), QString(), 22), "Icon");
    icon.HorzSizing = false;
    icon.Editing = false;
    icon.Sorting = false;
    AddColumn(QStringLiteral("C_AttachmentFlag"), QString(), 18).Editing = false;
    AddColumn(QStringLiteral("C_Priority"), QString(), 24, false);
    TqxGridColumn& date = named(AddColumn(StartTimeField, tr("Date"), 90), "StartDate");
    date.EditorKind = gekDate;
    date.Editing = false;
    // Rows come in order of their start, which for a recurring event is the start of the
    // occurrence shown.
    grdListMainView->Columns().SetSortOrder(date, gsoAscending);
    // Both columns are bound to the start and only display a text made from it, so they can be
    // neither edited nor sorted; the Date column does the sorting for that field.
    for (const auto& [suffix, caption, width] :
         {std::tuple{"StartTime", "Time", 110}, std::tuple{"DaysLeft", "Days Left", 70}}) {
        TqxGridColumn& computed = named(AddColumn(StartTimeField, tr(caption), width), suffix);
        computed.Editing = false;
        computed.Sorting = false;
    }
    // The suffix here is not the field's name: this column is bound to C_Subject but found as
    // C_Content, and the next one to C_Location but found as C_Place.
    named(AddColumn(QStringLiteral("C_Subject"), tr("Subject"), 220), "C_Content");
    named(AddColumn(QStringLiteral("C_Location"), tr("Location"), 120), "C_Place");
    AddColumn(QStringLiteral("C_Categories"), tr("Categories"), 120, false).Editing = false;
    // Not offered to the user as columns, but GetExportableFields looks them up by name for the
    // widths of the end's date and time.
    for (const char* suffix : {"EndDate", "EndTime"}) {
        TqxGridColumn& end = named(AddColumn(EndTimeField, QString(), 90, false), suffix);
        end.Editing = false;
        end.VisibleForCustomization = false;
    }
    // The cell delegate reads this field for the row's colour; the column itself is not offered to
    // the user.
    AddColumn(QStringLiteral("C_LabelID"), QString(), 64, false).VisibleForCustomization = false;
}

void TEventViewForm::InitInfoDetailsFrame()
{
    // A details frame of another class is left as it is.
    if (auto* frame = qobject_cast<TEventAllFieldsFrame*>(InfoDetailsFrame()))
        frame->OnGetCurrentTime = [this] { return CurrentTime(); };
}

void TEventViewForm::GetFindFieldGroups(TFieldDataKind AKind, TFindFieldInfoDynArray& AFields)
{
    TInfoViewBaseForm::GetFindFieldGroups(AKind, AFields);
    // Start and end are offered only in a search by date and time; for other kinds the inherited
    // fields are the whole answer.
    if (AKind != fdkDateTime)
        return;
    TFindUtils::AddFindFieldInfoToArray(AFields, TKdRSStore::Sole().Get(QStringLiteral("EventStartTime")),
                                        StartTimeField);
    TFindUtils::AddFindFieldInfoToArray(AFields, TKdRSStore::Sole().Get(QStringLiteral("EventEndTime")), EndTimeField);
}

// The inherited pairs are collected apart, so that the event's own fields come first. Start and
// end are split into a date and a time, which can thus come from separate source columns. Their
// captions are looked up with "Event" before the key, those of the reminder fields under the key
// alone.
void TEventViewForm::GetImportableFields(TFieldNameDisplayNamePairDynArray& APairs)
{
    TFieldNameDisplayNamePairDynArray inherited;
    TInfoViewBaseForm::GetImportableFields(inherited);
    APairs.clear();
    for (const char* key : {"StartTime_Date", "StartTime_Time", "EndTime_Date", "EndTime_Time"})
        APairs.append({QLatin1String(key), TKdRSStore::Sole().Get(QStringLiteral("Event") + QLatin1String(key))});
    for (const char* key : {"ReminderOnOff", "ReminderDate", "ReminderTime"})
        APairs.append({QLatin1String(key), TKdRSStore::Sole().Get(QLatin1String(key))});
    APairs += inherited;
}

void TEventViewForm::GetExportableFields(TGridViewSetting& ASetting, TExportableFieldInfoDynArray& AFields)
{
    TExportableFieldInfoDynArray inherited;
    TInfoViewBaseForm::GetExportableFields(ASetting, inherited);
    AFields.clear();
    // The date and time halves of the start and the end, from the columns that show them, somewhat wider.
    const auto half = [&](const char* AKey, const char* AColumnSuffix, bool ATime) {
        const QString column = grdListMainView->Name() + QLatin1String(AColumnSuffix);
        const TqxGridColumn* designed = grdListMainView->Columns().FindByName(column);
        const TGridColumnInfo* stored = ASetting.FindColumn(column);
        // The width in the user's setting goes before the designed one, and a column found in
        // neither counts as 0.
        const int w = stored ? stored->Width() : designed ? designed->Width : 0;
        // In whole numbers, a Date column of 90 gives 90 + 22 = 112, and a Time column of 110
        // gives 110 + 55 + 18 = 183.
        AFields.append({QLatin1String(AKey), TKdRSStore::Sole().Get(QStringLiteral("Event") + QLatin1String(AKey)),
                        column, ATime ? w + w / 2 + w / 6 : w + w / 4});
    };
    half("StartTime_Date", "StartDate", false);
    half("StartTime_Time", "StartTime", true);
    half("EndTime_Date", "EndDate", false);
    half("EndTime_Time", "EndTime", true);
    for (const char* key : {"ReminderOnOff", "ReminderDate", "ReminderTime"})
        AFields.append({QLatin1String(key), TKdRSStore::Sole().Get(QLatin1String(key)), QString(), 0});
    // There may be no language object; the caption is then the plain word "Recurrence".
    const TqxMultiLang* lang = TqxMultiLang::Sole(false);
    const QString recurrence = QStringLiteral("Recurrence");
    AFields.append(
        {QStringLiteral("C_RecurrencePattern"),
         lang ? lang->GetSectionValue(QStringLiteral("TEditEventForm"), QStringLiteral("tsRecurrence"), recurrence)
              : recurrence,
         QString(), 0});
    // The list's Date and Time columns went out above as the start's halves; its Days Left column goes out as the
    // days from today to the start, which the export computes, not as the raw start it is bound to.
    const QString view = grdListMainView->Name();
    for (TExportableFieldInfo& field : inherited) {
        // Compared by column name, because the Date, Time and Days Left columns are all bound to
        // C_StartTime and the field could not tell them apart.
        if (field.ColumnName == view + QLatin1String("StartDate") ||
            field.ColumnName == view + QLatin1String("StartTime"))
            continue;
        if (field.ColumnName == view + QLatin1String("DaysLeft"))
            field.FieldName = QStringLiteral("DaysLeft");
        AFields.append(field);
    }
}

// The row's own object may carry the values of one occurrence, so a separate event is created from
// its key. The member owns it: the returned reference holds only until the next call replaces the
// event.
TInfoObject& TEventViewForm::GetActualFocusedInfoObject()
{
    FActualFocusedEvent = TDomainObject::Create<TEvent>(InfoViewDataSet()->InfoObject().Key());
    return *FActualFocusedEvent;
}

void TEventViewForm::RefreshViewWhenDateChanges()
{
    if (auto* dataSet = dynamic_cast<TEventViewDataSet*>(InfoViewDataSet())) {
        // An edit still open has to be saved first: the refresh rewrites every row and leaves out
        // putting back or moving one that is being edited.
        SafeSaveData();
        dataSet->RefreshOccurrences();
    }
    TInfoViewBaseForm::RefreshViewWhenDateChanges();
}

// ---- details frame ----

namespace {

// One line of the details pane. Suffix completes the row's name, Field is the field it is bound
// to, and several rows may share a field. Rows not marked Editable are locked by LockComputedRows.
struct TEventRow {
    const char* Suffix;
    const char* Field;
    const char* Caption;
    bool Editable;
};

// The rows are added in this order.
const TEventRow EventRows[] = {
    {"C_Priority", "C_Priority", "Importance", true},
    {"StartDate", "C_StartTime", "Date", false},
    {"StartTime", "C_StartTime", "Time", false},
    {"DaysLeft", "C_StartTime", "Days Left", false},
    {"C_Subject", "C_Subject", "Subject", true},
    {"C_Location", "C_Location", "Location", true},
    {"EndDate", "C_EndTime", "End Date", false},
    {"EndTime", "C_EndTime", "End Time", false},
    {"C_Categories", "C_Categories", "Categories", false},
    {"C_Contacts", "C_Contacts", "Contacts", false},
    {"C_CreationTime", "C_CreationTime", "Creation Time", false},
    {"C_LastModificationTime", "C_LastModificationTime", "Last Modification Time", false},
};

QString RowName(const char* ASuffix) { return QStringLiteral("grdAllFields") + QLatin1String(ASuffix); }

}  // namespace

TEventAllFieldsFrame::TEventAllFieldsFrame(QWidget* AOwner) : TInfoAllFieldsFrame(AOwner)
{
    for (const TEventRow& row : EventRows)
        grdAllFields->AddEditorRow(RowName(row.Suffix), tr(row.Caption), QLatin1String(row.Field));
    InitFrame();
    // Comes last, since it finds the rows by name and they must have been added.
    LockComputedRows();
}

TDomainClass TEventAllFieldsFrame::GetInfoClass() const { return TEvent::ClassType(); }

bool TEventAllFieldsFrame::IsFieldRowVisible(int ARow, TqxField* AField)
{
    const QString name = grdAllFields->RowName(ARow);
    // These rows are hidden whatever their field holds; the others are left to the inherited rule.
    for (const char* hidden : {"EndDate", "EndTime", "C_Contacts"})
        if (name == RowName(hidden))
            return false;
    return TInfoAllFieldsFrame::IsFieldRowVisible(ARow, AField);
}

void TEventAllFieldsFrame::SetReadOnly(bool AReadOnly)
{
    TInfoAllFieldsFrame::SetReadOnly(AReadOnly);
    // Repeated after the inherited call, so that a pane made writable again does not open the
    // computed rows for editing.
    LockComputedRows();
}

// Only ever removes the editable flag, so calling it again does no harm; a row that cannot be
// found is skipped.
void TEventAllFieldsFrame::LockComputedRows()
{
    for (const TEventRow& row : EventRows)
        if (!row.Editable)
            if (const int index = grdAllFields->IndexOfRow(RowName(row.Suffix)); index >= 0)
                if (QTreeWidgetItem* item = grdAllFields->topLevelItem(index))
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

QString TEventAllFieldsFrame::FieldRowText(int ARow, const TqxField& AField) const
{
    const QString name = grdAllFields->RowName(ARow);
    const TqxField* start = AField.DataSet().FindField(StartTimeField);
    const TqxField* end = AField.DataSet().FindField(EndTimeField);
    // The texts for time, end time and end date compare both ends of the event. If either is
    // missing, those rows fall through to the inherited text at the end.
    const bool times = start && end && !start->IsNull() && !end->IsNull();
    // The row is bound to the start, so AField already holds the date needed, and the end plays no
    // part; the same goes for the days left.
    if (name == RowName("StartDate"))
        return DateToStr(TDateUtils::DateOf(AField.AsDateTime()));
    if (name == RowName("DaysLeft"))
        return TEventViewTexts::DaysLeftText(OnGetCurrentTime ? OnGetCurrentTime() : Now(), AField.AsDateTime());
    if (times && name == RowName("StartTime"))
        return TEventViewTexts::TimeText(start->AsDateTime(), end->AsDateTime());
    if (times && name == RowName("EndTime"))
        return TEventViewTexts::EndTimeText(start->AsDateTime(), end->AsDateTime());
    if (times && name == RowName("EndDate"))
        return TEventViewTexts::EndDateText(start->AsDateTime(), end->AsDateTime(),
                                            DateToStr(TDateUtils::DateOf(end->AsDateTime())));
    return TInfoAllFieldsFrame::FieldRowText(ARow, AField);
}
