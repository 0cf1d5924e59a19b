/*
 * Holds the steps both lists share for text and picked files. AddPickedFiles filters the user's
 * choice and leaves storing to the caller's function, so each list keeps its own rules for copies,
 * keys and duplicates.
 */
#include "qxAttachmentListCommon.h"

#include "DialogFactory.h"
#include "MsgBoxUtils.h"
#include "qxException.h"
#include "qxFileUtils.h"
#include "qxRSStore.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

bool HasLineBreak(const QString& AFile) { return AFile.contains(u'\r') || AFile.contains(u'\n'); }

QString LineBreakMessage(const QString& AFile)
{
    QString shown = AFile;
    // Breaks become spaces so the refused name stays on one line of the message.
    shown.replace(u'\r', u' ').replace(u'\n', u' ');
    return TqxRSStore::Sole().Fmt(QStringLiteral("AttachFileNameHasLineBreakFmt"), {shown});
}

}  // namespace

namespace TqxAttachmentListCommon {

QStringList SplitLines(const QString& AText)
{
    // CR LF must come first in the pattern; otherwise "a\r\nb" would gain an empty line in the
    // middle.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = AText.split(breaks);
    // "a\r\n" splits into "a" and "", and only that last part goes; an empty text gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

qsizetype FolderPartEnd(const QString& AFile)
{
    return std::max({AFile.lastIndexOf(u'/'), AFile.lastIndexOf(u'\\'), AFile.lastIndexOf(u':')});
}

void CheckFileName(const QString& AFile)
{
    if (HasLineBreak(AFile))
        throw Exception(LineBreakMessage(AFile));
}

int AddPickedFiles(bool AMustRead, const std::function<int(const QString&)>& AAdd)
{
    QStringList files;
    {
        // Closed before the first file is added, which may ask questions of its own.
        const auto dialog = TDialogFactory::CreateOpenAllFilesDialog(nullptr, {}, true);
        if (!dialog->Execute())
            return -1;
        files = dialog->Files;
    }
    int result = -1;
    for (const QString& file : files) {
        if (HasLineBreak(file)) {
            TMsgBoxUtils::ShowWarning(LineBreakMessage(file));
            continue;
        }
        if (AMustRead && !TFileUtils::WaitForReadFile(file))
            continue;
        const int index = AAdd(file);
        // A file answered with -1 leaves the earlier index standing.
        if (index >= 0)
            result = index;
    }
    return result;
}

}  // namespace TqxAttachmentListCommon
