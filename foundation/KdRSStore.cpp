#include "KdRSStore.h"

#include "qxFormat.h"
#include "qxMultiLang.h"
#include "qxRSCatalogue.h"
#include "qxSoleSlot.h"

namespace {

const TRSCatalogue& Catalogue()
{
    static const TRSCatalogue catalogue(KdRSStoreTexts());
    return catalogue;
}

}  // namespace

TKdRSStore& TKdRSStore::Sole()
{
    return *Sole(true);
}

TKdRSStore* TKdRSStore::Sole(bool ACreate)
{
    return TqxSoleSlot<TKdRSStore>::Get(ACreate, [] { return new TKdRSStore; });
}

void TKdRSStore::FreeSole()
{
    TqxSoleSlot<TKdRSStore>::Free();
}

QString TKdRSStore::Get(const QString& key) const
{
    const TRSEntry* e = Catalogue().Find(key);
    QString text = TqxMultiLang::Sole().GetString(e ? TRSCatalogue::Text(e->Key) : key,
                                                  e ? TRSCatalogue::Text(e->Default) : key);
    // The product line's working name gives way to the brand, in translations too.
    if (key.compare(QStringLiteral("TarvinPIMProductName"), Qt::CaseInsensitive) == 0)
        text.replace(QStringLiteral("TarvinPIM"), QStringLiteral("Velmora"), Qt::CaseInsensitive);
    return text;
}

QString TKdRSStore::Fmt(const QString& key, const QVariantList& args) const
{
    return Format(Get(key), args);
}

bool TKdRSStore::Contains(const QString& key)
{
    return Catalogue().Find(key) != nullptr;
}

QString TKdRSStore::Default(const QString& key)
{
    const TRSEntry* e = Catalogue().Find(key);
    return e ? TRSCatalogue::Text(e->Default) : QString();
}

QStringList TKdRSStore::Keys()
{
    return Catalogue().Keys();
}
