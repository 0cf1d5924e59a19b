/*
 * Holds the database-neutral half of the persistence layer: data-set sources, sort clauses, row
 * copying, and a connection base that turns values into SQL literals and runs scripts and key-list
 * statements through virtual calls a driver supplies. New records come from CreateDataHolder,
 * which clones a per-table template or renews the data set of a freed record. A source hands its
 * data set back on destruction through a weak pointer, so sources may outlive the connection's
 * cache. Open and Close both empty that cache first, because templates describe the tables of one
 * particular file.
 */
#include "qxDB.h"

#include "PersistenceLog.h"
#include "qxFieldValue.h"
#include "qxRSStore.h"
#include "qxValueUtils.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <mutex>

// ---- data-set source ----

// A table's template of new data holders, and the data sets of freed holders. A holder may end on another thread
// than its connection's: the kept ones are guarded.
class TDataHolderSpares {
public:
    explicit TDataHolderSpares(std::shared_ptr<TqxDataSet> ATemplate) : Template(std::move(ATemplate)) {}
    // When the list is full the data set is simply not stored. It is then destroyed with the
    // parameter, after the lock has been released.
    void Keep(std::unique_ptr<TqxDataSet> ADataSet)
    {
        const std::lock_guard lock(FMutex);
        if (FKept.size() < KeptCount)
            FKept.push_back(std::move(ADataSet));
    }
    // Hands out the spare kept last, or null when there is none. The caller owns it and must renew
    // it before use, since it still holds the freed record's state.
    std::unique_ptr<TqxDataSet> Take()
    {
        const std::lock_guard lock(FMutex);
        if (FKept.empty())
            return nullptr;
        std::unique_ptr<TqxDataSet> taken = std::move(FKept.back());
        FKept.pop_back();
        return taken;
    }

    const std::shared_ptr<TqxDataSet> Template;

private:
    // Records of a table are mostly made one after the other; a few spares cover a record kept while the next
    // one is made.
    static constexpr size_t KeptCount = 4;
    std::mutex FMutex;
    std::vector<std::unique_ptr<TqxDataSet>> FKept;
};

TDataSetSource::TDataSetSource(std::unique_ptr<TqxDataSet> ADataSet, std::weak_ptr<TDataHolderSpares> ASpares)
    : FDataSet(std::move(ADataSet)), FSpares(std::move(ASpares))
{
    // The member is tested, not the parameter, which has already been moved from. Throwing here
    // also means the destructor never runs, so no null data set can reach the spares.
    if (!FDataSet)
        throw EqxDBException(QStringLiteral("A data-set source needs a data set"));
}

// The lock fails once the connection has cleared its data holders. The data set is then freed
// together with this source instead of being kept for a table entry that no longer exists.
TDataSetSource::~TDataSetSource()
{
    if (const std::shared_ptr<TDataHolderSpares> spares = FSpares.lock())
        spares->Keep(std::move(FDataSet));
}

IDataSetSourcePtr TDataSetSource::Make(std::unique_ptr<TqxDataSet> ADataSet, std::weak_ptr<TDataHolderSpares> ASpares)
{
    return std::make_shared<TDataSetSource>(std::move(ADataSet), std::move(ASpares));
}

// ---- sort description ----

