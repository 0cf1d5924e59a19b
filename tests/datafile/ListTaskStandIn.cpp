#include "ListTaskStandIn.h"

#include "KdInfoTypeGUIDs.h"

QX_DEFINE_DOMAIN_CLASS(TListTask, TInfoObject)

QString TListTask::TMeta::InfoTypeGUID() const { return QString::fromLatin1(TKdInfoTypeGUIDs::InIDOrder[2]); }

void TListTask::InitNew()
{
    // The base goes first, so its own initialisation cannot overwrite the values set below.
    TInfoObject::InitNew();
    for (const char* column :
         {"C_EndTimeIsNull", "C_AllDayFlag", "C_State", "C_CompletedFlag", "C_CompletionPercent", "C_RemindType",
          "C_RecurrencePattern", "C_RecurrenceOnCompletionTime", "C_Workdays", "C_FirstDayOfWeek"})
        FieldByName(QString::fromLatin1(column)).SetAsInteger(0);
    FieldByName(QStringLiteral("C_CalendarID")).SetAsInteger(1);
}
