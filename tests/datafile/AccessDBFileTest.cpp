// The legacy Access data files read through a Jet reader (here a fake one fed with rows, since no Jet file can be
// written here): the read-only connection's data sets, its open errors, and the two generations' password rules
// and check record.

#include "FakeJetReader.h"
#include "FirebirdFileFixture.h"
#include "Kd2AccessDBFile.h"
#include "qxAccessDB.h"
#include "qxSHA1Facade.h"

#include <gtest/gtest.h>

namespace {

using namespace FirebirdFileTest;

class AccessDBFileTest : public FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        TqxAccessConnection::SetReaderFactory([this](const QString& AFile) -> std::unique_ptr<IJetReader> {
            if (!Files.count(AFile))
                throw EJetReadError("no Jet database: " + AFile);
            return std::make_unique<TFakeJetReader>(Files.at(AFile));
        });
    }
    void TearDown() override
    {
        TqxAccessConnection::SetReaderFactory({});
        FirebirdFileFixture::TearDown();
    }
    // A second-generation file: its header and options row (with the check record of APassword unless null).
    TFakeJetReader& SecondGenerationFile(const QString& AFile, const QVariant& ACheckRecord)
    {
        TFakeJetReader& file = Files[AFile];
        file.Tables["T_Common"] = {{{"C_ID", ftInteger}, {"C_FileFlag", ftString, 38}, {"C_MajorVer", ftInteger},
                                    {"C_MinorVer", ftInteger}, {"C_RevisionVer", ftInteger}, {"C_CreateOK", ftBoolean},
                                    {"C_CloseOK", ftBoolean}},
                                   {{1, TKdAccessDBFile::FileFlag(), 2, 0, 8, true, true}}};
        file.Tables["T_FileOptions"] = {{{"C_ID", ftInteger}, {"C_OtherOptions", ftBlob}}, {{1, ACheckRecord}}};
        file.Tables["T_Contact"] = {{{"C_ID", ftInteger}, {"C_Name", ftString, 50}},
                                    {{1, "Bea"}, {2, "Cleo"}, {3, "Ann"}}};
        return file;
    }
    std::map<QString, TFakeJetReader> Files;
};

TEST_F(AccessDBFileTest, DataSetsOfTheLegacyConnectionReadOnceAndWriteNothing)
{
    SecondGenerationFile("a.tcf", TKd2AccessDBFile::CheckRecord(""));
    TqxAccessConnection conn;
    conn.Open("a.tcf", QString(), QString());
    IDataSetSourcePtr offline = conn.ExecuteOffline("SELECT C_ID, C_Name FROM T_Contact WHERE C_ID > 1");
    EXPECT_FALSE(conn.IsOnlineDataSet(*offline));
    offline->Edit();
    offline->FieldByName("C_Name").SetAsString("Changed");
    offline->Post();
    EXPECT_EQ(conn.ExecuteReader("SELECT C_Name FROM T_Contact WHERE C_ID = 2")->Fields()[0].AsString(), "Cleo");
    EXPECT_THROW(conn.ExecuteNonQuery("DELETE FROM T_Contact"), EqxDBException);

    // Sorted in memory, without reading the file again.
    IDataSetSourcePtr rows = conn.ExecuteOffline("SELECT * FROM T_Contact");
    const int reads = Files["a.tcf"].Reads.value("T_CONTACT");
    conn.ReSort(*rows, "ORDER BY C_Name DESC", false);
    QStringList names;
    for (rows->First(); !rows->Eof(); rows->Next())
        names << rows->FieldByName("C_Name").AsString();
    EXPECT_EQ(names, QStringList({"Cleo", "Bea", "Ann"}));
    EXPECT_EQ(Files["a.tcf"].Reads.value("T_CONTACT"), reads);
    EXPECT_EQ(conn.DateTimeToSQL(EncodeDateTime(2026, 3, 4, 5, 6, 7, 0)), "#2026-03-04 05:06:07#");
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
    const std::vector<TCase> cases = {
        {"right password", TKd2AccessDBFile::CheckRecord("secret"), "secret", false, true},
        {"wrong password", TKd2AccessDBFile::CheckRecord("secret"), "Secret", false, false},
        {"damaged record", QByteArray("garbage"), "secret", false, false},
        {"damaged record, repair mode", QByteArray("garbage"), "secret", true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SecondGenerationFile("b.tcf", c.Record);
        TKd2AccessDBFile file;
        file.SetRepairMode(c.RepairMode);
        if (c.Opens) {
            EXPECT_NO_THROW(file.Open("b.tcf", c.Password));
        } else {
            EXPECT_THROW(file.Open("b.tcf", c.Password), EqxDBInvalidPassword);
            EXPECT_TRUE(file.RequirePassword("b.tcf"));
        }
        file.TempClose();
    }
    // The engine passwords of both generations: a 16-character password makes 20 characters in the first.
    const QString sixteen(16, 'p');
    EXPECT_EQ(TKdAccessDBFile().GetRealPassword(sixteen), TKdAccessDBFile::PasswordAffix1() + sixteen);
    EXPECT_EQ(TKdAccessDBFile().GetRealPassword(sixteen).size(), 20);
    EXPECT_EQ(TKdAccessDBFile().GetMaxPasswordLen(), 16);
    EXPECT_EQ(TKd2AccessDBFile().GetRealPassword("pw"), SHA1DigestHexShort("pw" + TKd2AccessDBFile::PasswordAffix2()).left(10));
}

}  // namespace
