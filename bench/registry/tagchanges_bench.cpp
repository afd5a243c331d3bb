// What recording a refresh's changes costs: the refresh of a list of about 200,000 tags from a
// generated CSV export (bench/support), without anything to compare with (reference), against
// comparing that list's tags with those of an earlier revision of the export (ours): some tags
// retyped, resized, removed and added. "x_reference" is what recording adds to a refresh.

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "bench/support/comparison.h"
#include "bench/support/tagexportgenerator.h"
#include "devodi2/devodi2.h"
#include "platform/text/text.h"
#include "registry/labelcontainer.h"
#include "registry/tagchanges.h"
#include "registry/taglistinfotable.h"

namespace {

constexpr std::size_t kDeclaredTags = 110'000;  // about 200,000 tags once structures are expanded

// The earlier revision: every 500th DINT a REAL, every 700th line gone.
std::string EarlierRevision(const std::string& csv) {
    std::string earlier;
    std::size_t line = 0;
    std::size_t dints = 0;
    for (std::size_t at = 0; at < csv.size();) {
        std::size_t end = csv.find('\n', at);
        end = end == std::string::npos ? csv.size() : end + 1;
        std::string text = csv.substr(at, end - at);
        at = end;
        if (++line > 10 && line % 700 == 0) continue;
        if (const auto dint = text.find(",\"DINT\","); dint != std::string::npos && ++dints % 500 == 0)
            text.replace(dint, 8, ",\"REAL\",");
        earlier += text;
    }
    return earlier;
}

devodi2::TagStore Load(const std::string& path) {
    devodi2::TagListInfoTable& table = devodi2::GetTagListInfoTable();
    table.Clear();
    table.AddTagList(1, L"", text::FromUtf8(path));
    if (devodi2::UpdateTags(0) != 1) throw std::runtime_error(devodi2::LabelService().LastError());
    return table.Lists()[0].tags;
}

void BM_RecordingChanges(benchmark::State& state) {
    benchsupport::ScratchDir dir;
    const std::string csv = benchsupport::GenerateTagExports(kDeclaredTags).csv;
    const std::string earlierPath = dir.File("earlier.csv");
    const std::string path = dir.File("plant.csv");
    benchsupport::WriteTextFile(earlierPath, EarlierRevision(csv));
    benchsupport::WriteTextFile(path, csv);
    const devodi2::TagStore earlier = Load(earlierPath);
    const devodi2::TagStore now = Load(path);
    devodi2::TagListInfo& list = devodi2::GetTagListInfoTable().Lists()[0];

    std::size_t changes = 0;
    const auto refresh = [&] {
        list.tags.clear();
        list.sourceTime = 0;  // a first load: nothing is compared
        if (devodi2::UpdateTags(0) != 1) state.SkipWithError("the refresh failed");
    };
    const auto record = [&] { changes = devodi2::DiffTags(earlier, now).size(); };
    benchsupport::Compare(state, refresh, record);
    state.counters["tags"] = static_cast<double>(now.size());
    state.counters["changes"] = static_cast<double>(changes);
}
BENCHMARK(BM_RecordingChanges)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
