// The transaction scope's duties towards a connection whose rollback itself fails.

#include "TestSupport.h"
#include "qxException.h"
#include "qxTransaction.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A connection that records the calls it gets and whose rollback fails (the server went away meanwhile).
class TBrokenRollback : public IqxTransactional {
public:
    int BeginTrans() override
    {
        Calls << QStringLiteral("begin");
        return 1;
    }
    void CommitTrans() override { Calls << QStringLiteral("commit"); }
    void RollbackTrans() override
    {
        Calls << QStringLiteral("rollback");
        throw EInOutError(QStringLiteral("connection reset"));
    }
    bool InTransaction() override { return false; }
    QStringList Calls;
};

TEST(TransactionTest, AFailedRollbackIsLoggedAndTheCallerSeesTheFirstError)
{
    TestSupport::TLogCapture log("tarvin.db");
    TBrokenRollback conn;
    try {
        TqxTransaction transaction(conn);
        throw EConvertError(QStringLiteral("bad date"));
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "bad date");
    }
    EXPECT_EQ(conn.Calls, QStringList({"begin", "rollback"}));
    ASSERT_EQ(log.Lines.size(), 1);
    EXPECT_TRUE(log.Lines[0].contains("connection reset")) << log.Lines[0].toStdString();
}

}  // namespace
