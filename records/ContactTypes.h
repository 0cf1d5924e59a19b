#pragma once
// The small enumerations of the contact record, stored as their ordinal in rows and in the options: append,
// never reorder.

// F first name, M middle name, L last name; "comma" puts a comma behind the last name; the Compact orders join
// non-Latin parts without blanks.
enum TFullNameOrder {
    fnoOther, fnoFML, fnoLFM, fnoLcommaFM, fnoLF, fnoFL, fnoFMLCompact, fnoLFMCompact, fnoLcommaFMCompact,
    fnoLFCompact, fnoFLCompact
};
enum TContactTitleOrder { ctoOther, ctoFullName, ctoCompany, ctoFullNameCompany, ctoCompanyFullName, ctoNickname };
enum TMailingAddressType { matBusiness, matHome, matOther, matNone };
enum TEnterContactNameKind { ecnkEnterPartialName, ecnkEnterFullName };
enum TEnterPartialNameOrder { epnoFirstNameLastName, epnoLastNameFirstName };
