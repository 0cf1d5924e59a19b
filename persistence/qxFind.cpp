#include "qxFind.h"

#include "qxDBUtils.h"
#include "qxRSStore.h"
#include "qxStrings.h"
#include "qxStringsUtils.h"

#include <QRegularExpression>

namespace {

// Column names go into the statement as they are, so they must be names and nothing else.
const QString& CheckedFieldName(const QString& fieldName)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!identifier.match(fieldName).hasMatch())
        throw EqxDBException(QStringLiteral("\"%1\" is no column name").arg(fieldName));
    return fieldName;
}

// Code point by code point, as the database's UPPER maps letters: the text keeps its length, so "ß" stays.
QString UpperCase(const QString& text)
{
    QList<uint> codePoints = text.toUcs4();
    for (uint& c : codePoints)
        c = QChar::toUpper(c);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), codePoints.size());
}

// One term per column, joined by OR without parentheses; no columns or no term gives empty text.
template <typename TTerm>
QString JoinTerms(const QStringList& fieldNames, TTerm term)
{
    QString result;
    for (const QString& fieldName : fieldNames) {
        const QString t = term(CheckedFieldName(fieldName));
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

TFindTextCondition::TFindTextCondition(TqxConnectionBase& conn, QStringList fieldNames,
                                       TTextConditionKind conditionKind, QString text)
    : FConn(conn), FFieldNames(std::move(fieldNames)), FConditionKind(conditionKind), FText(std::move(text))
{
}

QString TFindTextCondition::GetAsSQL() const
{
    return Build(cpSQLOfDB);
}

QString TFindTextCondition::AsFilter() const
{
    return Build(cpFilterOfDataSet);
}

QString TFindTextCondition::Build(TConditionPosition position) const
{
    const QString upper = UpperCase(FText);
    const QString many = FConn.GetWildcardOfZeroOrMoreCharacters();
    const QString literal = FConn.StrToLikeCondition(upper, position);
    const QString escape = position == cpSQLOfDB ? QStringLiteral(" ESCAPE ") + FConn.StrToSQL(FConn.GetEscapeCharacter())
                                                 : QString();
    QString pattern;
    switch (FConditionKind) {
    case txtckContains:
        pattern = FConn.StrToSQL(many + literal + many);
        break;
    case txtckStartsWith:
        pattern = FConn.StrToSQL(literal + many);
        break;
    case txtckEquals: {
        const QString value = FConn.StrToSQL(upper);
        return JoinTerms(FFieldNames, [&](const QString& f) { return QStringLiteral("UPPER(%1) = %2").arg(f, value); });
    }
    default:
        return {};
    }
    return JoinTerms(FFieldNames,
                     [&](const QString& f) { return QStringLiteral("UPPER(%1) LIKE %2%3").arg(f, pattern, escape); });
}

// ---- date ----

TFindDateCondition::TFindDateCondition(TqxConnectionBase& conn, QStringList fieldNames,
                                       TDateConditionKind conditionKind, TDateTime date)
    : FConn(conn), FFieldNames(std::move(fieldNames)), FConditionKind(conditionKind), FDate(date)
{
}

QString TFindDateCondition::GetAsSQL() const
{
    const QString day = FConn.DateTimeToSQL(FDate);
    // A missing day has no next day either: both sides compare with NULL and match nothing.
    const QString nextDay = TDBUtils::IsNullDate(FDate) ? day : FConn.DateTimeToSQL(FDate + 1);
    return JoinTerms(FFieldNames, [&](const QString& f) -> QString {
        switch (FConditionKind) {
        case dtckEarlierThan:
            return f + QStringLiteral(" < ") + day;
        case dtckEarlierThanOrEquals:
            return f + QStringLiteral(" < ") + nextDay;
        case dtckLaterThan:
            return f + QStringLiteral(" >= ") + nextDay;
        case dtckLaterThanOrEquals:
            return f + QStringLiteral(" >= ") + day;
        case dtckEquals:
            return TFindUtils::CombineCondition(cckAnd, f + QStringLiteral(" >= ") + day,
                                                f + QStringLiteral(" < ") + nextDay);
        default:
            return {};
        }
    });
}

// ---- composite ----

TFindConditionComposite::TFindConditionComposite(TqxConnectionBase& conn, TConditionCombinationKind combinationKind)
    : FConn(conn), FCombinationKind(combinationKind)
{
}

void TFindConditionComposite::AddCondition(std::unique_ptr<TFindConditionBase> condition)
{
    FConditions.push_back(std::move(condition));
}

void TFindConditionComposite::AddSimpleCondition(const QString& conditionAsSQL)
{
    AddCondition(std::make_unique<TSimpleFindCondition>(conditionAsSQL));
}

void TFindConditionComposite::AddTextCondition(const QStringList& fieldNames, TTextConditionKind conditionKind,
                                               const QString& text)
{
    AddCondition(std::make_unique<TFindTextCondition>(FConn, fieldNames, conditionKind, text));
}

void TFindConditionComposite::AddDateCondition(const QStringList& fieldNames, TDateConditionKind conditionKind,
                                               TDateTime date)
{
    AddCondition(std::make_unique<TFindDateCondition>(FConn, fieldNames, conditionKind, date));
}

QString TFindConditionComposite::GetAsSQL() const
{
    if (FConditions.empty())
        return {};
    if (FConditions.size() == 1)
        return FConditions.front()->AsSQL();
    const QString separator = FCombinationKind == cckAnd ? QStringLiteral(" AND ")
                              : FCombinationKind == cckOr ? QStringLiteral(" OR ")
                                                          : QString();
    QString result = QLatin1Char('(') + FConditions.front()->AsSQL() + QLatin1Char(')');
    for (size_t i = 1; i < FConditions.size(); ++i)
        result += separator + QLatin1Char('(') + FConditions[i]->AsSQL() + QLatin1Char(')');
    return result;
}

// ---- pick lists ----

namespace TFindUtils {

namespace {

struct TKindName {
    int Kind;
    const char* Key;
};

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

template <size_t N>
QString KindName(const TKindName (&names)[N], int kind)
{
    for (const TKindName& n : names)
        if (n.Kind == kind)
            return TqxRSStore::Sole().Get(QString::fromLatin1(n.Key));
    return {};
}

template <size_t N>
void FillKindList(const TKindName (&names)[N], TStrings& strings)
{
    TStringsUpdate update(strings);
    strings.Clear();
    for (const TKindName& n : names)
        TStringsUtils::AddObject(strings, TqxRSStore::Sole().Get(QString::fromLatin1(n.Key)), n.Kind);
}

}  // namespace

QString CombineCondition(TConditionCombinationKind combinationKind, const QString& condition1,
                         const QString& condition2)
{
    switch (combinationKind) {
    case cckAnd:
        return QStringLiteral("(%1) AND (%2)").arg(condition1, condition2);
    case cckOr:
        return QStringLiteral("(%1) OR (%2)").arg(condition1, condition2);
    }
    return {};
}

QString GetTextConditionKindName(TTextConditionKind kind)
{
    return KindName(TextKindNames, kind);
}

QString GetDateConditionKindName(TDateConditionKind kind)
{
    return KindName(DateKindNames, kind);
}

void FillTextConditionKindList(TStrings& strings)
{
    FillKindList(TextKindNames, strings);
}

void FillDateConditionKindList(TStrings& strings)
{
    FillKindList(DateKindNames, strings);
}

void FillConditionKindList(TFieldDataKind fieldDataKind, TStrings& strings)
{
    if (fieldDataKind == fdkText)
        FillTextConditionKindList(strings);
    else if (fieldDataKind == fdkDateTime)
        FillDateConditionKindList(strings);
}

int IndexOfTextConditionKind(const TStrings& strings, TTextConditionKind kind)
{
    return TStringsUtils::IndexOfObject(strings, kind);
}

int IndexOfDateConditionKind(const TStrings& strings, TDateConditionKind kind)
{
    return TStringsUtils::IndexOfObject(strings, kind);
}

TTextConditionKind GetTextConditionKind(const TStrings& strings, int itemIndex)
{
    return TTextConditionKind(TStringsUtils::GetObject(strings, itemIndex));
}

TDateConditionKind GetDateConditionKind(const TStrings& strings, int itemIndex)
{
    return TDateConditionKind(TStringsUtils::GetObject(strings, itemIndex));
}

void FillFindFieldList(const TFindFieldInfoDynArray& findFieldInfos, TStrings& strings)
{
    TStringsUpdate update(strings);
    strings.Clear();
    for (int i = 0; i < findFieldInfos.size(); ++i)
        TStringsUtils::AddObject(strings, findFieldInfos[i].DisplayName, i);
}

int GetFindFieldInfoIndex(const TStrings& strings, int itemIndex)
{
    return TStringsUtils::GetObject(strings, itemIndex);
}

void AddFindFieldInfoToArray(TFindFieldInfoDynArray& array, const QString& displayName, const QString& fieldName)
{
    array.append({displayName, {fieldName}});
}

}  // namespace TFindUtils
