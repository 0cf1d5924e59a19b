#pragma once
// What both attachment lists (the keyless TqxAttachmentList and the keyed TqxAttachmentListEx) do alike: their
// one-line-per-file text, the folder part of a stored name, and adding files the user picks in the open dialog.

#include <QString>
#include <QStringList>
#include <functional>

namespace TqxAttachmentListCommon {

// As a string list takes a text: lines end at CR LF, CR or LF, and a final line break ends the last line instead
// of starting another.
QStringList SplitLines(const QString& AText);
// The position of the last folder separator or drive colon, -1 for a bare name; names may come from Windows.
qsizetype FolderPartEnd(const QString& AFile);
// A name holding CR or LF would split into two lines of the text form: refused with an Exception naming the file.
void CheckFileName(const QString& AFile);
// Lets the user pick files (the open dialog, several at once) and hands each to AAdd, which answers the index it
// added or -1. A name with a line break is refused with a message; with AMustRead a file that cannot be read after
// the user's Retry/Cancel is skipped. The other files are still added. The last index added; -1 when none was.
int AddPickedFiles(bool AMustRead, const std::function<int(const QString&)>& AAdd);

}  // namespace TqxAttachmentListCommon
