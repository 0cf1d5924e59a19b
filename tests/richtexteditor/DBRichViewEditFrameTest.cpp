// The rich-text control with its editing frame on a record row of an in-memory table: binding, settings made
// before the frame, tool bars, the actions' conversions, links, pasted HTML, bad input, spelling, printing.

#include "HttpTestServer.h"
#include "TestNames.h"
#include "TestSupport.h"
#include "qxAddictSpell.h"
#include "qxDBAttachmentsEdit.h"
#include "qxDBBinding.h"
#include "qxDBRichViewEdit.h"
#include "qxDBRichViewEditFrame.h"
#include "qxDataSet.h"
#include "qxDxSkins.h"
#include "qxLanguageEnvironment.h"
#include "qxLiveSpelling.h"
#include "qxRVDialogs.h"
#include "qxRVPrint.h"
#include "qxRichView.h"
#include "qxRichViewUtils.h"
#include "qxShellUtils.h"
#include "qxSpellDialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextTable>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Encodes a 4 by 3 picture of one colour as PNG in memory. The colour goes into the bytes, so a
// red and a blue picture can be told apart by comparing them.
QByteArray PngBytes(const QColor& AColor)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(AColor);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The spell checker's files in the test's own folders; the checker is made anew for each test.
class TSpellScope {
public:
    // Points the program and data folders below ARoot and keeps that environment installed for the
    // life of the object.
    explicit TSpellScope(const QString& ARoot)
    {
        // A checker left from earlier code would keep working with the folders it started with, so
        // it goes before the new environment is put in place.
        TqxAddictSpell::FreeSole();
        TqxLanguageEnvironment env;
        // The folder is captured by value because these functions are called long after the
        // constructor has returned.
        env.ProgramDir = [ARoot] { return ARoot + "/program"; };
        env.AppDataDir = [ARoot] { return ARoot + "/appdata"; };
        env.IsPortableEdition = [] { return false; };
        env.ProductName = [] { return QStringLiteral("TarvinCalendar"); };
        FEnv = std::make_unique<TqxLanguageEnvironmentScope>(std::move(env));
    }
    // The destructor's body runs before the members are destroyed, so the checker goes while the
    // environment with its folders is still installed.
    ~TSpellScope() { TqxAddictSpell::FreeSole(); }

private:
    std::unique_ptr<TqxLanguageEnvironmentScope> FEnv;
};

// The text of the message box that shows next, closed with OK.
void ExpectNextMessage(QString& AText)
{
    // The handler keeps a reference to AText, so the caller's string must live until the window
    // has been shown.
    TestSupport::OnNextModal([&AText](QWidget* AWindow) {
        if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
            AText = box->text();
            box->accept();
        } else {
            // Another kind of window is closed too, otherwise its modal loop would hold the test.
            // AText then stays as it was and the caller's comparison fails.
            AWindow->close();
        }
    });
}

// Each test gets a fresh table with one posted row and a window that holds the controls bound to
// it. Tests reach the editor's parts through Frame() and read the stored document back with
// Blob().
class DBRichViewEditFrame : public ::testing::Test {
protected:
    // Gives the row one field for each role the control can bind to: documents in blobs, plain
    // text and attachment lists in memos.
    void SetUp() override
    {
        FRows.AddField("C_ID", ftInteger);
        FRows.AddField("C_Comment", ftBlob);
        FRows.AddField("C_CommentPlainText", ftMemo);
        FRows.AddField("C_Attachments", ftMemo);
        FRows.AddField("C_Files", ftMemo);
        FRows.AddField("C_Notes", ftBlob);
        FRows.Open();
        FRows.Append();
        FRows.FieldByName("C_ID").SetValue(1);
        // Posting leaves the table in browse state, so a later dsEdit can only come from what the
        // test does.
        FRows.Post();
        FWindow.resize(760, 420);
        new QVBoxLayout(&FWindow);
        // Printing starts from "no printer" whatever the machine has installed. A test that needs
        // a printer sets its own hook over this one.
        TRVPrint::SetPrinterInstalledHook([] { return false; });
    }
    // Unbinds the controls while both they and the table are alive, and gives back the global
    // printer hook so the next suite does not inherit it.
    void TearDown() override
    {
        for (TqxDBRichViewEdit* control : FWindow.findChildren<TqxDBRichViewEdit*>())
            control->SetDataSource(nullptr);
        TRVPrint::SetPrinterInstalledHook({});
    }

    // A control on the window bound to C_Comment; its frame is made when the window shows.
    TqxDBRichViewEdit* NewControl()
    {
        auto* control = new TqxDBRichViewEdit(&FWindow);
        FWindow.layout()->addWidget(control);
        control->SetDataField("C_Comment");
        control->SetDataSource(&FRows);
        return control;
    }
    // Returns the control's frame and makes it when it does not exist yet. The frame is otherwise
    // made lazily, so the call to GetRichView must come before the pointer is dereferenced.
    static TqxDBRichViewEditFrame& Frame(TqxDBRichViewEdit& AControl)
    {
        // Called for its effect only: asking for the editor creates the frame.
        AControl.GetRichView();
        return *AControl.RichViewEditFrame();
    }
    // Reads the field's current value. While the row is being edited this includes changes that
    // are not posted yet.
    QByteArray Blob() const { return FRows.FieldByName("C_Comment").Value().toByteArray(); }

