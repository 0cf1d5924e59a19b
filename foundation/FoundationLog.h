#pragma once
// "tarvin.foundation", the logging category of the foundation library.
// Errors handled without being shown go here; quiet until QT_LOGGING_RULES switches it on ("tarvin.*=true").

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcFoundation)
