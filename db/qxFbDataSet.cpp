#include "qxFbDataSet.h"

#include "qxFieldValue.h"

#include <QRegularExpression>

namespace {

// Prepared writes kept per data set; a record list writes with a handful of statement shapes.
constexpr size_t MaxWriters = 8;

QString QuoteIdentifier(const QString& AName)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    if (plain.match(AName).hasMatch())
        return AName;
    return QLatin1Char('"') + QString(AName).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

bool SameStructure(const TqxFields& AFields, const std::vector<TFbColumn>& AColumns)
{
    if (AFields.Count() != int(AColumns.size()))
        return false;
    for (int i = 0; i < AFields.Count(); ++i)
        if (AFields[i].FieldName() != AColumns[size_t(i)].Name || AFields[i].DataType() != AColumns[size_t(i)].DataType)
            return false;
    return true;
}

}  // namespace

TFbDataSet::TFbDataSet(TFbDatabase& ADatabase, TFbTransaction& ATransaction, TFbTransaction& AUpdateTransaction)
    : FDatabase(ADatabase), FTransaction(&ATransaction), FUpdateTransaction(&AUpdateTransaction)
{
    SetKeyFields(QStringLiteral("C_ID"));
}

TFbDataSet::~TFbDataSet()
{
    DetachFromTransaction();
}

void TFbDataSet::SetTransaction(TFbTransaction& ATransaction)
{
    if (&ATransaction == FTransaction)
        return;
    // Rows still waiting in the cursor are read first: they belong to the old transaction.
    if (FClientOf)
        TransactionEnding();
    FTransaction = &ATransaction;
}

void TFbDataSet::DetachFromTransaction()
{
    if (FClientOf) {
        FClientOf->RemoveClient(this);
        FClientOf = nullptr;
    }
}

void TFbDataSet::TransactionEnding()
{
    FetchAll();
    if (FStatement)
        FStatement->CloseCursor();
    DetachFromTransaction();
}

void TFbDataSet::DoOpenCursor()
{
    if (!FTransaction->Active()) {
        if (!FTransaction->ReadOnly())
            throw EDatabaseError(QStringLiteral("Transaction is not active"));
        FTransaction->Start();
    }
    if (!FStatement || FStatement->SQL() != FSelectSQL || &FStatement->Transaction() != FTransaction) {
        FStatement = std::make_unique<TFbStatement>(FDatabase, *FTransaction);
        FStatement->Prepare(FSelectSQL);
    }
    if (!FStatement->IsSelect())
        throw EDatabaseError(QStringLiteral("The statement of a dataset must be a SELECT"));
    const std::vector<TFbColumn>& columns = FStatement->Columns();
    // The fields survive a reopen with the same columns, so handlers bound to them stay bound.
    if (!SameStructure(Fields(), columns)) {
        ClearFields();
        for (const TFbColumn& c : columns) {
            TqxField& f = AddField(c.Name, c.DataType, c.Size);
            f.SetRequired(!c.Nullable);
        }
    }
    FColumnNames.assign(columns.size(), QString());
    if (!FUpdateTableName.isEmpty())
        for (size_t i = 0; i < columns.size(); ++i)
            if (!columns[i].FieldName.isEmpty() && columns[i].RelationName.compare(FUpdateTableName, Qt::CaseInsensitive) == 0)
                FColumnNames[i] = columns[i].FieldName;
    FStatement->Execute();
    FClientOf = FTransaction;
    FClientOf->AddClient(this);
}

bool TFbDataSet::FetchRow(std::vector<QVariant>& AValues)
{
    if (!FStatement || !FStatement->CursorOpen())
        return false;
    if (!FStatement->Fetch()) {
        DetachFromTransaction();
        return false;
    }
    FStatement->ReadRow(AValues);
    return true;
}

void TFbDataSet::DoCloseCursor()
{
    if (FStatement)
        FStatement->CloseCursor();
    DetachFromTransaction();
}

TFbStatement& TFbDataSet::Writer(const QString& ASql)
{
    for (auto it = FWriters.begin(); it != FWriters.end(); ++it)
        if (it->first == ASql) {
            if (&it->second->Transaction() != FUpdateTransaction)
                it->second->SetTransaction(*FUpdateTransaction);
            return *it->second;
        }
    if (FWriters.size() >= MaxWriters)
        FWriters.erase(FWriters.begin());
    auto statement = std::make_unique<TFbStatement>(FDatabase, *FUpdateTransaction);
    statement->Prepare(ASql);
    FWriters.emplace_back(ASql, std::move(statement));
    return *FWriters.back().second;
}

void TFbDataSet::WriteRow(const std::vector<QVariant>& AOldValues, const std::vector<QVariant>& ANewValues)
{
    if (FUpdateTableName.isEmpty())
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    if (!FUpdateTransaction->Active())
        throw EDatabaseError(QStringLiteral("Transaction is not active"));
    const QString table = QuoteIdentifier(FUpdateTableName.toUpper());
    QString sql;
    QVariantList params;
    auto keyCondition = [&]() {
        QStringList terms;
        for (const QString& key : KeyFields().split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) {
            TqxField& f = FieldByName(key.trimmed());
            const QString column = FColumnNames[size_t(f.Index())].isEmpty() ? f.FieldName() : FColumnNames[size_t(f.Index())];
            const QVariant& value = AOldValues[size_t(f.Index())];
            if (value.isNull()) {
                terms << QuoteIdentifier(column) + QStringLiteral(" IS NULL");
            } else {
                terms << QuoteIdentifier(column) + QStringLiteral(" = ?");
                params << value;
            }
        }
        if (terms.isEmpty())
            throw EDatabaseError(QStringLiteral("No key fields to find the row of table %1").arg(FUpdateTableName));
        return terms.join(QStringLiteral(" AND "));
    };
    if (AOldValues.empty()) {
        QStringList columns, marks;
        for (size_t i = 0; i < FColumnNames.size(); ++i)
            if (!FColumnNames[i].isEmpty() && !ANewValues[i].isNull()) {
                columns << QuoteIdentifier(FColumnNames[i]);
                marks << QStringLiteral("?");
                params << ANewValues[i];
            }
        sql = columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    } else if (ANewValues.empty()) {
        sql = QStringLiteral("DELETE FROM %1 WHERE ").arg(table);
        sql += keyCondition();
    } else {
        QStringList sets;
        for (size_t i = 0; i < FColumnNames.size(); ++i)
            if (!FColumnNames[i].isEmpty() && !SameFieldValue(AOldValues[i], ANewValues[i])) {
                sets << QuoteIdentifier(FColumnNames[i]) + QStringLiteral(" = ?");
                params << ANewValues[i];
            }
        if (sets.isEmpty())
            return;
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE ").arg(table, sets.join(QLatin1Char(',')));
        sql += keyCondition();
    }
    TFbStatement& statement = Writer(sql);
    for (int i = 0; i < statement.ParamCount(); ++i)
        statement.SetParam(i, i < params.size() ? params[i] : QVariant());
    statement.Execute();
}
