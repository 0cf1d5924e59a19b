#pragma once
// "tarvin.richtext", the logging category of the rich-text view, RTF reader and writer and rich-text printing.
// Errors handled without being shown go here; quiet until QT_LOGGING_RULES switches it on ("tarvin.*=true").

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRichText)
