#pragma once
// TRegionManager: the country, state and city lists of the contact editor, read from the "RegionInfo.ini" of the
// user-interface language (TLocal::GetRegionInfoFile). The file is read once into memory and never written; the
// states and cities of a country are read the first time that country is asked for. Lists in the file's values
// are split at every comma, with no quoting and no trimming, so empty items stay. A state's section is found by
// its name alone: states of one name in two countries share their cities. Names are looked up ignoring letter
// case, exactly otherwise; unknown names and a missing file give empty lists and texts, never errors.

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class TStrings;
class TqxIniFile;

class TCityInfo {
public:
    TCityInfo(const QString& AZipCode, const QString& AAreaCode) : FZipCode(AZipCode), FAreaCode(AAreaCode) {}
    const QString& ZipCode() const { return FZipCode; }
    const QString& AreaCode() const { return FAreaCode; }

private:
    QString FZipCode;
    QString FAreaCode;
};

// One country of the file with its states, read on first use; reads the manager's file, which outlives it.
class TCountryInfo {
public:
    TCountryInfo(const TqxIniFile& ARegionInfoFile, const QString& ACountryName, const QString& ACountryCode,
                 int ALangID);
    ~TCountryInfo();
    TCountryInfo(const TCountryInfo&) = delete;
    TCountryInfo& operator=(const TCountryInfo&) = delete;

    const QString& CountryName() const { return FCountryName; }
    const QString& CountryCode() const { return FCountryCode; }
    int LangID() const { return FLangID; }

    void GetStates(TStrings& AStrings) const;
    // Empty for an unknown state.
    void GetCities(const QString& AState, TStrings& AStrings) const;
    // Null for an unknown state or city.
    const TCityInfo* FindCity(const QString& AState, const QString& ACity) const;

private:
    struct TState;
    const TState* FindState(const QString& AState) const;
    void EnsureStates() const;

    const TqxIniFile& FRegionInfoFile;
    QString FCountryName;
    QString FCountryCode;
    int FLangID;
    mutable std::unique_ptr<std::vector<TState>> FStates;
    mutable QHash<QString, int> FStateIndex;
};

class TRegionManager {
public:
    // The file of the current language.
    TRegionManager();
    explicit TRegionManager(const QString& AFileName);
    ~TRegionManager();
    TRegionManager(const TRegionManager&) = delete;
    TRegionManager& operator=(const TRegionManager&) = delete;

    // Each replaces the list's items inside an update bracket.
    void GetCountries(TStrings& AStrings) const;
    void GetStates(const QString& ACountry, TStrings& AStrings) const;
    void GetCities(const QString& ACountry, const QString& AState, TStrings& AStrings) const;

    QString GetZipCode(const QString& ACountry, const QString& AState, const QString& ACity) const;
    QString GetAreaCode(const QString& ACountry, const QString& AState, const QString& ACity) const;
    QString GetCountryCode(const QString& ACountry) const;
    // The first country in file order whose language id is ALangID (a Windows language id); empty when none.
    QString GetCountryByLangID(int ALangID) const;

private:
    const TCountryInfo* FindCountry(const QString& ACountry) const;
    const TCityInfo* FindCity(const QString& ACountry, const QString& AState, const QString& ACity) const;

    std::unique_ptr<TqxIniFile> FRegionInfoFile;
    std::vector<std::unique_ptr<TCountryInfo>> FCountries;
    QHash<QString, int> FCountryIndex;
};
