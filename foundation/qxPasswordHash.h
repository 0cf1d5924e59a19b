#pragma once
// A password kept to be checked, never to be read back: PBKDF2 with HMAC-SHA-256 (libcrypto) over the password's
// UTF-8 bytes, a random salt of its own and a work factor stored with it. Made once per password, so two files
// with one password keep different texts.

#include <QString>

namespace TqxPasswordHash {

// The stored form: "PBKDF2-SHA256:<iterations>:<salt, 32 hexadecimal digits>:<hash, 64 hexadecimal digits>".
QString Make(const QString& APassword);
// The text has the stored form (its values are not checked).
bool IsHash(const QString& AStored);
// The password gives the stored hash; false for a text that is no stored form or asks for a work factor out of
// range (a damaged text would otherwise hold the program up).
bool Matches(const QString& AStored, const QString& APassword);

}  // namespace TqxPasswordHash
