#pragma once
// TRememberedPasswordManager: passwords the user asked to be remembered, kept per user outside the data file in an
// ini file. Pairs of an argument (what a password belongs to: a file, a server login) and a password live in named
// sections; a logical section S is stored as two ini sections, S + "-a" with the arguments and S + "-p" with the
// passwords, both under the keys "1" .. "n" in list order (key k of "-p" belongs to argument k of "-a").
//
// Values are enciphered with this user's random key (TqxUserKey), kept in a 0600 file beside the ini file named
// after it with ".key"; they read "U:" and the hexadecimal AES-256 cipher of the text's UTF-8 bytes. Older files
// enciphered each value with a key made from its own argument; such values still read and are written again under
// the user's key as soon as they are read. The ini file is written 0600.
//
// The whole file is read into memory when the manager is made; Save writes it. Owned by its caller.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TqxIniFile;

class TRememberedPasswordManager {
public:
    explicit TRememberedPasswordManager(const QString& ARememberedPasswordsFile);
    // Frees the file without writing it.
    ~TRememberedPasswordManager();
    TRememberedPasswordManager(const TRememberedPasswordManager&) = delete;
    TRememberedPasswordManager& operator=(const TRememberedPasswordManager&) = delete;

    // The password stored for the argument (compared exactly, letter case included), or an empty text.
    QString GetPassword(const QString& ASection, const QString& AArgument);
    // A new argument is appended when the password is not empty; a stored one gets the new password, or is
    // removed with its password when the new password is empty. Both ini sections are then written again, "1" to
    // "n" in list order.
    void SetPassword(const QString& ASection, const QString& AArgument, const QString& APassword);
    void ClearPassword(const QString& ASection, const QString& AArgument) { SetPassword(ASection, AArgument, {}); }
    // The arguments of a section, in list order (those an older version stored are not listed: their own text is
    // their key).
    QStringList Arguments(const QString& ASection) const;
    // Drops a logical section with all its arguments and passwords.
    void EraseSection(const QString& ASection);
    // Something changed since the file was read.
    bool Modified() const { return FModified; }
    // Writes the file (0600). Throws EInOutError when it cannot be written.
    void Save();

    // The value as an older version stored it, keyed by the argument: for tests of the reading of older files.
    static QString LegacyEncode(const QString& ASection, const QString& AArgument, const QString& AValue);

private:
    struct TEntry {
        QString StoredArgument;
        QString StoredPassword;
    };
    std::vector<TEntry> ReadEntries(const QString& ASection) const;
    void WriteEntries(const QString& ASection, const std::vector<TEntry>& AEntries);
    // The index of the entry of the argument, -1 when there is none; ALegacy tells how it was stored.
    static int IndexOf(const std::vector<TEntry>& AEntries, const QString& ASection, const QString& AArgument,
                       const QString& AKey, bool& ALegacy);
    QString Encode(const QString& AValue);
    static QString Decode(const QString& AStored, const QString& AKey);

    std::unique_ptr<TqxIniFile> FIniFile;
    QString FKeyFile;
    bool FModified = false;
};
