// The Firebird connection over a database file opened by the embedded engine.

#include "FirebirdServer.h"
#include "qxFIBDB.h"
#include "qxFbDataSet.h"
#include "qxTransaction.h"

#include <QFile>
#include <functional>
#include <vector>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every test starts on a new database file of its own with the same schema: a table, a view, a
// generator and two procedures. The helpers split by transaction: Insert runs in one of its own,
// while InsertRow and the work given to ExpectKept run in whatever level the test has begun.
class FIBConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on a
        // connection that was never opened.
        ASSERT_TRUE(FDir.isValid());
        FPath = TestSupport::CreateEmbeddedDatabase(FDir.path());
        FConn.Open(FPath, TestSupport::EmbeddedUser, QString());
        FConn.SetAutoCommit();
        // The statements are separated by semicolons, but a procedure body has semicolons of its
        // own. SET TERM therefore makes ^ the terminator around the two procedures and restores
        // the semicolon after them.
        FConn.ExecuteScript(QStringLiteral(
            "CREATE TABLE T_Item (C_ID INTEGER NOT NULL PRIMARY KEY, C_Name VARCHAR(200), C_Order DOUBLE PRECISION, "
            "C_Note BLOB SUB_TYPE TEXT, C_Data BLOB SUB_TYPE BINARY);"
            "CREATE VIEW V_Item AS SELECT * FROM T_Item;"
            "CREATE GENERATOR G_Item;"
            "SET TERM ^ ;"
            "CREATE PROCEDURE P_Item RETURNS (C_ID INTEGER, C_Name VARCHAR(200)) AS BEGIN "
            "  FOR SELECT C_ID, C_Name FROM T_Item INTO :C_ID, :C_Name DO SUSPEND; END^"
            "CREATE PROCEDURE P_AddItem (AID INTEGER, ANAME VARCHAR(200)) AS BEGIN "
            "  INSERT INTO T_Item (C_ID, C_Name) VALUES (:AID, :ANAME); END^"
            "SET TERM ; ^"));
        // From here on the tests decide where transactions begin and end. Left on, auto-commit
        // would blur what the checks on InTransaction and on kept rows are meant to show.
        FConn.ClearAutoCommit();
    }

    // The condition is pasted into the SQL as it stands, so callers must quote their literals. It
    // goes in with a single arg call, which does not look for markers inside the inserted text, so
    // a condition may hold % signs. The order by C_ID lets tests compare whole lists.
    QStringList Names(const QString& where = QStringLiteral("1=1"))
    {
        QStringList names;
        IDataSetSourcePtr rows =
            FConn.ExecuteReader(QStringLiteral("SELECT C_Name FROM T_Item WHERE %1 ORDER BY C_ID").arg(where));
        for (; !rows->Eof(); rows->Next())
            names << rows->FieldByName(QStringLiteral("C_Name")).AsString();
        return names;
    }

    // Commits by itself, so the row is there for any later read. The name is filled in last, after
    // the id, so a % sign in it cannot be taken for a marker.
    void Insert(int id, const QString& name)
    {
        FConn.ExecuteNonQueryInTrans(
            QStringLiteral("INSERT INTO T_Item (C_ID, C_Name) VALUES (%1, %2)").arg(id).arg(FConn.StrToSQL(name)));
    }

    // Begins no transaction: the row belongs to the level the caller has open and is kept or
    // undone with it. Both markers take the same number, so id 3 gives the name 'row 3'. An id
    // already in the table breaks the primary key and raises EDatabaseError.
    void InsertRow(int AId)
    {
        FConn.ExecuteNonQuery(QStringLiteral("INSERT INTO T_Item (C_ID, C_Name) VALUES (%1, 'row %1')").arg(AId));
    }
    // The work run in an outer transaction on an empty table leaves it open; after its commit the rows are these.
    void ExpectKept(const char* AName, const std::function<void()>& AWork, const QStringList& AKept)
    {
        // Cases share one database, so the rows of the case before must go first. Otherwise their
        // ids would raise duplicate key errors that the case did not intend.
        FConn.ExecuteNonQueryInTrans(QStringLiteral("DELETE FROM T_Item"));
        {
            // The block ends the outer transaction before the rows are counted. The work must
            // close every level it opens and catch its own errors, since an exception passing
            // through here would skip the commit and the checks.
            TqxTransaction outer(FConn);
            AWork();
            // Whatever the inner levels did, rolling them back must not have ended the real
            // transaction around them.
            EXPECT_TRUE(FConn.InTransaction()) << AName;
            outer.Commit();
        }
        EXPECT_FALSE(FConn.InTransaction()) << AName;
        EXPECT_EQ(Names(), AKept) << AName;
    }

    // Declared before the connection and so destroyed after it: the directory with the database
    // file is removed only once the connection object is gone.
    QTemporaryDir FDir;
    QString FPath;
    TqxFIBConnection FConn;
};

