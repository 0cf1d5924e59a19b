/*
 * Shows a record's fields as rows of a property grid and writes edited text back to the dataset.
 * InitFrame adds the custom field rows and restores the header width and font; SetInfoObject then
 * links the frame to the record's dataset and fills the rows. From there each data event rereads
 * the values, and ValueEdited carries an edit the other way. FDataSet is the shared link: while it
 * is null the rows are blank and edits are ignored. Which rows show depends on the field range and
 * is worked out apart from the values.
 */
#include "InfoAllFieldsFram.h"

#include "CustomFieldManager.h"
#include "FileOptions.h"
#include "GeneralFileOptions.h"
#include "InfoObjectBase.h"
#include "KdRSStore.h"
#include "Options.h"
#include "ViewsLog.h"
#include "qxForms.h"
#include "qxStrings.h"

#include <QVBoxLayout>

namespace {


// The normal priority, which a filled-fields list does not count as filled.
constexpr int NormalPriority = 2;

}  // namespace

TInfoAllFieldsFrame::TInfoAllFieldsFrame(QWidget* AOwner) : TInfoDetailsFrame(AOwner)
{
    grdAllFields = new TqxPropertyGrid(QStringLiteral("grdAllFields"), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grdAllFields);
    connect(grdAllFields, &TqxPropertyGrid::ValueEdited, this, &TInfoAllFieldsFrame::ValueEdited);
    TOptionsNotificationMgr::Sole().AttachObserver(this);
}

// Both registrations are undone here, or the options manager and the dataset would go on calling a
// destroyed frame. The header width is saved only if InitFrame has set FInfoClass; the grid is a
// child widget and still exists at this point.
TInfoAllFieldsFrame::~TInfoAllFieldsFrame()
{
    TOptionsNotificationMgr::Sole().DetachObserver(this);
    if (FDataSet)
        FDataSet->RemoveDataLink(this);
    if (TGeneralFileOptions* options = FInfoClass ? TGeneralFileOptions::Current() : nullptr)
        options->SetInfoViewVerticalGridRowHeaderWidth(FInfoClass, grdAllFields->RowHeaderWidth());
}

// FInfoClass comes first because the custom rows and the stored width are looked up by it. No
// values are filled here; that is left to SetInfoObject.
void TInfoAllFieldsFrame::InitFrame()
{
    FInfoClass = GetInfoClass();
    AddCustomFieldRows();
    if (TGeneralFileOptions* options = TGeneralFileOptions::Current()) {
        const int width = options->GetInfoViewVerticalGridRowHeaderWidth(FInfoClass);
        // A stored width below the minimum, such as 0, is ignored and the grid keeps its own.
        if (width >= TqxPropertyGrid::MinRowHeaderWidth)
            grdAllFields->SetRowHeaderWidth(width);
    }
    UpdateFieldEditorItems();
    ApplyDetailsFont();
}

void TInfoAllFieldsFrame::AddCustomFieldRows()
{
    TCustomFieldManager* manager = TCustomFieldManager::Sole(false);
    const auto* infoClass = AsInfoClass(FInfoClass);
    if (!manager || !infoClass)
        return;
    // E-mail accounts keep their custom fields before the incoming-server group.
    const int before = grdAllFields->IndexOfRow(QStringLiteral("grdAllFieldsIncomingServerCategory"));
    for (const TCustomFieldInfo* field : manager->GetFields(infoClass->InfoTypeID()))
        grdAllFields->AddEditorRow(grdAllFields->objectName() + field->DBFieldName(), field->FieldTitle(),
                                   field->DBFieldName(), before);
}

void TInfoAllFieldsFrame::ApplyDetailsFont()
{
    if (TOptions* options = TOptions::Sole(false)) {
        TFont font;
        options->GetRecordDetailsFont(font);
        grdAllFields->setFont(font.Font);
    }
}

void TInfoAllFieldsFrame::OptionsModified(TOptionsKinds AModifiedOptionsKinds)
{
    if (AModifiedOptionsKinds.Contains(okFont))
        ApplyDetailsFont();
}

TInfoDetailsFrameClass TInfoAllFieldsFrame::GetInfoAllFieldsFrameClass(TDomainClass AInfoClass)
{
    TInfoDetailsFrameClass frameClass = GetInfoDetailsFrameClass(AInfoClass);
    // The check includes the class itself and its descendants. A record type whose details frame
    // is of another kind gives null, so callers have to test the result.
    return frameClass && frameClass->inherits(&TInfoAllFieldsFrame::staticMetaObject) ? frameClass : nullptr;
}

// The object slot of each entry carries a plain number, the value for SetShowFieldRange. It is not
// a pointer to anything and must not be dereferenced or freed.
void TInfoAllFieldsFrame::GetShowInfoFieldRangeTypes(TStrings& ARangeTypes)
{
    ARangeTypes.Clear();
    const TKdRSStore& texts = TKdRSStore::Sole();
    ARangeTypes.AddObject(texts.Get(QStringLiteral("InfoAllFields")), reinterpret_cast<TObject*>(quintptr(0)));
    ARangeTypes.AddObject(texts.Get(QStringLiteral("InfoFilledFields")), reinterpret_cast<TObject*>(quintptr(1)));
    ARangeTypes.AddObject(texts.Get(QStringLiteral("InfoEmptyFields")), reinterpret_cast<TObject*>(quintptr(2)));
}

