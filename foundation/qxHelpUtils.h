#pragma once
// Help is a folder of HTML pages shown in the user's browser.

#include <QString>

namespace THelpUtils {

// AHelpFile: a page, or a folder holding "index.html". AHelpTopic: a page relative to the help's folder, with an
// optional "#anchor". An existing topic opens that page, else the help's first page; nothing happens when the
// help does not exist. A topic that leads out of the help's folder is not followed.
void ShowHtmlHelp(const QString& AHelpFile, const QString& AHelpTopic = {});

}  // namespace THelpUtils
