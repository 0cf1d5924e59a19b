#include "qxFilterExpr.h"

#include "qxDataSet.h"
#include "qxFieldValue.h"
#include "qxVariants.h"
#include "qxStrUtils.h"

#include <cmath>
#include <optional>

// Three-valued logic as in SQL: a comparison with NULL is unknown, and an unknown row does not pass.
namespace {

enum TTokenKind { tkEnd, tkName, tkString, tkNumber, tkOperator, tkLParen, tkRParen, tkComma };

struct TToken {
    TTokenKind Kind = tkEnd;
    QString Text;
    QVariant Number;
    int Pos = 0;
};

enum TNodeKind {
    nkConst,
    nkField,
    nkNot,
    nkAnd,
    nkOr,
    nkCompare,
    nkLike,
    nkIsNull,
    nkIn,
    nkUpper,
    nkLower,
    nkTrim,
    nkArith,
    nkNegate,
    nkPower,
    nkCast
};

using TTruth = std::optional<bool>;

// A LIKE pattern as a list of parts. The data-set filter writes a literal "%" or "_" doubled; a run of them that
// cannot be read as pairs alone holds one wildcard, at the pattern's end when the run ends it, else at its start.
// A run that is the whole pattern and even stands between two wildcards ("%%%%" finds "%" anywhere).
struct TLikePart {
    enum { Literal, AnySequence, AnyChar } Kind;
    QChar Char;
};

std::vector<TLikePart> CompileLike(const QString& APattern, QChar AEscape)
{
    std::vector<TLikePart> parts;
    const int n = APattern.size();
    for (int i = 0; i < n;) {
        const QChar c = APattern[i];
        if (!AEscape.isNull()) {
            if (c == AEscape && i + 1 < n) {
                parts.push_back({TLikePart::Literal, APattern[i + 1]});
                i += 2;
            } else if (c == QLatin1Char('%') || c == QLatin1Char('_')) {
                parts.push_back({c == QLatin1Char('%') ? TLikePart::AnySequence : TLikePart::AnyChar, c});
                ++i;
            } else {
                parts.push_back({TLikePart::Literal, c});
                ++i;
            }
            continue;
        }
        if (c != QLatin1Char('%') && c != QLatin1Char('_')) {
            parts.push_back({TLikePart::Literal, c});
            ++i;
            continue;
        }
        int j = i;
        while (j < n && APattern[j] == c)
            ++j;
        const int run = j - i;
        const bool atStart = i == 0, atEnd = j == n;
        const auto wild = c == QLatin1Char('%') ? TLikePart::AnySequence : TLikePart::AnyChar;
        bool wildFirst = false, wildLast = false;
        if (atStart && atEnd && c == QLatin1Char('%')) {
            wildFirst = run % 2 == 0;
            wildLast = true;
        } else if (run % 2 == 1) {
            (atEnd && !atStart ? wildLast : wildFirst) = true;
        }
        const int literals = (run - int(wildFirst) - int(wildLast)) / 2;
        if (wildFirst)
            parts.push_back({wild, c});
        for (int k = 0; k < literals; ++k)
            parts.push_back({TLikePart::Literal, c});
        if (wildLast)
            parts.push_back({wild, c});
        i = j;
    }
    return parts;
}

bool MatchLike(const std::vector<TLikePart>& AParts, const QString& AText, bool ACaseInsensitive)
{
    // Iterative matching with one backtrack point for the last "%", linear for the usual patterns.
    auto same = [&](QChar AA, QChar AB) {
        return ACaseInsensitive ? AA.toCaseFolded() == AB.toCaseFolded() : AA == AB;
    };
    size_t p = 0;
    int t = 0;
    size_t starP = size_t(-1);
    int starT = 0;
    while (t < AText.size()) {
        if (p < AParts.size() && AParts[p].Kind == TLikePart::AnySequence) {
            starP = p++;
            starT = t;
        } else if (p < AParts.size() && (AParts[p].Kind == TLikePart::AnyChar || same(AParts[p].Char, AText[t]))) {
            ++p;
            ++t;
        } else if (starP != size_t(-1)) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < AParts.size() && AParts[p].Kind == TLikePart::AnySequence)
        ++p;
    return p == AParts.size();
}

}  // namespace

