/*
 * Recognises, deciphers, enciphers and repairs data files in three enciphered layouts.
 * TToBeOpenedKdDBFile classifies a file by its first bytes and sends the password test and the
 * deciphering to the namespace of that layout. Layouts 1 and 2 and the older modes of layout 3
 * describe their change as a TRewrite for RewriteSafely, while sealed files pass through SealFile
 * and UnsealFile; both routes end in WriteBeside, which replaces the old file only by a finished
 * one. The key-text setting and the small cache of derived keys are shared by the whole process.
 * RegisterKdDBFileEncryption must run before the file classes can reach any of this through their
 * hooks.
 */
#include "KdDBFileEncryption.h"

#include "DataFileLog.h"
#include "KdDBFileBase.h"
#include "KdDBFileMgr.h"
#include "qxAES.h"
#include "qxAnsi.h"
#include "qxEncryption.h"
#include "qxException.h"
#include "qxFileStream.h"
#include "qxFileUtils.h"
#include "qxSHA1Facade.h"
#include "qxStrUtils.h"
#include "KdRSStore.h"
#include "qxDB.h"
#include "qxRSStore.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QCryptographicHash>
#include <QFileInfo>
#include <QMutex>
#include <QtEndian>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScopeGuard>
#include <algorithm>
#include <cstring>

namespace {

using TKind = TFileContentEncryptionKind;
using TVersion = TEncryptedKdDBFileVersion;

// Layouts 1 and 2 treat a file as 16 marker bytes, one enciphered block of 1024 bytes and the
// content, so the head ends at 16 + 1024 = 1040. MinAccessSize adds the 1024 content bytes that
// Classify samples for a seed: 1040 + 1024 = 2064.
constexpr qint64 BlockOffset = 16;
constexpr qint64 HeadSize = 1040;
constexpr qint64 MinAccessSize = 2064;
constexpr int AESBlockSize = 1024;
// A plain Jet file has this text at offset 4. Its first 12 characters, JetMark, end exactly at
// offset 16, and the remaining " DB" falls into the enciphered block, where it serves as the proof
// that a password deciphered it.
const QByteArray JetSignature = QByteArrayLiteral("Standard Jet DB");
const QByteArray JetMark = QByteArrayLiteral("Standard Jet");
const QByteArray PlainJetBlockStart = QByteArrayLiteral(" DB");

// Layout 1: 8, 18, the marker, the trailer seed. Layout 2: the file's 4 bytes, 8, 18, the marker, 1, seed, kind.
const QByteArray Marker1 = QByteArrayLiteral("TarvinPIMFile");
const QByteArray Marker2 = QByteArrayLiteral("TrvPIMF");
constexpr char MarkerLead0 = 8;
constexpr char MarkerLead1 = 18;
// Appended to the password before its digest is stored in the layout-1 trailer.
const QString DigestSuffix = QStringLiteral("Tv#1");

// Layout 3: the masks of modes 0..3 over bytes 0..15 (a plain header starts with 1, so the first byte marks the
// mode; mode 4 keeps only its marker there), the content seeds of modes 3 and 1, and the offset of the key-text
// modes' second block.
constexpr std::array<std::uint8_t, 5> ModeMasks = {0x5A, 0x6C, 0x72, 0x4E, 0x38};
// Index of the sealed mode's mask in ModeMasks. The other modes XOR their mask over 16 bytes; this
// one uses its mask for the marker byte alone.
constexpr int SealedMode = 4;
constexpr std::uint8_t ContentSeed3 = 0x9D;
constexpr std::uint8_t ContentSeed1 = 0x3B;
constexpr qint64 SecondBlockOffset = 4096;
// 4096 + 1024 = 5120: where the content of the key-text modes begins, and the smallest file that
// Encrypt and Seal take.
constexpr qint64 ContentOffset3 = SecondBlockOffset + AESBlockSize;

// A file of mode 2 or 3 holds no trace of the key text it was written with, so the setting must be
// the same at reading as it was at writing.
QString& KeyTextSetting()
{
    static QString key = TKdDBFileEncryption3::DefaultKeyText();
    return key;
}

// --- masks of the content scramble: m0 and m3 from the seed, m1 and m2 from m0, each in 1..255.
struct TMasks {
    std::uint8_t M[4];
};

// The form 1 + x % 255 keeps every mask away from 0, since an XOR with 0 would leave its bytes
// readable. Seed 1 gives M[0] = 1 + 180 = 181 and M[3] = 1 + 160 = 161, then from 181 M[1] = 9 and
// M[2] = 83. Files on disk depend on these formulas, so they cannot change.
TMasks MasksOf(std::uint8_t ASeed)
{
    TMasks masks;
    masks.M[0] = std::uint8_t(1 + (ASeed * 167u + 13u) % 255u);
    masks.M[3] = std::uint8_t(1 + (ASeed * 59u + 101u) % 255u);
    masks.M[1] = std::uint8_t(1 + (masks.M[0] * 31u + 7u) % 255u);
    masks.M[2] = std::uint8_t(1 + (masks.M[0] * 113u + 29u) % 255u);
    return masks;
}

// Scrambles or unscrambles in place. APos is the position of the first byte counted from the start
// of the content; it picks the mask by its two lowest bits, so the result does not depend on how
// the content is cut into chunks. Seed 0 means content that is not scrambled and changes nothing.
void Transform(char* AData, qsizetype ASize, qint64 APos, std::uint8_t ASeed, TKind AKind, bool AScramble)
{
    if (ASeed == 0)
        return;
    const TMasks m = MasksOf(ASeed);
    auto* p = reinterpret_cast<std::uint8_t*>(AData);
    for (qsizetype i = 0; i < ASize; ++i) {
        const int pos = int((APos + i) & 3);
        std::uint8_t b = p[i];
        switch (AKind) {
        case TKind::fcekStrong:
            // Positions 0 and 2 combine an XOR with an addition, which do not commute, so
            // unscrambling undoes them in the opposite order; the casts make both wrap at 256.
            // With seed 1 four zero bytes become 190, 9, 230, 161: (0 ^ 181) + 9 = 190, and back
            // (190 - 9) ^ 181 = 0.
            if (pos == 0)
                b = AScramble ? std::uint8_t((b ^ m.M[0]) + m.M[1]) : std::uint8_t((b - m.M[1]) ^ m.M[0]);
            else if (pos == 2)
                b = AScramble ? std::uint8_t((b + m.M[0]) ^ m.M[2]) : std::uint8_t((b ^ m.M[2]) - m.M[0]);
            else
                b ^= m.M[pos];
            break;
        case TKind::fcekMedium: b ^= m.M[pos]; break;
        case TKind::fcekWeak: b ^= m.M[0]; break;
        }
        p[i] = b;
    }
}

// The key is made of ANSI bytes, so a password with characters outside the code page has no
// faithful key; the password tests ask CanEncode before they come here.
QByteArray KeyBytes(const QString& AKeyText) { return TAnsiCodePage::FromUnicode(AKeyText); }

// Works in place on a part of the buffer, which must hold AOffset + ASize bytes. The sizes passed
// are 1024 and 1008, both whole numbers of 16-byte AES blocks (64 and 63).
void AESBlocks(QByteArray& ABuffer, qsizetype AOffset, qsizetype ASize, const QString& AKeyText, bool AEncrypt)
{
    const TAESCipher cipher(KeyBytes(AKeyText), aesKey128);
    auto* data = reinterpret_cast<std::uint8_t*>(ABuffer.data() + AOffset);
    if (AEncrypt)
        cipher.EncryptBlocks(data, ASize);
    else
        cipher.DecryptBlocks(data, ASize);
}

// --- reading and rewriting files

QByteArray ReadAt(QFile& AFile, qint64 AOffset, qint64 ASize)
{
    // A failed seek gives an empty array and a read past the end a short one; callers judge by the
    // size they get.
    if (!AFile.seek(AOffset))
        return {};
    return AFile.read(ASize);
}

// A file that cannot be opened reads as empty, so the marker tests built on this answer false for
// it instead of raising.
QByteArray ReadHead(const QString& AFile, qint64 ASize)
{
    QFile file(AFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(ASize);
}

void OpenOrThrow(QFile& AFile, QIODevice::OpenMode AMode)
{
    if (!AFile.open(AMode))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(AFile.fileName(), AFile.errorString()));
}

// How a file is rewritten: its first AHeadSize bytes are changed whole, the rest chunk by chunk (APos counted from
// the end of the head), ACutTail bytes dropped at its end and AAppend added.
struct TRewrite {
    qint64 HeadSize = 0;
    std::function<void(QByteArray& AHead)> Head;
    // Left empty when the rest of the file is to be copied unchanged.
    std::function<void(char* AData, qsizetype ASize, qint64 APos)> Content;
    qint64 CutTail = 0;
    QByteArray Append;
};

using TWrite = std::function<void(const char* AData, qint64 ASize)>;

// The new file is written beside the old one and takes its place by a rename once whole and on disk; AWork reads
// the old file and writes the new one. An exception leaves the old file as it was.
void WriteBeside(const QString& AFile, const std::function<void(QFile& AIn, const TWrite& AWrite)>& AWork)
{
    // RewriteSafely reads its head from wherever this handle stands, so it must come back
    // positioned at the start of the file.
    const std::unique_ptr<TFileStream> held =
        TFileUtils::OpenExclusiveWhenFree(AFile, TKdDBFileBase::EngineReleaseMsecs);
    // Without the commit below, QSaveFile drops its temporary file when it is destroyed. That is
    // how an exception from AWork or from a short write leaves the old file untouched.
    QSaveFile out(AFile);
    // The new file is this user's alone whatever the old one's mode or the umask.
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(AFile, out.errorString()));
    const TWrite write = [&](const char* AData, qint64 ASize) {
        // A short write, as on a full disk, counts as a failure; otherwise a truncated file could
        // take the old one's place.
        if (out.write(AData, ASize) != ASize)
            throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(AFile, out.errorString()));
    };
    AWork(*held, write);
    // The lock is held until the new file has taken the old one's place.
    if (!out.commit())
        throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(AFile, out.errorString()));
}

