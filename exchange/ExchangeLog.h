#pragma once
// "tarvin.exchange", the logging category of import, export, synchronisation and online services.
// Errors handled without being shown go here; quiet until QT_LOGGING_RULES switches it on ("tarvin.*=true").

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcExchange)
