/*
 * Gives a work page its caption bar and its handling of the edit commands. Each command first asks
 * CanEdit whether it may run, which looks at the active window, the focused text box, the
 * selection and the clipboard. It then goes to the focused text box, or to the page's own Do...
 * method when there is none. The rest are the plain answers of a page without data, saving that
 * lets no exception out, and the sole empty page.
 */
#include "WorkPageBaseForm.h"

#include "ShellLog.h"
#include "UIUtils.h"
#include "qxAccessibility.h"
#include "qxException.h"
#include "qxPanels.h"
#include "qxSoleSlot.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

// The caption bar is at least this high, and high enough for its title and for two lines of the menu font beside
// it (the calendar's and Today's date lines).
constexpr int CaptionPanelMinHeight = 24;
constexpr int CaptionPanelPadding = 4;

enum class TEditCommand { ecCut, ecCopy, ecPaste, ecDelete, ecSelectAll };

// What the text box with the focus does for an edit command, as the window messages of the edit controls did.
void SendToEditor(QWidget* AEditor, TEditCommand ACommand)
{
    // A line edit has its own delete call and shares no text-editing base class with the two
    // multi-line editors, so it is handled apart.
    if (auto* edit = qobject_cast<QLineEdit*>(AEditor)) {
        switch (ACommand) {
        case TEditCommand::ecCut: edit->cut(); break;
        case TEditCommand::ecCopy: edit->copy(); break;
        case TEditCommand::ecPaste: edit->paste(); break;
        case TEditCommand::ecDelete: edit->del(); break;
        case TEditCommand::ecSelectAll: edit->selectAll(); break;
        }
        return;
    }
    // QTextEdit and QPlainTextEdit are unrelated as text classes but name these calls alike, so
    // one generic lambda is compiled for each.
    const auto run = [ACommand](auto* AText) {
        switch (ACommand) {
        case TEditCommand::ecCut: AText->cut(); break;
        case TEditCommand::ecCopy: AText->copy(); break;
        case TEditCommand::ecPaste: AText->paste(); break;
        case TEditCommand::ecDelete: {
            // These editors have no delete call. textCursor() returns a copy: removing through it
            // changes the document, and handing it back sets the visible cursor. Without a
            // selection nothing is removed.
            QTextCursor cursor = AText->textCursor();
            cursor.removeSelectedText();
            AText->setTextCursor(cursor);
            break;
        }
        case TEditCommand::ecSelectAll: AText->selectAll(); break;
        }
    };
    if (auto* text = qobject_cast<QTextEdit*>(AEditor))
        run(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(AEditor))
        run(plain);
}

bool ClipboardHasText()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

}  // namespace

TWorkPageBaseForm::TWorkPageBaseForm(QWidget* AOwner) : TqxBaseForm(AOwner), pnlCaption(new TQxPanel(this))
{
    setObjectName(QStringLiteral("WorkPageBaseForm"));
    pnlCaption->setObjectName(QStringLiteral("pnlCaption"));
    pnlCaption->SetOffice2003CaptionStyle(true);
    // The title stands at the left; what a page shows beside it follows the title.
    pnlCaption->SetCaptionAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlCaption);
    layout->addStretch(1);
    // A page is content: it shows on the base colour, as lists and the calendar do.
    setBackgroundRole(QPalette::Base);
    // Without the fill the background role set above would have no effect, as a child widget shows
    // its parent's background by default.
    setAutoFillBackground(true);
    ApplyCaptionFont();
}

const TWorkPageClass& TWorkPageBaseForm::PageClass()
{
    // Built once on the first call; callers share this one object and may keep the reference until
    // the program ends.
    static const TWorkPageClass pageClass{QStringLiteral("TWorkPageBaseForm"),
                                          [](QWidget* AOwner) { return new TWorkPageBaseForm(AOwner); }};
    return pageClass;
}

