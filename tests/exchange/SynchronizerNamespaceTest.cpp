// Two processes, each in a network namespace of its own on a bridge the test makes, pair their Synchronize
// windows by the code one shows and the other's user types, and synchronise their data files over the LAN layer:
// one asks, the other agrees, and both files end with the same records. A third process on the same bridge knows
// the wire format but not the pairing: it cannot pair (its guessed code is refused) nor connect as the first
// computer (its key proof is refused), both refusals shown in the second window; tcpdump on the bridge records
// everything, and the third process reads no record text, no secret, no file password and not the pairing code
// from that capture. Each
// process is this test program running the disabled peer test below.

#include "NetworkNamespaces.h"
#include "Options.h"
#include "PasswordObject.h"
#include "PasswordRecords.h"
#include "ScriptedTetheringPeer.h"
#include "SynchronizeForm.h"
#include "SynchronizerFiles.h"
#include "qxMessages.h"
#include "qxTetheringCrypto.h"
#include "qxTetheringSettings.h"

#include <QInputDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QUdpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <optional>
#include <poll.h>
#include <unistd.h>

namespace {

using namespace SyncTest;

const QString Broadcast = QStringLiteral("192.168.80.255");
const QString PeerTest = QStringLiteral("SynchronizerPeerProcess.DISABLED_Run");
const QString AddressOfA = QStringLiteral("192.168.80.1");
const QString AddressOfB = QStringLiteral("192.168.80.2");
// What travels between the files, each only ever inside the sealed channel.
const QString NoteOfA = QStringLiteral("Cassiopeia meeting notes");
const QString ContactOfB = QStringLiteral("Bartholomew Quince");
const QString SecretOfA = QStringLiteral("s3cret-handoff-7Q");
const QString FilePasswordA = QStringLiteral("file password of A 41x");
const QString FilePasswordB = QStringLiteral("file password of B 92y");

void Say(const QString& ALine) { std::cout << ALine.toStdString() << std::endl; }

// Lines the test that started this process writes to its standard input, read without blocking the event loop.
class TInput {
public:
    // The next line that begins with APrefix (its rest), waiting up to ATimeoutMs; nothing when none came.
    std::optional<QString> Next(const QString& APrefix, int ATimeoutMs = 4 * TestSupport::EventDeadlineMs)
    {
        std::optional<QString> found;
        TestSupport::WaitFor(
            [&] {
                pollfd fd{0, POLLIN, 0};
                while (::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN)) {
                    char buffer[256];
                    const ssize_t n = ::read(0, buffer, sizeof buffer);
                    if (n <= 0)
                        break;
                    FBuffer.append(buffer, n);
                }
                for (qsizetype end = FBuffer.indexOf('\n'); end >= 0; end = FBuffer.indexOf('\n')) {
                    const QString line = QString::fromUtf8(FBuffer.left(end)).trimmed();
                    FBuffer.remove(0, end + 1);
                    if (line.startsWith(APrefix)) {
                        found = line.mid(APrefix.size()).trimmed();
                        return true;
                    }
                }
                return false;
            },
            ATimeoutMs);
        return found;
    }

private:
    QByteArray FBuffer;
};

// ---- what the third process reads from the capture

struct TCaptured {
    QList<QByteArray> Datagrams;
    std::map<QString, QByteArray> Streams;  // "from -> to" of each TCP direction, its bytes in order
};

