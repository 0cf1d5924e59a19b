/*
 * Finds, replaces and removes remembered passwords by reading a section's whole list into entries,
 * changing that list and writing it back; the ini file stays in memory until Save. An entry is
 * found by deciphering its argument with the user's key, or, for the older form, by enciphering
 * the wanted argument the older way and comparing the two stored texts. GetPassword can therefore
 * change the contents: it rewrites an older entry it meets, so a caller that only reads must still
 * look at Modified and call Save to keep that change.
 */
#include "qxRememberedPasswordManager.h"

#include "qxAES.h"
#include "qxEncryption.h"
#include "qxIniFile.h"
#include "qxStrUtils.h"
#include "qxUserKey.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Tells the two stored forms apart: an older value is hexadecimal digits only, so it cannot begin
// with this mark.
const QString UserKeyMark = QStringLiteral("U:");

QString ArgumentsSection(const QString& ASection) { return ASection + QStringLiteral("-a"); }
QString PasswordsSection(const QString& ASection) { return ASection + QStringLiteral("-p"); }

// The older form: the seed is the code of the argument's first character (else the section's, else 1); the key
// text the hexadecimal digits of the argument's ANSI bytes (else the section's, else "0"), cut to 16 digits.
int LegacySeed(const QString& ASection, const QString& AArgument)
{
    // The argument "Abc" gives 65, the code of "A"; an empty argument in section "Files" gives 70,
    // the code of "F". With both empty the code is 0 and the seed becomes 1.
    const QString source = AArgument.isEmpty() ? ASection : AArgument;
    const int code = source.isEmpty() ? 0 : source.at(0).unicode();
    return code == 0 ? 1 : code;
}

QString LegacyKey(const QString& ASection, const QString& AArgument)
{
    QString text = AArgument.isEmpty() ? ASection : AArgument;
    if (text.isEmpty())
        text = QStringLiteral("0");
    // "Abc" gives "416263"; a longer text counts only with its first eight bytes, since each byte
    // takes two digits.
    return TStrUtils::ANSIStrToHexStr(text).left(16);
}

QString LegacyDecode(const QString& ASection, const QString& AArgument, const QString& AStored)
{
    // Undoes LegacyEncode in reverse order: first the cipher, then the print encoding. Both steps
    // need the same section and argument the value was stored with.
    QString plain;
    DecryptString(AStored, LegacyKey(ASection, AArgument), aesKey256, plain, true, true);
    return TqxEncryption::DecodePrintStr(plain, LegacySeed(ASection, AArgument));
}

}  // namespace