TEST_F(FIBConnectionTest, NestedTransactionsRollBackOnlyTheirSavePoint)
{
    // BeginTrans returns the new depth: 1 is the real transaction, 2 and above are levels nested
    // in it.
    EXPECT_EQ(FConn.BeginTrans(), 1);
    FConn.ExecuteNonQuery(QStringLiteral("INSERT INTO T_Item (C_ID, C_Name) VALUES (1, 'outer')"));
    EXPECT_EQ(FConn.BeginTrans(), 2);
    FConn.ExecuteNonQuery(QStringLiteral("INSERT INTO T_Item (C_ID, C_Name) VALUES (2, 'inner, undone')"));
    EXPECT_EQ(FConn.BeginTrans(), 3);
    FConn.ExecuteNonQuery(QStringLiteral("INSERT INTO T_Item (C_ID, C_Name) VALUES (3, 'innermost')"));
    // This commit closes level 3 only. Row 3 now belongs to level 2, so the rollback on the next
    // line undoes it together with row 2, although its own level was committed.
    FConn.CommitTrans();
    FConn.RollbackTrans();
    EXPECT_TRUE(FConn.InTransaction()) << "the outer transaction stays";
    // The depth is 2 again, which shows that the commit and the rollback each took off exactly one
    // level.
    EXPECT_EQ(FConn.BeginTrans(), 2);
    FConn.ExecuteNonQuery(QStringLiteral("INSERT INTO T_Item (C_ID, C_Name) VALUES (4, 'inner, kept')"));
    FConn.CommitTrans();
    // The second commit in a row closes level 1 and makes rows 1 and 4 permanent.
    FConn.CommitTrans();
    EXPECT_FALSE(FConn.InTransaction());
    EXPECT_EQ(Names(), (QStringList{"outer", "inner, kept"}));

    // A failing statement inside its own transaction is rolled back and reported.
    EXPECT_THROW(FConn.ExecuteNonQueryInTrans(QStringLiteral("INSERT INTO T_Item (C_ID) VALUES (1)")), EDatabaseError);
    EXPECT_FALSE(FConn.InTransaction());
}

// Covers the scope object rather than the bare calls: without Commit its destructor rolls back,
// whether the scope is left by an exception or simply ends.
TEST_F(FIBConnectionTest, ATransactionKeepsItsWorkOnlyWhenCommitted)
{
    const auto insert = [this](int AId) { InsertRow(AId); };
    struct TCase {
        const char* Name;
        std::function<void()> Work;
        QStringList Kept;
    };
    const std::vector<TCase> cases = {
        {"committed",
         [&] {
             TqxTransaction t(FConn);
             insert(1);
             t.Commit();
         },
         {"row 1"}},
        {"left by an exception",
         [&] {
             // The exception leaves the scope before any commit, so the destructor undoes row 1
             // while the stack unwinds. The loop below catches the exception, and the table must
             // be empty.
             TqxTransaction t(FConn);
             insert(1);
             throw EqxDBException("failed");
         },
         {}},
        {"left without a commit",
         [&] {
             // Nothing fails here; the commit is just not called. That alone must be enough to
             // undo the row.
             TqxTransaction t(FConn);
             insert(1);
         },
         {}},
        {"a failed inner one inside a committed outer one",
         [&] {
             TqxTransaction outer(FConn);
             insert(1);
             try {
                 // The duplicate key raises before the inner commit is reached, so row 2 goes with
                 // the inner level. Row 1 was written by the outer level and stays, and row 3 can
                 // still be added after the error.
                 TqxTransaction inner(FConn);
                 insert(2);
                 insert(1);  // a duplicate key
                 inner.Commit();
             } catch (const EDatabaseError&) {
             }
             EXPECT_TRUE(FConn.InTransaction()) << "the outer transaction stays open";
             insert(3);
             outer.Commit();
         },
         {"row 1", "row 3"}},
    };
    for (const TCase& c : cases) {
        FConn.ExecuteNonQueryInTrans(QStringLiteral("DELETE FROM T_Item"));
        // Only the case that throws on purpose needs this handler; the checks after it are the
        // same for a case that ended normally.
        try {
            c.Work();
        } catch (const EqxDBException&) {
        }
        EXPECT_FALSE(FConn.InTransaction()) << c.Name;
        EXPECT_EQ(Names(), c.Kept) << c.Name;
    }
}

// A level begun when nothing ran since the one around it began (a save called at once inside a bulk writer's row)
// shares that one's save point: each level still keeps or undoes exactly its own work.
TEST_F(FIBConnectionTest, ALevelBegunAtOnceInsideAnotherKeepsOrUndoesOnlyItsOwnWork)
{
    const auto insert = [this](int AId) { InsertRow(AId); };
    struct TCase {
        const char* Name;
        std::function<void()> Row;  // inside the outer transaction
        QStringList Kept;
    };
    const std::vector<TCase> cases = {
        {"both committed",
         [&] {
             // No statement runs between these two lines, so both levels stand on one save point.
             // Committing the inner one must not take that save point away from the row.
             TqxTransaction row(FConn);
             TqxTransaction save(FConn);
             insert(1);
             save.Commit();
             row.Commit();
         },
         {"row 1"}},
        {"the inner one committed, the row rolled back",
         [&] {
             // Row 1 was committed by the inner level, but only into the row's level. The row ends
             // without a commit, so rows 1 and 2 both go.
             TqxTransaction row(FConn);
             {
                 TqxTransaction save(FConn);
                 insert(1);
                 save.Commit();
             }
             insert(2);
         },
         {}},
        {"the inner one rolled back, the row goes on",
         [&] {
             // The inner level goes back to the shared save point, which undoes row 1. The row's
             // level must still be usable afterwards, so row 2 is written and kept.
             TqxTransaction row(FConn);
             {
                 TqxTransaction save(FConn);
                 insert(1);
             }
             insert(2);
             row.Commit();
         },
         {"row 2"}},
        {"a failed statement in the inner one, the row goes on",
         [&] {
             TqxTransaction row(FConn);
             try {
                 // The first insert succeeds and the second raises, so the inner level has work to
                 // undo when the error leaves it. Row 1 must be gone although its own statement
                 // did not fail.
                 TqxTransaction save(FConn);
                 insert(1);
                 insert(1);  // a duplicate key
                 save.Commit();
             } catch (const EDatabaseError&) {
             }
             insert(2);
             row.Commit();
         },
         {"row 2"}},
        {"the save point outlives an inner one rolled back: a second one at once, then the row rolled back",
         [&] {
             TqxTransaction row(FConn);
             {
                 // This level is rolled back with nothing done in it. If that released the shared
                 // save point, the row could no longer undo row 1, which the second level commits,
                 // nor row 2.
                 TqxTransaction first(FConn);
             }
             {
                 TqxTransaction second(FConn);
                 insert(1);
                 second.Commit();
             }
             insert(2);
         },
         {}},
        {"three levels at once, the innermost rolled back",
         [&] {
             // Three levels begin with no statement between them. Only the innermost is rolled
             // back, so row 1 goes, while row 2, written after it in the middle level, is kept by
             // the two commits.
             TqxTransaction row(FConn);
             TqxTransaction save(FConn);
             {
                 TqxTransaction links(FConn);
                 insert(1);
             }
             insert(2);
             save.Commit();
             row.Commit();
         },
         {"row 2"}},
        {"rows one after another, the middle one failing",
         [&] {
             // Each round opens a new pair of levels. In round 2, row 2 is written and then the
             // duplicate raises, so both levels roll back; round 3 must start from a state that
             // holds row 1 alone.
             for (int id : {1, 2, 3})
                 try {
                     TqxTransaction row(FConn);
                     TqxTransaction save(FConn);
                     insert(id);
                     if (id == 2)
                         insert(1);  // a duplicate key
                     save.Commit();
                     row.Commit();
                 } catch (const EDatabaseError&) {
                 }
         },
         {"row 1", "row 3"}},
    };
    for (const TCase& c : cases)
        ExpectKept(c.Name, c.Row, c.Kept);
}

