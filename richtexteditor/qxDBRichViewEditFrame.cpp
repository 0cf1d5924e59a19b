/*
 * Builds and drives a rich-text editing surface: a QTextEdit-based editor with two tool bars,
 * context menus and an attachment list that share one set of actions. A character format command
 * usually stores the wanted value in a member such as FFontStyles or FFontColor, then calls
 * ApplyTextStyleConversion with the code of that value; paragraph alignment and indent go through
 * ApplyParaStyleConversion. Caret and format signals run the other way: CurrentTextStyleChanged
 * copies the caret's format into the controls and ends in UpdateActions, which sets what is
 * enabled. FIgnoreChanges and FStyleUpdating keep the two directions from feeding each other.
 */
#include "qxDBRichViewEditFrame.h"

#include "RichTextEditorLog.h"
#include "DialogFactory.h"
#include "MsgBoxUtils.h"
#include "qxAccessibility.h"
#include "qxAddictSpell.h"
#include "qxDBAttachmentsEdit.h"
#include "qxDBRichViewEdit.h"
#include "qxForms.h"
#include "qxHunspell.h"
#include "qxImageList.h"
#include "qxImagePicker.h"
#include "qxImagesForm.h"
#include "qxIniFile.h"
#include "qxLanguageEnvironment.h"
#include "qxLiveSpelling.h"
#include "qxMessages.h"
#include "qxPanels.h"
#include "qxRSStore.h"
#include "qxRVDialogs.h"
#include "qxRVPrint.h"
#include "qxRichEditIcons.h"
#include "qxRichView.h"
#include "qxRichViewUtils.h"
#include "qxShellUtils.h"
#include "UIUtils.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMimeDatabase>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <algorithm>

namespace {

// Suggestions for the size box only: the box is editable, so FontSizeChosen also takes whole sizes
// that are not listed here.
const char* const FontSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                 "20", "22", "24", "26", "28", "36", "48", "72"};

// The colours of the drop-downs, eight to a row.
// clang-format off
const QRgb PickerColors[] = {
    0x000000, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333399, 0x333333,
    0x800000, 0xFF6600, 0x808000, 0x008000, 0x008080, 0x0000FF, 0x666699, 0x808080,
    0xFF0000, 0xFF9900, 0x99CC00, 0x339966, 0x33CCCC, 0x3366FF, 0x800080, 0x969696,
    0xFF00FF, 0xFFCC00, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x00CCFF, 0x993366, 0xC0C0C0,
    0xFF99CC, 0xFFCC99, 0xFFFF99, 0xCCFFCC, 0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF,
};
// clang-format on

// A grid of colour cells for a drop-down; picking one reports it.
class TColorPicker : public QWidget {
public:
    // The callback is copied into the handler of each cell, so it must capture only what outlives
    // the picker. It runs inside Application::Guarded here, and callers need not wrap it again.
    TColorPicker(QWidget* AParent, std::function<void(const QColor&)> APicked) : QWidget(AParent)
    {
        auto* grid = new QGridLayout(this);
        grid->setSpacing(2);
        grid->setContentsMargins(4, 4, 4, 4);
        int i = 0;
        for (QRgb rgb : PickerColors) {
            auto* cell = new QToolButton(this);
            cell->setFixedSize(18, 18);
            cell->setAutoRaise(true);
            QPixmap swatch(12, 12);
            // QColor built from a QRgb ignores the alpha byte, so table values written without one
            // still give opaque colours.
            swatch.fill(QColor(rgb));
            cell->setIcon(swatch);
            cell->setToolTip(QColor(rgb).name());
            // A copy made for this cell: the handler runs long after the loop variable is gone.
            const QColor color(rgb);
            connect(cell, &QToolButton::clicked, this,
                    [APicked, color] { Application::Guarded([&] { APicked(color); }); });
            // The index fills the grid row by row: entry 13 goes to row 13 / 8 = 1, column 13 % 8
            // = 5. The 40 colours make five full rows.
            grid->addWidget(cell, i / 8, i % 8);
            ++i;
        }
    }
};

// Every block the cursor's selection touches (the caret's block without one).
template <class F>
void ForEachBlock(const QTextCursor& ACursor, F ACode)
{
    // Both ends are looked up by position, so the order in which the user dragged does not matter.
    // A selection that ends at the very start of a block includes that block, since findBlock
    // returns the block holding the end position.
    QTextBlock block = ACursor.document()->findBlock(ACursor.selectionStart());
    const QTextBlock last = ACursor.document()->findBlock(ACursor.selectionEnd());
    while (block.isValid()) {
        ACode(block);
        // The comparison comes after the call, so the last block is handled too and a caret
        // without a selection gives exactly one call. The isValid test of the loop ends the walk
        // at the end of the document.
        if (block == last)
            break;
        block = block.next();
    }
}

// The cells a table selection covers, or the caret's cell.
struct TCellRange {
    // Row and column indexes count from 0; Rows and Cols are counts, so the range ends before
    // FirstRow + Rows and FirstCol + Cols.
    int FirstRow;
    int Rows;
    int FirstCol;
    int Cols;
};

// The caret must be inside ATable. The range starts as one row and one column at the caret's cell,
// even when that cell is merged over several.
TCellRange SelectedCells(const QTextCursor& ACursor, QTextTable& ATable)
{
    const QTextTableCell cell = ATable.cellAt(ACursor);
    TCellRange range{cell.row(), 1, cell.column(), 1};
    // Qt reports a complex selection only when whole table cells are selected. Without one,
    // selectedTableCells would overwrite the caret's cell with -1 values, so it is asked only in
    // this case.
    if (ACursor.hasComplexSelection())
        ACursor.selectedTableCells(&range.FirstRow, &range.Rows, &range.FirstCol, &range.Cols);
    return range;
}

// Keeps the editor's chosen picture bytes when they are PNG or JPEG, else turns them into PNG.
QString PictureDataUrl(const QByteArray& ABytes, const QImage& AImage)
{
    // The type is found from the content, not from a file name, so a JPEG saved with a wrong
    // extension is still recognised and keeps its original bytes. Other formats are encoded again
    // from the decoded image.
    const QString mime = QMimeDatabase().mimeTypeForData(ABytes).name();
    if (mime == QLatin1String("image/png") || mime == QLatin1String("image/jpeg"))
        return TRichViewDocument::DataUrl(ABytes, mime);
    return TRichViewDocument::PngDataUrl(AImage);
}

// A Middle-East system asks the ini file beside the program ("<program>.ini", section "General", "BiDiMode":
// 1 right to left). Only read; the program folder may be read-only.
bool RightToLeftWanted()
{
    // On a system with left-to-right text the answer is no before the ini file is looked for, so
    // the setting has no effect there.
    if (QLocale::system().textDirection() != Qt::RightToLeft)
        return false;
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString ini =
        TqxLanguageEnvironment::Current().ProgramDir() + QLatin1Char('/') + program + QLatin1String(".ini");
    if (!QFileInfo::exists(ini))
        return false;
    // A missing value reads as 0 and so means left to right; only the value 1 turns the direction.
    return TqxIniFile(ini).ReadInteger(QStringLiteral("General"), QStringLiteral("BiDiMode"), 0) == 1;
}

}  // namespace

// The order of construction matters. The editor and the attachment list come before CreateActions,
// because the action handlers take the editor's pointer by value there; the tool bars and menus
// then place the finished actions. Signals are connected once the controls they refresh exist, and
// the closing CurrentTextStyleChanged brings those controls in line with the empty document.
TqxDBRichViewEditFrame::TqxDBRichViewEditFrame(TqxDBRichViewEdit* AOwner) : TqxBaseForm(AOwner), FOwnerControl(AOwner)
{
    setObjectName(QStringLiteral("qxDBRichViewEditFrame"));
    // The base class is a form; the plain widget flag makes this one a child embedded in its owner
    // instead of a window of its own.
    setWindowFlags(Qt::Widget);
    TRichViewUtils::InitRichViewActions();

    const QFont arial(QStringLiteral("Arial"), 10);
    const auto style = [&](const char* AName, bool ABold, bool AItalic, bool AUnderline, QColor AColor,
                           QTextCharFormat::VerticalAlignment AVAlign = QTextCharFormat::AlignNormal) {
        // Each style starts from a copy of the 10 point Arial font. Raised and lowered styles get
        // 9 points, one less than the others, and SetDefaultFont keeps that difference.
        QFont font = arial;
        font.setBold(ABold);
        font.setItalic(AItalic);
        font.setUnderline(AUnderline);
        if (AVAlign != QTextCharFormat::AlignNormal)
            font.setPointSize(9);
        return TTextStyle{QString::fromLatin1(AName), font, AColor, AVAlign};
    };
    // Entry 0 must stay the normal text: SetDefaultFont and the paste hook reach it by index. The
    // other code finds styles by name, so "Jump 1", "Superscript" and "Subscript" must keep their
    // names, because the callers use the pointer from TemplateStyle without a null check.
    rvsTemplate = {style("Normal text", false, false, false, QColor()),
                   style("Heading", true, false, false, Qt::blue),
                   style("Subheading", true, false, false, QColor(0, 0, 0x80)),
                   style("Keywords", false, true, false, QColor(0x80, 0, 0)),
                   style("Jump 1", false, false, true, Qt::darkGreen),
                   style("Jump 2", false, false, true, Qt::darkGreen),
                   style("Superscript", false, false, false, QColor(), QTextCharFormat::AlignSuperScript),
                   style("Subscript", false, false, false, QColor(), QTextCharFormat::AlignSubScript)};
    FDialogFont.Font = arial;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tbMain = new QToolBar(QStringLiteral("Main"), this);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbAdvance = new QToolBar(QStringLiteral("Advance"), this);
    tbAdvance->setObjectName(QStringLiteral("tbAdvance"));
    // The bars are fixed in place and have no context menu of their own, so the user cannot drag
    // them away or hide them by hand; visibility is left to SetToolbarVisibleAndAdvancedEdit.
    for (QToolBar* bar : {tbMain, tbAdvance}) {
        bar->setIconSize(QSize(16, 16));
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setContextMenuPolicy(Qt::PreventContextMenu);
        layout->addWidget(bar);
    }
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(2);
    rveMain = new TCustomRichViewEdit(this);
    // ApplyBorderColor selects the editor in its style sheet by this object name, so the two must
    // change together.
    rveMain->setObjectName(QStringLiteral("rveMain"));
    rveMain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rveMain->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The custom policy makes the editor emit customContextMenuRequested, which leads to
    // ShowContextMenu, instead of opening Qt's standard menu.
    rveMain->setContextMenuPolicy(Qt::CustomContextMenu);
    rveMain->document()->setIndentWidth(24);
    rveMain->document()->setDefaultFont(arial);
    rveMain->setFrameShape(QFrame::StyledPanel);
    // The editor's border in the skin's office colours, set again when the skin changes.
    ApplyBorderColor();
    aeAttachments = new TqxDBAttachmentsEdit(this);
    aeAttachments->setObjectName(QStringLiteral("aeAttachments"));
    aeAttachments->setFixedWidth(130);
    // The stretch factor gives the editor the remaining width; the attachment list keeps its fixed
    // 130 pixels.
    body->addWidget(rveMain, 1);
    body->addWidget(aeAttachments);
    layout->addLayout(body, 1);

    CreateActions();
    CreateToolbars();
    CreateMenus();

    // The highlighter works on the editor's QTextDocument and asks the control panel whether a
    // word is accepted. It is switched on or off by ApplyLiveSpelling, never directly.
    FHighlighter = new TLiveSpellHighlighter(rveMain->document(), TRVAControlPanel::Sole().AcceptsWord);
    // The spell checker is shared, so a change of its options or words reaches each frame through
    // this signal. The switch is set first and the text checked again afterwards, so marks follow
    // both the new options and newly accepted words.
    connect(&TqxAddictSpell::Sole(), &TqxAddictSpell::SpellingChanged, this, [this] {
        Application::Guarded([this] {
            ApplyLiveSpelling();
            FHighlighter->rehighlight();
        });
    });
    // The signal carries the control that was checked. The comparison keeps a check of some other
    // control from writing this frame's record; a match stores the corrected text at once.
    connect(&TqxAddictSpell::Sole(), &TqxAddictSpell::AfterChange, this, [this](QWidget* AControl) {
        if (AControl == rveMain && FOwnerControl)
            Application::Guarded([this] { FOwnerControl->UpdateRecord(); });
    });

    // The control panel is shared by the frames, so the default font for pasted HTML is set just
    // before each paste. Setting it once would leave the font of whichever frame set it last.
    rveMain->BeforePaste = [this] { TRVAControlPanel::Sole().HtmlDefaultFontName = rvsTemplate[0].Font.family(); };
    connect(rveMain, &QTextEdit::currentCharFormatChanged, this,
            [this] { Application::Guarded([this] { CurrentTextStyleChanged(); }); });
    // Moving the caret can change the paragraph's alignment or list while the character format
    // stays the same, so the format signal alone would leave those buttons out of date.
    connect(rveMain, &QTextEdit::cursorPositionChanged, this,
            [this] { Application::Guarded([this] { CurrentTextStyleChanged(); }); });
    connect(rveMain, &QTextEdit::selectionChanged, this, [this] { Application::Guarded([this] { UpdateActions(); }); });
    connect(rveMain->document(), &QTextDocument::undoAvailable, this, [this] { UpdateActions(); });
    // What can be pasted changes when another program fills the clipboard, without any signal from
    // the editor; this keeps the paste action right.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateActions(); });
    connect(rveMain->document(), &QTextDocument::redoAvailable, this, [this] { UpdateActions(); });
    connect(rveMain, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& APos) { Application::Guarded([&] { ShowContextMenu(APos); }); });
    connect(rveMain, &TCustomRichViewEdit::JumpClicked, this,
            [this](const QString& ATarget) { Application::Guarded([&] { OpenLink(ATarget); }); });

    ApplyBiDiMode();
    // Without a printer the two tool bar buttons disappear, while the menu items stay and lead to
    // the message in PrinterReady.
    if (!TRVPrint::PrinterInstalled()) {
        FPrintButton->setVisible(false);
        FPreviewButton->setVisible(false);
    }
    // Starts with the main bar shown and the second one hidden, which also moves the list and
    // indent buttons into the main bar.
    SetToolbarVisibleAndAdvancedEdit(true, false);
    CurrentTextStyleChanged();
}

