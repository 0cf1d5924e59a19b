/*
 * Maps named settings to keys in three sections of an INI store, which is either the shared
 * options file or a text in memory with an empty file name. The accessors go through a few typed
 * helpers for plain texts, hexadecimal texts, numbers, booleans and enciphered values, and a value
 * must be read with the partner of the helper that wrote it. TTwOptions keeps no copy of a value,
 * so a getter asks FIniFile each time. Some reads also write: ID stores the id it makes, and
 * ReadCiphered stores an old value again under the user's key.
 */
#include "qxTarvinSoftwareOptions.h"

#include "FoundationLog.h"
#include "qxAES.h"
#include "qxDBUtils.h"
#include "qxDateUtils.h"
#include "qxFileUtils.h"
#include "qxIniFile.h"
#include "qxSoleSlot.h"
#include "qxUserKey.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <cmath>

namespace {

// Section and key names are part of the file format: under a changed name the values already
// stored would read as missing.
const QString General = QStringLiteral("General");
const QString TwServer = QStringLiteral("TwServer");
const QString NatMapping = QStringLiteral("NatMapping");

// A static inside a function is made on the first call, so the text is ready even when another
// file's static initialization asks for it. The reference lets the setter replace it for the whole
// process.
QString& LegacyCipherKeySetting()
{
    static QString key = QStringLiteral("{A83E2D19-C64F-4B02-8E3D-1F96B0D2E5A7}");
    return key;
}

// A value enciphered with the user's key (AES-256 with the key's 32 hexadecimal digits as key text); a value
// without the mark is hexadecimal only and was enciphered with the legacy key (AES-128).
const QString UserKeyMark = QStringLiteral("U:");
// Built on each call, so reading and writing a password name the same file for the data path in
// force at that moment.
QString UserKeyFile() { return TFileUtils::GetTarvinSoftwareDataPath() + QStringLiteral("TarvinSoftware.key"); }

}  // namespace

// Relies on the call with true giving an instance; the reference must not be used after FreeSole.
TTwOptions& TTwOptions::Sole() { return *Sole(true); }

// The slot gets a factory instead of a finished object, so a call with false need not open the
// options file.
TTwOptions* TTwOptions::Sole(bool ACreate)
{
    return TqxSoleSlot<TTwOptions>::Get(ACreate, [] { return new TTwOptions; });
}

void TTwOptions::FreeSole() { TqxSoleSlot<TTwOptions>::Free(); }

