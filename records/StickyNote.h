#pragma once
// Desktop notes (T_StickyNote): a short plain text that can float on the desktop in a small window of its own.
// Each note carries its appearance (TStickyNoteSettings) and its window bounds (TStickyNoteFormBounds), both kept
// as XML text in a column, and whether it is shown on the desktop. Those three belong to each user: rows are read
// through the selectable procedure P_StickyNote, which puts the login user's own values in place of the note's, and
// written through V_StickyNote, whose trigger keeps them per user. Moving, resizing or recolouring a note never
// changes its modification time; only a change of its text does.

#include "InfoObjectMapperBase.h"
#include "qxGraphics.h"

#include <QObject>
#include <QRect>
#include <QStringList>
#include <functional>
#include <memory>

class QMenu;

class TStickyNote;

// The appearance of a desktop note: its published properties, in this order, are the attributes of the XML text in
// C_Settings (a stored format). The font is held the way the settings store a font: charset, colour, height in
// pixels (negative, at 96 dots per inch), name, pitch (0 default, 1 variable, 2 fixed), size in points and style
// (bits: 1 bold, 2 italic, 4 underline, 8 strikeout).
class TStickyNoteSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(int FontCharset MEMBER FFontCharset)
    Q_PROPERTY(int FontColor MEMBER FFontColor)
    Q_PROPERTY(int FontHeight MEMBER FFontHeight)
    Q_PROPERTY(QString FontName MEMBER FFontName)
    Q_PROPERTY(int FontPitch MEMBER FFontPitch)
    Q_PROPERTY(int FontSize MEMBER FFontSize)
    Q_PROPERTY(int FontStyle MEMBER FFontStyle)
    Q_PROPERTY(int BackColor MEMBER FBackColor)
    Q_PROPERTY(bool FormUseGradientBackground MEMBER FFormUseGradientBackground)
    Q_PROPERTY(int FormTransparency READ FormTransparency WRITE SetFormTransparency)
    Q_PROPERTY(bool AlwaysOnTop MEMBER FAlwaysOnTop)
public:
    // Parsed from the text when it is not empty.
    explicit TStickyNoteSettings(const QString& AText = {});

    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor AValue) { FBackColor = AValue; }
    bool FormUseGradientBackground() const { return FFormUseGradientBackground; }
    void SetFormUseGradientBackground(bool AValue) { FFormUseGradientBackground = AValue; }
    // In per cent, 0 to 90 in steps of 10: a value is cut to that range and down to its step when read and written.
    int FormTransparency() const;
    void SetFormTransparency(int AValue);
    bool AlwaysOnTop() const { return FAlwaysOnTop; }
    void SetAlwaysOnTop(bool AValue) { FAlwaysOnTop = AValue; }
    // The window's opacity: blended while transparent at all; 255 is opaque.
    bool FormAlphaBlend() const { return FormTransparency() > 0; }
    int FormAlphaBlendValue() const;
    void SetFormAlphaBlendValue(int AValue);
    QString AsString() const;

    // The options' default colour and font, a gradient background and 30 per cent transparency; AlwaysOnTop stays.
    void SetAsDefault();
    void FontAssignTo(TFont& AFont) const;
    void SetFont(const TFont& AFont);
    // The text of default settings.
    static QString GetDefaultStickyNoteSettings();

private:
    int FFontCharset = 1;
    int FFontColor = clWindowText;
    int FFontHeight = 0;
    QString FFontName;
    int FFontPitch = 0;
    int FFontSize = 0;
    int FFontStyle = 0;
    int FBackColor = clWindow;
    bool FFormUseGradientBackground = false;
    int FFormTransparency = 0;
    bool FAlwaysOnTop = false;
};

// The bounds of a desktop note's window in screen pixels: the attributes of the XML text in C_FormBounds. A Left of
// the null id means the note was never placed. Knows its note (not owned) to size the window to the text.
class TStickyNoteFormBounds : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Left MEMBER FLeft)
    Q_PROPERTY(int Top MEMBER FTop)
    Q_PROPERTY(int Width MEMBER FWidth)
    Q_PROPERTY(int Height MEMBER FHeight)
public:
    // Parsed from the text when it is not empty; otherwise the default bounds: not placed, at the automatic size.
    explicit TStickyNoteFormBounds(TStickyNote* AStickyNote, const QString& AText = {});

    int Left() const { return FLeft; }
    void SetLeft(int AValue) { FLeft = AValue; }
    int Top() const { return FTop; }
    void SetTop(int AValue) { FTop = AValue; }
    int Width() const { return FWidth; }
    void SetWidth(int AValue) { FWidth = AValue; }
    int Height() const { return FHeight; }
    void SetHeight(int AValue) { FHeight = AValue; }
    QRect GetRect() const { return QRect(FLeft, FTop, FWidth, FHeight); }
    // The window is at the size its note's text needs (20 x 20 at least, and without text); setting true sizes
    // it so, setting false changes nothing.
    bool AutoSize() const;
    void SetAutoSize(bool AValue);
    QSize AutoSizeExtent() const;
    QString AsString() const;

    // The text of default bounds without a note.
    static QString GetDefaultStickyNoteFormBounds();

private:
    TStickyNote* FStickyNote;
    int FLeft;
    int FTop;
    int FWidth = 0;
    int FHeight = 0;
};

