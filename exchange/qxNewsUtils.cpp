/*
 * Builds the paths of the news ini file and of the entry files inside the product's data folder;
 * without that folder's name they are empty strings, which callers have to test for.
 */
#include "qxNewsUtils.h"

#include "AppInfo.h"
#include "OnlineServiceSettings.h"

#include <QDir>

namespace TqxNewsUtils {

QString GetNewsPath()
{
    const IOnlineServiceSettings* settings = GetOnlineServiceSettings();
    if (!settings || settings->ProductDataPath().isEmpty())
        return {};
    QString path = settings->ProductDataPath();
    if (!path.endsWith('/'))
        path += '/';
    path += QStringLiteral("News/");
    QDir().mkpath(path);
    return path;
}

QString GetNewsIniFile()
{
    const QString path = GetNewsPath();
    // Tested first, so a missing folder does not yield the bare relative name "News.ini".
    return path.isEmpty() ? QString() : path + QStringLiteral("News.ini");
}

QString GetNewsFile(int ANewsID)
{
    const QString path = GetNewsPath();
    return path.isEmpty() ? QString() : path + QString::number(ANewsID) + QStringLiteral(".xml");
}

QString GetRunningExeNameOnly() { return TAppInfo::ExeName(); }

}  // namespace TqxNewsUtils
