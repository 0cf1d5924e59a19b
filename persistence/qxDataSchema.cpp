/*
 * Validates a record against the table definitions of the registered schema and throws at the
 * first broken rule. Check looks up the record's table, tests column by column, and asks the
 * record finder about unique combinations only after every column has passed. The exceptions build
 * their message from the definition that failed and carry a table and a column name. The prefix
 * functions near the end add or strip the schema's two name prefixes and return a name unchanged
 * when it already has the wanted form.
 */
#include "qxDataSchema.h"

#include "qxAnsi.h"
#include "qxFormat.h"
#include "qxPluggableSole.h"
#include "qxRSStore.h"

#include <QStringList>

namespace {

TqxPluggableSole<TqxDataSchema>& SchemaSole()
{
    // Never destroyed: the slot outlives every use, also from the end of the process (qxSoleSlot.h).
    static auto& sole = *new TqxPluggableSole<TqxDataSchema>();
    return sole;
}

// Texts are measured in bytes of the ANSI code page. The data-set layer has no separate wide-text kind: every
// text column holds Unicode, and the schema declares the sizes it checks in ANSI bytes.
bool IsTextType(TFieldType AType) { return AType == ftString || AType == ftFixedChar; }

bool StartsWithIgnoringCase(const QString& AName, const QString& APrefix)
{
    // QString::startsWith answers true for an empty prefix; here an empty prefix counts as no
    // match.
    return !APrefix.isEmpty() && AName.startsWith(APrefix, Qt::CaseInsensitive);
}

QString CannotBeNullMessage(const TqxFieldDef& ADef)
{
    // The column's own text wins over the stored default. Either one is formatted with the display
    // name as its only argument.
    const QString fmt = !ADef.CannotBeNullErrMsg.isEmpty()
                            ? ADef.CannotBeNullErrMsg
                            : TqxRSStore::Sole().Get(QStringLiteral("FieldCannotBeNullFmt"));
    return Format(fmt, {ADef.DisplayName});
}

QString SizeTooLongMessage(const TqxFieldDef& ADef)
{
    const QString fmt = !ADef.SizeTooLongErrMsg.isEmpty()
                            ? ADef.SizeTooLongErrMsg
                            : TqxRSStore::Sole().Get(QStringLiteral("StrFieldSizeTooLongFmt"));
    // A custom text has to take its arguments in this order: display name first, then the size.
    return Format(fmt, {ADef.DisplayName, ADef.Size});
}

QString DupFieldValueMessage(const TqxUniqueDef& ADef)
{
    // The display names arrive as one argument: columns shown as Code and Year give "Code+Year".
    const QString fmt =
        !ADef.ErrMsg().isEmpty() ? ADef.ErrMsg() : TqxRSStore::Sole().Get(QStringLiteral("DupFieldValueFmt"));
    return Format(fmt, {ADef.FieldDisplayNames()});
}

}  // namespace

TqxFieldDef::TqxFieldDef(QString AFieldName, QString ADisplayName, TFieldType ADataType, bool ARequired, int ASize,
                         QString ACannotBeNullErrMsg, QString ASizeTooLongErrMsg)
    : FieldName(std::move(AFieldName)),
      DisplayName(std::move(ADisplayName)),
      DataType(ADataType),
      Required(ARequired),
      Size(ASize),
      CannotBeNullErrMsg(std::move(ACannotBeNullErrMsg)),
      SizeTooLongErrMsg(std::move(ASizeTooLongErrMsg))
{
}

TqxUniqueDef::TqxUniqueDef(QString AFocusedFieldName, QString AErrMsg)
    : FFocusedFieldName(std::move(AFocusedFieldName)), FErrMsg(std::move(AErrMsg))
{
}

// Keeps the bare pointer, so the definition must stay in the table's FieldDefs for as long as this
// object is used. The order of the Add calls decides the order of FieldNames and which column is
// the last one.
void TqxUniqueDef::Add(TqxFieldDef* AFieldDef) { FFields.push_back(AFieldDef); }

TqxFieldDef* TqxUniqueDef::GetField(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EArgumentOutOfRangeException();
    return FFields[std::size_t(AIndex)];
}

QString TqxUniqueDef::FieldNames() const
{
    QStringList names;
    for (const TqxFieldDef* def : FFields)
        names << def->FieldName;
    return names.join(u';');
}

QString TqxUniqueDef::FieldDisplayNames() const
{
    QStringList names;
    for (const TqxFieldDef* def : FFields)
        names << def->DisplayName;
    return names.join(u'+');
}

QString TqxUniqueDef::LastFieldName() const { return FFields.empty() ? QString() : FFields.back()->FieldName; }

QString TqxUniqueDef::FocusedFieldName() const
{
    // With columns A and B and no stored name the focus goes to B; without columns the result is
    // empty.
    return FFocusedFieldName.isEmpty() ? LastFieldName() : FFocusedFieldName;
}

void TqxDataSchema::RegisterSoleFactory(TFactory AFactory) { SchemaSole().Register(std::move(AFactory)); }

TqxDataSchema* TqxDataSchema::Sole(bool ACreate) { return SchemaSole().Get(ACreate); }

