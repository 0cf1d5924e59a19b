// The repair of a real legacy Jet file whose deciphering stopped half-way, as the file repair wizard and the open
// route run it: the repairer unscrambles copies and test-opens each through the Access generations (in repair mode,
// so a damaged check record does not stop it, with the file password); the file is put back only as a copy that
// opened, and a wrong password changes nothing.

#include "KdDBFileEncryption.h"
#include "KdDBFileMgr.h"
#include "LegacyJetFileFixture.h"
#include "MdbTools.h"

#include <gtest/gtest.h>

namespace {

using namespace LegacyJetTest;

class LegacyFileRepairTest : public LegacyJetFileFixture {};

}  // namespace

TEST_F(LegacyFileRepairTest, AnInterruptedDecipheringIsRepairedAndTestOpenedWithTheFilePassword)
{
    using namespace TKdDBFileContentCipher;
    const auto kind = TFileContentEncryptionKind::fcekStrong;
    struct TCase {
        const char* Name;
        int Generation;
        int PlainChunks;  // the chunks already unscrambled; the rest still scrambled
        QString Password;
        TFileRepairResult Result;
        bool DamagedCheckRecord = false;
    };
    const std::vector<TCase> cases = {
        {"second generation, right password", 2, 2, "pw", TFileRepairResult::frrSuccess},
        {"second generation, its check record damaged too", 2, 3, "pw", TFileRepairResult::frrSuccess, true},
        {"second generation, wrong password", 2, 2, "wrong", TFileRepairResult::frrInvalidPassword},
        {"second generation, no password given", 2, 2, "", TFileRepairResult::frrInvalidPassword},
        {"first generation, right password", 1, 1, "pw", TFileRepairResult::frrSuccess},
        {"first generation, wrong password", 1, 1, "Pw", TFileRepairResult::frrInvalidPassword},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TJetFileWriter writer = LegacyFile(c.Generation, QStringLiteral("pw"));
        // Rows enough for several chunks of the file.
        for (int i = 100; i < 700; ++i)
            writer.Table("T_Note").AddRow({{"C_ID", i},
                                           {"C_Title", QStringLiteral("note %1").arg(i)},
                                           {"C_CreationTime", At(7, 9, 0)},
                                           {"C_LastModificationTime", At(7, 9, 0)}});
        if (c.DamagedCheckRecord) {
            TJetFileWriter::TTable& options = writer.Table("T_FileOptions");
            options.Rows[0][size_t(options.ColumnIndex("C_OtherOptions"))] = QByteArray("damaged");
        }
        const QByteArray plain = writer.Bytes();
        const qint64 boundary = 1040 + qint64(c.PlainChunks) * ChunkSize;
        ASSERT_GT(plain.size(), boundary + 2 * ChunkSize);
        QByteArray damaged = plain;
        Scramble(damaged.data() + boundary, damaged.size() - boundary, boundary - 1040, SeedTable[5], kind);
        const QString file = PathOf(c.Generation == 1 ? "Damaged.kdf" : "Damaged.tcf");
        TestSupport::WriteFile(file, damaged);

        QString password = c.Password;
        EXPECT_EQ(int(TKdDBFileRepair::Repair(file, password, false)), int(c.Result));
        if (c.Result == TFileRepairResult::frrSuccess) {
            EXPECT_EQ(TestSupport::ReadFile(file), plain) << "the repaired file is the file as it was written";
            EXPECT_EQ(MdbTools::Run("mdb-export", MdbTools::ExportArguments(file, "T_Note")),
                      MdbTools::Export(writer.Table("T_Note")));
            EXPECT_EQ(TestSupport::ReadFile(file + ".invalid"), damaged) << "a copy of the damaged file is kept";
        } else {
            EXPECT_EQ(TestSupport::ReadFile(file), damaged) << "nothing is changed";
        }
        QFile::remove(file);
        QFile::remove(file + ".invalid");
    }
}
