/*
 * Keeps a desktop note's look and window bounds in two forms, as XML text in columns and as parsed
 * objects, and stores them in a row per user. The objects are built on first use and take the
 * edits; Settings(), FormBounds() and PrepareForSave() write a changed object back to its column,
 * while a direct change of the column rebuilds an object that exists. Moving to another row drops
 * both objects. PrepareForSave also lets an automatically sized window follow its text. The mapper
 * reads the same accessors, so pending edits reach the SQL, and the remaining code finds the notes
 * to show and builds the transparency choices.
 */
#include "StickyNote.h"

#include "KdDBFileBase.h"
#include "KdDataGatewayBase.h"
#include "KdRSStore.h"
#include "RecordsLog.h"
#include "Options.h"
#include "qxDataSet.h"
#include "qxForms.h"
#include "qxStrUtils.h"
#include "qxTransaction.h"
#include "qxXmlSerializer.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QRegularExpression>

namespace {

using TqxUtils::InvalidID;

const QString ContentColumn = QStringLiteral("C_Content");
const QString ShowOnDesktopColumn = QStringLiteral("C_ShowOnDesktop");
const QString SettingsColumn = QStringLiteral("C_Settings");
const QString FormBoundsColumn = QStringLiteral("C_FormBounds");

// The font style bits of the stored settings.
constexpr int fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;
// Only these two pitches are written. A stored variable pitch (1) is read like the default, as not
// fixed.
constexpr int fpDefault = 0, fpFixed = 2;
// The smallest window, and the margin around the text.
constexpr int MinExtent = 20;
constexpr int TextMargin = 8;

QString Text(const char* AKey) { return TKdRSStore::Sole().Get(QString::fromLatin1(AKey)); }

QString XmlOf(const QObject& AObject)
{
    QString text;
    TXmlSerializer::Serialize(&AObject, text);
    return text;
}

}  // namespace

// ---- TStickyNoteSettings ----

TStickyNoteSettings::TStickyNoteSettings(const QString& AText)
{
    if (!AText.isEmpty())
        TXmlSerializer::Deserialize(this, AText);
}

// Integer division cuts down to the step: 37 gives 30, 95 gives 90 and -5 gives 0. Cutting on
// reading too keeps the result in range whatever the member holds.
int TStickyNoteSettings::FormTransparency() const
{
    return FFormTransparency <= 0 ? 0 : FFormTransparency >= 90 ? 90 : FFormTransparency / 10 * 10;
}

// The raw value is stored first and then replaced by what the getter makes of it, so the rule for
// range and step stands in one place.
void TStickyNoteSettings::SetFormTransparency(int AValue)
{
    FFormTransparency = AValue;
    FFormTransparency = FormTransparency();
}

// 30 per cent gives 255 - 76 = 179. The most transparent step, 90, gives 26, so a window never
// becomes wholly invisible.
int TStickyNoteSettings::FormAlphaBlendValue() const { return 255 - FormTransparency() * 255 / 100; }

// The inverse of the getter, through the same steps: 179 gives 100 - 70 = 30 again. A value
// between steps moves to the more opaque one: 200 gives 22, stored as 20. 0 gives 100, stored as
// 90.
void TStickyNoteSettings::SetFormAlphaBlendValue(int AValue) { SetFormTransparency(100 - AValue * 100 / 255); }

QString TStickyNoteSettings::AsString() const { return XmlOf(*this); }

void TStickyNoteSettings::SetAsDefault()
{
    TOptions& options = TOptions::Sole();
    FBackColor = options.DefaultStickyNoteBackColor();
    TFont font;
    options.GetDefaultStickyNoteFont(font);
    SetFont(font);
    FFormUseGradientBackground = true;
    SetFormTransparency(30);
}

