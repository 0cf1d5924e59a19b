/*
 * Defines the list pages for contacts, notes and the password-like records, together with the
 * details frames that show one record's fields. RegisterRecordListPages ties the record classes to
 * these pages and frames. A page describes its grid in DesignColumns and adjusts finding,
 * importing and exporting by extending the base class's answers, while a frame adds its rows in
 * the constructor and then calls InitFrame. The password pages and frames mask secrets according
 * to one file option and refresh when OptionsModified reports that it changed.
 */
#include "RecordListPages.h"

#include "Contact.h"
#include "ContactUtils.h"
#include "DiaryNote.h"
#include "FileOptions.h"
#include "GeneralFileOptions.h"
#include "KdRSStore.h"
#include "PasswordRecords.h"
#include "PasswordUtils.h"
#include "StickyNote.h"
#include "qxCxGridUtils.h"
#include "qxDataSet.h"
#include "qxDateUtils.h"
#include "qxFind.h"
#include "qxMultiLang.h"
#include "qxStrUtils.h"

#include <QAbstractItemView>

namespace {

// One row of a column table. The caption is kept as the untranslated source text and passes
// through tr() when the column is added.
struct TColumnDesign {
    const char* FieldName;
    const char* Caption;
    int Width;
    bool Visible;
};

// Reads whether secrets are to be masked. Without file options, or with options of another type,
// the answer is true, so secrets stay hidden when the setting cannot be read.
bool HidePasswordInView()
{
    TFileOptions* options = TFileOptions::Sole(false);
    const auto* general =
        options ? dynamic_cast<const TGeneralFileOptions*>(options->GeneralFileOptionsObj()) : nullptr;
    return general ? general->HidePasswordInView() : true;
}

// Changes just the text to be shown; the stored value is not touched.
QString MaskedOrStored(bool AHide, const QString& AText)
{
    return AHide ? TPasswordUtils::ConvertToPasswordString(AText) : AText;
}

void RepaintViews(std::initializer_list<TqxCustomGridView*> AViews)
{
    // Asks for a repaint of the visible area and does not reload records. That is enough because
    // the mask is applied when the display text is worked out.
    for (TqxCustomGridView* view : AViews)
        view->ItemView()->viewport()->update();
}

QString Text(const char* AName) { return TKdRSStore::Sole().Get(QLatin1String(AName)); }

// A ciphered column of the record class (a password, or a registration code).
bool IsSecretColumn(TInfoClass AInfoClass, const TqxGridColumn& AColumn)
{
    // The record class itself names its ciphered fields. A class without password metadata makes
    // the cast fail, and then no column counts as secret. Field names are compared without regard
    // to case.
    const auto* meta = dynamic_cast<const TPasswordObject::TMeta*>(AInfoClass);
    return meta && meta->GetPasswordFieldNames().contains(AColumn.FieldName, Qt::CaseInsensitive);
}

// The contact fields the import and export offer beside the columns; the lunar-calendar flags only under a Chinese
// user interface.
TFieldNameDisplayNamePairDynArray ContactFieldsWithoutColumn()
{
    TFieldNameDisplayNamePairDynArray fields{
        {QStringLiteral("C_RemindBirthday"), Text("BirthdayReminderOnOff")},
        {QStringLiteral("C_RemindAnniversary"), Text("AnniversaryReminderOnOff")},
    };
    // When no language object exists yet, the pointer is null and the lunar flags are left out.
    const TqxMultiLang* lang = TqxMultiLang::Sole(false);
    if (lang && lang->CurrIsChineseLanguage()) {
        fields.append({QStringLiteral("BirthdayLunarFlag"), Text("BirthdayLunarFlag")});
        fields.append({QStringLiteral("AnniversaryLunarFlag"), Text("AnniversaryLunarFlag")});
    }
    return fields;
}

// Gives the page class object for one page type. Each TPage has its own static object, which stays
// alive after registration has taken its address. AInfoClass is used on the first call for a given
// TPage; later calls return the object made then.
template <class TPage>
const TInfoViewFormClass& PageClass(TInfoClass AInfoClass)
{
    static const TInfoViewFormClass formClass(AInfoClass, [](QWidget* AOwner) { return new TPage(AOwner); });
    return formClass;
}

}  // namespace

