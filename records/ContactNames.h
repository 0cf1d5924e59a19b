#pragma once
// The name automation of contacts: the full name composed from its parts in a name order and split again when it
// is typed in one piece (Chinese names by the known surnames), the title composed from full name, company or
// nickname, and the pinyin abbreviations of both, stored as every alternative between semicolons
// (";zs;" and, for a surname of two readings, ";dxx;sxx;") so that a search for ";" and typed initials finds a
// contact by any reading. The composition rules are class functions on plain values; the Auto... functions apply
// them to a contact with the options' defaults. TContactFieldRelations runs them on column changes.

#include "ContactTypes.h"

#include <QString>
#include <QStringList>

class TAbbrArithmetic;
class TContact;
class TStrings;
class TSurnameManager;

struct TContactNameParts {
    QString First;
    QString Middle;
    QString Last;
    bool operator==(const TContactNameParts&) const = default;
};

// The options the automation reads.
struct TContactNameSettings {
    TFullNameOrder DefaultOrder = fnoFML;
    TFullNameOrder DefaultEngOrder = fnoFML;
    TContactTitleOrder DefaultTitleOrder = ctoFullName;
    TEnterContactNameKind NameKind = ecnkEnterPartialName;
    QString SurnameManagerGUID;
    QString AbbrArithmeticGUID;
    // From the options file.
    static TContactNameSettings FromOptions();
};

namespace TContactFullNameMgr {

// Every character between 32 and 126 (the empty text too).
bool IsLatin(const QString& AText);
// The empty text for fnoOther.
QString Compose(TFullNameOrder AOrder, const TContactNameParts& AParts);
// The order whose composition of the parts is the full name: the defaults first; fnoOther when none.
TFullNameOrder OrderOf(const QString& AFullName, const TContactNameParts& AParts,
                       const TContactNameSettings& ASettings);
// The parts of a full name typed in one piece; parts the text does not give keep their value in AParts.
TContactNameParts Split(const QString& AFullName, TFullNameOrder AOrder, const TContactNameParts& AParts,
                        const TContactNameSettings& ASettings, const TSurnameManager* ASurnames);
// The abbreviation column's text; empty for a Latin name or without an arithmetic.
QString Abbreviation(const QString& AFullName, TFullNameOrder AOrder, const TContactNameParts& AParts,
                     TAbbrArithmetic* AArithmetic, const TSurnameManager* ASurnames);

void AutoSetFullName(TContact& AContact);
void AutoSetFullNameOrder(TContact& AContact);
void ExtractFullName(TContact& AContact);
void AutoSetFullNameAbbr(TContact& AContact);
// The default order's composition, then orders 1 to 10, each once and only when not empty.
void FillFullNameList(TContact& AContact, TStrings& AStrings);

}  // namespace TContactFullNameMgr

namespace TContactTitleMgr {

QString Compose(TContactTitleOrder AOrder, const QString& AFullName, const QString& ACompany, const QString& ANickname);
void AutoSetTitle(TContact& AContact);
void AutoSetTitleOrder(TContact& AContact);
void AutoSetTitleAbbr(TContact& AContact);
void FillTitleList(TContact& AContact, TStrings& AStrings);

}  // namespace TContactTitleMgr

// The column handlers of one contact. While one handler of the pairs (ExtractFullName, AutoSetFullName),
// (AutoSetFullNameOrder, AutoSetFullName) and (AutoSetTitleOrder, AutoSetTitle) runs, the other does not, so a
// composed full name is not split again and a split one not composed again.
class TContactFieldRelations {
public:
    explicit TContactFieldRelations(TContact& AContact) : FContact(AContact) {}
    void RegisterFieldOnChanges();

private:
    void AutoSetFullName() { TContactFullNameMgr::AutoSetFullName(FContact); }
    void AutoSetFullNameOrder() { TContactFullNameMgr::AutoSetFullNameOrder(FContact); }
    void ExtractFullName() { TContactFullNameMgr::ExtractFullName(FContact); }
    void AutoSetFullNameAbbr() { TContactFullNameMgr::AutoSetFullNameAbbr(FContact); }
    void AutoSetTitle() { TContactTitleMgr::AutoSetTitle(FContact); }
    void AutoSetTitleOrder() { TContactTitleMgr::AutoSetTitleOrder(FContact); }
    void AutoSetTitleAbbr() { TContactTitleMgr::AutoSetTitleAbbr(FContact); }

    TContact& FContact;
};