TRememberedPasswordManager::TRememberedPasswordManager(const QString& ARememberedPasswordsFile)
    : FIniFile(std::make_unique<TqxIniFile>(ARememberedPasswordsFile, TIniMode::tiomInMemory))
{
    const QFileInfo file(ARememberedPasswordsFile);
    // Only the last suffix is dropped, so "pw.user.ini" gets "pw.user.key". The path is made
    // absolute here, so a later change of the current directory does not lead to another key file.
    FKeyFile = file.absolutePath() + '/' + file.completeBaseName() + QStringLiteral(".key");
    FIniFile->SetPrivate(true);
    // A file an older version left readable by others is narrowed at once.
    if (file.isFile())
        QFile::setPermissions(ARememberedPasswordsFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TRememberedPasswordManager::~TRememberedPasswordManager() = default;

QString TRememberedPasswordManager::LegacyEncode(const QString& ASection, const QString& AArgument,
                                                 const QString& AValue)
{
    QString hex;
    // IndexOf finds older entries by comparing this result with the stored text, so the same input
    // must keep giving the same digits.
    EncryptString(TqxEncryption::EncodePrintStr(AValue, LegacySeed(ASection, AArgument)),
                  LegacyKey(ASection, AArgument), aesKey256, hex, true, true);
    return hex;
}

QString TRememberedPasswordManager::Encode(const QString& AValue)
{
    QString hex;
    // Writing takes the key through Get, while lookups take it through Read and accept an empty
    // one.
    EncryptString(AValue, TqxUserKey::Get(FKeyFile), aesKey256, hex, true, true);
    return UserKeyMark + hex;
}

QString TRememberedPasswordManager::Decode(const QString& AStored, const QString& AKey)
{
    // Stays empty when there is no key or the mark is missing; Arguments relies on this to leave
    // such entries out.
    QString plain;
    if (!AKey.isEmpty() && AStored.startsWith(UserKeyMark))
        DecryptString(AStored.mid(UserKeyMark.size()), AKey, aesKey256, plain, true, true);
    return plain;
}

std::vector<TRememberedPasswordManager::TEntry> TRememberedPasswordManager::ReadEntries(const QString& ASection) const
{
    // Keys in file order, so an entry after a gap a damaged file left is kept.
    std::vector<TEntry> entries;
    // The arguments section leads: a password whose key has no argument is not read, and so
    // disappears with the next WriteEntries.
    const QString arguments = ArgumentsSection(ASection);
    for (const QString& key : FIniFile->ReadSection(arguments)) {
        TEntry entry{FIniFile->ReadString(arguments, key), FIniFile->ReadString(PasswordsSection(ASection), key)};
        if (!entry.StoredArgument.isEmpty())
            entries.push_back(entry);
    }
    return entries;
}

void TRememberedPasswordManager::WriteEntries(const QString& ASection, const std::vector<TEntry>& AEntries)
{
    // Both sections are emptied first, or a list cut from three entries to two would leave the old
    // key "3" behind.
    FIniFile->EraseSection(ArgumentsSection(ASection));
    FIniFile->EraseSection(PasswordsSection(ASection));
    for (std::size_t i = 0; i < AEntries.size(); ++i) {
        // Numbering starts again at 1, so entries read from the keys "1" and "3" are written as
        // "1" and "2".
        const QString key = QString::number(i + 1);
        FIniFile->WriteString(ArgumentsSection(ASection), key, AEntries[i].StoredArgument);
        FIniFile->WriteString(PasswordsSection(ASection), key, AEntries[i].StoredPassword);
    }
    FModified = true;
}

int TRememberedPasswordManager::IndexOf(const std::vector<TEntry>& AEntries, const QString& ASection,
                                        const QString& AArgument, const QString& AKey, bool& ALegacy)
{
    // Made once before the loop, since it depends only on the wanted argument and not on the entry
    // compared.
    const QString legacy = LegacyEncode(ASection, AArgument, AArgument);
    for (std::size_t i = 0; i < AEntries.size(); ++i) {
        const QString& stored = AEntries[i].StoredArgument;
        // Set anew for each entry looked at, so the caller may use it only when an index is
        // returned.
        ALegacy = !stored.startsWith(UserKeyMark);
        if (ALegacy ? stored == legacy : Decode(stored, AKey) == AArgument)
            return int(i);
    }
    return -1;
}

QString TRememberedPasswordManager::GetPassword(const QString& ASection, const QString& AArgument)
{
    std::vector<TEntry> entries = ReadEntries(ASection);
    bool legacy = false;
    const int index = IndexOf(entries, ASection, AArgument, TqxUserKey::Read(FKeyFile), legacy);
    if (index < 0)
        return {};
    if (!legacy)
        return Decode(entries[index].StoredPassword, TqxUserKey::Read(FKeyFile));
    // Written again under the user's key: the argument alone no longer opens it.
    const QString password = LegacyDecode(ASection, AArgument, entries[index].StoredPassword);
    // Argument and password change form together, because IndexOf judges an entry's form by its
    // argument alone and GetPassword then reads the password in that same form.
    entries[index] = {Encode(AArgument), Encode(password)};
    WriteEntries(ASection, entries);
    return password;
}

void TRememberedPasswordManager::SetPassword(const QString& ASection, const QString& AArgument,
                                             const QString& APassword)
{
    std::vector<TEntry> entries = ReadEntries(ASection);
    bool legacy = false;
    const int index = IndexOf(entries, ASection, AArgument, TqxUserKey::Read(FKeyFile), legacy);
    // Nothing to remove: leaving before WriteEntries keeps Modified as it was.
    if (index < 0 && APassword.isEmpty())
        return;
    // Removing the second of three entries moves the third up to key "2". A replaced entry gets
    // both halves enciphered anew, which also brings an older one to the user's key.
    if (APassword.isEmpty())
        entries.erase(entries.begin() + index);
    else if (index < 0)
        entries.push_back({Encode(AArgument), Encode(APassword)});
    else
        entries[index] = {Encode(AArgument), Encode(APassword)};
    WriteEntries(ASection, entries);
}

QStringList TRememberedPasswordManager::Arguments(const QString& ASection) const
{
    const QString key = TqxUserKey::Read(FKeyFile);
    QStringList arguments;
    for (const TEntry& entry : ReadEntries(ASection))
        if (const QString argument = Decode(entry.StoredArgument, key); !argument.isEmpty())
            arguments << argument;
    return arguments;
}

void TRememberedPasswordManager::EraseSection(const QString& ASection)
{
    // A section that does not exist must not mark the file as changed.
    if (!FIniFile->SectionExists(ArgumentsSection(ASection)) && !FIniFile->SectionExists(PasswordsSection(ASection)))
        return;
    FIniFile->EraseSection(ArgumentsSection(ASection));
    FIniFile->EraseSection(PasswordsSection(ASection));
    FModified = true;
}

void TRememberedPasswordManager::Save()
{
    // The flag is cleared only after the write: when UpdateFile throws, Modified stays true and
    // Save can be tried again.
    FIniFile->UpdateFile();
    FModified = false;
}
