#include "qxADODB.h"

#include "qxFilterExpr.h"
#include "qxJetReader.h"
#include "qxRSStore.h"

#include <QRegularExpression>
#include <QScopeGuard>

struct TqxADOConnection::TTable {
    QString Name;
    std::vector<TJetColumn> Columns;
    std::vector<std::vector<QVariant>> Rows;
};

struct TqxADOConnection::TQuery {
    QString Sql;
    std::shared_ptr<TTable> Table;
    // Indexes into the table's columns, in the order selected.
    std::vector<int> Columns;
    QString Where;
    // The rows the condition lets through, in stored order.
    std::vector<size_t> Rows;
    QList<TqxSortField> Sort;
};

// The rows of one query, read from the connection's copy of the table; posted rows stay in memory.
class TqxADOConnection::TJetDataSet final : public TqxDataSet {
public:
    TQuery Query;

protected:
    void DoOpenCursor() override
    {
        if (FieldCount() == 0)
            for (int c : Query.Columns) {
                const TJetColumn& column = Query.Table->Columns[size_t(c)];
                AddField(column.Name, column.Type, column.Size);
            }
        FNext = 0;
    }
    bool FetchRow(std::vector<QVariant>& AValues) override
    {
        if (!Query.Table || FNext >= Query.Rows.size())
            return false;
        const std::vector<QVariant>& row = Query.Table->Rows[Query.Rows[FNext++]];
        AValues.clear();
        for (int c : Query.Columns)
            AValues.push_back(row[size_t(c)]);
        return true;
    }

private:
    size_t FNext = 0;
};

namespace {

// A SELECT of one table: columns, table, then an optional WHERE and ORDER BY.
const QRegularExpression SelectPattern(
    QStringLiteral(
        "^\\s*SELECT\\s+(.+?)\\s+FROM\\s+(\\w+)(?:\\s+WHERE\\s+(.+?))?(?:\\s+ORDER\\s+BY\\s+(.+?))?\\s*;?\\s*$"),
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);

QList<TqxSortField> ParseSort(const QString& ASort)
{
    QList<TqxSortField> fields;
    for (const QString& part : TDataSetSortInfo::ExcludeOrderBy(ASort).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        fields << TqxSortField{words.first(),
                               words.size() > 1 && words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0};
    }
    return fields;
}

}  // namespace

TqxADOConnection::TqxADOConnection() = default;
TqxADOConnection::~TqxADOConnection() = default;

void TqxADOConnection::SetReader(std::unique_ptr<IJetReader> AReader)
{
    FTables.clear();
    FReader = std::move(AReader);
}

void TqxADOConnection::DoClose()
{
    FTables.clear();
    FReader.reset();
    FTransDepth = 0;
}

void TqxADOConnection::RaiseOpenError(const QString& ACause, bool AInvalidPassword)
{
    if (AInvalidPassword)
        throw EqxDBInvalidPassword(TqxRSStore::Sole().Get(QStringLiteral("InvalidPassword")));
    QString message = TqxRSStore::Sole().Get(QStringLiteral("InvalidFileFormat"));
    if (!ACause.isEmpty())
        message += QLatin1Char('\n') + ACause;
    throw EqxDBInvalidFileFormat(message);
}

const TqxADOConnection::TTable& TqxADOConnection::Table(const QString& ATableName)
{
    if (!FReader)
        throw EqxDBException(QStringLiteral("The legacy file is not open."));
    std::shared_ptr<TTable>& table = FTables[ATableName.toUpper()];
    if (!table) {
        auto read = std::make_shared<TTable>();
        try {
            read->Columns = FReader->Columns(ATableName);
            read->Name = ATableName;
            FReader->ReadRows(ATableName, [&read](std::vector<QVariant>& ARow) { read->Rows.push_back(ARow); });
        } catch (const EJetReadError& AError) {
            FTables.remove(ATableName.toUpper());
            throw EqxDBException(AError.Message());
        }
        table = std::move(read);
    }
    return *table;
}

