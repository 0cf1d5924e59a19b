/*
 * Writes small region files and checks what TRegionManager reads from them. A file leads from a
 * list of countries to a section per country with its codes and states, and from there to a
 * section per state whose items are triples of city, zip code and area code. The fixture supplies
 * a temporary path, and the tests build a manager on it and ask for lists and single codes. Names
 * that lead nowhere and files that are missing or malformed must give empty answers rather than
 * errors.
 */
#include "RegionManager.h"

#include "TestSupport.h"
#include "qxStrings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Two countries share the state "Border"; "Oslo County" ends in an incomplete triple; the country list holds an
// empty name between two commas; "Atlantis" has no language id and no states.
const QByteArray RegionInfo = "[Country/Region]\r\nItems=Norway,,Sweden,Atlantis\r\n"
                              "[Norway]\r\nCountry/Region Code=47\r\nLangID=1044\r\nItems=Oslo County,Border\r\n"
                              "[Oslo County]\r\nItems=Oslo,0150,22,Blindern,0316,22,Stub\r\n"
                              "[Border]\r\nItems=Northtown,1000,11\r\n"
                              "[Sweden]\r\nCountry/Region Code=46\r\nLangID=1053\r\nItems=Border\r\n"
                              "[Atlantis]\r\nCountry/Region Code=ZZ\r\n";

class RegionManagerTest : public ::testing::Test {
protected:
    // Only the path is made here, not the file, so that a test can also start a manager on a file
    // that does not exist.
    void SetUp() override { FFile = TestSupport::NewTempDir(FDir) + QStringLiteral("/RegionInfo.ini"); }

    // The text is on disk before the manager is constructed, so it makes no difference to the
    // tests whether the manager reads it at once or on demand.
    TRegionManager Manager(const QByteArray& AText) const
    {
        TestSupport::WriteFile(FFile, AText);
        return TRegionManager(FFile);
    }

    // Removes the directory and the region file in it when the test ends.
    QTemporaryDir FDir;
    QString FFile;
};

// Runs one list query and returns what it left in the list. The entry added beforehand shows
// whether the query replaces the old content, even when its answer is empty. An update count of 0
// afterwards shows that every BeginUpdate was matched by an EndUpdate.
QStringList Items(const std::function<void(TStrings&)>& AFill)
{
    TStringList list;
    list.Add(QStringLiteral("left over"));
    AFill(list);
    EXPECT_EQ(list.UpdateCount(), 0);
    return list.ToStringList();
}

TEST_F(RegionManagerTest, ListsCountriesStatesAndCitiesIgnoringCase)
{
    // Binding the returned object to a const reference keeps it alive to the end of the test.
    const TRegionManager& regions = Manager(RegionInfo);
    // The empty name between the two commas keeps its place in the list instead of being skipped.
    EXPECT_EQ(Items([&](TStrings& s) { regions.GetCountries(s); }), QStringList({"Norway", "", "Sweden", "Atlantis"}));
    EXPECT_EQ(Items([&](TStrings& s) { regions.GetStates("NORWAY", s); }), QStringList({"Oslo County", "Border"}));
    // The seventh value of Oslo County is no city.
    EXPECT_EQ(Items([&](TStrings& s) { regions.GetCities("norway", "oslo county", s); }),
              QStringList({"Oslo", "Blindern"}));
    // A state of one name in two countries shares its section.
    EXPECT_EQ(Items([&](TStrings& s) { regions.GetCities("Sweden", "Border", s); }), QStringList({"Northtown"}));
    // Each of these must empty the list. A known state does not help under an unknown country, as
    // with "Border" under "Nowhere", and "Stub" stands in the file as a city item, not as a state.
    for (const auto& fill : std::vector<std::function<void(TStrings&)>>{
             [&](TStrings& s) { regions.GetStates("Atlantis", s); },
             [&](TStrings& s) { regions.GetStates("Norway ", s); },  // no trimming
             [&](TStrings& s) { regions.GetCities("Norway", "Nowhere", s); },
             [&](TStrings& s) { regions.GetCities("Nowhere", "Border", s); },
             [&](TStrings& s) { regions.GetCities("Norway", "Stub", s); }})
        EXPECT_EQ(Items(fill), QStringList());
}

