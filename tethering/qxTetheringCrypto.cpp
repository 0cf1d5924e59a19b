/*
 * Supplies the LAN layer's cryptography on top of OpenSSL and Qt: random bytes, hashes, key
 * derivation, X25519 agreement, sealed frames, pairing codes and the SPAKE2 exchange that turns a
 * short code into a strong key. A TSpake2 makes its own share when constructed; Message gives that
 * share for the peer, Finish takes the peer's share, and only then do the transcript, shared key
 * and confirmations hold values. Faults of the local library raise ETetheringException through
 * Fail, while input a peer can spoil is answered with false or an empty array.
 */
#include "qxTetheringCrypto.h"

#include "qxAppTethering.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QScopeGuard>
#include <QtEndian>

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/rand.h>

namespace TqxTetheringCrypto {

namespace {

[[noreturn]] void Fail(const char* AWhat)
{
    throw ETetheringException(QStringLiteral("The LAN layer's cryptography failed: %1").arg(QLatin1String(AWhat)));
}

const unsigned char* Bytes(QByteArrayView AData) { return reinterpret_cast<const unsigned char*>(AData.data()); }

// The 12-byte nonce is four zero bytes and the number in big-endian order: 258 gives ten zero
// bytes, then 01 02.
QByteArray Nonce(quint64 ANumber)
{
    QByteArray nonce(12, '\0');
    qToBigEndian(ANumber, nonce.data() + 4);
    return nonce;
}

// The points M and N of RFC 9382 for P-256 (made from public seeds: nobody knows their discrete logarithms).
constexpr char PointM[] = "02886e2f97ace46e55ba9dd7242579f2993b64e16ef3dcab95afd497333d8fa12f";
constexpr char PointN[] = "03d8bbd6c639c62937b04d997f38c3770719c629d7014d49a24b4f98baa1292b49";

// RFC 9382: an 8-byte little-endian length, then the bytes.
void AppendWithLength(QByteArray& ATranscript, QByteArrayView AData)
{
    // The length keeps neighbouring fields apart: without it "ab", "c" and "a", "bc" would give
    // the same transcript.
    char size[8];
    qToLittleEndian(quint64(AData.size()), size);
    ATranscript.append(size, 8);
    ATranscript.append(AData.data(), AData.size());
}

}  // namespace

QByteArray RandomBytes(int ACount)
{
    QByteArray bytes(ACount, '\0');
    if (ACount > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), ACount) != 1)
        Fail("no random bytes");
    return bytes;
}

QByteArray Sha256(QByteArrayView AData) { return QCryptographicHash::hash(AData, QCryptographicHash::Sha256); }

QByteArray HmacSha256(QByteArrayView AKey, QByteArrayView AData)
{
    // Qt takes the message first and the key second, the reverse of this function's parameters;
    // swapped arguments would still compile.
    return QMessageAuthenticationCode::hash(AData.toByteArray(), AKey.toByteArray(), QCryptographicHash::Sha256);
}

// HKDF with SHA-256: the salt condenses the input key into prk, which the loop then stretches to
// ALength bytes. The counter is a single byte, so ALength must stay within 255 blocks of 32 bytes,
// 8160 in all.
QByteArray Hkdf(QByteArrayView ASalt, QByteArrayView AInputKey, QByteArrayView AInfo, int ALength)
{
    const QByteArray salt = ASalt.isEmpty() ? QByteArray(32, '\0') : ASalt.toByteArray();
    const QByteArray prk = HmacSha256(salt, AInputKey);
    QByteArray out;
    QByteArray block;
    // Each round covers the previous block, which is empty at first, the info and the counter. For
    // 40 bytes two rounds give 64, cut to 40 below.
    for (char counter = 1; out.size() < ALength; ++counter) {
        block = HmacSha256(prk, block + AInfo.toByteArray() + QByteArray(1, counter));
        out += block;
    }
    return out.left(ALength);
}

