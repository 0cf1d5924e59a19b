#include "qxTransaction.h"

#include "DBLog.h"
#include "qxException.h"

#include <algorithm>

namespace {
// The transactions open on this thread, outermost first.
thread_local std::vector<TqxTransaction*> GOpenTransactions;

void Forget(TqxTransaction* ATransaction) { std::erase(GOpenTransactions, ATransaction); }
}  // namespace

TqxTransaction::TqxTransaction(IqxTransactional& AConnection, TKind AKind) : FConnection(AConnection)
{
    FDepth = AKind == tkBatch ? FConnection.BeginBatchTrans() : FConnection.BeginTrans();
    GOpenTransactions.push_back(this);
}

TqxTransaction::~TqxTransaction()
{
    Forget(this);
    if (FCommitted)
        return;
    try {
        FConnection.RollbackTrans();
    } catch (...) {
        // The error that brought us here is the one the caller sees; this one only goes to the log.
        qCWarning(lcDB) << "A transaction could not be rolled back:" << ExceptionMessage(std::current_exception());
    }
}

void TqxTransaction::Commit()
{
    FConnection.CommitTrans();
    FCommitted = true;
    Forget(this);
    const std::vector<std::function<void()>> works = std::move(FAfterCommit);
    FAfterCommit.clear();
    for (const std::function<void()>& work : works)
        work();
}

TqxTransaction* TqxTransaction::Outermost(IqxTransactional& AConnection)
{
    for (TqxTransaction* transaction : GOpenTransactions)
        if (&transaction->FConnection == &AConnection)
            return transaction->FDepth == 1 ? transaction : nullptr;
    return nullptr;
}
