/*
 * Looks up product texts by key: the built-in catalogue supplies the key's own spelling and the
 * English default, and TqxMultiLang supplies the text in the current language. Fmt builds on Get,
 * while the static functions ask the catalogue alone and need no store object.
 */
#include "KdRSStore.h"

#include "qxFormat.h"
#include "qxMultiLang.h"
#include "qxRSCatalogue.h"
#include "qxSoleSlot.h"

namespace {

const TRSCatalogue& Catalogue()
{
    // Built on the first call and then shared by the lookups.
    static const TRSCatalogue catalogue(KdRSStoreTexts());
    return catalogue;
}

}  // namespace

TKdRSStore& TKdRSStore::Sole() { return *Sole(true); }

TKdRSStore* TKdRSStore::Sole(bool ACreate)
{
    return TqxSoleSlot<TKdRSStore>::Get(ACreate, [] { return new TKdRSStore; });
}

void TKdRSStore::FreeSole() { TqxSoleSlot<TKdRSStore>::Free(); }

QString TKdRSStore::Get(const QString& AKey) const
{
    const TRSEntry* e = Catalogue().Find(AKey);
    QString text = TqxMultiLang::Sole().GetString(e ? TRSCatalogue::Text(e->Key) : AKey,
                                                  e ? TRSCatalogue::Text(e->Default) : AKey);
    // The product line's working name gives way to the brand, in translations too.
    if (AKey.compare(QStringLiteral("TarvinPIMProductName"), Qt::CaseInsensitive) == 0)
        text.replace(QStringLiteral("TarvinPIM"), QStringLiteral("Velmora"), Qt::CaseInsensitive);
    return text;
}

QString TKdRSStore::Fmt(const QString& AKey, const QVariantList& AArgs) const { return Format(Get(AKey), AArgs); }

bool TKdRSStore::Contains(const QString& AKey) { return Catalogue().Find(AKey) != nullptr; }

// Unlike Get, this gives an empty string for an unknown key and leaves the product name as the
// catalogue has it.
QString TKdRSStore::Default(const QString& AKey)
{
    const TRSEntry* e = Catalogue().Find(AKey);
    return e ? TRSCatalogue::Text(e->Default) : QString();
}

QStringList TKdRSStore::Keys() { return Catalogue().Keys(); }
