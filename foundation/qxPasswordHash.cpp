/*
 * Make and Matches share Derive, so a password run with the stored salt and count gives the same
 * bytes again. Because the count is read from the text, Iterations can change without making
 * stored texts uncheckable.
 */
#include "qxPasswordHash.h"

#include "qxException.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>
#include <array>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace {

// Also the prefix that IsHash and Matches test; another value would shut out every text already
// stored.
const QString Scheme = QStringLiteral("PBKDF2-SHA256");
// About a tenth of a second on a desktop of today for each check, once per open.
constexpr int Iterations = 200000;
constexpr int MaxIterations = 10000000;
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;

QByteArray Derive(const QString& APassword, const QByteArray& ASalt, int AIterations)
{
    const QByteArray password = APassword.toUtf8();
    QByteArray hash(HashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(ASalt.constData()), int(ASalt.size()), AIterations,
                          EVP_sha256(), HashBytes, reinterpret_cast<unsigned char*>(hash.data())) != 1)
        throw Exception(QStringLiteral("The password hash could not be made."));
    return hash;
}

}  // namespace

namespace TqxPasswordHash {

QString Make(const QString& APassword)
{
    // 16 salt bytes are four 32-bit words, the unit that the generator fills.
    std::array<quint32, SaltBytes / 4> words{};
    QRandomGenerator::system()->generate(words.begin(), words.end());
    const QByteArray salt(reinterpret_cast<const char*>(words.data()), SaltBytes);
    return QStringLiteral("%1:%2:%3:%4")
        .arg(Scheme)
        .arg(Iterations)
        .arg(QString::fromLatin1(salt.toHex().toUpper()),
             QString::fromLatin1(Derive(APassword, salt, Iterations).toHex().toUpper()));
}

bool IsHash(const QString& AStored) { return AStored.startsWith(Scheme + QLatin1Char(':')); }

bool Matches(const QString& AStored, const QString& APassword)
{
    const QStringList parts = AStored.split(QLatin1Char(':'));
    if (parts.size() != 4 || parts[0] != Scheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray stored = QByteArray::fromHex(parts[3].toLatin1());
    // Tested before Derive, because the count comes from the stored text and sets how long Derive
    // runs; 0 and 10000001 are both refused.
    if (!ok || iterations < 1 || iterations > MaxIterations || salt.isEmpty() || stored.size() != HashBytes)
        return false;
    const QByteArray hash = Derive(APassword, salt, iterations);
    // The length test above lets this read HashBytes from both arrays; its time does not depend on
    // where they differ.
    return CRYPTO_memcmp(hash.constData(), stored.constData(), HashBytes) == 0;
}

}  // namespace TqxPasswordHash
