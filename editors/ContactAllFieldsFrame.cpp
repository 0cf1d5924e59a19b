/*
 * Fills the all-fields grid with a contact's rows, then orders, captions and filters them by the
 * options. The constructor adds the rows category by category, applies the options to them and
 * only then calls InitFrame. From then on rows are found by name and not by a fixed index, because
 * the options move them. The arranging methods also leave behind state, the marked rows and the
 * default country, that IsFieldRowVisible reads later. A change of the contact options therefore
 * has to run the arranging first and the visibility refresh after it.
 */
#include "ContactAllFieldsFrame.h"

#include "Contact.h"
#include "ContactUtils.h"
#include "FileOptions.h"
#include "GeneralFileOptions.h"
#include "Local.h"
#include "Options.h"

#include <QTreeWidgetItem>

namespace {

// Row names are this prefix plus the field or category name, so C_Gender has the row
// grdAllFieldsC_Gender. Comparisons with RowName need the full form, which RowOf builds.
const QString RowPrefix = QStringLiteral("grdAllFields");
// The address parts in the order of TEnterAddressOrder's part numbers.
const char* const AddressParts[] = {"Street", "City", "State", "Zipcode", "Country"};

QString RowOf(const QString& AField) { return RowPrefix + AField; }

// The field name serves twice: behind the prefix as the row's name, and bare as the database field
// the row shows. ACaption arrives already translated, while the row captions are plain literals
// translated here in the context of TInfoAllFieldsFrame.
void AddRows(TqxPropertyGrid& AGrid, const char* ACategory, const QString& ACaption,
             std::initializer_list<std::pair<const char*, const char*>> ARows)
{
    AGrid.AddCategoryRow(RowPrefix + QLatin1String(ACategory), ACaption);
    for (const auto& [field, caption] : ARows)
        AGrid.AddEditorRow(RowOf(QLatin1String(field)), TInfoAllFieldsFrame::tr(caption), QLatin1String(field));
}

// Takes the rows out and puts them back in the given order from APosition on.
void PlaceRows(TqxPropertyGrid& AGrid, const QStringList& ARows, int APosition)
{
    // Each index is looked up just before its row is taken, since every removal shifts the rows
    // behind it. A taken item belongs to nobody until it is inserted again, so nothing may leave
    // the function between the two steps. Names without a row are skipped.
    QList<QTreeWidgetItem*> items;
    for (const QString& row : ARows) {
        const int index = AGrid.IndexOfRow(row);
        if (index >= 0)
            items.append(AGrid.takeTopLevelItem(index));
    }
    AGrid.insertTopLevelItems(APosition, items);
}

}  // namespace