// Must run before these pages and frames can be looked up by record class. The two lists differ:
// contacts get a page here but no details frame, and sticky notes get a frame but no page.
void RegisterRecordListPages()
{
    const auto info = [](TDomainClass AClass) { return AsInfoClass(AClass); };
    TInfoViewBaseForm::RegisterInfoViewForm(&PageClass<TContactViewForm>(info(TContact::ClassType())));
    TInfoViewBaseForm::RegisterInfoViewForm(&PageClass<TNoteViewForm>(info(TNote::ClassType())));
    TInfoViewBaseForm::RegisterInfoViewForm(&PageClass<TPasswordViewForm>(info(TPassword::ClassType())));
    TInfoViewBaseForm::RegisterInfoViewForm(&PageClass<TSoftRegCodeViewForm>(info(TSoftRegCode::ClassType())));
    TInfoViewBaseForm::RegisterInfoViewForm(&PageClass<TEmailAccountViewForm>(info(TEmailAccount::ClassType())));
    TInfoViewBaseForm::RegisterInfoViewForm(&PageClass<TFTPAccountViewForm>(info(TFTPAccount::ClassType())));
    TInfoViewBaseForm::RegisterInfoViewForm(&PageClass<TFavoriteURLViewForm>(info(TFavoriteURL::ClassType())));
    // Frames are registered by their meta-object, whereas pages come with a function that creates
    // them.
    TInfoDetailsFrame::RegisterInfoDetailsFrame(TNote::ClassType(), &TNoteAllFieldsFrame::staticMetaObject);
    TInfoDetailsFrame::RegisterInfoDetailsFrame(TPassword::ClassType(), &TPasswordAllFieldsFrame::staticMetaObject);
    TInfoDetailsFrame::RegisterInfoDetailsFrame(TSoftRegCode::ClassType(),
                                                &TSoftRegCodeAllFieldsFrame::staticMetaObject);
    TInfoDetailsFrame::RegisterInfoDetailsFrame(TEmailAccount::ClassType(),
                                                &TEmailAccountAllFieldsFrame::staticMetaObject);
    TInfoDetailsFrame::RegisterInfoDetailsFrame(TFTPAccount::ClassType(), &TFTPAccountAllFieldsFrame::staticMetaObject);
    TInfoDetailsFrame::RegisterInfoDetailsFrame(TFavoriteURL::ClassType(),
                                                &TFavoriteURLAllFieldsFrame::staticMetaObject);
    TInfoDetailsFrame::RegisterInfoDetailsFrame(TStickyNote::ClassType(), &TStickyNoteAllFieldsFrame::staticMetaObject);
}

// ---- contacts ----

TContactViewForm::TContactViewForm(QWidget* AOwner) : TInfoViewBaseForm(AOwner, AsInfoClass(TContact::ClassType()))
{
    setObjectName(QStringLiteral("ContactViewForm"));
}

// Builds the contact grid from a table in which the first six columns start visible and the rest
// start hidden. The order of the rows is the order in which columns are added.
void TContactViewForm::DesignColumns()
{
    static const TColumnDesign columns[] = {
        {"C_FullName", "Full Name", 160, true},
        {"C_Company", "Company", 140, true},
        {"C_BusinessPhone", "Business Phone", 110, true},
        {"C_HomePhone", "Home Phone", 110, true},
        {"C_Mobile", "Mobile Phone", 110, true},
        {"C_Email", "E-mail", 160, true},
        {"C_FirstName", "First Name", 90, false},
        {"C_MiddleName", "Middle Name", 90, false},
        {"C_LastName", "Last Name", 90, false},
        {"C_Department", "Department", 110, false},
        {"C_JobTitle", "Job Title", 110, false},
        {"C_BusinessStreet", "Street (b.)", 140, false},
        {"C_BusinessCity", "City (b.)", 90, false},
        {"C_BusinessState", "State (b.)", 90, false},
        {"C_BusinessZipcode", "Zip Code (b.)", 80, false},
        {"C_BusinessCountry", "Country/Region (b.)", 110, false},
        {"C_HomeStreet", "Street (h.)", 140, false},
        {"C_HomeCity", "City (h.)", 90, false},
        {"C_HomeState", "State (h.)", 90, false},
        {"C_HomeZipcode", "Zip Code (h.)", 80, false},
        {"C_HomeCountry", "Country/Region (h.)", 110, false},
        {"C_BusinessPhone2", "Business Phone 2", 110, false},
        {"C_BusinessPhone3", "Business Phone 3", 110, false},
        {"C_BusinessPhone4", "Business Phone 4", 110, false},
        {"C_BusinessFax", "Business Fax", 110, false},
        {"C_BusinessWebPage", "Business Web Page", 140, false},
        {"C_HomePhone2", "Home Phone 2", 110, false},
        {"C_HomePhone3", "Home Phone 3", 110, false},
        {"C_HomePhone4", "Home Phone 4", 110, false},
        {"C_HomeFax", "Home Fax", 110, false},
        {"C_PersonalWebPage", "Personal Web Page", 140, false},
        {"C_Mobile2", "Mobile Phone 2", 110, false},
        {"C_Mobile3", "Mobile Phone 3", 110, false},
        {"C_Mobile4", "Mobile Phone 4", 110, false},
        {"C_Email2", "E-mail 2", 160, false},
        {"C_Email3", "E-mail 3", 160, false},
        {"C_Email4", "E-mail 4", 160, false},
        {"C_IM", "IM", 110, false},
        {"C_IM2", "IM 2", 110, false},
        {"C_IM3", "IM 3", 110, false},
        {"C_IM4", "IM 4", 110, false},
        {"C_Office", "Office", 90, false},
        {"C_Supervisor", "Supervisor", 110, false},
        {"C_Assistant", "Assistant", 110, false},
        {"C_Salutation", "Salutation", 80, false},
        {"C_Nickname", "Nickname", 90, false},
        {"C_Gender", "Gender", 64, false},
        {"C_Spouse", "Spouse", 110, false},
        {"C_Birthday", "Birthday", 90, false},
        {"C_Anniversary", "Anniversary", 90, false},
        {"C_Family", "Family", 110, false},
        {"C_Hobby", "Hobbies", 110, false},
        {"C_Specialty", "Specialty", 110, false},
        {"C_Strength", "Strengths", 110, false},
        {"C_Personality", "Personality", 110, false},
        {"C_Categories", "Categories", 120, false},
        {"C_AttachmentFlag", "", 24, false},
        {"C_Priority", "", 24, false},
    };
    // Adds the columns first, since the lines below look some of them up by field name.
    for (const TColumnDesign& c : columns)
        AddColumn(QLatin1String(c.FieldName), tr(c.Caption), c.Width, c.Visible);
    // The result of the lookup is dereferenced without a test, so the C_FullName row must stay in
    // the table. The same holds for C_Gender below.
    grdListMainView->Columns().SetSortOrder(*grdListMainView->Columns().FindByFieldName(QStringLiteral("C_FullName")),
                                            gsoAscending);
    grdListMainView->Columns().FindByFieldName(QStringLiteral("C_Gender"))->DisplayText = [](const QVariant& AValue) {
        // A null value shows as blank. Without this test it would convert to 0 and be shown as
        // whatever gender has that number.
        return AValue.isNull() ? QString() : TContactUtils::GetGenderName(TGenderType(AValue.toInt()));
    };
    // The key column is present for its value but hidden, and it is also kept out of the list from
    // which users choose columns.
    AddColumn(QStringLiteral("C_ID"), QString(), 64, false).VisibleForCustomization = false;
    // Comes last because it renames columns that must already exist.
    SetIMCaptions();
}

