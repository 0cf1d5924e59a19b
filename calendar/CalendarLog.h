#pragma once
// "tarvin.calendar", the logging category of the calendar library.
// Errors handled without being shown go here; quiet until QT_LOGGING_RULES switches it on ("tarvin.*=true").

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCalendar)