class TStickyNote : public TInfoObject {
    QX_DOMAIN_OBJECT
public:
    class TMeta : public TInfoObject::TMeta {
    public:
        using TInfoObject::TMeta::TMeta;
        // Read through the procedure that gives the login user's own settings, written through the privacy view.
        QString GetTableName() const override { return QStringLiteral("P_StickyNote"); }
        QString GetActualTableName() const override { return QStringLiteral("V_StickyNote"); }
        QString GetNameFieldName() const override { return QStringLiteral("C_Content"); }
        QString GetCommentFieldName() const override { return QStringLiteral("C_Content"); }
        QString GetCommentFieldDisplayName() const override;
        QString GetCommentPlainTextFieldName() const override { return {}; }
        QString InfoTypeGUID() const override { return QStringLiteral("{47B7F892-2151-4845-91AE-DFC602E2250A}"); }
        QString InfoTypeName() const override;
        QString InfoTypePluralName() const override;
        QString TitleOfAll() const override;
        QString TitleOfDeleted() const override;
        QString TitleOfMyInfos() const override;
        int ImageIndex() const override { return 45; }
        int ImageIndexOfAll() const override { return 45; }
        int SelectedIndexOfAll() const override { return 45; }
        QString GotoShortCut() const override { return QStringLiteral("Ctrl+1"); }
        QString NewInfoShortCut() const override { return QStringLiteral("Shift+Ctrl+K"); }
        TGeneralViewSettingRec DefaultGeneralViewSetting() const override;
    };

    TStickyNote();
    ~TStickyNote() override;

    QString Content() const;
    void SetContent(const QString& AValue);
    bool ShowOnDesktop() const;
    void SetShowOnDesktop(bool AValue);
    // The column's text; a changed settings object is written into it first.
    QString Settings();
    void SetSettings(const QString& AValue);
    // Parsed from the column on first use; owned by the note.
    TStickyNoteSettings& SettingsObj();
    QString FormBounds();
    void SetFormBounds(const QString& AValue);
    TStickyNoteFormBounds& FormBoundsObj();
    bool AutoSize() { return FormBoundsObj().AutoSize(); }
    void SetAutoSize(bool AValue) { FormBoundsObj().SetAutoSize(AValue); }
    void FontAssignTo(TFont& AFont) { SettingsObj().FontAssignTo(AFont); }
    void SetFont(const TFont& AFont) { SettingsObj().SetFont(AFont); }
    // The window has never been placed: the desktop-note window code places it.
    bool NeedSetPosition() { return FormBoundsObj().Left() == TqxUtils::InvalidID; }

    // The first line of the trimmed text.
    QString GetName() const override;
    void SetNameAsCopy() override;
    void PrepareForSave() override;
    bool GetModified() const override;
    void SetModified(bool AValue) override;
    bool NeedsUpdateLastModificationTime() override { return FContentChanged; }

protected:
    void InitNew() override;
    void DataHolderScrolled() override;
    void RegisterFieldOnChanges() override;

private:
    void ContentChanged();
    void SettingsChanged();
    void FormBoundsChanged();
    // The object's text differs from that of an object parsed from its column (letter case aside).
    bool SettingsDiffer() const;
    bool FormBoundsDiffer() const;
    // The object's text into its column, with the column handlers quiet, where the two differ.
    void WriteBack(const QString& AFieldName, const QString& AText);
    void ResetState();

    // The auto-size state and the window size when the note was loaded or last saved.
    bool FOldIsAutoSize = false;
    QSize FOldSize;
    bool FContentChanged = false;
    std::unique_ptr<TStickyNoteSettings> FSettingsObj;
    std::unique_ptr<TStickyNoteFormBounds> FFormBoundsObj;
};

// Saves desktop notes: after the note's own row, the login user's row of V_UserStickyNote (the desktop flag, the
// appearance and the bounds) is updated, or inserted when the user has none yet, so one user's choices never reach
// another's. Registered for TStickyNote.
class TStickyNoteMapper : public TInfoObjectMapper {
public:
    // Only the bounds of the login user's row (the whole row when it is missing), in a transaction of its own and
    // with no broadcast, so a concurrent change of the text or the look is not overwritten and no window or page
    // reloads. A failure is rolled back and logged; the note keeps its stored position.
    void SaveFormBounds(TStickyNote& AStickyNote);
    // Through the mapper registered for TStickyNote.
    static void ExecuteSaveFormBounds(TStickyNote& AStickyNote);

protected:
    void DoUpdate(TDomainObject& AObject) override;

private:
    void InsertUserRow(TStickyNote& AStickyNote);
};

namespace TStickyNoteGateway {

// The notes the login user shows on the desktop: not deleted, desktop flag set (the user's own where it exists),
// and not another user's private note.
IDataSetSourcePtr FindShowOnDesktop(TqxDataSetType ADataSetType);

}  // namespace TStickyNoteGateway

// The transparency steps of desktop notes, as choice lists and menu items.
class TStickyNoteUtils {
public:
    // Cleared, then 0, 10 .. 90 per cent, each named in lower case with its value beside it.
    static void FillFormTransparencyList(QStringList& ANames, QList<int>& AValues);
    static int GetFormTransparency(const QList<int>& AValues, int AIndex);
    static int ItemIndexOfFormTransparency(const QList<int>& AValues, int AValue);
    // Removes and frees the menu's actions, then adds one checkable action per step, captioned by its name, the
    // value as its data; a click runs AOnClick with the value under the application's guard.
    static void AddFormTransparencyMenuItems(QMenu& AMenu, const std::function<void(int AValue)>& AOnClick);
    // "Opaque" for 0, else "<n>% Transparent" (the catalogue's capitals).
    static QString FormTransparencyName(int AValue);
};
