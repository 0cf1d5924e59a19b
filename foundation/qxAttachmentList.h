#pragma once
// TqxAttachmentList: the attachment list of the older data-file generations, one file per line and no keys. A
// bare file name is a file in the data file's attachment folder, a line with a folder part a link to a file
// elsewhere. Read (and written) only while such files are upgraded into the keyed form of TqxAttachmentListEx.

#include <QString>
#include <QStringList>

class TqxAttachmentList {
public:
    int Count() const { return int(FFiles.size()); }
    // The lines joined by CR LF, each ending with one; reading splits at CR LF, CR or LF and keeps every line.
    QString AsString() const;
    void SetAsString(const QString& AValue);
    const QString& Line(int AIndex) const { return FFiles.at(AIndex); }
    // The full location of a line: a bare name lies in the attachment folder of the options.
    QString Attachments(int AIndex) const;
    // The line has a folder part (up to its last "\", "/" or ":").
    bool IsLink(int AIndex) const;

    // Copies the file into the attachment folder when the options ask (AAttachFilePath, else the options'
    // folder) and stores its bare name there; a file already listed answers its index; -1 for none. A name with
    // a line break would make two lines: refused (Exception naming the file).
    int Add(const QString& AFile, const QString& AAttachFilePath = {});
    // Stores the file as it is (no copy); a file already listed answers its index; line breaks refused as above.
    int AddLink(const QString& AFile);
    // Lets the user pick files (the open dialog, several at once) and adds each as Add(AFile) does; one that
    // cannot be read after the user's Retry/Cancel is skipped, one whose name holds a line break is refused with
    // a message. The index of the last one added; -1 when none was.
    int Add();
    // Every picked file as a link, names with line breaks refused as above.
    int AddLink();
    // The line of the file's stored form, ignoring letter case; -1 if none.
    int IndexOf(const QString& AFile) const;
    bool Contains(const QString& AFile) const { return IndexOf(AFile) >= 0; }
    void Delete(int AIndex);
    void MoveUp(int AIndex);
    void MoveDown(int AIndex);
    // Opens the file with the desktop's program for it, without waiting.
    void Open(int AIndex) const;

    // Whether a stored line has a folder part, as IsLink tells it.
    static bool HasFolderPart(const QString& ALine);

private:
    QStringList FFiles;
};
