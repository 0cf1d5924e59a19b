// Tracked records in real embedded files: their GUIDs and time stamps, and rows that another user deleted.
#include "DataFileFixture.h"
#include "FileOptionsObjects.h"
#include "KdDataGatewayBase.h"
#include "KdModificationTrackObjectBase.h"
#include "KdModificationTrackObjectMapperBase.h"
#include "KdOtherUserDeletedRecordMgr.h"
#include "qxDataMapperBase.h"
#include "qxOtherUserDeletedRecordMgr.h"
#include "qxDateTime.h"

#include <QMessageBox>
#include <QRegularExpression>

namespace {

// Key that stands for no record. The deleted-row checks below must pass over it and not report it
// as gone.
constexpr int NullID = std::numeric_limits<int>::min();

// Adds nothing to the tracked base class but a reader for C_SyncFlag, whose column default is 0.
class TTrackedNote : public TKdModificationTrackObjectBase {
    QX_DOMAIN_OBJECT
public:
    int SyncFlag() const { return FieldByName("C_SyncFlag").AsInteger(); }
};
QX_DEFINE_DOMAIN_CLASS(TTrackedNote, TKdModificationTrackObjectBase)

const QStringList TrackedNoteTable = {
    "CREATE TABLE T_TrackedNote (C_ID INTEGER NOT NULL PRIMARY KEY, C_Name VARCHAR(64), C_DeletedFlag SMALLINT, "
    "C_Creator INTEGER, C_Modifier INTEGER, C_CreationTime TIMESTAMP, C_LastModificationTime TIMESTAMP, "
    "C_GUID CHAR(38), C_SyncFlag SMALLINT DEFAULT 0)",
    "CREATE GENERATOR G_TrackedNote_ID"};

// Runs tracked records against real files under a clock the tests control. The options factory and
// the clock are process-wide, so TearDown takes both away again.
class TrackedRecordsTest : public DataFileTest {
protected:
    void SetUp() override
    {
        DataFileTest::SetUp();
        SetFileOptionsObjectFactory(MakeTestOptions);
        TMapperRegistry::RegisterMapperClass(TTrackedNote::ClassType(),
                                             TMapperRegistry::MapperClass<TKdModificationTrackObjectMapperBase>());
        // The provider reads FNow at every call, so a test moves the clock just by assigning the
        // field. It captures this fixture and must be cleared before the fixture goes.
        SetNowProvider([this] { return FNow; });
    }
    void TearDown() override
    {
        SetNowProvider({});
        DataFileTest::TearDown();
        SetFileOptionsObjectFactory({});
    }
    // A closed new file with the note table and the given rows.
    QString MakeNoteFile(const QString& path, const QStringList& rows = {})
    {
        // The file is closed before Alter changes it by path, and it stays closed so that each
        // test can choose between opening it directly and connecting through the server.
        File().New(path, QString());
        File().TempClose();
        Alter(path, TrackedNoteTable);
        if (!rows.isEmpty())
            Alter(path, rows);
        return path;
    }
    // Returns the key the new record has after its save, so that a test can read the row back into
    // a fresh object.
    int SaveNew(const QString& name)
    {
        auto note = TDomainObject::Create<TTrackedNote>();
        note->SetName(name);
        note->Save();
        return note->Key();
    }
    static bool SameTime(TDateTime a, TDateTime b) { return TDateUtils::CompareDateTime(a, b, true) == 0; }

