#include "DesktopLog.h"

// Fatal is the lowest level that stays on: everything below is off until QT_LOGGING_RULES enables it.
Q_LOGGING_CATEGORY(lcDesktop, "tarvin.desktop", QtFatalMsg)
