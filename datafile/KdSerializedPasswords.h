#pragma once
// Sets of secrets kept apart from the record rows: record id -> text, stored as one enciphered blob in one column of
// a one-row table and keyed by the file password. The byte form and the cipher are stored formats of the data
// files; they cannot change.

#include "qxClasses.h"
#include "qxException.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

class TqxConnectionBase;

// A set that cannot be stored, or a byte form that cannot be read. The text never holds a secret.
class EKdSerializedPasswordsError : public Exception {
public:
    using Exception::Exception;
};

// The plain byte form of a set: the check entry (the null id and the digest of the key text), then one
// (id, text) entry per secret, to the end. Ids and lengths are 32-bit little-endian; texts are ANSI bytes.
// The password check record of a data file uses the same form with the check entry alone.
class TSerializedPasswordsStream {
public:
    TSerializedPasswordsStream() = default;
    // Reads from the start of ABytes.
    explicit TSerializedPasswordsStream(QByteArray ABytes) : FData(std::move(ABytes)) {}
    TSerializedPasswordsStream(const TSerializedPasswordsStream&) = delete;
    TSerializedPasswordsStream& operator=(const TSerializedPasswordsStream&) = delete;
    // The secrets do not stay behind in freed memory.
    ~TSerializedPasswordsStream();

    void WriteID(qint32 AID);
    // Raises EKdSerializedPasswordsError for a text the ANSI code page cannot hold: storing it would change it.
    void WritePassword(const QString& APassword);
    // Both raise EKdSerializedPasswordsError when the stream ends before the field does. A length of 0 or less
    // reads as the empty text.
    qint32 ReadID();
    QString ReadPassword();

    bool AtEnd() const { return FPosition >= FData.size(); }
    void Rewind() { FPosition = 0; }
    // The bytes, for the cipher or the scrambler to work on in place.
    QByteArray& Bytes() { return FData; }
    const QByteArray& Bytes() const { return FData; }

private:
    const char* Take(qsizetype ACount);

    QByteArray FData;
    qsizetype FPosition = 0;
};

// What the last load found.
enum class TSerializedPasswordsState {
    spsNotLoaded,      // nothing read yet, or the set was cleared
    spsLoaded,         // read; also no row, a NULL or an empty column (then the set is empty)
    spsOtherPassword,  // the blob does not open with the key text: written with another password, or damaged there
    spsDamaged         // the blob opens with the key text but its entries are cut short or broken
};

// One set of secrets. The map is kept sorted by id once the set was loaded; before that entries keep the order
// they were set in. An unreadable blob reads as an empty set, and the set then refuses to be saved over it (the
// stored bytes would be lost) until the caller clears it on purpose.
class TKdSerializedPasswords {
public:
    static constexpr const char* DefaultTableName = "T_FileOptions";

    // AConn is not owned and may be null (no file open); AMainPassword is the key text, the open file's password.
    TKdSerializedPasswords(TqxConnectionBase* AConn, const QString& ASerializedPasswordsFieldName,
                           const QString& AMainPassword);
    virtual ~TKdSerializedPasswords() = default;
    TKdSerializedPasswords(const TKdSerializedPasswords&) = delete;
    TKdSerializedPasswords& operator=(const TKdSerializedPasswords&) = delete;

    // From a column of the first Access generation that holds one scrambled secret per row ("SELECT C_ID, field
    // FROM table"), unscrambled with that generation's seed. Errors of the query reach the caller.
    void Load(TqxConnectionBase& AConn, const QString& APasswordTableName, const QString& APasswordFieldName,
              int AEncryptionSeed);
    // From the blob in the first row of the set's table; remembers connection and column. Never raises for the
    // blob's content (see State()); errors of the query reach the caller.
    void Load(TqxConnectionBase& AConn, const QString& ASerializedPasswordsFieldName);
    // Writes the blob into the first row of the set's table in one transaction (a save point inside an open
    // one), rolled back on any error, which reaches the caller. Raises EKdSerializedPasswordsError, writing
    // nothing, when the table has no row or the last load found an unreadable blob.
    void Save(TqxConnectionBase& AConn, const QString& ASerializedPasswordsFieldName);
    // With the remembered connection and column; nothing without a connection.
    void Save();

    // The empty text when absent.
    QString GetPassword(int AID) const { return FPasswords.GetValueByKey(AID); }
    // Inserts or replaces.
    void SetPassword(int AID, const QString& APassword) { FPasswords.SetValueOfKey(AID, APassword); }
    void DeletePassword(int AID) { FPasswords.DeleteByKey(AID); }
    // Empties the set and forgets what the last load found, so that it may be saved over any stored blob.
    void Clear();
    int Count() const { return FPasswords.Count(); }
    // The ids in the map's order.
    QList<int> IDs() const;

    const QString& MainPassword() const { return FMainPassword; }
    void SetMainPassword(const QString& AValue) { FMainPassword = AValue; }
    const QString& SerializedPasswordsTableName() const { return FSerializedPasswordsTableName; }
    void SetSerializedPasswordsTableName(const QString& AValue) { FSerializedPasswordsTableName = AValue; }
    const QString& SerializedPasswordsFieldName() const { return FSerializedPasswordsFieldName; }
    TqxConnectionBase* Conn() const { return FConn; }

    TSerializedPasswordsState State() const { return FState; }

    // The column value of the set: the plain form enciphered with the key text (AES-256, ECB, length prefix).
    QByteArray ToBlob() const;
    // Replaces the map by the blob's entries (NULL or empty: none). An unreadable blob leaves the map empty and
    // sets State(); nothing raises.
    void ReadFromBlob(const QVariant& ABlob);

protected:
    // Forgets the connection; the data file is closing.
    void ForgetConn() { FConn = nullptr; }

private:
    void CheckCanSave() const;

    TqxConnectionBase* FConn;
    QString FSerializedPasswordsTableName = QString::fromLatin1(DefaultTableName);
    QString FSerializedPasswordsFieldName;
    TIntegerStringMap FPasswords;
    QString FMainPassword;
    TSerializedPasswordsState FState = TSerializedPasswordsState::spsNotLoaded;
};
