/*
 * Shows a record's fields in a property grid and converts custom fields between their stored type
 * and the text a user reads and types. AddCustomFieldRows notes each custom field's type;
 * FieldRowText uses that to format a value, and SetCustomFieldText uses it to parse one.
 * SetInfoObject links the frame to the record's dataset, data events refresh the rows, and
 * ValueEdited writes an edit back and then rereads the rows. A text that does not fit its type
 * raises EConvertError before the field is changed. CreateForEditor and GetFieldRangeTypes serve a
 * caller that works through the IInfoAllFieldsFrame interface.
 */
#include "InfoAllFieldsFrame.h"

#include "CustomFieldManager.h"
#include "FileOptions.h"
#include "GeneralFileOptions.h"
#include "InfoObjectBase.h"
#include "KdRSStore.h"
#include "Options.h"
#include "ViewsLog.h"
#include "qxDateTime.h"
#include "qxException.h"
#include "qxForms.h"
#include "qxStrUtils.h"
#include "qxStrings.h"

#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// The normal priority, which a filled-fields list does not count as filled.
constexpr int NormalPriority = 2;

// Used both to show a Boolean and to read one back, so a shown text is accepted again when it is
// typed.
const QString YesText = QStringLiteral("Yes");
const QString NoText = QStringLiteral("No");

// A date typed in the order of the user's short date format: its year, month and day numbers, split at anything
// else (a two-digit year counts in this century). False for any other text.
bool TryTypedDate(const QString& AText, TDateTime& AValue)
{
    static const QRegularExpression separators(QStringLiteral("[^0-9]+"));
    const QStringList parts = AText.trimmed().split(separators, Qt::SkipEmptyParts);
    // The count is tested first, so an empty text never reaches front() or back(). The digit tests
    // refuse text such as "x3/14/24", which the split alone would let through.
    if (parts.size() != 3 || !AText.trimmed().front().isDigit() || !AText.trimmed().back().isDigit())
        return false;
    const QString format = FormatSettings().ShortDateFormat.toLower();
    std::vector<std::pair<qsizetype, char>> order;
    // Pairs each letter with its place in the format; sorting by place gives the order of the
    // parts. For "M/d/yyyy" the places are m 0, d 2, y 4, so "3/14/24" reads as month 3, day 14,
    // year 24.
    for (char part : {'y', 'm', 'd'})
        order.emplace_back(format.indexOf(QLatin1Char(part)), part);
    std::sort(order.begin(), order.end());
    int year = 0, month = 0, day = 0;
    bool shortYear = false;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const QString part = parts[i].trimmed();
        const int number = part.toInt(&ok);
        // The parts hold digits only, so this fails on a number too large for an int.
        if (!ok)
            return false;
        switch (order[size_t(i)].second) {
        case 'y':
            year = number;
            // Judged by the digits typed, not by the value: "24" is short, while "0024" stays the
            // year 24.
            shortYear = part.size() <= 2;
            break;
        case 'm': month = number; break;
        default: day = number;
        }
    }
    // The integer division drops the last two digits: in 2025 it gives 2000, so 24 becomes 2024.
    if (shortYear)
        year += QDate::currentDate().year() / 100 * 100;
    const QDate date(year, month, day);
    // Refuses days that do not exist, such as 31 February. AValue is written only after this
    // check, so a failed call leaves it as it was.
    if (!date.isValid())
        return false;
    AValue = QDateToDateTime(date);
    return true;
}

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

// Detaches from the options manager and the dataset, which would otherwise keep calling a
// destroyed frame. The row header width is stored per record class, and only once InitFrame has
// found that class.
TInfoAllFieldsFrame::~TInfoAllFieldsFrame()
{
    TOptionsNotificationMgr::Sole().DetachObserver(this);
    if (FDataSet)
        FDataSet->RemoveDataLink(this);
    if (TGeneralFileOptions* options = FInfoClass ? TGeneralFileOptions::Current() : nullptr)
        options->SetInfoViewVerticalGridRowHeaderWidth(FInfoClass, grdAllFields->RowHeaderWidth());
}

