/*
 * Defines a log category that stays silent until a logging rule enables it.
 */
#include "ViewsLog.h"

Q_LOGGING_CATEGORY(lcViews, "tarvin.views", QtFatalMsg)