TContactAllFieldsFrame::TContactAllFieldsFrame(QWidget* AOwner) : TInfoAllFieldsFrame(AOwner)
{
    setObjectName(QStringLiteral("ContactAllFieldsFrame"));
    TqxPropertyGrid& grid = *grdAllFields;
    AddRows(grid, "NameCategory", tr("Name"),
            {{"C_FullName", "Full Name"},
             {"C_FirstName", "First Name"},
             {"C_MiddleName", "Middle Name"},
             {"C_LastName", "Last Name"},
             {"C_Title", "Title"},
             {"C_Nickname", "Nickname"},
             {"C_Salutation", "Salutation"},
             {"C_Gender", "Gender"}});
    AddRows(grid, "BusinessCategory", tr("Business"),
            {{"C_Company", "Company"},
             {"C_JobTitle", "Job Title"},
             {"C_Department", "Department"},
             {"C_Office", "Office"},
             {"C_BusinessStreet", "Business Street"},
             {"C_BusinessCity", "Business City"},
             {"C_BusinessState", "Business State"},
             {"C_BusinessZipcode", "Business Zip Code"},
             {"C_BusinessCountry", "Business Country/Region"},
             {"C_BusinessPhone", "Business Phone"},
             {"C_BusinessPhone2", "Business Phone 2"},
             {"C_BusinessPhone3", "Business Phone 3"},
             {"C_BusinessPhone4", "Business Phone 4"},
             {"C_BusinessFax", "Business Fax"},
             {"C_BusinessWebPage", "Business Web Page"},
             {"C_Supervisor", "Supervisor"},
             {"C_Assistant", "Assistant"}});
    AddRows(grid, "HomeCategory", tr("Home"),
            {{"C_HomeStreet", "Home Street"},
             {"C_HomeCity", "Home City"},
             {"C_HomeState", "Home State"},
             {"C_HomeZipcode", "Home Zip Code"},
             {"C_HomeCountry", "Home Country/Region"},
             {"C_HomePhone", "Home Phone"},
             {"C_HomePhone2", "Home Phone 2"},
             {"C_HomePhone3", "Home Phone 3"},
             {"C_HomePhone4", "Home Phone 4"},
             {"C_HomeFax", "Home Fax"},
             {"C_PersonalWebPage", "Personal Web Page"}});
    AddRows(grid, "InternetCategory", tr("Mobile and Internet"),
            {{"C_Mobile", "Mobile Phone"},
             {"C_Mobile2", "Mobile Phone 2"},
             {"C_Mobile3", "Mobile Phone 3"},
             {"C_Mobile4", "Mobile Phone 4"},
             {"C_Email", "E-mail"},
             {"C_Email2", "E-mail 2"},
             {"C_Email3", "E-mail 3"},
             {"C_Email4", "E-mail 4"},
             {"C_IM", "IM"},
             {"C_IM2", "IM 2"},
             {"C_IM3", "IM 3"},
             {"C_IM4", "IM 4"}});
    AddRows(grid, "PersonalCategory", tr("Personal"),
            {{"C_Birthday", "Birthday"},
             {"C_Anniversary", "Anniversary"},
             {"C_Spouse", "Spouse"},
             {"C_Family", "Children"},
             {"C_Hobby", "Hobbies"},
             {"C_Specialty", "Specialty"},
             {"C_Strength", "Strengths"},
             {"C_Personality", "Personality"},
             {"C_CreationTime", "Creation Time"},
             {"C_LastModificationTime", "Last Modification Time"}});
    // Remembered so that UpdateFieldEditorItems can tell a later change of the setting from a mere
    // repeat.
    FSupportsMiddleName = TLocal::Sole().SupportsMiddleName();
    ApplyContactOptions();
    InitFrame();
}

TDomainClass TContactAllFieldsFrame::GetInfoClass() const { return TContact::ClassType(); }

// Run by the constructor and again on each change of the contact options, so every step must work
// on rows that an earlier run has already moved.
void TContactAllFieldsFrame::ApplyContactOptions()
{
    FDefaultCountry = TOptions::Sole().DefaultCountry();
    ArrangeNameRows();
    ArrangeAddressRows();
    ApplyIMCaptions();
}

// With full-name entry the three name parts are marked, and IsFieldRowVisible then shows them only
// in range 0. The set is cleared first, so that switching back to entry by parts unmarks them.
void TContactAllFieldsFrame::ArrangeNameRows()
{
    const TOptions& options = TOptions::Sole();
    FMarkedRows.clear();
    if (options.EnterContactNameKind() == ecnkEnterFullName)
        FMarkedRows = {RowOf(QStringLiteral("C_FirstName")), RowOf(QStringLiteral("C_MiddleName")),
                       RowOf(QStringLiteral("C_LastName"))};
    TqxPropertyGrid& grid = *grdAllFields;
    const QString lastName = RowOf(QStringLiteral("C_LastName"));
    // The last name is taken out before the index of the first name is read; the other way round,
    // a last name standing in front would make that index one too high. With the first name then
    // at 2, the last name goes in at 2 for last-name-first order, otherwise at 3.
    QTreeWidgetItem* last = grid.takeTopLevelItem(grid.IndexOfRow(lastName));
    const int first = grid.IndexOfRow(RowOf(QStringLiteral("C_FirstName")));
    grid.insertTopLevelItem(options.EnterPartialNameOrder() == epnoLastNameFirstName ? first : first + 1, last);
}

// Reorders the five address rows of each group within the place they already occupy.
void TContactAllFieldsFrame::ArrangeAddressRows()
{
    const TEnterAddressOrder order(TOptions::Sole().EnterAddressOrder());
    for (const char* group : {"C_Home", "C_Business"}) {
        QStringList rows;
        // Starts above every valid index, so the first row found lowers it. The smallest index of
        // the group stays valid after the five rows are taken out, because they all stand at or
        // behind it: rows at 10 to 14 go back in from 10.
        int start = grdAllFields->RowCount();
        for (int position = 0; position < 5; ++position) {
            // GetPart gives the index into AddressParts for a position. If it returns 3 for
            // position 0, the first home row becomes C_HomeZipcode.
            rows << RowOf(QLatin1String(group) + QLatin1String(AddressParts[order.GetPart(position)]));
            start = std::min(start, grdAllFields->IndexOfRow(rows.last()));
        }
        PlaceRows(*grdAllFields, rows, start);
    }
}