struct TqxFilterExpr::TNode {
    TNodeKind Kind = nkConst;
    QVariant Value;       // nkConst
    int FieldIndex = -1;  // nkField
    TFieldType FieldType = ftUnknown;
    QString Op;                      // nkCompare, nkArith
    bool Negated = false;            // NOT LIKE, IS NOT NULL, NOT IN
    QChar Escape;                    // LIKE ... ESCAPE
    std::vector<TLikePart> Pattern;  // LIKE with a constant pattern, compiled once
    bool PatternCompiled = false;
    std::vector<std::unique_ptr<TNode>> Args;
    // A text constant compared with dates (the connection's date literals), read as a date once for all rows.
    mutable QVariant DateOfText;
    mutable bool DateOfTextRead = false;

    // The constant as a date when its text reads as one, else the text.
    QVariant TextAsDate(const QVariant& AText) const;
    // Values.
    QVariant Eval(const std::vector<QVariant>& ARow, TFilterOptions AOptions) const;
    // Conditions.
    TTruth Test(const std::vector<QVariant>& ARow, TFilterOptions AOptions) const;
};

namespace {

[[noreturn]] void SyntaxError(const QString& AText, int APos, const QString& AWhat)
{
    throw EDatabaseError(QStringLiteral("Filter expression incorrectly formatted: %1 at position %2 in \"%3\"")
                             .arg(AWhat)
                             .arg(APos + 1)
                             .arg(AText));
}

class TLexer {
public:
    explicit TLexer(const QString& AText) : FText(AText) {}

    TToken Next()
    {
        const QString& s = FText;
        while (FPos < s.size() && s[FPos].isSpace())
            ++FPos;
        TToken t;
        t.Pos = FPos;
        if (FPos >= s.size())
            return t;
        const QChar c = s[FPos];
        if (c == QLatin1Char('\'')) {
            QString value;
            ++FPos;
            while (true) {
                if (FPos >= s.size())
                    SyntaxError(s, t.Pos, QStringLiteral("unterminated text"));
                if (s[FPos] == QLatin1Char('\'')) {
                    if (FPos + 1 < s.size() && s[FPos + 1] == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        FPos += 2;
                        continue;
                    }
                    ++FPos;
                    break;
                }
                value += s[FPos++];
            }
            t.Kind = tkString;
            t.Text = value;
            return t;
        }
        if (c.isDigit() || (c == QLatin1Char('.') && FPos + 1 < s.size() && s[FPos + 1].isDigit())) {
            const int start = FPos;
            bool real = false;
            while (FPos < s.size() && (s[FPos].isDigit() || s[FPos] == QLatin1Char('.'))) {
                real = real || s[FPos] == QLatin1Char('.');
                ++FPos;
            }
            if (FPos < s.size() && (s[FPos] == QLatin1Char('e') || s[FPos] == QLatin1Char('E'))) {
                real = true;
                ++FPos;
                if (FPos < s.size() && (s[FPos] == QLatin1Char('+') || s[FPos] == QLatin1Char('-')))
                    ++FPos;
                while (FPos < s.size() && s[FPos].isDigit())
                    ++FPos;
            }
            const QString number = s.mid(start, FPos - start);
            bool ok = false;
            if (real) {
                t.Number = number.toDouble(&ok);
            } else {
                t.Number = number.toLongLong(&ok);
                if (!ok)
                    t.Number = number.toDouble(&ok);
            }
            if (!ok)
                SyntaxError(s, start, QStringLiteral("bad number"));
            t.Kind = tkNumber;
            return t;
        }
        if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$')) {
            const int start = FPos;
            while (FPos < s.size() &&
                   (s[FPos].isLetterOrNumber() || s[FPos] == QLatin1Char('_') || s[FPos] == QLatin1Char('$')))
                ++FPos;
            t.Kind = tkName;
            t.Text = s.mid(start, FPos - start);
            return t;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char(']');
            const int end = s.indexOf(close, FPos + 1);
            if (end < 0)
                SyntaxError(s, FPos, QStringLiteral("unterminated name"));
            t.Kind = tkName;
            t.Text = s.mid(FPos + 1, end - FPos - 1);
            t.Number = true;  // quoted: never a key word
            FPos = end + 1;
            return t;
        }
        ++FPos;
        switch (c.unicode()) {
        case '(': t.Kind = tkLParen; return t;
        case ')': t.Kind = tkRParen; return t;
        case ',': t.Kind = tkComma; return t;
        case '<':
            t.Kind = tkOperator;
            t.Text = QStringLiteral("<");
            if (FPos < s.size() && (s[FPos] == QLatin1Char('=') || s[FPos] == QLatin1Char('>')))
                t.Text += s[FPos++];
            return t;
        case '>':
        case '!':
            t.Kind = tkOperator;
            t.Text = c;
            if (FPos < s.size() && s[FPos] == QLatin1Char('='))
                t.Text += s[FPos++];
            if (t.Text == QLatin1String("!="))
                t.Text = QStringLiteral("<>");
            else if (t.Text == QLatin1String("!"))
                SyntaxError(s, t.Pos, QStringLiteral("unexpected '!'"));
            return t;
        case '|':
            if (FPos < s.size() && s[FPos] == QLatin1Char('|')) {
                ++FPos;
                t.Kind = tkOperator;
                t.Text = QStringLiteral("||");
                return t;
            }
            break;
        case '=':
        case '+':
        case '-':
        case '*':
        case '/':
            t.Kind = tkOperator;
            t.Text = c;
            return t;
        default: break;
        }
        SyntaxError(s, t.Pos, QStringLiteral("unexpected '%1'").arg(c));
    }

private:
    const QString& FText;
    int FPos = 0;
};

