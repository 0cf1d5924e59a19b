// The schema scripts: their four parts, the create script run on new database files, and what its triggers keep
// consistent. Privileges and database events are tested against a server (SchemaPrivilegesTest.cpp).

#include "FirebirdServer.h"
#include "SchemaTestSupport.h"
#include "qxFbClient.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace SchemaTest;

// The objects a privilege statement names ("GRANT ALL ON T_User TO ..." gives "T_User").
QStringList PrivilegeObjects(const QString& script)
{
    // The optional group skips the object kind, so "ON PROCEDURE P_PostEvent" gives "P_PostEvent".
    // A kind not listed here would itself be captured as the name.
    static const QRegularExpression on(QStringLiteral("\\bON\\s+(?:PROCEDURE\\s+|GENERATOR\\s+)?(\\w+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    QStringList objects;
    for (const QString& statement : TqxConnectionBase::SplitStatements(script)) {
        if (!statement.startsWith(QLatin1String("GRANT "), Qt::CaseInsensitive) &&
            !statement.startsWith(QLatin1String("REVOKE "), Qt::CaseInsensitive))
            continue;
        const QRegularExpressionMatch m = on.match(statement);
        // Neighbouring statements on the same object count once, for example a table grant
        // followed by a column grant. A repeat further on is kept, so the list still shows the
        // order of the script.
        if (m.hasMatch() && (objects.isEmpty() || objects.last() != m.captured(1)))
            objects << m.captured(1);
    }
    return objects;
}

// A user name goes into the scripts as text, so it must stay inside one quoted identifier.
// Checking the end of each statement shows this: a name that broke out of its quotes would leave a
// statement with another ending.
TEST(SchemaScriptPartsTest, PrivilegeScriptsNameTheirUserAsOneDelimitedIdentifier)
{
    struct Case {
        QString user;
        QString quoted;
    };
    // An inner quote is doubled, so o"brien becomes "o""brien". The third name also holds a
    // semicolon, at which SplitStatements must not cut because it is inside quotes. The last one
    // has the form of a placeholder and must come out unchanged.
    const std::vector<Case> cases = {
        {QStringLiteral("ALICE"), QStringLiteral("\"ALICE\"")},
        {QStringLiteral("o\"brien"), QStringLiteral("\"o\"\"brien\"")},
        {QStringLiteral("x\" ; DROP TABLE T_User; --"), QStringLiteral("\"x\"\" ; DROP TABLE T_User; --\"")},
        {QStringLiteral("%user_name%"), QStringLiteral("\"%user_name%\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        for (const QString& script :
             {TKdDBFileSQLProvider::GetRevokePrivilegesSQL(c.user, TKdDBFileSQLVer::current),
              TKdDBFileSQLProvider::GetGrantPrivilegesToStandardUsersSQL(c.user, TKdDBFileSQLVer::current),
              TKdDBFileSQLProvider::GetGrantPrivilegesToSuperUsersSQL(c.user, TKdDBFileSQLVer::current)}) {
            const QStringList statements = TqxConnectionBase::SplitStatements(script);
            // Without statements the loop below would check nothing and pass.
            ASSERT_FALSE(statements.isEmpty());
            for (const QString& statement : statements)
                EXPECT_TRUE(statement.endsWith(c.quoted)) << statement.toStdString();
        }
    }
}

TEST(SchemaScriptPartsTest, RevokeNamesWhatTheSuperUserGetsAndTheStandardGrantsFollowThatOrder)
{
    for (TKdDBFileSQLVer ver : {TKdDBFileSQLVer::current, TKdDBFileSQLVer::v3}) {
        const QStringList revoked =
            PrivilegeObjects(TKdDBFileSQLProvider::GetRevokePrivilegesSQL(QStringLiteral("U"), ver));
        const QStringList super =
            PrivilegeObjects(TKdDBFileSQLProvider::GetGrantPrivilegesToSuperUsersSQL(QStringLiteral("U"), ver));
        const QStringList standard =
            PrivilegeObjects(TKdDBFileSQLProvider::GetGrantPrivilegesToStandardUsersSQL(QStringLiteral("U"), ver));
        // Equal lists mean the same objects in the same order, so an object added to the super
        // grants must be added to the revoke script at the same place.
        EXPECT_EQ(revoked, super);
        // Walks both lists once to show that the standard objects are a subsequence of the super
        // ones. With super A, B, C the list A, C passes: found at 0, search from 1, found at 2.
        // The list C, A fails, because nothing is left to search after C.
        qsizetype at = 0;
        for (const QString& object : standard) {
            const qsizetype found = super.indexOf(object, at);
            ASSERT_GE(found, 0) << object.toStdString() << " out of order or not revoked";
            at = found + 1;
        }
        // The create script is the only part without the placeholder; its privileges go to its own triggers,
        // procedures, functions and views only.
        const QString create = TKdDBFileSQLProvider::GetCreateTablesSQL(ver);
        EXPECT_FALSE(create.contains(QLatin1String(TKdDBFileSQLProvider::UserNamePlaceholder)));
        // Only GRANT can match, so a REVOKE in the create script fails the check below, as does a
        // grant to a user or to PUBLIC.
        static const QRegularExpression toModule(QStringLiteral("^GRANT .* TO (TRIGGER|PROCEDURE|FUNCTION|VIEW) \\w+$"),
                                                 QRegularExpression::CaseInsensitiveOption);
        for (const QString& statement : TqxConnectionBase::SplitStatements(create)) {
            if (statement.startsWith(QLatin1String("GRANT"), Qt::CaseInsensitive) ||
                statement.startsWith(QLatin1String("REVOKE"), Qt::CaseInsensitive)) {
                EXPECT_TRUE(toModule.match(statement).hasMatch()) << statement.toStdString();
            }
        }
    }
}

// Runs the current create script on a new embedded database in a temporary directory, so these
// tests need no server. Each test starts from the seeded file, writes through Run and reads the
// result back with Column and Count; what changed beyond its own statements is the work of the
// schema's triggers and constraints.
class NewFileSchemaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs without
        // its directory.
        ASSERT_TRUE(FDir.isValid());
        FConn.Open(TestSupport::CreateEmbeddedDatabase(FDir.path()), TestSupport::EmbeddedUser, QString());
        TKdDBFileSchema::CreateTables(FConn, TKdDBFileSQLVer::current);
        SeedNewFile(FConn);
    }

    // Runs the statements as one transaction: either all of them are committed or none stays. The
    // exception is passed on, which the tests that expect a refusal rely on.
    void Run(const QStringList& statements)
    {
        FConn.BeginTrans();
        try {
            for (const QString& statement : statements)
                FConn.ExecuteNonQuery(statement);
            FConn.CommitTrans();
        } catch (...) {
            // Must come before the rethrow, or the connection would stay in the failed transaction
            // and the next BeginTrans would meet it.
            FConn.RollbackTrans();
            throw;
        }
    }

    // Declared before the connection and so destroyed after it: the database is closed before its
    // directory is removed.
    QTemporaryDir FDir;
    TqxFIBConnection FConn;
};

TEST_F(NewFileSchemaTest, EveryObjectOfTheCurrentGenerationExists)
{
    // Each of these eleven record kinds has a table, a view and three triggers of its own, so the
    // lists below are completed from these names. A new record kind belongs here first.
    const QStringList records = {"Contact",  "Event",       "Task",         "Diary",      "StickyNote", "Note",
                                 "Password", "SoftRegCode", "EmailAccount", "FTPAccount", "FavoriteURL"};
    QStringList tables = {"T_Common",        "T_GlobalFileOptions", "T_SyncInfo",   "T_DeleteLog", "T_User",
                          "T_FileOptions",   "T_InfoType",          "T_Calendar",   "T_Folder",    "T_ViewSetting",
                          "T_InfoFolder",    "T_InfoContact",       "T_Attachment", "T_Sound",     "T_ContactPhoto",
                          "T_ContactEvent",  "T_EventLabel",        "T_EventItem",  "T_TaskLabel", "T_Reminder",
                          "T_UserStickyNote"};
    QStringList views = {"V_FileOptions", "V_ViewSetting",  "V_Reminder",    "V_UserStickyNote", "V_Task_All",
                         "V_User",        "V_Reminder_All", "V_InfoFolder",  "V_InfoContact",    "V_Attachment",
                         "V_EventItem",   "V_ContactEvent", "V_ContactPhoto"};
    for (const QString& r : records) {
        tables << QStringLiteral("T_") + r;
        views << QStringLiteral("V_") + r;
    }
    // Firebird stores unquoted names in upper case. Sorting has to follow the conversion, because
    // the underscore sorts after capital letters but before small ones and the order could differ
    // from that of the query.
    auto upper = [](QStringList names) {
        for (QString& n : names)
            n = n.toUpper();
        names.sort();
        return names;
    };
    // Tables and views share this system table; only views have a VIEW_BLR. Comparing whole lists
    // also reports an object that is there but not expected.
    EXPECT_EQ(
        Column(
            FConn,
            "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"),
        upper(tables));
    EXPECT_EQ(
        Column(
            FConn,
            "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NOT NULL ORDER BY 1"),
        upper(views));
    EXPECT_EQ(Column(FConn, "SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES ORDER BY 1"),
              upper({"P_PostEvent", "P_StickyNote", "P_InfoState", "P_CheckRecordChange", "P_CheckInfoChange",
                     "P_CheckOwnInfoRow", "P_CheckOwnRow", "P_CheckRight"}));
    EXPECT_EQ(Column(FConn, "SELECT RDB$FUNCTION_NAME FROM RDB$FUNCTIONS ORDER BY 1"),
              upper({"F_LoginUserID", "F_LoginRights", "F_InfoVisible"}));
    // Some tables have no generator, among them T_EventLabel and T_InfoFolder, so this list is
    // written out instead of derived from the tables.
    const QStringList generators = {"User",         "SyncInfo",    "FileOptions", "InfoType", "Calendar",
                                    "Folder",       "ViewSetting", "Attachment",  "Sound",    "Contact",
                                    "ContactPhoto", "Event",       "EventItem",   "Task",     "Reminder",
                                    "Diary",        "StickyNote",  "Note",        "Password", "SoftRegCode",
                                    "EmailAccount", "FTPAccount",  "FavoriteURL"};
    QStringList genNames;
    for (const QString& g : generators)
        genNames << QStringLiteral("G_%1_ID").arg(g);
    EXPECT_EQ(Column(FConn, "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1"),
              upper(genNames));
    QStringList triggers = {"ADO_Folder",     "ADO_EventItem", "ADO_Reminder",   "AIO_Reminder",   "AUO_Reminder",
                            "AUO_EventLabel", "AUO_TaskLabel", "ADO_StickyNote", "AIO_StickyNote", "AUO_StickyNote"};
    // Three for each record kind: 33 names, with the 10 above and the 14 below 57 in all.
    for (const QString& r : records)
        triggers << QStringLiteral("BDO_") + r << QStringLiteral("BIO_") + r << QStringLiteral("BUO_") + r;
    for (const char* side :
         {"Attachment", "InfoFolder", "InfoContact", "ContactPhoto", "ContactEvent", "EventItem", "Reminder",
          "FileOptions", "ViewSetting", "UserStickyNote", "Folder", "EventLabel", "TaskLabel", "GlobalFileOptions"})
        triggers << QStringLiteral("BIUDO_") + QLatin1String(side);
    // COALESCE counts a flag of NULL as a user's trigger, since NULL = 0 would not be true.
    // Triggers that Firebird makes for constraints carry another flag and stay out.
    EXPECT_EQ(
        Column(FConn, "SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"),
        upper(triggers));
    // Asked for by name, because Firebird also keeps an automatic entry here for each column
    // declared without a domain.
    EXPECT_EQ(
        Column(FConn,
               "SELECT RDB$FIELD_NAME FROM RDB$FIELDS WHERE RDB$FIELD_NAME IN ('D_BOOLEAN', 'D_GUID') ORDER BY 1"),
        QStringList({"D_BOOLEAN", "D_GUID"}));
    // Whole-row writers rely on the physical column order.
    const QStringList head = {
        "C_ID",   "C_CREATOR",  "C_MODIFIER",    "C_PRIVATE",       "C_CREATIONTIME", "C_LASTMODIFICATIONTIME",
        "C_GUID", "C_SYNCFLAG", "C_DELETEDFLAG", "C_ATTACHMENTFLAG"};
    for (const QString& r : records) {
        SCOPED_TRACE(r.toStdString());
        QStringList expected = head;
        // The second position already counts the first insertion: C_ASSIGNEDTO goes in after
        // C_MODIFIER and moves the rest by one, so 9 puts C_ORDER between C_SYNCFLAG and
        // C_DELETEDFLAG.
        if (r == QLatin1String("Task")) {
            expected.insert(3, "C_ASSIGNEDTO");
            expected.insert(9, "C_ORDER");
        }
        const QStringList columns = ColumnsOf(FConn, QStringLiteral("T_") + r);
        // Only the leading columns are fixed here, but the view must repeat the table's full
        // column list in the same order. A column added to the table alone fails the next check.
        EXPECT_EQ(columns.mid(0, expected.size()), expected);
        EXPECT_EQ(ColumnsOf(FConn, QStringLiteral("V_") + r), columns);
        for (const char* link : {"C_FOLDERS", "C_CATEGORIES", "C_CONTACTS", "C_ATTACHMENTS"})
            EXPECT_TRUE(columns.contains(QLatin1String(link))) << link;
    }
    EXPECT_EQ(ColumnsOf(FConn, "T_Common"), QStringList({"C_ID", "C_GUID", "C_TIMEZONE", "C_FILEFLAG", "C_MAJORVER",
                                                         "C_MINORVER", "C_REVISIONVER", "C_CREATEOK"}));
    // This view gives only the columns for order, deletion and parent, no content of a task.
    EXPECT_EQ(ColumnsOf(FConn, "V_Task_All"), QStringList({"C_ID", "C_ORDER", "C_DELETEDFLAG", "C_PARENTID"}));
    EXPECT_EQ(ColumnsOf(FConn, "V_User"), ColumnsOf(FConn, "T_User"));
    // The procedure stands in for the table when notes are read, so its parameters must carry the
    // names of the table's first 19 columns in the same order. A column inserted among those has
    // to be added to the procedure as well.
    EXPECT_EQ(
        Column(FConn,
               "SELECT RDB$PARAMETER_NAME FROM RDB$PROCEDURE_PARAMETERS WHERE RDB$PROCEDURE_NAME = 'P_STICKYNOTE' "
               "ORDER BY RDB$PARAMETER_NUMBER"),
        ColumnsOf(FConn, "T_StickyNote").mid(0, 19));
}

// Uses a second database file beside the fixture's own, since the two generations create objects
// of the same names.
TEST_F(NewFileSchemaTest, TheThirdGenerationScriptRunsOnAFileWithoutDefaultCharacterSet)
{
    const QString path = QDir(FDir.path()).filePath(QStringLiteral("v3.fdb"));
    TFbDatabase::CreateDatabase(path, TestSupport::EmbeddedUser, QString(), 0, QString());
    TqxFIBConnection v3(false);
    v3.Open(path, TestSupport::EmbeddedUser, QString());
    TKdDBFileSchema::CreateTables(v3, TKdDBFileSQLVer::v3);
    // The current generation has 32 tables, 21 listed and 11 from the record kinds. Less the three
    // that are checked to be absent below, that makes 29.
    EXPECT_EQ(Count(v3, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL"), 29);
    // Two fewer than the 23 generators of the current generation.
    EXPECT_EQ(Count(v3, "SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0"), 21);
    EXPECT_EQ(
        Count(v3,
              "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('T_SYNCINFO', 'T_DELETELOG', 'T_SOUND')"),
        0);
    EXPECT_EQ(Count(v3, "SELECT COUNT(*) FROM RDB$REF_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = 'FK_TASK_REGULARTASKID'"),
              1);
}

TEST_F(NewFileSchemaTest, DeletingAFolderFreesItsChildrenAndLinksAndLogsIt)
{
    // The id also serves as the order and as the last digit of the GUID, so keep it below 10. The
    // parent is put in as SQL text, which allows NULL as well as a number.
    auto folder = [](int id, const QString& parent) {
        return QStringLiteral("INSERT INTO T_Folder (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, C_ParentID, "
                              "C_InfoTypeID, C_Order, C_IsDefault) VALUES (%1, '2026-01-01', '2026-01-01', "
                              "'{F0000000-0000-0000-0000-00000000000%1}', %2, 2, %1, 0)")
            .arg(id)
            .arg(parent);
    };
    // Folder 1 gets a child folder, a linked event and a view setting, then is deleted in the same
    // transaction. It is inserted first because folder 2 names it as its parent.
    Run({folder(1, "NULL"), folder(2, "1"), InsertEventSQL(7, 1, false),
         "INSERT INTO T_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) VALUES (2, 7, 1)",
         "INSERT INTO T_ViewSetting (C_ID, C_UserID, C_InfoTypeID, C_FolderID, C_ViewSettingType) VALUES (1, 1, 2, 1, 0)",
         "DELETE FROM T_Folder WHERE C_ID = 1"});
    // The child survives and moves to the top level.
    EXPECT_EQ(Count(FConn, "SELECT COUNT(*) FROM T_Folder WHERE C_ID = 2 AND C_ParentID IS NULL"), 1);
    EXPECT_EQ(Count(FConn, "SELECT COUNT(*) FROM T_InfoFolder"), 0);
    EXPECT_EQ(Count(FConn, "SELECT COUNT(*) FROM T_ViewSetting"), 0);
    // The single entry is folder 1 itself, logged as type -1 with its GUID. The freed child and
    // the removed link and view setting leave no entry.
    EXPECT_EQ(Column(FConn, "SELECT C_InfoTypeID || ' ' || C_InfoGUID FROM T_DeleteLog"),
              QStringList({"-1 {F0000000-0000-0000-0000-000000000001}"}));
}

TEST_F(NewFileSchemaTest, RecordTriggersKeepLabelsContactsAndLinksConsistent)
{
    // Events 1 and 2 use label 5 and event 3 uses label 6, but an item of event 3 has label 5 of
    // its own. The label is then only marked as deleted, not removed, so this has to work on the
    // update.
    Run({InsertEventSQL(1, 1, false, 5), InsertEventSQL(2, 1, false, 5), InsertEventSQL(3, 1, false, 6),
         "INSERT INTO T_EventItem (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, C_EventID, C_ScheduledTime, "
         "C_LabelID, C_StartTime, C_EndTime, C_AllDayFlag, C_Priority, C_RemindType, C_UseOwnLabel, C_UseOwnSubject, "
         "C_UseOwnLocation, C_UseOwnTimeSetting, C_UseOwnPriority, C_UseOwnRemindSetting, C_UseOwnRemindSound, "
         "C_UseOwnRemindActions, C_UseOwnComment, C_UseOwnMobileComment) VALUES (1, '2026-01-01', '2026-01-01', "
         "'{A0000000-0000-0000-0000-000000000001}', 3, '2026-01-02', 5, '2026-01-02', '2026-01-02', 0, 1, 0, 1, 0, 0, 0, "
         "0, 0, 0, 0, 0, 0)",
         "UPDATE T_EventLabel SET C_DeletedFlag = 1 WHERE C_ID = 5"});
    // Label 5 falls back to label 1 in both events; label 6 is left alone.
    EXPECT_EQ(Column(FConn, "SELECT C_LabelID FROM T_Event ORDER BY C_ID"), QStringList({"1", "1", "6"}));
    // The item is corrected by its own label, although its event did not use the deleted one.
    EXPECT_EQ(Column(FConn, "SELECT C_LabelID FROM T_EventItem"), QStringList({"1"}));

    // A birthday event alone switches its contact's reminder off when it goes to the recycle bin; one shared by two
    // contacts changes neither.
    auto contact = [](int id) {
        return QStringLiteral(
                   "INSERT INTO T_Contact (C_ID, C_Private, C_CreationTime, C_LastModificationTime, C_GUID, C_DeletedFlag, "
                   "C_AttachmentFlag, C_PhotoFlag, C_Priority, C_FullNameOrder, C_TitleOrder, C_Gender, "
                   "C_BirthdayCalendarID, C_RemindBirthday, C_AnniversaryCalendarID, C_RemindAnniversary, "
                   "C_MailingAddressType) VALUES (%1, 0, '2026-01-01', '2026-01-01', '{C0000000-0000-0000-0000-00000000000%1}', "
                   "0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 0)")
            .arg(id);
    };
    // Event 1 belongs to contact 1 alone, event 2 to contacts 2 and 3 together. The photo,
    // attachment, reminder and contact links are there for the deletions further down.
    Run({contact(1), contact(2), contact(3),
         "INSERT INTO T_ContactEvent (C_ContactID, C_EventID, C_AnniversaryType) VALUES (1, 1, 1)",
         "INSERT INTO T_ContactEvent (C_ContactID, C_EventID, C_AnniversaryType) VALUES (2, 2, 2)",
         "INSERT INTO T_ContactEvent (C_ContactID, C_EventID, C_AnniversaryType) VALUES (3, 2, 2)",
         "INSERT INTO T_ContactPhoto (C_ID, C_ContactID, C_PhotoType) VALUES (1, 1, 0)",
         "INSERT INTO T_InfoContact (C_InfoTypeID, C_InfoID, C_ContactID) VALUES (2, 1, 2)",
         "INSERT INTO T_InfoContact (C_InfoTypeID, C_InfoID, C_ContactID) VALUES (2, 2, 2)",
         "INSERT INTO T_Attachment (C_ID, C_InfoTypeID, C_InfoID) VALUES (1, 2, 1)",
         "INSERT INTO T_Reminder (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, C_UserID, C_InfoTypeID, C_InfoID, "
         "C_AllDayFlag, C_DueTime, C_RemindTime) VALUES (1, '2026-01-01', '2026-01-01', "
         "'{B0000000-0000-0000-0000-000000000001}', 1, 2, 1, 0, '2026-01-02', '2026-01-02')",
         "UPDATE T_Event SET C_DeletedFlag = 1 WHERE C_ID IN (1, 2)"});
    // The digits are birthday and anniversary. Contact 1 becomes 01, as its type 1 event clears
    // only the birthday; contacts 2 and 3 share an event and stay 11.
    EXPECT_EQ(Column(FConn, "SELECT C_RemindBirthday || C_RemindAnniversary FROM T_Contact ORDER BY C_ID"),
              QStringList({"01", "11", "11"}));

    // Emptying the recycle bin removes the event's links and reminders and logs the event and the reminder.
    Run({"DELETE FROM T_Event WHERE C_ID = 1", "DELETE FROM T_Contact WHERE C_ID = 1"});
    EXPECT_EQ(Count(FConn, "SELECT COUNT(*) FROM T_InfoContact WHERE C_InfoID = 1"), 0);
    // The link of event 2 to the same contact shows that the clean-up goes by the record and not
    // by the contact.
    EXPECT_EQ(Count(FConn, "SELECT COUNT(*) FROM T_InfoContact WHERE C_InfoID = 2"), 1);
    EXPECT_EQ(Count(FConn, "SELECT COUNT(*) FROM T_Attachment"), 0);
    EXPECT_EQ(Count(FConn, "SELECT COUNT(*) FROM T_Reminder"), 0);
    EXPECT_EQ(Count(FConn, "SELECT COUNT(*) FROM T_ContactPhoto"), 0);
    // Type 1 is the contact, 2 the event and -3 the reminder. The attachment, the photo and the
    // links go without an entry of their own.
    EXPECT_EQ(Column(FConn, "SELECT C_InfoTypeID FROM T_DeleteLog ORDER BY C_InfoTypeID"),
              QStringList({"-3", "1", "2"}));
}

TEST_F(NewFileSchemaTest, DeletingAUserHandsItsRecordsBackToTheAdministrator)
{
    // The user gets a private event and one row each of file options, view settings and reminders,
    // then is deleted while they all still refer to him.
    Run({"INSERT INTO T_User (C_ID, C_Name, C_Active, C_Super, C_ReadOnly, C_CanEditFolder, C_CanEditLabelType, "
         "C_Rights, C_Level) VALUES (5, 'DAVE', 1, 0, 0, 1, 1, 0, 0)",
         InsertEventSQL(1, 5, true), "INSERT INTO T_FileOptions (C_ID, C_UserID) VALUES (1, 5)",
         "INSERT INTO T_ViewSetting (C_ID, C_UserID, C_InfoTypeID, C_ViewSettingType) VALUES (1, 5, 2, 0)",
         "INSERT INTO T_Reminder (C_ID, C_CreationTime, C_LastModificationTime, C_GUID, C_UserID, C_InfoTypeID, C_InfoID, "
         "C_AllDayFlag, C_DueTime, C_RemindTime) VALUES (1, '2026-01-01', '2026-01-01', "
         "'{B0000000-0000-0000-0000-000000000001}', 5, 2, 1, 0, '2026-01-02', '2026-01-02')",
         "DELETE FROM T_User WHERE C_ID = 5"});
    // The event survives and passes to user 1, so a private record does not end up with a modifier
    // who no longer exists.
    EXPECT_EQ(Column(FConn, "SELECT C_Modifier FROM T_Event"), QStringList({"1"}));
    // Personal rows are deleted, not handed over. RDB$DATABASE always has exactly one row, so the
    // three counts come back as one sum, and 0 means that each of them is 0.
    EXPECT_EQ(Count(FConn, "SELECT (SELECT COUNT(*) FROM T_FileOptions) + (SELECT COUNT(*) FROM T_ViewSetting) + "
                           "(SELECT COUNT(*) FROM T_Reminder) FROM RDB$DATABASE"),
              0);
    // ID 6 is free, so it is the name SYSDBA, taken by the seeded administrator, that gets the row
    // refused.
    EXPECT_THROW(Run({"INSERT INTO T_User (C_ID, C_Name, C_Active, C_Super, C_ReadOnly, C_CanEditFolder, "
                      "C_CanEditLabelType, C_Rights, C_Level) VALUES (6, 'SYSDBA', 1, 0, 0, 1, 1, 0, 0)"}),
                 EDatabaseError);
}

}  // namespace
