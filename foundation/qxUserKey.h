#pragma once
// A random key of this user's, kept in a key file of its own: a regular file of this user's, 0600, never read or
// written through a link, made on first use. Ini files that hold secrets (the shared options, the remembered
// logins) encipher them with the key of a file beside them, so a copy of the ini file alone reveals nothing.

#include <QString>

namespace TqxUserKey {

// The key stored in AKeyFile (32 upper-case hexadecimal digits, 128 random bits); empty when there is none, or
// the file is no regular file of this user's. A copy restored with a wider mode is narrowed again.
QString Read(const QString& AKeyFile);
// The key of AKeyFile, made and stored on first use: written to a new private file beside it and moved there
// without replacing, so when two programs make one at once both take the one that landed first. What stands in the
// way without being a key (a damaged file, a link) is replaced. Throws EInOutError when no key can be stored.
QString Get(const QString& AKeyFile);

}  // namespace TqxUserKey
