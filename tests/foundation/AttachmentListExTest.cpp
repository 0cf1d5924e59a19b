// The attachment list: its text form, editing, and the extraction of stored attachments into the temporary folder.

#include "FakeAttachmentOptions.h"
#include "TestSupport.h"
#include "qxAttachmentListEx.h"
#include "qxAttachmentOptions.h"
#include "qxException.h"
#include "qxFileUtils.h"

#include <QDir>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <QFileInfo>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Tests the attachment list in three areas: reading and writing its text, editing its lines, and
// extracting stored attachments to disk. A line's key gives its kind throughout: above 0 a stored
// attachment, 0 a link, -1 a new file. The extraction tests point XDG_RUNTIME_DIR at a fresh
// folder and install fake options that supply the data. That provider must be in place before a
// stored line is extracted, and it is removed after each test.
struct TLineSpec {
    QString Text;
    int Key;
    bool operator==(const TLineSpec&) const = default;
};

std::vector<TLineSpec> LinesOf(const TqxAttachmentListEx& AList)
{
    std::vector<TLineSpec> lines;
    for (int i = 0; i < AList.Count(); ++i)
        lines.push_back({AList.Attachments(i), AList.Key(i)});
    return lines;
}

// One text to read, what the list must then hold, and the text it must write back, which can
// differ from the one read.
struct TTextCase {
    const char* Name;
    QString Text;
    std::vector<TLineSpec> Lines;
    QList<int> Deleted;
    bool Clone;
    QString AsString;
};

TEST(AttachmentListText, ReadsAndWritesTheColumnText)
{
    // Both key lines are written even when there is nothing to list in them.
    const QString empty = "?Keys=\r\n?DeletedKeys=\r\n";
    // Names without a key for each are dropped as a whole: a, b and c with the keys 15,0 leave an
    // empty list. A key that is no number, such as abc, is read as -1.
    const std::vector<TTextCase> cases = {
        {"empty text", "", {}, {}, false, empty},
        {"empty list", "?Keys=\r\n", {}, {}, false, empty},
        {"no key line", "a.txt\r\nb.txt\r\n", {}, {}, false, empty},
        {"too few keys", "a\r\nb\r\nc\r\n?Keys=15,0\r\n", {}, {}, false, empty},
        {"every marker, stored trimmed",
         "a.txt\r\n?Keys=7\r\n?DeletedKeys=3,4\r\n?IsClone",
         {{"a.txt", 7}},
         {3, 4},
         true,
         "a.txt\r\n?Keys=7\r\n?DeletedKeys=3,4\r\n?IsClone\r\n"},
        {"stored line keeps its bare name",
         "C:\\Data\\a.txt\n?Keys=5",
         {{"a.txt", 5}},
         {},
         false,
         "a.txt\r\n?Keys=5\r\n?DeletedKeys=\r\n"},
        {"markers in any letter case, lone CR",
         "x\r?keys=abc\r?deletedkeys=",
         {{"x", -1}},
         {},
         false,
         "x\r\n?Keys=-1\r\n?DeletedKeys=\r\n"},
        {"three kinds",
         "report.pdf\r\nC:\\Docs\\plan.xlsx\r\nD:\\Tmp\\photo.jpg\r\n?Keys=15,0,-1\r\n?DeletedKeys=9\r\n",
         {{"report.pdf", 15}, {"C:\\Docs\\plan.xlsx", 0}, {"D:\\Tmp\\photo.jpg", -1}},
         {9},
         false,
         "report.pdf\r\nC:\\Docs\\plan.xlsx\r\nD:\\Tmp\\photo.jpg\r\n?Keys=15,0,-1\r\n?DeletedKeys=9\r\n"},
    };
    for (const TTextCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TqxAttachmentListEx list;
        // Filled first with a name, a key, a deleted key and the clone marker, so that anything
        // the next SetAsString failed to clear would show in the result.
        list.SetAsString("old.txt\r\n?Keys=2\r\n?DeletedKeys=8\r\n?IsClone\r\n");
        list.SetAsString(c.Text);
        EXPECT_EQ(LinesOf(list), c.Lines);
        // Element by element: Qt 6.4's QList == hands null pointers to memcmp for two empty lists.
        EXPECT_THAT(list.DeletedAttachmentKeys(), ::testing::ElementsAreArray(c.Deleted));
        EXPECT_EQ(list.IsClone(), c.Clone);
        EXPECT_EQ(list.AsString(), c.AsString);
        // What the list writes must read back to the same text, also where the input was in
        // another form.
        TqxAttachmentListEx again;
        again.SetAsString(list.AsString());
        EXPECT_EQ(again.AsString(), c.AsString);
    }
    TqxAttachmentListEx list;
    list.SetAsString(cases.back().Text);
    // The database form leaves out the deleted keys. Of the keys 15, 0 and -1 only 15 stands for a
    // stored attachment.
    EXPECT_EQ(list.AsDBString(), "report.pdf\r\nC:\\Docs\\plan.xlsx\r\nD:\\Tmp\\photo.jpg\r\n?Keys=15,0,-1\r\n");
    EXPECT_EQ(list.ExistsAttachmentKeys(), QList<int>{15});
}