void TqxDataSchema::Check(const IRecordGettable& ARecord, IRecordFindable* ARecords) const
{
    const TqxTableDef* table = FTableDefs.Find(ARecord.GetTableName());
    // A table the schema doesn't define passes unchecked.
    if (!table)
        return;
    for (int i = 0; i < table->FieldDefs().Count(); ++i)
        CheckField(ARecord, *table->FieldDefs().GetFieldDef(i));
    if (!ARecords)
        return;
    for (int i = 0; i < table->UniqueDefs().Count(); ++i)
        CheckUnique(ARecord, *ARecords, *table->UniqueDefs().GetUniqueDef(i));
}

void TqxDataSchema::CheckField(const IRecordGettable& ARecord, const TqxFieldDef& ADef) const
{
    QVariant value;
    ARecord.GetFieldValue(ADef.FieldName, value);
    // The key column is exempt from the required test even if its definition says Required. The
    // size test below still applies to it.
    const bool isKey = QString::compare(ADef.FieldName, ARecord.GetKeyFieldName(), Qt::CaseInsensitive) == 0;
    if (ADef.Required && !isKey) {
        // An empty string counts as missing only in a text column. A text of blanks is not empty
        // and passes.
        const bool empty = IsNullValue(value) || (IsTextType(ADef.DataType) && value.toString().isEmpty());
        if (empty)
            throw EqxFieldCannotBeNullException(ARecord.GetTableName(), ADef);
    }
    if (ADef.Size > 0 && IsTextType(ADef.DataType) && !IsNullValue(value)) {
        // Size limits bytes after conversion, not characters: with Size 10, six characters of two
        // bytes each make 12 and are refused, while exactly 10 bytes pass.
        if (TAnsiCodePage::FromUnicode(value.toString()).size() > ADef.Size)
            throw EqxFieldSizeTooLongException(ARecord.GetTableName(), ADef);
    }
}

void TqxDataSchema::CheckUnique(const IRecordGettable& ARecord, IRecordFindable& ARecords,
                                const TqxUniqueDef& ADef) const
{
    if (ADef.Count() == 0)
        return;
    QVariant values;
    // One column is passed as a plain value, several as a list. The list has to follow the order
    // of FieldNames, because the finder gets names and values side by side.
    if (ADef.Count() == 1) {
        ARecord.GetFieldValue(ADef.GetField(0)->FieldName, values);
    } else {
        QVariantList list;
        for (int i = 0; i < ADef.Count(); ++i) {
            QVariant value;
            ARecord.GetFieldValue(ADef.GetField(i)->FieldName, value);
            list << value;
        }
        values = list;
    }
    // The record's own key and object go along, so the finder can tell the record being checked
    // from another one with the same values.
    if (ARecords.RecordExists(ADef.FieldNames(), values, ARecord.GetKey(), ARecord.GetRecordObject()))
        throw EqxDupFieldValueException(ARecord.GetTableName(), ADef);
}

QString TqxDataSchema::GetTableNameExcludePrefix(const QString& AName) const
{
    // Cuts by length, so the case of the prefix doesn't matter, and cuts only once: with prefix
    // "F_", "f_Name" gives "Name" and "F_F_Name" gives "F_Name".
    return StartsWithIgnoringCase(AName, FTableNamePrefix) ? AName.mid(FTableNamePrefix.size()) : AName;
}

QString TqxDataSchema::GetFieldNameExcludePrefix(const QString& AName) const
{
    return StartsWithIgnoringCase(AName, FFieldNamePrefix) ? AName.mid(FFieldNamePrefix.size()) : AName;
}

QString TqxDataSchema::GetTableNameIncludePrefix(const QString& AName) const
{
    // With prefix "T_", "User" becomes "T_User", while "t_User" comes back as it is, in its own
    // case.
    return StartsWithIgnoringCase(AName, FTableNamePrefix) ? AName : FTableNamePrefix + AName;
}

QString TqxDataSchema::GetFieldNameIncludePrefix(const QString& AName) const
{
    return StartsWithIgnoringCase(AName, FFieldNamePrefix) ? AName : FFieldNamePrefix + AName;
}

EqxInvalidFieldValueException::EqxInvalidFieldValueException(const QString& AMsg, QString ATableName,
                                                             QString AFieldName)
    : Exception(AMsg), FTableName(std::move(ATableName)), FFieldName(std::move(AFieldName))
{
}

EqxFieldCannotBeNullException::EqxFieldCannotBeNullException(const QString& ATableName, const TqxFieldDef& AFieldDef)
    : EqxInvalidFieldValueException(CannotBeNullMessage(AFieldDef), ATableName, AFieldDef.FieldName)
{
}

EqxFieldSizeTooLongException::EqxFieldSizeTooLongException(const QString& ATableName, const TqxFieldDef& AFieldDef)
    : EqxInvalidFieldValueException(SizeTooLongMessage(AFieldDef), ATableName, AFieldDef.FieldName)
{
}

// The inherited FieldName is the one column to focus, while UniqueFields holds the whole
// combination.
EqxDupFieldValueException::EqxDupFieldValueException(const QString& ATableName, const TqxUniqueDef& AUniqueDef)
    : EqxInvalidFieldValueException(DupFieldValueMessage(AUniqueDef), ATableName, AUniqueDef.FocusedFieldName()),
      FUniqueFields(AUniqueDef.FieldNames())
{
}