// Both the find dialog and a running spell check work on rveMain. They are ended here, while the
// editor still exists: child widgets are destroyed only after this body has run.
TqxDBRichViewEditFrame::~TqxDBRichViewEditFrame()
{
    CloseFindDialog();
    CloseSpellCheckDialog();
}

// The name is compared without regard to case; an unknown name gives null. The pointer refers into
// rvsTemplate, so it holds only until that list is assigned again or resized.
const TqxDBRichViewEditFrame::TTextStyle* TqxDBRichViewEditFrame::TemplateStyle(const QString& AName) const
{
    for (const TTextStyle& s : rvsTemplate)
        if (s.Name.compare(AName, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// Makes the actions that the tool bars, the menus and the shortcuts share, so enabling, checking
// or hiding one shows in each place it appears. It must run after the editor and attachment list
// are made and before CreateToolbars and CreateMenus, which take the action pointers as they are
// at that moment.
void TqxDBRichViewEditFrame::CreateActions()
{
    // AField is a reference to the member that will hold the action. The arguments of a call,
    // AWork among them, are built before the member is filled, so a handler that needs its own
    // action must look it up when it runs.
    const auto act = [this](QAction*& AField, const char* AName, const QString& ACaption, const QKeySequence& AKey,
                            const char* AIcon, std::function<void()> AWork, bool ACheckable = false) {
        AField = new QAction(ACaption, this);
        AField->setObjectName(QLatin1String(AName));
        if (!AKey.isEmpty())
            AField->setShortcut(AKey);
        if (AIcon)
            AField->setIcon(TRichEditIcons::Icon(QLatin1String(AIcon)));
        AField->setCheckable(ACheckable);
        // The handler is connected to triggered, which fires for the user's clicks and shortcuts
        // but not for setChecked. CurrentTextStyleChanged can therefore set the check marks
        // without starting the commands.
        connect(AField, &QAction::triggered, this, [AWork] { Application::Guarded(AWork); });
        // Adding the action to the frame itself makes its shortcut work while a tool bar is hidden
        // and for actions that appear only in a menu. It also lets the loop at the end of this
        // method reach it through actions().
        addAction(AField);
    };
    TCustomRichViewEdit* e = rveMain;
    act(actEditUndo, "actEditUndo", QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), "undo",
        [e] { e->undo(); });
    act(actEditRedo, "actEditRedo", QStringLiteral("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y), "redo",
        [e] { e->redo(); });
    act(actEditCut, "actEditCut", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X), "cut", [e] { e->cut(); });
    act(actEditCopy, "actEditCopy", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), "copy",
        [e] { e->copy(); });
    act(actEditPaste, "actEditPaste", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), "paste",
        [e] { e->paste(); });
    act(rvActionPasteSpecial, "rvActionPasteSpecial", QStringLiteral("Paste Special..."), {}, nullptr,
        [this] { PasteSpecial(); });
    // Removes the selection and nothing else. UpdateActions disables the action when nothing is
    // selected, and a disabled action does not take its shortcut, so the Delete key then reaches
    // the editor and removes the next character as usual.
    act(actEditDelete, "actEditDelete", QStringLiteral("&Delete"), QKeySequence(Qt::Key_Delete), "delete", [e] {
        QTextCursor c = e->textCursor();
        c.removeSelectedText();
        e->setTextCursor(c);
    });
    act(actEditSelectAll, "actEditSelectAll", QStringLiteral("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_A),
        "select-all", [e] { e->selectAll(); });
    act(rvActionFind, "rvActionFind", QStringLiteral("&Find..."), QKeySequence(Qt::CTRL | Qt::Key_F), "find",
        [this] { ShowFindDialog(false); });
    // Repeats the last search with its text and flags, without a dialog. Before the first search
    // there is no text, so the find dialog opens instead.
    act(rvActionFindNext, "rvActionFindNext", QStringLiteral("Find &Next"), QKeySequence(Qt::Key_F3), nullptr, [this] {
        if (TRVFindDialog::LastText().isEmpty())
            ShowFindDialog(false);
        else
            TRVFindDialog::FindNext(*rveMain, TRVFindDialog::LastText(), TRVFindDialog::LastFlags(), false);
    });
    act(rvActionReplace, "rvActionReplace", QStringLiteral("&Replace..."), QKeySequence(Qt::CTRL | Qt::Key_H),
        "replace", [this] { ShowFindDialog(true); });

    act(actInsTextFromFile, "actInsTextFromFile", QStringLiteral("Text from &File..."), {}, "text-file", [this] {
        auto dialog = TDialogFactory::CreateOpenRichViewSupportedFileDialog(this, QString());
        if (dialog->Execute())
            InsertTextFile(dialog->FileName);
    });
    act(actInsPicture, "actInsPicture", QStringLiteral("&Picture..."), {}, "picture", [this] {
        auto dialog = TDialogFactory::CreateOpenPictureDialog(this, QString());
        if (!dialog->Execute())
            return;
        rveMain->setFocus();
        InsertPicture(dialog->FileName);
    });
    // The changed cursor is a copy, so it is set back into the editor to move the visible caret
    // behind the inserted text. Inserting replaces a selection.
    const auto insertText = [e](const QString& AText) {
        QTextCursor c = e->textCursor();
        c.insertText(AText);
        e->setTextCursor(c);
    };
    act(actInsDateTime, "actInsDateTime", QStringLiteral("Date and T&ime"), {}, "date-time", [insertText] {
        const QLocale locale;
        insertText(locale.toString(QDate::currentDate(), QLocale::LongFormat) + QLatin1Char(' ') +
                   locale.toString(QTime::currentTime(), QLocale::LongFormat));
    });
    act(actInsDate, "actInsDate", QStringLiteral("&Date"), {}, nullptr,
        [insertText] { insertText(QLocale().toString(QDate::currentDate(), QLocale::LongFormat)); });
    act(actInsTime, "actInsTime", QStringLiteral("&Time"), {}, nullptr,
        [insertText] { insertText(QLocale().toString(QTime::currentTime(), QLocale::LongFormat)); });
    act(actInsSeparator, "actInsSeparator", QStringLiteral("&Separator"), {}, "separator", [e] {
        QTextCursor c = e->textCursor();
        c.insertHtml(QStringLiteral("<hr/>"));
        e->setTextCursor(c);
    });
    act(rvActionInsertHyperlink, "rvActionInsertHyperlink", QStringLiteral("&Hypertext Link..."),
        QKeySequence(Qt::CTRL | Qt::Key_K), "hyperlink", [this] { ShowHyperlinkDialog(); });
    act(actInsAttachment, "actInsAttachment", QStringLiteral("&Attachment..."), {}, "attachment",
        [this] { aeAttachments->Add(); });
    act(actInsLinkToFile, "actInsLinkToFile", QStringLiteral("File &Link..."), {}, "file-link",
        [this] { aeAttachments->AddLink(); });
    // The picker is read when the action runs, not now: CreateToolbars makes it after this method
    // has finished.
    act(actInsFace, "actInsFace", QStringLiteral("Emotions"), {}, nullptr,
        [this] { InsertFace(FacePicker->SelImageIndex()); });

    act(actFmtFont, "actFmtFont", QStringLiteral("&Font..."), {}, nullptr, [this] {
        TqxFontDialog dialog(this);
        // The dialog starts from the caret's format. Text without a colour of its own is shown as
        // clWindowText, and ApplyTextStyleConversion(5) turns that value back into "no colour", so
        // confirming the dialog unchanged does not fix a colour in the text.
        const QTextCharFormat format = rveMain->currentCharFormat();
        dialog.Font.Font = format.font();
        dialog.Font.Color = format.hasProperty(QTextFormat::ForegroundBrush)
                                ? QColorToColor(format.foreground().color())
                                : clWindowText;
        if (!dialog.Execute())
            return;
        FDialogFont = dialog.Font;
        ApplyTextStyleConversion(5);
    });
    // Returns a handler that copies the button's state into one flag of FFontStyles and applies
    // that flag's code. It takes the address of the action member because the action does not
    // exist yet when this call is evaluated; the pointer is followed at the click. Qt has already
    // toggled the action by then, so isChecked is the wanted state.
    const auto fontStyle = [this](bool TFontStyles::*AMember, int ACode, QAction** AAction) {
        return [this, AMember, ACode, AAction] {
            FFontStyles.*AMember = (*AAction)->isChecked();
            ApplyTextStyleConversion(ACode);
        };
    };
    act(actFmtBold, "actFmtBold", QStringLiteral("&Bold"), QKeySequence(Qt::CTRL | Qt::Key_B), "bold",
        fontStyle(&TFontStyles::Bold, 1, &actFmtBold), true);
    act(actFmtItalic, "actFmtItalic", QStringLiteral("&Italic"), QKeySequence(Qt::CTRL | Qt::Key_I), "italic",
        fontStyle(&TFontStyles::Italic, 2, &actFmtItalic), true);
    act(actFmtUnderline, "actFmtUnderline", QStringLiteral("&Underline"), QKeySequence(Qt::CTRL | Qt::Key_U),
        "underline", fontStyle(&TFontStyles::Underline, 3, &actFmtUnderline), true);
    act(actFmtStrikeout, "actFmtStrikeout", QStringLiteral("&Strikeout"), {}, "strikeout",
        fontStyle(&TFontStyles::StrikeOut, 0, &actFmtStrikeout), true);
    act(
        actFmtSuperscript, "actFmtSuperscript", QStringLiteral("Sup&erscript"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal), "superscript",
        [this] { ToggleSuperSubscript(QStringLiteral("Superscript")); }, true);
    act(
        actFmtSubscript, "actFmtSubscript", QStringLiteral("Subs&cript"), QKeySequence(Qt::CTRL | Qt::Key_Equal),
        "subscript", [this] { ToggleSuperSubscript(QStringLiteral("Subscript")); }, true);
    const auto grow = [this](int ADelta) {
        return [this, ADelta] {
            // Adding 0.5 before the cut to int rounds to the nearest point: 10.5 becomes 11, and
            // growing gives 12. The result is held between 1 and 1638, so shrinking 1 point text
            // leaves it at 1.
            FFontSize = std::clamp(int(rveMain->currentCharFormat().font().pointSizeF() + 0.5) + ADelta, 1, 1638);
            ApplyTextStyleConversion(6);
        };
    };
    act(actFmtGrowFontByOnePt, "actFmtGrowFontByOnePt", QStringLiteral("&Grow Font by One Point"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Period), "grow-font", grow(1));
    act(actFmtShrinkFontByOnePt, "actFmtShrinkFontByOnePt", QStringLiteral("S&hrink Font by One Point"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Comma), "shrink-font", grow(-1));
    // The face of the split button applies the colour held in FFontColor again. That is the last
    // one picked, or the caret's colour if the drop-down was opened in between.
    act(actFmtFontColor, "actFmtFontColor", QStringLiteral("Font Color"), {}, nullptr,
        [this] { ApplyTextStyleConversion(7); });
    act(actFmtBackColor, "actFmtBackColor", QStringLiteral("Background Color"), {}, nullptr,
        [this] { ApplyTextStyleConversion(8); });
    act(
        actFmtAutoFontColor, "actFmtAutoFontColor", QStringLiteral("Auto"), {}, nullptr,
        [this] {
            // An invalid QColor stands for "automatic", which ApplyTextStyleConversion answers by
            // removing the text colour.
            FFontColor = QColor();
            // Clicking a checkable action toggles it, so a second click on "Auto" would uncheck
            // it. This call sets the mark again from the colour.
            UpdateColorButtons();
            ApplyTextStyleConversion(7);
        },
        true);
    act(
        actFmtTransparentBackColor, "actFmtTransparentBackColor", QStringLiteral("Transparent"), {}, nullptr,
        [this] {
            // The same convention as for the text colour: an invalid colour means no background,
            // and code 8 then removes the property.
            FFontBackColor = QColor();
            UpdateColorButtons();
            ApplyTextStyleConversion(8);
        },
        true);
    const auto moreColors = [this](bool AFont) {
        return [this, AFont] {
            TqxColorDialog dialog(this);
            const QColor current = AFont ? FFontColor : FFontBackColor;
            // The dialog cannot show "no colour", so it opens on black for text and white for the
            // background. Cancelling leaves the stored colour as it was.
            dialog.Color = current.isValid() ? QColorToColor(current) : (AFont ? clBlack : clWhite);
            if (!dialog.Execute())
                return;
            (AFont ? FFontColor : FFontBackColor) = ColorToQColor(dialog.Color);
            UpdateColorButtons();
            ApplyTextStyleConversion(AFont ? 7 : 8);
        };
    };
    act(actFmtMoreFontColor, "actFmtMoreFontColor", QStringLiteral("More Colors..."), {}, nullptr, moreColors(true));
    act(actFmtMoreBackColor, "actFmtMoreBackColor", QStringLiteral("More Colors..."), {}, nullptr, moreColors(false));

    // An action group is exclusive by default, so checking one alignment unchecks the other three.
    // CurrentTextStyleChanged relies on this and checks only the one that applies.
    auto* alignments = new QActionGroup(this);
    const auto align = [this](int AValue) {
        return [this, AValue] {
            FAlignment = AValue;
            ApplyParaStyleConversion(1);
        };
    };
    act(actFmtParaAlignLeft, "actFmtParaAlignLeft", QStringLiteral("Align &Left"), QKeySequence(Qt::CTRL | Qt::Key_L),
        "align-left", align(rvaLeft), true);
    act(actFmtParaAlignCenter, "actFmtParaAlignCenter", QStringLiteral("&Center"), QKeySequence(Qt::CTRL | Qt::Key_E),
        "align-center", align(rvaCenter), true);
    act(actFmtParaAlignRight, "actFmtParaAlignRight", QStringLiteral("Align &Right"),
        QKeySequence(Qt::CTRL | Qt::Key_R), "align-right", align(rvaRight), true);
    act(actFmtParaAlignJustify, "actFmtParaAlignJustify", QStringLiteral("&Justify"),
        QKeySequence(Qt::CTRL | Qt::Key_J), "align-justify", align(rvaJustify), true);
    for (QAction* a : {actFmtParaAlignLeft, actFmtParaAlignCenter, actFmtParaAlignRight, actFmtParaAlignJustify})
        alignments->addAction(a);
    act(actFmtParaIncIndent, "actFmtParaIncIndent", QStringLiteral("&Increase Indent"),
        QKeySequence(Qt::CTRL | Qt::Key_Tab), "indent-more", [this] { ApplyParaStyleConversion(2); });
    act(actFmtParaDecIndent, "actFmtParaDecIndent", QStringLiteral("&Decrease Indent"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), "indent-less", [this] { ApplyParaStyleConversion(3); });
    act(
        rvActionParaBullets, "rvActionParaBullets", QStringLiteral("&Bullets"), {}, "bullets",
        [this] { ToggleList(QTextListFormat::ListDisc); }, true);
    act(
        rvActionParaNumbering, "rvActionParaNumbering", QStringLiteral("&Numbering"), {}, "numbering",
        [this] { ToggleList(QTextListFormat::ListDecimal); }, true);
    act(rvActionParaList, "rvActionParaList", QStringLiteral("B&ullets and Numbering..."), {}, nullptr, [this] {
        QTextList* list = rveMain->textCursor().currentList();
        // Qt's list styles for bullets and numbers are negative numbers (ListDisc is -1), which
        // leaves 0 free to mean "no list" in both directions of this dialog.
        int style = list ? int(list->format().style()) : 0;
        if (!TRVListForm::Execute(this, style))
            return;
        QTextCursor c = rveMain->textCursor();
        if (style == 0) {
            if (QTextList* l = c.currentList())
                ForEachBlock(c, [l](const QTextBlock& ABlock) { l->remove(ABlock); });
            // Leaving a list does not bring the paragraph back to the margin, so the indent is
            // cleared as well. The format is read after the removal; an earlier copy would still
            // carry the link to the list.
            QTextBlockFormat plain = c.blockFormat();
            plain.setIndent(0);
            c.setBlockFormat(plain);
        } else {
            QTextListFormat format;
            format.setStyle(QTextListFormat::Style(style));
            format.setIndent(1);
            c.createList(format);
        }
    });
    act(rvActionParagraph, "rvActionParagraph", QStringLiteral("&Paragraph..."), {}, "paragraph",
        [this] { ShowParagraphDialog(); });
    act(rvActionParaColor, "rvActionParaColor", QStringLiteral("Paragraph B&ackground Color..."), {}, nullptr, [this] {
        TqxColorDialog dialog(this);
        const QBrush current = rveMain->textCursor().blockFormat().background();
        // A paragraph without a background has no brush, and the colour of such a brush says
        // nothing useful, so the dialog opens on white.
        dialog.Color = current.style() == Qt::NoBrush ? clWhite : QColorToColor(current.color());
        if (!dialog.Execute())
            return;
        QTextBlockFormat format;
        format.setBackground(ColorToQColor(dialog.Color));
        // Merging a format that holds nothing but the background changes that one property in the
        // selected paragraphs and keeps their alignment, margins and lists.
        rveMain->textCursor().mergeBlockFormat(format);
    });
    act(rvActionBackground, "rvActionBackground", QStringLiteral("&Background..."), {}, "background",
        [this] { ShowBackgroundDialog(); });

    act(actTabInsertTable, "actTabInsertTable", QStringLiteral("&Insert Table..."), {}, "table",
        [this] { ShowTableSizeDialog(); });
    // The numbers passed to TableChange choose the operation: 0 and 1 insert a row above or below,
    // 2 and 3 a column left or right, 4 and 5 delete rows or columns, 6 merges. They must match
    // the switch in that method.
    act(rvActionTableInsertRowsAbove, "rvActionTableInsertRowsAbove", QStringLiteral("Insert Row &Above"), {},
        "insert-row-above", [this] { TableChange(0); });
    act(rvActionTableInsertRowsBelow, "rvActionTableInsertRowsBelow", QStringLiteral("Insert Row &Below"), {},
        "insert-row-below", [this] { TableChange(1); });
    act(rvActionTableInsertColLeft, "rvActionTableInsertColLeft", QStringLiteral("Insert Column to the &Left"), {},
        "insert-col-left", [this] { TableChange(2); });
    act(rvActionTableInsertColRight, "rvActionTableInsertColRight", QStringLiteral("Insert Column to the &Right"), {},
        "insert-col-right", [this] { TableChange(3); });
    act(rvActionTableDeleteRows, "rvActionTableDeleteRows", QStringLiteral("Delete R&ows"), {}, "delete-rows",
        [this] { TableChange(4); });
    act(rvActionTableDeleteCols, "rvActionTableDeleteCols", QStringLiteral("Delete &Columns"), {}, "delete-cols",
        [this] { TableChange(5); });
    act(rvActionTableMergeCells, "rvActionTableMergeCells", QStringLiteral("&Merge Cells"), {}, "merge-cells",
        [this] { TableChange(6); });
    act(rvActionTableSplitCells, "rvActionTableSplitCells", QStringLiteral("&Split Cells..."), {}, "split-cells",
        [this] { SplitCells(); });
    // SelectInTable takes 0 for the table, 1 for the row, 2 for the column and 3 for the cell.
    act(rvActionTableSelectTable, "rvActionTableSelectTable", QStringLiteral("Select &Table"), {}, nullptr,
        [this] { SelectInTable(0); });
    act(rvActionTableSelectRows, "rvActionTableSelectRows", QStringLiteral("Select Ro&ws"), {}, nullptr,
        [this] { SelectInTable(1); });
    act(rvActionTableSelectCols, "rvActionTableSelectCols", QStringLiteral("Select Col&umns"), {}, nullptr,
        [this] { SelectInTable(2); });
    act(rvActionTableSelectCell, "rvActionTableSelectCell", QStringLiteral("Select C&ell"), {}, nullptr,
        [this] { SelectInTable(3); });
    act(rvActionTableCellVAlignTop, "rvActionTableCellVAlignTop", QStringLiteral("Align Cell To The &Top"), {}, nullptr,
        [this] { SetCellVAlign(QTextCharFormat::AlignTop); });
    act(rvActionTableCellVAlignMiddle, "rvActionTableCellVAlignMiddle", QStringLiteral("Align Cell To The &Middle"), {},
        nullptr, [this] { SetCellVAlign(QTextCharFormat::AlignMiddle); });
    act(rvActionTableCellVAlignBottom, "rvActionTableCellVAlignBottom", QStringLiteral("Align Cell To The &Bottom"), {},
        nullptr, [this] { SetCellVAlign(QTextCharFormat::AlignBottom); });
    act(rvActionTableCellVAlignDefault, "rvActionTableCellVAlignDefault",
        QStringLiteral("&Default Cell Vertical Alignment"), {}, nullptr,
        [this] { SetCellVAlign(QTextCharFormat::AlignNormal); });
    act(rvActionTableProperties, "rvActionTableProperties", QStringLiteral("Table &Properties..."), {}, "properties",
        [this] { ShowTableProperties(); });
    act(rvActionItemProperties, "rvActionItemProperties", QStringLiteral("&Object Properties..."),
        QKeySequence(Qt::ALT | Qt::Key_Return), nullptr, [this] { ShowItemProperties(); });

    act(rvActionPageSetup, "rvActionPageSetup", QStringLiteral("Page Set&up..."), {}, "page-setup",
        [this] { PageSetup(); });
    act(rvActionPrintPreview, "rvActionPrintPreview", QStringLiteral("Print Pre&view..."), {}, "print-preview",
        [this] { PrintPreview(); });
    act(rvActionPrint, "rvActionPrint", QStringLiteral("&Print..."), QKeySequence(Qt::CTRL | Qt::Key_P), "print",
        [this] { Print(); });
    act(rvActionAddictSpell3, "rvActionAddictSpell3", QStringLiteral("&Spell Check..."), QKeySequence(Qt::Key_F7),
        "spell", [this] { SpellCheck(); });
    // Actions that could fire from elsewhere keep to this frame's editor.
    for (QAction* a : actions())
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
}

// Makes a split button: its face runs AAction with the stored colour, its arrow opens a menu with
// the "none" entry, the colour grid and the dialog entry. AFont selects whether FFontColor with
// code 7 or FFontBackColor with code 8 is used, so both buttons share this code.
QToolButton* TqxDBRichViewEditFrame::ColorButton(const char* AName, QAction* AAction, QAction* ANoneAction,
                                                 QAction* AMoreAction, bool AFont)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(AName));
    button->setDefaultAction(AAction);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(button);
    menu->addAction(ANoneAction);
    auto* pickerAction = new QWidgetAction(menu);
    pickerAction->setDefaultWidget(new TColorPicker(menu, [this, menu, AFont](const QColor& AColor) {
        // A click inside an embedded widget does not close the menu as a click on a normal entry
        // does, so it is closed by hand.
        menu->close();
        (AFont ? FFontColor : FFontBackColor) = AColor;
        UpdateColorButtons();
        ApplyTextStyleConversion(AFont ? 7 : 8);
    }));
    menu->addAction(pickerAction);
    menu->addAction(AMoreAction);
    // The drop-down shows the caret's colour first.
    connect(menu, &QMenu::aboutToShow, this, [this, AFont] {
        // The format is asked for the property itself, because a missing brush would otherwise
        // read as a real colour. A missing one becomes the invalid colour, which checks "Auto" or
        // "Transparent". Opening the menu therefore also changes what the button's face will apply
        // next.
        const QTextCharFormat format = rveMain->currentCharFormat();
        if (AFont)
            FFontColor = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : QColor();
        else
            FFontBackColor = format.hasProperty(QTextFormat::BackgroundBrush) ? format.background().color() : QColor();
        UpdateColorButtons();
    });
    button->setMenu(menu);
    return button;
}

