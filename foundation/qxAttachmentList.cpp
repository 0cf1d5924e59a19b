/*
 * Keeps attachments as plain text lines and derives the rest on demand: a separator in the line
 * makes it a link, and a bare name is located afresh at each call, so it follows the options'
 * current folder. Adding goes through a name check, an optional copy, a duplicate search and the
 * append. The picker overloads feed each chosen file to the single-file overloads, while
 * SetAsString takes its lines without those checks.
 */
#include "qxAttachmentList.h"

#include "qxAttachmentListCommon.h"
#include "qxAttachmentUtils.h"
#include "qxShellUtils.h"

#include <QRegularExpression>

QString TqxAttachmentList::AsString() const
{
    QString text;
    for (const QString& line : FFiles)
        text += line + QStringLiteral("\r\n");
    return text;
}

void TqxAttachmentList::SetAsString(const QString& AValue) { FFiles = TqxAttachmentListCommon::SplitLines(AValue); }

QString TqxAttachmentList::Attachments(int AIndex) const
{
    return TqxAttachmentUtils::GetAttachFileLocation(FFiles.at(AIndex));
}

bool TqxAttachmentList::HasFolderPart(const QString& ALine)
{
    // Position 0 counts too, so "/a.txt" is a link, as is "C:a.txt" with its colon at 1.
    return TqxAttachmentListCommon::FolderPartEnd(ALine) >= 0;
}

bool TqxAttachmentList::IsLink(int AIndex) const { return HasFolderPart(FFiles.at(AIndex)); }

int TqxAttachmentList::Add(const QString& AFile, const QString& AAttachFilePath)
{
    TqxAttachmentListCommon::CheckFileName(AFile);
    const QString file = TqxAttachmentUtils::AutoCopyAttachFileIfRequirement(AFile, AAttachFilePath);
    if (file.isEmpty())
        return -1;
    const int found = IndexOf(file);
    if (found >= 0)
        return found;
    FFiles << TqxAttachmentUtils::FormatAttachFileNameForSave(file, AAttachFilePath);
    return int(FFiles.size()) - 1;
}

int TqxAttachmentList::AddLink(const QString& AFile)
{
    TqxAttachmentListCommon::CheckFileName(AFile);
    const int found = IndexOf(AFile);
    if (found >= 0)
        return found;
    FFiles << TqxAttachmentUtils::FormatAttachFileNameForSave(AFile);
    return int(FFiles.size()) - 1;
}

int TqxAttachmentList::Add()
{
    return TqxAttachmentListCommon::AddPickedFiles(true, [this](const QString& AFile) { return Add(AFile); });
}

int TqxAttachmentList::AddLink()
{
    return TqxAttachmentListCommon::AddPickedFiles(false, [this](const QString& AFile) { return AddLink(AFile); });
}

int TqxAttachmentList::IndexOf(const QString& AFile) const
{
    // Escaping makes the dots literal and anchoring demands the whole line, so "a.txt" finds
    // "A.TXT" but neither "ba.txt" nor "a-txt".
    return int(FFiles.indexOf(QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(
                                                     TqxAttachmentUtils::FormatAttachFileNameForSave(AFile))),
                                                 QRegularExpression::CaseInsensitiveOption)));
}

void TqxAttachmentList::Delete(int AIndex) { FFiles.removeAt(AIndex); }

void TqxAttachmentList::MoveUp(int AIndex)
{
    // The first line and indexes out of range are ignored without an error.
    if (AIndex > 0 && AIndex < FFiles.size())
        FFiles.swapItemsAt(AIndex, AIndex - 1);
}

void TqxAttachmentList::MoveDown(int AIndex)
{
    if (AIndex >= 0 && AIndex + 1 < FFiles.size())
        FFiles.swapItemsAt(AIndex, AIndex + 1);
}

void TqxAttachmentList::Open(int AIndex) const { TShellUtils::OpenFile(Attachments(AIndex)); }