    // The order of these members matters. The folder name comes from FTemp and the spell scope
    // from the folder name, and destruction runs the other way: the window with its controls goes
    // first, then the table, then the checker, and the folder last.
    QTemporaryDir FTemp;
    QString FDir = TestSupport::NewTempDir(FTemp);
    TSpellScope FSpell{FDir};
    TqxDataSet FRows;
    QWidget FWindow;
};

// Follows a document from the keyboard to the field and back: typing starts the edit, Post stores
// the editor's content, and Cancel loads the stored content again.
TEST_F(DBRichViewEditFrame, TypingBoldAndATablePostTheDocumentAndCancelRestoresIt)
{
    TqxDBRichViewEdit* control = NewControl();
    TqxDBRichViewEditFrame& frame = Frame(*control);
    TCustomRichViewEdit* editor = frame.rveMain;
    FWindow.show();
    editor->setFocus();
    // With nothing selected, the action sets the format for the text typed next. The second
    // trigger switches it off before the table.
    frame.actFmtBold->trigger();
    QTest::keyClicks(editor, "Agenda");
    frame.actFmtBold->trigger();
    QTest::keyClick(editor, Qt::Key_Return);
    // The caret ends up in the first cell, so the keys that follow land there.
    frame.InsertTable(2, 2);
    QTest::keyClicks(editor, "cell");
    EXPECT_EQ(FRows.State(), dsEdit) << "typing starts the edit";
    FRows.Post();

    const QByteArray posted = Blob();
    ASSERT_TRUE(TRichViewDocument::IsOurs(posted));
    // Return leaves an empty paragraph between "Agenda" and the table, hence the two line ends.
    // The three empty cells add nothing to the text.
    EXPECT_EQ(TRichViewUtils::GetPlainText(posted, true), "Agenda\r\n\r\ncell");
    QTextDocument stored;
    ASSERT_TRUE(TRichViewDocument::Load(stored, posted));
    QTextCursor first(&stored);
    // A cursor reports the format of the character before its position, so it has to step over the
    // "A" first.
    first.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    EXPECT_EQ(first.charFormat().fontWeight(), QFont::Bold);
    int tables = 0;
    // Child frames can be other things than tables, so only those that cast to QTextTable are
    // counted.
    for (QTextFrame* child : stored.rootFrame()->childFrames())
        tables += qobject_cast<QTextTable*>(child) ? 1 : 0;
    EXPECT_EQ(tables, 1);

    // More typing, then Cancel: the posted document again.
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, " draft");
    FRows.Cancel();
    // The comparison takes the editor's own content, not the field, to show that the cancelled "
    // draft" has left the screen as well.
    EXPECT_EQ(TRichViewUtils::GetPlainText(editor->SaveDocument(), true), "Agenda\r\n\r\ncell");
}

// Covers both sources of the read-only state, the bound field and the control itself. In either
// case the attachment list must follow the editor, though it is bound to a field of its own that
// is still writable.
TEST_F(DBRichViewEditFrame, AReadOnlyRecordCannotBeChangedAttachmentsIncluded)
{
    FRows.Edit();
    // The list gets an entry beforehand, so that CanDelete is false because of the read-only state
    // and not because there is nothing to delete.
    FRows.FieldByName("C_Attachments").SetValue(QStringLiteral("report.pdf\r\n"));
    FRows.Post();
    // Set before the control is bound, so the control meets a field that is already read-only.
    FRows.FieldByName("C_Comment").SetReadOnly(true);
    TqxDBRichViewEdit* control = NewControl();
    TqxDBRichViewEditFrame& frame = Frame(*control);
    FWindow.show();
    frame.rveMain->setFocus();
    QTest::keyClicks(frame.rveMain, "changed");
    EXPECT_EQ(frame.rveMain->PlainText(), "");
    EXPECT_EQ(FRows.State(), dsBrowse);
    EXPECT_TRUE(frame.aeAttachments->ReadOnly());
    EXPECT_FALSE(frame.aeAttachments->CanAdd());
    EXPECT_FALSE(frame.aeAttachments->CanDelete());
    EXPECT_FALSE(frame.actFmtBold->isEnabled());
    EXPECT_FALSE(frame.actInsPicture->isEnabled());
    // Receives whether the call built a menu of its own. The fixed menus compared here belong to
    // the frame and must not be deleted by the caller.
    bool made = false;
    EXPECT_EQ(frame.ContextMenuAt(QPoint(5, 5), made), frame.pmReadOnly);

    // The control's own read-only state does the same, and clearing it shows the tool bars again.
    FRows.FieldByName("C_Comment").SetReadOnly(false);
    // Binding to another field and back makes the control take up the changed flag of C_Comment.
    control->SetDataField("C_CommentPlainText");
    control->SetDataField("C_Comment");
    EXPECT_FALSE(frame.tbMain->isHidden());
    control->SetReadOnly(true);
    EXPECT_TRUE(frame.tbMain->isHidden());
    EXPECT_TRUE(frame.aeAttachments->ReadOnly());
    control->SetReadOnly(false);
    EXPECT_FALSE(frame.tbMain->isHidden());
    EXPECT_EQ(frame.ContextMenuAt(QPoint(5, 5), made), frame.pmEdit);
}

