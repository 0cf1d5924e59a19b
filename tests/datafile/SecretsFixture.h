/*
 * Gives each test its own temporary folder and database, so what one test writes cannot reach the
 * next. SetUp opens the connection, creates both tables and gives each one row with null blobs;
 * TearDown closes the connection. StoredBlob and StoreBlob use plain SQL and dataset edits on that
 * same connection, so a test can plant or compare exact bytes without going through the code it
 * tests.
 */
#pragma once
// A new embedded data file with the one-row option tables that hold the secret blobs, and raw access to a blob.

#include "FirebirdServer.h"
#include "TestSupport.h"
#include "qxFIBDB.h"

#include <gtest/gtest.h>

class TSecretsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FConn.Open(TestSupport::CreateEmbeddedDatabase(TestSupport::NewTempDir(FDir)), TestSupport::EmbeddedUser,
                   QString());
        FConn.ExecuteNonQueryInTrans(
            QStringLiteral("CREATE TABLE T_GlobalFileOptions (C_ID INT NOT NULL PRIMARY KEY, "
                           "C_OtherOptions BLOB SUB_TYPE BINARY, C_ModuleOptions BLOB SUB_TYPE BINARY)"));
        QString columns;
        for (int i = 1; i <= 7; ++i)
            columns += QStringLiteral(", C_P%1 BLOB SUB_TYPE BINARY").arg(i);
        FConn.ExecuteNonQueryInTrans(
            QStringLiteral("CREATE TABLE T_FileOptions (C_ID INT NOT NULL PRIMARY KEY%1)").arg(columns));
        FConn.ExecuteNonQueryInTrans(QStringLiteral("INSERT INTO T_GlobalFileOptions (C_ID) VALUES (1)"));
        FConn.ExecuteNonQueryInTrans(QStringLiteral("INSERT INTO T_FileOptions (C_ID) VALUES (1)"));
    }
    void TearDown() override { FConn.Close(); }

    // With no row the result is an empty QVariant, whose toByteArray() is empty too.
    QVariant StoredBlob(const QString& ATable, const QString& AField)
    {
        const IDataSetSourcePtr rows = FConn.ExecuteReader(QStringLiteral("SELECT %1 FROM %2").arg(AField, ATable));
        rows->First();
        return rows->Eof() ? QVariant() : rows->Fields()[0].Value();
    }
    void StoreBlob(const QString& ATable, const QString& AField, const QByteArray& ABlob)
    {
        FConn.BeginTrans();
        const IDataSetSourcePtr rows = FConn.ExecuteOnline(QStringLiteral("SELECT * FROM %1").arg(ATable));
        rows->First();
        rows->Edit();
        rows->FieldByName(AField).SetAsBytes(ABlob);
        rows->Post();
        FConn.CommitTrans();
    }

    // Members are destroyed in reverse order, so FDir must stay first: the connection goes before
    // its folder is removed.
    QTemporaryDir FDir;
    TqxFIBConnection FConn;
};