TqxADOConnection::TQuery TqxADOConnection::Parse(const QString& ASql, const QVariantList& AParams)
{
    // Parameters become literals of this connection, outside quoted texts only.
    QString sql;
    int param = 0;
    bool quoted = false;
    for (const QChar ch : ASql) {
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        if (ch == QLatin1Char('?') && !quoted && param < AParams.size())
            sql += VarToSQL(AParams[param++]).isEmpty() ? QStringLiteral("NULL") : VarToSQL(AParams[param - 1]);
        else
            sql += ch;
    }
    const QRegularExpressionMatch m = SelectPattern.match(sql);
    if (!m.hasMatch())
        throw EqxDBException(QStringLiteral("The legacy connection reads one table per SELECT: %1").arg(ASql));
    TQuery query;
    query.Sql = ASql;
    Table(m.captured(2));
    query.Table = FTables.value(m.captured(2).toUpper());
    const QString columns = m.captured(1).trimmed();
    if (columns == QLatin1String("*")) {
        for (int i = 0; i < int(query.Table->Columns.size()); ++i)
            query.Columns.push_back(i);
    } else {
        for (const QString& name : columns.split(QLatin1Char(','))) {
            int found = -1;
            for (int i = 0; i < int(query.Table->Columns.size()); ++i)
                if (query.Table->Columns[size_t(i)].Name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                    found = i;
            if (found < 0)
                throw EqxDBException(
                    QStringLiteral("Field '%1' not found in %2").arg(name.trimmed(), query.Table->Name));
            query.Columns.push_back(found);
        }
    }
    query.Sort = ParseSort(m.captured(4));
    SetWhere(query, m.captured(3).trimmed());
    return query;
}

void TqxADOConnection::SetWhere(TQuery& AQuery, const QString& AWhere)
{
    AQuery.Where = AWhere;
    AQuery.Rows.clear();
    const TTable& table = *AQuery.Table;
    if (AWhere.isEmpty()) {
        for (size_t i = 0; i < table.Rows.size(); ++i)
            AQuery.Rows.push_back(i);
        return;
    }
    // The condition may name any column of the table, selected or not: the data-set layer's filter over all of them.
    TqxDataSet columns;
    for (const TJetColumn& column : table.Columns)
        columns.AddField(column.Name, column.Type, column.Size);
    const TqxFilterExpr condition(AWhere, columns.Fields());
    for (size_t i = 0; i < table.Rows.size(); ++i)
        if (condition.Matches(table.Rows[i], foCaseInsensitive))
            AQuery.Rows.push_back(i);
}

void TqxADOConnection::Fill(TJetDataSet& ADataSet, const TQuery& AQuery)
{
    ADataSet.Query = AQuery;
    ConfigDataSet(ADataSet);
    ADataSet.Open();
    if (!AQuery.Sort.isEmpty())
        ADataSet.SortBy(AQuery.Sort);
    ADataSet.First();
    AfterOpenDataSet(ADataSet);
}

IDataSetSourcePtr TqxADOConnection::Execute(const QString& ASql, const QVariantList& AParams, TqxDataSetType AType)
{
    auto dataSet = std::make_unique<TJetDataSet>();
    // Edits of an offline or online data set stay in memory: nothing is written to a legacy file.
    dataSet->SetCachedUpdates(AType != dstReader);
    dataSet->SetReadOnly(AType == dstReader);
    Fill(*dataSet, Parse(ASql, AParams));
    return TDataSetSource::Make(std::move(dataSet));
}

IDataSetSourcePtr TqxADOConnection::ExecuteReader(const QString& ASql, const QVariantList& AParams)
{
    return Execute(ASql, AParams, dstReader);
}

IDataSetSourcePtr TqxADOConnection::ExecuteOffline(const QString& ASql, const QVariantList& AParams)
{
    return Execute(ASql, AParams, dstOffline);
}

IDataSetSourcePtr TqxADOConnection::ExecuteOnline(const QString& ASql, const QVariantList& AParams)
{
    return Execute(ASql, AParams, dstOnline);
}

std::unique_ptr<TqxDataSet> TqxADOConnection::CreateTableDataSet(const QString& ATableName, bool AOnline)
{
    auto dataSet = std::make_unique<TJetDataSet>();
    dataSet->SetCachedUpdates(true);
    TQuery query = Parse(QStringLiteral("SELECT * FROM %1").arg(ATableName), {});
    SetWhere(query, QStringLiteral("1<>1"));
    Fill(*dataSet, query);
    Q_UNUSED(AOnline);
    return dataSet;
}

std::unique_ptr<TqxDataSet> TqxADOConnection::CloneDataSet(TqxDataSet& ADataSet, bool)
{
    auto clone = std::make_unique<TqxDataSet>();
    for (const auto& field : ADataSet.Fields())
        clone->AddField(field->FieldName(), field->DataType(), field->Size());
    clone->SetCachedUpdates(true);
    clone->Open();
    return clone;
}

int TqxADOConnection::ExecuteNonQuery(const QString& ASql)
{
    throw EqxDBException(QStringLiteral("Legacy Access files are read only here: %1").arg(ASql));
}

void TqxADOConnection::ReQuery(IDataSetSource& ADataSetSource, const QString& ASql)
{
    auto* dataSet = dynamic_cast<TJetDataSet*>(&ADataSetSource.DataSet());
    if (!dataSet)
        throw EqxDBException(QStringLiteral("Not a data set of the legacy connection."));
    const TQuery query = Parse(ASql, {});
    dataSet->DisableControls();
    const auto enable = qScopeGuard([dataSet] { dataSet->EnableControls(); });
    dataSet->Close();
    Fill(*dataSet, query);
}

void TqxADOConnection::ReSort(IDataSetSource& ADataSetSource, const QString& ASort, bool AReQuery)
{
    auto* dataSet = dynamic_cast<TJetDataSet*>(&ADataSetSource.DataSet());
    if (AReQuery && dataSet) {
        ReQuery(ADataSetSource, TDataSetSortInfo::ApplyToSQL(dataSet->Query.Sql, ASort));
        return;
    }
    ADataSetSource.DataSet().SortBy(ParseSort(ASort));
}

QString TqxADOConnection::DateTimeToSQL(TDateTime AValue)
{
    return QLatin1Char('#') +
           VarFromDateTime(AValue).toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
           QLatin1Char('#');
}