TEST(AttachmentListText, AddDeleteMoveAndClone)
{
    TqxAttachmentListEx list;
    EXPECT_EQ(list.Add("/tmp/docs/A.TXT"), 0);
    // Paths are compared after ".." is resolved and without regard to letter case, so index 0
    // comes back and the first spelling stays.
    EXPECT_EQ(list.Add("/tmp/docs/sub/../a.txt"), 0) << "the same file, once";
    EXPECT_EQ(list.AddLink("/tmp/docs/a.txt"), 1) << "a link is another line";
    EXPECT_EQ(LinesOf(list), (std::vector<TLineSpec>{{"/tmp/docs/A.TXT", -1}, {"/tmp/docs/a.txt", 0}}));
    // Splices two stored lines in before the key line, so that four names meet the four keys -1,
    // 0, 12 and 13. The folder in x/s1.doc is dropped, because a stored line keeps only its bare
    // name.
    list.SetAsString(list.AsDBString().replace("?Keys=-1,0", "x/s1.doc\r\ns2.doc\r\n?Keys=-1,0,12,13"));
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Attachments(2), "s1.doc");
    list.MoveUp(3);
    EXPECT_EQ(LinesOf(list)[2], (TLineSpec{"s2.doc", 13}));
    // Undoes the MoveUp: s1.doc returns to index 2 and s2.doc to 3.
    list.MoveDown(2);

    // Taken before the deletions, so it still holds all four lines.
    const QString clone = list.Clone();
    list.Delete(0);  // new file: nothing to delete at the next save
    list.Delete(0);  // link: neither
    // Each deletion moves the next line to index 0, so this one meets s1.doc, and its key 12 is
    // kept for the next save.
    list.Delete(0);  // stored
    EXPECT_EQ(list.DeletedAttachmentKeys(), QList<int>{12});
    EXPECT_EQ(clone, "/tmp/docs/A.TXT\r\n/tmp/docs/a.txt\r\ns1.doc\r\ns2.doc\r\n?Keys=-1,0,12,13\r\n?DeletedKeys=\r\n"
                     "?IsClone\r\n");

    TqxAttachmentListEx copy;
    copy.SetAsString(clone);
    // This is s1.doc with key 12 again, but in a clone the key is not noted as deleted.
    copy.Delete(2);
    EXPECT_TRUE(copy.DeletedAttachmentKeys().isEmpty()) << "a clone's keys name another record's rows";
    EXPECT_THROW(copy.Key(9), EArgumentOutOfRangeException);
}

