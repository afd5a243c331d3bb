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
#include "bench/support/generatedlist.h"
#include "bench/support/residentmemory.h"
#include "devodi2/devodi2.h"
#include "platform/text/text.h"
#include "registry/taglistinfotable.h"

namespace {

constexpr int kLists = 8;
constexpr int kTagsPerList = 125'000;

// Text that reads like a tag's, padded to the length.
std::wstring Padded(std::wstring text, std::size_t length) {
    static const wchar_t filler[] = L"_Feedback_Value_Motor_Valve_Setpoint_Alarm_Limit";
    for (std::size_t i = 0; text.size() < length; ++i)
        text += filler[i % (sizeof(filler) / sizeof(wchar_t) - 1)];
    return text;
}

std::vector<std::int32_t> DimensionsOf(int t) {
    if (t % 10 != 0) return {};
    switch (t / 10 % 3) {
        case 0:
            return {8};
        case 1:
            return {4, 6};
        default:
            return {2, 3, 4};
    }
}

// Fills the process-wide table with the kind of table, writes it to the file and empties the table.
void WriteGenerated(bool sharedComments, const std::wstring& path) {
    devodi2::TagListInfoTable& table = devodi2::GetTagListInfoTable();
    table.Clear();
    const std::int32_t types[] = {34, 150, 151, 152, 512, 1234};
    for (int l = 0; l < kLists; ++l) {
        devodi2::TagListInfo list = benchsupport::GeneratedList(l);
        for (int t = 0; t < kTagsPerList; ++t) {
            devodi2::TagInfo tag;
            tag.dataType = types[t % 6];
            tag.dimensions = DimensionsOf(t);
            const std::wstring scope =
                L"Program:Cell_" + std::to_wstring(l) + L"_" + std::to_wstring(t / 1000);
            if (sharedComments) {
                tag.name = Padded(scope + L".Motor_" + std::to_wstring(t), 50);
                tag.comment = Padded(L"Motor " + std::to_wstring(t) + L" drive", 47);
            } else {
                tag.name = Padded(scope + L".Drive_" + std::to_wstring(t), 50 + (t * 7 + l) % 21);
                tag.comment = Padded(L"Line " + std::to_wstring(l) + L" motor " + std::to_wstring(t) + L" ",
                                     50 + (t * 11 + l) % 21);
            }
            list.tags.push_back(std::move(tag));
        }
        table.Append(std::move(list));
    }
    if (devodi2::TagDataFileWriteW(path.c_str()) != 1) std::fprintf(stderr, "cannot write the table\n");
    devodi2::ClearTagListInfoTable();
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
