#pragma once
// "tarvin.datafile", the logging category of data-file management.
// Errors handled without being shown go here; quiet until QT_LOGGING_RULES switches it on ("tarvin.*=true").

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDataFile)