// An empty name or a size of 0 leaves the caller's family or size as it was, so settings without a
// font still yield a usable one. The stored character set and pixel height are not applied; the
// point size alone decides the height.
void TStickyNoteSettings::FontAssignTo(TFont& AFont) const
{
    AFont.Color = FFontColor;
    if (!FFontName.isEmpty())
        AFont.Font.setFamily(FFontName);
    AFont.Font.setFixedPitch(FFontPitch == fpFixed);
    if (FFontSize > 0)
        AFont.Font.setPointSize(FFontSize);
    AFont.Font.setBold(FFontStyle & fsBold);
    AFont.Font.setItalic(FFontStyle & fsItalic);
    AFont.Font.setUnderline(FFontStyle & fsUnderline);
    AFont.Font.setStrikeOut(FFontStyle & fsStrikeOut);
}

void TStickyNoteSettings::SetFont(const TFont& AFont)
{
    // Qt has no character sets: the stored value stays the default one (1).
    FFontCharset = 1;
    FFontColor = AFont.Color;
    // Qt reports -1 for a font sized in pixels; such a font is stored as 9 points.
    const int points = AFont.Font.pointSize() > 0 ? AFont.Font.pointSize() : 9;
    // Points to pixels at 96 dots per inch, where adding 36, half of 72, rounds to the nearest: 10
    // points give 996 / 72 = 13, 11 points give 1092 / 72 = 15. The sign is part of the stored
    // format.
    FFontHeight = -((points * 96 + 36) / 72);
    FFontName = AFont.Font.family();
    FFontPitch = AFont.Font.fixedPitch() ? fpFixed : fpDefault;
    FFontSize = points;
    FFontStyle = (AFont.Font.bold() ? fsBold : 0) | (AFont.Font.italic() ? fsItalic : 0) |
                 (AFont.Font.underline() ? fsUnderline : 0) | (AFont.Font.strikeOut() ? fsStrikeOut : 0);
}

QString TStickyNoteSettings::GetDefaultStickyNoteSettings()
{
    TStickyNoteSettings settings;
    settings.SetAsDefault();
    return settings.AsString();
}

// ---- TStickyNoteFormBounds ----

TStickyNoteFormBounds::TStickyNoteFormBounds(TStickyNote* AStickyNote, const QString& AText)
    : FStickyNote(AStickyNote), FLeft(InvalidID), FTop(InvalidID)
{
    // Sizing here reads the note's text and font but not its bounds object, which does not exist
    // yet while FormBoundsObj() is constructing it. Reading the bounds through the note at this
    // point would recurse.
    if (AText.isEmpty())
        SetAutoSize(true);
    else
        TXmlSerializer::Deserialize(this, AText);
}

// The widest line measured alone plus the margin; the height the lines take in the note's font plus the margin.
QSize TStickyNoteFormBounds::AutoSizeExtent() const
{
    int w = MinExtent;
    int h = MinExtent;
    const QString text = FStickyNote ? FStickyNote->Content() : QString();
    if (!text.isEmpty()) {
        TFont font;
        FStickyNote->FontAssignTo(font);
        const QFontMetrics metrics(font.Font);
        // The pair \r\n stands first in the pattern so that it counts as one break, not two.
        QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        // A break at the very end adds no line to the height: "a\n" is measured as one line. Only
        // one such empty line is dropped, so "a\n\n" counts as two.
        if (lines.size() > 1 && lines.last().isEmpty())
            lines.removeLast();
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        w = widest + TextMargin;
        h = int(lines.size()) * metrics.lineSpacing() + TextMargin;
    }
    return QSize(std::max(w, MinExtent), std::max(h, MinExtent));
}

// Nothing stores this state: it is worked out from the current text and font, so editing either
// can turn it false although the window was not touched. That is why the note remembers the
// earlier state in FOldIsAutoSize.
bool TStickyNoteFormBounds::AutoSize() const { return QSize(FWidth, FHeight) == AutoSizeExtent(); }

