// Reading the biggest real exports of the corpus (DEVODI2_REALWORLD_DIR, else ../shared/realworld
// beside the source tree); each benchmark skips when its file is absent.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/labelservice/tagexport.h"

namespace {

// A set DEVODI2_REALWORLD_DIR wins; otherwise the build-time macro names the directory.
std::filesystem::path Corpus() {
    const char* dir = std::getenv("DEVODI2_REALWORLD_DIR");
    return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::path(DEVODI2_DEFAULT_REALWORLD_DIR);
}

// The file is read once before the loop, so only ReadTagExport is timed; an unopenable file skips
// the benchmark.
void ReadExport(benchmark::State& state, const char* relative, labelservice::ExportFormat format) {
    std::ifstream in(Corpus() / relative, std::ios::binary);
    if (!in) {
        state.SkipWithError("the real-world corpus is absent");
        return;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    std::size_t labels = 0;
    for (auto _ : state) {
        const auto result = labelservice::ReadTagExport(data, format);
        // A failing read ends the benchmark at its first iteration with the reader's error.
        if (!result.ok) {
            state.SkipWithError(result.error.c_str());
            return;
        }
        labels = result.labels.size();
        // Keeps the read's result observable so the loop body is not optimised away.
        benchmark::DoNotOptimize(result.labels.texts.data());
    }
    // Iterations times file size gives throughput; for example, 10 iterations of a 2 MB file count
    // 20 MB.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
    state.counters["labels"] = static_cast<double>(labels);
}

using labelservice::ExportFormat;
// Paths are relative to the corpus; each entry skips on its own if its file is absent.
BENCHMARK_CAPTURE(ReadExport, L5X_LotOfTags, "l5x/tnunnink__L5Sharp__LotOfTags.L5X", ExportFormat::l5x)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadExport, L5X_Milling, "l5x/reh3376__acd-l5x-tool-lib__Milling_DeviceLogic_Program.L5X",
                  ExportFormat::l5x)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadExport, L5K_FRT_LH_MAIN, "l5k/DualsoftDev__dsev2__FRT_LH_MAIN.L5K", ExportFormat::l5k)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadExport, L5K_Controller_1_BBR, "l5k/DualsoftDev__dsev2__Controller_1_BBR.L5K",
                  ExportFormat::l5k)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadExport, CSV_HOOD_MAIN, "csv/DualsoftDev__dsev2__HOOD_MAIN_Tags.csv", ExportFormat::csv)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadExport, CSV_Mashing_cp1252, "csv/reh3376__acd-l5x-tool-lib__PLC100_Mashing_Tags.CSV",
                  ExportFormat::csv)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
