/*
 * Reads the rows of a SELECT through a leased Firebird statement and turns changed rows into
 * INSERT, UPDATE and DELETE statements. Opening takes the lease, sets up the fields, runs the
 * query and registers the dataset with its transaction, so the remaining rows can be read before
 * that transaction ends. Writes run in a separate update transaction, and their SQL texts are kept
 * by the shape of the write. Empty copies share the column lists and write texts of the dataset
 * they came from and open without a query.
 */
#include "qxFbDataSet.h"

#include "qxFieldValue.h"

#include <QVarLengthArray>

namespace {

// A name as the writes put it: plain upper-case names as they are, others in double quotes.
QString QuoteIdentifier(const QString& AName)
{
    // Firebird folds unquoted names to upper case, so a name with lower-case letters is found only
    // in quotes. ORDER_1 passes as it is, while Order_1 and 1ORDER are quoted.
    auto plain = [](QChar AC, bool AFirst) {
        const char16_t c = AC.unicode();
        return (c >= 'A' && c <= 'Z') || (!AFirst && ((c >= '0' && c <= '9') || c == '_' || c == '$'));
    };
    bool quote = AName.isEmpty();
    for (qsizetype i = 0; i < AName.size() && !quote; ++i)
        quote = !plain(AName[i], i == 0);
    if (!quote)
        return AName;
    // A quote inside the name is doubled, so A"B becomes "A""B".
    return QLatin1Char('"') + QString(AName).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Names and types are compared by position: the same columns in another order count as a different
// structure.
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

// SQL texts by the shape that Write puts together. Shapes mark columns by position, so they hold
// only for the column list they were built with.
struct TFbDataSet::TWriteTexts {
    QHash<QByteArray, TFbStatementText> Texts;
    // The key fields as last parsed, and their field indexes.
    QString KeyFields;
    std::vector<int> KeyIndexes;
};

TFbDataSet::TFbDataSet(TFbDatabase& ADatabase, TFbTransaction& ATransaction, TFbTransaction& AUpdateTransaction)
    : FDatabase(ADatabase), FTransaction(&ATransaction), FUpdateTransaction(&AUpdateTransaction)
{
    SetKeyFields(QStringLiteral("C_ID"));
}

// The registration must go, or the transaction would call a destroyed dataset when it ends. Rows
// still unread are not fetched here.
TFbDataSet::~TFbDataSet() { DetachFromTransaction(); }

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
    // If FetchAll got to the last row, FetchRow has already detached the dataset and given the
    // statement back, hence the null check.
    if (FStatement)
        FStatement->CloseCursor();
    DetachFromTransaction();
    FStatement.Reset();
}

void TFbDataSet::SetSelectSQL(const QString& ASql)
{
    // Known columns make the dataset open empty without a query. A new text drops them so that the
    // next open runs it; setting the same text again keeps them.
    if (ASql != FSelectSQL)
        FKnownColumns.reset();
    FSelectSQL = ASql;
}

const std::vector<TFbColumn>& TFbDataSet::Columns() const
{
    static const std::vector<TFbColumn> none;
    return FColumns ? *FColumns : none;
}

const std::vector<QString>& TFbDataSet::ColumnNames() const
{
    static const std::vector<QString> none;
    return FColumnNames ? *FColumnNames : none;
}

// AColumns must not be null, as it is read at once. Keeping the shared pointer lets
// RenewAsEmptyCopy recognise the same column list by its address.
void TFbDataSet::SetColumns(TColumns AColumns)
{
    FColumns = std::move(AColumns);
    const std::vector<TFbColumn>& columns = *FColumns;
    // The fields survive a reopen with the same columns, so handlers bound to them stay bound.
    if (!SameStructure(Fields(), columns)) {
        ClearFields();
        for (const TFbColumn& c : columns) {
            TqxField& f = AddField(c.Name, c.DataType, c.Size);
            f.SetRequired(!c.Nullable);
        }
    }
    // One name per column, left empty for an expression or a column of another table. Write skips
    // the empty ones, so in a join only the update table's columns are written.
    auto names = std::make_shared<std::vector<QString>>(columns.size());
    // A new object instead of a cleared one: empty copies may still be using the old texts with
    // the old columns.
    FWriteTexts = std::make_shared<TWriteTexts>();
    FColumnsEpoch = FDatabase.StatementEpoch();
    if (!FUpdateTableName.isEmpty())
        for (size_t i = 0; i < columns.size(); ++i)
            if (!columns[i].FieldName.isEmpty() &&
                columns[i].RelationName.compare(FUpdateTableName, Qt::CaseInsensitive) == 0)
                (*names)[i] = QuoteIdentifier(columns[i].FieldName);
    FColumnNames = std::move(names);
}

std::unique_ptr<TFbDataSet> TFbDataSet::EmptyCopy(TFbTransaction& ATransaction, bool ACachedUpdates) const
{
    auto copy = std::make_unique<TFbDataSet>(FDatabase, ATransaction, *FUpdateTransaction);
    copy->FSelectSQL = FSelectSQL;
    copy->FUpdateTableName = FUpdateTableName;
    copy->SetKeyFields(KeyFields());
    copy->SetReadOnly(ReadOnly());
    copy->SetCachedUpdates(ACachedUpdates);
    // This makes the copy open without running the SELECT. It needs a source that has been opened;
    // otherwise the columns are null and the open goes the normal way.
    copy->FKnownColumns = FColumns;
    copy->FColumns = FColumns;
    copy->FColumnNames = FColumnNames;
    copy->FWriteTexts = FWriteTexts;
    copy->FColumnsEpoch = FColumnsEpoch;
    copy->Fields().Reserve(Fields().Count());
    for (const auto& field : Fields()) {
        TqxField& f = copy->AddDistinctField(field->FieldName(), field->DataType(), field->Size());
        f.SetRequired(field->Required());
    }
    copy->Fields().ShareIndexOf(Fields());
    copy->Open();
    return copy;
}

bool TFbDataSet::RenewAsEmptyCopy(const TFbDataSet& ATemplate, TFbTransaction& ATransaction, bool ACachedUpdates)
{
    // The shared lists are compared by address, so a template whose columns were set anew no
    // longer matches, even if they are equal. A dataset with a cursor or parameters is refused as
    // well. On false nothing has been changed.
    if (&FDatabase != &ATemplate.FDatabase || FUpdateTransaction != ATemplate.FUpdateTransaction || FClientOf ||
        FStatement || !FParams.isEmpty() || !FKnownColumns || FKnownColumns != ATemplate.FColumns ||
        FColumns != ATemplate.FColumns || FColumnNames != ATemplate.FColumnNames ||
        FWriteTexts != ATemplate.FWriteTexts || FColumnsEpoch != ATemplate.FColumnsEpoch ||
        FUpdateTableName != ATemplate.FUpdateTableName || FSelectSQL != ATemplate.FSelectSQL || !ShapedLike(ATemplate))
        return false;
    FTransaction = &ATransaction;
    ReopenEmpty(ACachedUpdates);
    return true;
}

void TFbDataSet::DoOpenCursor()
{
    // No statement is taken on this path, so FetchRow reports the end at once and no transaction
    // is needed.
    if (FKnownColumns && !FKnownColumns->empty()) {
        // An empty copy's fields and update columns came with it.
        if (!SameStructure(Fields(), *FKnownColumns) || ColumnNames().size() != FKnownColumns->size())
            SetColumns(FKnownColumns);
        return;
    }
    // A read-only transaction is started on demand; one that can write must have been started by
    // the caller.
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
    // The columns are copied, since they must outlive the lease, which ends with the last row.
    // Parameters without a value are set to NULL: with three parameters and two values, the third
    // is NULL.
    SetColumns(std::make_shared<const std::vector<TFbColumn>>(FStatement->Columns()));
    // A cached statement keeps the values of its last run: every parameter is set.
    for (int i = 0; i < FStatement->ParamCount(); ++i)
        FStatement->SetParam(i, i < FParams.size() ? FParams[i] : QVariant());
    FStatement->Execute();
    // Registered only after Execute has succeeded, so a failed open leaves no client behind in the
    // transaction.
    FClientOf = FTransaction;
    FClientOf->AddClient(this);
}

bool TFbDataSet::FetchRow(std::vector<QVariant>& AValues)
{
    if (!FStatement || !FStatement->CursorOpen())
        return false;
    // The statement goes back to the cache as soon as the rows end, without waiting for the
    // dataset to close.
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
    // Unlike TransactionEnding, this drops the unread rows. The cursor is closed before the
    // statement goes back for others to use.
    if (FStatement)
        FStatement->CloseCursor();
    DetachFromTransaction();
    FStatement.Reset();
}

const std::vector<int>& TFbDataSet::KeyIndexes()
{
    TWriteTexts& texts = *FWriteTexts;
    // Parsed again only when the key fields' text has changed. Both separators work, so "A;B" and
    // "A, B" give the same two indexes.
    if (texts.KeyFields == KeyFields() && !texts.KeyIndexes.empty())
        return texts.KeyIndexes;
    std::vector<int> indexes;
    for (QStringView key : QStringView(KeyFields()).tokenize(u';'))
        for (QStringView name : key.tokenize(u','))
            if (!name.isEmpty())
                indexes.push_back(FieldByName(name.trimmed().toString()).Index());
    if (indexes.empty())
        throw EDatabaseError(QStringLiteral("No key fields to find the row of table %1").arg(FUpdateTableName));
    // Stored only after the whole list was resolved, so an unknown field name leaves the earlier
    // indexes in place.
    texts.KeyFields = KeyFields();
    texts.KeyIndexes = std::move(indexes);
    return texts.KeyIndexes;
}

void TFbDataSet::WriteRow(const std::vector<QVariant>& AOldValues, std::vector<QVariant>& ANewValues)
{
    Write(AOldValues, ANewValues, false);
}

qint64 TFbDataSet::WriteRowNow(const std::vector<QVariant>& AOldValues, std::vector<QVariant>& ANewValues)
{
    // Only what the columns read with the rows still describe: a structure change or reconnect since clears the
    // statement cache.
    if (FUpdateTableName.isEmpty() || FColumnsEpoch != FDatabase.StatementEpoch())
        return -1;
    // A result of -1 from here means that no column to be written had changed and no statement
    // ran.
    return Write(AOldValues, ANewValues, true);
}

// Empty old values mean an insert, empty new values a delete. Parameters are collected in the
// order of the question marks in the SQL: written columns by index, then the key values. With
// columns A, B, C, key A and only B changed, the text is UPDATE T SET B = ? WHERE A = ?, with B's
// new value and A's old one.
qint64 TFbDataSet::Write(const std::vector<QVariant>& AOldValues, std::vector<QVariant>& ANewValues, bool ACountRows)
{
    if (FUpdateTableName.isEmpty())
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    if (!FUpdateTransaction->Active())
        throw EDatabaseError(QStringLiteral("Transaction is not active"));
    if (!FWriteTexts)
        FWriteTexts = std::make_shared<TWriteTexts>();
    const std::vector<QString>& columnNames = ColumnNames();
    const bool insert = AOldValues.empty();
    const bool remove = ANewValues.empty();
    // The write's shape: its kind, a mark per column (written as a parameter, computed by the database, left
    // out), each key column (NULL or a parameter), then the expressions computed. Its text is built once; the shape
    // is put together on the stack and looked up without a copy.
    QVarLengthArray<char, 256> shape;
    shape.append(insert ? 'I' : remove ? 'D' : 'U');
    QVariantList params;
    params.reserve(qsizetype(columnNames.size()) + 2);
    std::vector<size_t> computed;
    bool anySet = false;
    for (size_t i = 0; i < columnNames.size(); ++i) {
        char mark = '-';
        if (columnNames[i].isEmpty() || remove) {
        } else if (insert) {
            // A null without an insert expression is left out of the INSERT, so the column's
            // default in the database applies.
            if (!ANewValues[i].isNull()) {
                mark = 'p';
                params << ANewValues[i];
            } else if (!Fields()[int(i)].InsertExpression().isEmpty()) {
                mark = 'e';
                computed.push_back(i);
            }
        } else if (!SameFieldValue(AOldValues[i], ANewValues[i])) {
            mark = 'p';
            params << ANewValues[i];
            anySet = true;
        }
        shape.append(mark);
    }
    // An insert without values still goes on, as it stores a row of defaults.
    if (!insert && !remove && !anySet)
        return -1;
    const std::vector<int>* keys = nullptr;
    if (!insert) {
        keys = &KeyIndexes();
        for (int k : *keys) {
            // The old value finds the row as it is stored, even when the write changes the key
            // itself.
            const QVariant& value = AOldValues[size_t(k)];
            // NULL needs its own mark: "= NULL" matches no row, so the text says IS NULL and takes
            // no parameter.
            shape.append(value.isNull() ? 'n' : 'k');
            // The index takes two bytes, low one first: 300 gives 0x2C, 0x01.
            shape.append(char(k & 0xFF));
            shape.append(char(k >> 8));
            if (!value.isNull())
                params << value;
        }
    }
    // The expressions become part of the SQL, so they belong to the shape: changing a field's
    // expression leads to a new text. The two zero bytes mark where each one ends.
    for (size_t i : computed) {
        const QString& expression = Fields()[int(i)].InsertExpression();
        shape.append(reinterpret_cast<const char*>(expression.utf16()), expression.size() * 2);
        shape.append('\0');
        shape.append('\0');
    }
    auto text = FWriteTexts->Texts.constFind(QByteArray::fromRawData(shape.constData(), shape.size()));
    if (text == FWriteTexts->Texts.cend()) {
        const QString table = QuoteIdentifier(FUpdateTableName.toUpper());
        auto keyCondition = [&]() {
            QStringList terms;
            for (int k : *keys) {
                const QString& column = columnNames[size_t(k)];
                // A key column that is not written to the update table has no column name here, so
                // its field name is used.
                const QString target = column.isEmpty() ? QuoteIdentifier(Fields()[k].FieldName()) : column;
                terms << target +
                             (AOldValues[size_t(k)].isNull() ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?"));
            }
            return terms.join(QStringLiteral(" AND "));
        };
        QString sql;
        if (insert) {
            QStringList columns, values, returning;
            for (size_t i = 0; i < columnNames.size(); ++i) {
                // The marks start after the kind letter, so column 0 has its mark at index 1.
                const char mark = shape[qsizetype(i) + 1];
                if (mark == '-')
                    continue;
                columns << columnNames[i];
                values << (mark == 'p' ? QStringLiteral("?") : Fields()[int(i)].InsertExpression());
                // RETURNING lists the columns in the same order as computed, which lets the values
                // be read back by position below.
                if (mark == 'e')
                    returning << columnNames[i];
            }
            sql = columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                    : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(table, columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
            if (!returning.isEmpty())
                sql += QStringLiteral(" RETURNING ") + returning.join(QLatin1Char(','));
        } else if (remove) {
            sql = QStringLiteral("DELETE FROM %1 WHERE ").arg(table) + keyCondition();
        } else {
            QStringList sets;
            for (size_t i = 0; i < columnNames.size(); ++i)
                if (shape[qsizetype(i) + 1] == 'p')
                    sets << columnNames[i] + QStringLiteral(" = ?");
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE ").arg(table, sets.join(QLatin1Char(','))) + keyCondition();
        }
        // The key is a deep copy, because the shape's buffer ends with this call.
        text = FWriteTexts->Texts.insert(QByteArray(shape.constData(), shape.size()), TFbStatementText(sql));
    }
    // The statements stay prepared in the attachment's cache.
    const TFbStatementLease statement = FDatabase.TakeStatement(*text, *FUpdateTransaction);
    for (int i = 0; i < statement->ParamCount(); ++i)
        statement->SetParam(i, i < params.size() ? params[i] : QVariant());
    statement->Execute();
    // The values the database computed go into the caller's row, converted to the field's type, so
    // the row matches what was stored.
    for (size_t k = 0; k < computed.size(); ++k)
        ANewValues[computed[k]] = ConvertFieldValue(Fields()[int(computed[k])].DataType(), statement->Value(int(k)));
    // An insert that did not fail stored its one row.
    if (!ACountRows)
        return -1;
    return insert ? 1 : statement->RowsAffected();
}