// Settings made on the bare control have to be remembered until the frame exists and then applied
// to it in one go. After that the same setters must act on the live frame.
TEST_F(DBRichViewEditFrame, SettingsGivenBeforeTheFrameReachItAndLaterOnesAreForwarded)
{
    auto* control = new TqxDBRichViewEdit(&FWindow);
    control->SetDataField("C_Comment");
    control->SetDataSource(&FRows);
    control->SetAdvancedEdit(true);
    control->SetAllowEditAttachment(false);
    control->SetAttachmentsDataField("C_Files");
    control->SetLiveSpelling(false);
    control->SetDefaultFont("DejaVu Serif", 14, clNavy);
    control->SetReadOnly(true);
    // None of the setters above, nor the binding, may create the frame as a side effect; otherwise
    // the checks that follow would test forwarding only.
    EXPECT_FALSE(control->RichViewCreated());

    TqxDBRichViewEditFrame& frame = Frame(*control);
    EXPECT_TRUE(frame.rveMain->isReadOnly());
    // The window is never shown in this test, so isVisible would be false for every widget.
    // isHidden tells whether the tool bar itself was hidden.
    EXPECT_TRUE(frame.tbMain->isHidden()) << "a read-only editor shows no tool bars";
    bool made = false;
    EXPECT_EQ(frame.ContextMenuAt(QPoint(5, 5), made), frame.pmReadOnly);
    control->SetReadOnly(false);
    EXPECT_FALSE(frame.tbAdvance->isHidden());
    EXPECT_FALSE(frame.actInsAttachment->isVisible());
    EXPECT_FALSE(frame.actInsLinkToFile->isVisible());
    // Only the data source is taken away and the field name is kept. Allowing attachments again
    // later therefore needs nothing but the source to restore the binding.
    EXPECT_EQ(frame.aeAttachments->DataSource(), nullptr) << "no attachments: the list is unbound";
    EXPECT_EQ(frame.aeAttachments->DataField(), "C_Files");
    EXPECT_FALSE(frame.LiveSpelling());
    EXPECT_EQ(frame.rveMain->document()->defaultFont().family(), "DejaVu Serif");
    EXPECT_EQ(frame.rveMain->document()->defaultFont().pointSize(), 14);
    EXPECT_EQ(frame.rvsTemplate[0].Color, QColor(0, 0, 0x80));
    const TqxDBRichViewEditFrame::TTextStyle* superscript = frame.TemplateStyle("Superscript");
    ASSERT_NE(superscript, nullptr);
    // The default of 14 points set above, less one, gives 13.
    EXPECT_EQ(superscript->Font.pointSize(), 13) << "the small styles one point below the default";
    EXPECT_EQ(superscript->Color, QColor(0, 0, 0x80));

    control->SetAllowEditAttachment(true);
    EXPECT_EQ(frame.aeAttachments->DataSource(), &FRows);
    EXPECT_TRUE(frame.actInsAttachment->isVisible());
    // Hiding the tool bars covers both of them, although the advanced mode is still on.
    control->SetToolbarVisible(false);
    EXPECT_TRUE(frame.tbMain->isHidden());
    EXPECT_TRUE(frame.tbAdvance->isHidden());
    control->SetToolbarVisible(true);
    control->SetAdvancedEdit(false);
    // The tool bars are allowed again by now, so it is the advanced mode alone that hides this
    // one.
    EXPECT_TRUE(frame.tbAdvance->isHidden());
    control->SetLiveSpelling(true);
    EXPECT_TRUE(frame.LiveSpelling());
    control->SetDataSource(nullptr);

    // Without lazy loading the frame is made at once.
    auto* eager = new TqxDBRichViewEdit(&FWindow);
    eager->SetLazyLoad(false);
    // No field, data source or call for the editor has come before this, so switching lazy loading
    // off is what made the frame.
    EXPECT_TRUE(eager->RichViewCreated());
}

// The frame exists before the skin changes, which shows that an open editor is restyled and not
// only one made later.
TEST_F(DBRichViewEditFrame, TheEditorsBorderTakesTheSkinsColour)
{
    // The skin goes below the program folder that the spell scope's environment reports, and is
    // then found by its file name without the extension.
    TestSupport::WriteFile(FDir + "/program/Skins/Tinted.skn", "[Colors]\nBorder=#c03020\n");
    // The active skin is global, so it is reset on every way out of the test, a failed assertion
    // included.
    const auto plain = qScopeGuard([] { TQxDxSkins::ResetSkin(); });
    TqxDBRichViewEditFrame& frame = Frame(*NewControl());
    EXPECT_FALSE(frame.rveMain->styleSheet().contains("#c03020"));
    TQxDxSkins::SetActiveSkin("Tinted");
    EXPECT_TRUE(frame.rveMain->styleSheet().contains("#c03020")) << frame.rveMain->styleSheet().toStdString();
}

TEST_F(DBRichViewEditFrame, WithoutTheAdvanceToolbarTheMainOneCarriesListsAndIndents)
{
    TqxDBRichViewEdit* control = NewControl();
    TqxDBRichViewEditFrame& frame = Frame(*control);
    // Collects at most five actions that follow the justify button on the main tool bar. It reads
    // the bar anew at each call, because the actions are moved when the mode changes.
    const auto afterAlignments = [&] {
        const QList<QAction*> items = frame.tbMain->actions();
        const qsizetype justify = items.indexOf(frame.actFmtParaAlignJustify);
        QList<QAction*> next;
        for (qsizetype i = justify + 1; i < items.size() && next.size() < 5; ++i)
            next << items[i];
        return next;
    };
    QList<QAction*> next = afterAlignments();
    // Stops here when the bar holds fewer actions, since the next lines index into the list.
    ASSERT_EQ(next.size(), 5);
    EXPECT_TRUE(next[0]->isSeparator());
    EXPECT_EQ(next.mid(1), (QList<QAction*>{frame.rvActionParaBullets, frame.rvActionParaNumbering,
                                            frame.actFmtParaDecIndent, frame.actFmtParaIncIndent}));
    control->SetAdvancedEdit(true);
    // The list actions move rather than being duplicated: they leave the main bar when the
    // advanced one takes them.
    EXPECT_FALSE(frame.tbMain->actions().contains(frame.rvActionParaBullets));
    EXPECT_TRUE(frame.tbAdvance->actions().contains(frame.rvActionParaBullets));
}

