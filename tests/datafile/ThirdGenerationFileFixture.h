#pragma once
// Third-generation data files as older versions left them: made by isql-fb from the third generation's own create
// script, filled with that generation's initial rows and the rows of a test, and opened by the third-generation
// class for an upgrade.

#include "FirebirdFileFixture.h"
#include "KdDBFileSQLProvider.h"
#include "KdFirebirdDBFile.h"

#include <QTemporaryDir>

namespace FirebirdFileTest {

class ThirdGenerationFileFixture : public FirebirdFileFixture {
protected:
    static QString Isql() { return QStringLiteral("/usr/bin/isql-fb"); }

    // A new third-generation file at APath with the generation's initial rows, then AStatements, in one
    // transaction.
    static void MakeThirdGenerationFile(const QString& APath, const QString& APassword, const QStringList& AStatements)
    {
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("create.sql"));
        TestSupport::WriteFile(
            script, (QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' PASSWORD 'x';\n").arg(APath) +
                     TKdDBFileSQLProvider::GetCreateTablesSQL(TKdDBFileSQLVer::v3) + QStringLiteral("\nCOMMIT;\n"))
                        .toUtf8());
        const QString output = Run(Isql(), {QStringLiteral("-q"), QStringLiteral("-i"), script});
        ASSERT_TRUE(QFile::exists(APath)) << output.toStdString();
        TqxFIBConnection conn(false);
        conn.Open(APath, TestSupport::EmbeddedUser, QString());
        {
            TqxTransaction transaction(conn);
            TKdFirebirdDBFile().InitThirdGenerationFileRecords(conn, APassword);
            conn.ExecuteNonQuery(QStringLiteral("UPDATE T_Common SET C_CreateOK = 1"));
            for (const QString& sql : AStatements)
                conn.ExecuteNonQuery(sql);
            transaction.Commit();
        }
        conn.Close();
    }

    // What the upgrade driver hands an upgrader: a procedure that opens the file as the third generation.
    static TCreateKdDBFileProc OpenAsThirdGeneration(const QString& APath, const QString& APassword)
    {
        return [APath, APassword]() -> std::unique_ptr<TKdDBFileBase> {
            auto file = std::make_unique<TKdFirebirdDBFile>();
            file->Open(APath, APassword);
            return file;
        };
    }
};

}  // namespace FirebirdFileTest
