#include "EventTaskLabel.h"

#include "KdDataGatewayBase.h"
#include "KdRSStore.h"
#include "qxFormat.h"

namespace {

const QString DeletedFlagColumn = QStringLiteral("C_DeletedFlag");
const QString OrderColumn = QStringLiteral("C_Order");
const QString ColorColumn = QStringLiteral("C_Color");
const QString LabelTypeColumn = QStringLiteral("C_LabelType");

const char* const EventLabelTypeKeys[] = {
    "NoneWithoutBracket",          "EventLabelTypeName_Important",      "EventLabelTypeName_Business",
    "EventLabelTypeName_Personal", "EventLabelTypeName_Vacation",       "EventLabelTypeName_MustAttend",
    "EventLabelTypeName_TravelRequired", "EventLabelTypeName_NeedsPreparation", "EventLabelTypeName_Birthday",
    "EventLabelTypeName_Anniversary",    "EventLabelTypeName_PhoneCall",        "EventLabelTypeName_Holiday"};

QString DeletedCondition(bool ADeleted)
{
    return DeletedFlagColumn + QStringLiteral(" = ") + TKdDataGateway::GetConn().BoolToSQL(ADeleted);
}

}  // namespace

QString TEventTaskLabelBase::GetName() const
{
    const QString stored = TDomainObject::GetName();
    if (!stored.isEmpty())
        return stored;
    const int type = LabelType();
    return type == LabelClassType()->GetUserDefinedLabelType() ? QString() : LabelTypeName(type);
}

bool TEventTaskLabelBase::DeletedFlag() const { return FieldByName(DeletedFlagColumn).AsBoolean(); }
void TEventTaskLabelBase::SetDeletedFlag(bool AValue) { FieldByName(DeletedFlagColumn).SetAsBoolean(AValue); }
int TEventTaskLabelBase::Order() const { return FieldByName(OrderColumn).AsInteger(); }
void TEventTaskLabelBase::SetOrder(int AValue) { FieldByName(OrderColumn).SetAsInteger(AValue); }
int TEventTaskLabelBase::Color() const { return FieldByName(ColorColumn).AsInteger(); }
void TEventTaskLabelBase::SetColor(int AValue) { FieldByName(ColorColumn).SetAsInteger(AValue); }
int TEventTaskLabelBase::LabelType() const { return FieldByName(LabelTypeColumn).AsInteger(); }
void TEventTaskLabelBase::SetLabelType(int AValue) { FieldByName(LabelTypeColumn).SetAsInteger(AValue); }

QX_DEFINE_DOMAIN_CLASS(TEventLabel, TDomainObject)
QX_DEFINE_DOMAIN_CLASS(TTaskLabel, TDomainObject)

QString TEventLabel::TMeta::GetLabelManagerCaption() const
{
    return TKdRSStore::Sole().Get(QStringLiteral("EventLabels"));
}

bool TEventLabel::TMeta::CanDeleteLabelType(int ALabelType) const
{
    return ALabelType != eltBirthday && ALabelType != eltAnniversary && ALabelType != eltHoliday;
}

QString TEventLabel::GetEventLabelTypeName(int AEventLabelType)
{
    if (AEventLabelType < eltNone || AEventLabelType > eltHoliday)
        return {};
    return TKdRSStore::Sole().Get(QString::fromLatin1(EventLabelTypeKeys[AEventLabelType]));
}

QString TTaskLabel::TMeta::GetLabelManagerCaption() const
{
    return TKdRSStore::Sole().Get(QStringLiteral("TaskLabels"));
}

QString TTaskLabel::GetTaskLabelTypeName(int ATaskLabelType)
{
    if (ATaskLabelType == tltNone)
        return TKdRSStore::Sole().Get(QStringLiteral("NoneWithoutBracket"));
    return TKdRSStore::Sole().Fmt(QStringLiteral("EventTaskLabelTypeName_ReservedFmt"), {ATaskLabelType});
}

namespace TEventTaskLabelGatewayBase {

IDataSetSourcePtr FindAllExcludeDeleted(const QString& ALabelTableName, TqxDataSetType ADataSetType,
                                        const QString& AOrderByColumns, const QString& AColumns)
{
    return TKdDataGateway::FindByWhere(ALabelTableName, DeletedCondition(false), ADataSetType, AColumns,
                                       AOrderByColumns);
}

IDataSetSourcePtr FindAllDeleted(const QString& ALabelTableName, TqxDataSetType ADataSetType,
                                 const QString& AOrderByColumns, const QString& AColumns)
{
    return TKdDataGateway::FindByWhere(ALabelTableName, DeletedCondition(true), ADataSetType, AColumns,
                                       AOrderByColumns);
}

int GetColorOfLabel(const QString& ALabelTableName, int ALabelID)
{
    return TKdDataGateway::GetFieldValue(ALabelTableName, QStringLiteral("C_ID"), ALabelID, ColorColumn).toInt();
}

bool LabelHasBeenDeleted(const QString& ALabelTableName, int ALabelID)
{
    return !TKdDataGateway::ExistsByWhere(
        ALabelTableName, Format(QStringLiteral("C_ID = %d AND "), {ALabelID}) + DeletedCondition(false));
}

}  // namespace TEventTaskLabelGatewayBase