TEST_F(DBRichViewEditFrame, ConversionsKeepToTheirLimits)
{
    TqxDBRichViewEdit* control = NewControl();
    TqxDBRichViewEditFrame& frame = Frame(*control);
    TCustomRichViewEdit* editor = frame.rveMain;
    editor->textCursor().insertText("Words");
    // The formatting actions below work on the selection, so the whole text is selected once for
    // all of them.
    editor->selectAll();

    // A size that is no number applies 10 points.
    frame.cbFontSize->setCurrentText("abc");
    // Setting the text in code does not emit textActivated, so the signal is sent by hand as if
    // the user had chosen the entry.
    emit frame.cbFontSize->textActivated("abc");
    EXPECT_EQ(editor->currentCharFormat().fontPointSize(), 10);
    frame.cbFontSize->setCurrentText("18");
    emit frame.cbFontSize->textActivated("18");
    EXPECT_EQ(editor->currentCharFormat().fontPointSize(), 18);

    // Superscript pressed on superscript text gives normal text.
    frame.actFmtSuperscript->trigger();
    EXPECT_EQ(editor->currentCharFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_TRUE(frame.actFmtSuperscript->isChecked());
    frame.actFmtSuperscript->trigger();
    EXPECT_EQ(editor->currentCharFormat().verticalAlignment(), QTextCharFormat::AlignNormal);

    // The left indent grows by 20 up to 200 and shrinks down to 0.
    for (int i = 0; i < 12; ++i)
        frame.actFmtParaIncIndent->trigger();
    EXPECT_EQ(editor->textCursor().blockFormat().leftMargin(), 200);
    for (int i = 0; i < 12; ++i)
        frame.actFmtParaDecIndent->trigger();
    EXPECT_EQ(editor->textCursor().blockFormat().leftMargin(), 0);

    // "Auto" takes the colour away again.
    frame.ApplyTextStyleConversion(7);
    editor->setTextCursor(editor->textCursor());
    frame.actFmtAutoFontColor->trigger();
    // The property has to be gone. Black set explicitly would look the same in most views but
    // would not follow the default colour.
    EXPECT_FALSE(editor->currentCharFormat().hasProperty(QTextFormat::ForegroundBrush));

    // A table of no rows or columns inserts nothing.
    const QString before = editor->document()->toHtml();
    frame.InsertTable(0, 3);
    frame.InsertTable(3, 0);
    // Comparing the whole HTML also catches an empty table frame or an extra paragraph, which the
    // plain text might not show.
    EXPECT_EQ(editor->document()->toHtml(), before);
}

// Split Cells divides the merged cell into the columns and rows the user enters, as evenly as its span allows.
TEST_F(DBRichViewEditFrame, SplitCellsTakesTheColumnsAndRowsEntered)
{
    // A cell given by its top left grid position and the rows and columns it covers.
    struct Cell {
        int Row, Column, RowSpan, ColumnSpan;
        bool operator==(const Cell&) const = default;
    };
    struct Case {
        int Columns, Rows;
        std::vector<Cell> Cells;  // of the 3-row, 4-column table after the split, row by row
    };
    // What does not divide evenly goes to the last part. Four columns split in three give widths
    // 1, 1 and 2, and three rows split in two give heights 1 and 2. With 4 columns and 3 rows each
    // grid position becomes a cell again.
    const Case cases[] = {
        {2, 1, {{0, 0, 3, 2}, {0, 2, 3, 2}}},
        {1, 3, {{0, 0, 1, 4}, {1, 0, 1, 4}, {2, 0, 1, 4}}},
        {2, 2, {{0, 0, 1, 2}, {0, 2, 1, 2}, {1, 0, 2, 2}, {1, 2, 2, 2}}},
        {3, 1, {{0, 0, 3, 1}, {0, 1, 3, 1}, {0, 2, 3, 2}}},
        {4,
         3,
         {{0, 0, 1, 1},
          {0, 1, 1, 1},
          {0, 2, 1, 1},
          {0, 3, 1, 1},
          {1, 0, 1, 1},
          {1, 1, 1, 1},
          {1, 2, 1, 1},
          {1, 3, 1, 1},
          {2, 0, 1, 1},
          {2, 1, 1, 1},
          {2, 2, 1, 1},
          {2, 3, 1, 1}}},
    };
    TqxDBRichViewEdit* control = NewControl();
    TqxDBRichViewEditFrame& frame = Frame(*control);
    TCustomRichViewEdit* editor = frame.rveMain;
    FWindow.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Columns << " columns, " << c.Rows << " rows");
        editor->clear();
        frame.InsertTable(3, 4);
        QTextTable* table = editor->textCursor().currentTable();
        ASSERT_NE(table, nullptr);
        // Makes the whole table one cell. The grid below it keeps its 3 rows and 4 columns, and
        // that grid is what the split can divide.
        table->mergeCells(0, 0, 3, 4);
        // The caret must stand in the merged cell, as the action works on the current cell and is
        // enabled by it.
        editor->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
        ASSERT_TRUE(frame.rvActionTableSplitCells->isEnabled());
        bool shown = false;
        // The handler is set before the trigger, because the trigger does not return until the
        // dialog is closed.
        TestSupport::OnNextModal([&](QWidget* AWindow) {
            auto* form = qobject_cast<TRVValuesForm*>(AWindow);
            if (!form) {
                AWindow->close();
                return;
            }
            shown = true;
            form->Edits[0]->setValue(c.Columns);
            form->Edits[1]->setValue(c.Rows);
            form->accept();
        });
        frame.rvActionTableSplitCells->trigger();
        // Without this check a split that never asked for numbers would only show up as a puzzling
        // cell list.
        ASSERT_TRUE(shown);
        std::vector<Cell> cells;
        for (int r = 0; r < table->rows(); ++r)
            for (int col = 0; col < table->columns(); ++col) {
                const QTextTableCell cell = table->cellAt(r, col);
                // For a merged cell cellAt returns the same cell at each position it covers.
                // Counting it only at its own row and column lists it once.
                if (cell.row() == r && cell.column() == col)
                    cells.push_back({r, col, cell.rowSpan(), cell.columnSpan()});
            }
        EXPECT_TRUE(cells == c.Cells);
        // The split shares out the existing grid and must not add rows or columns to it.
        EXPECT_EQ(table->rows(), 3);
        EXPECT_EQ(table->columns(), 4);
    }
}