// A batch's save point is shared by every level begun inside it: a level that rolls back undoes the whole batch,
// whose commit then raises rather than keep the rest; the work before the batch, and levels after it, keep or undo
// only their own.
TEST_F(FIBConnectionTest, ABatchKeepsAllItsLevelsOrNoneOfThem)
{
    const auto insert = [this](int AId) { InsertRow(AId); };
    // One complete level with one row, as a save inside a batch would make it. On a duplicate key
    // the error leaves before the commit, so the level rolls back and the caller gets the
    // exception.
    const auto saved = [&](int AId) {
        TqxTransaction save(FConn);
        insert(AId);
        save.Commit();
    };
    struct TCase {
        const char* Name;
        std::function<void()> Work;  // inside the outer transaction, after row 1
        QStringList Kept;
    };
    const std::vector<TCase> cases = {
        {"every level committed",
         [&] {
             // When no level rolls back, a batch acts like an ordinary level: its commit keeps
             // everything done inside it.
             TqxTransaction batch(FConn, TqxTransaction::tkBatch);
             for (int id : {2, 3, 4})
                 saved(id);
             batch.Commit();
         },
         {"row 1", "row 2", "row 3", "row 4"}},
        {"a level fails and its error leaves the batch",
         [&] {
             try {
                 // The error passes through the batch scope before it is caught, so the batch ends
                 // without a commit. Row 2 goes with it, although its own level had been
                 // committed.
                 TqxTransaction batch(FConn, TqxTransaction::tkBatch);
                 saved(2);
                 saved(1);  // a duplicate key
                 batch.Commit();
             } catch (const EDatabaseError&) {
             }
         },
         {"row 1"}},
        {"a level fails, its error is caught inside the batch and the batch goes on",
         [&] {
             // The caught error hides the failure from the code that follows, but the rollback has
             // already taken row 2 with it. The commit must therefore raise, and row 3, saved
             // after the failure, is not kept either.
             TqxTransaction batch(FConn, TqxTransaction::tkBatch);
             saved(2);
             try {
                 saved(1);
             } catch (const EDatabaseError&) {
             }
             saved(3);
             EXPECT_THROW(batch.Commit(), EqxDBException);
         },
         {"row 1"}},
        {"a level rolled back without an error, three deep",
         [&] {
             TqxTransaction batch(FConn, TqxTransaction::tkBatch);
             saved(2);
             {
                 // The inner of these two levels commits, the outer one does not. Its rollback
                 // goes back to the batch's save point, so row 2, committed earlier in the batch,
                 // is lost with row 3 and the batch commit raises.
                 TqxTransaction save(FConn);
                 TqxTransaction links(FConn);
                 insert(3);
                 links.Commit();
             }
             EXPECT_THROW(batch.Commit(), EqxDBException);
         },
         {"row 1"}},
        {"after a batch, a level undoes only its own work again",
         [&] {
             {
                 // The sharing must end with the batch. The later level that writes row 4 and then
                 // fails on row 1 undoes row 4 only; rows 2 and 3 stay.
                 TqxTransaction batch(FConn, TqxTransaction::tkBatch);
                 saved(2);
                 batch.Commit();
             }
             saved(3);
             try {
                 TqxTransaction save(FConn);
                 insert(4);
                 insert(1);
                 save.Commit();
             } catch (const EDatabaseError&) {
             }
         },
         {"row 1", "row 2", "row 3"}},
        {"a batch undone, then one saved again level by level",
         [&] {
             {
                 // The batch ends without a commit, so rows 2 and 3 are undone. Row 3 can then be
                 // saved again without a duplicate key, which it could not if anything of the
                 // batch had remained.
                 TqxTransaction batch(FConn, TqxTransaction::tkBatch);
                 saved(2);
                 saved(3);
             }
             saved(3);
         },
         {"row 1", "row 3"}},
    };
    for (const TCase& c : cases)
        ExpectKept(
            c.Name,
            [&] {
                // Row 1 stands for work done before the batch. It must survive in every case, and
                // it also supplies the key that later inserts collide with.
                InsertRow(1);
                c.Work();
            },
            c.Kept);
}

