/*
 * Tests the file helpers on real files: names and paths, text encodings, folder copies, share
 * locks, attributes, drives and two modal dialogs. The fixture gives each test a temporary root,
 * points the per-user data folder into it and puts process-wide settings back afterwards. Locks
 * are held by TFileStream objects, on the test's own thread or on a helper thread. Dialogs are
 * answered by timers queued before the blocking call, and portable-edition detection is tested by
 * running this program again from prepared folders.
 */
#include "qxDateUtils.h"
#include "qxFileUtils.h"
#include "qxPortableEdition.h"

#include "FakeRemovableDrives.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

using TestSupport::ReadFile;
using TestSupport::WriteFile;

// The environment and the clock provider belong to the whole process, so what a test changes there
// must be undone in TearDown. FDir removes the folder and its contents when the fixture is
// destroyed.
class FileUtilsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FRoot = TestSupport::NewTempDir(FDir);
        // Saved before the override below, as the old value could not be recovered later.
        FSavedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(FRoot + "/data"));
    }
    void TearDown() override
    {
        // A variable that was unset comes back as an empty one, which the XDG rules treat like an
        // unset one.
        qputenv("XDG_DATA_HOME", FSavedDataHome);
        // An empty provider drops the fixed clock a test may have installed, so later tests do not
        // see its date.
        SetNowProvider({});
    }
    QString Path(const QString& name) const { return FRoot + '/' + name; }

    QTemporaryDir FDir;
    QString FRoot;
    QByteArray FSavedDataHome;
};

TEST_F(FileUtilsFixture, PerUserFoldersLieUnderTheDataHome)
{
    EXPECT_EQ(TFileUtils::GetApplicationDataPath(), Path("data"));
    const QString maker = TFileUtils::GetTarvinSoftwareDataPath();
    // The trailing slash is part of the result, so a file name can be appended directly.
    EXPECT_EQ(maker, Path("data/Tarvin Software/"));
    EXPECT_TRUE(QFileInfo(maker).isDir());
    EXPECT_EQ(TFileUtils::GetTarvinSoftwareOptionsFile(), Path("data/Tarvin Software/TarvinSoftware.ini"));
    EXPECT_TRUE(TFileUtils::GetTempPath().endsWith('/'));

    const QString temp1 = TFileUtils::GetTempFileName();
    const QString temp2 = TFileUtils::GetTempFileName();
    EXPECT_NE(temp1, temp2);
    for (const QString& temp : {temp1, temp2}) {
        EXPECT_TRUE(QFileInfo(temp).fileName().startsWith("QXT")) << temp.toStdString();
        EXPECT_EQ(QFileInfo(temp).path() + '/', TFileUtils::GetTempPath());
        EXPECT_EQ(QFileInfo(temp).size(), 0);
        // The fixture does not redirect the temp folder, so the test removes these files itself.
        QFile::remove(temp);
    }
}

// Run by itself inside a copy of this program (below); run in the build folder it finds no marker.
TEST(PortableEdition, ThisProgramFollowsItsMarker)
{
    // An unset variable reads as 0, so a direct run expects the normal edition; the parent test
    // below sets it to 1 or 0 for its child process.
    EXPECT_EQ(TqxUtils::AppIsPortableEdition(), qEnvironmentVariableIntValue("TARVIN_EXPECT_PORTABLE") == 1);
}

// Detection concerns the running program, so each case places this program in a new folder with
// certain neighbours and lets the copy check itself.
TEST(PortableEdition, OnlyTheMarkerBesideTheProgramCounts)
{
    struct Case {
        QStringList Files, Folders;
        bool Portable;
    };
    // Similar names, the right name in a subfolder and a folder bearing the right name must not
    // count; only a regular file of that exact name beside the program does.
    const Case cases[] = {
        {{}, {}, false},
        {{"Portable.ini", "PortableEdition.ini.bak", "sub/PortableEdition.ini"}, {"PortableEdition.ini.d"}, false},
        {{}, {"PortableEdition.ini"}, false},
        {{"PortableEdition.ini"}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Files.join(", ").toStdString());
        // Created in the build folder because a hard link cannot cross file systems. The X
        // characters are replaced to make the name unique.
        QTemporaryDir dir(TARVIN_BINARY_DIR "/portable-XXXXXX");
        ASSERT_TRUE(dir.isValid());
        const QString program = dir.path() + "/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        const QByteArray from = QFile::encodeName(QCoreApplication::applicationFilePath());
        // A hard link avoids copying a large program. A symbolic link would not do, since it
        // resolves to the original program and thus to the wrong folder. Where linking fails, a
        // real copy is made.
        if (::link(from.constData(), QFile::encodeName(program).constData()) != 0) {
            ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), program));
        }
        for (const QString& f : c.Files)
            WriteFile(dir.path() + '/' + f, {});
        for (const QString& f : c.Folders)
            QDir().mkpath(dir.path() + '/' + f);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TARVIN_EXPECT_PORTABLE", c.Portable ? "1" : "0");
        child.setProcessEnvironment(env);
        // The filter limits the child to the one self-check; without it the child would run this
        // test too and start further children.
        child.start(program, {"--gtest_filter=PortableEdition.ThisProgramFollowsItsMarker"});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray output = child.readAllStandardOutput();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // gtest also exits with 0 when a filter matches nothing, so the output must confirm that
        // one test really ran.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }
}