// Replaces the captions of the IM columns by the titles set in the global options. It runs when
// the columns are built and again when the contact options change.
void TContactViewForm::SetIMCaptions()
{
    TGlobalFileOptions* options = TGlobalFileOptions::Sole(false);
    const auto* global =
        options ? dynamic_cast<const TGlobalGeneralFileOptions*>(options->GeneralFileOptionsObj()) : nullptr;
    // Without global options the captions from the column table stay in place.
    if (!global)
        return;
    TqxGridColumns& columns = grdListMainView->Columns();
    TqxGridUpdate update(columns);
    for (int i = 1; i <= TGlobalGeneralFileOptions::IMTitleCount; ++i) {
        // The first field has no number: 1 gives C_IM, 2 gives C_IM2 and so on. A field without a
        // column is skipped.
        const QString field = i == 1 ? QStringLiteral("C_IM") : QStringLiteral("C_IM%1").arg(i);
        if (TqxGridColumn* column = columns.FindByFieldName(field))
            column->Caption = global->IMTitle(i);
    }
    // The captions were written straight into the column objects, so the collection is told about
    // the change here.
    columns.Changed();
}

void TContactViewForm::OptionsModified(TOptionsKinds AModifiedOptionsKinds)
{
    TInfoViewBaseForm::OptionsModified(AModifiedOptionsKinds);
    // The base class has handled the change by now; the captions are read again just when the
    // contact options are among those modified.
    if (AModifiedOptionsKinds.Contains(okContact))
        SetIMCaptions();
}

void TContactViewForm::GetImportableFields(TFieldNameDisplayNamePairDynArray& APairs)
{
    TInfoViewBaseForm::GetImportableFields(APairs);
    // These fields have no column, so the base class, which is called first, does not supply them.
    // They follow its entries.
    APairs += ContactFieldsWithoutColumn();
}

void TContactViewForm::GetExportableFields(TGridViewSetting& ASetting, TExportableFieldInfoDynArray& AFields)
{
    TInfoViewBaseForm::GetExportableFields(ASetting, AFields);
    // Adds the same fields as the import does, so exported data can be read back. They have no
    // column to take a width from and get 0.
    for (const TFieldNameDisplayNamePair& field : ContactFieldsWithoutColumn())
        AFields.append({field.FieldName, field.DisplayName, QString(), 0});
}

// ---- notes ----

TNoteViewForm::TNoteViewForm(QWidget* AOwner) : TInfoViewBaseForm(AOwner, AsInfoClass(TNote::ClassType()))
{
    setObjectName(QStringLiteral("NoteViewForm"));
}

