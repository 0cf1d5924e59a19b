#pragma once
// Digests of password texts: SHA-1 (Qt's QCryptographicHash) over the text's bytes in the ANSI code page, as
// upper-case hexadecimal text. Check records, module passwords and cipher trailers of stored files compare these
// texts, so both forms are fixed. A character the code page lacks would count as '?': such passwords are refused
// where they are set (TKdDBFileBase::CheckPasswordChars) and never match where they are checked.

#include <QString>

// 40 digits, two per byte, high digit first.
QString SHA1DigestHex(const QString& AText);
// 20 digits: the low digit of each of the 20 bytes, in byte order.
QString SHA1DigestHexShort(const QString& AText);
