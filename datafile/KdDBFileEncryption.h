#pragma once
// Data files enciphered while closed. A password-protected data file of the current generation is enciphered when
// it closes (layout 3) and deciphered before the engine opens it again; legacy Access files of the product line carry
// layouts 1 or 2, which are only read (and written by tests). TToBeOpenedKdDBFile tells what a closed file is;
// TKdDBFileRepairer mends a legacy file whose deciphering was cut short.
//
// Every change of a user's file goes through a new copy beside it that replaces the file by a rename once whole, so
// at every instant the file on disk is either the old one or the finished new one.
//
// The stored values below (seed table, masks, seeds, key text default, digest suffix) are this system's own and
// frozen once a file is written with them.
//
// A file with a password is sealed (layout 3, mode 4): its content enciphered with AES-256-GCM under a key that
// scrypt derives from the password and a random salt, so the password guards it and a wrong password or a damaged
// file is told apart from a file that reads. Modes 0 to 3 are still read; a file in one of them is sealed at its
// next close. A file without a password gets the key-text modes 2 and 3. The sealed layout (little-endian):
//   0    1   marker of mode 4 (the first byte of a plain Firebird file is 1; 1 XOR the mode's mask)
//   1    4   "TSf" and the format, 1
//   5    1   key derivation, 1: scrypt; 6..8: log2 of N, r, p (written as 17, 8, 1)
//   9    1   1 when the whole file is sealed, 0 when only its first part is (the user said no to the content)
//   12   4   part size, 65536
//   16   16  salt, random at every encipherment
//   32   8   nonce prefix, random at every encipherment
//   40   8   size of the plain file
//   48   16  SHA-256 of bytes 0..47, first 16 bytes: a damaged header is not taken for a wrong password
//   64   16  GCM tag of part 0, which seals nothing: the password check
//   80   ..  part 1, 2, ...: up to 65536 bytes of the plain file each, enciphered with AES-256-GCM, nonce = the
//            prefix and the part's number (32 bits, big-endian), bytes 0..63 as associated data, then the part's
//            16-byte tag; without the whole content the plain file's rest follows part 1 as it is.

#include "qxException.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

// A sealed file whose header or parts do not read back as they were written: damaged on disk, not a wrong password.
class EKdDBFileDamaged : public Exception {
public:
    using Exception::Exception;
};

enum class TFileRepairResult : std::uint8_t { frrSuccess, frrFailure, frrInvalidPassword };

enum class TFileContentEncryptionKind : std::uint8_t { fcekStrong = 0, fcekMedium = 1, fcekWeak = 2 };

enum class TEncryptedKdDBFileVersion : std::uint8_t {
    ekdfvUnknown = 0,
    ekdfvAccess = 1,
    ekdfv1 = 2,
    ekdfv2 = 3,
    ekdfvFirebird = 4,
    ekdfv3 = 5
};

// The byte-wise content scramble of a file range, its seeds and the statistics that find a lost seed.
namespace TKdDBFileContentCipher {

inline constexpr int ChunkSize = 32768;
// Content of legacy files is scrambled only below this size.
inline constexpr qint64 NoContentFromSize = 31457280;
inline constexpr std::array<std::uint8_t, 10> SeedTable = {0x17, 0x2C, 0x3B, 0x4D, 0x5E, 0x6F, 0x83, 0x9D, 0xB2, 0xC7};

// Below 10 MiB strong, below 20 MiB medium, else weak.
TFileContentEncryptionKind KindBySize(qint64 ASize);
// APos is the position of AData[0] counted from the start of the scrambled range; seed 0 changes nothing.
void Scramble(char* AData, qsizetype ASize, qint64 APos, std::uint8_t ASeed, TFileContentEncryptionKind AKind);
void Unscramble(char* AData, qsizetype ASize, qint64 APos, std::uint8_t ASeed, TFileContentEncryptionKind AKind);
// The table seed whose unscrambling gives the most zero bytes, more than the buffer as it is; 0 for none.
std::uint8_t SearchSeed(const QByteArray& ABuffer, TFileContentEncryptionKind AKind);
// A seed of the table drawn at random.
std::uint8_t RandomSeed();

}  // namespace TKdDBFileContentCipher