// The mode bits of a path itself (a link is not followed).
int Mode(const QString& APath)
{
    struct stat info {};
    // The mask leaves the permission bits without the file type. A failed call gives -1, which
    // matches no expected mode.
    return ::lstat(QFile::encodeName(APath).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

class AttachmentExtract : public ::testing::Test {
protected:
    void SetUp() override
    {
        FTmp = std::make_unique<TestSupport::TScopedEnv>("XDG_RUNTIME_DIR", TestSupport::NewTempDir(FTemp));
        SetAttachmentOptionsProvider([this] { return &FOptions; });
    }
    // The provider points into this fixture and must not outlive it.
    void TearDown() override { SetAttachmentOptionsProvider({}); }

    QTemporaryDir FTemp;
    // Declared after FTemp and so destroyed first, while the folder its variable names still
    // exists.
    std::unique_ptr<TestSupport::TScopedEnv> FTmp;
    TFakeAttachmentOptions FOptions;
};

TEST_F(AttachmentExtract, StoredAttachmentsAreCopiedReadOnlyIntoTheProductsTemporaryFolder)
{
    const QString folder = TqxAttachmentListEx::TempFolder();
    ASSERT_TRUE(folder.startsWith(QDir(FTemp.path()).absolutePath() + "/"));
    // Declared outside the block so that the names outlast the list: its end removes the copies,
    // which the loop at the bottom checks.
    QStringList extracted;
    {
        TqxAttachmentListEx list;
        list.SetAsString("report.pdf\r\n/home/me/link.txt\r\n?Keys=15,0\r\n");
        // The second extraction finds report.pdf still there and takes the name report[1].pdf.
        extracted << list.ExtractFile(0) << list.ExtractFile(0);
        EXPECT_EQ(extracted, QStringList({folder + "report.pdf", folder + "report[1].pdf"}));
        EXPECT_EQ(TestSupport::ReadFile(extracted[1]), "data of 15");
        EXPECT_TRUE(TFileUtils::IsReadOnlyFile(extracted[0]));
        // The copy can be read by its owner alone; the folder and the one above it are open to the
        // owner only.
        EXPECT_EQ(Mode(extracted[0]), 0400);
        EXPECT_EQ(Mode(folder), 0700);
        EXPECT_EQ(Mode(QFileInfo(QDir(folder).absolutePath()).path()), 0700);
        EXPECT_EQ(list.ExtractFile(1), "/home/me/link.txt") << "a link opens where it is";
    }
    for (const QString& file : extracted)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
}

TEST_F(AttachmentExtract, NamesFromDataNeverLeaveTheFolder)
{
    const QString folder = QDir(TqxAttachmentListEx::TempFolder()).absolutePath();
    const QStringList hostile = {"../x", "../../etc/cron.d/job", "/etc/passwd",   "C:\\Windows\\evil.exe", "..",
                                 ".",    "a\x01\x02/..",         "..\\..\\up.txt"};
    TqxAttachmentListEx list;
    QString text;
    QStringList keys;
    for (int i = 0; i < hostile.size(); ++i) {
        text += hostile[i] + "\r\n";
        // Keys from 100 up make each line a stored attachment, and as they differ, the content
        // read below shows which line a file came from.
        keys << QString::number(100 + i);
    }
    list.SetAsString(text + "?Keys=" + keys.join(",") + "\r\n");
    ASSERT_EQ(list.Count(), hostile.size());
    for (int i = 0; i < list.Count(); ++i) {
        SCOPED_TRACE(hostile[i].toStdString());
        const QString file = list.ExtractFile(i);
        EXPECT_EQ(QFileInfo(file).absolutePath(), folder);
        EXPECT_EQ(TestSupport::ReadFile(file), "data of " + QByteArray::number(100 + i));
    }
    const QString privateFolder = QFileInfo(folder).path();
    // Looks from the top of the temporary folder: it may hold one folder, and that one only the
    // product's folder, so a copy that climbed out through ".." would show up here.
    EXPECT_EQ(QDir(FTemp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(privateFolder).fileName()});
    EXPECT_EQ(QDir(privateFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(folder).fileName()});
}

// Another user who could plant something in the temporary folder must never get a copy written where he chose:
// a link for a folder or for the file, or a folder of his own, is refused and nothing is written through it.
TEST_F(AttachmentExtract, APlantedLinkOrAForeignFolderIsRefusedAndNothingIsWrittenThroughIt)
{
    struct TPlant {
        const char* Name;
        std::function<void(const QString& AMaker, const QString& AProduct, const QString& AVictim)> Plant;
        bool NeedsRoot;  // only the super user can hand a folder to another user
    };
    const TPlant plants[] = {
        {"the maker's folder is a link",
         [](const QString& AMaker, const QString&, const QString& AVictim) { QFile::link(AVictim, AMaker); }, false},
        {"the product's folder is a link",
         [](const QString& AMaker, const QString& AProduct, const QString& AVictim) {
             QDir().mkpath(AMaker);
             QFile::link(AVictim, AProduct);
         },
         false},
        {"the file's name is a link",
         [](const QString& AMaker, const QString& AProduct, const QString& AVictim) {
             QDir().mkpath(AProduct);
             // The target does not exist yet, so writing through the link would create it in the
             // victim folder, which must be empty at the end.
             QFile::link(AVictim + "/report.pdf", AProduct + "/report.pdf");
             Q_UNUSED(AMaker);
         },
         false},
        {"the product's folder belongs to another user",
         [](const QString& AMaker, const QString& AProduct, const QString&) {
             QDir().mkpath(AMaker);
             QDir().mkpath(AProduct);
             ASSERT_EQ(::chown(QFile::encodeName(AProduct).constData(), 65534, 65534), 0);
         },
         true},
    };
    // Asked for once under the fixture's own folder; in the loop only the last part of the path is
    // reused.
    const QString productName = QFileInfo(QDir(TqxAttachmentListEx::TempFolder()).absolutePath()).fileName();
    for (const TPlant& p : plants) {
        SCOPED_TRACE(p.Name);
        // Skips this case alone; the ones with links run for any user.
        if (p.NeedsRoot && ::geteuid() != 0)
            continue;
        QTemporaryDir runtime, victim;
        // Declared after the two folders, so it is gone before they are removed.
        const TestSupport::TScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
        const QString maker = runtime.path() + "/Tarvin Software";
        const QString product = maker + "/" + productName;
        p.Plant(maker, product, victim.path());
        // The options are shared by the cases, so the record of writes starts empty for each.
        FOptions.Written.clear();

        TqxAttachmentListEx list;
        list.SetAsString("report.pdf\r\n?Keys=15\r\n");
        EXPECT_THROW(list.ExtractFile(0), EInOutError);
        // Two separate proofs: the options were not asked to write anywhere, and nothing turned up
        // behind the link.
        EXPECT_TRUE(FOptions.Written.isEmpty()) << FOptions.Written.join(' ').toStdString();
        EXPECT_TRUE(QDir(victim.path()).isEmpty());
    }
}

TEST_F(AttachmentExtract, WithoutOptionsStoredAttachmentsCannotBeRead)
{
    // Takes away the provider that SetUp installed, leaving the list nowhere to read stored data
    // from.
    SetAttachmentOptionsProvider({});
    TqxAttachmentListEx list;
    list.SetAsString("report.pdf\r\n?Keys=15\r\n");
    EXPECT_THROW(list.ExtractFile(0), Exception);
    EXPECT_THROW(list.SaveAs(0, FTemp.path() + "/out.pdf"), Exception);
    // The failed SaveAs must not leave an empty target file behind.
    EXPECT_FALSE(QFileInfo::exists(FTemp.path() + "/out.pdf"));
}

}  // namespace
