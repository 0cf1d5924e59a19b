/*
 * Shows a document field in a rich-text editor and writes the edited document back. TLink turns
 * the data set's events into LoadFromField and UpdateRecord, while typing puts a browsing data set
 * into edit state. The document's own modified flag decides whether anything is written, so each
 * load and each write ends by clearing it. Settings made before the editor exists wait in the
 * members until CreateRichView applies them.
 */
#include "qxDBRichViewEdit.h"

#include "qxForms.h"
#include "qxRichView.h"
#include "qxRichViewUtils.h"

#include <QApplication>
#include <QEvent>
#include <QTextDocument>
#include <QVBoxLayout>

class TqxDBRichViewEdit::TLink : public TqxDataLink {
public:
    explicit TLink(TqxDBRichViewEdit& AOwner) : FOwner(AOwner) {}

    void DataEvent(TDataEvent AEvent, TqxField* AField) override
    {
        switch (AEvent) {
        case deUpdateRecord:
            FOwner.UpdateRecord();
            break;
        case deFieldChange:
            // While a foreign document of the field "Notes" is shown, a change of "NotesPlainText"
            // reloads as well, since that column supplies the visible text. A change without a
            // field is ignored here.
            if (!FOwner.FWriting && AField
                && (AField == FOwner.Field()
                    || (FOwner.FForeign && AField->FieldName().compare(FOwner.PlainTextDataField(), Qt::CaseInsensitive) == 0)))
                FOwner.LoadFromField();
            break;
        case deUpdateState:
            // Entering edit mode keeps what is being typed; only a closed data set empties the editor.
            if (FOwner.FDataSource && FOwner.FDataSource->State() == dsInactive)
                FOwner.LoadFromField();
            FOwner.ApplyReadOnly();
            break;
        default:
            FOwner.LoadFromField();
            break;
        }
    }

    // Only the pointer is cleared, so the destructor does not unlink from a data set that is gone;
    // the editor keeps its text.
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
    // The link is taken out while it still exists; FDataLink is freed only after this body.
    if (FDataSource)
        FDataSource->RemoveDataLink(FDataLink.get());
}

TCustomRichViewEdit* TqxDBRichViewEdit::GetRichView()
{
    if (!FRichView)
        CreateRichView();
    return FRichView;
}

void TqxDBRichViewEdit::CreateRichView()
{
    FRichView = new TCustomRichViewEdit(this);
    layout()->addWidget(FRichView);
    FRichView->installEventFilter(this);
    setFocusProxy(FRichView);
    // Connected before the first load, whose changes EditorChanged ignores because FLoading is
    // set.
    connect(FRichView, &QTextEdit::textChanged, this, [this] { EditorChanged(); });
    ApplyDefaultFont();
    LoadFromField();
    ApplyReadOnly();
    if (hasFocus())
        FRichView->setFocus();
}

void TqxDBRichViewEdit::SetDataSource(TqxDataSet* AValue)
{
    if (AValue == FDataSource)
        return;
    // Rebind must unlink from the former data set, which FDataSource no longer names by then.
    TqxDataSet* old = FDataSource;
    FDataSource = AValue;
    Rebind(old);
}

void TqxDBRichViewEdit::Rebind(TqxDataSet* AOld)
{
    if (AOld)
        AOld->RemoveDataLink(FDataLink.get());
    if (FDataSource)
        FDataSource->AddDataLink(FDataLink.get());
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
    return FPlainTextDataField.isEmpty() ? FDataField + QLatin1String("PlainText") : FPlainTextDataField;
}

void TqxDBRichViewEdit::SetPlainTextDataField(const QString& AValue)
{
    if (AValue == FPlainTextDataField)
        return;
    FPlainTextDataField = AValue;
    // The column matters only while it stands in for a foreign document.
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
    // Setting it back to true does not remove an editor already made.
    FLazyLoad = AValue;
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
    // Qt reports a point size of -1 for a font sized in pixels; ApplyDefaultFont then leaves the
    // size alone.
    SetDefaultFont(AFont.Font.family(), AFont.Font.pointSize(), AFont.Color);
}

