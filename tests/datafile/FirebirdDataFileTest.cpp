// The current data-file generation on real embedded files: a new file, the checks of every open, the in-place
// upgrades, the file password, the connections of background threads, files that are no data files and the repair
// of a damaged one.

#include "FirebirdFileFixture.h"

#include "CustomFields.h"
#include "DamagedFile.h"
#include "FirebirdKeyGenerator.h"
#include "GeneralFileOptions.h"
#include "GridViewSetting.h"
#include "KdModulePasswords.h"
#include "KdRememberedPasswordManager.h"
#include "KdUtils.h"
#include "qxAnsi.h"
#include "qxEncryption.h"
#include "qxFileUtils.h"
#include "qxPasswordHash.h"
#include "qxRSStore.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>
#include <functional>
#include <sys/stat.h>

namespace {

using namespace FirebirdFileTest;

const QString Isql = QStringLiteral("/usr/bin/isql-fb");

class FirebirdDataFileTest : public FirebirdFileFixture {
protected:
    // The indices of a closed file, one line each: name, table, column.
    static QStringList IndicesOf(const QString& APath)
    {
        return Values(
            APath, "SELECT TRIM(i.RDB$INDEX_NAME) || ' ' || TRIM(i.RDB$RELATION_NAME) || ' ' || TRIM(s.RDB$FIELD_NAME) "
                   "FROM RDB$INDICES i JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                   "WHERE COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1");
    }
    // What isql-fb lists of a closed file: every table and view with its columns in their order, the generators,
    // triggers, procedures and domains; one line each, in the form of tests/data/datafile/current-schema.txt.
    static QString SchemaListing(const QString& APath)
    {
        const auto isql = [&APath](const QString& AScript) {
            return Run(Isql, {QStringLiteral("-q"), QStringLiteral("-user"), TestSupport::EmbeddedUser, APath},
                       AScript.toUtf8());
        };
        const auto names = [](const QString& AText) {
            QStringList list = AText.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            list.sort();
            return list;
        };
        QStringList lines;
        for (const char* kind : {"TABLE", "VIEW"}) {
            const QStringList relations = names(isql(QStringLiteral("SHOW %1S;").arg(QLatin1String(kind))));
            QString script = QStringLiteral("SET HEADING OFF;\n");
            for (const QString& relation : relations)
                script +=
                    QStringLiteral("SELECT '@%1' FROM RDB$DATABASE; SHOW %2 %1;\n").arg(relation, QLatin1String(kind));
            QString current;
            for (const QString& line : isql(script).split(QLatin1Char('\n'))) {
                if (line.startsWith(QLatin1Char('@'))) {
                    if (!current.isEmpty())
                        lines << current;
                    current = QLatin1String(kind) + QLatin1Char(' ') + line.mid(1).trimmed();
                } else if (line.startsWith(QLatin1String("C_"))) {
                    current += QLatin1Char(' ') + line.section(QLatin1Char(' '), 0, 0);
                }
            }
            lines << current;
        }
        static const QRegularExpression generator(QStringLiteral("^Generator (\\w+),"));
        for (const QString& line : isql(QStringLiteral("SHOW GENERATORS;")).split(QLatin1Char('\n')))
            if (const QRegularExpressionMatch m = generator.match(line); m.hasMatch())
                lines << QStringLiteral("GENERATOR ") + m.captured(1);
        QStringList triggers;
        static const QRegularExpression trigger(QStringLiteral("^T_\\w+\\s+(\\w+)"));
        for (const QString& line : isql(QStringLiteral("SHOW TRIGGERS;")).split(QLatin1Char('\n')))
            if (const QRegularExpressionMatch m = trigger.match(line); m.hasMatch())
                triggers << QStringLiteral("TRIGGER ") + m.captured(1);
        triggers.sort();
        lines << triggers;
        static const QRegularExpression procedure(QStringLiteral("^(P_\\w+)"));
        for (const QString& line : isql(QStringLiteral("SHOW PROCEDURES;")).split(QLatin1Char('\n')))
            if (const QRegularExpressionMatch m = procedure.match(line); m.hasMatch())
                lines << QStringLiteral("PROCEDURE ") + m.captured(1);
        for (const QString& domain : names(isql(QStringLiteral("SHOW DOMAINS;"))))
            lines << QStringLiteral("DOMAIN ") + domain;
        return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
};

TEST_F(FirebirdDataFileTest, ANewFileHoldsTheCurrentSchemaAndItsFirstRows)
{
    // The server's factory password is a setting that reaches the connection at start-up.
    TTwOptions::Sole().SetDefaultSYSDBAPassword(QStringLiteral("factory-pw"));
    RegisterDataFile();
    EXPECT_EQ(TqxFIBConnection::DefaultAdminPassword(), "factory-pw");

    const QString path = PathOf("new.tcfw");
    File().New(path, QString());
    EXPECT_EQ(File().GetDefaultFileExt(), ".tcfw");
    TqxConnectionBase& conn = *File().Conn();
    const auto value = [&conn](const char* ASql) {
        return conn.ExecuteReader(QString::fromLatin1(ASql))->Fields()[0].AsString().trimmed();
    };
    EXPECT_EQ(value("SELECT C.RDB$CHARACTER_SET_NAME FROM MON$ATTACHMENTS A JOIN RDB$CHARACTER_SETS C ON "
                    "C.RDB$CHARACTER_SET_ID = A.MON$CHARACTER_SET_ID WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"),
              "UTF8");
    EXPECT_EQ(value("SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE"), "UTF8");
    EXPECT_EQ(value("SELECT MON$PAGE_SIZE FROM MON$DATABASE"), "8192");
    EXPECT_EQ(value("SELECT C_MajorVer || '.' || C_MinorVer || '.' || C_RevisionVer || ' ' || C_FileFlag || ' ' || "
                    "C_CreateOK FROM T_Common"),
              "5.1.5 " + TKdFirebirdDBFile::FileFlag() + " 1");
    // No login's password, the factory one included: the server's security database checks logins.
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_User WHERE C_Password IS NOT NULL"), "0");
    struct TCount {
        const char* Sql;
        int Expected;
    };
    for (const TCount& c :
         std::vector<TCount>{{"SELECT COUNT(*) FROM T_InfoType", 11},
                             {"SELECT COUNT(*) FROM T_Folder WHERE C_ParentID IS NULL AND C_IsDefault = 1", 11},
                             {"SELECT COUNT(*) FROM T_Calendar", 2},
                             {"SELECT COUNT(*) FROM T_EventLabel WHERE C_DeletedFlag = 1", 38},
                             {"SELECT COUNT(*) FROM T_TaskLabel", 50},
                             {"SELECT COUNT(*) FROM T_GlobalFileOptions WHERE C_OtherOptions IS NOT NULL", 1}})
        EXPECT_EQ(value(c.Sql).toInt(), c.Expected) << c.Sql;
    EXPECT_EQ(value("SELECT C_CalendarTaskPaneGVSetting || C_GlobalSearchResultGVSetting FROM T_FileOptions "
                    "WHERE C_UserID = 1"),
              "<TaskPane/><SearchResult/>");
    File().TempClose();

    EXPECT_EQ(
        SchemaListing(path),
        QString::fromUtf8(TestSupport::ReadFile(QStringLiteral(TARVIN_TEST_DATA_DIR "/datafile/current-schema.txt"))));
    File().Open(path, QString());
    EXPECT_TRUE(File().Active());
    File().TempClose();
    EXPECT_THROW(File().Open(path, QStringLiteral("not the password")), EqxDBInvalidPassword);
}

// The engine makes its files by the umask; a data file holds its user's records and is his alone.
TEST_F(FirebirdDataFileTest, ANewFileIsItsUsersAloneWhateverTheUmask)
{
    const mode_t umaskBefore = ::umask(022);
    const auto umaskBack = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
    const QString path = PathOf("private.tcfw");
    File().New(path, QStringLiteral("pw"));
    File().TempClose();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FirebirdDataFileTest, ACreationThatFailsSaysWhyAndLeavesNoFile)
{
    // A first row that breaks a unique key: the creation stops after the schema, inside its second transaction.
    TKdDBFileBase::Hooks().CalendarGUIDs = [] {
        return QList<QPair<QString, bool>>{{"{11111111-0000-0000-0000-000000000001}", true},
                                           {"{11111111-0000-0000-0000-000000000001}", false}};
    };
    const QString path = PathOf("failed.tcfw");
    try {
        File().New(path, QString());
        ADD_FAILURE() << "made";
    } catch (const EDatabaseError& AError) {
        EXPECT_TRUE(AError.Message().contains("I_CALENDAR_CALENDARGUID")) << AError.Message().toStdString();
    }
    EXPECT_FALSE(File().Active());
    EXPECT_EQ(QDir(FDir).entryList(QDir::Files | QDir::Hidden), QStringList()) << "nothing half-made is left";
}

// The upgrade from the Access generations builds its intermediate file with the third generation's rows.
TEST_F(FirebirdDataFileTest, AThirdGenerationFileStartsWithItsOwnRows)
{
    TKdFirebirdDBFile third;
    const QString path = PathOf("third.tcfx");
    third.NewForPrevVer(path, QStringLiteral("pw"), [&third](TqxConnectionBase& AConn, const QString& APassword) {
        third.InitThirdGenerationFileRecords(AConn, APassword);
    });
    EXPECT_TRUE(TKdFirebirdDBFile::PasswordMatches(*third.Conn(), QStringLiteral("pw")));
    EXPECT_FALSE(TKdFirebirdDBFile::PasswordMatches(*third.Conn(), QStringLiteral("PW")));
    third.TempClose();
    EXPECT_EQ(Value(path, "SELECT COALESCE(RDB$CHARACTER_SET_NAME, 'NONE') FROM RDB$DATABASE"), "NONE");
    EXPECT_EQ(
        Value(path, "SELECT C_MajorVer || '.' || C_MinorVer || '.' || C_RevisionVer || ' ' || C_FileFlag || ' ' || "
                    "C_CreateOK FROM T_Common"),
        "3.0.0 " + TKdFirebirdDBFile::FileFlag() + " 1");
    EXPECT_EQ(Values(path, "SELECT C_ID || ' ' || C_Name || ' ' || C_Super FROM T_User"), QStringList({"1 SYSDBA 1"}));
    EXPECT_EQ(Value(path, "SELECT C_CalendarTaskPaneGVSetting || C_GlobalSearchResultGVSetting FROM T_FileOptions "
                          "WHERE C_UserID = 1"),
              "<TaskPane/><SearchResult/>");
    EXPECT_EQ(Value(path, "SELECT COUNT(*) FROM T_InfoType"), "11");
    EXPECT_EQ(Value(path, "SELECT COUNT(*) FROM T_Folder WHERE C_Creator = 1 AND C_IsDefault = 1 AND C_Order = C_ID"),
              "11");
    EXPECT_EQ(Value(path, "SELECT COUNT(*) FROM T_Calendar"), "2");
    EXPECT_EQ(Value(path, "SELECT COUNT(*) || ' ' || SUM(C_DeletedFlag) FROM T_EventLabel"), "50 38");
    EXPECT_EQ(Value(path, "SELECT COUNT(*) || ' ' || SUM(C_DeletedFlag) FROM T_TaskLabel"), "50 38");
    // The keys drawn for the rows and the generators set behind them.
    EXPECT_EQ(Value(path, "SELECT GEN_ID(G_User_ID, 0) || ' ' || GEN_ID(G_Folder_ID, 0) || ' ' || "
                          "GEN_ID(G_Calendar_ID, 0) FROM RDB$DATABASE"),
              "1 11 2");
}

TEST_F(FirebirdDataFileTest, FilesThatAreNoDataFilesAreRefusedWithTheirCauseAndStayAsTheyWere)
{
    const QString open = CopyOfNewFile("open.tcfw");
    File().Open(open, QString());
    const QString invalid = TqxRSStore::Sole().Get(QStringLiteral("InvalidFileFormat"));
    // What stays as it was: the header row of a file the engine opens (which gives it new transaction numbers),
    // the bytes of one it cannot open, and the size of a file cut short (the engine marks the attach in pages of
    // its own before it finds the file short).
    enum TKept { Rows, Bytes, Size };
    struct TCase {
        const char* Name;
        std::function<void(const QString&)> Spoil;
        QString Cause;  // what the message says after "Invalid file format.", empty for nothing
        TKept Kept = Rows;
    };
    const std::vector<TCase> cases = {
        {"no database at all", [](const QString& APath) { TestSupport::WriteFile(APath, QByteArray(20000, 'x')); },
         "is not a valid database", Bytes},
        {"a file cut short",
         [](const QString& APath) {
             const QByteArray bytes = TestSupport::ReadFile(APath);
             TestSupport::WriteFile(APath, bytes.left(bytes.size() / 2));
         },
         "File size is less than expected", Size},
        {"a file that cannot be written",
         [](const QString& APath) { QFile(APath).setPermissions(QFileDevice::ReadOwner); },
         "no permission for read-write access", Bytes},
        {"a newer version", [](const QString& APath) { Alter(APath, {"UPDATE T_Common SET C_MinorVer = 2"}); }, ""},
        {"another family's file",
         [](const QString& APath) { Alter(APath, {"UPDATE T_Common SET C_FileFlag = 'other'"}); }, ""},
        {"an unfinished creation", [](const QString& APath) { Alter(APath, {"UPDATE T_Common SET C_CreateOK = 0"}); },
         ""},
        {"an upgrade stopped half-way",
         [](const QString& APath) { Alter(APath, {"ALTER TABLE T_Task DROP CONSTRAINT FK_Task_ParentID"}); }, ""},
        {"an in-place upgrade that fails",
         [](const QString& APath) {
             Alter(APath, {"DROP TABLE T_SyncInfo", "UPDATE T_Common SET C_RevisionVer = 0"});
         },
         "Table unknown\nT_SYNCINFO"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = CopyOfNewFile(QStringLiteral("spoilt-%1.tcfw").arg(&c - cases.data()));
        c.Spoil(path);
        const auto state = [&]() -> QByteArray {
            switch (c.Kept) {
            case Rows:
                return Values(path, "SELECT C_MajorVer || '.' || C_MinorVer || '.' || C_RevisionVer || ' ' || "
                                    "C_CreateOK || ' ' || C_FileFlag FROM T_Common")
                    .join(' ')
                    .toUtf8();
            case Bytes: return TestSupport::ReadFile(path);
            case Size: break;
            }
            return QByteArray::number(QFileInfo(path).size());
        };
        const QByteArray before = state();
        try {
            File().Open(path, QString());
            ADD_FAILURE() << "opened";
        } catch (const EqxDBInvalidFileFormat& AError) {
            EXPECT_TRUE(AError.Message().startsWith(invalid)) << AError.Message().toStdString();
            if (c.Cause.isEmpty())
                EXPECT_EQ(AError.Message(), invalid);
            else
                EXPECT_TRUE(AError.Message().contains(c.Cause)) << AError.Message().toStdString();
        }
        EXPECT_EQ(state(), before);
        // The file open before stays open.
        EXPECT_EQ(File().FilePathName(), open);
        EXPECT_TRUE(File().Active());
    }
    File().TempClose();
}

// A file with a damaged table is mended on copies: it opens again with what its undamaged pages held, and the
// engine's validation finds nothing wrong in it.
TEST_F(FirebirdDataFileTest, ADamagedTableIsMendedAndTheFileOpensAgain)
{
    const QString path = CopyOfNewFile("mended.tcfw");
    Alter(path, {"EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (:i < 600) DO BEGIN "
                 "INSERT INTO T_DeleteLog (C_InfoTypeID, C_InfoGUID, C_DeletedTime) VALUES (2, "
                 "'{00000000-0000-0000-0000-' || LPAD(:i, 12, '0') || '}', CURRENT_TIMESTAMP); i = :i + 1; END END"});
    TestSupport::DamageTable(path, QStringLiteral("T_DeleteLog"));
    EXPECT_ANY_THROW(Values(path, "SELECT COUNT(*) FROM T_DeleteLog")) << "the damage shows";

    File().Repair(path, QString(), QString());
    File().Open(path, QString());
    const int kept =
        File().Conn()->ExecuteReader(QStringLiteral("SELECT COUNT(*) FROM T_DeleteLog"))->Fields()[0].AsInteger();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 600) << "the rows of the damaged pages are gone";
    File().TempClose();
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), path});
    ASSERT_TRUE(validate.waitForFinished(-1));
    EXPECT_EQ(validate.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(validate.readAll()).trimmed().isEmpty()) << "no validation errors";

