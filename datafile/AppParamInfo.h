#pragma once
// TAppParamInfo: what the program's command line asks for. The arguments joined by single blanks name a data file
// to open instead of the last one (only when that file exists); a last argument containing "/startup", in any
// letter case, is not part of the name and asks for a start hidden in the notification area.

#include <QString>
#include <QStringList>

namespace TAppParamInfo {

// The arguments after the program's name; the main routine sets them, nothing else does (empty until then).
QStringList Arguments();
void SetArguments(const QStringList& AArguments);

bool RequireMinimizeOnStartup();
// Empty when no such file exists.
QString ToBeOpenedFilePathName();

}  // namespace TAppParamInfo
