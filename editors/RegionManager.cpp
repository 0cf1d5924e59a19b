/*
 * Turns the flat sections of an ini file into a tree of countries, states and cities and answers
 * name queries by walking down it. The manager's constructor reads the country list; a country
 * parses its states and cities at the first query that needs them and keeps the result. Each level
 * pairs a vector in file order with a hash from folded name to vector position, so lists come out
 * in file order and a name is found without a scan. A name that is not found travels up as a null
 * pointer, which the manager's public methods turn into an empty list or text.
 */
#include "RegionManager.h"

#include "Local.h"
#include "qxIniFile.h"
#include "qxStrings.h"

#include <QFileInfo>
#include <QStringList>
#include <functional>

namespace {

// The same key serves three kinds of section: the country list, a country's states, and a state's
// city triples.
const QString ItemsKey = QStringLiteral("Items");

// The key of a name in the case-blind indexes.
QString KeyOf(const QString& AName) { return AName.toCaseFolded(); }

// A list value split at every comma; an empty value is no items.
QStringList ReadItems(const TqxIniFile& AFile, const QString& ASection)
{
    const QString value = AFile.ReadString(ASection, ItemsKey);
    // Splitting an empty text would give a list with one empty item, and so a nameless entry;
    // hence the test.
    return value.isEmpty() ? QStringList() : value.split(QLatin1Char(','));
}

// The first of equal names wins, as in a hashed list.
void AddIndex(QHash<QString, int>& AIndex, const QString& AName, int APosition)
{
    const QString key = KeyOf(AName);
    // QHash::insert would overwrite the earlier position, so the test is what keeps the first one.
    // A later duplicate still has its place in the vector and shows in the lists, but a lookup by
    // name does not reach it.
    if (!AIndex.contains(key))
        AIndex.insert(key, APosition);
}

// Clearing and adding both happen while the update object lives. An AAdd that adds nothing leaves
// the list empty, which the callers use for unknown names.
void Fill(TStrings& AStrings, const std::function<void(TStrings&)>& AAdd)
{
    TStringsUpdate update(AStrings);
    AStrings.Clear();
    AAdd(AStrings);
}

}  // namespace

// CityNames and Cities run in parallel: a position from CityIndex is valid in both, so they must
// grow together.
struct TCountryInfo::TState {
    QString Name;
    QStringList CityNames;
    std::vector<TCityInfo> Cities;
    QHash<QString, int> CityIndex;
};

// Only stores its arguments. The file is held by reference and read later in EnsureStates, so it
// must still be alive at the first query.
TCountryInfo::TCountryInfo(const TqxIniFile& ARegionInfoFile, const QString& ACountryName, const QString& ACountryCode,
                           int ALangID)
    : FRegionInfoFile(ARegionInfoFile), FCountryName(ACountryName), FCountryCode(ACountryCode), FLangID(ALangID)
{
}

// Defined here because TState is complete only in this file, and destroying the vector of states
// needs the complete type.
TCountryInfo::~TCountryInfo() = default;

// A set FStates marks the work as done, even for a country with no states, so the file is parsed
// once per country.
void TCountryInfo::EnsureStates() const
{
    if (FStates)
        return;
    auto states = std::make_unique<std::vector<TState>>();
    for (const QString& name : ReadItems(FRegionInfoFile, FCountryName)) {
        TState state;
        state.Name = name;
        // Triples of city, zip code and area code; a trailing incomplete triple is left out.
        const QStringList values = ReadItems(FRegionInfoFile, name);
        // With the five values A,1,2,B,3 the loop takes A at i = 0 and stops at i = 3, since 3 + 2
        // is not below 5; B is dropped.
        for (qsizetype i = 0; i + 2 < values.size(); i += 3) {
            // The size before the append is the position the new city will get, so the index entry
            // has to be made first. The states below follow the same order.
            AddIndex(state.CityIndex, values.at(i), int(state.Cities.size()));
            state.CityNames.append(values.at(i));
            state.Cities.emplace_back(values.at(i + 1), values.at(i + 2));
        }
        AddIndex(FStateIndex, name, int(states->size()));
        states->push_back(std::move(state));
    }
    FStates = std::move(states);
}

// The pointer stays valid as long as the country, because the vector is not changed once FStates
// is set.
const TCountryInfo::TState* TCountryInfo::FindState(const QString& AState) const
{
    EnsureStates();
    const auto found = FStateIndex.constFind(KeyOf(AState));
    return found == FStateIndex.cend() ? nullptr : &FStates->at(std::size_t(found.value()));
}

