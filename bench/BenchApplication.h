#pragma once
// The main of a benchmark program: temporary per-user folders, Qt's application object on the offscreen platform
// unless told otherwise, the libraries' start-up registration before the benchmarks and their finalization after.

#include "BenchHome.h"
#include "DataFileRegistration.h"
#include "FoundationRegistration.h"
#include "PersistenceRegistration.h"
#include "RecordsRegistration.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

// The libraries up to the data file, in start-up order, and their end in the reverse order.
inline void RegisterBenchDataFileLibraries()
{
    RegisterFoundation();
    RegisterPersistence();
    RegisterRecords();
    RegisterDataFile();
}

inline void FinalizeBenchDataFileLibraries()
{
    FinalizeDataFile();
    FinalizeRecords();
    FinalizePersistence();
}

inline int RunBenchmarksInApplication(int argc, char** argv, const std::function<void()>& ARegister = {},
                                      const std::function<void()>& AFinalize = {})
{
    UseTemporaryUserFolders();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (ARegister)
        ARegister();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (AFinalize)
        AFinalize();
    return 0;
}
