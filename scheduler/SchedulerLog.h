#pragma once
// "tarvin.scheduler", the logging category of the scheduler widget and its date navigator.
// Errors handled without being shown go here; quiet until QT_LOGGING_RULES switches it on ("tarvin.*=true").

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcScheduler)
