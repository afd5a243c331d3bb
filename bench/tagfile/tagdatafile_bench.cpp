// Writing and reading a tag data file of a large table: 8 lists of 25,000 tags (200,000 tags) whose
// names are distinct, with arrays and comments of which some repeat.
//
// Each benchmark runs the library and a plain reference side by side (benchsupport::Comparison): a
// straightforward encoder with a hash-map string pool and a straightforward decoder into the same
// table, so that "x_reference" tells how far the library is from what the format itself costs.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "bench/support/comparison.h"
#include "bench/support/generatedlist.h"
#include "platform/fileapi/filereplace.h"
#include "platform/text/text.h"
#include "tagfile/tagdatafile.h"
#include "tagfile/tagdatareader.h"

namespace {

constexpr int kLists = 8;
constexpr int kTagsPerList = 25000;
// There are 200,000 tags in all, and SetTagRate reports its rates against this count.
constexpr int kTags = kLists * kTagsPerList;

// Builds the shared table. For example, tag 10 of list 2 is "Program:Unit2_0.Motor_10" with
// dimensions {10,4} and the comment "Drive group 10".
devodi2::TagListInfoTable BigTable() {
    devodi2::TagListInfoTable table;
    // These codes are taken in turn by t % 6.
    const std::int32_t types[] = {34, 150, 151, 152, 512, 1234};
    for (int l = 0; l < kLists; ++l) {
        devodi2::TagListInfo list = benchsupport::GeneratedList(l);
        for (int t = 0; t < kTagsPerList; ++t) {
            devodi2::TagInfo tag;
            // t / 500 puts 500 tags under each unit, and l and t in every name keep all 200,000
            // names distinct.
            tag.name = L"Program:Unit" + std::to_wstring(l) + L"_" + std::to_wstring(t / 500) + L".Motor_" +
                       std::to_wstring(t);
            tag.dataType = types[t % 6];
            // Every fifth tag becomes a two-dimensional array, with a second extent from 1 to 7.
            if (t % 5 == 0) tag.dimensions = {10, t % 7 + 1};
            // "Drive group" comments have only 100 values, so they repeat within and across lists
            // and the string pool keeps one copy each. The second kind names t and l, so each of
            // those is unique.
            if (t % 3 == 1) tag.comment = L"Drive group " + std::to_wstring(t % 100);
            if (t % 3 == 2)
                tag.comment =
                    L"Motor " + std::to_wstring(t) + L" \uC6B4\uC804 \u2192 line " + std::to_wstring(l);
            list.tags.push_back(std::move(tag));
        }
        table.Append(std::move(list));
    }
    return table;
}

const devodi2::TagListInfoTable& Table() {
    // A function-local static, so it is built on the first call only.
    static const devodi2::TagListInfoTable table = BigTable();
    return table;
}

std::wstring TempFile(const char* what) {
    // The process id keeps concurrent runs apart, and `what` keeps apart the files of each
    // benchmark.
    return (std::filesystem::temp_directory_path() /
            ("devodi2-bench-" + std::to_string(::getpid()) + "-" + what + ".dat"))
        .wstring();
}

// --- the reference: the format written and read the plain way ------------------------------------

class PlainEncoder {
public:
    // Builds list and tag records in one pass, then the header, then the pool. Intern fills the
    // pool as it is called, so the call order (list name, source path, segment, then each tag's
    // name and comment) fixes the byte order that BM_EncodeImage requires to match the library.
    std::vector<std::uint8_t> Encode(const devodi2::TagListInfoTable& table) {
        std::vector<std::uint8_t> lists;
        std::vector<std::uint8_t> tags;
        for (const auto& list : table.Lists()) {
            // Each list record is 28 bytes: name, a zero byte, channel, two zero bytes, source
            // path, segment, time high, time low and tag count.
            Put(lists, Intern(list.name), 4);
            Put(lists, 0, 1);
            Put(lists, static_cast<std::uint32_t>(list.channel), 1);
            Put(lists, 0, 2);
            Put(lists, Intern(list.sourcePath), 4);
            Put(lists, Intern(list.segment), 4);
            Put(lists, static_cast<std::uint32_t>(list.sourceTime >> 32), 4);
            Put(lists, static_cast<std::uint32_t>(list.sourceTime), 4);
            for (const auto& tag : list.tags) {
                // Each tag record is 24 bytes: name, type, two zero bytes, three dimensions and
                // comment.
                Put(tags, Intern(tag.name), 4);
                Put(tags, static_cast<std::uint32_t>(tag.dataType), 2);
                Put(tags, 0, 2);
                // There are always three dimension slots, and unused ones are 0.
                for (std::size_t d = 0; d < 3; ++d)
                    Put(tags, d < tag.dimensions.size() ? static_cast<std::uint32_t>(tag.dimensions[d]) : 0,
                        4);
                Put(tags, Intern(tag.comment), 4);
            }
            // The tag count goes last in the list record, at offset 24, once the tags are known.
            Put(lists, static_cast<std::uint32_t>(list.tags.size()), 4);
        }
        std::vector<std::uint8_t> image;
        const auto listsAt = static_cast<std::uint32_t>(20);
        // The header is 20 bytes, the tag records follow the list records, and the offset is 0
        // when there are no tags.
        const auto tagsAt = static_cast<std::uint32_t>(tags.empty() ? 0 : 20 + lists.size());
        const auto stringsAt = static_cast<std::uint32_t>(20 + lists.size() + tags.size());
        Put(image, 0x4D54, 2);
        Put(image, 3, 2);
        Put(image, static_cast<std::uint32_t>(table.Count()), 4);
        Put(image, listsAt, 4);
        Put(image, tagsAt, 4);
        Put(image, stringsAt, 4);
        image.insert(image.end(), lists.begin(), lists.end());
        image.insert(image.end(), tags.begin(), tags.end());
        // Entries come in first-interned order, each as a 16-bit unit count followed by UTF-16
        // units. The four zero bytes after them read as a zero length that ends the pool.
        for (const auto& entry : entries_) {
            Put(image, static_cast<std::uint32_t>(entry.size()), 2);
            for (const char16_t unit : entry) Put(image, unit, 2);
        }
        Put(image, 0, 4);
        return image;
    }

private:
    // Writes little-endian, low byte first, and drops the bits above width bytes. For example,
    // 0x1234 with width 2 gives 0x34 then 0x12.
    static void Put(std::vector<std::uint8_t>& out, std::uint32_t value, unsigned width) {
        for (unsigned i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }

    std::uint32_t Intern(const std::wstring& text) {
        // Empty text never enters the pool. Its index lies past every entry, so the decoder reads
        // it back as empty.
        if (text.empty()) return 0xFFFFFFFF;
        std::u16string units = text::ToUtf16(text);
        // Inserts only unseen text, and the index is the entry's position, so repeated comments
        // share one entry.
        const auto [it, added] = index_.try_emplace(units, static_cast<std::uint32_t>(entries_.size()));
        if (added) entries_.push_back(std::move(units));
        return it->second;
    }

    std::unordered_map<std::u16string, std::uint32_t> index_;
    std::vector<std::u16string> entries_;
};

// Decodes the whole pool first, because the records refer to strings by index. It then walks the
// lists at a 28-byte stride and the tags at a 24-byte stride.
void PlainDecode(const std::vector<std::uint8_t>& image, devodi2::TagListInfoTable& table) {
    table.Clear();
    const auto get = [&image](std::size_t at, unsigned width) {
        std::uint32_t value = 0;
        for (unsigned i = 0; i < width; ++i)
            value |= at + i < image.size() ? std::uint32_t{image[at + i]} << (8 * i) : 0;
        return value;
    };
    const std::uint32_t listCount = get(4, 4);
    std::size_t lists = get(8, 4);
    std::size_t tags = get(12, 4);
    std::size_t at = get(16, 4);
    std::vector<std::wstring> strings;
    std::u16string units;
    for (std::uint32_t length = get(at, 2); length != 0; length = get(at, 2)) {
        at += 2;
        units.resize(length);
        for (char16_t& unit : units) {
            unit = static_cast<char16_t>(get(at, 2));
            at += 2;
        }
        strings.push_back(text::FromUtf16(units));
    }
    static const std::wstring empty;
    const auto text = [&](std::uint32_t index) -> const std::wstring& {
        // Any index past the pool, including the one used for empty text, yields an empty string.
        return index < strings.size() ? strings[index] : empty;
    };
    for (std::uint32_t i = 0; i < listCount; ++i, lists += 28) {
        devodi2::TagListInfo list;
        list.name = text(get(lists, 4));
        // Offset 5 skips the zero byte at offset 4.
        list.channel = static_cast<std::int32_t>(get(lists + 5, 1));
        list.sourcePath = text(get(lists + 8, 4));
        list.segment = text(get(lists + 12, 4));
        list.sourceTime = (std::uint64_t{get(lists + 16, 4)} << 32) | get(lists + 20, 4);
        const auto count = static_cast<std::int32_t>(get(lists + 24, 4));
        for (std::int32_t t = 0; t < count; ++t) {
            devodi2::TagInfo tag;
            tag.name = text(get(tags, 4));
            tag.dataType = static_cast<std::int32_t>(get(tags + 4, 2));
            for (std::size_t d = 0; d < 3; ++d) {
                const auto value = static_cast<std::int32_t>(get(tags + 8 + 4 * d, 4));
                // The first non-positive slot ends the dimensions, so {10,4,0} comes back as
                // {10,4}.
                if (value <= 0) break;
                tag.dimensions.push_back(value);
            }
            tag.comment = text(get(tags + 20, 4));
            // The tag offset is not reset for each list, because each list's tags follow those of
            // the list before it.
            tags += 24;
            list.tags.push_back(tag);
        }
        table.Append(std::move(list));
    }
}

// Returns an empty vector when the file cannot be opened, and otherwise shrinks to the bytes
// actually read.
std::vector<std::uint8_t> PlainReadFile(const std::wstring& path) {
    std::FILE* file = std::fopen(text::ToUtf8(path).c_str(), "rb");
    std::vector<std::uint8_t> bytes;
    if (file == nullptr) return bytes;
    std::fseek(file, 0, SEEK_END);
    bytes.resize(static_cast<std::size_t>(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    return bytes;
}

// --- the benchmarks ------------------------------------------------------------------------------

void SetTagRate(benchmark::State& state) {
    // The count is multiplied by the iterations and divided by the time, so the counter reads as
    // tags per second.
    state.counters["tags/s"] = benchmark::Counter(kTags, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_EncodeImage(benchmark::State& state) {
    Table();  // built once, outside the timing
    std::size_t size = 0;
    // A fresh encoder on each run makes every run build its pool from scratch.
    const auto reference = [&] { benchmark::DoNotOptimize(PlainEncoder().Encode(Table()).size()); };
    const auto ours = [&] { size = devodi2::EncodeTagDataImage(Table()).size(); };
    benchsupport::Compare(state, reference, ours);
    // This runs outside the timing, and the reference counts only if its bytes match the library's
    // exactly.
    if (PlainEncoder().Encode(Table()) != devodi2::EncodeTagDataImage(Table()))
        state.SkipWithError("the reference writes other bytes");
    state.counters["bytes"] = static_cast<double>(size);
    SetTagRate(state);
}
BENCHMARK(BM_EncodeImage)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_DecodeImage(benchmark::State& state) {
    const auto image = devodi2::EncodeTagDataImage(Table());
    devodi2::TagListInfoTable ours;
    devodi2::TagListInfoTable reference;
    const auto decodeReference = [&] { PlainDecode(image, reference); };
    // Whether it worked is seen in the table compared below.
    const auto decodeOurs = [&] { (void)devodi2::ReadTagDataImage(image, ours); };
    benchsupport::Compare(state, decodeReference, decodeOurs);
    // Both decoded tables must equal the source table, which checks the library and the reference
    // alike.
    if (!(ours == Table()) || !(reference == Table())) state.SkipWithError("the table did not come back");
    SetTagRate(state);
}
BENCHMARK(BM_DecodeImage)->Unit(benchmark::kMillisecond)->UseManualTime();

// The whole write: encode, temporary file, fsync, rename; the reference saves through the same
// file replacement.
void BM_WriteFile(benchmark::State& state) {
    Table();
    const std::wstring path = TempFile("ours");
    const std::wstring referencePath = TempFile("reference");
    const auto reference = [&] {
        // Both sides save through ReplaceFile, so they differ only in encoding.
        if (!fileapi::ReplaceFile(referencePath, PlainEncoder().Encode(Table())))
            state.SkipWithError("reference write failed");
    };
    const auto ours = [&] {
        if (devodi2::WriteTagDataFile(path, Table()).status != devodi2::write_ok)
            state.SkipWithError("write failed");
    };
    benchsupport::Compare(state, reference, ours);
    std::filesystem::remove(path);
    std::filesystem::remove(referencePath);
    SetTagRate(state);
}
BENCHMARK(BM_WriteFile)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ReadFile(benchmark::State& state) {
    const std::wstring path = TempFile("read");
    // The library writes the file once, and both readers then read those same bytes.
    if (devodi2::WriteTagDataFile(path, Table()).status != devodi2::write_ok) {
        state.SkipWithError("the tag data file could not be written");
        return;
    }
    devodi2::TagListInfoTable ours;
    devodi2::TagListInfoTable reference;
    const auto readReference = [&] { PlainDecode(PlainReadFile(path), reference); };
    const auto readOurs = [&] {
        if (devodi2::ReadTagDataFile(path, ours).status != devodi2::read_ok)
            state.SkipWithError("read failed");
    };
    benchsupport::Compare(state, readReference, readOurs);
    std::filesystem::remove(path);
    SetTagRate(state);
}
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
