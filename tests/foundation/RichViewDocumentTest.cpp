// The stored rich-text document: its bytes, what reads it back, and the texts derived from it.

#include "TestSupport.h"
#include "qxException.h"
#include "qxRichView.h"
#include "qxRichViewUtils.h"

#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

const QString FrozenFile = QStringLiteral(TARVIN_TEST_DATA_DIR "/foundation/richtext/bold-and-plain.qxrt");

// "Bold" in bold, then " plain", on a document with a fixed default font, so the bytes do not depend on the desktop.
void FillSample(QTextDocument& ADocument)
{
    ADocument.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    QTextCursor cursor(&ADocument);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Bold"), bold);
    // The empty format has to be passed: without it the cursor would go on in the bold format of
    // the text just inserted, and the two runs would merge into one fragment.
    cursor.insertText(QStringLiteral(" plain"), QTextCharFormat());
}

QByteArray DocumentOf(const QString& APlainText)
{
    TCustomRichViewEdit editor;
    editor.SetPlainTextDocument(APlainText);
    return editor.SaveDocument();
}

TEST(RichTextDocument, StoredBytesAreTheSignatureAndUtf8Html)
{
    QTextDocument document;
    FillSample(document);
    const QByteArray stored = TRichViewDocument::Save(document);
    // Written once by this code and checked by eye; a change here breaks every stored document.
    EXPECT_EQ(stored, TestSupport::ReadFile(FrozenFile));
    EXPECT_TRUE(stored.startsWith("QXRTDOC1\n"));

    // Reads the frozen file instead of the bytes just saved, so loading is tested against old
    // documents even when the comparison above fails.
    QTextDocument read;
    ASSERT_TRUE(TRichViewDocument::Load(read, TestSupport::ReadFile(FrozenFile)));
    EXPECT_EQ(read.toPlainText(), "Bold plain");
    const QTextBlock block = read.firstBlock();
    EXPECT_EQ(block.begin().fragment().text(), "Bold");
    EXPECT_EQ(block.begin().fragment().charFormat().fontWeight(), QFont::Bold);
    // The two runs differ in weight, so the block holds two fragments, and one step of the
    // iterator reaches " plain".
    EXPECT_NE((++block.begin()).fragment().charFormat().fontWeight(), QFont::Bold);
}

TEST(RichTextDocument, ABlobWithoutTheSignatureIsNotRead)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("kept"));
    // Besides foreign formats the list has a signature cut short and HTML with no signature. The
    // text "kept" shows that a refused load leaves the document as it was.
    for (const QByteArray& foreign : {QByteArray("{\\rtf1\\ansi hello}"), QByteArray("-8 binary"),
                                      QByteArray("QXRTDOC"), QByteArray("<html><body>x</body></html>")}) {
        SCOPED_TRACE(foreign.constData());
        EXPECT_FALSE(TRichViewDocument::Load(document, foreign));
        EXPECT_EQ(document.toPlainText(), "kept");
        EXPECT_EQ(TRichViewUtils::GetPlainText(foreign, true), "");
        EXPECT_EQ(TRichViewUtils::GetFirstParagraph(foreign), "");
    }
}

struct TTextCase {
    const char* Name;
    QByteArray Document;
    QString PlainTrimmed;
    QString FirstParagraph;
};

TEST(RichTextDocument, PlainTextAndFirstParagraph)
{
    // GetPlainText with true strips the blank lines and the two spaces in front but keeps the
    // space before the inner line break. GetFirstParagraph skips the empty paragraphs, and "Lunch
    // with Ann " keeps its last space. A lone \n or \r starts a paragraph as \r\n does, and is
    // read back as \r\n.
    const std::vector<TTextCase> cases = {
        {"two blank lines first", DocumentOf("\r\n\r\n  Lunch with Ann \r\nat noon"), "Lunch with Ann \r\nat noon",
         "Lunch with Ann "},
        {"line feeds alone", DocumentOf("one\ntwo\rthree"), "one\r\ntwo\r\nthree", "one"},
        {"empty blob", QByteArray(), "", ""},
        {"empty document", DocumentOf(""), "", ""},
    };
    for (const TTextCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TRichViewUtils::GetPlainText(c.Document, true), c.PlainTrimmed);
        EXPECT_EQ(TRichViewUtils::GetFirstParagraph(c.Document), c.FirstParagraph);
    }
}

TEST(RichTextDocument, PicturesLeaveNoTextBehind)
{
    TCustomRichViewEdit editor;
    QTextCursor cursor = editor.textCursor();
    cursor.insertText(QStringLiteral("a"));
    // Qt keeps a picture as one object replacement character in the text, which has to be dropped
    // for the result to be "ab".
    cursor.insertImage(QStringLiteral("picture.png"));
    cursor.insertText(QStringLiteral("b"));
    EXPECT_EQ(TRichViewUtils::GetPlainText(editor, false), "ab");
}

