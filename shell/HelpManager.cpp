/*
 * Maps work pages and dialogs to help topics and opens the HTML help at one of them. A page kind,
 * or a record type's class name, is turned into a key; Topic looks the key up in the help ini, and
 * the result can be passed on to ShowHelp, which adds the folder of pages.
 */
#include "HelpManager.h"

#include "AppInfo.h"
#include "InfoTypeMgr.h"
#include "Local.h"
#include "ShellLog.h"
#include "qxException.h"
#include "qxHelpUtils.h"
#include "qxIniFile.h"

#include <QFileInfo>

namespace THelpManager {

namespace {

// The ini path is asked for and the file object built on each call, with nothing cached, so a
// changed path takes effect at the next lookup.
QString Topic(const QString& AKey)
{
    const TqxIniFile ini(TLocal::Sole().GetHelpInfoFile());
    return ini.ReadString(QStringLiteral("General"), AKey).trimmed();
}

// "ContactView" for TContact and so on; empty for an id outside the record types.
QString InfoViewKey(int AInfoTypeID)
{
    try {
        const TInfoClass infoClass = TInfoTypeMgr::GetInfoClass(AInfoTypeID);
        if (!infoClass)
            return {};
        return infoClass->ClassName().mid(1) + QStringLiteral("View");
    } catch (const Exception& E) {
        // A failed type lookup ends here as a log entry and an empty key; the caller gets no topic
        // instead of an exception.
        qCWarning(lcShell) << "No help topic for the record type" << AInfoTypeID << ":" << E.Message();
        return {};
    }
}

}  // namespace

QString GetHelpTopic(TWorkPageKind AWorkPageKind, int AInfoTypeID)
{
    QString key;
    switch (AWorkPageKind) {
    case TWorkPageKind::wpkInfo: key = InfoViewKey(AInfoTypeID); break;
    case TWorkPageKind::wpkToday: key = QStringLiteral("TodayView"); break;
    case TWorkPageKind::wpkCalendar: key = QStringLiteral("CalendarView"); break;
    case TWorkPageKind::wpkAdvancedFind: key = QStringLiteral("AdvancedFind"); break;
    case TWorkPageKind::wpkRecycleBin: key = QStringLiteral("RecycleBin"); break;
    }
    // An empty key skips the ini file altogether.
    return key.isEmpty() ? QString() : Topic(key);
}

QString GetDefaultHelpTopic() { return Topic(QStringLiteral("Default")); }

QString GetConnectToServerHelpTopic() { return Topic(QStringLiteral("ConnectToServer")); }

QString HelpFolder()
{
    const QFileInfo file(TAppInfo::HelpFile());
    // completeBaseName cuts only the last suffix: "/app/guide.en.chm" gives "/app/guide.en".
    return file.path() + QLatin1Char('/') + file.completeBaseName();
}

void ShowHelp(const QString& ATopic) { THelpUtils::ShowHtmlHelp(HelpFolder(), ATopic); }

}  // namespace THelpManager
