// Whole-project work on a project of 128 tag lists of 2,000 tags each (generated L5X, L5K and CSV
// sources, one file per list, names distinct across lists): `tagctl project-update --force`, the
// host session's open and save (what taghost does on Open and Save), and `taghost
// --quit-after-start` on the offscreen platform. The in-process update (open, UpdateTags of every
// list, save) is the reference of the command.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "apps/hostsession/hostsession.h"
#include "bench/support/comparison.h"
#include "bench/support/tagexportgenerator.h"
#include "devodi2/devodi2.h"
#include "platform/text/text.h"
#include "platform/vxcore/plcinterface.h"
#include "registry/taglistinfotable.h"

namespace {

// The project holds 128 × 2,000 = 256,000 tags, spread over one generated source file per list.
constexpr std::size_t kLists = 128;
constexpr std::size_t kTagsPerList = 2000;

// Built once per process (see TheProject): a scratch directory holding the project file, one
// generated source per list, and the tag data loaded by a real tagctl run. dir is declared before
// file because members are initialized in declaration order, and file's initializer asks dir for a
// path.
struct Project {
    benchsupport::ScratchDir dir;
    std::string file = dir.File("plant.vxproj");

    Project() {
        hostsession::HostSession session;
        session.New(file);
        session.Project().SetPlcType(0, vxcore::FindPlcTypeByKeyword("logix-ethernet")->type);
        devodi2::TagListInfoTable& table = devodi2::GetTagListInfoTable();
        // Sources rotate by list number: l % 3 == 0 gives L5X, 1 gives L5K and 2 gives CSV. So
        // list 5 reads line5.csv, and of the 128 lists 43 are L5X, 43 are L5K and 42 are CSV.
        static const char* const kExtensions[] = {"L5X", "L5K", "csv"};
        for (std::size_t l = 0; l < kLists; ++l) {
            // The second argument is l × 2,000 (6,000 for list 3), which is what keeps tag names
            // distinct across lists.
            const auto exports = benchsupport::GenerateTagExports(kTagsPerList, l * kTagsPerList);
            const char* extension = kExtensions[l % 3];
            const std::string source = dir.File("line" + std::to_string(l) + "." + extension);
            benchsupport::WriteTextFile(source, l % 3 == 0   ? exports.l5x
                                                : l % 3 == 1 ? exports.l5k
                                                             : exports.csv);
            // AddTagList returns the new list's index into Lists(). That index is used at once to
            // name the list and to set pendingLoad to 0 before the project is saved.
            const int index = table.AddTagList(1, L"", text::FromUtf8(source));
            table.Lists()[static_cast<std::size_t>(index)].name = L"Line " + std::to_wstring(l);
            table.Lists()[static_cast<std::size_t>(index)].pendingLoad = 0;
        }
        // The project is saved before tagctl runs, since tagctl reads it from disk. A failure of
        // either step throws out of the static initializer in TheProject.
        if (!session.Save()) throw std::runtime_error("cannot save the benchmark project");
        // Load every list once, so that opening finds a full tag data file.
        if (!benchsupport::RunQuietly(
                {benchsupport::ProgramBeside("tagctl"), "project-update", "--force", file}))
            throw std::runtime_error("tagctl project-update failed");
    }
};

// Function-local static: the first benchmark to call it pays for generating and loading. The
// scratch directory lives until the process exits.
const Project& TheProject() {
    static const Project project;
    return project;
}

// Counts the tags held by this process's table, so it reflects whatever the benchmark last opened
// here, not the file on disk.
std::size_t TagTotal() {
    std::size_t total = 0;
    for (const auto& list : devodi2::GetTagListInfoTable().Lists()) total += list.tags.size();
    return total;
}

void BM_ProjectUpdateForce(benchmark::State& state) {
    const std::string& file = TheProject().file;
    // The in-process reference: open the project, call UpdateTags on every list in index order,
    // then save.
    const auto reference = [&] {
        hostsession::HostSession session;
        if (!session.Open(file)) state.SkipWithError("open failed");
        for (std::uint32_t i = 0; i < devodi2::GetTagListCount(); ++i) devodi2::UpdateTags(i);
        if (!session.Save()) state.SkipWithError("save failed");
    };
    reference();  // warm
    // Each iteration times the in-process reference and then the tagctl command, both on the same
    // project file.
    benchsupport::Comparison compare(state);
    for (auto _ : state) {
        compare.Reference(reference);
        compare.Ours([&] {
            if (!benchsupport::RunQuietly(
                    {benchsupport::ProgramBeside("tagctl"), "project-update", "--force", file}))
                state.SkipWithError("tagctl project-update failed");
        });
    }
    state.counters["tags"] = static_cast<double>(TagTotal());
}
BENCHMARK(BM_ProjectUpdateForce)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_HostSessionOpen(benchmark::State& state) {
    const std::string& file = TheProject().file;
    for (auto _ : state) {
        hostsession::HostSession session;
        if (!session.Open(file)) state.SkipWithError("open failed");
    }
    state.counters["tags"] = static_cast<double>(TagTotal());
}
// No manual time and no fixed iteration count: the library times the loop and picks how many
// iterations to run. Each iteration opens a fresh session.
BENCHMARK(BM_HostSessionOpen)->Unit(benchmark::kMillisecond);

void BM_HostSessionSave(benchmark::State& state) {
    hostsession::HostSession session;
    // Opened once outside the loop; every timed iteration saves the same session again.
    if (!session.Open(TheProject().file)) state.SkipWithError("open failed");
    for (auto _ : state) {
        if (!session.Save()) state.SkipWithError("save failed");
    }
    state.counters["tags"] = static_cast<double>(TagTotal());
}
BENCHMARK(BM_HostSessionSave)->Unit(benchmark::kMillisecond);

// The reference host started on the project and quit at once; the in-process open is the reference.
void BM_TaghostOpen(benchmark::State& state) {
    const std::string taghost = benchsupport::ProgramBeside("taghost");
    if (!std::filesystem::exists(taghost)) {
        state.SkipWithError("taghost is not built");
        return;
    }
    const std::string& file = TheProject().file;
    benchsupport::ScratchDir runtime;
    // taghost gets its own XDG_RUNTIME_DIR, set owner-only, because Qt checks that permission on
    // the runtime directory.
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
    // Per iteration: the in-process open as reference, then a whole taghost process started
    // offscreen with --quit-after-start.
    benchsupport::Comparison compare(state);
    for (auto _ : state) {
        compare.Reference([&] {
            hostsession::HostSession session;
            if (!session.Open(file)) state.SkipWithError("open failed");
        });
        compare.Ours([&] {
            if (!benchsupport::RunQuietly({taghost, "--quit-after-start", file},
                                          {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + runtime.Path()}))
                state.SkipWithError("taghost failed");
        });
    }
}
BENCHMARK(BM_TaghostOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