using TNodePtr = std::unique_ptr<TqxFilterExpr::TNode>;

TNodePtr MakeNode(TNodeKind AKind)
{
    auto n = std::make_unique<TqxFilterExpr::TNode>();
    n->Kind = AKind;
    return n;
}

class TParser {
public:
    TParser(const QString& AText, const TqxFields& AFields) : FText(AText), FFields(AFields), FLexer(AText)
    {
        Advance();
    }

    TNodePtr Parse()
    {
        TNodePtr n = Or();
        if (FTok.Kind != tkEnd)
            SyntaxError(FText, FTok.Pos, QStringLiteral("unexpected text"));
        return n;
    }

private:
    void Advance() { FTok = FLexer.Next(); }
    bool IsWord(const char* AWord) const
    {
        return FTok.Kind == tkName && !FTok.Number.isValid() &&
               FTok.Text.compare(QLatin1String(AWord), Qt::CaseInsensitive) == 0;
    }
    bool IsOp(const char* AOp) const { return FTok.Kind == tkOperator && FTok.Text == QLatin1String(AOp); }
    void Expect(TTokenKind AKind, const char* AWhat)
    {
        if (FTok.Kind != AKind)
            SyntaxError(FText, FTok.Pos, QStringLiteral("%1 expected").arg(QLatin1String(AWhat)));
        Advance();
    }

    // A left-associative chain of operands of the next level, joined by the operators `isOperator` accepts; the
    // node keeps the operator's text.
    template <class IsOperator>
    TNodePtr Chain(TNodeKind AKind, TNodePtr (TParser::*AOperand)(), IsOperator AIsOperator)
    {
        TNodePtr left = (this->*AOperand)();
        while (AIsOperator()) {
            TNodePtr n = MakeNode(AKind);
            n->Op = FTok.Text;
            Advance();
            n->Args.push_back(std::move(left));
            n->Args.push_back((this->*AOperand)());
            left = std::move(n);
        }
        return left;
    }

    TNodePtr Or()
    {
        return Chain(nkOr, &TParser::And, [this] { return IsWord("OR"); });
    }
    TNodePtr And()
    {
        return Chain(nkAnd, &TParser::Not, [this] { return IsWord("AND"); });
    }

