#pragma once
// The mapper of folders: every save stamps the folder's times. Registered for TFolder by RegisterPersistence().

#include "KdModificationTrackObjectMapperBase.h"

class TFolderMapper : public TKdModificationTrackObjectMapperBase {
public:
    // Swaps the orders of two folders in one transaction, both saved (stamped) and told once it committed; either
    // folder gone, or either save failing, leaves both as they were and raises.
    static void ExchangeOrder(int AFirstFolderID, int ASecondFolderID);
};
