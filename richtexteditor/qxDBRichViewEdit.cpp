/*
 * Connects a rich-text editor to a field of a data set. The editor and its frame are created late,
 * on the first show or the first call of GetRichView(); until then the setters just store their
 * values, which CreateRichView() applies. Data events reach the control through its link and load
 * the field into the editor. In the other direction, the first change puts the data set into edit
 * mode, and the text is written to the field when the editor loses focus or the data set asks for
 * it. FLoading and FWriting keep each direction from setting off the other.
 */
#include "qxDBRichViewEdit.h"

#include "qxDBAttachmentsEdit.h"
#include "qxDBRichViewEditFrame.h"
#include "qxForms.h"
#include "qxRichView.h"
#include "qxRichViewUtils.h"

#include <QApplication>
#include <QEvent>
#include <QTextDocument>
#include <QVBoxLayout>

// Receives the data set's events for the control. It holds only a reference, as the control owns
// it.
class TqxDBRichViewEdit::TLink : public TqxDataLink {
public:
    explicit TLink(TqxDBRichViewEdit& AOwner) : FOwner(AOwner) {}

    void DataEvent(TDataEvent AEvent, TqxField* AField) override
    {
        Handle(AEvent, AField);
        // The tool bar follows the caret's style again after every change of the data.
        if (FOwner.FRichViewEditFrame) {
            FOwner.FRichViewEditFrame->CurrentTextStyleChanged();
            FOwner.FRichViewEditFrame->UpdateScrollBars();
        }
    }

    void Handle(TDataEvent AEvent, TqxField* AField)
    {
        switch (AEvent) {
        case deUpdateRecord: FOwner.UpdateRecord(); break;
        case deFieldChange:
            // The control's own write also reports a field change, which FWriting filters out. The
            // plain-text field matters only while its text is shown in place of a document that
            // could not be read.
            if (!FOwner.FWriting && AField &&
                (AField == FOwner.Field() ||
                 (FOwner.FForeign &&
                  AField->FieldName().compare(FOwner.PlainTextDataField(), Qt::CaseInsensitive) == 0)))
                FOwner.LoadFromField();
            break;
        case deUpdateState:
            // Entering edit mode keeps what is being typed; only a closed data set empties the editor.
            if (FOwner.FDataSource && FOwner.FDataSource->State() == dsInactive)
                FOwner.LoadFromField();
            FOwner.ApplyReadOnly();
            break;
        default: FOwner.LoadFromField(); break;
        }
    }

    // Dropping the pointer keeps the destructor from unregistering at a data set that no longer
    // exists.
    void DataSetFreed() override { FOwner.FDataSource = nullptr; }

private:
    TqxDBRichViewEdit& FOwner;
};

TqxDBRichViewEdit::TqxDBRichViewEdit(QWidget* AParent) : QFrame(AParent), FDataLink(std::make_unique<TLink>(*this))
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

TqxDBRichViewEdit::~TqxDBRichViewEdit()
{
    if (FDataSource)
        FDataSource->RemoveDataLink(FDataLink.get());
}

TCustomRichViewEdit* TqxDBRichViewEdit::GetRichView()
{
    if (!FRichView)
        CreateRichView();
    return FRichView;
}

TqxDBRichViewEditFrame* TqxDBRichViewEdit::RichViewEditFrame() const { return FRichViewEditFrame; }

