#include "KdRSStore.h"

#include "qxFormat.h"
#include "qxMultiLang.h"
#include "qxRSCatalogue.h"

#include <memory>

namespace {

const TRSCatalogue& Catalogue()
{
    static const TRSCatalogue catalogue(KdRSStoreTexts());
    return catalogue;
}

std::unique_ptr<TKdRSStore>& SoleHolder()
{
    static std::unique_ptr<TKdRSStore> sole;
    return sole;
}

}  // namespace

TKdRSStore& TKdRSStore::Sole()
{
    return *Sole(true);
}

TKdRSStore* TKdRSStore::Sole(bool ACreate)
{
    auto& sole = SoleHolder();
    if (!sole && ACreate)
        sole.reset(new TKdRSStore);
    return sole.get();
}

void TKdRSStore::FreeSole()
{
    SoleHolder().reset();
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