// One link and what a click on it should lead to. Asked and Opened are the expected results, while
// Confirm is fed in.
struct TLinkCase {
    const char* Name;
    QString Target;
    bool Confirm;  // the answer to the question
    bool Asked;
    bool Opened;
};

// Adds the link cases to the same fixture, so each case starts with its own table and window.
class DBRichViewEditLinks : public DBRichViewEditFrame, public ::testing::WithParamInterface<TLinkCase> {};

// Both ways out of the program, the confirmation question and the desktop opener, are replaced by
// recorders. The test then sees what a real click would have caused without starting anything.
TEST_P(DBRichViewEditLinks, ClickedLinksAreOpenedAskedOrRefused)
{
    const TLinkCase& c = GetParam();
    QStringList asked;
    QList<QUrl> opened;
    TShellUtils::SetDesktopOpener([&](const QUrl& AUrl) {
        opened << AUrl;
        return true;
    });
    TShellUtils::SetConfirmOpenHook([&](const QString& ATarget) {
        asked << ATarget;
        return c.Confirm;
    });
    // The hooks refer to the local lists above. This guard is declared after them and so runs
    // before they are destroyed.
    const auto restore = qScopeGuard([] {
        TShellUtils::SetDesktopOpener({});
        TShellUtils::SetConfirmOpenHook({});
    });
    TqxDBRichViewEdit* control = NewControl();
    TqxDBRichViewEditFrame& frame = Frame(*control);
    FWindow.show();
    // The click needs real coordinates, so the window must be laid out and on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FWindow));
    frame.InsertHyperlink("the link", c.Target);
    QTextCursor onLink(frame.rveMain->document());
    // Position 3 lies inside "the link", away from its edges, where a click could miss it.
    onLink.setPosition(3);
    const QPoint point = frame.rveMain->cursorRect(onLink).center();
    // The link is followed on Ctrl and click. The event goes to the viewport because cursorRect
    // gives viewport coordinates.
    QTest::mouseClick(frame.rveMain->viewport(), Qt::LeftButton, Qt::ControlModifier, point);

    EXPECT_EQ(!asked.isEmpty(), c.Asked);
    EXPECT_EQ(!opened.isEmpty(), c.Opened) << opened.value(0).toString().toStdString();
}

// The web and mail cases answer no, so an unexpected question would also stop them from opening.
// The executable answers yes and must still not be opened: consent alone is not enough for it.
INSTANTIATE_TEST_SUITE_P(Targets, DBRichViewEditLinks,
                         ::testing::Values(TLinkCase{"http", "http://example.com/a", false, false, true},
                                           TLinkCase{"https", "https://example.com/b?x=1", false, false, true},
                                           TLinkCase{"mailto", "mailto:anna@example.com", false, false, true},
                                           TLinkCase{"file_confirmed", "file:///tmp", true, true, true},
                                           TLinkCase{"file_declined", "file:///tmp", false, true, false},
                                           TLinkCase{"executable", "/usr/bin/env", true, true, false},
                                           TLinkCase{"javascript", "javascript:alert(1)", false, true, false}),
                         [](const ::testing::TestParamInfo<TLinkCase>& AInfo) {
                             return TestSupport::TestNameOf(AInfo.param.Name);
                         });

