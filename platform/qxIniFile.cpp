#include "qxIniFile.h"

#include "qxAnsi.h"
#include "qxException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <sys/stat.h>

namespace {

// Holds the per-file lock of write-through files across processes.
class TIniLock {
public:
    explicit TIniLock(const QString& AFileName) : FLock(AFileName + QStringLiteral(".lock"))
    {
        FLock.setStaleLockTime(10000);
        QDir().mkpath(QFileInfo(AFileName).absolutePath());
        FLocked = FLock.lock();
    }
    ~TIniLock()
    {
        if (FLocked)
            FLock.unlock();
    }

private:
    QLockFile FLock;
    bool FLocked = false;
};

// A line with control characters is no ini line but damage (a binary or half-written file): it is skipped, so a
// rewrite of the file keeps only what could be read.
bool IsReadableLine(const QString& ALine)
{
    for (const QChar c : ALine)
        if (c.unicode() < 0x20 && c != '\t')
            return false;
    return true;
}

// An ini file in UTF-8 that is not well-formed UTF-8 was written by a program of the code-page world; a character
// cut off at the end of a truncated file is no reason to think so (the stateful decoder holds it back).
QString DecodeIniText(const QByteArray& ABytes, TIniEncoding AEncoding)
{
    const bool marked =
        ABytes.startsWith("\xEF\xBB\xBF") || ABytes.startsWith("\xFF\xFE") || ABytes.startsWith("\xFE\xFF");
    if (AEncoding != TIniEncoding::tieUtf8 || marked)
        return DecodeTextFile(ABytes, AEncoding);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(ABytes);
    return utf8.hasError() ? TAnsiCodePage::ToUnicode(ABytes) : text;
}

QString Unquote(const QString& AV)
{
    if (AV.size() >= 2 && ((AV.front() == '"' && AV.back() == '"') || (AV.front() == '\'' && AV.back() == '\'')))
        return AV.mid(1, AV.size() - 2);
    return AV;
}

}  // namespace

QString DecodeTextFile(const QByteArray& ABytes, TIniEncoding AWithoutBom)
{
    if (ABytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(ABytes.mid(3));
    if (ABytes.startsWith("\xFF\xFE")) {
        auto decode = QStringDecoder(QStringDecoder::Utf16LE);
        return decode(ABytes.mid(2));
    }
    if (ABytes.startsWith("\xFE\xFF")) {
        auto decode = QStringDecoder(QStringDecoder::Utf16BE);
        return decode(ABytes.mid(2));
    }
    return AWithoutBom == TIniEncoding::tieUtf8 ? QString::fromUtf8(ABytes) : TAnsiCodePage::ToUnicode(ABytes);
}

TqxIniFile::TqxIniFile(const QString& AFileName, TIniMode AMode, TIniEncoding AEncoding)
    : FFileName(AFileName), FMode(AMode), FEncoding(AEncoding)
{
    Load();
}

TqxIniFile::~TqxIniFile() = default;

TqxIniFile::TFileStamp TqxIniFile::StampOf(const struct stat& AInfo)
{
    TFileStamp stamp;
    stamp.Exists = true;
    stamp.Device = quint64(AInfo.st_dev);
    stamp.Inode = quint64(AInfo.st_ino);
    stamp.Size = qint64(AInfo.st_size);
    stamp.Modified = qint64(AInfo.st_mtim.tv_sec) * 1000000000 + AInfo.st_mtim.tv_nsec;
    stamp.Changed = qint64(AInfo.st_ctim.tv_sec) * 1000000000 + AInfo.st_ctim.tv_nsec;
    return stamp;
}

TqxIniFile::TFileStamp TqxIniFile::Stamp() const
{
    struct stat info {};
    if (FFileName.isEmpty() || ::stat(QFile::encodeName(FFileName).constData(), &info) != 0)
        return {};
    return StampOf(info);
}

void TqxIniFile::Refresh() const
{
    // Every write replaces the file (a new inode, new times), so a file whose stamp is the one it had when it was
    // read holds what was read: options read in a row cost a stat each, not a read and parse of the whole file.
    if (FMode != TIniMode::tiomWriteThrough)
        return;
    if (FLoadedStamp && FReadBatches > 0)
        return;
    if (!FLoadedStamp || !(*FLoadedStamp == Stamp()))
        Load();
}

TqxIniFile::TReadBatch::TReadBatch(const TqxIniFile& AFile) : FFile(AFile)
{
    // The batch starts from the file as it is now.
    FFile.Refresh();
    ++FFile.FReadBatches;
}

TqxIniFile::TReadBatch::~TReadBatch() { --FFile.FReadBatches; }

void TqxIniFile::Load() const
{
    FSections.clear();
    FLoadedStamp.reset();
    FLoadedFile.reset();
    if (FFileName.isEmpty())
        return;
    auto f = std::make_unique<QFile>(FFileName);
    if (!f->open(QIODevice::ReadOnly)) {
        // No file is a version too: it stays so until one is written.
        FLoadedStamp = Stamp();
        if (FLoadedStamp->Exists)
            FLoadedStamp.reset();
        return;
    }
    // The stamp of the very file read; holding it open keeps its inode number from going to a later version.
    struct stat info {};
    if (::fstat(f->handle(), &info) == 0)
        FLoadedStamp = StampOf(info);
    Parse(DecodeIniText(f->readAll(), FEncoding).split('\n'));
    if (FMode == TIniMode::tiomWriteThrough)
        FLoadedFile = std::move(f);
}

void TqxIniFile::Parse(const QStringList& ALines) const
{
    FSections.clear();
    TSection* current = nullptr;
    for (const QString& raw : ALines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';') || !IsReadableLine(line))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            current = FindSection(name);
            if (!current) {
                FSections.push_back(TSection{name, {}});
                current = &FSections.back();
            }
            continue;
        }
        if (!current)
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QString name = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (name.isEmpty())
            continue;
        bool known = false;
        for (const TEntry& e : current->Entries)
            if (e.Name.compare(name, Qt::CaseInsensitive) == 0) {
                known = true;  // the first of duplicate keys wins
                break;
            }
        if (!known)
            current->Entries.push_back(TEntry{name, value});
    }
}