void TInfoAllFieldsFrame::GetShowInfoFieldRangeTypes(TDomainClass AInfoClass, TStrings& ARangeTypes)
{
    // Goes first, because it clears the list before adding its three entries.
    GetShowInfoFieldRangeTypes(ARangeTypes);
    const TDomainClass contact = TInfoObject::Hooks().ContactClass;
    if (!contact || !AInfoClass || !AInfoClass->InheritsFrom(contact))
        return;
    const TKdRSStore& texts = TKdRSStore::Sole();
    ARangeTypes.AddObject(texts.Get(QStringLiteral("ContactBusinessFields")), reinterpret_cast<TObject*>(quintptr(3)));
    ARangeTypes.AddObject(texts.Get(QStringLiteral("ContactHomeFields")), reinterpret_cast<TObject*>(quintptr(4)));
}

void TInfoAllFieldsFrame::SetInfoObject(TInfoObject* AInfoObject)
{
    TqxDataSet* dataSet = AInfoObject && AInfoObject->DataHolder() ? &AInfoObject->DataHolder()->DataSet() : nullptr;
    // A null record changes nothing and the present dataset stays. A record without a data holder
    // is different: its dataset is null, so the frame lets go of the old one and the rows turn
    // blank.
    if (!AInfoObject || dataSet == FDataSet)
        return;
    if (FDataSet)
        FDataSet->RemoveDataLink(this);
    FDataSet = dataSet;
    if (FDataSet)
        FDataSet->AddDataLink(this);
    RefreshValues();
    RefreshFieldsVisibleProp();
}

void TInfoAllFieldsFrame::SetReadOnly(bool AReadOnly)
{
    TInfoDetailsFrame::SetReadOnly(AReadOnly);
    grdAllFields->SetReadOnly(AReadOnly);
}

void TInfoAllFieldsFrame::SetShowFieldRange(int AValue)
{
    if (AValue == FShowFieldRange)
        return;
    FShowFieldRange = AValue;
    RefreshFieldsVisibleProp();
}

void TInfoAllFieldsFrame::UpdateFieldEditorItems()
{
}

// Range 0 shows each row that has a field, 1 the filled ones, 2 the empty ones. A row whose field
// the dataset lacks is hidden in all of them.
bool TInfoAllFieldsFrame::IsFieldRowVisible(int ARow, TqxField* AField)
{
    Q_UNUSED(ARow);
    if (!AField)
        return false;
    switch (FShowFieldRange) {
    case 0:
        return true;
    case 1:
        // A priority of 3 counts as filled, a priority of 2 does not. Range 2 does not list that 2
        // either, since its text is not empty.
        if (AField->FieldName().compare(QStringLiteral("C_Priority"), Qt::CaseInsensitive) == 0)
            return AField->IsNull() || AField->AsInteger() != NormalPriority;
        return !AField->IsNull() && !AField->AsString().isEmpty();
    case 2:
        return AField->IsNull() || AField->AsString().isEmpty();
    default:
        return false;
    }
}

void TInfoAllFieldsFrame::RefreshFieldsVisibleProp()
{
    if (!FDataSet)
        return;
    grdAllFields->setUpdatesEnabled(false);
    // The field rows are settled first, as the category pass below reads their visibility.
    for (int row = 0; row < grdAllFields->RowCount(); ++row)
        if (!grdAllFields->IsCategoryRow(row))
            grdAllFields->SetRowVisible(row, IsFieldRowVisible(row, FDataSet->FindField(grdAllFields->RowFieldName(row))));
    // From the last row up: a category shows when a row below it (before the next category) shows.
    bool shownBelow = false;
    // For category A, hidden a, category B, shown b: b sets the flag, B shows and resets it, a
    // leaves it unset and A is hidden.
    for (int row = grdAllFields->RowCount() - 1; row >= 0; --row) {
        if (grdAllFields->IsCategoryRow(row)) {
            grdAllFields->SetRowVisible(row, shownBelow);
            shownBelow = false;
        } else if (grdAllFields->RowVisible(row)) {
            shownBelow = true;
        }
    }
    grdAllFields->setUpdatesEnabled(true);
}

void TInfoAllFieldsFrame::RefreshValues()
{
    for (int row = 0; row < grdAllFields->RowCount(); ++row) {
        if (grdAllFields->IsCategoryRow(row))
            continue;
        // Without a dataset, or with an empty one, no field is read and the row is set to an empty
        // text, so nothing of an earlier record remains.
        TqxField* field = FDataSet && !FDataSet->IsEmpty() ? FDataSet->FindField(grdAllFields->RowFieldName(row)) : nullptr;
        grdAllFields->SetRowValue(row, field && !field->IsNull() ? FieldRowText(row, *field) : QString());
    }
}

QString TInfoAllFieldsFrame::FieldRowText(int ARow, const TqxField& AField) const
{
    Q_UNUSED(ARow);
    return AField.AsString();
}

// The kind of event does not matter: all rows are reread. Row visibility is left as it is.
void TInfoAllFieldsFrame::DataEvent(TDataEvent AEvent, TqxField* AField)
{
    Q_UNUSED(AEvent);
    Q_UNUSED(AField);
    RefreshValues();
}

void TInfoAllFieldsFrame::DataSetFreed()
{
    // The dataset is going away, so the link is dropped without RemoveDataLink. With the pointer
    // null, the destructor does not touch it either.
    FDataSet = nullptr;
    RefreshValues();
}

void TInfoAllFieldsFrame::ValueEdited(int ARow, const QString& AText)
{
    TqxField* field = FDataSet ? FDataSet->FindField(grdAllFields->RowFieldName(ARow)) : nullptr;
    if (!field || grdAllFields->ReadOnly())
        return;
    Application::Guarded([&]() {
        // The dataset must be in an edit state before a field is written. One that is already
        // editing or inserting is left in that state.
        if (FDataSet->State() == dsBrowse)
            FDataSet->Edit();
        field->SetAsString(AText);
    });
}
