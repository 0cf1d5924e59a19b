// TKdDBFileBase: the connections of background threads to the open data file, one per thread, made on the
// thread's first call and kept under the file's thread-table lock. Closing the file closes them all, and an entry
// made for an earlier open is replaced, so no thread stays attached to or writes into a file closed meanwhile.

#include "KdDBFileBase.h"

#include "PersistenceLog.h"

#include <QCoreApplication>
#include <QThread>

namespace {

bool OnMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

}  // namespace

TqxConnectionBase* TKdDBFileBase::Conn()
{
    if (OnMainThread())
        return FConn.get();
    std::lock_guard guard(FThreadConnLock);
    auto it = FThreadConnDict.find(QThread::currentThreadId());
    if (it != FThreadConnDict.end() && it->second.FileSerial == FFileSerial)
        return it->second.Conn.get();
    if (FFilePathName.isEmpty())
        throw EqxDBException(QStringLiteral("No data file is open."));
    std::unique_ptr<TqxConnectionBase> conn = CreateConnection();
    if (FServer.isEmpty()) {
        ConnectToDataSource(FFilePathName, FPassword, *conn);
    } else {
        // Through the server as the login user, never with more rights than the main connection has.
        QString actualServer;
        TryConnectToServer(*conn, FServer, FFilePathName, FServerUserName, FServerUserPassword, actualServer);
    }
    TThreadConn& entry = FThreadConnDict[QThread::currentThreadId()];
    entry.Conn = std::move(conn);
    entry.FileSerial = FFileSerial;
    return entry.Conn.get();
}

void TKdDBFileBase::CloseThreadConns()
{
    std::lock_guard guard(FThreadConnLock);
    for (auto& entry : FThreadConnDict) {
        TqxConnectionBase* conn = entry.second.Conn.get();
        try {
            if (conn && conn->Active())
                conn->Close();
        } catch (...) {
            // The file closes all the same; the engine drops an attachment whose link is gone.
            qCWarning(lcPersistence) << "A background thread's connection did not close:"
                                     << ExceptionMessage(std::current_exception());
        }
    }
}

void TKdDBFileBase::CloseConn()
{
    if (OnMainThread())
        return;
    std::unique_ptr<TqxConnectionBase> conn;
    {
        std::lock_guard guard(FThreadConnLock);
        auto it = FThreadConnDict.find(QThread::currentThreadId());
        if (it == FThreadConnDict.end())
            return;
        conn = std::move(it->second.Conn);
        FThreadConnDict.erase(it);
    }
    if (conn && conn->Active())
        conn->Close();
}
