/*
 * Cuts comma-separated text into one flat list of values with a four-state machine. Parse walks
 * the text once, gathers the current value in V and hands it to TValueSink at each comma or line
 * break; the sink counts columns and pads short rows. Runs of ordinary characters are copied in
 * one piece through UnquotedRunEnd and QuotedRunEnd rather than one by one.
 */
#include "CommaTextParser.h"

namespace {

enum class TParseState { psStart, psUnquoted, psQuoted, psQuoteSeen };

// The result with its column counter: C counts the values of the current record, 1..ColCount once wrapping.
class TValueSink {
public:
    TValueSink(QStringList& AValues, int AColCount) : FValues(AValues), FColCount(AColCount) {}

    void Add(QString& AV)
    {
        FValues.append(std::move(AV));
        AV = QString();
        ++FCol;
        // Wraps the counter into 1..FColCount, never to 0, which is kept for a record not begun.
        // With three columns a fourth value gives 1, so EndRow adds two empty values and the row
        // fills two records.
        if (FColCount > 0)
            FCol = ((FCol - 1) % FColCount) + 1;
    }

    // Whether the current record holds a value yet.
    bool RowStarted() const { return FCol > 0; }

    void EndRow()
    {
        if (FColCount <= 0)
            return;
        while (FCol < FColCount) {
            FValues.append(QString());
            ++FCol;
        }
        FCol = 0;
    }

private:
    QStringList& FValues;
    const int FColCount;
    int FCol = 0;
};

bool IsBreak(QChar AC) { return AC == u'\r' || AC == u'\n'; }

// The index of the first character at or after `from` that ends an unquoted run.
qsizetype UnquotedRunEnd(const QChar* AS, qsizetype AFrom, qsizetype AN)
{
    while (AFrom < AN && AS[AFrom] != u',' && !IsBreak(AS[AFrom]))
        ++AFrom;
    return AFrom;
}

qsizetype QuotedRunEnd(const QChar* AS, qsizetype AFrom, qsizetype AN)
{
    while (AFrom < AN && AS[AFrom] != u'"')
        ++AFrom;
    return AFrom;
}

}  // namespace

namespace TCommaTextParser {

QStringList Parse(const QString& ACommaText, int AColCount)
{
    QStringList values;
    TValueSink sink(values, AColCount);
    const QChar* s = ACommaText.constData();
    const qsizetype n = ACommaText.size();
    TParseState state = TParseState::psStart;
    QString V;
    qsizetype i = 0;

    // Leaves i on the last character of the line break at i (the LF of a CR LF pair).
    auto skipBreak = [&] {
        if (s[i] == u'\r' && i + 1 < n && s[i + 1] == u'\n')
            ++i;
    };

    while (i < n) {
        const QChar c = s[i];
        switch (state) {
        case TParseState::psStart:
            if (c == u',') {
                sink.Add(V);
            } else if (c == u'"') {
                V.clear();
                state = TParseState::psQuoted;
            } else if (IsBreak(c)) {
                // An empty line, or a line ending in a comma, gets here with V empty, and that
                // value still counts: with three columns an empty line becomes a record of three
                // empty values.
                sink.Add(V);
                sink.EndRow();
                skipBreak();
                // V is empty now, so psUnquoted treats a comma or another break as psStart would.
                // An opening quote would be an ordinary character there, so it is looked for ahead
                // and stepped over, and the next line begins inside the quotes.
                state = TParseState::psUnquoted;
                if (i + 1 < n && s[i + 1] == u'"') {
                    ++i;
                    state = TParseState::psQuoted;
                }
            } else {
                const qsizetype end = UnquotedRunEnd(s, i, n);
                V = QString(s + i, end - i);
                i = end;
                state = TParseState::psUnquoted;
                // Skips the ++i below, because i already stands on the comma or break that ends
                // the run, and that character must still be handled. The run holds at least c, so
                // the loop moves on.
                continue;
            }
            break;
        case TParseState::psUnquoted:
            if (c == u',') {
                sink.Add(V);
                state = TParseState::psStart;
            } else if (IsBreak(c)) {
                sink.Add(V);
                sink.EndRow();
                skipBreak();
                state = TParseState::psStart;
            } else {
                const qsizetype end = UnquotedRunEnd(s, i, n);
                V.append(s + i, end - i);
                i = end;
                continue;
            }
            break;
        case TParseState::psQuoted:
            if (c == u'"') {
                state = TParseState::psQuoteSeen;
            } else {
                const qsizetype end = QuotedRunEnd(s, i, n);
                V.append(s + i, end - i);
                i = end;
                continue;
            }
            break;
        case TParseState::psQuoteSeen:
            if (c == u'"') {
                V.append(u'"');
                state = TParseState::psQuoted;
            } else if (c == u',') {
                sink.Add(V);
                state = TParseState::psStart;
            } else if (IsBreak(c)) {
                sink.Add(V);
                sink.EndRow();
                skipBreak();
                state = TParseState::psStart;
            } else {
                // The quote before c did not close the value, so both are kept and the value stays
                // quoted: "a"b" gives a"b.
                V.append(u'"');
                V.append(c);
                state = TParseState::psQuoted;
            }
            break;
        }
        ++i;
    }
    // A final empty value adds nothing, but the record it ends is still padded to whole columns.
    if (!V.isEmpty())
        sink.Add(V);
    // With two columns the text "a," stores only a, and the padding here supplies the empty second
    // value. After a final line break no record is begun, so none is added.
    if (sink.RowStarted())
        sink.EndRow();
    return values;
}

}  // namespace TCommaTextParser
