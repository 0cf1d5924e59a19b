#pragma once
// Where the news centre keeps its files: the folder "News" in the product's folder (beside the program in the
// portable installation) holding "News.ini" and one "<id>.xml" per downloaded entry.

#include <QString>

namespace TqxNewsUtils {

// The news folder, made when missing, ending with "/"; empty without the program's settings.
QString GetNewsPath();
QString GetNewsIniFile();
QString GetNewsFile(int ANewsID);
// The running program's file name without folder and extension.
QString GetRunningExeNameOnly();

}  // namespace TqxNewsUtils
