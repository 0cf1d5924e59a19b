/*
 * Indexes the table once by lower-cased key; entries are viewed, not copied, so the table must
 * outlive the catalogue.
 */
#include "qxRSCatalogue.h"

TRSCatalogue::TRSCatalogue(std::span<const TRSEntry> AEntries) : FEntries(AEntries)
{
    FIndex.reserve(qsizetype(AEntries.size()));
    for (qsizetype i = 0; i < qsizetype(AEntries.size()); ++i)
        FIndex.insert(Text(AEntries[size_t(i)].Key).toLower(), i);
}

const TRSEntry* TRSCatalogue::Find(const QString& AKey) const
{
    const auto it = FIndex.constFind(AKey.toLower());
    // The pointer leads into the table itself, so it stays good as long as the table does.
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