// The time taken depends on the length alone, not on where the bytes differ, so secrets can be
// compared here.
bool SameBytes(QByteArrayView A, QByteArrayView B)
{
    return A.size() == B.size() && CRYPTO_memcmp(A.data(), B.data(), size_t(A.size())) == 0;
}

TKeyPair NewX25519KeyPair()
{
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_X25519, nullptr);
    const auto freeCtx = qScopeGuard([ctx] { EVP_PKEY_CTX_free(ctx); });
    EVP_PKEY* key = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx) != 1 || EVP_PKEY_keygen(ctx, &key) != 1)
        Fail("no X25519 key");
    // Made only after key generation has filled key, since the guard copies the pointer. It also
    // frees the key when an export below fails and throws.
    const auto freeKey = qScopeGuard([key] { EVP_PKEY_free(key); });
    TKeyPair pair;
    pair.Private.resize(KeySize);
    pair.Public.resize(PublicKeySize);
    // Both sizes go in as the room in the buffers and come back as the bytes written.
    size_t privateSize = KeySize;
    size_t publicSize = PublicKeySize;
    if (EVP_PKEY_get_raw_private_key(key, reinterpret_cast<unsigned char*>(pair.Private.data()), &privateSize) != 1 ||
        EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(pair.Public.data()), &publicSize) != 1)
        Fail("an X25519 key does not export");
    return pair;
}

// Gives the 32-byte shared secret, or an empty array for keys of the wrong size and for a failed
// agreement; the caller must test for empty before deriving keys from it.
QByteArray X25519(const QByteArray& APrivate, const QByteArray& APeerPublic)
{
    if (APrivate.size() != KeySize || APeerPublic.size() != PublicKeySize)
        return {};
    EVP_PKEY* own = EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, Bytes(APrivate), size_t(APrivate.size()));
    EVP_PKEY* peer =
        EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, Bytes(APeerPublic), size_t(APeerPublic.size()));
    EVP_PKEY_CTX* ctx = own ? EVP_PKEY_CTX_new(own, nullptr) : nullptr;
    // OpenSSL's free functions accept null, so one guard covers a partly built set.
    const auto release = qScopeGuard([&] {
        EVP_PKEY_CTX_free(ctx);
        EVP_PKEY_free(peer);
        EVP_PKEY_free(own);
    });
    QByteArray secret(KeySize, '\0');
    size_t size = KeySize;
    if (!ctx || !peer || EVP_PKEY_derive_init(ctx) != 1 || EVP_PKEY_derive_set_peer(ctx, peer) != 1 ||
        EVP_PKEY_derive(ctx, reinterpret_cast<unsigned char*>(secret.data()), &size) != 1 || size != KeySize)
        return {};
    // A peer's public value of low order gives zero whatever the private key is, so such a secret
    // would prove nothing and is refused.
    if (SameBytes(secret, QByteArray(KeySize, '\0')))
        return {};
    return secret;
}