void TqxDBRichViewEdit::CreateRichView()
{
    // Once: the frame with the control as owner, then every setting given so far.
    auto* frame = new TqxDBRichViewEditFrame(this);
    // Both pointers are set before anything is applied, because the methods below do nothing while
    // they are null.
    FRichViewEditFrame = frame;
    FRichView = frame->rveMain;
    layout()->addWidget(frame);
    frame->setVisible(true);
    FRichView->installEventFilter(this);
    setFocusProxy(FRichView);
    connect(FRichView, &QTextEdit::textChanged, this, [this] { EditorChanged(); });
    ApplyDefaultFont();
    // Attachments, style, contents and read-only state follow in the same order as in Rebind.
    frame->SetAllowEditAttachment(FAllowEditAttachment);
    frame->aeAttachments->SetDataField(FAttachmentsDataField);
    BindAttachments();
    frame->InitStyle();
    LoadFromField();
    ApplyReadOnly();
    frame->SetLiveSpelling(FLiveSpelling);
    frame->UpdateMainToolbarIfNecessary();
    if (hasFocus())
        FRichView->setFocus();
}

void TqxDBRichViewEdit::BindAttachments()
{
    // Without permission to edit attachments, their control is cut off from the data altogether.
    if (FRichViewEditFrame)
        FRichViewEditFrame->aeAttachments->SetDataSource(FAllowEditAttachment ? FDataSource : nullptr);
}

void TqxDBRichViewEdit::ApplyToolbars()
{
    // The control's own read-only setting hides the tool bar; a read-only field does not.
    if (FRichViewEditFrame)
        FRichViewEditFrame->SetToolbarVisibleAndAdvancedEdit(FToolbarVisible && !FReadOnly, FAdvancedEdit);
}

void TqxDBRichViewEdit::SetAllowEditAttachment(bool AValue)
{
    if (AValue == FAllowEditAttachment)
        return;
    FAllowEditAttachment = AValue;
    if (FRichViewEditFrame) {
        BindAttachments();
        FRichViewEditFrame->SetAllowEditAttachment(AValue);
    }
}

void TqxDBRichViewEdit::SetAttachmentsDataField(const QString& AValue)
{
    if (AValue == FAttachmentsDataField)
        return;
    FAttachmentsDataField = AValue;
    if (FRichViewEditFrame)
        FRichViewEditFrame->aeAttachments->SetDataField(AValue);
}

void TqxDBRichViewEdit::SetAdvancedEdit(bool AValue)
{
    if (AValue == FAdvancedEdit)
        return;
    FAdvancedEdit = AValue;
    ApplyToolbars();
}

void TqxDBRichViewEdit::SetToolbarVisible(bool AValue)
{
    if (AValue == FToolbarVisible)
        return;
    FToolbarVisible = AValue;
    ApplyToolbars();
}

void TqxDBRichViewEdit::SetLiveSpelling(bool AValue)
{
    if (AValue == FLiveSpelling)
        return;
    FLiveSpelling = AValue;
    if (FRichViewEditFrame)
        FRichViewEditFrame->SetLiveSpelling(AValue);
}

void TqxDBRichViewEdit::PageSetup()
{
    // Like the other commands below, this does nothing before the editor exists and does not
    // create it.
    if (FRichViewEditFrame)
        FRichViewEditFrame->PageSetup();
}

void TqxDBRichViewEdit::Print()
{
    if (FRichViewEditFrame)
        FRichViewEditFrame->Print();
}

void TqxDBRichViewEdit::PrintPreview()
{
    if (FRichViewEditFrame)
        FRichViewEditFrame->PrintPreview();
}

void TqxDBRichViewEdit::SpellCheck()
{
    if (FRichViewEditFrame)
        FRichViewEditFrame->SpellCheck();
}

void TqxDBRichViewEdit::CloseFindDialog()
{
    if (FRichViewEditFrame)
        FRichViewEditFrame->CloseFindDialog();
}

void TqxDBRichViewEdit::CloseSpellCheckDialog()
{
    if (FRichViewEditFrame)
        FRichViewEditFrame->CloseSpellCheckDialog();
}

void TqxDBRichViewEdit::CloseDialogs()
{
    CloseFindDialog();
    CloseSpellCheckDialog();
}

