/*
 * Resolves a help path and optional topic to a local page and opens it on the desktop, keeping the
 * help's first page as the default and as the second try when opening the topic fails.
 */
#include "qxHelpUtils.h"

#include "qxShellUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace THelpUtils {

void ShowHtmlHelp(const QString& AHelpFile, const QString& AHelpTopic)
{
    const QFileInfo help(AHelpFile);
    if (!help.exists())
        return;
    const QString folder = help.isDir() ? help.absoluteFilePath() : help.absolutePath();
    QString first = help.absoluteFilePath();
    if (help.isDir()) {
        for (const char* index : {"index.html", "index.htm"})
            if (QFileInfo::exists(folder + '/' + index)) {
                first = folder + '/' + index;
                break;
            }
    }
    QUrl url = QUrl::fromLocalFile(first);
    if (!AHelpTopic.isEmpty()) {
        const qsizetype hash = AHelpTopic.indexOf('#');
        // Without a "#" the index is -1, and left(-1) returns the whole topic.
        const QFileInfo topic(QDir::cleanPath(folder + '/' + AHelpTopic.left(hash)));
        // Canonical paths resolve ".." and symbolic links before the comparison, and the added
        // slash keeps a sibling folder "help2" from matching "help".
        if (topic.isFile() && topic.canonicalFilePath().startsWith(QFileInfo(folder).canonicalFilePath() + '/')) {
            url = QUrl::fromLocalFile(topic.canonicalFilePath());
            if (hash >= 0)
                url.setFragment(AHelpTopic.mid(hash + 1));
        }
    }
    if (!TShellUtils::OpenOnDesktop(url) && url != QUrl::fromLocalFile(first))
        TShellUtils::OpenOnDesktop(QUrl::fromLocalFile(first));
}

}  // namespace THelpUtils
