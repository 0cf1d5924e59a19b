#include "qxDataSchema.h"

#include "qxAnsi.h"
#include "qxFormat.h"
#include "qxPluggableSole.h"
#include "qxRSStore.h"

#include <QStringList>

namespace {

TqxPluggableSole<TqxDataSchema>& SchemaSole()
{
    static TqxPluggableSole<TqxDataSchema> sole;
    return sole;
}

// Texts are measured in bytes of the ANSI code page. The data-set layer has no separate wide-text kind: every
// text column holds Unicode, and the schema declares the sizes it checks in ANSI bytes.
bool IsTextType(TFieldType type)
{
    return type == ftString || type == ftFixedChar;
}

bool StartsWithIgnoringCase(const QString& name, const QString& prefix)
{
    return !prefix.isEmpty() && name.startsWith(prefix, Qt::CaseInsensitive);
}

QString CannotBeNullMessage(const TqxFieldDef& def)
{
    const QString fmt = !def.CannotBeNullErrMsg.isEmpty()
                            ? def.CannotBeNullErrMsg
                            : TqxRSStore::Sole().Get(QStringLiteral("FieldCannotBeNullFmt"));
    return Format(fmt, {def.DisplayName});
}

QString SizeTooLongMessage(const TqxFieldDef& def)
{
    const QString fmt =
        !def.SizeTooLongErrMsg.isEmpty()
            ? def.SizeTooLongErrMsg
            : TqxRSStore::Sole().Get(QStringLiteral("StrFieldSizeTooLongFmt"));
    return Format(fmt, {def.DisplayName, def.Size});
}

QString DupFieldValueMessage(const TqxUniqueDef& def)
{
    const QString fmt =
        !def.ErrMsg().isEmpty() ? def.ErrMsg() : TqxRSStore::Sole().Get(QStringLiteral("DupFieldValueFmt"));
    return Format(fmt, {def.FieldDisplayNames()});
}

}  // namespace

TqxFieldDef::TqxFieldDef(QString fieldName, QString displayName, TFieldType dataType, bool required, int size,
                         QString cannotBeNullErrMsg, QString sizeTooLongErrMsg)
    : FieldName(std::move(fieldName)),
      DisplayName(std::move(displayName)),
      DataType(dataType),
      Required(required),
      Size(size),
      CannotBeNullErrMsg(std::move(cannotBeNullErrMsg)),
      SizeTooLongErrMsg(std::move(sizeTooLongErrMsg))
{
}

TqxUniqueDef::TqxUniqueDef(QString focusedFieldName, QString errMsg)
    : FFocusedFieldName(std::move(focusedFieldName)), FErrMsg(std::move(errMsg))
{
}

void TqxUniqueDef::Add(TqxFieldDef* fieldDef)
{
    FFields.push_back(fieldDef);
}

TqxFieldDef* TqxUniqueDef::GetField(int index) const
{
    if (index < 0 || index >= Count())
        throw EArgumentOutOfRangeException();
    return FFields[std::size_t(index)];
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

QString TqxUniqueDef::LastFieldName() const
{
    return FFields.empty() ? QString() : FFields.back()->FieldName;
}

QString TqxUniqueDef::FocusedFieldName() const
{
    return FFocusedFieldName.isEmpty() ? LastFieldName() : FFocusedFieldName;
}

void TqxDataSchema::RegisterSoleFactory(TFactory factory)
{
    SchemaSole().Register(std::move(factory));
}

TqxDataSchema* TqxDataSchema::Sole(bool create)
{
    return SchemaSole().Get(create);
}

void TqxDataSchema::Check(const IRecordGettable& record, IRecordFindable* records) const
{
    const TqxTableDef* table = FTableDefs.Find(record.GetTableName());
    if (!table)
        return;
    for (int i = 0; i < table->FieldDefs().Count(); ++i)
        CheckField(record, *table->FieldDefs().GetFieldDef(i));
    if (!records)
        return;
    for (int i = 0; i < table->UniqueDefs().Count(); ++i)
        CheckUnique(record, *records, *table->UniqueDefs().GetUniqueDef(i));
}

void TqxDataSchema::CheckField(const IRecordGettable& record, const TqxFieldDef& def) const
{
    QVariant value;
    record.GetFieldValue(def.FieldName, value);
    const bool isKey = QString::compare(def.FieldName, record.GetKeyFieldName(), Qt::CaseInsensitive) == 0;
    if (def.Required && !isKey) {
        const bool empty = IsNullValue(value) || (IsTextType(def.DataType) && value.toString().isEmpty());
        if (empty)
            throw EqxFieldCannotBeNullException(record.GetTableName(), def);
    }
    if (def.Size > 0 && IsTextType(def.DataType) && !IsNullValue(value)) {
        if (TAnsiCodePage::FromUnicode(value.toString()).size() > def.Size)
            throw EqxFieldSizeTooLongException(record.GetTableName(), def);
    }
}

void TqxDataSchema::CheckUnique(const IRecordGettable& record, IRecordFindable& records,
                                const TqxUniqueDef& def) const
{
    if (def.Count() == 0)
        return;
    QVariant values;
    if (def.Count() == 1) {
        record.GetFieldValue(def.GetField(0)->FieldName, values);
    } else {
        QVariantList list;
        for (int i = 0; i < def.Count(); ++i) {
            QVariant value;
            record.GetFieldValue(def.GetField(i)->FieldName, value);
            list << value;
        }
        values = list;
    }
    if (records.RecordExists(def.FieldNames(), values, record.GetKey(), record.GetRecordObject()))
        throw EqxDupFieldValueException(record.GetTableName(), def);
}

QString TqxDataSchema::GetTableNameExcludePrefix(const QString& name) const
{
    return StartsWithIgnoringCase(name, FTableNamePrefix) ? name.mid(FTableNamePrefix.size()) : name;
}

QString TqxDataSchema::GetFieldNameExcludePrefix(const QString& name) const
{
    return StartsWithIgnoringCase(name, FFieldNamePrefix) ? name.mid(FFieldNamePrefix.size()) : name;
}

QString TqxDataSchema::GetTableNameIncludePrefix(const QString& name) const
{
    return StartsWithIgnoringCase(name, FTableNamePrefix) ? name : FTableNamePrefix + name;
}

QString TqxDataSchema::GetFieldNameIncludePrefix(const QString& name) const
{
    return StartsWithIgnoringCase(name, FFieldNamePrefix) ? name : FFieldNamePrefix + name;
}

EqxInvalidFieldValueException::EqxInvalidFieldValueException(const QString& msg, QString tableName,
                                                             QString fieldName)
    : Exception(msg), FTableName(std::move(tableName)), FFieldName(std::move(fieldName))
{
}

EqxFieldCannotBeNullException::EqxFieldCannotBeNullException(const QString& tableName, const TqxFieldDef& fieldDef)
    : EqxInvalidFieldValueException(CannotBeNullMessage(fieldDef), tableName, fieldDef.FieldName)
{
}

EqxFieldSizeTooLongException::EqxFieldSizeTooLongException(const QString& tableName, const TqxFieldDef& fieldDef)
    : EqxInvalidFieldValueException(SizeTooLongMessage(fieldDef), tableName, fieldDef.FieldName)
{
}

EqxDupFieldValueException::EqxDupFieldValueException(const QString& tableName, const TqxUniqueDef& uniqueDef)
    : EqxInvalidFieldValueException(DupFieldValueMessage(uniqueDef), tableName, uniqueDef.FocusedFieldName()),
      FUniqueFields(uniqueDef.FieldNames())
{
}