// A pcap file of Ethernet frames: the UDP payloads, and each TCP direction's payload reassembled in sequence
// order (a retransmitted or overlapping segment adds only what is new).
TCaptured ReadCapture(const QByteArray& APcap)
{
    TCaptured captured;
    if (APcap.size() < 24)
        return captured;
    const auto* bytes = reinterpret_cast<const uchar*>(APcap.constData());
    const quint32 magic = qFromLittleEndian<quint32>(bytes);
    const bool little = magic == 0xa1b2c3d4 || magic == 0xa1b23c4d;
    const auto u32 = [&](qsizetype AAt) {
        return little ? qFromLittleEndian<quint32>(bytes + AAt) : qFromBigEndian<quint32>(bytes + AAt);
    };
    struct TSegment {
        quint32 Sequence;
        QByteArray Payload;
    };
    std::map<QString, QList<TSegment>> segments;
    for (qsizetype at = 24; at + 16 <= APcap.size();) {
        const quint32 length = u32(at + 8);
        const qsizetype frame = at + 16;
        at = frame + length;
        if (at > APcap.size() || length < 14 + 20 || qFromBigEndian<quint16>(bytes + frame + 12) != 0x0800)
            continue;
        const qsizetype ip = frame + 14;
        const int ipHeader = (bytes[ip] & 0x0f) * 4;
        const qsizetype ipEnd = std::min<qsizetype>(ip + qFromBigEndian<quint16>(bytes + ip + 2), frame + length);
        const QString source = QStringLiteral("%1.%2.%3.%4")
                                   .arg(bytes[ip + 12])
                                   .arg(bytes[ip + 13])
                                   .arg(bytes[ip + 14])
                                   .arg(bytes[ip + 15]);
        const QString target = QStringLiteral("%1.%2.%3.%4")
                                   .arg(bytes[ip + 16])
                                   .arg(bytes[ip + 17])
                                   .arg(bytes[ip + 18])
                                   .arg(bytes[ip + 19]);
        const qsizetype transport = ip + ipHeader;
        if (bytes[ip + 9] == 17 && transport + 8 <= ipEnd) {
            captured.Datagrams << APcap.mid(transport + 8, ipEnd - transport - 8);
        } else if (bytes[ip + 9] == 6 && transport + 20 <= ipEnd) {
            const int tcpHeader = (bytes[transport + 12] >> 4) * 4;
            const QString key = QStringLiteral("%1:%2 -> %3:%4")
                                    .arg(source)
                                    .arg(qFromBigEndian<quint16>(bytes + transport))
                                    .arg(target)
                                    .arg(qFromBigEndian<quint16>(bytes + transport + 2));
            const qsizetype payload = transport + tcpHeader;
            if (payload < ipEnd)
                segments[key].append(
                    {qFromBigEndian<quint32>(bytes + transport + 4), APcap.mid(payload, ipEnd - payload)});
        }
    }
    for (auto& [key, list] : segments) {
        const quint32 first = list.first().Sequence;
        std::stable_sort(list.begin(), list.end(), [first](const TSegment& A_, const TSegment& AB) {
            return quint32(A_.Sequence - first) < quint32(AB.Sequence - first);
        });
        QByteArray& stream = captured.Streams[key];
        for (const TSegment& segment : list) {
            const qint64 offset = qint64(quint32(segment.Sequence - first));
            if (offset + segment.Payload.size() > stream.size() && offset <= stream.size())
                stream += segment.Payload.mid(stream.size() - offset);
        }
    }
    return captured;
}

// Reads the capture as a party that knows the format: every frame of every stream, the clear ones' fields and the
// sealed ones' boxes, and says whether each text (UTF-8) is anywhere in it.
void AnalyseCapture(const QString& APath, const QStringList& ATexts)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly)) {
        Say("ANALYSIS no capture");
        return;
    }
    const TCaptured captured = ReadCapture(file.readAll());
    using namespace TqxTetheringWire;
    QSet<int> clearKinds;
    int sealed = 0;
    int undecoded = 0;
    QByteArray everything;
    for (const QByteArray& datagram : captured.Datagrams) {
        everything += datagram;
        const TReadResult read = ReadDatagram(datagram);
        if (read.State == TReadState::rsFrame)
            clearKinds.insert(int(read.Frame.Kind));
    }
    for (const auto& [key, stream] : captured.Streams) {
        everything += stream;
        QByteArrayView rest(stream);
        while (!rest.isEmpty()) {
            const TReadResult read = Read(rest);
            if (read.State != TReadState::rsFrame) {
                ++undecoded;
                break;
            }
            if (read.Frame.Kind == TFrameKind::fkSealed)
                ++sealed;
            else
                clearKinds.insert(int(read.Frame.Kind));
            rest = rest.sliced(read.Consumed);
        }
    }
    QList<int> kinds(clearKinds.begin(), clearKinds.end());
    std::sort(kinds.begin(), kinds.end());
    QStringList kindTexts;
    for (int kind : kinds)
        kindTexts << QString::number(kind);
    Say(QStringLiteral("ANALYSIS streams=%1 datagrams=%2 sealed=%3 undecoded=%4 clear=%5")
            .arg(captured.Streams.size())
            .arg(captured.Datagrams.size())
            .arg(sealed)
            .arg(undecoded)
            .arg(kindTexts.join(',')));
    for (const QString& text : ATexts)
        Say((everything.contains(text.toUtf8()) ? "FOUND " : "ABSENT ") + text);
}

