// Adding attachments through the open dialog: the 10 MiB rule with the large-file prompt, unreadable files, and
// names the text form cannot hold; the keyless list of the older generations through the same dialog.

#include "FakeAttachmentOptions.h"
#include "FoundationTest.h"
#include "InsertLargeAttachFilePromptForm.h"
#include "TestSupport.h"
#include "qxAttachmentList.h"
#include "qxAttachmentListEx.h"
#include "qxException.h"
#include "qxFileStream.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <memory>

namespace {

using TAnswer = std::function<void(QWidget*)>;

// Each answer handles the next modal window, in turn.
void AnswerInTurn(std::vector<TAnswer> AAnswers)
{
    // Ends the recursion: after the last answer nothing more is queued.
    if (AAnswers.empty())
        return;
    TAnswer first = AAnswers.front();
    AAnswers.erase(AAnswers.begin());
    // The lambda owns the answers still to come; it is mutable so that they can be moved on to the
    // next step.
    TestSupport::OnNextModal([first, rest = std::move(AAnswers)](QWidget* AWindow) mutable {
        // The next answer is queued before this one runs, because this one closes its window and
        // the program may open the following window before the call returns.
        AnswerInTurn(std::move(rest));
        first(AWindow);
    });
}

TAnswer Pick(const QString& ADir, const QStringList& ANames)
{
    return [ADir, ANames](QWidget* AWindow) {
        auto* dialog = qobject_cast<QFileDialog*>(AWindow);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(ADir);
        // Each name goes in quotes, so a.txt and b.txt become "a.txt" "b.txt" and are read as two
        // files. The edit is found by its object name in Qt's own dialog; a native dialog has no
        // such child.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText('"' + ANames.join("\" \"") + '"');
        // QFileDialog keeps accept protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    };
}

const TAnswer CancelDialog = [](QWidget* AWindow) { QMetaObject::invokeMethod(AWindow, "reject"); };

// Answers the large-file prompt after checking that it suggests the link.
TAnswer Prompt(bool AAttach, bool AOk, QString* AText = nullptr)
{
    // The pointer is captured by value, so the string behind AText must live until the prompt has
    // been answered.
    return [=](QWidget* AWindow) {
        auto* prompt = qobject_cast<TInsertLargeAttachFilePromptForm*>(AWindow);
        ASSERT_NE(prompt, nullptr);
        EXPECT_TRUE(prompt->rbFileLink->isChecked());
        if (AText)
            *AText = prompt->lblInfo->text();
        // With AAttach false this changes nothing, and the link, checked above as the suggestion,
        // stays chosen.
        prompt->rbAttach->setChecked(AAttach);
        (AOk ? prompt->btnOK : prompt->btnCancel)->click();
    };
}

// Clicks AButton of the message box, after ABefore; AText takes the box's text.
TAnswer Box(QMessageBox::StandardButton AButton, std::function<void()> ABefore = {}, QString* AText = nullptr)
{
    return [=](QWidget* AWindow) {
        auto* box = qobject_cast<QMessageBox*>(AWindow);
        ASSERT_NE(box, nullptr);
        if (AText)
            *AText = box->text();
        // Runs while the box is still open, so that a test can release a file before the program
        // tries it again.
        if (ABefore)
            ABefore();
        // AButton must be one the box has, since button() returns null for others.
        box->button(AButton)->click();
    };
}

class AttachmentAdd : public TitledProgramTest {
protected:
    void SetUp() override
    {
        TitledProgramTest::SetUp();
        FDir = TestSupport::NewTempDir(FTemp);
    }
    QString File(const QString& AName, qint64 ASize = 4)
    {
        // The size is set by resize and no content is written, which keeps files of 10 MiB cheap.
        QFile file(FDir + '/' + AName);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(ASize));
        return file.fileName();
    }
    struct TLine {
        QString Name;
        int Key;
        bool operator==(const TLine&) const = default;
    };
    std::vector<TLine> Lines(const TqxAttachmentListEx& AList) const
    {
        std::vector<TLine> lines;
        // Cuts off the folder and its slash, so the list may hold only full paths below FDir. Key
        // tells the kind of line: -1 is a newly attached file, 0 a link.
        for (int i = 0; i < AList.Count(); ++i)
            lines.push_back({AList.Attachments(i).mid(FDir.size() + 1), AList.Key(i)});
        return lines;
    }

    QTemporaryDir FTemp;
    QString FDir;
};

// 10 * 1024 * 1024 bytes. A file of exactly this size is still attached without a question; one
// byte more brings the prompt.
constexpr qint64 TenMiB = 10485760;

TEST_F(AttachmentAdd, FilesOverTenMiBAskWhetherToLinkTheOthersAttach)
{
    File("exact.bin", TenMiB);
    File("over.bin", TenMiB + 1);
    File("insisted.bin", TenMiB + 1);
    File("skipped.bin", TenMiB + 1);
    File("small.txt");
    QString question;
    // Five files but three prompts, as exact.bin and small.txt ask nothing. In the order of the
    // files, over.bin is taken as a link, insisted.bin is attached all the same, and skipped.bin
    // is cancelled and left out.
    AnswerInTurn({Pick(FDir, {"exact.bin", "over.bin", "insisted.bin", "skipped.bin", "small.txt"}),
                  Prompt(false, true, &question), Prompt(true, true), Prompt(true, false)});
    TqxAttachmentListEx list;
    EXPECT_EQ(list.Add(), 3) << "the last one added";
    EXPECT_EQ(Lines(list),
              (std::vector<TLine>{{"exact.bin", -1}, {"over.bin", 0}, {"insisted.bin", -1}, {"small.txt", -1}}));
    EXPECT_TRUE(question.contains("'over.bin'") && question.contains("over 10 MB")) << question.toStdString();

    AnswerInTurn({CancelDialog});
    EXPECT_EQ(list.Add(), -1);
    // No prompt is queued here. Of the two files only small.txt gives a new line, at index 4: it
    // is in the list as an attachment, but not yet as a link.
    AnswerInTurn({Pick(FDir, {"over.bin", "small.txt"})});
    EXPECT_EQ(list.AddLink(), 4) << "links are never asked about";
    EXPECT_EQ(Lines(list).back(), (TLine{"small.txt", 0}));
    EXPECT_EQ(list.Count(), 5) << "over.bin is a link already";
}

TEST_F(AttachmentAdd, AFileAnotherProgramHoldsIsAskedForUntilFreeOrSkipped)
{
    File("busy.doc");
    File("held.doc");
    // Held by a pointer so that an answer can close it while Add is still running; held.doc below
    // stays locked to the end of the test.
    auto busy = std::make_unique<TFileStream>(FDir + "/busy.doc", fmOpenRead | fmShareExclusive);
    const TFileStream held(FDir + "/held.doc", fmOpenRead | fmShareExclusive);
    // The first Retry finds busy.doc still locked and brings the box again. The second closes the
    // stream before its Retry, so the file is added. The last box belongs to held.doc, and Cancel
    // skips it.
    AnswerInTurn({Pick(FDir, {"busy.doc", "held.doc"}), Box(QMessageBox::Retry),
                  Box(QMessageBox::Retry, [&busy] { busy.reset(); }), Box(QMessageBox::Cancel)});
    TqxAttachmentListEx list;
    EXPECT_EQ(list.Add(), 0);
    EXPECT_EQ(Lines(list), (std::vector<TLine>{{"busy.doc", -1}}));
}

TEST_F(AttachmentAdd, ANameWithALineBreakIsRefused)
{
    TqxAttachmentListEx list;
    list.Add(File("kept.txt"));
    const QString before = list.AsString();
    // A line feed and a carriage return are both tried, since each ends a line in the list's text
    // form.
    for (const QString& name : {QString("two\nlines.txt"), QString("cr\r.txt")}) {
        const QString file = File(name);
        // Both functions have several overloads. The cast picks the Add that takes a path and
        // fixes the type by which the matching AddLink is chosen.
        for (auto add : {&TqxAttachmentListEx::AddLink,
                         static_cast<int (TqxAttachmentListEx::*)(const QString&)>(&TqxAttachmentListEx::Add)}) {
            try {
                (list.*add)(file);
                ADD_FAILURE() << "added " << name.toStdString();
            } catch (const Exception& e) {
                EXPECT_TRUE(e.Message().contains("line break")) << e.Message().toStdString();
            }
        }
    }
    EXPECT_EQ(list.AsString(), before) << "the text form stays whole";

    QString warning;
    // Through the dialog the refusal comes as a message box and not as an exception, so the loop
    // over the picked files can go on to next.txt.
    AnswerInTurn({Pick(FDir, {"two\nlines.txt", "next.txt"}), Box(QMessageBox::Ok, {}, &warning)});
    File("next.txt");
    EXPECT_EQ(list.Add(), 1) << "the other files are still added";
    EXPECT_EQ(Lines(list), (std::vector<TLine>{{"kept.txt", -1}, {"next.txt", -1}}));
    // The line break in the name is shown as a space in the message.
    EXPECT_TRUE(warning.contains("/two lines.txt'")) << warning.toStdString();
}

// The keyless list copies picked files into the attachment folder (when the options ask) and keeps bare names there.
class KeylessAttachmentAdd : public AttachmentAdd {
protected:
    void SetUp() override
    {
        AttachmentAdd::SetUp();
        // The path ends in a slash, as the tests append file names to it directly.
        FOptions.AttachFilePath = FDir + "/My.tcf.attach/";
        QDir().mkpath(FOptions.AttachFilePath);
        SetAttachmentOptionsProvider([this] { return &FOptions; });
    }
    void TearDown() override
    {
        // The provider returns a pointer into this fixture, so it is taken away before the fixture
        // is destroyed.
        SetAttachmentOptionsProvider({});
        AttachmentAdd::TearDown();
    }
    TFakeAttachmentOptions FOptions;
};

TEST_F(KeylessAttachmentAdd, PickedFilesAreCopiedOnceAndLinksStayWhereTheyAre)
{
    File("report.doc");
    File("photo.jpg");
    FOptions.AutoCopyAttachFiles = true;
    TqxAttachmentList list;
    AnswerInTurn({Pick(FDir, {"report.doc", "photo.jpg"})});
    EXPECT_EQ(list.Add(), 1);
    AnswerInTurn({Pick(FDir, {"photo.jpg"})});
    // The copy made by the first Add is recognised, so index 1 comes back and no photo[1].jpg
    // appears in the folder.
    EXPECT_EQ(list.Add(), 1) << "the earlier copy is the same file";
    AnswerInTurn({Pick(FOptions.AttachFilePath, {"report.doc"}), Pick(FDir, {"photo.jpg"})});
    EXPECT_EQ(list.AddLink(), 0) << "a file of the attachment folder is its bare name";
    EXPECT_EQ(list.AddLink(), 2);
    EXPECT_EQ(list.AsString(), "report.doc\r\nphoto.jpg\r\n" + FDir + "/photo.jpg\r\n");
    EXPECT_TRUE(QFile::exists(FOptions.AttachFilePath + "photo.jpg"));
    EXPECT_FALSE(QFile::exists(FOptions.AttachFilePath + "photo[1].jpg"));

    const QString before = list.AsString();
    // The cast picks the overload without a path, the one that opens the dialog.
    for (auto add : {&TqxAttachmentList::AddLink, static_cast<int (TqxAttachmentList::*)()>(&TqxAttachmentList::Add)}) {
        AnswerInTurn({CancelDialog});
        EXPECT_EQ((list.*add)(), -1);
    }
    EXPECT_EQ(list.AsString(), before);
}

TEST_F(KeylessAttachmentAdd, AFileThatCannotBeReadIsNamedAndSkipped)
{
    File("held.doc");
    File("free.doc");
    const TFileStream held(FDir + "/held.doc", fmOpenRead | fmShareExclusive);
    TqxAttachmentList list;
    list.SetAsString("kept.txt\r\n");
    QString question;
    AnswerInTurn({Pick(FDir, {"held.doc", "free.doc"}), Box(QMessageBox::Cancel, {}, &question)});
    EXPECT_EQ(list.Add(), 1);
    // Copying was not switched on in this test, so free.doc keeps its full path.
    EXPECT_EQ(list.AsString(), "kept.txt\r\n" + FDir + "/free.doc\r\n");
    EXPECT_TRUE(question.contains("held.doc")) << question.toStdString();

    // held.doc is still locked, yet no box is queued: a link is added without opening the file.
    AnswerInTurn({Pick(FDir, {"held.doc"})});
    EXPECT_EQ(list.AddLink(), 2) << "a link is not read";
}

TEST_F(TitledProgramTest, TheLargeFilePromptKeepsTheChoiceOnlyOnOK)
{
    struct Case {
        const char* Name;
        bool In;
        bool Attach;
        bool Ok;
        bool Result;
        bool Out;
    };
    // In the last row the flag goes in as true, the link is chosen and Cancel pressed; the flag
    // must come out still true.
    const Case cases[] = {
        {"link suggested, taken", false, false, true, true, false},
        {"attach chosen", false, true, true, true, true},
        {"cancel leaves the flag", true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        bool attach = c.In;
        QString caption, text;
        bool attachShown = false;
        TestSupport::OnNextModal([&](QWidget* AWindow) {
            auto* prompt = qobject_cast<TInsertLargeAttachFilePromptForm*>(AWindow);
            ASSERT_NE(prompt, nullptr);
            caption = prompt->windowTitle();
            text = prompt->lblInfo->text();
            attachShown = prompt->rbAttach->isChecked();
            prompt->rbAttach->setChecked(c.Attach);
            prompt->rbFileLink->setChecked(!c.Attach);
            (c.Ok ? prompt->btnOK : prompt->btnCancel)->click();
        });
        // The name holds <b> to show that it reaches the text as it stands and not as markup. Of
        // the path only the file name is shown, and the 10 is the limit named in the message.
        EXPECT_EQ(TInsertLargeAttachFilePromptForm::Execute("/media/films/holiday <b>2023.mp4", 10, attach), c.Result);
        EXPECT_EQ(attach, c.Out);
        EXPECT_EQ(attachShown, c.In);
        EXPECT_EQ(caption, "TarvinCalendar");
        EXPECT_TRUE(text.startsWith("The size of the file 'holiday <b>2023.mp4' is over 10 MB.")) << text.toStdString();
    }
}

}  // namespace
