/*
 * Fits the shared list page to diary entries. The base page calls the overrides to get its
 * columns, pick lists, lower pane and the fields for find, import and export. Most overrides run
 * the base version first and then add what diaries need. The content has no grid column, so its
 * plain-text field is appended to those field lists separately, while the lower pane shows the
 * entry itself. Registration gives the page, details and navigator registries what they need to
 * create the diary's parts.
 */
#include "DiaryViewForm.h"

#include "DiaryNavigatorFrame.h"
#include "DiaryNote.h"
#include "DiaryUtils.h"
#include "EditDiaryFrame.h"
#include "EditInfoBaseForm.h"
#include "InputDateForm.h"
#include "KdRSStore.h"
#include "NavigatorFactory.h"
#include "Options.h"
#include "qxDateUtils.h"
#include "qxFind.h"
#include "qxForms.h"
#include "qxStrUtils.h"

namespace {

const QString DateField = QStringLiteral("C_Date");
const QString TitleField = QStringLiteral("C_Title");
const QString BriefField = QStringLiteral("C_ContentBrief");
// No column of DesignColumns carries this field, so the column tests below never meet it;
// GetFindFieldGroups, GetImportableFields and GetExportableFields each append it.
const QString PlainTextField = QStringLiteral("C_ContentPlainText");

// Field names compare without regard to case, so c_date matches C_Date.
bool IsOneOf(const TqxGridColumn& AColumn, std::initializer_list<QString> AFields)
{
    for (const QString& field : AFields)
        if (AColumn.FieldName.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString Text(const char* AKey) { return TKdRSStore::Sole().Get(QLatin1String(AKey)); }

}  // namespace

void RegisterDiaryViewForm()
{
    // The registry is handed the address of this object, so it is static and outlives the call.
    static const TInfoViewFormClass formClass(AsInfoClass(TDiary::ClassType()),
                                              [](QWidget* AOwner) { return new TDiaryViewForm(AOwner); });
    TInfoViewBaseForm::RegisterInfoViewForm(&formClass);
    TInfoDetailsFrame::RegisterInfoDetailsFrame(TDiary::ClassType(), &TDiaryAllFieldsFrame::staticMetaObject);
    TNavigatorFactory::RegisterNavigatorCreator(
        TCreateNavigatorKind::cnkDiary,
        [](QWidget* AOwner, const TNavBarPanelInfo&) -> TqxBaseFrame* { return new TDiaryNavigatorFrame(AOwner); });
}

// Puts an empty creator in place of the diary's; the page and details frame registrations are not
// touched.
void FinalizeDiaryViewForm() { TNavigatorFactory::RegisterNavigatorCreator(TCreateNavigatorKind::cnkDiary, {}); }

TDiaryViewForm::TDiaryViewForm(QWidget* AOwner) : TInfoViewBaseForm(AOwner, AsInfoClass(TDiary::ClassType()))
{
    setObjectName(QStringLiteral("DiaryViewForm"));
}

void TDiaryViewForm::DesignColumns()
{
    AddColumn(QStringLiteral("C_IconKind"), tr("Weather"), 64).HorzSizing = false;
    AddColumn(QStringLiteral("C_IconKind2"), tr("Emotion"), 64).HorzSizing = false;
    AddColumn(QStringLiteral("C_AttachmentFlag"), QString(), 24, false);
    AddColumn(QStringLiteral("C_Priority"), QString(), 24, false);
    TqxGridColumn& date = AddColumn(DateField, tr("Date"), 90);
    date.EditorKind = gekDate;
    // The day cannot be changed in the grid cell; the brief and the categories are closed to
    // typing there in the same way.
    date.Editing = false;
    grdListMainView->Columns().SetSortOrder(date, gsoDescending);
    AddColumn(TitleField, tr("Title"), 160, false);
    AddColumn(BriefField, tr("Content Brief"), 320).Editing = false;
    AddColumn(QStringLiteral("C_Categories"), tr("Categories"), 120, false).Editing = false;
    // The key travels with the list as a column but is kept out of the column customization.
    AddColumn(QStringLiteral("C_ID"), QString(), 64, false).VisibleForCustomization = false;
}

void TDiaryViewForm::MarkSpecialColumns()
{
    TInfoViewBaseForm::MarkSpecialColumns();
    // Both icon columns can hold 0, the general kind; beyond it this list offers kinds 1 to 5 and
    // the mood list 6 to 11.
    FillPickLists(QStringLiteral("C_IconKind"), ImageComboPickItems([](TqxImageComboBoxProperties& AItems) {
                      TDiaryUtils::FillDiaryIconKindList(AItems, TWeatherOrEmotionKind::woekWeather);
                  }),
                  false);
    FillPickLists(QStringLiteral("C_IconKind2"), ImageComboPickItems([](TqxImageComboBoxProperties& AItems) {
                      TDiaryUtils::FillDiaryIconKindList(AItems, TWeatherOrEmotionKind::woekEmotion);
                  }),
                  false);
}

TInfoCommentFrame* TDiaryViewForm::CreateCommentFrame()
{
    // The page owns the frame and pnlComment is its parent.
    auto* frame = new TEditDiaryFrame(this, pnlComment);
    frame->StripHotKey();
    return frame;
}

// Null while there is no comment frame, or when it is of another class, so callers test the
// result.
TEditDiaryFrame* TDiaryViewForm::EditDiaryFrame() const { return qobject_cast<TEditDiaryFrame*>(FInfoCommentFrame); }

void TDiaryViewForm::AppLanguageChanged()
{
    // The base goes first: texts set again for the new language can bring their ampersands back,
    // and stripping has to follow that.
    TInfoViewBaseForm::AppLanguageChanged();
    if (TEditDiaryFrame* frame = EditDiaryFrame())
        frame->StripHotKey();
}

TEditInfoBaseForm* TDiaryViewForm::NewBypastDiary()
{
    TDateTime date = 0;
    // The dialog starts from today and writes the chosen day into date; on cancel no entry is
    // made.
    if (!TInputDateForm::Execute(::Date(), date, this))
        return nullptr;
    // The day is captured by value, so the callback does not depend on this method's locals still
    // existing when the editor runs it.
    return TEditInfoBaseForm::ExecuteForNew(
        nullptr, TDiary::ClassType(),
        [date](TEditInfoBaseForm&, TInfoObject& AInfoObject) {
            if (auto* diary = dynamic_cast<TDiary*>(&AInfoObject))
                diary->SetDate(date);
        },
        FolderID());
}

void TDiaryViewForm::GetFindFieldGroups(TFieldDataKind AKind, TFindFieldInfoDynArray& AFields)
{
    TInfoViewBaseForm::GetFindFieldGroups(AKind, AFields);
    // The content is searchable as text only; for other data kinds the base list stands unchanged.
    if (AKind == fdkText)
        TFindUtils::AddFindFieldInfoToArray(AFields, TStrUtils::StripHotkey(Text("DiaryContentFieldDisplayName")),
                                            PlainTextField);
}

bool TDiaryViewForm::IsColumnFindable(const TqxGridColumn& AColumn) const
{
    // These three are findable whatever the base says; it decides only about the remaining
    // columns.
    return IsOneOf(AColumn, {DateField, TitleField, BriefField}) || TInfoViewBaseForm::IsColumnFindable(AColumn);
}

bool TDiaryViewForm::IsColumnImportable(const TqxGridColumn& AColumn) const
{
    // The brief is not listed here or for export, so the base decides on it; the full text is
    // offered as a field of its own.
    return IsOneOf(AColumn, {DateField, TitleField}) || TInfoViewBaseForm::IsColumnImportable(AColumn);
}

bool TDiaryViewForm::IsColumnExportable(const TqxGridColumn& AColumn) const
{
    return IsOneOf(AColumn, {DateField, TitleField}) || TInfoViewBaseForm::IsColumnExportable(AColumn);
}

void TDiaryViewForm::GetImportableFields(TFieldNameDisplayNamePairDynArray& APairs)
{
    TInfoViewBaseForm::GetImportableFields(APairs);
    APairs.append({PlainTextField, Text("Content")});
}

void TDiaryViewForm::GetExportableFields(TGridViewSetting& ASetting, TExportableFieldInfoDynArray& AFields)
{
    TInfoViewBaseForm::GetExportableFields(ASetting, AFields);
    const TqxGridColumn* brief = grdListMainView->Columns().FindByFieldName(BriefField);
    // Three quarters of the brief's export width, multiplied before dividing so that integer
    // division loses little: 320 gives 960 / 4 = 240. Without a brief column the width is 0.
    const int width = brief ? 3 * GetColumnExportWidth(*brief) / 4 : 0;
    AFields.append({PlainTextField, Text("Content"), QString(), width});
}

QFont TDiaryViewForm::GetDefaultCommentFont() const
{
    TFont font;
    TOptions::Sole().GetDefaultDiaryFont(font);
    return font.Font;
}

QString TDiaryViewForm::GetDefaultExportFileName(TInfoObject& ARecord) const
{
    const auto* diary = dynamic_cast<const TDiary*>(&ARecord);
    // A record of another class gets the base's name, since only a diary has the date used below.
    if (!diary)
        return TInfoViewBaseForm::GetDefaultExportFileName(ARecord);
    // Dropping the first letter of the class name leaves Diary, so an entry of 5 March 2024 gives
    // Diary240305. Entries of the same day get the same name.
    return ARecord.InfoClassType()->ClassName().mid(1) + FormatDateTime(QStringLiteral("yymmdd"), diary->Date());
}

TDiaryAllFieldsFrame::TDiaryAllFieldsFrame(QWidget* AOwner) : TInfoAllFieldsFrame(AOwner)
{
    // Each pair is a field and its untranslated caption. The caption is translated in the context
    // of TInfoAllFieldsFrame, so its translations must be kept there.
    const std::pair<const char*, const char*> rows[] = {{"C_Title", "Title"},
                                                        {"C_Priority", "Importance"},
                                                        {"C_CreationTime", "Creation Time"},
                                                        {"C_LastModificationTime", "Last Modification Time"}};
    for (const auto& row : rows)
        grdAllFields->AddEditorRow(QStringLiteral("grdAllFields") + QLatin1String(row.first),
                                   TInfoAllFieldsFrame::tr(row.second), QLatin1String(row.first));
    // Runs once all rows have been added.
    InitFrame();
}

TDomainClass TDiaryAllFieldsFrame::GetInfoClass() const { return TDiary::ClassType(); }
