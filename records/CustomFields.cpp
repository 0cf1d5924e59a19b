/*
 * Keeps the definitions in a vector of owning pointers and converts them to and from XML.
 * Reordering and taking out move the pointers and not the objects, so a definition's address stays
 * the same while it exists.
 */
#include "CustomFields.h"

#include "RecordsLog.h"

// With MaxID 7 the result is "C_Custom8". The number is never lowered here, so deleting a field
// does not free its name.
QString TCustomFieldInfos::GetCustomDBFieldName()
{
    ++FMaxID;
    return QStringLiteral("C_Custom") + QString::number(FMaxID);
}

TCustomFieldInfo& TCustomFieldInfos::AddField(int AInfoTypeID, const QString& AFieldTitle, const QString& ADBFieldName,
                                              TCustomFieldType AFieldType)
{
    auto field = std::make_unique<TCustomFieldInfo>();
    field->SetInfoTypeID(AInfoTypeID);
    field->SetFieldTitle(AFieldTitle);
    field->SetDBFieldName(ADBFieldName);
    field->SetFieldType(AFieldType);
    FFields.push_back(std::move(field));
    return *FFields.back();
}

QString TCustomFieldInfos::AsString() const
{
    QString text;
    TXmlSerializer::Serialize(this, text);
    return text;
}

// Only the list is cleared beforehand; the caller resets MaxID and the two marks. After a failure
// the list is cleared again, so that no half-read definitions remain.
void TCustomFieldInfos::SetAsString(const QString& AText)
{
    FFields.clear();
    try {
        TXmlSerializer::Deserialize(this, AText);
    } catch (const std::exception& e) {
        qCWarning(lcRecords) << "custom field definitions unreadable:" << e.what();
        FFields.clear();
    }
}

// The index must lie in 0..Count()-1; erase does not check it.
void TCustomFieldInfos::RemoveField(int AIndex) { FFields.erase(FFields.begin() + AIndex); }

// The move leaves a null pointer in the slot, which must be erased at once because the other
// methods dereference every entry.
std::unique_ptr<TCustomFieldInfo> TCustomFieldInfos::TakeField(int AIndex)
{
    std::unique_ptr<TCustomFieldInfo> field = std::move(FFields.at(std::size_t(AIndex)));
    RemoveField(AIndex);
    return field;
}

void TCustomFieldInfos::InsertField(int AIndex, std::unique_ptr<TCustomFieldInfo> AField)
{
    FFields.insert(FFields.begin() + AIndex, std::move(AField));
}

void TCustomFieldInfos::ExchangeFields(int AIndex1, int AIndex2)
{
    std::swap(FFields.at(std::size_t(AIndex1)), FFields.at(std::size_t(AIndex2)));
}

TCustomFieldInfo* TCustomFieldInfos::GetCustomFieldInfo(const QString& AColumnName) const
{
    for (const auto& field : FFields)
        if (field->DBFieldName().compare(AColumnName, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

bool TCustomFieldInfos::IsCustomDBFieldName(const QString& AColumnName)
{
    return AColumnName.startsWith(QLatin1String("C_Custom"), Qt::CaseInsensitive);
}

void TCustomFieldInfos::DeleteInvalidFields(const std::function<bool(const TCustomFieldInfo&)>& AColumnExists)
{
    // Going backwards, a removal shifts only entries that were already checked.
    for (int i = Count() - 1; i >= 0; --i)
        if (!AColumnExists(*FFields[std::size_t(i)]))
            RemoveField(i);
}

void TCustomFieldInfos::DeleteStickyNoteCustomFields()
{
    // Desktop notes are record type 6.
    std::erase_if(FFields, [](const auto& AField) { return AField->InfoTypeID() == 6; });
}
