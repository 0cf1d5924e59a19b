/*
 * Hides the caret by setting the cursor width to 0 and shows it with the width remembered at
 * construction. The hiding is posted when focus arrives, so it runs after the focus change, and
 * its handler tests flag and focus again because either may have changed by then.
 */
#include "qxMemo.h"

#include "qxMessages.h"

#include <QVBoxLayout>

TqxMemo::TqxMemo(QWidget* AParent) : QPlainTextEdit(AParent), FCaretWidth(cursorWidth()) {}

void TqxMemo::SetHideCaret(bool AValue)
{
    if (FHideCaret == AValue)
        return;
    FHideCaret = AValue;
    // Turning the flag on while focused hides nothing until the memo next gets the focus.
    if (!AValue && hasFocus()) {
        setCursorWidth(FCaretWidth);
        FHideCount = 0;
    }
}

bool TqxMemo::event(QEvent* AEvent)
{
    if (const TqxMessageEvent* message = TqxMessageEvent::From(AEvent); message && message->Msg() == WM_HIDECARET) {
        if (FHideCaret && hasFocus()) {
            setCursorWidth(0);
            ++FHideCount;
        }
        return true;
    }
    return QPlainTextEdit::event(AEvent);
}

void TqxMemo::focusInEvent(QFocusEvent* AEvent)
{
    QPlainTextEdit::focusInEvent(AEvent);
    if (FHideCaret)
        PostPrivateMessage(this, WM_HIDECARET);
}

void TqxMemo::focusOutEvent(QFocusEvent* AEvent)
{
    FHideCount = 0;
    setCursorWidth(FCaretWidth);
    QPlainTextEdit::focusOutEvent(AEvent);
}

TqxCxMemo::TqxCxMemo(QWidget* AParent) : QFrame(AParent), FInner(new TqxMemo(this))
{
    FInner->setObjectName(QStringLiteral("InnerMemo"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FInner);
    // Focus given to the frame goes to the inner memo, whose focus events drive the hiding.
    setFocusProxy(FInner);
}
