// The synchroniser between two data files of the current generation, each with its own app profile on a loopback
// LAN: what arrives, the bookkeeping, cancel and bad peer input, refusals.

#include "DiaryNote.h"
#include "LoopbackTethering.h"
#include "Options.h"
#include "PasswordObject.h"
#include "PasswordRecords.h"
#include "ScriptedTetheringPeer.h"
#include "StickyNote.h"
#include "SynchronizeForm.h"
#include "SynchronizerFiles.h"
#include "TestNames.h"
#include "qxAES.h"
#include "qxMessages.h"
#include "qxTetheringCrypto.h"
#include "qxTetheringSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QInputDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTableWidget>
#include <QUdpSocket>
#include <QtEndian>

namespace {

using namespace SyncTest;

// One side of the loopback network: a manager on a computer of its own and the local app profile, recording the
// messages it receives.
struct TSide {
    explicit TSide(const TTetheringNetworkSettings& ASettings) : Profile(&Manager)
    {
        Manager.SetNetworkSettings(ASettings);
        Manager.SetDevice(NewGUID(), QStringLiteral("side"));
        Profile.OnResourceReceived = {this, [this](TRemoteResource& AResource) {
                                          Received << AResource.Hint;
                                          if (OnMessage)
                                              OnMessage(AResource.Hint);
                                      }};
        Manager.SetEnabled(true);
    }
    // Finds the other side's profile, asking again while the answer is late.
    TTetheringProfileInfo Find()
    {
        for (int round = 0; round < 30 && Manager.RemoteProfiles().isEmpty(); ++round) {
            bool ended = false;
            Manager.OnEndAutoConnect = {this, [&] { ended = true; }};
            Manager.AutoConnect(300);
            TestSupport::WaitFor([&] { return ended; });
        }
        Manager.OnEndAutoConnect = nullptr;
        return Manager.RemoteProfiles().value(0);
    }

    TTetheringManager Manager;
    TqxTetheringAppProfile Profile;
    QStringList Received;
    std::function<void(const QString&)> OnMessage;
};

struct TRunResult {
    bool DoneA = false, DoneB = false;
    QString LastStatusA, LastStatusB;
};

// The two files' synchronisers over profiles of their own on the loopback network.
class Synchronizer : public SyncFiles {
protected:
    void SetUp() override
    {
        SyncFiles::SetUp();
        const quint16 discovery = TestSupport::FreeUdpPort();
        SideA = std::make_unique<TSide>(TestSupport::LoopbackTetheringSettings(discovery));
        SideB = std::make_unique<TSide>(TestSupport::LoopbackTetheringSettings(discovery));
        // Paired before.
        SideA->Manager.SetPairingKeys({{SideB->Manager.DeviceIdentifier(), PairingKey}});
        SideB->Manager.SetPairingKeys({{SideA->Manager.DeviceIdentifier(), PairingKey}});
        ProfileOfB = SideA->Find();
        ProfileOfA = SideB->Find();
        ASSERT_FALSE(ProfileOfB.ProfileIdentifier.isEmpty());
        ASSERT_FALSE(ProfileOfA.ProfileIdentifier.isEmpty());
    }
    void TearDown() override
    {
        InitiatorA.reset();
        ResponderB.reset();
        // The responder's last answers go out before its peer leaves.
        SideB.reset();
        SideA.reset();
        SyncFiles::TearDown();
    }

    // B's synchroniser as its dialog makes it after the user agreed, with A's device JSON.
    void MakeResponder(TRunResult& AResult)
    {
        ResponderB = std::make_unique<TKdDBSynchronizer>(
            &SideB->Profile, ProfileOfA, TSynchronizeDirection::Bidirectional,
            TKdDBSynchronizer::GetLocalDeviceInfoJSON(FileB->GUID(), *FileA), true,
            [&AResult](const QString& AStatus, bool ADone) {
                AResult.LastStatusB = AStatus;
                AResult.DoneB = AResult.DoneB || ADone;
            },
            nullptr, *FileB);
    }
    // B agrees first (it waits for "SyncTime"), then A starts: what the two dialogs do after "AgreeSync".
    void Start(TRunResult& AResult)
    {
        SideA->Received.clear();
        SideB->Received.clear();
        const auto deviceOf = [](TTestSyncFile& AFile, TTestSyncFile& APeer) {
            return TKdDBSynchronizer::GetLocalDeviceInfoJSON(APeer.GUID(), AFile);
        };
        MakeResponder(AResult);
        InitiatorA = std::make_unique<TKdDBSynchronizer>(
            &SideA->Profile, ProfileOfB, TSynchronizeDirection::Bidirectional, deviceOf(*FileB, *FileA), false,
            [&AResult](const QString& AStatus, bool ADone) {
                AResult.LastStatusA = AStatus;
                AResult.DoneA = AResult.DoneA || ADone;
            },
            nullptr, *FileA);
        ResponderB->Synchronize();
        InitiatorA->Synchronize();
    }
    TRunResult Run()
    {
        TRunResult result;
        Start(result);
        EXPECT_TRUE(TestSupport::WaitFor([&] { return result.DoneA && result.DoneB; }))
            << result.LastStatusA.toStdString() << " / " << result.LastStatusB.toStdString();
        InitiatorA.reset();
        ResponderB.reset();
        return result;
    }
    // Both files' runs as the messages arrived.
    QStringList Messages() const { return SideB->Received + SideA->Received; }

