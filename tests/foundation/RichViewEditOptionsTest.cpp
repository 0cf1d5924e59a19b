// The rich-text defaults in section "RichViewEdit" of a real options file.

#include "TestSupport.h"
#include "qxIniFile.h"
#include "qxRichViewEditOptions.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <functional>

namespace {

// Gives each test a fresh folder with its own options file and points the single options object at
// it. TearDown frees that object while FIni still lives, so it does not outlast the file it points
// to.
class RichViewEditOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        FFolder = TestSupport::NewTempDir(FTemp);
        // Write-through puts a change on disk at once; Stored depends on it, as it opens the file
        // a second time.
        FIni = std::make_unique<TqxIniFile>(FFolder + "/TarvinCalendar.ini", TIniMode::tiomWriteThrough);
        Options().SetIniFile(FIni.get());
    }
    void TearDown() override { TqxRichViewEditOptions::FreeSole(); }

    static TqxRichViewEditOptions& Options() { return TqxRichViewEditOptions::Sole(); }
    // What another reader of the file sees.
    QString Stored(const QString& AKey) const
    {
        return TqxIniFile(FFolder + "/TarvinCalendar.ini").ReadString("RichViewEdit", AKey, "<none>");
    }

    QTemporaryDir FTemp;
    QString FFolder;
    std::unique_ptr<TqxIniFile> FIni;
};

// One integer key with its getter and setter; enumerations are cast to int so that one loop can
// serve all rows.
struct TIntCase {
    const char* Key;
    std::function<int()> Get;
    std::function<void(int)> Set;
    int Default;
    int Written;
};

TEST_F(RichViewEditOptions, ReadsDefaultsAndWritesEachKeyAtOnce)
{
    auto& o = Options();
    // Written differs from Default in each row, so a setter that does nothing is caught. The -20
    // also shows that a sign survives.
    const std::vector<TIntCase> cases = {
        {"DefaultParaAlignment", [&] { return int(o.DefaultParaAlignment()); },
         [&](int v) { o.SetDefaultParaAlignment(TRVAlignment(v)); }, 0, 3},
        {"DefaultParaFirstIndent", [&] { return o.DefaultParaFirstIndent(); },
         [&](int v) { o.SetDefaultParaFirstIndent(v); }, 0, -20},
        {"DefaultParaLeftIndent", [&] { return o.DefaultParaLeftIndent(); },
         [&](int v) { o.SetDefaultParaLeftIndent(v); }, 0, 12},
        {"DefaultParaRightIndent", [&] { return o.DefaultParaRightIndent(); },
         [&](int v) { o.SetDefaultParaRightIndent(v); }, 0, 7},
        {"DefaultParaSpaceBefore", [&] { return o.DefaultParaSpaceBefore(); },
         [&](int v) { o.SetDefaultParaSpaceBefore(v); }, 0, 4},
        {"DefaultParaSpaceAfter", [&] { return o.DefaultParaSpaceAfter(); },
         [&](int v) { o.SetDefaultParaSpaceAfter(v); }, 0, 6},
        {"DefaultParaLineSpacing", [&] { return o.DefaultParaLineSpacing(); },
         [&](int v) { o.SetDefaultParaLineSpacing(v); }, 100, 150},
        {"DefaultParaLineSpacingType", [&] { return int(o.DefaultParaLineSpacingType()); },
         [&](int v) { o.SetDefaultParaLineSpacingType(TRVLineSpacingType(v)); }, 0, 2},
        {"DefaultBackgroundStyle", [&] { return int(o.DefaultBackgroundStyle()); },
         [&](int v) { o.SetDefaultBackgroundStyle(TBackgroundStyle(v)); }, 0, 8},
        {"DefaultLeftMargin", [&] { return o.DefaultLeftMargin(); }, [&](int v) { o.SetDefaultLeftMargin(v); }, -1, 10},
        {"DefaultTopMargin", [&] { return o.DefaultTopMargin(); }, [&](int v) { o.SetDefaultTopMargin(v); }, -1, 11},
        {"DefaultRightMargin", [&] { return o.DefaultRightMargin(); }, [&](int v) { o.SetDefaultRightMargin(v); }, -1,
         12},
        {"DefaultBottomMargin", [&] { return o.DefaultBottomMargin(); }, [&](int v) { o.SetDefaultBottomMargin(v); },
         -1, 13},
    };
    for (const TIntCase& c : cases) {
        SCOPED_TRACE(c.Key);
        // The default must be read first, while the key is still absent. The later look into the
        // file catches a getter and setter that agree on a wrong key.
        EXPECT_EQ(c.Get(), c.Default);
        c.Set(c.Written);
        EXPECT_EQ(Stored(c.Key), QString::number(c.Written));
        EXPECT_EQ(c.Get(), c.Written);
    }
    EXPECT_EQ(o.DefaultBackgroundColor(), clNone);
    o.SetDefaultBackgroundColor(clYellow);
    EXPECT_EQ(Stored("DefaultBackgroundColor"), "clYellow");
    EXPECT_EQ(o.DefaultBackgroundColor(), clYellow);
}