// Places the actions and makes the controls that belong to the bars, among them the font boxes,
// colour buttons and face picker. CurrentTextStyleChanged and UpdateActions use the font boxes
// without a null check, so this must run before either of them.
void TqxDBRichViewEditFrame::CreateToolbars()
{
    tbMain->addAction(actEditUndo);
    tbMain->addAction(actEditRedo);
    tbMain->addSeparator();
    for (QAction* a : {actEditCut, actEditCopy, actEditPaste, actEditDelete})
        tbMain->addAction(a);
    tbMain->addSeparator();
    cbFontName = new QFontComboBox(tbMain);
    cbFontName->setObjectName(QStringLiteral("cbFontName"));
    cbFontName->setMaxVisibleItems(12);
    cbFontName->setFixedWidth(130);
    cbFontSize = new QComboBox(tbMain);
    cbFontSize->setObjectName(QStringLiteral("cbFontSize"));
    cbFontSize->setEditable(true);
    for (const char* size : FontSizes)
        cbFontSize->addItem(QString::fromLatin1(size));
    cbFontSize->setFixedWidth(48);
    tbMain->addWidget(cbFontName);
    tbMain->addWidget(cbFontSize);
    TqxAccessibility::SetNameKey(cbFontName, QStringLiteral("RichEditFontName"));
    TqxAccessibility::SetNameKey(cbFontSize, QStringLiteral("RichEditFontSize"));
    // This signal also comes when the code changes the font shown in the box, not only when the
    // user picks one; FontNameChosen tells the two apart by FIgnoreChanges.
    connect(cbFontName, &QFontComboBox::currentFontChanged, this,
            [this] { Application::Guarded([this] { FontNameChosen(); }); });
    connect(cbFontSize, &QComboBox::textActivated, this,
            [this] { Application::Guarded([this] { FontSizeChosen(); }); });
    // Choosing from the list arrives through textActivated; a typed size arrives here, on Enter or
    // when the focus leaves the box. Both may come for one entry, which does no harm because the
    // same size is applied again.
    connect(cbFontSize->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { Application::Guarded([this] { FontSizeChosen(); }); });
    tbMain->addSeparator();
    for (QAction* a : {actFmtBold, actFmtItalic, actFmtUnderline})
        tbMain->addAction(a);
    tbMain->addSeparator();
    btnFontColor = ColorButton("btnFontColor", actFmtFontColor, actFmtAutoFontColor, actFmtMoreFontColor, true);
    btnBackColor = ColorButton("btnBackColor", actFmtBackColor, actFmtTransparentBackColor, actFmtMoreBackColor, false);
    tbMain->addWidget(btnFontColor);
    tbMain->addWidget(btnBackColor);
    tbMain->addSeparator();
    for (QAction* a : {actFmtParaAlignLeft, actFmtParaAlignCenter, actFmtParaAlignRight, actFmtParaAlignJustify})
        tbMain->addAction(a);
    tbMain->addSeparator();
    for (QAction* a : {actInsPicture, actInsAttachment, actInsLinkToFile})
        tbMain->addAction(a);
    tbMain->addSeparator();
    tbMain->addAction(rvActionAddictSpell3);

    auto* printButton = new QToolButton(tbAdvance);
    printButton->setDefaultAction(rvActionPrint);
    printButton->setAutoRaise(true);
    // addWidget returns the action that stands for the button in the bar. That action is kept,
    // because a tool bar shows and hides an embedded widget through its action and not through the
    // widget's own visibility.
    FPrintButton = tbAdvance->addWidget(printButton);
    auto* previewButton = new QToolButton(tbAdvance);
    previewButton->setDefaultAction(rvActionPrintPreview);
    previewButton->setAutoRaise(true);
    FPreviewButton = tbAdvance->addWidget(previewButton);
    tbAdvance->addSeparator();
    tbAdvance->addAction(rvActionFind);
    tbAdvance->addSeparator();
    btnFace = new QToolButton(tbAdvance);
    btnFace->setObjectName(QStringLiteral("btnFace"));
    btnFace->setDefaultAction(actInsFace);
    btnFace->setPopupMode(QToolButton::MenuButtonPopup);
    auto* faceMenu = new QMenu(btnFace);
    FacePicker = new TqxImagePicker(faceMenu);
    FacePicker->setObjectName(QStringLiteral("FacePicker"));
    FacePicker->SetImages(TqxImagesForm::Sole().ilFace);
    // The picker's selection and the icon on the button start with the same index, so the button
    // inserts the face it shows before the user has picked one.
    FacePicker->SetSelImageIndex(13);
    actInsFace->setIcon(TqxImagesForm::Sole().ilFace->Image(13));
    auto* faceAction = new QWidgetAction(faceMenu);
    faceAction->setDefaultWidget(FacePicker);
    faceMenu->addAction(faceAction);
    btnFace->setMenu(faceMenu);
    // Picking a face does two things: it becomes the one on the button, so a click on the button's
    // face repeats it, and it is inserted at once.
    connect(FacePicker, &TqxImagePicker::Change, this, [this, faceMenu] {
        Application::Guarded([&] {
            faceMenu->close();
            actInsFace->setIcon(TqxImagesForm::Sole().ilFace->Image(FacePicker->SelImageIndex()));
            InsertFace(FacePicker->SelImageIndex());
        });
    });
    tbAdvance->addWidget(btnFace);
    tbAdvance->addSeparator();
    tbAdvance->addAction(rvActionParaBullets);
    tbAdvance->addAction(rvActionParaNumbering);
    tbAdvance->addSeparator();
    tbAdvance->addAction(actFmtParaDecIndent);
    tbAdvance->addAction(actFmtParaIncIndent);
    tbAdvance->addSeparator();
    tbAdvance->addAction(actFmtSuperscript);
    tbAdvance->addAction(actFmtSubscript);
    tbAdvance->addSeparator();
    tbAdvance->addAction(actFmtGrowFontByOnePt);
    tbAdvance->addAction(actFmtShrinkFontByOnePt);
    tbAdvance->addSeparator();
    tbAdvance->addAction(actTabInsertTable);
    tbAdvance->addSeparator();
    tbAdvance->addAction(rvActionTableMergeCells);
    tbAdvance->addAction(rvActionTableSplitCells);
    tbAdvance->addSeparator();
    for (QAction* a : {rvActionTableInsertColLeft, rvActionTableInsertColRight, rvActionTableInsertRowsAbove,
                       rvActionTableInsertRowsBelow, rvActionTableDeleteCols, rvActionTableDeleteRows})
        tbAdvance->addAction(a);
    tbAdvance->addSeparator();
    tbAdvance->addAction(rvActionInsertHyperlink);
    UpdateColorButtons();
}

