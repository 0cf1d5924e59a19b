/*
 * Holds dated entries with a title, an address and a display time, loads them from an XML file and
 * picks those that are active today. TqxAdList owns one TqxAdEntries, which owns the entries, so a
 * pointer from AddAdEntry or GetAds is good until the list is cleared or freed. LoadAdList lets
 * the serializer fill a new list; GetActiveAds then filters it with IsActive. The path functions
 * give an empty name without a product folder, and LoadAdList answers an empty name with an empty
 * list.
 */
#include "qxAdList.h"

#include "OnlineServiceSettings.h"
#include "qxDBUtils.h"
#include "qxDateUtils.h"
#include "qxException.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

TqxAdEntry::TqxAdEntry() : StartDate(TDateUtils::NullDateTime), EndDate(TDateUtils::NullDateTime) {}

bool TqxAdEntry::IsActive() const
{
    if (TDBUtils::IsNullDateTime(StartDate) || TDBUtils::IsNullDateTime(EndDate))
        return true;
    // Whole days are compared: an end date of 45000.25 floors to 45000, so the entry stays active
    // for all of day 45000.
    const double today = std::floor(Date());
    return std::floor(StartDate) <= today && today <= std::floor(EndDate);
}

QObject* TqxAdEntries::Add()
{
    FItems.push_back(std::make_unique<TqxAdEntry>());
    // The entry lives on the heap, so this pointer survives the vector growing.
    return FItems.back().get();
}

void TqxAdEntries::Clear() { FItems.clear(); }

int TqxAdEntries::Count() const { return int(FItems.size()); }

QObject* TqxAdEntries::Items(int AIndex) const { return Entry(AIndex); }

TqxAdEntry* TqxAdEntries::Entry(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EArgumentOutOfRangeException();
    return FItems[std::size_t(AIndex)].get();
}

TqxAdList::TqxAdList() : FAds(std::make_unique<TqxAdEntries>()) {}

TqxAdList::~TqxAdList() = default;

int TqxAdList::AdCount() const { return FAds->Count(); }

TqxAdEntry* TqxAdList::AddAdEntry(TDateTime AStartDate, TDateTime AEndDate, const QString& ATitle, const QString& AURL,
                                  int ADisplaySeconds)
{
    auto* entry = static_cast<TqxAdEntry*>(FAds->Add());
    entry->StartDate = AStartDate;
    entry->EndDate = AEndDate;
    entry->Title = ATitle;
    entry->URL = AURL;
    entry->DisplaySeconds = ADisplaySeconds;
    return entry;
}

void TqxAdList::Clear() { FAds->Clear(); }

TqxAdEntry* TqxAdList::GetAds(int AIndex) const { return FAds->Entry(AIndex); }

void TqxAdList::GetActiveAds(QStringList& ADTexts, QStringList& ADUrLs, QList<int>& ADDisplaySecondsArray) const
{
    // The output lists are emptied first and filled together, so index i means the same entry in
    // all three.
    ADTexts.clear();
    ADUrLs.clear();
    ADDisplaySecondsArray.clear();
    for (int i = 0; i < AdCount(); ++i) {
        const TqxAdEntry* entry = GetAds(i);
        if (!entry->IsActive())
            continue;
        ADTexts << entry->Title;
        ADUrLs << entry->URL;
        ADDisplaySecondsArray << entry->DisplaySeconds;
    }
}

namespace TqxAdUtils {

QString GetAdPath()
{
    const IOnlineServiceSettings* settings = GetOnlineServiceSettings();
    if (!settings || settings->ProductDataPath().isEmpty())
        return {};
    QString path = settings->ProductDataPath();
    if (!path.endsWith('/'))
        path += '/';
    path += QStringLiteral("Ad/");
    QDir().mkpath(path);
    return path;
}

namespace {

QString InAdPath(const QString& AName)
{
    const QString path = GetAdPath();
    return path.isEmpty() ? QString() : path + AName;
}

}  // namespace

QString GetAdIniFile() { return InAdPath(QStringLiteral("Ad.ini")); }

QString GetInlineAdsFile() { return InAdPath(QStringLiteral("InlineAds.xml")); }

QString GetRemoteAdsFile() { return InAdPath(QStringLiteral("RemoteAds.xml")); }

std::unique_ptr<TqxAdList> LoadAdList(const QString& ADsFile)
{
    auto list = std::make_unique<TqxAdList>();
    if (ADsFile.isEmpty() || !QFileInfo(ADsFile).isFile())
        return list;
    try {
        TXmlSerializer::DeserializeFromFile(list.get(), ADsFile);
    } catch (const Exception&) {
        // A read that fails midway may have added some entries; a fresh list drops them.
        list = std::make_unique<TqxAdList>();
    }
    return list;
}

}  // namespace TqxAdUtils
