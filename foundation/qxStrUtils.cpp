/*
 * Builds, cuts, searches and converts texts without keeping state of its own. The list readers cut
 * their input with Split and turn each part into a number or flag, and the joins go the other way.
 * Hex text is read by DecodeHex and written by BytesToHexStr, so the two must agree on the nibble
 * order. The float functions all end in TryParse, which takes the decimal separator from
 * FormatSettings and tries a repaired text when the first reading fails. Ordinals and the full
 * stop take their formats from TqxRSStore.
 */
#include "qxStrUtils.h"

#include "FoundationLog.h"
#include "qxAnsi.h"
#include "qxCharUtils.h"
#include "qxException.h"
#include "qxFormat.h"
#include "qxRSStore.h"
#include "qxStrings.h"

#include <QLocale>
#include <charconv>
#include <limits>
#include <string>

namespace {

const char16_t HexDigits[] = u"0123456789ABCDEF";

// The bytes of a hex text (low nibble first); false for an odd length or a character that is no hex digit.
bool DecodeHex(const QString& AHexStr, QByteArray& ABytes)
{
    // The loop reads characters in pairs, so an odd length would leave a half byte.
    if (AHexStr.size() % 2 != 0)
        return false;
    // On a bad digit ABytes keeps its new size and a partly filled content; both callers drop it
    // then.
    ABytes.resize(AHexStr.size() / 2);
    for (qsizetype i = 0; i < ABytes.size(); ++i) {
        const int low = TCharUtils::HexDigitValue(AHexStr[2 * i]);
        const int high = TCharUtils::HexDigitValue(AHexStr[2 * i + 1]);
        if (low < 0 || high < 0)
            return false;
        // "A4" gives low 10 and high 4, so 10 | 0x40 = 0x4A.
        ABytes[i] = char(low | (high << 4));
    }
    return true;
}

// The class library's float syntax: blanks, sign, digits with one decimal separator, an exponent, blanks.
bool ParseFloat(const QString& AS, QChar ADecimalSeparator, long double& AValue)
{
    // Collects a normalised copy with "." as separator, because std::from_chars ignores the
    // locale.
    std::string text;
    qsizetype i = 0;
    const qsizetype n = AS.size();
    // Checks the range first, so the skipping loops stop at the end of the text. Control
    // characters count as blanks too.
    auto blank = [&](qsizetype AK) { return AK < n && AS[AK].unicode() <= u' '; };
    while (blank(i))
        ++i;
    if (i < n && (AS[i] == '+' || AS[i] == '-')) {
        if (AS[i] == '-')
            text += '-';
        // A plus sign is passed over but not copied: std::from_chars accepts only a leading minus.
        ++i;
    }
    int digits = 0;
    while (i < n && TCharUtils::IsDigit(AS[i])) {
        text += char(AS[i].unicode());
        ++i;
        ++digits;
    }
    if (i < n && AS[i] == ADecimalSeparator) {
        text += '.';
        ++i;
        while (i < n && TCharUtils::IsDigit(AS[i])) {
            text += char(AS[i].unicode());
            ++i;
            ++digits;
        }
    }
    // Digits on both sides of the separator are counted together, so "5." and ".5" are numbers
    // while a lone separator or a lone sign is not.
    if (digits == 0)
        return false;
    if (i < n && (AS[i] == 'e' || AS[i] == 'E')) {
        text += 'e';
        ++i;
        if (i < n && (AS[i] == '+' || AS[i] == '-'))
            text += char(AS[i++].unicode());
        int expDigits = 0;
        while (i < n && TCharUtils::IsDigit(AS[i])) {
            text += char(AS[i].unicode());
            ++i;
            ++expDigits;
        }
        // An exponent mark needs digits after it: "1e" and "1e+" fail.
        if (expDigits == 0)
            return false;
    }
    while (blank(i))
        ++i;
    // Whatever is left over, such as a second separator or a unit, makes the whole text invalid.
    if (i != n)
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), AValue);
    // An exponent too large for long double is reported through ec and counts as a failure.
    return ec == std::errc() && end == text.data() + text.size();
}