// The pasted HTML names three pictures: one on a local HTTP server, and one existing file given
// both as a file URL and as a bare path. Only the first may enter the document.
TEST_F(DBRichViewEditFrame, PastedHtmlTakesPicturesOnlyOverHttp)
{
    THttpTestServer server;
    const QByteArray remote = PngBytes(Qt::red);
    server.Routes["/red.png"] = {{THttpTestServer::Head(200, "image/png", remote.size()) + remote}};
    const QString secret = FDir + "/secret.png";
    // The file really exists and is a valid picture, so its absence from the document cannot come
    // from a failed read.
    TestSupport::WriteFile(secret, PngBytes(Qt::blue));

    TqxDBRichViewEdit* control = NewControl();
    TqxDBRichViewEditFrame& frame = Frame(*control);
    QMimeData data;
    data.setHtml(QStringLiteral("<p>A <img src=\"%1\"> B <img src=\"file://%2\"> C <img src=\"%2\"> D</p>")
                     .arg(server.Url("/red.png"), secret));
    frame.rveMain->InsertMimeData(&data);

    QStringList names;
    // Pictures are single characters with an image format, so they are found by walking the
    // fragments of each block.
    for (QTextBlock block = frame.rveMain->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                names << it.fragment().charFormat().toImageFormat().name();
    ASSERT_EQ(names.size(), 1) << "pictures of other schemes are left out";
    // The picture is stored as a data URL with the bytes themselves, so the document does not need
    // the server again.
    EXPECT_EQ(names[0], TRichViewDocument::DataUrl(remote, "image/png"));
    EXPECT_EQ(server.Paths(), QList<QByteArray>{"/red.png"});
    // The spaces on both sides of each picture remain, which gives the double spaces. The accepted
    // picture adds no character to the plain text either.
    EXPECT_EQ(frame.rveMain->PlainText(), "A  B  C  D");
    // Pasted text without fonts takes the font of normal text.
    EXPECT_EQ(TRVAControlPanel::Sole().HtmlDefaultFontName, frame.rvsTemplate[0].Font.family());

    // A stored document naming a local file shows no picture of it.
    QTextDocument* document = frame.rveMain->document();
    // Asks the document in the way its layout does when it draws a picture, so a null image means
    // nothing of the file can be shown.
    const QVariant local = document->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(secret));
    EXPECT_TRUE(qvariant_cast<QImage>(local).isNull());
}

// Covers both directions: the RTF put on the clipboard is checked with a separate program where
// one is installed, and RTF from elsewhere is pasted through the editor's own reader.
TEST_F(DBRichViewEditFrame, CopyOffersRtfOthersReadAndPastedRtfIsOurs)
{
    TqxDBRichViewEdit* control = NewControl();
    TqxDBRichViewEditFrame& frame = Frame(*control);
    TCustomRichViewEdit* editor = frame.rveMain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    editor->textCursor().insertText("Agenda", bold);
    // An explicit empty format keeps the bold of "Agenda" from running on into this text.
    editor->textCursor().insertText(" for Monday ", QTextCharFormat());
    frame.InsertFace(13);
    editor->selectAll();
    editor->copy();
    // The clipboard owns this data and drops it when new data is set, so all reading from it
    // happens before the second half of the test.
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied->hasFormat("text/rtf"));
    EXPECT_TRUE(copied->hasHtml());
    // The emoticon is a picture, and the plain text holds the object replacement character in its
    // place.
    EXPECT_EQ(copied->text(), QString("Agenda for Monday \uFFFC"));
    if (!QStandardPaths::findExecutable("unrtf").isEmpty()) {
        TestSupport::WriteFile(FDir + "/copied.rtf", copied->data("text/rtf"));
        QProcess unrtf;
        unrtf.setWorkingDirectory(FDir);
        unrtf.start("unrtf", {"--html", FDir + "/copied.rtf"});
        ASSERT_TRUE(unrtf.waitForFinished(TestSupport::EventDeadlineMs));
        const QByteArray html = unrtf.readAllStandardOutput();
        EXPECT_TRUE(html.contains("<b>Agenda</b>")) << html.toStdString();
        EXPECT_TRUE(html.contains("picture data found")) << "the emoticon goes out as a picture";
    }

    // RTF on the clipboard (as a word processor leaves it) is read by our reader.
    auto* rtf = new QMimeData;
    rtf->setData("text/rtf", TestSupport::ReadFile(TARVIN_TEST_DATA_DIR "/platform/rtf/libreoffice.rtf"));
    // The clipboard takes ownership of the object, so it is not deleted here.
    QApplication::clipboard()->setMimeData(rtf);
    editor->clear();
    frame.actEditPaste->trigger();
    EXPECT_TRUE(editor->PlainText().startsWith("Bold start then italic")) << editor->PlainText().toStdString();
    QTextCursor first(editor->document());
    first.setPosition(1);
    EXPECT_EQ(first.charFormat().fontWeight(), QFont::Bold);
}

// A file that must be refused, with the message the user should see. A null Content means that the
// file is not written at all, which gives the missing file cases.
struct TBadFileCase {
    const char* Name;
    bool Picture;  // the picture action, else text from a file
    QString FileName;
    QByteArray Content;
    QString Message;
};

// Each refusal has to do three things: return false, show its message, and leave the document
// exactly as it was.
TEST_F(DBRichViewEditFrame, FilesThatDoNotReadGiveAMessageAndLeaveTheDocument)
{
    const std::vector<TBadFileCase> cases = {
        {"no picture", true, "notes.png", "these are words, not pixels", "The image format is not supported."},
        {"missing picture", true, "gone.jpg", {}, "The image format is not supported."},
        {"rtf that is not", false, "letter.rtf", "plain words", "The file format is not supported."},
        {"missing text file", false, "gone.txt", {}, "The file format is not supported."},
        {"binary text file", false, "data.txt", QByteArray("\x01\x02\x00\x00\x07", 5),
         "The file format is not supported."},
    };
    TqxDBRichViewEdit* control = NewControl();
    TqxDBRichViewEditFrame& frame = Frame(*control);
    frame.rveMain->textCursor().insertText("kept");
    const QString before = frame.rveMain->document()->toHtml();
    for (const TBadFileCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = FDir + "/" + c.FileName;
        // Tests for null and not for empty, so a case could also write a file of no bytes.
        if (!c.Content.isNull())
            TestSupport::WriteFile(file, c.Content);
        QString message;
        // Registered first, because the insert call shows the message itself and returns only
        // after it is closed.
        ExpectNextMessage(message);
        EXPECT_FALSE(c.Picture ? frame.InsertPicture(file) : frame.InsertTextFile(file));
        EXPECT_EQ(message, c.Message);
        EXPECT_EQ(frame.rveMain->document()->toHtml(), before);
    }
    // And a good text file goes in at the caret.
    TestSupport::WriteFile(FDir + "/good.txt", "\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F"
                                               "e");
    frame.rveMain->moveCursor(QTextCursor::End);
    EXPECT_TRUE(frame.InsertTextFile(FDir + "/good.txt"));
    // The byte order mark at the start of the file is not part of the inserted text. The literal
    // is split before the "e", which would otherwise be read as one more digit of the hex escape.
    EXPECT_EQ(frame.rveMain->PlainText(), QString::fromUtf8("keptgr\xC3\xBC\xC3\x9F"
                                                            "e"));
}