    TDateTime FNow = EncodeDateTime(2026, 3, 2, 8, 0, 0, 0);
};

TEST_F(TrackedRecordsTest, SavesStampTimesAndKeepGUIDs)
{
    File().Open(MakeNoteFile(PathOf("stamps.tcft")), QString());
    const TDateTime created = FNow;
    const int first = SaveNew("first");
    const int second = SaveNew("second");

    // Read back by key into a new object, so the checks below see what the file stores and not
    // what the saved object still remembers.
    auto note = TDomainObject::Create<TTrackedNote>(first);
    const QString guid = note->GUID();
    // Braces, 32 hexadecimal digits and 4 hyphens make 38 characters, which fills the CHAR(38)
    // column exactly.
    EXPECT_TRUE(QRegularExpression("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$").match(guid).hasMatch())
        << guid.toStdString();
    EXPECT_NE(guid, TDomainObject::Create<TTrackedNote>(second)->GUID());
    EXPECT_EQ(note->SyncFlag(), 0);
    EXPECT_TRUE(SameTime(note->CreationTime(), created));
    EXPECT_TRUE(SameTime(note->LastModificationTime(), created));

    // A later save moves the modification time only; the row keeps its GUID.
    FNow = EncodeDateTime(2026, 3, 2, 9, 30, 15, 0);
    note->SetName("first, edited");
    note->Save();
    auto reread = TDomainObject::Create<TTrackedNote>(first);
    EXPECT_EQ(reread->GUID(), guid);
    EXPECT_TRUE(SameTime(reread->CreationTime(), created));
    EXPECT_TRUE(SameTime(reread->LastModificationTime(), FNow));

    // Made new again (a pasted copy): a GUID of its own, the times as they were until it is saved.
    reread->SetAsNew();
    EXPECT_NE(reread->GUID(), guid);
    EXPECT_TRUE(SameTime(reread->CreationTime(), created));
    EXPECT_TRUE(reread->IsNew());
}

// The clock stands at 08:00:00 but the file was last synchronised at 12:00:00. Both stamps must
// then read 12:00:01, one second after the synchronisation, instead of the earlier clock time.
TEST_F(TrackedRecordsTest, StampsNeverPrecedeTheLastSynchronisation)
{
    const QString path =
        MakeNoteFile(PathOf("sync.tcft"), {"INSERT INTO T_SyncInfo VALUES (1, '2026-03-02 12:00:00')"});
    File().Open(path, QString());
    auto note = TDomainObject::Create<TTrackedNote>(SaveNew("synced"));
    const TDateTime afterSync = EncodeDateTime(2026, 3, 2, 12, 0, 1, 0);
    EXPECT_TRUE(SameTime(note->CreationTime(), afterSync));
    EXPECT_TRUE(SameTime(note->LastModificationTime(), afterSync));
}

// The gateway is given no connection and finds the open file by itself. Key 4 exists and key 5
// does not: a missing row yields an invalid QVariant, and an empty key list yields a reader that
// is already at its end, not a null pointer.
TEST_F(TrackedRecordsTest, ProductGatewayReadsTheOpenFile)
{
    File().Open(MakeNoteFile(PathOf("gateway.tcft"), {"INSERT INTO T_TrackedNote(C_ID, C_Name) VALUES (4, 'four')"}),
                QString());
    EXPECT_TRUE(TKdDataGateway::ContainsDomainObject(TTrackedNote::ClassType(), 4));
    EXPECT_FALSE(TKdDataGateway::ContainsDomainObject(TTrackedNote::ClassType(), 5));
    EXPECT_EQ(TKdDataGateway::GetFieldValue("T_TrackedNote", "C_ID", 4, "C_Name").toString(), "four");
    EXPECT_FALSE(TKdDataGateway::GetFieldValue("T_TrackedNote", "C_ID", 5, "C_Name").isValid());
    EXPECT_TRUE(TKdDataGateway::FindByKeys("T_TrackedNote", "C_ID", {}, dstReader)->Eof());
}

// Rows 1 and 2 present, 2 in the recycle bin; every other key names no row.
const QStringList ThreeRows = {"INSERT INTO T_TrackedNote(C_ID, C_DeletedFlag) VALUES (1, 0)",
                               "INSERT INTO T_TrackedNote(C_ID, C_DeletedFlag) VALUES (2, 1)"};

TEST_F(TrackedRecordsTest, RowsDeletedByAnotherUserOfASharedFile)
{
    TestSupport::TFirebirdServer* server = &TestSupport::Server();
    const QString path = server->DataFolder() + "/shared-notes.tcft";
    // The name in the server's folder is fixed, so a file left by an earlier run has to go before
    // a new one is made.
    QFile::remove(path);
    MakeNoteFile(path, ThreeRows + QStringList{"INSERT INTO T_TrackedNote(C_ID, C_DeletedFlag) VALUES (3, 0)"});
    File().ConnectToServer(server->Host(), path, "sysdba", server->AdminPassword(), QString());
    ASSERT_TRUE(File().NetworkMode());

    // Another user deletes row 3 while this one still shows it.
    {
        // A separate connection plays the other user. ExecuteNonQueryInTrans runs the delete in
        // its own transaction, so it is complete before the checks start.
        TqxFIBConnection other;
        other.Open(server->Host() + ":" + path, server->AdminUser(), server->AdminPassword());
        other.ExecuteNonQueryInTrans("DELETE FROM T_TrackedNote WHERE C_ID = 3");
        other.Close();
    }

    struct Case {
        const char* What;
        bool CheckDeletedFlag;
        QList<int> Gone;
    };
    // The keys asked for are 1, 2, 3, NullID and 3 again. Row 3 is gone and is reported once per
    // mention, giving {3, 3}. With the flag counted, row 2 has C_DeletedFlag 1 and joins in
    // request order, giving {2, 3, 3}.
    for (const Case& c :
         {Case{"without the deleted flag", false, {3, 3}}, Case{"recycle bin counts", true, {2, 3, 3}}}) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(TKdOtherUserDeletedRecordMgr::GetDeletedByOtherUserRecordIDs(
                      TTrackedNote::ClassType(), {1, 2, 3, NullID, 3}, c.CheckDeletedFlag),
                  c.Gone);
        // The single-key question must agree with the list answer for every key, including NullID,
        // which is never reported.
        for (int key : {1, 2, 3, NullID})
            EXPECT_EQ(TKdOtherUserDeletedRecordMgr::RecordHasDeletedByOtherUser(TTrackedNote::ClassType(), key,
                                                                                c.CheckDeletedFlag),
                      c.Gone.contains(key))
                << key;
    }

    // One message for all the gone rows, then the silent abort.
    QStringList shown;
    // Armed before the check, because the message is modal and would otherwise wait for a click.
    // The text is recorded before the box is closed.
    TestSupport::OnNextModal([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w))
            shown << box->text();
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->done(0);
    });
    // Rows 2 and 3 both count as gone here, yet the user gets a single text. EAbort then stops the
    // caller's operation.
    EXPECT_THROW(TKdOtherUserDeletedRecordMgr::CheckIfRecordsDeletedByOtherUser(TTrackedNote::ClassType(), {1, 2, 3},
                                                                                true, true),
                 EAbort);
    EXPECT_EQ(shown, QStringList({"Some items have been deleted by other user."}));
    File().TempClose();
}

}  // namespace
