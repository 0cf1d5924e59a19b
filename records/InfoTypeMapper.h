#pragma once
// The mapper of the info-type rows (T_InfoType): the product's plain mapper, registered for TInfoType by
// RegisterRecords().

#include "KdDataMapperBase.h"

class TInfoTypeMapper : public TKdDataMapper {};
