/*
 * Builds the text of SQL WHERE conditions and data-set filters from column names, a condition kind
 * and a value, and fills and reads the pick lists from which such a kind is chosen. Text and date
 * conditions share one path: JoinTerms checks each column name, asks a small function for that
 * column's term and joins the terms. A composite owns its conditions and joins their texts when
 * asked for its own. The lists keep the enum value or array index in the item's object slot, so
 * reading a choice back does not depend on the localized text.
 */
#include "qxFind.h"

#include "qxDBUtils.h"
#include "qxRSStore.h"
#include "qxStrUtils.h"
#include "qxStrings.h"
#include "qxStringsUtils.h"

#include <QRegularExpression>

namespace {

// Column names go into the statement as they are, so they must be names and nothing else.
const QString& CheckedFieldName(const QString& AFieldName)
{
    // Built on the first call and reused afterwards. A dot, a space or a quote fails the match, so
    // a qualified name such as T.NAME is refused as well as an expression.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!identifier.match(AFieldName).hasMatch())
        throw EqxDBException(QStringLiteral("\"%1\" is no column name").arg(AFieldName));
    // The result refers to the caller's own string and is valid only as long as that string is.
    return AFieldName;
}

// One term per column, joined by OR without parentheses; no columns or no term gives empty text.
template <typename TTerm>
QString JoinTerms(const QStringList& AFieldNames, TTerm ATerm)
{
    QString result;
    for (const QString& fieldName : AFieldNames) {
        // The name is checked before the term is built, so a bad name throws even when the term
        // then turns out empty.
        const QString t = ATerm(CheckedFieldName(fieldName));
        if (t.isEmpty())
            continue;
        if (!result.isEmpty())
            result += QStringLiteral(" OR ");
        result += t;
    }
    return result;
}

}  // namespace

// ---- text ----

TFindTextCondition::TFindTextCondition(TqxConnectionBase& AConn, QStringList AFieldNames,
                                       TTextConditionKind AConditionKind, QString AText)
    : FConn(AConn), FFieldNames(std::move(AFieldNames)), FConditionKind(AConditionKind), FText(std::move(AText))
{
}

QString TFindTextCondition::GetAsSQL() const { return Build(cpSQLOfDB); }

// The filter form has the same terms, but without UPPER around the literal and without an ESCAPE
// part.
QString TFindTextCondition::AsFilter() const { return Build(cpFilterOfDataSet); }

QString TFindTextCondition::Build(TConditionPosition APosition) const
{
    // Both sides of the comparison are upper-cased by the same side: in SQL by the database, in a data-set filter by
    // the filter. The two map some letters differently (whose full upper case is more than one letter), so a text
    // upper-cased by one and compared with a column upper-cased by the other would miss rows.
    const bool sql = APosition == cpSQLOfDB;
    // For a filter the letters are raised here, before the literal is built, because upperOf
    // leaves the literal alone in that case.
    const QString upper = sql ? FText : TStrUtils::UpperCaseByLetter(FText);
    const auto upperOf = [sql](const QString& ALiteral) {
        return sql ? QStringLiteral("UPPER(%1)").arg(ALiteral) : ALiteral;
    };
    const QString many = FConn.GetWildcardOfZeroOrMoreCharacters();
    // The typed text is prepared on its own, before the condition's wildcards are put around it;
    // doing it to the joined pattern would turn those wildcards into plain characters too.
    const QString literal = FConn.StrToLikeCondition(upper, APosition);
    const QString escape =
        APosition == cpSQLOfDB ? QStringLiteral(" ESCAPE ") + FConn.StrToSQL(FConn.GetEscapeCharacter()) : QString();
    QString pattern;
    switch (FConditionKind) {
    // With % as the wildcard, a search for ab in NAME becomes UPPER(NAME) LIKE UPPER('%ab%') plus
    // the escape part in SQL, and UPPER(NAME) LIKE '%AB%' in a filter.
    case txtckContains: pattern = upperOf(FConn.StrToSQL(many + literal + many)); break;
    case txtckStartsWith: pattern = upperOf(FConn.StrToSQL(literal + many)); break;
    // Equality uses no pattern, so it quotes the text itself rather than the LIKE form, and
    // returns from here without reaching the LIKE terms.
    case txtckEquals: {
        const QString value = upperOf(FConn.StrToSQL(upper));
        return JoinTerms(FFieldNames,
                         [&](const QString& AF) { return QStringLiteral("UPPER(%1) = %2").arg(AF, value); });
    }
    // txtckAny sets no restriction: the result is empty text, and the column names are not
    // checked.
    default: return {};
    }
    // The three-argument arg() fills all places in one pass. Chained calls would take the %1 in a
    // pattern such as '%1%', from a search for 1, for a place still to be filled.
    return JoinTerms(FFieldNames,
                     [&](const QString& AF) { return QStringLiteral("UPPER(%1) LIKE %2%3").arg(AF, pattern, escape); });
}

