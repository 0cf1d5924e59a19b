/*
 * Keeps this computer's identifier and the keys of paired computers in an enciphered store. No
 * method holds the store open: each builds its own from FFileName, so another object on the same
 * file sees the changes. Stored keys pass through KeyOf(), which decides for Keys() and IsPaired()
 * alike what counts as a pairing.
 */
#include "KdSyncPairings.h"

#include "AppInfo.h"
#include "qxRememberedPasswordManager.h"
#include "qxTetheringWire.h"

#include <QUuid>

namespace {

const QString DeviceSection = QStringLiteral("Device");
const QString DeviceKey = QStringLiteral("ID");
const QString PairedSection = QStringLiteral("Paired");

// fromHex() skips characters that are not hexadecimal, so the length alone would accept damaged
// text. Turning the bytes back and comparing catches that; upper-case digits pass. An empty result
// means "no key".
QByteArray KeyOf(const QString& AStored)
{
    const QByteArray key = QByteArray::fromHex(AStored.toLatin1());
    return key.size() == TqxTetheringWire::PairingKeySize && key.toHex() == AStored.toLatin1().toLower() ? key
                                                                                                         : QByteArray();
}

}  // namespace

TKdSyncPairings::TKdSyncPairings(const QString& AFileName)
    : FFileName(AFileName.isEmpty() ? DefaultFileName() : AFileName)
{
}

QString TKdSyncPairings::DefaultFileName() { return TAppInfo::AppDataPath() + QStringLiteral("SyncPairings.ini"); }

QString TKdSyncPairings::DeviceIdentifier() const
{
    TRememberedPasswordManager store(FFileName);
    QString id = store.GetPassword(DeviceSection, DeviceKey);
    // A missing or unreadable identifier is replaced and saved before it is returned, so later
    // calls give the same one.
    if (QUuid::fromString(id).isNull()) {
        id = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        store.SetPassword(DeviceSection, DeviceKey, id);
        store.Save();
    }
    return id;
}

std::map<QString, QByteArray> TKdSyncPairings::Keys() const
{
    TRememberedPasswordManager store(FFileName);
    std::map<QString, QByteArray> keys;
    for (const QString& device : store.Arguments(PairedSection))
        if (const QByteArray key = KeyOf(store.GetPassword(PairedSection, device)); !key.isEmpty())
            keys[device] = key;
    return keys;
}

bool TKdSyncPairings::IsPaired(const QString& ADeviceIdentifier) const
{
    return !ADeviceIdentifier.isEmpty() &&
           !KeyOf(TRememberedPasswordManager(FFileName).GetPassword(PairedSection, ADeviceIdentifier)).isEmpty();
}

void TKdSyncPairings::SetKey(const QString& ADeviceIdentifier, const QByteArray& AKey)
{
    // An empty identifier or a key of the wrong size is dropped silently, leaving an earlier entry
    // as it was.
    if (ADeviceIdentifier.isEmpty() || AKey.size() != TqxTetheringWire::PairingKeySize)
        return;
    TRememberedPasswordManager store(FFileName);
    store.SetPassword(PairedSection, ADeviceIdentifier, QString::fromLatin1(AKey.toHex()));
    store.Save();
}

void TKdSyncPairings::RemoveKey(const QString& ADeviceIdentifier)
{
    TRememberedPasswordManager store(FFileName);
    store.ClearPassword(PairedSection, ADeviceIdentifier);
    if (store.Modified())
        store.Save();
}
