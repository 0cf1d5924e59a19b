#pragma once
// Language files: ini text kept in memory with case-insensitive names, read from UTF-8 (or UTF-16) with a
// byte-order mark, else in the ANSI code page, and written as UTF-8 with a mark and CR LF line ends.

#include "qxIniFile.h"

#include <QList>
#include <QString>
#include <QStringList>

class TUTF8IniFile : public TqxIniFile {
public:
    // Loads `AFileName` when it exists; a missing file leaves the object empty. A file that exists but cannot be
    // read raises EInOutError.
    explicit TUTF8IniFile(const QString& AFileName);

    // The file this object was loaded from.
    const QString& FileName() const { return FFileName; }
    // Writes every section to `AFileName`, or to the remembered file when it is empty; raises EInOutError.
    void SaveIniFile(const QString& AFileName = {}) const;

    // Parses language-file text: the first of two sections of one name is the one read, and a line without "="
    // is an entry with an empty value.
    void LoadFromText(const QString& AText);

private:
    QString FFileName;
};

// A language file with typed access to the entries of its "General" section; readers apply the defaults.
class TqxLanguageIniFile : public TUTF8IniFile {
public:
    using TUTF8IniFile::TUTF8IniFile;

    QString LanguageName() const;
    void SetLanguageName(const QString& AValue);
    int LangID() const;
    void SetLangID(int AValue);
    QList<int> SubLangIDs() const;
    void SetSubLangIDs(const QList<int>& AValue);
    QString ISO3LangID() const;
    void SetISO3LangID(const QString& AValue);
    QStringList ISO3SubLangIDs() const;
    void SetISO3SubLangIDs(const QStringList& AValue);
    QString TranslatorName() const;
    void SetTranslatorName(const QString& AValue);
    QString TranslatorEmail() const;
    void SetTranslatorEmail(const QString& AValue);
    bool UseSystemFont() const;
    void SetUseSystemFont(bool AValue);
    int FontSize() const;
    void SetFontSize(int AValue);
    // With UseSystemFont the menu font's size plus the file's increment, else the file's absolute size.
    int LargerFontSize() const;
    void SetLargerFontSize(int AValue);
    int LargestFontSize() const;
    void SetLargestFontSize(int AValue);
    QString FontName() const;
    void SetFontName(const QString& AValue);
    int FontCharset() const;
    void SetFontCharset(int AValue);

private:
    QString General(const QString& AName) const;
    void SetGeneral(const QString& AName, const QString& AValue);
    int GeneralInt(const QString& AName, int ADefault) const;
};
