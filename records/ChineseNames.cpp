/*
 * Implements surname lookup and pinyin initials over the static tables, with factories that return
 * null for any GUID but their own. The surname manager indexes the table rows once, in its
 * constructor, and answers from that index. GetAbbr() turns the text into ANSI bytes and hands
 * each byte pair to PairPiece(), which handles number signs, full-width and Greek characters by
 * lead byte. Any other pair is decoded through FGBK and looked up by HanziInitial().
 */
#include "ChineseNames.h"

#include "PinyinTables.h"
#include "qxAnsi.h"
#include "qxValueUtils.h"

#include <algorithm>
#include <iterator>

// ---- TChineseSurnameManager ----

TChineseSurnameManager::TChineseSurnameManager()
{
    FSurnameAbbrs.reserve(int(std::size(TPinyinTables::Surnames)));
    for (int row = 0; row < int(std::size(TPinyinTables::Surnames)); ++row)
        FSurnameAbbrs.insert(QString::fromUtf16(TPinyinTables::Surnames[row].Surname), row);
}

QStringList TChineseSurnameManager::GetSurnameAbbr(const QString& ASurname) const
{
    // The index leads back to the table row, whose abbreviations are separated by semicolons, one
    // for each reading.
    const auto found = FSurnameAbbrs.constFind(ASurname);
    if (found == FSurnameAbbrs.cend())
        return {};
    return QString::fromLatin1(TPinyinTables::Surnames[*found].Abbrs).split(QLatin1Char(';'));
}

namespace TSurnameManagerFactory {

std::unique_ptr<TSurnameManager> CreateSurnameManager(const QUuid& AGUID)
{
    if (AGUID == TChineseSurnameManager::GUID())
        return std::make_unique<TChineseSurnameManager>();
    return nullptr;
}

std::unique_ptr<TSurnameManager> CreateSurnameManager(const QString& AGUIDString)
{
    QUuid guid;
    return TqxUtils::TryStringToGUID(AGUIDString, guid) ? CreateSurnameManager(guid) : nullptr;
}

}  // namespace TSurnameManagerFactory

// ---- TChineseAbbrArithmetic ----

namespace {

// The number signs of GBK row 0xA2, by trail byte from 0xA1: small Roman numerals, numbers with a full stop,
// parenthesized numbers, circled numbers, parenthesized ideographic numbers, capital Roman numerals; the
// positions between them are unassigned and give nothing.
QString NumberRowText(unsigned char ATrail)
{
    struct TRun {
        unsigned char First;
        int Count;
    };
    // Each run counts from 1 at its first trail byte: 0xB3 lies in the run from 0xB1 and gives
    // "3". A byte between runs, such as 0xE3, gives an empty text and not "?".
    static constexpr TRun Runs[] = {{0xA1, 10}, {0xB1, 20}, {0xC5, 20}, {0xD9, 10}, {0xE5, 10}, {0xF1, 12}};
    for (const TRun& run : Runs)
        if (ATrail >= run.First && ATrail < run.First + run.Count)
            return QString::number(ATrail - run.First + 1);
    return {};
}

// The Latin letters of the 24 Greek letters, capitals and small letters alike.
const char* const GreekLetters[] = {"a", "b", "g", "d", "e", "z", "e", "th", "i",  "k",  "l",  "m",
                                    "n", "x", "o", "p", "r", "s", "t", "u",  "ph", "kh", "ps", "o"};

}  // namespace

TChineseAbbrArithmetic::TChineseAbbrArithmetic() : FGBK(std::make_unique<TCodePage>(QStringLiteral("CP936"))) {}

// Defined here because the header only declares TCodePage, and destroying the unique_ptr needs the
// complete type.
TChineseAbbrArithmetic::~TChineseAbbrArithmetic() = default;

