// Importing a generated 100,000-tag export (bench/support): UpdateTags of a one-list table in
// process, against pugixml's bare parse of the same L5X bytes; two floors of any import against the
// same parse (visiting the parsed document's tags, making and dropping the delivered tags); and
// `tagctl import --json` of the same file, against the in-process import. The counter "x_reference"
// is our time over the reference's, "per_label" the time per delivered label, "list_bytes_per_label"
// the resident memory the loaded list keeps per label (bench/support/residentmemory.h). The parse slows down
// by up to several times when an import has left the heap fragmented (fresh pages to fault in), so
// read x_reference beside reference_ms: a ratio is only as good as its reference.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>

#include "bench/support/comparison.h"
#include "bench/support/residentmemory.h"
#include "bench/support/tagexportgenerator.h"
#include "devodi2/devodi2.h"
#include "platform/text/text.h"
#include "registry/labelcontainer.h"
#include "registry/taglistinfotable.h"

namespace {

constexpr std::size_t kTags = 100'000;

struct Sources {
    benchsupport::ScratchDir dir;
    benchsupport::GeneratedExport exports = benchsupport::GenerateTagExports(kTags);
    std::string l5x = dir.File("plant.L5X");
    std::string l5k = dir.File("plant.L5K");
    std::string csv = dir.File("plant.csv");

