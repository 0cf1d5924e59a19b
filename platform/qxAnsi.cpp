/*
 * Converts text to and from the bytes of a code page through iconv, with UTF-16LE as the Unicode
 * side. The static calls read the process-wide name under a mutex and make a short-lived TCodePage
 * for each conversion, so they share no descriptor. Both directions end in Convert, which does the
 * replacing and skipping.
 */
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

// Callers hold Lock() for as long as they use the returned reference.
QString& CurrentName()
{
    static QString name = QStringLiteral("WINDOWS-1252");
    return name;
}

// Converts with an open iconv descriptor; an unconvertible input unit is replaced by `replacement` and skipped.
QByteArray Convert(iconv_t ACd, const QByteArray& AInput, int AUnitSize, const QByteArray& AReplacement)
{
    QByteArray out;
    out.reserve(AInput.size() * 2 + 8);
    char buffer[4096];
    char* in = const_cast<char*>(AInput.constData());
    size_t inLeft = size_t(AInput.size());
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof(buffer);
        // iconv moves in and inLeft past what it converted, even when it fails, so the next round
        // resumes at the unit that stopped it.
        const size_t r = iconv(ACd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, qsizetype(sizeof(buffer) - outLeft));
        if (r == size_t(-1)) {
            // The buffer was full; its bytes are already in out, and the next round starts with an
            // empty one.
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: replace one unit and go on.
            out.append(AReplacement);
            // A cut-off last unit may be shorter than AUnitSize; without the limit the unsigned
            // inLeft would wrap around.
            const size_t skip = std::min(inLeft, size_t(AUnitSize));
            in += skip;
            inLeft -= skip;
            iconv(ACd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* outPtr = buffer;
    size_t outLeft = sizeof(buffer);
    // Writes out what a stateful encoding still holds back, such as a closing shift sequence.
    iconv(ACd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, qsizetype(sizeof(buffer) - outLeft));
    iconv(ACd, nullptr, nullptr, nullptr, nullptr);
    return out;
}

constexpr char Utf16[] = "UTF-16LE";

iconv_t Open(const QByteArray& ATo, const QByteArray& AFrom, const QString& AName)
{
    iconv_t cd = iconv_open(ATo.constData(), AFrom.constData());
    if (cd == iconv_t(-1))
        throw EConvertError(QStringLiteral("Unknown code page: %1").arg(AName));
    return cd;
}

}  // namespace

QString TAnsiCodePage::Name()
{
    std::lock_guard<std::mutex> lock(Lock());
    return CurrentName();
}

void TAnsiCodePage::SetName(const QString& AIconvName)
{
    // Opened just to test the name: an unknown one throws here, before the setting is touched.
    iconv_close(Open(Utf16, AIconvName.toLatin1(), AIconvName));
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
    return TCodePage(Name()).FromUnicode(AText);
}

// A lacking character comes back as '?' and so differs: "Ł" fails under Windows-1252, while a real
// "?" passes.
bool TAnsiCodePage::CanEncode(const QString& AText) { return ToUnicode(FromUnicode(AText)) == AText; }

QString TAnsiCodePage::ToUnicode(const QByteArray& ABytes)
{
    if (ABytes.isEmpty())
        return {};
    return TCodePage(Name()).ToUnicode(ABytes);
}

TCodePage::TCodePage(const QString& AIconvName)
    : FName(AIconvName), FFromUnicode(nullptr), FToUnicode(Open(Utf16, AIconvName.toLatin1(), AIconvName))
{
}

TCodePage::~TCodePage()
{
    iconv_close(iconv_t(FToUnicode));
    if (FFromUnicode)
        iconv_close(iconv_t(FFromUnicode));
}

QByteArray TCodePage::FromUnicode(const QString& AText)
{
    if (AText.isEmpty())
        return {};
    if (!FFromUnicode)
        FFromUnicode = Open(FName.toLatin1(), Utf16, FName);
    const QByteArray utf16(reinterpret_cast<const char*>(AText.utf16()), AText.size() * 2);
    return Convert(iconv_t(FFromUnicode), utf16, 2, QByteArray("?"));
}

QString TCodePage::ToUnicode(const QByteArray& ABytes)
{
    if (ABytes.isEmpty())
        return {};
    // The replacement is '?' in UTF-16LE; the explicit length keeps its zero byte.
    const QByteArray utf16 = Convert(iconv_t(FToUnicode), ABytes, 1, QByteArray("?\0", 2));
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}
