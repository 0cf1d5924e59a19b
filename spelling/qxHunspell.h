#pragma once
// The spelling engine: one Hunspell dictionary (an ".aff" and a ".dic" file of the same name), the words it
// accepts, its suggestions and the words added while it is open. Texts are converted to the dictionary's own
// encoding (its "SET" line) on the way in and out.
// TSpellWords splits a text into the words a checker looks at.

#include "qxException.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class Hunspell;
class TCodePage;

// A dictionary that cannot be used: its files are missing or damaged.
class ESpellDictionaryError : public Exception {
public:
    using Exception::Exception;
};

class THunspellDictionary {
public:
    // AName is the file name without extension ("en_US") in AFolder. Raises ESpellDictionaryError when a file is
    // missing or does not read as a dictionary (a ".dic" file must start with its word count, an ".aff" file must
    // be text), so a damaged file never reaches the engine.
    THunspellDictionary(const QString& AFolder, const QString& AName);
    ~THunspellDictionary();
    THunspellDictionary(const THunspellDictionary&) = delete;
    THunspellDictionary& operator=(const THunspellDictionary&) = delete;

    const QString& Name() const { return FName; }
    bool Spell(const QString& AWord) const;
    QStringList Suggest(const QString& AWord) const;
    // Accepted from now on, for the life of this object.
    void Add(const QString& AWord);

    // The dictionaries in the folders: names of ".dic" files that have an ".aff" file beside them, sorted, each
    // once (the first folder that holds it wins; FolderOf tells which).
    static QStringList Available(const QStringList& AFolders);
    static QString FolderOf(const QStringList& AFolders, const QString& AName);

private:
    QString FName;
    std::unique_ptr<Hunspell> FHunspell;
    std::unique_ptr<TCodePage> FCodePage;  // null for UTF-8 dictionaries
    QByteArray Encode(const QString& AWord) const;
    QString Decode(const std::string& AWord) const;
};

namespace TSpellWords {

struct TWord {
    int Start;
    int Length;
};

// The words of a text: runs of letters, digits, apostrophes and hyphens inside a word; an apostrophe or hyphen
// at either end is not part of it.
QList<TWord> Split(const QString& AText);
// The word at or touching the position; Length 0 when none.
TWord At(const QString& AText, int APosition);

}  // namespace TSpellWords