// Designs the note grid, which starts with the most recently modified note on top.
void TNoteViewForm::DesignColumns()
{
    // Shared by both time columns. A null time gives a blank cell instead of being converted to a
    // date.
    const auto shortDateTime = [](const QVariant& AValue) {
        return AValue.isNull() ? QString() : TDateUtils::FormatShortDateTime(VarToDateTime(AValue));
    };
    AddColumn(QStringLiteral("C_Title"), tr("Title"), 240);
    // AddColumn returns a reference to the new column, so its display function can be set in the
    // same statement.
    AddColumn(QStringLiteral("C_CreationTime"), tr("Creation Time"), 130).DisplayText = shortDateTime;
    TqxGridColumn& modified = AddColumn(QStringLiteral("C_LastModificationTime"), tr("Last Modification Time"), 130);
    modified.DisplayText = shortDateTime;
    // Uses the reference kept from AddColumn, so no lookup by name is needed.
    grdListMainView->Columns().SetSortOrder(modified, gsoDescending);
    AddColumn(QStringLiteral("C_ContentBrief"), tr("Content Brief"), 240, false);
    AddColumn(QStringLiteral("C_Categories"), tr("Categories"), 120, false);
    AddColumn(QStringLiteral("C_AttachmentFlag"), QString(), 24, false);
    AddColumn(QStringLiteral("C_Priority"), QString(), 24, false);
    AddColumn(QStringLiteral("C_ID"), QString(), 64, false).VisibleForCustomization = false;
}

bool TNoteViewForm::IsColumnFindable(const TqxGridColumn& AColumn) const
{
    // The brief is derived from the content, so it is searched even where the list does not edit it.
    return AColumn.FieldName.compare(QStringLiteral("C_ContentBrief"), Qt::CaseInsensitive) == 0 ||
           TInfoViewBaseForm::IsColumnFindable(AColumn);
}

void TNoteViewForm::GetFindFieldGroups(TFieldDataKind AKind, TFindFieldInfoDynArray& AFields)
{
    TInfoViewBaseForm::GetFindFieldGroups(AKind, AFields);
    // The full text of a note is not a grid column, so it is offered for searching here, and just
    // among the text fields. The display name is cleared of its hotkey mark because it is shown in
    // a list of fields.
    if (AKind == fdkText)
        TFindUtils::AddFindFieldInfoToArray(AFields, TStrUtils::StripHotkey(Text("NoteContentFieldDisplayName")),
                                            QStringLiteral("C_ContentPlainText"));
}

void TNoteViewForm::GetImportableFields(TFieldNameDisplayNamePairDynArray& APairs)
{
    TInfoViewBaseForm::GetImportableFields(APairs);
    // Import fills the full content, a field that has no column of its own in this grid.
    APairs.append({QStringLiteral("C_ContentPlainText"), Text("Content")});
}

void TNoteViewForm::GetExportableFields(TGridViewSetting& ASetting, TExportableFieldInfoDynArray& AFields)
{
    TInfoViewBaseForm::GetExportableFields(ASetting, AFields);
    const TqxGridColumn* brief = grdListMainView->Columns().FindByFieldName(QStringLiteral("C_ContentBrief"));
    // The content has no column to measure, so its width is taken as twice that of the brief: a
    // brief of width 30 gives 60. Without a brief column the width is 0.
    const int width = brief ? 2 * GetColumnExportWidth(*brief) : 0;
    AFields.append({QStringLiteral("C_ContentPlainText"), Text("Content"), QString(), width});
}

// ---- password-like records ----

TPasswordObjectViewBaseForm::TPasswordObjectViewBaseForm(QWidget* AOwner, TInfoClass AInfoClass)
    : TInfoViewBaseForm(AOwner, AInfoClass), FHidePassword(std::make_shared<bool>(HidePasswordInView()))
{
}

// Adds a column whose cells pass through the mask. Use this rather than AddColumn for a field that
// must be hidden, since AddColumn alone shows the stored text.
TqxGridColumn& TPasswordObjectViewBaseForm::AddPasswordColumn(const QString& AFieldName, const QString& ACaption,
                                                              int AWidth, bool AVisible)
{
    TqxGridColumn& column = AddColumn(AFieldName, ACaption, AWidth, AVisible);
    // The lambda holds its own shared pointer to the flag, not a copy of its value. Changing the
    // flag once therefore reaches every password column of the page, and the flag lives as long as
    // any column still uses it.
    column.DisplayText = [hide = FHidePassword](const QVariant& AValue) {
        return MaskedOrStored(*hide, AValue.toString());
    };
    return column;
}

// Adds the columns that the simple password pages have in common. They start hidden, so the call
// belongs at the end of DesignColumns, after the page's own columns.
void TPasswordObjectViewBaseForm::AddHiddenCommonColumns()
{
    AddColumn(QStringLiteral("C_Categories"), tr("Categories"), 120, false);
    AddColumn(QStringLiteral("C_AttachmentFlag"), QString(), 24, false);
    AddColumn(QStringLiteral("C_Priority"), QString(), 24, false);
    AddColumn(QStringLiteral("C_ID"), QString(), 64, false).VisibleForCustomization = false;
}

bool TPasswordObjectViewBaseForm::IsColumnFindable(const TqxGridColumn& AColumn) const
{
    // The secret test comes first and cannot be overruled by the base class. A search that matched
    // a masked column would give away part of its content.
    return !IsSecretColumn(GetInfoClass(), AColumn) && TInfoViewBaseForm::IsColumnFindable(AColumn);
}