    Sources() {
        benchsupport::WriteTextFile(l5x, exports.l5x);
        benchsupport::WriteTextFile(l5k, exports.l5k);
        benchsupport::WriteTextFile(csv, exports.csv);
    }
};

const Sources& Files() {
    static const Sources sources;
    return sources;
}

const std::string& PathOf(const char* format) {
    const std::string name = format;
    return name == "L5X" ? Files().l5x : name == "L5K" ? Files().l5k : Files().csv;
}

// The process-wide table holds one list: the file on channel 1.
void OneList(const std::string& path) {
    devodi2::TagListInfoTable& table = devodi2::GetTagListInfoTable();
    table.Clear();
    table.AddTagList(1, L"", text::FromUtf8(path));
}

void Parse(pugi::xml_document& document, const std::string& bytes) {
    const auto parsed = document.load_buffer(bytes.data(), bytes.size());
    if (!parsed) throw std::runtime_error(parsed.description());
}

void PugixmlParse(const std::string& bytes) {
    pugi::xml_document document;
    Parse(document, bytes);
    benchmark::DoNotOptimize(document.first_child());
}

// Touches what a reader of the document must look at once: each Tag element's attributes and child
// elements, controller and program scope. Returns a sum so that nothing is optimised away.
std::size_t VisitTags(const pugi::xml_document& document) {
    std::size_t sum = 0;
    const auto visit = [&sum](pugi::xml_node tags) {
        for (auto tag = tags.first_child(); tag; tag = tag.next_sibling()) {
            for (auto a = tag.first_attribute(); a; a = a.next_attribute())
                sum += static_cast<unsigned char>(a.name()[0]) + static_cast<unsigned char>(a.value()[0]);
            for (auto child = tag.first_child(); child; child = child.next_sibling())
                sum += static_cast<unsigned char>(child.name()[0]);
        }
    };
    const auto controller = document.child("RSLogix5000Content").child("Controller");
    visit(controller.child("Tags"));
    for (const auto program : controller.child("Programs").children("Program")) visit(program.child("Tags"));
    return sum;
}

void SetPerLabel(benchmark::State& state, std::size_t labels) {
    state.counters["labels"] = static_cast<double>(labels);
    state.counters["per_label"] =
        benchmark::Counter(static_cast<double>(labels),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// UpdateTags of the generated file in the given format, against pugixml parsing the L5X bytes.
void BM_UpdateTags(benchmark::State& state, const char* format) {
    const std::string& path = PathOf(format);
    OneList(path);
    const auto reference = [&] { PugixmlParse(Files().exports.l5x); };
    const auto ours = [&] {
        if (devodi2::UpdateTags(0) != 1) state.SkipWithError(devodi2::LabelService().LastError().c_str());
    };
    benchsupport::Compare(state, reference, ours);
    SetPerLabel(state, devodi2::GetTagCount(0));
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
    // The memory figure: what the loaded list keeps, from an empty one.
    OneList(path);
    const double before = benchsupport::TrimmedResidentBytes();
    ours();
    const double listBytes = benchsupport::TrimmedResidentBytes() - before;
    state.counters["list_bytes_per_label"] = listBytes / static_cast<double>(devodi2::GetTagCount(0));
}
BENCHMARK_CAPTURE(BM_UpdateTags, L5X, "L5X")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_UpdateTags, L5K, "L5K")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_UpdateTags, CSV, "CSV")->Unit(benchmark::kMillisecond)->UseManualTime();

// The floor of any reader built on the parsed document: the same parse followed by one visit of each
// tag's attributes and child elements (no text converted, nothing kept), against the bare parse.
// Over the parse, this is the walk alone: memory that the parse wrote and the walk reads again.
void BM_DocumentWalkFloor(benchmark::State& state) {
    const std::string& bytes = Files().exports.l5x;
    const auto reference = [&] { PugixmlParse(bytes); };
    const auto ours = [&] {
        pugi::xml_document document;
        Parse(document, bytes);
        benchmark::DoNotOptimize(VisitTags(document));
    };
    benchsupport::Compare(state, reference, ours);
}
BENCHMARK(BM_DocumentWalkFloor)->Unit(benchmark::kMillisecond)->UseManualTime();

// The floor of any import of these tags while each tag holds its own wide strings (as the container
// interface delivers them and the table keeps them): making the delivered tags anew (copies of a loaded
// list's names, comments and dimensions, one allocation per text) and dropping the previous ones,
// against pugixml's bare parse of the L5X bytes. UpdateTags over this is what reading costs.
void BM_DeliveredTagsFloor(benchmark::State& state) {
    OneList(Files().l5x);
    if (devodi2::UpdateTags(0) != 1) {
        state.SkipWithError(devodi2::LabelService().LastError().c_str());
        return;
    }
    const devodi2::TagStore& loaded = devodi2::GetTagListInfoTable().Lists()[0].tags;
    const std::vector<devodi2::TagInfo> delivered(loaded.begin(), loaded.end());
    std::vector<devodi2::TagInfo> held;
    const auto reference = [&] { PugixmlParse(Files().exports.l5x); };
    const auto ours = [&] {
        std::vector<devodi2::TagInfo> made;
        made.reserve(delivered.size());
        for (const devodi2::TagInfo& tag : delivered) made.push_back(tag);
        held = std::move(made);
    };
    benchsupport::Compare(state, reference, ours);
    SetPerLabel(state, delivered.size());
}
BENCHMARK(BM_DeliveredTagsFloor)->Unit(benchmark::kMillisecond)->UseManualTime();

// `tagctl import --json` against the in-process import (LoadLabels into a container) of the same file.
void BM_TagctlImportJson(benchmark::State& state, const char* format) {
    const std::string& path = PathOf(format);
    const std::wstring widePath = text::FromUtf8(path);
    std::size_t labels = 0;
    const auto reference = [&] {
        devodi2::CVIROdozovAzazaContainerImpl container;
        devodi2::LabelService().LoadLabels(&container, 1, L"", widePath.c_str(), -1);
        labels = container.Tags().size();
    };
    const auto ours = [&] {
        if (!benchsupport::RunQuietly({benchsupport::ProgramBeside("tagctl"), "import", "--json", path}))
            state.SkipWithError("tagctl import failed");
    };
    benchsupport::Compare(state, reference, ours);
    SetPerLabel(state, labels);
}
BENCHMARK_CAPTURE(BM_TagctlImportJson, L5X, "L5X")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_TagctlImportJson, L5K, "L5K")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_TagctlImportJson, CSV, "CSV")->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
