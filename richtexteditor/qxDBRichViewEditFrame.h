#pragma once
// TqxDBRichViewEditFrame: the editing surface that TqxDBRichViewEdit hosts, a base form embedded without border
// and never skinned. It holds the editor rveMain, the attachment list aeAttachments at its right, the main and
// "Advance" tool bars, the edit and read-only context menus and every action of the editor: editing, insertion
// (text files, pictures, dates, separators, tables, emoticons, links, attachments), character and paragraph
// formats, tables, find and replace, printing (TRVPrint, QtPrintSupport) and spelling (TqxAddictSpell). The tool
// bar follows the text at the caret. The control binds the editor to its field; the frame owns no data.

#include "qxBaseForm.h"
#include "qxGraphics.h"

#include <QFont>
#include <QPointer>
#include <QTextCharFormat>

class QActionGroup;
class QComboBox;
class QFontComboBox;
class QMenu;
class QToolBar;
class QToolButton;
class TCustomRichViewEdit;
class TLiveSpellHighlighter;
class TRVFindDialog;
class TqxDBAttachmentsEdit;
class TqxDBRichViewEdit;
class TqxImagePicker;

class TqxDBRichViewEditFrame : public TqxBaseForm {
    Q_OBJECT
public:
    explicit TqxDBRichViewEditFrame(TqxDBRichViewEdit* AOwner);
    ~TqxDBRichViewEditFrame() override;

    // A text style of the template: "Normal text", "Heading", "Subheading", "Keywords", "Jump 1", "Jump 2",
    // "Superscript", "Subscript".
    struct TTextStyle {
        QString Name;
        QFont Font;
        QColor Color;
        // Raised or lowered ("Superscript", "Subscript").
        QTextCharFormat::VerticalAlignment VAlign = QTextCharFormat::AlignNormal;
    };
    QList<TTextStyle> rvsTemplate;
    const TTextStyle* TemplateStyle(const QString& AName) const;

    void InitStyle();
    // The template's fonts take the name and size ("Superscript" and "Subscript" one point smaller); "Normal
    // text" and the two small styles also the colour.
    void SetDefaultFont(const QString& AFontName, int AFontSize, TColor AFontColor);
    void SetToolbarVisibleAndAdvancedEdit(bool AToolbarVisible, bool AAdvancedEdit);
    void SetToolbarVisible(bool AValue);
    void SetAdvancedEdit(bool AValue);
    bool GetToolbarVisible() const;
    bool AdvancedEdit() const { return FAdvancedEdit; }
    // Without the "Advance" tool bar the main one carries bullets, numbering and the two indents after the
    // alignments; with it, it does not.
    void UpdateMainToolbarIfNecessary();
    void SetAllowEditAttachment(bool AValue);
    bool GetAllowEditAttachment() const { return FAllowEditAttachment; }
    void SetLiveSpelling(bool AValue);
    bool LiveSpelling() const { return FLiveSpelling; }
    // The editor's read-only state; the context menu follows it.
    void SetReadOnly(bool AValue);

    // Each runs its action when it is enabled (the spell check always).
    void PageSetup();
    void Print();
    void PrintPreview();
    void SpellCheck();
    void CloseFindDialog();
    void CloseSpellCheckDialog();
    void UpdateScrollBars();

    bool AllowSkin() const override { return false; }

    // Conversions of the character format at the caret or of the selection, by the codes of the style
    // conversions (0 strike-out, 1 bold, 2 italic, 3 underline as FFontStyles; 4 font name, 5 the font dialog's
    // font, 6 size, 7 colour, 8 background colour), and of the paragraphs (1 alignment, 2 indent + 20 up to 200,
    // 3 indent - 20 down to 0).
    void ApplyTextStyleConversion(int ACode);
    void ApplyParaStyleConversion(int ACode);

    // The insertions; a file that does not read shows the warning and leaves the document as it was.
    bool InsertTextFile(const QString& AFile);
    bool InsertPicture(const QString& AFile);
    // Nothing when either count is 0.
    void InsertTable(int ARows, int ACols);
    void InsertFace(int AIndex);
    void InsertHyperlink(const QString& AText, const QString& ATarget);
    // A link of the document was clicked: opened through TShellUtils::OpenURL.
    void OpenLink(const QString& ATarget);
    // The menu a right-click at the point opens: the read-only menu, the edit menu, or the spelling suggestions
    // of the misspelled word there (a menu made for the click; the caller frees it after it ran).
    QMenu* ContextMenuAt(const QPoint& APos, bool& AMadeForTheClick);

    // The caret's style moved: the tool bar follows.
    void CurrentTextStyleChanged();
    // A document was loaded (the control applied the defaults to an empty one): live spelling starts.
    void DocumentLoaded();