// Fills the two context menus from the existing actions. pmEdit is for an editable document;
// pmReadOnly offers only commands that leave the text alone. ContextMenuAt chooses between them.
// The menus belong to the frame and are used again for each click.
void TqxDBRichViewEditFrame::CreateMenus()
{
    pmEdit = new QMenu(this);
    pmEdit->setObjectName(QStringLiteral("pmEdit"));
    // A null entry in the list stands for a separator, which keeps the grouping visible in the
    // lists below.
    const auto add = [](QMenu* AMenu, std::initializer_list<QAction*> AItems) {
        for (QAction* a : AItems) {
            if (a)
                AMenu->addAction(a);
            else
                AMenu->addSeparator();
        }
    };
    const auto sub = [this](const char* AName, const QString& ACaption) {
        QMenu* menu = pmEdit->addMenu(ACaption);
        menu->setObjectName(QLatin1String(AName));
        return menu;
    };
    add(pmEdit, {actEditUndo, actEditRedo, nullptr, actEditCut, actEditCopy, actEditPaste, rvActionPasteSpecial,
                 actEditDelete, actEditSelectAll, nullptr, rvActionItemProperties, nullptr});
    add(sub("miEdit", QStringLiteral("&Edit")), {rvActionFind, rvActionFindNext, rvActionReplace});
    add(sub("miInsert", QStringLiteral("&Insert")),
        {actInsTextFromFile, actInsPicture, rvActionInsertHyperlink, nullptr, actInsDateTime, actInsDate, actInsTime,
         nullptr, actInsSeparator, nullptr, actInsAttachment, actInsLinkToFile});
    add(sub("miFormat", QStringLiteral("&Format")),
        {actFmtFont, nullptr, actFmtBold, actFmtItalic, actFmtUnderline, actFmtStrikeout, nullptr, actFmtSuperscript,
         actFmtSubscript, nullptr, actFmtGrowFontByOnePt, actFmtShrinkFontByOnePt});
    add(sub("miParagraph", QStringLiteral("Paragrap&h")),
        {rvActionParagraph, rvActionParaColor, nullptr, actFmtParaIncIndent, actFmtParaDecIndent, nullptr,
         actFmtParaAlignLeft, actFmtParaAlignCenter, actFmtParaAlignRight, actFmtParaAlignJustify, nullptr,
         rvActionParaBullets, rvActionParaNumbering, rvActionParaList});
    QMenu* table = sub("miTable", QStringLiteral("Tab&le"));
    add(table,
        {actTabInsertTable, rvActionTableInsertColLeft, rvActionTableInsertColRight, rvActionTableInsertRowsAbove,
         rvActionTableInsertRowsBelow, nullptr, rvActionTableDeleteCols, rvActionTableDeleteRows, nullptr,
         rvActionTableSelectTable, rvActionTableSelectCols, rvActionTableSelectRows, rvActionTableSelectCell, nullptr,
         rvActionTableMergeCells, rvActionTableSplitCells, nullptr});
    QMenu* cellAlign = table->addMenu(QStringLiteral("Alig&n Cell Contents"));
    cellAlign->setObjectName(QStringLiteral("miCellAlign"));
    add(cellAlign, {rvActionTableCellVAlignTop, rvActionTableCellVAlignMiddle, rvActionTableCellVAlignBottom,
                    rvActionTableCellVAlignDefault});
    table->addSeparator();
    table->addAction(rvActionTableProperties);
    add(sub("miPrint", QStringLiteral("Pri&nt")), {rvActionPageSetup, nullptr, rvActionPrintPreview, rvActionPrint});
    add(pmEdit, {nullptr, rvActionBackground, nullptr, rvActionAddictSpell3});

    pmReadOnly = new QMenu(this);
    pmReadOnly->setObjectName(QStringLiteral("pmReadOnly"));
    add(pmReadOnly, {actEditCopy, actEditSelectAll, nullptr, rvActionFind, rvActionFindNext, nullptr, rvActionPrint,
                     rvActionPrintPreview, rvActionPageSetup});
}

// Brings the icons and check marks of both colour buttons in line with FFontColor and
// FFontBackColor; call it after changing either. With no colour set, the icons show black for text
// and yellow for the background, though no such colour is applied.
void TqxDBRichViewEditFrame::UpdateColorButtons()
{
    actFmtFontColor->setIcon(
        TRichEditIcons::ColorIcon(QStringLiteral("font-color"), FFontColor.isValid() ? FFontColor : QColor(Qt::black)));
    actFmtBackColor->setIcon(TRichEditIcons::ColorIcon(QStringLiteral("back-color"),
                                                       FFontBackColor.isValid() ? FFontBackColor : QColor(Qt::yellow)));
    actFmtAutoFontColor->setChecked(!FFontColor.isValid());
    actFmtTransparentBackColor->setChecked(!FFontBackColor.isValid());
}