    const QByteArray PairingKey = TqxTetheringCrypto::RandomBytes(TqxTetheringWire::PairingKeySize);
    std::unique_ptr<TSide> SideA, SideB;
    TTetheringProfileInfo ProfileOfA, ProfileOfB;
    std::unique_ptr<TKdDBSynchronizer> InitiatorA, ResponderB;
};

struct TSeeded {
    QString Table;
    QString GUID;
};

// One record in each of the fourteen tables of A, a task whose parent comes after it, and a note of B's own.
QList<TSeeded> Seed(TTestSyncFile& A_, TTestSyncFile& AB)
{
    QList<TSeeded> seeded;
    const int folder = A_.Insert("T_Folder", {{"C_InfoTypeID", 1}, {"C_Name", "Friends"}, {"C_IsDefault", 0}});
    seeded.append({"T_Folder", A_.GUIDOf("T_Folder", folder)});
    const int contact = A_.Insert("T_Contact", {{"C_FullName", "Ann"}});
    A_.Exec(Format("INSERT INTO T_InfoFolder VALUES (1, %d, %d)", {contact, folder}));
    seeded.append({"T_Contact", A_.GUIDOf("T_Contact", contact)});
    const int event = A_.InsertInfo("T_Event", 2, {{"C_Subject", "Dentist"}, {"C_CommentPlainText", "bring card"}});
    seeded.append({"T_Event", A_.GUIDOf("T_Event", event)});
    seeded.append({"T_EventItem", A_.GUIDOf("T_EventItem", A_.Insert("T_EventItem", {{"C_EventID", event}}))});
    const int child = A_.InsertInfo("T_Task", 3, {{"C_Subject", "child"}});
    const int parent = A_.InsertInfo("T_Task", 3, {{"C_Subject", "parent"}});
    A_.Exec(Format("UPDATE T_Task SET C_ParentID = %d WHERE C_ID = %d", {parent, child}));
    seeded.append({"T_Task", A_.GUIDOf("T_Task", child)});
    seeded.append({"T_Task", A_.GUIDOf("T_Task", parent)});
    seeded.append(
        {"T_Reminder",
         A_.GUIDOf("T_Reminder", A_.Insert("T_Reminder", {{"C_InfoTypeID", 2},
                                                          {"C_InfoID", event},
                                                          {"C_UserID", A_.Insert("T_User", {{"C_Name", "ANN"}})}}))});
    for (TDomainClass infoClass :
         {TDiary::ClassType(), TStickyNote::ClassType(), TNote::ClassType(), TPassword::ClassType(),
          TSoftRegCode::ClassType(), TEmailAccount::ClassType(), TFTPAccount::ClassType(), TFavoriteURL::ClassType()}) {
        const QString table = infoClass->GetPhysicalTableName();
        // The last one lies in no folder.
        const int id = infoClass == TFavoriteURL::ClassType() ? A_.Insert(table, {})
                                                              : A_.InsertInfo(table, InfoTypeIDOf(infoClass), {});
        seeded.append({table, A_.GUIDOf(table, id)});
    }
    seeded.append({"T_Note", AB.GUIDOf("T_Note", AB.InsertInfo("T_Note", 6, {{"C_Title", "of B"}}))});
    return seeded;
}

int RowsOf(TTestSyncFile& AFile, const TSeeded& ARow)
{
    return AFile.Count(Format("SELECT COUNT(*) FROM %s WHERE C_GUID = '%s'", {ARow.Table, ARow.GUID}));
}

// A first run brings every record of each side to the other, tasks with their parents, one T_SyncInfo row per
// direction on both sides with the same time; a run without changes is three messages; later changes, soft and
// hard deletions arrive.
TEST_F(Synchronizer, RecordsOfEveryTableArriveAndTheBookkeepingPairsTheRuns)
{
    const QList<TSeeded> seeded = Seed(*FileA, *FileB);
    FileA->Exec("UPDATE T_Password SET C_Password = '" + TPasswordDataSetConverter::EncodeText("s3cret", "pw-a", true) +
                "'");
    Run();
    for (const TSeeded& row : seeded) {
        EXPECT_EQ(RowsOf(*FileA, row), 1) << row.Table.toStdString();
        EXPECT_EQ(RowsOf(*FileB, row), 1) << row.Table.toStdString();
    }
    EXPECT_EQ(FileB
                  ->Value(Format("SELECT p.C_GUID FROM T_Task t JOIN T_Task p ON t.C_ParentID = p.C_ID WHERE "
                                 "t.C_Subject = 'child'",
                                 {}))
                  .trimmed(),
              seeded[5].GUID);
    EXPECT_EQ(
        FileB->Value("SELECT f.C_Name FROM T_Contact c JOIN T_InfoFolder i ON i.C_InfoTypeID = 1 AND i.C_InfoID = "
                     "c.C_ID JOIN T_Folder f ON f.C_ID = i.C_FolderID"),
        "Friends");
    // Reminders are the login user's; secrets are enciphered under the receiving file's password; the event's rich
    // text is made from its plain text.
    EXPECT_EQ(FileB->Value("SELECT C_UserID FROM T_Reminder"), "1");
    const int favoriteType = InfoTypeIDOf(TFavoriteURL::ClassType());
    EXPECT_EQ(FileB->Value(Format("SELECT i.C_FolderID FROM T_FavoriteURL u JOIN T_InfoFolder i ON i.C_InfoTypeID = %d "
                                  "AND i.C_InfoID = u.C_ID",
                                  {favoriteType})),
              QString::number(FileB->DefaultFolderID(favoriteType)));
    QString secret;
    EXPECT_TRUE(TPasswordDataSetConverter::DecodeText(FileB->Value("SELECT C_Password FROM T_Password").trimmed(),
                                                      "pw-b", true, secret));
    EXPECT_EQ(secret, "s3cret");
    EXPECT_EQ(FileB->Count("SELECT COUNT(*) FROM T_Event WHERE C_Comment IS NOT NULL"), 1);
    for (TTestSyncFile* file : {FileA.get(), FileB.get()}) {
        EXPECT_EQ(file->Count("SELECT COUNT(*) FROM T_SyncInfo"), 2);
        EXPECT_EQ(file->Count("SELECT COUNT(DISTINCT C_LastSyncTime) FROM T_SyncInfo"), 1);
        EXPECT_EQ(file->Count("SELECT COUNT(*) FROM T_Task WHERE C_SyncFlag <> 0"), 0);
        EXPECT_EQ(file->LastSyncTimeUpdates, 1);
    }
    EXPECT_EQ(FileA->Value("SELECT C_LastSyncTime FROM T_SyncInfo"),
              FileB->Value("SELECT C_LastSyncTime FROM T_SyncInfo"));

    Run();
    EXPECT_EQ(Messages(), (QStringList{"SyncTime", "NextStep", "Done"}));
    EXPECT_EQ(FileA->Count("SELECT COUNT(*) FROM T_SyncInfo"), 2);

    // The next changes are made after the last run (its time stamp lies a second ahead of the clock).
    for (TTestSyncFile* file : {FileA.get(), FileB.get()})
        file->Exec("UPDATE T_SyncInfo SET C_LastSyncTime = DATEADD(-1 HOUR TO C_LastSyncTime)");
    FileA->Exec(Format(
        "UPDATE T_Contact SET C_FullName = 'Ann B', C_LastModificationTime = CURRENT_TIMESTAMP WHERE C_GUID = '%s'",
        {seeded[1].GUID}));
    FileA->Exec(
        Format("UPDATE T_Event SET C_DeletedFlag = 1, C_LastModificationTime = CURRENT_TIMESTAMP WHERE C_GUID = '%s'",
               {seeded[2].GUID}));
    FileA->Exec(Format("DELETE FROM T_Diary WHERE C_GUID = '%s'", {seeded[7].GUID}));
    Run();
    EXPECT_EQ(FileB->Value(Format("SELECT C_FullName FROM T_Contact WHERE C_GUID = '%s'", {seeded[1].GUID})), "Ann B");
    EXPECT_EQ(FileB->Value(Format("SELECT C_DeletedFlag FROM T_Event WHERE C_GUID = '%s'", {seeded[2].GUID})), "1");
    EXPECT_EQ(RowsOf(*FileB, seeded[7]), 0);
    EXPECT_EQ(FileB->Count("SELECT COUNT(*) FROM T_SyncInfo"), 2);
}

// Cancelled half-way by the responder's user: both files stay as they were and neither side says it completed.
TEST_F(Synchronizer, CancelHalfWayLeavesBothFilesAsTheyWere)
{
    Seed(*FileA, *FileB);
    const QString beforeA = FileA->Snapshot();
    const QString beforeB = FileB->Snapshot();
    TRunResult result;
    SideB->OnMessage = [&](const QString& AName) {
        if (AName == "T_Event") {
            ResponderB->Terminate();
            SideB->Profile.SendStringAsync(ProfileOfA, "CancelSync", "CancelSync", true);
        }
    };
    Start(result);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return InitiatorA->Terminated(); }));
    EXPECT_FALSE(result.DoneA || result.DoneB);
    EXPECT_EQ(result.LastStatusA, "Synchronization is cancelled. Nothing was changed.");
    EXPECT_EQ(result.LastStatusB, result.LastStatusA);
    EXPECT_FALSE(InitiatorA->Synchronizing() || ResponderB->Synchronizing());
    EXPECT_EQ(FileA->Snapshot(), beforeA);
    EXPECT_EQ(FileB->Snapshot(), beforeB);
}