TEST_F(RegionManagerTest, AnswersCodesAndTheCountryOfALanguage)
{
    const TRegionManager& regions = Manager(RegionInfo);
    struct TCase {
        QString Country, State, City, ZipCode, AreaCode;
    };
    // The codes are found only along the full path of country, state and city. "Stub" lacks its
    // two codes, "Oslo" lies in another state than "Border", and "Denmark" is not listed although
    // "Border" and "Northtown" exist elsewhere.
    const std::vector<TCase> cases = {
        {"Norway", "Oslo County", "BLINDERN", "0316", "22"}, {"sweden", "border", "northtown", "1000", "11"},
        {"Norway", "Oslo County", "Stub", "", ""},           {"Norway", "Border", "Oslo", "", ""},
        {"Denmark", "Border", "Northtown", "", ""},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(regions.GetZipCode(c.Country, c.State, c.City), c.ZipCode)
            << (c.Country + "/" + c.City).toStdString();
        EXPECT_EQ(regions.GetAreaCode(c.Country, c.State, c.City), c.AreaCode)
            << (c.Country + "/" + c.City).toStdString();
    }
    EXPECT_EQ(regions.GetCountryCode("SWEDEN"), "46");
    EXPECT_EQ(regions.GetCountryCode("Denmark"), "");
    // The lookup runs backwards from the LangID entry: 1053 stands in the Sweden section, and no
    // section holds 1031.
    EXPECT_EQ(regions.GetCountryByLangID(1053), "Sweden");
    EXPECT_EQ(regions.GetCountryByLangID(1031), "");
}

TEST_F(RegionManagerTest, MissingOrOddFilesGiveEmptyAnswers)
{
    // The queries below ask about country "A", state "S" and city "City" in every case, including
    // the files that have none of them.
    struct TCase {
        const char* Name;
        QByteArray Text;  // null: no file
        QStringList Countries;
        QStringList States;
    };
    // The binary text is given with its length because it begins with a NUL, which would otherwise
    // end it at once. A single comma separates two empty names, so that list has two entries. In
    // the triple case the "1" after "City" must not come back as a zip code, since the triple is
    // incomplete.
    const std::vector<TCase> cases = {
        {"missing file", QByteArray(), {}, {}},
        {"binary file", QByteArray("\x00\x01\xff\xfe[\x02", 6), {}, {}},
        {"only commas", "[Country/Region]\r\nItems=,\r\n", {"", ""}, {}},
        {"two values of a triple",
         "[Country/Region]\r\nItems=A\r\n[A]\r\nItems=S\r\n[S]\r\nItems=City,1\r\n",
         {"A"},
         {"S"}},
        {"language id not a number", "[Country/Region]\r\nItems=A\r\n[A]\r\nLangID=abc\r\n", {"A"}, {}},
    };
    for (const TCase& c : cases) {
        // The path is the same for all cases, so the file of the previous one is removed first.
        QFile::remove(FFile);
        // A null array leaves the path without a file. An empty but non-null text would still be
        // written.
        if (!c.Text.isNull())
            TestSupport::WriteFile(FFile, c.Text);
        const TRegionManager regions(FFile);
        EXPECT_EQ(Items([&](TStrings& s) { regions.GetCountries(s); }), c.Countries) << c.Name;
        EXPECT_EQ(Items([&](TStrings& s) { regions.GetStates("A", s); }), c.States) << c.Name;
        EXPECT_EQ(Items([&](TStrings& s) { regions.GetCities("A", "S", s); }), QStringList()) << c.Name;
        EXPECT_EQ(regions.GetZipCode("A", "S", "City"), "") << c.Name;
        // A country without a language id is not the country of a real language.
        EXPECT_EQ(regions.GetCountryByLangID(1033), "") << c.Name;
    }
}

}  // namespace
