#include "qxRSCatalogue.h"

TRSCatalogue::TRSCatalogue(std::span<const TRSEntry> entries) : FEntries(entries)
{
    FIndex.reserve(qsizetype(entries.size()));
    for (qsizetype i = 0; i < qsizetype(entries.size()); ++i)
        FIndex.insert(Text(entries[size_t(i)].Key).toLower(), i);
}

const TRSEntry* TRSCatalogue::Find(const QString& key) const
{
    const auto it = FIndex.constFind(key.toLower());
    return it == FIndex.cend() ? nullptr : &FEntries[size_t(*it)];
}

QStringList TRSCatalogue::Keys() const
{
    QStringList keys;
    keys.reserve(qsizetype(FEntries.size()));
    for (const TRSEntry& e : FEntries)
        keys << Text(e.Key);
    return keys;
}