    TNodePtr Not()
    {
        if (IsWord("NOT")) {
            Advance();
            TNodePtr n = MakeNode(nkNot);
            n->Args.push_back(Not());
            return n;
        }
        return Predicate();
    }

    TNodePtr Predicate()
    {
        TNodePtr left = Additive();
        if (FTok.Kind == tkOperator &&
            (IsOp("=") || IsOp("<>") || IsOp("<") || IsOp("<=") || IsOp(">") || IsOp(">="))) {
            const QString op = FTok.Text;
            Advance();
            TNodePtr right = Additive();
            // "= NULL" asks whether the value is NULL, as the class library's filters read it.
            const bool leftNull = left->Kind == nkConst && left->Value.isNull();
            const bool rightNull = right->Kind == nkConst && right->Value.isNull();
            if ((op == QLatin1String("=") || op == QLatin1String("<>")) && (leftNull || rightNull)) {
                TNodePtr n = MakeNode(nkIsNull);
                n->Negated = op == QLatin1String("<>");
                n->Args.push_back(rightNull ? std::move(left) : std::move(right));
                return n;
            }
            TNodePtr n = MakeNode(nkCompare);
            n->Op = op;
            n->Args.push_back(std::move(left));
            n->Args.push_back(std::move(right));
            return n;
        }
        if (IsWord("IS")) {
            Advance();
            TNodePtr n = MakeNode(nkIsNull);
            if (IsWord("NOT")) {
                n->Negated = true;
                Advance();
            }
            if (!IsWord("NULL"))
                SyntaxError(FText, FTok.Pos, QStringLiteral("NULL expected"));
            Advance();
            n->Args.push_back(std::move(left));
            return n;
        }
        bool negated = false;
        if (IsWord("NOT")) {
            negated = true;
            Advance();
            if (!IsWord("LIKE") && !IsWord("IN"))
                SyntaxError(FText, FTok.Pos, QStringLiteral("LIKE or IN expected"));
        }
        if (IsWord("LIKE")) {
            Advance();
            TNodePtr n = MakeNode(nkLike);
            n->Negated = negated;
            n->Args.push_back(std::move(left));
            n->Args.push_back(Additive());
            if (IsWord("ESCAPE")) {
                Advance();
                if (FTok.Kind != tkString || FTok.Text.size() != 1)
                    SyntaxError(FText, FTok.Pos, QStringLiteral("one escape character expected"));
                n->Escape = FTok.Text[0];
                Advance();
            }
            if (n->Args[1]->Kind == nkConst && !n->Args[1]->Value.isNull()) {
                n->Pattern = CompileLike(ConvertFieldValue(ftString, n->Args[1]->Value).toString(), n->Escape);
                n->PatternCompiled = true;
            }
            return n;
        }
        if (IsWord("IN")) {
            Advance();
            TNodePtr n = MakeNode(nkIn);
            n->Negated = negated;
            n->Args.push_back(std::move(left));
            Expect(tkLParen, "'('");
            n->Args.push_back(Additive());
            while (FTok.Kind == tkComma) {
                Advance();
                n->Args.push_back(Additive());
            }
            Expect(tkRParen, "')'");
            return n;
        }
        return left;
    }

    TNodePtr Additive()
    {
        return Chain(nkArith, &TParser::Multiplicative, [this] { return IsOp("+") || IsOp("-") || IsOp("||"); });
    }
    TNodePtr Multiplicative()
    {
        return Chain(nkArith, &TParser::Unary, [this] { return IsOp("*") || IsOp("/"); });
    }

    TNodePtr Unary()
    {
        if (IsOp("-")) {
            Advance();
            TNodePtr operand = Unary();
            if (operand->Kind == nkConst && operand->Value.typeId() == QMetaType::LongLong) {
                operand->Value = -operand->Value.toLongLong();
                return operand;
            }
            if (operand->Kind == nkConst && operand->Value.typeId() == QMetaType::Double) {
                operand->Value = -operand->Value.toDouble();
                return operand;
            }
            TNodePtr n = MakeNode(nkNegate);
            n->Args.push_back(std::move(operand));
            return n;
        }
        if (IsOp("+")) {
            Advance();
            return Unary();
        }
        return Primary();
    }

