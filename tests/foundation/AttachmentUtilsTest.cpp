// Where linked files live: the automatic copy into the attachment folder, bare names inside it, and back.

#include "FakeAttachmentOptions.h"
#include "TestSupport.h"
#include "qxAttachmentUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr qint64 MB = 1048576;

// An attachment folder "attach" and an outside folder "out" in a temporary folder; files are copied when smaller
// than the limit, set to 100 MB.
class AttachmentUtils : public ::testing::Test {
public:
    void SetUp() override
    {
        FRoot = TestSupport::NewTempDir(FTemp);
        Reset();
        // Reset assigns into the same FOptions object, so the address given out here stays valid
        // through all cases of a test.
        SetAttachmentOptionsProvider([this] { return &FOptions; });
    }
    void TearDown() override { SetAttachmentOptionsProvider({}); }

    // Empty folders and the options above.
    void Reset()
    {
        // Each subfolder goes, also one that only a single case made, such as "Attach", so no case
        // sees the files of the one before.
        for (const QString& folder : QDir(FRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QDir(Path(folder)).removeRecursively();
        QDir(FRoot).mkpath("attach");
        // A fresh object undoes what a case changed, such as the folder path or the copy switch.
        FOptions = TFakeAttachmentOptions();
        FOptions.AttachFilePath = FRoot + "/attach/";
        FOptions.AutoCopyAttachFiles = true;
        FOptions.AutoCopyAttachFilesBaseOnSize = true;
        FOptions.NotAutoCopyAttachFileWhenGreaterThanMB = 100;
    }

    QString Path(const QString& ARelative) const { return FRoot + '/' + ARelative; }
    QString Write(const QString& ARelative, const QByteArray& AContent)
    {
        TestSupport::WriteFile(Path(ARelative), AContent);
        return Path(ARelative);
    }
    // A file of that size that takes no room: only its size is read, or it is copied.
    QString Sparse(const QString& ARelative, qint64 ASize)
    {
        // Opening a file for writing does not create its folder, so the folder comes first.
        QDir().mkpath(QFileInfo(Path(ARelative)).absolutePath());
        QFile file(Path(ARelative));
        // Growing the file by resize writes no data. EXPECT is used because ASSERT needs a
        // function that returns nothing.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(ASize));
        return Path(ARelative);
    }
    void SetTime(const QString& ARelative, const QDateTime& ATime)
    {
        // Setting the time needs an open file; opening it read-only keeps the content. A failed
        // ASSERT leaves only this helper, not the test that called it.
        QFile file(Path(ARelative));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(file.setFileTime(ATime, QFileDevice::FileModificationTime));
    }
    // Sorted by name, so the lists in the cases can be compared as they stand; subfolders do not
    // show.
    QStringList InFolder() const { return QDir(FRoot + "/attach").entryList(QDir::Files, QDir::Name); }

    QTemporaryDir FTemp;
    QString FRoot;
    TFakeAttachmentOptions FOptions;
};

TEST_F(AttachmentUtils, LinkedFilesAreCopiedIntoTheAttachmentFolderWhenTheOptionsSaySo)
{
    // Taken once, so the source and an earlier copy can get exactly the same time. Three days
    // back, a copy stamped with the current time would fail the time check below.
    const QDateTime earlier = QDateTime::currentDateTime().addDays(-3);
    struct Case {
        const char* Name;
        // Runs after the source "out/report.doc" is written; left empty when a case needs nothing
        // more.
        std::function<void(AttachmentUtils&)> Arrange;
        const char* Source;
        const char* Result;    // relative to the temporary folder
        QStringList InFolder;  // afterwards
    };
    // The two size cases enclose the limit that really applies: 101 MB is over the 100 MB option
    // and is still copied, while exactly 500 MB is not, as a file must be smaller than the limit.
    // When the attachment folder is missing, it is not created; the source path comes back
    // instead.
    const std::vector<Case> cases = {
        {"a small file is copied", {}, "out/report.doc", "attach/report.doc", {"report.doc"}},
        {"a 100 MB limit acts as 500",
         [](AttachmentUtils& t) { t.Sparse("out/video.mp4", 101 * MB); },
         "out/video.mp4",
         "attach/video.mp4",
         {"video.mp4"}},
        {"500 MB is over the least limit",
         [](AttachmentUtils& t) { t.Sparse("out/video.mp4", 500 * MB); },
         "out/video.mp4",
         "out/video.mp4",
         {}},
        {"a file in the folder stays",
         [](AttachmentUtils& t) { t.Write("attach/in.doc", "A"); },
         "attach/in.doc",
         "attach/in.doc",
         {"in.doc"}},
        {"an identical earlier copy is reused",
         [earlier](AttachmentUtils& t) {
             // Content, size and time all equal the source, so no "report[1].doc" may appear.
             t.Write("attach/report.doc", "report");
             t.SetTime("attach/report.doc", earlier);
         },
         "out/report.doc",
         "attach/report.doc",
         {"report.doc"}},
        {"same name, other content",
         [](AttachmentUtils& t) { t.Write("attach/report.doc", "other text"); },
         "out/report.doc",
         "attach/report[1].doc",
         {"report.doc", "report[1].doc"}},
        {"same name, size and time, other content",
         [earlier](AttachmentUtils& t) {
             // "REPORT" has six bytes like "report" and the same time, so only comparing the
             // content tells them apart. A check of size and time alone would link the wrong file.
             t.Write("attach/report.doc", "REPORT");
             t.SetTime("attach/report.doc", earlier);
         },
         "out/report.doc",
         "attach/report[1].doc",
         {"report.doc", "report[1].doc"}},
        {"a folder differing in letter case is another folder",
         [](AttachmentUtils& t) { t.Write("Attach/in.doc", "A"); },
         "Attach/in.doc",
         "attach/in.doc",
         {"in.doc"}},
        {"a failed copy keeps the source",
         [](AttachmentUtils& t) { t.FOptions.AttachFilePath = t.Path("missing/"); },
         "out/report.doc",
         "out/report.doc",
         {}},
        {"copying switched off",
         [](AttachmentUtils& t) { t.FOptions.AutoCopyAttachFiles = false; },
         "out/report.doc",
         "out/report.doc",
         {}},
    };
    // The order matters: Reset empties the folders, then the source gets its content and time, and
    // only then does the case add its own files or change options.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Reset();
        Write("out/report.doc", "report");
        SetTime("out/report.doc", earlier);
        // Calling an empty std::function throws, so cases without a setup are passed over.
        if (c.Arrange)
            c.Arrange(*this);

        const QString result = TqxAttachmentUtils::AutoCopyAttachFileIfRequirement(Path(c.Source));
        EXPECT_EQ(result, Path(c.Result));
        EXPECT_EQ(InFolder(), c.InFolder);
        // When the path comes back unchanged there is no second file to compare.
        if (result != Path(c.Source)) {
            EXPECT_EQ(QFileInfo(result).size(), QFileInfo(Path(c.Source)).size());
            EXPECT_EQ(QFileInfo(result).lastModified(), QFileInfo(Path(c.Source)).lastModified())
                << "a copy keeps its time, so the next link of the file finds it";
        }
    }
}

TEST_F(AttachmentUtils, WithoutOptionsOrFolderNothingIsCopied)
{
    const QString source = Write("out/report.doc", "report");
    // With copying still switched on, an empty folder path alone is enough to keep the source
    // where it is.
    FOptions.AttachFilePath.clear();
    QDir(FRoot).mkpath("given");
    EXPECT_EQ(TqxAttachmentUtils::AutoCopyAttachFileIfRequirement(source), source);
    EXPECT_EQ(TqxAttachmentUtils::AutoCopyAttachFileIfRequirement(source, Path("given")), Path("given/report.doc"))
        << "a given folder is used";
    // Without a provider even a folder given by the caller is not used: the options decide whether
    // to copy, the argument only where to.
    SetAttachmentOptionsProvider({});
    EXPECT_EQ(TqxAttachmentUtils::AutoCopyAttachFileIfRequirement(source, Path("attach")), source);
}

TEST_F(AttachmentUtils, NamesInsideTheFolderAreStoredBareAndFoundThere)
{
    struct Case {
        QString File;
        QString Given;
        QString Stored;
    };
    // None of these files exist, so the answer comes from the path alone. ".." is resolved before
    // the folders are compared, the comparison minds letter case, and a file in a subfolder keeps
    // its full path. A given folder takes the place of the one in the options: "out/photo.jpg"
    // becomes bare only when "out" is given.
    const Case cases[] = {
        {Path("attach/photo.jpg"), {}, "photo.jpg"},
        {Path("attach/../attach/photo.jpg"), {}, "photo.jpg"},
        {Path("attach/sub/photo.jpg"), {}, Path("attach/sub/photo.jpg")},
        {Path("Attach/photo.jpg"), {}, Path("Attach/photo.jpg")},
        {Path("out/photo.jpg"), {}, Path("out/photo.jpg")},
        {Path("out/photo.jpg"), Path("out"), "photo.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TqxAttachmentUtils::FormatAttachFileNameForSave(c.File, c.Given), c.Stored) << c.File.toStdString();

    // The way back: a bare name gets the folder in front, while a name with a path or just a
    // drive, such as "C:photo.jpg", comes back unchanged.
    EXPECT_EQ(TqxAttachmentUtils::GetAttachFileLocation("photo.jpg"), Path("attach/photo.jpg"));
    for (const QString& located : {Path("out/photo.jpg"), QString("D:\\Pics\\photo.jpg"), QString("C:photo.jpg")})
        EXPECT_EQ(TqxAttachmentUtils::GetAttachFileLocation(located), located);
    SetAttachmentOptionsProvider({});
    // Without options no folder is known, so both directions return their input.
    EXPECT_EQ(TqxAttachmentUtils::GetAttachFileLocation("photo.jpg"), "photo.jpg");
    EXPECT_EQ(TqxAttachmentUtils::FormatAttachFileNameForSave(Path("attach/photo.jpg")), Path("attach/photo.jpg"));
}

}  // namespace
