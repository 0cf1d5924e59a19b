#pragma once
// The logging category of the platform stand-ins ("tarvin.platform"): errors handled without being shown go here.
// Every library's category is quiet until QT_LOGGING_RULES switches it on (for example "tarvin.*=true").

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
