/*
 * Hashes a text's ANSI bytes with SHA-1 and writes the digest as hexadecimal text, in full or with
 * one digit per byte; both forms start from the same digest.
 */
#include "qxSHA1Facade.h"

#include "qxAES.h"
#include "qxAnsi.h"

#include <QCryptographicHash>

namespace {

QByteArray Digest(const QString& AText)
{
    QByteArray bytes = TAnsiCodePage::FromUnicode(AText);
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    // The password's bytes do not stay behind in freed memory.
    bytes.fill('\0');
    return digest;
}

}  // namespace

QString SHA1DigestHex(const QString& AText) { return BytesToHex(Digest(AText)); }

QString SHA1DigestHexShort(const QString& AText)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    const QByteArray digest = Digest(AText);
    QString result;
    result.reserve(digest.size());
    // The mask keeps the low four bits, so the byte 0x3C gives "C".
    for (const char b : digest)
        result += QLatin1Char(Digits[uchar(b) & 0x0F]);
    return result;
}