// ---- the peer processes

// The part of one process, told through the environment: its file and password, and its part. "responder" shows
// the pairing code (CODE), agrees to the request and says every status line its window shows (STATUS);
// "initiator" pairs with the computer it finds, typing the code it is given on its input, says PAIRED, and starts
// the run when told SYNC; "third" tries to pair with the responder by a guessed code and to connect as the
// initiator with a key it does not have, says how each ended, and reads the capture it is given (ANALYSE).
class SynchronizerPeerProcess : public FirebirdFileTest::FirebirdFileFixture {};

void RunThird(TInput& AInput)
{
    TTetheringNetworkSettings settings = TqxTetheringSettings::NetworkSettings();
    settings.BroadcastAddress = Broadcast;
    TTetheringManager manager;
    manager.SetNetworkSettings(settings);
    manager.SetText(QStringLiteral("NetTarvinSoftwareVelmora"));
    manager.SetDevice(NewGUID(), QStringLiteral("intruder"));
    TTetheringManagerInfo a, b;
    TestSupport::WaitFor([&] {
        bool ended = false;
        manager.OnEndAutoConnect = {&manager, [&] { ended = true; }};
        manager.AutoConnect(600);
        TestSupport::WaitFor([&] { return ended; });
        for (const TTetheringManagerInfo& m : manager.RemoteManagers()) {
            if (m.Address == AddressOfA)
                a = m;
            else if (m.Address == AddressOfB)
                b = m;
        }
        return !a.ManagerIdentifier.isEmpty() && !b.ManagerIdentifier.isEmpty();
    });
    ASSERT_FALSE(b.ManagerIdentifier.isEmpty()) << "the responder was never found";
    ASSERT_FALSE(a.ManagerIdentifier.isEmpty()) << "the initiator was never found";

    // A pairing by a guessed code.
    QString refused;
    manager.OnRequestPairingCode = {&manager, [&](const TTetheringManagerInfo& ARemote) {
                                        manager.GivePairingCode(ARemote.ManagerIdentifier, QStringLiteral("00000000"));
                                    }};
    manager.OnConnectionRefused = {&manager, [&](const TTetheringRefused& ARefused) {
                                       refused = QStringLiteral("%1 %2").arg(int(ARefused.Reason)).arg(ARefused.ByPeer);
                                   }};
    manager.PairManager(b);
    TestSupport::WaitFor([&] { return !refused.isEmpty(); });
    Say("PAIRING " + (refused.isEmpty() ? QStringLiteral("not refused") : "refused " + refused) +
        (manager.IsPaired(b.DeviceIdentifier) ? " paired" : " unpaired"));

    // A connection as the initiator's computer (its identifier is in every greeting), with a key of its own.
    TestSupport::TScriptedPeer peer;
    TqxTetheringWire::TFrame answer;
    const bool connected = peer.ConnectTo(b.Port, b.Address);
    const TqxTetheringWire::TFrame profiles =
        connected ? peer.Connect(NewGUID(), a.DeviceIdentifier, TqxTetheringCrypto::RandomBytes(32), answer)
                  : TqxTetheringWire::TFrame{};
    const TqxTetheringWire::TFrame after = answer.Kind == TqxTetheringWire::TFrameKind::fkAccept ? peer.Next() : answer;
    Say(QStringLiteral("CONNECT answer=%1 then=%2 %3 profiles=%4")
            .arg(int(answer.Kind))
            .arg(int(after.Kind))
            .arg(QString::fromUtf8(after.Fields.value(0)))
            .arg(int(profiles.Kind)));

    // A datagram the capture ends with: everything before it is recorded once the recorder has it.
    const std::optional<QString> mark = AInput.Next(QStringLiteral("MARK "));
    ASSERT_TRUE(mark.has_value());
    QUdpSocket socket;
    socket.writeDatagram(mark->toUtf8(), QHostAddress(Broadcast), 9);
    // The capture's path, then texts known only once the run went (the pairing code).
    const std::optional<QString> capture = AInput.Next(QStringLiteral("ANALYSE "));
    ASSERT_TRUE(capture.has_value());
    AnalyseCapture(capture->section('|', 0, 0),
                   qEnvironmentVariable("TARVIN_SYNC_TEXTS").split('|') + capture->section('|', 1).split('|'));
}