// The ranges the live spelling marks in a block.
QList<QPair<int, int>> Marks(const QTextBlock& ABlock)
{
    QList<QPair<int, int>> marks;
    // The marks are extra formats of the layout, not character formats of the document, so they
    // have to be read from here.
    for (const QTextLayout::FormatRange& range : ABlock.layout()->formats())
        if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
            marks.append({range.start, range.length});
    return marks;
}

// Follows one misspelling through the live mark, the context menu, the spell dialog and the field,
// then checks that a second editor shares the same dictionary.
TEST_F(DBRichViewEditFrame, AMisspelledWordIsMarkedLiveAndCorrectedIntoTheField)
{
    if (!QFile::exists("/usr/share/hunspell/en_US.dic"))
        GTEST_SKIP() << "hunspell-en-us is not installed";
    TqxDBRichViewEdit* first = NewControl();
    TqxDBRichViewEdit* second = NewControl();
    // NewControl binds to C_Comment, so the second editor is moved to another field to keep the
    // two from writing over each other.
    second->SetDataField("C_Notes");
    TqxDBRichViewEditFrame& frame = Frame(*first);
    FWindow.show();
    frame.rveMain->setFocus();
    QTest::keyClicks(frame.rveMain, "We recieve mail");
    // "We " takes positions 0 to 2, so the misspelled word starts at 3 and is 7 characters long.
    EXPECT_EQ(Marks(frame.rveMain->document()->firstBlock()), (QList<QPair<int, int>>{{3, 7}}));

    // The word under the mouse offers its suggestions.
    QTextCursor onWord(frame.rveMain->document());
    onWord.setPosition(5);
    bool made = false;
    // A menu built for the call belongs to the caller, and made must be true for that, as the next
    // check demands.
    std::unique_ptr<QMenu> menu(frame.ContextMenuAt(frame.rveMain->cursorRect(onWord).center(), made));
    ASSERT_TRUE(made);
    EXPECT_EQ(menu->actions().value(0)->text(), "receive");
    menu.reset();

    // The spell dialog changes it; the change reaches the field before the row is posted.
    QString complete;
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto* dialog = qobject_cast<TqxSpellDialog*>(AWindow);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->edtChangeTo->text(), "receive");
        // The change below corrects the only mistake and so leads straight to the completion
        // message. Its handler must be waiting before the button is clicked.
        ExpectNextMessage(complete);
        dialog->btnChange->click();
    });
    first->SpellCheck();
    EXPECT_EQ(complete, "The spelling check is complete.");
    EXPECT_EQ(FRows.State(), dsEdit);
    // The row is still being edited here, so the corrected text has reached the field without a
    // Post.
    EXPECT_EQ(TRichViewUtils::GetPlainText(Blob(), true), "We receive mail");
    EXPECT_TRUE(Marks(frame.rveMain->document()->firstBlock()).isEmpty());

    // Both editors ask the one checker: a word learned in one is right in the other.
    TqxDBRichViewEditFrame& other = Frame(*second);
    // The unknown word is the only one of the two to be marked.
    other.rveMain->textCursor().insertText("Tarvinish words");
    EXPECT_EQ(Marks(other.rveMain->document()->firstBlock()).size(), 1);
    TqxAddictSpell::Sole().AddWord("Tarvinish");
    // The text was not touched after the word was added, so the editor has to check it again on
    // its own.
    EXPECT_TRUE(Marks(other.rveMain->document()->firstBlock()).isEmpty());
}

TEST_F(DBRichViewEditFrame, ACorrectionInABoundPlainEditorMarksTheRecordModified)
{
    if (!QFile::exists("/usr/share/hunspell/en_US.dic"))
        GTEST_SKIP() << "hunspell-en-us is not installed";
    RegisterDataBinding();
    FRows.Edit();
    FRows.FieldByName("C_CommentPlainText").SetValue("a speling test");
    // Back to browse state, so that the dsEdit expected at the end can come only from the
    // correction.
    FRows.Post();
    auto* edit = new QLineEdit(&FWindow);
    new TqxFieldLink(edit, &FRows, "C_CommentPlainText");
    FWindow.show();
    QString complete;
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto* dialog = qobject_cast<TqxSpellDialog*>(AWindow);
        ASSERT_NE(dialog, nullptr);
        ExpectNextMessage(complete);
        // The replacement is typed in, so the result does not depend on which suggestion the
        // dictionary puts first.
        dialog->edtChangeTo->setText("spelling");
        dialog->btnChange->click();
    });
    TqxAddictSpell::Sole().CheckWinControl(edit, ctAll);
    EXPECT_EQ(FRows.State(), dsEdit);
    EXPECT_EQ(FRows.FieldByName("C_CommentPlainText").Value().toString(), "a spelling test");
}