void TInfoAllFieldsFrame::InitFrame()
{
    // Must precede the calls below: both the custom fields and the stored width depend on the
    // class.
    FInfoClass = GetInfoClass();
    AddCustomFieldRows();
    if (TGeneralFileOptions* options = TGeneralFileOptions::Current()) {
        const int width = options->GetInfoViewVerticalGridRowHeaderWidth(FInfoClass);
        // Widths under the minimum are not applied, so a missing or tiny stored value cannot
        // squeeze the captions.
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
    int before = grdAllFields->IndexOfRow(QStringLiteral("grdAllFieldsIncomingServerCategory"));
    for (const TCustomFieldInfo* field : manager->GetFields(infoClass->InfoTypeID())) {
        const int row = grdAllFields->AddEditorRow(grdAllFields->objectName() + field->DBFieldName(),
                                                   field->FieldTitle(), field->DBFieldName(), before);
        // Each insertion pushes the group down by one row. With the group at 5, the first field
        // goes in at 5 and the group moves to 6, so the next field goes before 6 and the fields
        // keep their order. A negative index means there is no such group and is left alone.
        if (before >= 0)
            ++before;
        // Stored in upper case, since FieldRowText and ValueEdited look the name up in upper case.
        // A field that is not in this table is treated as plain text.
        FCustomFieldTypes.insert(field->DBFieldName().toUpper(), field->FieldType());
        // Allows a sign, digits and one point or comma, as in "-1,5". Empty text matches too,
        // which lets the user clear the number.
        if (field->FieldType() == cftNumber)
            grdAllFields->SetRowEditMask(row, QStringLiteral("[-+]?[0-9]*([.,][0-9]*)?"));
    }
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

// Null unless the record type's details frame is this class or a descendant; CreateForEditor
// relies on that for its cast.
TInfoDetailsFrameClass TInfoAllFieldsFrame::GetInfoAllFieldsFrameClass(TDomainClass AInfoClass)
{
    TInfoDetailsFrameClass frameClass = GetInfoDetailsFrameClass(AInfoClass);
    return frameClass && frameClass->inherits(&TInfoAllFieldsFrame::staticMetaObject) ? frameClass : nullptr;
}

void TInfoAllFieldsFrame::GetShowInfoFieldRangeTypes(TStrings& ARangeTypes)
{
    ARangeTypes.Clear();
    const TKdRSStore& texts = TKdRSStore::Sole();
    // The number is stored in the pointer slot itself. GetFieldRangeTypes turns it back, and
    // nothing may use it as an object.
    ARangeTypes.AddObject(texts.Get(QStringLiteral("InfoAllFields")), reinterpret_cast<TObject*>(quintptr(0)));
    ARangeTypes.AddObject(texts.Get(QStringLiteral("InfoFilledFields")), reinterpret_cast<TObject*>(quintptr(1)));
    ARangeTypes.AddObject(texts.Get(QStringLiteral("InfoEmptyFields")), reinterpret_cast<TObject*>(quintptr(2)));
}

void TInfoAllFieldsFrame::GetShowInfoFieldRangeTypes(TDomainClass AInfoClass, TStrings& ARangeTypes)
{
    GetShowInfoFieldRangeTypes(ARangeTypes);
    const TDomainClass contact = TInfoObject::Hooks().ContactClass;
    if (!contact || !AInfoClass || !AInfoClass->InheritsFrom(contact))
        return;
    const TKdRSStore& texts = TKdRSStore::Sole();
    // Added for contacts and their descendants only. The numbers continue after the three general
    // ranges, whose call above has to come first because it clears the list.
    ARangeTypes.AddObject(texts.Get(QStringLiteral("ContactBusinessFields")), reinterpret_cast<TObject*>(quintptr(3)));
    ARangeTypes.AddObject(texts.Get(QStringLiteral("ContactHomeFields")), reinterpret_cast<TObject*>(quintptr(4)));
}

void TInfoAllFieldsFrame::SetInfoObject(TInfoObject* AInfoObject)
{
    TqxDataSet* dataSet = AInfoObject && AInfoObject->DataHolder() ? &AInfoObject->DataHolder()->DataSet() : nullptr;
    // For a null record the current one stays on show. If the dataset is the same, the link is
    // already there and data events keep the rows current.
    if (!AInfoObject || dataSet == FDataSet)
        return;
    // The old link is removed before the pointer is overwritten; afterwards there would be no way
    // to reach that dataset.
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

QList<IInfoAllFieldsFrame::TFieldRangeType> TInfoAllFieldsFrame::GetFieldRangeTypes()
{
    // A contact class gives five entries numbered 0 to 4, other classes three. The class is asked
    // for directly, so this does not depend on InitFrame having set FInfoClass.
    TStringList ranges;
    GetShowInfoFieldRangeTypes(GetInfoClass(), ranges);
    QList<TFieldRangeType> types;
    for (int i = 0; i < ranges.Count(); ++i)
        types.append({ranges.Get(i), int(reinterpret_cast<quintptr>(ranges.GetObject(i)))});
    return types;
}

IInfoAllFieldsFrame* TInfoAllFieldsFrame::CreateForEditor(QWidget* AParent, TInfoObject& AInfoObject)
{
    const TInfoDetailsFrameClass frameClass = GetInfoAllFieldsFrameClass(AInfoObject.DomainClassType());
    // Null tells the caller that this record type has no such frame.
    if (!frameClass)
        return nullptr;
    auto* frame = static_cast<TInfoAllFieldsFrame*>(CreateInfoDetailsFrame(frameClass, AParent));
    frame->SetInfoObject(&AInfoObject);
    return frame;
}

void TInfoAllFieldsFrame::SetShowFieldRange(int AValue)
{
    if (AValue == FShowFieldRange)
        return;
    FShowFieldRange = AValue;
    RefreshFieldsVisibleProp();
}

void TInfoAllFieldsFrame::UpdateFieldEditorItems() {}

bool TInfoAllFieldsFrame::IsFieldRowVisible(int ARow, TqxField* AField)
{
    Q_UNUSED(ARow);
    if (!AField)
        return false;
    switch (FShowFieldRange) {
    case 0: return true;
    case 1:
        // The priority is compared with the normal value, because a stored 2 would otherwise make
        // it look filled in by the user.
        if (AField->FieldName().compare(QStringLiteral("C_Priority"), Qt::CaseInsensitive) == 0)
            return AField->IsNull() || AField->AsInteger() != NormalPriority;
        return !AField->IsNull() && !AField->AsString().isEmpty();
    case 2: return AField->IsNull() || AField->AsString().isEmpty();
    default: return false;
    }
}

void TInfoAllFieldsFrame::RefreshFieldsVisibleProp()
{
    if (!FDataSet)
        return;
    // Painting is held back during both passes, so the user does not see rows come and go one by
    // one.
    grdAllFields->setUpdatesEnabled(false);
    for (int row = 0; row < grdAllFields->RowCount(); ++row)
        if (!grdAllFields->IsCategoryRow(row))
            grdAllFields->SetRowVisible(row,
                                        IsFieldRowVisible(row, FDataSet->FindField(grdAllFields->RowFieldName(row))));
    // From the last row up: a category shows when a row below it (before the next category) shows.
    bool shownBelow = false;
    // Going upwards, the rows of a category are met before its heading, so one flag is enough. A
    // category with no visible rows, or with no rows at all, is hidden.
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
        TqxField* field =
            FDataSet && !FDataSet->IsEmpty() ? FDataSet->FindField(grdAllFields->RowFieldName(row)) : nullptr;
        grdAllFields->SetRowValue(row, field && !field->IsNull() ? FieldRowText(row, *field) : QString());
    }
}

// Fields outside FCustomFieldTypes and null values take the dataset's own text. The others are
// formatted by the custom type, in the user's date and number formats.
QString TInfoAllFieldsFrame::FieldRowText(int ARow, const TqxField& AField) const
{
    Q_UNUSED(ARow);
    const auto custom = FCustomFieldTypes.constFind(AField.FieldName().toUpper());
    if (custom == FCustomFieldTypes.cend() || AField.IsNull())
        return AField.AsString();
    switch (*custom) {
    case cftNumber: {
        // The shortest form that still reads back as the same number: 0.1 shows as "0.1" without
        // trailing rounding digits. With a comma as the separator, 1.5 shows as "1,5".
        QString text = QString::number(AField.AsFloat(), 'g', QLocale::FloatingPointShortest);
        return text.replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
    }
    case ctfDate: return DateToStr(AField.AsDateTime());
    case ctfDateTime: return ShortDateTimeToStr(AField.AsDateTime());
    case ctfBoolean: return AField.AsBoolean() ? YesText : NoText;
    case cftText: break;
    }
    return AField.AsString();
}

// Expects the dataset to be in an edit state already; ValueEdited sees to that.
void TInfoAllFieldsFrame::SetCustomFieldText(TqxField& AField, TCustomFieldType AType, const QString& AText)
{
    const QString text = AText.trimmed();
    // An emptied number or date becomes null. Text and Boolean are left out: an empty text is
    // stored as typed, and an empty Boolean means No.
    if (text.isEmpty() && AType != cftText && AType != ctfBoolean) {
        AField.Clear();
        return;
    }
    // Throws and so does not return: the assignments after a refused parse are not reached and the
    // field keeps its value.
    const auto refuse = [&]() {
        throw EConvertError(QStringLiteral("'%1' is not a valid value for %2.").arg(text, AField.FieldName()));
    };
    switch (AType) {
    // Takes the text as typed, with its outer blanks; the other types work on the trimmed one.
    case cftText: AField.SetAsString(AText); return;
    case cftNumber: AField.SetAsFloat(TStrUtils::StrToFloat(text)); return;
    case ctfDate:
    case ctfDateTime: {
        // The date, then (for a date and time) the time after the first blank.
        const qsizetype blank = AType == ctfDateTime ? text.indexOf(QLatin1Char(' ')) : -1;
        TDateTime date = 0, time = 0;
        if (!TryTypedDate(blank < 0 ? text : text.left(blank), date) ||
            (blank >= 0 && !TryStrToTime(text.mid(blank + 1), time)))
            refuse();
        // Without a typed time, time is still 0 and the value is the start of that day.
        AField.SetAsDateTime(date + time);
        return;
    }
    // Accepts Yes, true and 1, or No, false, 0 and nothing, the words in any letter case. Anything
    // else, such as "maybe", is refused and not taken as No.
    case ctfBoolean:
        if (text.compare(YesText, Qt::CaseInsensitive) == 0 || text == QLatin1String("1") ||
            text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            AField.SetAsBoolean(true);
        else if (text.isEmpty() || text.compare(NoText, Qt::CaseInsensitive) == 0 || text == QLatin1String("0") ||
                 text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            AField.SetAsBoolean(false);
        else
            refuse();
        return;
    }
}

void TInfoAllFieldsFrame::DataEvent(TDataEvent AEvent, TqxField* AField)
{
    Q_UNUSED(AEvent);
    Q_UNUSED(AField);
    RefreshValues();
}

void TInfoAllFieldsFrame::DataSetFreed()
{
    // Cleared before the refresh, so RefreshValues blanks the rows without reading the dataset
    // that is being freed.
    FDataSet = nullptr;
    RefreshValues();
}

void TInfoAllFieldsFrame::ValueEdited(int ARow, const QString& AText)
{
    TqxField* field = FDataSet ? FDataSet->FindField(grdAllFields->RowFieldName(ARow)) : nullptr;
    // Covers a row whose field the dataset lacks as well as a read-only grid; neither puts the
    // dataset into an edit state.
    if (!field || grdAllFields->ReadOnly())
        return;
    const auto custom = FCustomFieldTypes.constFind(field->FieldName().toUpper());
    Application::Guarded([&]() {
        // Writing needs an edit state. If an earlier edit is still open, this one joins it.
        if (FDataSet->State() == dsBrowse)
            FDataSet->Edit();
        // Custom fields are parsed by their type; the others hand the text to the field as it is.
        if (custom != FCustomFieldTypes.cend())
            SetCustomFieldText(*field, *custom, AText);
        else
            field->SetAsString(AText);
    });
    // A refused text gives way to the field's value again.
    RefreshValues();
}
