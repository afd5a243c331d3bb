// Tables of 1,000,000 tags as a host meets them: read from a tag data file, written back, queried.
// Two tables, generated here, each in 8 lists of 125,000 tags, every tenth tag an array:
//  - "distinct": names and comments of 50 to 70 characters, none repeated;
//  - "shared": names of about 50 characters, comments of about 47 that repeat in every list (the
//    file pools them, the table may not).
// The memory figure is the resident size that reading the file adds to the process (malloc_trim'd
// before and after), "x_file" that size over the file's; times are processor time.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/support/comparison.h"
#include "bench/support/generatedtable.h"
#include "bench/support/residentmemory.h"
#include "devodi2/devodi2.h"
#include "platform/text/text.h"
#include "registry/taglistinfotable.h"

namespace {

constexpr int kLists = 8;
constexpr int kTagsPerList = 125'000;

// Fills the process-wide table with the kind of table, writes it to the file and empties the table.
void WriteGenerated(bool sharedComments, const std::wstring& path) {
    benchsupport::WriteGeneratedTable(sharedComments, kLists, kTagsPerList, path);
}

struct GeneratedFile {
    std::wstring path;
    double bytes = 0;

    explicit GeneratedFile(bool sharedComments) {
        path =
            (std::filesystem::temp_directory_path() / ("devodi2-tagtable-" + std::to_string(::getpid()) +
                                                       (sharedComments ? "-shared" : "-distinct") + ".dat"))
                .wstring();
        WriteGenerated(sharedComments, path);
        bytes = static_cast<double>(std::filesystem::file_size(path));
    }
    ~GeneratedFile() { std::filesystem::remove(path); }
};

const GeneratedFile& FileOf(bool sharedComments) {
    static const GeneratedFile distinct(false);
    static const GeneratedFile shared(true);
    return sharedComments ? shared : distinct;
}

void ReadIntoTable(benchmark::State& state, const GeneratedFile& file) {
    if (devodi2::TagDataFileReadW(file.path.c_str()) != 1) state.SkipWithError("cannot read the table");
}

void SetTableCounters(benchmark::State& state, const GeneratedFile& file, double tableBytes) {
    const double tags = static_cast<double>(kLists) * kTagsPerList;
    state.counters["file_bytes"] = file.bytes;
    state.counters["table_bytes"] = tableBytes;
    state.counters["x_file"] = tableBytes / file.bytes;
    state.counters["table_bytes_per_tag"] = tableBytes / tags;
    state.counters["per_tag"] =
        benchmark::Counter(tags, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// TagDataFileReadW of the file into an empty table; the memory it adds to the process.
void BM_TagDataFileReadW(benchmark::State& state, bool sharedComments) {
    const GeneratedFile& file = FileOf(sharedComments);
    double tableBytes = 0;
    for (auto _ : state) {
        devodi2::ClearTagListInfoTable();
        const double before = benchsupport::TrimmedResidentBytes();
        const double start = benchsupport::ProcessorSeconds();
        ReadIntoTable(state, file);
        state.SetIterationTime(benchsupport::ProcessorSeconds() - start);
        tableBytes = benchsupport::TrimmedResidentBytes() - before;
    }
    SetTableCounters(state, file, tableBytes);
}
BENCHMARK_CAPTURE(BM_TagDataFileReadW, distinct, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_TagDataFileReadW, shared, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// TagDataFileWriteW of the table read from the file (temporary file, fsync, rename).
void BM_TagDataFileWriteW(benchmark::State& state, bool sharedComments) {
    const GeneratedFile& file = FileOf(sharedComments);
    devodi2::ClearTagListInfoTable();
    const double before = benchsupport::TrimmedResidentBytes();
    ReadIntoTable(state, file);
    const double tableBytes = benchsupport::TrimmedResidentBytes() - before;
    const std::wstring out = file.path + L".out";
    for (auto _ : state) {
        const double start = benchsupport::ProcessorSeconds();
        if (devodi2::TagDataFileWriteW(out.c_str()) != 1) state.SkipWithError("cannot write the table");
        state.SetIterationTime(benchsupport::ProcessorSeconds() - start);
    }
    std::filesystem::remove(out);
    SetTableCounters(state, file, tableBytes);
}
BENCHMARK_CAPTURE(BM_TagDataFileWriteW, distinct, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_TagDataFileWriteW, shared, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// GetTagIndexInfo of every tag of a 125,000-tag list into one record, as a host fills its view.
void BM_GetTagIndexInfo(benchmark::State& state) {
    const GeneratedFile& file = FileOf(false);
    if (devodi2::GetTagListCount() != kLists) ReadIntoTable(state, file);
    STTagInfo2 info;
    std::size_t chars = 0;
    for (auto _ : state) {
        for (std::uint32_t t = 0; t < kTagsPerList; ++t) {
            devodi2::GetTagIndexInfo(3, t, &info);
            chars += info.name.size() + info.comment.size();
        }
    }
    benchmark::DoNotOptimize(chars);
    state.counters["per_call"] = benchmark::Counter(
        kTagsPerList, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GetTagIndexInfo)->Unit(benchmark::kMillisecond);

// FindTag of names spread over a 125,000-tag list (the last one too) and of one it does not hold.
void BM_FindTag(benchmark::State& state) {
    const GeneratedFile& file = FileOf(false);
    if (devodi2::GetTagListCount() != kLists) ReadIntoTable(state, file);
    std::vector<std::wstring> names;
    STTagInfo2 info;
    for (const std::uint32_t t : {1000u, 31'250u, 62'500u, 93'750u, 124'999u}) {
        devodi2::GetTagIndexInfo(3, t, &info);
        names.push_back(info.name);
    }
    names.push_back(L"Program:Cell_3_0.NoSuchTag");
    std::uint64_t sum = 0;
    for (auto _ : state) {
        for (const std::wstring& name : names) sum += devodi2::FindTag(3, name.c_str());
    }
    benchmark::DoNotOptimize(sum);
    state.counters["per_call"] =
        benchmark::Counter(static_cast<double>(names.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FindTag)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
