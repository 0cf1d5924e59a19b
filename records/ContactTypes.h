#pragma once
// The small enumerations of the contact record, stored as their ordinal in rows and in the options: append,
// never reorder. TContactTypesUtils gives their display names and choice lists; TEnterAddressOrder is the order
// in which the five parts of a postal address are entered and shown.

#include <QString>
#include <array>
#include <cstdint>

class TStrings;

// F first name, M middle name, L last name; "comma" puts a comma behind the last name; the Compact orders join
// non-Latin parts without blanks.
enum TFullNameOrder {
    fnoOther,
    fnoFML,
    fnoLFM,
    fnoLcommaFM,
    fnoLF,
    fnoFL,
    fnoFMLCompact,
    fnoLFMCompact,
    fnoLcommaFMCompact,
    fnoLFCompact,
    fnoFLCompact
};
enum TContactTitleOrder { ctoOther, ctoFullName, ctoCompany, ctoFullNameCompany, ctoCompanyFullName, ctoNickname };
enum TGenderType { gtMale, gtFemale, gtUnknown };
enum TMailingAddressType { matBusiness, matHome, matOther, matNone };
enum TEnterContactNameKind { ecnkEnterPartialName, ecnkEnterFullName };
enum TEnterPartialNameOrder { epnoFirstNameLastName, epnoLastNameFirstName };

// Choice lists carry the value in each item's object slot (TStringsUtils); names come from the product catalogue.
namespace TContactTypesUtils {

void FillFullNameOrderList(TStrings& AStrings);
void FillContactTitleOrderList(TStrings& AStrings);
void FillEnterContactNameKindList(TStrings& AStrings);
void FillEnterPartialNameOrderList(TStrings& AStrings);
// The value of the item at the index; -1 for a negative index.
int GetFullNameOrder(const TStrings& AStrings, int AIndex);
int GetContactTitleOrder(const TStrings& AStrings, int AIndex);
int GetEnterContactNameKind(const TStrings& AStrings, int AIndex);
int GetEnterPartialNameOrder(const TStrings& AStrings, int AIndex);
// The index of the item carrying the value; -1 when none.
int IndexOfFullNameOrder(const TStrings& AStrings, int AValue);
int IndexOfContactTitleOrder(const TStrings& AStrings, int AValue);
int IndexOfEnterContactNameKind(const TStrings& AStrings, int AValue);
int IndexOfEnterPartialNameOrder(const TStrings& AStrings, int AValue);
// Empty for a value outside the type.
QString GetFullNameOrderName(int AValue);
QString GetContactTitleOrderName(int AValue);
QString GetEnterContactNameKindName(int AValue);
QString GetEnterPartialNameOrderName(int AValue);
// Parts 0 street, 1 city, 2 state, 3 zip code, 4 country/region.
QString GetAddressPartName(int APart);
bool GenderTypeInRange(int AValue);
// Empty for gtUnknown.
QString GenderTypeToStr(TGenderType AValue);
// The catalogue's names, "Male"/"M" and "Female"/"F", ignoring case; anything else is gtUnknown.
TGenderType StrToGenderType(const QString& AText);

}  // namespace TContactTypesUtils

// The stored text is five letter codes, one per part in entry order: "a" street, "c" city, "s" state, "z" zip
// code, "r" country/region (lower case only). A text that is not such a permutation gives the system language's
// default order, whose AsString is empty. Whoever stores an order keeps GetFullAsString, never AsString: a default
// order changed through SetPart1..SetPart5 still reads an empty AsString.
class TEnterAddressOrder {
public:
    explicit TEnterAddressOrder(const QString& AText = {});

    QString AsString() const;
    void SetAsString(const QString& AValue);
    QString GetFullAsString() const;
    bool IsDefault() const { return FIsDefault; }

    // The part entered at the position 0..4.
    int GetPart(int APosition) const { return FParts.at(std::size_t(APosition)); }
    int GetPart1() const { return GetPart(0); }
    int GetPart2() const { return GetPart(1); }
    int GetPart3() const { return GetPart(2); }
    int GetPart4() const { return GetPart(3); }
    int GetPart5() const { return GetPart(4); }
    // Leave the default mark as it is.
    void SetPart1(int AValue) { SetPart(0, AValue); }
    void SetPart2(int AValue) { SetPart(1, AValue); }
    void SetPart3(int AValue) { SetPart(2, AValue); }
    void SetPart4(int AValue) { SetPart(3, AValue); }
    void SetPart5(int AValue) { SetPart(4, AValue); }

private:
    void SetPart(int APosition, int AValue) { FParts.at(std::size_t(APosition)) = std::uint8_t(AValue); }
    void ApplyDefault();

    std::array<std::uint8_t, 5> FParts{};
    bool FIsDefault = true;
};
