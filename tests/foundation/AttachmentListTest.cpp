// The keyless attachment list of the older generations: bare names in the attachment folder, links elsewhere.

#include "FakeAttachmentOptions.h"
#include "qxAttachmentList.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Any TqxAttachmentList in these tests reads its options through the provider set here. It hands
// out the address of FOptions, so an option changed in the middle of a test counts from the next
// call on.
class AttachmentListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path ends in '/' because the tests append bare names directly to it.
        FOptions.AttachFilePath = FDir.filePath("My.tcf.attach") + '/';
        QDir().mkpath(FOptions.AttachFilePath);
        SetAttachmentOptionsProvider([this] { return &FOptions; });
    }
    // The provider captured this fixture, so it must go before the fixture does.
    void TearDown() override { SetAttachmentOptionsProvider({}); }
    QTemporaryDir FDir;
    TFakeAttachmentOptions FOptions;
};

TEST_F(AttachmentListTest, BareNamesLieInTheAttachmentFolderAndPathsAreLinks)
{
    TqxAttachmentList list;
    // Three kinds of line break separate the entries, and the last break adds no empty fifth one.
    // "C:x.txt" has a drive but no slash and still counts as a link.
    list.SetAsString("photo.jpg\r\nD:\\Pics\\photo.jpg\nC:x.txt\r/home/ann/notes.txt\r\n");
    ASSERT_EQ(list.Count(), 4);
    const std::vector<std::pair<bool, QString>> expected = {{false, FOptions.AttachFilePath + "photo.jpg"},
                                                            {true, "D:\\Pics\\photo.jpg"},
                                                            {true, "C:x.txt"},
                                                            {true, "/home/ann/notes.txt"}};
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.IsLink(i), expected[size_t(i)].first) << i;
        EXPECT_EQ(list.Attachments(i), expected[size_t(i)].second) << i;
    }
    // Whatever break came in, each entry goes out with "\r\n" behind it.
    EXPECT_EQ(list.AsString(), "photo.jpg\r\nD:\\Pics\\photo.jpg\r\nC:x.txt\r\n/home/ann/notes.txt\r\n");
    // Moving up 1 puts the D: link first, moving down 2 puts "C:x.txt" last, and deleting 3 drops
    // it.
    list.MoveUp(1);
    list.MoveDown(2);
    list.Delete(3);
    EXPECT_EQ(list.AsString(), "D:\\Pics\\photo.jpg\r\nphoto.jpg\r\n/home/ann/notes.txt\r\n");
}

TEST_F(AttachmentListTest, AddingStoresBareNamesOfTheFolderOnceAndCopiesOutsideFilesWhenAsked)
{
    const QString inside = FOptions.AttachFilePath + "in.txt";
    const QString outside = FDir.filePath("out.txt");
    TestSupport::WriteFile(inside, "in");
    TestSupport::WriteFile(outside, "out");
    TqxAttachmentList list;
    EXPECT_EQ(list.Add(inside), 0);
    // A second add returns the index of the entry already there.
    EXPECT_EQ(list.Add(inside), 0);
    EXPECT_EQ(list.AddLink(outside), 1);
    EXPECT_EQ(list.AddLink(outside.toUpper()), 1) << "letter case is ignored";
    FOptions.AutoCopyAttachFiles = true;
    TestSupport::WriteFile(FDir.filePath("other.txt"), "other");
    EXPECT_EQ(list.Add(FDir.filePath("other.txt")), 2);
    EXPECT_EQ(list.AsString(), "in.txt\r\n" + outside + "\r\nother.txt\r\n");
    EXPECT_TRUE(QFile::exists(FOptions.AttachFilePath + "other.txt"));
}

}  // namespace
