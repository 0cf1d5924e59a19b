#include "qxDB.h"

#include "qxFieldValue.h"
#include "qxValueUtils.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

// ---- data-set source ----

TDataSetSource::TDataSetSource(std::unique_ptr<TqxDataSet> dataSet) : FDataSet(std::move(dataSet))
{
    if (!FDataSet)
        throw EqxDBException(QStringLiteral("A data-set source needs a data set"));
}

IDataSetSourcePtr TDataSetSource::Make(std::unique_ptr<TqxDataSet> dataSet)
{
    return std::make_shared<TDataSetSource>(std::move(dataSet));
}

// ---- sort description ----

namespace {

// The ORDER BY clause of the statement itself: outside quoted texts, quoted names, comments and parentheses.
qsizetype FindOrderByClause(const QString& sql)
{
    static const QRegularExpression orderBy(QStringLiteral("\\GORDER\\s+BY\\b"), QRegularExpression::CaseInsensitiveOption);
    int depth = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = sql.indexOf(c, i + 1);
            if (end < 0)
                return -1;
            i = end;
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            if (end < 0)
                return -1;
            i = end;
        } else if (c == QLatin1Char('/') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                return -1;
            i = end + 1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && (c == QLatin1Char('o') || c == QLatin1Char('O')) &&
                   (i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == QLatin1Char('_') || sql[i - 1] == QLatin1Char('$')))) {
            if (orderBy.match(sql, i).hasMatch())
                return i;
        }
    }
    return -1;
}