void TqxDBRichViewEditFrame::InitStyle() { CurrentTextStyleChanged(); }

// Gives the template styles, the document and the caret a new base font. Raised and lowered styles
// are one point smaller: 12 gives 12 for normal text and 11 for those. A size of 0 leaves the
// sizes alone, and with 1 the small styles keep theirs, since 1 - 1 would be no valid size.
void TqxDBRichViewEditFrame::SetDefaultFont(const QString& AFontName, int AFontSize, TColor AFontColor)
{
    const QColor color = ColorToQColor(AFontColor);
    for (TTextStyle& s : rvsTemplate) {
        const bool small = s.VAlign != QTextCharFormat::AlignNormal;
        s.Font.setFamily(AFontName);
        if (AFontSize > (small ? 1 : 0))
            s.Font.setPointSize(small ? AFontSize - 1 : AFontSize);
        // The headings, keywords and links keep their own colours; only the raised and lowered
        // styles and, below, the normal text take the new one.
        if (small)
            s.Color = color;
    }
    rvsTemplate[0].Color = color;
    QFont font = rvsTemplate[0].Font;
    font.setBold(false);
    rveMain->document()->setDefaultFont(font);
    // Text without a colour of its own is drawn in the palette's text colour, so the default
    // colour is set there and not written into each run.
    QPalette palette = rveMain->palette();
    if (color.isValid())
        palette.setColor(QPalette::Text, color);
    rveMain->setPalette(palette);
    CurrentTextStyleChanged();
    // The caret takes the default font, so a new document is typed in it.
    FDialogFont.Font = font;
    FDialogFont.Color = AFontColor;
    // Applying the font can mark the document as changed, and the field is written only when the
    // user changed it. The flag is put back, so setting a default font does not count as an edit.
    const bool modified = rveMain->document()->isModified();
    ApplyTextStyleConversion(5);
    rveMain->document()->setModified(modified);
}

// The single place that shows or hides the bars. The second bar needs both values to be true, but
// AAdvancedEdit is remembered even while the bars are hidden, so showing them later brings the
// second bar back as it was.
void TqxDBRichViewEditFrame::SetToolbarVisibleAndAdvancedEdit(bool AToolbarVisible, bool AAdvancedEdit)
{
    FAdvancedEdit = AAdvancedEdit;
    tbMain->setVisible(AToolbarVisible);
    tbAdvance->setVisible(AToolbarVisible && AAdvancedEdit);
    UpdateMainToolbarIfNecessary();
}

void TqxDBRichViewEditFrame::SetToolbarVisible(bool AValue) { SetToolbarVisibleAndAdvancedEdit(AValue, FAdvancedEdit); }

void TqxDBRichViewEditFrame::SetAdvancedEdit(bool AValue)
{
    SetToolbarVisibleAndAdvancedEdit(GetToolbarVisible(), AValue);
}

// isHidden tells whether the bar itself was hidden. isVisible would also be false while the
// surrounding window is not on the screen, and SetAdvancedEdit would then hide the bar for good.
bool TqxDBRichViewEditFrame::GetToolbarVisible() const { return !tbMain->isHidden(); }

// Keeps the bullets, numbering and indent buttons within reach: they sit in the second bar, and
// while only the main bar is shown they are placed there too. When the second bar appears, or the
// main bar is hidden, the extra places are taken back.
void TqxDBRichViewEditFrame::UpdateMainToolbarIfNecessary()
{
    const bool wanted = !tbMain->isHidden() && tbAdvance->isHidden();
    // FListsInMain remembers the present state, so repeated calls with the same outcome do not
    // insert the group twice.
    if (wanted == FListsInMain)
        return;
    FListsInMain = wanted;
    if (!wanted) {
        for (QAction* a : FMainListItems)
            tbMain->removeAction(a);
        FMainListItems.clear();
        return;
    }
    // After the four alignment buttons, a group of its own.
    const QList<QAction*> items = tbMain->actions();
    const qsizetype justify = items.indexOf(actFmtParaAlignJustify);
    // The position is found by the action that follows "Justify". When nothing follows, null makes
    // insertAction append at the end.
    QAction* before = justify + 1 < items.size() ? items[justify + 1] : nullptr;
    // Apart from the new separator these are the same action objects as in the second bar, so
    // their checked and enabled states need no extra care.
    FMainListItems = {new QAction(tbMain), rvActionParaBullets, rvActionParaNumbering, actFmtParaDecIndent,
                      actFmtParaIncIndent};
    FMainListItems[0]->setSeparator(true);
    for (QAction* a : FMainListItems)
        tbMain->insertAction(before, a);
}

// Allowing attachments does not show the list directly; it hands its visibility to the list's own
// auto-hide. Forbidding them turns auto-hide off first and then hides the list.
void TqxDBRichViewEditFrame::SetAllowEditAttachment(bool AValue)
{
    FAllowEditAttachment = AValue;
    actInsAttachment->setVisible(AValue);
    actInsLinkToFile->setVisible(AValue);
    aeAttachments->SetAutoHide(AValue);
    if (!AValue)
        aeAttachments->hide();
}

void TqxDBRichViewEditFrame::SetLiveSpelling(bool AValue)
{
    FLiveSpelling = AValue;
    ApplyLiveSpelling();
}

// Live spelling runs only when four things hold: this frame wants it, the text can be edited, a
// spell checker exists, and the user's options allow it. Call it again when one of these changes.
// Sole(false) can give null, which counts as off.
void TqxDBRichViewEditFrame::ApplyLiveSpelling()
{
    const TqxAddictSpell* spell = TqxAddictSpell::Sole(false);
    FHighlighter->SetEnabled(FLiveSpelling && !rveMain->isReadOnly() && spell &&
                             spell->SpellingOptionsValue().LiveSpelling);
}

// The editor's state is set first, because ApplyLiveSpelling and UpdateActions both read it back
// from the editor and not from the argument.
void TqxDBRichViewEditFrame::SetReadOnly(bool AValue)
{
    rveMain->setReadOnly(AValue);
    aeAttachments->SetReadOnly(AValue);
    ApplyLiveSpelling();
    UpdateActions();
}

void TqxDBRichViewEditFrame::DocumentLoaded()
{
    ApplyLiveSpelling();
    CurrentTextStyleChanged();
}

// Shows the format at the caret in the tool bars and keeps it as the starting point for the next
// command. It runs on each caret move and after each format command, so it must not change the
// document.
void TqxDBRichViewEditFrame::CurrentTextStyleChanged()
{
    const QTextCharFormat format = rveMain->currentCharFormat();
    const QFont font = format.font();
    {
        // Setting the font box emits currentFontChanged, which would call FontNameChosen and write
        // the caret's font into the selection. The flag stops that, and the scope guard resets it
        // even if something here throws.
        FIgnoreChanges = true;
        const auto done = qScopeGuard([this] { FIgnoreChanges = false; });
        actFmtSuperscript->setChecked(format.verticalAlignment() == QTextCharFormat::AlignSuperScript);
        actFmtSubscript->setChecked(format.verticalAlignment() == QTextCharFormat::AlignSubScript);
        cbFontName->setCurrentFont(font);
        // Rounds to whole points, so 10.5 shows as 11. A font measured in pixels reports -1, which
        // gives int(-0.5) = 0, and the box then shows 10.
        const int size = int(font.pointSizeF() + 0.5);
        cbFontSize->setCurrentText(QString::number(size > 0 ? size : 10));
    }
    // While ApplyTextStyleConversion is at work, FFontStyles holds what the user asked for. The
    // signals raised on the way would overwrite it with the old format, so the values are not read
    // back then.
    if (!FStyleUpdating) {
        FAlignment = TRichViewUtils::AlignmentOf(rveMain->textCursor().blockFormat().alignment());
        FFontStyles = {font.bold(), font.italic(), font.underline(), font.strikeOut()};
    }
    actFmtBold->setChecked(FFontStyles.Bold);
    actFmtItalic->setChecked(FFontStyles.Italic);
    actFmtUnderline->setChecked(FFontStyles.Underline);
    actFmtStrikeout->setChecked(FFontStyles.StrikeOut);
    // FAlignment is used as the index, so the order follows its numeric values, in which right
    // comes before centre, and not the order of the buttons.
    QAction* aligns[] = {actFmtParaAlignLeft, actFmtParaAlignRight, actFmtParaAlignCenter, actFmtParaAlignJustify};
    aligns[FAlignment]->setChecked(true);
    const QTextList* list = rveMain->textCursor().currentList();
    const int listStyle = list ? int(list->format().style()) : 0;
    rvActionParaBullets->setChecked(listStyle == QTextListFormat::ListDisc);
    rvActionParaNumbering->setChecked(listStyle == QTextListFormat::ListDecimal);
    UpdateActions();
}

// Decides what is enabled from four facts: whether the editor is read-only, whether something is
// selected, whether the caret is in a table, and whether its cell is merged. Printing, finding,
// copying and selecting are not tied to an editable text, so a read-only document can still be
// searched and printed.
void TqxDBRichViewEditFrame::UpdateActions()
{
    const bool editable = !rveMain->isReadOnly();
    const QTextCursor cursor = rveMain->textCursor();
    const bool selected = cursor.hasSelection();
    QTextTable* table = cursor.currentTable();
    actEditUndo->setEnabled(editable && rveMain->document()->isUndoAvailable());
    actEditRedo->setEnabled(editable && rveMain->document()->isRedoAvailable());
    actEditCut->setEnabled(editable && selected);
    actEditCopy->setEnabled(selected);
    actEditDelete->setEnabled(editable && selected);
    for (QAction* a : {actEditPaste,
                       rvActionPasteSpecial,
                       rvActionReplace,
                       actInsTextFromFile,
                       actInsPicture,
                       actInsDateTime,
                       actInsDate,
                       actInsTime,
                       actInsSeparator,
                       rvActionInsertHyperlink,
                       actInsAttachment,
                       actInsLinkToFile,
                       actInsFace,
                       actFmtFont,
                       actFmtBold,
                       actFmtItalic,
                       actFmtUnderline,
                       actFmtStrikeout,
                       actFmtSuperscript,
                       actFmtSubscript,
                       actFmtGrowFontByOnePt,
                       actFmtShrinkFontByOnePt,
                       actFmtFontColor,
                       actFmtBackColor,
                       actFmtAutoFontColor,
                       actFmtTransparentBackColor,
                       actFmtMoreFontColor,
                       actFmtMoreBackColor,
                       actFmtParaAlignLeft,
                       actFmtParaAlignCenter,
                       actFmtParaAlignRight,
                       actFmtParaAlignJustify,
                       actFmtParaIncIndent,
                       actFmtParaDecIndent,
                       rvActionParaBullets,
                       rvActionParaNumbering,
                       rvActionParaList,
                       rvActionParagraph,
                       rvActionParaColor,
                       rvActionBackground,
                       actTabInsertTable,
                       rvActionItemProperties,
                       rvActionAddictSpell3})
        a->setEnabled(editable);
    cbFontName->setEnabled(editable);
    cbFontSize->setEnabled(editable);
    // Must come after the loop, which has just enabled pasting for any editable text; this narrows
    // it to a clipboard the editor can use.
    actEditPaste->setEnabled(editable && rveMain->canPaste());
    for (QAction* a :
         {rvActionTableInsertRowsAbove, rvActionTableInsertRowsBelow, rvActionTableInsertColLeft,
          rvActionTableInsertColRight, rvActionTableDeleteRows, rvActionTableDeleteCols, rvActionTableSelectRows,
          rvActionTableSelectCols, rvActionTableSelectCell, rvActionTableCellVAlignTop, rvActionTableCellVAlignMiddle,
          rvActionTableCellVAlignBottom, rvActionTableCellVAlignDefault, rvActionTableProperties})
        a->setEnabled(editable && table);
    // The pointer serves as the condition: null, outside a table, disables the action.
    rvActionTableSelectTable->setEnabled(table);
    rvActionTableMergeCells->setEnabled(editable && table && selected);
    bool split = false;
    if (table) {
        const QTextTableCell cell = table->cellAt(cursor);
        // Only a merged cell can be split. One row by one column disables the action, a span of 2
        // in either direction enables it.
        split = cell.rowSpan() > 1 || cell.columnSpan() > 1;
    }
    rvActionTableSplitCells->setEnabled(editable && split);
}