// Without global options, or with general options of another class, the captions stay as they are.
void TContactAllFieldsFrame::ApplyIMCaptions()
{
    TGlobalFileOptions* options = TGlobalFileOptions::Sole(false);
    const auto* global =
        options ? dynamic_cast<const TGlobalGeneralFileOptions*>(options->GeneralFileOptionsObj()) : nullptr;
    if (!global)
        return;
    // Titles count from 1, but the first field has no number: 1 is C_IM, 2 is C_IM2. A title
    // without a row is passed over.
    for (int i = 1; i <= TGlobalGeneralFileOptions::IMTitleCount; ++i) {
        const int row =
            grdAllFields->IndexOfRow(RowOf(i == 1 ? QStringLiteral("C_IM") : QStringLiteral("C_IM%1").arg(i)));
        if (row >= 0)
            grdAllFields->topLevelItem(row)->setText(0, global->IMTitle(i));
    }
}

// The middle-name setting can change while the frame lives. The visibility of the rows is worked
// out again only if it really did.
void TContactAllFieldsFrame::UpdateFieldEditorItems()
{
    TInfoAllFieldsFrame::UpdateFieldEditorItems();
    const bool supportsMiddleName = TLocal::Sole().SupportsMiddleName();
    if (supportsMiddleName != FSupportsMiddleName) {
        FSupportsMiddleName = supportsMiddleName;
        RefreshFieldsVisibleProp();
    }
}

// The tests run from strongest to weakest: a row without a field and an unsupported middle name
// are hidden in every range, marked name parts in every range but 0. What no case decides is left
// to the inherited rule.
bool TContactAllFieldsFrame::IsFieldRowVisible(int ARow, TqxField* AField)
{
    const QString name = grdAllFields->RowName(ARow);
    if (!AField)
        return false;
    if (!FSupportsMiddleName && name == RowOf(QStringLiteral("C_MiddleName")))
        return false;
    if (FMarkedRows.contains(name) && ShowFieldRange() != 0)
        return false;
    const bool gender = name == RowOf(QStringLiteral("C_Gender"));
    // A gender counts as set only if it is neither null nor gtUnknown, since a stored gtUnknown is
    // a value but tells the user nothing.
    const bool genderSet = gender && !AField->IsNull() && AField->AsInteger() != int(gtUnknown);
    switch (ShowFieldRange()) {
    case 1:
        // Among the filled fields a country shows only if it differs from the default country. The
        // ending matches both C_HomeCountry and C_BusinessCountry.
        if (name.endsWith(QLatin1String("Country")))
            return !AField->AsString().isEmpty() && AField->AsString() != FDefaultCountry;
        if (gender)
            return genderSet;
        break;
    case 2:
        if (gender)
            return !genderSet;
        break;
    // Ranges 3 and 4 go by the field's name, not by its category, and show a matching row whether
    // it is filled or empty.
    case 3: return name.contains(QLatin1String("Business"));
    case 4: return name.contains(QLatin1String("Home"));
    default: break;
    }
    return TInfoAllFieldsFrame::IsFieldRowVisible(ARow, AField);
}

// The gender is stored as a number and shown by name. The range is checked before the cast to
// TGenderType, so a number outside it gives an empty text.
QString TContactAllFieldsFrame::FieldRowText(int ARow, const TqxField& AField) const
{
    if (grdAllFields->RowName(ARow) == RowOf(QStringLiteral("C_Gender")))
        return TContactTypesUtils::GenderTypeInRange(AField.AsInteger())
                   ? TContactUtils::GetGenderName(TGenderType(AField.AsInteger()))
                   : QString();
    return TInfoAllFieldsFrame::FieldRowText(ARow, AField);
}

void TContactAllFieldsFrame::OptionsModified(TOptionsKinds AModifiedOptionsKinds)
{
    TInfoAllFieldsFrame::OptionsModified(AModifiedOptionsKinds);
    if (AModifiedOptionsKinds.Contains(okContact)) {
        // Refreshing comes second because it depends on the marked rows and the default country
        // that ApplyContactOptions has just renewed.
        ApplyContactOptions();
        RefreshFieldsVisibleProp();
    }
}