    TNodePtr Primary()
    {
        const TToken t = FTok;
        switch (t.Kind) {
        case tkString: {
            Advance();
            TNodePtr n = MakeNode(nkConst);
            n->Value = t.Text;
            return n;
        }
        case tkNumber: {
            Advance();
            TNodePtr n = MakeNode(nkConst);
            n->Value = t.Number;
            return n;
        }
        case tkLParen: {
            Advance();
            TNodePtr n = Or();
            Expect(tkRParen, "')'");
            return n;
        }
        case tkName: break;
        default:
            SyntaxError(FText, t.Pos,
                        t.Kind == tkEnd ? QStringLiteral("unexpected end") : QStringLiteral("value expected"));
        }
        if (!t.Number.isValid()) {
            if (IsWord("NULL") || IsWord("TRUE") || IsWord("FALSE")) {
                TNodePtr n = MakeNode(nkConst);
                if (!IsWord("NULL"))
                    n->Value = IsWord("TRUE");
                Advance();
                return n;
            }
            if (IsWord("POWER") || IsWord("CAST")) {
                const bool power = IsWord("POWER");
                Advance();
                if (FTok.Kind == tkLParen)
                    return power ? Power() : Cast();
                return FieldNode(t);
            }
            for (const auto& [word, kind] : {std::pair{"UPPER", nkUpper}, {"LOWER", nkLower}, {"TRIM", nkTrim}}) {
                if (IsWord(word)) {
                    Advance();
                    if (FTok.Kind != tkLParen) {
                        // A column that happens to carry the function's name.
                        return FieldNode(t);
                    }
                    Advance();
                    TNodePtr n = MakeNode(kind);
                    n->Args.push_back(Or());
                    Expect(tkRParen, "')'");
                    return n;
                }
            }
        }
        Advance();
        return FieldNode(t);
    }

    // POWER(base, exponent), as the SQL literal of a double may be written.
    TNodePtr Power()
    {
        Advance();
        TNodePtr n = MakeNode(nkPower);
        n->Args.push_back(Additive());
        Expect(tkComma, "','");
        n->Args.push_back(Additive());
        Expect(tkRParen, "')'");
        return n;
    }

    // CAST(value AS type), the type read from its first word.
    TNodePtr Cast()
    {
        Advance();
        TNodePtr n = MakeNode(nkCast);
        n->Args.push_back(Or());
        if (!IsWord("AS"))
            SyntaxError(FText, FTok.Pos, QStringLiteral("AS expected"));
        Advance();
        if (FTok.Kind != tkName)
            SyntaxError(FText, FTok.Pos, QStringLiteral("type expected"));
        const QString type = FTok.Text.toUpper();
        if (type == QLatin1String("DOUBLE") || type == QLatin1String("FLOAT") || type == QLatin1String("NUMERIC") ||
            type == QLatin1String("DECIMAL"))
            n->FieldType = ftFloat;
        else if (type == QLatin1String("INTEGER") || type == QLatin1String("SMALLINT") ||
                 type == QLatin1String("BIGINT"))
            n->FieldType = ftLargeint;
        else if (type == QLatin1String("VARCHAR") || type == QLatin1String("CHAR"))
            n->FieldType = ftString;
        else if (type == QLatin1String("TIMESTAMP"))
            n->FieldType = ftDateTime;
        else if (type == QLatin1String("DATE"))
            n->FieldType = ftDate;
        else
            SyntaxError(FText, FTok.Pos, QStringLiteral("unknown type %1").arg(FTok.Text));
        // The rest of the type (PRECISION, a length in parentheses) says nothing more here.
        while (FTok.Kind != tkRParen && FTok.Kind != tkEnd) {
            if (FTok.Kind == tkLParen) {
                while (FTok.Kind != tkRParen && FTok.Kind != tkEnd)
                    Advance();
            }
            Advance();
        }
        Expect(tkRParen, "')'");
        return n;
    }

