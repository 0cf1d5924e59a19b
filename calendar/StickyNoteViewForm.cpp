/*
 * Sets up the list page of desktop notes on top of the general list page: its columns, its saving
 * after a tick, and the exchange of notes with text files. Import goes from the file dialog
 * through ReadStickyNoteFile into an editor for a new note, and export goes from the focused note
 * through ExportFocusedToFile. EnsureItVisible links the selected rows to their open desktop
 * windows by record ID.
 */
#include "StickyNoteViewForm.h"

#include "CalendarLog.h"
#include "DesktopStickyNoteForm.h"
#include "DialogFactory.h"
#include "EditInfoBaseForm.h"
#include "InfoMemoCommentFrame.h"
#include "InfoViewDataSet.h"
#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "StickyNote.h"
#include "UIUtils.h"
#include "qxAnsi.h"
#include "qxDateUtils.h"
#include "qxFileUtils.h"

#include <QFile>
#include <QMetaObject>

namespace {

const QString ShowOnDesktopField = QStringLiteral("C_ShowOnDesktop");

}  // namespace

void RegisterStickyNoteViewForm()
{
    // Static, because the registration receives its address, which has to stay valid after this
    // function has returned.
    static const TInfoViewFormClass formClass(AsInfoClass(TStickyNote::ClassType()),
                                              [](QWidget* AOwner) { return new TStickyNoteViewForm(AOwner); });
    TInfoViewBaseForm::RegisterInfoViewForm(&formClass);
}

TStickyNoteViewForm::TStickyNoteViewForm(QWidget* AOwner)
    : TInfoViewBaseForm(AOwner, AsInfoClass(TStickyNote::ClassType()))
{
    setObjectName(QStringLiteral("StickyNoteViewForm"));
}

void TStickyNoteViewForm::DesignColumns()
{
    // A null time is shown as empty text, since converting it would give a meaningless date.
    const auto shortDateTime = [](const QVariant& AValue) {
        return AValue.isNull() ? QString() : TDateUtils::FormatShortDateTime(VarToDateTime(AValue));
    };
    // Returns the new column by reference for further settings. Each reference below is used up
    // before the next column is added, so nothing depends on earlier references surviving an
    // addition.
    const auto add = [this](const QString& AField, const QString& ACaption, int AWidth,
                            bool AVisible = true) -> TqxGridColumn& {
        TqxGridColumn& column = AddColumn(AField, ACaption, AWidth, AVisible);
        column.HeaderAlignment = Qt::AlignCenter;
        return column;
    };
    TqxGridColumn& icon = add(QStringLiteral("C_ID"), QString(), 22);
    icon.Name = grdListMainView->Name() + QStringLiteral("Icon");  // the name that gives it the "Icon" caption
    icon.MinWidth = 22;
    icon.Editing = icon.Sorting = icon.HorzSizing = false;
    TqxGridColumn& attachment = add(QStringLiteral("C_AttachmentFlag"), QString(), 18);
    attachment.MinWidth = 18;
    attachment.Editing = attachment.HorzSizing = false;
    add(QStringLiteral("C_Priority"), QString(), 22, false);
    add(ShowOnDesktopField, tr("Show on Desktop"), 112).EditorKind = gekCheckBox;
    add(QStringLiteral("C_Content"), tr("Content"), 302).Sorting = false;
    add(QStringLiteral("C_Categories"), tr("Categories"), 112, false).Editing = false;
    TqxGridColumn& created = add(QStringLiteral("C_CreationTime"), tr("Creation Time"), 120);
    created.Editing = false;
    created.DisplayText = shortDateTime;
    TqxGridColumn& modified = add(QStringLiteral("C_LastModificationTime"), tr("Last Modification Time"), 160);
    modified.Editing = false;
    modified.DisplayText = shortDateTime;
    // The most recently changed note comes first.
    grdListMainView->Columns().SetSortOrder(modified, gsoDescending);
}

std::unique_ptr<TInfoViewDataSet> TStickyNoteViewForm::CreateInfoViewDataSet()
{
    std::unique_ptr<TInfoViewDataSet> rows = TInfoViewBaseForm::CreateInfoViewDataSet();
    if (rows)
        rows->InfoObject().AddFieldValueChangedListener(ShowOnDesktopField, [this] {
            // The listener runs in the middle of a field change, so the save is queued until
            // control is back in the event loop. Naming the page as context makes Qt drop the
            // queued call if the page is destroyed first.
            QMetaObject::invokeMethod(
                this, [this] { Application::Guarded([this] { SaveData(); }); }, Qt::QueuedConnection);
        });
    return rows;
}

TInfoCommentFrame* TStickyNoteViewForm::CreateCommentFrame() { return new TInfoMemoCommentFrame(this, pnlComment); }