void TqxIniFile::Save() const
{
    // Read again after any write, also one that fails half-way.
    FLoadedStamp.reset();
    FLoadedFile.reset();
    QString text;
    for (const TSection& s : FSections) {
        text += '[' + s.Name + QStringLiteral("]\n");
        for (const TEntry& e : s.Entries)
            text += e.Name + '=' + e.Value + '\n';
        text += '\n';
    }
    QByteArray bytes;
    if (FEncoding == TIniEncoding::tieAnsi && !FWriteBom) {
        bytes = TAnsiCodePage::FromUnicode(text);
    } else {
        if (FWriteBom)
            bytes = "\xEF\xBB\xBF";
        bytes += text.toUtf8();
    }
    QDir().mkpath(QFileInfo(FFileName).absolutePath());
    QSaveFile f(FFileName);
    // The mode is set on the new file before anything is written into it.
    if (!f.open(QIODevice::WriteOnly) ||
        (FPrivate && !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) ||
        f.write(bytes) != bytes.size() || !f.commit())
        throw EInOutError(QStringLiteral("Cannot write the file \"%1\"").arg(FFileName));
}

TqxIniFile::TSection* TqxIniFile::FindSection(const QString& AName) const
{
    for (TSection& s : FSections)
        if (s.Name.compare(AName, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const TqxIniFile::TEntry* TqxIniFile::FindEntry(const QString& ASection, const QString& AIdent) const
{
    Refresh();
    const TSection* s = FindSection(ASection);
    if (!s)
        return nullptr;
    for (const TEntry& e : s->Entries)
        if (e.Name.compare(AIdent, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

template <typename F>
void TqxIniFile::Modify(F AChange)
{
    if (FMode == TIniMode::tiomWriteThrough) {
        TIniLock lock(FFileName);
        Load();
        // A change that leaves the file as it is (the same value again, a key that is not there) writes nothing:
        // every write is a synchronised replacement of the file.
        if (AChange())
            Save();
    } else {
        AChange();
    }
}

QString TqxIniFile::ReadString(const QString& ASection, const QString& AIdent, const QString& ADefaultValue) const
{
    const TEntry* e = FindEntry(ASection, AIdent);
    if (!e)
        return ADefaultValue;
    return FMode == TIniMode::tiomWriteThrough ? Unquote(e->Value) : e->Value;
}

bool TqxIniFile::SetEntry(const QString& ASection, const QString& AIdent, const QString& AValue)
{
    TSection* s = FindSection(ASection);
    if (!s) {
        FSections.push_back(TSection{ASection, {}});
        s = &FSections.back();
    }
    for (TEntry& e : s->Entries)
        if (e.Name.compare(AIdent, Qt::CaseInsensitive) == 0) {
            if (e.Value == AValue)
                return false;
            e.Value = AValue;
            return true;
        }
    s->Entries.push_back(TEntry{AIdent, AValue});
    return true;
}

bool TqxIniFile::RemoveEntry(const QString& ASection, const QString& AIdent)
{
    if (TSection* s = FindSection(ASection))
        for (auto it = s->Entries.begin(); it != s->Entries.end(); ++it)
            if (it->Name.compare(AIdent, Qt::CaseInsensitive) == 0) {
                s->Entries.erase(it);
                return true;
            }
    return false;
}

void TqxIniFile::WriteString(const QString& ASection, const QString& ident, const QString& value)
{
    Modify([&] { return SetEntry(ASection, ident, value); });
}

void TqxIniFile::WriteSectionKeys(const QString& ASection, const QList<std::pair<QString, QString>>& AValues,
                                  const QStringList& ADeletedIdents)
{
    Modify([&] {
        bool changed = false;
        for (const auto& [ident, value] : AValues)
            changed = SetEntry(ASection, ident, value) || changed;
        for (const QString& ident : ADeletedIdents)
            changed = RemoveEntry(ASection, ident) || changed;
        return changed;
    });
}

int TqxIniFile::ReadInteger(const QString& ASection, const QString& AIdent, int ADefaultValue) const
{
    const QString s = ReadString(ASection, AIdent).trimmed();
    if (s.isEmpty())
        return ADefaultValue;
    bool ok = false;
    int v = 0;
    if (s.startsWith('$'))
        v = s.mid(1).toInt(&ok, 16);
    else if (s.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        v = s.mid(2).toInt(&ok, 16);
    else
        v = s.toInt(&ok, 10);
    return ok ? v : ADefaultValue;
}

void TqxIniFile::WriteInteger(const QString& ASection, const QString& AIdent, int AValue)
{
    WriteString(ASection, AIdent, QString::number(AValue));
}

bool TqxIniFile::ReadBool(const QString& ASection, const QString& AIdent, bool ADefaultValue) const
{
    return ReadInteger(ASection, AIdent, ADefaultValue ? 1 : 0) != 0;
}

void TqxIniFile::WriteBool(const QString& ASection, const QString& AIdent, bool AValue)
{
    WriteString(ASection, AIdent, AValue ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TqxIniFile::SectionExists(const QString& ASection) const
{
    Refresh();
    return FindSection(ASection) != nullptr;
}

bool TqxIniFile::ValueExists(const QString& ASection, const QString& AIdent) const
{
    return FindEntry(ASection, AIdent) != nullptr;
}

QStringList TqxIniFile::ReadSections() const
{
    Refresh();
    QStringList r;
    for (const TSection& s : FSections)
        r << s.Name;
    return r;
}

QStringList TqxIniFile::ReadSection(const QString& ASection) const
{
    Refresh();
    QStringList r;
    if (const TSection* s = FindSection(ASection))
        for (const TEntry& e : s->Entries)
            r << e.Name;
    return r;
}

QStringList TqxIniFile::ReadSectionValues(const QString& ASection) const
{
    Refresh();
    QStringList r;
    if (const TSection* s = FindSection(ASection))
        for (const TEntry& e : s->Entries)
            r << e.Name + '=' + e.Value;
    return r;
}

void TqxIniFile::EraseSection(const QString& ASection)
{
    Modify([&] {
        for (auto it = FSections.begin(); it != FSections.end(); ++it)
            if (it->Name.compare(ASection, Qt::CaseInsensitive) == 0) {
                FSections.erase(it);
                return true;
            }
        return false;
    });
}

void TqxIniFile::DeleteKey(const QString& ASection, const QString& ident)
{
    Modify([&] { return RemoveEntry(ASection, ident); });
}

void TqxIniFile::Clear()
{
    Modify([&] {
        FSections.clear();
        return true;
    });
}

QStringList TqxIniFile::GetStrings() const
{
    Refresh();
    QStringList r;
    for (const TSection& s : FSections) {
        r << '[' + s.Name + ']';
        for (const TEntry& e : s.Entries)
            r << e.Name + '=' + e.Value;
        r << QString();
    }
    return r;
}

void TqxIniFile::SetStrings(const QStringList& ALines)
{
    Modify([&] {
        Parse(ALines);
        return true;
    });
}

void TqxIniFile::Reload() { Load(); }

void TqxIniFile::UpdateFile()
{
    if (FMode == TIniMode::tiomWriteThrough) {
        TIniLock lock(FFileName);
        Save();
    } else {
        Save();
    }
}