TEST(FileNames, PartsAndRelativeNames)
{
    struct Case {
        const char* File;
        const char* NameOnly;
        bool Relative;
    };
    // Only the last extension is cut off, and a name that begins with its sole dot leaves nothing.
    // Drive letters and double backslashes count as absolute even though the tests run on a
    // Unix-like system.
    const Case cases[] = {
        {"/home/user/report.final.txt", "report.final", false},
        {"notes/diary.fdb", "diary", true},
        {"C:\\Data\\a.db", "a", false},
        {"\\\\server\\share\\b.txt", "b", false},
        {"README", "README", true},
        {".hidden", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        EXPECT_EQ(TFileUtils::ExtractFileNameOnly(c.File), QString(c.NameOnly));
        EXPECT_EQ(TFileUtils::IsRelativePathFileName(c.File), c.Relative);
    }
    // The dots are resolved by text alone, so the folder "a" does not have to exist.
    EXPECT_EQ(TFileUtils::GetFullPathFileName("a/../b.txt"), QDir::current().absoluteFilePath("b.txt"));
    EXPECT_EQ(TFileUtils::GetFullPathFileName("/x/./y/../z"), QString("/x/z"));
}

TEST_F(FileUtilsFixture, FindFilesTakesFilesOnlyAndIgnoresCase)
{
    for (const char* f : {"English.LNG", "German.lng", ".Hidden.lng", "readme", "sub/French.lng"})
        WriteFile(Path(QString("lang/") + f), "x");
    // A folder whose name fits the mask must still be left out.
    QDir().mkpath(Path("lang/folder.lng"));

    // The list is compared in order and with full paths. The file in "sub" is missing from it
    // because the search does not descend.
    EXPECT_EQ(TFileUtils::FindFiles(Path("lang"), "*.lng"),
              (QStringList{Path("lang/.Hidden.lng"), Path("lang/English.LNG"), Path("lang/German.lng")}));
    EXPECT_EQ(TFileUtils::FindFiles(Path("lang"), "*.*").size(), 4);  // names without a dot too
    EXPECT_TRUE(TFileUtils::FindFiles(Path("lang"), "*.skn").isEmpty());
    // A missing folder is an error, unlike a mask that matches nothing, which yields an empty
    // list.
    EXPECT_THROW(TFileUtils::FindFiles(Path("missing"), "*.*"), EInOutError);
}

TEST_F(FileUtilsFixture, UniqueFileNames)
{
    WriteFile(Path("a.txt"), "x");
    EXPECT_EQ(TFileUtils::GetUniqueFileName(Path("free.txt")), Path("free.txt"));
    EXPECT_EQ(TFileUtils::GetUniqueFileName(Path("a.txt")), Path("a[1].txt"));
    WriteFile(Path("a[1].txt"), "x");
    // The number already in the name is taken off before counting: "a.txt" and "a[1].txt" exist,
    // so the result is "a[2].txt" and not "a[1][1].txt".
    EXPECT_EQ(TFileUtils::GetUniqueFileName(Path("a[1].txt")), Path("a[2].txt"));
    // For the same reason a numbered name falls back to its plain form when that is free.
    EXPECT_EQ(TFileUtils::GetUniqueFileName(Path("report[2].txt")), Path("report.txt"));
    // brackets that hold no number, or open the name, stay
    WriteFile(Path("x[ab].txt"), "x");
    EXPECT_EQ(TFileUtils::GetUniqueFileName(Path("x[ab].txt")), Path("x[ab][1].txt"));
    EXPECT_EQ(TFileUtils::GetUniqueFileName(Path("[3].txt")), Path("[3].txt"));
    // QString::arg would take %1 as a placeholder, so this name shows that the file name is not
    // used as a format pattern.
    WriteFile(Path("50%1.txt"), "x");
    EXPECT_EQ(TFileUtils::GetUniqueFileName(Path("50%1.txt")), Path("50%1[1].txt"));
    WriteFile(Path("noext"), "x");
    EXPECT_EQ(TFileUtils::GetUniqueFileName(Path("noext")), Path("noext[1]"));
}

TEST(DatedFileNames, ExcludeDateTimeInfo)
{
    struct Case {
        const char* File;
        const char* Expected;
    };
    // A suffix is a dash and 6 or 8 digits, optionally one space and 6 more, right before the
    // extension. Five digits, a short time, two spaces or further text leave the name alone, as
    // does a suffix that would leave no name or that sits in the folder part.
    const Case cases[] = {
        {"/b/my-file.txt", "/b/my-file.txt"},
        {"/b/data-250316.bak", "/b/data.bak"},
        {"/b/data-250316 101500.bak", "/b/data.bak"},
        {"/b/data-20250316.bak", "/b/data.bak"},
        {"/b/my-file-250316", "/b/my-file"},
        {"/b/data-25031.bak", "/b/data-25031.bak"},
        {"/b/data-250316 1015.bak", "/b/data-250316 1015.bak"},
        {"/b/data-250316  101500.bak", "/b/data-250316  101500.bak"},
        {"/b/data-250316 101500 1.bak", "/b/data-250316 101500 1.bak"},
        {"/b/-250316.bak", "/b/-250316.bak"},
        {"/b-250316/data.bak", "/b-250316/data.bak"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFileUtils::ExcludeDateTimeInfo(c.File), QString(c.Expected)) << c.File;
}

TEST_F(FileUtilsFixture, DatedCopiesNeverPileUpSuffixes)
{
    // With the clock fixed at 16 March 2025, 10:15:00, the date part becomes 250316 and the time
    // part 101500. An older suffix is replaced, not followed by a second one.
    SetNowProvider([] { return EncodeDateTime(2025, 3, 16, 10, 15, 0, 0); });
    EXPECT_EQ(TFileUtils::AppendCurrentDateInfoToFileName("/b/data-240105.bak"), QString("/b/data-250316.bak"));
    EXPECT_EQ(TFileUtils::AppendCurrentDateInfoToFileName("/b/data.bak"), QString("/b/data-250316.bak"));
    EXPECT_EQ(TFileUtils::AppendCurrentDateTimeInfoToFileName("/b/data-240105 093000.bak"),
              QString("/b/data-250316 101500.bak"));
    EXPECT_EQ(TFileUtils::AppendCurrentDateTimeInfoToFileName("/b/my-file"), QString("/b/my-file-250316 101500"));
}

TEST_F(FileUtilsFixture, TextFilesEndEveryLineWithCrLf)
{
    // Mixes all three kinds of line break and has none at the end, so the writers must both unify
    // the breaks and finish the last line.
    const QString content = QString::fromUtf8("caf\u00e9\nb\r\nc\rd");
    struct Case {
        // The three writers share one signature, so a function pointer lets a single loop test
        // them.
        void (*Write)(const QString&, const QString&);
        QByteArray Bytes;
    };
    // The length is given because the text contains zero bytes, at which a plain literal would
    // end: 15 UTF-16 units of 2 bytes make 30.
    const QByteArray utf16 = QByteArray("c\0a\0f\0\xe9\0\r\0\n\0b\0\r\0\n\0c\0\r\0\n\0d\0\r\0\n\0", 30);
    // The accented letter takes one byte in ANSI and two in UTF-8. The UTF-8 literal is split
    // after the mark because a hex escape would otherwise swallow the "c" that follows as another
    // digit.
    const Case cases[] = {
        {TFileUtils::WriteTextFile, QByteArray("caf\xe9\r\nb\r\nc\r\nd\r\n")},
        {TFileUtils::WriteUTF8File, QByteArray("\xEF\xBB\xBF"
                                               "caf\xC3\xA9\r\nb\r\nc\r\nd\r\n")},
        {TFileUtils::WriteUnicodeFile, QByteArray("\xFF\xFE", 2) + utf16},
    };
    for (const Case& c : cases) {
        c.Write(Path("t.txt"), content);
        EXPECT_EQ(ReadFile(Path("t.txt")), c.Bytes);
        EXPECT_EQ(TFileUtils::ReadTextFile(Path("t.txt")), QString::fromUtf8("caf\u00e9\r\nb\r\nc\r\nd\r\n"));
    }
    TFileUtils::WriteUTF8File(Path("t.txt"), "");
    // Empty text yields the mark alone, with no line break added.
    EXPECT_EQ(ReadFile(Path("t.txt")), QByteArray("\xEF\xBB\xBF"));
    EXPECT_THROW(TFileUtils::WriteTextFile(Path("missing/t.txt"), "x"), EFCreateError);
}

TEST_F(FileUtilsFixture, ReadersGoByTheMark)
{
    // The readers for one encoding return empty text when their mark is absent, while Text is what
    // the general reader returns after choosing by the mark.
    struct Case {
        QByteArray Bytes;
        bool Utf8, Unicode;
        QString Utf8Text, UnicodeText, Text;
    };
    // Unmarked text gains a line break at its end; marked text does not, but loses trailing zero
    // characters. Both byte orders of UTF-16 are covered, and two of the three UTF-8 mark bytes do
    // not make a mark.
    const Case cases[] = {
        // UTF-8 without a mark is read as ANSI
        {"caf\xC3\xA9", false, false, "", "", QString::fromUtf8("caf\u00c3\u00a9\r\n")},
        {QByteArray("\xEF\xBB\xBF"
                    "ab\0\0",
                    7),
         true, false, "ab", "", "ab"},
        {QByteArray("\xFE\xFF\0A\0B\0\0", 8), false, true, "", "AB", "AB"},
        {QByteArray("\xFF\xFE"
                    "A\0",
                    4),
         false, true, "", "A", "A"},
        {"\xEF\xBB", false, false, "", "", QString::fromUtf8("\u00ef\u00bb\r\n")},
        {"", false, false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Bytes.toHex().toStdString());
        WriteFile(Path("r.txt"), c.Bytes);
        EXPECT_EQ(TFileUtils::IsUTF8File(Path("r.txt")), c.Utf8);
        EXPECT_EQ(TFileUtils::IsUnicodeFile(Path("r.txt")), c.Unicode);
        EXPECT_EQ(TFileUtils::ReadUTF8File(Path("r.txt")), c.Utf8Text);
        EXPECT_EQ(TFileUtils::ReadUnicodeFile(Path("r.txt")), c.UnicodeText);
        EXPECT_EQ(TFileUtils::ReadTextFile(Path("r.txt")), c.Text);
    }
    // A missing file reads as empty text and raises no exception.
    EXPECT_EQ(TFileUtils::ReadTextFile(Path("missing.txt")), QString());
    EXPECT_FALSE(TFileUtils::IsUTF8File(Path("missing.txt")));
}

TEST_F(FileUtilsFixture, CopyDirectoryReplacesOnlyWhenAsked)
{
    WriteFile(Path("src/a.txt"), "new a");
    WriteFile(Path("src/b.txt"), "new b");
    WriteFile(Path("src/sub/c.txt"), "c");
    WriteFile(Path("dst/a.txt"), "old a");

    // Without replacing, the existing file keeps its content while the one not yet there is still
    // copied.
    TFileUtils::CopyDirectory(Path("src"), Path("dst"), false);
    EXPECT_EQ(ReadFile(Path("dst/a.txt")), QByteArray("old a"));
    EXPECT_EQ(ReadFile(Path("dst/b.txt")), QByteArray("new b"));
    // Subfolders are not copied.
    EXPECT_FALSE(QFileInfo::exists(Path("dst/sub")));

    TFileUtils::CopyDirectory(Path("src"), Path("dst"), true);
    EXPECT_EQ(ReadFile(Path("dst/a.txt")), QByteArray("new a"));
    EXPECT_EQ(QDir(Path("dst")).entryList(QDir::Files), (QStringList{"a.txt", "b.txt"}));

    // Both folders must exist beforehand; the target is not created on demand.
    EXPECT_THROW(TFileUtils::CopyDirectory(Path("missing"), Path("dst"), true), EInOutError);
    EXPECT_THROW(TFileUtils::CopyDirectory(Path("src"), Path("missing"), true), EInOutError);
}

TEST_F(FileUtilsFixture, TestsSeeAFileHeldByAnotherStream)
{
    WriteFile(Path("held.fdb"), "12345");
    {
        // This stream denies only writers, yet the read check is expected to fail as well. The
        // block ends its life, which releases the file for the checks after it.
        TFileStream held(Path("held.fdb"), fmOpenRead | fmShareDenyWrite);
        EXPECT_FALSE(TFileUtils::CanReadFile(Path("held.fdb")));
        EXPECT_FALSE(TFileUtils::CanWriteFile(Path("held.fdb")));
        // A held file reports the same -1 as a missing one, so the size alone does not tell the
        // two apart.
        EXPECT_EQ(TFileUtils::GetFileSize(Path("held.fdb")), -1);
    }
    EXPECT_TRUE(TFileUtils::CanReadFile(Path("held.fdb")));
    EXPECT_TRUE(TFileUtils::CanWriteFile(Path("held.fdb")));
    EXPECT_EQ(TFileUtils::GetFileSize(Path("held.fdb")), 5);
    EXPECT_FALSE(TFileUtils::CanReadFile(Path("missing.fdb")));
    EXPECT_EQ(TFileUtils::GetFileSize(Path("missing.fdb")), -1);
}

// Holds a file exclusively on another thread and lets it go after a while.
std::thread HoldFor(const QString& file, int msecs)
{
    std::promise<void> locked;
    auto ready = locked.get_future();
    // The promise moves into the thread and is fulfilled only once the stream is open, so the file
    // is certainly held when the function returns. The lambda is mutable because set_value changes
    // the captured promise.
    std::thread holder([file, msecs, locked = std::move(locked)]() mutable {
        TFileStream held(file, fmOpenRead | fmShareExclusive);
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(msecs));
    });
    ready.wait();
    // The caller must join the thread, since destroying a joinable std::thread terminates the
    // program.
    return holder;
}

TEST_F(FileUtilsFixture, CreateFileStreamRetriesOpeningButNotCreating)
{
    WriteFile(Path("busy.fdb"), "data");
    std::thread holder = HoldFor(Path("busy.fdb"), 700);
    // The file is still held when the call begins, so success shows that opening is tried again
    // until the holder lets go after 700 ms.
    EXPECT_NO_THROW(TFileUtils::CreateFileStream(Path("busy.fdb"), fmOpenRead, fmShareDenyWrite));
    holder.join();

    holder = HoldFor(Path("busy.fdb"), 700);
    EXPECT_THROW(TFileUtils::CreateFileStream(Path("busy.fdb"), fmCreate, fmShareExclusive), EFCreateError);
    holder.join();
    // The failed creation must not have emptied the file that another stream was holding.
    EXPECT_EQ(ReadFile(Path("busy.fdb")), QByteArray("data"));

    // Held to the end of the test, so the retries run out and the open error comes through.
    TFileStream held(Path("busy.fdb"), fmOpenRead | fmShareExclusive);
    EXPECT_THROW(TFileUtils::CreateFileStream(Path("busy.fdb"), fmOpenRead, fmShareDenyWrite), EFOpenError);
}

TEST_F(FileUtilsFixture, WaitForReadFileAsksUntilTheFileIsFree)
{
    WriteFile(Path("held.fdb"), "x");
    // Kept in a unique_ptr so that the answer below can release the file while the dialog is open.
    auto held = std::make_unique<TFileStream>(Path("held.fdb"), fmOpenRead | fmShareExclusive);

    QString shown;
    auto answer = [&](QMessageBox::StandardButton button, bool release) {
        // The timer is queued before the blocking call and fires in the dialog's own event loop.
        // button and release are copied because the outer lambda has returned by then; held and
        // shown outlive it.
        QTimer::singleShot(0, [&, button, release] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = box->text();
            // defaultButton() returns a QPushButton and button() a QAbstractButton, so the cast
            // gives the comparison two pointers of one type.
            EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Retry));
            // The file must be free before the click, because Retry tries it again.
            if (release)
                held.reset();
            box->button(button)->click();
        });
    };
    answer(QMessageBox::Cancel, false);
    EXPECT_FALSE(TFileUtils::WaitForReadFile(Path("held.fdb")));
    EXPECT_EQ(shown, QString("The file 'held.fdb' could not be opened. If another application is using this file, "
                             "please close it and try again."));

    answer(QMessageBox::Retry, true);
    EXPECT_TRUE(TFileUtils::WaitForReadFile(Path("held.fdb")));
    // Emptied so that text left by the earlier dialog cannot hide whether a new one appeared; a
    // free file must be accepted without asking.
    shown.clear();
    EXPECT_TRUE(TFileUtils::WaitForReadFile(Path("held.fdb")));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(FileUtilsFixture, AttributesAndCreationTime)
{
    WriteFile(Path("f.txt"), "x");
    TFileUtils::SetFileReadOnly(Path("f.txt"), true);
    EXPECT_TRUE(TFileUtils::IsReadOnlyFile(Path("f.txt")));
    TFileUtils::SetFileReadOnly(Path("f.txt"), false);
    EXPECT_FALSE(TFileUtils::IsReadOnlyFile(Path("f.txt")));
    EXPECT_FALSE(TFileUtils::IsReadOnlyFile(Path("missing.txt")));

    WriteFile(Path(".f"), "x");
    // As usual on Unix, a leading dot makes a file hidden.
    EXPECT_TRUE(TFileUtils::IsHiddenFile(Path(".f")));
    EXPECT_FALSE(TFileUtils::IsHiddenFile(Path("f.txt")));

    const std::int32_t packed = TFileUtils::GetFileCreationTime(Path("f.txt"));
    const QDate today = QDate::currentDate();
    // The value packs a DOS date in its upper half: 7 bits for the years since 1980, 4 for the
    // month and 5 for the day. 16 March 2025 is stored as 45, 3 and 16. The unsigned copy keeps a
    // right shift from dragging the sign bit along.
    const std::uint32_t bits = std::uint32_t(packed);
    EXPECT_EQ(QDate(int(bits >> 25) + 1980, int(bits >> 21 & 15), int(bits >> 16 & 31)), today);
    EXPECT_EQ(TFileUtils::GetFileCreationTime(Path("missing.txt")), -1);
    // A folder gives -1, just like a missing file.
    EXPECT_EQ(TFileUtils::GetFileCreationTime(FRoot), -1);
}

