#include "CustomFields.h"

QString TCustomFieldInfos::GetCustomDBFieldName()
{
    ++FMaxID;
    return QStringLiteral("C_Custom") + QString::number(FMaxID);
}

TCustomFieldInfo& TCustomFieldInfos::AddField(int AInfoTypeID, const QString& AFieldTitle,
                                              const QString& ADBFieldName, TCustomFieldType AFieldType)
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

void TCustomFieldInfos::SetAsString(const QString& AText)
{
    TXmlSerializer::Deserialize(this, AText);
}
