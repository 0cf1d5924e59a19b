#pragma once
// THelpManager: the help topic of each work page and dialog, read from the help-topic ini of the current language
// (TLocal::GetHelpInfoFile, section "General": "Default", "<Type>View" per record type, "TodayView",
// "CalendarView", "AdvancedFind", "RecycleBin", "ConnectToServer"). A missing or damaged file or key gives an
// empty topic. The help itself is a folder of HTML pages beside the help file, named like it without the
// extension, opened in the user's browser.

#include "KdTypes.h"

#include <QString>

namespace THelpManager {

// AInfoTypeID counts only for a record type's list page; an unknown type gives an empty topic.
QString GetHelpTopic(TWorkPageKind AWorkPageKind, int AInfoTypeID);
QString GetDefaultHelpTopic();
QString GetConnectToServerHelpTopic();
// The folder of the help's pages.
QString HelpFolder();
// Opens the help at ATopic (its first page for an empty or unknown topic).
void ShowHelp(const QString& ATopic);

}  // namespace THelpManager
