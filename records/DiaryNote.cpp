/*
 * Implements two rich-text record types whose searchable text and list brief are derived from
 * their document. A change of C_Content runs ContentChanged, which hands the record to
 * DeriveFromDocument; the brief is written there at full length and cut only in BeforeSave. Diary
 * entries also keep year and month columns in step with their date through DateChanged. The
 * helpers in the unnamed namespace work on a plain TDomainObject, so both types share them.
 */
#include "DiaryNote.h"

#include "KdRSStore.h"
#include "qxDataSet.h"
#include "qxDateTime.h"
#include "qxRichView.h"
#include "qxRichViewUtils.h"
#include "qxStrUtils.h"

namespace {

using TqxUtils::InvalidID;

const QString ContentColumn = QStringLiteral("C_Content");
const QString ContentBriefColumn = QStringLiteral("C_ContentBrief");
const QString ContentPlainTextColumn = QStringLiteral("C_ContentPlainText");
const QString MobileContentColumn = QStringLiteral("C_MobileContent");
const QString TitleColumn = QStringLiteral("C_Title");
const QString DateColumn = QStringLiteral("C_Date");
const QString YearColumn = QStringLiteral("C_Year");
const QString MonthColumn = QStringLiteral("C_Month");
const QString IconKindColumn = QStringLiteral("C_IconKind");
const QString IconKind2Column = QStringLiteral("C_IconKind2");
// The size of C_ContentBrief where the holder does not say.
constexpr int BriefSize = 256;

QString Text(const char* AKey) { return TKdRSStore::Sole().Get(QString::fromLatin1(AKey)); }

// Goes through the record's data holder, so the helpers below serve both record types without a
// common base of their own.
TqxField& Field(const TDomainObject& ARecord, const QString& AColumn)
{
    return ARecord.DataHolder()->DataSet().FieldByName(AColumn);
}

// The plain text and brief of the record's document. A document in another program's format stays unread: the
// stored plain text and brief are what the record shows (no stored text is lost).
void DeriveFromDocument(TDomainObject& ARecord)
{
    const QByteArray document = Field(ARecord, ContentColumn).AsBytes();
    // An empty document is not treated as foreign: it goes on and empties the plain text and
    // brief, so a record whose content was cleared does not keep showing its old text.
    if (!document.isEmpty() && !TRichViewDocument::IsOurs(document))
        return;
    const QString plain = document.isEmpty() ? QString() : TRichViewUtils::GetPlainText(document, true);
    Field(ARecord, ContentPlainTextColumn).SetAsString(plain);
    Field(ARecord, ContentBriefColumn).SetAsString(TStrUtils::GetFirstLine(plain));
}

// The brief within its column, so a long first line never fails the save.
void CutBrief(TDomainObject& ARecord)
{
    TqxField& brief = Field(ARecord, ContentBriefColumn);
    // A size of 0 or less means the field reports no width, and the fallback applies.
    const int size = brief.Size() > 0 ? brief.Size() : BriefSize;
    // Length is counted in QString's UTF-16 units: a first line of 300 becomes 256, while one of
    // exactly 256 is left alone and its field is not written.
    if (brief.AsString().size() > size)
        brief.SetAsString(brief.AsString().left(size));
}

// The column holds the enum's own integer, so renumbering TDiaryIconKind would change what saved
// records show. NULL is kept apart from every enum value by the empty optional.
std::optional<TDiaryIconKind> IconKindOf(const TqxField& AField)
{
    if (AField.IsNull())
        return std::nullopt;
    return TDiaryIconKind(AField.AsInteger());
}

// The inverse of IconKindOf: an empty optional clears the field instead of storing a number that
// would read back as an icon.
void SetIconKindOf(TqxField& AField, std::optional<TDiaryIconKind> AValue)
{
    if (AValue)
        AField.SetAsInteger(int(*AValue));
    else
        AField.Clear();
}

}  // namespace

// ---- TDiary ----

QX_DEFINE_DOMAIN_CLASS(TDiary, TInfoObject)

QString TDiary::TMeta::GetCommentFieldDisplayName() const { return Text("DiaryContentFieldDisplayName"); }
QString TDiary::TMeta::InfoTypeName() const { return Text("Diary"); }
QString TDiary::TMeta::InfoTypePluralName() const { return Text("Diaries"); }
QString TDiary::TMeta::TitleOfAll() const { return Text("AllDiaries"); }
QString TDiary::TMeta::TitleOfDeleted() const { return Text("DeletedDiaries"); }
QString TDiary::TMeta::TitleOfMyInfos() const { return Text("MyDiaries"); }

TGeneralViewSettingRec TDiary::TMeta::DefaultGeneralViewSetting() const
{
    // Starts from the inherited setting, so a new default in TInfoObject reaches diaries too; only
    // the two values below differ.
    TGeneralViewSettingRec setting = TInfoObject::TMeta::DefaultGeneralViewSetting();
    setting.ShowComment = true;
    setting.DetailsCommentHeightPercent = 75;
    return setting;
}