TEST_F(RichViewEditOptions, OrdinalsOutsideTheirRangeReadAsDefault)
{
    // Written straight into the file, past the typed setters. 3 is a valid alignment in the test
    // above, so 4 lies just past it; -1 lies below zero and "nine" is no number. Each reads as the
    // default without an error.
    FIni->WriteString("RichViewEdit", "DefaultParaAlignment", "4");
    FIni->WriteString("RichViewEdit", "DefaultParaLineSpacingType", "-1");
    FIni->WriteString("RichViewEdit", "DefaultBackgroundStyle", "nine");
    EXPECT_EQ(Options().DefaultParaAlignment(), rvaLeft);
    EXPECT_EQ(Options().DefaultParaLineSpacingType(), rvlsPercent);
    EXPECT_EQ(Options().DefaultBackgroundStyle(), bsNoBitmap);
}

TEST_F(RichViewEditOptions, BackgroundPictureIsABareNameInTheOptionsFolder)
{
    // The setter has to treat a backslash as a separator even where the system does not, or the
    // whole path would be stored.
    Options().SetDefaultBackgroundBitmap("C:\\Pictures\\paper.bmp");
    EXPECT_EQ(Stored("DefaultBackgroundBitmap"), "paper.bmp");
    EXPECT_EQ(Options().DefaultBackgroundBitmap(), "") << "no such file beside the options";
    TestSupport::WriteFile(FFolder + "/paper.bmp", "BM");
    // The stored name did not change; the getter looks for the file again and gives the full path
    // now that it exists.
    EXPECT_EQ(Options().DefaultBackgroundBitmap(), FFolder + "/paper.bmp");

    // A hand-edited path is reduced to its name too, so it cannot lead out of the folder.
    FIni->WriteString("RichViewEdit", "DefaultBackgroundBitmap", "../" + QFileInfo(FFolder).fileName() + "/paper.bmp");
    EXPECT_EQ(Options().DefaultBackgroundBitmap(), FFolder + "/paper.bmp");
    // Two dots are already a bare name and name an existing folder, so cutting off the path is not
    // enough to refuse them.
    FIni->WriteString("RichViewEdit", "DefaultBackgroundBitmap", "..");
    EXPECT_EQ(Options().DefaultBackgroundBitmap(), "");
    Options().SetDefaultBackgroundBitmap("");
    EXPECT_EQ(Stored("DefaultBackgroundBitmap"), "");
}

TEST_F(RichViewEditOptions, WithoutAnIniFileDefaultsAreReadAndNothingIsWritten)
{
    // The 30 set next is dropped: the getter still gives 0, so the value is not held in memory
    // when there is no file. Stored looks at the file that SetUp attached before.
    Options().SetIniFile(nullptr);
    Options().SetDefaultParaLeftIndent(30);
    EXPECT_EQ(Options().DefaultParaLeftIndent(), 0);
    EXPECT_EQ(Options().DefaultTopMargin(), -1);
    EXPECT_EQ(Stored("DefaultParaLeftIndent"), "<none>");
}

}  // namespace
