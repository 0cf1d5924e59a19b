#pragma once
// One record's attachments and their text form, the value of the record's attachment column.
//
// Each line has a key: -1 a file picked to be stored at the next save (full path), 0 a link to a file that stays
// where it is (full path), any other value the C_ID of a stored attachment row (bare file name).
//
// Text form, lines ending with CR LF:
//   AsDBString: the lines, then "?Keys=" and every line's key, comma-separated.
//   AsString:   AsDBString, then "?DeletedKeys=" and the keys of removed stored lines (always written), then
//               "?IsClone" only for a copy of another record's list.
// Reading takes the markers from the end in the reverse order; a text without a key line of the right length is
// an empty list, a key that is no number reads as -1.
//
// Stored attachments are opened from a copy extracted (read-only) into the product's folder under the temporary
// folder; the name comes from data, so only its last part is used and the copy always lies in that folder.

#include "qxObject.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class TqxAttachmentListEx : public TObject {
public:
    TqxAttachmentListEx() = default;
    // Deletes the extracted copies.
    ~TqxAttachmentListEx() override;

    int Count() const { return int(FFiles.size()); }
    const QString& Attachments(int AIndex) const;
    int Key(int AIndex) const;
    // A stored key reduces the line to its bare file name.
    void SetKey(int AIndex, int AKey);
    bool IsLink(int AIndex) const { return Key(AIndex) == 0; }
    bool IsNewAttachment(int AIndex) const { return Key(AIndex) == -1; }
    // The keys of the stored lines, in line order.
    QList<int> ExistsAttachmentKeys() const;
    const QList<int>& DeletedAttachmentKeys() const { return FDeletedAttachmentKeys; }
    bool IsClone() const { return FIsClone; }

    QString AsDBString() const;
    QString AsString() const;
    // Replaces the whole list.
    void SetAsString(const QString& AText);

    // The absolute path as a new file; an equal new-file line (ignoring case) is answered instead of a second.
    // A name holding a line break would break the text form: it is refused (Exception naming the file).
    int Add(const QString& AFile);
    // The same as a link.
    int AddLink(const QString& AFile);
    // Lets the user pick files (the open dialog, several at once) and adds each: one that cannot be read after the
    // user's Retry/Cancel is skipped, one over 10 MiB is added as the large-file prompt says (a link unless the
    // user insists; Cancel skips it), one whose name holds a line break is refused with a message. The index of
    // the last one added; -1 when none was.
    int Add();
    // Every picked file as a link, names with line breaks refused as above.
    int AddLink();
    // First line with that text (ignoring case) and key; -1 if none.
    int IndexOf(const QString& AFile, int AKey) const;
    // A stored line's key is kept for deleting its row at the next save, unless the list is a clone.
    void Delete(int AIndex);
    // The caller checks the bounds.
    void MoveUp(int AIndex);
    void MoveDown(int AIndex);

    // The file a line opens: its own path, or for a stored line a new copy in TempFolder() written by the
    // attachment options (Exception without them): made by this user alone (exclusively, never through a link),
    // then read-only for this user (0400). A temporary folder that is not this user's private one raises
    // EInOutError and nothing is written. Copies are deleted with the list.
    QString ExtractFile(int AIndex);
    // Hands ExtractFile's file to the desktop; EInOutError when it is missing or cannot be opened.
    void Open(int AIndex);
    // The attachment options write the stored line's data to ADestFile (Exception without them).
    void SaveAs(int AIndex, const QString& ADestFile);
    // The AsString text of a copy: same lines and keys, no deleted keys, the clone marker.
    QString Clone() const;

    static bool IsExistsAttachmentKey(int AKey) { return AKey != -1 && AKey != 0; }
    // The product's folder in this user's private temporary folder (TFileUtils::GetTempPath), with a trailing
    // separator; made private by ExtractFile.
    static QString TempFolder();

private:
    struct TLine {
        QString Text;
        int Key;
    };
    int AddWithKey(const QString& AFile, int AKey);
    void CheckIndex(int AIndex) const;

    std::vector<TLine> FFiles;
    QList<int> FDeletedAttachmentKeys;
    bool FIsClone = false;
    QStringList FTempFiles;
};