// Digits copied, the first other character made the decimal separator; empty when a second one follows.
QString RepairDecimalSign(const QString& AS, QChar ADecimalSeparator)
{
    // With "." as separator "1,5" becomes "1.5", while "1,234.5" has two other characters and
    // comes back empty. A sign counts as such a character too, so "-1,5" uses up the one
    // replacement on the minus and fails at the comma.
    QString repaired;
    bool replaced = false;
    for (const QChar c : AS) {
        if (TCharUtils::IsDigit(c)) {
            repaired += c;
        } else if (!replaced) {
            repaired += ADecimalSeparator;
            replaced = true;
        } else {
            return QString();
        }
    }
    return repaired;
}

// Shared by the float functions below. AValue is written only on success, so a caller's preset
// value survives a failure.
template <class T>
bool TryParse(const QString& AS, T& AValue)
{
    const QChar sep = FormatSettings().DecimalSeparator;
    long double v = 0;
    bool ok = ParseFloat(AS, sep, v);
    if (!ok) {
        const QString repaired = RepairDecimalSign(AS, sep);
        // An empty repaired text means that there was nothing to repair or that the repair was
        // given up.
        ok = !repaired.isEmpty() && ParseFloat(repaired, sep, v);
    }
    if (!ok)
        return false;
    // Tested before narrowing, since a value beyond T's range has no defined conversion: 1e39
    // fails for float but passes for double. lowest() is the most negative value, whereas min()
    // would be the smallest positive one.
    if (v > std::numeric_limits<T>::max() || v < std::numeric_limits<T>::lowest())
        return false;
    AValue = T(v);
    return true;
}

// The English suffix of a number: 1st, 2nd, 3rd, 4th, 11th to 13th, 21st, 22nd, 23rd, 101st.
QString EnglishOrdinalFormat(int ANumber)
{
    // Widened before the sign is changed, as the negation of the smallest int does not fit an int.
    const long long n = ANumber < 0 ? -(long long)ANumber : ANumber;
    // The teens come before the last digit is looked at: 111 % 100 is 11, so 111 gets "th" and not
    // "st".
    if (n % 100 >= 11 && n % 100 <= 13)
        return QStringLiteral("%dth");
    switch (n % 10) {
    case 1: return QStringLiteral("%dst");
    case 2: return QStringLiteral("%dnd");
    case 3: return QStringLiteral("%drd");
    default: return QStringLiteral("%dth");
    }
}

}  // namespace