const QRegularExpression& OrderByWords()
{
    static const QRegularExpression re(QStringLiteral("\\bORDER\\s+BY\\b"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

}  // namespace

TFieldSortInfo& TDataSetSortInfo::AddField(const QString& fieldName, TSortDirection direction)
{
    FFields.push_back(std::make_unique<TFieldSortInfo>(fieldName, direction));
    return *FFields.back();
}

TFieldSortInfo& TDataSetSortInfo::Item(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw EArgumentOutOfRangeException();
    return *FFields[size_t(index)];
}

QString TDataSetSortInfo::GetFieldName(int index) const
{
    return Item(index).FieldName();
}

TSortDirection TDataSetSortInfo::GetSortDirection(int index) const
{
    return Item(index).SortDirection();
}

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

QString TDataSetSortInfo::ApplyToSQL(const QString& sql, const QString& sort)
{
    const qsizetype cut = FindOrderByClause(sql);
    QString result = cut < 0 ? sql : sql.left(cut);
    if (!sort.isEmpty()) {
        const QString trimmed = sort.trimmed();
        const QRegularExpressionMatch m = OrderByWords().match(trimmed);
        if (!(m.hasMatch() && m.capturedStart() == 0))
            result += QStringLiteral(" ORDER BY ");
        result += sort;
    }
    return result;
}

QString TDataSetSortInfo::ExcludeOrderBy(const QString& sql)
{
    return QString(sql).remove(OrderByWords()).trimmed();
}

// ---- copying values ----

namespace TDataSetUtils {

void CopyDataSetValues(TqxDataSet& source, TqxDataSet& dest)
{
    for (int i = 0; i < dest.FieldCount(); ++i) {
        TqxField& to = dest.Fields()[i];
        const TqxField* from = source.FindField(to.FieldName());
        if (!from)
            continue;
        const QVariant value = from->Value();
        if (!value.isNull() && !to.IsNull() && TqxUtils::SafeVarSameValue(value, to.Value()))
            continue;
        if (value.isNull())
            to.Clear();
        else
            to.SetValue(value);
    }
}

void CopyDataSetValues(IDataSetSource& source, IDataSetSource& dest)
{
    CopyDataSetValues(source.DataSet(), dest.DataSet());
}

void SyncUnChangedFieldValues(TqxDataSet& from, TqxDataSet& to)
{
    for (int i = 0; i < to.FieldCount(); ++i) {
        TqxField& field = to.Fields()[i];
        const QVariant current = field.Value(), before = field.OldValue();
        // Unchanged by the user: the same kind of value and equal, NULL counting as a kind of its own.
        const bool unchanged = current.isNull() == before.isNull() &&
                               (current.isNull() || (FieldTypeOfVariant(current) == FieldTypeOfVariant(before) && SameFieldValue(current, before)));
        if (!unchanged)
            continue;
        const QVariant fresh = from.FieldByName(field.FieldName()).Value();
        if (!SameFieldValue(fresh, current))
            field.SetValue(fresh);
    }
}

}  // namespace TDataSetUtils

// ---- connection ----

TqxConnectionBase::TqxConnectionBase() = default;
TqxConnectionBase::~TqxConnectionBase() = default;

std::unique_ptr<TqxDataSet> TqxConnectionBase::CloneDataSet(TqxDataSet&)
{
    return nullptr;
}

QString TqxConnectionBase::IntToSQL(int value) { return QString::number(value); }
QString TqxConnectionBase::Int64ToSQL(qint64 value) { return QString::number(value); }

QString TqxConnectionBase::FloatToSQL(double value)
{
    if (!std::isfinite(value))
        throw EConvertError(QStringLiteral("%1 has no SQL literal").arg(value));
    // Firebird reads a decimal literal exactly up to 15 significant digits; a value that needs more (user-order
    // keys, times of day) is written as its exact binary mantissa and exponent, so it comes back bit for bit.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('e'))) {
        QString digits = text;
        digits.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
        while (digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        while (digits.endsWith(QLatin1Char('0')) && !text.contains(QLatin1Char('.')))
            digits.chop(1);
        if (digits.size() <= 15)
            return text.contains(QLatin1Char('.')) ? text : text + QStringLiteral(".0");
    }
    int exponent = 0;
    const double fraction = std::frexp(value, &exponent);
    if (exponent - 53 < -1074)  // too small for an exact power of two: the closest decimal
        return QString::number(value, 'e', 16).toUpper();
    const qint64 mantissa = qint64(std::ldexp(fraction, 53));
    return QStringLiteral("(CAST(%1 AS DOUBLE PRECISION)*POWER(2E0,%2))").arg(mantissa).arg(exponent - 53);
}

QString TqxConnectionBase::CurrToSQL(double value)
{
    if (!std::isfinite(value))
        throw EConvertError(QStringLiteral("%1 has no SQL literal").arg(value));
    // Currency keeps four decimals.
    QString text = QString::number(value, 'f', 4);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0")))
        text.chop(1);
    if (text == QLatin1String("-0.0"))
        text = QStringLiteral("0.0");
    return text;
}

QString TqxConnectionBase::BoolToSQL(bool value) { return value ? QStringLiteral("-1") : QStringLiteral("0"); }

QString TqxConnectionBase::StrToSQL(const QString& value)
{
    return QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

QString TqxConnectionBase::WideStrToSQL(const QString& value) { return StrToSQL(value); }
QString TqxConnectionBase::DateTimeToFilterSQL(TDateTime value) { return DateTimeToSQL(value); }
QString TqxConnectionBase::GetTopClause() { return QStringLiteral("TOP"); }

QString TqxConnectionBase::EmptySelectSQL(const QString& tableName, const QString& columns)
{
    return QStringLiteral("SELECT %1 0 %2 FROM %3").arg(GetTopClause(), columns, tableName);
}

QString TqxConnectionBase::GetWildcardOfZeroOrMoreCharacters() { return QStringLiteral("%"); }
QString TqxConnectionBase::GetWildcardOfOneCharacter() { return QStringLiteral("_"); }
QString TqxConnectionBase::GetEscapeCharacter() { return QStringLiteral("\\"); }
QString TqxConnectionBase::GetFilterOfIsNull() { return QStringLiteral("IS NULL"); }

QString TqxConnectionBase::StrToLikeCondition(const QString& value, TConditionPosition position)
{
    const QString many = GetWildcardOfZeroOrMoreCharacters(), one = GetWildcardOfOneCharacter();
    QString result;
    result.reserve(value.size() * 2);
    switch (position) {
    case cpFilterOfDataSet:
        for (const QChar c : value) {
            result += c;
            if (c == many[0] || c == one[0])
                result += c;
        }
        return result;
    case cpSQLOfDB: {
        // The escape character itself is escaped too, or a "\" in the user's text would swallow what follows.
        const QString escape = GetEscapeCharacter();
        for (const QChar c : value) {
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
    FDataHolders.clear();
}

void TqxConnectionBase::Open(const QString& dataSource, const QString& userName, const QString& password, bool exclusive)
{
    ClearDataHolders();
    DoOpen(dataSource, userName, password, exclusive);
}

void TqxConnectionBase::Close()
{
    ClearDataHolders();
    DoClose();
}

IDataSetSourcePtr TqxConnectionBase::ExecuteQuery(const QString& sql, TqxDataSetType dataSetType)
{
    switch (dataSetType) {
    case dstReader:
        return ExecuteReader(sql);
    case dstOffline:
        return ExecuteOffline(sql);
    case dstOnline:
        return ExecuteOnline(sql);
    }
    throw EqxDBException(QStringLiteral("Unknown data-set kind"));
}

int TqxConnectionBase::ExecuteNonQueryInTrans(const QString& sql)
{
    BeginTrans();
    try {
        const int rows = ExecuteNonQuery(sql);
        CommitTrans();
        return rows;
    } catch (...) {
        RollbackTrans();
        throw;
    }
}

QString TqxConnectionBase::DelimitedIdentifier(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QStringList TqxConnectionBase::SplitStatements(const QString& sql)
{
    QStringList statements;
    QString terminator = QStringLiteral(";");
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    QString current;
    auto flush = [&]() {
        const QString statement = current.trimmed();
        current.clear();
        if (statement.isEmpty())
            return;
        // "SET TERM" changes the separator for the statements that follow (procedure and trigger bodies).
        const QRegularExpressionMatch m = setTerm.match(statement);
        if (m.hasMatch())
            terminator = m.captured(1);
        else
            statements << statement;
    };
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype end = sql.indexOf(c, i + 1);
            if (end < 0)
                end = sql.size() - 1;
            current += sql.mid(i, end - i + 1);
            i = end;
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('-')) {
            qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            if (end < 0)
                end = sql.size() - 1;
            current += sql.mid(i, end - i + 1);
            i = end;
        } else if (c == QLatin1Char('/') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('*')) {
            qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? sql.size() - 1 : end + 1;
            current += sql.mid(i, end - i + 1);
            i = end;
        } else if (sql.mid(i, terminator.size()) == terminator) {
            flush();
            i += terminator.size() - 1;
        } else {
            current += c;
        }
    }
    flush();
    return statements;
}

void TqxConnectionBase::ExecuteMultiQuery(const QString& sql)
{
    for (const QString& statement : SplitStatements(sql))
        ExecuteNonQuery(statement);
}

TqxDataSet& TqxConnectionBase::Template(const QString& tableName)
{
    const QString key = tableName.toUpper();
    auto it = FDataHolders.find(key);
    if (it == FDataHolders.end()) {
        std::shared_ptr<TqxDataSet> made = CreateTableDataSet(tableName, false);
        it = FDataHolders.insert(key, std::move(made));
    }
    return *it.value();
}

IDataSetSourcePtr TqxConnectionBase::CreateDataHolder(const QString& tableName, bool online)
{
    if (online || !CanCloneTableDataSet())
        return TDataSetSource::Make(CreateTableDataSet(tableName, online));
    std::unique_ptr<TqxDataSet> clone = CloneDataSet(Template(tableName));
    if (!clone)
        return TDataSetSource::Make(CreateTableDataSet(tableName, false));
    return TDataSetSource::Make(std::move(clone));
}

QString TqxConnectionBase::GetTableColumns(const QString& tableName, TGetTableColumnsKind kind)
{
    TqxDataSet& ds = Template(tableName);
    QStringList names;
    for (const auto& field : ds.Fields()) {
        const TFieldType t = field->DataType();
        bool keep = true;
        switch (kind) {
        case gtckAll:
            break;
        case gtckAllExcludeBlob:
            keep = t != ftBlob;
            break;
        case gtckAllTextColumns:
            keep = t == ftString || t == ftFixedChar || t == ftMemo;
            break;
        case gtckAllTextColumnsExcludeMemo:
            keep = t == ftString || t == ftFixedChar;
            break;
        }
        if (keep)
            names << field->FieldName();
    }
    return names.join(QLatin1Char(','));
}

bool TqxConnectionBase::TableFieldExists(const QString& tableName, const QString& fieldName)
{
    std::unique_ptr<TqxDataSet> ds = CreateTableDataSet(tableName, true);
    return ds->FindField(fieldName) != nullptr;
}

QString TqxConnectionBase::VarToSQL(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return IntToSQL(value.toInt());
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Int64ToSQL(value.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return FloatToSQL(value.toDouble());
    case QMetaType::Bool:
        return BoolToSQL(value.toBool());
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return DateTimeToSQL(VarToDateTime(value));
    case QMetaType::QString:
    case QMetaType::QChar:
        return WideStrToSQL(value.toString());
    case QMetaType::QByteArray:
        return StrToSQL(QString::fromUtf8(value.toByteArray()));
    default:
        return {};
    }
}

QString TqxConnectionBase::IDToSQL(int id)
{
    return TqxUtils::IsInvalidID(id) ? QStringLiteral("NULL") : IntToSQL(id);
}

QStringList TqxConnectionBase::KeyListChunks(const QList<int>& keys)
{
    QStringList chunks;
    for (qsizetype start = 0; start < keys.size(); start += MaxInListCount) {
        QStringList part;
        for (qsizetype i = start; i < std::min<qsizetype>(keys.size(), start + MaxInListCount); ++i)
            part << QString::number(keys[i]);
        chunks << part.join(QLatin1Char(','));
    }
    return chunks;
}

namespace {
QString FillKeys(const QString& pattern, const QString& keys)
{
    const qsizetype at = pattern.indexOf(QLatin1String("%s"));
    if (at < 0)
        throw EqxDBException(QStringLiteral("The statement has no place for its key list"));
    return pattern.left(at) + keys + pattern.mid(at + 2);
}
}  // namespace

IDataSetSourcePtr TqxConnectionBase::ExecuteQueryForKeys(const QString& sqlPattern, const QList<int>& keys,
                                                         TqxDataSetType dataSetType, const QString& emptySql)
{
    if (keys.isEmpty())
        return ExecuteQuery(emptySql, dataSetType);
    const QStringList chunks = KeyListChunks(keys);
    if (chunks.size() == 1)
        return ExecuteQuery(FillKeys(sqlPattern, chunks.front()), dataSetType);
    // Rows of several statements in one data set: a reader cannot hold them, so it becomes a read-only cached set.
    const TqxDataSetType kind = dataSetType == dstReader ? dstOffline : dataSetType;
    IDataSetSourcePtr all = ExecuteQuery(FillKeys(sqlPattern, chunks.front()), kind);
    for (qsizetype i = 1; i < chunks.size(); ++i) {
        IDataSetSourcePtr more = ExecuteQuery(FillKeys(sqlPattern, chunks[i]), kind);
        all->DataSet().AppendRows(more->DataSet());
    }
    if (dataSetType == dstReader)
        all->DataSet().SetReadOnly(true);
    all->DataSet().First();
    return all;
}

int TqxConnectionBase::ExecuteNonQueryForKeys(const QString& sqlPattern, const QList<int>& keys)
{
    int rows = 0;
    for (const QString& chunk : KeyListChunks(keys))
        rows += ExecuteNonQuery(FillKeys(sqlPattern, chunk));
    return rows;
}
