/*
 * Keeps secrets, numbered by ID, in one blob field enciphered with AES under the main password.
 * The plain text is a run of entries, each a 4-byte ID, a 4-byte length and the secret in the ANSI
 * code page; the first entry carries TqxUtils::InvalidID and the digest of the main password,
 * which tells on loading whether the key fits. Loading records its outcome in a state, and saving
 * is refused while that state says the stored blob did not read. Another form of Load fills the
 * set from a table with one row per secret.
 */
#include "KdSerializedPasswords.h"

#include "KdDBFileBase.h"
#include "qxAES.h"
#include "qxAnsi.h"
#include "qxDB.h"
#include "qxEncryption.h"
#include "qxSHA1Facade.h"
#include "qxValueUtils.h"

#include <QBuffer>

namespace {

constexpr qsizetype IntSize = 4;

// Writes the lowest byte first whatever the machine's own order: 300 becomes 2C 01 00 00, and -1
// becomes FF FF FF FF.
void WriteInt32(QByteArray& AData, qint32 AValue)
{
    const quint32 v = quint32(AValue);
    for (int i = 0; i < IntSize; ++i)
        AData.append(char(v >> (8 * i)));
}

}  // namespace

// ---- TSerializedPasswordsStream ----

TSerializedPasswordsStream::~TSerializedPasswordsStream()
{
    // A shared buffer belongs to a copy as well; zeroing would only detach it.
    if (FData.isDetached())
        FData.fill('\0');
}

// Hands out the next ACount bytes and moves past them. With 10 bytes and the position at 8,
// Take(4) finds 2 left and raises without moving. The pointer leads into FData, so it holds only
// until FData is changed.
const char* TSerializedPasswordsStream::Take(qsizetype ACount)
{
    if (ACount > FData.size() - FPosition)
        throw EKdSerializedPasswordsError(QStringLiteral("The stored secrets end inside an entry."));
    const char* p = FData.constData() + FPosition;
    FPosition += ACount;
    return p;
}

void TSerializedPasswordsStream::WriteID(qint32 AID) { WriteInt32(FData, AID); }

void TSerializedPasswordsStream::WritePassword(const QString& APassword)
{
    // Refused rather than stored with substitute characters, from which ReadPassword could not
    // bring the text back.
    if (!TAnsiCodePage::CanEncode(APassword))
        throw EKdSerializedPasswordsError(
            QStringLiteral("A secret holds characters that the code page %1 cannot store.").arg(TAnsiCodePage::Name()));
    QByteArray bytes = TAnsiCodePage::FromUnicode(APassword);
    // The length counts encoded bytes, not characters; the two differ in a code page that uses two
    // bytes for some characters.
    WriteInt32(FData, qint32(bytes.size()));
    FData.append(bytes);
    bytes.fill('\0');
}

qint32 TSerializedPasswordsStream::ReadID()
{
    // Read as unsigned bytes, because a signed char of 0x80 or more would extend its sign and set
    // all the higher bits of the number.
    const uchar* p = reinterpret_cast<const uchar*>(Take(IntSize));
    quint32 v = 0;
    for (int i = 0; i < IntSize; ++i)
        v |= quint32(p[i]) << (8 * i);
    return qint32(v);
}

QString TSerializedPasswordsStream::ReadPassword()
{
    const qint32 length = ReadID();
    // An empty secret is just its ID and a zero length, 8 bytes in all. A negative length, which
    // bytes deciphered with a wrong key can give, also yields an empty text and never reaches
    // Take.
    if (length <= 0)
        return {};
    return TAnsiCodePage::ToUnicode(QByteArray(Take(length), length));
}

// ---- TKdSerializedPasswords ----

TKdSerializedPasswords::TKdSerializedPasswords(TqxConnectionBase* AConn, const QString& ASerializedPasswordsFieldName,
                                               const QString& AMainPassword)
    : FConn(AConn), FSerializedPasswordsFieldName(ASerializedPasswordsFieldName), FMainPassword(AMainPassword)
{
}

void TKdSerializedPasswords::Load(TqxConnectionBase& AConn, const QString& APasswordTableName,
                                  const QString& APasswordFieldName, int AEncryptionSeed)
{
    const IDataSetSourcePtr rows =
        AConn.ExecuteReader(QStringLiteral("SELECT C_ID, %1 FROM %2").arg(APasswordFieldName, APasswordTableName));
    // Emptied only after the query has run, so a query that raises leaves the former set in place.
    // This form does not touch FConn or the field name: a later Save() goes where they already
    // pointed.
    FPasswords.Clear();
    FPasswords.SetSorted(true);
    for (rows->First(); !rows->Eof(); rows->Next())
        FPasswords.SetValueOfKey(rows->Fields()[0].AsInteger(),
                                 TqxEncryption::Decode(rows->Fields()[1].AsString(), AEncryptionSeed));
    FState = TSerializedPasswordsState::spsLoaded;
}

void TKdSerializedPasswords::Load(TqxConnectionBase& AConn, const QString& ASerializedPasswordsFieldName)
{
    FConn = &AConn;
    FSerializedPasswordsFieldName = ASerializedPasswordsFieldName;
    const IDataSetSourcePtr rows =
        AConn.ExecuteReader(QStringLiteral("SELECT * FROM %1").arg(FSerializedPasswordsTableName));
    rows->First();
    // Only the first row is read. A table without rows gives a null value, which loads as an empty
    // set.
    ReadFromBlob(rows->Eof() ? QVariant() : rows->FieldByName(ASerializedPasswordsFieldName).Value());
}

