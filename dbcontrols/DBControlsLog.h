#pragma once
// "tarvin.dbcontrols", the logging category of the data-aware controls.
// Errors handled without being shown go here; quiet until QT_LOGGING_RULES switches it on ("tarvin.*=true").

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDBControls)
