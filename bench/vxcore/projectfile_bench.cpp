// The project file parser on files of hostile shapes, a few megabytes each: one name line of
// 3,000,000 characters followed by 80,000 short lines on the same entry, and 80,000 lines each on an
// entry of its own. Each opens (or is refused) in time linear in its size.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/vxcore/projectfile.h"

namespace {

std::string LongNameThenShortLines(bool sameEntry) {
    std::string text = "Project.Version = 1\nTagList2.0.Name = " + std::string(3'000'000, 'N') + "\n";
    for (int i = 0; i < 80'000; ++i) {
        text += "TagList2." + std::to_string(sameEntry ? 0 : i + 1) +
                ".Channel = " + std::to_string(i % 4 + 1) + "\n";
    }
    return text;
}

void BM_ParseProjectText(benchmark::State& state) {
    const std::string text = LongNameThenShortLines(state.range(0) == 1);
    for (auto _ : state) {
        vxcore::Project project;
        const vxcore::Status status = vxcore::ParseProjectText(text, {}, "bench", project);
        if (!status) {
            state.SkipWithError(status.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(project);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseProjectText)->ArgName("same_entry")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
