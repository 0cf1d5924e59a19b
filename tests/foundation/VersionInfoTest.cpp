/*
 * Tests how version information is looked up for the program, for another file and for a path that
 * leads to no file. The program's resource is one setting for the whole process: Install replaces
 * it and TearDown puts the project's back, so the order of the tests does not matter. The instance
 * methods and the static shortcuts are checked against the same resource.
 */
#include "TestSupport.h"
#include "qxVersionInfo.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Installs a program resource for one test and puts the project's back afterwards.
class VersionInfoTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        TqxVersionInfo::SetProgramResource(TqxVersionInfo::ProjectResource("TarvinCalendar", "TarvinCalendar"));
    }
    static void Install(std::array<quint16, 4> file, std::array<quint16, 4> product)
    {
        TVersionResource resource;
        resource.FileVersion = file;
        resource.ProductVersion = product;
        // SpecialBuild is read below by its key through GetCustomKeyValue.
        resource.Entries = {{"ProductName", "Probe"}, {"LegalCopyright", "(c) Probe"}, {"SpecialBuild", "nightly"}};
        TqxVersionInfo::SetProgramResource(resource);
    }
};

TEST_F(VersionInfoTest, TheProgramCarriesTheProjectResource)
{
    const TqxVersionInfo info;
    EXPECT_TRUE(info.VersionInfoAvailable());
    EXPECT_EQ(info.ProductName(), "TarvinCalendar");
    EXPECT_EQ(info.CompanyName(), "Tarvin Software");
    EXPECT_EQ(info.FileMajorVer(), 1);
    EXPECT_TRUE(info.FormattedFileVersion().startsWith("1.0"));
    EXPECT_TRUE(info.Comments().isEmpty());
    // An empty file name means the program itself.
    EXPECT_EQ(TqxVersionInfo::GetProductName(""), "TarvinCalendar");
}

TEST_F(VersionInfoTest, FormattedVersionsOfTheInstalledResource)
{
    Install({5, 1, 0, 123}, {5, 1, 2, 123});
    // The program's own path finds the installed resource as well.
    const TqxVersionInfo info(QCoreApplication::applicationFilePath());
    // The file's release is 0 and is left out, while the product's release of 2 appears as "02".
    EXPECT_EQ(info.FormattedFileVersion(), "5.01 (Build 123)");
    EXPECT_EQ(info.FormattedProductVersion(), "5.01.02 (Build 123)");
    EXPECT_EQ(info.ProductReleaseVer(), 2);
    EXPECT_EQ(info.Copyright(), "(c) Probe");
    EXPECT_EQ(info.GetCustomKeyValue("SpecialBuild"), "nightly");
    EXPECT_EQ(info.GetCustomKeyValue("PrivateBuild"), "");
    EXPECT_EQ(TqxVersionInfo::GetFileBuildVer(""), 123);
}

TEST_F(VersionInfoTest, OtherFilesHaveNoneAndMissingFilesMeanTheProgram)
{
    QTemporaryDir dir;
    const QString plain = TestSupport::NewTempDir(dir) + "/plain.bin";
    // The literal is split because a hexadecimal escape takes in every hexadecimal digit that
    // follows, and the E would become part of it.
    TestSupport::WriteFile(plain, "\x7F"
                                  "ELF not ours");

    // The file exists but is not the program, so texts come back empty and numbers as 0, without
    // an error.
    const TqxVersionInfo none(plain);
    EXPECT_FALSE(none.VersionInfoAvailable());
    EXPECT_EQ(none.ProductName(), "");
    EXPECT_EQ(none.FileBuildVer(), 0);
    EXPECT_EQ(none.FormattedFileVersion(), "0.0 (Build 0)");
    EXPECT_EQ(none.GetCustomKeyValue("ProductName"), "");

    // A path to nothing falls back to the program, unlike the existing file above.
    const TqxVersionInfo missing(dir.path() + "/no-such-file");
    EXPECT_TRUE(missing.VersionInfoAvailable());
    EXPECT_EQ(missing.ProductName(), "TarvinCalendar");
    EXPECT_EQ(TqxVersionInfo::GetProductName(dir.path()), "TarvinCalendar");  // a folder is no file
}

}  // namespace