TEST_F(SynchronizerPeerProcess, DISABLED_Run)
{
    const QString role = qEnvironmentVariable("TARVIN_SYNC_PEER");
    if (role.isEmpty())
        GTEST_SKIP() << "runs only as a peer process of SynchronizerNamespaces";
    TInput input;
    if (role == "third")
        return RunThird(input);
    TTestSyncFile file(qEnvironmentVariable("TARVIN_SYNC_FILE"), qEnvironmentVariable("TARVIN_SYNC_PASSWORD"));
    TOptions::Sole().IniFile().WriteString("Synchronize", "BroadcastAddress", Broadcast);
    QPointer<TSynchronizeForm> form = new TSynchronizeForm(nullptr, file);
    const auto cleanup = qScopeGuard([&] {
        delete form.data();
        TqxTetherManager::FreeThreads();
    });
    form->show();
    PostPrivateMessage(form, TSynchronizeForm::WM_START_CONNECTING, 0, 0);
    if (role == "initiator") {
        ASSERT_TRUE(TestSupport::WaitFor([&] { return form->UnpairedDevices().size() == 1; }))
            << "the other computer was never listed";
        form->lvManagers->selectRow(0);
        TestSupport::OnNextModal([&](QWidget* AWindow) {
            auto* dialog = qobject_cast<QInputDialog*>(AWindow);
            if (!dialog) {
                AWindow->close();
                return;
            }
            Say("ASKED " + dialog->labelText());
            dialog->setTextValue(input.Next(QStringLiteral("CODE ")).value_or(QString()));
            dialog->accept();
        });
        form->btn1->click();
        ASSERT_TRUE(TestSupport::WaitFor([&] { return form->RemoteProfiles().size() == 1; })) << "no pairing";
        Say("PAIRED " + form->lblStatus->text());
        ASSERT_TRUE(input.Next(QStringLiteral("SYNC")).has_value());
        form->lvManagers->selectRow(0);
        form->actStart->trigger();
        EXPECT_TRUE(TestSupport::WaitFor([&] { return form->SyncStatus() == 5; }));
        Say("STATUS " + form->lblStatus->text());
    } else {
        ASSERT_TRUE(TestSupport::WaitFor([&] { return form->SynchronizeApp()->Manager()->Enabled(); }))
            << "the network does not start";
        Say(QStringLiteral("READY"));
        QString code, status;
        EXPECT_TRUE(TestSupport::WaitFor(
            [&] {
                if (form->ShownPairingCode() != code && !form->ShownPairingCode().isEmpty())
                    Say("CODE " + form->ShownPairingCode());
                code = form->ShownPairingCode();
                if (form->lblStatus->text() != status)
                    Say("STATUS " + form->lblStatus->text());
                status = form->lblStatus->text();
                if (form->SyncStatus() == 2)
                    form->actAgree->trigger();
                return form->SyncStatus() == 5;
            },
            4 * TestSupport::EventDeadlineMs));
        Say("STATUS " + form->lblStatus->text());
    }
    // The window's network goes once the run completed; its last message leaves first.
    EXPECT_TRUE(TestSupport::WaitFor([&] { return form->SynchronizeApp() == nullptr; }));
}

// ---- the test

class SynchronizerNamespaces : public SyncFiles {
protected:
    std::unique_ptr<QProcess> StartPeer(const QString& AHost, const QString& ARole, const QString& APath,
                                        const QString& APassword)
    {
        return FNet.StartPeerTest(AHost, PeerTest,
                                  {{"TARVIN_SYNC_PEER", ARole},
                                   {"TARVIN_SYNC_FILE", APath},
                                   {"TARVIN_SYNC_PASSWORD", APassword},
                                   {"TARVIN_SYNC_TEXTS", Texts.join('|')}});
    }
    // Reads what each process wrote so far; true when AOutput holds AText.
    static bool Holds(QProcess& AProcess, QString& AOutput, const QString& AText)
    {
        AOutput += QString::fromUtf8(AProcess.readAllStandardOutput());
        return AOutput.contains(AText);
    }

