#pragma once
// The install ping: once per installation and edition the news thread fetches a file named after the
// installation id, the edition flags, the locale and the language from the maker's news folder; a reply that
// names that file marks the ping done for those edition flags.

#include <QString>

namespace TInstStatManager {

// Hexadecimal, no leading zeros: 6, plus 0x20 with the portable-edition marker, plus 0x40 with the
// network-edition marker.
QString GetEditionFlags();
// "<installation id>-<edition flags>-<locale id>-<language id>" and ".htm" or ".html".
QString GetInstStatURLFileName();
// The news folder's address and the file name; empty once the ping for the current edition flags succeeded, and
// without the program's settings.
QString GetInstStatURL();
// Notes the success for the current edition flags (and saves the options file).
void MarkInstStatSuccess();

// ".html" when the options file exists and either the program file was written after it was created or the
// options file was created before the program file; else ".htm". Times the file system does not keep count as
// unknown, and an unknown time decides nothing.
QString GetInstStatURLFileExt(const QString& AProgramFile, const QString& AOptionsFile);

}  // namespace TInstStatManager
