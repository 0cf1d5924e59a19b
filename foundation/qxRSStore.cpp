#include "qxRSStore.h"

#include "qxFormat.h"
#include "qxMultiLang.h"
#include "qxRSCatalogue.h"
#include "qxSoleSlot.h"

namespace {

const TRSCatalogue& Catalogue()
{
    static const TRSCatalogue catalogue(QxRSStoreTexts());
    return catalogue;
}

// The one property whose key differs from its name.
QString KeyOf(const QString& key)
{
    return key.compare(QStringLiteral("MsgDlgYesToAll"), Qt::CaseInsensitive) == 0 ? QStringLiteral("YesToAll") : key;
}

}  // namespace

TqxRSStore& TqxRSStore::Sole()
{
    return *Sole(true);
}

TqxRSStore* TqxRSStore::Sole(bool ACreate)
{
    return TqxSoleSlot<TqxRSStore>::Get(ACreate, [] { return new TqxRSStore; });
}

void TqxRSStore::FreeSole()
{
    TqxSoleSlot<TqxRSStore>::Free();
}

QString TqxRSStore::Get(const QString& key) const
{
    const QString k = KeyOf(key);
    const TRSEntry* e = Catalogue().Find(k);
    return TqxMultiLang::Sole().GetQxString(e ? TRSCatalogue::Text(e->Key) : k, e ? TRSCatalogue::Text(e->Default) : k);
}

QString TqxRSStore::Fmt(const QString& key, const QVariantList& args) const
{
    return Format(Get(key), args);
}

QString TqxRSStore::GetMsgDlgBtnCaptions(TMsgDlgBtn AMsgDlgBtn) const
{
    switch (AMsgDlgBtn) {
    case TMsgDlgBtn::mbYes: return Get(QStringLiteral("MsgDlgYes"));
    case TMsgDlgBtn::mbNo: return Get(QStringLiteral("MsgDlgNo"));
    case TMsgDlgBtn::mbOK: return Get(QStringLiteral("MsgDlgOK"));
    case TMsgDlgBtn::mbCancel: return Get(QStringLiteral("MsgDlgCancel"));
    case TMsgDlgBtn::mbAbort: return Get(QStringLiteral("MsgDlgAbort"));
    case TMsgDlgBtn::mbRetry: return Get(QStringLiteral("MsgDlgRetry"));
    case TMsgDlgBtn::mbIgnore: return Get(QStringLiteral("MsgDlgIgnore"));
    case TMsgDlgBtn::mbAll: return Get(QStringLiteral("MsgDlgAll"));
    case TMsgDlgBtn::mbNoToAll: return Get(QStringLiteral("MsgDlgNoToAll"));
    case TMsgDlgBtn::mbYesToAll: return Get(QStringLiteral("MsgDlgYesToAll"));
    case TMsgDlgBtn::mbHelp: return Get(QStringLiteral("MsgDlgHelp"));
    case TMsgDlgBtn::mbClose: break;
    }
    return {};
}

bool TqxRSStore::Contains(const QString& key)
{
    return Catalogue().Find(KeyOf(key)) != nullptr;
}

QString TqxRSStore::Default(const QString& key)
{
    const TRSEntry* e = Catalogue().Find(KeyOf(key));
    return e ? TRSCatalogue::Text(e->Default) : QString();
}

QStringList TqxRSStore::Keys()
{
    return Catalogue().Keys();
}
