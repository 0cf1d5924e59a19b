#pragma once
// The data-aware rich-text editor that forms place on their windows: a borderless frame that hosts the editor
// (TCustomRichViewEdit) bound to a document field of a data set. It keeps the settings the hosting form gives and
// hands them to the editor, which it makes lazily (when first shown, or on GetRichView), so forms with several
// rich-text fields open quickly.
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


class TqxDBRichViewEdit : public QFrame {
    Q_OBJECT
public:
    explicit TqxDBRichViewEdit(QWidget* AParent = nullptr);
    ~TqxDBRichViewEdit() override;

    // The editor; made first when it does not exist yet.
    TCustomRichViewEdit* GetRichView();
    bool RichViewCreated() const { return FRichView != nullptr; }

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

    // Kept for the editing frame's toolbars and attachment list.
    bool AllowEditAttachment() const { return FAllowEditAttachment; }
    void SetAllowEditAttachment(bool AValue) { FAllowEditAttachment = AValue; }
    const QString& AttachmentsDataField() const { return FAttachmentsDataField; }
    void SetAttachmentsDataField(const QString& AValue) { FAttachmentsDataField = AValue; }
    bool AdvancedEdit() const { return FAdvancedEdit; }
    void SetAdvancedEdit(bool AValue) { FAdvancedEdit = AValue; }
    bool ToolbarVisible() const { return FToolbarVisible; }
    void SetToolbarVisible(bool AValue) { FToolbarVisible = AValue; }
    bool LiveSpelling() const { return FLiveSpelling; }
    void SetLiveSpelling(bool AValue) { FLiveSpelling = AValue; }
    bool LazyLoad() const { return FLazyLoad; }
    // False makes the editor at once.
    void SetLazyLoad(bool AValue);

    // An empty name sets no default font.
    void SetDefaultFont(const QString& AFontName, int AFontSize, TColor AFontColor);
    void SetDefaultFont(const TFont& AFont);
    // Hosting forms call it; new documents take the user's defaults when they load, so nothing changes here.
    void SetDefaultParaAttributes() {}
    // No find, replace or spell-check dialog belongs to this control yet.
    void CloseDialogs() {}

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
    void Rebind(TqxDataSet* AOld);
    TqxField* Field() const;
    void LoadFromField();
    void EditorChanged();

    std::unique_ptr<TLink> FDataLink;
    QPointer<TCustomRichViewEdit> FRichView;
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

// The rich-text control that is, or holds, the focused control; null when the focus is elsewhere. Here beside
// the control, since the foundation's TUIUtils cannot know it.
TqxDBRichViewEdit* FindActiveQxDBRichViewEdit();

}  // namespace TUIUtils
