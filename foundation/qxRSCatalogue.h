#pragma once
// The shared core of the two string stores: a fixed table of keys with their built-in English texts, looked up by
// key ignoring letter case. The tables themselves are data in qxRSStoreTexts.cpp and KdRSStoreTexts.cpp.

#include <QHash>
#include <QString>
#include <QStringList>
#include <span>

struct TRSEntry {
    const char16_t* Key;
    const char16_t* Default;
};

std::span<const TRSEntry> QxRSStoreTexts();
std::span<const TRSEntry> KdRSStoreTexts();

class TRSCatalogue {
public:
    explicit TRSCatalogue(std::span<const TRSEntry> AEntries);

    // The entry whose key equals `key` ignoring case, or null.
    const TRSEntry* Find(const QString& AKey) const;
    // The keys as the table spells them, in table order.
    QStringList Keys() const;

    static QString Text(const char16_t* AS) { return QString::fromUtf16(AS); }

private:
    std::span<const TRSEntry> FEntries;
    QHash<QString, qsizetype> FIndex;  // lower-case key -> position in FEntries
};
