#pragma once
// The cryptography of the LAN tethering layer, on OpenSSL's libcrypto: X25519 key agreement, HKDF-SHA256,
// HMAC-SHA256, ChaCha20-Poly1305 sealing, and SPAKE2 (RFC 9382, P-256, SHA-256, HKDF, HMAC) for pairing by a
// short code. qxTetheringWire.h says how the handshake uses them. Nothing here keeps state beyond one object.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>

namespace TqxTetheringCrypto {

inline constexpr int KeySize = 32;
inline constexpr int TagSize = 16;
inline constexpr int PublicKeySize = 32;  // X25519
inline constexpr int PointSize = 65;      // an uncompressed P-256 point
inline constexpr int ConfirmationSize = 32;
inline constexpr int PairingCodeDigits = 8;

// Bytes of the system's random generator.
QByteArray RandomBytes(int ACount);
QByteArray Sha256(QByteArrayView AData);
QByteArray HmacSha256(QByteArrayView AKey, QByteArrayView AData);
// RFC 5869 with SHA-256; an empty salt is a block of zeros.
QByteArray Hkdf(QByteArrayView ASalt, QByteArrayView AInputKey, QByteArrayView AInfo, int ALength);
// Compares in a time that does not depend on where the two differ.
bool SameBytes(QByteArrayView A, QByteArrayView B);

struct TKeyPair {
    QByteArray Private;
    QByteArray Public;
};
TKeyPair NewX25519KeyPair();
// The shared secret; empty when the peer's key is no key or a point of small order (an all-zero secret).
QByteArray X25519(const QByteArray& APrivate, const QByteArray& APeerPublic);

// ChaCha20-Poly1305 under a 32-byte key; the nonce is the frame's number in its direction (4 zero bytes and the
// number, big-endian), so a key never seals two frames under one nonce. The result is the cipher text and its tag.
QByteArray Seal(const QByteArray& AKey, quint64 ANumber, QByteArrayView AAssociated, QByteArrayView APlain);
// False when the box was not sealed under this key, number and associated data (or was altered).
bool Open(const QByteArray& AKey, quint64 ANumber, QByteArrayView AAssociated, QByteArrayView ABox, QByteArray& APlain);

// A new pairing code: PairingCodeDigits random decimal digits.
QString NewPairingCode();
// The digits of what the user typed (spaces and dashes go); empty when anything else is in it or the count is
// wrong.
QString PairingCodeDigitsOf(const QString& ATyped);
// The code as it is shown: two groups of four digits.
QString ShownPairingCode(const QString& ACode);

// One side of SPAKE2: A is the side that connects, B the side that shows the code. Each side sends Message(),
// gives the other's message to Finish, and proves the shared key with its confirmation; a passive listener learns
// nothing of the code, an active one tests one guess per exchange.
class TSpake2 {
public:
    enum class TRole { A, B };
    // w is derived from the code's digits.
    TSpake2(TRole ARole, const QByteArray& AIdA, const QByteArray& AIdB, const QString& ACode);
    // w and the secret scalar as 32 big-endian bytes each (the known answers of RFC 9382).
    TSpake2(TRole ARole, const QByteArray& AIdA, const QByteArray& AIdB, const QByteArray& AW,
            const QByteArray& AScalar);
    ~TSpake2();
    TSpake2(const TSpake2&) = delete;
    TSpake2& operator=(const TSpake2&) = delete;

    QByteArray Message() const;
    // False when the other's message is no point of the curve (or the shared point is the neutral one).
    bool Finish(const QByteArray& APeerMessage);
    // After Finish: the transcript TT, the shared key Ke (16 bytes) and the two confirmations.
    QByteArray Transcript() const;
    QByteArray SharedKey() const;
    QByteArray ConfirmationA() const;
    QByteArray ConfirmationB() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> F;
};

}  // namespace TqxTetheringCrypto