// ---- date ----

TFindDateCondition::TFindDateCondition(TqxConnectionBase& AConn, QStringList AFieldNames,
                                       TDateConditionKind AConditionKind, TDateTime ADate)
    : FConn(AConn), FFieldNames(std::move(AFieldNames)), FConditionKind(AConditionKind), FDate(ADate)
{
}

// Every kind is expressed through two bounds, the start of the day and the start of the next, so
// the column's time of day needs no cutting off. FDate is taken to be the start of its day, and
// adding 1 to it moves it by one day.
QString TFindDateCondition::GetAsSQL() const
{
    const QString day = FConn.DateTimeToSQL(FDate);
    // A missing day has no next day either: both sides compare with NULL and match nothing.
    const QString nextDay = TDBUtils::IsNullDate(FDate) ? day : FConn.DateTimeToSQL(FDate + 1);
    return JoinTerms(FFieldNames, [&](const QString& AF) -> QString {
        switch (FConditionKind) {
        case dtckEarlierThan: return AF + QStringLiteral(" < ") + day;
        // For 5 March this is "before 6 March", so a row of 5 March 23:59 still counts.
        case dtckEarlierThanOrEquals: return AF + QStringLiteral(" < ") + nextDay;
        // Comparing with > day instead would let 5 March 00:01 count as later than 5 March.
        case dtckLaterThan: return AF + QStringLiteral(" >= ") + nextDay;
        case dtckLaterThanOrEquals: return AF + QStringLiteral(" >= ") + day;
        case dtckEquals:
            // AND binds tighter than OR, so the pair of bounds for one column stays together when
            // JoinTerms puts OR between several columns.
            return TFindUtils::CombineCondition(cckAnd, AF + QStringLiteral(" >= ") + day,
                                                AF + QStringLiteral(" < ") + nextDay);
        default: return {};
        }
    });
}

// ---- composite ----

TFindConditionComposite::TFindConditionComposite(TqxConnectionBase& AConn, TConditionCombinationKind ACombinationKind)
    : FConn(AConn), FCombinationKind(ACombinationKind)
{
}

// Takes ownership. The pointer must not be null, because GetAsSQL calls through each one.
void TFindConditionComposite::AddCondition(std::unique_ptr<TFindConditionBase> ACondition)
{
    FConditions.push_back(std::move(ACondition));
}

// The text is taken as finished SQL and is neither checked nor quoted here, so a typed value must
// not be pasted into it.
void TFindConditionComposite::AddSimpleCondition(const QString& AConditionAsSql)
{
    AddCondition(std::make_unique<TSimpleFindCondition>(AConditionAsSql));
}

// The new condition keeps a reference to the connection, which therefore has to outlive this
// composite.
void TFindConditionComposite::AddTextCondition(const QStringList& AFieldNames, TTextConditionKind AConditionKind,
                                               const QString& AText)
{
    AddCondition(std::make_unique<TFindTextCondition>(FConn, AFieldNames, AConditionKind, AText));
}

void TFindConditionComposite::AddDateCondition(const QStringList& AFieldNames, TDateConditionKind AConditionKind,
                                               TDateTime ADate)
{
    AddCondition(std::make_unique<TFindDateCondition>(FConn, AFieldNames, AConditionKind, ADate));
}

QString TFindConditionComposite::GetAsSQL() const
{
    if (FConditions.empty())
        return {};
    // A single condition is passed on without parentheses. It may contain OR at its top level, as
    // in A < d OR B < d, so a caller that adds an AND must enclose it.
    if (FConditions.size() == 1)
        return FConditions.front()->AsSQL();
    const QString separator = FCombinationKind == cckAnd  ? QStringLiteral(" AND ")
                              : FCombinationKind == cckOr ? QStringLiteral(" OR ")
                                                          : QString();
    // The parentheses keep each condition whole: without them, A OR B joined by AND with C would
    // be read as A OR (B AND C).
    QString result = QLatin1Char('(') + FConditions.front()->AsSQL() + QLatin1Char(')');
    for (size_t i = 1; i < FConditions.size(); ++i)
        result += separator + QLatin1Char('(') + FConditions[i]->AsSQL() + QLatin1Char(')');
    return result;
}

// ---- pick lists ----

