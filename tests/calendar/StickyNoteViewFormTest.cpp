// The desktop-note list page: a text file read as a note by its byte-order mark (else the ANSI code page), a binary
// file refused with a message, and the focused note exported as UTF-16 LE after a mark, as iconv reads it.
#include "FirebirdFileFixture.h"
#include "TestSupport.h"

#include "CalendarRegistration.h"
#include "DesktopStickyNoteForm.h"
#include "StickyNote.h"
#include "StickyNoteViewForm.h"
#include "ViewsRegistration.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QProcess>

namespace {

// Each test gets its own copy of a new data file. SetUp registers the views and the calendar
// library before it opens that copy, and TearDown takes everything down in the opposite order. The
// page under test is held in FPage, so it can be destroyed while the file and the registrations it
// was built on still exist. The tests then drive the page from three sides: reading a text file,
// exporting the focused note, and ticking a note onto the desktop.
class StickyNoteViewFormTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        RegisterViews();
        RegisterCalendarLibrary();
        File().Open(CopyOfNewFile(QStringLiteral("note-page.tcfw")), QString());
    }
    void TearDown() override
    {
        FPage.reset();
        TDesktopStickyNoteManager::FreeSole();
        File().TempClose();
        FinalizeCalendarLibrary();
        FinalizeViews();
        FirebirdFileFixture::TearDown();
    }
    // The file object closes on return, so the bytes are on disk before the caller opens the path
    // again. The check is an EXPECT because googletest's ASSERT macros can't be used in a function
    // that returns a value.
    QString Write(const QString& AName, const QByteArray& ABytes) const
    {
        const QString path = FRoot.filePath(AName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
        return path;
    }

    std::unique_ptr<TInfoViewBaseForm> FPage;
};

