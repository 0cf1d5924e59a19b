/*
 * Attaches a callback to one named field of a data set, calling it on rebinding and on data events
 * that may concern the field. The field is looked up by name at each use, so no field pointer is
 * kept.
 */
#include "qxFieldDataLink.h"

TqxFieldDataLink::TqxFieldDataLink(std::function<void()> AChanged) : FChanged(std::move(AChanged)) {}

TqxFieldDataLink::~TqxFieldDataLink()
{
    if (FDataSet)
        FDataSet->RemoveDataLink(this);
}

void TqxFieldDataLink::SetDataSet(TqxDataSet* ADataSet)
{
    if (FDataSet == ADataSet)
        return;
    if (FDataSet)
        FDataSet->RemoveDataLink(this);
    FDataSet = ADataSet;
    if (FDataSet)
        FDataSet->AddDataLink(this);
    FChanged();
}

void TqxFieldDataLink::SetFieldName(const QString& AFieldName)
{
    FFieldName = AFieldName;
    FChanged();
}

TqxField* TqxFieldDataLink::Field() const
{
    return FDataSet && FDataSet->Active() && !FFieldName.isEmpty() ? FDataSet->FindField(FFieldName) : nullptr;
}

TqxField* TqxFieldDataLink::EditableField() const
{
    TqxField* field = Field();
    if (!field || field->ReadOnly())
        return nullptr;
    // Edit() can raise events that reach the callback before the caller has written, so callers
    // must block their own reload first.
    if (FDataSet->State() == dsBrowse)
        FDataSet->Edit();
    return field;
}

void TqxFieldDataLink::DataEvent(TDataEvent AEvent, TqxField* AField)
{
    if (AEvent == deUpdateRecord || (AEvent == deFieldChange && AField && AField != Field()))
        return;
    FChanged();
}
