// The load run: eight client processes on one file on the loopback server (four standard users, four
// administrators) add, edit and bin events and tasks, half of them public, for TARVIN_LOAD_SECONDS (20) seconds;
// one of them is killed with SIGKILL just as it starts a save. Afterwards nothing committed is lost (every added
// record is there, each field holds the last value committed to it), no row is doubled, no binned record keeps a
// reminder, no row is left half, no user saw the engine's own text, and the file validates. The long run:
//   TARVIN_LOAD_SECONDS=600 ctest --test-dir build --timeout 1200 -R ServerLoadRunTest
// and TARVIN_LOAD_SEED=<the seed a run printed> repeats its clients' choices (not their timing). The run prints
// its save times by minute (a report, not a check: speed is measured, never asserted here).
#include "ServerUsersFixture.h"

#include "User.h"
#include "UserManager.h"
#include "UserRights.h"
#include "qxFIBDB.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <set>

namespace {

using namespace ServerUsersTest;

constexpr int Clients = 8;

// Nanoseconds of the monotonic clock the clients stamp their saves with.
qint64 Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The clients' "took" lines as a table by the minute of the run each save began in: the saves, their median and
// slowest time, and the events and tasks in the file once the minute's adds committed.
void PrintSaveTimes(const std::vector<QByteArray>& AOutputs, qint64 AStarted)
{
    struct TMinute {
        std::vector<qint64> Took;
        int Events = 0;
        int Tasks = 0;
    };
    std::map<int, TMinute> minutes;
    for (const QByteArray& output : AOutputs)
        for (const QString& line : QString::fromUtf8(output).split(QLatin1Char('\n'))) {
            const QStringList word = line.split(QLatin1Char(' '));
            if (word[0] != QLatin1String("took") || word.size() != 6)
                continue;
            const qint64 took = word[3].toLongLong();
            const qint64 began = word[4].toLongLong();
            minutes[int((began - AStarted) / 60'000'000'000)].Took.push_back(took);
            if (word[1] == QLatin1String("new") && word[5] == QLatin1String("ok")) {
                TMinute& added = minutes[int((began + took * 1000 - AStarted) / 60'000'000'000)];
                ++(word[2] == QLatin1String("2") ? added.Events : added.Tasks);
            }
        }
    std::printf("save times by minute (ms)\n%6s %6s %8s %8s %8s %8s\n", "minute", "saves", "median", "slowest",
                "T_Event", "T_Task");
    int events = 0;
    int tasks = 0;
    for (auto& [minute, of] : minutes) {
        events += of.Events;
        tasks += of.Tasks;
        if (of.Took.empty())
            continue;
        std::sort(of.Took.begin(), of.Took.end());
        std::printf("%6d %6zu %8.1f %8.1f %8d %8d\n", minute + 1, of.Took.size(), of.Took[of.Took.size() / 2] / 1e3,
                    of.Took.back() / 1e3, events, tasks);
    }
    std::fflush(stdout);
}

class ServerLoadRunTest : public ServerUsersFixture {
protected:
    void SetUp() override
    {
        ServerUsersFixture::SetUp();
        const int standard = TUserManager::AddUser(Alice, Alice, Password(Alice), true, false);
        TDomainPtr<TUser> user = TDomainObject::Create<TUser>(standard);
        user->SetRights(TUserRightsRecord(TUserRightsRecord::DefaultCommonUserRights()).Value());
        user->Save();
        TUserManager::AddUser(Bob, Bob, Password(Bob), true, true);
    }
    static QString Password(const QString& AUser) { return QStringLiteral("pw-") + AUser; }

    static int Seconds()
    {
        const int seconds = qEnvironmentVariableIntValue("TARVIN_LOAD_SECONDS");
        return seconds > 0 ? seconds : 20;
    }

    std::unique_ptr<QProcess> StartClient(int AClient, quint32 ASeed, QByteArray& AOutput)
    {
        const QString home = FDir + QStringLiteral("/client%1").arg(AClient);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            environment.insert(QLatin1String(name), home + QLatin1Char('/') + QLatin1String(name));
        auto client = std::make_unique<QProcess>();
        client->setProcessEnvironment(environment);
        client->setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(client.get(), &QProcess::readyRead,
                         [&AOutput, process = client.get()] { AOutput += process->readAll(); });
        const QString user = AClient < Clients / 2 ? Alice : Bob;
        client->start(QStringLiteral(LOAD_CLIENT_HELPER),
                      {FServer->Host(), FPath, user, Password(user), QString::number(AClient),
                       QString::number(Seconds()), QString::number(ASeed)});
        return client;
    }

    // Run by the administrator on a connection of its own.
    QStringList Rows(const QString& ASql)
    {
        QStringList rows;
        for (IDataSetSourcePtr set = FCheck.ExecuteReader(ASql); !set->Eof(); set->Next()) {
            QStringList fields;
            for (int i = 0; i < set->Fields().Count(); ++i)
                fields << set->Fields()[i].AsString();
            rows << fields.join(QLatin1Char(' '));
        }
        return rows;
    }
    int Count(const QString& ASql) { return Rows(ASql).value(0).toInt(); }

    TqxFIBConnection FCheck;
};

TEST_F(ServerLoadRunTest, EightClientsOnOneFileLoseNothingAndLeaveNoHalfOrStrayRow)
{
    const quint32 given = qEnvironmentVariable("TARVIN_LOAD_SEED").toUInt();
    QRandomGenerator random(given ? given : QRandomGenerator::global()->generate());
    const quint32 seed = given ? given : random.generate();
    SCOPED_TRACE(QStringLiteral("seed %1, %2 s").arg(seed).arg(Seconds()).toStdString());
    std::vector<QByteArray> outputs(Clients);
    std::vector<std::unique_ptr<QProcess>> clients;
    const qint64 started = Now();
    for (int i = 0; i < Clients; ++i)
        clients.push_back(StartClient(i, seed + quint32(i), outputs[i]));

    // The last client is killed as it starts a save, somewhere in the middle of the run.
    const int killed = Clients - 1;
    ASSERT_TRUE(TestSupport::WaitFor([&] { return outputs[killed].contains("ready\n"); })) << outputs[killed].data();
    QElapsedTimer clock;
    clock.start();
    const qint64 killAt = qint64(Seconds()) * 1000 * (30 + qint64(random.bounded(40))) / 100;
    ASSERT_TRUE(TestSupport::WaitFor([&] { return clock.elapsed() >= killAt; }, Seconds() * 1000 + 60000));
    const qsizetype seen = outputs[killed].size();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return outputs[killed].indexOf("saving ", seen) >= 0; }));
    const qint64 killedPid = clients[killed]->processId();
    clients[killed]->kill();
    const int deadline = Seconds() * 1000 + 300000;
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] {
            for (const auto& client : clients)
                if (client->state() != QProcess::NotRunning)
                    return false;
            return true;
        },
        deadline));
    for (int i = 0; i < Clients; ++i) {
        outputs[i] += clients[i]->readAll();
        if (i != killed) {
            EXPECT_TRUE(outputs[i].contains("\nended ")) << "client " << i << ": " << outputs[i].right(2000).data();
        }
    }

    // What the clients committed, by record ("<type> <key>"): the subject its owner last wrote, the places
    // other users wrote (each with the clock's time its save began and the time after its commit); the killed
    // client's last save may or may not have committed.
    struct TPlaceSave {
        QString Place;
        qint64 Began;
        qint64 Committed;
    };
    std::map<QString, QString> subjects;
    std::map<QString, std::vector<TPlaceSave>> places;
    std::map<QString, qint64> placeBegan;
    std::map<QString, QString> attempted;
    std::map<QString, QString> attemptedPlace;
    std::set<QString> added;
    std::set<QString> binned;
    QStringList engineTexts;
    QStringList errors;
    int commits = 0;
    int refusals = 0;
    for (int i = 0; i < Clients; ++i) {
        QString lastSaving;
        for (const QString& line : QString::fromUtf8(outputs[i]).split(QLatin1Char('\n'))) {
            const QStringList word = line.split(QLatin1Char(' '));
            const QString record = word.value(1) + QLatin1Char(' ') + word.value(2);
            if (word[0] == QLatin1String("saving")) {
                lastSaving = line;
                if (word.value(1) == QLatin1String("place"))
                    placeBegan[word.value(4)] = word.value(5).toLongLong();
            } else if (word[0] == QLatin1String("new")) {
                added.insert(record);
                subjects[record] = word.value(4);
                ++commits;
            } else if (word[0] == QLatin1String("subject")) {
                subjects[record] = word.mid(3).join(QLatin1Char(' '));
                ++commits;
            } else if (word[0] == QLatin1String("place")) {
                places[record].push_back({word.value(3), placeBegan[word.value(3)], word.value(4).toLongLong()});
                ++commits;
            } else if (word[0] == QLatin1String("binned")) {
                binned.insert(record);
                ++commits;
            } else if (word[0] == QLatin1String("refused"))
                ++refusals;
            else if (word[0] == QLatin1String("raw"))
                engineTexts << line;
            else if (word[0] == QLatin1String("error") || word[0] == QLatin1String("shown") ||
                     word[0] == QLatin1String("usage:"))
                errors << QStringLiteral("client %1: %2").arg(i).arg(line);
        }
        if (i == killed && !lastSaving.isEmpty()) {
            const QStringList word = lastSaving.split(QLatin1Char(' '));
            if (word.value(1) == QLatin1String("subject"))
                attempted[word.value(2) + QLatin1Char(' ') + word.value(3)] = word.mid(4).join(QLatin1Char(' '));
            else if (word.value(1) == QLatin1String("place"))
                attemptedPlace[word.value(2) + QLatin1Char(' ') + word.value(3)] = word.value(4);
        }
    }
    std::cout << "load run: " << Clients << " clients, " << Seconds() << " s, " << commits << " commits, " << refusals
              << " refusals of ours, " << engineTexts.size() << " engine texts" << std::endl;
    PrintSaveTimes(outputs, started);
    EXPECT_GT(commits, Clients * 5) << "the clients worked";
    EXPECT_EQ(engineTexts.join('\n'), QString()) << "conflicts reach users in our words";
    EXPECT_EQ(errors.join('\n'), QString());

    File().TempClose();
    FCheck.Open(FServer->Host() + QLatin1Char(':') + FPath, TFirebirdServer::AdminUser(), FServer->AdminPassword());
    std::map<QString, QStringList> stored;
    for (const char* table : {"T_Event", "T_Task"})
        for (const QString& row : Rows(QStringLiteral("SELECT %1, C_ID, C_DeletedFlag, COALESCE(C_Location, '-'), "
                                                      "C_Subject FROM %2")
                                           .arg(QLatin1String(table) == QLatin1String("T_Event") ? 2 : 3)
                                           .arg(QLatin1String(table)))) {
            const QStringList word = row.split(QLatin1Char(' '));
            stored[word[0] + QLatin1Char(' ') + word[1]] = word.mid(2);
        }

    QStringList lost;
    for (const QString& record : added)
        if (!stored.count(record))
            lost << record + QStringLiteral(" is gone");
    for (const auto& [record, subject] : subjects) {
        const QString now = stored.count(record) ? stored[record].mid(2).join(QLatin1Char(' ')) : QString();
        if (now != subject && !(attempted.count(record) && attempted[record] == now))
            lost << QStringLiteral("%1 reads \"%2\", its owner committed \"%3\"").arg(record, now, subject);
    }
    // The place last committed: saves of one row commit one after the other, so one that began after another's
    // commit committed later, and the earlier value is gone. Saves that overlap in time may have committed in
    // either order. The killed save may have committed last, or not at all (a record with no other place has
    // none then, "-").
    for (const auto& [record, place] : attemptedPlace)
        places[record];
    for (const auto& [record, saves] : places) {
        std::set<QString> last;
        for (const TPlaceSave& save : saves)
            if (std::none_of(saves.begin(), saves.end(),
                             [&](const TPlaceSave& ALater) { return ALater.Began > save.Committed; }))
                last.insert(save.Place);
        if (attemptedPlace.count(record))
            last.insert(attemptedPlace[record]);
        if (saves.empty())
            last.insert(QStringLiteral("-"));
        const QString now = stored.count(record) ? stored[record].value(1) : QString();
        if (!last.count(now))
            lost << QStringLiteral("%1 has the place \"%2\", not the one last committed (%3)")
                        .arg(record, now, QStringList(last.begin(), last.end()).join(QLatin1String(", ")));
    }
    for (const QString& record : binned)
        if (stored.count(record) && stored[record].value(0) != QLatin1String("1"))
            lost << record + QStringLiteral(" left the recycle bin");
    EXPECT_EQ(lost.join('\n'), QString());

    // Each record once, each reminder and folder link once, none of a binned record, none without its record.
    QStringList bySubject;
    for (const auto& [record, fields] : stored)
        bySubject << fields.value(2).section(QLatin1Char(' '), 0, 0);
    const qsizetype records = bySubject.size();
    bySubject.removeDuplicates();
    EXPECT_EQ(bySubject.size(), records) << "no record saved twice";
    for (const char* table : {"T_Reminder", "T_InfoFolder"})
        EXPECT_EQ(Rows(QStringLiteral("SELECT C_InfoTypeID, C_InfoID, %1, COUNT(*) FROM %2 WHERE C_InfoTypeID IN "
                                      "(2, 3) GROUP BY 1, 2, 3 HAVING COUNT(*) > 1")
                           .arg(QLatin1String(table) == QLatin1String("T_Reminder") ? "C_UserID" : "C_FolderID")
                           .arg(QLatin1String(table))),
                  QStringList())
            << table;
    for (const auto& [type, table] : {std::pair{2, "T_Event"}, std::pair{3, "T_Task"}}) {
        SCOPED_TRACE(table);
        const QString of = QStringLiteral(" WHERE x.C_InfoTypeID = %1 AND ").arg(type);
        EXPECT_EQ(
            Count(QStringLiteral("SELECT COUNT(*) FROM T_Reminder x JOIN %1 r ON r.C_ID = x.C_InfoID").arg(table) + of +
                  QStringLiteral("r.C_DeletedFlag = 1")),
            0)
            << "reminders of binned records";
        for (const char* part : {"T_Reminder", "T_InfoFolder"})
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 x").arg(QLatin1String(part)) + of +
                            QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 r WHERE r.C_ID = x.C_InfoID)").arg(table)),
                      0)
                << part << " rows without their record";
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 r WHERE NOT EXISTS (SELECT 1 FROM T_InfoFolder x "
                                       "WHERE x.C_InfoTypeID = %2 AND x.C_InfoID = r.C_ID)")
                            .arg(table)
                            .arg(type)),
                  0)
            << "records without their folder link";
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 r WHERE r.C_DeletedFlag = 0 AND NOT EXISTS (SELECT 1 "
                                       "FROM T_Reminder x WHERE x.C_InfoTypeID = %2 AND x.C_InfoID = r.C_ID)")
                            .arg(table)
                            .arg(type)),
                  0)
            << "live records without their reminder";
    }
    FCheck.Close();

    // Validation needs the file's only attachment. The killed client's stays until the server has seen its socket
    // close and rolled its work back, which on a loaded machine can come after the check connection's close.
    QString validation;
    TestSupport::WaitFor([&] {
        validation =
            Run(QStringLiteral("/usr/bin/gfix"),
                {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"), TFirebirdServer::AdminUser(),
                 QStringLiteral("-password"), FServer->AdminPassword(), FServer->Host() + QLatin1Char(':') + FPath})
                .trimmed();
        return !validation.contains(QLatin1String("secondary server attachments cannot validate"));
    });
    // The attachments still there, and what each runs, to tell whose stayed.
    QString remaining;
    if (!validation.isEmpty()) {
        FCheck.Open(FServer->Host() + QLatin1Char(':') + FPath, TFirebirdServer::AdminUser(), FServer->AdminPassword());
        remaining = Rows(QStringLiteral("SELECT a.MON$ATTACHMENT_ID, a.MON$REMOTE_PID, a.MON$STATE, a.MON$USER, "
                                        "COALESCE(s.MON$STATE, -1), COALESCE(s.MON$SQL_TEXT, '-') FROM "
                                        "MON$ATTACHMENTS a LEFT JOIN MON$STATEMENTS s ON s.MON$ATTACHMENT_ID = "
                                        "a.MON$ATTACHMENT_ID AND s.MON$STATE <> 0 WHERE a.MON$ATTACHMENT_ID <> "
                                        "CURRENT_CONNECTION AND a.MON$SYSTEM_FLAG = 0"))
                        .join(QLatin1Char('\n'));
        FCheck.Close();
    }
    EXPECT_EQ(validation, QString()) << "gfix -v -full reports nothing; the killed client was " << killedPid
                                     << ", attachments (id, pid, state, user, statement state, text):\n"
                                     << remaining.toStdString();
    ConnectAs(TFirebirdServer::AdminUser(), FServer->AdminPassword());
}

}  // namespace
