// The paragraph, background and table-size dialogs of the rich-text frame, over a real options file.

#include "TestSupport.h"
#include "qxIniFile.h"
#include "qxRVDialogs.h"
#include "qxRichView.h"
#include "qxRichViewEditOptions.h"
#include "qxRichViewUtils.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QCheckBox>
#include <QImage>
#include <QMessageBox>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// Answers the next question with the button.
void AnswerNextQuestion(QMessageBox::StandardButton AButton)
{
    // Must be called before the action that opens the question, because that call does not return
    // until the box is answered.
    TestSupport::OnNextModal([AButton](QWidget* AWindow) {
        auto* box = qobject_cast<QMessageBox*>(AWindow);
        ASSERT_NE(box, nullptr);
        box->button(AButton)->click();
    });
}

// Gives each test its own folder and options file and points the shared options object at it, so
// stored defaults do not carry over from one test to the next.
class RVDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        FFolder = TestSupport::NewTempDir(FTemp);
        // Write-through mode puts each value on disk at once, where Stored looks for it.
        FIni = std::make_unique<TqxIniFile>(FFolder + "/TarvinCalendar.ini", TIniMode::tiomWriteThrough);
        TqxRichViewEditOptions::Sole().SetIniFile(FIni.get());
    }
    // The shared options object holds a pointer to FIni, so it has to go before the fixture's
    // members are destroyed.
    void TearDown() override { TqxRichViewEditOptions::FreeSole(); }

    QString Stored(const QString& AKey) const
    {
        return TqxIniFile(FFolder + "/TarvinCalendar.ini").ReadString("RichViewEdit", AKey, "<none>");
    }

    QTemporaryDir FTemp;
    QString FFolder;
    std::unique_ptr<TqxIniFile> FIni;
};

