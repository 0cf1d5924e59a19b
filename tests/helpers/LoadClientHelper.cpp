// One client of the load run on a server file: logged in as the user given, for the seconds given it adds events
// and tasks (every other one public, each reminding), edits its own records' subjects, edits the place of other
// users' public records and moves its own records to the recycle bin, each as an editor saves it. Prints "ready",
// then one line per step, before its save ("saving ...") and after its commit:
//   new <type> <key> <subject>        a record added
//   subject <type> <key> <subject>    its owner's edit committed
//   place <type> <key> <place> <ns>   another user's edit committed; its "saving" line ends with <ns> too: the
//                                     machine's monotonic clock, which orders the saves of all clients
//   binned <type> <key>               moved to the recycle bin
//   refused <message>                 a save refused with a message of ours (another user binned or holds it)
//   raw <save>: <message>             a save refused with the engine's own text
//   error <message>                   anything else
//   took <what> <type> <us> <ns> <ok|failed>
//                                     after every save begun: how long it took (microseconds) and the monotonic
//                                     clock at its start; <what> is the first word of its "saving" line
//   ended <steps>
// <type> is the info type id (2 events, 3 tasks).
//   load_client_helper <server> <file> <user> <password> <client> <seconds> <seed>
#include "DataFileRegistration.h"
#include "Event.h"
#include "KdDBFileBase.h"
#include "KdDataGatewayBase.h"
#include "PersistenceRegistration.h"
#include "RecordsRegistration.h"
#include "Task.h"
#include "TestSupport.h"
#include "qxDateUtils.h"
#include "qxRSStore.h"
#include "qxTarvinSoftwareOptions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using TqxUtils::InvalidID;

void Say(const QString& ALine)
{
    std::printf("%s\n", ALine.toUtf8().constData());
    std::fflush(stdout);
}

// The engine's own words for a conflict or a deadlock, which must never reach the user.
bool IsEngineText(const QString& AMessage)
{
    return AMessage.contains(QLatin1String("deadlock"), Qt::CaseInsensitive) ||
           AMessage.contains(QLatin1String("concurrent"), Qt::CaseInsensitive) ||
           AMessage.contains(QLatin1String("lock conflict"), Qt::CaseInsensitive);
}

// Nanoseconds of the monotonic clock, one for every process of the machine.
qint64 Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool IsOurRefusal(const QString& AMessage)
{
    return AMessage == TqxRSStore::Sole().Get(QStringLiteral("RecordHasDeletedByOtherUser")) ||
           AMessage == TqxRSStore::Sole().Get(QStringLiteral("RecordHasChangedByOtherUser"));
}

TDomainPtr<TEventTaskBase> Load(int AType, int AKey)
{
    if (AType == 2)
        return TDomainObject::Create<TEvent>(AKey);
    return TDomainObject::Create<TTask>(AKey);
}

class TClient {
public:
    TClient(int AClient, quint32 ASeed) : FClient(AClient), FRandom(ASeed) {}

    void Step()
    {
        ++FSteps;
        FDoing.clear();
        FSaveBegan = 0;
        FSaved = false;
        const int roll = int(FRandom.bounded(100));
        try {
            if (roll < 30 || FOwn.empty())
                Add();
            else if (roll < 65)
                EditSubject();
            else if (roll < 90)
                EditPlace();
            else
                Bin();
        } catch (const Exception& e) {
            Tell(e.Message());
        } catch (const std::exception& e) {
            Tell(QString::fromUtf8(e.what()));
        }
        if (FSaveBegan)
            Say(QStringLiteral("took %1 %2 %3 %4")
                    .arg(FDoing.section(QLatin1Char(' '), 0, 1))
                    .arg((FSaved ? FSaveTook : Now() - FSaveBegan) / 1000)
                    .arg(FSaveBegan)
                    .arg(FSaved ? QLatin1String("ok") : QLatin1String("failed")));
    }
    int Steps() const { return FSteps; }

private:
    struct TOwn {
        int Type;
        int Key;
        QString Subject;
        int Edits = 0;
    };

    void Tell(const QString& AMessage)
    {
        const QString line = QString(AMessage).replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (IsOurRefusal(AMessage))
            Say(QStringLiteral("refused ") + line);
        else if (IsEngineText(AMessage))
            Say(QStringLiteral("raw %1: %2").arg(FDoing, line));
        else
            Say(QStringLiteral("error ") + line);
    }

    // Tells the save about to start and starts its clock.
    void Saving(const QString& ALine)
    {
        Say(ALine);
        FSaveBegan = Now();
    }
    void Saved()
    {
        FSaveTook = Now() - FSaveBegan;
        FSaved = true;
    }

    void Add()
    {
        const int type = FRandom.bounded(2) == 0 ? 2 : 3;
        TDomainPtr<TEventTaskBase> record;
        if (type == 2)
            record = TDomainObject::Create<TEvent>(InvalidID, true);
        else
            record = TDomainObject::Create<TTask>(InvalidID, true);
        const QString subject = QStringLiteral("c%1r%2").arg(FClient).arg(++FAdded);
        record->SetContent(subject);
        const TDateTime start = EncodeDateTime(2030, 1 + int(FRandom.bounded(12)), 1 + int(FRandom.bounded(28)),
                                               8 + int(FRandom.bounded(8)), 0, 0, 0);
        record->SetStartTime(start);
        record->SetEndTime(start + 1.0 / 24);
        record->SetRemindType(rtBeforeStartTime);
        record->SetRemindBeforeMinutes(15);
        const bool isPrivate = FAdded % 2 == 0;
        record->SetIsPrivate(isPrivate);
        FDoing = QStringLiteral("new %1 %2").arg(type).arg(subject);
        Saving(QStringLiteral("saving ") + FDoing);
        record->Save();
        Saved();
        FOwn.push_back({type, record->Key(), subject});
        Say(QStringLiteral("new %1 %2 %3 %4").arg(type).arg(record->Key()).arg(isPrivate ? 1 : 0).arg(subject));
    }

