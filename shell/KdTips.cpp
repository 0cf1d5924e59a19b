/*
 * Reads the chosen tip names into a lower-case set, then walks the tips in file order and keeps
 * the lines whose name is in it.
 */
#include "KdTips.h"

#include "AppInfo.h"
#include "qxIniFile.h"
#include "qxMultiLang.h"

#include <QSet>

namespace TKdTips {

QStringList GetTips() { return GetTips(TAppInfo::TipsFile()); }

QStringList GetTips(const QString& ATipsFile)
{
    const TqxIniFile ini(ATipsFile);
    QSet<QString> names;
    for (const QString& name :
         ini.ReadString(QStringLiteral("Filter"), QStringLiteral("Calendar")).split(QLatin1Char(',')))
        if (!name.trimmed().isEmpty())
            names.insert(name.trimmed().toLower());
    QStringList tips;
    for (const QString& line : ini.ReadSectionValues(QStringLiteral("Tips"))) {
        const qsizetype separator = line.indexOf(QLatin1Char('='));
        // A line without "=" or with nothing before it is dropped; further "=" signs stay in the
        // text.
        if (separator > 0 && names.contains(line.left(separator).trimmed().toLower()))
            tips << TqxMultiLang::UnFormat(line.mid(separator + 1));
    }
    return tips;
}

}  // namespace TKdTips
