#pragma once
// The logging category of the server manager ("tarvin.server"): errors it handles without showing them go here,
// quiet until QT_LOGGING_RULES switches it on (for example "tarvin.server=true").

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcServer)
