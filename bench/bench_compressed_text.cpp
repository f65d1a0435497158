// Loading a compressed text file that inflates to exactly the bound: how long it takes and
// how far the resident memory rises while it does (each load in a child process of its own).
//   build/bench/bench_compressed_text
// Arguments: zlib level 1, as the program writes the file (best speed), and 0, stored
// blocks (the largest file that inflates within the bound).

#include "LoadInChild.h"
#include "store/CompressedStream.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

namespace {

// The text record's length field and text fill the bound exactly.
constexpr qint64 TextBytes = MaxDecompressedSize - 4;

const QString& FileAtLevel(int level) {
    static QTemporaryDir dir;
    static std::map<int, QString> files;
    QString& file = files[level];
    if (file.isEmpty()) {
        const QString path = dir.filePath(QStringLiteral("text%1.dat").arg(level));
        if (WriteMarkupTextFile(path, TextBytes, level))
            file = path;
    }
    return file;
}

void BM_LoadCompressedTextAtBound(benchmark::State& state) {
    const QString& file = FileAtLevel(static_cast<int>(state.range(0)));
    if (file.isEmpty()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    LoadOutcome outcome;
    for (auto _ : state) {
        outcome = LoadInChild(file);
        if (outcome.textSize != TextBytes) {
            state.SkipWithError("the load failed");
            return;
        }
        state.SetIterationTime(outcome.seconds);
    }
    constexpr double MiB = 1024.0 * 1024.0;
    state.counters["file_MiB"] = static_cast<double>(QFileInfo(file).size()) / MiB;
    state.counters["inflated_MiB"] = static_cast<double>(MaxDecompressedSize) / MiB;
    state.counters["peak_rise_MiB"] = static_cast<double>(outcome.riseKiB) / 1024.0;
    state.counters["peak_per_inflated"] =
        static_cast<double>(outcome.riseKiB) * 1024.0 / static_cast<double>(MaxDecompressedSize);
}

} // namespace

BENCHMARK(BM_LoadCompressedTextAtBound)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
