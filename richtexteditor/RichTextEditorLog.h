#pragma once
// "tarvin.richtexteditor", the logging category of the data-aware rich-text editor and its toolbar frame.
// Errors handled without being shown go here; quiet until QT_LOGGING_RULES switches it on ("tarvin.*=true").

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRichTextEditor)
