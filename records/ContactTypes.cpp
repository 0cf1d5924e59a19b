/*
 * Turns the numeric contact options into display names and lists, converts genders to and from
 * text, and stores the order in which address parts are entered. A value serves as the index into
 * a table of key endings, and the text comes from the resource store. The Fill functions keep the
 * value beside each name, so the Get and IndexOf functions translate between list positions and
 * values. TEnterAddressOrder reads and writes its order as five letters and falls back to a
 * default that depends on the system language.
 */
#include "ContactTypes.h"

#include "KdRSStore.h"
#include "qxStrings.h"
#include "qxStringsUtils.h"
#include "qxSystemLanguage.h"

#include <algorithm>
#include <iterator>

namespace {

QString Text(const QString& AKey) { return TKdRSStore::Sole().Get(AKey); }

// Builds the resource key from prefix and table entry: value 1 of the full name orders gives
// "GetFullNameOrderName_FML". A value outside the table gives an empty text and no lookup.
QString NameOf(const char* APrefix, const std::initializer_list<const char*>& ANames, int AValue)
{
    if (AValue < 0 || AValue >= int(ANames.size()))
        return {};
    return Text(QLatin1String(APrefix) + QLatin1String(*(ANames.begin() + AValue)));
}

// The position in each table is the stored value, so the entries must keep the sequence of their
// enum, and a new value needs its entry at the same place. The lists are namespace constants, so
// the arrays behind them last as long as they do.
const std::initializer_list<const char*> FullNameOrders = {
    "Other",           "FML",       "LFM",      "LcommaFM", "LF", "FL", "FMLCompact", "LFMCompact",
    "LcommaFMCompact", "LFCompact", "FLCompact"};
const std::initializer_list<const char*> TitleOrders = {"Other",           "FullName",        "Company",
                                                        "FullNameCompany", "CompanyFullName", "Nickname"};
const std::initializer_list<const char*> NameKinds = {"EnterPartialName", "EnterFullName"};
const std::initializer_list<const char*> PartialNameOrders = {"FirstNameLastName", "LastNameFirstName"};
// The same part numbers index PartCodes and FParts: 0 is the street, 4 the country. All three have
// to change together.
const std::initializer_list<const char*> AddressParts = {"Street", "City", "State", "Zipcode", "Country"};

// AName is called with each value from 0 to ACount - 1, so ACount must be the size of the table
// that AName reads.
void Fill(TStrings& AStrings, int ACount, QString (*AName)(int))
{
    TStringsUpdate update(AStrings);
    AStrings.Clear();
    for (int value = 0; value < ACount; ++value)
        TStringsUtils::AddObject(AStrings, AName(value), value);
}

// The letter codes of the address parts, by part number.
constexpr char PartCodes[] = {'a', 'c', 's', 'z', 'r'};

}  // namespace