void TStickyNoteFormBounds::SetAutoSize(bool AValue)
{
    if (!AValue)
        return;
    const QSize extent = AutoSizeExtent();
    FWidth = extent.width();
    FHeight = extent.height();
}

QString TStickyNoteFormBounds::AsString() const { return XmlOf(*this); }

QString TStickyNoteFormBounds::GetDefaultStickyNoteFormBounds() { return TStickyNoteFormBounds(nullptr).AsString(); }

// ---- TStickyNote ----

QX_DEFINE_DOMAIN_CLASS(TStickyNote, TInfoObject)

QString TStickyNote::TMeta::GetCommentFieldDisplayName() const { return Text("StickyNoteContentFieldDisplayName"); }
QString TStickyNote::TMeta::InfoTypeName() const { return Text("StickyNote"); }
QString TStickyNote::TMeta::InfoTypePluralName() const { return Text("StickyNotes"); }
QString TStickyNote::TMeta::TitleOfAll() const { return Text("AllStickyNotes"); }
QString TStickyNote::TMeta::TitleOfDeleted() const { return Text("DeletedStickyNotes"); }
QString TStickyNote::TMeta::TitleOfMyInfos() const { return Text("MyStickyNotes"); }

TGeneralViewSettingRec TStickyNote::TMeta::DefaultGeneralViewSetting() const
{
    TGeneralViewSettingRec setting = TInfoObject::TMeta::DefaultGeneralViewSetting();
    setting.ShowComment = true;
    setting.DetailsCommentHeightPercent = 50;
    return setting;
}

TStickyNote::TStickyNote() = default;
TStickyNote::~TStickyNote() = default;

QString TStickyNote::Content() const { return FieldByName(ContentColumn).AsString(); }
void TStickyNote::SetContent(const QString& AValue) { FieldByName(ContentColumn).SetAsString(AValue); }
bool TStickyNote::ShowOnDesktop() const { return FieldByName(ShowOnDesktopColumn).AsBoolean(); }
void TStickyNote::SetShowOnDesktop(bool AValue) { FieldByName(ShowOnDesktopColumn).SetAsBoolean(AValue); }

QString TStickyNote::Settings()
{
    if (FSettingsObj && SettingsDiffer())
        WriteBack(SettingsColumn, FSettingsObj->AsString());
    return FieldByName(SettingsColumn).AsString();
}

void TStickyNote::SetSettings(const QString& AValue) { FieldByName(SettingsColumn).SetAsString(AValue); }

// The reference lasts only until the column is set with its handlers active or the note moves to
// another row, as both replace or drop the object. Fetch it again after either.
TStickyNoteSettings& TStickyNote::SettingsObj()
{
    if (!FSettingsObj)
        FSettingsObj = std::make_unique<TStickyNoteSettings>(FieldByName(SettingsColumn).AsString());
    return *FSettingsObj;
}

QString TStickyNote::FormBounds()
{
    if (FFormBoundsObj && FormBoundsDiffer())
        WriteBack(FormBoundsColumn, FFormBoundsObj->AsString());
    return FieldByName(FormBoundsColumn).AsString();
}

void TStickyNote::SetFormBounds(const QString& AValue) { FieldByName(FormBoundsColumn).SetAsString(AValue); }

// The object gets this note, so that its automatic size follows the note's text and font. The
// reference is as short-lived as that of SettingsObj().
TStickyNoteFormBounds& TStickyNote::FormBoundsObj()
{
    if (!FFormBoundsObj)
        FFormBoundsObj = std::make_unique<TStickyNoteFormBounds>(this, FieldByName(FormBoundsColumn).AsString());
    return *FFormBoundsObj;
}

// Trimming comes first, so leading blank lines do not produce an empty name.
QString TStickyNote::GetName() const { return TStrUtils::GetFirstLine(Content().trimmed()); }

