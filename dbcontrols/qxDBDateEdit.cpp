/*
 * Binds one editor to two fields, a date and a calendar ID, each through its own link. Link events
 * load a field into the editor; changes in the editor, its date box or its calendar list go
 * through WriteDateField and WriteCalendarField. Both directions and both links share
 * FReadingFields, which stops a load from being written back and a write from being loaded again.
 */
#include "qxDBDateEdit.h"

#include "qxForms.h"

#include <QComboBox>
#include <QScopedValueRollback>
#include <cmath>

TqxDBDateEdit::TqxDBDateEdit(QWidget* AParent)
    : TqxDateEditBase(AParent),
      FDataLinkOfDate(std::make_unique<TqxFieldDataLink>([this] { DateFieldChanged(); })),
      FDataLinkOfCalendar(std::make_unique<TqxFieldDataLink>([this] { CalendarFieldChanged(); }))
{
    // Runs after both links exist, and in this body rather than a base constructor, where virtual
    // calls would not yet reach this class's overrides.
    CreateGregorianEditor();
}

TqxDBDateEdit::~TqxDBDateEdit()
{
    // The links go first, so no data event reaches a half-destroyed editor.
    FDataLinkOfDate.reset();
    FDataLinkOfCalendar.reset();
}

TqxDataSet* TqxDBDateEdit::DataSourceOfDate() const { return FDataLinkOfDate->DataSet(); }
QString TqxDBDateEdit::DataFieldOfDate() const { return FDataLinkOfDate->FieldName(); }
void TqxDBDateEdit::SetDataSourceOfDate(TqxDataSet* ADataSet) { FDataLinkOfDate->SetDataSet(ADataSet); }
void TqxDBDateEdit::SetDataFieldOfDate(const QString& AFieldName) { FDataLinkOfDate->SetFieldName(AFieldName); }
TqxDataSet* TqxDBDateEdit::DataSourceOfCalendar() const { return FDataLinkOfCalendar->DataSet(); }
QString TqxDBDateEdit::DataFieldOfCalendar() const { return FDataLinkOfCalendar->FieldName(); }
void TqxDBDateEdit::SetDataSourceOfCalendar(TqxDataSet* ADataSet) { FDataLinkOfCalendar->SetDataSet(ADataSet); }
void TqxDBDateEdit::SetDataFieldOfCalendar(const QString& AFieldName) { FDataLinkOfCalendar->SetFieldName(AFieldName); }

void TqxDBDateEdit::DateFieldChanged()
{
    if (!FDataLinkOfDate || FReadingFields)
        return;
    const QScopedValueRollback reading(FReadingFields, true);
    const TqxField* field = FDataLinkOfDate->Field();
    // The time of day is dropped: a stored 45000.75 shows as 45000.
    SetDate(!field || field->IsNull() ? EditorNullDate : std::floor(field->AsDateTime()));
}

void TqxDBDateEdit::CalendarFieldChanged()
{
    if (!FDataLinkOfCalendar || FReadingFields)
        return;
    // Without a field the editor keeps its calendar, unlike the date, which is emptied; only a
    // NULL field selects NullCalendarID.
    const TqxField* field = FDataLinkOfCalendar->Field();
    if (!field)
        return;
    const QScopedValueRollback reading(FReadingFields, true);
    SetCalendarID(field->IsNull() ? NullCalendarID : field->AsInteger());
}

void TqxDBDateEdit::DateToEditor(TDateTime ADate)
{
    TqxDateEditBase::DateToEditor(ADate);
    if (!FReadingFields)
        WriteDateField(ADate);
}

void TqxDBDateEdit::CalendarIDToList(int ACalendarID)
{
    TqxDateEditBase::CalendarIDToList(ACalendarID);
    // Writes the ID the editor holds after the base call, which need not be the argument.
    if (!FReadingFields)
        WriteCalendarField(CalendarID());
}

void TqxDBDateEdit::WriteDateField(TDateTime ADate)
{
    // Compares through Field() first, because EditableField() would put a browsing data set into
    // edit state even for an unchanged date.
    const TqxField* current = FDataLinkOfDate ? FDataLinkOfDate->Field() : nullptr;
    if (!current)
        return;
    const TDateTime stored = current->IsNull() ? EditorNullDate : current->AsDateTime();
    if (SameEditorDate(stored, ADate))
        return;
    const QScopedValueRollback writing(FReadingFields, true);  // our own write comes back as a field change
    if (TqxField* field = FDataLinkOfDate->EditableField()) {
        if (ADate == EditorNullDate)
            field->Clear();
        else
            field->SetAsDateTime(std::floor(ADate));
    }
}

void TqxDBDateEdit::WriteCalendarField(int ACalendarID)
{
    const TqxField* current = FDataLinkOfCalendar ? FDataLinkOfCalendar->Field() : nullptr;
    // A NULL field is never taken as equal, whatever AsInteger gives for it, so the first ID is
    // stored. A field holding 3 that is given 3 stays untouched.
    if (!current || (!current->IsNull() && current->AsInteger() == ACalendarID))
        return;
    const QScopedValueRollback writing(FReadingFields, true);
    if (TqxField* field = FDataLinkOfCalendar->EditableField())
        field->SetAsInteger(ACalendarID);
}

QComboBox* TqxDBDateEdit::CreateCalendarList()
{
    auto* list = new QComboBox;
    connect(list, &QComboBox::currentIndexChanged, this, [this, list](int AIndex) {
        // An index of -1 means no selection, as when the list is cleared, and must not overwrite
        // the stored ID.
        if (AIndex < 0)
            return;
        Application::Guarded([&] {
            ApplyCalendarID(list->itemData(AIndex).toInt());
            WriteCalendarField(CalendarID());
        });
    });
    return list;
}

TDropDownDateEdit* TqxDBDateEdit::CreateDateEditor()
{
    auto* edit = new TDropDownDateEdit;
    connect(edit, &TDropDownDateEdit::ValueChanged, this, [this, edit] {
        Application::Guarded([&] {
            // The editor takes the new date before the field does, so both agree when the write
            // raises events.
            DateFromEditor(edit->Value());
            WriteDateField(edit->Value());
        });
    });
    return edit;
}
