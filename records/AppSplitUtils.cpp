/*
 * Answers which record types and option pages are offered, by fixed comparisons on class names and
 * enum values. GetSupportedInfoClasses filters through SupportsInfoType, so the two cannot
 * disagree.
 */
#include "AppSplitUtils.h"

#include "Event.h"
#include "InfoTypeMgr.h"

namespace TAppSplitUtils {

bool SupportsInfoType(TDomainClass AInfoClass)
{
    // A null class is answered here, before ClassName is called through it.
    if (!AInfoClass)
        return false;
    const QString& name = AInfoClass->ClassName();
    return name == QLatin1String("TEvent") || name == QLatin1String("TTask");
}

TInfoClassDynArray GetSupportedInfoClasses()
{
    TInfoClassDynArray classes = TInfoTypeMgr::GetInfoClassesInIDOrder();
    classes.removeIf([](TInfoClass AInfoClass) { return !SupportsInfoType(AInfoClass); });
    return classes;
}

TDomainClass GetDefaultInfoType() { return TEvent::ClassType(); }

bool SupportsOptionsSubType(TOptionsSubType AOptionsSubType)
{
    return AOptionsSubType != ostContact && AOptionsSubType != ostContactAddressOrder &&
           AOptionsSubType != ostStickyNote;
}

}  // namespace TAppSplitUtils
