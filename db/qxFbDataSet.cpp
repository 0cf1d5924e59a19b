#include "qxFbDataSet.h"

#include "qxFieldValue.h"

namespace {

// A name as the writes put it: plain upper-case names as they are, others in double quotes.
QString QuoteIdentifier(const QString& AName)
{
    auto plain = [](QChar AC, bool AFirst) {
        const char16_t c = AC.unicode();
        return (c >= 'A' && c <= 'Z') || (!AFirst && ((c >= '0' && c <= '9') || c == '_' || c == '$'));
    };
    bool quote = AName.isEmpty();
    for (qsizetype i = 0; i < AName.size() && !quote; ++i)
        quote = !plain(AName[i], i == 0);
    if (!quote)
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
    FStatement.Reset();
}

void TFbDataSet::SetSelectSQL(const QString& ASql)
{
    if (ASql != FSelectSQL)
        FKnownColumns.clear();
    FSelectSQL = ASql;
}

void TFbDataSet::SetColumns(const std::vector<TFbColumn>& AColumns)
{
    FColumns = AColumns;
    // The fields survive a reopen with the same columns, so handlers bound to them stay bound.
    if (!SameStructure(Fields(), AColumns)) {
        ClearFields();
        for (const TFbColumn& c : AColumns) {
            TqxField& f = AddField(c.Name, c.DataType, c.Size);
            f.SetRequired(!c.Nullable);
        }
    }
    FColumnNames.assign(AColumns.size(), QString());
    if (!FUpdateTableName.isEmpty())
        for (size_t i = 0; i < AColumns.size(); ++i)
            if (!AColumns[i].FieldName.isEmpty() &&
                AColumns[i].RelationName.compare(FUpdateTableName, Qt::CaseInsensitive) == 0)
                FColumnNames[i] = QuoteIdentifier(AColumns[i].FieldName);
}

std::unique_ptr<TFbDataSet> TFbDataSet::EmptyCopy(TFbTransaction& ATransaction, bool ACachedUpdates) const
{
    auto copy = std::make_unique<TFbDataSet>(FDatabase, ATransaction, *FUpdateTransaction);
    copy->FSelectSQL = FSelectSQL;
    copy->FUpdateTableName = FUpdateTableName;
    copy->SetKeyFields(KeyFields());
    copy->SetReadOnly(ReadOnly());
    copy->SetCachedUpdates(ACachedUpdates);
    copy->FKnownColumns = FColumns;
    copy->FColumns = FColumns;
    copy->FColumnNames = FColumnNames;
    for (const auto& field : Fields()) {
        TqxField& f = copy->AddDistinctField(field->FieldName(), field->DataType(), field->Size());
        f.SetRequired(field->Required());
    }
    copy->Open();
    return copy;
}

void TFbDataSet::DoOpenCursor()
{
    if (!FKnownColumns.empty()) {
        // An empty copy's fields and update columns came with it.
        if (!SameStructure(Fields(), FKnownColumns) || FColumnNames.size() != FKnownColumns.size())
            SetColumns(FKnownColumns);
        return;
    }
    if (!FTransaction->Active()) {
        if (!FTransaction->ReadOnly())
            throw EDatabaseError(QStringLiteral("Transaction is not active"));
        FTransaction->Start();
    }
    if (!FStatement || FStatement->SQL() != FSelectSQL)
        FStatement = FDatabase.TakeStatement(FSelectSQL, *FTransaction);
    else
        FStatement->SetTransaction(*FTransaction);
    if (!FStatement->IsSelect())
        throw EDatabaseError(QStringLiteral("The statement of a dataset must be a SELECT"));
    SetColumns(FStatement->Columns());
    // A cached statement keeps the values of its last run: every parameter is set.
    for (int i = 0; i < FStatement->ParamCount(); ++i)
        FStatement->SetParam(i, i < FParams.size() ? FParams[i] : QVariant());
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
        FStatement.Reset();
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
    FStatement.Reset();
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
        for (QStringView key : QStringView(KeyFields()).tokenize(u';')) {
            for (QStringView name : key.tokenize(u',')) {
                if (name.isEmpty())
                    continue;
                TqxField& f = FieldByName(name.trimmed().toString());
                const QString& column = FColumnNames[size_t(f.Index())];
                const QVariant& value = AOldValues[size_t(f.Index())];
                const QString target = column.isEmpty() ? QuoteIdentifier(f.FieldName()) : column;
                if (value.isNull()) {
                    terms << target + QStringLiteral(" IS NULL");
                } else {
                    terms << target + QStringLiteral(" = ?");
                    params << value;
                }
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
                columns << FColumnNames[i];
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
                sets << FColumnNames[i] + QStringLiteral(" = ?");
                params << ANewValues[i];
            }
        if (sets.isEmpty())
            return;
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE ").arg(table, sets.join(QLatin1Char(',')));
        sql += keyCondition();
    }
    // The writes of a table take a handful of shapes: their statements stay prepared in the attachment's cache.
    const TFbStatementLease statement = FDatabase.TakeStatement(sql, *FUpdateTransaction);
    for (int i = 0; i < statement->ParamCount(); ++i)
        statement->SetParam(i, i < params.size() ? params[i] : QVariant());
    statement->Execute();
}