// One spelling looked up again and again on copies of two tables whose columns stand in other orders finds each
// table's own column every time, and a name one table lacks stays unfound there.
TEST_F(FIBConnectionTest, OneSpellingFindsEachTablesOwnColumn)
{
    FConn.SetAutoCommit();
    FConn.ExecuteScript(QStringLiteral(
        "CREATE TABLE T_Forward (C_ID INTEGER NOT NULL PRIMARY KEY, C_A INTEGER, C_B INTEGER, C_C INTEGER, "
        "C_D INTEGER, C_E INTEGER, C_F INTEGER, C_G INTEGER, C_H INTEGER, C_Only INTEGER);"
        "CREATE TABLE T_Backward (C_H INTEGER, C_G INTEGER, C_F INTEGER, C_E INTEGER, C_D INTEGER, C_C INTEGER, "
        "C_B INTEGER, C_A INTEGER, C_ID INTEGER NOT NULL PRIMARY KEY);"));
    FConn.ClearAutoCommit();
    // The positions differ between the tables: C_A is column 1 in T_Forward and 7 in T_Backward,
    // C_H is 8 and 0, C_ID is 0 and 8. C_Only is column 9 in the first and absent from the second.
    // The spellings also differ in case from the columns, so a match has to ignore it.
    const QString spellings[] = {QStringLiteral("C_A"), QStringLiteral("c_h"), QStringLiteral("C_Id"),
                                 QStringLiteral("C_ONLY")};
    // The first round meets each spelling for the first time; the later ones repeat it on new
    // holders, where a position remembered from the other table would show up as a wrong column.
    for (int round = 0; round < 3; ++round) {
        const IDataSetSourcePtr forward = FConn.CreateDataHolder(QStringLiteral("T_Forward"), false);
        const IDataSetSourcePtr backward = FConn.CreateDataHolder(QStringLiteral("T_Backward"), false);
        for (const QString& name : spellings) {
            const int inForward = forward->DataSet().Fields().IndexOf(name);
            const int inBackward = backward->DataSet().Fields().IndexOf(name);
            // Fatal, because the next line uses the position as an index.
            ASSERT_GE(inForward, 0) << name.toStdString();
            EXPECT_TRUE(SameFieldName(forward->DataSet().Fields()[inForward].FieldName(), name)) << name.toStdString();
            if (name == QStringLiteral("C_ONLY"))
                EXPECT_EQ(inBackward, -1);
            else
                EXPECT_TRUE(SameFieldName(backward->DataSet().Fields()[inBackward].FieldName(), name))
                    << name.toStdString();
            // Asked again after the other table was searched for the same spelling: that search
            // must not have changed the answer here.
            EXPECT_EQ(forward->DataSet().Fields().IndexOf(name), inForward) << name.toStdString();
        }
    }
}

// A table's new-record holders are copies of one template and share its look-up of field names.
TEST_F(FIBConnectionTest, CopiesOfATableFindTheirFieldsByAnySpellingAndEachKeepsItsOwn)
{
    FConn.SetAutoCommit();
    FConn.ExecuteScript(QStringLiteral("CREATE TABLE T_Wider (C_ID INTEGER NOT NULL PRIMARY KEY, C_A VARCHAR(10), "
                                       "C_B VARCHAR(10), C_C VARCHAR(10), C_D VARCHAR(10), C_E VARCHAR(10), "
                                       "C_F VARCHAR(10), C_G VARCHAR(10), C_H VARCHAR(10), C_I VARCHAR(10));"));
    FConn.ClearAutoCommit();
    const IDataSetSourcePtr first = FConn.CreateDataHolder(QStringLiteral("T_Wider"), false);
    const IDataSetSourcePtr second = FConn.CreateDataHolder(QStringLiteral("T_Wider"), false);
    // Both copies are checked in full, so neither the first nor a later user of the shared look-up
    // may see other positions.
    for (const IDataSetSourcePtr& holder : {first, second}) {
        TqxDataSet& ds = holder->DataSet();
        ASSERT_EQ(ds.FieldCount(), 10);
        for (int i = 0; i < ds.FieldCount(); ++i) {
            const QString name = ds.Fields()[i].FieldName();
            EXPECT_EQ(ds.Fields().IndexOf(name), i) << name.toStdString();
            EXPECT_EQ(ds.Fields().IndexOf(name.toLower()), i) << name.toStdString();
        }
        EXPECT_EQ(ds.Fields().IndexOf(QStringLiteral("C_Missing")), -1);
        // Blanks around the name and its case are both ignored. Comparing the field pointers shows
        // that it is the very same field, not just one of that name.
        EXPECT_EQ(ds.FindField(QStringLiteral(" c_h ")), ds.FindField(QStringLiteral("C_H")));
        // FieldByName raises for an unknown name where FindField returns null. The name here also
        // goes beyond ASCII, which the look-up must simply fail to find.
        EXPECT_THROW(ds.FieldByName(QStringLiteral("C_Ä")), EDatabaseError);
    }
    first->Insert();
    second->Insert();
    // Sharing covers names only. Both copies have a new row open, so a shared value buffer would
    // show the text in the second one at once.
    first->DataSet().FieldByName(QStringLiteral("C_A")).SetAsString(QStringLiteral("first"));
    EXPECT_TRUE(second->DataSet().FieldByName(QStringLiteral("c_a")).IsNull()) << "values stay each copy's own";

    // A copy read again with other columns finds its new names; the other copies and the next one keep the table's.
    auto* reread = dynamic_cast<TFbDataSet*>(&second->DataSet());
    ASSERT_NE(reread, nullptr);
    reread->Close();
    // The new statement has two columns instead of ten, under names the table does not have. The
    // data set must stop using the shared look-up, or C_A would still be found and K_TWO would
    // not.
    reread->SetSelectSQL(QStringLiteral("SELECT C_ID AS K_ONE, C_A AS K_TWO FROM T_Wider"));
    reread->Open();
    EXPECT_EQ(reread->Fields().IndexOf(QStringLiteral("k_two")), 1);
    EXPECT_EQ(reread->FindField(QStringLiteral("C_A")), nullptr);
    EXPECT_EQ(first->DataSet().Fields().IndexOf(QStringLiteral("c_i")), 9);
    EXPECT_EQ(first->DataSet().FindField(QStringLiteral("K_TWO")), nullptr);
    // The reread copy is still held, so this is another object. It shows that the change did not
    // reach what new copies are made from.
    const IDataSetSourcePtr third = FConn.CreateDataHolder(QStringLiteral("T_Wider"), false);
    EXPECT_EQ(third->DataSet().Fields().IndexOf(QStringLiteral("C_a")), 1);
    EXPECT_TRUE(third->DataSet().FieldByName(QStringLiteral("C_A")).IsNull());
}

