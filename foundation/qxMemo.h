#pragma once
// Read-only memos for information texts that hide their caret: while HideCaret is on, each time the memo gets the
// focus it posts itself the private message 1025, whose handler hides the caret and counts the hides; losing the
// focus resets the count; turning HideCaret off while focused shows the caret again. TqxCxMemo is the skinned memo,
// doing the same through its inner memo.

#include <QFrame>
#include <QPlainTextEdit>

class TqxMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int WM_HIDECARET = 1025;

    explicit TqxMemo(QWidget* AParent = nullptr);

    bool HideCaret() const { return FHideCaret; }
    void SetHideCaret(bool AValue);
    // How often the caret was hidden since the memo last got the focus.
    int HideCount() const { return FHideCount; }
    bool CaretVisible() const { return cursorWidth() > 0; }

protected:
    bool event(QEvent* AEvent) override;
    void focusInEvent(QFocusEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;

private:
    bool FHideCaret = false;
    int FHideCount = 0;
    int FCaretWidth = 1;
};

class TqxCxMemo : public QFrame {
    Q_OBJECT
public:
    explicit TqxCxMemo(QWidget* AParent = nullptr);

    TqxMemo* InnerMemo() const { return FInner; }
    bool HideCaret() const { return FInner->HideCaret(); }
    void SetHideCaret(bool AValue) { FInner->SetHideCaret(AValue); }
    void SetText(const QString& AText) { FInner->setPlainText(AText); }
    QString Text() const { return FInner->toPlainText(); }

private:
    TqxMemo* FInner;
};