TEST_F(FileUtilsFixture, DrivesOfTheFileSystem)
{
    const QStringList drives = TFileUtils::GetLogicalDrives();
    EXPECT_TRUE(drives.contains("/"));
    for (const QString& removable : TFileUtils::GetRemovableLogicalDrives())
        EXPECT_TRUE(drives.contains(removable)) << removable.toStdString();
    EXPECT_FALSE(TFileUtils::FileInRemovableDrive(""));
    // The path need not exist yet for its drive to be judged.
    EXPECT_FALSE(TFileUtils::FileInRemoteDrive(Path("not yet made/file.fdb")));

    // From here to the end of the test the folder "stick" passes for a removable drive.
    const TFakeRemovableDrives stick({Path("stick")});
    EXPECT_EQ(TFileUtils::GetRemovableLogicalDrives(), QStringList({Path("stick") + "/"}));
    EXPECT_TRUE(TFileUtils::GetLogicalDrives().contains(Path("stick") + "/"));
    EXPECT_TRUE(TFileUtils::FileInRemovableDrive(Path("stick/Backup/a.tcfw")));
    EXPECT_TRUE(TFileUtils::FileInRemovableDrive(Path("stick")));
    // "sticky" begins with the drive's path but is another folder, so whole folder names must be
    // compared, not bare prefixes.
    EXPECT_FALSE(TFileUtils::FileInRemovableDrive(Path("sticky/a.tcfw")));
}

TEST(SelectComputer, TakesTheConfirmedName)
{
    auto answer = [](const QString& text, bool accept) {
        // Runs inside the dialog's event loop after the lambda has returned, so text and accept
        // are captured by value.
        QTimer::singleShot(0, [text, accept] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QString("Select Server"));
            dialog->setTextValue(text);
            accept ? dialog->accept() : dialog->reject();
        });
    };
    QString computer = "old";
    answer("  fileserver ", true);
    EXPECT_TRUE(TFileUtils::SelectComputer("Select Server", computer));
    // The spaces around the confirmed name are trimmed.
    EXPECT_EQ(computer, QString("fileserver"));
    answer("other", false);
    EXPECT_FALSE(TFileUtils::SelectComputer("Select Server", computer));
    // A confirmed name of spaces alone counts as no choice; as with a cancelled dialog, the
    // variable keeps its former value.
    answer("   ", true);
    EXPECT_FALSE(TFileUtils::SelectComputer("Select Server", computer));
    EXPECT_EQ(computer, QString("fileserver"));
}

}  // namespace