TEST_F(RVDialogs, ParagraphDefaultsAreTheValuesEnteredAndANewDocumentOpensWithThem)
{
    TRVParaValues values;
    TfrmRVPara form(nullptr, values);
    form.seLeftIndent->setValue(41);  // odd: the half-scale sample would make it 40
    form.seSpaceBefore->setValue(7);
    form.rgAlignment->button(int(rvaCenter))->click();

    AnswerNextQuestion(QMessageBox::No);
    EXPECT_FALSE(form.SetAsDefault());
    EXPECT_EQ(Stored("DefaultParaLeftIndent"), "<none>") << "No changes nothing";

    AnswerNextQuestion(QMessageBox::Yes);
    EXPECT_TRUE(form.SetAsDefault());
    EXPECT_EQ(Stored("DefaultParaLeftIndent"), "41");
    EXPECT_EQ(Stored("DefaultParaSpaceBefore"), "7");
    // The alignment is stored as its number, and centred is 2. Line spacing was not touched in the
    // dialog, yet its value is stored as well.
    EXPECT_EQ(Stored("DefaultParaAlignment"), "2");
    EXPECT_EQ(Stored("DefaultParaLineSpacing"), "100");

    TCustomRichViewEdit editor;
    TRichViewUtils::ApplyDefaultDocumentSettings(editor);
    const QTextBlockFormat block = editor.document()->firstBlock().blockFormat();
    EXPECT_EQ(block.leftMargin(), 41);
    EXPECT_EQ(block.topMargin(), 7);
    // The mask leaves out the vertical flags that the alignment may also carry.
    EXPECT_EQ(block.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST_F(RVDialogs, HangingKeepsTheLeftIndentAtLeastTheFirstLine)
{
    TRVParaValues values;
    // A negative first-line indent means hanging: the first line starts 10 to the left of the
    // rest. The dialog shows the amount without its sign and puts the sign back in Values, so 12
    // entered gives -12.
    values.LeftIndent = 10;
    values.FirstIndent = -10;
    TfrmRVPara form(nullptr, values);
    EXPECT_EQ(form.cmbFirstLine->currentText(), "Hanging");
    form.seFirstIndent->setValue(30);
    EXPECT_EQ(form.seLeftIndent->value(), 30) << "raising the first line raises the left indent";
    form.seLeftIndent->setValue(12);
    EXPECT_EQ(form.seFirstIndent->value(), 12) << "lowering the left indent lowers the first line";
    EXPECT_EQ(form.Values().FirstIndent, -12);
    form.cmbFirstLine->setCurrentIndex(2);  // indented: no rule
    form.seFirstIndent->setValue(50);
    EXPECT_EQ(form.seLeftIndent->value(), 12);
    EXPECT_EQ(form.Values().FirstIndent, 50);
}

struct TSpacingCase {
    const char* Name;
    int Choice;
    double By;  // typed after choosing; 0 for none
    int Spacing;
    TRVLineSpacingType Type;
};

TEST_F(RVDialogs, LineSpacingChoicesGiveTheirValues)
{
    // Percent types hold the factor times 100, so 1.5 lines are 150, while the line-height types
    // hold the height itself. A multiple of 0.3 is raised to the least allowed, 0.5, and gives 50.
    const std::vector<TSpacingCase> cases = {
        {"single", 0, 0, 100, rvlsPercent},
        {"one and a half", 1, 0, 150, rvlsPercent},
        {"double", 2, 0, 200, rvlsPercent},
        {"at least, proposed", 3, 0, 16, rvlsLineHeightAtLeast},
        {"exactly 20", 4, 20, 20, rvlsLineHeightExact},
        {"multiple, proposed", 5, 0, 300, rvlsPercent},
        {"multiple below the least", 5, 0.3, 50, rvlsPercent},
        {"typed on single gives multiple", 0, 1.2, 120, rvlsPercent},
    };
    for (const TSpacingCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new form for every row, since typing an amount can change the chosen kind, as the last
        // row shows.
        TfrmRVPara form(nullptr, TRVParaValues());
        form.cmbLineSpacing->setCurrentIndex(c.Choice);
        // The amount has to follow the choice, because choosing a kind proposes an amount of its
        // own.
        if (c.By > 0)
            form.seLineSpacingBy->setValue(c.By);
        EXPECT_EQ(form.Values().LineSpacing, c.Spacing);
        EXPECT_EQ(form.Values().LineSpacingType, c.Type);
    }
}

TEST_F(RVDialogs, BackgroundDefaultsStoreThePictureBesideTheOptionsFile)
{
    TRVBackValues values;
    values.Color = clYellow;
    values.LeftMargin = 12;
    TfrmRVBack form(nullptr, values);
    AnswerNextQuestion(QMessageBox::No);
    EXPECT_FALSE(form.SetAsDefault());
    // Answering No leaves the key unwritten, which differs from the empty name stored further
    // down.
    EXPECT_EQ(Stored("DefaultBackgroundColor"), "<none>");

    // Without a picture the stored name is empty.
    AnswerNextQuestion(QMessageBox::Yes);
    EXPECT_TRUE(form.SetAsDefault());
    EXPECT_EQ(Stored("DefaultBackgroundBitmap"), "");
    EXPECT_EQ(Stored("DefaultLeftMargin"), "12");
    EXPECT_EQ(TqxRichViewEditOptions::Sole().DefaultBackgroundColor(), clYellow);

    // A file that is no picture says so and leaves none.
    TestSupport::WriteFile(FFolder + "/paper.png", "no picture at all");
    QString message;
    // The handler copies the text while the box exists and then closes it, so that OpenPicture can
    // return.
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        message = qobject_cast<QMessageBox*>(AWindow)->text();
        AWindow->close();
    });
    EXPECT_FALSE(form.OpenPicture(FFolder + "/paper.png"));
    EXPECT_EQ(message, "The image format is not supported.");
    EXPECT_TRUE(form.Values().Picture.isNull());

    // A real picture now replaces the text under the same file name.
    QImage paper(8, 8, QImage::Format_RGB32);
    paper.fill(Qt::green);
    ASSERT_TRUE(paper.save(FFolder + "/paper.png"));
    ASSERT_TRUE(form.OpenPicture(FFolder + "/paper.png"));
    AnswerNextQuestion(QMessageBox::Yes);
    EXPECT_TRUE(form.SetAsDefault());
    // The stored name is fixed and not that of the chosen file: the picture is written as a copy
    // beside the options file, so the default does not depend on paper.png.
    EXPECT_EQ(Stored("DefaultBackgroundBitmap"), "DefaultBackground.bmp");
    EXPECT_EQ(QImage(FFolder + "/DefaultBackground.bmp").pixelColor(2, 2), QColor(Qt::green));

    // A new document opens with colour and picture, and keeps them through its stored form.
    TCustomRichViewEdit editor;
    TRichViewUtils::ApplyDefaultDocumentSettings(editor);
    EXPECT_EQ(editor.BackgroundColor(), QColor(Qt::yellow));
    EXPECT_EQ(editor.BackgroundStyle(), int(bsTiled));
    // Saving and loading again shows that the background is part of the document itself and not
    // just a setting of the first editor.
    TCustomRichViewEdit reloaded;
    ASSERT_TRUE(reloaded.LoadDocument(editor.SaveDocument()));
    EXPECT_EQ(reloaded.BackgroundColor(), QColor(Qt::yellow));
    EXPECT_EQ(reloaded.BackgroundPicture(), editor.BackgroundPicture());
    EXPECT_EQ(reloaded.BackgroundStyle(), int(bsTiled));
    EXPECT_EQ(reloaded.document()->rootFrame()->frameFormat().leftMargin(), 12);
}