TEST_F(FIBConnectionTest, TextsWithSpecialCharactersRoundTripAndMatchLiterally)
{
    // Each text holds something that SQL or LIKE treats specially: a quote, backslashes, the
    // wildcards % and _, doubled quotes or a comment mark, besides letters beyond ASCII.
    const QStringList texts = {"O'Brien", "C:\\temp\\new",    "50% off", "a_b",
                               "\\%_'",   "Ünïcödé 日本語 😀", "''",      "-- not a comment"};
    for (int i = 0; i < texts.size(); ++i)
        Insert(i + 1, texts[i]);
    // The bait for unescaped wildcards: '50% off' taken as a pattern would match '50 off', and
    // 'a_b' would match 'aXb'. Its id of 100 puts it last in the list.
    Insert(100, QStringLiteral("decoy 50 off, aXb, C:temp"));
    EXPECT_EQ(Names(), texts + QStringList{"decoy 50 off, aXb, C:temp"});
    for (const QString& text : texts) {
        // "contains" as the find conditions build it: every wildcard and escape in the text is literal.
        const QString pattern =
            FConn.StrToSQL(QLatin1Char('%') + FConn.StrToLikeCondition(text, cpSQLOfDB) + QLatin1Char('%'));
        // Both texts go in with one arg call, so a % sign in the pattern is not taken for the
        // second marker.
        const QString where =
            QStringLiteral("C_Name LIKE %1 ESCAPE %2").arg(pattern, FConn.StrToSQL(FConn.GetEscapeCharacter()));
        const QStringList found = Names(where);
        EXPECT_TRUE(found.contains(text)) << text.toStdString();
        // A search may return more than one row, but each must really contain the text. The decoy
        // fails this as soon as one wildcard is left unescaped.
        for (const QString& f : found)
            EXPECT_TRUE(f.contains(text)) << text.toStdString() << " matched " << f.toStdString();
    }
}

TEST_F(FIBConnectionTest, FloatLiteralsRoundTripExactly)
{
    // Values that a short decimal text would spoil: a third and -0.1 have no exact binary form,
    // one is about 4.8e300 and another 1e-300, and the date carries milliseconds.
    const double values[] = {1.0 / 3.0, 57.0 * (DBL_MAX / 2147483647.0), EncodeDateTime(2024, 3, 5, 14, 7, 9, 123),
                             -0.1, 1e-300};
    int id = 1;
    for (double v : values)
        FConn.ExecuteNonQueryInTrans(
            QStringLiteral("INSERT INTO T_Item (C_ID, C_Order) VALUES (%1, %2)").arg(id++).arg(FConn.FloatToSQL(v)));
    IDataSetSourcePtr rows = FConn.ExecuteOffline(QStringLiteral("SELECT C_Order FROM T_Item ORDER BY C_ID"));
    for (double v : values) {
        // Compared for equality, not nearness: the literal must have enough digits to give back
        // the same double.
        EXPECT_EQ(rows->FieldByName(QStringLiteral("C_Order")).AsFloat(), v);
        rows->Next();
    }
}

TEST_F(FIBConnectionTest, DataSetKindsFollowTheStatement)
{
    Insert(1, QStringLiteral("one"));
    // Asked is the kind requested, Online and ReadOnly are what comes back. The two can differ: an
    // online request on the procedure gives a data set that is not online but can be modified.
    struct TCase {
        const char* Sql;
        TqxDataSetType Asked;
        bool Online, ReadOnly;
    };
    const std::vector<TCase> cases = {
        {"SELECT * FROM T_Item", dstOnline, true, false},
        {"SELECT * FROM T_Item", dstOffline, false, false},
        {"SELECT * FROM T_Item", dstReader, true, true},
        {"SELECT * FROM P_Item", dstOnline, false, false},  // a selectable procedure caches its rows
        {"SELECT *\nFROM T_Item", dstOnline, true, true},   // no " from ": no update table
    };
    for (const TCase& c : cases) {
        IDataSetSourcePtr ds = FConn.ExecuteQuery(QString::fromUtf8(c.Sql), c.Asked);
        EXPECT_EQ(FConn.IsOnlineDataSet(*ds), c.Online) << c.Sql << " kind " << c.Asked;
        EXPECT_EQ(!ds->DataSet().CanModify(), c.ReadOnly) << c.Sql << " kind " << c.Asked;
    }

    // A write aimed at the procedure goes to the view of the same name.
    EXPECT_EQ(FConn.ExecuteNonQueryInTrans(QStringLiteral("delete from P_Item where C_ID = 1")), 1);
    EXPECT_TRUE(Names().isEmpty());
}