namespace TFindUtils {

namespace {

// Kind is a plain int so that one struct and the two templates below serve both enums.
struct TKindName {
    int Kind;
    const char* Key;
};

// The order of the entries is the order of the items in the pick list.
constexpr TKindName TextKindNames[] = {
    {txtckAny, "ConditionName_Any"},
    {txtckContains, "ConditionName_Contains"},
    {txtckStartsWith, "ConditionName_StartsWith"},
    {txtckEquals, "ConditionName_Equals"},
};

constexpr TKindName DateKindNames[] = {
    {dtckAny, "ConditionName_Any"},
    {dtckEarlierThan, "ConditionName_EarlierThan"},
    {dtckEarlierThanOrEquals, "ConditionName_EarlierThanOrEquals"},
    {dtckLaterThan, "ConditionName_LaterThan"},
    {dtckLaterThanOrEquals, "ConditionName_LaterThanOrEquals"},
    {dtckEquals, "ConditionName_EqualTo"},
};

// Searches the table by value rather than using the kind as an index, so a number outside the enum
// finds nothing instead of reading past the end.
template <size_t N>
QString KindName(const TKindName (&ANames)[N], int AKind)
{
    for (const TKindName& n : ANames)
        if (n.Kind == AKind)
            return TqxRSStore::Sole().Get(QString::fromLatin1(n.Key));
    return {};
}

template <size_t N>
void FillKindList(const TKindName (&ANames)[N], TStrings& AStrings)
{
    // Lives until the function ends, so it spans the clearing as well as the additions.
    TStringsUpdate update(AStrings);
    AStrings.Clear();
    for (const TKindName& n : ANames)
        TStringsUtils::AddObject(AStrings, TqxRSStore::Sole().Get(QString::fromLatin1(n.Key)), n.Kind);
}

}  // namespace

// The result has no parentheses around the whole, so a caller that combines it further must add
// them. Both conditions need text; an empty one would leave a bare ().
QString CombineCondition(TConditionCombinationKind ACombinationKind, const QString& ACondition1,
                         const QString& ACondition2)
{
    switch (ACombinationKind) {
    case cckAnd: return QStringLiteral("(%1) AND (%2)").arg(ACondition1, ACondition2);
    case cckOr: return QStringLiteral("(%1) OR (%2)").arg(ACondition1, ACondition2);
    }
    return {};
}

QString GetTextConditionKindName(TTextConditionKind AKind) { return KindName(TextKindNames, AKind); }

QString GetDateConditionKindName(TDateConditionKind AKind) { return KindName(DateKindNames, AKind); }

void FillTextConditionKindList(TStrings& AStrings) { FillKindList(TextKindNames, AStrings); }

void FillDateConditionKindList(TStrings& AStrings) { FillKindList(DateKindNames, AStrings); }

void FillConditionKindList(TFieldDataKind AFieldDataKind, TStrings& AStrings)
{
    if (AFieldDataKind == fdkText)
        FillTextConditionKindList(AStrings);
    else if (AFieldDataKind == fdkDateTime)
        FillDateConditionKindList(AStrings);
}

// Looks for the stored number, not the name, so it works in any language and order of items.
int IndexOfTextConditionKind(const TStrings& AStrings, TTextConditionKind AKind)
{
    return TStringsUtils::IndexOfObject(AStrings, AKind);
}

int IndexOfDateConditionKind(const TStrings& AStrings, TDateConditionKind AKind)
{
    return TStringsUtils::IndexOfObject(AStrings, AKind);
}

// The stored number is cast without a range check, so the list must be one filled with text kinds.
TTextConditionKind GetTextConditionKind(const TStrings& AStrings, int AItemIndex)
{
    return TTextConditionKind(TStringsUtils::GetObject(AStrings, AItemIndex));
}

TDateConditionKind GetDateConditionKind(const TStrings& AStrings, int AItemIndex)
{
    return TDateConditionKind(TStringsUtils::GetObject(AStrings, AItemIndex));
}

// The stored indexes are right only while the array keeps its order; after a change to it the list
// has to be filled again.
void FillFindFieldList(const TFindFieldInfoDynArray& AFindFieldInfos, TStrings& AStrings)
{
    TStringsUpdate update(AStrings);
    AStrings.Clear();
    for (int i = 0; i < AFindFieldInfos.size(); ++i)
        TStringsUtils::AddObject(AStrings, AFindFieldInfos[i].DisplayName, i);
}

int GetFindFieldInfoIndex(const TStrings& AStrings, int AItemIndex)
{
    return TStringsUtils::GetObject(AStrings, AItemIndex);
}

// Makes a group of a single column; the inner braces build its list of names.
void AddFindFieldInfoToArray(TFindFieldInfoDynArray& AArray, const QString& ADisplayName, const QString& AFieldName)
{
    AArray.append({ADisplayName, {AFieldName}});
}

}  // namespace TFindUtils