TDateTime TDiary::Date() const { return GetDateValue(DateColumn); }
// Year and month follow here too, since a record filled with its change handlers quiet (a new record's
// initialisation) must not keep the month of another day.
void TDiary::SetDate(TDateTime AValue)
{
    SetDateValue(DateColumn, AValue);
    // With the change handlers active this can be the second run for one call; it derives the same
    // year and month from the stored date again.
    DateChanged();
}
int TDiary::Year() const { return FieldByName(YearColumn).AsInteger(); }
int TDiary::Month() const { return FieldByName(MonthColumn).AsInteger(); }
std::optional<TDiaryIconKind> TDiary::IconKind() const { return IconKindOf(FieldByName(IconKindColumn)); }
void TDiary::SetIconKind(std::optional<TDiaryIconKind> AValue) { SetIconKindOf(FieldByName(IconKindColumn), AValue); }
std::optional<TDiaryIconKind> TDiary::IconKind2() const { return IconKindOf(FieldByName(IconKind2Column)); }
void TDiary::SetIconKind2(std::optional<TDiaryIconKind> AValue) { SetIconKindOf(FieldByName(IconKind2Column), AValue); }
QString TDiary::Title() const { return FieldByName(TitleColumn).AsString(); }
void TDiary::SetTitle(const QString& AValue) { FieldByName(TitleColumn).SetAsString(AValue); }
QString TDiary::ContentBrief() const { return FieldByName(ContentBriefColumn).AsString(); }
QString TDiary::ContentPlainText() const { return FieldByName(ContentPlainTextColumn).AsString(); }
QString TDiary::MobileContent() const { return FieldByName(MobileContentColumn).AsString(); }
void TDiary::SetMobileContent(const QString& AValue) { FieldByName(MobileContentColumn).SetAsString(AValue); }

void TDiary::BeforeSave()
{
    // The cut comes after the inherited work and at save time, not in ContentChanged, so it also
    // covers a brief that was never derived here, such as that of a document in a foreign format.
    TInfoObject::BeforeSave();
    CutBrief(*this);
}

void TDiary::InitNew()
{
    // The inherited defaults come first, so the values below win over them.
    TInfoObject::InitNew();
    // The global Date() is meant: unqualified, the name would find the member, which reads this
    // record's own column.
    SetDate(::Date());
    SetIconKind(TDiaryIconKind::dikFine);
    SetIconKind2(TDiaryIconKind::dikHappy);
    SetTitle(Text("DiaryDefaultTitle"));
}

void TDiary::RegisterFieldOnChanges()
{
    // The inherited handlers are registered as well; leaving out this call would drop them.
    // Without the two below, an edited document would keep its old text and brief, and a changed
    // date field its old year and month.
    TInfoObject::RegisterFieldOnChanges();
    RegisterFieldOnChange(ContentColumn, TFieldOnChangeProc(this, &TDiary::ContentChanged));
    RegisterFieldOnChange(DateColumn, TFieldOnChangeProc(this, &TDiary::DateChanged));
}

void TDiary::ContentChanged() { DeriveFromDocument(*this); }

void TDiary::DateChanged()
{
    // Reads the date back from the record rather than taking a parameter, so the same method
    // serves SetDate and the field's change handler. A date in March gives month 3.
    const TDateTime date = Date();
    FieldByName(YearColumn).SetAsInteger(YearOf(date));
    FieldByName(MonthColumn).SetAsInteger(MonthOf(date));
}

// ---- TNote ----

QX_DEFINE_DOMAIN_CLASS(TNote, TInfoObject)

QString TNote::TMeta::GetCommentFieldDisplayName() const { return Text("NoteContentFieldDisplayName"); }
QString TNote::TMeta::InfoTypeName() const { return Text("Note"); }
QString TNote::TMeta::InfoTypePluralName() const { return Text("Notes"); }
QString TNote::TMeta::TitleOfAll() const { return Text("AllNotes"); }
QString TNote::TMeta::TitleOfDeleted() const { return Text("DeletedNotes"); }
QString TNote::TMeta::TitleOfMyInfos() const { return Text("MyNotes"); }

TGeneralViewSettingRec TNote::TMeta::DefaultGeneralViewSetting() const
{
    // Same scheme as for diaries, but the comment pane takes 50 percent of the details height
    // instead of 75.
    TGeneralViewSettingRec setting = TInfoObject::TMeta::DefaultGeneralViewSetting();
    setting.ShowComment = true;
    setting.DetailsCommentHeightPercent = 50;
    return setting;
}

QString TNote::Title() const { return FieldByName(TitleColumn).AsString(); }
void TNote::SetTitle(const QString& AValue) { FieldByName(TitleColumn).SetAsString(AValue); }
QString TNote::ContentBrief() const { return FieldByName(ContentBriefColumn).AsString(); }
QString TNote::ContentPlainText() const { return FieldByName(ContentPlainTextColumn).AsString(); }
QString TNote::MobileContent() const { return FieldByName(MobileContentColumn).AsString(); }
void TNote::SetMobileContent(const QString& AValue) { FieldByName(MobileContentColumn).SetAsString(AValue); }

void TNote::BeforeSave()
{
    // As for diaries, the brief is cut last, whether it was derived from the document or was
    // already stored.
    TInfoObject::BeforeSave();
    CutBrief(*this);
}

void TNote::RegisterFieldOnChanges()
{
    // Only the content needs a handler of its own here, as a note has no date columns to keep in
    // step.
    TInfoObject::RegisterFieldOnChanges();
    RegisterFieldOnChange(ContentColumn, TFieldOnChangeProc(this, &TNote::ContentChanged));
}

void TNote::ContentChanged() { DeriveFromDocument(*this); }
