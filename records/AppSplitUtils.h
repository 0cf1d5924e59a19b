#pragma once
// The fixed edition scope of this build: which record types and which option pages it offers. The answers are
// constants; the navigation groups are TKdUtils::GetNavBarPanelActive.

#include "InfoObjectBase.h"

// The pages of the options dialog, in the dialog's order.
enum TOptionsSubType {
    ostGeneral,
    ostPortable,
    ostToday,
    ostCalendar,
    ostContact,
    ostContactAddressOrder,
    ostStickyNote,
    ostFont,
    ostDialogs,
    ostPrivacy,
    ostNetworkEdition
};

namespace TAppSplitUtils {

// Events and tasks only.
bool SupportsInfoType(TDomainClass AInfoClass);
// The registered record classes this edition offers, in id order.
TInfoClassDynArray GetSupportedInfoClasses();
// The record type the edition starts with: the event.
TDomainClass GetDefaultInfoType();
// Every page but those of contacts and desktop notes.
bool SupportsOptionsSubType(TOptionsSubType AOptionsSubType);

}  // namespace TAppSplitUtils