namespace TStrUtils {

TStringDynArray Split(const QString& AStr, const QString& ASeparator, int AMaxParts)
{
    TStringDynArray parts;
    if (AStr.isEmpty())
        return parts;
    // An empty separator is found at every position without moving start, so the loop below would
    // never end.
    if (ASeparator.isEmpty())
        return {AStr};
    qsizetype start = 0;
    for (qsizetype pos; (pos = AStr.indexOf(ASeparator, start)) >= 0;) {
        parts.append(AStr.mid(start, pos - start));
        start = pos + ASeparator.size();
        // One place is kept for the rest: "a,b,c" with a limit of 2 stops after "a" and leaves
        // "b,c" whole.
        if (AMaxParts > 0 && parts.size() >= AMaxParts - 1)
            break;
    }
    // Added even when empty, so a text that ends with the separator gives a blank last part.
    parts.append(AStr.mid(start));
    return parts;
}

TStringDynArray Split(const QString& AStr, const TStringDynArray& ASeparators, bool AReserveBlankPart, int AMaxParts)
{
    TStringDynArray parts;
    if (AStr.isEmpty())
        return parts;
    qsizetype start = 0;
    for (;;) {
        qsizetype best = -1;
        qsizetype bestLength = 0;
        for (const QString& sep : ASeparators) {
            // An empty separator would match at start with length 0 and hold the loop in place.
            if (sep.isEmpty())
                continue;
            const qsizetype pos = AStr.indexOf(sep, start);
            // The strict comparison keeps the earlier entry on a tie. Where one separator begins
            // with another, list the longer first: {"-", "--"} cuts "x--y" at both dashes, {"--",
            // "-"} cuts it once.
            if (pos >= 0 && (best < 0 || pos < best)) {
                best = pos;
                bestLength = sep.size();
            }
        }
        if (best < 0)
            break;
        if (best > start || AReserveBlankPart)
            parts.append(AStr.mid(start, best - start));
        start = best + bestLength;
        // Dropped blank parts do not count towards the limit. The rest stays uncut, so "a,,b" with
        // a limit of 2 gives "a" and ",b".
        if (AMaxParts > 0 && parts.size() >= AMaxParts - 1)
            break;
    }
    if (start < AStr.size() || AReserveBlankPart)
        parts.append(AStr.mid(start));
    return parts;
}

QString DelimitedText(const TStrings& AStrings, const QString& ADelimiter)
{
    return AStrings.ToStringList().join(ADelimiter);
}

QString DelimitedText(const TStringDynArray& AStrings, const QString& ADelimiter, int AMaxLenOfResult)
{
    QString result;
    for (qsizetype i = 0; i < AStrings.size(); ++i) {
        const QString piece = i == 0 ? AStrings[i] : ADelimiter + AStrings[i];
        // The delimiter counts towards the limit, and the first piece that does not fit ends the
        // joining: "ab", "cd", "e" with "," and a limit of 4 give "ab", although ",e" would still
        // fit.
        if (AMaxLenOfResult >= 0 && result.size() + piece.size() > AMaxLenOfResult)
            break;
        result += piece;
    }
    return result;
}

TIntegerDynArray DelimitedStrToIntArray(const QString& ADelimitedStr, const QString& ADelimiter, qint32 ADefaultInt)
{
    TIntegerDynArray result;
    for (const QString& part : Split(ADelimitedStr, ADelimiter)) {
        bool ok = false;
        const qint32 value = part.toInt(&ok, 10);
        // A blank or unreadable part still takes its place in the result, so positions match the
        // text: "1,,3" with default 0 gives 1, 0, 3.
        result.append(ok ? value : ADefaultInt);
    }
    return result;
}

QString IntArrayToStr(const TIntegerDynArray& AIntArray, const QString& ADelimiter)
{
    return IntArrayToStrArray(AIntArray).join(ADelimiter);
}

TStringDynArray IntArrayToStrArray(const TIntegerDynArray& AIntArray)
{
    TStringDynArray result;
    result.reserve(AIntArray.size());
    for (const qint32 value : AIntArray)
        result.append(QString::number(value));
    return result;
}

QString BoolArrayToStr(const TBooleanDynArray& ABoolArray, const QString& ADelimiter)
{
    TStringDynArray parts;
    for (const bool value : ABoolArray)
        parts.append(value ? QStringLiteral("1") : QStringLiteral("0"));
    return parts.join(ADelimiter);
}

TBooleanDynArray DelimitedStrToBoolArray(const QString& ADelimitedStr, const QString& ADelimiter, bool ADefaultBool)
{
    TBooleanDynArray result;
    for (const QString& part : Split(ADelimitedStr, ADelimiter)) {
        // The parts are compared as they are, without trimming, so " 1" gives ADefaultBool.
        if (part == QLatin1String("0"))
            result.append(false);
        else if (part == QLatin1String("1"))
            result.append(true);
        else
            result.append(ADefaultBool);
    }
    return result;
}

namespace {

// Works on whole code points, so a letter stored as a surrogate pair is mapped as one. AMap
// returns one code point for one, which is why no letter can grow into two.
template <typename TMap>
QString MapLetters(const QString& AStr, TMap AMap)
{
    QList<uint> codePoints = AStr.toUcs4();
    for (uint& c : codePoints)
        c = AMap(c);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), codePoints.size());
}

}  // namespace