void RewriteSafely(const QString& AFile, const TRewrite& ARewrite)
{
    WriteBeside(AFile, [&](QFile& in, const TWrite& write) {
        // The tail is taken off before anything is read, so a trailer reaches neither Head nor
        // Content. The head may come out shorter than HeadSize when the file is, which a Head
        // function must expect.
        const qint64 end = in.size() - ARewrite.CutTail;
        QByteArray head = in.read(std::min(ARewrite.HeadSize, end));
        if (ARewrite.Head)
            ARewrite.Head(head);
        write(head.constData(), head.size());
        QByteArray chunk(TKdDBFileContentCipher::ChunkSize, Qt::Uninitialized);
        // Two counters run side by side: at is the offset in the old file and tells when to stop,
        // pos starts at 0 behind the head and goes to Content, because the scramble counts its
        // positions from there.
        for (qint64 pos = 0, at = in.pos(); at < end;) {
            const qint64 n = in.read(chunk.data(), std::min<qint64>(chunk.size(), end - at));
            // No bytes before the expected end is a read error or a file that shrank; the
            // exception keeps the partial copy from being committed.
            if (n <= 0)
                throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2").arg(AFile, in.errorString()));
            if (ARewrite.Content)
                ARewrite.Content(chunk.data(), n, pos);
            write(chunk.constData(), n);
            pos += n;
            at += n;
        }
        write(ARewrite.Append.constData(), ARewrite.Append.size());
    });
}

// In place, for the repairer's temporary copies only.
void UnscrambleInPlace(const QString& AFile, qint64 AFrom, qint64 ATo, std::uint8_t ASeed, TKind AKind)
{
    // Seed 0 and an empty range need no work, so the file is not even opened. The repairer relies
    // on this when one side of its boundary is empty or already plain.
    if (ASeed == 0 || ATo <= AFrom)
        return;
    QFile file(AFile);
    OpenOrThrow(file, QIODevice::ReadWrite);
    QByteArray chunk(TKdDBFileContentCipher::ChunkSize, Qt::Uninitialized);
    for (qint64 at = AFrom; at < ATo;) {
        const qint64 n = std::min<qint64>(chunk.size(), ATo - at);
        if (!file.seek(at) || file.read(chunk.data(), n) != n)
            throw EInOutError(QStringLiteral("Cannot read file \"%1\"").arg(AFile));
        // Positions are counted from AFrom, not from the end of the head. For the repairer's
        // second range, which starts whole chunks behind the head, that picks the same masks as
        // long as a chunk is a multiple of four bytes.
        TKdDBFileContentCipher::Unscramble(chunk.data(), n, at - AFrom, ASeed, AKind);
        if (!file.seek(at) || file.write(chunk.constData(), n) != n)
            throw EInOutError(QStringLiteral("Cannot write file \"%1\"").arg(AFile));
        at += n;
    }
}

// Tests the types of the first two pages: 1 for the header page, 2 for the page that follows it.
// The page size is the little-endian number at offset 16; bytes 0x00 0x20 give 0x20 << 8 = 8192,
// so the file must have at least 16384 bytes and byte 8192 must be 2.
bool IsPlainFirebird(QFile& AFile)
{
    const QByteArray head = ReadAt(AFile, 0, 18);
    if (head.size() < 18 || head.at(0) != 1)
        return false;
    const qint64 pageSize = std::uint8_t(head.at(16)) | (std::uint8_t(head.at(17)) << 8);
    if (pageSize == 0 || pageSize % 1024 != 0 || AFile.size() < 2 * pageSize)
        return false;
    const QByteArray next = ReadAt(AFile, pageSize, 1);
    return next.size() == 1 && next.at(0) == 2;
}

// A plain header starts with 1, so a masked one starts with mask ^ 1: 0x5B for mode 0 (0x5A ^ 1)
// up to 0x39 for mode 4. Answers -1 when the byte marks no mode, as the plain 1 does not.
int Layout3Mode(char AFirstByte)
{
    for (int mode = 0; mode < int(ModeMasks.size()); ++mode)
        if (std::uint8_t(AFirstByte) == (ModeMasks[mode] ^ 1))
            return mode;
    return -1;
}

// The marker fills bytes 0 to 14, but 16 are required because byte 15 carries the seed of the
// trailer.
bool HasMarker1(const QByteArray& AHead)
{
    return AHead.size() >= 16 && AHead.at(0) == MarkerLead0 && AHead.at(1) == MarkerLead1 &&
           AHead.mid(2, 13) == Marker1;
}

bool HasMarker2(const QByteArray& AHead)
{
    return AHead.size() >= 16 && AHead.at(4) == MarkerLead0 && AHead.at(5) == MarkerLead1 && AHead.mid(6, 7) == Marker2;
}

// The layout-1 and layout-2 block at 16: already plain (" DB"), or deciphered with the password to " DB".
bool BlockPlainWith(const QByteArray& AHead, const QString& APassword)
{
    if (AHead.mid(BlockOffset, 3) == PlainJetBlockStart)
        return true;
    // Deciphers a copy, so testing a password leaves the caller's head as it was. A head too short
    // for the whole block fails the test.
    QByteArray block = AHead.mid(BlockOffset, AESBlockSize);
    if (block.size() != AESBlockSize)
        return false;
    AESBlocks(block, 0, AESBlockSize, APassword, false);
    return block.startsWith(PlainJetBlockStart);
}

// Puts the deciphered block back only when it starts with " DB". A block that is already plain
// stays as it is, since deciphering it once more would turn it into noise, and so does one that
// the password does not open.
void DecipherBlock(QByteArray& AHead, const QString& APassword)
{
    if (AHead.mid(BlockOffset, 3) == PlainJetBlockStart)
        return;
    QByteArray block = AHead.mid(BlockOffset, AESBlockSize);
    AESBlocks(block, 0, AESBlockSize, APassword, false);
    if (block.startsWith(PlainJetBlockStart))
        AHead.replace(BlockOffset, AESBlockSize, block);
}

qint64 SizeOf(const QString& AFile) { return QFileInfo(AFile).size(); }

// Seed and kind for a legacy writer: content scrambled only when asked and below 30 MiB.
void ChooseContentSeed(qint64 ASize, bool AContent, std::uint8_t& ASeed, TKind& AKind)
{
    const bool scramble = AContent && ASize < TKdDBFileContentCipher::NoContentFromSize;
    ASeed = scramble ? TKdDBFileContentCipher::RandomSeed() : 0;
    // Without scrambling the seed is 0, which Transform takes as "leave alone"; the kind then has
    // no effect and is just a fixed value for the field.
    AKind = scramble ? TKdDBFileContentCipher::KindBySize(ASize) : TKind::fcekStrong;
}

// --- layout 3, mode 4: the file sealed under a key derived from its password (the layout is in the header)

constexpr int SealHeaderSize = 64;
constexpr int SealTagSize = 16;
// 64 + 16 = 80: the header and the tag of the empty part 0 come before the first part that holds
// data.
constexpr qint64 SealBodyOffset = SealHeaderSize + SealTagSize;
// Plain bytes in a part; the last part may be shorter. The header records the number and Read
// accepts no other, so changing it would shut out the files already sealed.
constexpr int SealPartSize = 65536;
const QByteArray SealMagic = QByteArrayLiteral("TSf\x01");
constexpr char ScryptKind = 1;
// scrypt's cost as this version writes it (128 MiB, about half a second); a reader takes what the header names,
// up to the memory bound below.
constexpr std::uint8_t ScryptLogN = 17;
constexpr std::uint8_t ScryptR = 8;
constexpr std::uint8_t ScryptP = 1;
constexpr quint64 ScryptMaxMemory = quint64(256) << 20;

