#pragma once
// The "ANSI" code page: one process-wide setting (default Windows-1252) that fixes the bytes of digests, ciphers and
// hex-stored texts, so stored files and their digests stay readable. Characters the code page lacks become '?',
// the byte the stored data already holds for them.

#include <QByteArray>
#include <QString>

class TAnsiCodePage {
public:
    // iconv's name of the code page, "WINDOWS-1252" unless changed.
    static QString Name();
    // Throws EConvertError when iconv does not know the name; the setting stays as it was.
    static void SetName(const QString& AIconvName);
    // The code page that goes with a user-interface language: GBK for Chinese, Windows-1252 otherwise.
    static QString NameForLanguage(const QString& ALanguageName);

    static QByteArray FromUnicode(const QString& AText);
    // Whether the code page holds every character of the text, so that none would become '?'.
    static bool CanEncode(const QString& AText);
    static QString ToUnicode(const QByteArray& ABytes);
};

// One named code page held open for many conversions (the runs of an RTF file), converting as TAnsiCodePage does:
// a character the code page lacks becomes '?', a byte sequence it cannot read becomes '?'. One thread at a time.
class TCodePage {
public:
    // Throws EConvertError when iconv does not know the name.
    explicit TCodePage(const QString& AIconvName);
    ~TCodePage();
    TCodePage(const TCodePage&) = delete;
    TCodePage& operator=(const TCodePage&) = delete;

    const QString& Name() const { return FName; }
    QByteArray FromUnicode(const QString& AText);
    QString ToUnicode(const QByteArray& ABytes);

private:
    QString FName;
    void* FFromUnicode;  // iconv_t, opened when first needed
    void* FToUnicode;
};