QString UpperCaseByLetter(const QString& AStr)
{
    return MapLetters(AStr, [](uint AC) { return QChar::toUpper(AC); });
}

QString LowerCaseByLetter(const QString& AStr)
{
    return MapLetters(AStr, [](uint AC) { return QChar::toLower(AC); });
}

QString TransformStrByCase(const QString& AStr, TStrCaseKind AKind)
{
    // These kinds use the locale's full case mapping, which unlike MapLetters may change the
    // length: "ß" in upper case becomes "SS".
    const QLocale locale;
    auto upperFirst = [&locale](const QString& AS) {
        return AS.isEmpty() ? AS : locale.toUpper(AS.left(1)) + AS.mid(1);
    };
    switch (AKind) {
    case sckLowerCase: return locale.toLower(AStr);
    case sckUpperCase: return locale.toUpper(AStr);
    // "hELLO wORLD" becomes "Hello world"; the next kind leaves the rest alone and gives "HELLO
    // wORLD".
    case sckUpperCaseFirstCharOnly:
        return AStr.isEmpty() ? AStr : locale.toUpper(AStr.left(1)) + locale.toLower(AStr.mid(1));
    case sckUpperCaseFirstChar: return upperFirst(AStr);
    case sckUpperCaseFirstCharOfEachWord: {
        qsizetype start = 0;
        // Leading blanks are dropped. Runs of blanks between words survive, because split returns
        // empty words for them and join puts the blanks back.
        while (start < AStr.size() && AStr[start] == ' ')
            ++start;
        QStringList words = AStr.mid(start).split(QLatin1Char(' '));
        for (QString& word : words)
            word = upperFirst(word);
        return words.join(QLatin1Char(' '));
    }
    }
    return QString();
}

QString EndsWithFullStop(const QString& AStr)
{
    return Format(TqxRSStore::Sole().Get(QStringLiteral("EndsWithFullStopFmt")), {AStr});
}

int AnsiPos(const TStringDynArray& ASubstrs, const QString& AS, int* AMatchSubstrIndex)
{
    qsizetype best = -1;
    int match = -1;
    for (int i = 0; i < ASubstrs.size(); ++i) {
        if (ASubstrs[i].isEmpty())
            continue;
        const qsizetype pos = AS.indexOf(ASubstrs[i]);
        if (pos >= 0 && (best < 0 || pos < best)) {
            best = pos;
            match = i;
        }
    }
    // Written on a miss as well, as -1, so the caller's variable holds no old index.
    if (AMatchSubstrIndex)
        *AMatchSubstrIndex = match;
    // A miss leaves best at -1, which becomes 0 here.
    return int(best + 1);
}

int AnsiReversePos(const QString& ASubstr, const QString& AS)
{
    // An empty substring would otherwise be found at the end of the text.
    return ASubstr.isEmpty() ? 0 : int(AS.lastIndexOf(ASubstr) + 1);
}

int AnsiReversePos(const TStringDynArray& ASubstrs, const QString& AS)
{
    int result = 0;
    // Takes the occurrence that starts furthest to the right among all the substrings.
    for (const QString& sub : ASubstrs)
        result = std::max(result, AnsiReversePos(sub, AS));
    return result;
}

int CountSubStr(const QString& ASubStr, const QString& AS)
{
    // Also keeps the loop below from standing still, since its step is the substring's length.
    if (ASubStr.isEmpty())
        return 0;
    int count = 0;
    // Goes on behind each match: "aa" occurs once in "aaa".
    for (qsizetype pos = AS.indexOf(ASubStr); pos >= 0; pos = AS.indexOf(ASubStr, pos + ASubStr.size()))
        ++count;
    return count;
}