    TNodePtr FieldNode(const TToken& AT)
    {
        TqxField* f = FFields.FindField(AT.Text);
        if (!f)
            throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(AT.Text));
        TNodePtr n = MakeNode(nkField);
        n->FieldIndex = f->Index();
        n->FieldType = f->DataType();
        return n;
    }

    const QString& FText;
    const TqxFields& FFields;
    TLexer FLexer;
    TToken FTok;
};

QVariant Truth(TTruth AT) { return AT.has_value() ? QVariant(*AT) : QVariant(); }

}  // namespace

QVariant TqxFilterExpr::TNode::Eval(const std::vector<QVariant>& ARow, TFilterOptions AOptions) const
{
    switch (Kind) {
    case nkConst: return Value;
    case nkField: return ARow[size_t(FieldIndex)];
    case nkUpper:
    case nkLower:
    case nkTrim: {
        const QVariant v = Args[0]->Eval(ARow, AOptions);
        if (v.isNull())
            return {};
        const QString s = ConvertFieldValue(ftString, v).toString();
        // Letter by letter, as the database maps them, so a filter selects the rows a query would.
        return Kind == nkUpper   ? TStrUtils::UpperCaseByLetter(s)
               : Kind == nkLower ? TStrUtils::LowerCaseByLetter(s)
                                 : s.trimmed();
    }
    case nkPower: {
        const QVariant a = Args[0]->Eval(ARow, AOptions), b = Args[1]->Eval(ARow, AOptions);
        if (a.isNull() || b.isNull())
            return {};
        try {
            return std::pow(ConvertFieldValue(ftFloat, a).toDouble(), ConvertFieldValue(ftFloat, b).toDouble());
        } catch (const EConvertError&) {
            return {};
        }
    }
    case nkCast: {
        try {
            return ConvertFieldValue(FieldType, Args[0]->Eval(ARow, AOptions));
        } catch (const EConvertError&) {
            return {};
        }
    }
    case nkNegate: {
        const QVariant v = Args[0]->Eval(ARow, AOptions);
        if (v.isNull())
            return {};
        // A value that is no number is unknown for this row, as in the other arithmetic.
        try {
            return -ConvertFieldValue(ftFloat, v).toDouble();
        } catch (const EConvertError&) {
            return {};
        }
    }
    case nkArith: {
        const QVariant a = Args[0]->Eval(ARow, AOptions), b = Args[1]->Eval(ARow, AOptions);
        if (a.isNull() || b.isNull())
            return {};
        if (Op == QLatin1String("||"))
            return ConvertFieldValue(ftString, a).toString() + ConvertFieldValue(ftString, b).toString();
        try {
            const double x = ConvertFieldValue(ftFloat, a).toDouble(), y = ConvertFieldValue(ftFloat, b).toDouble();
            if (Op == QLatin1String("+"))
                return x + y;
            if (Op == QLatin1String("-"))
                return x - y;
            if (Op == QLatin1String("*"))
                return x * y;
            return y == 0 ? QVariant() : QVariant(x / y);
        } catch (const EConvertError&) {
            return {};
        }
    }
    default: return Truth(Test(ARow, AOptions));
    }
}

QVariant TqxFilterExpr::TNode::TextAsDate(const QVariant& AText) const
{
    if (!DateOfTextRead) {
        DateOfTextRead = true;
        try {
            DateOfText = VarFromDateTime(VarToDateTime(AText));
        } catch (const EConvertError&) {
            // No date: it compares as the text it is.
        }
    }
    return DateOfText.isValid() ? DateOfText : AText;
}

