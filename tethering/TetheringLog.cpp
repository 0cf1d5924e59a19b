#include "TetheringLog.h"

// Fatal is the lowest level that stays on: everything below is off until QT_LOGGING_RULES enables it.
Q_LOGGING_CATEGORY(lcTethering, "tarvin.tethering", QtFatalMsg)