int IndexOfAny(const QString& AStr, const TStringDynArray& ANyOf, int AStartIndex, int ACount)
{
    if (AStartIndex < 0 || AStartIndex > AStr.size())
        return -1;
    // Added as qsizetype, so a large ACount cannot overflow int.
    const qsizetype end = ACount < 0 ? AStr.size() : std::min<qsizetype>(AStr.size(), qsizetype(AStartIndex) + ACount);
    qsizetype best = -1;
    for (const QString& any : ANyOf) {
        if (any.isEmpty())
            continue;
        const qsizetype pos = AStr.indexOf(any, AStartIndex);
        // The match has to end inside the window too: "bc" in "abc" with a count of 2 ends at 3
        // and is not found. The first occurrence is enough to test, as later ones end further
        // right.
        if (pos >= 0 && pos + any.size() <= end && (best < 0 || pos < best))
            best = pos;
    }
    return int(best);
}

// Compares the byte count with the number of code points rather than UTF-16 units, so a surrogate
// pair counts as one character.
bool ContainsMultiByteChar(const QString& AStr)
{
    // Every character takes at least one byte (those the code page lacks become '?').
    return TAnsiCodePage::FromUnicode(AStr).size() > AStr.toUcs4().size();
}

bool ContainsNonPrintChar(const QString& AStr)
{
    for (const QChar c : AStr)
        if (!TCharUtils::IsPrintChar(c))
            return true;
    return false;
}

bool AllIsLatin1(const QString& AText)
{
    for (const QChar c : AText)
        if (c.unicode() > 255)
            return false;
    return true;
}

QString Trim(QStringView AStr)
{
    qsizetype begin = 0;
    qsizetype end = AStr.size();
    while (begin < end && AStr[begin].unicode() <= u' ')
        ++begin;
    // Stops at begin, so a text of blanks alone ends as an empty range.
    while (end > begin && AStr[end - 1].unicode() <= u' ')
        --end;
    return AStr.mid(begin, end - begin).toString();
}

QString GetFirstLine(const QString& ALines)
{
    const qsizetype lf = ALines.indexOf(QLatin1Char('\n'));
    if (lf < 0)
        return ALines;
    // Trimming also removes the carriage return of a CR LF line end.
    return Trim(QStringView(ALines).left(lf));
}

QString GetDisplayText(const QString& AText, int AMaxLen)
{
    // A negative limit acts as 0, which shows just the ellipsis for a text that is not empty. A
    // cut text is one character longer than the limit: "abcdef" with 3 gives "abc…".
    const int maxLen = std::max(AMaxLen, 0);
    if (AText.size() <= maxLen)
        return AText;
    return AText.left(maxLen) + QChar(0x2026);
}

QString GetOrdinalNumber(int ANumber)
{
    const TqxRSStore& store = TqxRSStore::Sole();
    // 1 to 9 have catalogue entries of their own; zero, negative and larger numbers go on to the
    // format.
    if (ANumber >= 1 && ANumber <= 9)
        return store.Get(QStringLiteral("OrdinalNumber%1").arg(ANumber));
    const QString key = QStringLiteral("OrdinalNumberFmt");
    const QString format = store.Get(key);
    // The catalogue's English format would give "21th": English gets its own suffix rule, a translation is kept.
    if (format != TqxRSStore::Default(key)) {
        try {
            return Format(format, {ANumber});
        } catch (const EConvertError& e) {
            // A broken translation falls back to English rather than failing a display text.
            qCWarning(lcFoundation) << "The translated ordinal format" << format << "is broken:" << e.Message();
        }
    }
    // The sign does not affect the suffix: -21 gives "-21st", and 0 gives "0th".
    return Format(EnglishOrdinalFormat(ANumber), {ANumber});
}

QString ANSIStrToHexStr(const QString& AStr)
{
    const QByteArray bytes = TAnsiCodePage::FromUnicode(AStr);
    return BytesToHexStr(bytes.constData(), int(bytes.size()));
}

