/*
 * Checks how a second opening of a file fares against the rights held by the first, what creation
 * does to a file in use, and which exceptions failed openings raise. The fixture writes a small
 * file into a fresh temporary folder before each test. The parameterised suite runs one scenario
 * with two streams for each row of its table, and there the first stream has to be alive still
 * when the second is tried.
 */
#include "qxFileStream.h"

#include "TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FileStreamFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FFile = TestSupport::NewTempDir(FDir) + "/data.bin";
        TestSupport::WriteFile(FFile, "keep me");
    }

    QTemporaryDir FDir;
    QString FFile;
};

struct SharingCase {
    const char* Name;
    // Mode words for the first and the second stream. A row that leaves the sharing part out
    // expects the first stream to keep others out.
    std::uint16_t Held, Wanted;
    bool Opens;
};

class Sharing : public FileStreamFixture, public ::testing::WithParamInterface<SharingCase> {};

TEST_P(Sharing, SecondOpeningFollowsTheRights)
{
    const SharingCase& c = GetParam();
    TFileStream held(FFile, c.Held);
    if (c.Opens)
        EXPECT_NO_THROW(TFileStream(FFile, c.Wanted));
    else
        EXPECT_THROW(TFileStream(FFile, c.Wanted), EFOpenError);
}

INSTANTIATE_TEST_SUITE_P(
    Rights, Sharing,
    ::testing::Values(
        SharingCase{"ReadersShare", fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyNone, true},
        SharingCase{"ExclusiveKeepsReadersOut", fmOpenRead | fmShareExclusive, fmOpenRead | fmShareDenyNone, false},
        SharingCase{"ReaderKeepsExclusiveOut", fmOpenRead | fmShareDenyNone, fmOpenReadWrite | fmShareExclusive, false},
        SharingCase{"CompatIsExclusive", fmOpenRead, fmOpenRead | fmShareDenyWrite, false},
        SharingCase{"DenyReadIsExclusive", fmOpenWrite | fmShareDenyRead, fmOpenRead | fmShareDenyNone, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FileStreamFixture, ReplacingAFileInUseFailsAndKeepsItsContent)
{
    {
        // The inner block closes this stream before the file is created anew below, which would
        // otherwise fail as it does here.
        TFileStream held(FFile, fmOpenRead | fmShareDenyWrite);
        EXPECT_THROW(TFileStream(FFile, fmCreate), EFCreateError);
    }
    EXPECT_EQ(TestSupport::ReadFile(FFile), QByteArray("keep me"));

    // once released it is replaced
    TFileStream replaced(FFile, fmCreate | fmShareExclusive);
    EXPECT_EQ(replaced.size(), 0);
    replaced.write("new");
    // The file is read back by its path while the stream is still open, so the written bytes have
    // to be flushed first.
    replaced.FlushFileBuffers();
    EXPECT_EQ(TestSupport::ReadFile(FFile), QByteArray("new"));
}

TEST_F(FileStreamFixture, OpenErrorsNameTheFile)
{
    try {
        TFileStream missing(FDir.path() + "/missing.bin", fmOpenRead);
        FAIL() << "opened a missing file";
    } catch (const EFOpenError& e) {
        EXPECT_TRUE(e.Message().contains("missing.bin")) << e.what();
    }
    EXPECT_THROW(TFileStream(FDir.path(), fmOpenRead), EFOpenError);  // a folder
    EXPECT_THROW(TFileStream(FDir.path() + "/no/such/folder.bin", fmCreate), EFCreateError);
}

}  // namespace