TEST(RichTextDocument, FilesImportByTheirMarkAndExportWrapped)
{
    QTemporaryDir temp;
    const QString dir = TestSupport::NewTempDir(temp);
    struct TImport {
        const char* File;
        QByteArray Bytes;
        QString Text;
    };
    // The UTF-16 text needs an explicit length, because the zero after "H" would otherwise end the
    // array. Without a mark, byte E9 is taken as é. The upper-case extension still selects RTF,
    // and the closing \par adds no empty line.
    const std::vector<TImport> imports = {
        {"utf8.txt", QByteArray("\xEF\xBB\xBF") + QString("Grüße").toUtf8(), "Grüße"},
        {"utf16.txt", QByteArray("\xFF\xFE", 2) + QByteArray("H\0i\0", 4), "Hi"},
        {"ansi.txt", QByteArray("caf\xE9"), "café"},
        {"letter.RTF", QByteArray("{\\rtf1\\ansi {\\b Dear} Ann,\\par caf\\'e9\\par}"), "Dear Ann,\r\ncafé"},
    };
    for (const TImport& c : imports) {
        SCOPED_TRACE(c.File);
        TestSupport::WriteFile(dir + "/" + c.File, c.Bytes);
        EXPECT_EQ(TRichViewUtils::GetPlainText(TRichViewUtils::ImportFromFile(dir + "/" + c.File), false), c.Text);
    }
    // An .rtf file without RTF content and a missing file both throw, and must do so before the
    // editor is changed, or "kept" would be lost.
    TestSupport::WriteFile(dir + "/words.rtf", "plain words");
    TCustomRichViewEdit editor;
    editor.SetPlainTextDocument(QStringLiteral("kept"));
    EXPECT_THROW(TRichViewUtils::ImportFromFile(dir + "/words.rtf", editor), EInOutError);
    EXPECT_THROW(TRichViewUtils::ImportFromFile(dir + "/missing.txt", editor), EInOutError);
    EXPECT_EQ(editor.PlainText(), "kept");

    const QString longLine = QString("word ").repeated(20).trimmed();  // 99 characters
    // Lines wrap at 80: sixteen words of five characters fill 80 and lose their last space,
    // leaving four words for the next line. The 85 x have no space to break at, so they are cut
    // into 80 and 5.
    editor.SetPlainTextDocument(longLine + "\r\n" + QString(85, u'x'));
    ASSERT_TRUE(TRichViewUtils::ExportToFile(editor, dir + "/out.txt"));
    const QByteArray bytes = TestSupport::ReadFile(dir + "/out.txt");
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    // The two bytes of the mark are skipped and the rest is halved into 16-bit units, read in the
    // host's byte order.
    const QString written =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_EQ(written, QString("word ").repeated(16).trimmed() + "\r\n" + QString("word ").repeated(4).trimmed() +
                           "\r\n" + QString(80, u'x') + "\r\n" + QString(5, u'x') + "\r\n");

    ASSERT_TRUE(TRichViewUtils::ExportToFile(editor, dir + "/out.Rtf"));
    EXPECT_TRUE(TestSupport::ReadFile(dir + "/out.Rtf").startsWith("{\\rtf1"));
    TCustomRichViewEdit read;
    TRichViewUtils::ImportFromFile(dir + "/out.Rtf", read);
    EXPECT_EQ(read.PlainText(), editor.PlainText());
    // A failed export is reported by the result, whereas a failed import throws.
    EXPECT_FALSE(TRichViewUtils::ExportToFile(editor, dir + "/no folder/out.rtf"));
}

TEST(RichTextDocument, LanguageOfTheEditorsActions)
{
    // For language 4 the sublanguages decide: a list holding 2 or 4 gives the simplified form, and
    // one with neither, or an empty one, gives Big5.
    const struct {
        int LangID;
        QList<int> SubLangIDs;
        const char* Language;
    } cases[] = {
        {4, {2}, "Chinese (Simplified)"},
        {4, {1, 4}, "Chinese (Simplified)"},
        {4, {1, 3}, "Chinese (Big5)"},
        {4, {}, "Chinese (Big5)"},
        {7, {1}, "German"},
        {12, {1}, "Francais"},
        {20, {1}, "Norsk (Bokmål)"},
        {41, {}, "Farsi"},
        {9, {1}, "English (US)"},
        {17, {1}, "English (US)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.LangID);
        TRVAControlPanel panel;
        TRichViewUtils::SetLanguage(panel, c.LangID, c.SubLangIDs);
        EXPECT_EQ(panel.Language, QString::fromUtf8(c.Language));
    }
}

}  // namespace
