// A project of 1,000,000 tags in 8 lists (a 272 MB tag data file) as a designer meets it:
//  - taghost started on it until its window is usable (`--quit-after-start`: open, fill the window,
//    handle the events queued meanwhile), a fresh process each time;
//  - the host session's first open in a fresh process (what taghost does on Open);
//  - the host session's save (what taghost does on Save);
// each beside the machine's own figure from the same run: the tag data file mapped from the page cache
// with every cache line touched, and the same bytes written and flushed. Times are wall time, with
// the thread's CPU time beside them (the machine may be shared).
// The project is made by a first process, which then runs the benchmarks in a fresh one (exec).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/hostsession/hostsession.h"
#include "bench/support/generatedtable.h"
#include "bench/support/machinefigures.h"
#include "bench/support/tagexportgenerator.h"
#include "platform/vxcore/plcinterface.h"

namespace {

constexpr const char* kProjectVariable = "DEVODI2_BENCH_PROJECT";

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

const std::string& ProjectFile() {
    static const std::string file = std::getenv(kProjectVariable);
    return file;
}

std::string TagDataFile() {
    return ProjectFile() + ".tagdata";
}

double TagDataBytes() {
    return static_cast<double>(std::filesystem::file_size(TagDataFile()));
}

void MakeProject(const std::string& file) {
    hostsession::HostSession session;
    session.New(file);
    for (int channel = 0; channel < vxcore::kChannelCount; ++channel)
        session.Project().SetPlcType(channel, vxcore::FindPlcTypeByKeyword("logix-ethernet")->type);
    benchsupport::FillGeneratedTable(false, 8, 125'000);
    if (!session.Save()) throw std::runtime_error("cannot save the benchmark project");
}

void Report(benchmark::State& state, double ours, double reference) {
    state.counters["reference_ms"] = reference * 1e3;
    state.counters["x_reference"] = reference > 0 ? ours / reference : 0;
    state.counters["tagdata_bytes"] = TagDataBytes();
}

// The host session's first open in this process; registered first, run once.
void BM_HostSessionOpenFirstInProcess(benchmark::State& state) {
    const double reference = benchsupport::MappedTouchSeconds(TagDataFile());
    double ours = 0;
    double cpu = 0;
    for (auto _ : state) {
        hostsession::HostSession session;
        const double cpuStart = CpuSeconds();
        const double start = benchsupport::WallSeconds();
        if (!session.Open(ProjectFile())) state.SkipWithError("open failed");
        ours = benchsupport::WallSeconds() - start;
        cpu = CpuSeconds() - cpuStart;
        state.SetIterationTime(ours);
    }
    Report(state, ours, reference);
    state.counters["cpu_ms"] = cpu * 1e3;
}
BENCHMARK(BM_HostSessionOpenFirstInProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// taghost started on the project until its window is usable, a fresh process each time.
void BM_TaghostOpen(benchmark::State& state) {
    const std::string taghost = benchsupport::ProgramBeside("taghost");
    if (!std::filesystem::exists(taghost)) {
        state.SkipWithError("taghost is not built");
        return;
    }
    benchsupport::ScratchDir runtime;
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        reference += benchsupport::MappedTouchSeconds(TagDataFile());
        const double start = benchsupport::WallSeconds();
        if (!benchsupport::RunQuietly({taghost, "--quit-after-start", ProjectFile()},
                                      {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + runtime.Path()}))
            state.SkipWithError("taghost failed");
        const double seconds = benchsupport::WallSeconds() - start;
        ours += seconds;
        state.SetIterationTime(seconds);
    }
    const auto n = static_cast<double>(state.iterations());
    Report(state, ours / n, reference / n);
}
BENCHMARK(BM_TaghostOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The host session's save of the opened project, beside the durable write of its tag data file.
void BM_HostSessionSave(benchmark::State& state) {
    hostsession::HostSession session;
    if (!session.Open(ProjectFile())) {
        state.SkipWithError("open failed");
        return;
    }
    double ours = 0;
    double reference = 0;
    double cpu = 0;
    for (auto _ : state) {
        reference += benchsupport::DurableWriteSeconds(benchsupport::FileBytes(TagDataFile()),
                                                       ProjectFile() + ".reference");
        const double cpuStart = CpuSeconds();
        const double start = benchsupport::WallSeconds();
        if (!session.Save()) state.SkipWithError("save failed");
        const double seconds = benchsupport::WallSeconds() - start;
        cpu += CpuSeconds() - cpuStart;
        ours += seconds;
        state.SetIterationTime(seconds);
    }
    const auto n = static_cast<double>(state.iterations());
    Report(state, ours / n, reference / n);
    state.counters["cpu_ms"] = cpu * 1e3 / n;
}
BENCHMARK(BM_HostSessionSave)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // DEVODI2_BENCH_PROJECT naming a project that does not exist yet: made there and kept.
    if (const char* kept = std::getenv(kProjectVariable); kept != nullptr && !std::filesystem::exists(kept))
        MakeProject(kept);
    if (std::getenv(kProjectVariable) == nullptr) {
        // The first process makes the project, then hands over to a fresh one.
        const auto dir =
            std::filesystem::temp_directory_path() / ("devodi2-bigproject-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const std::string file = (dir / "plant.vxproj").string();
        MakeProject(file);
        ::setenv(kProjectVariable, file.c_str(), 1);
        ::setenv("DEVODI2_BENCH_REMOVE", dir.string().c_str(), 1);
        ::execv("/proc/self/exe", argv);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (const char* remove = std::getenv("DEVODI2_BENCH_REMOVE")) std::filesystem::remove_all(remove);
    return 0;
}