    TCustomRichViewEdit* rveMain;
    TqxDBAttachmentsEdit* aeAttachments;
    QToolBar* tbMain;
    QToolBar* tbAdvance;
    QMenu* pmEdit;
    QMenu* pmReadOnly;
    QFontComboBox* cbFontName;
    QComboBox* cbFontSize;
    QToolButton* btnFontColor;
    QToolButton* btnBackColor;
    QToolButton* btnFace;
    TqxImagePicker* FacePicker;
    TLiveSpellHighlighter* FHighlighter;

    QAction *actEditUndo, *actEditRedo, *actEditCut, *actEditCopy, *actEditPaste, *rvActionPasteSpecial, *actEditDelete,
        *actEditSelectAll, *rvActionFind, *rvActionFindNext, *rvActionReplace;
    QAction *actInsTextFromFile, *actInsPicture, *actInsDateTime, *actInsDate, *actInsTime, *actInsSeparator,
        *rvActionInsertHyperlink, *actInsAttachment, *actInsLinkToFile, *actInsFace;
    QAction *actFmtFont, *actFmtBold, *actFmtItalic, *actFmtUnderline, *actFmtStrikeout, *actFmtSuperscript,
        *actFmtSubscript, *actFmtGrowFontByOnePt, *actFmtShrinkFontByOnePt, *actFmtFontColor, *actFmtBackColor,
        *actFmtAutoFontColor, *actFmtTransparentBackColor, *actFmtMoreFontColor, *actFmtMoreBackColor;
    QAction *actFmtParaAlignLeft, *actFmtParaAlignCenter, *actFmtParaAlignRight, *actFmtParaAlignJustify,
        *actFmtParaIncIndent, *actFmtParaDecIndent, *rvActionParaBullets, *rvActionParaNumbering, *rvActionParaList,
        *rvActionParagraph, *rvActionParaColor, *rvActionBackground;
    QAction *actTabInsertTable, *rvActionTableInsertRowsAbove, *rvActionTableInsertRowsBelow,
        *rvActionTableInsertColLeft, *rvActionTableInsertColRight, *rvActionTableDeleteRows, *rvActionTableDeleteCols,
        *rvActionTableMergeCells, *rvActionTableSplitCells, *rvActionTableSelectTable, *rvActionTableSelectRows,
        *rvActionTableSelectCols, *rvActionTableSelectCell, *rvActionTableCellVAlignTop, *rvActionTableCellVAlignMiddle,
        *rvActionTableCellVAlignBottom, *rvActionTableCellVAlignDefault, *rvActionTableProperties,
        *rvActionItemProperties;
    QAction *rvActionPageSetup, *rvActionPrintPreview, *rvActionPrint, *rvActionAddictSpell3;

protected:
    bool PrivateMessage(TqxMessageEvent& AMessage) override;
    void changeEvent(QEvent* AEvent) override;

private:
    struct TFontStyles {
        bool Bold = false;
        bool Italic = false;
        bool Underline = false;
        bool StrikeOut = false;
    };

    void CreateActions();
    void CreateToolbars();
    void CreateMenus();
    QToolButton* ColorButton(const char* AName, QAction* AAction, QAction* ANoneAction, QAction* AMoreAction,
                             bool AFont);
    void UpdateActions();
    void UpdateColorButtons();
    void ApplyBiDiMode();
    void ApplyBorderColor();
    void StartSpellCheck();
    void FontNameChosen();
    void FontSizeChosen();
    void ToggleSuperSubscript(const QString& AStyleName);
    void ToggleList(int AStyle);
    void ShowParagraphDialog();
    void ShowBackgroundDialog();
    void ShowTableSizeDialog();
    void ShowHyperlinkDialog();
    void ShowFindDialog(bool AReplace);
    void PasteSpecial();
    void ShowTableProperties();
    void ShowItemProperties();
    void SplitCells();
    void SelectInTable(int AWhat);
    void SetCellVAlign(QTextCharFormat::VerticalAlignment AAlign);
    void TableChange(int AWhat);
    void ShowContextMenu(const QPoint& APos);
    bool PrinterReady();
    void ApplyLiveSpelling();

    TqxDBRichViewEdit* FOwnerControl;
    int FAlignment = 0;  // TRVAlignment at the caret
    TFontStyles FFontStyles;
    bool FStyleUpdating = false;
    QString FFontName;
    int FFontSize = 10;
    QColor FFontColor;      // invalid: none (Auto)
    QColor FFontBackColor;  // invalid: none (Transparent)
    TFont FDialogFont;
    bool FIgnoreChanges = false;
    bool FAdvancedEdit = false;
    bool FLiveSpelling = true;
    bool FAllowEditAttachment = true;
    bool FListsInMain = false;
    QPointer<TRVFindDialog> FFindDialog;
    QAction* FPrintButton = nullptr;
    QAction* FPreviewButton = nullptr;
    QList<QAction*> FMainListItems;
};
