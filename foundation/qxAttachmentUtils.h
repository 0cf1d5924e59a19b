#pragma once
// Where a linked file lives and how its name is stored: the automatic copy of linked files into the data file's
// attachment folder, bare names for files inside that folder, and the way back from a stored name to the file.
// The folder and the copy rules come from the attachment options (qxAttachmentOptions.h); without them names
// are kept as they are.

#include <QString>

namespace TqxAttachmentUtils {

// The file a new link should name. When the options copy linked files, a file from outside the attachment folder
// (AAttachFilePath, else the options' folder) is copied into it, within the size limit when the copy depends on
// the size (the limit is never below 500 MB). A file of that name already there is reused when it is the same
// file (size, last-write time and contents), else the copy takes the next free "name[n].ext". The copy keeps the
// source's last-write time. AOriginalFile when nothing is copied or the copy fails.
QString AutoCopyAttachFileIfRequirement(const QString& AOriginalFile, const QString& AAttachFilePath = {});
// The stored form of a linked file: its absolute path, or its bare name when it lies directly in the attachment
// folder (AAttachFilePath, else the options' folder).
QString FormatAttachFileNameForSave(const QString& AFile, const QString& AAttachFilePath = {});
// The file a stored name stands for: a name with a folder part as it is, a bare name in the options' attachment
// folder (as it is without options).
QString GetAttachFileLocation(const QString& AFile);

}  // namespace TqxAttachmentUtils
