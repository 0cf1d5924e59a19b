#pragma once
// Live spelling: words a checker does not accept get a red wavy underline as the user types. The marks are
// formats of the layout only; they never reach the stored document.

#include <QSyntaxHighlighter>
#include <functional>

class TLiveSpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // AAccepts answers whether the word at AStart of a paragraph's text is spelled right; the highlighter works
    // on ADocument until it dies.
    using TAccepts = std::function<bool(const QString& AText, int AStart, int ALength)>;
    TLiveSpellHighlighter(QTextDocument* ADocument, TAccepts AAccepts);

    bool Enabled() const { return FEnabled; }
    // Marks or clears every block at once.
    void SetEnabled(bool AValue);

protected:
    void highlightBlock(const QString& AText) override;

private:
    TAccepts FAccepts;
    bool FEnabled = false;
};
