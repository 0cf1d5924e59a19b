/*
 * Builds the text of desktop entry files, writes them and recognises them. Arguments pass two
 * layers of escaping: ExecLine quotes them for the command line, then Write escapes the finished
 * value for the file. ExecLine's result must therefore reach Write without a prior EscapeValue.
 */
#include "qxDesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool NeedsQuotes(const QString& AArg)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument would vanish between the joining spaces unless written as a pair of
    // quotes.
    if (AArg.isEmpty())
        return true;
    for (QChar c : AArg)
        if (reserved.contains(c))
            return true;
    return false;
}

QString QuoteArgument(const QString& AArg)
{
    QString out;
    const bool quote = NeedsQuotes(AArg);
    if (quote)
        out += '"';
    for (QChar c : AArg) {
        // Doubled even without quotes, since a single percent starts a field code: 100% becomes
        // 100%%.
        if (c == '%')
            out += '%';
        else if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            out += '\\';
        out += c;
    }
    if (quote)
        out += '"';
    return out;
}

}  // namespace

namespace TDesktopEntry {

QString ExecLine(const QString& AProgram, const QStringList& AArguments)
{
    QStringList parts{QuoteArgument(AProgram)};
    for (const QString& a : AArguments)
        parts << QuoteArgument(a);
    return parts.join(' ');
}

QString EscapeValue(const QString& AValue)
{
    QString out;
    for (QChar c : AValue) {
        switch (c.unicode()) {
        // An argument a\b, quoted as "a\\b", ends up in the file as "a\\\\b".
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

bool Write(const QString& AFile, const TKeys& AKeys)
{
    QString text = QStringLiteral("[Desktop Entry]\n");
    for (const auto& [key, value] : AKeys)
        text += key + '=' + EscapeValue(value) + '\n';
    if (!QDir().mkpath(QFileInfo(AFile).absolutePath()))
        return false;
    // Only commit replaces the target, so a failed open or short write leaves an existing file
    // intact.
    QSaveFile f(AFile);
    const QByteArray bytes = text.toUtf8();
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

bool IsDesktopEntry(const QString& AFile)
{
    QFile f(AFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // The first line that is neither blank nor a comment decides; without one the result is false.
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        return line == "[Desktop Entry]";
    }
    return false;
}

}  // namespace TDesktopEntry
