// The transaction scope's duties towards a connection whose rollback itself fails.

#include "qxException.h"
#include "qxTransaction.h"

#include <QLoggingCategory>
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

QStringList& Logged()
{
    static QStringList lines;
    return lines;
}

void Collect(QtMsgType, const QMessageLogContext& AContext, const QString& AText)
{
    if (QString::fromLatin1(AContext.category) == QLatin1String("tarvin.db"))
        Logged() << AText;
}

TEST(TransactionTest, AFailedRollbackIsLoggedAndTheCallerSeesTheFirstError)
{
    QLoggingCategory::setFilterRules(QStringLiteral("tarvin.db.warning=true"));
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    Logged().clear();
    TBrokenRollback conn;
    try {
        TqxTransaction transaction(conn);
        throw EConvertError(QStringLiteral("bad date"));
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "bad date");
    }
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(conn.Calls, QStringList({"begin", "rollback"}));
    ASSERT_EQ(Logged().size(), 1);
    EXPECT_TRUE(Logged()[0].contains("connection reset")) << Logged()[0].toStdString();
}

}  // namespace
