/*
 * Checks the parts of the online services that work without a network: the name and address of the
 * installation ping, the counters of program use, and the lists of advertisements. A fixture
 * installs fake settings for the whole process and takes them out again, and the code under test
 * finds its folders and flags through them. The editions are chosen by creating or removing marker
 * files in a temporary folder. Where dates matter, a test sets the clock first, since the same
 * files give different answers on another day.
 */
#include "InstStatManager.h"
#include "OnlineServiceSettings.h"
#include "TestSupport.h"
#include "qxAdList.h"
#include "qxAppUsedInfo.h"
#include "qxDBUtils.h"
#include "qxDateUtils.h"
#include "qxException.h"
#include "qxIniFile.h"
#include "qxTarvinSoftwareOptions.h"
#include "qxVersionInfo.h"
#include "qxWinLangID.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Supplies paths in the temporary folder and a map in place of the stored ping results. The news
// address is compared as text here, so no server has to listen on it.
class TFakeSettings : public IOnlineServiceSettings {
public:
    explicit TFakeSettings(const QString& ADir) : FDir(ADir + '/') {}
    QString ProductDataPath() const override { return FDir + "TarvinCalendar/"; }
    QString OptionsFile() const override { return FDir + "TarvinCalendar.ini"; }
    QString PortableEditionFile() const override { return FDir + "PortableEdition.ini"; }
    QString NetworkEditionFile() const override { return FDir + "NetworkEdition.ini"; }
    QString NewsFolderURL() const override { return "http://127.0.0.1:8/news/"; }
    bool GetInstStatSuccess(const QString& AID) const override { return Success.value(AID); }
    void SetInstStatSuccess(const QString& AID, bool AValue) override { Success[AID] = AValue; }

    QMap<QString, bool> Success;

private:
    QString FDir;
};

class OnlineServices : public ::testing::Test {
protected:
    void SetUp() override { SetOnlineServiceSettings(&FSettings); }
    // Settings and clock are global, so leaving either in place would let a later test use an
    // object that no longer exists or a date it did not choose.
    void TearDown() override
    {
        SetOnlineServiceSettings(nullptr);
        SetNowProvider(nullptr);
    }
    // Sets the clock to 9:30 of the given day. The hour is there on purpose: it lies after the
    // 8:00 end of one advertisement that must still count as active.
    void Today(int y, int m, int d)
    {
        SetNowProvider([=] { return EncodeDateTime(y, m, d, 9, 30, 0, 0); });
    }

    QTemporaryDir FDir;
    TFakeSettings FSettings{FDir.path()};
};

TEST_F(OnlineServices, PingIsNamedAfterInstallationEditionAndLocale)
{
    // The language goes into the name as upper-case hexadecimal without leading zeros, so an ID of
    // 0x409 would be written as 409.
    const QString lang = QString::number(TqxWinLangID::FromLocale(QLocale::system()), 16).toUpper();
    const QString id = TTwOptions::Sole().ID();
    struct TCase {
        bool Portable, Network;
        const char* Flags;
    };
    // The flags follow from the marker files, whose mere presence counts, so they are left empty.
    // No marker gives 6, the portable one 26 and both together 66. Removing them first keeps a
    // case from inheriting the one before.
    for (const TCase& c : std::vector<TCase>{{false, false, "6"}, {true, false, "26"}, {true, true, "66"}}) {
        QFile::remove(FSettings.PortableEditionFile());
        QFile::remove(FSettings.NetworkEditionFile());
        if (c.Portable)
            TestSupport::WriteFile(FSettings.PortableEditionFile(), "");
        if (c.Network)
            TestSupport::WriteFile(FSettings.NetworkEditionFile(), "");
        EXPECT_EQ(TInstStatManager::GetInstStatURLFileName(), id + '-' + c.Flags + '-' + lang + '-' + lang + ".htm");
    }
    EXPECT_EQ(id.size(), 32);
}

// After a successful ping there is no address, until the edition flags change.
TEST_F(OnlineServices, PingIsSentOncePerEdition)
{
    const QString url = TInstStatManager::GetInstStatURL();
    EXPECT_EQ(url, "http://127.0.0.1:8/news/" + TInstStatManager::GetInstStatURLFileName());
    TInstStatManager::MarkInstStatSuccess();
    // Success is stored under the flags, here "6". Once the portable marker makes them "26", no
    // success is found for that key and there is an address again.
    EXPECT_EQ(FSettings.Success, (QMap<QString, bool>{{"6", true}}));
    EXPECT_EQ(TInstStatManager::GetInstStatURL(), "");
    TestSupport::WriteFile(FSettings.PortableEditionFile(), "");
    EXPECT_TRUE(TInstStatManager::GetInstStatURL().contains("-26-"));

    SetOnlineServiceSettings(nullptr);
    EXPECT_EQ(TInstStatManager::GetInstStatURL(), "") << "no ping without the program's settings";
}