void TWorkPageBaseForm::ApplyCaptionFont()
{
    // Starts from the page's font and not from the panel's, so that repeated calls, as after a
    // language change, do not add the 2 points again and again.
    QFont font = this->font();
    font.setPointSizeF(font.pointSizeF() + 2);
    font.setBold(true);
    pnlCaption->setFont(font);
    const int lines = 2 * QFontMetrics(QApplication::font("QMenu")).height();
    // The largest of the three heights wins, then the padding is added. With a title 20 pixels
    // high and a menu font of 15, two menu lines need 30, so the bar becomes 34.
    pnlCaption->setFixedHeight(std::max({CaptionPanelMinHeight, QFontMetrics(font).height(), lines}) +
                               CaptionPanelPadding);
}

void TWorkPageBaseForm::AppLanguageChanged() { ApplyCaptionFont(); }

// Sets the remembered caption again, which also names the controls anew for the screen reader.
void TWorkPageBaseForm::EndLocalize() { SetWorkPageCaption(FWorkPageCaption); }

void TWorkPageBaseForm::SetWorkPageCaption(const QString& AValue)
{
    // Kept without the leading space, which belongs only to the painted text; EndLocalize can so
    // pass the field back in without the spaces adding up.
    FWorkPageCaption = AValue;
    // The panel paints its text as it stands: an "&" is no accelerator there.
    pnlCaption->SetCaption(AValue.isEmpty() ? QString() : QStringLiteral(" ") + AValue);
    // The screen reader names the page, and its one list, by the caption.
    setAccessibleName(AValue);
    TqxAccessibility::NameControls(this);
}

int TWorkPageBaseForm::GetCaptionTextWidth() const
{
    // Measures the text as painted, with its leading space, so the width is right for placing
    // something beside the title.
    return QFontMetrics(pnlCaption->font()).horizontalAdvance(pnlCaption->Caption());
}

void TWorkPageBaseForm::CanEdit(bool& ACut, bool& ACopy, bool& APaste, bool& ADelete, bool& ASelectAll)
{
    // Cleared first, so that the early return and the cases that set only some of the flags leave
    // the others false.
    ACut = ACopy = APaste = ADelete = ASelectAll = false;
    QWidget* mainForm = Application::MainForm();
    // While another window is active, a dialog for instance, the page offers no edit command.
    if (!mainForm || QApplication::activeWindow() != mainForm)
        return;
    const bool readOnly = TUIUtils::FocusedWindowIsReadOnly();
    // A read-only box with selected text allows Copy and Select All only. An editable box without
    // a selection allows Select All, and Paste when the clipboard holds text.
    switch (TUIUtils::GetSelTextState()) {
    case TUIUtils::stsNoSelText:
        APaste = ClipboardHasText() && !readOnly;
        ASelectAll = true;
        break;
    case TUIUtils::stsHasSelText:
        ACut = !readOnly;
        ACopy = true;
        ADelete = !readOnly;
        APaste = ClipboardHasText() && !readOnly;
        ASelectAll = true;
        break;
    // No text box takes part here, so the page's own content decides.
    case TUIUtils::stsNoCaret: DoCanEdit(ACut, ACopy, APaste, ADelete, ASelectAll); break;
    }
}

void TWorkPageBaseForm::DoCanEdit(bool& ACut, bool& ACopy, bool& APaste, bool& ADelete, bool& ASelectAll)
{
    ACut = ACopy = APaste = ADelete = ASelectAll = false;
}

bool TWorkPageBaseForm::CanCut()
{
    // The flags need no start values, because CanEdit sets all five before anything else.
    bool cut, copy, paste, del, selectAll;
    CanEdit(cut, copy, paste, del, selectAll);
    return cut;
}

bool TWorkPageBaseForm::CanCopy()
{
    bool cut, copy, paste, del, selectAll;
    CanEdit(cut, copy, paste, del, selectAll);
    return copy;
}

bool TWorkPageBaseForm::CanPaste()
{
    bool cut, copy, paste, del, selectAll;
    CanEdit(cut, copy, paste, del, selectAll);
    return paste;
}

