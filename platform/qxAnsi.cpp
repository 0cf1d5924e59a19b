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
QByteArray Convert(const char* ATo, const char* AFrom, const QByteArray& AInput, int AUnitSize,
                   const QByteArray& AReplacement)
{
    iconv_t cd = iconv_open(ATo, AFrom);
    if (cd == iconv_t(-1))
        throw EConvertError(QStringLiteral("Unknown code page: %1").arg(QString::fromLatin1(AFrom)));
    QByteArray out;
    out.reserve(AInput.size() * 2 + 8);
    char buffer[4096];
    char* in = const_cast<char*>(AInput.constData());
    size_t inLeft = size_t(AInput.size());
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof(buffer);
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, qsizetype(sizeof(buffer) - outLeft));
        if (r == size_t(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: replace one unit and go on.
            out.append(AReplacement);
            const size_t skip = std::min(inLeft, size_t(AUnitSize));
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

void TAnsiCodePage::SetName(const QString& AIconvName)
{
    const QByteArray n = AIconvName.toLatin1();
    iconv_t cd = iconv_open("UTF-16LE", n.constData());
    if (cd == iconv_t(-1))
        throw EConvertError(QStringLiteral("Unknown code page: %1").arg(AIconvName));
    iconv_close(cd);
    std::lock_guard<std::mutex> lock(Lock());
    CurrentName() = AIconvName;
}

QString TAnsiCodePage::NameForLanguage(const QString& ALanguageName)
{
    return ALanguageName.contains(QStringLiteral("Chinese"), Qt::CaseInsensitive) ? QStringLiteral("GBK")
                                                                                 : QStringLiteral("WINDOWS-1252");
}

QByteArray TAnsiCodePage::FromUnicode(const QString& AText)
{
    if (AText.isEmpty())
        return {};
    const QByteArray utf16(reinterpret_cast<const char*>(AText.utf16()), AText.size() * 2);
    const QByteArray name = Name().toLatin1();
    return Convert(name.constData(), "UTF-16LE", utf16, 2, QByteArray("?"));
}

bool TAnsiCodePage::CanEncode(const QString& AText)
{
    return ToUnicode(FromUnicode(AText)) == AText;
}

QString TAnsiCodePage::ToUnicode(const QByteArray& ABytes)
{
    if (ABytes.isEmpty())
        return {};
    const QByteArray name = Name().toLatin1();
    const QByteArray utf16 = Convert("UTF-16LE", name.constData(), ABytes, 1, QByteArray("?\0", 2));
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}
