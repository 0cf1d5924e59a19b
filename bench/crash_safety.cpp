// The long crash run: for each operation (backup, restore, encipher at close, the upgrade of an older file, CSV
// import, synchronisation) 100 times a helper is killed with SIGKILL at a random instant while it works; after each
// kill every file must open, as before a run or as after it, and the original of a copy as it was. A failed trial
// stops its operation's run with its reason and keeps the files. The time per trial is reported, not judged.
#include "BenchApplication.h"
#include "CrashTrial.h"

#include <QRandomGenerator>
#include <string>

namespace {

void BM_KilledAtRandom(benchmark::State& AState)
{
    const CrashTrial::TCrashTrials::TOperation& operation =
        CrashTrial::TCrashTrials::Operations()[size_t(AState.range(0))];
    AState.SetLabel(operation.Name);
    CrashTrial::TCrashTrials trials;
    QRandomGenerator random(1000 + quint32(AState.range(0)));
    int trial = 0;
    for (auto _ : AState) {
        const int workMs = int(random.bounded(20, 3000));
        ++trial;
        if (const QString failure = (trials.*operation.Trial)(workMs); !failure.isEmpty()) {
            trials.KeepFiles();
            static std::string reason;
            reason = QStringLiteral("%1 trial %2 (%3 ms), files in %4: %5")
                         .arg(QLatin1String(operation.Name))
                         .arg(trial)
                         .arg(workMs)
                         .arg(trials.Folder(), failure.right(600))
                         .toStdString();
            AState.SkipWithError(reason.c_str());
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_KilledAtRandom)
    ->DenseRange(0, int(CrashTrial::TCrashTrials::Operations().size()) - 1)
    ->Iterations(100)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(
        argc, argv, [] { RegisterFoundation(); }, [] {});
}