// A later change wins, a tie keeps the local row, and a change or deletion of another user's private row is
// refused; its creator, modifier and privacy stay this file's.
TEST_F(Synchronizer, LaterChangeWinsButOtherUsersPrivateRowsStay)
{
    struct TCase {
        const char* Name;
        QString LocalB;  // B's row: private flag and modifier
        int SecondsLaterOnA;
        bool Arrives;
    };
    const QString guid[3] = {NewGUID(), NewGUID(), NewGUID()};
    const int other = FileB->Insert("T_User", {{"C_Name", "OTHER"}});
    const QString othersPrivate = Format("C_Private = 1, C_Modifier = %d", {other});
    const TCase cases[] = {{"later", "C_Private = 0, C_Modifier = 1", 60, true},
                           {"tie", "C_Private = 0, C_Modifier = 1", 0, false},
                           {"others private", othersPrivate, 60, false}};
    for (int i = 0; i < 3; ++i) {
        for (TTestSyncFile* file : {FileA.get(), FileB.get()})
            file->InsertInfo("T_Note", 6, {{"C_GUID", guid[i]}, {"C_Title", "old"}});
        FileB->Exec(Format("UPDATE T_Note SET %s WHERE C_GUID = '%s'", {cases[i].LocalB, guid[i]}));
        FileA->Exec(Format("UPDATE T_Note SET C_Title = 'new', C_Private = 0, C_LastModificationTime = "
                           "DATEADD(%d SECOND TO C_LastModificationTime) WHERE C_GUID = '%s'",
                           {cases[i].SecondsLaterOnA, guid[i]}));
    }
    Run();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].Name);
        EXPECT_EQ(FileB->Value(Format("SELECT C_Title FROM T_Note WHERE C_GUID = '%s'", {guid[i]})),
                  cases[i].Arrives ? "new" : "old");
    }
    EXPECT_EQ(FileB->Value(Format("SELECT C_Private || '/' || C_Modifier FROM T_Note WHERE C_GUID = '%s'", {guid[2]})),
              Format("1/%d", {other}));

    for (TTestSyncFile* file : {FileA.get(), FileB.get()})
        file->Exec("UPDATE T_SyncInfo SET C_LastSyncTime = DATEADD(-1 HOUR TO C_LastSyncTime)");
    FileA->Exec(Format("DELETE FROM T_Note WHERE C_GUID = '%s'", {guid[2]}));
    Run();
    EXPECT_EQ(FileB->Count(Format("SELECT COUNT(*) FROM T_Note WHERE C_GUID = '%s'", {guid[2]})), 1);
}

// A peer that breaks the protocol ends the run with a message saying why, and what it had applied rolls back.
struct TBadPacket {
    const char* Name;
    QString Packet;
    const char* Reason;
};

class SynchronizerBadPeerInput : public Synchronizer, public ::testing::WithParamInterface<TBadPacket> {};

TEST_P(SynchronizerBadPeerInput, EndsTheRunWithAMessageAndRollsBack)
{
    const QString beforeB = FileB->Snapshot();
    TRunResult result;
    MakeResponder(result);
    ResponderB->Synchronize();
    // A first, sound packet is applied before the bad one arrives.
    const QString folder =
        Format(R"({"Updated":{"HasData":true,"Fields":["C_GUID","C_Name","C_LastModificationTime",)"
               R"("C_InfoTypeID","C_Order","C_IsDefault","C_ParentGUID"],"Data":[["%s","sound",)"
               R"(45000.5,6,1,0,""]]},"Deleted":{"HasData":false,"Fields":["C_InfoGUID"],"Data":[]}})",
               {NewGUID()});
    SideA->Profile.SendStringAsync(ProfileOfB, "SyncTime", R"({"LocalToRemote":45000.5,"RemoteToLocal":45000.5})",
                                   false);
    SideA->Profile.SendStringAsync(ProfileOfB, "T_Folder", folder, false);
    if (GetParam().Packet.isNull()) {
        // Silent once the sound packet is applied; the time-out, short here, starts again then. A short one from
        // the start could end the other runs before their bad packet arrived on a busy machine.
        ASSERT_TRUE(TestSupport::WaitFor([&] { return SideA->Received.contains("NextStep"); }));
        ResponderB->SetReplyTimeout(1000);
    } else {
        SideA->Profile.SendStringAsync(ProfileOfB, "T_Folder", GetParam().Packet, false);
    }
    EXPECT_TRUE(TestSupport::WaitFor([&] { return !ResponderB->Synchronizing(); }));
    EXPECT_FALSE(result.DoneB);
    EXPECT_TRUE(result.LastStatusB.startsWith("Synchronization failed and nothing was changed: "));
    EXPECT_TRUE(result.LastStatusB.contains(GetParam().Reason)) << result.LastStatusB.toStdString();
    EXPECT_EQ(FileB->Snapshot(), beforeB);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SynchronizerBadPeerInput,
    ::testing::Values(
        TBadPacket{"MalformedJSON", R"({"Updated":{"Fields":[)", "malformed data for T_Folder"},
        TBadPacket{"MissingMember", R"({"Updated":{"HasData":false,"Fields":[]},"Deleted":{"Data":[]}})",
                   "Value 'Updated.Data' not found"},
        TBadPacket{
            "BadGUID",
            R"({"Updated":{"HasData":true,"Fields":["C_GUID"],"Data":[["1' OR 1=1 --"]]},"Deleted":{"Data":[]}})",
            "which is no GUID"},
        // A GUID without its closing brace: nothing of it reaches the file.
        TBadPacket{
            "UnclosedGUID",
            R"({"Updated":{"HasData":true,"Fields":["C_GUID"],"Data":[["{1F2504E0-4F89-11D3-0A9C-0530E82C3301x"]]},"Deleted":{"Data":[]}})",
            "'{1F2504E0-4F89-11D3-0A9C-0530E82C3301x' as a record's GUID, which is no GUID"},
        TBadPacket{"SilentPeer", QString(), "did not answer in time"}),
    [](const ::testing::TestParamInfo<TBadPacket>& AInfo) { return TestSupport::TestNameOf(AInfo.param.Name); });

// A peer whose frame is larger than the LAN layer takes loses its connection; the run ends at once with that
// reason instead of waiting for the peer, and what it had applied rolls back.
TEST_F(Synchronizer, AnOversizedFrameEndsTheRunWithItsReason)
{
    using namespace TqxTetheringWire;
    const QString fakeManager = NewGUID();
    const QString fakeDevice = NewGUID();
    const QByteArray fakeKey = TqxTetheringCrypto::RandomBytes(PairingKeySize);
    SideB->Manager.SetPairingKeys({{SideA->Manager.DeviceIdentifier(), PairingKey}, {fakeDevice, fakeKey}});
    TTetheringProfileInfo fake;
    fake.ManagerIdentifier = fakeManager;
    fake.ProfileIdentifier = NewGUID();
    TestSupport::TScriptedPeer peer;
    ASSERT_TRUE(peer.ConnectTo(TestSupport::TScriptedPeer::QueryListenPort(SideB->Manager.NetworkSettings(),
                                                                           fakeManager, SideB->Manager.Identifier())));
    TFrame accept;
    ASSERT_EQ(peer.Connect(fakeManager, fakeDevice, fakeKey, accept).Kind, TFrameKind::fkProfiles);
    peer.SendSealed(TFrameKind::fkProfiles, {Field(fake.ProfileIdentifier), Field("{}"), Field("{}"), "App", "1"});
    const QString beforeB = FileB->Snapshot();
    TRunResult result;
    ProfileOfA = fake;
    MakeResponder(result);
    ResponderB->Synchronize();
    // Each message waits for the answer the synchroniser's sender gets taken.
    quint64 sequence = 0;
    const auto send = [&](const QString& AName, const QString& AText) {
        peer.SendSealed(TFrameKind::fkResource, {Number(++sequence), Field(fake.ProfileIdentifier),
                                                 Field(SideB->Profile.Identifier()), Field(AName), Field(AText)});
        for (TFrame frame = peer.Next(); frame.Kind != TFrameKind::fkAck; frame = peer.Next()) {
            ASSERT_EQ(frame.Kind, TFrameKind::fkResource) << "the connection closed";
            peer.SendSealed(TFrameKind::fkAck, {frame.Fields[0]});
        }
    };
    send("SyncTime", R"({"LocalToRemote":45000.5,"RemoteToLocal":45000.5})");
    send("T_Folder", Format(R"({"Updated":{"HasData":true,"Fields":["C_GUID","C_Name","C_LastModificationTime",)"
                            R"("C_InfoTypeID","C_Order","C_IsDefault","C_ParentGUID"],"Data":[["%s","sound",)"
                            R"(45000.5,6,1,0,""]]},"Deleted":{"HasData":false,"Fields":["C_InfoGUID"],"Data":[]}})",
                            {NewGUID()}));
    // The NextStep answer to the packet is taken, then the header of a resource too large comes.
    const TFrame next = peer.Next();
    ASSERT_EQ(next.Kind, TFrameKind::fkResource);
    EXPECT_EQ(Text(next.Fields[3]), "NextStep");
    peer.SendSealed(TFrameKind::fkAck, {next.Fields[0]});
    QByteArray header = Encode(TFrameKind::fkSealed, {});
    qToBigEndian(MaxSealedPayload + 1, header.data() + 8);
    peer.Send(header);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return !ResponderB->Synchronizing(); }));
    EXPECT_FALSE(result.DoneB);
    EXPECT_EQ(result.LastStatusB,
              QString("Synchronization failed and nothing was changed: The connection to the other device was "
                      "dropped (frame of %1 bytes is larger than %2).")
                  .arg(quint64(MaxSealedPayload) + 1)
                  .arg(MaxSealedPayload));
    EXPECT_EQ(FileB->Snapshot(), beforeB);
}