// What the 64 header bytes say; Valid false when they are no sealed header or do not add up.
struct TSealHeader {
    // Read may return with some numbers filled in and Valid still false, so look at Valid first.
    // Content is set after the last test and therefore stays false for a header that does not
    // read.
    bool Valid = false;
    bool Content = false;
    quint64 PlainSize = 0;
    quint64 N = 0, R = 0, P = 0;
    QByteArray Salt, NoncePrefix;

    // Covers bytes 0 to 47, all that stands before it in the header. It needs no key, so it can
    // tell a damaged header before a password is tried; that the password fits is proved by the
    // tag of part 0.
    static QByteArray Checksum(const QByteArray& AHeader)
    {
        return QCryptographicHash::hash(AHeader.left(48), QCryptographicHash::Sha256).left(16);
    }
    static TSealHeader Read(const QByteArray& AHeader)
    {
        TSealHeader h;
        // The size is tested first because the tests after it index into the 64 bytes.
        if (AHeader.size() < SealHeaderSize || Layout3Mode(AHeader.at(0)) != SealedMode ||
            AHeader.mid(1, 4) != SealMagic || AHeader.at(5) != ScryptKind ||
            qFromLittleEndian<quint32>(AHeader.constData() + 12) != quint32(SealPartSize) ||
            AHeader.mid(48, 16) != Checksum(AHeader))
            return h;
        const int logN = std::uint8_t(AHeader.at(6));
        h.R = std::uint8_t(AHeader.at(7));
        h.P = std::uint8_t(AHeader.at(8));
        // The costs come from the file, so they are bounded before any memory is asked for. This
        // version's own header gives 128 * 2^17 * 8 * 1 = 128 MiB; with the same R and P a logN of
        // 18 just reaches the 256 MiB bound and 19 is refused. Testing logN first keeps the shift
        // small, so the product stays below 2^47 and cannot overflow.
        if (logN < 10 || logN > 24 || h.R == 0 || h.P == 0 || (quint64(128) << logN) * h.R * h.P > ScryptMaxMemory)
            return h;
        h.N = quint64(1) << logN;
        h.Content = AHeader.at(9) == 1;
        h.Salt = AHeader.mid(16, 16);
        h.NoncePrefix = AHeader.mid(32, 8);
        h.PlainSize = qFromLittleEndian<quint64>(AHeader.constData() + 40);
        h.Valid = true;
        return h;
    }
    // Builds the header for a new sealed file. The salt and the nonce prefix are fresh at each
    // call, so sealing the same file twice under one password gives different keys and different
    // bytes.
    static QByteArray Make(quint64 APlainSize, bool AContent)
    {
        QByteArray header(SealHeaderSize, '\0');
        header[0] = char(ModeMasks[SealedMode] ^ 1);
        header.replace(1, 4, SealMagic);
        header[5] = ScryptKind;
        header[6] = char(ScryptLogN);
        header[7] = char(ScryptR);
        header[8] = char(ScryptP);
        header[9] = AContent ? 1 : 0;
        qToLittleEndian<quint32>(SealPartSize, header.data() + 12);
        // One draw of 24 bytes fills two neighbouring fields, the 16 of the salt at offset 16 and
        // the 8 of the nonce prefix at 32.
        if (RAND_bytes(reinterpret_cast<unsigned char*>(header.data() + 16), 24) != 1)
            throw EInOutError(QStringLiteral("The system gives no random bytes to encipher a file"));
        qToLittleEndian<quint64>(APlainSize, header.data() + 40);
        // Must stay the last change: a byte altered among the first 48 after this would make Read
        // refuse the header.
        header.replace(48, 16, Checksum(header));
        return header;
    }
    // The number of sealed parts and the size of the whole sealed file.
    quint64 Parts() const
    {
        // Rounds up to whole parts: 150000 plain bytes make (150000 + 65535) / 65536 = 3. Without
        // content sealing one part at most is sealed, and an empty file has none.
        const quint64 all = (PlainSize + SealPartSize - 1) / SealPartSize;
        return Content ? all : std::min<quint64>(all, 1);
    }
    // The 80 leading bytes, the data at its plain size and 16 bytes for each sealed part. For
    // 150000 bytes that is 80 + 150000 + 48 = 150128 with the content sealed and 150096 without.
    // UnsealFile compares this with the real size to notice a file cut short or grown.
    quint64 FileSize() const { return SealBodyOffset + PlainSize + Parts() * SealTagSize; }
};

// The key of a sealed header: scrypt over the password's UTF-8 bytes. The last few are kept for this process, so
// the open route's password test and the deciphering after it derive once.
QByteArray SealKey(const QString& APassword, const TSealHeader& AHeader)
{
    struct TDerived {
        QByteArray Salt;
        quint64 N, R, P;
        QString Password;
        QByteArray Key;
    };
    static QMutex mutex;
    static std::vector<TDerived> derived;
    // Held through the derivation too, so a second thread asking for the same key waits and finds
    // it in the list instead of spending the time and memory again.
    const QMutexLocker lock(&mutex);
    // The salt, the three costs and the password are everything the key is derived from, so an
    // entry that matches in all of them holds the right key. A new salt misses the cache by
    // itself, and nothing needs to be invalidated when a file is sealed again.
    for (const TDerived& d : derived)
        if (d.Salt == AHeader.Salt && d.N == AHeader.N && d.R == AHeader.R && d.P == AHeader.P &&
            d.Password == APassword)
            return d.Key;
    const QByteArray password = APassword.toUtf8();
    QByteArray key(32, '\0');
    // The memory limit passed here lies 1 MiB above the bound that Read enforces, because OpenSSL
    // counts its working buffers along with the main table. Without the margin a header exactly at
    // the bound would pass Read and fail here.
    if (EVP_PBE_scrypt(password.constData(), size_t(password.size()),
                       reinterpret_cast<const unsigned char*>(AHeader.Salt.constData()), size_t(AHeader.Salt.size()),
                       AHeader.N, AHeader.R, AHeader.P, ScryptMaxMemory + (quint64(1) << 20),
                       reinterpret_cast<unsigned char*>(key.data()), size_t(key.size())) != 1)
        throw EInOutError(QStringLiteral("The key of the file cannot be derived"));
    // At most four keys are kept; the one derived first goes, even if it was used a moment ago.
    if (derived.size() >= 4)
        derived.erase(derived.begin());
    derived.push_back({AHeader.Salt, AHeader.N, AHeader.R, AHeader.P, APassword, key});
    return key;
}

// AES-256-GCM over the parts of one sealed file: the nonce is the header's prefix and the part's number, the
// header is every part's associated data. Part 0 seals nothing: its tag proves the key.
class TSealCipher {
public:
    // The context gets its cipher and direction once; the key and the nonce follow for each part
    // in Run. An instance therefore either seals or opens, and it can take the parts in any order.
    // AHeader may be longer than the header, as in OpenSealHeader, because only its first 64 bytes
    // are kept.
    TSealCipher(const QByteArray& AKey, const QByteArray& AHeader, bool AEncrypt)
        : FKey(AKey), FHeader(AHeader.left(SealHeaderSize)), FEncrypt(AEncrypt), FContext(EVP_CIPHER_CTX_new())
    {
        if (!FContext || EVP_CipherInit_ex(FContext, EVP_aes_256_gcm(), nullptr, nullptr, nullptr, AEncrypt) != 1)
            throw EInOutError(QStringLiteral("The file cipher cannot start"));
    }
    ~TSealCipher() { EVP_CIPHER_CTX_free(FContext); }
    // The instance owns the OpenSSL context and frees it; a copy would free it a second time.
    TSealCipher(const TSealCipher&) = delete;
    TSealCipher& operator=(const TSealCipher&) = delete;

