#pragma once
// The one way to run work in a transaction: TqxTransaction begins on construction, commits on Commit() and rolls
// back when it is left without a commit (an exception, an early return). Inside an open transaction it is a save
// point, so a failure undoes only its own work and leaves the caller's transaction open.

#include <functional>
#include <vector>

class IqxTransactional {
public:
    virtual ~IqxTransactional() = default;
    // Nested transactions: inside an open one, BeginTrans marks a save point that the matching CommitTrans releases
    // and RollbackTrans undoes; only the outermost ends the database transaction. Returns the depth, 1 outermost.
    virtual int BeginTrans() = 0;
    // A save point that every level begun inside it shares, for work that is redone piece by piece when it fails
    // (rows saved in batches): a failure in one of those levels undoes the whole batch, and the batch's
    // CommitTrans then raises instead of keeping what is left of it. Where nested levels make no save points of
    // their own, the same as BeginTrans.
    virtual int BeginBatchTrans() { return BeginTrans(); }
    virtual void CommitTrans() = 0;
    // Harmless when a lost connection already ended the transaction.
    virtual void RollbackTrans() = 0;
    virtual bool InTransaction() = 0;
};

// Lives on the stack of the code that owns the work; the connection must outlive it.
class TqxTransaction {
public:
    // The outermost TqxTransaction open on the connection on this thread (the one that began the database
    // transaction); null when there is none, as when the transaction was begun without one.
    static TqxTransaction* Outermost(IqxTransactional& AConnection);

    enum TKind { tkOwnSavePoint, tkBatch };
    // tkBatch begins with BeginBatchTrans: the levels inside share its save point.
    explicit TqxTransaction(IqxTransactional& AConnection, TKind AKind = tkOwnSavePoint);
    // Rolls back unless committed; never raises (a failed rollback is logged to "tarvin.db").
    ~TqxTransaction();
    TqxTransaction(const TqxTransaction&) = delete;
    TqxTransaction& operator=(const TqxTransaction&) = delete;

    // Commits (or releases the save point). A commit that raises leaves the transaction to the destructor's
    // rollback.
    void Commit();
    bool Committed() const { return FCommitted; }
    // A save point inside a caller's transaction: its Commit ends no database transaction.
    bool IsSavePoint() const { return FDepth > 1; }

    // Work that waits for this transaction's commit: run in order right after it (an exception of the work passes
    // to the caller of Commit), dropped with a rollback.
    void AfterCommit(std::function<void()> AWork) { FAfterCommit.push_back(std::move(AWork)); }

private:
    IqxTransactional& FConnection;
    int FDepth = 0;
    bool FCommitted = false;
    std::vector<std::function<void()>> FAfterCommit;
};