// Messages of a third device during a run are not taken.
TEST_F(Synchronizer, MessagesOfAThirdDeviceAreIgnored)
{
    TRunResult result;
    MakeResponder(result);
    ResponderB->Synchronize();
    TRemoteResource done;
    done.Hint = "Done";
    done.StringValue = "Done";
    done.Profile = ProfileOfA;
    done.Profile.ProfileIdentifier = NewGUID();
    SideB->Profile.OnResourceReceived(done);
    EXPECT_TRUE(ResponderB->Synchronizing());
    EXPECT_FALSE(result.DoneB);
    done.Profile = ProfileOfA;
    SideB->Profile.OnResourceReceived(done);
    EXPECT_TRUE(result.DoneB);
}

// The device JSON: the identifier's members, which say what this computer is and hold nothing of the file's
// password (neither the password nor its cipher under the file's GUID); dotted paths.
TEST_F(Synchronizer, DeviceJSONCarriesTheIdentifierAndReadsByPath)
{
    const QJsonObject device = TKdDBSynchronizer::GetLocalDeviceInfoJSON(FileB->GUID(), *FileA);
    const QString text = TKdDBSynchronizer::GetJSONAsString(device);
    const QJsonObject identifier = device.value("Identifier").toObject();
    EXPECT_EQ(identifier.keys(), (QStringList{"FileName", "GUID", "InstanceGUID", "Name", "OS", "Platform", "ProgType",
                                              "Timezone", "Version"}));
    QString cipher;
    EncryptString("pw-a", FileA->GUID(), aesKey256, cipher, true, true);
    EXPECT_FALSE(text.contains(cipher) || text.contains("pw-a")) << text.toStdString();
    EXPECT_EQ(identifier.value("OS").toString(), QSysInfo::prettyProductName());
    EXPECT_NE(identifier.value("OS").toString(), "Windows");
    EXPECT_EQ(identifier.value("Platform").toString(), TqxTetheringSettings::PlatformCode());
    EXPECT_EQ(identifier.value("Name").toString(), TKdDBSynchronizer::GetDeviceName());
    EXPECT_EQ(TKdDBSynchronizer::GetJSONValue(text, "Identifier.Version"), "4");
    EXPECT_EQ(TKdDBSynchronizer::GetJSONValue(text, "Identifier.GUID"), FileA->GUID());
    EXPECT_EQ(TKdDBSynchronizer::GetJSONValue(text, "SyncInfo.HasData"), "false");
    EXPECT_EQ(TKdDBSynchronizer::GetJSONValue(text, "Identifier.Missing"), "");

    // A peer's file GUID is braced hexadecimal or refused, before anything of it goes into SQL: here without its
    // closing brace, a zero character in its place.
    QJsonObject peer = TKdDBSynchronizer::GetLocalDeviceInfoJSON(FileA->GUID(), *FileB);
    QJsonObject peerIdentifier = peer.value("Identifier").toObject();
    peerIdentifier.insert("GUID", FileB->GUID().chopped(1) + QChar(0));
    peer.insert("Identifier", peerIdentifier);
    try {
        TKdDBSynchronizer run(nullptr, ProfileOfB, TSynchronizeDirection::Bidirectional, peer, false, nullptr, nullptr,
                              *FileA);
        ADD_FAILURE() << "taken";
    } catch (const ESyncPeerError& e) {
        EXPECT_TRUE(e.Message().contains("as its file's GUID, which is no GUID")) << e.Message().toStdString();
    }
    EXPECT_EQ(TKdDBSynchronizer::GetJSONValue("{not json", "Identifier.Name"), "");
}

// The sender deciphers the secret columns under its own file's password before they leave (the LAN layer seals
// them): the packet holds the secret itself and nothing enciphered under the sender's password; a value the sender
// cannot read goes as nothing, never as its cipher text. The receiver keeps them under its own password (the first
// test above reads them back under "pw-b").
TEST_F(Synchronizer, SecretsLeaveDecipheredNeverUnderTheSendersPassword)
{
    const int type = InfoTypeIDOf(TPassword::ClassType());
    const QString readable = FileA->GUIDOf("T_Password", FileA->InsertInfo("T_Password", type, {{"C_Title", "bank"}}));
    const QString unreadable = FileA->GUIDOf("T_Password", FileA->InsertInfo("T_Password", type, {{"C_Title", "old"}}));
    const QString stored = TPasswordDataSetConverter::EncodeText("s3cret", "pw-a", true);
    FileA->Exec(Format("UPDATE T_Password SET C_Password = '%s' WHERE C_GUID = '%s'", {stored, readable}));
    FileA->Exec(Format("UPDATE T_Password SET C_Password = '%s' WHERE C_GUID = '%s'",
                       {TPasswordDataSetConverter::EncodeText("x", "another password", true), unreadable}));
    TKdDBSynchronizer sender(nullptr, ProfileOfB, TSynchronizeDirection::Bidirectional,
                             TKdDBSynchronizer::GetLocalDeviceInfoJSON(FileA->GUID(), *FileB), false, nullptr, nullptr,
                             *FileA);
    const QString packet = sender.BuildPacket(TSyncStep::Password);
    EXPECT_FALSE(packet.contains(stored));
    const QJsonObject updated = QJsonDocument::fromJson(packet.toUtf8()).object().value("Updated").toObject();
    const TJSONDataSetFields fields(updated.value("Fields").toArray());
    QMap<QString, QJsonValue> secrets;
    for (const QJsonValue& row : updated.value("Data").toArray())
        secrets.insert(fields.GetStrValue("C_GUID", row.toArray()),
                       row.toArray().at(fields.GetFieldIndex("C_Password")));
    EXPECT_EQ(secrets.value(readable).toString(), "s3cret");
    EXPECT_TRUE(secrets.value(unreadable).isNull());
}