    // The cipher text of the part and its tag.
    QByteArray Seal(quint32 APart, const char* APlain, qsizetype ASize)
    {
        QByteArray box(ASize + SealTagSize, Qt::Uninitialized);
        Run(APart, APlain, ASize, box.data());
        // The tag exists only after Run has finished the part, so it is fetched last. GCM keeps
        // the length, hence the tag starts right behind ASize bytes of cipher text.
        if (EVP_CIPHER_CTX_ctrl(FContext, EVP_CTRL_GCM_GET_TAG, SealTagSize, box.data() + ASize) != 1)
            throw EInOutError(QStringLiteral("The file cipher failed"));
        return box;
    }
    // False when the box was not sealed so (a wrong key, damage); APlain holds the deciphered bytes all the same.
    bool Open(quint32 APart, const char* ABox, qsizetype ASize, QByteArray& APlain)
    {
        const qsizetype size = std::max<qsizetype>(ASize - SealTagSize, 0);
        APlain.resize(size);
        QByteArray tag(ABox + size, ASize - size);
        // A box shorter than a tag leaves fewer than 16 bytes here; the padding gives OpenSSL the
        // full 16 it reads. The test of ASize in the return makes such a box fail in any case.
        tag.resize(SealTagSize, '\0');
        return Run(APart, ABox, size, APlain.data(), &tag) && ASize >= SealTagSize;
    }

private:
    // Runs one part through the cipher in the order GCM demands: key and nonce, associated data,
    // the part's bytes, the expected tag when opening, and the final step. Opening answers whether
    // the tag matched; when sealing, any failure raises.
    bool Run(quint32 APart, const char* AIn, qsizetype ASize, char* AOut, QByteArray* ATag = nullptr)
    {
        unsigned char nonce[12];
        std::memcpy(nonce, FHeader.constData() + 32, 8);
        // The 12 nonce bytes are the 8 of the prefix and the part's number in big-endian order.
        // Each part thus has a nonce of its own under the key, and a part moved to another place
        // no longer opens. The byte order belongs to the file format.
        qToBigEndian<quint32>(APart, nonce + 8);
        int n = 0;
        const auto* in = reinterpret_cast<const unsigned char*>(AIn);
        auto* out = reinterpret_cast<unsigned char*>(AOut);
        // The null cipher argument keeps the one chosen in the constructor. The update without an
        // output buffer feeds the header in as associated data, so a part does not open under a
        // header that differs in any byte.
        if (EVP_CipherInit_ex(FContext, nullptr, nullptr, reinterpret_cast<const unsigned char*>(FKey.constData()),
                              nonce, FEncrypt) != 1 ||
            EVP_CipherUpdate(FContext, nullptr, &n, reinterpret_cast<const unsigned char*>(FHeader.constData()),
                             SealHeaderSize) != 1 ||
            (ASize > 0 && EVP_CipherUpdate(FContext, out, &n, in, int(ASize)) != 1))
            throw EInOutError(QStringLiteral("The file cipher failed"));
        if (ATag && EVP_CIPHER_CTX_ctrl(FContext, EVP_CTRL_GCM_SET_TAG, SealTagSize, ATag->data()) != 1)
            throw EInOutError(QStringLiteral("The file cipher failed"));
        // When opening, this step compares the tags, so false is an ordinary answer there; Open
        // passes it on and its caller decides what follows.
        const bool done = EVP_CipherFinal_ex(FContext, out + ASize, &n) == 1;
        if (!done && FEncrypt)
            throw EInOutError(QStringLiteral("The file cipher failed"));
        return done;
    }

    QByteArray FKey;
    QByteArray FHeader;
    bool FEncrypt;
    EVP_CIPHER_CTX* FContext;
};

[[noreturn]] void RaiseDamaged(const QString& AFile)
{
    throw EKdDBFileDamaged(TKdRSStore::Sole().Fmt(QStringLiteral("EncipheredFileDamagedFmt"), {AFile}));
}

// The header of a sealed file and whether the password opens it: raises EKdDBFileDamaged for a header that does
// not read, EqxDBInvalidPassword for a wrong password.
TSealHeader OpenSealHeader(QFile& AIn, const QString& APassword, QByteArray& AKey)
{
    const QByteArray head = ReadAt(AIn, 0, SealBodyOffset);
    const TSealHeader header = TSealHeader::Read(head);
    if (head.size() < SealBodyOffset || !header.Valid)
        RaiseDamaged(AIn.fileName());
    // Seal writes no sealed file for an empty password, so it is refused here without spending a
    // derivation on it.
    if (APassword.isEmpty())
        throw EqxDBInvalidPassword(TqxRSStore::Sole().Get(QStringLiteral("InvalidPassword")));
    AKey = SealKey(APassword, header);
    QByteArray nothing;
    // Opens the empty part 0, which takes nothing but its 16-byte tag: the password is proved
    // before any of the content is read. AKey is then ready for the parts that follow.
    if (!TSealCipher(AKey, head, false).Open(0, head.constData() + SealHeaderSize, SealTagSize, nothing))
        throw EqxDBInvalidPassword(TqxRSStore::Sole().Get(QStringLiteral("InvalidPassword")));
    return header;
}

// Writes the header, the tag of part 0 and then the parts, numbered from 1. With AContent every
// part is sealed, otherwise only the first 65536 bytes and the rest is copied. A file of 150000
// bytes makes parts of 65536, 65536 and 18928 bytes. Parts and UnsealFile follow the same rule and
// must change together with this.
void SealFile(const QString& AFile, const QString& APassword, bool AContent)
{
    WriteBeside(AFile, [&](QFile& AIn, const TWrite& AWrite) {
        const QByteArray header = TSealHeader::Make(quint64(AIn.size()), AContent);
        // The fresh header is read back so that the key is derived from the same salt and costs
        // that a later reader will find in the file.
        TSealCipher cipher(SealKey(APassword, TSealHeader::Read(header)), header, true);
        AWrite(header.constData(), header.size());
        AWrite(cipher.Seal(0, nullptr, 0).constData(), SealTagSize);
        QByteArray part(SealPartSize, Qt::Uninitialized);
        AIn.seek(0);
        for (quint32 number = 1; !AIn.atEnd(); ++number) {
            const qint64 n = AIn.read(part.data(), part.size());
            if (n <= 0)
                throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2").arg(AFile, AIn.errorString()));
            if (number == 1 || AContent) {
                const QByteArray box = cipher.Seal(number, part.constData(), n);
                AWrite(box.constData(), box.size());
            } else {
                AWrite(part.constData(), n);
            }
        }
    });
}

// Deciphers a sealed file in place; answers the number of damaged parts, which only ATolerate lets through
// (deciphered as they are, their damage stays; a part cut off is zeros), else the file stays as it was.
int UnsealFile(const QString& AFile, const QString& APassword, bool ATolerate)
{
    int damaged = 0;
    WriteBeside(AFile, [&](QFile& AIn, const TWrite& AWrite) {
        QByteArray key;
        const TSealHeader header = OpenSealHeader(AIn, APassword, key);
        // A wrong size is refused before the parts are read; a tolerant run goes on and lets the
        // single parts show where the damage lies.
        if (quint64(AIn.size()) != header.FileSize() && !ATolerate)
            RaiseDamaged(AFile);
        TSealCipher cipher(key, ReadAt(AIn, 0, SealHeaderSize), false);
        AIn.seek(SealBodyOffset);
        QByteArray box(SealPartSize + SealTagSize, Qt::Uninitialized);
        QByteArray plain;
        quint64 left = header.PlainSize;
        // The loop is led by the plain size from the header, not by the end of the file, so the
        // result has its full length even when the sealed file was cut short.
        for (quint32 number = 1; left > 0; ++number) {
            const qint64 size = qint64(std::min<quint64>(left, SealPartSize));
            const bool sealed = number <= header.Parts();
            // A read error gives -1 and is taken as 0 bytes. A sealed part then fails its tag test
            // like any other damaged one.
            const qint64 n = std::max<qint64>(AIn.read(box.data(), size + (sealed ? SealTagSize : 0)), 0);
            if (!sealed) {
                // These parts carry no tag that could be tested, so their bytes are taken as read
                // and do not enter the count of damaged parts.
                plain = box.left(n);
            } else if (!cipher.Open(number, box.constData(), n, plain)) {
                if (!ATolerate)
                    RaiseDamaged(AFile);
                ++damaged;
            }
            // Fills a short part up with zeros, so that everything behind it keeps its offset;
            // database pages are found by their position.
            plain.resize(size, '\0');
            AWrite(plain.constData(), size);
            left -= quint64(size);
        }
    });
    return damaged;
}

}  // namespace

// --- content cipher

