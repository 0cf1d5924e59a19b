#pragma once
// "tarvin.spelling", the logging category of spell checking over Hunspell.
// Errors handled without being shown go here; quiet until QT_LOGGING_RULES switches it on ("tarvin.*=true").

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSpelling)
