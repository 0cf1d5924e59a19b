// A second process for the crash trials over files of the current generation, killed at random instants while it
// upgrades an older file, imports a CSV file or synchronises two files. Prints "ready" once it works and "done <n>"
// after each whole run; the trials' check is that every file is as before a run or as after it.
//   prepare <folder>     makes the trials' files there: Old.tcfx (third generation, OldTasks tasks), Import.tcfw
//                        and Import.csv (RunRows events), SyncA.tcfw and SyncB.tcfw
//   upgrade <file.tcfx>  over and over: removes the current-generation file beside it and upgrades the file through
//                        the upgrade dialog
//   import <file> <csv>  opens the file as the program does and imports the CSV file's events over and over
//   sync <a> <b>         over and over: RunRows new events in <a> (one transaction), then <a> and <b> synchronised
//                        by their synchronisers on the loopback network
#include "../exchange/SynchronizerFiles.h"

#include "CSVFileReader.h"
#include "CrashTrialFiles.h"
#include "Event.h"
#include "ImportFieldMatchRule.h"
#include "ImportInfoHelper.h"
#include "Importer.h"
#include "InfoTypeMgr.h"
#include "KdDBFileUpgrader.h"
#include "KdDBFileSQLProvider.h"
#include "KdFirebirdDBFile.h"
#include "LoopbackTethering.h"
#include "TestSupport.h"
#include "UpgradeDBFileForm.h"
#include "qxTetheringCrypto.h"
#include "qxTetheringWire.h"
#include "qxTransaction.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScopeGuard>
#include <cstdio>

