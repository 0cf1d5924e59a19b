/*
 * Both answers are worked out on each call from one function-local static list, so they reflect
 * whatever SetArguments stored last.
 */
#include "AppParamInfo.h"

#include <QFileInfo>

namespace {

QStringList& StoredArguments()
{
    static QStringList arguments;
    return arguments;
}

}  // namespace

namespace TAppParamInfo {

QStringList Arguments() { return StoredArguments(); }

void SetArguments(const QStringList& AArguments) { StoredArguments() = AArguments; }

bool RequireMinimizeOnStartup()
{
    const QStringList& arguments = StoredArguments();
    return !arguments.isEmpty() && arguments.last().contains(QStringLiteral("/startup"), Qt::CaseInsensitive);
}

QString ToBeOpenedFilePathName()
{
    QStringList arguments = StoredArguments();
    if (RequireMinimizeOnStartup())
        arguments.removeLast();
    // An unquoted path split at its blank becomes whole again: C:/My and Data.dat give C:/My
    // Data.dat.
    const QString name = arguments.join(' ');
    return !name.isEmpty() && QFileInfo(name).isFile() ? name : QString();
}

}  // namespace TAppParamInfo