TTruth TqxFilterExpr::TNode::Test(const std::vector<QVariant>& ARow, TFilterOptions AOptions) const
{
    const bool ci = AOptions & foCaseInsensitive;
    switch (Kind) {
    case nkNot: {
        const TTruth t = Args[0]->Test(ARow, AOptions);
        return t.has_value() ? TTruth(!*t) : t;
    }
    case nkAnd: {
        const TTruth a = Args[0]->Test(ARow, AOptions);
        if (a.has_value() && !*a)
            return false;
        const TTruth b = Args[1]->Test(ARow, AOptions);
        if (b.has_value() && !*b)
            return false;
        return a.has_value() && b.has_value() ? TTruth(true) : std::nullopt;
    }
    case nkOr: {
        const TTruth a = Args[0]->Test(ARow, AOptions);
        if (a.value_or(false))
            return true;
        const TTruth b = Args[1]->Test(ARow, AOptions);
        if (b.value_or(false))
            return true;
        return a.has_value() && b.has_value() ? TTruth(false) : std::nullopt;
    }
    case nkIsNull: {
        const bool isNull = Args[0]->Eval(ARow, AOptions).isNull();
        return Negated ? !isNull : isNull;
    }
    case nkCompare: {
        QVariant a = Args[0]->Eval(ARow, AOptions), b = Args[1]->Eval(ARow, AOptions);
        if (a.isNull() || b.isNull())
            return std::nullopt;
        if (Args[1]->Kind == nkConst && b.typeId() == QMetaType::QString && VarIsDate(a))
            b = Args[1]->TextAsDate(b);
        else if (Args[0]->Kind == nkConst && a.typeId() == QMetaType::QString && VarIsDate(b))
            a = Args[0]->TextAsDate(a);
        // Without foNoPartialCompare a text ending in "*" on the right of "=" compares its beginning only.
        if (!(AOptions & foNoPartialCompare) && (Op == QLatin1String("=") || Op == QLatin1String("<>")) &&
            Args[1]->Kind == nkConst && b.typeId() == QMetaType::QString && b.toString().endsWith(QLatin1Char('*'))) {
            const QString prefix = b.toString().chopped(1);
            const bool starts = ConvertFieldValue(ftString, a)
                                    .toString()
                                    .startsWith(prefix, ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return Op == QLatin1String("=") ? starts : !starts;
        }
        const int c = CompareFieldValues(a, b, ci);
        if (Op == QLatin1String("="))
            return c == 0;
        if (Op == QLatin1String("<>"))
            return c != 0;
        if (Op == QLatin1String("<"))
            return c < 0;
        if (Op == QLatin1String("<="))
            return c <= 0;
        if (Op == QLatin1String(">"))
            return c > 0;
        return c >= 0;
    }
    case nkLike: {
        const QVariant a = Args[0]->Eval(ARow, AOptions), p = Args[1]->Eval(ARow, AOptions);
        if (a.isNull() || p.isNull())
            return std::nullopt;
        const QString text = ConvertFieldValue(ftString, a).toString();
        const bool m = PatternCompiled
                           ? MatchLike(Pattern, text, ci)
                           : MatchLike(CompileLike(ConvertFieldValue(ftString, p).toString(), Escape), text, ci);
        return Negated ? !m : m;
    }
    case nkIn: {
        const QVariant a = Args[0]->Eval(ARow, AOptions);
        if (a.isNull())
            return std::nullopt;
        bool unknown = false;
        for (size_t i = 1; i < Args.size(); ++i) {
            const QVariant v = Args[i]->Eval(ARow, AOptions);
            if (v.isNull())
                unknown = true;
            else if (CompareFieldValues(a, v, ci) == 0)
                return !Negated;
        }
        return unknown ? std::nullopt : TTruth(Negated);
    }
    default: {
        // A value used as a condition: a Boolean column, or a number that is not 0.
        const QVariant v = Eval(ARow, AOptions);
        if (v.isNull())
            return std::nullopt;
        try {
            return ConvertFieldValue(ftBoolean, v).toBool();
        } catch (const EConvertError&) {
            return std::nullopt;
        }
    }
    }
}

TqxFilterExpr::TqxFilterExpr(const QString& AText, const TqxFields& AFields)
{
    FRoot = TParser(AText, AFields).Parse();
}

TqxFilterExpr::~TqxFilterExpr() = default;

bool TqxFilterExpr::Matches(const std::vector<QVariant>& ARow, TFilterOptions AOptions) const
{
    return FRoot->Test(ARow, AOptions).value_or(false);
}