// Another device on the windows' loopback network: a manager on a computer of its own and a profile of the group
// named AName, noting the messages it receives. It pairs with a window as its user would: it asks, and types the
// code the window shows.
struct TOtherDevice {
    explicit TOtherDevice(const QString& AName) : Profile(&Manager)
    {
        Manager.SetNetworkSettings(TqxTetheringSettings::NetworkSettings());
        Manager.SetText(QStringLiteral("NetTarvinSoftwareVelmora"));
        Manager.SetDevice(NewGUID(), AName);
        Profile.SetGroup(TqxTetheringSettings::ProfileGroup());
        Profile.SetText(Format(R"({"Name":"%s","Platform":"3"})", {AName}));
        Profile.OnResourceReceived = {this, [this](TRemoteResource& AResource) { Received << AResource.Hint; }};
    }
    // Pairs with the window's computer when it is not paired yet and connects, asking again while the answer is
    // late, until it knows the window's profile; that profile (empty when it never came).
    TTetheringProfileInfo Find(const TSynchronizeForm& AForm)
    {
        const QString window = AForm.SynchronizeApp()->Manager()->Identifier();
        Manager.OnRequestPairingCode = {this, [this, &AForm](const TTetheringManagerInfo& ARemote) {
                                            Manager.GivePairingCode(ARemote.ManagerIdentifier,
                                                                    AForm.ShownPairingCode());
                                        }};
        TTetheringProfileInfo found;
        // Rounds until the deadline, not a count of them: a loaded machine misses the answers of many short ones.
        QElapsedTimer clock;
        clock.start();
        while (found.ProfileIdentifier.isEmpty() && clock.elapsed() < TestSupport::EventDeadlineMs) {
            bool ended = false;
            Manager.OnEndAutoConnect = {this, [&] { ended = true; }};
            Manager.AutoConnect(300);
            TestSupport::WaitFor([&] { return ended; });
            for (const TTetheringManagerInfo& manager : Manager.RemoteManagers())
                if (manager.ManagerIdentifier == window && !Manager.IsPaired(manager.DeviceIdentifier)) {
                    Manager.PairManager(manager);
                    TestSupport::WaitFor([&] { return Manager.IsPaired(manager.DeviceIdentifier); });
                }
            TestSupport::WaitFor(
                [&] {
                    for (const TTetheringProfileInfo& profile : Manager.RemoteProfiles())
                        if (profile.ProfileIdentifier == AForm.SynchronizeApp()->Identifier())
                            found = profile;
                    return !found.ProfileIdentifier.isEmpty();
                },
                1000);
        }
        Manager.OnEndAutoConnect = nullptr;
        Manager.OnRequestPairingCode = nullptr;
        return found;
    }

    TTetheringManager Manager;
    TqxTetheringAppProfile Profile;
    QStringList Received;
};

class SynchronizeWindow : public SyncFiles {
protected:
    void SetUp() override
    {
        SyncFiles::SetUp();
        TqxIniFile& options = TOptions::Sole().IniFile();
        options.WriteString("Synchronize", "BroadcastAddress", "127.255.255.255");
        options.WriteInteger("Synchronize", "DiscoveryPort", TestSupport::FreeUdpPort());
        options.WriteInteger("Synchronize", "ListenPort", 0);
    }

    // A window on each file, each on pairings of its own as two computers are; both go, with the tethering
    // threads, before the files close.
    void OpenTwoWindows()
    {
        FFormA = new TSynchronizeForm(nullptr, *FileA, PathOf("pairings-a.ini"));
        FFormB = new TSynchronizeForm(nullptr, *FileB, PathOf("pairings-b.ini"));
        FTwoWindows = true;
    }
    // The window on file A alone, shown and searching; it goes as the two do.
    TSynchronizeForm& ShowWindowOfA()
    {
        FFormA = new TSynchronizeForm(nullptr, *FileA);
        FTwoWindows = true;
        FFormA->show();
        PostPrivateMessage(FFormA, TSynchronizeForm::WM_START_CONNECTING, 0, 0);
        return *FFormA;
    }
    // Shows both windows, lets them find each other and pairs them as their users do: A's user picks B (listed as
    // not paired), presses Pair and types the code B's window shows. Each then lists the other, connected.
    void ShowAndPairTwoWindows()
    {
        for (TSynchronizeForm* form : {FFormA.data(), FFormB.data()}) {
            form->show();
            form->activateWindow();
            PostPrivateMessage(form, TSynchronizeForm::WM_START_CONNECTING, 0, 0);
        }
        ASSERT_TRUE(TestSupport::WaitFor([&] { return FFormA->UnpairedDevices().size() == 1; }));
        EXPECT_EQ(FFormA->lvManagers->item(0, 0)->text(), TKdDBSynchronizer::GetDeviceName());
        EXPECT_EQ(FFormA->lvManagers->item(0, 1)->text(), "Not paired");
        EXPECT_EQ(FFormA->btn1->text(), "Pair");
        FFormA->lvManagers->selectRow(0);
        QString asked;
        TestSupport::OnNextModal([&](QWidget* AWindow) {
            auto* dialog = qobject_cast<QInputDialog*>(AWindow);
            asked = dialog ? dialog->labelText() : QStringLiteral("not an input dialog");
            if (dialog) {
                dialog->setTextValue(FFormB->ShownPairingCode());
                dialog->accept();
            }
        });
        FFormA->btn1->click();
        ASSERT_TRUE(TestSupport::WaitFor(
            [&] { return FFormA->RemoteProfiles().size() == 1 && FFormB->RemoteProfiles().size() == 1; }));
        EXPECT_EQ(asked, "Type the pairing code that " + TKdDBSynchronizer::GetDeviceName() + " shows:");
        EXPECT_TRUE(TestSupport::WaitFor([&] {
            return FFormA->lblStatus->text() ==
                   "This computer is paired with " + TKdDBSynchronizer::GetDeviceName() + ".";
        }));
    }

    void TearDown() override
    {
        if (FTwoWindows) {
            delete FFormA.data();
            delete FFormB.data();
            TqxTetherManager::FreeThreads();
        }
        SyncFiles::TearDown();
    }

    QPointer<TSynchronizeForm> FFormA;
    QPointer<TSynchronizeForm> FFormB;

private:
    bool FTwoWindows = false;
};

