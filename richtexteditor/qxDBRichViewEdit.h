#pragma once
// The data-aware rich-text editor that forms place on their windows: a borderless frame that hosts the editing
// frame (TqxDBRichViewEditFrame: the editor, its tool bars, menus and attachment list) with the editor bound to a
// document field of a data set. It keeps the settings the hosting form gives and hands them to the frame, which it
// makes lazily (when first shown, or on GetRichView), so forms with several rich-text fields open quickly; settings
// given later are forwarded at once.
//
// The field holds the stored document (qxRichView.h). A value without our signature (a document of an earlier
// program) is shown as the row's plain-text column (PlainTextDataField) and never written back unless the user
// edits the text: the stored blob stays as it is. The editor writes its document into the field when the data set
// posts, when the focus leaves it, or on UpdateRecord, and only when the user changed it.
//
// It lives beside the data sets because it binds to them; the foundation below knows only the editor.

#include "qxDataSet.h"
#include "qxGraphics.h"
#include "qxRichView.h"

#include <QFrame>
#include <QPointer>

class TqxDBRichViewEditFrame;

class TqxDBRichViewEdit : public QFrame {
    Q_OBJECT
public:
    explicit TqxDBRichViewEdit(QWidget* AParent = nullptr);
    ~TqxDBRichViewEdit() override;

    // The frame's editor; the frame is made first when it does not exist yet.
    TCustomRichViewEdit* GetRichView();
    bool RichViewCreated() const { return FRichView != nullptr; }
    // Null until the frame is made.
    TqxDBRichViewEditFrame* RichViewEditFrame() const;

    TqxDataSet* DataSource() const { return FDataSource; }
    // Not owned; the data set must outlive the binding (bind to null before freeing it).
    void SetDataSource(TqxDataSet* AValue);
    const QString& DataField() const { return FDataField; }
    void SetDataField(const QString& AValue);
    // The column shown for a document that is not ours; empty means DataField followed by "PlainText".
    QString PlainTextDataField() const;
    void SetPlainTextDataField(const QString& AValue);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AValue);
    // The shown value is a document that is not ours (the plain-text column stands in for it).
    bool ShowsForeignDocument() const { return FForeign; }

    // False hides the attachment list (bound to no data set then) and the two insert-attachment actions.
    bool AllowEditAttachment() const { return FAllowEditAttachment; }
    void SetAllowEditAttachment(bool AValue);
    // Empty: the list's default column (C_Attachments).
    const QString& AttachmentsDataField() const { return FAttachmentsDataField; }
    void SetAttachmentsDataField(const QString& AValue);
    // The second ("Advance") tool bar is offered.
    bool AdvancedEdit() const { return FAdvancedEdit; }
    void SetAdvancedEdit(bool AValue);
    bool ToolbarVisible() const { return FToolbarVisible; }
    void SetToolbarVisible(bool AValue);
    bool LiveSpelling() const { return FLiveSpelling; }
    void SetLiveSpelling(bool AValue);
    bool LazyLoad() const { return FLazyLoad; }
    // False makes the frame at once.
    void SetLazyLoad(bool AValue);
    // A style sheet the host may keep here; the control does not use it.
    QObject* Style() const { return FStyle; }
    void SetStyle(QObject* AValue) { FStyle = AValue; }

    // An empty name sets no default font.
    void SetDefaultFont(const QString& AFontName, int AFontSize, TColor AFontColor);
    void SetDefaultFont(const TFont& AFont);
    // Hosting forms call it; new documents take the user's defaults when they load, so nothing changes here.
    void SetDefaultParaAttributes() {}

    // The frame's actions, when they are enabled; nothing while no frame exists.
    void PageSetup();
    void Print();
    void PrintPreview();
    void SpellCheck();
    // Close the find and replace dialogs, cancel a spell check of this editor; hosting forms call CloseDialogs
    // before they close or hide.
    void CloseFindDialog();
    void CloseSpellCheckDialog();
    void CloseDialogs();
    // Puts the data set into edit state when the field can be changed (the background dialog changes the
    // document without typing).
    void EditIfModifiable();

    // Writes the editor's document into the field when the user changed it and the data set is being edited.
    void UpdateRecord();

protected:
    void showEvent(QShowEvent* AEvent) override;
    void focusInEvent(QFocusEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    class TLink;

    void CreateRichView();
    void ApplyReadOnly();
    void ApplyDefaultFont();
    void ApplyToolbars();
    void BindAttachments();
    void Rebind(TqxDataSet* AOld);
    TqxField* Field() const;
    void LoadFromField();
    void EditorChanged();

    std::unique_ptr<TLink> FDataLink;
    QPointer<TqxDBRichViewEditFrame> FRichViewEditFrame;
    QPointer<TCustomRichViewEdit> FRichView;
    QPointer<QObject> FStyle;
    TqxDataSet* FDataSource = nullptr;
    QString FDataField;
    QString FPlainTextDataField;
    QByteArray FShownBlob;
    bool FReadOnly = false;
    bool FAllowEditAttachment = true;
    QString FAttachmentsDataField;
    bool FAdvancedEdit = false;
    bool FToolbarVisible = true;
    bool FLazyLoad = true;
    QString FDefFontName;
    int FDefFontSize = 0;
    TColor FDefFontColor = clWindowText;
    bool FLiveSpelling = true;
    bool FLoading = false;
    bool FWriting = false;
    bool FForeign = false;
};

namespace TUIUtils {

// The rich-text control that is, or holds, the focused control (its editor, its attachment list, a tool bar box);
// null when the focus is elsewhere. Here beside the control, since the foundation's TUIUtils cannot know it.
TqxDBRichViewEdit* FindActiveQxDBRichViewEdit();

}  // namespace TUIUtils
