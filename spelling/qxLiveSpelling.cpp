/*
 * Splits each block that QSyntaxHighlighter hands over into words and underlines those the
 * callback turns down; flipping the enabled flag runs that pass over the whole document again.
 */
#include "qxLiveSpelling.h"

#include "qxHunspell.h"

#include <QTextCharFormat>

TLiveSpellHighlighter::TLiveSpellHighlighter(QTextDocument* ADocument, TAccepts AAccepts)
    : QSyntaxHighlighter(ADocument), FAccepts(std::move(AAccepts))
{
}

void TLiveSpellHighlighter::SetEnabled(bool AValue)
{
    if (AValue == FEnabled)
        return;
    FEnabled = AValue;
    rehighlight();
}

void TLiveSpellHighlighter::highlightBlock(const QString& AText)
{
    // Leaving without a setFormat call keeps the block unmarked, which is how switching off clears
    // earlier underlines.
    if (!FEnabled || !FAccepts)
        return;
    QTextCharFormat mark;
    mark.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    mark.setUnderlineColor(Qt::red);
    for (const TSpellWords::TWord& word : TSpellWords::Split(AText))
        if (!FAccepts(AText, word.Start, word.Length))
            setFormat(word.Start, word.Length, mark);
}