// The name is taken from the content, so the copy's mark has to go into the content itself. The
// format receives the whole text, not just its first line.
void TStickyNote::SetNameAsCopy() { SetContent(TKdRSStore::Sole().Fmt(QStringLiteral("CopiedNameFmt"), {Content()})); }

// The column's text is parsed and written out again before comparing, so that mere differences in
// how the XML was laid down do not count as a change. The object must exist; callers test for it
// first.
bool TStickyNote::SettingsDiffer() const
{
    const QString column = FieldByName(SettingsColumn).AsString();
    return FSettingsObj->AsString().compare(TStickyNoteSettings(column).AsString(), Qt::CaseInsensitive) != 0;
}

// Works like SettingsDiffer(). The comparison object has no note, so an empty column stands for
// unplaced bounds of 20 x 20, not for the size the text needs.
bool TStickyNote::FormBoundsDiffer() const
{
    const QString column = FieldByName(FormBoundsColumn).AsString();
    return FFormBoundsObj->AsString().compare(TStickyNoteFormBounds(nullptr, column).AsString(), Qt::CaseInsensitive) !=
           0;
}

void TStickyNote::WriteBack(const QString& AFieldName, const QString& AText)
{
    TqxField& field = FieldByName(AFieldName);
    // Leaving here keeps an unchanged note out of edit mode.
    if (field.AsString().compare(AText, Qt::CaseInsensitive) == 0)
        return;
    // With the handlers active, setting the field would make SettingsChanged() or
    // FormBoundsChanged() replace the very object whose text is being written, and references held
    // by callers would dangle.
    TFieldOnChangeDisabled quiet(*this);
    EnsureEditMode();
    field.SetAsString(AText);
}

// Sizing must come before the bounds are written back, or the column would get the old size. A
// note that was 108 x 38 automatically and gained a line of 15 pixels becomes 108 x 53. A new note
// is always sized to its text. Only width and height change here, so the window's position stays.
void TStickyNote::PrepareForSave()
{
    TInfoObject::PrepareForSave();
    // A window the user resized since keeps the new size.
    if (Modified() && (IsNew() || (FOldIsAutoSize && FormBoundsObj().GetRect().size() == FOldSize)))
        FormBoundsObj().SetAutoSize(true);
    if (FSettingsObj && SettingsDiffer())
        WriteBack(SettingsColumn, FSettingsObj->AsString());
    if (FFormBoundsObj && FormBoundsDiffer())
        WriteBack(FormBoundsColumn, FFormBoundsObj->AsString());
}

// An edit made through a parsed object counts before it reaches its column; without the two extra
// tests, a mere change of colour or size would not show as a modification.
bool TStickyNote::GetModified() const
{
    return TInfoObject::GetModified() || (FSettingsObj && SettingsDiffer()) || (FFormBoundsObj && FormBoundsDiffer());
}

void TStickyNote::SetModified(bool AValue)
{
    TInfoObject::SetModified(AValue);
    if (!AValue)
        ResetState();
}

// Takes the baseline that PrepareForSave() compares with and clears the mark that makes a save
// renew the modification time. Taking it creates the bounds object, and measuring a text creates
// the settings object too.
void TStickyNote::ResetState()
{
    FContentChanged = false;
    if (!ReadOnly() && IsEffective()) {
        FOldIsAutoSize = AutoSize();
        FOldSize = FormBoundsObj().GetRect().size();
    }
}

void TStickyNote::InitNew()
{
    TInfoObject::InitNew();
    SetShowOnDesktop(true);
    SettingsObj().SetAsDefault();
    SetSettings(FSettingsObj->AsString());
    // This default text is made without a note, so it is unplaced and 20 x 20. Dropping the object
    // afterwards makes the next use parse this text with the note attached.
    SetFormBounds(TStickyNoteFormBounds::GetDefaultStickyNoteFormBounds());
    FFormBoundsObj.reset();
}

