// The data-aware rich-text editor on an in-memory table with the three rich-text columns.

#include "TestSupport.h"
#include "qxDBRichViewEdit.h"
#include "qxDBRichViewUtils.h"
#include "qxDataSet.h"
#include "qxRichView.h"
#include "qxRichViewUtils.h"
#include "qxRtfReader.h"
#include "qxStrUtils.h"

#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// The explicit length keeps the control bytes and takes in the literal's closing zero: 25 written
// bytes and that one make 26. A larger number would read past the literal.
const QByteArray ForeignDocument("-8\x01\x02{old binary document}", 26);

// The text as the document keeps it: paragraphs by CR LF, trimmed.
QString Trimmed(QString AText)
{
    // Line ends are first reduced to a lone LF, so that the next step cannot turn an existing CR
    // LF into CR CR LF. "a\r\nb\nc" ends as "a\r\nb\r\nc".
    AText.replace("\r\n", "\n");
    AText.replace("\n", "\r\n");
    return TStrUtils::Trim(AText);
}

// Each test gets a fresh table with two posted rows, row 1 without a document and row 2 with a
// foreign one, and a control bound to the document column. Typing in the editor edits the current
// row, so a test moves, types, posts or cancels and then compares the stored bytes with what the
// editor shows.
class DBRichViewEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        FRows.AddField("C_ID", ftInteger);
        FRows.AddField("C_Comment", ftBlob);
        FRows.AddField("C_CommentPlainText", ftMemo);
        FRows.AddField("C_ContentBrief", ftString, 256);
        FRows.Open();
        AddRow(1, QVariant(), "");
        AddRow(2, ForeignDocument, "Text of an older program");
        // Appending left the table on row 2; the tests count on starting at the empty row 1.
        FRows.First();
        FControl.SetDataField("C_Comment");
        FControl.SetDataSource(&FRows);
    }
    // Lets go of the table while both still exist. The control is also declared after the table,
    // so it is destroyed first.
    void TearDown() override { FControl.SetDataSource(nullptr); }

    void AddRow(int AId, const QVariant& ADocument, const QString& APlain)
    {
        FRows.Append();
        FRows.FieldByName("C_ID").SetValue(AId);
        FRows.FieldByName("C_Comment").SetValue(ADocument);
        FRows.FieldByName("C_CommentPlainText").SetValue(APlain);
        FRows.Post();
    }
    // An ASSERT leaves only this helper: a row that is not found fails the test, but the caller
    // runs on.
    void GoTo(int AId) { ASSERT_TRUE(FRows.Locate("C_ID", AId, 0)); }
    // Reads whatever row is current; a null document comes back as an empty array.
    QByteArray Blob() const { return FRows.FieldByName("C_Comment").Value().toByteArray(); }

    // Types as a user would: bold "Agenda", a new paragraph, then plain words.
    static void TypeFormatted(TCustomRichViewEdit& AEditor)
    {
        // The cursor is a copy, yet its insertions go straight into the editor's document. Handing
        // it back at the end leaves the caret behind "dates".
        QTextCursor cursor = AEditor.textCursor();
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        bold.setForeground(QColor(Qt::darkBlue));
        cursor.insertText("Agenda", bold);
        cursor.insertBlock();
        QTextCharFormat italic;
        italic.setFontItalic(true);
        cursor.insertText("Budget and ", italic);
        // The empty format ends the italics; without one the word would take on the format before
        // it.
        cursor.insertText("dates", QTextCharFormat());
        AEditor.setTextCursor(cursor);
    }

    TqxDataSet FRows;
    TqxDBRichViewEdit FControl;
};

TEST_F(DBRichViewEdit, EditorIsMadeOnFirstUseAndTypingEditsTheRow)
{
    // Must be asked before GetRichView, since that call makes the editor.
    EXPECT_FALSE(FControl.RichViewCreated());
    TCustomRichViewEdit* editor = FControl.GetRichView();
    ASSERT_NE(editor, nullptr);
    // Loading the row into the new editor must not count as typing, or merely looking at a row
    // would start an edit.
    EXPECT_EQ(FRows.State(), dsBrowse);
    TypeFormatted(*editor);
    EXPECT_EQ(FRows.State(), dsEdit);
}

