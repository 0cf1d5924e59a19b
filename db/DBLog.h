#pragma once
// The logging category of the data-set layer ("tarvin.db"): errors handled without being shown go here, quiet
// until QT_LOGGING_RULES switches it on.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDB)