// Two windows on one loopback network: each lists the other computer, not paired; they pair by the code one
// shows and the other's user types, and keep the pairing in their own files (0600); each then lists the other by
// name and platform (its profile text holds nothing of the file's password). One asks, the other agrees, the run
// completes on both and tears the tethering down; a third device's agreement in between is refused.
TEST_F(SynchronizeWindow, TheyPairOneAsksTheOtherAgreesAndBothComplete)
{
    Seed(*FileA, *FileB);
    OpenTwoWindows();
    QPointer<TSynchronizeForm>& formA = FFormA;
    QPointer<TSynchronizeForm>& formB = FFormB;
    EXPECT_EQ(formA->lblStatus->text(), "Searching Device...");
    EXPECT_TRUE(formA->lblHelp->isVisibleTo(formA));
    ShowAndPairTwoWindows();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(formA->lvManagers->item(0, 0)->text(), TKdDBSynchronizer::GetDeviceName());
    EXPECT_EQ(formA->lvManagers->item(0, 1)->text(),
              TqxTetheringSettings::PlatformName(TqxTetheringSettings::PlatformCode()));
    EXPECT_EQ(formA->btn1->text(), "Sync Now");
    EXPECT_TRUE(formA->btnUnpair->isVisibleTo(formA));
    const QString deviceOfA = formA->SynchronizeApp()->Manager()->DeviceIdentifier();
    const QString deviceOfB = formB->SynchronizeApp()->Manager()->DeviceIdentifier();
    EXPECT_EQ(formA->Pairings().DeviceIdentifier(), deviceOfA);
    EXPECT_TRUE(formA->Pairings().IsPaired(deviceOfB));
    EXPECT_TRUE(formB->Pairings().IsPaired(deviceOfA));
    EXPECT_EQ(formA->Pairings().Keys().at(deviceOfB), formB->Pairings().Keys().at(deviceOfA));
    for (const QString& file : {formA->Pairings().FileName(), formB->Pairings().FileName()}) {
        EXPECT_TRUE(QFileInfo(file).permissions() ==
                    (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser))
            << file.toStdString();
        EXPECT_FALSE(TestSupport::ReadFile(file).contains(formA->Pairings().Keys().at(deviceOfB).toHex()));
    }
    QString cipherA;
    EncryptString("pw-a", FileA->GUID(), aesKey256, cipherA, true, true);
    for (const QString& text : {formB->RemoteProfiles()[0].ProfileText, formA->RemoteProfiles()[0].ProfileText}) {
        EXPECT_FALSE(text.contains(cipherA) || text.contains("pw-") || text.contains("\"Id\"")) << text.toStdString();
        EXPECT_FALSE(text.contains(FileA->GUID()) || text.contains(FileB->GUID()));
    }

    // A third device, paired too, that answers a request it was never sent is not heard.
    TOtherDevice third("third");
    const TTetheringProfileInfo profileOfA = third.Find(*formA);
    ASSERT_FALSE(profileOfA.ProfileIdentifier.isEmpty());
    ASSERT_TRUE(TestSupport::WaitFor([&] { return formA->RemoteProfiles().size() == 2; }));
    ASSERT_EQ(formA->lvManagers->item(formA->lvManagers->currentRow(), 0)->text(), TKdDBSynchronizer::GetDeviceName());

    formA->actStart->trigger();
    EXPECT_EQ(formA->SyncStatus(), 1);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return formB->SyncStatus() == 2; }));
    EXPECT_EQ(formB->lblStatus->text(), "Allow synchronization with " + TKdDBSynchronizer::GetDeviceName() + "?");
    EXPECT_EQ(formB->btn1->text(), "Yes");
    EXPECT_EQ(formB->btn2->text(), "No");

    third.Profile.SendStringAsync(
        profileOfA, "AgreeSync",
        TKdDBSynchronizer::GetJSONAsString(TKdDBSynchronizer::GetLocalDeviceInfoJSON(FileA->GUID(), *FileB)), false);
    EXPECT_FALSE(TestSupport::WaitFor([&] { return formA->SyncStatus() != 1; }, 1500));
    third.Profile.TerminateSendingStringThread();

    formB->actAgree->trigger();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return formA->SyncStatus() == 5 && formB->SyncStatus() == 5; }));
    EXPECT_EQ(formA->lblStatus->text(), "Synchronization is completed.");
    EXPECT_EQ(formB->btn2->text(), "Close");
    EXPECT_FALSE(formB->btn1->isVisibleTo(formB));
    TestSupport::WaitFor([&] { return formA->SynchronizeApp() == nullptr && formB->SynchronizeApp() == nullptr; });
    EXPECT_EQ(FileB->Count("SELECT COUNT(*) FROM T_SyncInfo"), 2);
    EXPECT_GT(FileB->Count("SELECT COUNT(*) FROM T_Task"), 0);
}

// Paired windows whose keys differ (one side paired again with another computer under the same identity, or a
// damaged file): both windows say so and nothing connects or runs. Unpairing forgets the pairing on both sides.
TEST_F(SynchronizeWindow, AWrongKeyIsRefusedInTheWindowAndUnpairForgets)
{
    OpenTwoWindows();
    ShowAndPairTwoWindows();
    if (HasFatalFailure())
        return;
    const QString deviceOfA = FFormA->SynchronizeApp()->Manager()->DeviceIdentifier();
    const QString deviceOfB = FFormB->SynchronizeApp()->Manager()->DeviceIdentifier();
    FFormA->lvManagers->selectRow(0);
    FFormA->btnUnpair->click();
    ASSERT_TRUE(
        TestSupport::WaitFor([&] { return FFormA->RemoteProfiles().isEmpty() && FFormB->RemoteProfiles().isEmpty(); }));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return !FFormB->Pairings().IsPaired(deviceOfA); }));
    EXPECT_FALSE(FFormA->Pairings().IsPaired(deviceOfB));
    EXPECT_EQ(FFormB->lblStatus->text(),
              "This computer is no longer paired with " + TKdDBSynchronizer::GetDeviceName() + ".");
    delete FFormA.data();
    delete FFormB.data();

    // Keys that differ, as the windows' files hold them when they open.
    TKdSyncPairings(PathOf("pairings-a.ini")).SetKey(deviceOfB, TqxTetheringCrypto::RandomBytes(32));
    TKdSyncPairings(PathOf("pairings-b.ini")).SetKey(deviceOfA, TqxTetheringCrypto::RandomBytes(32));
    OpenTwoWindows();
    for (TSynchronizeForm* form : {FFormA.data(), FFormB.data()}) {
        form->show();
        PostPrivateMessage(form, TSynchronizeForm::WM_START_CONNECTING, 0, 0);
    }
    const QString refused = "The connection with " + TKdDBSynchronizer::GetDeviceName() +
                            " (127.0.0.1) was refused: the two computers hold different pairing keys. Pair them again.";
    EXPECT_TRUE(TestSupport::WaitFor([&] { return FFormA->lblStatus->text() == refused; }))
        << FFormA->lblStatus->text().toStdString();
    EXPECT_TRUE(TestSupport::WaitFor([&] { return FFormB->lblStatus->text() == refused; }))
        << FFormB->lblStatus->text().toStdString();
    EXPECT_TRUE(FFormA->RemoteProfiles().isEmpty());
    EXPECT_TRUE(FFormB->RemoteProfiles().isEmpty());
    EXPECT_EQ(FFormA->UnpairedDevices().size(), 1u) << "listed to pair again";
}