bool TWorkPageBaseForm::CanDelete()
{
    bool cut, copy, paste, del, selectAll;
    CanEdit(cut, copy, paste, del, selectAll);
    return del;
}

bool TWorkPageBaseForm::CanSelectAll()
{
    bool cut, copy, paste, del, selectAll;
    CanEdit(cut, copy, paste, del, selectAll);
    return selectAll;
}

void TWorkPageBaseForm::Cut()
{
    // Asked again when the command runs: focus, selection or clipboard may have changed since a
    // menu or button was last enabled.
    if (!CanCut())
        return;
    // A text box with the focus comes before the page's content, so Cut in an edit field does not
    // act on what the page has selected.
    if (QWidget* editor = TUIUtils::GetFocusedTextEditor())
        SendToEditor(editor, TEditCommand::ecCut);
    else
        DoCut();
}

void TWorkPageBaseForm::Copy()
{
    if (!CanCopy())
        return;
    if (QWidget* editor = TUIUtils::GetFocusedTextEditor())
        SendToEditor(editor, TEditCommand::ecCopy);
    else
        DoCopy();
}

void TWorkPageBaseForm::Paste()
{
    if (!CanPaste())
        return;
    if (QWidget* editor = TUIUtils::GetFocusedTextEditor())
        SendToEditor(editor, TEditCommand::ecPaste);
    else
        DoPaste();
}

void TWorkPageBaseForm::Delete()
{
    if (!CanDelete())
        return;
    // The same order matters most here: with the focus in a text box, only its selected text goes,
    // and DoDelete is not reached.
    if (QWidget* editor = TUIUtils::GetFocusedTextEditor())
        SendToEditor(editor, TEditCommand::ecDelete);
    else
        DoDelete();
}

void TWorkPageBaseForm::SelectAll()
{
    if (!CanSelectAll())
        return;
    if (QWidget* editor = TUIUtils::GetFocusedTextEditor())
        SendToEditor(editor, TEditCommand::ecSelectAll);
    else
        DoSelectAll();
}

// The base page has nothing to check and accepts; a false with a message tells SafeSaveData why
// the data was not saved.
bool TWorkPageBaseForm::CheckData(QString& AErrMsg)
{
    AErrMsg.clear();
    return true;
}

void TWorkPageBaseForm::SafeSaveData()
{
    // No exception gets out, so a caller can go on whatever happens to the data. Refused data is
    // logged with its message, and a refusal without a message passes silently.
    try {
        QString message;
        if (CheckData(message))
            SaveData();
        else if (!message.isEmpty())
            qCWarning(lcShell) << "The page kept its unsaved data:" << message;
    } catch (...) {
        qCWarning(lcShell) << "The page could not save its data:" << ExceptionMessage(std::current_exception());
    }
}

bool TWorkPageBaseForm::IsInfoWorkPage(TDomainClass) const { return false; }

QObject* TWorkPageBaseForm::GetComponentToPrint(bool) { return nullptr; }

void TWorkPageBaseForm::RefreshViewWhenDateChanges()
{
    // The preparing step has to come before the view is built again.
    DoBeforeRefreshView();
    RefreshView();
}

void TWorkPageBaseForm::SetActiveControl()
{
    // setFocus() does not look at the focus policy itself, so a page that should take no focus is
    // held back here, as is one that is not visible.
    if (focusPolicy() != Qt::NoFocus && isVisible())
        setFocus();
}

TNullWorkPageForm* TNullWorkPageForm::Sole(bool ACreate)
{
    // Made without a parent, so no owner frees it at first; FinalizeShell ends it through
    // FreeSole. With ACreate false the slot is only asked for a page made before.
    return TqxSoleSlot<TNullWorkPageForm>::Get(ACreate, [] { return new TNullWorkPageForm(nullptr); });
}

void TNullWorkPageForm::FreeSole() { TqxSoleSlot<TNullWorkPageForm>::Free(); }