namespace {

// The ORDER BY clause of the statement itself: outside quoted texts, quoted names, comments and parentheses.
qsizetype FindOrderByClause(const QString& ASql)
{
    // \G ties the match to the offset given to match(). Without it the search would run on from
    // any letter O and could find an ORDER BY inside a later subquery or text.
    static const QRegularExpression orderBy(QStringLiteral("\\GORDER\\s+BY\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    int depth = 0;
    for (qsizetype i = 0; i < ASql.size(); ++i) {
        const QChar c = ASql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote needs no case of its own: 'it''s' is read as two quoted texts side
            // by side. An unclosed text, like an unclosed comment, runs to the end, so no clause
            // can follow it and the answer is -1.
            const qsizetype end = ASql.indexOf(c, i + 1);
            if (end < 0)
                return -1;
            i = end;
        } else if (c == QLatin1Char('-') && i + 1 < ASql.size() && ASql[i + 1] == QLatin1Char('-')) {
            const qsizetype end = ASql.indexOf(QLatin1Char('\n'), i);
            if (end < 0)
                return -1;
            i = end;
        } else if (c == QLatin1Char('/') && i + 1 < ASql.size() && ASql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = ASql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                return -1;
            i = end + 1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            // Only depth 0 belongs to the statement itself, so the ORDER BY of a subquery or of an
            // OVER (...) window is passed over.
            --depth;
        } else if (depth == 0 && (c == QLatin1Char('o') || c == QLatin1Char('O')) &&
                   (i == 0 || !(ASql[i - 1].isLetterOrNumber() || ASql[i - 1] == QLatin1Char('_') ||
                                ASql[i - 1] == QLatin1Char('$')))) {
            // The character before the O was checked above, so a name that merely ends in "order",
            // such as REORDER or MY_ORDER, does not start a clause.
            if (orderBy.match(ASql, i).hasMatch())
                return i;
        }
    }
    return -1;
}

// Finds the words anywhere, quoted or not, so it suits short sort texts. Whole statements go
// through FindOrderByClause.
const QRegularExpression& OrderByWords()
{
    static const QRegularExpression re(QStringLiteral("\\bORDER\\s+BY\\b"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

}  // namespace

TFieldSortInfo& TDataSetSortInfo::AddField(const QString& AFieldName, TSortDirection ADirection)
{
    // Each field is a heap object of its own, so the returned reference stays valid while more
    // fields are added.
    FFields.push_back(std::make_unique<TFieldSortInfo>(AFieldName, ADirection));
    return *FFields.back();
}

TFieldSortInfo& TDataSetSortInfo::Item(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FieldCount())
        throw EArgumentOutOfRangeException();
    return *FFields[size_t(AIndex)];
}

namespace {

// Keeps only the first line of the resource text, up to the carriage return, as the exception's
// message.
QString LostConnectionText()
{
    const QString text = TqxRSStore::Sole().Get(QStringLiteral("DBLostConnectErrMsg"));
    const qsizetype end = text.indexOf(QLatin1Char('\r'));
    return (end < 0 ? text : text.left(end)).trimmed();
}

}  // namespace

EqxDBConnectionLost::EqxDBConnectionLost() : EqxDBException(LostConnectionText()) {}

QString TDataSetSortInfo::GetFieldName(int AIndex) const { return Item(AIndex).FieldName(); }

TSortDirection TDataSetSortInfo::GetSortDirection(int AIndex) const { return Item(AIndex).SortDirection(); }

// The result begins with a space so that it can be appended to a statement: Caption descending and
// then Start ascending give " ORDER BY Caption DESC,Start". Without fields it is empty, not a bare
// ORDER BY.
QString TDataSetSortInfo::AsSQL() const
{
    if (FFields.empty())
        return {};
    QString sql = QStringLiteral(" ORDER BY");
    for (size_t i = 0; i < FFields.size(); ++i) {
        sql += i == 0 ? QLatin1Char(' ') : QLatin1Char(',');
        sql += FFields[i]->FieldName();
        if (FFields[i]->SortDirection() == sdDescending)
            sql += QStringLiteral(" DESC");
    }
    return sql;
}

// Matches ignore case and surrounding spaces, and the column's own spelling is what gets written.
// Unknown fields are dropped with a warning so that a stale sort cannot make the statement fail.
// If none is left, the result is empty and the rows come unsorted.
QString TDataSetSortInfo::AsSQL(const QStringList& AColumnNames) const
{
    TDataSetSortInfo known;
    for (const auto& field : FFields) {
        const QString name = field->FieldName().trimmed();
        auto column = std::find_if(AColumnNames.begin(), AColumnNames.end(), [&name](const QString& AColumn) {
            return AColumn.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (column != AColumnNames.end())
            known.AddField(*column, field->SortDirection());
        else
            qCWarning(lcPersistence) << "sort field dropped, no such column:" << field->FieldName();
    }
    return known.AsSQL();
}

// Replaces everything from the statement's own ORDER BY to its end, so any text after that clause
// goes too. An empty ASort just removes the order. ASort may be bare columns ("Caption DESC") or a
// whole clause as AsSQL writes it, whose leading space separates it from the statement.
QString TDataSetSortInfo::ApplyToSQL(const QString& ASql, const QString& ASort)
{
    const qsizetype cut = FindOrderByClause(ASql);
    QString result = cut < 0 ? ASql : ASql.left(cut);
    if (!ASort.isEmpty()) {
        const QString trimmed = ASort.trimmed();
        const QRegularExpressionMatch m = OrderByWords().match(trimmed);
        if (!(m.hasMatch() && m.capturedStart() == 0))
            result += QStringLiteral(" ORDER BY ");
        result += ASort;
    }
    return result;
}

// Takes out the words and leaves the columns: " ORDER BY Caption DESC" becomes "Caption DESC". It
// is meant for a sort clause, not for a full statement.
QString TDataSetSortInfo::ExcludeOrderBy(const QString& ASql) { return QString(ASql).remove(OrderByWords()).trimmed(); }

// ---- copying values ----

namespace TDataSetUtils {

// Works on the current rows of both sets and is led by the destination: a field the source lacks
// keeps its value, and a source field the destination lacks is ignored.
void CopyDataSetValues(TqxDataSet& ASource, TqxDataSet& ADest)
{
    for (int i = 0; i < ADest.FieldCount(); ++i) {
        TqxField& to = ADest.Fields()[i];
        const TqxField* from = ASource.FindField(to.FieldName());
        if (!from)
            continue;
        const QVariant value = from->Value();
        // Equal values are not assigned again, so the destination field sees no write where
        // nothing differs.
        if (!value.isNull() && !to.IsNull() && TqxUtils::SafeVarSameValue(value, to.Value()))
            continue;
        if (value.isNull())
            to.Clear();
        else
            to.SetValue(value);
    }
}

void CopyDataSetValues(IDataSetSource& ASource, IDataSetSource& ADest)
{
    CopyDataSetValues(ASource.DataSet(), ADest.DataSet());
}

// Builds a detached one-row data set with the same fields. The row is posted first, so the copied
// values become its stored ones, and then put into edit mode for the caller to change.
IDataSetSourcePtr CopyOfCurrentRow(IDataSetSource& ARows)
{
    auto copy = std::make_unique<TqxDataSet>();
    for (const auto& field : ARows.Fields())
        copy->AddField(field->FieldName(), field->DataType(), field->Size());
    copy->Open();
    copy->Append();
    CopyDataSetValues(ARows.DataSet(), *copy);
    copy->Post();
    copy->Edit();
    return TDataSetSource::Make(std::move(copy));
}

// Refreshes a row being edited without losing the user's changes. With an old value of 5 and 7 in
// AFrom, a field still at 5 becomes 7, while one the user set to 6 stays 6. Every field of ATo is
// looked up in AFrom without a test for absence, unlike in CopyDataSetValues, so AFrom must have
// them all.
void SyncUnChangedFieldValues(TqxDataSet& AFrom, TqxDataSet& ATo)
{
    for (int i = 0; i < ATo.FieldCount(); ++i) {
        TqxField& field = ATo.Fields()[i];
        const QVariant current = field.Value(), before = field.OldValue();
        // Unchanged by the user: the same kind of value and equal, NULL counting as a kind of its own.
        const bool unchanged = current.isNull() == before.isNull() &&
                               (current.isNull() || (FieldTypeOfVariant(current) == FieldTypeOfVariant(before) &&
                                                     SameFieldValue(current, before)));
        if (!unchanged)
            continue;
        const QVariant fresh = AFrom.FieldByName(field.FieldName()).Value();
        // A field that already holds the fresh value is left alone, so it gets no needless write.
        if (!SameFieldValue(fresh, current))
            field.SetValue(fresh);
    }
}

}  // namespace TDataSetUtils

// ---- connection ----

TqxConnectionBase::TqxConnectionBase() = default;
TqxConnectionBase::~TqxConnectionBase() = default;

// Null tells CreateDataHolder that this connection cannot clone, and it then builds the data set
// from the table instead.
std::unique_ptr<TqxDataSet> TqxConnectionBase::CloneDataSet(TqxDataSet&, bool) { return nullptr; }

QString TqxConnectionBase::IntToSQL(int AValue) { return QString::number(AValue); }
QString TqxConnectionBase::Int64ToSQL(qint64 AValue) { return QString::number(AValue); }

QString TqxConnectionBase::FloatToSQL(double AValue)
{
    // Infinity and NaN would otherwise be written as words that SQL would read as names.
    if (!std::isfinite(AValue))
        throw EConvertError(QStringLiteral("%1 has no SQL literal").arg(AValue));
    // Firebird reads a decimal literal exactly up to 15 significant digits; a value that needs more (user-order
    // keys, times of day) is written as its exact binary mantissa and exponent, so it comes back bit for bit.
    QString text = QString::number(AValue, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('e'))) {
        // Counts significant digits only: the sign, the point, leading zeros and an integer's
        // trailing zeros do not matter. 0.05 counts as one digit and 1200 as two.
        QString digits = text;
        digits.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
        while (digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        while (digits.endsWith(QLatin1Char('0')) && !text.contains(QLatin1Char('.')))
            digits.chop(1);
        // The added ".0" keeps a whole number from being read as an integer literal: 3 is written
        // as 3.0.
        if (digits.size() <= 15)
            return text.contains(QLatin1Char('.')) ? text : text + QStringLiteral(".0");
    }
    int exponent = 0;
    const double fraction = std::frexp(AValue, &exponent);
    // This holds for subnormal values only. Their power of two would lie below 2^-1074, the
    // smallest a double can hold, and would become zero. Sixteen decimals in exponent form give 17
    // significant digits, enough to identify the double.
    if (exponent - 53 < -1074)  // too small for an exact power of two: the closest decimal
        return QString::number(AValue, 'e', 16).toUpper();
    // A double has 53 significant bits, so the scaled fraction is a whole number and the cast
    // loses nothing. 0.1 + 0.2 gives a fraction just above 0.6 with exponent -1, written as
    // 5404319552844596 times 2 to the power -54.
    const qint64 mantissa = qint64(std::ldexp(fraction, 53));
    return QStringLiteral("(CAST(%1 AS DOUBLE PRECISION)*POWER(2E0,%2))").arg(mantissa).arg(exponent - 53);
}

QString TqxConnectionBase::CurrToSQL(double AValue)
{
    if (!std::isfinite(AValue))
        throw EConvertError(QStringLiteral("%1 has no SQL literal").arg(AValue));
    // Currency keeps four decimals.
    QString text = QString::number(AValue, 'f', 4);
    // Trailing zeros go, but one digit stays after the point: 12.5000 becomes 12.5 and 3.0000
    // becomes 3.0.
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0")))
        text.chop(1);
    // A tiny negative amount such as -0.00001 rounds to "-0.0000" and is trimmed to "-0.0"; the
    // sign is dropped so that zero has one spelling.
    if (text == QLatin1String("-0.0"))
        text = QStringLiteral("0.0");
    return text;
}

// True is -1, as in Access, so a comparison with 1 does not find it.
QString TqxConnectionBase::BoolToSQL(bool AValue) { return AValue ? QStringLiteral("-1") : QStringLiteral("0"); }

// Doubles the quotes inside the text: O'Neil becomes 'O''Neil'. The result includes the outer
// quotes, so callers add none.
QString TqxConnectionBase::StrToSQL(const QString& AValue)
{
    return QLatin1Char('\'') + QString(AValue).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

QString TqxConnectionBase::WideStrToSQL(const QString& AValue) { return StrToSQL(AValue); }
QString TqxConnectionBase::DateTimeToFilterSQL(TDateTime AValue) { return DateTimeToSQL(AValue); }
QString TqxConnectionBase::GetTopClause() { return QStringLiteral("TOP"); }

// Selects no rows, which still yields the columns and their types. A driver whose SQL limits rows
// with another word overrides GetTopClause.
QString TqxConnectionBase::EmptySelectSQL(const QString& ATableName, const QString& AColumns)
{
    return QStringLiteral("SELECT %1 0 %2 FROM %3").arg(GetTopClause(), AColumns, ATableName);
}

QString TqxConnectionBase::GetWildcardOfZeroOrMoreCharacters() { return QStringLiteral("%"); }
QString TqxConnectionBase::GetWildcardOfOneCharacter() { return QStringLiteral("_"); }
QString TqxConnectionBase::GetEscapeCharacter() { return QStringLiteral("\\"); }
QString TqxConnectionBase::GetFilterOfIsNull() { return QStringLiteral("IS NULL"); }

// Makes the user's wildcards literal and does nothing more: adding wildcards around the text and
// quoting it are left to the caller. "50%" becomes "50%%" for a data-set filter and "50\%" for the
// database. The wildcard and escape getters must return at least one character, as their first is
// read unchecked.
QString TqxConnectionBase::StrToLikeCondition(const QString& AValue, TConditionPosition APosition)
{
    const QString many = GetWildcardOfZeroOrMoreCharacters(), one = GetWildcardOfOneCharacter();
    QString result;
    result.reserve(AValue.size() * 2);
    switch (APosition) {
    case cpFilterOfDataSet:
        for (const QChar c : AValue) {
            result += c;
            if (c == many[0] || c == one[0])
                result += c;
        }
        return result;
    case cpSQLOfDB: {
        // The escape character itself is escaped too, or a "\" in the user's text would swallow what follows.
        const QString escape = GetEscapeCharacter();
        for (const QChar c : AValue) {
            if (c == many[0] || c == one[0] || c == escape[0])
                result += escape;
            result += c;
        }
        return result;
    }
    }
    return {};
}

void TqxConnectionBase::ClearDataHolders()
{
    // Both maps share ownership of the same entries, so both must be emptied before the templates
    // and spares are freed and the sources' weak pointers expire.
    FDataHolderSpellings.clear();
    FDataHolders.clear();
}

void TqxConnectionBase::Open(const QString& ADataSource, const QString& AUserName, const QString& APassword,
                             bool AExclusive)
{
    // Done before DoOpen, so that templates of the previous file's tables are never used for the
    // new one, even if opening fails.
    ClearDataHolders();
    DoOpen(ADataSource, AUserName, APassword, AExclusive);
}

void TqxConnectionBase::Close()
{
    ClearDataHolders();
    DoClose();
}

IDataSetSourcePtr TqxConnectionBase::ExecuteQuery(const QString& ASql, TqxDataSetType ADataSetType,
                                                  const QVariantList& AParams)
{
    switch (ADataSetType) {
    case dstReader: return ExecuteReader(ASql, AParams);
    case dstOffline: return ExecuteOffline(ASql, AParams);
    case dstOnline: return ExecuteOnline(ASql, AParams);
    }
    throw EqxDBException(QStringLiteral("Unknown data-set kind"));
}

// If the statement raises, Commit is not reached and the transaction object goes out of scope
// uncommitted.
int TqxConnectionBase::ExecuteNonQueryInTrans(const QString& ASql)
{
    TqxTransaction transaction(*this);
    const int rows = ExecuteNonQuery(ASql);
    transaction.Commit();
    return rows;
}

QString TqxConnectionBase::DelimitedIdentifier(const QString& AName)
{
    return QLatin1Char('"') + QString(AName).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QStringList TqxConnectionBase::SplitStatements(const QString& ASql)
{
    // A statement is the text between two separators as it stands, texts and comments included: the scan only
    // skips what may hold a separator, and each statement is copied out once. Every file open splits the create
    // script, so the scan makes no string of its own per character.
    QStringList statements;
    QString terminator = QStringLiteral(";");
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QStringView sql(ASql);
    qsizetype statementStart = 0;
    // Ends the statement that runs from statementStart to AEnd. Blank ones are dropped, so a
    // trailing separator or a doubled one yields no empty statement.
    auto flush = [&](qsizetype AEnd) {
        const QStringView statement = sql.mid(statementStart, AEnd - statementStart).trimmed();
        if (statement.isEmpty())
            return;
        // "SET TERM" changes the separator for the statements that follow (procedure and trigger bodies).
        if (statement.startsWith(QLatin1String("SET"), Qt::CaseInsensitive)) {
            // The cheap prefix test keeps the regular expression, and the string copy it needs,
            // away from most statements. Other SET statements do not match and are kept. After
            // "SET TERM ^ ;" the separator is "^", so semicolons inside a procedure body no longer
            // split it, until "SET TERM ; ^" restores them.
            const QRegularExpressionMatch m = setTerm.match(statement.toString());
            if (m.hasMatch()) {
                terminator = m.captured(1);
                return;
            }
        }
        statements << statement.toString();
    };
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = sql.indexOf(c, i + 1);
            // An unclosed text or comment swallows the rest of the script, which then becomes part
            // of the last statement.
            i = end < 0 ? sql.size() - 1 : end;
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? sql.size() - 1 : end;
        } else if (c == QLatin1Char('/') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? sql.size() - 1 : end + 1;
        } else if (c == terminator.front() && sql.sliced(i).startsWith(terminator)) {
            // A "SET TERM" statement changes the separator: the one that ended it is skipped at its own length.
            const qsizetype length = terminator.size();
            // The separator itself is left out of the statement. The loop's own ++i supplies the
            // last step, hence length - 1 below.
            flush(i);
            i += length - 1;
            statementStart = i + 1;
        }
    }
    flush(sql.size());
    return statements;
}

// Statements run one by one with no transaction of their own: if one raises, the earlier ones have
// already run and the later ones do not.
void TqxConnectionBase::ExecuteMultiQuery(const QString& ASql)
{
    for (const QString& statement : SplitStatements(ASql))
        ExecuteNonQuery(statement);
}

// The base refuses instead of ignoring the parameters; a connection that supports them overrides
// this.
void TqxConnectionBase::ExecuteNonQueryWithParams(const QString& ASql, const QVariantList& AParams)
{
    Q_UNUSED(AParams);
    throw EqxDBException(QStringLiteral("This connection runs no statements with parameters: %1").arg(ASql));
}

// Two maps lead to one entry: "Tasks" and "TASKS" are separate spellings that share the template
// stored under the upper-case name. The returned reference points into the spelling map, so it
// must not be used after ClearDataHolders.
const std::shared_ptr<TDataHolderSpares>& TqxConnectionBase::TemplateEntry(const QString& ATableName)
{
    // Every new record asks for its table's template: the name as the caller spells it is found without folding.
    if (const auto spelt = FDataHolderSpellings.constFind(ATableName); spelt != FDataHolderSpellings.cend())
        return *spelt;
    const QString key = ATableName.toUpper();
    auto it = FDataHolders.find(key);
    if (it == FDataHolders.end())
        it = FDataHolders.insert(key, std::make_shared<TDataHolderSpares>(CreateTableDataSet(ATableName, false)));
    return *FDataHolderSpellings.insert(ATableName, it.value());
}

TqxDataSet& TqxConnectionBase::Template(const QString& ATableName) { return *TemplateEntry(ATableName)->Template; }

// False means the spare cannot be brought back to the template's state, and CreateDataHolder then
// drops it.
bool TqxConnectionBase::RenewClone(TqxDataSet&, TqxDataSet&, bool) { return false; }

IDataSetSourcePtr TqxConnectionBase::CreateDataHolder(const QString& ATableName, bool AOnline)
{
    const std::shared_ptr<TDataHolderSpares>& spares = TemplateEntry(ATableName);
    TqxDataSet& like = *spares->Template;
    // A freed holder's data set is as good as a new copy once renewed; one that cannot be is dropped.
    while (std::unique_ptr<TqxDataSet> spare = spares->Take())
        if (RenewClone(like, *spare, AOnline))
            return TDataSetSource::Make(std::move(spare), spares);
    std::unique_ptr<TqxDataSet> clone = CloneDataSet(like, AOnline);
    // No spares are passed along here: a data set built from the table is not offered for reuse.
    if (!clone)
        return TDataSetSource::Make(CreateTableDataSet(ATableName, AOnline));
    return TDataSetSource::Make(std::move(clone), spares);
}

// Answers from the cached template, in its field order, as a comma-separated list without spaces
// or quoting. Only ftBlob counts as a blob, so gtckAllExcludeBlob still includes memo fields.
QString TqxConnectionBase::GetTableColumns(const QString& ATableName, TGetTableColumnsKind AKind)
{
    TqxDataSet& ds = Template(ATableName);
    QStringList names;
    for (const auto& field : ds.Fields()) {
        const TFieldType t = field->DataType();
        bool keep = true;
        switch (AKind) {
        case gtckAll: break;
        case gtckAllExcludeBlob: keep = t != ftBlob; break;
        case gtckAllTextColumns: keep = t == ftString || t == ftFixedChar || t == ftMemo; break;
        case gtckAllTextColumnsExcludeMemo: keep = t == ftString || t == ftFixedChar; break;
        }
        if (keep)
            names << field->FieldName();
    }
    return names.join(QLatin1Char(','));
}

bool TqxConnectionBase::TableFieldExists(const QString& ATableName, const QString& AFieldName)
{
    // A data set is created for the question instead of asking the template, which may have been
    // made before a column was added.
    std::unique_ptr<TqxDataSet> ds = CreateTableDataSet(ATableName, true);
    return ds->FindField(AFieldName) != nullptr;
}

// Null, invalid and unsupported values all give an empty text, not the word NULL, so a caller has
// to handle that before putting the result into a statement. Byte arrays are taken as UTF-8 text.
QString TqxConnectionBase::VarToSQL(const QVariant& AValue)
{
    if (AValue.isNull() || !AValue.isValid())
        return {};
    switch (AValue.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return IntToSQL(AValue.toInt());
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return Int64ToSQL(AValue.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double: return FloatToSQL(AValue.toDouble());
    case QMetaType::Bool: return BoolToSQL(AValue.toBool());
    case QMetaType::QDateTime:
    case QMetaType::QDate: return DateTimeToSQL(VarToDateTime(AValue));
    case QMetaType::QString:
    case QMetaType::QChar: return WideStrToSQL(AValue.toString());
    case QMetaType::QByteArray: return StrToSQL(QString::fromUtf8(AValue.toByteArray()));
    default: return {};
    }
}

// An invalid ID stands for no reference and is stored as NULL, so the result can always be put
// into an assignment.
QString TqxConnectionBase::IDToSQL(int AId)
{
    return TqxUtils::IsInvalidID(AId) ? QStringLiteral("NULL") : IntToSQL(AId);
}

// Keeps each IN list within MaxInListCount. If that were 3, the keys 1 to 7 would give "1,2,3",
// "4,5,6" and "7". No keys give no chunks, and duplicates are kept.
QStringList TqxConnectionBase::KeyListChunks(const QList<int>& AKeys)
{
    QStringList chunks;
    for (qsizetype start = 0; start < AKeys.size(); start += MaxInListCount) {
        QStringList part;
        for (qsizetype i = start; i < std::min<qsizetype>(AKeys.size(), start + MaxInListCount); ++i)
            part << QString::number(AKeys[i]);
        chunks << part.join(QLatin1Char(','));
    }
    return chunks;
}

namespace {
// Replaces the first %s only and treats the rest as plain text, so the percent signs of a LIKE
// pattern survive. A pattern without %s raises, because it would otherwise run without its key
// restriction.
QString FillKeys(const QString& APattern, const QString& AKeys)
{
    const qsizetype at = APattern.indexOf(QLatin1String("%s"));
    if (at < 0)
        throw EqxDBException(QStringLiteral("The statement has no place for its key list"));
    return APattern.left(at) + AKeys + APattern.mid(at + 2);
}
}  // namespace

// Runs the pattern once per chunk and joins the rows. An ORDER BY in the pattern sorts only within
// a chunk, so beyond one chunk the whole is not sorted, and a key repeated in two chunks brings
// its row twice. Without keys AEmptySql runs instead, so the caller still gets a data set with
// columns.
IDataSetSourcePtr TqxConnectionBase::ExecuteQueryForKeys(const QString& ASqlPattern, const QList<int>& AKeys,
                                                         TqxDataSetType ADataSetType, const QString& AEmptySql)
{
    if (AKeys.isEmpty())
        return ExecuteQuery(AEmptySql, ADataSetType);
    const QStringList chunks = KeyListChunks(AKeys);
    if (chunks.size() == 1)
        return ExecuteQuery(FillKeys(ASqlPattern, chunks.front()), ADataSetType);
    // Rows of several statements in one data set: a reader cannot hold them, so it becomes a read-only cached set.
    const TqxDataSetType kind = ADataSetType == dstReader ? dstOffline : ADataSetType;
    IDataSetSourcePtr all = ExecuteQuery(FillKeys(ASqlPattern, chunks.front()), kind);
    for (qsizetype i = 1; i < chunks.size(); ++i) {
        IDataSetSourcePtr more = ExecuteQuery(FillKeys(ASqlPattern, chunks[i]), kind);
        all->DataSet().AppendRows(more->DataSet());
    }
    // Set only after all rows are in, so that the result can be read but not edited, as the caller
    // who asked for a reader expects.
    if (ADataSetType == dstReader)
        all->DataSet().SetReadOnly(true);
    // Puts the cursor back on the first row, where a freshly run query would have it.
    all->DataSet().First();
    return all;
}

// Returns the sum of the rows each chunk affected; without keys nothing runs and the result is 0.
// The chunks are separate statements, so a caller that needs all or nothing must open a
// transaction around the call.
int TqxConnectionBase::ExecuteNonQueryForKeys(const QString& ASqlPattern, const QList<int>& AKeys)
{
    int rows = 0;
    for (const QString& chunk : KeyListChunks(AKeys))
        rows += ExecuteNonQuery(FillKeys(ASqlPattern, chunk));
    return rows;
}
