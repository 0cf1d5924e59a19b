// The main of every test program: a QApplication on the offscreen platform unless told otherwise, with per-user
// folders and engine lock tables of its own, so no test reads or writes the real user's settings, and temporary
// files in memory where the machine allows.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Temporary files on the memory file system where it has room: the engine writes a data file's pages
    // synchronously, and on a disk that parallel tests share those waits were most of the suite's time. A TMPDIR
    // the caller set is kept.
    if (qEnvironmentVariableIsEmpty("TMPDIR")) {
        const QString shm = QStringLiteral("/dev/shm");
        const QStorageInfo storage(shm);
        if (storage.isValid() && storage.fileSystemType() == "tmpfs" && QFileInfo(shm).isWritable() &&
            storage.bytesAvailable() >= 2LL * 1024 * 1024 * 1024)
            qputenv("TMPDIR", QFile::encodeName(shm));
    }
    QTemporaryDir home;
    if (home.isValid()) {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            qputenv(name, QFile::encodeName(home.path() + '/' + QString::fromLatin1(name)));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
        // The embedded engine's lock tables live in shared memory under FIREBIRD_LOCK. One program killed while it
        // holds one of their mutexes (a time-out) would stop every other test on the machine; a folder per program
        // (its children inherit it) keeps that to itself. The engine locks each open data file exclusively, so
        // programs never share one either way.
        if (const QString locks = home.path() + QStringLiteral("/firebird-lock");
            qEnvironmentVariableIsEmpty("FIREBIRD_LOCK") && QDir().mkpath(locks))
            qputenv("FIREBIRD_LOCK", QFile::encodeName(locks));
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