// Applies one stored value to the selection, or to the text typed next when nothing is selected.
// The codes are 0 strikeout, 1 bold, 2 italic, 3 underline, 4 font name, 5 the font dialog's font
// and colour, 6 size, 7 text colour, 8 background colour. The caller fills the matching member
// first: for bold, FFontStyles.Bold = true and then code 1 gives a change that holds the weight
// alone. Other codes do nothing.
void TqxDBRichViewEditFrame::ApplyTextStyleConversion(int ACode)
{
    QTextCharFormat change;
    switch (ACode) {
    case 0: change.setFontStrikeOut(FFontStyles.StrikeOut); break;
    case 1: change.setFontWeight(FFontStyles.Bold ? QFont::Bold : QFont::Normal); break;
    case 2: change.setFontItalic(FFontStyles.Italic); break;
    case 3: change.setFontUnderline(FFontStyles.Underline); break;
    case 4: change.setFontFamilies({FFontName}); break;
    case 5:
        change.setFont(FDialogFont.Font, QTextCharFormat::FontPropertiesAll);
        // These three colours mean "no colour of its own". The change then carries no text colour,
        // and the strip step below removes the one the text has.
        if (FDialogFont.Color == clWindowText || FDialogFont.Color == clDefault || FDialogFont.Color == clNone)
            change.clearForeground();
        else
            change.setForeground(ColorToQColor(FDialogFont.Color));
        break;
    case 6: change.setFontPointSize(FFontSize); break;
    case 7:
        if (FFontColor.isValid())
            change.setForeground(FFontColor);
        break;
    case 8:
        if (FFontBackColor.isValid())
            change.setBackground(FFontBackColor);
        break;
    default: return;
    }
    FStyleUpdating = true;
    const auto done = qScopeGuard([this] { FStyleUpdating = false; });
    QTextCursor cursor = rveMain->textCursor();
    // An invalid colour left the change empty above. Merging an empty format would do nothing,
    // since a merge can add or replace properties but not remove them, so this case needs the
    // longer way.
    const bool none = (ACode == 7 && !FFontColor.isValid()) || (ACode == 8 && !FFontBackColor.isValid());
    if (none || ACode == 5) {
        // "None" takes the property away; the font dialog's font replaces the whole font.
        const int property = ACode == 8 ? QTextFormat::BackgroundBrush : QTextFormat::ForegroundBrush;
        // Clears the colour property when it is to go. With the font dialog that is so only if no
        // colour came with the font; otherwise the merge that follows replaces it anyway.
        const auto strip = [&](QTextCharFormat AFormat) {
            if (none || !change.hasProperty(property))
                AFormat.clearProperty(property);
            return AFormat;
        };
        if (cursor.hasSelection()) {
            // Each run keeps what it has beyond the change.
            const int start = cursor.selectionStart();
            const int end = cursor.selectionEnd();
            // Goes through the selection one character at a time, with the end position excluded:
            // a selection from 4 to 7 handles the characters at 4, 5 and 6. Working on each one
            // keeps links, raised text or backgrounds that only part of the selection has.
            for (int pos = start; pos < end;) {
                QTextCursor run(rveMain->document());
                run.setPosition(pos);
                run.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
                // charFormat describes the character before the cursor's position. The cursor has
                // just moved one step on, so that is the character now selected.
                QTextCharFormat format = strip(run.charFormat());
                format.merge(change);
                run.setCharFormat(format);
                ++pos;
            }
        } else {
            QTextCharFormat format = strip(rveMain->currentCharFormat());
            format.merge(change);
            rveMain->setCurrentCharFormat(format);
        }
    } else {
        rveMain->mergeCurrentCharFormat(change);
    }
    CurrentTextStyleChanged();
}

// Changes each paragraph the selection touches: code 1 sets the alignment from FAlignment, 2 and 3
// move the left margin by 20. The edit block makes the whole change one undo step, however many
// paragraphs it covers.
void TqxDBRichViewEditFrame::ApplyParaStyleConversion(int ACode)
{
    QTextCursor cursor = rveMain->textCursor();
    cursor.beginEditBlock();
    ForEachBlock(cursor, [&](const QTextBlock& ABlock) {
        QTextCursor c(ABlock);
        // The whole format is read, changed in one property and set again, so each paragraph keeps
        // its own spacing, tabs and list.
        QTextBlockFormat format = ABlock.blockFormat();
        switch (ACode) {
        case 1: format.setAlignment(TRichViewUtils::QtAlignment(TRVAlignment(FAlignment))); break;
        // The margin stops at 200 going up and at 0 going down: 190 becomes 200, and 10 becomes 0.
        case 2: format.setLeftMargin(std::min(200.0, format.leftMargin() + 20)); break;
        case 3: format.setLeftMargin(std::max(0.0, format.leftMargin() - 20)); break;
        default: return;
        }
        c.setBlockFormat(format);
    });
    cursor.endEditBlock();
    CurrentTextStyleChanged();
}

// Acts only on the user's choice; the flag is set while CurrentTextStyleChanged fills the box.
// Afterwards the focus returns to the text so typing can go on, but not while the frame is
// invisible.
void TqxDBRichViewEditFrame::FontNameChosen()
{
    if (FIgnoreChanges)
        return;
    FFontName = cbFontName->currentFont().family();
    ApplyTextStyleConversion(4);
    if (isVisible())
        rveMain->setFocus();
}

void TqxDBRichViewEditFrame::FontSizeChosen()
{
    if (FIgnoreChanges)
        return;
    bool ok = false;
    const int size = cbFontSize->currentText().trimmed().toInt(&ok);
    // Text that is not a whole number above 0 counts as 10: "14" gives 14, "0" and "abc" give 10.
    FFontSize = ok && size > 0 ? size : 10;
    ApplyTextStyleConversion(6);
    if (isVisible())
        rveMain->setFocus();
}

void TqxDBRichViewEditFrame::ToggleSuperSubscript(const QString& AStyleName)
{
    // On text of that style back to normal text, else that style. Qt draws raised and lowered text smaller
    // itself, so the text keeps its own font.
    const QTextCharFormat::VerticalAlignment align = TemplateStyle(AStyleName)->VAlign;
    QTextCharFormat change;
    // The state at the caret decides for the whole selection. Choosing one style on text that has
    // the other switches it directly, without a step through normal text.
    change.setVerticalAlignment(rveMain->currentCharFormat().verticalAlignment() == align ? QTextCharFormat::AlignNormal
                                                                                          : align);
    rveMain->mergeCurrentCharFormat(change);
    CurrentTextStyleChanged();
}

// The current list decides what happens. The same style takes the selected paragraphs out of the
// list, another style changes the list, and without a list a new one is made. The edit block keeps
// it one undo step.
void TqxDBRichViewEditFrame::ToggleList(int AStyle)
{
    QTextCursor cursor = rveMain->textCursor();
    cursor.beginEditBlock();
    QTextList* list = cursor.currentList();
    if (list && int(list->format().style()) == AStyle) {
        ForEachBlock(cursor, [list](const QTextBlock& ABlock) { list->remove(ABlock); });
        QTextBlockFormat plain;
        // A paragraph taken out of a list keeps the indent it had there, so it is set back to 0 to
        // return to the margin.
        plain.setIndent(0);
        cursor.mergeBlockFormat(plain);
    } else {
        QTextListFormat format;
        format.setStyle(QTextListFormat::Style(AStyle));
        format.setIndent(1);
        if (AStyle == QTextListFormat::ListDecimal)
            format.setNumberSuffix(QStringLiteral("."));
        // Changing the format applies to the whole list, including items outside the selection.
        // Making a new list here would split the old one.
        if (list)
            list->setFormat(format);
        else
            cursor.createList(format);
    }
    cursor.endEditBlock();
    CurrentTextStyleChanged();
}

// Returns whether the text was inserted. A failure reported as Exception is logged with its
// detail, while the user sees a general message about the file format. The message comes after the
// try block, when the busy cursor is already gone.
bool TqxDBRichViewEditFrame::InsertTextFile(const QString& AFile)
{
    try {
        const TUIUtils::TBusyCursor busy;
        TRichViewUtils::InsertFromFile(AFile, *rveMain);
        return true;
    } catch (const Exception& e) {
        qCWarning(lcRichTextEditor) << "Text from a file was not inserted:" << e.Message();
    }
    TMsgBoxUtils::ShowWarning(TqxRSStore::Sole().Get(QStringLiteral("ErrorFileFormat")), this);
    return false;
}

bool TqxDBRichViewEditFrame::InsertPicture(const QString& AFile)
{
    QFile file(AFile);
    // A file that cannot be opened gives empty bytes, so it ends in the same warning as a file
    // that is no picture.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes)) {
        TMsgBoxUtils::ShowWarning(TqxRSStore::Sole().Get(QStringLiteral("ErrorImageFormat")), this);
        return false;
    }
    QTextImageFormat format;
    // The picture's data becomes its name in the document, so the picture is stored with the text
    // and does not depend on the file afterwards.
    format.setName(PictureDataUrl(bytes, image));
    format.setWidth(image.width());
    format.setHeight(image.height());
    format.setVerticalAlignment(QTextCharFormat::AlignBaseline);
    QTextCursor cursor = rveMain->textCursor();
    cursor.insertImage(format);
    rveMain->setTextCursor(cursor);
    return true;
}

// Sizes of 0 or less insert nothing. The table gets an outset border and its cells an inset one,
// both in the frame's text colour, with the borders collapsed so neighbouring cells share a line.
void TqxDBRichViewEditFrame::InsertTable(int ARows, int ACols)
{
    if (ARows <= 0 || ACols <= 0)
        return;
    const QBrush ink(palette().color(QPalette::WindowText));
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderBrush(ink);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Outset);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(3);
    format.setPadding(0);
    // Columns of equal width over the page, so empty cells can be clicked into.
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // Each column gets an equal share of the width: four columns get 25 percent each.
    format.setColumnWidthConstraints(
        QList<QTextLength>(ACols, QTextLength(QTextLength::PercentageLength, 100.0 / ACols)));
    QTextCursor cursor = rveMain->textCursor();
    cursor.beginEditBlock();
    QTextTable* table = cursor.insertTable(ARows, ACols, format);
    // The border of a table format does not set the cells' own borders, so each cell's format is
    // changed as well, inside the same edit block as the insertion.
    for (int r = 0; r < ARows; ++r)
        for (int c = 0; c < ACols; ++c) {
            QTextTableCell cell = table->cellAt(r, c);
            QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            cellFormat.setBorder(1);
            cellFormat.setBorderBrush(ink);
            cellFormat.setBorderStyle(QTextFrameFormat::BorderStyle_Inset);
            cell.setFormat(cellFormat);
        }
    cursor.endEditBlock();
    // Puts the caret into the first cell, ready for typing; after the insertion it would otherwise
    // not be there.
    rveMain->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
}

void TqxDBRichViewEditFrame::InsertFace(int AIndex)
{
    const TImageList* faces = TqxImagesForm::Sole().ilFace;
    // An index outside the image list is ignored, so a picker without a selection inserts nothing.
    if (AIndex < 0 || AIndex >= faces->Count())
        return;
    QTextImageFormat format;
    // Unlike a picture from a file, a face is stored by a name made from its index, not with its
    // image data. The order of the image list is therefore part of stored documents.
    format.setName(TRichViewDocument::FaceName(AIndex));
    format.setWidth(faces->Width());
    format.setHeight(faces->Height());
    format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    QTextCursor cursor = rveMain->textCursor();
    cursor.insertImage(format);
    rveMain->setTextCursor(cursor);
}

