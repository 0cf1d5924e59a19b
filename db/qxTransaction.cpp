#include "qxTransaction.h"

#include "DBLog.h"
#include "qxException.h"

TqxTransaction::TqxTransaction(IqxTransactional& AConnection) : FConnection(AConnection)
{
    FConnection.BeginTrans();
}

TqxTransaction::~TqxTransaction()
{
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
}
