#pragma once
// TContactUtils: what the contact list, the contact editor, the import and the export share.

#include "ContactTypes.h"

#include <QString>

class TContact;
class TStrings;

namespace TContactUtils {

// Company, business address, business phones 1-4, business fax and web page (a new contact of the same company).
void CopyBusinessInfos(const TContact& AFrom, TContact& ATo);
// "Male", "Female" and an empty name for gtUnknown, the gender in each item's object.
void FillGenderList(TStrings& AItems);
QString GetGenderName(TGenderType AGender);

}  // namespace TContactUtils
