#include "qxIniFile.h"

#include "qxAnsi.h"
#include "qxException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// Holds the per-file lock of write-through files across processes.
class TIniLock {
public:
    explicit TIniLock(const QString& fileName) : FLock(fileName + QStringLiteral(".lock"))
    {
        FLock.setStaleLockTime(10000);
        QDir().mkpath(QFileInfo(fileName).absolutePath());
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

QString Unquote(const QString& v)
{
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        return v.mid(1, v.size() - 2);
    return v;
}

}  // namespace

QString DecodeTextFile(const QByteArray& bytes, TIniEncoding withoutBom)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        auto decode = QStringDecoder(QStringDecoder::Utf16LE);
        return decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        auto decode = QStringDecoder(QStringDecoder::Utf16BE);
        return decode(bytes.mid(2));
    }
    return withoutBom == TIniEncoding::tieUtf8 ? QString::fromUtf8(bytes) : TAnsiCodePage::ToUnicode(bytes);
}

TqxIniFile::TqxIniFile(const QString& fileName, TIniMode mode, TIniEncoding encoding)
    : FFileName(fileName), FMode(mode), FEncoding(encoding)
{
    Load();
}

TqxIniFile::~TqxIniFile() = default;

void TqxIniFile::Load() const
{
    FSections.clear();
    if (FFileName.isEmpty())
        return;
    QFile f(FFileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QString text = DecodeTextFile(f.readAll(), FEncoding);
    Parse(text.split('\n'));
}

void TqxIniFile::Parse(const QStringList& lines) const
{
    FSections.clear();
    TSection* current = nullptr;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';'))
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
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EInOutError(QStringLiteral("Cannot write the file \"%1\"").arg(FFileName));
}

TqxIniFile::TSection* TqxIniFile::FindSection(const QString& name) const
{
    for (TSection& s : FSections)
        if (s.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const TqxIniFile::TEntry* TqxIniFile::FindEntry(const QString& section, const QString& ident) const
{
    if (FMode == TIniMode::tiomWriteThrough)
        Load();
    const TSection* s = FindSection(section);
    if (!s)
        return nullptr;
    for (const TEntry& e : s->Entries)
        if (e.Name.compare(ident, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

template <typename F>
void TqxIniFile::Modify(F change)
{
    if (FMode == TIniMode::tiomWriteThrough) {
        TIniLock lock(FFileName);
        Load();
        change();
        Save();
    } else {
        change();
    }
}

QString TqxIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const
{
    const TEntry* e = FindEntry(section, ident);
    if (!e)
        return defaultValue;
    return FMode == TIniMode::tiomWriteThrough ? Unquote(e->Value) : e->Value;
}

void TqxIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    Modify([&] {
        TSection* s = FindSection(section);
        if (!s) {
            FSections.push_back(TSection{section, {}});
            s = &FSections.back();
        }
        for (TEntry& e : s->Entries)
            if (e.Name.compare(ident, Qt::CaseInsensitive) == 0) {
                e.Value = value;
                return;
            }
        s->Entries.push_back(TEntry{ident, value});
    });
}

int TqxIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const
{
    const QString s = ReadString(section, ident).trimmed();
    if (s.isEmpty())
        return defaultValue;
    bool ok = false;
    int v = 0;
    if (s.startsWith('$'))
        v = s.mid(1).toInt(&ok, 16);
    else if (s.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        v = s.mid(2).toInt(&ok, 16);
    else
        v = s.toInt(&ok, 10);
    return ok ? v : defaultValue;
}

void TqxIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

bool TqxIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TqxIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TqxIniFile::SectionExists(const QString& section) const
{
    if (FMode == TIniMode::tiomWriteThrough)
        Load();
    return FindSection(section) != nullptr;
}

bool TqxIniFile::ValueExists(const QString& section, const QString& ident) const
{
    return FindEntry(section, ident) != nullptr;
}

QStringList TqxIniFile::ReadSections() const
{
    if (FMode == TIniMode::tiomWriteThrough)
        Load();
    QStringList r;
    for (const TSection& s : FSections)
        r << s.Name;
    return r;
}

QStringList TqxIniFile::ReadSection(const QString& section) const
{
    if (FMode == TIniMode::tiomWriteThrough)
        Load();
    QStringList r;
    if (const TSection* s = FindSection(section))
        for (const TEntry& e : s->Entries)
            r << e.Name;
    return r;
}

QStringList TqxIniFile::ReadSectionValues(const QString& section) const
{
    if (FMode == TIniMode::tiomWriteThrough)
        Load();
    QStringList r;
    if (const TSection* s = FindSection(section))
        for (const TEntry& e : s->Entries)
            r << e.Name + '=' + e.Value;
    return r;
}

void TqxIniFile::EraseSection(const QString& section)
{
    Modify([&] {
        for (auto it = FSections.begin(); it != FSections.end(); ++it)
            if (it->Name.compare(section, Qt::CaseInsensitive) == 0) {
                FSections.erase(it);
                return;
            }
    });
}

void TqxIniFile::DeleteKey(const QString& section, const QString& ident)
{
    Modify([&] {
        if (TSection* s = FindSection(section))
            for (auto it = s->Entries.begin(); it != s->Entries.end(); ++it)
                if (it->Name.compare(ident, Qt::CaseInsensitive) == 0) {
                    s->Entries.erase(it);
                    return;
                }
    });
}

void TqxIniFile::Clear()
{
    Modify([&] { FSections.clear(); });
}

QStringList TqxIniFile::GetStrings() const
{
    if (FMode == TIniMode::tiomWriteThrough)
        Load();
    QStringList r;
    for (const TSection& s : FSections) {
        r << '[' + s.Name + ']';
        for (const TEntry& e : s.Entries)
            r << e.Name + '=' + e.Value;
        r << QString();
    }
    return r;
}

void TqxIniFile::SetStrings(const QStringList& lines)
{
    Modify([&] { Parse(lines); });
}

void TqxIniFile::Reload()
{
    Load();
}

void TqxIniFile::UpdateFile()
{
    if (FMode == TIniMode::tiomWriteThrough) {
        TIniLock lock(FFileName);
        Save();
    } else {
        Save();
    }
}