void TqxDBRichViewEdit::EditIfModifiable()
{
    const TqxField* field = Field();
    // A field is found only in an open data set, so FDataSource can be used without a check of its
    // own. In insert or edit mode there is nothing left to start.
    if (field && !field->ReadOnly() && !FReadOnly && FDataSource->State() == dsBrowse)
        FDataSource->Edit();
}

void TqxDBRichViewEdit::SetDataSource(TqxDataSet* AValue)
{
    if (AValue == FDataSource)
        return;
    TqxDataSet* old = FDataSource;
    // Changed before Rebind, so that whatever runs there already sees the new data set; the old
    // one is passed along just to be unlinked.
    FDataSource = AValue;
    Rebind(old);
}

void TqxDBRichViewEdit::Rebind(TqxDataSet* AOld)
{
    if (AOld)
        AOld->RemoveDataLink(FDataLink.get());
    if (FDataSource)
        FDataSource->AddDataLink(FDataLink.get());
    BindAttachments();
    if (FRichViewEditFrame)
        FRichViewEditFrame->InitStyle();
    LoadFromField();
    ApplyReadOnly();
}

void TqxDBRichViewEdit::SetDataField(const QString& AValue)
{
    if (AValue == FDataField)
        return;
    FDataField = AValue;
    LoadFromField();
    ApplyReadOnly();
}

QString TqxDBRichViewEdit::PlainTextDataField() const
{
    // Without a name of its own, the field "Notes" is paired with "NotesPlainText".
    return FPlainTextDataField.isEmpty() ? FDataField + QLatin1String("PlainText") : FPlainTextDataField;
}

void TqxDBRichViewEdit::SetPlainTextDataField(const QString& AValue)
{
    if (AValue == FPlainTextDataField)
        return;
    FPlainTextDataField = AValue;
    // The plain text is on screen only in this case, so otherwise nothing needs reloading.
    if (FForeign)
        LoadFromField();
}

void TqxDBRichViewEdit::SetReadOnly(bool AValue)
{
    if (AValue == FReadOnly)
        return;
    FReadOnly = AValue;
    ApplyReadOnly();
}

void TqxDBRichViewEdit::SetLazyLoad(bool AValue)
{
    FLazyLoad = AValue;
    // Switching lazy loading off creates the editor at once; switching it on later does not remove
    // an existing one.
    if (!FLazyLoad)
        GetRichView();
}

void TqxDBRichViewEdit::SetDefaultFont(const QString& AFontName, int AFontSize, TColor AFontColor)
{
    FDefFontName = AFontName;
    FDefFontSize = AFontSize;
    FDefFontColor = AFontColor;
    ApplyDefaultFont();
}

void TqxDBRichViewEdit::SetDefaultFont(const TFont& AFont)
{
    SetDefaultFont(AFont.Font.family(), AFont.Font.pointSize(), AFont.Color);
}

void TqxDBRichViewEdit::ApplyDefaultFont()
{
    // An empty name means that no default font has been given.
    if (FRichViewEditFrame && !FDefFontName.isEmpty())
        FRichViewEditFrame->SetDefaultFont(FDefFontName, FDefFontSize, FDefFontColor);
}

void TqxDBRichViewEdit::ApplyReadOnly()
{
    if (!FRichViewEditFrame)
        return;
    const TqxField* field = Field();
    FRichViewEditFrame->SetReadOnly(FReadOnly || (field && field->ReadOnly()));
    ApplyToolbars();
}

// A result other than null implies that the data set is assigned and not inactive, which callers
// rely on when they use FDataSource.
TqxField* TqxDBRichViewEdit::Field() const
{
    if (!FDataSource || FDataSource->State() == dsInactive || FDataField.isEmpty())
        return nullptr;
    return FDataSource->FindField(FDataField);
}