void TKdSerializedPasswords::ReadFromBlob(const QVariant& ABlob)
{
    FPasswords.Clear();
    FPasswords.SetSorted(true);
    // Set before the blob is looked at, so a null or empty field counts as a loaded, empty set
    // that may be saved.
    FState = TSerializedPasswordsState::spsLoaded;
    const QByteArray blob = ABlob.isNull() ? QByteArray() : ABlob.toByteArray();
    if (blob.isEmpty())
        return;
    // A key the code page cannot hold would open what a key of '?' in its place enciphered.
    if (!TAnsiCodePage::CanEncode(FMainPassword)) {
        FState = TSerializedPasswordsState::spsOtherPassword;
        return;
    }

    TSerializedPasswordsStream plain;
    try {
        QBuffer source;
        source.setData(blob);
        source.open(QIODevice::ReadOnly);
        QBuffer dest(&plain.Bytes());
        dest.open(QIODevice::ReadWrite);
        DecryptStream(source, dest, FMainPassword, true, aesKey256);
    } catch (const Exception&) {
        // Not whole cipher blocks, or a length prefix beyond them: cut short whatever the key.
        FState = TSerializedPasswordsState::spsDamaged;
        return;
    }

    try {
        // The ID must be read before the digest, as they lie in that order in the stream; the
        // left-to-right evaluation of || sees to it.
        if (plain.ReadID() != TqxUtils::InvalidID || plain.ReadPassword() != SHA1DigestHex(FMainPassword)) {
            FState = TSerializedPasswordsState::spsOtherPassword;
            return;
        }
    } catch (const EKdSerializedPasswordsError&) {
        // A wrong key turns the length into a random number that often runs past the end, so
        // falling short here is taken as another password, not as damage.
        FState = TSerializedPasswordsState::spsOtherPassword;
        return;
    }

    try {
        while (!plain.AtEnd()) {
            // Read in a statement of its own, because C++ does not fix the order in which the
            // arguments of one call are evaluated, and the ID comes first in the stream.
            const qint32 id = plain.ReadID();
            FPasswords.SetValueOfKey(id, plain.ReadPassword());
        }
    } catch (const EKdSerializedPasswordsError&) {
        // The key has already proved right, so an entry cut short means damage. The entries read
        // so far are dropped, so that no partial set passes for the whole.
        FPasswords.Clear();
        FState = TSerializedPasswordsState::spsDamaged;
    }
}

QByteArray TKdSerializedPasswords::ToBlob() const
{
    TKdDBFileBase::CheckPasswordChars(FMainPassword);
    TSerializedPasswordsStream plain;
    // The check entry that ReadFromBlob compares first. With a 40-digit digest it takes 4 + 4 + 40
    // = 48 bytes; one secret "abc" adds 4 + 4 + 3 = 11, so 59 bytes are enciphered.
    plain.WriteID(TqxUtils::InvalidID);
    plain.WritePassword(SHA1DigestHex(FMainPassword));
    for (int i = 0; i < FPasswords.Count(); ++i) {
        plain.WriteID(FPasswords.GetKeyByIndex(i));
        plain.WritePassword(FPasswords.GetValueByIndex(i));
    }
    QBuffer source(&plain.Bytes());
    source.open(QIODevice::ReadOnly);
    QByteArray blob;
    QBuffer dest(&blob);
    dest.open(QIODevice::WriteOnly);
    EncryptStream(source, dest, FMainPassword, true, aesKey256);
    dest.close();
    return blob;
}

void TKdSerializedPasswords::CheckCanSave() const
{
    switch (FState) {
    case TSerializedPasswordsState::spsOtherPassword:
        throw EKdSerializedPasswordsError(
            QStringLiteral("The stored secrets in %1 do not open with this password; saving would overwrite them.")
                .arg(FSerializedPasswordsFieldName));
    case TSerializedPasswordsState::spsDamaged:
        throw EKdSerializedPasswordsError(
            QStringLiteral("The stored secrets in %1 are damaged; saving would overwrite them.")
                .arg(FSerializedPasswordsFieldName));
    default: break;
    }
}

void TKdSerializedPasswords::Save(TqxConnectionBase& AConn, const QString& ASerializedPasswordsFieldName)
{
    // The state check and the building of the blob come before the database is touched, so a
    // refusal or a character that cannot be stored leaves the row as it was.
    CheckCanSave();
    const QByteArray blob = ToBlob();
    const IDataSetSourcePtr rows =
        AConn.ExecuteOnline(QStringLiteral("SELECT * FROM %1").arg(FSerializedPasswordsTableName));
    rows->First();
    if (rows->Eof())
        throw EKdSerializedPasswordsError(
            QStringLiteral("%1 has no row to store the secrets in.").arg(FSerializedPasswordsTableName));
    TqxTransaction transaction(AConn);
    rows->Edit();
    rows->FieldByName(ASerializedPasswordsFieldName).SetAsBytes(blob);
    rows->Post();
    transaction.Commit();
}

void TKdSerializedPasswords::Save()
{
    // Without a connection nothing is written and nothing is raised.
    if (FConn)
        Save(*FConn, FSerializedPasswordsFieldName);
}

// The state afterwards is one that CheckCanSave lets through, so a Save with the connection still
// set would store an empty set. An owner that clears on closing must also forget the connection.
void TKdSerializedPasswords::Clear()
{
    FPasswords.Clear();
    FState = TSerializedPasswordsState::spsNotLoaded;
}

QList<int> TKdSerializedPasswords::IDs() const
{
    QList<int> ids;
    ids.reserve(FPasswords.Count());
    for (int i = 0; i < FPasswords.Count(); ++i)
        ids << FPasswords.GetKeyByIndex(i);
    return ids;
}