// The box is the ciphertext, as long as the plain text, followed by TagSize bytes of tag. A number
// must not be used twice with one key: ChaCha20-Poly1305 loses both secrecy and authenticity when
// a nonce repeats.
QByteArray Seal(const QByteArray& AKey, quint64 ANumber, QByteArrayView AAssociated, QByteArrayView APlain)
{
    if (AKey.size() != KeySize)
        Fail("a sealing key of the wrong size");
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const auto freeCtx = qScopeGuard([ctx] { EVP_CIPHER_CTX_free(ctx); });
    const QByteArray nonce = Nonce(ANumber);
    QByteArray box(APlain.size() + TagSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(box.data());
    int written = 0;
    int last = 0;
    // An update without an output buffer feeds the associated data, which is authenticated but not
    // stored in the box, and has to come before the plain text. The tag exists only after the
    // final call.
    if (!ctx || EVP_EncryptInit_ex(ctx, EVP_chacha20_poly1305(), nullptr, Bytes(AKey), Bytes(nonce)) != 1 ||
        (!AAssociated.isEmpty() &&
         EVP_EncryptUpdate(ctx, nullptr, &written, Bytes(AAssociated), int(AAssociated.size())) != 1) ||
        EVP_EncryptUpdate(ctx, out, &written, Bytes(APlain), int(APlain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx, out + written, &last) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_GET_TAG, TagSize, out + APlain.size()) != 1)
        Fail("a frame does not seal");
    return box;
}

// Succeeds only with the key, number and associated data used for sealing. A box of exactly
// TagSize bytes holds an empty message, so the result, not an empty APlain, tells failure. ABox
// must not view APlain's own buffer, which is cleared first.
bool Open(const QByteArray& AKey, quint64 ANumber, QByteArrayView AAssociated, QByteArrayView ABox, QByteArray& APlain)
{
    APlain.clear();
    if (AKey.size() != KeySize || ABox.size() < TagSize)
        return false;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const auto freeCtx = qScopeGuard([ctx] { EVP_CIPHER_CTX_free(ctx); });
    const QByteArray nonce = Nonce(ANumber);
    const qsizetype size = ABox.size() - TagSize;
    QByteArray plain(size, '\0');
    QByteArray tag = ABox.sliced(size).toByteArray();
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    int written = 0;
    int last = 0;
    // The tag has to be set before the final call, because that call checks it.
    if (!ctx || EVP_DecryptInit_ex(ctx, EVP_chacha20_poly1305(), nullptr, Bytes(AKey), Bytes(nonce)) != 1 ||
        (!AAssociated.isEmpty() &&
         EVP_DecryptUpdate(ctx, nullptr, &written, Bytes(AAssociated), int(AAssociated.size())) != 1) ||
        EVP_DecryptUpdate(ctx, out, &written, Bytes(ABox), int(size)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_TAG, TagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx, out + written, &last) != 1)
        return false;
    // The decrypted bytes leave this function only now that the tag has matched; on failure they
    // are discarded.
    APlain = std::move(plain);
    return true;
}

QString NewPairingCode()
{
    QString code;
    // Of the values 0 to 249 each digit gets 25; all 256 would favour 0 to 5. Byte 137 gives 7,
    // byte 252 is skipped, and the loop draws again while digits are missing.
    while (code.size() < PairingCodeDigits) {
        // A byte below 250 gives a digit without bias.
        for (const char byte : RandomBytes(PairingCodeDigits))
            if (quint8(byte) < 250 && code.size() < PairingCodeDigits)
                code += QChar(u'0' + quint8(byte) % 10);
    }
    return code;
}

// Drops spaces and dashes, so the form ShownPairingCode gives is accepted. Another character or a
// wrong count gives an empty text. Only ASCII digits pass, as the code is hashed as UTF-8 and must
// be byte for byte the same on both sides.
QString PairingCodeDigitsOf(const QString& ATyped)
{
    QString digits;
    for (const QChar c : ATyped) {
        if (c >= u'0' && c <= u'9')
            digits += c;
        else if (!c.isSpace() && c != u'-')
            return {};
    }
    return digits.size() == PairingCodeDigits ? digits : QString();
}

QString ShownPairingCode(const QString& ACode)
{
    return ACode.left(PairingCodeDigits / 2) + u' ' + ACode.mid(PairingCodeDigits / 2);
}

// ---- SPAKE2

struct TSpake2::TImpl {
    TRole Role = TRole::A;
    // Ordered by role, not by own and peer: both sides must pass the same two values in the same
    // places.
    QByteArray IdA, IdB;
    EC_GROUP* Group = nullptr;
    BN_CTX* Ctx = nullptr;
    // W comes from the pairing code, Scalar is this exchange's own secret; both are wiped when
    // freed.
    BIGNUM* W = nullptr;
    BIGNUM* Scalar = nullptr;
    EC_POINT* M = nullptr;
    EC_POINT* N = nullptr;
    QByteArray Own;
    QByteArray Transcript, SharedKey, ConfirmationA, ConfirmationB;

    // Null members are accepted, so this also cleans up when Start throws halfway.
    ~TImpl()
    {
        EC_POINT_free(N);
        EC_POINT_free(M);
        BN_clear_free(Scalar);
        BN_clear_free(W);
        BN_CTX_free(Ctx);
        EC_GROUP_free(Group);
    }

    // Uncompressed form: a format byte, then x and y. The point at infinity encodes shorter and
    // therefore fails here.
    QByteArray Encode(const EC_POINT* APoint) const
    {
        QByteArray bytes(PointSize, '\0');
        if (EC_POINT_point2oct(Group, APoint, POINT_CONVERSION_UNCOMPRESSED,
                               reinterpret_cast<unsigned char*>(bytes.data()), PointSize, Ctx) != size_t(PointSize))
            Fail("a point does not encode");
        return bytes;
    }
    // The constants are compressed, a parity byte and x, from which OpenSSL computes y. The caller
    // owns the point.
    EC_POINT* Decode(const char* AHex) const
    {
        EC_POINT* point = EC_POINT_new(Group);
        const QByteArray bytes = QByteArray::fromHex(AHex);
        if (!point || EC_POINT_oct2point(Group, point, Bytes(bytes), size_t(bytes.size()), Ctx) != 1)
            Fail("a constant point does not decode");
        return point;
    }

    void Start(const QByteArray& AW, const QByteArray& AScalar)
    {
        Group = EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1);
        Ctx = BN_CTX_new();
        if (!Group || !Ctx)
            Fail("no P-256 group");
        M = Decode(PointM);
        N = Decode(PointN);
        const BIGNUM* order = EC_GROUP_get0_order(Group);
        // w: the 64 bytes reduced modulo the order (no bias worth naming), or given.
        W = BN_bin2bn(Bytes(AW), int(AW.size()), nullptr);
        Scalar = BN_new();
        if (!W || !Scalar || BN_nnmod(W, W, order, Ctx) != 1)
            Fail("no scalar");
        // An empty AScalar asks for a random one. The range starts at 0, which is drawn again,
        // because a zero scalar would make the shared point infinity.
        if (AScalar.isEmpty()) {
            do {
                if (BN_priv_rand_range(Scalar, order) != 1)
                    Fail("no random scalar");
            } while (BN_is_zero(Scalar));
        } else if (!BN_bin2bn(Bytes(AScalar), int(AScalar.size()), Scalar)) {
            Fail("no scalar");
        }
        // pA = x*G + w*M, pB = y*G + w*N.
        EC_POINT* own = EC_POINT_new(Group);
        const auto freeOwn = qScopeGuard([own] { EC_POINT_free(own); });
        // One call adds Scalar times the generator and W times the mask point. The two sides need
        // opposite roles, or the peer removes the wrong mask.
        if (!own || EC_POINT_mul(Group, own, Scalar, Role == TRole::A ? M : N, W, Ctx) != 1)
            Fail("no public share");
        Own = Encode(own);
    }

    // For A, the peer's y*G + w*N less w*N leaves y*G, and times x that is the same point B
    // reaches. False means an unusable share. A wrong code still returns true with a different
    // key, so only comparing the confirmations shows it.
    bool Finish(const QByteArray& APeer)
    {
        EC_POINT* peer = EC_POINT_new(Group);
        EC_POINT* mask = EC_POINT_new(Group);
        EC_POINT* shared = EC_POINT_new(Group);
        const auto release = qScopeGuard([&] {
            EC_POINT_free(shared);
            EC_POINT_free(mask);
            EC_POINT_free(peer);
        });
        if (!peer || !mask || !shared)
            Fail("no point");
        // oct2point takes only points of the curve; P-256 has no small subgroup (cofactor 1).
        if (APeer.size() != PointSize ||
            EC_POINT_oct2point(Group, peer, Bytes(APeer), size_t(APeer.size()), Ctx) != 1 ||
            EC_POINT_is_at_infinity(Group, peer))
            return false;
        // K = x*(pB - w*N) for A, y*(pA - w*M) for B.
        if (EC_POINT_mul(Group, mask, nullptr, Role == TRole::A ? N : M, W, Ctx) != 1 ||
            EC_POINT_invert(Group, mask, Ctx) != 1 || EC_POINT_add(Group, shared, peer, mask, Ctx) != 1 ||
            EC_POINT_mul(Group, shared, nullptr, shared, Scalar, Ctx) != 1)
            Fail("no shared point");
        // Happens when the peer's share is exactly the mask; the result would not depend on
        // Scalar.
        if (EC_POINT_is_at_infinity(Group, shared))
            return false;
        // Put in role order, so both sides build the same transcript.
        const QByteArray pA = Role == TRole::A ? Own : APeer;
        const QByteArray pB = Role == TRole::A ? APeer : Own;
        // Padded to a fixed 32 bytes, so a small w keeps its leading zeros and hashes alike on
        // both sides.
        QByteArray w(32, '\0');
        if (BN_bn2binpad(W, reinterpret_cast<unsigned char*>(w.data()), 32) != 32)
            Fail("w does not encode");
        Transcript.clear();
        AppendWithLength(Transcript, IdA);
        AppendWithLength(Transcript, IdB);
        AppendWithLength(Transcript, pA);
        AppendWithLength(Transcript, pB);
        AppendWithLength(Transcript, Encode(shared));
        AppendWithLength(Transcript, w);
        const QByteArray hash = Sha256(Transcript);
        // The hash's first half becomes the key and its second half feeds the confirmations, so
        // sending a confirmation does not expose the key.
        SharedKey = hash.left(16);
        const QByteArray confirmationKeys = Hkdf({}, hash.mid(16), "ConfirmationKeys", 32);
        // Each role has its own confirmation key, so a side's value sent back to it does not pass
        // for the peer's.
        ConfirmationA = HmacSha256(confirmationKeys.left(16), Transcript);
        ConfirmationB = HmacSha256(confirmationKeys.mid(16), Transcript);
        return true;
    }
};

