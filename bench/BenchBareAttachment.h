#pragma once
// The bare fbclient side of the database benchmarks: an attachment of its own as SYSDBA in UTF8, one read-committed
// write transaction at a time, statements prepared on it, and every call's status checked (an error raises with
// the engine's words). The benchmark's own class derives from it, frees its statements in its destructor, and the
// attachment is detached after them.

#include <ibase.h>

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <string>

class TBenchBareAttachment {
public:
    explicit TBenchBareAttachment(const QString& APath)
    {
        const QByteArray path = APath.toUtf8();
        const char dpb[] = {isc_dpb_version1,
                            isc_dpb_user_name,
                            6,
                            'S',
                            'Y',
                            'S',
                            'D',
                            'B',
                            'A',
                            isc_dpb_lc_ctype,
                            4,
                            'U',
                            'T',
                            'F',
                            '8'};
        Check(isc_attach_database(FStatus, 0, path.constData(), &FDb, short(sizeof(dpb)), dpb));
    }
    ~TBenchBareAttachment()
    {
        if (FTr)
            isc_rollback_transaction(FStatus, &FTr);
        isc_detach_database(FStatus, &FDb);
    }
    TBenchBareAttachment(const TBenchBareAttachment&) = delete;
    TBenchBareAttachment& operator=(const TBenchBareAttachment&) = delete;

    void Begin()
    {
        static char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                             isc_tpb_nowait};
        Check(isc_start_transaction(FStatus, &FTr, 1, &FDb, short(sizeof(tpb)), tpb));
    }
    void Commit() { Check(isc_commit_transaction(FStatus, &FTr)); }

protected:
    // A statement allocated and prepared in the open transaction; the caller drops it.
    isc_stmt_handle Prepare(const char* ASql)
    {
        isc_stmt_handle statement = 0;
        Check(isc_dsql_allocate_statement(FStatus, &FDb, &statement));
        Check(isc_dsql_prepare(FStatus, &FTr, &statement, 0, ASql, SQL_DIALECT_V6, nullptr));
        return statement;
    }
    void Check(ISC_STATUS)
    {
        if (FStatus[0] == 1 && FStatus[1]) {
            std::string text;
            char message[512];
            for (const ISC_STATUS* vector = FStatus; fb_interpret(message, sizeof(message), &vector) > 0;)
                text += std::string(text.empty() ? "" : "; ") + message;
            throw std::runtime_error(text);
        }
    }

    ISC_STATUS_ARRAY FStatus{};
    isc_db_handle FDb = 0;
    isc_tr_handle FTr = 0;
};