TEST_F(OnlineServices, PingEndingTellsAnUpdateFromANewInstallation)
{
    const QString program = FDir.path() + "/TarvinCalendar";
    const QString options = FSettings.OptionsFile();
    TestSupport::WriteFile(program, "v1");
    EXPECT_EQ(TInstStatManager::GetInstStatURLFileExt(program, options), ".htm") << "no options file yet";
    // What follows compares creation times, so a file system without them cannot run it. The check
    // above needs none and has already been made.
    if (!QFileInfo(program).birthTime().isValid())
        GTEST_SKIP() << "this file system keeps no creation times";

    // Options made by an earlier run, then the program installed over it.
    QFile::remove(program);
    TestSupport::WriteFile(options, "[General]");
    // Keeps the two creation times apart, so that the options are clearly the older file.
    QThread::msleep(20);
    TestSupport::WriteFile(program, "v2");
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Writing leaves the modification time a little after the creation time. Setting them equal
    // removes that second sign of an update, and the order of the two files alone has to decide.
    ASSERT_TRUE(f.setFileTime(QFileInfo(program).birthTime(), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(TInstStatManager::GetInstStatURLFileExt(program, options), ".html");

    // A program written after it was made: an update in place.
    QFile::remove(options);
    // Options written anew are younger than the program, so the order now speaks for a new
    // installation. The 60 seconds between the program's creation and its modification are what
    // make it an update.
    TestSupport::WriteFile(options, "[General]");
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QFileInfo(program).birthTime().addSecs(60), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(TInstStatManager::GetInstStatURLFileExt(program, options), ".html");

    // A fresh program whose options came after it.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // With equal times on the program and younger options, neither sign of an update is left, and
    // the ending goes back to that of a new installation.
    ASSERT_TRUE(f.setFileTime(QFileInfo(program).birthTime(), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(TInstStatManager::GetInstStatURLFileExt(program, options), ".htm");
}

TEST_F(OnlineServices, UseCountersStartOverWithANewBuild)
{
    const QString ini = FDir.path() + "/News.ini";
    const int build = TqxVersionInfo::GetFileBuildVer();
    // Opens the file again on each call, so the test sees what has reached the disk and not what
    // an earlier object still holds.
    auto read = [&](const char* key, int def) { return TqxIniFile(ini).ReadInteger("General", key, def); };
    const int day1 = int(EncodeDate(2024, 5, 1));

    Today(2024, 5, 1);
    // The limit of 3 is passed to each call: the count rises 1, 2, 3 and then stays at 3.
    for (int expected : {1, 2, 3, 3}) {
        TqxAppUsedInfo::UpdateAppUsedInfo(ini, 3);
        EXPECT_EQ(read("UsedTimes", 0), expected);
    }
    EXPECT_EQ(read("AppBuildVer", -1), build);
    EXPECT_EQ(read("FirstUsedDate", 0), day1);

    // Eight days have passed since the first use. Nine required days are too many and eight are
    // enough, but four uses can't be met by a count that stopped at 3; both conditions have to
    // hold.
    Today(2024, 5, 9);
    EXPECT_FALSE(TqxAppUsedInfo::AlreadyUsedDaysAndTimes(ini, 9, 3));
    EXPECT_TRUE(TqxAppUsedInfo::AlreadyUsedDaysAndTimes(ini, 8, 3));
    EXPECT_FALSE(TqxAppUsedInfo::AlreadyUsedDaysAndTimes(ini, 8, 4));

    // Another build ran last: counting starts again today.
    TqxIniFile other(ini);
    other.WriteInteger("General", "AppBuildVer", build + 1);
    other.UpdateFile();
    TqxAppUsedInfo::UpdateAppUsedInfo(ini, 3);
    EXPECT_EQ(read("UsedTimes", 0), 1);
    EXPECT_EQ(read("FirstUsedDate", 0), int(EncodeDate(2024, 5, 9)));

    // A first date that went missing is today's.
    TqxIniFile lost(ini);
    lost.DeleteKey("General", "FirstUsedDate");
    lost.UpdateFile();
    TqxAppUsedInfo::UpdateAppUsedInfo(ini, 3);
    EXPECT_EQ(read("FirstUsedDate", 0), int(EncodeDate(2024, 5, 9)));
    EXPECT_EQ(read("UsedTimes", 0), 2);
    // A file that does not exist answers false even when zero days and zero uses are asked for.
    EXPECT_FALSE(TqxAppUsedInfo::AlreadyUsedDaysAndTimes(FDir.path() + "/none.ini", 0, 0));
}

TEST_F(OnlineServices, AdsAreActiveWithinTheirDates)
{
    Today(2024, 6, 15);
    const TDateTime null = TDateUtils::NullDateTime;
    struct TCase {
        TDateTime Start, End;
        bool Active;
    };
    // An advertisement without an end is active even if its start is still ahead, as the second
    // case shows. With an end, whole days count: the third ended at 8:00 today and is active at
    // 9:30.
    const std::vector<TCase> cases = {
        {null, null, true},
        {EncodeDate(2024, 7, 1), null, true},
        {EncodeDate(2024, 6, 15), EncodeDateTime(2024, 6, 15, 8, 0, 0, 0), true},
        {EncodeDate(2024, 6, 1), EncodeDate(2024, 6, 14), false},
        {EncodeDate(2024, 6, 16), EncodeDate(2024, 6, 30), false},
    };
    TqxAdList list;
    for (std::size_t i = 0; i < cases.size(); ++i)
        list.AddAdEntry(cases[i].Start, cases[i].End, QString("ad%1").arg(i), QString("https://ad/%1").arg(i),
                        int(10 + i));
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(list.GetAds(int(i))->IsActive(), cases[i].Active) << i;
    QStringList texts, urls;
    QList<int> seconds;
    // The three lists run in parallel, so position i in each belongs to the same advertisement.
    // The last two entries lie outside their dates and are missing from all three.
    list.GetActiveAds(texts, urls, seconds);
    EXPECT_EQ(texts, (QStringList{"ad0", "ad1", "ad2"}));
    EXPECT_EQ(urls, (QStringList{"https://ad/0", "https://ad/1", "https://ad/2"}));
    EXPECT_EQ(seconds, (QList<int>{10, 11, 12}));
}

TEST_F(OnlineServices, AdListsLiveInTheAdFolder)
{
    EXPECT_EQ(TqxAdUtils::GetAdPath(), FSettings.ProductDataPath() + "Ad/");
    // The temporary folder started out empty, so asking for the path must have created the
    // directory.
    EXPECT_TRUE(QFileInfo(TqxAdUtils::GetAdPath()).isDir());
    EXPECT_EQ(TqxAdUtils::GetAdIniFile(), FSettings.ProductDataPath() + "Ad/Ad.ini");

    TqxAdList list;
    list.ID = 7;
    // An entry added directly, without dates or text, shows the defaults: no start date and 60
    // seconds. It takes index 0, which is why "Sale" is found at index 1 after loading.
    auto* blank = static_cast<TqxAdEntry*>(list.Ads()->Add());
    EXPECT_TRUE(TDBUtils::IsNullDateTime(blank->StartDate));
    EXPECT_EQ(blank->DisplaySeconds, 60);
    list.AddAdEntry(EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31), "Sale", "https://example.org/sale", 30);
    TXmlSerializer::SerializeToFile(&list, TqxAdUtils::GetRemoteAdsFile());

    const auto loaded = TqxAdUtils::LoadAdList(TqxAdUtils::GetRemoteAdsFile());
    EXPECT_EQ(loaded->ID, 7);
    ASSERT_EQ(loaded->AdCount(), 2);
    EXPECT_EQ(loaded->GetAds(1)->Title, "Sale");
    EXPECT_EQ(loaded->GetAds(1)->EndDate, EncodeDate(2024, 12, 31));
    EXPECT_EQ(loaded->GetAds(1)->DisplaySeconds, 30);
    // With two entries the valid indexes are 0 and 1; the count itself is already out of range and
    // raises an exception.
    EXPECT_THROW(loaded->GetAds(2), EArgumentOutOfRangeException);

    TestSupport::WriteFile(TqxAdUtils::GetInlineAdsFile(), "<<< not xml");
    // Text that is not XML, a missing file and a folder in place of a file all give an empty list,
    // so a caller needs no handling for a failed load.
    for (const QString& file : {TqxAdUtils::GetInlineAdsFile(), FDir.path() + "/missing.xml", FDir.path()})
        EXPECT_EQ(TqxAdUtils::LoadAdList(file)->AdCount(), 0) << file.toStdString();

    SetOnlineServiceSettings(nullptr);
    EXPECT_EQ(TqxAdUtils::GetAdPath(), "");
    EXPECT_EQ(TqxAdUtils::LoadAdList(TqxAdUtils::GetInlineAdsFile())->AdCount(), 0);
}

}  // namespace
