#pragma once
// The data file of the synchroniser's fuzz programs: a new file made once, before the first input
// (LLVMFuzzerInitialize), in a folder of the program's own (with the engine's lock tables and the per-user folders
// there too, so programs running side by side share nothing), opened through a connection of its own as the file
// a run works on. The engine's own caches, and fontconfig's (the rich text made from a plain text lays out fonts),
// live until the program ends: LeakSanitizer is told to pass them, and the address sanitizer to leave alone the
// engine's thread-local storage (as scripts/sanitize does for the tests).

#include "DataFileRegistration.h"
#include "FuzzSupport.h"
#include "KdDBFileBase.h"
#include "KdDBSynchronizer.h"
#include "KdFirebirdDBFile.h"
#include "PersistenceRegistration.h"
#include "RecordsRegistration.h"
#include "qxDataSet.h"
#include "qxFIBDB.h"
#include "qxFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libfbclient.so\nleak:libfontconfig.so\n"; }

namespace FuzzSupport {

// The file of the fuzz program; login user 1, who may change every row.
class TFuzzSyncFile : public TKdDBSyncFile {
public:
    explicit TFuzzSyncFile(const QString& APath) : FPath(APath)
    {
        FConn.Open(APath, QStringLiteral("SYSDBA"), QString());
    }

    TqxConnectionBase& Conn() override { return FConn; }
    QString GUID() override
    {
        const IDataSetSourcePtr rows = FConn.ExecuteReader(QStringLiteral("SELECT C_GUID FROM T_Common"));
        return rows->Eof() ? QString() : rows->Fields()[0].AsString().trimmed();
    }
    int Timezone() override { return 0; }
    QString Password() override { return QStringLiteral("fuzz file password"); }
    QString FileName() override { return QFileInfo(FPath).fileName(); }
    int LoginUserID() override { return 1; }
    bool MayChange(bool, int) override { return true; }
    int DefaultFolderID(int AInfoTypeID) override
    {
        const IDataSetSourcePtr rows = FConn.ExecuteReader(
            Format(QStringLiteral("SELECT C_ID FROM T_Folder WHERE C_InfoTypeID=%d AND C_IsDefault=1"), {AInfoTypeID}));
        return rows->Eof() ? 0 : rows->Fields()[0].AsInteger();
    }
    int NextID(const QString& ATableName) override { return TKdFirebirdDBFile::NextID(FConn, ATableName); }
    TDateTime AdjustedCreationTime(TDateTime ANow) override { return ANow; }
    void UpdateLastSyncTime() override {}

private:
    QString FPath;
    TqxFIBConnection FConn;
};

inline QString& SyncFilePath()
{
    static QString path;
    return path;
}

// Makes the file; call from LLVMFuzzerInitialize.
inline void MakeSyncFile()
{
    static QTemporaryDir home;
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, QFile::encodeName(home.path() + '/' + QString::fromLatin1(name)));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    const QString locks = home.path() + QStringLiteral("/firebird-lock");
    QDir().mkpath(locks);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(locks));
    MakeApplication();
    RegisterPersistence();
    RegisterRecords();
    RegisterDataFile();
    TKdDBFileHooks& hooks = TKdDBFileBase::Hooks();
    hooks.DefaultCalendarTaskPaneGridViewSetting = [] { return QStringLiteral("<TaskPane/>"); };
    hooks.DefaultGlobalSearchResultGridViewSetting = [] { return QStringLiteral("<SearchResult/>"); };
    SyncFilePath() = home.path() + QStringLiteral("/sync.tcfw");
    TKdDBFileBase::Sole().New(SyncFilePath(), QString());
    TKdDBFileBase::Sole().TempClose();
}

inline TFuzzSyncFile& SyncFile()
{
    static TFuzzSyncFile file(SyncFilePath());
    return file;
}

// The device JSON of a peer with another file: what "RequestSync" and "AgreeSync" carry.
inline QJsonObject PeerDevice()
{
    QJsonObject device = TKdDBSynchronizer::GetLocalDeviceInfoJSON(QString(), SyncFile());
    QJsonObject identifier = device.value(QStringLiteral("Identifier")).toObject();
    identifier.insert(QStringLiteral("GUID"), QStringLiteral("{5B2E8C11-3A4D-4F60-9E7B-1C2D3E4F5A6B}"));
    device.insert(QStringLiteral("Identifier"), identifier);
    return device;
}

}  // namespace FuzzSupport
