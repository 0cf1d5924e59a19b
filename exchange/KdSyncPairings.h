#pragma once
// The computers this user paired for synchronisation, kept as the remembered logins are: "SyncPairings.ini" in
// the per-user data folder (TAppInfo::AppDataPath), 0600, every value enciphered under this user's own key (a 0600
// key file beside it). Section "Device" holds this computer's device identifier under "ID" (a GUID text made on
// first use), section "Paired" each paired computer's pairing key (64 hexadecimal digits) under its device
// identifier. Every call reads the file; a change writes it at once. Writing errors reach the caller.

#include <QByteArray>
#include <QString>
#include <map>

class TKdSyncPairings {
public:
    // AFileName empty: the user's own file.
    explicit TKdSyncPairings(const QString& AFileName = {});

    static QString DefaultFileName();
    QString FileName() const { return FFileName; }

    // Made and stored on first use.
    QString DeviceIdentifier() const;
    // Every pairing key that reads as one, by device identifier.
    std::map<QString, QByteArray> Keys() const;
    bool IsPaired(const QString& ADeviceIdentifier) const;
    void SetKey(const QString& ADeviceIdentifier, const QByteArray& AKey);
    void RemoveKey(const QString& ADeviceIdentifier);

private:
    QString FFileName;
};