void TCountryInfo::GetStates(TStrings& AStrings) const
{
    EnsureStates();
    Fill(AStrings, [this](TStrings& AList) {
        for (const TState& state : *FStates)
            AList.Add(state.Name);
    });
}

void TCountryInfo::GetCities(const QString& AState, TStrings& AStrings) const
{
    const TState* state = FindState(AState);
    // Fill runs for an unknown state too, so that items from an earlier query do not stay in the
    // list.
    Fill(AStrings, [state](TStrings& AList) {
        if (state)
            for (const QString& city : state->CityNames)
                AList.Add(city);
    });
}

const TCityInfo* TCountryInfo::FindCity(const QString& AState, const QString& ACity) const
{
    const TState* state = FindState(AState);
    if (!state)
        return nullptr;
    const auto found = state->CityIndex.constFind(KeyOf(ACity));
    return found == state->CityIndex.cend() ? nullptr : &state->Cities.at(std::size_t(found.value()));
}

TRegionManager::TRegionManager() : TRegionManager(TLocal::Sole().GetRegionInfoFile()) {}

TRegionManager::TRegionManager(const QString& AFileName)
{
    // Returning here leaves the file pointer null and the country list empty. No query touches the
    // file without a country, so the null pointer is not used later.
    if (!QFileInfo(AFileName).isFile())
        return;
    FRegionInfoFile = std::make_unique<TqxIniFile>(AFileName, TIniMode::tiomInMemory);
    // Each name in this list is itself the name of a section, which holds the country's code, its
    // language id and its states.
    for (const QString& name : ReadItems(*FRegionInfoFile, QStringLiteral("Country/Region"))) {
        const QString code = FRegionInfoFile->ReadString(name, QStringLiteral("Country/Region Code"));
        const int langID = FRegionInfoFile->ReadInteger(name, QStringLiteral("LangID"), 0);
        AddIndex(FCountryIndex, name, int(FCountries.size()));
        FCountries.push_back(std::make_unique<TCountryInfo>(*FRegionInfoFile, name, code, langID));
    }
}

// Members are destroyed in reverse order of declaration, so the countries go before the file they
// refer to. Keep FRegionInfoFile declared ahead of FCountries.
TRegionManager::~TRegionManager() = default;

const TCountryInfo* TRegionManager::FindCountry(const QString& ACountry) const
{
    const auto found = FCountryIndex.constFind(KeyOf(ACountry));
    return found == FCountryIndex.cend() ? nullptr : FCountries.at(std::size_t(found.value())).get();
}

const TCityInfo* TRegionManager::FindCity(const QString& ACountry, const QString& AState, const QString& ACity) const
{
    const TCountryInfo* country = FindCountry(ACountry);
    return country ? country->FindCity(AState, ACity) : nullptr;
}

void TRegionManager::GetCountries(TStrings& AStrings) const
{
    Fill(AStrings, [this](TStrings& AList) {
        for (const auto& country : FCountries)
            AList.Add(country->CountryName());
    });
}

void TRegionManager::GetStates(const QString& ACountry, TStrings& AStrings) const
{
    // An unknown country still empties the list, as an unknown state does in
    // TCountryInfo::GetCities.
    if (const TCountryInfo* country = FindCountry(ACountry))
        country->GetStates(AStrings);
    else
        Fill(AStrings, [](TStrings&) {});
}

void TRegionManager::GetCities(const QString& ACountry, const QString& AState, TStrings& AStrings) const
{
    if (const TCountryInfo* country = FindCountry(ACountry))
        country->GetCities(AState, AStrings);
    else
        Fill(AStrings, [](TStrings&) {});
}

QString TRegionManager::GetZipCode(const QString& ACountry, const QString& AState, const QString& ACity) const
{
    const TCityInfo* city = FindCity(ACountry, AState, ACity);
    // An empty result can mean an unknown place or a city whose zip code is empty in the file;
    // callers cannot tell them apart. GetAreaCode behaves the same way.
    return city ? city->ZipCode() : QString();
}

QString TRegionManager::GetAreaCode(const QString& ACountry, const QString& AState, const QString& ACity) const
{
    const TCityInfo* city = FindCity(ACountry, AState, ACity);
    return city ? city->AreaCode() : QString();
}

QString TRegionManager::GetCountryCode(const QString& ACountry) const
{
    const TCountryInfo* country = FindCountry(ACountry);
    return country ? country->CountryCode() : QString();
}

QString TRegionManager::GetCountryByLangID(int ALangID) const
{
    for (const auto& country : FCountries)
        if (country->LangID() == ALangID)
            return country->CountryName();
    return {};
}
