/*
 * Opens second-generation files by trying up to three database passwords derived from the user's
 * one, and then compares a scrambled check record stored in the file. CheckRecord builds that
 * record and CheckRecordMatches undoes it, so both must use the same seed and hash. Affix and seed
 * are shared by the whole process; a change affects files opened afterwards.
 */
#include "Kd2AccessDBFile.h"

#include "KdSerializedPasswords.h"
#include "qxEncryption.h"
#include "qxRSStore.h"
#include "qxSHA1Facade.h"
#include "qxValueUtils.h"

#include <iterator>

namespace {

// A function-local static is built on first use, and the returned reference lets the setter assign
// to it.
QString& Affix2()
{
    static QString affix = QStringLiteral("Tc2$");
    return affix;
}
int& Seed2()
{
    static int seed = 0x3D;
    return seed;
}

}  // namespace

QString TKd2AccessDBFile::PasswordAffix2() { return Affix2(); }
void TKd2AccessDBFile::SetPasswordAffix2(const QString& AValue) { Affix2() = AValue; }
int TKd2AccessDBFile::CheckRecordSeed() { return Seed2(); }
void TKd2AccessDBFile::SetCheckRecordSeed(int AValue) { Seed2() = AValue; }

QString TKd2AccessDBFile::GetRealPassword(const QString& APassword) const
{
    return SHA1DigestHexShort(APassword + PasswordAffix2()).left(10);
}

void TKd2AccessDBFile::ConnectToDataSource(const QString& ADataSource, const QString& APassword,
                                           TqxConnectionBase& AConn)
{
    // Files keyed by an older rule open too: the whole short digest, or the first generation's affix and password.
    // They are only read here, so they keep that key.
    const QString engines[] = {GetRealPassword(APassword), SHA1DigestHexShort(APassword + PasswordAffix2()),
                               TKdAccessDBFile::GetRealPassword(APassword)};
    // Only a refused password leads to the next key; any other error leaves at once. The third
    // refusal is rethrown, so the loop ends by return or by exception.
    for (size_t i = 0;; ++i) {
        try {
            AConn.Open(ADataSource, QString(), engines[i], Exclusive());
            return;
        } catch (const EqxDBInvalidPassword&) {
            if (i + 1 == std::size(engines))
                throw;
        }
    }
}

QByteArray TKd2AccessDBFile::CheckRecord(const QString& APassword)
{
    TSerializedPasswordsStream stream;
    stream.WriteID(TqxUtils::InvalidID);
    stream.WritePassword(SHA1DigestHex(APassword));
    QByteArray bytes = stream.Bytes();
    TqxEncryption::Encode(bytes.data(), int(bytes.size()), CheckRecordSeed());
    return bytes;
}

bool TKd2AccessDBFile::CheckRecordMatches(const QVariant& ARecord, const QString& APassword)
{
    // Decoding works in place on this local array, so the caller's record stays as it was.
    QByteArray bytes = ARecord.toByteArray();
    if (bytes.isEmpty())
        return false;
    TqxEncryption::Decode(bytes.data(), int(bytes.size()), CheckRecordSeed());
    try {
        TSerializedPasswordsStream stream(bytes);
        stream.ReadID();
        return stream.ReadPassword() == SHA1DigestHex(APassword);
    } catch (const EKdSerializedPasswordsError&) {
        // Bytes that do not parse as an entry count as a mismatch, not as an error.
        return false;
    }
}

void TKd2AccessDBFile::CheckFile(TqxConnectionBase& AConn, const QString& APassword, const QString& AUserName,
                                 const QString& AServer)
{
    TKdAccessDBFile::CheckFile(AConn, APassword, AUserName, AServer);
    IDataSetSourcePtr row = AConn.ExecuteReader(QStringLiteral("SELECT * FROM T_FileOptions"));
    TqxField* record = row->Eof() ? nullptr : row->DataSet().FindField(QStringLiteral("C_OtherOptions"));
    if (record && CheckRecordMatches(record->Value(), APassword))
        return;
    // Before revision 2 the file had no check record: its database password, checked on connecting, is its guard.
    if (!record)
        return;
    // In repair mode a mismatch falls through and the file opens.
    if (!RepairMode())
        throw EqxDBInvalidPassword(TqxRSStore::Sole().Get(QStringLiteral("InvalidPassword")));
}
