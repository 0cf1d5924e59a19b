#pragma once
// "tarvin.platform", the logging category of the platform stand-ins.
// Errors handled without being shown go here; quiet until QT_LOGGING_RULES switches it on ("tarvin.*=true").

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