// Both objects describe the row just left. They must go before ResetState(), which would otherwise
// take its baseline from the old row's bounds.
void TStickyNote::DataHolderScrolled()
{
    TInfoObject::DataHolderScrolled();
    FSettingsObj.reset();
    FFormBoundsObj.reset();
    ResetState();
}

void TStickyNote::RegisterFieldOnChanges()
{
    TInfoObject::RegisterFieldOnChanges();
    RegisterFieldOnChange(SettingsColumn, TFieldOnChangeProc(this, &TStickyNote::SettingsChanged));
    RegisterFieldOnChange(FormBoundsColumn, TFieldOnChangeProc(this, &TStickyNote::FormBoundsChanged));
    RegisterFieldOnChange(ContentColumn, TFieldOnChangeProc(this, &TStickyNote::ContentChanged));
}

// NeedsUpdateLastModificationTime() returns this flag; the settings and bounds handlers leave it
// alone, so changes of look or position do not count as edits of the text.
void TStickyNote::ContentChanged() { FContentChanged = true; }

// Rebuilds the object from the new text, discarding edits not yet written back. An object not yet
// created needs nothing, since its first use parses the column anyway.
void TStickyNote::SettingsChanged()
{
    if (FSettingsObj)
        FSettingsObj = std::make_unique<TStickyNoteSettings>(FieldByName(SettingsColumn).AsString());
}

void TStickyNote::FormBoundsChanged()
{
    if (FFormBoundsObj)
        FFormBoundsObj = std::make_unique<TStickyNoteFormBounds>(this, FieldByName(FormBoundsColumn).AsString());
}

// ---- TStickyNoteMapper ----

namespace {

int LoginUserID() { return TKdDBFileBase::Sole().UserID(); }

}  // namespace

void TStickyNoteMapper::DoUpdate(TDomainObject& AObject)
{
    TInfoObjectMapper::DoUpdate(AObject);
    auto& note = static_cast<TStickyNote&>(AObject);
    TqxConnectionBase& conn = GetConnection();
    const int changed = ExecuteNonQuery(
        QStringLiteral("UPDATE V_UserStickyNote SET C_ShowOnDesktop = %1, C_Settings = %2, C_FormBounds = %3 "
                       "WHERE C_StickyNoteID = %4 AND C_UserID = %5")
            .arg(conn.BoolToSQL(note.ShowOnDesktop()), conn.StrToSQL(note.Settings()), conn.StrToSQL(note.FormBounds()),
                 conn.IntToSQL(note.Key()), conn.IntToSQL(LoginUserID())));
    if (changed == 0)
        InsertUserRow(note);
}

// For use only after an update has matched no row. It writes all three values even when just the
// bounds are being saved, because the new row must also carry the flag and the look.
void TStickyNoteMapper::InsertUserRow(TStickyNote& AStickyNote)
{
    TqxConnectionBase& conn = GetConnection();
    ExecuteNonQuery(QStringLiteral("INSERT INTO V_UserStickyNote (C_ShowOnDesktop, C_Settings, C_FormBounds, "
                                   "C_StickyNoteID, C_UserID) VALUES (%1,%2,%3,%4,%5)")
                        .arg(conn.BoolToSQL(AStickyNote.ShowOnDesktop()), conn.StrToSQL(AStickyNote.Settings()),
                             conn.StrToSQL(AStickyNote.FormBounds()), conn.IntToSQL(AStickyNote.Key()),
                             conn.IntToSQL(LoginUserID())));
}