TTwOptions::TTwOptions()
    : FIniFile(std::make_unique<TqxIniFile>(TFileUtils::GetTarvinSoftwareOptionsFile(), TIniMode::tiomWriteThrough))
{
    // Set before any setter can run. The permission change below reaches only a file that already
    // exists, so one created later depends on this flag.
    FIniFile->SetPrivate(true);
    // A file an older version left readable by all is narrowed at once, not only at the next write.
    if (QFileInfo::exists(FIniFile->FileName()))
        QFile::setPermissions(FIniFile->FileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The empty file name marks the store as held in memory; ReadCiphered and WriteCiphered test for
// it to choose the cipher form and to leave the key file alone.
TTwOptions::TTwOptions(const QString& AContent) : FIniFile(std::make_unique<TqxIniFile>(QString()))
{
    // The pair must be tried first: with a lone CR ahead of it, "a\r\nb" would split into three
    // lines, the middle one empty, instead of two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    FIniFile->SetStrings(AContent.split(lineBreak));
}

// Defined here because unique_ptr needs the complete TqxIniFile to delete it, and the header only
// declares the class.
TTwOptions::~TTwOptions() = default;

QString TTwOptions::LegacyCipherKey() { return LegacyCipherKeySetting(); }
// Applies to every instance from the next call on. Values stored under the earlier text are not
// converted, so they no longer decipher once the text differs.
void TTwOptions::SetLegacyCipherKey(const QString& AKey) { LegacyCipherKeySetting() = AKey; }

// No default is passed; ID and ReadCiphered take an empty result as "nothing stored".
QString TTwOptions::ReadString(const QString& ASection, const QString& AKey) const
{
    return FIniFile->ReadString(ASection, AKey);
}

void TTwOptions::WriteString(const QString& ASection, const QString& AKey, const QString& AValue)
{
    FIniFile->WriteString(ASection, AKey, AValue);
}

QString TTwOptions::ReadHex(const QString& ASection, const QString& AKey) const
{
    // The whole value must be pairs of digits: "4142" is decoded to "AB", while "414" and "a@b"
    // come back as stored. An empty value has no pair and stays empty.
    static const QRegularExpression hex(QStringLiteral("^(?:[0-9A-Fa-f]{2})+$"));
    const QString value = ReadString(ASection, AKey);
    return hex.match(value).hasMatch() ? HexToStr(value) : value;
}

// The stored text consists of hexadecimal digits only, so a line break or "=" in the value cannot
// disturb the line format of the file.
void TTwOptions::WriteHex(const QString& ASection, const QString& AKey, const QString& AValue)
{
    WriteString(ASection, AKey, StrToHex(AValue));
}

int TTwOptions::ReadInteger(const QString& ASection, const QString& AKey, int ADefault) const
{
    return FIniFile->ReadInteger(ASection, AKey, ADefault);
}

void TTwOptions::WriteInteger(const QString& ASection, const QString& AKey, int AValue)
{
    FIniFile->WriteInteger(ASection, AKey, AValue);
}

bool TTwOptions::ReadBool(const QString& ASection, const QString& AKey, bool ADefault) const
{
    return FIniFile->ReadBool(ASection, AKey, ADefault);
}

void TTwOptions::WriteBool(const QString& ASection, const QString& AKey, bool AValue)
{
    FIniFile->WriteBool(ASection, AKey, AValue);
}

// The stored text itself tells which key opens it: with the mark it is the user's key, without it
// the legacy key. A legacy value is moved to the user's key on the way.
QString TTwOptions::ReadCiphered(const QString& AKey, const QString& ADefault) const
{
    const QString stored = ReadString(General, AKey);
    // Only a missing or empty entry gives the default. A value that does not decipher gives an
    // empty text, so a wrong key is not mistaken for a password that was not set.
    if (stored.isEmpty())
        return ADefault;
    QString plain;
    // The test is unambiguous, as neither "U" nor ":" is a hexadecimal digit and an unmarked value
    // starts with one.
    if (stored.startsWith(UserKeyMark)) {
        // Read, not Get as in WriteCiphered: a key newly made at this point could not open a value
        // enciphered earlier. Without a key plain stays empty.
        if (const QString key = TqxUserKey::Read(UserKeyFile()); !key.isEmpty())
            DecryptString(stored.mid(UserKeyMark.size()), key, aesKey256, plain, true, true);
        return plain;
    }
    // An empty result is not written back, so a text that failed to decipher stays in the file
    // unchanged. A store in memory is skipped too, since WriteCiphered would only give it the
    // legacy form again.
    DecryptString(stored, LegacyCipherKey(), aesKey128, plain, true, true);
    // Written again under the user's key, so the fixed key of older versions no longer opens the file.
    if (!plain.isEmpty() && !FIniFile->FileName().isEmpty()) {
        // The rewrite is an extra to the read: when it fails, the warning is logged, the old entry
        // can be converted on a later read, and the caller still gets the password.
        try {
            const_cast<TTwOptions*>(this)->WriteCiphered(AKey, plain);
        } catch (const Exception& e) {
            qCWarning(lcFoundation) << "Cannot encipher" << AKey << "under the user's key:" << e.Message();
        }
    }
    return plain;
}

void TTwOptions::WriteCiphered(const QString& AKey, const QString& AValue)
{
    QString hex;
    // A text held in memory is never written anywhere: it keeps the older form and needs no key file.
    if (FIniFile->FileName().isEmpty()) {
        // No mark is added, so ReadCiphered takes its legacy branch for this value.
        EncryptString(AValue, LegacyCipherKey(), aesKey128, hex, true, true);
        WriteString(General, AKey, hex);
        return;
    }
    // The write comes last, so an exception from the key or the cipher leaves the former entry in
    // place.
    EncryptString(AValue, TqxUserKey::Get(UserKeyFile()), aesKey256, hex, true, true);
    // The mark stays outside the cipher, because the reader needs it to choose the key before
    // deciphering.
    WriteString(General, AKey, UserKeyMark + hex);
}

QString TTwOptions::ID() const
{
    QString id = ReadString(General, QStringLiteral("ID"));
    if (id.isEmpty()) {
        // Id128 leaves out the braces and hyphens, giving 32 characters instead of 38.
        id = QUuid::createUuid().toString(QUuid::Id128).toLower();
        // Stored at once, or the next call would return a different id. Over a text in memory the
        // id lives only as long as this object.
        const_cast<TTwOptions*>(this)->SetID(id);
    }
    return id;
}

// Storing an empty text makes the next ID call create a new id.
void TTwOptions::SetID(const QString& AValue) { WriteString(General, QStringLiteral("ID"), AValue); }

QString TTwOptions::Email() const { return ReadHex(General, QStringLiteral("Email")); }
void TTwOptions::SetEmail(const QString& AValue) { WriteHex(General, QStringLiteral("Email"), AValue); }
QString TTwOptions::HostName() const { return ReadHex(General, QStringLiteral("HostName")); }
void TTwOptions::SetHostName(const QString& AValue) { WriteHex(General, QStringLiteral("HostName"), AValue); }
// Addresses are stored as plain text, unlike Email and HostName, which go through the hexadecimal
// helpers.
QString TTwOptions::IP() const { return ReadString(General, QStringLiteral("IP")); }
void TTwOptions::SetIP(const QString& AValue) { WriteString(General, QStringLiteral("IP"), AValue); }
QString TTwOptions::LocalIP() const { return ReadString(General, QStringLiteral("LocalIP")); }
void TTwOptions::SetLocalIP(const QString& AValue) { WriteString(General, QStringLiteral("LocalIP"), AValue); }
int TTwOptions::DBPort() const { return ReadInteger(General, QStringLiteral("DBPort"), TDBUtils::DefaultServerPort); }
void TTwOptions::SetDBPort(int AValue) { WriteInteger(General, QStringLiteral("DBPort"), AValue); }
// The fallback is worked out at each read and not stored: with DBPort 4000 it is 4001, and it
// follows DBPort until a value of its own is set.
int TTwOptions::DBAuxPort() const { return ReadInteger(General, QStringLiteral("DBAuxPort"), DBPort() + 1); }
void TTwOptions::SetDBAuxPort(int AValue) { WriteInteger(General, QStringLiteral("DBAuxPort"), AValue); }
QString TTwOptions::DBFile() const { return ReadHex(General, QStringLiteral("DBFile")); }
void TTwOptions::SetDBFile(const QString& AValue) { WriteHex(General, QStringLiteral("DBFile"), AValue); }

// The fallbacks form a chain: "SDP", then "DefaultSDP", then the built-in text. The argument is
// evaluated first, so "DefaultSDP" is read, and converted if it is in the legacy form, even when
// "SDP" is stored.
QString TTwOptions::SYSDBAPassword() const { return ReadCiphered(QStringLiteral("SDP"), DefaultSYSDBAPassword()); }
void TTwOptions::SetSYSDBAPassword(const QString& AValue) { WriteCiphered(QStringLiteral("SDP"), AValue); }

// The built-in text is returned without being stored, so the entry stays missing until the setter
// is called.
QString TTwOptions::DefaultSYSDBAPassword() const
{
    return ReadCiphered(QStringLiteral("DefaultSDP"), QStringLiteral("masterkey"));
}

// Also changes what SYSDBAPassword returns as long as "SDP" is missing.
void TTwOptions::SetDefaultSYSDBAPassword(const QString& AValue)
{
    WriteCiphered(QStringLiteral("DefaultSDP"), AValue);
}

bool TTwOptions::FB21UpgradedToFB25Done() const
{
    return ReadBool(General, QStringLiteral("FB21UpgradedToFB25Done"), false);
}
void TTwOptions::SetFB21UpgradedToFB25Done(bool AValue)
{
    WriteBool(General, QStringLiteral("FB21UpgradedToFB25Done"), AValue);
}

// Tidied on reading, so a value edited by hand works as well: "host/path " becomes "host/path/".
// An empty value gets no slash, as it must still read as not set.
QString TTwOptions::AddressServiceURL() const
{
    QString url = ReadString(General, QStringLiteral("AddressServiceURL")).trimmed();
    if (!url.isEmpty() && !url.endsWith('/'))
        url += '/';
    return url;
}

void TTwOptions::SetAddressServiceURL(const QString& AValue)
{
    WriteString(General, QStringLiteral("AddressServiceURL"), AValue);
}

// The TwServer entries reuse key names of General, such as "Email" and "DBPort"; the section alone
// keeps the two apart.
QString TTwOptions::TwServerEmail() const { return ReadHex(TwServer, QStringLiteral("Email")); }
void TTwOptions::SetTwServerEmail(const QString& AValue) { WriteHex(TwServer, QStringLiteral("Email"), AValue); }
QString TTwOptions::TwServerIP() const { return ReadString(TwServer, QStringLiteral("IP")); }
void TTwOptions::SetTwServerIP(const QString& AValue) { WriteString(TwServer, QStringLiteral("IP"), AValue); }
QString TTwOptions::TwServerLocalIP() const { return ReadString(TwServer, QStringLiteral("LocalIP")); }
void TTwOptions::SetTwServerLocalIP(const QString& AValue) { WriteString(TwServer, QStringLiteral("LocalIP"), AValue); }
QString TTwOptions::TwServerHostName() const { return ReadHex(TwServer, QStringLiteral("HostName")); }
void TTwOptions::SetTwServerHostName(const QString& AValue) { WriteHex(TwServer, QStringLiteral("HostName"), AValue); }
// Falls back to the general default port, not to the DBPort stored in General.
int TTwOptions::TwServerDBPort() const
{
    return ReadInteger(TwServer, QStringLiteral("DBPort"), TDBUtils::DefaultServerPort);
}
void TTwOptions::SetTwServerDBPort(int AValue) { WriteInteger(TwServer, QStringLiteral("DBPort"), AValue); }
QString TTwOptions::TwServerDBFile() const { return ReadHex(TwServer, QStringLiteral("DBFile")); }
void TTwOptions::SetTwServerDBFile(const QString& AValue) { WriteHex(TwServer, QStringLiteral("DBFile"), AValue); }

TDateTime TTwOptions::LastSyncIPDate() const
{
    return ReadInteger(TwServer, QStringLiteral("LastSyncIPDate"), int(TDateUtils::NullDateTime));
}

void TTwOptions::SetLastSyncIPDate(TDateTime AValue)
{
    // Truncation drops the time of day: 45000.75 is stored as 45000 and reads back as midnight of
    // that day.
    WriteInteger(TwServer, QStringLiteral("LastSyncIPDate"), int(std::trunc(AValue)));
}

// A missing key means allowed, whereas the other booleans here are false when missing.
bool TTwOptions::AllowRemoteAccess() const { return ReadBool(TwServer, QStringLiteral("AllowRemoteAccess"), true); }
void TTwOptions::SetAllowRemoteAccess(bool AValue) { WriteBool(TwServer, QStringLiteral("AllowRemoteAccess"), AValue); }

bool TTwOptions::NatMappingSuccess() const { return ReadBool(NatMapping, QStringLiteral("Success"), false); }
void TTwOptions::SetNatMappingSuccess(bool AValue) { WriteBool(NatMapping, QStringLiteral("Success"), AValue); }
// A separate key from "Success": setting one leaves the other as it was.
bool TTwOptions::DeleteNatMappingSuccess() const
{
    return ReadBool(NatMapping, QStringLiteral("DeleteSuccess"), false);
}
void TTwOptions::SetDeleteNatMappingSuccess(bool AValue)
{
    WriteBool(NatMapping, QStringLiteral("DeleteSuccess"), AValue);
}
QString TTwOptions::NatMappingLocalIP() const { return ReadString(NatMapping, QStringLiteral("LocalIP")); }
void TTwOptions::SetNatMappingLocalIP(const QString& AValue)
{
    WriteString(NatMapping, QStringLiteral("LocalIP"), AValue);
}
// The default lies outside the range of port numbers, so a missing entry can be told from a stored
// port.
int TTwOptions::NatMappingDBPort() const { return ReadInteger(NatMapping, QStringLiteral("DBPort"), -1); }
void TTwOptions::SetNatMappingDBPort(int AValue) { WriteInteger(NatMapping, QStringLiteral("DBPort"), AValue); }
// Not derived from its neighbour as DBAuxPort is: with only NatMappingDBPort stored this still
// gives -1.
int TTwOptions::NatMappingDBAuxPort() const { return ReadInteger(NatMapping, QStringLiteral("DBAuxPort"), -1); }
void TTwOptions::SetNatMappingDBAuxPort(int AValue) { WriteInteger(NatMapping, QStringLiteral("DBAuxPort"), AValue); }
QString TTwOptions::NatMappingRouterName() const { return ReadString(NatMapping, QStringLiteral("RouterName")); }
void TTwOptions::SetNatMappingRouterName(const QString& AValue)
{
    WriteString(NatMapping, QStringLiteral("RouterName"), AValue);
}
QString TTwOptions::NatMappingRouterLocation() const
{
    return ReadString(NatMapping, QStringLiteral("RouterLocation"));
}
void TTwOptions::SetNatMappingRouterLocation(const QString& AValue)
{
    WriteString(NatMapping, QStringLiteral("RouterLocation"), AValue);
}
QString TTwOptions::NatMappingRouterUSN() const { return ReadString(NatMapping, QStringLiteral("RouterUSN")); }
void TTwOptions::SetNatMappingRouterUSN(const QString& AValue)
{
    WriteString(NatMapping, QStringLiteral("RouterUSN"), AValue);
}
QString TTwOptions::NatMappingRouterIP() const { return ReadString(NatMapping, QStringLiteral("RouterIP")); }
void TTwOptions::SetNatMappingRouterIP(const QString& AValue)
{
    WriteString(NatMapping, QStringLiteral("RouterIP"), AValue);
}
int TTwOptions::NatMappingRouterPort() const { return ReadInteger(NatMapping, QStringLiteral("RouterPort"), -1); }
void TTwOptions::SetNatMappingRouterPort(int AValue) { WriteInteger(NatMapping, QStringLiteral("RouterPort"), AValue); }
// Returned exactly as stored, without the trimming and closing slash of AddressServiceURL.
QString TTwOptions::NatMappingRouterURL() const { return ReadString(NatMapping, QStringLiteral("RouterURL")); }
void TTwOptions::SetNatMappingRouterURL(const QString& AValue)
{
    WriteString(NatMapping, QStringLiteral("RouterURL"), AValue);
}
QString TTwOptions::NatMappingURLBase() const { return ReadString(NatMapping, QStringLiteral("URLBase")); }
void TTwOptions::SetNatMappingURLBase(const QString& AValue)
{
    WriteString(NatMapping, QStringLiteral("URLBase"), AValue);
}
QString TTwOptions::NatMappingControlURL() const { return ReadString(NatMapping, QStringLiteral("ControlURL")); }
void TTwOptions::SetNatMappingControlURL(const QString& AValue)
{
    WriteString(NatMapping, QStringLiteral("ControlURL"), AValue);
}
QString TTwOptions::NatMappingServiceType() const { return ReadString(NatMapping, QStringLiteral("ServiceType")); }
void TTwOptions::SetNatMappingServiceType(const QString& AValue)
{
    WriteString(NatMapping, QStringLiteral("ServiceType"), AValue);
}