// The 1024-byte trailer record of layout 1: the file's own first 16 bytes, the password digest, the content seed
// and kind, enciphered with the trailer seed.
class TEncryptedKdDBFileExtInfo {
public:
    static constexpr int RecordSize = 128;
    static constexpr int TrailerSize = 1024;

    bool IsValid() const;
    void SetPassword(const QString& APassword);
    bool IsValidPassword(const QString& APassword) const;
    std::uint8_t FileContentSeed() const { return FFileContentSeed; }
    void SetFileContentSeed(std::uint8_t AValue) { FFileContentSeed = AValue; }
    std::uint8_t FileExtInfoSeed() const { return FFileExtInfoSeed; }
    void SetFileExtInfoSeed(std::uint8_t AValue) { FFileExtInfoSeed = AValue; }
    TFileContentEncryptionKind FileContentEncryptionKind() const { return FFileContentEncryptionKind; }
    void SetFileContentEncryptionKind(TFileContentEncryptionKind AValue) { FFileContentEncryptionKind = AValue; }
    QByteArray GetAccessFileHeader16Bytes() const { return FAccessFileHeader16Bytes; }
    void SetAccessFileHeader16Bytes(const QByteArray& ABuffer) { FAccessFileHeader16Bytes = ABuffer.left(16); }

    // The enciphered record, TrailerSize bytes.
    QByteArray Encrypt() const;
    // False (fields cleared) when the buffer does not decipher with the seed.
    bool Decrypt(const QByteArray& ABuffer, std::uint8_t AFileExtInfoSeed);
    // The trailer of a file: the stored seed first, then every other table seed. False when none gives a valid
    // record or the file cannot be read.
    bool Decrypt(QFile& AFile);

    // The digest stored for a password.
    static QString PasswordDigest(const QString& APassword);

private:
    QByteArray FAccessFileHeader16Bytes;
    QString FPassword;
    std::uint8_t FFileContentSeed = 0;
    std::uint8_t FFileExtInfoSeed = 0;
    TFileContentEncryptionKind FFileContentEncryptionKind = TFileContentEncryptionKind::fcekStrong;
};

// Layout 1 (legacy, read; Encrypt serves tests): masked header with the 13-byte marker, AES block keyed by the user
// password, optional content scramble, trailer record.
namespace TKdDBFileEncryption {
void Encrypt(const QString& AFile, const QString& APassword, bool AEncryptFileContent);
void Decrypt(const QString& AFile, const QString& APassword);
bool IsEncryptedFile(const QString& AFile);
bool IsValidPassword(const QString& AFile, const QString& APassword);
}  // namespace TKdDBFileEncryption

// Layout 2 (legacy, read; Encrypt serves tests): header with the 7-byte marker, AES block keyed by the user password,
// optional content scramble.
namespace TKdDBFileEncryption2 {
void Encrypt(const QString& AFile, const QString& APassword, bool AEncryptFileContent);
void Decrypt(const QString& AFile, const QString& APassword);
bool IsEncryptedFile(const QString& AFile);
bool IsValidPassword(const QString& AFile, const QString& APassword);
}  // namespace TKdDBFileEncryption2

