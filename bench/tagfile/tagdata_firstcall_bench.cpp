// Reading and writing a tag data file of 1,000,000 tags (8 lists, names and comments of 50 to 70
// characters, every tenth tag an array) as a host meets it: the first call in a fresh process, then
// warm ones, each beside what the machine itself takes for the same bytes in the same run:
//  - reading: the file mapped from the page cache with every cache line touched ("reference_ms");
//  - writing: the file's bytes written to a new file and flushed to the disk (fsync).
// The file is made by a first process, which then runs the benchmarks in a fresh one (exec), so that
// the first read meets a heap that has never held a table. Times are wall time.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/generatedtable.h"
#include "bench/support/machinefigures.h"
#include "bench/support/residentmemory.h"
#include "devodi2/devodi2.h"
#include "platform/text/text.h"

namespace {

constexpr const char* kFileVariable = "DEVODI2_BENCH_TAGDATA";

const std::string& FilePath() {
    static const std::string path = std::getenv(kFileVariable);
    return path;
}

double FileBytes() {
    return static_cast<double>(std::filesystem::file_size(FilePath()));
}

// ours and reference: the totals over the iterations.
void Report(benchmark::State& state, double ours, double reference) {
    state.counters["reference_ms"] = reference * 1e3 / static_cast<double>(state.iterations());
    state.counters["x_reference"] = reference > 0 ? ours / reference : 0;
    state.counters["file_bytes"] = FileBytes();
}

// The first TagDataFileReadW of the process; registered first, run once.
void BM_ReadFirstInProcess(benchmark::State& state) {
    double ours = 0;
    double table = 0;
    const double reference = benchsupport::MappedTouchSeconds(FilePath());
    for (auto _ : state) {
        const double before = benchsupport::TrimmedResidentBytes();
        const double start = benchsupport::WallSeconds();
        if (devodi2::TagDataFileReadW(text::PathFromBytes(FilePath()).c_str()) != 1)
            state.SkipWithError("cannot read");
        ours = benchsupport::WallSeconds() - start;
        state.SetIterationTime(ours);
        table = benchsupport::TrimmedResidentBytes() - before;
    }
    Report(state, ours, reference);
    state.counters["x_file_memory"] = table / FileBytes();
}
BENCHMARK(BM_ReadFirstInProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ReadWarm(benchmark::State& state) {
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        reference += benchsupport::MappedTouchSeconds(FilePath());
        devodi2::ClearTagListInfoTable();
        const double start = benchsupport::WallSeconds();
        if (devodi2::TagDataFileReadW(text::PathFromBytes(FilePath()).c_str()) != 1)
            state.SkipWithError("cannot read");
        const double seconds = benchsupport::WallSeconds() - start;
        ours += seconds;
        state.SetIterationTime(seconds);
    }
    Report(state, ours, reference);
}
BENCHMARK(BM_ReadWarm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// TagDataFileWriteW of the table read (a temporary file, flushed, renamed), beside the durable write
// of the same bytes.
void BM_Write(benchmark::State& state) {
    if (devodi2::GetTagListCount() == 0) devodi2::TagDataFileReadW(text::PathFromBytes(FilePath()).c_str());
    const std::vector<char> bytes = benchsupport::FileBytes(FilePath());
    const std::string out = FilePath() + ".out";
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        reference += benchsupport::DurableWriteSeconds(bytes, FilePath() + ".reference");
        const double start = benchsupport::WallSeconds();
        if (devodi2::TagDataFileWriteW(text::PathFromBytes(out).c_str()) != 1)
            state.SkipWithError("cannot write");
        const double seconds = benchsupport::WallSeconds() - start;
        ours += seconds;
        state.SetIterationTime(seconds);
    }
    ::unlink(out.c_str());
    Report(state, ours, reference);
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv(kFileVariable) == nullptr) {
        // The first process makes the file, then hands over to a fresh one.
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("devodi2-firstcall-" + std::to_string(::getpid()) + ".tagdata"))
                                     .string();
        benchsupport::WriteGeneratedTable(false, 8, 125'000, text::PathFromBytes(path));
        ::setenv(kFileVariable, path.c_str(), 1);
        ::setenv("DEVODI2_BENCH_REMOVE", "1", 1);
        ::execv("/proc/self/exe", argv);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (std::getenv("DEVODI2_BENCH_REMOVE") != nullptr) std::filesystem::remove(FilePath());
    return 0;
}