// A computer that types wrong codes is refused each time, the window says so, and after three it shows no more
// codes (each would be one more guess) until it is opened again.
TEST_F(SynchronizeWindow, WrongCodesAreRefusedAndAfterThreeNoCodeIsShown)
{
    TSynchronizeForm* form = &ShowWindowOfA();
    TOtherDevice guesser("guesser");
    const QString window = form->SynchronizeApp()->Manager()->Identifier();
    TTetheringManagerInfo manager;
    QElapsedTimer clock;
    clock.start();
    while (manager.ManagerIdentifier.isEmpty() && clock.elapsed() < TestSupport::EventDeadlineMs) {
        bool ended = false;
        guesser.Manager.OnEndAutoConnect = {&guesser, [&] { ended = true; }};
        guesser.Manager.AutoConnect(300);
        TestSupport::WaitFor([&] { return ended; });
        for (const TTetheringManagerInfo& m : guesser.Manager.RemoteManagers())
            if (m.ManagerIdentifier == window)
                manager = m;
    }
    ASSERT_FALSE(manager.ManagerIdentifier.isEmpty());
    QList<TTetheringRefusal> refusals;
    guesser.Manager.OnConnectionRefused = {&guesser,
                                           [&](const TTetheringRefused& ARefused) { refusals << ARefused.Reason; }};
    guesser.Manager.OnRequestPairingCode = {&guesser, [&](const TTetheringManagerInfo& ARemote) {
                                                QString wrong =
                                                    TqxTetheringCrypto::PairingCodeDigitsOf(form->ShownPairingCode());
                                                wrong.back() = wrong.back() == u'0' ? u'1' : u'0';
                                                guesser.Manager.GivePairingCode(ARemote.ManagerIdentifier, wrong);
                                            }};
    for (int attempt = 1; attempt <= TSynchronizeForm::MaxFailedPairings + 1; ++attempt) {
        SCOPED_TRACE(attempt);
        guesser.Manager.PairManager(manager);
        ASSERT_TRUE(TestSupport::WaitFor([&] { return refusals.size() == attempt; }));
        if (attempt <= TSynchronizeForm::MaxFailedPairings) {
            EXPECT_EQ(refusals.last(), TTetheringRefusal::trWrongCode);
            EXPECT_TRUE(TestSupport::WaitFor([&] {
                return form->lblStatus->text() ==
                       "Pairing with guesser (127.0.0.1) failed: the code typed there is not the one shown here.";
            })) << form->lblStatus->text().toStdString();
        } else {
            EXPECT_EQ(refusals.last(), TTetheringRefusal::trNoPairing);
        }
        EXPECT_TRUE(form->ShownPairingCode().isEmpty());
    }
    EXPECT_FALSE(guesser.Manager.IsPaired(manager.DeviceIdentifier));
    EXPECT_TRUE(form->Pairings().Keys().empty());
}

// A copy of the program that speaks the older LAN format (its pairing password built in, its frames in the clear)
// is refused: its query makes the window say which version each side speaks, and a connection it opens is told
// the same in a frame of its own version before it is closed.
TEST_F(SynchronizeWindow, AnOlderProgramIsRefusedWithBothVersionsNamed)
{
    using namespace TqxTetheringWire;
    TSynchronizeForm* form = &ShowWindowOfA();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return form->SynchronizeApp()->Manager()->Enabled(); }));
    const TTetheringNetworkSettings settings = TqxTetheringSettings::NetworkSettings();
    const quint16 port = TestSupport::TScriptedPeer::QueryListenPort(settings, NewGUID(),
                                                                     form->SynchronizeApp()->Manager()->Identifier());
    ASSERT_NE(port, 0);
    const QString older = NewGUID();
    QUdpSocket socket;
    ASSERT_TRUE(socket.bind(QHostAddress::LocalHost, 0));
    socket.writeDatagram(EncodeAsVersion(1, TFrameKind::fkQuery, {Field(older)}),
                         QHostAddress(settings.BroadcastAddress), settings.DiscoveryPort);
    EXPECT_TRUE(TestSupport::WaitFor([&] {
        return form->lblStatus->text().startsWith("127.0.0.1 uses another version of the program (LAN format 1; this "
                                                  "one speaks format 2). Update the older one to synchronize.");
    })) << form->lblStatus->text().toStdString();

    TestSupport::TScriptedPeer peer;
    ASSERT_TRUE(peer.ConnectTo(port));
    peer.Send(EncodeAsVersion(1, TFrameKind::fkHello, {Field(older), "NetTarvinSoftwareVelmora"}));
    QByteArray answer;
    EXPECT_TRUE(TestSupport::WaitFor([&] {
        answer += peer.Socket().readAll();
        return peer.Socket().state() != QAbstractSocket::ConnectedState;
    }));
    answer += peer.Socket().readAll();
    ASSERT_GE(answer.size(), HeaderSize);
    EXPECT_EQ(answer.left(6), QByteArray("TVLN\x01\x14", 6)) << "a version-1 Refused frame";
    EXPECT_TRUE(answer.contains("this computer speaks LAN format 2, the other computer format 1"))
        << answer.toStdString();
}

// The peer's first messages of the run may be waiting already when the window that agreed makes its synchroniser
// (a busy computer): they go to the run, which answers them.
TEST_F(SynchronizeWindow, MessagesWaitingWhenTheRunStartsGoToTheRun)
{
    QPointer<TSynchronizeForm> form = new TSynchronizeForm(nullptr, *FileB);
    TOtherDevice peer("peer");
    const auto cleanup = qScopeGuard([&] {
        // The open run rolls back while its file is there (a closed window frees its synchroniser later).
        if (form && form->Synchronizer())
            form->Synchronizer()->Cancel();
        delete form.data();
        TqxTetherManager::FreeThreads();
    });
    form->show();
    PostPrivateMessage(form, TSynchronizeForm::WM_START_CONNECTING, 0, 0);
    const TTetheringProfileInfo profileOfWindow = peer.Find(*form);
    ASSERT_FALSE(profileOfWindow.ProfileIdentifier.isEmpty());
    peer.Profile.SendStringAsync(
        profileOfWindow, "RequestSync",
        TKdDBSynchronizer::GetJSONAsString(TKdDBSynchronizer::GetLocalDeviceInfoJSON(FileB->GUID(), *FileA)), false);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return form->SyncStatus() == 2; }));

    // Delivered (each send ends with the window's receipt) while this thread runs no event loop.
    const QJsonObject times{{"LocalToRemote", double(Now())}, {"RemoteToLocal", double(Now())}};
    peer.Profile.SendStringAsync(profileOfWindow, "SyncTime", TKdDBSynchronizer::GetJSONAsString(times), false);
    peer.Profile.SendStringAsync(profileOfWindow, "Ping", "Ping", false);
    peer.Profile.TerminateSendingStringThread();
    form->actAgree->trigger();
    EXPECT_TRUE(TestSupport::WaitFor([&] { return peer.Received.contains("NextStep"); }))
        << peer.Received.join(' ').toStdString();
    EXPECT_EQ(form->SyncStatus(), 4);
}

