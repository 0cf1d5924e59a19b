/*
 * Opens a Hunspell dictionary from its .aff and .dic pair, checks words with it, and finds the
 * words in a text. The constructor examines both files first, so an unreadable or damaged one ends
 * in ESpellDictionaryError before Hunspell parses it. Words pass through Encode on their way to
 * Hunspell, and suggestions through Decode on their way back, because Hunspell works in the
 * encoding the .aff file names. The TSpellWords functions need no dictionary and count positions
 * in QString characters.
 */
#include "qxHunspell.h"

#include "qxAnsi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <hunspell.hxx>

namespace {

// The head of an ".aff" file: its "SET" line names the encoding; a file with NUL bytes is no affix file.
QString AffixEncoding(const QString& AAffFile)
{
    QFile file(AAffFile);
    if (!file.open(QIODevice::ReadOnly))
        throw ESpellDictionaryError(QStringLiteral("The dictionary file %1 cannot be read").arg(AAffFile));
    const QByteArray bytes = file.readAll();
    if (bytes.contains('\0'))
        throw ESpellDictionaryError(QStringLiteral("The dictionary file %1 is damaged").arg(AAffFile));
    for (const QByteArray& line : bytes.split('\n')) {
        // Trimming also removes the carriage return of Windows line ends: "SET ISO8859-2\r" gives
        // "ISO8859-2".
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith("SET ") || trimmed.startsWith("SET\t"))
            return QString::fromLatin1(trimmed.mid(4).trimmed());
    }
    return QStringLiteral("ISO8859-1");  // Hunspell's default
}

void CheckWordFile(const QString& ADicFile)
{
    QFile file(ADicFile);
    if (!file.open(QIODevice::ReadOnly))
        throw ESpellDictionaryError(QStringLiteral("The dictionary file %1 cannot be read").arg(ADicFile));
    // A .dic file begins with its word count. The limit of 64 keeps a file without line breaks
    // from being read whole.
    QByteArray first = file.readLine(64).trimmed();
    // A UTF-8 byte order mark before the count would make the number check fail.
    if (first.startsWith("\xEF\xBB\xBF"))
        first = first.mid(3);
    bool ok = false;
    first.toLong(&ok);
    // An empty file fails here as well, since empty text is no number. The peek looks for NUL
    // bytes in the next 4096 bytes after the first line.
    if (!ok || file.peek(4096).contains('\0'))
        throw ESpellDictionaryError(QStringLiteral("The dictionary file %1 is damaged").arg(ADicFile));
}

// Non-spacing marks count, so a letter followed by a separate combining accent does not break the
// word.
bool IsWordChar(QChar AChar) { return AChar.isLetterOrNumber() || AChar.category() == QChar::Mark_NonSpacing; }

bool IsInnerChar(QChar AChar) { return AChar == u'\'' || AChar == u'\u2019' || AChar == u'-'; }

}  // namespace

THunspellDictionary::THunspellDictionary(const QString& AFolder, const QString& AName) : FName(AName)
{
    const QString base = QDir(AFolder).filePath(AName);
    const QString encoding = AffixEncoding(base + QLatin1String(".aff"));
    CheckWordFile(base + QLatin1String(".dic"));
    // For UTF-8 FCodePage stays null, which is how Encode and Decode know to use Qt's own
    // conversion.
    if (encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0) {
        try {
            FCodePage = std::make_unique<TCodePage>(encoding);
        } catch (const Exception&) {
            throw ESpellDictionaryError(
                QStringLiteral("The dictionary %1 names an unknown encoding %2").arg(AName, encoding));
        }
    }
    // The encoded path names are temporaries that live until the end of this statement, long
    // enough for the constructor to read them.
    FHunspell = std::make_unique<Hunspell>(QFile::encodeName(base + QLatin1String(".aff")).constData(),
                                           QFile::encodeName(base + QLatin1String(".dic")).constData());
}

THunspellDictionary::~THunspellDictionary() = default;

QByteArray THunspellDictionary::Encode(const QString& AWord) const
{
    return FCodePage ? FCodePage->FromUnicode(AWord) : AWord.toUtf8();
}

QString THunspellDictionary::Decode(const std::string& AWord) const
{
    const QByteArray bytes(AWord.data(), qsizetype(AWord.size()));
    return FCodePage ? FCodePage->ToUnicode(bytes) : QString::fromUtf8(bytes);
}

bool THunspellDictionary::Spell(const QString& AWord) const
{
    const QByteArray word = Encode(AWord);
    return FHunspell->spell(std::string(word.constData(), size_t(word.size())));
}

QStringList THunspellDictionary::Suggest(const QString& AWord) const
{
    const QByteArray word = Encode(AWord);
    QStringList out;
    for (const std::string& s : FHunspell->suggest(std::string(word.constData(), size_t(word.size()))))
        out << Decode(s);
    return out;
}

void THunspellDictionary::Add(const QString& AWord)
{
    const QByteArray word = Encode(AWord);
    // Hunspell adds the word to the dictionary in memory only; the .dic file is unchanged and the
    // word is gone with this object.
    FHunspell->add(std::string(word.constData(), size_t(word.size())));
}

QStringList THunspellDictionary::Available(const QStringList& AFolders)
{
    QStringList names;
    for (const QString& folder : AFolders) {
        const QDir dir(folder);
        for (const QFileInfo& dic : dir.entryInfoList({QStringLiteral("*.dic")}, QDir::Files)) {
            // Cuts off only the last suffix, so a name with dots in it stays whole.
            const QString name = dic.completeBaseName();
            // Lists a name once even when several folders have it, and only where the .aff lies
            // beside the .dic.
            if (!names.contains(name) && dir.exists(name + QLatin1String(".aff")))
                names << name;
        }
    }
    names.sort();
    return names;
}

QString THunspellDictionary::FolderOf(const QStringList& AFolders, const QString& AName)
{
    // The order of the folders decides: the first one with the .dic file wins, and the result is
    // empty when none has it.
    for (const QString& folder : AFolders)
        if (QFileInfo::exists(QDir(folder).filePath(AName + QLatin1String(".dic"))))
            return folder;
    return {};
}

namespace TSpellWords {

QList<TWord> Split(const QString& AText)
{
    QList<TWord> words;
    const int n = int(AText.size());
    int i = 0;
    while (i < n) {
        if (!IsWordChar(AText[i])) {
            ++i;
            continue;
        }
        const int start = i;
        int end = i;
        // An apostrophe or hyphen belongs to the word only when a word character follows it.
        // "don't stop-" gives {0, 5} and {6, 4}, leaving out the last hyphen, and "a--b" gives two
        // words.
        while (i < n && (IsWordChar(AText[i]) || (IsInnerChar(AText[i]) && i + 1 < n && IsWordChar(AText[i + 1])))) {
            ++i;
            end = i;
        }
        words.append({start, end - start});
    }
    return words;
}

TWord At(const QString& AText, int APosition)
{
    for (const TWord& w : Split(AText))
        if (APosition >= w.Start && APosition <= w.Start + w.Length)
            return w;
    // Length 0 tells the caller that no word is there.
    return {APosition, 0};
}

}  // namespace TSpellWords
