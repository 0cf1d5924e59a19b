#pragma once
// Shared by the schema tests: reading the catalogue of a database, and the rows a new data file needs before
// records can be written (the administrator, record types, calendars, labels).

#include "KdDBFileSchema.h"
#include "qxFIBDB.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace SchemaTest {

inline QStringList Column(TqxConnectionBase& conn, const QString& sql)
{
    QStringList values;
    IDataSetSourcePtr rows = conn.ExecuteReader(sql);
    for (; !rows->Eof(); rows->Next())
        values << rows->DataSet().Fields()[0].AsString().trimmed();
    return values;
}

inline int Count(TqxConnectionBase& conn, const QString& sql)
{
    IDataSetSourcePtr rows = conn.ExecuteReader(sql);
    return rows->DataSet().Fields()[0].AsInteger();
}

// The columns of a table, view or procedure output, upper case, in their physical order.
inline QStringList ColumnsOf(TqxConnectionBase& conn, const QString& relation)
{
    return Column(conn, QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1' "
                                       "ORDER BY RDB$FIELD_POSITION")
                            .arg(relation.toUpper()));
}

// The administrator and the given users, one record type per id 1..11, both calendars and the twelve labels
// of each kind.
inline void SeedNewFile(TqxConnectionBase& conn, const QStringList& users = {}, const QStringList& superUsers = {})
{
    QStringList sql;
    sql << QStringLiteral("INSERT INTO T_User (C_ID, C_Name, C_Active, C_Super, C_ReadOnly, C_CanEditFolder, "
                          "C_CanEditLabelType, C_Rights, C_Level) VALUES (1, 'SYSDBA', 1, 1, 0, 1, 1, 0, 0)");
    int id = 2;
    for (const QString& name : users + superUsers)
        sql << QStringLiteral("INSERT INTO T_User (C_ID, C_Name, C_Active, C_Super, C_ReadOnly, C_CanEditFolder, "
                              "C_CanEditLabelType, C_Rights, C_Level) VALUES (%1, %2, 1, %3, 0, 1, 1, 0, 0)")
                   .arg(id++)
                   .arg(conn.StrToSQL(name))
                   .arg(superUsers.contains(name) ? 1 : 0);
    for (int type = 1; type <= 11; ++type)
        sql << QStringLiteral(
                   "INSERT INTO T_InfoType (C_ID, C_InfoTypeGUID) VALUES (%1, '{00000000-0000-0000-0000-0000000000%2}')")
                   .arg(type)
                   .arg(type, 2, 10, QLatin1Char('0'));
    sql << QStringLiteral(
        "INSERT INTO T_Calendar (C_ID, C_CalendarGUID, C_IsGregorianCalendar) VALUES (1, '{11111111-0000-0000-0000-000000000001}', 1)");
    for (int label = 1; label <= 12; ++label)
        for (const QString& table : {QStringLiteral("T_EventLabel"), QStringLiteral("T_TaskLabel")})
            sql << QStringLiteral(
                       "INSERT INTO %1 (C_ID, C_DeletedFlag, C_Order, C_LabelType, C_Color) VALUES (%2, 0, %2, %3, 0)")
                       .arg(table)
                       .arg(label)
                       .arg(label - 1);
    conn.BeginTrans();
    for (const QString& statement : sql)
        conn.ExecuteNonQuery(statement);
    conn.CommitTrans();
}

// An event row with every required column; `modifier` made it and is its last modifier.
inline QString InsertEventSQL(int id, int modifier, bool isPrivate, int labelId = 1,
                              const QString& table = QStringLiteral("T_Event"))
{
    return QStringLiteral(
               "INSERT INTO %5 (C_ID, C_Creator, C_Modifier, C_Private, C_CreationTime, C_LastModificationTime, "
               "C_GUID, C_DeletedFlag, C_AttachmentFlag, C_HasSpecialItem, C_LabelID, C_Subject, C_StartTime, C_EndTime, "
               "C_AllDayFlag, C_Priority, C_RemindType, C_RecurrencePattern, C_CalendarID, C_Workdays, "
               "C_FirstDayOfWeek) VALUES (%1, %2, %2, %3, '2026-01-01', '2026-01-01', '{E0000000-0000-0000-0000-%6}', "
               "0, 0, 0, %4, 'event %1', '2026-01-02 10:00', '2026-01-02 11:00', 0, 1, 0, 0, 1, 31, 1)")
        .arg(id)
        .arg(modifier)
        .arg(isPrivate ? 1 : 0)
        .arg(labelId)
        .arg(table)
        .arg(id, 12, 10, QLatin1Char('0'));
}

}  // namespace SchemaTest
