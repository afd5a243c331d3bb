// Refreshing a list as a designer meets it: the first UpdateTags of a 100,000-tag L5X in a fresh
// process (every refresh in a host that has run for hours is a first one for the heap it meets), then
// five more, beside pugixml's bare parse of the same bytes in the same process. The file is made by a
// first process, which then runs the benchmark in a fresh one (exec). Counters are wall time and the
// thread's CPU time (the machine may be shared: CPU time tells the work apart from the waiting), and
// the thread's page faults (fresh memory touched).
// DEVODI2_BENCH_L5X=/some/new/file.L5X makes the file there once and keeps it, for profiling.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <string>

#include "bench/support/tagexportgenerator.h"
#include "devodi2/devodi2.h"
#include "platform/text/text.h"
#include "registry/labelcontainer.h"
#include "registry/taglistinfotable.h"

namespace {

constexpr const char* kFileVariable = "DEVODI2_BENCH_L5X";
constexpr std::size_t kTags = 100'000;
constexpr int kRefreshes = 6;

struct Clock {
    double wall = 0;
    double cpu = 0;
    double faults = 0;  // page faults of the thread (fresh memory touched)
};

Clock Now() {
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
            static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) / 1e9,
            static_cast<double>(usage.ru_minflt + usage.ru_majflt)};
}

Clock Since(const Clock& start) {
    const Clock now = Now();
    return {now.wall - start.wall, now.cpu - start.cpu, now.faults - start.faults};
}

const std::string& FilePath() {
    static const std::string path = std::getenv(kFileVariable);
    return path;
}

std::string FileBytes() {
    std::ifstream in(FilePath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// pugixml's parse of the bytes (read beforehand), the fastest of three.
Clock BareParse(const std::string& bytes) {
    Clock best{1e9, 1e9, 1e9};
    for (int run = 0; run < 3; ++run) {
        const Clock start = Now();
        {
            pugi::xml_document document;
            const auto parsed = document.load_buffer(bytes.data(), bytes.size());
            benchmark::DoNotOptimize(parsed.status);
        }
        const Clock took = Since(start);
        best = {std::min(best.wall, took.wall), std::min(best.cpu, took.cpu),
                std::min(best.faults, took.faults)};
    }
    return best;
}

void BM_UpdateTagsFirstInProcess(benchmark::State& state) {
    Clock refreshes[kRefreshes];
    for (auto _ : state) {
        devodi2::TagListInfoTable& table = devodi2::GetTagListInfoTable();
        table.Clear();
        table.AddTagList(1, L"", text::FromUtf8(FilePath()));
        for (Clock& took : refreshes) {
            const Clock start = Now();
            if (devodi2::UpdateTags(0) != 1) state.SkipWithError(devodi2::LabelService().LastError().c_str());
            took = Since(start);
        }
        state.SetIterationTime(refreshes[0].wall);
    }
    const Clock parse = BareParse(FileBytes());
    const Clock& first = refreshes[0];
    const Clock& sixth = refreshes[kRefreshes - 1];
    state.counters["labels"] = static_cast<double>(devodi2::GetTagCount(0));
    state.counters["first_ms"] = first.wall * 1e3;
    state.counters["first_cpu_ms"] = first.cpu * 1e3;
    state.counters["sixth_ms"] = sixth.wall * 1e3;
    state.counters["sixth_cpu_ms"] = sixth.cpu * 1e3;
    state.counters["first_faults"] = first.faults;
    state.counters["sixth_faults"] = sixth.faults;
    state.counters["parse_ms"] = parse.wall * 1e3;
    state.counters["parse_cpu_ms"] = parse.cpu * 1e3;
    // The goals: the first refresh against the sixth, and against the bare parse; CPU time.
    state.counters["x_sixth"] = first.cpu / sixth.cpu;
    state.counters["x_parse"] = first.cpu / parse.cpu;
}
BENCHMARK(BM_UpdateTagsFirstInProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // DEVODI2_BENCH_L5X naming a file that does not exist yet: made there and kept (for profiling).
    if (const char* kept = std::getenv(kFileVariable); kept != nullptr && !std::filesystem::exists(kept))
        benchsupport::WriteTextFile(kept, benchsupport::GenerateTagExports(kTags).l5x);
    if (std::getenv(kFileVariable) == nullptr) {
        // The first process makes the file, then hands over to a fresh one.
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("devodi2-firstrefresh-" + std::to_string(::getpid()) + ".L5X"))
                                     .string();
        benchsupport::WriteTextFile(path, benchsupport::GenerateTagExports(kTags).l5x);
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