TSpake2::TSpake2(TRole ARole, const QByteArray& AIdA, const QByteArray& AIdB, const QString& ACode)
    : F(std::make_unique<TImpl>())
{
    F->Role = ARole;
    F->IdA = AIdA;
    F->IdB = AIdB;
    // The zero byte ends the label before the code. ACode must be the bare digits: a space left in
    // it would give another w. SHA-512 supplies the 64 bytes that Start reduces.
    QByteArray seed = QByteArrayLiteral("TVLN-2 pairing code");
    seed += '\0';
    seed += ACode.toUtf8();
    F->Start(QCryptographicHash::hash(seed, QCryptographicHash::Sha512), {});
}

// Takes w directly instead of hashing a code; an empty AScalar still means a random one.
TSpake2::TSpake2(TRole ARole, const QByteArray& AIdA, const QByteArray& AIdB, const QByteArray& AW,
                 const QByteArray& AScalar)
    : F(std::make_unique<TImpl>())
{
    F->Role = ARole;
    F->IdA = AIdA;
    F->IdB = AIdB;
    F->Start(AW, AScalar);
}

TSpake2::~TSpake2() = default;

QByteArray TSpake2::Message() const { return F->Own; }
bool TSpake2::Finish(const QByteArray& APeerMessage) { return F->Finish(APeerMessage); }
QByteArray TSpake2::Transcript() const { return F->Transcript; }
QByteArray TSpake2::SharedKey() const { return F->SharedKey; }
QByteArray TSpake2::ConfirmationA() const { return F->ConfirmationA; }
QByteArray TSpake2::ConfirmationB() const { return F->ConfirmationB; }

}  // namespace TqxTetheringCrypto