namespace TKdDBFileContentCipher {

// The larger the file, the cheaper the scramble per byte: strong below 10 MiB, medium below 20
// MiB, weak below 30 MiB, so 12 MiB gives medium and 25 MiB weak. From 30 MiB on the legacy
// writers scramble no content and the answer is strong again. The repairer calls this to learn
// which kind a file of a given size was written with, so the limits must stay.
TFileContentEncryptionKind KindBySize(qint64 ASize)
{
    if (ASize < 10485760 || ASize >= NoContentFromSize)
        return TKind::fcekStrong;
    return ASize < 20971520 ? TKind::fcekMedium : TKind::fcekWeak;
}

void Scramble(char* AData, qsizetype ASize, qint64 APos, std::uint8_t ASeed, TFileContentEncryptionKind AKind)
{
    Transform(AData, ASize, APos, ASeed, AKind, true);
}

void Unscramble(char* AData, qsizetype ASize, qint64 APos, std::uint8_t ASeed, TFileContentEncryptionKind AKind)
{
    Transform(AData, ASize, APos, ASeed, AKind, false);
}

// Guesses the seed by trying each one of the table and counting zero bytes, since database pages
// hold many of them and a scrambled page few. A seed must give strictly more zeros than the buffer
// has as it stands, so 0 means that the buffer looks plain; on a tie the earlier seed wins. The
// buffer has to start a multiple of four bytes into the content, because the trial counts
// positions from 0.
std::uint8_t SearchSeed(const QByteArray& ABuffer, TFileContentEncryptionKind AKind)
{
    auto zeros = [](const QByteArray& ABytes) { return std::count(ABytes.begin(), ABytes.end(), '\0'); };
    auto best = zeros(ABuffer);
    std::uint8_t found = 0;
    for (const std::uint8_t seed : SeedTable) {
        QByteArray copy = ABuffer;
        Unscramble(copy.data(), copy.size(), 0, seed, AKind);
        if (const auto count = zeros(copy); count > best) {
            best = count;
            found = seed;
        }
    }
    return found;
}

// Draws from the table and not from all byte values, because SearchSeed and the search for a
// trailer's seed try the table's entries alone.
std::uint8_t RandomSeed() { return SeedTable[QRandomGenerator::global()->bounded(int(SeedTable.size()))]; }

}  // namespace TKdDBFileContentCipher

// --- the layout-1 trailer record

QString TEncryptedKdDBFileExtInfo::PasswordDigest(const QString& APassword)
{
    return SHA1DigestHex(APassword + DigestSuffix);
}

// The saved 16 bytes of a real Jet file hold "Standard Jet" from offset 4. This is also how
// Decrypt tells that it used the right seed; a fresh record is not valid.
bool TEncryptedKdDBFileExtInfo::IsValid() const { return FAccessFileHeader16Bytes.mid(4, 12) == JetMark; }

void TEncryptedKdDBFileExtInfo::SetPassword(const QString& APassword) { FPassword = PasswordDigest(APassword); }

// The digest alone would accept any text, but the file's block is enciphered with the ANSI form of
// the password, so a password that cannot be encoded is refused first.
bool TEncryptedKdDBFileExtInfo::IsValidPassword(const QString& APassword) const
{
    return TAnsiCodePage::CanEncode(APassword) && FPassword == PasswordDigest(APassword);
}

// Packs the record at fixed offsets: the saved header at 4, the digest at 20, the content seed at
// 84 and the kind at 88. Its hex text is encoded with the trailer seed and with seed + 1, then
// padded to the trailer's size and encoded as bytes with seed + 2. Decrypt undoes these steps
// backwards, so offsets and order must agree in both.
QByteArray TEncryptedKdDBFileExtInfo::Encrypt() const
{
    QByteArray record(RecordSize, '\0');
    record[0] = 1;
    std::memcpy(record.data() + 4, FAccessFileHeader16Bytes.leftJustified(16, '\0').constData(), 16);
    const QByteArray digest = TAnsiCodePage::FromUnicode(FPassword).left(64);
    std::memcpy(record.data() + 20, digest.constData(), size_t(digest.size()));
    record[84] = char(FFileContentSeed);
    record[88] = char(FFileContentEncryptionKind);
    const QString hex = TStrUtils::BytesToHexStr(record.constData(), RecordSize);
    const QString text = TqxEncryption::Encode(TqxEncryption::Encode(hex, FFileExtInfoSeed), FFileExtInfoSeed + 1);
    QByteArray buffer = text.toLatin1().leftJustified(TrailerSize, '\0', true);
    TqxEncryption::Encode(buffer.data(), TrailerSize, FFileExtInfoSeed + 2);
    return buffer;
}

bool TEncryptedKdDBFileExtInfo::Decrypt(const QByteArray& ABuffer, std::uint8_t AFileExtInfoSeed)
{
    *this = TEncryptedKdDBFileExtInfo();
    // The record was reset just before, so every failure below leaves an empty, invalid record and
    // nothing from an earlier call.
    if (ABuffer.size() != TrailerSize)
        return false;
    QByteArray buffer = ABuffer;
    TqxEncryption::Decode(buffer.data(), TrailerSize, AFileExtInfoSeed + 2);
    // Zeros pad the text to the trailer's size, so the text ends at the first one, or fills the
    // whole buffer when there is none.
    const qsizetype zero = buffer.indexOf('\0');
    const QString text = QString::fromLatin1(zero < 0 ? buffer : buffer.left(zero));
    const QString hex = TqxEncryption::Decode(TqxEncryption::Decode(text, AFileExtInfoSeed + 1), AFileExtInfoSeed);
    QByteArray record(RecordSize, '\0');
    int size = RecordSize;
    if (hex.size() != 2 * RecordSize || !TStrUtils::HexStrToBytes(hex, record.data(), size) || size != RecordSize)
        return false;
    FAccessFileHeader16Bytes = record.mid(4, 16);
    FPassword = TAnsiCodePage::ToUnicode(record.mid(20, 64).split('\0').first());
    FFileContentSeed = std::uint8_t(record.at(84));
    // A stored number above 2 is read as 2, so a damaged byte cannot become a larger kind.
    FFileContentEncryptionKind = TKind(std::min<int>(std::uint8_t(record.at(88)), 2));
    FFileExtInfoSeed = AFileExtInfoSeed;
    // A wrong seed may still yield text of the right length, so the mark in the saved header has
    // the last word.
    if (!IsValid()) {
        *this = TEncryptedKdDBFileExtInfo();
        return false;
    }
    return true;
}

// Reads the trailer from the end of the file with the seed kept in byte 15 of the head. When that
// byte no longer fits, the seeds of the table are tried, so the trailer can be found even after
// the head was overwritten; the repairer depends on this.
bool TEncryptedKdDBFileExtInfo::Decrypt(QFile& AFile)
{
    if (AFile.size() < HeadSize + TrailerSize)
        return false;
    const QByteArray head = ReadAt(AFile, 0, 16);
    const QByteArray trailer = ReadAt(AFile, AFile.size() - TrailerSize, TrailerSize);
    if (head.size() != 16 || trailer.size() != TrailerSize)
        return false;
    const std::uint8_t stored = std::uint8_t(head.at(15));
    if (Decrypt(trailer, stored))
        return true;
    for (const std::uint8_t seed : TKdDBFileContentCipher::SeedTable)
        if (seed != stored && Decrypt(trailer, seed))
            return true;
    return false;
}

// --- layout 1