bool TPasswordObjectViewBaseForm::IsColumnExportable(const TqxGridColumn& AColumn) const
{
    // Keeps secrets out of the fields offered for export, whether or not they are currently masked
    // on screen.
    return !IsSecretColumn(GetInfoClass(), AColumn) && TInfoViewBaseForm::IsColumnExportable(AColumn);
}

void TPasswordObjectViewBaseForm::OptionsModified(TOptionsKinds AModifiedOptionsKinds)
{
    TInfoViewBaseForm::OptionsModified(AModifiedOptionsKinds);
    // Other option changes do not touch the mask, so the repaint is skipped for them.
    if (!AModifiedOptionsKinds.Contains(okHidePassword))
        return;
    *FHidePassword = HidePasswordInView();
    // The new flag is stored before this, so the repaint already uses it. The table, card and tree
    // views are all refreshed because any of them may be showing the records.
    RepaintViews({grdListMainView, grdListCardView, tlList});
}

TPasswordViewForm::TPasswordViewForm(QWidget* AOwner)
    : TPasswordObjectViewBaseForm(AOwner, AsInfoClass(TPassword::ClassType()))
{
    setObjectName(QStringLiteral("PasswordViewForm"));
}

void TPasswordViewForm::DesignColumns()
{
    // AddColumn runs first as the argument, and its result becomes the sort column, so the list
    // starts sorted by title.
    grdListMainView->Columns().SetSortOrder(AddColumn(QStringLiteral("C_Title"), tr("Title"), 200), gsoAscending);
    AddColumn(QStringLiteral("C_UserName"), tr("User Name"), 120);
    AddColumn(QStringLiteral("C_AccountID"), tr("Account ID"), 120);
    AddPasswordColumn(QStringLiteral("C_Password"), tr("Password"), 100);
    AddColumn(QStringLiteral("C_Location"), tr("Location"), 200);
    AddHiddenCommonColumns();
}

TEmailAccountViewForm::TEmailAccountViewForm(QWidget* AOwner)
    : TPasswordObjectViewBaseForm(AOwner, AsInfoClass(TEmailAccount::ClassType()))
{
    setObjectName(QStringLiteral("EmailAccountViewForm"));
    // Multiple selection is switched on for this page in code; the other constructors here do not
    // touch that setting.
    grdListMainView->SetMultiSelect(true);
}

// Arranges the e-mail columns under four bands, because the incoming and outgoing servers have
// columns with the same captions, such as Host and Port, that could not be told apart otherwise.
void TEmailAccountViewForm::DesignColumns()
{
    TqxGridColumns& columns = grdListMainView->Columns();
    // AddBand returns the index by which the columns below refer to their band. This first band
    // has no caption and holds the icon columns and the key.
    const int icons = columns.AddBand(QString());
    const int general = columns.AddBand(tr("General"));
    const int incoming = columns.AddBand(tr("Incoming Server"));
    const int outgoing = columns.AddBand(tr("Outgoing Server"));
    // Shows the bands in the order in which they were added.
    for (int b = 0; b < columns.BandCount(); ++b)
        columns.Band(b).Position = b;
    // One counter runs through all bands, so ColIndex rises over the whole grid: the attachment
    // flag gets 0, the priority 1 and the e-mail address 2. Within a band the columns keep the
    // order of the calls below.
    int place = 0;
    // Puts a column into a band at the next place and returns the same column, so the call can be
    // wrapped around AddColumn and still be used further. It captures the counter by reference and
    // is used only inside this method.
    const auto inBand = [&place](TqxGridColumn& AColumn, int ABand) -> TqxGridColumn& {
        AColumn.BandIndex = ABand;
        AColumn.ColIndex = place++;
        return AColumn;
    };
    inBand(AddColumn(QStringLiteral("C_AttachmentFlag"), QString(), 24, false), icons);
    inBand(AddColumn(QStringLiteral("C_Priority"), QString(), 24, false), icons);
    // The calls work from the inside out: the column is added, placed in its band and then made
    // the sort column.
    columns.SetSortOrder(inBand(AddColumn(QStringLiteral("C_EmailAddress"), tr("E-mail Address"), 180), general),
                         gsoAscending);
    inBand(AddColumn(QStringLiteral("C_WebmailURL"), tr("Webmail URL"), 160), general);
    inBand(AddColumn(QStringLiteral("C_Categories"), tr("Categories"), 120, false), general);
    inBand(AddColumn(QStringLiteral("C_IncomingHost"), tr("Host"), 120), incoming);
    inBand(AddColumn(QStringLiteral("C_IncomingUserName"), tr("User Name"), 110), incoming);
    // Both server passwords go through AddPasswordColumn and so follow the same flag.
    inBand(AddPasswordColumn(QStringLiteral("C_IncomingPassword"), tr("Password"), 90), incoming);
    inBand(AddColumn(QStringLiteral("C_IncomingPort"), tr("Port"), 50, false), incoming);
    inBand(AddColumn(QStringLiteral("C_IncomingUseSecurePasswordAuth"), tr("Use SPA"), 60, false), incoming);
    inBand(AddColumn(QStringLiteral("C_IncomingRequireSSL"), tr("Require SSL"), 60, false), incoming);
    inBand(AddColumn(QStringLiteral("C_OutgoingHost"), tr("Host"), 120), outgoing);
    inBand(AddColumn(QStringLiteral("C_OutgoingPort"), tr("Port"), 50, false), outgoing);
    // The field name has the same unusual capitals here as in the details frame. The cell holds a
    // number, which is shown as its description, or as blank when the number matches no type.
    inBand(AddColumn(QStringLiteral("C_OutgoingAuTHENticationType"), tr("Authentication Type"), 120, false), outgoing)
        .DisplayText = [](const QVariant& AValue) {
        return TPasswordUtils::GetDescriptionOfEmailAccountOutgoingServerAuthenticationType(AValue.toInt());
    };
    inBand(AddColumn(QStringLiteral("C_OutgoingSameAsIncoming"), tr("Use Same Settings as The Incoming Server"), 80,
                     false),
           outgoing);
    inBand(AddColumn(QStringLiteral("C_OutgoingUserName"), tr("User Name"), 110, false), outgoing);
    inBand(AddPasswordColumn(QStringLiteral("C_OutgoingPassword"), tr("Password"), 90, false), outgoing);
    inBand(AddColumn(QStringLiteral("C_OutgoingUseSecurePasswordAuth"), tr("Use SPA"), 60, false), outgoing);
    inBand(AddColumn(QStringLiteral("C_OutgoingRequireSSL"), tr("Require SSL"), 60, false), outgoing);
    // Kept in a variable because two things are set on it. It is placed last, so it gets the
    // highest ColIndex although it belongs to the first band.
    TqxGridColumn& key = AddColumn(QStringLiteral("C_ID"), QString(), 64, false);
    key.VisibleForCustomization = false;
    inBand(key, icons);
}