// No exception leaves this method. FormBounds() also writes changed bounds into the note's own
// column, so the note in memory holds them even when storing fails.
void TStickyNoteMapper::SaveFormBounds(TStickyNote& AStickyNote)
{
    try {
        TqxConnectionBase& conn = GetConnection();
        TqxTransaction transaction(conn);
        const int changed = ExecuteNonQuery(
            QStringLiteral("UPDATE V_UserStickyNote SET C_FormBounds = %1 WHERE C_StickyNoteID = %2 AND C_UserID = %3")
                .arg(conn.StrToSQL(AStickyNote.FormBounds()), conn.IntToSQL(AStickyNote.Key()),
                     conn.IntToSQL(LoginUserID())));
        if (changed == 0)
            InsertUserRow(AStickyNote);
        transaction.Commit();
    } catch (...) {
        qCWarning(lcRecords) << "The desktop note's position was not stored:"
                             << ExceptionMessage(std::current_exception());
    }
}

void TStickyNoteMapper::ExecuteSaveFormBounds(TStickyNote& AStickyNote)
{
    IDataMapperSourcePtr source = TDataMapper::GetDataMapper(TStickyNote::ClassType());
    // A registered mapper of another type cannot save bounds alone, so a local one does it then.
    if (auto* mapper = dynamic_cast<TStickyNoteMapper*>(&source->DataMapper())) {
        mapper->SaveFormBounds(AStickyNote);
        return;
    }
    TStickyNoteMapper mapper;
    mapper.SaveFormBounds(AStickyNote);
}

// ---- TStickyNoteGateway ----

IDataSetSourcePtr TStickyNoteGateway::FindShowOnDesktop(TqxDataSetType ADataSetType)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    return TKdDataGateway::FindByWhere(
        TStickyNote::ClassType()->GetTableName(),
        QStringLiteral("C_DeletedFlag = %1 AND C_ShowOnDesktop = %2 AND (C_Private = 0 or C_Modifier = %3)")
            .arg(conn.BoolToSQL(false), conn.BoolToSQL(true), conn.IntToSQL(LoginUserID())),
        ADataSetType);
}

// ---- TStickyNoteUtils ----

namespace {

// These must be values SetFormTransparency() keeps unchanged. A step of 35 would be stored as 30,
// and the choice would then jump to another entry.
const int TransparencySteps[] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90};

}  // namespace

QString TStickyNoteUtils::FormTransparencyName(int AValue)
{
    if (AValue == 0)
        return Text("FormNotTransparent");
    return TKdRSStore::Sole().Fmt(QStringLiteral("FormTransparencyFmt"), {AValue});
}

// Both lists are filled in step, so an index into the names is also the index of the value.
void TStickyNoteUtils::FillFormTransparencyList(QStringList& ANames, QList<int>& AValues)
{
    ANames.clear();
    AValues.clear();
    for (const int value : TransparencySteps) {
        ANames << FormTransparencyName(value).toLower();
        AValues << value;
    }
}

// An index outside the list, such as -1 for no selection, gives 0, which means opaque.
int TStickyNoteUtils::GetFormTransparency(const QList<int>& AValues, int AIndex) { return AValues.value(AIndex); }

// Gives -1 for a value that is not a step, such as 35.
int TStickyNoteUtils::ItemIndexOfFormTransparency(const QList<int>& AValues, int AValue)
{
    return int(AValues.indexOf(AValue));
}

void TStickyNoteUtils::AddFormTransparencyMenuItems(QMenu& AMenu, const std::function<void(int AValue)>& AOnClick)
{
    // actions() returns a copy of the list, so removing entries does not disturb the loop. Actions
    // owned by another object are only taken out of the menu, as deleting them would leave their
    // owner's pointers dangling.
    for (QAction* action : AMenu.actions()) {
        AMenu.removeAction(action);
        if (action->parent() == &AMenu)
            delete action;
    }
    for (const int value : TransparencySteps) {
        QAction* action = AMenu.addAction(FormTransparencyName(value));
        action->setCheckable(true);
        action->setData(value);
        // The handler is copied into the lambda because clicks come after this method has
        // returned. With the menu as context, the connection ends when the menu is destroyed.
        QObject::connect(action, &QAction::triggered, &AMenu,
                         [AOnClick, value] { Application::Guarded([&] { AOnClick(value); }); });
    }
}
