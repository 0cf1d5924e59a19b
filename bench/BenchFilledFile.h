#pragma once
// A data file of the current generation holding 50,000 events, made at APath through the sole data file and
// closed again; the benchmarks that open a filled file share it. InsertBenchTasks fills an open file with tasks.

#include "KdDBFileBase.h"
#include "qxDB.h"

#include <QString>

inline constexpr int FilledFileEventRows = 50000;

inline void MakeFilledDataFile(const QString& APath)
{
    TKdDBFileBase::Sole().New(APath, QString());
    TqxConnectionBase& conn = *TKdDBFileBase::Sole().Conn();
    conn.ExecuteNonQueryInTrans(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN i = i + 1; "
            "INSERT INTO T_Event (C_ID, C_Private, C_CreationTime, C_LastModificationTime, C_GUID, C_DeletedFlag, "
            "C_AttachmentFlag, C_HasSpecialItem, C_Subject, C_StartTime, C_EndTime, C_AllDayFlag, C_Priority, "
            "C_RemindType, C_RecurrencePattern, C_CalendarID, C_Workdays, C_FirstDayOfWeek) VALUES (:i, 0, "
            "'2026-01-01', '2026-01-01', '{' || LPAD(:i, 36, '0') || '}', 0, 0, 0, 'event ' || :i, "
            "DATEADD(:i MINUTE TO TIMESTAMP '2026-01-01 08:00'), DATEADD(:i + 30 MINUTE TO TIMESTAMP '2026-01-01 08:00'), "
            "0, 2, 0, 0, 1, 31, 1); END END")
            .arg(FilledFileEventRows));
    conn.ExecuteNonQueryInTrans(QStringLiteral("SET GENERATOR G_Event_ID TO %1").arg(FilledFileEventRows));
    TKdDBFileBase::Sole().TempClose();
}

// ACount plain tasks in the default folder, their subjects "task n" in a scrambled order.
inline void InsertBenchTasks(TqxConnectionBase& AConn, int ACount)
{
    AConn.ExecuteNonQueryInTrans(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE k INTEGER; BEGIN WHILE (i < %1) DO BEGIN "
            "k = GEN_ID(G_Task_ID, 1); "
            "INSERT INTO T_Task (C_ID, C_Private, C_CreationTime, C_LastModificationTime, C_GUID, C_Order, "
            "C_DeletedFlag, C_AttachmentFlag, C_EndTimeIsNull, C_AllDayFlag, C_Priority, C_State, C_CompletedFlag, "
            "C_CompletionPercent, C_RemindType, C_RecurrencePattern, C_RecurrenceOnCompletionTime, C_CalendarID, "
            "C_Workdays, C_FirstDayOfWeek, C_Subject, C_Folders) VALUES (:k, 0, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, "
            "UUID_TO_CHAR(GEN_UUID()), :k * 1E0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, "
            "'task ' || MOD(:k * 7919, %1), '3'); i = i + 1; END END")
            .arg(ACount));
}