// Inserts AText as a link, replacing a selection. An empty AText uses the selected text, or a
// single space when nothing is selected, so there is something to carry the link. An empty target
// changes nothing.
void TqxDBRichViewEditFrame::InsertHyperlink(const QString& AText, const QString& ATarget)
{
    QString target = ATarget.trimmed();
    if (target.isEmpty())
        return;
    // The target kept as typed, with characters no address may hold encoded.
    if (target.contains(QLatin1String("://")) || target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        target = QUrl(target, QUrl::TolerantMode).toString(QUrl::FullyEncoded);
    QTextCursor cursor = rveMain->textCursor();
    // The link starts from the format at the caret, so it keeps the font and size around it; only
    // the link properties, the underline and the colour are added.
    QTextCharFormat link = cursor.charFormat();
    link.setAnchor(true);
    link.setAnchorHref(target);
    const TTextStyle& jump = *TemplateStyle(QStringLiteral("Jump 1"));
    link.setFontUnderline(true);
    link.setForeground(jump.Color);
    const QString text =
        AText.isEmpty() ? (cursor.hasSelection() ? cursor.selectedText() : QStringLiteral(" ")) : AText;
    cursor.insertText(text, link);
    // Without this the text typed next would continue the link. The link, its colour and its
    // underline are taken away while the font stays. The format is set after the cursor, because
    // moving the cursor sets the current format again.
    QTextCharFormat after = link;
    after.setAnchor(false);
    after.setAnchorHref(QString());
    after.clearProperty(QTextFormat::ForegroundBrush);
    after.setFontUnderline(false);
    rveMain->setTextCursor(cursor);
    rveMain->setCurrentCharFormat(after);
}

void TqxDBRichViewEditFrame::OpenLink(const QString& ATarget) { TShellUtils::OpenURL(ATarget); }

void TqxDBRichViewEditFrame::ShowHyperlinkDialog()
{
    QTextCursor cursor = rveMain->textCursor();
    QString text = cursor.selectedText();
    // Starts with the selected text and the target of a link at the caret, so an existing link can
    // be changed in the same dialog.
    QString target = cursor.charFormat().anchorHref();
    if (!TRVHyperlinkForm::Execute(this, text, target))
        return;
    InsertHyperlink(text, target);
}

void TqxDBRichViewEditFrame::ShowFindDialog(bool AReplace)
{
    // An open dialog is closed first. Find and replace use the same member, so switching between
    // them replaces the window and does not add a second one.
    CloseFindDialog();
    FFindDialog = new TRVFindDialog(this, rveMain, AReplace);
    FFindDialog->setWindowFlags(Qt::Dialog);
    // Not modal, so the user can edit the text while the dialog stays open. For that reason the
    // destructor has to close it.
    FFindDialog->setWindowModality(Qt::NonModal);
    if (rveMain->textCursor().hasSelection())
        FFindDialog->edtFindWhat->setText(rveMain->textCursor().selectedText());
    FFindDialog->show();
}

void TqxDBRichViewEditFrame::CloseFindDialog()
{
    if (FFindDialog)
        FFindDialog->close();
}

// The spell checker is shared, so a check is cancelled only when it is running on this editor.
// Sole(false) can give null, and then there is nothing to cancel.
void TqxDBRichViewEditFrame::CloseSpellCheckDialog()
{
    TqxAddictSpell* spell = TqxAddictSpell::Sole(false);
    if (spell && spell->CheckingControl() == rveMain)
        spell->CancelCheck();
}

void TqxDBRichViewEditFrame::PasteSpecial()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data)
        return;
    QStringList names;
    QList<QString> formats;
    // Fills two lists in step: the name shown to the user and the format behind it at the same
    // index. A format the clipboard does not hold is left out, so the chosen number is valid in
    // both.
    const auto offer = [&](const QString& AFormat, const QString& AName) {
        if (data->hasFormat(AFormat)) {
            names << AName;
            formats << AFormat;
        }
    };
    offer(QStringLiteral("text/rtf"), QStringLiteral("Formatted text (RTF)"));
    offer(QStringLiteral("text/html"), QStringLiteral("HTML"));
    offer(QStringLiteral("text/plain"), QStringLiteral("Unformatted text"));
    // An image can be on the clipboard in many encodings; hasImage covers them, so it is asked in
    // place of a single format name.
    if (data->hasImage()) {
        names << QStringLiteral("Picture");
        formats << QStringLiteral("application/x-qt-image");
    }
    int chosen = 0;
    if (names.isEmpty() || !TRVPasteSpecialForm::Execute(this, names, chosen))
        return;
    // A new object with only the chosen format is handed to the editor, which would otherwise pick
    // from everything the clipboard offers.
    QMimeData one;
    if (formats[chosen] == QLatin1String("application/x-qt-image"))
        one.setImageData(data->imageData());
    else
        one.setData(formats[chosen], data->data(formats[chosen]));
    rveMain->InsertMimeData(&one);
}

// Reads the format of the paragraph at the caret into the dialog and writes the result to the
// selected paragraphs. All values are written, changed or not, so paragraphs that differed before
// are alike afterwards.
void TqxDBRichViewEditFrame::ShowParagraphDialog()
{
    const QTextBlockFormat block = rveMain->textCursor().blockFormat();
    TRVParaValues values;
    values.Alignment = TRichViewUtils::AlignmentOf(block.alignment());
    values.LeftIndent = int(block.leftMargin());
    values.RightIndent = int(block.rightMargin());
    values.FirstIndent = int(block.textIndent());
    values.SpaceBefore = int(block.topMargin());
    values.SpaceAfter = int(block.bottomMargin());
    values.LineSpacingType = TRichViewUtils::LineSpacingTypeOf(block.lineHeightType());
    // With single spacing Qt keeps no useful line height, so the dialog is given 100.
    values.LineSpacing = block.lineHeightType() == QTextBlockFormat::SingleHeight ? 100 : int(block.lineHeight());
    values.OutlineLevel = block.headingLevel();
    values.Tabs = block.tabPositions();
    values.KeepLinesTogether = block.boolProperty(TRichViewDocument::KeepLinesTogetherProperty);
    values.KeepWithNext = block.boolProperty(TRichViewDocument::KeepWithNextProperty);
    if (!TfrmRVPara::Execute(this, values))
        return;
    QTextBlockFormat format;
    format.setAlignment(TRichViewUtils::QtAlignment(values.Alignment));
    format.setLeftMargin(values.LeftIndent);
    format.setRightMargin(values.RightIndent);
    format.setTextIndent(values.FirstIndent);
    format.setTopMargin(values.SpaceBefore);
    format.setBottomMargin(values.SpaceAfter);
    format.setLineHeight(values.LineSpacing, TRichViewUtils::QtLineHeightType(values.LineSpacingType));
    format.setHeadingLevel(values.OutlineLevel);
    format.setTabPositions(values.Tabs);
    format.setProperty(TRichViewDocument::KeepLinesTogetherProperty, values.KeepLinesTogether);
    format.setProperty(TRichViewDocument::KeepWithNextProperty, values.KeepWithNext);
    rveMain->textCursor().mergeBlockFormat(format);
    CurrentTextStyleChanged();
}

void TqxDBRichViewEditFrame::ShowBackgroundDialog()
{
    if (FOwnerControl)
        FOwnerControl->EditIfModifiable();
    TRVBackValues values;
    const QColor color = rveMain->BackgroundColor();
    values.Color = color.isValid() ? QColorToColor(color) : clNone;
    const QString picture = rveMain->BackgroundPicture();
    if (!picture.isEmpty())
        values.Picture =
            qvariant_cast<QImage>(rveMain->document()->resource(QTextDocument::ImageResource, QUrl(picture)));
    values.Style = TBackgroundStyle(rveMain->BackgroundStyle());
    const QTextFrameFormat root = rveMain->document()->rootFrame()->frameFormat();
    values.LeftMargin = int(root.leftMargin());
    values.TopMargin = int(root.topMargin());
    values.RightMargin = int(root.rightMargin());
    values.BottomMargin = int(root.bottomMargin());
    if (!TfrmRVBack::Execute(this, values))
        return;
    const QString data = values.Picture.isNull() ? QString() : TRichViewDocument::PngDataUrl(values.Picture);
    // The field is written only for a document the user has changed. The flag is set by hand, so a
    // new background counts as such a change.
    rveMain->document()->setModified(true);
    rveMain->SetBackground(values.Color == clNone ? QColor() : ColorToQColor(values.Color), data, int(values.Style));
    // Read again after SetBackground, not taken from the copy made before the dialog, so that
    // anything the call changed in the root frame is kept when the margins are written back.
    QTextFrameFormat margins = rveMain->document()->rootFrame()->frameFormat();
    margins.setLeftMargin(values.LeftMargin);
    margins.setTopMargin(values.TopMargin);
    margins.setRightMargin(values.RightMargin);
    margins.setBottomMargin(values.BottomMargin);
    rveMain->document()->rootFrame()->setFrameFormat(margins);
}

void TqxDBRichViewEditFrame::ShowTableSizeDialog()
{
    // The dialog gets the surrounding form as its parent, not this embedded frame.
    TqxTableSizeForm form(TUIUtils::GetFormOfControlAt(this));
    if (form.ShowModal() == mrOk)
        InsertTable(form.GetRowCount(), form.GetColCount());
}

// Inserting goes by the caret's cell and adds one row or column; deleting covers all rows or
// columns of a cell selection. Outside a table nothing happens.
void TqxDBRichViewEditFrame::TableChange(int AWhat)
{
    QTextCursor cursor = rveMain->textCursor();
    QTextTable* table = cursor.currentTable();
    if (!table)
        return;
    const QTextTableCell cell = table->cellAt(cursor);
    const TCellRange range = SelectedCells(cursor, *table);
    const int firstRow = range.FirstRow, rows = range.Rows, firstCol = range.FirstCol, cols = range.Cols;
    switch (AWhat) {
    case 0: table->insertRows(cell.row(), 1); break;
    // The span is added so the new row goes below a merged cell and not through it: a cell in row
    // 1 that spans 2 rows gives index 3. Columns work the same way.
    case 1: table->insertRows(cell.row() + cell.rowSpan(), 1); break;
    case 2: table->insertColumns(cell.column(), 1); break;
    case 3: table->insertColumns(cell.column() + cell.columnSpan(), 1); break;
    case 4: table->removeRows(firstRow, rows); break;
    // Removing the last rows or columns removes the table itself, so the table pointer must not be
    // used after the switch.
    case 5: table->removeColumns(firstCol, cols); break;
    case 6: table->mergeCells(cursor); break;
    default: break;
    }
    CurrentTextStyleChanged();
}

void TqxDBRichViewEditFrame::SplitCells()
{
    QTextCursor cursor = rveMain->textCursor();
    QTextTable* table = cursor.currentTable();
    if (!table)
        return;
    const QTextTableCell cell = table->cellAt(cursor);
    // The upper limits are the cell's present spans, which are also the starting values: a cell
    // merged over 3 columns and 1 row offers 1 to 3 columns and 1 row.
    QList<TRVValuesForm::TField> fields = {{QStringLiteral("&Columns:"), 1, cell.columnSpan(), cell.columnSpan()},
                                           {QStringLiteral("&Rows:"), 1, cell.rowSpan(), cell.rowSpan()}};
    if (!TRVValuesForm::Execute(this, QStringLiteral("Split Cells"), fields))
        return;
    // The numbers are taken before the split, because the cell reports its spans from the table as
    // it is, and splitting sets them to 1.
    const int row = cell.row(), column = cell.column(), rowSpan = cell.rowSpan(), columnSpan = cell.columnSpan();
    const int columns = std::clamp(fields[0].Value, 1, columnSpan), rows = std::clamp(fields[1].Value, 1, rowSpan);
    // A merged cell can only be split within its span: first into single cells, then the columns and rows asked
    // for are merged again, each as near the same width and height as the span allows.
    QTextCursor edit(rveMain->document());
    edit.beginEditBlock();
    table->splitCell(row, column, 1, 1);
    // Gives the start of part AIndex when ASpan is divided into AParts by whole-number division. A
    // span of 5 in 2 parts has the edges 0, 2 and 5, so the parts are 2 and 3 wide. The last edge
    // equals the span, so nothing is left over.
    const auto edge = [](int ASpan, int AParts, int AIndex) { return ASpan * AIndex / AParts; };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const int top = edge(rowSpan, rows, r), left = edge(columnSpan, columns, c);
            const int height = edge(rowSpan, rows, r + 1) - top, width = edge(columnSpan, columns, c + 1) - left;
            // A part of one row and one column is already a single cell after the split and needs
            // no merge.
            if (height > 1 || width > 1)
                table->mergeCells(row + top, column + left, height, width);
        }
    edit.endEditBlock();
    CurrentTextStyleChanged();
}