    // A file the tools cannot mend is left as it was, with what they said.
    const QString broken = CopyOfNewFile("broken.tcfw");
    TestSupport::WriteFile(broken, QByteArray(20000, 'x'));
    EXPECT_THROW(File().Repair(broken, QString(), QString()), EInOutError);
    EXPECT_EQ(TestSupport::ReadFile(broken), QByteArray(20000, 'x'));
}

TEST_F(FirebirdDataFileTest, OlderFilesAreUpgradedInPlaceByTheStepsAboveTheirRevision)
{
    struct TCase {
        const char* Name;
        int Minor, Revision;
        int SyncRows;  // 1, or 2 that mirror each other
        bool SyncKept, GUIDsMended, CustomFieldsDefined, RightsBitAdded;
    };
    const std::vector<TCase> cases = {
        {"5.1.0, one sync row", 1, 0, 1, false, true, true, true},
        {"5.1.0, two mirrored sync rows", 1, 0, 2, true, true, true, true},
        {"5.1.1", 1, 1, 1, true, true, true, true},
        {"5.1.3", 1, 3, 1, true, false, false, true},
        {"5.1.4", 1, 4, 1, true, false, false, false},
        {"5.1.5", 1, 5, 1, true, false, false, false},
        {"5.0.9, a version before 5.1 that runs no step", 0, 9, 1, true, false, false, false},
    };
    // A new file has the schema an upgraded one ends with, indices by GUID included.
    const QStringList newIndices = IndicesOf(CopyOfNewFile("new.tcfw"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = CopyOfNewFile("older.tcfw");
        QStringList older = {
            QStringLiteral("UPDATE T_Common SET C_MinorVer = %1, C_RevisionVer = %2").arg(c.Minor).arg(c.Revision),
            "UPDATE T_User SET C_Rights = 5",
            // Two folders with one GUID: the older (lower key) keeps it.
            "UPDATE T_Folder SET C_GUID = '{AAAAAAAA-0000-0000-0000-000000000000}' WHERE C_ID IN (3, 4)",
            "INSERT INTO T_SyncInfo VALUES (1, '{11111111-0000-0000-0000-000000000000}', "
            "'{22222222-0000-0000-0000-000000000000}', '2026-03-01 10:00:00', 3, NULL)"};
        if (c.SyncRows == 2)
            older << "INSERT INTO T_SyncInfo VALUES (2, '{22222222-0000-0000-0000-000000000000}', "
                     "'{11111111-0000-0000-0000-000000000000}', '2026-03-01 10:00:00', 3, NULL)";
        // Files made before the GUID step have no index by GUID.
        if (c.GUIDsMended)
            for (const QString& index : newIndices)
                if (index.section(' ', 0, 0).endsWith("_GUID"))
                    older << "DROP INDEX " + index.section(' ', 0, 0);
        // Nor, before revision 5, the indexes of the reminder rows by their record and of the event ranges.
        if (c.Minor == 1 && c.Revision < 5)
            older << "DROP INDEX I_Reminder_Info"
                  << "DROP INDEX I_Event_RP_StartTime"
                  << "DROP INDEX I_Event_RP_EndTime";
        Alter(path, older);

        File().Open(path, QString());
        File().TempClose();
        EXPECT_EQ(Value(path, "SELECT C_MajorVer || '.' || C_MinorVer || '.' || C_RevisionVer FROM T_Common"), "5.1.5");
        EXPECT_EQ(Value(path, "SELECT COUNT(*) FROM T_SyncInfo").toInt(), c.SyncKept ? c.SyncRows : 0);
        const QStringList guids = Values(path, "SELECT C_GUID FROM T_Folder WHERE C_ID IN (3, 4) ORDER BY C_ID");
        EXPECT_EQ(guids[0], "{AAAAAAAA-0000-0000-0000-000000000000}");
        EXPECT_EQ(guids[1] != guids[0], c.GUIDsMended);
        EXPECT_EQ(guids[1].size(), 38);
        TCustomFieldInfos fields;
        fields.SetAsString(Value(path, "SELECT C_CustomFields FROM T_GlobalFileOptions"));
        EXPECT_EQ(fields.Count(), c.CustomFieldsDefined ? 8 : 0);
        if (c.CustomFieldsDefined) {
            const auto& last = *static_cast<TCustomFieldInfo*>(fields.Items(7));
            EXPECT_EQ(fields.MaxID(), 8);
            EXPECT_EQ(last.DBFieldName(), "C_Custom8");
            EXPECT_EQ(last.FieldTitle(), "Custom 8");
            EXPECT_EQ(last.InfoTypeID(), 1);
            EXPECT_EQ(last.FieldType(), cftText);
        }
        EXPECT_EQ(Value(path, "SELECT C_Rights FROM T_User").toInt(), c.RightsBitAdded ? 0x2005 : 5);
        EXPECT_EQ(IndicesOf(path), newIndices);
    }
}

// An older file: no user view, no views over the side tables, the label trigger of before, a password kept in
// T_User. Its open brings the rules up to date and clears the password.
TEST_F(FirebirdDataFileTest, AFileMadeBeforeTheCurrentRulesGetsThemAndKeepsNoPassword)
{
    const QString path = CopyOfNewFile("no-user-view.tcfw");
    Alter(path, {"DROP VIEW V_User", "DROP VIEW V_InfoFolder", "DROP TRIGGER AUO_EventLabel",
                 "CREATE TRIGGER BUO_EventLabel FOR T_EventLabel ACTIVE BEFORE UPDATE POSITION 0 AS BEGIN END",
                 "UPDATE T_User SET C_Password = 'ciphered'"});
    File().Open(path, QString());
    EXPECT_EQ(File().LoginUserIsSYSDBA(), true);
    File().TempClose();
    EXPECT_EQ(Value(path, "SELECT COUNT(*) FROM V_User WHERE C_Password IS NULL"), "1");
    EXPECT_EQ(Value(path, "SELECT COUNT(*) FROM T_User WHERE C_Password IS NOT NULL"), "0");
    EXPECT_EQ(Value(path, "SELECT COUNT(*) FROM V_InfoFolder"), Value(path, "SELECT COUNT(*) FROM T_InfoFolder"));
    EXPECT_EQ(Value(path, "SELECT LIST(N) FROM (SELECT TRIM(RDB$TRIGGER_NAME) AS N FROM RDB$TRIGGERS WHERE "
                          "TRIM(RDB$TRIGGER_NAME) LIKE '%EVENTLABEL' ORDER BY 1)"),
              "AUO_EVENTLABEL,BIUDO_EVENTLABEL");
}

// A file that holds the current rules is only read by the look for them: its open runs none of their statements,
// which would clear the password kept here.
TEST_F(FirebirdDataFileTest, AFileWithTheCurrentRulesIsLeftAsItIs)
{
    const QString path = CopyOfNewFile("current-rules.tcfw");
    Alter(path, {"UPDATE T_User SET C_Password = 'kept'"});
    File().Open(path, QString());
    File().TempClose();
    EXPECT_EQ(Value(path, "SELECT COUNT(*) FROM T_User WHERE C_Password = 'kept'"), "1");
}

TEST_F(FirebirdDataFileTest, KeysOutsideThirtyTwoBitsAreRefused)
{
    const QString path = CopyOfNewFile("keys.tcfw");
    Alter(path, {"SET GENERATOR G_Folder_ID TO 2147483646"});
    File().Open(path, QString());
    EXPECT_EQ(TKeyGeneratorBase::Sole()->NextID("T_Folder", "C_ID"), 2147483647);
    EXPECT_THROW(TKeyGeneratorBase::Sole()->NextID("T_Folder", "C_ID"), EqxDBException);
    File().TempClose();
}

// The password check record, the stored secrets under the file password, and the password change.
class FilePasswordTest : public FirebirdDataFileTest {
protected:
    // The check record as the generation writes it, with the digest text given.
    static QByteArray CheckRecordWithDigest(const QByteArray& ADigest, int ASeed)
    {
        QByteArray bytes;
        const auto int32 = [&bytes](quint32 AValue) {
            for (int i = 0; i < 4; ++i)
                bytes.append(char(AValue >> (8 * i)));
        };
        int32(0x80000000u);
        int32(quint32(ADigest.size()));
        bytes += ADigest;
        TqxEncryption::Encode(bytes.data(), int(bytes.size()), ASeed);
        return bytes;
    }
    static void StoreCheckRecord(const QString& APath, const QByteArray& ARecord)
    {
        TqxFIBConnection conn;
        conn.Open(APath, TestSupport::EmbeddedUser, QString());
        TqxTransaction transaction(conn);
        IDataSetSourcePtr row =
            conn.ExecuteOnline(QStringLiteral("SELECT C_ID, C_OtherOptions FROM T_GlobalFileOptions"));
        row->Edit();
        row->FieldByName("C_OtherOptions").SetAsBytes(ARecord);
        row->Post();
        transaction.Commit();
        conn.Close();
    }
    // SHA-1 of the bytes as sha1sum writes it, upper case.
    static QByteArray Sha1Sum(const QByteArray& ABytes)
    {
        return Run(QStringLiteral("/usr/bin/sha1sum"), {}, ABytes).section(QLatin1Char(' '), 0, 0).toUpper().toLatin1();
    }
};

TEST_F(FilePasswordTest, TheCheckRecordDecidesWhichPasswordOpensTheFile)
{
    const QString path = PathOf("locked.tcfw");
    File().New(path, QStringLiteral("pw"));
    File().TempClose();
    // The record is the null id and a salted, slow hash of the password: PBKDF2-HMAC-SHA256 as Python's hashlib
    // computes it. Its scramble is found by trying the one-byte seeds.
    const QByteArray stored = Blob(path, "SELECT C_OtherOptions FROM T_GlobalFileOptions");
    int seed = -1;
    QByteArray hash;
    for (int s = 0; s < 256 && seed < 0; ++s) {
        QByteArray plain = stored;
        TqxEncryption::Decode(plain.data(), int(plain.size()), s);
        if (plain.startsWith(QByteArray::fromHex("00000080")) && plain.mid(8).startsWith("PBKDF2-SHA256:")) {
            seed = s;
            hash = plain.mid(8);
        }
    }
    ASSERT_GE(seed, 0) << "the record is the null id and the password's hash, scrambled";
    const QList<QByteArray> parts = hash.split(':');
    ASSERT_EQ(parts.size(), 4) << hash.constData();
    EXPECT_GE(parts[1].toInt(), 100000) << "a slow hash";
    EXPECT_EQ(Run(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import hashlib, sys; print(hashlib.pbkdf2_hmac('sha256', b'pw', "
                                  "bytes.fromhex(sys.argv[1]), int(sys.argv[2])).hex().upper())"),
                   QString::fromLatin1(parts[2]), QString::fromLatin1(parts[1])})
                  .trimmed(),
              QString::fromLatin1(parts[3]));
    // One password gives every file a hash of its own.
    const QString twin = PathOf("twin.tcfw");
    File().New(twin, QStringLiteral("pw"));
    File().TempClose();
    EXPECT_NE(Blob(twin, "SELECT C_OtherOptions FROM T_GlobalFileOptions"), stored);

    struct TCase {
        const char* Name;
        QVariant Record;  // stored before the open; an invalid variant keeps the file's own
        QString Password;
        bool Opens;
    };
    const std::vector<TCase> cases = {
        {"the right password", QVariant(), "pw", true},
        {"a wrong password", QVariant(), "PW", false},
        {"no password", QVariant(), "", false},
        {"no record opens with any password", QByteArray(), "anything", true},
        {"no record opens with none", QByteArray(), "", true},
        {"an older version's record (sha1sum's digest) still opens", CheckRecordWithDigest(Sha1Sum("pw"), seed), "pw",
         true},
        {"an older version's record refuses another password", CheckRecordWithDigest(Sha1Sum("pw"), seed), "PW", false},
        {"a digest in lower case is another digest", CheckRecordWithDigest(Sha1Sum("pw").toLower(), seed), "pw", false},
        {"a hash whose work factor is out of range opens with nothing",
         CheckRecordWithDigest("PBKDF2-SHA256:2000000000:" + parts[2] + ':' + parts[3], seed), "pw", false},
        {"a record cut short opens with nothing", stored.left(10), "pw", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Record.isValid())
            StoreCheckRecord(path, c.Record.toByteArray());
        if (c.Opens) {
            EXPECT_NO_THROW(File().Open(path, c.Password));
        } else {
            try {
                File().Open(path, c.Password);
                ADD_FAILURE() << "opened";
            } catch (const EqxDBInvalidPassword& AError) {
                EXPECT_EQ(AError.Message(), "Invalid password.");
            }
        }
        File().TempClose();
        StoreCheckRecord(path, stored);
    }
}

TEST_F(FilePasswordTest, AFileWithoutAPasswordIsCheckedWithoutADerivation)
{
    // The check record's text, unscrambled under the one seed whose plain text starts with the null id.
    const auto recordText = [this](const QString& APath, int& ASeed) {
        const QByteArray stored = Blob(APath, "SELECT C_OtherOptions FROM T_GlobalFileOptions");
        for (ASeed = 0; ASeed < 256; ++ASeed) {
            QByteArray plain = stored;
            TqxEncryption::Decode(plain.data(), int(plain.size()), ASeed);
            if (plain.startsWith(QByteArray::fromHex("00000080")))
                return plain.mid(8);
        }
        return QByteArray();
    };
    const QString path = PathOf("open.tcfw");
    File().New(path, QString());
    File().TempClose();
    int seed = -1;
    // The empty password guards nothing: its record is the digest every version reads.
    EXPECT_EQ(recordText(path, seed), Sha1Sum(""));

    struct TCase {
        const char* Name;
        bool SlowHashOfNoPassword;  // the record an earlier version wrote for no password, stored before the open
        QString Password;
        bool Opens;
    };
    const std::vector<TCase> cases = {
        {"no password opens", false, "", true},
        {"a password is refused", false, "pw", false},
        {"the earlier record opens with no password and is rewritten", true, "", true},
        {"the earlier record refuses a password and stays", true, "pw", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray slow = TqxPasswordHash::Make(QString()).toLatin1();
        if (c.SlowHashOfNoPassword)
            StoreCheckRecord(path, CheckRecordWithDigest(slow, seed));
        if (c.Opens)
            EXPECT_NO_THROW(File().Open(path, c.Password));
        else
            EXPECT_THROW(File().Open(path, c.Password), EqxDBInvalidPassword);
        File().TempClose();
        int seedAfter = -1;
        EXPECT_EQ(recordText(path, seedAfter), c.SlowHashOfNoPassword && !c.Opens ? slow : Sha1Sum(""));
        EXPECT_EQ(seedAfter, seed);
        StoreCheckRecord(path, CheckRecordWithDigest(Sha1Sum(""), seed));
    }
}

TEST_F(FilePasswordTest, AChangeOfPasswordKeepsTheFilesSecretsReadable)
{
    const QString path = CopyOfNewFile("change.tcfw");
    File().Open(path, QString());
    TKdModulePasswords3X& modules = *TKdModulePasswords3X::Sole();
    modules.ChangePassword(TKdModuleKind::mkDiary, QStringLiteral("diary"));
    modules.Save();
    File().ChangePassword(QString(), QStringLiteral("päss"));
    File().TempClose();
    EXPECT_THROW(File().Open(path, QString()), EqxDBInvalidPassword);

    File().Open(path, QStringLiteral("päss"));
    EXPECT_EQ(modules.State(), TSerializedPasswordsState::spsLoaded);
    EXPECT_TRUE(modules.IsValidPassword(TKdModuleKind::mkDiary, QStringLiteral("diary")));
    // The file password is remembered once, in this user's secrets (never in the file every user of it reads),
    // with the time it was written in the file.
    auto* global = dynamic_cast<TGlobalGeneralFileOptions*>(TGlobalFileOptions::Sole().GeneralFileOptionsObj());
    ASSERT_NE(global, nullptr);
    EXPECT_TRUE(global->P().isEmpty());
    EXPECT_EQ(TKdUtils::DecryptPassword(global->T()).size(), 14);
    EXPECT_EQ(TKdRememberedPasswordManager::GetRememberedFilePassword(File().GUID()), "päss");
    File().TempClose();

    // From outside: the module passwords' blob is AES-256 in ECB under the password's code-page bytes, behind an
    // eight-byte length; inside, the check entry holds sha1sum's digest of the same bytes.
    const QByteArray ansi = TAnsiCodePage::FromUnicode(QStringLiteral("päss"));
    ASSERT_EQ(ansi, QByteArray("p\xe4ss")) << "Windows-1252";
    const QByteArray blob = Blob(path, "SELECT C_ModuleOptions FROM T_GlobalFileOptions");
    const QString cipherFile = PathOf("blob.bin");
    TestSupport::WriteFile(cipherFile, blob.mid(8));
    const QByteArray key = (ansi + QByteArray(32 - ansi.size(), '\0')).toHex();
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"enc", "-d", "-aes-256-ecb", "-nopad", "-K", QString::fromLatin1(key), "-in", cipherFile});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    const QByteArray plain = openssl.readAllStandardOutput();
    ASSERT_GE(plain.size(), 48) << openssl.readAllStandardError().toStdString();
    EXPECT_EQ(plain.mid(0, 8), QByteArray("\x00\x00\x00\x80\x28\x00\x00\x00", 8));
    EXPECT_EQ(plain.mid(8, 40), Sha1Sum(ansi));
}

TEST_F(FirebirdDataFileTest, ABackgroundThreadsConnectionSeesTheFileAndGoesWithIt)
{
    const QString path = CopyOfNewFile("threads.tcfw");
    File().Open(path, QString());
    File().Conn()->ExecuteNonQueryInTrans(QStringLiteral("UPDATE T_Folder SET C_Name = 'seen' WHERE C_ID = 2"));
    TqxConnectionBase* threadConn = nullptr;
    QString seen;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        threadConn = File().Conn();
        seen = threadConn->ExecuteReader(QStringLiteral("SELECT C_Name FROM T_Folder WHERE C_ID = 2"))
                   ->Fields()[0]
                   .AsString();
    }));
    thread->start();
    ASSERT_TRUE(thread->wait(60000));
    EXPECT_EQ(seen, "seen");
    ASSERT_NE(threadConn, File().Conn());
    EXPECT_TRUE(threadConn->Active());
    EXPECT_FALSE(TFileUtils::CanReadFile(path)) << "the engine holds the open file";

    File().TempClose();
    EXPECT_FALSE(threadConn->Active());
    EXPECT_TRUE(TFileUtils::CanReadFile(path)) << "no attachment is left on the closed file";
}

}  // namespace