TEST_F(RVDialogs, FindAndReplaceWalkTheTextAndSayWhatTheyDid)
{
    QTextEdit editor;
    editor.setPlainText("One fish, two fish, one more Fish");
    TRVFindDialog dialog(nullptr, &editor, true);
    // The dialog is a local object, so closing it must not delete it.
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    dialog.edtFindWhat->setText("fish");
    dialog.cbMatchCase->setChecked(true);
    ASSERT_TRUE(dialog.FindNext());
    // The first match follows "One " at 4. The next one, in "two fish", starts at 14.
    EXPECT_EQ(editor.textCursor().selectionStart(), 4);
    // Find Next without the dialog repeats the last search.
    ASSERT_TRUE(TRVFindDialog::FindNext(editor, TRVFindDialog::LastText(), TRVFindDialog::LastFlags(), true));
    EXPECT_EQ(editor.textCursor().selectionStart(), 14);

    dialog.edtReplaceWith->setText("cat");
    QString message;
    // ReplaceAll reports its count in a message box, so the handler must be ready before the call.
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        message = qobject_cast<QMessageBox*>(AWindow)->text();
        AWindow->close();
    });
    // The cursor is already at the second match, so a count of 2 shows that the text before it is
    // covered too.
    EXPECT_EQ(dialog.ReplaceAll(), 2) << "matching case leaves \"Fish\"";
    EXPECT_EQ(message, "2 replacement(s) made.");
    EXPECT_EQ(editor.toPlainText(), "One cat, two cat, one more Fish");

    TestSupport::OnNextModal([&](QWidget* AWindow) {
        message = qobject_cast<QMessageBox*>(AWindow)->text();
        AWindow->close();
    });
    // Starts from the top, so the whole text is searched before the dialog reports that nothing
    // was found.
    editor.moveCursor(QTextCursor::Start);
    dialog.edtFindWhat->setText("dog");
    EXPECT_FALSE(dialog.FindNext());
    EXPECT_EQ(message, "Cannot find \"dog\".");
}

TEST_F(RVDialogs, TableSizeStaysWithinOneToAHundred)
{
    TqxTableSizeForm form(nullptr);
    EXPECT_EQ(form.GetColCount(), 3);
    EXPECT_EQ(form.GetRowCount(), 3);
    // Both values lie one step outside the range and are pulled to its nearest end: 0 becomes 1
    // and 101 becomes 100.
    form.edtColCount->setValue(0);
    form.edtRowCount->setValue(101);
    EXPECT_EQ(form.GetColCount(), 1);
    EXPECT_EQ(form.GetRowCount(), 100);
}

}  // namespace