// Shows the field's value: an empty editor for null or no field, the document if it can be read,
// otherwise the plain-text field. If the text has been modified, even the same bytes are loaded
// again and replace what was typed.
void TqxDBRichViewEdit::LoadFromField()
{
    if (!FRichView || FWriting)
        return;
    const TqxField* field = Field();
    const QByteArray blob = field && !field->IsNull() ? field->Value().toByteArray() : QByteArray();
    // Our own document coming back (after a post) is not read again, so the caret stays where it is.
    if (!blob.isEmpty() && blob == FShownBlob && !FRichView->document()->isModified())
        return;
    // Only our own format is remembered. Other contents are loaded afresh each time, as their
    // plain text may have changed while the bytes stayed the same.
    FShownBlob = TRichViewDocument::IsOurs(blob) ? blob : QByteArray();
    FLoading = true;
    FForeign = false;
    if (blob.isEmpty()) {
        FRichView->clear();
        TRichViewUtils::ApplyDefaultDocumentSettings(*FRichView);
    } else if (!FRichView->LoadDocument(blob)) {
        // A blob that is not empty came from Field(), so FDataSource is set here.
        const TqxField* plain = FDataSource->FindField(PlainTextDataField());
        FRichView->SetPlainTextDocument(plain && !plain->IsNull() ? plain->Value().toString() : QString());
        FForeign = true;
    }
    // Text that was merely loaded must not count as edited, or UpdateRecord would write it back,
    // replacing a foreign document with its plain text.
    FRichView->document()->setModified(false);
    FLoading = false;
    FRichViewEditFrame->DocumentLoaded();
}

void TqxDBRichViewEdit::EditorChanged()
{
    if (FLoading || !FRichView->document()->isModified())
        return;
    TqxField* field = Field();
    // In edit or insert mode the data set already accepts changes, so only browsing needs the
    // switch.
    if (!field || FDataSource->State() != dsBrowse)
        return;
    Application::Guarded([this] { FDataSource->Edit(); });
}

// Writes the text only if it was changed and the data set is in edit or insert mode, so calling it
// more than once does no harm.
void TqxDBRichViewEdit::UpdateRecord()
{
    TqxField* field = Field();
    if (!field || !FRichView || !FRichView->document()->isModified() ||
        (FDataSource->State() != dsEdit && FDataSource->State() != dsInsert))
        return;
    // Setting the value raises a field change, and reloading the document at that point would move
    // the caret.
    FWriting = true;
    try {
        field->SetValue(FRichView->SaveDocument());
    } catch (...) {
        // Left set, the flag would block all later loading. The document stays marked as modified,
        // so the text can still be written on another attempt.
        FWriting = false;
        throw;
    }
    FWriting = false;
    // Read back from the field, because LoadFromField compares against what the field returns.
    FShownBlob = field->Value().toByteArray();
    FForeign = false;
    FRichView->document()->setModified(false);
}

void TqxDBRichViewEdit::showEvent(QShowEvent* AEvent)
{
    GetRichView();
    QFrame::showEvent(AEvent);
}

void TqxDBRichViewEdit::focusInEvent(QFocusEvent* AEvent)
{
    QFrame::focusInEvent(AEvent);
    // Focus passes on to the text unless the attachments hold it.
    if (FRichView && !FRichView->hasFocus() && !FRichViewEditFrame->aeAttachments->hasFocus())
        FRichView->setFocus();
}

bool TqxDBRichViewEdit::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Leaving the text stores it in the field before other controls go on. The event itself is
    // passed on as usual.
    if (AWatched == FRichView && AEvent->type() == QEvent::FocusOut)
        Application::Guarded([this] { UpdateRecord(); });
    return QFrame::eventFilter(AWatched, AEvent);
}

namespace TUIUtils {

TqxDBRichViewEdit* FindActiveQxDBRichViewEdit()
{
    // Climbs from the focused widget through its parents, so it finds the control when the focus
    // is in its text, tool bar or attachments. Without a focused widget the result is null.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* edit = qobject_cast<TqxDBRichViewEdit*>(w))
            return edit;
    return nullptr;
}

}  // namespace TUIUtils