// Statements stay prepared between uses, so two data sets of one SELECT may meet: each reads its own rows, also
// with other parameter values and while the other's cursor is still open.
TEST_F(FIBConnectionTest, DataSetsOfOneStatementReadTheirOwnRows)
{
    for (int id = 1; id <= 6; ++id)
        Insert(id, QStringLiteral("item %1").arg(id));
    const QString sql = QStringLiteral("SELECT C_ID FROM T_Item WHERE C_ID > ? ORDER BY C_ID");
    // Stops after ACount rows and leaves the cursor on the next one, so a later call goes on from
    // there. That lets a test interleave the reading of several data sets.
    const auto ids = [](IDataSetSource& ARows, int ACount) {
        QList<int> read;
        for (int i = 0; i < ACount && !ARows.Eof(); ++i, ARows.Next())
            read << ARows.FieldByName(QStringLiteral("C_ID")).AsInteger();
        return read;
    };
    IDataSetSourcePtr first = FConn.ExecuteReader(sql, {2});
    IDataSetSourcePtr second = FConn.ExecuteReader(sql, {4});
    EXPECT_EQ(ids(*first, 2), (QList<int>{3, 4}));
    EXPECT_EQ(ids(*second, 10), (QList<int>{5, 6}));
    IDataSetSourcePtr third = FConn.ExecuteOffline(sql, {0});
    // The first reader stopped after 3 and 4. It must go on with 5 and 6, although the same
    // statement has since been run with the parameters 4 and 0.
    EXPECT_EQ(ids(*first, 10), (QList<int>{5, 6}));
    EXPECT_EQ(ids(*third, 10), (QList<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(FIBConnectionTest, OnlineDataSetsWriteAndOfflineOnesWait)
{
    FConn.BeginTrans();
    // The condition is false for every row, so the data set opens empty and serves only to insert
    // through.
    IDataSetSourcePtr online = FConn.ExecuteOnline(QStringLiteral("SELECT * FROM T_Item WHERE 1<>1"));
    online->Insert();
    online->FieldByName(QStringLiteral("C_ID")).SetAsInteger(1);
    online->FieldByName(QStringLiteral("C_Name")).SetAsString(QStringLiteral("posted"));
    // Long enough to show further down that a text blob is stored and read back whole.
    online->FieldByName(QStringLiteral("C_Note")).SetAsString(QString(5000, QLatin1Char('n')));
    online->Post();
    FConn.CommitTrans();
    EXPECT_EQ(Names(), QStringList{"posted"});

    IDataSetSourcePtr offline = FConn.ExecuteOffline(QStringLiteral("SELECT * FROM T_Item"));
    offline->Edit();
    offline->FieldByName(QStringLiteral("C_Name")).SetAsString(QStringLiteral("local only"));
    // Post on an offline data set changes its own copy of the row only; the table still gives the
    // old name.
    offline->Post();
    EXPECT_EQ(Names(), QStringList{"posted"});
    EXPECT_EQ(offline->FieldByName(QStringLiteral("C_Note")).AsString().size(), 5000);
}

TEST_F(FIBConnectionTest, ResortAndRequeryReorderTheRows)
{
    Insert(1, QStringLiteral("b"));
    Insert(2, QStringLiteral("c"));
    Insert(3, QStringLiteral("a"));
    FConn.ExecuteNonQueryInTrans(QStringLiteral("UPDATE T_Item SET C_Order = C_ID / 2"));
    IDataSetSourcePtr ds = FConn.ExecuteOffline(QStringLiteral("SELECT * FROM T_Item"));
    auto order = [&]() {
        QStringList names;
        for (ds->First(); !ds->Eof(); ds->Next())
            names << ds->FieldByName(QStringLiteral("C_Name")).AsString();
        return names;
    };
    // C_Order is 0, 1, 1 (integer division).
    FConn.ReSort(*ds, QStringLiteral("ORDER BY C_Order DESC, C_Name"), false);
    EXPECT_EQ(order(), (QStringList{"a", "c", "b"}));
    Insert(4, QStringLiteral("d"));
    // With true the rows are also read again: 'd' was inserted after the data set was opened and
    // now appears.
    FConn.ReSort(*ds, QStringLiteral("C_Name DESC"), true);
    EXPECT_EQ(order(), (QStringList{"d", "c", "b", "a"}));
    // Leaves the rows with ids 3 and 4, 'a' and 'd'. They come out as 'd', 'a' because the
    // descending sort by name set above still applies.
    FConn.ReQuery(*ds, QStringLiteral("SELECT * FROM T_Item WHERE C_ID > 2"));
    EXPECT_EQ(order(), (QStringList{"d", "a"})) << "a new statement keeps the sort";
}

TEST_F(FIBConnectionTest, TablesDescribeTheirColumns)
{
    EXPECT_EQ(FConn.GetTableColumns(QStringLiteral("T_Item"), gtckAll),
              QStringLiteral("C_ID,C_NAME,C_ORDER,C_NOTE,C_DATA"));
    // Only the binary blob is left out. The text blob C_NOTE stays, and it also counts as a text
    // column until memos are excluded.
    EXPECT_EQ(FConn.GetTableColumns(QStringLiteral("T_Item"), gtckAllExcludeBlob),
              QStringLiteral("C_ID,C_NAME,C_ORDER,C_NOTE"));
    EXPECT_EQ(FConn.GetTableColumns(QStringLiteral("T_Item"), gtckAllTextColumns), QStringLiteral("C_NAME,C_NOTE"));
    EXPECT_EQ(FConn.GetTableColumns(QStringLiteral("T_Item"), gtckAllTextColumnsExcludeMemo), QStringLiteral("C_NAME"));
    EXPECT_TRUE(FConn.TableFieldExists(QStringLiteral("T_Item"), QStringLiteral("c_name")));
    EXPECT_FALSE(FConn.TableFieldExists(QStringLiteral("T_Item"), QStringLiteral("C_Missing")));
    IDataSetSourcePtr holder = FConn.CreateDataHolder(QStringLiteral("T_Item"), false);
    EXPECT_TRUE(holder->DataSet().Active());
    EXPECT_TRUE(holder->Eof());
    EXPECT_EQ(holder->FieldCount(), 5);
}

// A freed data holder stands for the next new one of its table: it comes back with no row, value, edit, handler
// or changed setting of its last user. One changed beyond its rows and values is not taken again.
TEST_F(FIBConnectionTest, AFreedDataHolderComesBackAsANewOneOrNotAtAll)
{
    // Use is what the last user does to the holder before letting it go. Reused says whether the
    // same object must come back afterwards.
    struct TCase {
        const char* Name;
        std::function<void(TqxDataSet&)> Use;
        bool Reused;  // else the next holder is a new copy
    };
    // Leaves the insert open without posting, so it also serves directly as the case of an
    // unfinished edit. C_Order gets 2.5, which no later step sets again, so a leftover would reach
    // the table.
    const auto fill = [](TqxDataSet& ADataSet) {
        ADataSet.Insert();
        ADataSet.FieldByName(QStringLiteral("C_ID")).SetAsInteger(7);
        ADataSet.FieldByName(QStringLiteral("C_Name")).SetAsString(QStringLiteral("last user's"));
        ADataSet.FieldByName(QStringLiteral("C_Order")).SetAsFloat(2.5);
    };
    const std::vector<TCase> cases = {
        {"a posted row",
         [&](TqxDataSet& ADataSet) {
             fill(ADataSet);
             ADataSet.Post();
         },
         true},
        {"an insert left open", fill, true},
        {"a posted row being edited",
         [&](TqxDataSet& ADataSet) {
             fill(ADataSet);
             ADataSet.Post();
             ADataSet.Edit();
             ADataSet.FieldByName(QStringLiteral("C_Name")).SetAsString(QStringLiteral("edited"));
         },
         true},
        {"a handler",
         [](TqxDataSet& ADataSet) { ADataSet.AfterPost = TDataSetNotifyEvent(nullptr, [](TqxDataSet&) {}); }, false},
        {"a field's handler",
         [](TqxDataSet& ADataSet) {
             ADataSet.FieldByName(QStringLiteral("C_Name")).OnChange = TFieldNotifyEvent(nullptr, [](TqxField&) {});
         },
         false},
        {"a read-only field",
         [](TqxDataSet& ADataSet) { ADataSet.FieldByName(QStringLiteral("C_Name")).SetReadOnly(true); }, false},
        {"a required field",
         [](TqxDataSet& ADataSet) { ADataSet.FieldByName(QStringLiteral("C_Order")).SetRequired(true); }, false},
        {"an insert expression",
         [](TqxDataSet& ADataSet) {
             ADataSet.FieldByName(QStringLiteral("C_ID")).SetInsertExpression(QStringLiteral("GEN_ID(G_Item, 1)"));
         },
         false},
        {"a filter",
         [](TqxDataSet& ADataSet) {
             ADataSet.SetFilter(QStringLiteral("C_ID = 7"));
             ADataSet.SetFiltered(true);
         },
         false},
        {"a sort",
         [](TqxDataSet& ADataSet) {
             ADataSet.SortBy({{QStringLiteral("C_Name"), true}});
         },
         false},
        {"read-only", [](TqxDataSet& ADataSet) { ADataSet.SetReadOnly(true); }, false},
        {"other key fields", [](TqxDataSet& ADataSet) { ADataSet.SetKeyFields(QStringLiteral("C_Name")); }, false},
        {"controls disabled", [](TqxDataSet& ADataSet) { ADataSet.DisableControls(); }, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        IDataSetSourcePtr used = FConn.CreateDataHolder(QStringLiteral("T_Item"), false);
        // Kept only to compare addresses; it must not be dereferenced once the holder has been
        // released.
        const TqxDataSet* freed = &used->DataSet();
        c.Use(used->DataSet());
        // The holder has to be let go before the next one is asked for, or there would be nothing
        // to take again.
        used.reset();
        const IDataSetSourcePtr next = FConn.CreateDataHolder(QStringLiteral("T_Item"), false);
        TqxDataSet& ds = next->DataSet();
        // One not taken again is freed, and a new copy may well get its memory: only the state below tells.
        if (c.Reused) {
            EXPECT_EQ(&ds, freed);
        }
        EXPECT_EQ(ds.State(), dsBrowse);
        EXPECT_TRUE(ds.IsEmpty());
        EXPECT_FALSE(ds.Modified());
        EXPECT_FALSE(ds.UpdatesPending());
        EXPECT_FALSE(ds.Filtered());
        EXPECT_TRUE(ds.Filter().isEmpty());
        EXPECT_TRUE(ds.SortFields().isEmpty());
        EXPECT_FALSE(ds.ReadOnly());
        EXPECT_FALSE(ds.ControlsDisabled());
        EXPECT_EQ(ds.KeyFields(), QStringLiteral("C_ID"));
        EXPECT_FALSE(ds.AfterPost);
        for (const auto& field : ds.Fields()) {
            SCOPED_TRACE(field->FieldName().toStdString());
            EXPECT_FALSE(field->OnChange);
            EXPECT_FALSE(field->ReadOnly());
            // C_ID is required because its column is NOT NULL; every other field must have lost a
            // requirement set by the last user.
            EXPECT_EQ(field->Required(), field->FieldName() == QStringLiteral("C_ID"));
            EXPECT_TRUE(field->InsertExpression().isEmpty());
        }
        // A new row holds nothing of the last user's, and the holder writes it as any new one does.
        next->Insert();
        for (const auto& field : ds.Fields())
            EXPECT_TRUE(field->IsNull()) << field->FieldName().toStdString();
        ds.FieldByName(QStringLiteral("C_ID")).SetAsInteger(8);
        ds.FieldByName(QStringLiteral("C_Name")).SetAsString(QStringLiteral("next user's"));
        FConn.BeginTrans();
        // Writes the row into T_Item with C_ID as its key and must report at least one row
        // written. The commit after it lets the reads below see the result.
        EXPECT_GT(FConn.WriteChangedRow(*next, QStringLiteral("T_Item"), QStringLiteral("C_ID")), 0);
        FConn.CommitTrans();
        EXPECT_EQ(Names(), QStringList{"next user's"});
        // The new user never touched C_Order, so the table must hold null there and not the 2.5 of
        // the last one.
        EXPECT_TRUE(FConn.ExecuteReader(QStringLiteral("SELECT C_Order FROM T_Item"))->Fields()[0].IsNull());
        // Each case writes a row with id 8, so it has to go before the next case.
        FConn.ExecuteNonQueryInTrans(QStringLiteral("DELETE FROM T_Item"));
    }
}

TEST_F(FIBConnectionTest, LongKeyListsAreReadAndWrittenInChunks)
{
    FConn.SetAutoCommit();
    // Joining the system table with itself gives enough rows to number from 1 to 4000. The keys
    // stop at 3500, so a result of 3500 also shows that the other 500 rows were filtered out.
    FConn.ExecuteNonQuery(QStringLiteral(
        "INSERT INTO T_Item (C_ID) SELECT FIRST 4000 ROW_NUMBER() OVER () FROM RDB$FIELDS a CROSS JOIN RDB$FIELDS b"));
    FConn.ClearAutoCommit();
    QList<int> keys;
    for (int i = 1; i <= 3500; ++i)
        keys << i;
    // The key list takes the place of %s. Whatever number of statements that takes, the caller
    // gets one data set with all the rows, and it is read-only as asked.
    IDataSetSourcePtr rows =
        FConn.ExecuteQueryForKeys(QStringLiteral("SELECT C_ID FROM T_Item WHERE C_ID IN (%s)"), keys, dstReader,
                                  QStringLiteral("SELECT C_ID FROM T_Item WHERE 1<>1"));
    EXPECT_EQ(rows->DataSet().RecordCount(), 3500);
    EXPECT_FALSE(rows->DataSet().CanModify());
    FConn.BeginTrans();
    // The result is the total over all chunks, not the count of the last one.
    EXPECT_EQ(FConn.ExecuteNonQueryForKeys(QStringLiteral("DELETE FROM T_Item WHERE C_ID IN (%s)"), keys), 3500);
    FConn.CommitTrans();
    // Without keys the call does not fail: it gives an open data set with no rows.
    IDataSetSourcePtr none =
        FConn.ExecuteQueryForKeys(QStringLiteral("SELECT C_ID FROM T_Item WHERE C_ID IN (%s)"), {}, dstOffline,
                                  QStringLiteral("SELECT C_ID FROM T_Item WHERE 1<>1"));
    EXPECT_TRUE(none->Eof());
}

TEST_F(FIBConnectionTest, GeneratorsAndStoredProcedures)
{
    // Only the step of one is checked, so the test does not depend on the value a new generator
    // starts from.
    const qint64 first = FConn.Gen_ID(QStringLiteral("G_Item"));
    EXPECT_EQ(FConn.Gen_ID(QStringLiteral("G_Item")), first + 1);
    FConn.ExecuteStoredProc(QStringLiteral("P_AddItem"), {7, QStringLiteral("from a procedure")});
    EXPECT_EQ(Names(), QStringList{"from a procedure"});
    // The procedure inserts key 7 a second time. The error must reach the caller, and the call
    // must not leave a transaction open behind it.
    EXPECT_THROW(FConn.ExecuteStoredProc(QStringLiteral("P_AddItem"), {7, QStringLiteral("duplicate key")}),
                 EDatabaseError);
    EXPECT_FALSE(FConn.InTransaction());
    // The generator name is not run as free SQL: a name with a second statement in it raises, and
    // the row is still in the table.
    EXPECT_THROW(FConn.Gen_ID(QStringLiteral("G_Item; DELETE FROM T_Item")), EDatabaseError);
    EXPECT_EQ(Names().size(), 1);
}

TEST_F(FIBConnectionTest, FailedOpensAreReportedByCause)
{
    const QString notADatabase = FDir.filePath(QStringLiteral("notes.txt"));
    QFile f(notADatabase);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file that exists and can be read but holds no database, so this failure differs from that
    // of a missing file.
    f.write(QByteArray(16384, 'x'));
    f.close();
    // A connection of its own, since the fixture's is already open on the test database.
    TqxFIBConnection conn;
    const QString missing = FDir.filePath(QStringLiteral("missing.fdb"));
    // Written as a try block instead of EXPECT_THROW so that the message can be checked too; it
    // must name the path that was asked for.
    try {
        conn.Open(missing, TestSupport::EmbeddedUser, QString());
        ADD_FAILURE() << "a missing file opened";
    } catch (const EqxDBFileNotExists& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("File '%1' does not exist.").arg(missing));
    }
    EXPECT_THROW(conn.Open(notADatabase, TestSupport::EmbeddedUser, QString()), EqxDBInvalidFileFormat);
    // After two failed attempts the connection must not count as open.
    EXPECT_FALSE(conn.Active());
}

}  // namespace