// Layout 3, the one this system writes for Firebird files: sealed under the password (mode 4, see above) or, for a
// file without one, masked header start and two AES blocks keyed by the key text (modes 2 and 3, content scrambled
// in mode 3); modes 0 and 1, keyed by the user password, are only read.
namespace TKdDBFileEncryption3 {
// The key text of modes 2 and 3, a setting; its default is the text every enciphered file of this system holds.
QString KeyText();
void SetKeyText(const QString& AKeyText);
QString DefaultKeyText();

// The key-text modes 2 and 3 (the password is not used). Does nothing for a file that is no plain Firebird file
// (already enciphered, too short, another kind).
void Encrypt(const QString& AFile, const QString& APassword, bool AEncryptFileContent);
// Mode 4 under the password, the whole file or its first part; without a password Encrypt.
void Seal(const QString& AFile, const QString& APassword, bool AEncryptFileContent);
// Any mode. A sealed file that the password does not open raises EqxDBInvalidPassword, a damaged one
// EKdDBFileDamaged; either way the file stays as it was.
void Decrypt(const QString& AFile, const QString& APassword);
// For the repair of a damaged sealed file: deciphers what reads and the damaged parts as they are (their damage
// stays, for the engine's repair to find); answers the number of damaged parts.
int DecryptDamaged(const QString& AFile, const QString& APassword);
bool IsEncryptedFile(const QString& AFile);
// Enciphered with its content (modes 1 and 3, a wholly sealed file).
bool IsContentEncrypted(const QString& AFile);
// Sealed under its password (mode 4).
bool IsSealed(const QString& AFile);
// A sealed file takes only its password (a damaged header takes any, for the deciphering to tell of the damage).
bool IsValidPassword(const QString& AFile, const QString& APassword);
// The header page and the page after it as Firebird writes them.
bool IsPlainFirebirdFile(const QString& AFile);
}  // namespace TKdDBFileEncryption3

namespace TKdDBFileEncryptionFacade {
// Layout 3: sealed under the password, the key-text modes without one.
void Encrypt(const QString& AFile, const QString& APassword, bool AEncryptFileContent);
// Deciphers only an enciphered file that needs no repair and takes the password; anything else stays as it is.
void Decrypt(const QString& AFile, const QString& APassword);
}  // namespace TKdDBFileEncryptionFacade

// What a closed file is before it is opened. The file is read at creation (an error opening it propagates).
class TToBeOpenedKdDBFile {
public:
    explicit TToBeOpenedKdDBFile(const QString& AFile);

    TEncryptedKdDBFileVersion DBFileVersion() const { return FVersion; }
    bool IsEncryptedFile() const;
    bool IsAccessFile() const { return FVersion == TEncryptedKdDBFileVersion::ekdfvAccess; }
    bool IsLegacyAccessFile() const;
    bool RequireRepair() const { return FRequireRepair; }
    bool RequirePassword() const;
    bool IsValidPassword(const QString& APassword);
    // Deciphers in place by the layout and classifies the file again.
    void Decrypt(const QString& APassword);

    static TEncryptedKdDBFileVersion Classify(const QString& AFile, bool* ARequireRepair = nullptr);

private:
    QString FFile;
    TEncryptedKdDBFileVersion FVersion = TEncryptedKdDBFileVersion::ekdfvUnknown;
    bool FRequireRepair = false;
};

// Mends a legacy Access file whose encipherment or deciphering was cut short: works on temporary copies, finds the
// content seeds by statistics and overwrites the file only with a copy that opens.
class TKdDBFileRepairer {
public:
    // Opens a plain Access file with the password: opened, wrong password (frrInvalidPassword) or not.
    using TTestOpen = std::function<TFileRepairResult(const QString& AFile, const QString& APassword)>;
    // Installed by the Access connection's layer; without it no copy counts as opened.
    static TTestOpen& TestOpen();

    TKdDBFileRepairer(const QString& AOriginalFile, const QString& APassword);
    TFileRepairResult Repair();
    static TFileRepairResult Repair(const QString& AFile, const QString& APassword);

private:
    TFileRepairResult Run();
    TFileRepairResult TryCandidate(const QString& ACopy);

    QString FOriginalFile;
    QString FPassword;
};

namespace TKdDBFileRepairerFacade {
TFileRepairResult Repair(const QString& AFile, const QString& APassword);
}  // namespace TKdDBFileRepairerFacade

// Installs layout 3 behind the data file's close hook, the classifier and the repairer behind the file manager's
// seams; Unregister takes them back.
void RegisterKdDBFileEncryption();
void UnregisterKdDBFileEncryption();
