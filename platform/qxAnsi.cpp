#include "qxAnsi.h"

#include "qxException.h"

#include <iconv.h>
#include <cerrno>
#include <mutex>

namespace {

std::mutex& Lock()
{
    static std::mutex m;
    return m;
}

QString& CurrentName()
{
    static QString name = QStringLiteral("WINDOWS-1252");
    return name;
}

// Converts with iconv; an unconvertible input unit is replaced by `replacement` and skipped.
QByteArray Convert(const char* to, const char* from, const QByteArray& input, int unitSize,
                   const QByteArray& replacement)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        throw EConvertError(QStringLiteral("Unknown code page: %1").arg(QString::fromLatin1(from)));
    QByteArray out;
    out.reserve(input.size() * 2 + 8);
    char buffer[4096];
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = size_t(input.size());
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof(buffer);
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, qsizetype(sizeof(buffer) - outLeft));
        if (r == size_t(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: replace one unit and go on.
            out.append(replacement);
            const size_t skip = std::min(inLeft, size_t(unitSize));
            in += skip;
            inLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* outPtr = buffer;
    size_t outLeft = sizeof(buffer);
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, qsizetype(sizeof(buffer) - outLeft));
    iconv_close(cd);
    return out;
}

}  // namespace

QString TAnsiCodePage::Name()
{
    std::lock_guard<std::mutex> lock(Lock());
    return CurrentName();
}

void TAnsiCodePage::SetName(const QString& iconvName)
{
    const QByteArray n = iconvName.toLatin1();
    iconv_t cd = iconv_open("UTF-16LE", n.constData());
    if (cd == iconv_t(-1))
        throw EConvertError(QStringLiteral("Unknown code page: %1").arg(iconvName));
    iconv_close(cd);
    std::lock_guard<std::mutex> lock(Lock());
    CurrentName() = iconvName;
}

QString TAnsiCodePage::NameForLanguage(const QString& languageName)
{
    return languageName.contains(QStringLiteral("Chinese"), Qt::CaseInsensitive) ? QStringLiteral("GBK")
                                                                                 : QStringLiteral("WINDOWS-1252");
}

QByteArray TAnsiCodePage::FromUnicode(const QString& text)
{
    if (text.isEmpty())
        return {};
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const QByteArray name = Name().toLatin1();
    return Convert(name.constData(), "UTF-16LE", utf16, 2, QByteArray("?"));
}

QString TAnsiCodePage::ToUnicode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    const QByteArray name = Name().toLatin1();
    const QByteArray utf16 = Convert("UTF-16LE", name.constData(), bytes, 1, QByteArray("?\0", 2));
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}