TEST_F(DBRichViewEdit, TheActiveControlIsFoundWhileTheFocusIsInsideItsEditor)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    FControl.setParent(&window);
    // The window deletes its children, but FControl is a member of the fixture. The guard is made
    // after the window and so runs before the window's destructor, also when an ASSERT leaves the
    // test early.
    const auto unparent = qScopeGuard([&] { FControl.setParent(nullptr); });
    layout->addWidget(&FControl);
    auto* other = new QLineEdit(&window);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    // Focus takes effect only in an active window, so the search for the active control makes no
    // sense earlier.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    FControl.GetRichView()->setFocus();
    EXPECT_EQ(TUIUtils::FindActiveQxDBRichViewEdit(), &FControl);
    other->setFocus();
    EXPECT_EQ(TUIUtils::FindActiveQxDBRichViewEdit(), nullptr);
}

TEST_F(DBRichViewEdit, DocumentRoundTripsThroughTheField)
{
    TCustomRichViewEdit* editor = FControl.GetRichView();
    TypeFormatted(*editor);
    const QString html = editor->document()->toHtml();
    FRows.Post();
    EXPECT_TRUE(TRichViewDocument::IsOurs(Blob()));
    // The field must hold exactly what saving the document again gives, not just something that
    // can be read back.
    EXPECT_EQ(Blob(), TRichViewDocument::Save(*editor->document()));

    // Leaving the row and coming back makes the editor load from the field, so the comparison does
    // not look at the text still in memory.
    GoTo(2);
    GoTo(1);
    EXPECT_EQ(editor->document()->toHtml(), html);
    EXPECT_EQ(TRichViewUtils::GetPlainText(FRows, "C_Comment", true), "Agenda\r\nBudget and dates");

    // Cancelling an edit shows the stored document again.
    editor->textCursor().insertText("draft ");
    // The insertion above put the posted row into edit again, which gives Cancel something to
    // undo.
    FRows.Cancel();
    EXPECT_EQ(editor->document()->toHtml(), html);
}

TEST_F(DBRichViewEdit, ForeignDocumentIsShownAsPlainTextAndLeftUntouched)
{
    TCustomRichViewEdit* editor = FControl.GetRichView();
    GoTo(2);
    EXPECT_TRUE(FControl.ShowsForeignDocument());
    // The shown text comes from the plain text column of row 2, as the binary document cannot be
    // read.
    EXPECT_EQ(editor->PlainText(), "Text of an older program");
    EXPECT_EQ(TRichViewUtils::GetPlainText(FRows, "C_Comment", false), "Text of an older program");

    // Another column changes and the row is posted: the stored document keeps every byte.
    FRows.Edit();
    FRows.FieldByName("C_ContentBrief").SetValue("renamed");
    FRows.Post();
    EXPECT_EQ(Blob(), ForeignDocument);

    // Only the user's own change replaces it, with the text that was shown.
    QTextCursor cursor = editor->textCursor();
    // The new words have to go behind the shown text; the expected result below is the old text
    // followed by them.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(" and more");
    FRows.Post();
    EXPECT_TRUE(TRichViewDocument::IsOurs(Blob()));
    EXPECT_EQ(TRichViewUtils::GetPlainText(Blob(), false), "Text of an older program and more");
    EXPECT_FALSE(FControl.ShowsForeignDocument());
}

struct TImportCase {
    const char* Name;
    QString Text;
    QString PlainField;
    QString BriefField;
    QString Plain;  // "<null>": the column is not written
    QString Brief;
};

// Each case imports into a new row. "  Call the bank\nabout the loan " gives the trimmed plain
// text with CR LF and, as the brief, its first line "Call the bank". An empty or unknown column
// name is passed over without an error, and the document is filled all the same.
TEST_F(DBRichViewEdit, ImportFillsDocumentPlainTextAndBrief)
{
    const std::vector<TImportCase> cases = {
        {"both columns", "  Call the bank\nabout the loan ", "C_CommentPlainText", "C_ContentBrief",
         "Call the bank\r\nabout the loan", "Call the bank"},
        {"brief from the document", "\r\n\r\nFirst words\r\nrest", "", "C_ContentBrief", "<null>", "First words"},
        {"plain text only", "one\ntwo", "C_CommentPlainText", "", "one\r\ntwo", "<null>"},
        {"names of missing columns", "x", "C_Nothing", "C_Neither", "<null>", "<null>"},
    };
    for (const TImportCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FRows.Append();
        TRichViewUtils::ImportFromText(c.Text, FRows, "C_Comment", c.BriefField, c.PlainField);
        const QVariant plain = FRows.FieldByName("C_CommentPlainText").Value();
        const QVariant brief = FRows.FieldByName("C_ContentBrief").Value();
        // Null is turned into a marker so that a column never written differs from one written
        // with an empty text.
        EXPECT_EQ(plain.isNull() ? QString("<null>") : plain.toString(), c.Plain);
        EXPECT_EQ(brief.isNull() ? QString("<null>") : brief.toString(), c.Brief);
        EXPECT_EQ(TRichViewUtils::GetPlainText(Blob(), true), Trimmed(c.Text));
        // Drops the row, so no case leaves anything for the next or for the table.
        FRows.Cancel();
    }
}

