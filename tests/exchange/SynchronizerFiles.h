#pragma once
// The data files of the synchroniser's tests: two copies of a new file, each with a GUID and a connection of its
// own, and what the tests write and read in them.

#include "FirebirdFileFixture.h"
#include "InfoObjectBase.h"
#include "KdDBSynchronizer.h"
#include "KdFirebirdDBFile.h"
#include "qxDateUtils.h"
#include "qxFormat.h"

#include <QFileInfo>
#include <QUuid>

namespace SyncTest {

inline QString NewGUID() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

inline int InfoTypeIDOf(TDomainClass AClass) { return static_cast<const TInfoObjectMeta*>(AClass)->InfoTypeID(); }

// A data file of a test: its own connection; login user 1, who may not change other users' private rows.
class TTestSyncFile : public TKdDBSyncFile {
public:
    TTestSyncFile(const QString& APath, QString APassword) : FPath(APath), FPassword(std::move(APassword))
    {
        FConn.Open(APath, TestSupport::EmbeddedUser, QString());
    }
    ~TTestSyncFile() override { FConn.Close(); }

    TqxConnectionBase& Conn() override { return FConn; }
    QString GUID() override { return Value("SELECT C_GUID FROM T_Common").trimmed(); }
    int Timezone() override { return 0; }
    QString Password() override { return FPassword; }
    QString FileName() override { return QFileInfo(FPath).fileName(); }
    int LoginUserID() override { return 1; }
    bool MayChange(bool APrivate, int AModifier) override { return !APrivate || AModifier == LoginUserID(); }
    int DefaultFolderID(int AInfoTypeID) override
    {
        return Value(Format("SELECT C_ID FROM T_Folder WHERE C_InfoTypeID=%d AND C_IsDefault=1", {AInfoTypeID}))
            .toInt();
    }
    int NextID(const QString& ATableName) override { return TKdFirebirdDBFile::NextID(FConn, ATableName); }
    TDateTime AdjustedCreationTime(TDateTime ANow) override { return ANow; }
    void UpdateLastSyncTime() override { ++LastSyncTimeUpdates; }

    QString Value(const QString& ASql)
    {
        const IDataSetSourcePtr rows = FConn.ExecuteReader(ASql);
        return rows->Eof() ? QString() : rows->Fields()[0].AsString();
    }
    int Count(const QString& ASql) { return Value(ASql).toInt(); }
    void Exec(const QString& ASql) { FConn.ExecuteNonQueryInTrans(ASql); }

    // A row with every required column filled, the given values over it; its C_ID.
    int Insert(const QString& ATable, const QVariantMap& AValues)
    {
        QSet<QString> required;
        for (IDataSetSourcePtr rows = FConn.ExecuteReader(
                 Format("SELECT TRIM(rf.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON "
                        "f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = %s AND "
                        "COALESCE(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) = 1",
                        {FConn.StrToSQL(ATable.toUpper())}));
             !rows->Eof(); rows->Next())
            required.insert(rows->Fields()[0].AsString().toUpper());
        TqxTransaction transaction(FConn);
        const IDataSetSourcePtr source = FConn.ExecuteOnline(FConn.EmptySelectSQL(ATable));
        TqxDataSet& ds = source->DataSet();
        ds.Append();
        const int id = NextID(ATable);
        const TDateTime past = QDateTimeToDateTime(QDateTime::currentDateTime().addSecs(-3600));
        for (int i = 0; i < ds.FieldCount(); ++i) {
            TqxField& field = ds.Fields()[i];
            if (!required.contains(field.FieldName().toUpper()))
                continue;
            switch (field.DataType()) {
            case ftDate:
            case ftTime:
            case ftDateTime: field.SetAsDateTime(past); break;
            case ftString:
            case ftFixedChar:
            case ftMemo: field.SetAsString(QStringLiteral("x")); break;
            default:
                // Users, labels and calendars: the new file's first one.
                field.SetAsInteger(ReferencesFirstRow.contains(field.FieldName().toUpper()) ? 1 : 0);
            }
        }
        ds.FieldByName("C_ID").SetAsInteger(id);
        if (TqxField* guid = ds.FindField("C_GUID"))
            guid->SetAsString(NewGUID());
        for (auto it = AValues.begin(); it != AValues.end(); ++it)
            ds.FieldByName(it.key()).SetValue(it.value());
        ds.Post();
        transaction.Commit();
        return id;
    }
    // An info record filed in the default folder of its type.
    int InsertInfo(const QString& ATable, int AInfoTypeID, const QVariantMap& AValues)
    {
        const int id = Insert(ATable, AValues);
        Exec(Format("INSERT INTO T_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) VALUES (%d, %d, %d)",
                    {AInfoTypeID, id, DefaultFolderID(AInfoTypeID)}));
        return id;
    }
    QString GUIDOf(const QString& ATable, int AID)
    {
        return Value(Format("SELECT C_GUID FROM %s WHERE C_ID = %d", {ATable, AID})).trimmed();
    }
    static QString Key(const QString& ATable)
    {
        if (ATable == "T_InfoFolder")
            return "C_InfoTypeID || '/' || C_InfoID || '/' || C_FolderID";
        if (ATable == "T_SyncInfo")
            return "C_From || C_To || C_LastSyncTime";
        return "C_GUID || C_LastModificationTime";
    }
    // Every row of the fourteen tables and the bookkeeping, as text: what a rolled-back run must leave alone.
    // Without the folder links, which hold the file's own keys, two files with the same records give the same text.
    QString Snapshot(bool AWithFolderLinks = true)
    {
        QString text;
        QStringList tables{"T_Folder",      "T_Contact",      "T_Event",      "T_EventItem",   "T_Task",
                           "T_Reminder",    "T_Diary",        "T_StickyNote", "T_Note",        "T_Password",
                           "T_SoftRegCode", "T_EmailAccount", "T_FTPAccount", "T_FavoriteURL", "T_SyncInfo"};
        if (AWithFolderLinks)
            tables << "T_InfoFolder";
        for (const QString& table : tables)
            text +=
                Format("%s:%s;", {table, Value(Format("SELECT LIST(C, '|') FROM (SELECT %s AS C FROM %s ORDER BY 1)",
                                                      {Key(table), table}))});
        return text;
    }

    int LastSyncTimeUpdates = 0;
    inline static const QSet<QString> ReferencesFirstRow{"C_CREATOR",
                                                         "C_MODIFIER",
                                                         "C_USERID",
                                                         "C_LABELID",
                                                         "C_CALENDARID",
                                                         "C_BIRTHDAYCALENDARID",
                                                         "C_ANNIVERSARYCALENDARID"};

private:
    QString FPath;
    QString FPassword;
    TqxFIBConnection FConn;
};

// Two copies of a new data file, each with a GUID of its own.
class SyncFiles : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        PathA = CopyOfNewFile("a.tcfw");
        PathB = CopyOfNewFile("b.tcfw");
        Alter(PathB, {Format("UPDATE T_Common SET C_GUID = '%s'", {NewGUID()})});
        Open();
    }
    void Open()
    {
        FileA = std::make_unique<TTestSyncFile>(PathA, PasswordA);
        FileB = std::make_unique<TTestSyncFile>(PathB, PasswordB);
    }
    void TearDown() override
    {
        FileA.reset();
        FileB.reset();
        FirebirdFileFixture::TearDown();
    }

    inline static const QString PasswordA = QStringLiteral("pw-a");
    inline static const QString PasswordB = QStringLiteral("pw-b");
    QString PathA, PathB;
    std::unique_ptr<TTestSyncFile> FileA, FileB;
};

}  // namespace SyncTest
