#pragma once
// "tarvin.tethering", the logging category of the LAN tethering layer.
// Errors handled without being shown go here; quiet until QT_LOGGING_RULES switches it on ("tarvin.*=true").

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcTethering)
