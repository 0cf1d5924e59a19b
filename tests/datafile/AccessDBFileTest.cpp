// The legacy Access data files read through a Jet reader: the read-only connection's data sets and open errors (a
// fake reader fed with rows), the two generations' password rules and check record, and the database password of
// real Jet files, checked as the Jet engine checked it.

#include "FakeJetReader.h"
#include "FirebirdFileFixture.h"
#include "LegacyJetFileFixture.h"
#include "Kd2AccessDBFile.h"
#include "qxAccessDB.h"
#include "qxSHA1Facade.h"

#include <gtest/gtest.h>

namespace {

using namespace FirebirdFileTest;

// The fixture's map stands in for the disk: a test puts a fake reader under a name in Files, then
// opens that name. The opened connection gets its rows from there through the reader factory.
class AccessDBFileTest : public FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        // The factory is static and its lambda holds this fixture's address, so TearDown has to
        // take it away before the fixture dies.
        TqxAccessConnection::SetReaderFactory([this](const QString& AFile) -> std::unique_ptr<IJetReader> {
            // A name absent from Files fails the way an unreadable database does. Open is expected
            // to turn this error into EqxDBInvalidFileFormat with the text kept.
            if (!Files.count(AFile))
                throw EJetReadError("no Jet database: " + AFile);
            // A new reader is built at every open, so a test fills the entry before it calls Open.
            return std::make_unique<TFakeJetReader>(Files.at(AFile));
        });
    }
    void TearDown() override
    {
        // An empty function removes the lambda while the map it reads is still there.
        TqxAccessConnection::SetReaderFactory({});
        FirebirdFileFixture::TearDown();
    }
    // A second-generation file: its header and options row (with the check record of APassword unless null).
    TFakeJetReader& SecondGenerationFile(const QString& AFile, const QVariant& ACheckRecord)
    {
        // A second call for the same name reuses the entry and replaces these three tables whole.
        // The reference stays valid while other files are added, because std::map does not move
        // its elements.
        TFakeJetReader& file = Files[AFile];
        // Values are matched to columns by position, here giving version 2.0.8 with both
        // completion flags set.
        file.Tables["T_Common"] = {{{"C_ID", ftInteger},
                                    {"C_FileFlag", ftString, 38},
                                    {"C_MajorVer", ftInteger},
                                    {"C_MinorVer", ftInteger},
                                    {"C_RevisionVer", ftInteger},
                                    {"C_CreateOK", ftBoolean},
                                    {"C_CloseOK", ftBoolean}},
                                   {{1, TKdAccessDBFile::FileFlag(), 2, 0, 8, true, true}}};
        file.Tables["T_FileOptions"] = {{{"C_ID", ftInteger}, {"C_OtherOptions", ftBlob}}, {{1, ACheckRecord}}};
        // By key the names run Bea, Cleo, Ann, which is neither ascending nor descending, so a
        // sort by name has to move rows.
        file.Tables["T_Contact"] = {{{"C_ID", ftInteger}, {"C_Name", ftString, 50}},
                                    {{1, "Bea"}, {2, "Cleo"}, {3, "Ann"}}};
        return file;
    }
    std::map<QString, TFakeJetReader> Files;
};

