#pragma once
// The file manager's safety operations over the test generation's files with the real enciphering installed: a
// file with a password is enciphered when it closes and deciphered by the open route. Rows of T_EventLabel stand
// for the user's records.

#include "DamagedFile.h"
#include "FileMgrFixture.h"
#include "KdDBFileEncryption.h"
#include "TestSupport.h"

class FileSafetyTest : public FileMgrTest {
protected:
    void SetUp() override
    {
        FileMgrTest::SetUp();
        RegisterKdDBFileEncryption();
    }
    void TearDown() override
    {
        if (TKdDBFileBase* file = TKdDBFileBase::Sole(false))
            file->TempClose();
        UnregisterKdDBFileEncryption();
        FileMgrTest::TearDown();
    }

    // A closed file whose password is APassword, holding ARecords rows.
    QString MakeLockedFile(const QString& AName, const QString& APassword, int ARecords = 3)
    {
        const QString path = MakeFile(FFiles + AName);
        QStringList rows;
        for (int i = 1; i <= ARecords; ++i)
            rows << QStringLiteral("INSERT INTO T_EventLabel (C_ID, C_Name) VALUES (%1, 'record %1')").arg(1000 + i);
        AlterClosed(path, rows);
        TFaultyDBFile::Passwords[AName] = APassword;
        return path;
    }
    // Opens through the manager, typing the passwords in turn.
    bool OpenWith(const QString& APath, const QStringList& APasswords)
    {
        Passwords = APasswords;
        const TestSupport::TModalAnswerer answerer([this](QWidget* AWindow) { Answer(AWindow); });
        return Manager().Open(APath);
    }
    // Closed as the program closes a file, enciphering it.
    static void CloseSole() { TKdDBFileBase::Sole().Close({}, true, false); }

    static void AlterClosed(const QString& APath, const QStringList& AStatements)
    {
        TqxFIBConnection conn;
        conn.Open(APath, TestSupport::EmbeddedUser, QString());
        for (const QString& sql : AStatements)
            conn.ExecuteNonQueryInTrans(sql);
        conn.Close();
    }
    // The records of the open file.
    static int OpenRecords()
    {
        return TKdDBFileBase::Sole()
            .Conn()
            ->ExecuteReader(QStringLiteral("SELECT COUNT(*) FROM T_EventLabel WHERE C_ID > 1000"))
            ->Fields()[0]
            .AsInteger();
    }
    static void AddRecord(int AID)
    {
        TKdDBFileBase::Sole().Conn()->ExecuteNonQueryInTrans(
            QStringLiteral("INSERT INTO T_EventLabel (C_ID, C_Name) VALUES (%1, 'record %1')").arg(1000 + AID));
    }
    // Whether the engine itself attaches the closed file, as any other tool would.
    static bool EngineOpens(const QString& APath)
    {
        try {
            TqxFIBConnection conn;
            conn.Open(APath, TestSupport::EmbeddedUser, QString());
            conn.Close();
            return true;
        } catch (const Exception&) {
            return false;
        }
    }
};