TFTPAccountViewForm::TFTPAccountViewForm(QWidget* AOwner)
    : TPasswordObjectViewBaseForm(AOwner, AsInfoClass(TFTPAccount::ClassType()))
{
    setObjectName(QStringLiteral("FTPAccountViewForm"));
}

// Lists the FTP accounts sorted by name. The port is visible here, unlike in the e-mail list,
// where both ports start hidden.
void TFTPAccountViewForm::DesignColumns()
{
    grdListMainView->Columns().SetSortOrder(AddColumn(QStringLiteral("C_Name"), tr("Name"), 200), gsoAscending);
    AddColumn(QStringLiteral("C_Host"), tr("Host"), 160);
    AddColumn(QStringLiteral("C_Port"), tr("Port"), 50);
    AddColumn(QStringLiteral("C_UserName"), tr("User Name"), 120);
    AddPasswordColumn(QStringLiteral("C_Password"), tr("Password"), 100);
    AddHiddenCommonColumns();
}

TFavoriteURLViewForm::TFavoriteURLViewForm(QWidget* AOwner)
    : TPasswordObjectViewBaseForm(AOwner, AsInfoClass(TFavoriteURL::ClassType()))
{
    setObjectName(QStringLiteral("FavoriteURLViewForm"));
}

// The password of a web address is masked like the others, while its URL and user name are shown
// as stored.
void TFavoriteURLViewForm::DesignColumns()
{
    grdListMainView->Columns().SetSortOrder(AddColumn(QStringLiteral("C_Title"), tr("Title"), 200), gsoAscending);
    AddColumn(QStringLiteral("C_URL"), tr("URL"), 220);
    AddColumn(QStringLiteral("C_UserName"), tr("User Name"), 120);
    AddPasswordColumn(QStringLiteral("C_Password"), tr("Password"), 100);
    AddHiddenCommonColumns();
}

// Derives from the general list page and not from the password page, so it has no mask flag and
// does not react to the option that hides passwords.
TSoftRegCodeViewForm::TSoftRegCodeViewForm(QWidget* AOwner)
    : TInfoViewBaseForm(AOwner, AsInfoClass(TSoftRegCode::ClassType()))
{
    setObjectName(QStringLiteral("SoftRegCodeViewForm"));
}

void TSoftRegCodeViewForm::DesignColumns()
{
    grdListMainView->Columns().SetSortOrder(AddColumn(QStringLiteral("C_SoftwareName"), tr("Software Name"), 200),
                                            gsoAscending);
    AddColumn(QStringLiteral("C_SoftwareVersion"), tr("Version"), 70);
    AddColumn(QStringLiteral("C_RegUserName"), tr("User Name"), 120);
    // Added with AddColumn, so the code is readable in the list. It is still treated as secret by
    // the two methods below.
    AddColumn(QStringLiteral("C_RegCode"), tr("Registration Code"), 200);
    AddColumn(QStringLiteral("C_SoftwareURL"), tr("Software URL"), 200);
    AddColumn(QStringLiteral("C_Categories"), tr("Categories"), 120, false);
    AddColumn(QStringLiteral("C_AttachmentFlag"), QString(), 24, false);
    AddColumn(QStringLiteral("C_Priority"), QString(), 24, false);
    AddColumn(QStringLiteral("C_ID"), QString(), 64, false).VisibleForCustomization = false;
}

