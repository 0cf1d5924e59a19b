/*
 * Exercises an ini file object in its two modes, and the ANSI code page conversion that it can
 * read with. In memory, changes gather in the object and reach the disk only at UpdateFile. In
 * write-through mode a change goes to the file at once, and reads pick up what other objects have
 * written, except while a read batch is held. The fixture gives each test its own temporary
 * folder, so file names need to be unique only within a test.
 */
#include "TestSupport.h"
#include "qxAnsi.h"
#include "qxException.h"
#include "qxIniFile.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir FDir;
    QString Path(const QString& name) const { return FDir.path() + '/' + name; }
};

TEST_F(IniFileTest, SectionsAndKeysIgnoreLetterCaseAndKeepFileOrder)
{
    // The spaces around "B = 2" and before "a=1" must be trimmed, since the look-ups expect
    // exactly "2" and "1".
    TestSupport::WriteFile(Path("a.ini"), "[General]\nB = 2\n a=1\nb=duplicate\n\n[Other]\nx=\n");
    TqxIniFile ini(Path("a.ini"));
    EXPECT_EQ(ini.ReadString("general", "A"), "1");
    EXPECT_EQ(ini.ReadString("GENERAL", "b"), "2");  // the first of duplicate keys wins
    // Names come back in the letter case of the file, and the repeated "b" is not listed a second
    // time.
    EXPECT_EQ(ini.ReadSection("General"), QStringList({"B", "a"}));
    EXPECT_EQ(ini.ReadSections(), QStringList({"General", "Other"}));
    EXPECT_TRUE(ini.ValueExists("other", "X"));
    EXPECT_EQ(ini.ReadString("Other", "missing", "dflt"), "dflt");
}

