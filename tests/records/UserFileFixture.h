#pragma once
// A data file of the test generation with the record layer registered. A local file logs in as row 1 of T_User,
// so a test shapes that row (name, kind, rights) and adds the other users before it opens the file.

#include "DataFileFixture.h"
#include "KdDataFileEnvironment.h"
#include "RecordsRegistration.h"
#include "User.h"

#include <QCryptographicHash>
#include <QFile>

struct TUserRow {
    int ID;
    QString Name;
    QString FullName;
    bool Active = true;
    bool Super = false;
    quint32 Rights = 0;
};

class UserFileTest : public DataFileTest {
protected:
    void SetUp() override
    {
        DataFileTest::SetUp();
        TKdDBFileBase::Hooks().CalendarGUIDs = nullptr;
        RegisterRecords();
        TKdDataFileEnvironment env;
        env.UserPasswordCipherKey = [] { return QStringLiteral("TarvinTestFile"); };
        TKdDataFileEnvironment::Set(env);
        FPath = CopyOfTemplate();
    }
    void TearDown() override
    {
        DataFileTest::TearDown();
        FinalizeRecords();
        TKdDataFileEnvironment::Reset();
    }

    // Adds the row, or replaces the login user's row 1, in the closed file.
    void PutUser(const TUserRow& AUser)
    {
        const auto text = [](const QString& AText) {
            return AText.isNull() ? QStringLiteral("NULL") : "'" + QString(AText).replace("'", "''") + "'";
        };
        Alter(FPath, {QStringLiteral("DELETE FROM T_User WHERE C_ID = %1").arg(AUser.ID),
                      QStringLiteral("INSERT INTO T_User (C_ID, C_Name, C_FullName, C_Active, C_Super, C_ReadOnly, "
                                     "C_CanEditFolder, C_CanEditLabelType, C_Rights, C_Level) "
                                     "VALUES (%1, %2, %3, %4, %5, 0, 0, 0, %6, 0)")
                          .arg(AUser.ID)
                          .arg(text(AUser.Name), text(AUser.FullName))
                          .arg(int(AUser.Active))
                          .arg(int(AUser.Super))
                          .arg(qint32(AUser.Rights))});
    }
    void OpenFile() { File().Open(FPath, QString()); }

    // What a fixture adds to every test's new file.
    virtual QStringList TemplateStatements() const { return {}; }
    // The engine takes a second for a new file: each test works on a copy of one made once per build and suite.
    QString CopyOfTemplate(const QString& AName = QStringLiteral("users.tcft"))
    {
        const QStringList statements = TemplateStatements();
        const QString name = QString::fromLatin1(
            QCryptographicHash::hash(statements.join('\n').toUtf8(), QCryptographicHash::Sha1).toHex());
        const QString templatePath =
            TestSupport::SharedFile(name + QStringLiteral(".tcft"), [this, &statements](const QString& APath) {
                File().New(APath, QString());
                File().TempClose();
                Alter(APath, statements);
            });
        const QString path = PathOf(AName);
        QFile::copy(templatePath, path);
        FLog.clear();
        return path;
    }

    QString FPath;
};
