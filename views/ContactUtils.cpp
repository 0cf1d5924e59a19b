/*
 * Copies the company-related fields from one contact to another and supplies the gender names and
 * the list of choices built from them.
 */
#include "ContactUtils.h"

#include "Contact.h"
#include "qxStrings.h"
#include "qxStringsUtils.h"

namespace TContactUtils {

// Empty source values overwrite what the target had; fields not listed here stay as they are.
void CopyBusinessInfos(const TContact& AFrom, TContact& ATo)
{
    ATo.SetCompany(AFrom.Company());
    ATo.SetBusinessStreet(AFrom.BusinessStreet());
    ATo.SetBusinessCity(AFrom.BusinessCity());
    ATo.SetBusinessState(AFrom.BusinessState());
    ATo.SetBusinessZipcode(AFrom.BusinessZipcode());
    ATo.SetBusinessCountry(AFrom.BusinessCountry());
    ATo.SetBusinessPhone(AFrom.BusinessPhone());
    ATo.SetBusinessPhone2(AFrom.BusinessPhone2());
    ATo.SetBusinessPhone3(AFrom.BusinessPhone3());
    ATo.SetBusinessPhone4(AFrom.BusinessPhone4());
    ATo.SetBusinessFax(AFrom.BusinessFax());
    ATo.SetBusinessWebPage(AFrom.BusinessWebPage());
}

void FillGenderList(TStrings& AItems)
{
    TStringsUpdate update(AItems);
    AItems.Clear();
    // The order here is the order of the rows. Read the gender from the item's object, not from
    // its row number.
    for (TGenderType gender : {gtMale, gtFemale, gtUnknown})
        TStringsUtils::AddObject(AItems, GetGenderName(gender), int(gender));
}

QString GetGenderName(TGenderType AGender) { return TContactTypesUtils::GenderTypeToStr(AGender); }

}  // namespace TContactUtils