bool TSoftRegCodeViewForm::IsColumnFindable(const TqxGridColumn& AColumn) const
{
    // Repeats the rule of the password pages, which this class does not inherit. A change to that
    // rule has to be made in both places.
    return !IsSecretColumn(GetInfoClass(), AColumn) && TInfoViewBaseForm::IsColumnFindable(AColumn);
}

bool TSoftRegCodeViewForm::IsColumnExportable(const TqxGridColumn& AColumn) const
{
    // Leaves the registration code out of the export columns even though the list shows it.
    return !IsSecretColumn(GetInfoClass(), AColumn) && TInfoViewBaseForm::IsColumnExportable(AColumn);
}

// ---- details frames ----

namespace {

// Adds one row per pair of field name and caption, in the given order. The row's object name is
// the grid's name followed by the field, so C_Title becomes grdAllFieldsC_Title. That keeps names
// distinct even where captions repeat. Captions are translated in the context of
// TInfoAllFieldsFrame, whichever frame calls this.
void AddRows(TqxPropertyGrid& AGrid, std::initializer_list<std::pair<const char*, const char*>> ARows)
{
    for (const auto& [field, caption] : ARows)
        AGrid.AddEditorRow(QStringLiteral("grdAllFields") + QLatin1String(field), TInfoAllFieldsFrame::tr(caption),
                           QLatin1String(field));
}

// Adds the three rows that the frames here share. The place of the call decides where they appear
// among the other rows.
void AddImportanceAndTimes(TqxPropertyGrid& AGrid)
{
    AddRows(AGrid, {{"C_Priority", "Importance"},
                    {"C_CreationTime", "Creation Time"},
                    {"C_LastModificationTime", "Last Modification Time"}});
}

}  // namespace

TNoteAllFieldsFrame::TNoteAllFieldsFrame(QWidget* AOwner) : TInfoAllFieldsFrame(AOwner)
{
    AddRows(*grdAllFields, {{"C_Title", "Title"}, {"C_Categories", "Categories"}});
    AddImportanceAndTimes(*grdAllFields);
    // Called after the rows exist, and from the final class's constructor. Virtual calls made
    // during it therefore reach this class's GetInfoClass, which would not be so from a base
    // constructor.
    InitFrame();
}

TDomainClass TNoteAllFieldsFrame::GetInfoClass() const { return TNote::ClassType(); }

TStickyNoteAllFieldsFrame::TStickyNoteAllFieldsFrame(QWidget* AOwner) : TInfoAllFieldsFrame(AOwner)
{
    // A sticky note has no title or categories row here; its one row of its own is the desktop
    // flag.
    AddRows(*grdAllFields, {{"C_ShowOnDesktop", "Show on Desktop"}});
    AddImportanceAndTimes(*grdAllFields);
    InitFrame();
}

TDomainClass TStickyNoteAllFieldsFrame::GetInfoClass() const { return TStickyNote::ClassType(); }

// Built on the general frame, so the registration code row shows the stored text, as the list
// does.
TSoftRegCodeAllFieldsFrame::TSoftRegCodeAllFieldsFrame(QWidget* AOwner) : TInfoAllFieldsFrame(AOwner)
{
    AddRows(*grdAllFields, {{"C_SoftwareName", "Software Name"},
                            {"C_SoftwareVersion", "Version"},
                            {"C_RegUserName", "User Name"},
                            {"C_RegCode", "Registration Code"},
                            {"C_SoftwareURL", "Software URL"}});
    AddImportanceAndTimes(*grdAllFields);
    InitFrame();
}

TDomainClass TSoftRegCodeAllFieldsFrame::GetInfoClass() const { return TSoftRegCode::ClassType(); }

// Reads the option once at creation. A plain bool is enough here, as the frame itself works out
// the row texts, while the list pages have to share their flag with column functions.
TPasswordObjectAllFieldsFrame::TPasswordObjectAllFieldsFrame(QWidget* AOwner)
    : TInfoAllFieldsFrame(AOwner), FHidePassword(HidePasswordInView())
{
}

// Takes the text the base class would show and masks it if the record class names the field as a
// password field. An empty password stays blank even when hidden, and rows of other fields pass
// through unchanged.
QString TPasswordObjectAllFieldsFrame::FieldRowText(int ARow, const TqxField& AField) const
{
    const QString text = TInfoAllFieldsFrame::FieldRowText(ARow, AField);
    // GetInfoClass is answered by the concrete frame, so this one method serves the four password
    // frames, including the two password fields of an e-mail account.
    const auto* infoClass = dynamic_cast<const TPasswordObject::TMeta*>(GetInfoClass());
    const bool secret =
        infoClass && infoClass->GetPasswordFieldNames().contains(AField.FieldName(), Qt::CaseInsensitive);
    return secret ? MaskedOrStored(FHidePassword, text) : text;
}

