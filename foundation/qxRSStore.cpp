/*
 * Turns a key into a text in three steps: KeyOf swaps the one alias, the catalogue finds the
 * entry, and the language manager answers with its text or the default it is given. Contains and
 * Default stop at the catalogue, so they do not depend on the language or on the store object.
 */
#include "qxRSStore.h"

#include "qxFormat.h"
#include "qxMultiLang.h"
#include "qxRSCatalogue.h"
#include "qxSoleSlot.h"

namespace {

const TRSCatalogue& Catalogue()
{
    // Built at the first lookup and shared by all later ones.
    static const TRSCatalogue catalogue(QxRSStoreTexts());
    return catalogue;
}

// The one property whose key differs from its name.
QString KeyOf(const QString& AKey)
{
    return AKey.compare(QStringLiteral("MsgDlgYesToAll"), Qt::CaseInsensitive) == 0 ? QStringLiteral("YesToAll") : AKey;
}

}  // namespace

TqxRSStore& TqxRSStore::Sole() { return *Sole(true); }

TqxRSStore* TqxRSStore::Sole(bool ACreate)
{
    return TqxSoleSlot<TqxRSStore>::Get(ACreate, [] { return new TqxRSStore; });
}

void TqxRSStore::FreeSole() { TqxSoleSlot<TqxRSStore>::Free(); }

QString TqxRSStore::Get(const QString& AKey) const
{
    const QString k = KeyOf(AKey);
    const TRSEntry* e = Catalogue().Find(k);
    // The table's spelling of the key is passed on, so the language manager gets one spelling
    // whatever letter case the caller used.
    return TqxMultiLang::Sole().GetQxString(e ? TRSCatalogue::Text(e->Key) : k, e ? TRSCatalogue::Text(e->Default) : k);
}

QString TqxRSStore::Fmt(const QString& AKey, const QVariantList& AArgs) const { return Format(Get(AKey), AArgs); }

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
    // The break leads to the empty caption at the end.
    case TMsgDlgBtn::mbClose: break;
    }
    return {};
}

bool TqxRSStore::Contains(const QString& AKey) { return Catalogue().Find(KeyOf(AKey)) != nullptr; }

QString TqxRSStore::Default(const QString& AKey)
{
    const TRSEntry* e = Catalogue().Find(KeyOf(AKey));
    // Unlike Get, an unknown key gives an empty string here.
    return e ? TRSCatalogue::Text(e->Default) : QString();
}

QStringList TqxRSStore::Keys() { return Catalogue().Keys(); }