    void EditSubject()
    {
        TOwn& own = FOwn[FRandom.bounded(quint32(FOwn.size()))];
        TDomainPtr<TEventTaskBase> record = Load(own.Type, own.Key);
        const QString subject =
            QStringLiteral("%1 e%2").arg(own.Subject.section(QLatin1Char(' '), 0, 0)).arg(++own.Edits);
        record->SetContent(subject);
        record->SetRemindBeforeMinutes(5 + qint64(FRandom.bounded(60)));
        FDoing = QStringLiteral("subject %1 %2 %3").arg(own.Type).arg(own.Key).arg(subject);
        Saving(QStringLiteral("saving ") + FDoing);
        record->Save();
        Saved();
        own.Subject = subject;
        Say(QStringLiteral("subject %1 %2 %3").arg(own.Type).arg(own.Key).arg(subject));
    }

    // A public record of another user, as the list shows it: not in the recycle bin.
    void EditPlace()
    {
        const int type = FRandom.bounded(2) == 0 ? 2 : 3;
        // Through the view a standard user reads: the records he may see.
        const QString table = type == 2 ? QStringLiteral("V_Event") : QStringLiteral("V_Task");
        std::vector<int> keys;
        for (IDataSetSourcePtr rows = TKdDataGateway::GetConn().ExecuteReader(
                 QStringLiteral("SELECT C_ID FROM %1 WHERE C_Private = 0 AND C_DeletedFlag = 0 AND C_Subject NOT "
                                "STARTING WITH 'c%2r'")
                     .arg(table)
                     .arg(FClient));
             !rows->Eof(); rows->Next())
            keys.push_back(rows->Fields()[0].AsInteger());
        if (keys.empty())
            return;
        const int key = keys[FRandom.bounded(quint32(keys.size()))];
        TDomainPtr<TEventTaskBase> record = Load(type, key);
        const QString place = QStringLiteral("c%1p%2").arg(FClient).arg(++FPlaces);
        record->SetPlace(place);
        FDoing = QStringLiteral("place %1 %2 %3").arg(type).arg(key).arg(place);
        Saving(QStringLiteral("saving %1 %2").arg(FDoing).arg(Now()));
        record->Save();
        Saved();
        Say(QStringLiteral("%1 %2").arg(FDoing).arg(Now()));
    }

    void Bin()
    {
        const size_t at = FRandom.bounded(quint32(FOwn.size()));
        const TOwn own = FOwn[at];
        FOwn.erase(FOwn.begin() + qsizetype(at));
        TDomainPtr<TEventTaskBase> record = Load(own.Type, own.Key);
        FDoing = QStringLiteral("binned %1 %2").arg(own.Type).arg(own.Key);
        Saving(QStringLiteral("saving ") + FDoing);
        record->Delete();
        Saved();
        Say(QStringLiteral("binned %1 %2").arg(own.Type).arg(own.Key));
    }

    int FClient;
    QRandomGenerator FRandom;
    std::vector<TOwn> FOwn;
    int FAdded = 0;
    int FPlaces = 0;
    int FSteps = 0;
    // The save under way, as its "saving" line names it.
    QString FDoing;
    qint64 FSaveBegan = 0;
    qint64 FSaveTook = 0;
    bool FSaved = false;
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 8) {
        Say(QStringLiteral("usage: <server> <file> <user> <password> <client> <seconds> <seed>"));
        return 1;
    }
    RegisterPersistence();
    RegisterRecords();
    RegisterDataFile();
    const auto finalize = qScopeGuard([] {
        FinalizeDataFile();
        FinalizeRecords();
        FinalizePersistence();
    });
    // A message a save shows is told and closed, as a user who reads it would close it.
    const TestSupport::TModalAnswerer answerer([](QWidget* AWindow) {
        const auto* box = qobject_cast<QMessageBox*>(AWindow);
        Say(QStringLiteral("shown ") + (box ? box->text() : AWindow->metaObject()->className()));
        AWindow->close();
    });
    try {
        const QString server = args[1];
        TTwOptions::Sole().SetDBPort(server.section(QLatin1Char('/'), 1).toInt());
        TKdDBFileBase::Sole().ConnectToServer(server, args[2], args[3], args[4], QString());
        TClient client(args[5].toInt(), args[7].toUInt());
        QElapsedTimer clock;
        clock.start();
        Say(QStringLiteral("ready"));
        while (clock.elapsed() < args[6].toLongLong() * 1000)
            client.Step();
        TKdDBFileBase::Sole().TempClose();
        Say(QStringLiteral("ended %1").arg(client.Steps()));
        return 0;
    } catch (const Exception& e) {
        Say(QStringLiteral("error ") + e.Message());
        return 2;
    }
}