    TestSupport::TNetworkNamespaces FNet{QStringLiteral("tvsync-")};
    // The host name is every process's own (one UTS namespace): it travels in the clear greeting, and shows that
    // the capture holds what the processes said.
    const QStringList Texts{NoteOfA,       ContactOfB,    SecretOfA,
                            FilePasswordA, FilePasswordB, TKdDBSynchronizer::GetDeviceName()};
};

// Both files changed since their last run: a new record on each side, a change on one and a deletion on the
// other arrive, a password record's secret arrives readable under the receiving file's password, and afterwards
// the two files hold the same records and the same bookkeeping. Nothing of it was readable on the wire.
TEST_F(SynchronizerNamespaces, TwoProcessesPairAndSynchroniseAndAThirdReadsNothing)
{
    const TestSupport::TNetworkNamespaces::TStart start =
        FNet.Start({{"a", AddressOfA + "/24"}, {"b", AddressOfB + "/24"}, {"c", QStringLiteral("192.168.80.3/24")}});
    if (start.Skip)
        GTEST_SKIP() << start.Why.toStdString();
    ASSERT_TRUE(start.Why.isEmpty()) << start.Why.toStdString();
    if (QStandardPaths::findExecutable(QStringLiteral("tcpdump")).isEmpty())
        GTEST_SKIP() << "no tcpdump to record the traffic (scripts/setup installs it)";

    FileA.reset();
    FileB.reset();
    FileA = std::make_unique<TTestSyncFile>(PathA, FilePasswordA);
    FileB = std::make_unique<TTestSyncFile>(PathB, FilePasswordB);
    // What both files held after their last run, half an hour ago.
    const QString note = NewGUID();
    const QString contact = NewGUID();
    const QString lastRun =
        FileA->Conn().DateTimeToSQL(QDateTimeToDateTime(QDateTime::currentDateTime().addSecs(-1800)));
    const QString guidA = FileA->GUID();
    const QString guidB = FileB->GUID();
    for (TTestSyncFile* file : {FileA.get(), FileB.get()}) {
        file->InsertInfo("T_Note", 6, {{"C_GUID", note}, {"C_Title", "as it was"}});
        file->InsertInfo("T_Contact", 1, {{"C_GUID", contact}, {"C_FullName", "Ann"}});
        for (const auto& [from, to] : {std::pair{guidA, guidB}, std::pair{guidB, guidA}})
            file->Exec(Format("INSERT INTO T_SyncInfo (C_ID, C_From, C_To, C_LastSyncTime, C_SyncVersion) VALUES "
                              "(%d, '%s', '%s', %s, 3)",
                              {file->NextID("T_SyncInfo"), from, to, lastRun}));
    }
    const QString changedNow = "C_CreationTime = CURRENT_TIMESTAMP, C_LastModificationTime = CURRENT_TIMESTAMP";
    const QString newOfA = FileA->GUIDOf("T_Note", FileA->InsertInfo("T_Note", 6, {{"C_Title", NoteOfA}}));
    const QString newOfB = FileB->GUIDOf("T_Contact", FileB->InsertInfo("T_Contact", 1, {{"C_FullName", ContactOfB}}));
    const QString secretOfA = FileA->GUIDOf(
        "T_Password",
        FileA->InsertInfo("T_Password", InfoTypeIDOf(TPassword::ClassType()),
                          {{"C_Title", "vault"},
                           {"C_Password", TPasswordDataSetConverter::EncodeText(SecretOfA, FilePasswordA, true)}}));
    FileA->Exec(Format("UPDATE T_Note SET %s WHERE C_GUID = '%s'", {changedNow, newOfA}));
    FileA->Exec(Format("UPDATE T_Password SET %s WHERE C_GUID = '%s'", {changedNow, secretOfA}));
    FileB->Exec(Format("UPDATE T_Contact SET %s WHERE C_GUID = '%s'", {changedNow, newOfB}));
    FileA->Exec(Format("UPDATE T_Note SET C_Title = 'changed on A', C_LastModificationTime = CURRENT_TIMESTAMP WHERE "
                       "C_GUID = '%s'",
                       {note}));
    FileB->Exec(Format("DELETE FROM T_Contact WHERE C_GUID = '%s'", {contact}));
    // Each process opens its own file.
    FileA.reset();
    FileB.reset();

    // tcpdump on the bridge: every frame between the three, as a pcap stream on its output.
    std::unique_ptr<QProcess> tcpdump =
        FNet.StartIn(QStringLiteral("switch"), QStringLiteral("tcpdump"),
                     {"-i", "br0", "-n", "-U", "--immediate-mode", "-s", "0", "-Z", "root", "-w", "-"},
                     QProcessEnvironment::systemEnvironment());
    QString tcpdumpStart;
    ASSERT_TRUE(QTest::qWaitFor(
                    [&] {
                        tcpdumpStart += QString::fromLocal8Bit(tcpdump->readAllStandardError());
                        return tcpdumpStart.contains("listening on") || tcpdump->state() == QProcess::NotRunning;
                    },
                    TestSupport::EventDeadlineMs) &&
                tcpdumpStart.contains("listening on"))
        << tcpdumpStart.toStdString();

    std::unique_ptr<QProcess> responder = StartPeer("b", "responder", PathB, FilePasswordB);
    QString outB, outA, outC;
    const bool ready =
        QTest::qWaitFor([&] { return Holds(*responder, outB, "READY") || responder->state() == QProcess::NotRunning; },
                        TestSupport::EventDeadlineMs) &&
        outB.contains("READY");
    ASSERT_TRUE(ready) << outB.toStdString();
    std::unique_ptr<QProcess> initiator = StartPeer("a", "initiator", PathA, FilePasswordA);
    std::unique_ptr<QProcess> third;
    const auto alive = [&] {
        return responder->state() != QProcess::NotRunning && initiator->state() != QProcess::NotRunning;
    };
    // B shows the code, A's user types it.
    const bool shown =
        QTest::qWaitFor([&] { return Holds(*responder, outB, "CODE ") || !alive(); }, 2 * TestSupport::EventDeadlineMs);
    const QString code = outB.section("CODE ", 1, 1).section('\n', 0, 0).trimmed();
    initiator->write(("CODE " + code + '\n').toUtf8());
    const bool paired = QTest::qWaitFor([&] { return Holds(*initiator, outA, "PAIRED ") || !alive(); },
                                        2 * TestSupport::EventDeadlineMs);
    if (paired) {
        // The third party tries while both are paired and listening.
        third = StartPeer("c", "third", QString(), QString());
        const bool tried =
            QTest::qWaitFor([&] { return Holds(*third, outC, "CONNECT ") || third->state() == QProcess::NotRunning; },
                            2 * TestSupport::EventDeadlineMs);
        EXPECT_TRUE(tried) << outC.toStdString();
        initiator->write("SYNC\n");
    }
    const QList<TestSupport::TProcessEnd> ends =
        TestSupport::FinishAll({responder.get(), initiator.get()}, 4 * TestSupport::EventDeadlineMs);
    outB += ends[0].Output;
    outA += ends[1].Output;
    QByteArray pcap;
    if (third) {
        const QByteArray mark = "capture ends " + TqxTetheringCrypto::RandomBytes(8).toHex();
        third->write("MARK " + mark + '\n');
        const bool marked = QTest::qWaitFor(
            [&] {
                pcap += tcpdump->readAllStandardOutput();
                return pcap.contains(mark) || third->state() == QProcess::NotRunning;
            },
            TestSupport::EventDeadlineMs);
        EXPECT_TRUE(marked && pcap.contains(mark)) << "the recorder never had the last datagram";
    }
    tcpdump->terminate();
    tcpdump->waitForFinished(TestSupport::EventDeadlineMs);
    pcap += tcpdump->readAllStandardOutput();
    QTemporaryDir captures;
    const QString capture = captures.filePath("lan.pcap");
    TestSupport::WriteFile(capture, pcap);
    if (third) {
        const QString digits = QString(code).remove(' ');
        third->write(("ANALYSE " + capture + '|' + code + '|' + digits + '\n').toUtf8());
        outC += TestSupport::FinishAll({third.get()}, 2 * TestSupport::EventDeadlineMs)[0].Output;
    }

    ASSERT_TRUE(shown && paired) << outA.toStdString() << outB.toStdString();
    EXPECT_TRUE(outA.contains("ASKED Type the pairing code that " + TKdDBSynchronizer::GetDeviceName() + " shows:"))
        << outA.toStdString();
    EXPECT_EQ(code.size(), 9) << outB.toStdString();
    const QString completed = "STATUS Synchronization is completed.";
    EXPECT_TRUE(outA.contains(completed)) << outA.toStdString();
    EXPECT_TRUE(outB.contains(completed)) << outB.toStdString();
    EXPECT_EQ(ends[1].ExitCode, 0) << outA.toStdString();
    EXPECT_EQ(ends[0].ExitCode, 0) << outB.toStdString();

    // The third party could neither pair nor connect; the responder's window said so each time.
    ASSERT_TRUE(third);
    EXPECT_TRUE(outC.contains(QStringLiteral("PAIRING refused %1 1 unpaired").arg(int(TTetheringRefusal::trWrongCode))))
        << outC.toStdString();
    EXPECT_TRUE(outC.contains(QStringLiteral("CONNECT answer=%1 then=%2 wrong-key profiles=0")
                                  .arg(int(TqxTetheringWire::TFrameKind::fkAccept))
                                  .arg(int(TqxTetheringWire::TFrameKind::fkRefused))))
        << outC.toStdString();
    EXPECT_TRUE(outB.contains(
        "STATUS Pairing with intruder (192.168.80.3) failed: the code typed there is not the one shown here."))
        << outB.toStdString();
    EXPECT_TRUE(outB.contains("STATUS The connection with scripted device (192.168.80.3) was refused: the two "
                              "computers hold different pairing keys. Pair them again."))
        << outB.toStdString();

    // The capture held the whole exchange: clear discovery and greetings, then sealed frames only, all of them
    // read as frames. Of the records, the secret and the file passwords it holds nothing.
    const QString analysis = outC.section("ANALYSIS ", 1, 1).section('\n', 0, 0);
    EXPECT_TRUE(analysis.contains("undecoded=0")) << outC.toStdString();
    EXPECT_GE(analysis.section("sealed=", 1, 1).section(' ', 0, 0).toInt(), 10) << outC.toStdString();
    // Clear: discovery, the greetings and refusals; what profiles, resources and their answers are: sealed only.
    const QStringList clear = analysis.section("clear=", 1, 1).split(',');
    for (const char* kind : {"1", "2", "26", "27", "28", "29", "30"})
        EXPECT_EQ(clear.contains(kind), QLatin1String(kind) != "30") << kind << " in " << analysis.toStdString();
    for (const char* inner : {"21", "22", "23", "24", "25"})
        EXPECT_FALSE(clear.contains(inner)) << inner << " in " << analysis.toStdString();
    EXPECT_TRUE(outC.contains("FOUND " + TKdDBSynchronizer::GetDeviceName())) << outC.toStdString();
    for (const QString& text :
         {NoteOfA, ContactOfB, SecretOfA, FilePasswordA, FilePasswordB, code, QString(code).remove(' ')})
        EXPECT_TRUE(outC.contains("ABSENT " + text)) << text.toStdString() << '\n' << outC.toStdString();

    FileA = std::make_unique<TTestSyncFile>(PathA, FilePasswordA);
    FileB = std::make_unique<TTestSyncFile>(PathB, FilePasswordB);
    for (TTestSyncFile* file : {FileA.get(), FileB.get()}) {
        SCOPED_TRACE(file->FileName().toStdString());
        EXPECT_EQ(file->Value(Format("SELECT C_Title FROM T_Note WHERE C_GUID = '%s'", {newOfA})), NoteOfA);
        EXPECT_EQ(file->Value(Format("SELECT C_FullName FROM T_Contact WHERE C_GUID = '%s'", {newOfB})), ContactOfB);
        EXPECT_EQ(file->Value(Format("SELECT C_Title FROM T_Note WHERE C_GUID = '%s'", {note})), "changed on A");
        EXPECT_EQ(file->Count(Format("SELECT COUNT(*) FROM T_Contact WHERE C_GUID = '%s'", {contact})), 0);
        EXPECT_EQ(file->Count(Format("SELECT COUNT(*) FROM T_SyncInfo WHERE C_LastSyncTime > %s", {lastRun})), 2);
    }
    QString secret;
    EXPECT_TRUE(TPasswordDataSetConverter::DecodeText(
        FileB->Value(Format("SELECT C_Password FROM T_Password WHERE C_GUID = '%s'", {secretOfA})).trimmed(),
        FilePasswordB, true, secret));
    EXPECT_EQ(secret, SecretOfA);
    EXPECT_EQ(FileA->Snapshot(false), FileB->Snapshot(false));
}

}  // namespace
