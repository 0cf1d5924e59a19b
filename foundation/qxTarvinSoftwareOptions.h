#pragma once
// TTwOptions: the per-user options file that the desktop program and the server manager share
// (TarvinSoftware.ini in the maker's folder). Every read goes to the file and every write goes through to it at
// once under a file lock, so each program sees the other's changes on its next read and neither loses a key.
// The same keys can be read from a text (the address service answers in this format), kept in memory.
//
// The file and its folder are this user's alone (0600, 0700). The administrator passwords in it are enciphered
// with a random key of this user's, made on first use and kept beside it in "TarvinSoftware.key" (0600); a value
// an older version enciphered with the former fixed key still reads and is written again under the user's key.

#include "qxDateTime.h"

#include <QString>
#include <memory>

class TqxIniFile;

class TTwOptions {
public:
    static TTwOptions& Sole();
    // With false, the instance if it exists, else null.
    static TTwOptions* Sole(bool ACreate);
    static void FreeSole();

    // Over the shared file (TFileUtils::GetTarvinSoftwareOptionsFile).
    TTwOptions();
    // Over a text held in memory; nothing is written to disk.
    explicit TTwOptions(const QString& AContent);
    ~TTwOptions();
    TTwOptions(const TTwOptions&) = delete;
    TTwOptions& operator=(const TTwOptions&) = delete;

    // The key text older versions enciphered the administrator passwords with: values stored with it still read.
    // A setting; its default is the text both programs used.
    static QString LegacyCipherKey();
    static void SetLegacyCipherKey(const QString& AKey);

    // The server id: 32 lower-case hexadecimal digits, made and stored on the first read.
    QString ID() const;
    void SetID(const QString& AValue);
    QString Email() const;
    void SetEmail(const QString& AValue);
    QString HostName() const;
    void SetHostName(const QString& AValue);
    QString IP() const;
    void SetIP(const QString& AValue);
    QString LocalIP() const;
    void SetLocalIP(const QString& AValue);
    int DBPort() const;
    void SetDBPort(int AValue);
    // DBPort + 1 while the key is missing.
    int DBAuxPort() const;
    void SetDBAuxPort(int AValue);
    QString DBFile() const;
    void SetDBFile(const QString& AValue);
    // Stored enciphered; DefaultSYSDBAPassword while none is stored, empty when the stored text does not decipher
    // (also when the user's key file is missing or not this user's private file).
    QString SYSDBAPassword() const;
    void SetSYSDBAPassword(const QString& AValue);
    // The database server's installation-default administrator password: a setting of this file (enciphered
    // like the other), "masterkey" until one is stored; used only while the server has no other
    // (SYSDBAPassword). Database creation and the fallback login use it.
    QString DefaultSYSDBAPassword() const;
    void SetDefaultSYSDBAPassword(const QString& AValue);
    bool FB21UpgradedToFB25Done() const;
    void SetFB21UpgradedToFB25Done(bool AValue);
    // The base address of the maker's address service (ends with "/"), which the server manager publishes to and
    // the connect dialog reads from. A setting, empty until one is stored: then nothing is sent anywhere.
    QString AddressServiceURL() const;
    void SetAddressServiceURL(const QString& AValue);

    QString TwServerEmail() const;
    void SetTwServerEmail(const QString& AValue);
    QString TwServerIP() const;
    void SetTwServerIP(const QString& AValue);
    QString TwServerLocalIP() const;
    void SetTwServerLocalIP(const QString& AValue);
    QString TwServerHostName() const;
    void SetTwServerHostName(const QString& AValue);
    int TwServerDBPort() const;
    void SetTwServerDBPort(int AValue);
    QString TwServerDBFile() const;
    void SetTwServerDBFile(const QString& AValue);
    // Stored as the whole day number; the null date while missing.
    TDateTime LastSyncIPDate() const;
    void SetLastSyncIPDate(TDateTime AValue);
    bool AllowRemoteAccess() const;
    void SetAllowRemoteAccess(bool AValue);

    bool NatMappingSuccess() const;
    void SetNatMappingSuccess(bool AValue);
    bool DeleteNatMappingSuccess() const;
    void SetDeleteNatMappingSuccess(bool AValue);
    QString NatMappingLocalIP() const;
    void SetNatMappingLocalIP(const QString& AValue);
    int NatMappingDBPort() const;
    void SetNatMappingDBPort(int AValue);
    int NatMappingDBAuxPort() const;
    void SetNatMappingDBAuxPort(int AValue);
    QString NatMappingRouterName() const;
    void SetNatMappingRouterName(const QString& AValue);
    QString NatMappingRouterLocation() const;
    void SetNatMappingRouterLocation(const QString& AValue);
    QString NatMappingRouterUSN() const;
    void SetNatMappingRouterUSN(const QString& AValue);
    QString NatMappingRouterIP() const;
    void SetNatMappingRouterIP(const QString& AValue);
    int NatMappingRouterPort() const;
    void SetNatMappingRouterPort(int AValue);
    QString NatMappingRouterURL() const;
    void SetNatMappingRouterURL(const QString& AValue);
    QString NatMappingURLBase() const;
    void SetNatMappingURLBase(const QString& AValue);
    QString NatMappingControlURL() const;
    void SetNatMappingControlURL(const QString& AValue);
    QString NatMappingServiceType() const;
    void SetNatMappingServiceType(const QString& AValue);

private:
    QString ReadString(const QString& ASection, const QString& AKey) const;
    void WriteString(const QString& ASection, const QString& AKey, const QString& AValue);
    // Texts stored as the hexadecimal digits of their ANSI bytes; a value that is no such text reads as stored.
    QString ReadHex(const QString& ASection, const QString& AKey) const;
    void WriteHex(const QString& ASection, const QString& AKey, const QString& AValue);
    int ReadInteger(const QString& ASection, const QString& AKey, int ADefault) const;
    void WriteInteger(const QString& ASection, const QString& AKey, int AValue);
    bool ReadBool(const QString& ASection, const QString& AKey, bool ADefault) const;
    void WriteBool(const QString& ASection, const QString& AKey, bool AValue);
    QString ReadCiphered(const QString& AKey, const QString& ADefault) const;
    void WriteCiphered(const QString& AKey, const QString& AValue);

    std::unique_ptr<TqxIniFile> FIniFile;
};
