/*
 * Composes the address of a page in the news folder from the program's ID, its edition flags, the
 * system language and an extension chosen by file times. GetInstStatURL gives an empty string when
 * there are no settings, no folder address, or a success already noted for the current edition
 * flags; MarkInstStatSuccess notes that success.
 */
#include "InstStatManager.h"

#include "OnlineServiceSettings.h"
#include "qxTarvinSoftwareOptions.h"
#include "qxWinLangID.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

namespace {

QString Hex(int AValue) { return QString::number(AValue, 16).toUpper(); }

bool Exists(const QString& AFile) { return !AFile.isEmpty() && QFileInfo::exists(AFile); }

}  // namespace

namespace TInstStatManager {

QString GetEditionFlags()
{
    // The added bits do not overlap the base value: "6" alone, "26" with the portable file, "46"
    // with the network file, "66" with both.
    int flags = 6;
    if (IOnlineServiceSettings* settings = GetOnlineServiceSettings()) {
        if (Exists(settings->PortableEditionFile()))
            flags += 0x20;
        if (Exists(settings->NetworkEditionFile()))
            flags += 0x40;
    }
    return Hex(flags);
}

QString GetInstStatURLFileName()
{
    // The user's locale and language ids are one number here: the system locale has no separate sort order.
    const QString lang = Hex(TqxWinLangID::FromLocale(QLocale::system()));
    const IOnlineServiceSettings* settings = GetOnlineServiceSettings();
    const QString ext =
        GetInstStatURLFileExt(QCoreApplication::applicationFilePath(), settings ? settings->OptionsFile() : QString());
    // Flags "6" and language id 0x409 give a name ending in "-6-409-409" plus the extension.
    return TTwOptions::Sole().ID() + '-' + GetEditionFlags() + '-' + lang + '-' + lang + ext;
}

QString GetInstStatURL()
{
    const IOnlineServiceSettings* settings = GetOnlineServiceSettings();
    if (!settings || settings->NewsFolderURL().isEmpty() || settings->GetInstStatSuccess(GetEditionFlags()))
        return {};
    return settings->NewsFolderURL() + GetInstStatURLFileName();
}

void MarkInstStatSuccess()
{
    if (IOnlineServiceSettings* settings = GetOnlineServiceSettings())
        settings->SetInstStatSuccess(GetEditionFlags(), true);
}

// Gives ".html" when the program file was modified after its creation, say created at 10:00 and
// modified at 10:05, or when the options file was created before the program file. Otherwise, and
// whenever there is no options file, it gives ".htm".
QString GetInstStatURLFileExt(const QString& AProgramFile, const QString& AOptionsFile)
{
    if (!Exists(AOptionsFile))
        return QStringLiteral(".htm");
    const QFileInfo program(AProgramFile);
    const QFileInfo options(AOptionsFile);
    const QDateTime programBorn = program.birthTime();
    const QDateTime optionsBorn = options.birthTime();
    // Some file systems keep no creation time; the validity tests leave a missing one out of both
    // comparisons.
    const bool programRewritten = programBorn.isValid() && programBorn < program.lastModified();
    const bool optionsOlder = optionsBorn.isValid() && programBorn.isValid() && optionsBorn < programBorn;
    return programRewritten || optionsOlder ? QStringLiteral(".html") : QStringLiteral(".htm");
}

}  // namespace TInstStatManager