TEST_F(StickyNoteViewFormTest, ATextFileIsReadByItsMarkElseInTheAnsiCodePage)
{
    // The euro sign is not in Latin-1, so a plain Latin-1 reading of the ANSI file would fail
    // here. The line break must come through as CR LF unchanged.
    const QString text = QStringLiteral("Gr\u00fc\u00dfe \u20ac & more\r\nline two");
    QByteArray utf16le("\xFF\xFE", 2), utf16be("\xFE\xFF", 2);
    // One QChar is one 16-bit unit, split into its two bytes: U+20AC becomes AC 20 in the
    // little-endian file and 20 AC in the big-endian one.
    for (const QChar c : text) {
        utf16le += char(c.unicode() & 0xFF);
        utf16le += char(c.unicode() >> 8);
        utf16be += char(c.unicode() >> 8);
        utf16be += char(c.unicode() & 0xFF);
    }
    struct TCase {
        const char* Name;
        QByteArray Bytes;
    };
    // All four files hold the same text in different bytes. In the ANSI one the euro sign is the
    // single byte 80, and the literal is split after DF because the following e would otherwise be
    // taken as another hex digit.
    const TCase cases[] = {
        {"utf8-mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"utf16le-mark", utf16le},
        {"utf16be-mark", utf16be},
        {"ansi", QByteArray("Gr\xFC\xDF"
                            "e \x80 & more\r\nline two")},
    };
    for (const TCase& c : cases) {
        QString read, error;
        EXPECT_TRUE(TStickyNoteViewForm::ReadStickyNoteFile(Write(QString::fromLatin1(c.Name), c.Bytes), read, error))
            << c.Name << ": " << error.toStdString();
        EXPECT_EQ(read, text) << c.Name;
    }

    QString read, error;
    // The length is given because the bytes contain zeros: without it the array would end after
    // the first 8 of its 16 bytes.
    const QString binary = Write(QStringLiteral("picture.png"), QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    EXPECT_FALSE(TStickyNoteViewForm::ReadStickyNoteFile(binary, read, error));
    EXPECT_EQ(error, QStringLiteral("The file '%1' is not a text file.").arg(binary));
    EXPECT_FALSE(TStickyNoteViewForm::ReadStickyNoteFile(FRoot.filePath(QStringLiteral("gone.txt")), read, error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot be read")));
}

TEST_F(StickyNoteViewFormTest, TheFocusedNoteIsExportedAsUtf16WithAMark)
{
    TDomainPtr<TStickyNote> note = TDomainObject::Create<TStickyNote>();
    note->SetContent(QStringLiteral("Buy milk \u2615\nand bread"));
    note->SetShowOnDesktop(false);
    note->Save();
    // The page is made through the registry, from the note's class, so this also checks that
    // SetUp's registration covers sticky notes.
    const TInfoViewFormClass* formClass = TInfoViewBaseForm::GetInfoViewForm(AsInfoClass(TStickyNote::ClassType()));
    ASSERT_NE(formClass, nullptr);
    FPage.reset(formClass->Create(nullptr));
    FPage->resize(900, 600);
    FPage->ShowAllInfos();
    auto* page = dynamic_cast<TStickyNoteViewForm*>(FPage.get());
    ASSERT_NE(page, nullptr);

    const QString target = FRoot.filePath(QStringLiteral("note.txt"));
    QString told;
    // The handler has to be in place before the export, because the message box blocks the call
    // until something closes it.
    TestSupport::OnNextModal([&told](QWidget* AWindow) {
        auto* box = qobject_cast<QMessageBox*>(AWindow);
        ASSERT_NE(box, nullptr);
        told = box->text();
        box->accept();
    });
    page->ExportFocusedToFile(target);
    EXPECT_EQ(told, QStringLiteral("Exporting to file '%1' succeeded.").arg(target));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The mark is checked as raw bytes first; iconv, told only UTF-16, then uses it to choose the
    // byte order and leaves it out of its output.
    EXPECT_TRUE(file.read(2) == QByteArray("\xFF\xFE", 2));
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-16"), QStringLiteral("-t"),
                                          QStringLiteral("UTF-8"), target});
    ASSERT_TRUE(iconv.waitForFinished(60000));
    EXPECT_EQ(iconv.exitCode(), 0);
    // The content has a bare line feed and no final line end; the file has CR LF in both places.
    EXPECT_EQ(QString::fromUtf8(iconv.readAllStandardOutput()), QStringLiteral("Buy milk \u2615\r\nand bread\r\n"));
}

TEST_F(StickyNoteViewFormTest, TickingShowOnDesktopSavesAtOnceAndTheWindowFollows)
{
    TDomainPtr<TStickyNote> note = TDomainObject::Create<TStickyNote>();
    note->SetContent(QStringLiteral("Tick me"));
    note->SetShowOnDesktop(false);
    note->Save();
    TDesktopStickyNoteManager& manager = *TDesktopStickyNoteManager::Sole();
    FPage.reset(TInfoViewBaseForm::GetInfoViewForm(AsInfoClass(TStickyNote::ClassType()))->Create(nullptr));
    FPage->ShowAllInfos();
    TqxGridTableView* view = FPage->GetTableView();
    // Looking the column up by its field name keeps the test independent of the column order.
    const int column = view->Columns().IndexOf(view->Columns().FindByFieldName(QStringLiteral("C_ShowOnDesktop")));
    ASSERT_GE(column, 0);
    const QModelIndex cell = view->model()->index(0, column);
    ASSERT_TRUE(view->model()->setData(cell, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return manager.FindStickyNoteForm(note->Key()) != nullptr; }));
    EXPECT_TRUE(TDomainObject::Create<TStickyNote>(note->Key())->ShowOnDesktop());
    ASSERT_TRUE(view->model()->setData(cell, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return manager.FindStickyNoteForm(note->Key()) == nullptr; }));

    // "Ensure It Visible" of the page brings the focused note's window back from beyond the right edge.
    ASSERT_TRUE(view->model()->setData(cell, Qt::Checked, Qt::CheckStateRole));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return manager.FindStickyNoteForm(note->Key()) != nullptr; }));
    TDesktopStickyNoteForm* form = manager.FindStickyNoteForm(note->Key());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Half of the window is pushed past the edge. QRect::right() is the last pixel inside, hence
    // the + 1: on an area 1920 wide starting at 0, a window 200 wide goes to x = 1820.
    form->move(area.right() + 1 - form->width() / 2, area.top() + 100);
    static_cast<TStickyNoteViewForm*>(FPage.get())->EnsureItVisible();
    // The window must end 20 pixels short of the edge: at 1900 in an area 1920 wide.
    EXPECT_EQ(form->geometry().right() + 1, area.right() + 1 - 20);
    // Neither manager nor form may be used after this line.
    TDesktopStickyNoteManager::FreeSole();
}

}  // namespace
