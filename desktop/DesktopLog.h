#pragma once
// The logging category of the desktop program's composition: errors handled without being shown.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
