#pragma once
// The current data-file generation registered as a program registers it, with the settings in folders of their
// own. New files are made once per build and test suite and copied, since the engine takes a second or two for each.

#include "../records/AppSettingsTestSupport.h"

#include "DataFileRegistration.h"
#include "FileOptions.h"
#include "FirebirdServer.h"
#include "Kd5FirebirdDBFile.h"
#include "PersistenceRegistration.h"
#include "RecordsRegistration.h"
#include "qxFIBDB.h"
#include "qxTarvinSoftwareOptions.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>

namespace FirebirdFileTest {

class FirebirdFileFixture : public AppSettingsTest::AppSettingsFixture {
protected:
    void SetUp() override
    {
        AppSettingsFixture::SetUp();
        TTwOptions::FreeSole();
        RegisterPersistence();
        RegisterRecords();
        RegisterDataFile();
        TKdDBFileHooks& hooks = TKdDBFileBase::Hooks();
        hooks.DefaultCalendarTaskPaneGridViewSetting = [] { return QStringLiteral("<TaskPane/>"); };
        hooks.DefaultGlobalSearchResultGridViewSetting = [] { return QStringLiteral("<SearchResult/>"); };
        FDir = FRoot.path() + QStringLiteral("/files");
        QDir().mkpath(FDir);
    }
    void TearDown() override
    {
        FinalizeDataFile();
        FinalizeRecords();
        FinalizePersistence();
        TKdDBFileBase::Hooks() = {};
        TTwOptions::FreeSole();
        AppSettingsFixture::TearDown();
    }

    static TKdDBFileBase& File() { return TKdDBFileBase::Sole(); }
    QString PathOf(const QString& AName) const { return FDir + QLatin1Char('/') + AName; }

    // A copy of a new file without a password, made once per build and test suite.
    QString CopyOfNewFile(const QString& AName)
    {
        const QString templatePath = TestSupport::SharedFile(QStringLiteral("template.tcfw"), [](const QString& APath) {
            File().New(APath, QString());
            File().TempClose();
        });
        const QString path = PathOf(AName);
        QFile::remove(path);
        QFile::copy(templatePath, path);
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }

    // Statements run on a closed file through a connection of its own.
    static void Alter(const QString& APath, const QStringList& AStatements)
    {
        TqxFIBConnection conn;
        conn.Open(APath, TestSupport::EmbeddedUser, QString());
        for (const QString& sql : AStatements)
            conn.ExecuteNonQueryInTrans(sql);
        conn.Close();
    }
    // The first column of every row, as text.
    static QStringList Values(const QString& APath, const QString& ASql)
    {
        TqxFIBConnection conn;
        conn.Open(APath, TestSupport::EmbeddedUser, QString());
        QStringList values;
        for (IDataSetSourcePtr rows = conn.ExecuteReader(ASql); !rows->Eof(); rows->Next())
            values << rows->Fields()[0].AsString().trimmed();
        conn.Close();
        return values;
    }
    static QString Value(const QString& APath, const QString& ASql)
    {
        const QStringList values = Values(APath, ASql);
        return values.isEmpty() ? QString() : values.first();
    }
    static QByteArray Blob(const QString& APath, const QString& ASql)
    {
        TqxFIBConnection conn;
        conn.Open(APath, TestSupport::EmbeddedUser, QString());
        const QByteArray bytes = conn.ExecuteReader(ASql)->Fields()[0].AsBytes();
        conn.Close();
        return bytes;
    }
    // Runs a program on a file and answers what it wrote (standard output and error).
    static QString Run(const QString& AProgram, const QStringList& AArguments, const QByteArray& AInput = {})
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(AProgram, AArguments);
        process.write(AInput);
        process.closeWriteChannel();
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAll());
    }

    QString FDir;
};

}  // namespace FirebirdFileTest