namespace TContactTypesUtils {

QString GetFullNameOrderName(int AValue) { return NameOf("GetFullNameOrderName_", FullNameOrders, AValue); }
QString GetContactTitleOrderName(int AValue) { return NameOf("GetContactTitleOrderName_", TitleOrders, AValue); }
QString GetEnterContactNameKindName(int AValue) { return NameOf("GetEnterContactNameKindName_", NameKinds, AValue); }
QString GetEnterPartialNameOrderName(int AValue)
{
    return NameOf("GetEnterPartialNameOrderName_", PartialNameOrders, AValue);
}
QString GetAddressPartName(int APart) { return NameOf("GetContactAddressPartName_", AddressParts, APart); }

void FillFullNameOrderList(TStrings& AStrings) { Fill(AStrings, int(FullNameOrders.size()), GetFullNameOrderName); }
void FillContactTitleOrderList(TStrings& AStrings)
{
    Fill(AStrings, int(TitleOrders.size()), GetContactTitleOrderName);
}
void FillEnterContactNameKindList(TStrings& AStrings)
{
    Fill(AStrings, int(NameKinds.size()), GetEnterContactNameKindName);
}
void FillEnterPartialNameOrderList(TStrings& AStrings)
{
    Fill(AStrings, int(PartialNameOrders.size()), GetEnterPartialNameOrderName);
}

// AIndex is a position in a list filled above, and the value is read from the entry, not taken
// from the position.
int GetFullNameOrder(const TStrings& AStrings, int AIndex) { return TStringsUtils::GetObject(AStrings, AIndex); }
int GetContactTitleOrder(const TStrings& AStrings, int AIndex) { return TStringsUtils::GetObject(AStrings, AIndex); }
int GetEnterContactNameKind(const TStrings& AStrings, int AIndex) { return TStringsUtils::GetObject(AStrings, AIndex); }
int GetEnterPartialNameOrder(const TStrings& AStrings, int AIndex)
{
    return TStringsUtils::GetObject(AStrings, AIndex);
}
int IndexOfFullNameOrder(const TStrings& AStrings, int AValue)
{
    return TStringsUtils::IndexOfObject(AStrings, AValue);
}
int IndexOfContactTitleOrder(const TStrings& AStrings, int AValue)
{
    return TStringsUtils::IndexOfObject(AStrings, AValue);
}
int IndexOfEnterContactNameKind(const TStrings& AStrings, int AValue)
{
    return TStringsUtils::IndexOfObject(AStrings, AValue);
}
int IndexOfEnterPartialNameOrder(const TStrings& AStrings, int AValue)
{
    return TStringsUtils::IndexOfObject(AStrings, AValue);
}

// Check a stored number with this before casting it; it relies on gtMale and gtUnknown being the
// lowest and highest values.
bool GenderTypeInRange(int AValue) { return AValue >= gtMale && AValue <= gtUnknown; }

QString GenderTypeToStr(TGenderType AValue)
{
    switch (AValue) {
    case gtMale: return Text(QStringLiteral("GenderTypeName_Male"));
    case gtFemale: return Text(QStringLiteral("GenderTypeName_Female"));
    default: return {};
    }
}

TGenderType StrToGenderType(const QString& AText)
{
    const auto is = [&](const QString& AName) { return AText.compare(AName, Qt::CaseInsensitive) == 0; };
    // Accepts the name in the program's language as well as the English word and letter, in any
    // case, so "m" and "MALE" both give gtMale. Text that matches neither gender, the empty text
    // included, becomes gtUnknown.
    if (is(GenderTypeToStr(gtMale)) || is(QStringLiteral("Male")) || is(QStringLiteral("M")))
        return gtMale;
    if (is(GenderTypeToStr(gtFemale)) || is(QStringLiteral("Female")) || is(QStringLiteral("F")))
        return gtFemale;
    return gtUnknown;
}

}  // namespace TContactTypesUtils

// ---- TEnterAddressOrder ----

TEnterAddressOrder::TEnterAddressOrder(const QString& AText) { SetAsString(AText); }

// The default is written as an empty text, which SetAsString turns back into the default of the
// system it is read on. An order set explicitly is written in full even if it equals the default.
QString TEnterAddressOrder::AsString() const { return FIsDefault ? QString() : GetFullAsString(); }

// Gives the letters in either case: the default outside simplified Chinese reads "acszr", the
// simplified Chinese one "zscar".
QString TEnterAddressOrder::GetFullAsString() const
{
    QString text;
    for (std::uint8_t part : FParts)
        text += part < std::size(PartCodes) ? QLatin1Char(PartCodes[part]) : QLatin1Char('?');
    return text;
}

void TEnterAddressOrder::SetAsString(const QString& AValue)
{
    // Assumes an explicit order; each rejection goes through ApplyDefault, which sets the flag
    // again and overwrites all five parts, including those already filled in.
    FIsDefault = false;
    if (AValue.size() != int(FParts.size())) {
        ApplyDefault();
        return;
    }
    unsigned seen = 0;
    for (int i = 0; i < AValue.size(); ++i) {
        const char* code = std::find(std::begin(PartCodes), std::end(PartCodes), AValue.at(i).toLatin1());
        // The first test is needed because toLatin1 does not keep characters outside Latin-1
        // apart. The letters must be lower case; "ACSZR" gives the default.
        if (AValue.at(i).unicode() > 127 || code == std::end(PartCodes)) {
            ApplyDefault();
            return;
        }
        FParts[std::size_t(i)] = std::uint8_t(code - std::begin(PartCodes));
        seen |= 1u << FParts[std::size_t(i)];
    }
    // One bit for each part seen, five in all, make 0x1F. As the length is five, this means each
    // part occurs exactly once: "aacsz" sets only bits 0 to 3, which is 0x0F, and is rejected.
    if (seen != 0x1Fu)
        ApplyDefault();
}

void TEnterAddressOrder::ApplyDefault()
{
    // Zip code, state, city, street, country/region in simplified Chinese; else street, city, state, zip code.
    FParts = TqxUtils::IsSimplChineseSystem() ? std::array<std::uint8_t, 5>{3, 2, 1, 0, 4}
                                              : std::array<std::uint8_t, 5>{0, 1, 2, 3, 4};
    FIsDefault = true;
}