namespace {

using namespace CrashTrialFiles;

void Say(const QByteArray& ALine)
{
    std::printf("%s\n", ALine.constData());
    std::fflush(stdout);
}

void Exec(TqxConnectionBase& AConn, const QStringList& AStatements)
{
    TqxTransaction transaction(AConn);
    for (const QString& sql : AStatements)
        AConn.ExecuteNonQuery(sql);
    transaction.Commit();
}

void MakeNewFile(const QString& APath)
{
    TKdDBFileBase::Sole().New(APath, QString());
    TKdDBFileBase::Sole().TempClose();
}

void Prepare(const QString& AFolder)
{
    const QDir folder(AFolder);
    // A third-generation file as an older version left it: its own create script and initial rows, then tasks.
    const QString old = folder.filePath(OldFile);
    const QString script = folder.filePath(QStringLiteral("create.sql"));
    TestSupport::WriteFile(
        script, (QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' PASSWORD 'x';\n").arg(old) +
                 TKdDBFileSQLProvider::GetCreateTablesSQL(TKdDBFileSQLVer::v3) + QStringLiteral("\nCOMMIT;\n"))
                    .toUtf8());
    QProcess isql;
    isql.start(QStringLiteral("/usr/bin/isql-fb"), {QStringLiteral("-q"), QStringLiteral("-i"), script});
    isql.waitForFinished(120000);
    QFile::remove(script);
    TqxFIBConnection conn(false);
    conn.Open(old, TestSupport::EmbeddedUser, QString());
    {
        TqxTransaction transaction(conn);
        TKdFirebirdDBFile().InitThirdGenerationFileRecords(conn, QString());
        conn.ExecuteNonQuery(QStringLiteral("UPDATE T_Common SET C_CreateOK = 1"));
        for (int k = 1; k <= OldTasks; ++k)
            conn.ExecuteNonQuery(
                QStringLiteral(
                    "INSERT INTO T_Task (C_ID, C_Modifier, C_Private, C_CreationTime, C_LastModificationTime, "
                    "C_Order, C_DeletedFlag, C_AttachmentFlag, C_LabelID, C_EndTimeIsNull, C_WholeDayFlag, "
                    "C_Priority, C_State, C_CompletedFlag, C_CompletionPercent, C_RemindType, "
                    "C_RecurrencePattern, C_RecurrenceOnCompletionTime, C_CalendarID, C_Workdays, "
                    "C_FirstDayOfWeek, C_Content) VALUES (%1, 1, 0, '2026-01-05 09:00', '2026-01-05 09:00', "
                    "%1, 0, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 31, 1, 'task %1')")
                    .arg(k));
        transaction.Commit();
    }
    conn.Close();

    MakeNewFile(folder.filePath(ImportFile));
    QByteArray csv = "Subject,Start Date,Start Time,End Date,End Time\r\n";
    for (int i = 1; i <= RunRows; ++i)
        csv += QStringLiteral("%1,2030-01-%2,9:00,2030-01-%2,10:00\r\n").arg(ImportedSubject).arg(i % 28 + 1).toUtf8();
    TestSupport::WriteFile(folder.filePath(ImportCSV), csv);

    MakeNewFile(folder.filePath(SyncFileA));
    QFile::copy(folder.filePath(SyncFileA), folder.filePath(SyncFileB));
    TqxFIBConnection b;
    b.Open(folder.filePath(SyncFileB), TestSupport::EmbeddedUser, QString());
    Exec(b, {QStringLiteral("UPDATE T_Common SET C_GUID = '%1'").arg(SyncTest::NewGUID())});
    b.Close();
}

int Upgrade(const QString& AOld)
{
    const QString target =
        QFileInfo(AOld).path() + QLatin1Char('/') + QFileInfo(AOld).completeBaseName() + QStringLiteral(".tcfw");
    TKdDBFileUpgraderHooks& hooks = TKdDBFileUpgrader::Hooks();
    hooks.ShowMessage = [](const QString& AMessage) { qInfo().noquote() << AMessage; };
    const TestSupport::TModalAnswerer answerer([](QWidget* AWindow) {
        if (auto* form = qobject_cast<TUpgradeDBFileForm*>(AWindow))
            form->StartButton()->click();
        else
            AWindow->close();
    });
    Say("ready");
    for (int n = 1;; ++n) {
        if (QFileInfo::exists(target) && !QFile::remove(target))
            return 3;
        if (TKdDBFileUpgrader::Upgrade(AOld, {}, {}, false) != target)
            return 3;
        Say("done " + QByteArray::number(n));
    }
}

int Import(const QString& AFile, const QString& ACSV)
{
    OpenAfterKill(AFile);
    const TFieldNameDisplayNamePairDynArray targets{
        {"C_Subject", "Subject"},     {"StartTime_Date", "Start Date"}, {"StartTime_Time", "Start Time"},
        {"EndTime_Date", "End Date"}, {"EndTime_Time", "End Time"},
    };
    const TInfoClass events = AsInfoClass(TEvent::ClassType());
    const int typeID = events->InfoTypeID();
    Say("ready");
    for (int n = 1;; ++n) {
        const IImportDataProviderPtr provider = TCSVFileReader::Create(ACSV);
        QStringList columns;
        for (int i = 0; i < provider->GetFieldCount(); ++i)
            columns << provider->GetFieldName(i);
        const TImportTableDataFieldMapping mapping(columns, TImportFieldBaseMatchRule(), targets);
        const TImportOriginalDataParser parser(events->GetTableName());
        const TImportResult result = TImporter::Execute(mapping, *provider, parser, typeID,
                                                        TInfoTypeMgr::Sole()->GetDefaultFolderID(typeID), false, 0, {});
        if (result.Saved != RunRows)
            return 3;
        Say("done " + QByteArray::number(n));
    }
}

// One side of the loopback network: a manager and its profile.
struct TSide {
    explicit TSide(const TTetheringNetworkSettings& ASettings) : Profile(&Manager)
    {
        Manager.SetNetworkSettings(ASettings);
        Manager.SetEnabled(true);
    }
    TTetheringProfileInfo Find()
    {
        for (int round = 0; round < 30 && Manager.RemoteProfiles().isEmpty(); ++round) {
            bool ended = false;
            Manager.OnEndAutoConnect = {&Manager, [&] { ended = true; }};
            Manager.AutoConnect(300);
            TestSupport::WaitFor([&] { return ended; });
        }
        Manager.OnEndAutoConnect = nullptr;
        return Manager.RemoteProfiles().value(0);
    }
    TTetheringManager Manager;
    TqxTetheringAppProfile Profile;
};

int Sync(const QString& AFileA, const QString& AFileB)
{
    SyncTest::TTestSyncFile a(AFileA, QStringLiteral("pw-a")), b(AFileB, QStringLiteral("pw-b"));
    const quint16 discovery = TestSupport::FreeUdpPort();
    TSide sideA(TestSupport::LoopbackTetheringSettings(discovery)),
        sideB(TestSupport::LoopbackTetheringSettings(discovery));
    // Paired before, as two computers that synchronise are: only a paired computer connects.
    const QByteArray key = TqxTetheringCrypto::RandomBytes(TqxTetheringWire::PairingKeySize);
    sideA.Manager.SetPairingKeys({{sideB.Manager.DeviceIdentifier(), key}});
    sideB.Manager.SetPairingKeys({{sideA.Manager.DeviceIdentifier(), key}});
    const TTetheringProfileInfo ofB = sideA.Find(), ofA = sideB.Find();
    if (ofA.ProfileIdentifier.isEmpty() || ofB.ProfileIdentifier.isEmpty())
        return 3;
    Say("ready");
    for (int n = 1;; ++n) {
        {
            TqxTransaction added(a.Conn());
            for (int i = 0; i < RunRows; ++i)
                a.InsertInfo(QStringLiteral("T_Event"), 2, {{QStringLiteral("C_Subject"), SyncedSubject}});
            // Later than the last run's time, which counts in whole seconds.
            a.Conn().ExecuteNonQuery(QStringLiteral("UPDATE T_Event SET C_LastModificationTime = DATEADD(2 SECOND TO "
                                                    "CURRENT_TIMESTAMP) WHERE C_Subject = '%1'")
                                         .arg(SyncedSubject));
            added.Commit();
        }
        bool doneA = false, doneB = false;
        TKdDBSynchronizer responder(
            &sideB.Profile, ofA, TSynchronizeDirection::Bidirectional,
            TKdDBSynchronizer::GetLocalDeviceInfoJSON(b.GUID(), a), true,
            [&](const QString&, bool ADone) { doneB = doneB || ADone; }, nullptr, b);
        TKdDBSynchronizer initiator(
            &sideA.Profile, ofB, TSynchronizeDirection::Bidirectional,
            TKdDBSynchronizer::GetLocalDeviceInfoJSON(a.GUID(), b), false,
            [&](const QString&, bool ADone) { doneA = doneA || ADone; }, nullptr, a);
        responder.Synchronize();
        initiator.Synchronize();
        if (!TestSupport::WaitFor([&] { return doneA && doneB; }))
            return 3;
        Say("done " + QByteArray::number(n));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    const bool known = (mode == QLatin1String("prepare") && args.size() == 3) ||
                       (mode == QLatin1String("upgrade") && args.size() == 3) ||
                       (mode == QLatin1String("import") && args.size() == 4) ||
                       (mode == QLatin1String("sync") && args.size() == 4);
    if (!known) {
        Say("usage: prepare <folder> | upgrade <file> | import <file> <csv> | sync <a> <b>");
        return 1;
    }
    RegisterPersistence();
    RegisterRecords();
    RegisterDataFile();
    RegisterImportInfoHelpers();
    const auto finalize = qScopeGuard([] {
        FinalizeDataFile();
        FinalizeRecords();
        FinalizePersistence();
    });
    try {
        if (mode == QLatin1String("prepare")) {
            Prepare(args[2]);
            Say("ready");
            return 0;
        }
        if (mode == QLatin1String("upgrade"))
            return Upgrade(args[2]);
        if (mode == QLatin1String("import"))
            return Import(args[2], args[3]);
        return Sync(args[2], args[3]);
    } catch (const Exception& e) {
        Say("error " + e.Message().toUtf8());
        return 2;
    }
}
