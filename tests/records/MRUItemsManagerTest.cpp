/*
 * Checks the lists of recently used entries, which are stored as one text file per kind with one
 * item on each line. Saving merges new items behind the stored ones without regard to case, or
 * replaces the list when asked to. The fixture's helpers give the file path of a kind and load it
 * back, so the tests can plant file contents, save through the functions under test and compare
 * what is read.
 */
#include "AppSettingsTestSupport.h"
#include "MRUItemsManager.h"
#include "qxException.h"

#include <QFile>

namespace {

using namespace TMRUItemsManager;

class MRUItemsTest : public AppSettingsTest::AppSettingsFixture {
protected:
    QString FileOf(const QString& AKind) const { return TAppInfo::MRUItemsPath() + AKind + QStringLiteral(".txt"); }
    QStringList Load(const QString& AKind) const
    {
        // The list starts with an entry of its own, so a load that only appended, or left the list
        // alone on a missing file, would show up.
        QStringList items{QStringLiteral("left over")};
        LoadMRUItems(AKind, items);
        return items;
    }
};

TEST_F(MRUItemsTest, SavingKeepsTheStoredOrderAndAddsEachNewItemOnce)
{
    struct TCase {
        const char* Name;
        // A null array and an empty one differ here: the first case leaves the file out
        // altogether.
        QByteArray Stored;  // null: no file
        QStringList Items;
        bool ClearExisting;
        QStringList Expected;
    };
    // In "merge" the stored a and c keep their places, "A" counts as the stored a and keeps its
    // old spelling, and b goes to the end. The last case needs the same for letters outside ASCII
    // and must not take the byte-order mark as part of the first item.
    const std::vector<TCase> cases = {
        {"first save", {}, {"b", "a"}, false, {"b", "a"}},
        {"merge", "a\nc\n", {"b", "A"}, false, {"a", "c", "b"}},
        {"merge without duplicates", "a\n", {"x", "X", "a"}, false, {"a", "x"}},
        {"replace", "a\nc\n", {"z"}, true, {"z"}},
        {"replace with nothing", "a\n", {}, true, {}},
        {"CR LF and a byte-order mark",
         "\xEF\xBB\xBF"
         "Gr\xC3\xBC\xC3\x9F"
         "e\r\nb\r\n",
         {"GR\xC3\x9C\xC3\x9F"
          "E",
          "c"},
         false,
         {"Gr\xC3\xBC\xC3\x9F"
          "e",
          "b", "c"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // All cases share one file, so what the previous case stored has to go first.
        QFile::remove(FileOf(MRUCompanies));
        if (!c.Stored.isNull())
            TestSupport::WriteFile(FileOf(MRUCompanies), c.Stored);
        SaveMRUCompanies(c.Items, c.ClearExisting);
        // The file is there even after saving an empty list, so ContainsMRUItems has to go by the
        // items and not by the file's existence.
        EXPECT_TRUE(QFile::exists(FileOf(MRUCompanies)));
        QStringList loaded;
        LoadMRUCompanies(loaded);
        EXPECT_EQ(loaded, c.Expected);
        EXPECT_EQ(ContainsMRUItems(MRUCompanies), !c.Expected.isEmpty());
    }
}

TEST_F(MRUItemsTest, KindsAreSeparateFilesAndClearingRemovesOne)
{
    SaveMRULocations({QStringLiteral("Room 1")}, false);
    SaveMRUServers({QStringLiteral("db.local")}, false);
    EXPECT_EQ(Load(MRULocations), QStringList{QStringLiteral("Room 1")});
    ClearMRUItems(MRULocations);
    ClearMRUItems(MRUDepartments);  // never saved: nothing happens
    EXPECT_TRUE(Load(MRULocations).isEmpty());
    EXPECT_FALSE(ContainsMRUItems(MRULocations));
    EXPECT_EQ(Load(MRUServers), QStringList{QStringLiteral("db.local")});
}

TEST_F(MRUItemsTest, AnUnreadableFileGivesAnEmptyBaseAndAFailedWriteKeepsTheList)
{
    // A folder where the file should be: nothing can be read, and nothing written.
    QDir().mkpath(FileOf(MRUFindTexts));
    // Loading treats the unreadable path as an empty list, while saving raises, so the caller
    // learns that nothing was stored.
    EXPECT_TRUE(Load(MRUFindTexts).isEmpty());
    EXPECT_THROW(SaveMRUFindTexts({QStringLiteral("x")}, false), EInOutError);

    // Invalid UTF-8 bytes decode with replacements; the items around them stay.
    TestSupport::WriteFile(FileOf(MRUUsernames), QByteArray("anna\n\xFF\xFE\xFD\nbob\n", 13));
    const QStringList names = Load(MRUUsernames);
    // Guards first() and last(), which must not be called on an empty list. How the bad bytes in
    // between are decoded is left open.
    ASSERT_GE(names.size(), 2);
    EXPECT_EQ(names.first(), QStringLiteral("anna"));
    EXPECT_EQ(names.last(), QStringLiteral("bob"));
}

TEST_F(MRUItemsTest, AKindThatWouldLeaveTheFolderIsRefused)
{
    QStringList items;
    // The kind becomes part of a file name, so a path separator could lead out of the folder and
    // an empty kind would name no list. Loading and saving both refuse these.
    for (const QString& kind : {QStringLiteral("../Options"), QStringLiteral("a/b"), QString()}) {
        EXPECT_THROW(LoadMRUItems(kind, items), EArgumentOutOfRangeException) << kind.toStdString();
        EXPECT_THROW(SaveMRUItems(kind, items, true), EArgumentOutOfRangeException) << kind.toStdString();
    }
}

}  // namespace