namespace TKdDBFileEncryption {

bool IsEncryptedFile(const QString& AFile) { return HasMarker1(ReadHead(AFile, 16)); }

// The digest in the trailer decides. If the trailer does not read, the file is judged by layout
// 2's test, which works here as well because both layouts encipher the same 1024 bytes at offset
// 16 with the password.
bool IsValidPassword(const QString& AFile, const QString& APassword)
{
    QFile file(AFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    TEncryptedKdDBFileExtInfo info;
    if (info.Decrypt(file))
        return info.IsValidPassword(APassword);
    file.close();
    return TKdDBFileEncryption2::IsValidPassword(AFile, APassword);
}

void Encrypt(const QString& AFile, const QString& APassword, bool AEncryptFileContent)
{
    const qint64 size = SizeOf(AFile);
    const QByteArray head = ReadHead(AFile, 16);
    // A file too small for the head, or one with the marker, is left alone without an error.
    // Enciphering it again would save the marker in the trailer in place of the original 16 bytes.
    if (size < HeadSize || HasMarker1(head))
        return;
    TEncryptedKdDBFileExtInfo info;
    std::uint8_t seed;
    TKind kind;
    ChooseContentSeed(size, AEncryptFileContent, seed, kind);
    // The marker will overwrite these 16 bytes, and the trailer is the place Decrypt restores them
    // from.
    info.SetAccessFileHeader16Bytes(head);
    info.SetPassword(APassword);
    info.SetFileContentSeed(seed);
    info.SetFileContentEncryptionKind(kind);
    info.SetFileExtInfoSeed(TKdDBFileContentCipher::RandomSeed());
    TRewrite rewrite;
    rewrite.HeadSize = HeadSize;
    rewrite.Head = [&](QByteArray& AHead) {
        AESBlocks(AHead, BlockOffset, AESBlockSize, APassword, true);
        // 2 + 13 + 1 = 16 bytes, so the head keeps its length. The last one is the seed with which
        // the trailer is encoded.
        AHead.replace(0, 16, QByteArray(1, MarkerLead0) + MarkerLead1 + Marker1 + char(info.FileExtInfoSeed()));
    };
    rewrite.Content = [seed, kind](char* AData, qsizetype ASize, qint64 APos) {
        TKdDBFileContentCipher::Scramble(AData, ASize, APos, seed, kind);
    };
    // Packs the record as it stands now, so the setters above must all have run.
    rewrite.Append = info.Encrypt();
    RewriteSafely(AFile, rewrite);
}

void Decrypt(const QString& AFile, const QString& APassword)
{
    TEncryptedKdDBFileExtInfo info;
    {
        QFile file(AFile);
        // Whatever is not a layout-1 file with a readable trailer is left untouched. The braces
        // close the file before RewriteSafely asks for it exclusively.
        if (!file.open(QIODevice::ReadOnly) || file.size() < HeadSize || !HasMarker1(ReadAt(file, 0, 16)) ||
            !info.Decrypt(file))
            return;
    }
    TRewrite rewrite;
    rewrite.HeadSize = HeadSize;
    rewrite.Head = [&](QByteArray& AHead) {
        AHead.replace(0, 16, info.GetAccessFileHeader16Bytes());
        DecipherBlock(AHead, APassword);
    };
    const std::uint8_t seed = info.FileContentSeed();
    const TKind kind = info.FileContentEncryptionKind();
    rewrite.Content = [seed, kind](char* AData, qsizetype ASize, qint64 APos) {
        TKdDBFileContentCipher::Unscramble(AData, ASize, APos, seed, kind);
    };
    // Encrypt scrambled the content before it added the trailer, so the trailer is cut off before
    // unscrambling and does not appear in the restored file.
    rewrite.CutTail = TEncryptedKdDBFileExtInfo::TrailerSize;
    RewriteSafely(AFile, rewrite);
}

}  // namespace TKdDBFileEncryption

// --- layout 2

namespace TKdDBFileEncryption2 {

bool IsEncryptedFile(const QString& AFile) { return HasMarker2(ReadHead(AFile, 16)); }

bool IsValidPassword(const QString& AFile, const QString& APassword)
{
    const QByteArray head = ReadHead(AFile, HeadSize);
    if (head.size() < HeadSize)
        return false;
    // A block that is already plain cannot test a password, so only the empty one passes. This is
    // the path a plain Access file takes as well, coming from layout 1's test.
    if (head.mid(BlockOffset, 3) == PlainJetBlockStart)
        return APassword.isEmpty();
    return TAnsiCodePage::CanEncode(APassword) && BlockPlainWith(head, APassword);
}

void Encrypt(const QString& AFile, const QString& APassword, bool AEncryptFileContent)
{
    const qint64 size = SizeOf(AFile);
    const QByteArray head = ReadHead(AFile, 4 + JetSignature.size());
    // Demands the whole Jet signature, so that Decrypt can restore the replaced bytes from a
    // constant; this layout has no trailer to keep them in.
    if (size < HeadSize || head.mid(4, JetSignature.size()) != JetSignature || HasMarker2(head))
        return;
    std::uint8_t seed;
    TKind kind;
    ChooseContentSeed(size, AEncryptFileContent, seed, kind);
    TRewrite rewrite;
    rewrite.HeadSize = HeadSize;
    rewrite.Head = [&](QByteArray& AHead) {
        // 2 + 7 + 3 = 12 bytes in place of "Standard Jet", with the seed landing at offset 14 and
        // the kind at 15, where Decrypt looks for them. The first 4 bytes and the size of the file
        // stay as they were.
        AHead.replace(4, 12, QByteArray(1, MarkerLead0) + MarkerLead1 + Marker2 + char(1) + char(seed) + char(kind));
        AESBlocks(AHead, BlockOffset, AESBlockSize, APassword, true);
    };
    rewrite.Content = [seed, kind](char* AData, qsizetype ASize, qint64 APos) {
        TKdDBFileContentCipher::Scramble(AData, ASize, APos, seed, kind);
    };
    RewriteSafely(AFile, rewrite);
}

void Decrypt(const QString& AFile, const QString& APassword)
{
    const QByteArray head = ReadHead(AFile, 16);
    if (SizeOf(AFile) < HeadSize || !HasMarker2(head))
        return;
    // Taken from the head read above, because the rewriting puts the Jet mark over these two
    // bytes.
    const std::uint8_t seed = std::uint8_t(head.at(14));
    const TKind kind = TKind(std::min<int>(std::uint8_t(head.at(15)), 2));
    TRewrite rewrite;
    rewrite.HeadSize = HeadSize;
    rewrite.Head = [&](QByteArray& AHead) {
        DecipherBlock(AHead, APassword);
        AHead.replace(4, 12, JetMark);
    };
    rewrite.Content = [seed, kind](char* AData, qsizetype ASize, qint64 APos) {
        TKdDBFileContentCipher::Unscramble(AData, ASize, APos, seed, kind);
    };
    RewriteSafely(AFile, rewrite);
}

}  // namespace TKdDBFileEncryption2

// --- layout 3

namespace TKdDBFileEncryption3 {

QString DefaultKeyText() { return QStringLiteral("TarvinFbCiph3"); }
QString KeyText() { return KeyTextSetting(); }
void SetKeyText(const QString& AKeyText) { KeyTextSetting() = AKeyText; }

bool IsPlainFirebirdFile(const QString& AFile)
{
    QFile file(AFile);
    return file.open(QIODevice::ReadOnly) && IsPlainFirebird(file);
}

bool IsEncryptedFile(const QString& AFile)
{
    const QByteArray head = ReadHead(AFile, 1);
    return head.size() == 1 && Layout3Mode(head.at(0)) >= 0;
}

// Modes 1 and 3 scramble what lies behind their two enciphered blocks, modes 0 and 2 leave it
// plain. A sealed file says so in its header, and one whose header does not read answers false.
bool IsContentEncrypted(const QString& AFile)
{
    const QByteArray head = ReadHead(AFile, SealHeaderSize);
    const int mode = head.isEmpty() ? -1 : Layout3Mode(head.at(0));
    if (mode == SealedMode)
        return TSealHeader::Read(head).Content;
    return mode == 1 || mode == 3;
}

bool IsSealed(const QString& AFile)
{
    const QByteArray head = ReadHead(AFile, 1);
    return head.size() == 1 && Layout3Mode(head.at(0)) == SealedMode;
}

// Answers false only when the password is shown to be wrong. Modes 2 and 3 are enciphered with the
// key text, so a password has no part in them and any is accepted; a file too short to test is
// accepted too.
bool IsValidPassword(const QString& AFile, const QString& APassword)
{
    QFile file(AFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = ReadAt(file, 0, HeadSize);
    if (!head.isEmpty() && Layout3Mode(head.at(0)) == SealedMode) {
        try {
            QByteArray key;
            OpenSealHeader(file, APassword, key);
            return true;
        } catch (const EKdDBFileDamaged&) {
            // No password is wrong for a header that does not read: the deciphering tells of the damage.
            return true;
        } catch (const EqxDBInvalidPassword&) {
            return false;
        }
    }
    if (head.size() < HeadSize)
        return true;
    const int mode = Layout3Mode(head.at(0));
    if (mode != 0 && mode != 1)
        return true;
    if (!TAnsiCodePage::CanEncode(APassword))
        return false;
    // Bytes 16 to 1023, which is 1024 less the 16 masked ones. The page size stands at their
    // start, and it is needed to find the second enciphered block.
    QByteArray first = head.mid(BlockOffset, 1008);
    AESBlocks(first, 0, first.size(), APassword, false);
    const qint64 pageSize = std::uint8_t(first.at(0)) | (std::uint8_t(first.at(1)) << 8);
    // Of the 65536 values that a wrong password can produce here, 63 pass this test, so the type
    // of the second page is looked at as well.
    if (pageSize == 0 || pageSize % 1024 != 0)
        return false;
    QByteArray second = ReadAt(file, pageSize, AESBlockSize);
    if (second.size() != AESBlockSize)
        return false;
    AESBlocks(second, 0, AESBlockSize, APassword, false);
    return second.at(0) == 2;
}

void Encrypt(const QString& AFile, const QString& /*APassword*/, bool AEncryptFileContent)
{
    {
        QFile file(AFile);
        OpenOrThrow(file, QIODevice::ReadOnly);
        // The key-text modes need the whole second block.
        if (file.size() < ContentOffset3 || !IsPlainFirebird(file))
            return;
    }
    // The password is not used: both modes encipher with the key text, and they differ in whether
    // the content is scrambled.
    const int mode = AEncryptFileContent ? 3 : 2;
    const QString key = KeyText();
    TRewrite rewrite;
    rewrite.HeadSize = ContentOffset3;
    // XORs bytes 0 to 15 with the mask and enciphers 16 to 1023 and 4096 to 5119. Bytes 1024 to
    // 4095 belong to the head but stay as they are.
    rewrite.Head = [mode, &key](QByteArray& AHead) {
        for (int i = 0; i < 16; ++i)
            AHead[i] = char(AHead.at(i) ^ ModeMasks[mode]);
        AESBlocks(AHead, BlockOffset, 1008, key, true);
        AESBlocks(AHead, SecondBlockOffset, AESBlockSize, key, true);
    };
    if (AEncryptFileContent)
        rewrite.Content = [](char* AData, qsizetype ASize, qint64 APos) {
            TKdDBFileContentCipher::Scramble(AData, ASize, APos, ContentSeed3, TKind::fcekStrong);
        };
    RewriteSafely(AFile, rewrite);
}

void Seal(const QString& AFile, const QString& APassword, bool AEncryptFileContent)
{
    // With no password there is nothing to derive a key from, so the file gets a key-text mode.
    if (APassword.isEmpty()) {
        Encrypt(AFile, APassword, AEncryptFileContent);
        return;
    }
    {
        QFile file(AFile);
        OpenOrThrow(file, QIODevice::ReadOnly);
        // A file that is already enciphered starts with a marker instead of 1 and therefore stops
        // here, so sealing twice does nothing.
        if (file.size() < ContentOffset3 || !IsPlainFirebird(file))
            return;
    }
    SealFile(AFile, APassword, AEncryptFileContent);
}

int DecryptDamaged(const QString& AFile, const QString& APassword)
{
    // Modes 0 to 3 have no tags, so damage in them cannot be counted and the answer is 0.
    if (!IsSealed(AFile)) {
        Decrypt(AFile, APassword);
        return 0;
    }
    return UnsealFile(AFile, APassword, true);
}

void Decrypt(const QString& AFile, const QString& APassword)
{
    QByteArray first;
    {
        QFile file(AFile);
        OpenOrThrow(file, QIODevice::ReadOnly);
        first = ReadAt(file, 0, HeadSize);
    }
    // Comes before the test of the size, so a sealed file cut down to a few bytes is reported as
    // damaged instead of being passed over in silence.
    if (!first.isEmpty() && Layout3Mode(first.at(0)) == SealedMode) {
        UnsealFile(AFile, APassword, false);
        return;
    }
    if (first.size() < HeadSize)
        return;
    const int mode = Layout3Mode(first.at(0));
    if (mode < 0)
        return;
    const bool keyText = mode >= 2;
    const QString key = keyText ? KeyText() : APassword;
    qint64 second = SecondBlockOffset;
    // In the password modes the second block starts at the second page, and the page size is
    // itself enciphered. The copy in first is deciphered to learn it; Head deciphers the real
    // bytes later. With pages of 8192 bytes the head ends at 8192 + 1024 = 9216, in the key-text
    // modes at 5120.
    if (!keyText) {
        AESBlocks(first, BlockOffset, 1008, key, false);
        second = std::uint8_t(first.at(16)) | (std::uint8_t(first.at(17)) << 8);
        if (second == 0 || second % 1024 != 0)
            throw EInOutError(QStringLiteral("The password does not decipher file \"%1\"").arg(AFile));
    }
    // Byte 0 lies outside the enciphered range, so it still holds the marker even after the step
    // above, and marker ^ 1 is the mask: 0x5B ^ 1 = 0x5A.
    const std::uint8_t mask = std::uint8_t(first.at(0)) ^ 1;
    TRewrite rewrite;
    rewrite.HeadSize = second + AESBlockSize;
    rewrite.Head = [&key, mask, second](QByteArray& AHead) {
        // RewriteSafely passes a shorter head when the file ends early; deciphering the second
        // block would then reach past the buffer.
        if (AHead.size() < second + AESBlockSize)
            throw EInOutError(QStringLiteral("The enciphered file is cut short"));
        AESBlocks(AHead, BlockOffset, 1008, key, false);
        AESBlocks(AHead, second, AESBlockSize, key, false);
        for (int i = 0; i < 16; ++i)
            AHead[i] = char(AHead.at(i) ^ mask);
    };
    // In the two other modes Content stays empty and the rest of the file is copied as it is.
    if (mode == 1 || mode == 3) {
        const std::uint8_t seed = mode == 3 ? ContentSeed3 : ContentSeed1;
        rewrite.Content = [seed](char* AData, qsizetype ASize, qint64 APos) {
            TKdDBFileContentCipher::Unscramble(AData, ASize, APos, seed, TKind::fcekStrong);
        };
    }
    RewriteSafely(AFile, rewrite);
}

}  // namespace TKdDBFileEncryption3

// --- facade and classification

namespace TKdDBFileEncryptionFacade {

// Whatever layout a file had before, it is written in layout 3 from here on; the writers of
// layouts 1 and 2 are not reached this way.
void Encrypt(const QString& AFile, const QString& APassword, bool AEncryptFileContent)
{
    TKdDBFileEncryption3::Seal(AFile, APassword, AEncryptFileContent);
}

// A file that is not enciphered, needs repair or does not fit the password is left unchanged
// without an error, so a caller that must know the outcome has to examine the file again.
void Decrypt(const QString& AFile, const QString& APassword)
{
    TToBeOpenedKdDBFile file(AFile);
    if (file.IsEncryptedFile() && !file.RequireRepair() && file.IsValidPassword(APassword))
        file.Decrypt(APassword);
}

}  // namespace TKdDBFileEncryptionFacade

// Decides by the most telling bytes first: the one-byte marker of layout 3, the two page types of
// Firebird, the markers of layouts 2 and 1, and at last the traces of a Jet header. Repair is
// reported when head, block, trailer and content do not belong to the same state, as after a
// conversion that stopped half-way.
TEncryptedKdDBFileVersion TToBeOpenedKdDBFile::Classify(const QString& AFile, bool* ARequireRepair)
{
    bool repair = false;
    // Writes the answer on every way out, so the caller's flag is also reset to false by the early
    // returns.
    const auto setRepair = qScopeGuard([&] {
        if (ARequireRepair)
            *ARequireRepair = repair;
    });
    QFile file(AFile);
    if (!file.open(QIODevice::ReadOnly))
        return TVersion::ekdfvUnknown;
    const QByteArray head = ReadAt(file, 0, MinAccessSize);
    if (head.isEmpty())
        return TVersion::ekdfvUnknown;
    if (Layout3Mode(head.at(0)) >= 0)
        return TVersion::ekdfv3;
    if (IsPlainFirebird(file))
        return TVersion::ekdfvFirebird;
    if (HasMarker2(head)) {
        // The marker says enciphered while the block behind it is plain: the two were not written
        // together.
        repair = head.mid(BlockOffset, 3) == PlainJetBlockStart;
        return TVersion::ekdfv2;
    }
    if (HasMarker1(head)) {
        TEncryptedKdDBFileExtInfo info;
        repair = head.mid(BlockOffset, 3) == PlainJetBlockStart || !info.Decrypt(file);
        return TVersion::ekdfv1;
    }
    if (head.size() < MinAccessSize)
        return TVersion::ekdfvUnknown;
    if (head.mid(4, JetSignature.size()) == JetSignature) {
        // The header is that of a plain file, so a seed found in the 1024 bytes behind the head
        // means that the content is still scrambled.
        repair = TKdDBFileContentCipher::SearchSeed(head.mid(HeadSize, 1024), TKind::fcekStrong) != 0;
        return TVersion::ekdfvAccess;
    }
    // Half a signature: "Standard Jet" in front of a block that does not start plain, or a plain
    // block behind a spoiled mark.
    if (head.mid(4, 12) == JetMark || head.mid(BlockOffset, 3) == PlainJetBlockStart) {
        repair = true;
        return TVersion::ekdfvAccess;
    }
    return TVersion::ekdfvUnknown;
}

TToBeOpenedKdDBFile::TToBeOpenedKdDBFile(const QString& AFile) : FFile(AFile)
{
    // Opened here just for the exception; Classify answers "unknown" both for a file it cannot
    // open and for a format it does not know.
    QFile file(AFile);
    OpenOrThrow(file, QIODevice::ReadOnly);
    file.close();
    FVersion = Classify(AFile, &FRequireRepair);
}

bool TToBeOpenedKdDBFile::IsEncryptedFile() const
{
    return FVersion == TVersion::ekdfv1 || FVersion == TVersion::ekdfv2 || FVersion == TVersion::ekdfv3;
}

bool TToBeOpenedKdDBFile::IsLegacyAccessFile() const
{
    return FVersion == TVersion::ekdfvAccess || FVersion == TVersion::ekdfv1 || FVersion == TVersion::ekdfv2;
}

// A file needs a password when the empty one does not open it. The cast is needed because
// IsValidPassword is not const, though it changes no member here.
bool TToBeOpenedKdDBFile::RequirePassword() const
{
    return !const_cast<TToBeOpenedKdDBFile*>(this)->IsValidPassword(QString());
}

bool TToBeOpenedKdDBFile::IsValidPassword(const QString& APassword)
{
    switch (FVersion) {
    case TVersion::ekdfv3: return TKdDBFileEncryption3::IsValidPassword(FFile, APassword);
    case TVersion::ekdfv2: return TKdDBFileEncryption2::IsValidPassword(FFile, APassword);
    default: return TKdDBFileEncryption::IsValidPassword(FFile, APassword);
    }
}

void TToBeOpenedKdDBFile::Decrypt(const QString& APassword)
{
    switch (FVersion) {
    case TVersion::ekdfv3: TKdDBFileEncryption3::Decrypt(FFile, APassword); break;
    case TVersion::ekdfv2: TKdDBFileEncryption2::Decrypt(FFile, APassword); break;
    default: TKdDBFileEncryption::Decrypt(FFile, APassword); break;
    }
    // The file on disk is a different one now, so the remembered version and the repair flag are
    // taken anew; the next call would otherwise go to the wrong layout.
    FVersion = Classify(FFile, &FRequireRepair);
}

// --- repairer

TKdDBFileRepairer::TTestOpen& TKdDBFileRepairer::TestOpen()
{
    // Holds the function that tries to open a repaired copy. It has to be set before a repair,
    // since without it TryCandidate counts every copy as a failure.
    static TTestOpen testOpen;
    return testOpen;
}

TKdDBFileRepairer::TKdDBFileRepairer(const QString& AOriginalFile, const QString& APassword)
    : FOriginalFile(AOriginalFile), FPassword(APassword)
{
}

TFileRepairResult TKdDBFileRepairer::Repair(const QString& AFile, const QString& APassword)
{
    return TKdDBFileRepairer(AFile, APassword).Repair();
}

// Turns an exception of the file work into a logged failure, so callers have just the result to
// look at.
TFileRepairResult TKdDBFileRepairer::Repair()
{
    try {
        return Run();
    } catch (const Exception& e) {
        qCWarning(lcDataFile) << "Cannot repair" << FOriginalFile << ':' << e.Message();
        return TFileRepairResult::frrFailure;
    }
}

// Replaces the original only after the copy has opened. Other answers are passed on as they are,
// which lets Run tell a wrong password from a wrong guess.
TFileRepairResult TKdDBFileRepairer::TryCandidate(const QString& ACopy)
{
    const auto& testOpen = TestOpen();
    const TFileRepairResult opened = testOpen ? testOpen(ACopy, FPassword) : TFileRepairResult::frrFailure;
    if (opened != TFileRepairResult::frrSuccess)
        return opened;
    TFileUtils::CopyFileOver(ACopy, FOriginalFile);
    return TFileRepairResult::frrSuccess;
}

// Rebuilds a file whose content may be scrambled with one seed up to some chunk boundary and with
// another, or none, behind it. The head and the trailer are put in order on a temporary copy, the
// two seeds are guessed from the first and the last chunk, and each likely boundary is tried until
// a copy opens.
TFileRepairResult TKdDBFileRepairer::Run()
{
    using namespace TKdDBFileContentCipher;
    const QString t1 = TFileUtils::GetTempFileName();
    if (t1.isEmpty())
        return TFileRepairResult::frrFailure;
    const auto removeT1 = qScopeGuard([&t1] { QFile::remove(t1); });
    TFileUtils::CopyFileOver(FOriginalFile, t1);
    qint64 size = 0;
    std::uint8_t s1 = 0, s2 = 0;
    TKind kind;
    {
        QFile file(t1);
        OpenOrThrow(file, QIODevice::ReadWrite);
        QByteArray head = ReadAt(file, 0, HeadSize);
        if (head.size() < HeadSize)
            return TFileRepairResult::frrFailure;
        if (!BlockPlainWith(head, FPassword))
            return TFileRepairResult::frrInvalidPassword;
        DecipherBlock(head, FPassword);
        TEncryptedKdDBFileExtInfo info;
        // A trailer that reads is cut off here, so that it is neither unscrambled nor counted in
        // the size from which the kind is derived.
        if (info.Decrypt(file) && !file.resize(file.size() - TEncryptedKdDBFileExtInfo::TrailerSize))
            return TFileRepairResult::frrFailure;
        // The first 16 bytes of a plain Jet file: four fixed bytes and the 12 of "Standard Jet".
        // The block behind them was deciphered above and brings the " DB".
        head.replace(0, 16, QByteArray("\0\1\0\0", 4) + JetMark);
        if (!file.seek(0) || file.write(head) != head.size())
            return TFileRepairResult::frrFailure;
        size = file.size();
        kind = KindBySize(size);
        s1 = SearchSeed(ReadAt(file, HeadSize, ChunkSize), kind);
        // The last chunk is the remainder, or a full chunk when the content divides evenly; two
        // and a half chunks leave half a chunk. It starts on a chunk boundary, and the max keeps a
        // content smaller than a chunk from reaching back into the head.
        const qint64 rest = (size - HeadSize) % ChunkSize;
        const qint64 last = rest == 0 ? ChunkSize : rest;
        s2 = SearchSeed(ReadAt(file, std::max(HeadSize, size - last), last), kind);
    }
    // The same seed at both ends means one state throughout, so one pass is enough. If both are 0,
    // the content is left as it is and just the mended head is put to the test.
    if (s1 == s2) {
        UnscrambleInPlace(t1, HeadSize, size, s1, kind);
        return TryCandidate(t1);
    }
    const QString t2 = TFileUtils::GetTempFileName();
    if (t2.isEmpty())
        return TFileRepairResult::frrFailure;
    const auto removeT2 = qScopeGuard([&t2] { QFile::remove(t2); });
    // Moves the boundary chunk by chunk from the end of the head to the end of the file. A
    // boundary is worth a try where the chunk behind it does not look scrambled with s1; the end
    // of the file is tried too, with s1 for the whole content.
    for (qint64 boundary = HeadSize;; boundary = std::min(boundary + ChunkSize, size)) {
        bool candidate = boundary >= size;
        if (!candidate) {
            QFile file(t1);
            OpenOrThrow(file, QIODevice::ReadOnly);
            candidate = SearchSeed(ReadAt(file, boundary, std::min<qint64>(ChunkSize, size - boundary)), kind) != s1;
        }
        if (candidate) {
            // Copied afresh for each try, because the try before has already unscrambled t2 at
            // another boundary.
            TFileUtils::CopyFileOver(t1, t2);
            UnscrambleInPlace(t2, HeadSize, boundary, s1, kind);
            UnscrambleInPlace(t2, boundary, size, s2, kind);
            const TFileRepairResult result = TryCandidate(t2);
            // Success ends the search and so does a wrong password, which no other boundary would
            // mend. A plain failure goes on, since a chunk with few zeros can suggest a boundary
            // that is not there.
            if (result != TFileRepairResult::frrFailure)
                return result;
        }
        if (boundary >= size)
            return TFileRepairResult::frrFailure;
    }
}

namespace TKdDBFileRepairerFacade {

TFileRepairResult Repair(const QString& AFile, const QString& APassword)
{
    return TKdDBFileRepairer::Repair(AFile, APassword);
}

}  // namespace TKdDBFileRepairerFacade

// --- registration

namespace {

// Fits TToBeOpenedKdDBFile to the interface the file manager works with. It holds the examined
// file by value, so the classification lives as long as this object and is renewed by Decrypt.
class TExaminedFile : public IToBeOpenedKdDBFile {
public:
    explicit TExaminedFile(const QString& AFile) : FFile(AFile) {}
    bool IsEncryptedFile() const override { return FFile.IsEncryptedFile(); }
    bool IsAccessFile() const override { return FFile.IsAccessFile(); }
    bool IsLegacyAccessFile() const override { return FFile.IsLegacyAccessFile(); }
    bool RequireRepair() const override { return FFile.RequireRepair(); }
    bool RequirePassword() const override { return FFile.RequirePassword(); }
    bool IsValidPassword(const QString& APassword) override { return FFile.IsValidPassword(APassword); }
    void Decrypt(const QString& APassword) override { FFile.Decrypt(APassword); }

private:
    TToBeOpenedKdDBFile FFile;
};

}  // namespace

// Connects this code to the file classes through function slots: one for enciphering, one that
// examines a file to be opened and one for repair. The repairer's TestOpen is not among them and
// has to be set separately.
void RegisterKdDBFileEncryption()
{
    TKdDBFileBase::Hooks().EncryptFile = &TKdDBFileEncryptionFacade::Encrypt;
    TKdDBFileMgrSeams& seams = TKdDBFileMgr::Seams();
    // Each call examines the file anew, and a file that cannot be opened raises from here.
    seams.ToBeOpenedFile = [](const QString& AFile) -> std::unique_ptr<IToBeOpenedKdDBFile> {
        return std::make_unique<TExaminedFile>(AFile);
    };
    seams.RepairFile = &TKdDBFileRepairerFacade::Repair;
}

// Empties the same three slots, so whoever uses them after this must expect an empty function.
void UnregisterKdDBFileEncryption()
{
    TKdDBFileBase::Hooks().EncryptFile = nullptr;
    TKdDBFileMgrSeams& seams = TKdDBFileMgr::Seams();
    seams.ToBeOpenedFile = nullptr;
    seams.RepairFile = nullptr;
}