// Selects by the first and last cell of the wanted area. Qt treats a selection whose ends lie in
// different cells of a table as the rectangle between them, so a column needs only its top and
// bottom cells, although the rows between run through other columns.
void TqxDBRichViewEditFrame::SelectInTable(int AWhat)
{
    QTextCursor cursor = rveMain->textCursor();
    QTextTable* table = cursor.currentTable();
    if (!table)
        return;
    const QTextTableCell cell = table->cellAt(cursor);
    QTextTableCell from = cell;
    QTextTableCell to = cell;
    switch (AWhat) {
    case 0:
        from = table->cellAt(0, 0);
        to = table->cellAt(table->rows() - 1, table->columns() - 1);
        break;
    case 1:
        from = table->cellAt(cell.row(), 0);
        to = table->cellAt(cell.row(), table->columns() - 1);
        break;
    case 2:
        from = table->cellAt(0, cell.column());
        to = table->cellAt(table->rows() - 1, cell.column());
        break;
    default: break;
    }
    QTextCursor selection(rveMain->document());
    selection.setPosition(from.firstCursorPosition().position());
    selection.setPosition(to.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    rveMain->setTextCursor(selection);
}

void TqxDBRichViewEditFrame::SetCellVAlign(QTextCharFormat::VerticalAlignment AAlign)
{
    QTextCursor cursor = rveMain->textCursor();
    QTextTable* table = cursor.currentTable();
    if (!table)
        return;
    const TCellRange range = SelectedCells(cursor, *table);
    // Covers the caret's cell when no cells are selected. A merged cell may be met several times,
    // which does no harm because it gets the same value each time.
    for (int r = range.FirstRow; r < range.FirstRow + range.Rows; ++r)
        for (int c = range.FirstCol; c < range.FirstCol + range.Cols; ++c) {
            QTextTableCell cell = table->cellAt(r, c);
            QTextTableCellFormat format = cell.format().toTableCellFormat();
            format.setVerticalAlignment(AAlign);
            cell.setFormat(format);
        }
}

// Starts from the table's whole format and changes four values, so borders, colours and column
// widths survive. The order of the fields must match the indexes read after the dialog.
void TqxDBRichViewEditFrame::ShowTableProperties()
{
    QTextTable* table = rveMain->textCursor().currentTable();
    if (!table)
        return;
    QTextTableFormat format = table->format();
    QList<TRVValuesForm::TField> fields = {
        {QStringLiteral("&Border width:"), 0, 20, int(format.border())},
        {QStringLiteral("Cell &padding:"), 0, 50, int(format.cellPadding())},
        {QStringLiteral("Cell &spacing:"), 0, 50, int(format.cellSpacing())},
        {QStringLiteral("&Width (%, 0 for automatic):"), 0, 100,
         format.width().type() == QTextLength::PercentageLength ? int(format.width().rawValue()) : 0}};
    if (!TRVValuesForm::Execute(this, QStringLiteral("Table Properties"), fields))
        return;
    format.setBorder(fields[0].Value);
    format.setCellPadding(fields[1].Value);
    format.setCellSpacing(fields[2].Value);
    format.setWidth(fields[3].Value > 0 ? QTextLength(QTextLength::PercentageLength, fields[3].Value) : QTextLength());
    table->setFormat(format);
}

void TqxDBRichViewEditFrame::ShowItemProperties()
{
    QTextCursor cursor = rveMain->textCursor();
    // A picture right before the caret or selected: its size; else the table's properties.
    QTextCursor picture = cursor;
    // With no selection the character before the caret is selected in this copy; the visible
    // selection does not change.
    if (!picture.hasSelection())
        picture.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    // In a QTextDocument a picture is one object replacement character with an image format.
    // Comparing the whole text makes sure that exactly one picture is selected.
    if (picture.charFormat().isImageFormat() && picture.selectedText() == QString(QChar::ObjectReplacementCharacter)) {
        QTextImageFormat image = picture.charFormat().toImageFormat();
        QList<TRVValuesForm::TField> fields = {{QStringLiteral("&Width:"), 1, 4000, int(image.width())},
                                               {QStringLiteral("&Height:"), 1, 4000, int(image.height())}};
        if (!TRVValuesForm::Execute(this, QStringLiteral("Object Properties"), fields))
            return;
        image.setWidth(fields[0].Value);
        image.setHeight(fields[1].Value);
        picture.setCharFormat(image);
        return;
    }
    if (cursor.currentTable())
        ShowTableProperties();
}

// Chooses the menu for a click at APos. Read-only text gets the short menu, a click on the
// selection or on an accepted word the edit menu, and a misspelled word a new menu of its own.
// AMadeForTheClick is true only for that last one, which the caller must delete; the others belong
// to the frame.
QMenu* TqxDBRichViewEditFrame::ContextMenuAt(const QPoint& APos, bool& AMadeForTheClick)
{
    AMadeForTheClick = false;
    if (rveMain->isReadOnly())
        return pmReadOnly;
    const QTextCursor selection = rveMain->textCursor();
    const QTextCursor at = rveMain->cursorForPosition(APos);
    // A click on the selection keeps the edit menu even over a misspelled word, so cut and copy
    // stay within reach.
    if (selection.hasSelection() && at.position() >= selection.selectionStart() &&
        at.position() <= selection.selectionEnd())
        return pmEdit;
    const QTextBlock block = at.block();
    const TSpellWords::TWord word = TSpellWords::At(block.text(), at.positionInBlock());
    TqxAddictSpell& spell = TqxAddictSpell::Sole();
    // A length of 0 means there is no word at the click. This is tested first, so the spell
    // checker is not asked about an empty word.
    if (word.Length == 0 || spell.WordAccepted(block.text(), word.Start, word.Length))
        return pmEdit;
    const QString misspelled = block.text().mid(word.Start, word.Length);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmSpelling"));
    // Turns the position within the block into one within the document: a block starting at 100
    // and a word at 7 give 107. The handlers keep the two numbers and build a new cursor from
    // them.
    const int wordStart = block.position() + word.Start;
    const int wordLength = word.Length;
    // At most ten suggestions are offered, to keep the menu short.
    const QStringList suggestions = spell.Suggestions(misspelled).mid(0, 10);
    for (const QString& suggestion : suggestions)
        connect(menu->addAction(suggestion), &QAction::triggered, this, [this, suggestion, wordStart, wordLength] {
            Application::Guarded([&] {
                QTextCursor c(rveMain->document());
                c.setPosition(wordStart);
                c.setPosition(wordStart + wordLength, QTextCursor::KeepAnchor);
                c.insertText(suggestion);
                rveMain->setTextCursor(c);
            });
        });
    if (suggestions.isEmpty())
        menu->addAction(QStringLiteral("(no spelling suggestions)"))->setEnabled(false);
    menu->addSeparator();
    // The two entries pass the word by value and change the shared spell checker, so their effect
    // is not limited to this editor.
    connect(menu->addAction(QStringLiteral("Ignore All")), &QAction::triggered, this,
            [misspelled] { Application::Guarded([&] { TqxAddictSpell::Sole().IgnoreAll(misspelled); }); });
    connect(menu->addAction(QStringLiteral("Add to Dictionary")), &QAction::triggered, this,
            [misspelled] { Application::Guarded([&] { TqxAddictSpell::Sole().AddWord(misspelled); }); });
    menu->addSeparator();
    menu->addAction(rvActionAddictSpell3);
    AMadeForTheClick = true;
    return menu;
}

void TqxDBRichViewEditFrame::ShowContextMenu(const QPoint& APos)
{
    bool made = false;
    QMenu* menu = ContextMenuAt(APos, made);
    // exec returns when the menu has closed. APos is in the coordinates of the viewport, not of
    // the editor with its frame, so the viewport converts it.
    menu->exec(rveMain->viewport()->mapToGlobal(APos));
    // Deletion waits for the event loop, so the menu is not destroyed while its own events may
    // still be under way. The spell check action in it belongs to the frame and survives.
    if (made)
        menu->deleteLater();
}

// Tells the user when there is no printer and returns false. Callers test their action first, so a
// disabled command stays silent and shows no message.
bool TqxDBRichViewEditFrame::PrinterReady()
{
    if (TRVPrint::PrinterInstalled())
        return true;
    TMsgBoxUtils::ShowInfo(TqxRSStore::Sole().Get(QStringLiteral("NoDefaultPrinter")), this);
    return false;
}

void TqxDBRichViewEditFrame::PageSetup()
{
    // These methods can be called directly as well as through the action, so the enabled state is
    // tested here and not left to the menu.
    if (rvActionPageSetup->isEnabled() && PrinterReady())
        TRVPrint::Sole().PageSetup(window());
}

void TqxDBRichViewEditFrame::Print()
{
    if (rvActionPrint->isEnabled() && PrinterReady())
        TRVPrint::Sole().Print(*rveMain->document(), window());
}

void TqxDBRichViewEditFrame::PrintPreview()
{
    if (rvActionPrintPreview->isEnabled() && PrinterReady())
        TRVPrint::Sole().Preview(*rveMain->document(), window());
}

// Starts a check of this editor, ending one that runs elsewhere. If the dialog is already open for
// this editor, the call does nothing, so pressing F7 twice does not restart it.
void TqxDBRichViewEditFrame::SpellCheck()
{
    TqxAddictSpell& spell = TqxAddictSpell::Sole();
    if (spell.ShowingDialogForm() && spell.CheckingControl() == rveMain)
        return;
    spell.CancelCheck();
    // A check still unwinding finishes first; this one starts when the posted message arrives.
    if (spell.InSequenceChecking())
        PostPrivateMessage(this, QXM_DEFERRED_SPELL_CHECK, 0, 0);
    else
        StartSpellCheck();
}

void TqxDBRichViewEditFrame::StartSpellCheck() { TqxAddictSpell::Sole().CheckWinControl(rveMain, ctSelected); }

// The selector names the editor, so the border does not spread to its child widgets. The colour is
// read at each call, which is why calling it again is enough after a change of skin.
void TqxDBRichViewEditFrame::ApplyBorderColor()
{
    rveMain->setStyleSheet(QStringLiteral("#rveMain { border: 1px solid %1; }")
                               .arg(ColorToQColor(TqxOfficeColors::GetBorderColor()).name()));
}

// A skin change is handled here and still passed to the base class. The deferred spell check
// belongs to this frame alone, so it ends here with true.
bool TqxDBRichViewEditFrame::PrivateMessage(TqxMessageEvent& AMessage)
{
    if (AMessage.Msg() == QXM_SKIN_CHANGED)
        ApplyBorderColor();
    if (AMessage.Msg() == QXM_DEFERRED_SPELL_CHECK) {
        // If the earlier check has still not finished, the message is posted again. Control
        // returns to the event loop between tries, which lets that check come to its end; waiting
        // here would block it.
        if (TqxAddictSpell::Sole().InSequenceChecking())
            PostPrivateMessage(this, QXM_DEFERRED_SPELL_CHECK, 0, 0);
        else
            StartSpellCheck();
        return true;
    }
    return TqxBaseForm::PrivateMessage(AMessage);
}

// Sets right to left when it is wanted and otherwise changes nothing. Two settings are needed: the
// widget's direction for the layout of the editor, and the document's text option for the base
// direction of its paragraphs.
void TqxDBRichViewEditFrame::ApplyBiDiMode()
{
    if (RightToLeftWanted()) {
        rveMain->setLayoutDirection(Qt::RightToLeft);
        QTextOption option = rveMain->document()->defaultTextOption();
        option.setTextDirection(Qt::RightToLeft);
        rveMain->document()->setDefaultTextOption(option);
    }
}

// A right-to-left frame makes the editor right to left too. For any other direction the ini
// setting is asked again, so it can hold even when the surrounding form runs left to right.
void TqxDBRichViewEditFrame::changeEvent(QEvent* AEvent)
{
    TqxBaseForm::changeEvent(AEvent);
    if (AEvent->type() == QEvent::LayoutDirectionChange) {
        if (layoutDirection() == Qt::RightToLeft)
            rveMain->setLayoutDirection(Qt::RightToLeft);
        else
            ApplyBiDiMode();
    }
}

void TqxDBRichViewEditFrame::UpdateScrollBars()
{
    // Qt's bars follow the document themselves; the vertical one stays, the horizontal one shows when needed.
    rveMain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The bar is shown even when the text fits, so it is disabled while its maximum is 0 and there
    // is nothing to scroll.
    rveMain->verticalScrollBar()->setEnabled(rveMain->verticalScrollBar()->maximum() > 0);
}