// Adds the two time columns to whatever the base class lets through; the field names are compared
// without regard to case.
bool TStickyNoteViewForm::IsColumnExportable(const TqxGridColumn& AColumn) const
{
    return AColumn.FieldName.compare(QStringLiteral("C_CreationTime"), Qt::CaseInsensitive) == 0 ||
           AColumn.FieldName.compare(QStringLiteral("C_LastModificationTime"), Qt::CaseInsensitive) == 0 ||
           TInfoViewBaseForm::IsColumnExportable(AColumn);
}

// The order of the tests matters. Both Unicode tests come before the search for NUL bytes, because
// plain UTF-16 text is full of them: the letter A is stored as 41 00 in little-endian order. Only
// a file that neither test recognises is searched for NUL and then read through the ANSI code
// page.
bool TStickyNoteViewForm::ReadStickyNoteFile(const QString& AFileName, QString& AText, QString& AError)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        AError = tr("The file '%1' cannot be read: %2").arg(AFileName, file.errorString());
        return false;
    }
    // Read in full at this point because the NUL test and the ANSI conversion work on these bytes;
    // the Unicode branches read the file again by name.
    const QByteArray bytes = file.readAll();
    file.close();
    if (TFileUtils::IsUTF8File(AFileName)) {
        AText = TFileUtils::ReadUTF8File(AFileName);
        return true;
    }
    if (TFileUtils::IsUnicodeFile(AFileName)) {
        AText = TFileUtils::ReadUnicodeFile(AFileName);
        return true;
    }
    // Without a byte-order mark a NUL byte marks a file that is no text (a picture, a document of a word processor).
    if (bytes.contains('\0')) {
        AError = tr("The file '%1' is not a text file.").arg(AFileName);
        return false;
    }
    AText = TAnsiCodePage::ToUnicode(bytes);
    return true;
}

void TStickyNoteViewForm::DoImportFromFile()
{
    std::unique_ptr<TqxOpenDialog> dialog = TDialogFactory::CreateOpenTextFileDialog(nullptr, QString());
    if (!dialog->Execute())
        return;
    const QString fileName = dialog->FileName;
    // A file that does not become readable ends the import without a message from this method.
    if (!TFileUtils::WaitForReadFile(fileName))
        return;
    QString text;
    QString error;
    if (!ReadStickyNoteFile(fileName, text, error)) {
        TMsgBoxUtils::ShowWarning(error);
        return;
    }
    // The lambda holds its own copy of the text, so filling the new note does not depend on this
    // method's local variable.
    TEditInfoBaseForm* editor = TEditInfoBaseForm::ExecuteForNew(
        nullptr, TStickyNote::ClassType(),
        [text](TEditInfoBaseForm&, TInfoObject& ANew) { static_cast<TStickyNote&>(ANew).SetContent(text); },
        FolderID());
    // Closing the editor asks to save the new note.
    if (editor && editor->InfoObject())
        editor->InfoObject()->SetModified(true);
}

void TStickyNoteViewForm::ExportFocusedToFile(const QString& AFileName)
{
    // The try block covers fetching the note as well as writing the file, so a failure in either
    // gives the same warning. The return in the handler keeps the success message from following
    // it.
    try {
        auto& note = static_cast<TStickyNote&>(GetActualFocusedInfoObject());
        TFileUtils::WriteUnicodeFile(AFileName, note.Content());
    } catch (const Exception& AError) {
        qCWarning(lcCalendar) << "Exporting a desktop note failed:" << AError.Message();
        TMsgBoxUtils::ShowWarning(TKdRSStore::Sole().Fmt(QStringLiteral("ExportToFileFailPrompt"), {AFileName}));
        return;
    }
    TMsgBoxUtils::ShowInfo(TKdRSStore::Sole().Fmt(QStringLiteral("ExportToFileSuccessPromptFmt"), {AFileName}));
}

void TStickyNoteViewForm::DoExportToFile()
{
    // Tested before the dialog, so that nobody is asked for a file name when there is no note to
    // write.
    if (!HasSelectedRecord())
        return;
    std::unique_ptr<TqxSaveDialog> dialog = TDialogFactory::CreateSaveTextFileDialog(nullptr, QString());
    if (!dialog->Execute())
        return;
    ExportFocusedToFile(dialog->FileName);
}

// Pending edits are saved before the windows are looked up. A null manager means there is no
// window to move, and selected notes without an open window are passed over.
void TStickyNoteViewForm::EnsureItVisible()
{
    CheckIfSelectedRecordsDeletedByOtherUser();
    SaveData();
    TDesktopStickyNoteManager* manager = TDesktopStickyNoteManager::Sole(false);
    if (!manager)
        return;
    // A single note is handled through the focused object, without a busy cursor; a larger
    // selection goes by record IDs.
    if (SelectedFocusedRecordOnly()) {
        if (TDesktopStickyNoteForm* form = manager->FindStickyNoteForm(GetActualFocusedInfoObject().Key()))
            form->EnsureItVisible();
        return;
    }
    const TUIUtils::TBusyCursor busy;
    for (int id : GetSelectedRecordIDs())
        if (TDesktopStickyNoteForm* form = manager->FindStickyNoteForm(id))
            form->EnsureItVisible();
}
