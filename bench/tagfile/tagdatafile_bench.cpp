// Writing and reading a tag data file of a large table: 4 lists of 12,500 tags (50,000 tags) with
// program-scoped names, arrays and comments of which many repeat.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tagfile/tagdatafile.h"
#include "tagfile/tagdatareader.h"

namespace {

constexpr int kLists = 4;
constexpr int kTagsPerList = 12500;

devodi2::TagListInfoTable BigTable() {
    devodi2::TagListInfoTable table;
    const std::int32_t types[] = {34, 150, 151, 152, 512, 1234};
    for (int l = 0; l < kLists; ++l) {
        devodi2::TagListInfo list;
        list.name = L"Line " + std::to_wstring(l);
        list.sourcePath = L"/projects/plant/plc" + std::to_wstring(l) + L".L5X";
        list.segment = L"2-" + std::to_wstring(l + 1);
        list.channel = l % 4 + 1;
        list.sourceTime = 0x01D2345678ABCDEFull + static_cast<std::uint64_t>(l);
        for (int t = 0; t < kTagsPerList; ++t) {
            devodi2::TagInfo tag;
            tag.name = L"Program:Unit" + std::to_wstring(t / 500) + L".Motor_" + std::to_wstring(t);
            tag.dataType = types[t % 6];
            if (t % 5 == 0) tag.dimensions = {10, t % 7 + 1};
            tag.comment = t % 3 == 0 ? std::wstring() : L"Drive group " + std::to_wstring(t % 100);
            list.tags.push_back(std::move(tag));
        }
        table.Append(std::move(list));
    }
    return table;
}

const devodi2::TagListInfoTable& Table() {
    static const devodi2::TagListInfoTable table = BigTable();
    return table;
}

std::wstring TempFile() {
    return (std::filesystem::temp_directory_path() / ("devodi2-bench-" + std::to_string(::getpid()) + ".dat"))
        .wstring();
}

void BM_EncodeImage(benchmark::State& state) {
    Table();  // built once, outside the timing
    std::size_t size = 0;
    for (auto _ : state) {
        const auto image = devodi2::EncodeTagDataImage(Table());
        size = image.size();
        benchmark::DoNotOptimize(image.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
    state.counters["tags/s"] =
        benchmark::Counter(kLists * kTagsPerList, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EncodeImage)->Unit(benchmark::kMillisecond);

void BM_DecodeImage(benchmark::State& state) {
    const auto image = devodi2::EncodeTagDataImage(Table());
    devodi2::TagListInfoTable table;
    for (auto _ : state) {
        devodi2::ReadTagDataImage(image, table);
        benchmark::DoNotOptimize(table.Count());
    }
    state.counters["tags/s"] =
        benchmark::Counter(kLists * kTagsPerList, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DecodeImage)->Unit(benchmark::kMillisecond);

// The whole write: encode, temporary file, fsync, rename.
void BM_WriteFile(benchmark::State& state) {
    Table();
    const std::wstring path = TempFile();
    for (auto _ : state) {
        if (devodi2::WriteTagDataFile(path, Table()).status != devodi2::write_ok)
            state.SkipWithError("write failed");
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteFile)->Unit(benchmark::kMillisecond);

void BM_ReadFile(benchmark::State& state) {
    const std::wstring path = TempFile();
    devodi2::WriteTagDataFile(path, Table());
    devodi2::TagListInfoTable table;
    for (auto _ : state) {
        if (devodi2::ReadTagDataFile(path, table).status != devodi2::read_ok)
            state.SkipWithError("read failed");
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