TEST_F(AccessDBFileTest, DataSetsOfTheLegacyConnectionReadOnceAndWriteNothing)
{
    // The check record is made for an empty password, matching the empty strings given to Open.
    SecondGenerationFile("a.tcf", TKd2AccessDBFile::CheckRecord(""));
    TqxAccessConnection conn;
    conn.Open("a.tcf", QString(), QString());
    // The condition leaves Cleo and Ann, so the edit below falls on Cleo, key 2.
    IDataSetSourcePtr offline = conn.ExecuteOffline("SELECT C_ID, C_Name FROM T_Contact WHERE C_ID > 1");
    EXPECT_FALSE(conn.IsOnlineDataSet(*offline));
    offline->Edit();
    offline->FieldByName("C_Name").SetAsString("Changed");
    offline->Post();
    // A new query still gives the stored name: Post changed the rows held in memory and not the
    // source.
    EXPECT_EQ(conn.ExecuteReader("SELECT C_Name FROM T_Contact WHERE C_ID = 2")->Fields()[0].AsString(), "Cleo");
    EXPECT_THROW(conn.ExecuteNonQuery("DELETE FROM T_Contact"), EqxDBException);

    // Sorted in memory, without reading the file again.
    IDataSetSourcePtr rows = conn.ExecuteOffline("SELECT * FROM T_Contact");
    // The count is taken after the rows were fetched, so a difference further down could come only
    // from ReSort.
    const int reads = Files["a.tcf"].Reads.value("T_CONTACT");
    conn.ReSort(*rows, "ORDER BY C_Name DESC", false);
    QStringList names;
    for (rows->First(); !rows->Eof(); rows->Next())
        names << rows->FieldByName("C_Name").AsString();
    EXPECT_EQ(names, QStringList({"Cleo", "Bea", "Ann"}));
    EXPECT_EQ(Files["a.tcf"].Reads.value("T_CONTACT"), reads);
    EXPECT_EQ(conn.DateTimeToSQL(EncodeDateTime(2026, 3, 4, 5, 6, 7, 0)), "#2026-03-04 05:06:07#");
    // The quote in the password is doubled, since a single one would end the quoted value in the
    // connection string early.
    EXPECT_EQ(TqxAccessConnection::GetConnString("/d/a.tcf", "it's", true),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/a.tcf;Jet OLEDB:Database Password='it''s';Mode=12;");
}

TEST_F(AccessDBFileTest, AFileThatDoesNotOpenSaysWhy)
{
    TqxAccessConnection conn;
    try {
        conn.Open("missing.tcf", QString(), QString());
        ADD_FAILURE() << "opened";
    } catch (const EqxDBInvalidFileFormat& AError) {
        // The message has two parts: the general line first, then the reader's own text with the
        // file name.
        EXPECT_EQ(AError.Message(), "Invalid file format.\nno Jet database: missing.tcf");
    }
}

TEST_F(AccessDBFileTest, TheCheckRecordGuardsASecondGenerationFile)
{
    struct TCase {
        const char* Name;
        QVariant Record;
        QString Password;
        bool RepairMode;
        bool Opens;
    };
    // Passwords are compared by case, so "Secret" does not open a file made for "secret". The last
    // two cases share one unreadable record and differ in repair mode alone.
    const std::vector<TCase> cases = {
        {"right password", TKd2AccessDBFile::CheckRecord("secret"), "secret", false, true},
        {"wrong password", TKd2AccessDBFile::CheckRecord("secret"), "Secret", false, false},
        {"damaged record", QByteArray("garbage"), "secret", false, false},
        {"damaged record, repair mode", QByteArray("garbage"), "secret", true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The fake's own Password is left unset here, so refusals come from the check record and
        // not from the engine.
        SecondGenerationFile("b.tcf", c.Record);
        TKd2AccessDBFile file;
        // Repair mode has to be set before Open, which is where the check record is judged.
        file.SetRepairMode(c.RepairMode);
        if (c.Opens) {
            EXPECT_NO_THROW(file.Open("b.tcf", c.Password));
        } else {
            EXPECT_THROW(file.Open("b.tcf", c.Password), EqxDBInvalidPassword);
            // A refused file still reports that it needs a password, even when its record is
            // garbage.
            EXPECT_TRUE(file.RequirePassword("b.tcf"));
        }
        // Called after a refused open too, so TempClose must cope with a file that did not open.
        file.TempClose();
    }
    // The engine passwords of both generations: a 16-character password makes 20 characters in the first.
    const QString sixteen(16, 'p');
    // The affix goes in front and takes four characters: 4 + 16 = 20, with 16 as the longest
    // password accepted.
    EXPECT_EQ(TKdAccessDBFile().GetRealPassword(sixteen), TKdAccessDBFile::PasswordAffix1() + sixteen);
    EXPECT_EQ(TKdAccessDBFile().GetRealPassword(sixteen).size(), 20);
    EXPECT_EQ(TKdAccessDBFile().GetMaxPasswordLen(), 16);
    // The second generation hashes the password with its affix behind it and keeps ten characters
    // of the digest, whatever the length typed.
    EXPECT_EQ(TKd2AccessDBFile().GetRealPassword("pw"),
              SHA1DigestHexShort("pw" + TKd2AccessDBFile::PasswordAffix2()).left(10));
}

TEST_F(AccessDBFileTest, ARefusedPasswordReadsNoTable)
{
    // A file of a header alone: read before the password, its missing tables would say "Invalid file format.".
    Files["p.tcf"].Password = QStringLiteral("engine");
    // An absent password and one wrong in case alone must end in the same error.
    for (const QString& typed : {QString(), QStringLiteral("Engine")}) {
        TqxAccessConnection conn;
        try {
            conn.Open("p.tcf", QString(), typed);
            ADD_FAILURE() << "opened with " << typed.toStdString();
        } catch (const EqxDBInvalidPassword& AError) {
            EXPECT_EQ(AError.Message(), "Invalid password.");
        }
        // A refused open leaves the connection closed, not half open.
        EXPECT_FALSE(conn.Active());
    }
    TqxAccessConnection conn;
    conn.Open("p.tcf", QString(), QStringLiteral("engine"));
    // The right password opens the file although it has no tables; the lack shows when a table is
    // queried.
    EXPECT_THROW(conn.ExecuteReader("SELECT * FROM T_Common"), EqxDBException);
}

using namespace LegacyJetTest;

class RealAccessFileTest : public LegacyJetFileFixture {};

TEST_F(RealAccessFileTest, TheHeadersDatabasePasswordGuardsTheFileAsTheJetEngineDid)
{
    const QString pw = QStringLiteral("secret");
    // This is the whole short digest, where GetRealPassword cuts the same digest to ten
    // characters. A file keyed this way must open as well, so Open cannot rely on the current rule
    // alone.
    const QString olderRule = SHA1DigestHexShort(pw + TKd2AccessDBFile::PasswordAffix2());
    struct TCase {
        const char* Name;
        int Generation;
        QString FilePassword;  // the check record's and the secrets'
        QString Header;        // the database password in the header
        QString Typed;
        bool Opens;
    };
    // The header's password and the file's own are set apart from each other. With an empty header
    // the first generation has nothing left to refuse by, so "anything" opens it, while the second
    // still compares the check record. A second-generation file keyed by the first generation's
    // rule opens too.
    const std::vector<TCase> cases = {
        {"first generation, right", 1, pw, EnginePassword(1, pw), pw, true},
        {"first generation, wrong", 1, pw, EnginePassword(1, pw), "Secret", false},
        {"first generation, absent", 1, pw, EnginePassword(1, pw), "", false},
        {"first generation without a password", 1, "", EnginePassword(1, ""), "", true},
        {"first generation, no database password: any opens", 1, pw, "", "anything", true},
        {"second generation, right", 2, pw, EnginePassword(2, pw), pw, true},
        {"second generation, wrong", 2, pw, EnginePassword(2, pw), "secret ", false},
        {"second generation, absent", 2, pw, EnginePassword(2, pw), "", false},
        {"second generation without a password", 2, "", EnginePassword(2, ""), "", true},
        {"keyed by the older rule, right", 2, pw, olderRule, pw, true},
        {"keyed by the older rule, wrong", 2, pw, olderRule, "wrong", false},
        {"keyed by the first generation's rule", 2, pw, EnginePassword(1, pw), pw, true},
        {"no database password, the check record decides: right", 2, pw, "", pw, true},
        {"no database password, the check record decides: wrong", 2, pw, "", "wrong", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TJetFileWriter writer = LegacyFile(c.Generation, c.FilePassword);
        // Set after LegacyFile, so the header can disagree with the password that the records were
        // made with.
        writer.Password = c.Header;
        // Cases of one generation write to the same path, one after another, so the file must be
        // released by TempClose before the next round.
        const QString path = PathOf(c.Generation == 1 ? "guarded.kdf" : "guarded.tcf");
        WriteLegacyFile(writer, path);
        std::unique_ptr<TKdDBFileBase> file;
        if (c.Generation == 1)
            file = std::make_unique<TKdAccessDBFile>();
        else
            file = std::make_unique<TKd2AccessDBFile>();
        // Without a database password, only the second generation's check record asks for one.
        EXPECT_EQ(file->RequirePassword(path), !c.FilePassword.isEmpty() && (!c.Header.isEmpty() || c.Generation == 2));
        if (c.Opens) {
            // An assertion that ends the test, because the query below needs an open connection.
            ASSERT_NO_THROW(file->Open(path, c.Typed));
            IDataSetSourcePtr row = file->Conn()->ExecuteReader("SELECT C_FullName FROM T_Contact WHERE C_ID = 1");
            EXPECT_EQ(row->Fields()[0].AsString(), "Ann Example");
        } else {
            try {
                file->Open(path, c.Typed);
                ADD_FAILURE() << "opened";
            } catch (const EqxDBInvalidPassword& AError) {
                // Wrong and absent passwords give the same text, whichever of the two checks
                // refused them.
                EXPECT_EQ(AError.Message(), "Invalid password.");
            }
        }
        file->TempClose();
    }
}

}  // namespace