TEST_F(DBRichViewEdit, RtfFilesFillTheRowAndRowsExportAsRtf)
{
    // The directory is removed when this object goes, so it has to outlive every read and write
    // below.
    QTemporaryDir temp;
    const QString dir = TestSupport::NewTempDir(temp);
    TestSupport::WriteFile(dir + "/memo.rtf", "{\\rtf1\\ansi {\\b Agenda}\\par Budget and {\\i dates}\\par}");
    FRows.Append();
    FRows.FieldByName("C_ID").SetValue(3);
    TRichViewUtils::ImportFromFile(dir + "/memo.rtf", FRows, "C_Comment", "C_ContentBrief", "C_CommentPlainText");
    EXPECT_EQ(FRows.FieldByName("C_CommentPlainText").Value().toString(), "Agenda\r\nBudget and dates");
    EXPECT_EQ(FRows.FieldByName("C_ContentBrief").Value().toString(), "Agenda");
    // The row must be stored before the exports, which move to other rows and back.
    FRows.Post();

    // Exports a row and reads the file back into a fresh document, so that text is compared and
    // not RTF code. Both calls write the same out.rtf. The result has LF between paragraphs, as
    // QTextDocument gives it, where the column above has CR LF.
    const auto exported = [&](int AId) {
        GoTo(AId);
        EXPECT_TRUE(TRichViewUtils::ExportToFile(FRows, "C_Comment", dir + "/out.rtf"));
        QTextDocument document;
        TRtfReader::Read(TestSupport::ReadFile(dir + "/out.rtf"), document);
        return document.toPlainText();
    };
    EXPECT_EQ(exported(3), "Agenda\nBudget and dates");
    // A document of an older program goes out as the text the editor shows for it.
    EXPECT_EQ(exported(2), "Text of an older program");
}

TEST_F(DBRichViewEdit, ReadOnlyFollowsTheControlAndTheField)
{
    TCustomRichViewEdit* editor = FControl.GetRichView();
    EXPECT_FALSE(editor->isReadOnly());
    FControl.SetReadOnly(true);
    EXPECT_TRUE(editor->isReadOnly());
    // With the control writable again, the last check can only be met by the field's own flag.
    FControl.SetReadOnly(false);
    FRows.FieldByName("C_Comment").SetReadOnly(true);
    // The flag was set on a field already bound. Switching the column away and back binds it anew
    // before the check.
    FControl.SetDataField("C_CommentPlainText");
    FControl.SetDataField("C_Comment");
    EXPECT_TRUE(editor->isReadOnly());
}

TEST_F(DBRichViewEdit, ScreenshotOfFormattedText)
{
    QWidget window;
    window.resize(420, 180);
    // Owned by the window and destroyed with it, before the fixture's table goes.
    auto* control = new TqxDBRichViewEdit(&window);
    control->setGeometry(0, 0, 420, 180);
    control->SetDataField("C_Comment");
    control->SetDataSource(&FRows);
    window.show();
    // Nothing has called GetRichView on this control yet, so only the showing can have made its
    // editor.
    ASSERT_TRUE(control->RichViewCreated()) << "showing makes the editor";
    TCustomRichViewEdit* editor = control->GetRichView();
    editor->document()->setDefaultFont(QFont("DejaVu Sans", 11));
    TypeFormatted(*editor);
    // TypeFormatted left the caret at the end, so the centred paragraph follows "dates" and the
    // earlier ones keep their alignment.
    QTextCursor cursor = editor->textCursor();
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred);
    QTextCharFormat large;
    large.setFontPointSize(16);
    large.setFontUnderline(true);
    cursor.insertText("Centred and underlined", large);
    FRows.Post();
    QApplication::processEvents();
    // Only the writing of the picture is checked; its look is left to whoever opens it.
    EXPECT_TRUE(window.grab().save(TestSupport::ArtifactsDir() + "/rich-text-editor.png"));
}

}  // namespace