TEST_F(IniFileTest, NumbersAndBooleans)
{
    TestSupport::WriteFile(Path("n.ini"), "[S]\nhex=$1F\nc=0x10\nbad=12a\nt=5\nf=0\n");
    TqxIniFile ini(Path("n.ini"));
    // Both hexadecimal prefixes are read: $1F is 1 * 16 + 15 = 31, and 0x10 is 16.
    EXPECT_EQ(ini.ReadInteger("S", "hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("S", "c", 0), 16);
    // The whole value has to be a number: "12a" gives the default, not 12.
    EXPECT_EQ(ini.ReadInteger("S", "bad", -1), -1);
    EXPECT_TRUE(ini.ReadBool("S", "t", false));
    EXPECT_FALSE(ini.ReadBool("S", "f", true));
    EXPECT_TRUE(ini.ReadBool("S", "none", true));
}

TEST_F(IniFileTest, InMemoryWritesOnlyOnUpdate)
{
    TqxIniFile ini(Path("m.ini"));
    ini.WriteString("General", "Name", "Ünïcode 中文");
    ini.WriteInteger("View", "Width", 800);
    EXPECT_FALSE(QFile::exists(Path("m.ini")));
    ini.UpdateFile();
    // Fixes the written form: UTF-8 without a byte order mark, no spaces around the equals sign,
    // and an empty line after each section, the last included.
    EXPECT_EQ(TestSupport::ReadFile(Path("m.ini")),
              QString("[General]\nName=Ünïcode 中文\n\n[View]\nWidth=800\n\n").toUtf8());
    TqxIniFile again(Path("m.ini"));
    EXPECT_EQ(again.ReadString("general", "name"), "Ünïcode 中文");
}

TEST_F(IniFileTest, ByteOrderMarkAndAnsiFiles)
{
    TestSupport::WriteFile(Path("bom.ini"), "\xEF\xBB\xBF[S]\nk=\xC3\xA9\n");
    // The byte order mark outranks the ANSI setting: C3 A9 is read as one UTF-8 character, not as
    // two ANSI ones.
    EXPECT_EQ(TqxIniFile(Path("bom.ini"), TIniMode::tiomInMemory, TIniEncoding::tieAnsi).ReadString("S", "k"), "é");
    TestSupport::WriteFile(Path("ansi.ini"), "[S]\nk=\xE9\n");
    EXPECT_EQ(TqxIniFile(Path("ansi.ini"), TIniMode::tiomInMemory, TIniEncoding::tieAnsi).ReadString("S", "k"), "é");
}

TEST_F(IniFileTest, EraseAndDelete)
{
    TqxIniFile ini(Path("e.ini"));
    ini.SetStrings({"[A]", "x=1", "y=2", "[B]", "z=3"});
    ini.DeleteKey("a", "X");
    ini.EraseSection("b");
    EXPECT_EQ(ini.ReadSectionValues("A"), QStringList({"y=2"}));
    EXPECT_FALSE(ini.SectionExists("B"));
}

TEST_F(IniFileTest, WriteThroughSeesOtherWritersAtOnce)
{
    TqxIniFile a(Path("w.ini"), TIniMode::tiomWriteThrough);
    TqxIniFile b(Path("w.ini"), TIniMode::tiomWriteThrough);
    a.WriteString("General", "One", "1");
    // This write has to take in what the other object wrote just before; saving only its own
    // picture of the file would lose "One".
    b.WriteString("General", "Two", "2");
    EXPECT_EQ(a.ReadString("General", "Two"), "2");
    EXPECT_EQ(b.ReadString("General", "One"), "1");
}

TEST_F(IniFileTest, WriteThroughSeesEachNewVersionOfTheSameSizeAndAReadBatchKeepsToOne)
{
    TqxIniFile a(Path("v.ini"), TIniMode::tiomWriteThrough);
    TqxIniFile b(Path("v.ini"), TIniMode::tiomWriteThrough);
    EXPECT_EQ(a.ReadString("General", "Value", "none"), "none");
    // Rewrites of one length in quick succession, each read at once by the other object.
    for (int i = 0; i < 20; ++i) {
        // The remainder keeps the value at one digit, so the file keeps its size and a change
        // cannot be noticed by size alone. The last round, i = 19, leaves the 9 that the batch
        // below starts from.
        b.WriteInteger("General", "Value", i % 10);
        EXPECT_EQ(a.ReadInteger("General", "Value", -1), i % 10) << "write " << i;
    }
    {
        const TqxIniFile::TReadBatch batch(a);
        b.WriteInteger("General", "Value", 7);
        EXPECT_EQ(a.ReadInteger("General", "Value", -1), 9) << "another writer's change waits for the batch's end";
        // The object's own write ends its hold on the old content: it reads the file again, so the
        // other writer's 7 is kept and becomes visible. The later 8 has to wait again until the
        // batch goes out of scope.
        a.WriteString("General", "Own", "yes");
        EXPECT_EQ(a.ReadString("General", "Own"), "yes");
        EXPECT_EQ(a.ReadInteger("General", "Value", -1), 7) << "its own write read the file again";
        b.WriteInteger("General", "Value", 8);
        EXPECT_EQ(a.ReadInteger("General", "Value", -1), 7);
    }
    EXPECT_EQ(a.ReadInteger("General", "Value", -1), 8);
    EXPECT_EQ(b.ReadString("General", "Own"), "yes");
}

// Each write-through change replaces the file (a new file, synchronised, renamed over it); one that changes
// nothing leaves the file as it is.
TEST_F(IniFileTest, WriteThroughWritesOnlyWhatChangesTheFile)
{
    const QString path = Path("c.ini");
    TqxIniFile ini(path, TIniMode::tiomWriteThrough);
    ini.DeleteKey("General", "Missing");
    EXPECT_FALSE(QFile::exists(path)) << "nothing to delete";
    ini.WriteString("General", "Value", "1");
    // Tells whether the file was replaced. The new file is made while the old one still exists, so
    // their inode numbers differ; 0 stands for a file that cannot be queried.
    const auto inode = [&path] {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    struct TCase {
        const char* Name;
        std::function<void()> Change;
        bool Writes;
    };
    // The rows run in order on one file, and each starts from what the rows before it left:
    // "Other" is added by one row and deleted by the next. Moving a row can change whether it
    // writes.
    const std::vector<TCase> cases = {
        {"the same value", [&] { ini.WriteString("General", "Value", "1"); }, false},
        {"the same value under another letter case of the key", [&] { ini.WriteString("general", "VALUE", "1"); },
         false},
        {"a key that is not there", [&] { ini.DeleteKey("General", "Missing"); }, false},
        {"a section that is not there", [&] { ini.EraseSection("Missing"); }, false},
        {"another value", [&] { ini.WriteString("General", "Value", "2"); }, true},
        {"a new key", [&] { ini.WriteString("General", "Other", "x"); }, true},
        {"a key that is there", [&] { ini.DeleteKey("General", "Other"); }, true},
        {"a section's keys as they are, missing keys deleted",
         [&] {
             // The first list holds keys to set, the second keys to delete. "value" finds the
             // existing "Value", which is already "2", so nothing changes.
             ini.WriteSectionKeys("General", {{"value", "2"}}, {"Missing", "Gone"});
         },
         false},
        {"a section's keys set, one new, in one change",
         [&] {
             ini.WriteSectionKeys("General", {{"Value", "3"}, {"New", "n"}}, {});
         },
         true},
        {"a section's key set back and another deleted in one change",
         [&] {
             ini.WriteSectionKeys("General", {{"Value", "2"}}, {"new"});
         },
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const ino_t before = inode();
        const QByteArray text = TestSupport::ReadFile(path);
        c.Change();
        EXPECT_EQ(inode() != before, c.Writes);
        if (!c.Writes) {
            EXPECT_EQ(TestSupport::ReadFile(path), text);
        }
    }
    EXPECT_EQ(TestSupport::ReadFile(path), QByteArray("[General]\nValue=2\n\n"));
}

TEST_F(IniFileTest, UnwritableFileRaises)
{
    TestSupport::WriteFile(Path("blocker"), "file");
    // A path below a plain file cannot be created, whatever rights the user has. The object and
    // its in-memory change are still expected to work; the error comes with UpdateFile.
    TqxIniFile blocked(Path("blocker") + "/x.ini");
    blocked.WriteString("A", "b", "c");
    EXPECT_THROW(blocked.UpdateFile(), EInOutError);
}

TEST(AnsiCodePage, ConvertsAndReplacesWhatItLacks)
{
    // These bytes are the Windows-1252 ones, so that code page has to be in force when the test
    // starts.
    EXPECT_EQ(TAnsiCodePage::FromUnicode("é€"), QByteArray("\xE9\x80"));
    EXPECT_EQ(TAnsiCodePage::FromUnicode("a中b"), QByteArray("a?b"));
    EXPECT_EQ(TAnsiCodePage::ToUnicode(QByteArray("\xE9\x80")), "é€");
    EXPECT_THROW(TAnsiCodePage::SetName("NO-SUCH-CODEPAGE"), EConvertError);
    TAnsiCodePage::SetName("GBK");
    EXPECT_EQ(TAnsiCodePage::ToUnicode(TAnsiCodePage::FromUnicode("中文")), "中文");
    // The code page is shared by the whole process, so it is put back for tests that rely on it,
    // such as the one reading an ANSI file.
    TAnsiCodePage::SetName("WINDOWS-1252");
}

}  // namespace