QString HexStrToANSIStr(const QString& AHexStr)
{
    QByteArray bytes;
    if (!DecodeHex(AHexStr, bytes))
        return QString();
    QString text = TAnsiCodePage::ToUnicode(bytes);
    // Only NULs at the end go; one inside the text stays.
    while (!text.isEmpty() && text.back().unicode() == 0)
        text.chop(1);
    return text;
}

QString BytesToHexStr(const void* ABuffer, int ABufferSize)
{
    // Unsigned, so the shift below gives an index from 0 to 15 for bytes above 0x7F as well.
    const auto* bytes = static_cast<const unsigned char*>(ABuffer);
    QString result;
    // A negative size reserves nothing, skips the loop and gives an empty text.
    result.reserve(2 * std::max(ABufferSize, 0));
    for (int i = 0; i < ABufferSize; ++i) {
        result += QChar(HexDigits[bytes[i] & 0x0F]);
        result += QChar(HexDigits[bytes[i] >> 4]);
    }
    return result;
}

bool HexStrToBytes(const QString& AHexStr, void* ABuffer, int& ABufferSize)
{
    QByteArray bytes;
    if (!DecodeHex(AHexStr, bytes))
        return false;
    // The caller can tell the failures apart: here ABufferSize grows to the needed size, while
    // after bad hex text it is unchanged. On success it is unchanged too, so the number of bytes
    // written is half the text's length.
    if (ABufferSize < bytes.size()) {
        ABufferSize = int(bytes.size());
        return false;
    }
    std::copy(bytes.cbegin(), bytes.cend(), static_cast<char*>(ABuffer));
    return true;
}

TStringDynArray StringsToDynArray(const TStrings& AStrings) { return AStrings.ToStringList(); }

TStringDynArray StringValuesToDynArray(const TStrings& AStrings)
{
    TStringDynArray result;
    for (int i = 0; i < AStrings.Count(); ++i)
        result.append(AStrings.ValueFromIndex(i));
    return result;
}

// The span's length decides, so NUL characters are copied like others.
QString StringOfCharArray(std::span<const QChar> AA) { return QString(AA.data(), qsizetype(AA.size())); }

QString StripHotkey(const QString& AText)
{
    if (!AText.contains(QLatin1Char('&')))
        return AText;
    QString result;
    const qsizetype n = AText.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (AText[i] != '&') {
            result += AText[i];
        } else if (i > 0 && AText[i - 1] == '(' && i + 2 < n && AText[i + 2] == ')') {
            result.chop(1);  // the "(" already copied
            // Lands on the ")", which the loop's own step then passes: in "Datei(&F)" i goes from
            // 6 to 8 and on to 9.
            i += 2;
        } else if (i + 1 < n) {
            // The character after the mark is copied without being examined, which turns "&&" into
            // one "&". A mark at the very end has nothing after it and is dropped.
            result += AText[++i];
        }
    }
    return result;
}

template <class T>
T StrToFloat(const QString& AS)
{
    T value{};
    if (!TryParse(AS, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(AS));
    return value;
}

// The header only declares the template, so these are the types other source files can link
// against.
template float StrToFloat<float>(const QString&);
template double StrToFloat<double>(const QString&);
template long double StrToFloat<long double>(const QString&);

long double StrToFloatDef(const QString& AS, long double ADefault)
{
    long double value = ADefault;
    // The default also stands in for a number outside the type's range.
    return TryParse(AS, value) ? value : ADefault;
}

double StrToFloatDef(const QString& AS, double ADefault)
{
    double value = ADefault;
    return TryParse(AS, value) ? value : ADefault;
}

float StrToFloatDef(const QString& AS, float ADefault)
{
    float value = ADefault;
    return TryParse(AS, value) ? value : ADefault;
}

bool TryStrToFloat(const QString& AS, long double& AValue) { return TryParse(AS, AValue); }

bool TryStrToFloat(const QString& AS, double& AValue) { return TryParse(AS, AValue); }

bool TryStrToFloat(const QString& AS, float& AValue) { return TryParse(AS, AValue); }

}  // namespace TStrUtils