void TPasswordObjectAllFieldsFrame::OptionsModified(TOptionsKinds AModifiedOptionsKinds)
{
    TInfoAllFieldsFrame::OptionsModified(AModifiedOptionsKinds);
    // Leaves the rows alone when the hiding option is not among those changed.
    if (!AModifiedOptionsKinds.Contains(okHidePassword))
        return;
    FHidePassword = HidePasswordInView();
    // Must follow the new flag, so that the row texts are worked out with it.
    RefreshValues();
}

// The password row needs no special call here, unlike in the list page; FieldRowText recognises it
// by its field name.
TPasswordAllFieldsFrame::TPasswordAllFieldsFrame(QWidget* AOwner) : TPasswordObjectAllFieldsFrame(AOwner)
{
    AddRows(*grdAllFields, {{"C_Title", "Title"},
                            {"C_UserName", "User Name"},
                            {"C_AccountID", "Account ID"},
                            {"C_Password", "Password"},
                            {"C_Location", "Location"}});
    AddImportanceAndTimes(*grdAllFields);
    InitFrame();
}

TDomainClass TPasswordAllFieldsFrame::GetInfoClass() const { return TPassword::ClassType(); }

TEmailAccountAllFieldsFrame::TEmailAccountAllFieldsFrame(QWidget* AOwner) : TPasswordObjectAllFieldsFrame(AOwner)
{
    // Rows follow the category row added before them, so the order of these calls sets the groups.
    // The importance and the times are added before the second category and so stand with the
    // general fields.
    grdAllFields->AddCategoryRow(QStringLiteral("grdAllFieldsGeneralCategory"), tr("General"));
    AddRows(*grdAllFields, {{"C_EmailAddress", "E-mail Address"}, {"C_WebmailURL", "Webmail URL"}});
    AddImportanceAndTimes(*grdAllFields);
    grdAllFields->AddCategoryRow(QStringLiteral("grdAllFieldsIncomingCategory"), tr("Incoming Server"));
    // Host, Port and other captions return in the outgoing group; the field names keep the rows
    // apart.
    AddRows(*grdAllFields, {{"C_IncomingHost", "Host"},
                            {"C_IncomingPort", "Port"},
                            {"C_IncomingUserName", "User Name"},
                            {"C_IncomingPassword", "Password"},
                            {"C_IncomingUseSecurePasswordAuth", "Use SPA"},
                            {"C_IncomingRequireSSL", "Require SSL"}});
    grdAllFields->AddCategoryRow(QStringLiteral("grdAllFieldsOutgoingCategory"), tr("Outgoing Server"));
    // The authentication row is added like the others, without a display function of its own as in
    // the list.
    AddRows(*grdAllFields, {{"C_OutgoingHost", "Host"},
                            {"C_OutgoingPort", "Port"},
                            {"C_OutgoingAuTHENticationType", "Authentication Type"},
                            {"C_OutgoingSameAsIncoming", "Use Same Settings as The Incoming Server"},
                            {"C_OutgoingUserName", "User Name"},
                            {"C_OutgoingPassword", "Password"},
                            {"C_OutgoingUseSecurePasswordAuth", "Use SPA"},
                            {"C_OutgoingRequireSSL", "Require SSL"}});
    InitFrame();
}

TDomainClass TEmailAccountAllFieldsFrame::GetInfoClass() const { return TEmailAccount::ClassType(); }

// Shows the same five fields as the visible list columns, followed by the shared rows.
TFTPAccountAllFieldsFrame::TFTPAccountAllFieldsFrame(QWidget* AOwner) : TPasswordObjectAllFieldsFrame(AOwner)
{
    AddRows(*grdAllFields, {{"C_Name", "Name"},
                            {"C_Host", "Host"},
                            {"C_Port", "Port"},
                            {"C_UserName", "User Name"},
                            {"C_Password", "Password"}});
    AddImportanceAndTimes(*grdAllFields);
    InitFrame();
}

TDomainClass TFTPAccountAllFieldsFrame::GetInfoClass() const { return TFTPAccount::ClassType(); }

// Follows the list page in its choice of fields; the password row is masked through the base
// class.
TFavoriteURLAllFieldsFrame::TFavoriteURLAllFieldsFrame(QWidget* AOwner) : TPasswordObjectAllFieldsFrame(AOwner)
{
    AddRows(*grdAllFields,
            {{"C_Title", "Title"}, {"C_URL", "URL"}, {"C_UserName", "User Name"}, {"C_Password", "Password"}});
    AddImportanceAndTimes(*grdAllFields);
    InitFrame();
}

TDomainClass TFavoriteURLAllFieldsFrame::GetInfoClass() const { return TFavoriteURL::ClassType(); }