// A device of another protocol version is refused; when it reports a version, the user is told which side needs
// the update: the device below ours, this computer above.
TEST_F(SynchronizeWindow, AnotherProtocolVersionIsRefusedAndTheUserToldWhatToUpdate)
{
    struct TCase {
        const char* Name;
        const char* Message;  // what the device sends
        int Version;
        QString Updated;  // the device the message names; empty: no message
        const char* Answer;
    };
    const TCase cases[] = {
        {"an older device asks", "RequestSync", 3, "Phone", "RejectSync"},
        {"a newer device asks", "RequestSync", 5, TKdDBSynchronizer::GetDeviceName(), "RejectSync"},
        {"an older device agrees", "AgreeSync", 3, "Phone", "CancelSync"},
        {"a device without a version asks", "RequestSync", 0, QString(), "RejectSync"},
    };
    QPointer<TSynchronizeForm> form = new TSynchronizeForm(nullptr, *FileA);
    const auto cleanup = qScopeGuard([&] {
        delete form.data();
        TqxTetherManager::FreeThreads();
    });
    form->show();
    PostPrivateMessage(form, TSynchronizeForm::WM_START_CONNECTING, 0, 0);
    TOtherDevice phone("Phone");
    const TTetheringProfileInfo window = phone.Find(*form);
    ASSERT_FALSE(window.ProfileIdentifier.isEmpty());
    ASSERT_TRUE(TestSupport::WaitFor([&] { return form->RemoteProfiles().size() == 1; }));
    QString shown;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        shown.clear();
        if (QLatin1String(c.Message) == "AgreeSync") {
            form->actStart->trigger();
            ASSERT_TRUE(TestSupport::WaitFor([&] { return phone.Received.contains("RequestSync"); }));
        }
        phone.Received.clear();
        QJsonObject device = TKdDBSynchronizer::GetLocalDeviceInfoJSON(FileA->GUID(), *FileB);
        QJsonObject identifier = device.value("Identifier").toObject();
        identifier.insert("Name", "Phone");
        identifier.insert("Version", c.Version);
        device.insert("Identifier", identifier);
        if (!c.Updated.isEmpty())
            TestSupport::OnNextModal([&](QWidget* AWindow) {
                const auto* box = qobject_cast<QMessageBox*>(AWindow);
                shown = box ? box->text() : QStringLiteral("not a message box");
                AWindow->close();
            });
        phone.Profile.SendStringAsync(window, c.Message, TKdDBSynchronizer::GetJSONAsString(device), false);
        EXPECT_TRUE(TestSupport::WaitFor([&] { return phone.Received.contains(c.Answer); }));
        if (!c.Updated.isEmpty()) {
            EXPECT_TRUE(TestSupport::WaitFor([&] { return !shown.isEmpty(); }));
            EXPECT_EQ(shown, "Please update the software on your '" + c.Updated + "' and then try to sync again.");
        }
        EXPECT_EQ(form->SyncStatus(), 0);
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The title-bar button during a run acts as Cancel: the run rolls back on both sides, the window says so and
// stays; closed again it goes and takes its tethering with it, once (the other window stops listing it).
TEST_F(SynchronizeWindow, ClosingDuringARunCancelsItAndClosingAgainTearsDown)
{
    Seed(*FileA, *FileB);
    const QString beforeA = FileA->Snapshot();
    const QString beforeB = FileB->Snapshot();
    OpenTwoWindows();
    QPointer<TSynchronizeForm>& formA = FFormA;
    QPointer<TSynchronizeForm>& formB = FFormB;
    ShowAndPairTwoWindows();
    if (HasFatalFailure())
        return;
    formA->actStart->trigger();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return formB->SyncStatus() == 2; }));
    formB->actAgree->trigger();
    ASSERT_EQ(formB->SyncStatus(), 4);
    ASSERT_TRUE(formB->Synchronizer()->Synchronizing());

    formB->close();
    EXPECT_TRUE(formB->isVisible());
    EXPECT_EQ(formB->SyncStatus(), 0);
    EXPECT_EQ(formB->lblStatus->text(), "Synchronization is cancelled. Nothing was changed.");
    EXPECT_FALSE(formB->Synchronizer()->Synchronizing());
    ASSERT_TRUE(TestSupport::WaitFor([&] { return formA->SyncStatus() == 0; }));
    EXPECT_TRUE(!formA->Synchronizer() || !formA->Synchronizer()->Synchronizing());
    EXPECT_EQ(FileA->Snapshot(), beforeA);
    EXPECT_EQ(FileB->Snapshot(), beforeB);

    formB->close();
    EXPECT_FALSE(formB->isVisible());
    EXPECT_EQ(formB->SynchronizeApp(), nullptr);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return formA->RemoteProfiles().isEmpty(); }));
    // The closed window's computer leaves the list with the discovery that no longer finds it; how the last run
    // ended stays above.
    EXPECT_TRUE(TestSupport::WaitFor([&] {
        return formA->lblStatus->text() == "Synchronization is cancelled. Nothing was changed.\n\nSearching Device...";
    })) << formA->lblStatus->text().toStdString();
}

// While no device is listed the window searches again every 5 s; a device that appears stops the search, and
// its leaving starts it again.
TEST_F(SynchronizeWindow, SearchesEveryFiveSecondsWhileNoDeviceIsListed)
{
    QPointer<TSynchronizeForm> form = new TSynchronizeForm(nullptr, *FileA);
    const auto cleanup = qScopeGuard([&] {
        delete form.data();
        TqxTetherManager::FreeThreads();
    });
    // The window's discovery queries, as every manager on the port hears them; a round is three within 1.5 s.
    QUdpSocket listener;
    ASSERT_TRUE(listener.bind(QHostAddress::AnyIPv4, TqxTetheringSettings::NetworkSettings().DiscoveryPort,
                              QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
    const QString window = form->SynchronizeApp()->Manager()->Identifier();
    QElapsedTimer clock;
    clock.start();
    QList<qint64> rounds;
    qint64 lastQuery = -10000;
    QObject::connect(&listener, &QUdpSocket::readyRead, [&] {
        while (listener.hasPendingDatagrams()) {
            const TqxTetheringWire::TReadResult read =
                TqxTetheringWire::ReadDatagram(listener.receiveDatagram().data());
            if (read.State != TqxTetheringWire::TReadState::rsFrame ||
                read.Frame.Kind != TqxTetheringWire::TFrameKind::fkQuery ||
                TqxTetheringWire::Text(read.Frame.Fields[0]) != window)
                continue;
            if (clock.elapsed() - lastQuery > 2500)
                rounds << clock.elapsed();
            lastQuery = clock.elapsed();
        }
    });
    form->show();
    PostPrivateMessage(form, TSynchronizeForm::WM_START_CONNECTING, 0, 0);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return rounds.size() >= 2; }));
    EXPECT_GE(rounds[1] - rounds[0], 4000);
    EXPECT_EQ(form->lblStatus->text(), "Searching Device...");
    EXPECT_TRUE(form->lblHelp->isVisibleTo(form));

    auto phone = std::make_unique<TOtherDevice>("Phone");
    ASSERT_FALSE(phone->Find(*form).ProfileIdentifier.isEmpty());
    ASSERT_TRUE(TestSupport::WaitFor([&] { return form->RemoteProfiles().size() == 1; }));
    EXPECT_FALSE(form->tmrMain->isActive());
    EXPECT_FALSE(form->lblHelp->isVisibleTo(form));
    phone.reset();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return form->RemoteProfiles().isEmpty(); }));
    EXPECT_TRUE(form->tmrMain->isActive());
    const int before = int(rounds.size());
    EXPECT_TRUE(TestSupport::WaitFor([&] { return rounds.size() > before; }));
}

// The window closed without a run answers false; its close button during a request acts as Cancel.
TEST_F(SynchronizeWindow, ExecuteIsFalseWithoutACompletedRun)
{
    TestSupport::OnNextModal([](QWidget* AWindow) { AWindow->close(); });
    EXPECT_FALSE(TSynchronizeForm::Execute(nullptr, *FileA));
    TqxTetherManager::FreeThreads();
}

}  // namespace
