#pragma once
// TStickyNoteViewForm: the list page of desktop notes (registered for TStickyNote). Ticking "Show on Desktop" in a
// row saves the note at once, and the record broadcast shows or closes its desktop window. A text file becomes a
// new note (UTF-8 or UTF-16 by its byte-order mark, else the ANSI code page; a file holding NUL bytes is refused as
// not text); the focused note's text is exported as UTF-16 LE after a byte-order mark. "Ensure It Visible" brings
// the desktop windows of the selected notes back into the work area.

#include "InfoViewBaseForm.h"

class TStickyNoteViewForm : public TInfoViewBaseForm {
    Q_OBJECT
public:
    explicit TStickyNoteViewForm(QWidget* AOwner);

    void EnsureItVisible();
    // The file's text as a note's content; false with the reason when the file is not a text file or is unreadable.
    static bool ReadStickyNoteFile(const QString& AFileName, QString& AText, QString& AError);
    // The focused note's text into the file; the message tells how it went.
    void ExportFocusedToFile(const QString& AFileName);

protected:
    void DesignColumns() override;
    // The live rows; a tick of "Show on Desktop" saves the row once the tick's own handling has returned.
    std::unique_ptr<TInfoViewDataSet> CreateInfoViewDataSet() override;
    TInfoCommentFrame* CreateCommentFrame() override;
    bool IsColumnExportable(const TqxGridColumn& AColumn) const override;
    bool ShowImportExportFileAction() const override { return true; }
    void DoImportFromFile() override;
    void DoExportToFile() override;
};

// The page and the details frame registered for desktop notes.
void RegisterStickyNoteViewForm();
