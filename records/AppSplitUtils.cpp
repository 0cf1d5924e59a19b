#include "AppSplitUtils.h"

#include "Event.h"

namespace TAppSplitUtils {

bool SupportsInfoType(TDomainClass AInfoClass)
{
    if (!AInfoClass)
        return false;
    const QString& name = AInfoClass->ClassName();
    return name == QLatin1String("TEvent") || name == QLatin1String("TTask");
}

TDomainClass GetDefaultInfoType()
{
    return TEvent::ClassType();
}

bool SupportsOptionsSubType(TOptionsSubType AOptionsSubType)
{
    return AOptionsSubType != ostContact && AOptionsSubType != ostContactAddressOrder &&
           AOptionsSubType != ostStickyNote;
}

}  // namespace TAppSplitUtils
