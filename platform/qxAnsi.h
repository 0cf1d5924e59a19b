#pragma once
// The "ANSI" code page of the original: one process-wide setting (default Windows-1252) that fixes the bytes of
// digests, ciphers and hex-stored texts. Characters the code page lacks become '?', as the original's conversion does.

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