TEST_F(DBRichViewEditFrame, WithoutAPrinterPrintingSaysSoAndItsButtonsAreHidden)
{
    TqxDBRichViewEdit* control = NewControl();
    // The print buttons sit on the advanced tool bar, so that has to be on for hidden buttons to
    // mean anything.
    control->SetAdvancedEdit(true);
    TqxDBRichViewEditFrame& frame = Frame(*control);
    FWindow.show();
    int printButtons = 0;
    // The tool bar makes its buttons itself, so they are recognised by the action each one
    // carries.
    for (QToolButton* button : frame.tbAdvance->findChildren<QToolButton*>())
        if (button->defaultAction() == frame.rvActionPrint || button->defaultAction() == frame.rvActionPrintPreview) {
            ++printButtons;
            EXPECT_FALSE(button->isVisible());
        }
    // Guards the loop above, which would pass without a single check if it found no buttons.
    EXPECT_EQ(printButtons, 2);
    for (QAction* action : {frame.rvActionPageSetup, frame.rvActionPrint, frame.rvActionPrintPreview}) {
        // A new string for each action, so a message left from the one before cannot satisfy the
        // comparison.
        QString message;
        ExpectNextMessage(message);
        action->trigger();
        EXPECT_EQ(message,
                  "No default printer. Please set the default printer in the 'Control Panel' before continuing.");
    }
}

// Builds a document with most kinds of content, saves a picture of the window, and prints through
// the preview into a PDF. Both files go to the artifacts folder for looking at by eye.
TEST_F(DBRichViewEditFrame, PrintPreviewToPdfAndAPictureOfTheFrame)
{
    // Replaces the fixture's "no printer" answer, which would stop the preview with a message.
    // TearDown removes this hook too.
    TRVPrint::SetPrinterInstalledHook([] { return true; });
    FWindow.resize(980, 440);
    FRows.Edit();
    FRows.FieldByName("C_Attachments").SetValue(QStringLiteral("agenda.pdf\r\nbudget.xlsx\r\n?Keys=-1,-1\r\n"));
    FRows.Post();
    TqxDBRichViewEdit* control = NewControl();
    control->SetAdvancedEdit(true);
    TqxDBRichViewEditFrame& frame = Frame(*control);
    FWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FWindow));
    TCustomRichViewEdit* editor = frame.rveMain;
    QTextCursor cursor = editor->textCursor();
    QTextCharFormat heading;
    heading.setFontPointSize(16);
    heading.setFontWeight(QFont::Bold);
    heading.setForeground(QColor(0x1f, 0x4e, 0x9a));
    cursor.insertText("Team meeting", heading);
    cursor.insertBlock();
    cursor.insertText("Agenda for Monday: budget, the new office, ", QTextCharFormat());
    QTextCharFormat italic;
    italic.setFontItalic(true);
    cursor.insertText("holiday plans", italic);
    cursor.insertText(" and a ", QTextCharFormat());
    // textCursor returns a copy, and inserting through it does not count as moving the editor's
    // caret. It is handed back because the frame inserts the link at the caret.
    editor->setTextCursor(cursor);
    frame.InsertHyperlink("link to the minutes", "https://example.com/minutes");
    editor->textCursor().insertText(". ");
    frame.InsertFace(13);
    cursor = editor->textCursor();
    cursor.insertBlock();
    editor->setTextCursor(cursor);
    frame.rvActionParaBullets->trigger();
    QTest::keyClicks(editor, "Budget");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "Office");
    QTest::keyClick(editor, Qt::Key_Return);
    // Triggered on the empty paragraph after "Office" to end the list, so the table does not
    // become part of it.
    frame.rvActionParaBullets->trigger();
    frame.InsertTable(2, 3);
    QTest::keyClicks(editor, "Room");
    FRows.Post();
    // Lets pending layout and painting finish before the window is captured.
    QApplication::processEvents();
    const QString artifacts = TestSupport::ArtifactsDir();
    EXPECT_TRUE(FWindow.grab().save(artifacts + "/rich-text-frame.png"));

    const QString pdf = artifacts + "/rich-text-print-preview.pdf";
    // A file left from an earlier run would otherwise satisfy the final check even if nothing was
    // printed.
    QFile::remove(pdf);
    bool previewed = false;
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(AWindow);
        ASSERT_NE(dialog, nullptr);
        auto* preview = dialog->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(preview, nullptr);
        previewed = preview->pageCount() >= 1;
        // The preview prints to this shared printer object, so sending it to a PDF file here
        // redirects the print call below.
        QPrinter& printer = TRVPrint::Sole().Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        preview->print();
        dialog->close();
    });
    control->PrintPreview();
    // Also fails when the handler left early, since a failed assertion inside it ends only the
    // handler and not the test.
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(TestSupport::ReadFile(pdf).startsWith("%PDF"));
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (!pdftoppm.isEmpty()) {
        // Turns the first page into a PNG at 60 dots per inch. With -singlefile the name gets no
        // page number added.
        EXPECT_EQ(QProcess::execute(pdftoppm, {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf,
                                               artifacts + "/rich-text-print-preview"}),
                  0);
    }
}

}  // namespace