char TChineseAbbrArithmetic::HanziInitial(char16_t AChar)
{
    if (AChar >= TPinyinTables::HanziFirst && AChar <= TPinyinTables::HanziLast) {
        // The table has one entry for each code unit from HanziFirst to HanziLast, so the distance
        // from the first is the index; "?" marks a character without an initial.
        const char initial = TPinyinTables::HanziInitials[AChar - TPinyinTables::HanziFirst];
        return initial == '?' ? 0 : initial;
    }
    // The binary search needs ExtraInitials in ascending order of Char. It stops at the first
    // entry not below AChar, so the entry must still be compared for equality.
    const auto* end = std::end(TPinyinTables::ExtraInitials);
    const auto* found = std::lower_bound(
        std::begin(TPinyinTables::ExtraInitials), end, AChar,
        [](const TPinyinTables::TExtraInitial& AEntry, char16_t AValue) { return AEntry.Char < AValue; });
    return found != end && found->Char == AChar ? found->Initial : 0;
}

QString TChineseAbbrArithmetic::PairPiece(unsigned char ALead, unsigned char ATrail)
{
    const QString unknown = QStringLiteral("?");
    switch (ALead) {
    case 0xA2: return ATrail >= 0xA1 ? NumberRowText(ATrail) : unknown;
    // Trail bytes lie 0x80 above their ASCII form: 0xC1 gives 0x41, "A".
    case 0xA3:
        // Full-width ASCII.
        return ATrail >= 0xA1 && ATrail <= 0xFE ? QString(QChar(ATrail - 0x80)) : unknown;
    // Capitals start at 0xA1 and small letters at 0xC1, 24 each, and share one table: 0xA8 and
    // 0xC8 both give "th".
    case 0xA6:
        if (ATrail >= 0xA1 && ATrail <= 0xB8)
            return QLatin1String(GreekLetters[ATrail - 0xA1]);
        if (ATrail >= 0xC1 && ATrail <= 0xD8)
            return QLatin1String(GreekLetters[ATrail - 0xC1]);
        return unknown;
    default: {
        const char pair[] = {char(ALead), char(ATrail)};
        // The length is passed because the array has no terminating zero. A result of any size but
        // one code unit counts as unknown.
        const QString character = FGBK->ToUnicode(QByteArray(pair, 2));
        const char initial = character.size() == 1 ? HanziInitial(character.at(0).unicode()) : 0;
        return initial ? QString(QLatin1Char(initial)) : unknown;
    }
    }
}

QString TChineseAbbrArithmetic::GetAbbr(const QString& AText)
{
    const QByteArray bytes = TAnsiCodePage::FromUnicode(AText);
    QString abbr;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes.at(i));
        // The length test keeps a lead byte at the very end from being paired with a byte past the
        // text; it is then taken alone. The bytes 41 A3 C2 give "A", then the pair's "B".
        const bool pair = lead >= 0x81 && i + 1 < bytes.size() && static_cast<unsigned char>(bytes.at(i + 1)) >= 0x40;
        if (!pair) {
            abbr += lead < 0x80 ? QString(QLatin1Char(char(lead))) : TAnsiCodePage::ToUnicode(bytes.mid(i, 1));
            ++i;
            continue;
        }
        abbr += PairPiece(lead, static_cast<unsigned char>(bytes.at(i + 1)));
        i += 2;
    }
    return abbr.trimmed();
}

namespace TAbbrArithmeticFactory {

std::unique_ptr<TAbbrArithmetic> CreateAbbrArithmetic(const QUuid& AGUID)
{
    if (AGUID == TChineseAbbrArithmetic::GUID())
        return std::make_unique<TChineseAbbrArithmetic>();
    return nullptr;
}

std::unique_ptr<TAbbrArithmetic> CreateAbbrArithmetic(const QString& AGUIDString)
{
    QUuid guid;
    return TqxUtils::TryStringToGUID(AGUIDString, guid) ? CreateAbbrArithmetic(guid) : nullptr;
}

}  // namespace TAbbrArithmeticFactory
