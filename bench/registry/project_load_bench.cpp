// LoadTagListInfoTable on a project whose lists the table already holds (as after reading the tag
// data file): every entry is matched by identity and keeps its tags.

#include <benchmark/benchmark.h>

#include "devodi2/devodi2.h"
#include "platform/vxcore/project.h"
#include "registry/taglistinfotable.h"

namespace {

std::wstring SourcePath(std::int64_t i) {
    return L"/plant/line" + std::to_wstring(i % 100) + L"/tags_" + std::to_wstring(i) + L".L5X";
}

void BM_LoadTagListInfoTable(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    vxcore::Project project;
    project.SetPlcType(0, vxcore::plctype_logix_ethernet);
    devodi2::TagListInfoTable table;
    for (std::int64_t i = 0; i < count; ++i) {
        auto& entry = project.Package().tagList2[static_cast<std::int32_t>(i)];
        entry.Name = L"List " + std::to_wstring(i);
        entry.CSVFilePath = SourcePath(i);
        devodi2::TagListInfo list;
        list.channel = 1;
        list.sourcePath = SourcePath(i);
        list.tags.push_back({L"Motor", 151, {}, L""});
        table.Append(std::move(list));
    }
    for (auto _ : state) {
        state.PauseTiming();
        devodi2::GetTagListInfoTable() = table;
        state.ResumeTiming();
        devodi2::LoadTagListInfoTable(&project);
        benchmark::DoNotOptimize(devodi2::GetTagListInfoTable().Count());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_LoadTagListInfoTable)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
