// A second process for the persistence tests.
//   stall-new <path>   makes a new data file of the test generation at <path>, prints "tables" once its tables
//                      exist and then waits to be killed, never finishing the file
#include "DataFileFixture.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

namespace {

class TStallingDBFile : public TTestDBFile {
protected:
    void CreateTables(TqxConnectionBase& AConn) override
    {
        TTestDBFile::CreateTables(AConn);
        std::printf("tables\n");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(60);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || args[1] != QLatin1String("stall-new")) {
        std::printf("usage: stall-new <path>\n");
        return 1;
    }
    RegisterPersistence();
    TKdDBFileBase::RegisterSoleClass<TStallingDBFile>();
    TKdDBFileBase::Sole().New(args[2], QString());
    return 2;
}