void TqxDBRichViewEdit::ApplyDefaultFont()
{
    // Without a font name the colour is not applied either.
    if (!FRichView || FDefFontName.isEmpty())
        return;
    QFont font(FDefFontName);
    if (FDefFontSize > 0)
        font.setPointSize(FDefFontSize);
    FRichView->document()->setDefaultFont(font);
    QPalette palette = FRichView->palette();
    const QColor color = ColorToQColor(FDefFontColor);
    if (color.isValid())
        palette.setColor(QPalette::Text, color);
    FRichView->setPalette(palette);
}

void TqxDBRichViewEdit::ApplyReadOnly()
{
    if (!FRichView)
        return;
    const TqxField* field = Field();
    // Without a field only the form's own setting counts.
    FRichView->setReadOnly(FReadOnly || (field && field->ReadOnly()));
}

TqxField* TqxDBRichViewEdit::Field() const
{
    if (!FDataSource || FDataSource->State() == dsInactive || FDataField.isEmpty())
        return nullptr;
    return FDataSource->FindField(FDataField);
}

void TqxDBRichViewEdit::LoadFromField()
{
    // FWriting is set while UpdateRecord stores the document, and the field's change event must
    // not load it back over the editor.
    if (!FRichView || FWriting)
        return;
    const TqxField* field = Field();
    // A missing field and a NULL one both give an empty blob, which empties the editor.
    const QByteArray blob = field && !field->IsNull() ? field->Value().toByteArray() : QByteArray();
    // Our own document coming back (after a post) is not read again, so the caret stays where it is.
    if (!blob.isEmpty() && blob == FShownBlob && !FRichView->document()->isModified())
        return;
    // Only a document of ours is remembered, so a foreign one is read again on each load and
    // follows its plain-text column.
    FShownBlob = TRichViewDocument::IsOurs(blob) ? blob : QByteArray();
    FLoading = true;
    FForeign = false;
    if (blob.isEmpty()) {
        FRichView->clear();
        TRichViewUtils::ApplyDefaultDocumentSettings(*FRichView);
    } else if (!FRichView->LoadDocument(blob)) {
        // FDataSource cannot be null here: a blob that is not empty came from one of its fields.
        const TqxField* plain = FDataSource->FindField(PlainTextDataField());
        FRichView->SetPlainTextDocument(plain && !plain->IsNull() ? plain->Value().toString() : QString());
        FForeign = true;
    }
    FRichView->document()->setModified(false);
    FLoading = false;
}

void TqxDBRichViewEdit::EditorChanged()
{
    if (FLoading || !FRichView->document()->isModified())
        return;
    TqxField* field = Field();
    // In edit or insert state there is nothing to start; UpdateRecord stores the text later.
    if (!field || FDataSource->State() != dsBrowse)
        return;
    // The state event that Edit brings reloads the editor only for a closed data set, so the typed
    // text stays.
    Application::Guarded([this] { FDataSource->Edit(); });
}

void TqxDBRichViewEdit::UpdateRecord()
{
    TqxField* field = Field();
    if (!field || !FRichView || !FRichView->document()->isModified()
        || (FDataSource->State() != dsEdit && FDataSource->State() != dsInsert))
        return;
    FWriting = true;
    try {
        // If this throws, the document stays modified and the next UpdateRecord tries again.
        field->SetValue(FRichView->SaveDocument());
    } catch (...) {
        FWriting = false;
        throw;
    }
    FWriting = false;
    // Read back from the field, not from the saved document, because LoadFromField compares with
    // the field's value when the post comes round.
    FShownBlob = field->Value().toByteArray();
    // The field now holds a document of ours, so the plain-text column no longer stands in.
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
    // Focus may arrive before the editor is made; the frame then keeps it.
    if (FRichView && !FRichView->hasFocus())
        FRichView->setFocus();
}

bool TqxDBRichViewEdit::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Qt also sends FocusOut when a menu opens or the window loses activation, so this can run in
    // the middle of typing; without new changes UpdateRecord returns at once. The event is still
    // passed on.
    if (AWatched == FRichView && AEvent->type() == QEvent::FocusOut)
        Application::Guarded([this] { UpdateRecord(); });
    return QFrame::eventFilter(AWatched, AEvent);
}

namespace TUIUtils {

TqxDBRichViewEdit* FindActiveQxDBRichViewEdit()
{
    // The focus usually sits in the inner editor, so the search climbs through the parents and
    // returns the nearest match.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* edit = qobject_cast<TqxDBRichViewEdit*>(w))
            return edit;
    return nullptr;
}

}  // namespace TUIUtils
