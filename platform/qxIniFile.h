#pragma once
// The ini file of the options, language and shared settings files: sections and keys compared ignoring letter case,
// kept in file order. A section named "General" is an ordinary section. Two ways of keeping it:
//  - tiomInMemory: loaded once, changed in memory, written by UpdateFile (the class library's memory ini file);
//  - tiomWriteThrough: every read sees the file as it is now (read again when it changed since) and every write
//    goes to it at once under a file lock, so two processes writing different keys lose neither (the operating
//    system's profile-string functions).

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QFile;
struct stat;

enum class TIniMode { tiomInMemory, tiomWriteThrough };
// How a file without a byte-order mark is read; a UTF-8 or UTF-16 mark always wins. A tieUtf8 file that is not
// well-formed UTF-8 (one an older program wrote in the code page) is read in the ANSI code page. Lines with control
// characters and entries without a name are skipped as damage; the next write leaves them out.
enum class TIniEncoding { tieUtf8, tieAnsi };

class TqxIniFile {
public:
    explicit TqxIniFile(const QString& AFileName, TIniMode AMode = TIniMode::tiomInMemory,
                        TIniEncoding AEncoding = TIniEncoding::tieUtf8);
    ~TqxIniFile();
    TqxIniFile(const TqxIniFile&) = delete;
    TqxIniFile& operator=(const TqxIniFile&) = delete;

    const QString& FileName() const { return FFileName; }
    TIniMode Mode() const { return FMode; }
    // Writes a byte-order mark before UTF-8 text (language files carry one).
    void SetWriteBom(bool AValue) { FWriteBom = AValue; }
    // Every write leaves the file readable by its owner alone (0600), for files that hold secrets.
    void SetPrivate(bool AValue) { FPrivate = AValue; }

    QString ReadString(const QString& ASection, const QString& AIdent, const QString& ADefaultValue = {}) const;
    void WriteString(const QString& ASection, const QString& AIdent, const QString& AValue);
    // Decimal, or hexadecimal with "$" or "0x"; anything else gives the default.
    int ReadInteger(const QString& ASection, const QString& AIdent, int ADefaultValue) const;
    void WriteInteger(const QString& ASection, const QString& AIdent, int AValue);
    // Stored as "1" and "0"; read as an integer that is true when not 0.
    bool ReadBool(const QString& ASection, const QString& AIdent, bool ADefaultValue) const;
    void WriteBool(const QString& ASection, const QString& AIdent, bool AValue);

    bool SectionExists(const QString& ASection) const;
    bool ValueExists(const QString& ASection, const QString& AIdent) const;
    QStringList ReadSections() const;
    // The names of a section's entries, in file order.
    QStringList ReadSection(const QString& ASection) const;
    // A section's entries as "name=value" lines, in file order.
    QStringList ReadSectionValues(const QString& ASection) const;
    void EraseSection(const QString& ASection);
    void DeleteKey(const QString& ASection, const QString& AIdent);
    // The keys of AValues set and those of ADeletedIdents deleted in one section as one change: a write-through file
    // is locked and read once, and written once if anything changed.
    void WriteSectionKeys(const QString& ASection, const QList<std::pair<QString, QString>>& AValues,
                          const QStringList& ADeletedIdents);
    void Clear();

    // The whole content as text lines, and back (replacing everything).
    QStringList GetStrings() const;
    void SetStrings(const QStringList& ALines);
    // Reads the file again (in memory: changes not yet written are lost).
    void Reload();
    // Writes the content to the file (in memory mode; write-through writes on every change).
    // Throws EInOutError when the file cannot be written.
    void UpdateFile();

    // While one lives, reads of a write-through file keep to the version read last instead of checking the file
    // each time (this object's own writes are still read back): for a run of many reads, such as the options read
    // for each record of an import, where a change by another process may wait for the run's end.
    class TReadBatch {
    public:
        explicit TReadBatch(const TqxIniFile& AFile);
        ~TReadBatch();
        TReadBatch(const TReadBatch&) = delete;
        TReadBatch& operator=(const TReadBatch&) = delete;

    private:
        const TqxIniFile& FFile;
    };

private:
    struct TEntry {
        QString Name;
        QString Value;
    };
    struct TSection {
        QString Name;
        std::vector<TEntry> Entries;
    };
    // The changes in memory; each answers whether anything changed.
    bool SetEntry(const QString& ASection, const QString& AIdent, const QString& AValue);
    bool RemoveEntry(const QString& ASection, const QString& AIdent);

    // What identifies one version of the file: a write replaces it, so another version has another inode or times.
    struct TFileStamp {
        bool Exists = false;
        quint64 Device = 0;
        quint64 Inode = 0;
        qint64 Size = 0;
        qint64 Modified = 0;
        qint64 Changed = 0;
        bool operator==(const TFileStamp&) const = default;
    };
    static TFileStamp StampOf(const struct stat& AInfo);
    TFileStamp Stamp() const;
    // Write-through: reads the file again unless it is still the version read last.
    void Refresh() const;
    void Load() const;
    void Parse(const QStringList& ALines) const;
    void Save() const;
    TSection* FindSection(const QString& AName) const;
    const TEntry* FindEntry(const QString& ASection, const QString& AIdent) const;
    template <typename F>
    void Modify(F AChange);

    QString FFileName;
    TIniMode FMode;
    TIniEncoding FEncoding;
    bool FWriteBom = false;
    bool FPrivate = false;
    mutable std::vector<TSection> FSections;
    mutable std::optional<TFileStamp> FLoadedStamp;
    mutable std::unique_ptr<QFile> FLoadedFile;
    mutable int FReadBatches = 0;
};

// Decodes the bytes of a text file: a UTF-8 or UTF-16 byte-order mark decides, else UTF-8 or the ANSI code page.
QString DecodeTextFile(const QByteArray& ABytes, TIniEncoding AWithoutBom);
