/*
 * Keeps a record's class in step with its GUID column: the class is looked up in the registry once
 * and cached, so reading it costs no further lookup.
 */
#include "InfoType.h"

#include "InfoTypeRegistry.h"
#include "qxValueUtils.h"

QX_DEFINE_DOMAIN_CLASS(TInfoType, TDomainObject)

QUuid TInfoType::InfoTypeGUID() const
{
    QUuid guid;
    TqxUtils::TryStringToGUID(InfoTypeGUIDString().toUpper(), guid);
    return guid;
}

void TInfoType::SetInfoTypeGUID(const QUuid& AValue)
{
    FieldByName(QStringLiteral("C_InfoTypeGUID")).SetAsString(TqxUtils::GUIDToString(AValue));
}

QString TInfoType::InfoTypeGUIDString() const
{
    return FieldByName(QStringLiteral("C_InfoTypeGUID")).AsString().trimmed();
}

void TInfoType::RegisterFieldOnChanges()
{
    TDomainObject::RegisterFieldOnChanges();
    // The handler below runs only on later changes, so a GUID already in the row must be resolved
    // here.
    ResolveInfoClass();
    RegisterFieldOnChange(QStringLiteral("C_InfoTypeGUID"), TFieldOnChangeProc(this, &TInfoType::ResolveInfoClass));
}

void TInfoType::ResolveInfoClass() { FInfoClass = TInfoTypeRegistry::GetInfoClass(InfoTypeGUID()); }
