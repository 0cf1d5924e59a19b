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

#include <QByteArray>
#include <QFile>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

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

// Layout 3, the one this system writes for Firebird files: masked header start, two AES blocks keyed by the key
// text (modes 2 and 3; modes 0 and 1, keyed by the user password, are only read), content scrambled in mode 3.
namespace TKdDBFileEncryption3 {
// The key text of modes 2 and 3, a setting; its default is the text every enciphered file of this system holds.
QString KeyText();
void SetKeyText(const QString& AKeyText);
QString DefaultKeyText();

// Does nothing for a file that is no plain Firebird file (already enciphered, too short, another kind).
void Encrypt(const QString& AFile, const QString& APassword, bool AEncryptFileContent);
void Decrypt(const QString& AFile, const QString& APassword);
bool IsEncryptedFile(const QString& AFile);
// Enciphered with its content scrambled (modes 1 and 3).
bool IsContentEncrypted(const QString& AFile);
bool IsValidPassword(const QString& AFile, const QString& APassword);
// The header page and the page after it as Firebird writes them.
bool IsPlainFirebirdFile(const QString& AFile);
}  // namespace TKdDBFileEncryption3

namespace TKdDBFileEncryptionFacade {
// Layout 3; the password is not used by it.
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
