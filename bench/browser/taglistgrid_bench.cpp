// The tag browser's grid at the size users reach: a list of 200,000 tags whose arrays expand to
// about 1,000,000 rows, with comments in several scripts (some of several lines). Filling the grid
// is measured beside formatting the same row texts into memory only; then the first paint after a
// fill, a scroll to the end, collapsing and expanding every node. Runs headless (offscreen).

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QScrollBar>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "browser/arrayelementcursor.h"
#include "browser/taglistgrid.h"
#include "browser/tagrowtext.h"
#include "devodi2/devodi2.h"
#include "registry/taglistinfotable.h"

namespace {

// 200,000 tags, with every fourth an array, make the fill roughly a million rows
// (BM_FormatRowsOnly counts them exactly).
constexpr int kTags = 200000;

// Chosen by t % 8, so tags 0 and 7 of every eight have no comment, and tag 5 has a comment of
// three lines.
const wchar_t* const kComments[] = {
    L"",
    L"Main conveyor drive speed",
    L"컨베이어 모터 회전 속도",
    L"搬送モーターの速度設定",
    L"Скорость двигателя конвейера",
    L"Line one of the note\nLine two of the note\nLine three of the note",
    L"送料泵 压力 上限",
    L"",
};

// Every fourth tag is an array of 16 to 20 elements (one in 5,000 of 70,000: first and last shown).
devodi2::TagListInfo BigList() {
    devodi2::TagListInfo list;
    list.name = L"Plant";
    list.channel = 1;
    list.segment = L"2-5";
    // Data types are chosen by t % 5. These are the same five codes the fixture tells the grid to
    // accept, so no tag is filtered out.
    const std::int32_t types[] = {34, 150, 151, 152, 512};
    const std::vector<std::int32_t> shapes[] = {{16}, {4, 4}, {20}, {2, 3, 3}, {17}};
    list.tags.reserve(kTags);
    for (int t = 0; t < kTags; ++t) {
        devodi2::TagInfo tag;
        tag.name = L"Program:Unit" + std::to_wstring(t / 1000) + L".Motor_" + std::to_wstring(t);
        tag.dataType = types[t % 5];
        // Multiples of 5,000 are also multiples of 4, so they take the 70,000-element shape
        // instead of one from shapes. Other multiples of 4 cycle through shapes by t / 4 % 5: tag
        // 4 gets {4, 4} with type 512, and tag 8 gets {20} with type 152.
        if (t % 4 == 0)
            tag.dimensions = t % 5000 == 0 ? std::vector<std::int32_t>{70000} : shapes[(t / 4) % 5];
        tag.comment = kComments[t % 8];
        list.tags.push_back(std::move(tag));
    }
    return list;
}

// The second field of /proc/self/statm is the count of resident pages, multiplied by the page size
// and divided by 1 MiB. For example, 51,200 pages of 4,096 bytes give 200. The result stays 0 if
// the file cannot be opened or read.
long ResidentMegabytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

// One browser grid in a dialog-sized window, over the big list.
struct Fixture {
    // Replaces the registry's lists with the big list and makes the grid accept every type code
    // BigList uses. The window is shown and pending events are processed, so the grid has its size
    // before any benchmark paints it.
    Fixture() {
        devodi2::ClearTagListInfoTable();
        devodi2::GetTagListInfoTable().Append(BigList());
        window.resize(900, 700);
        grid.Create(QRect(0, 0, 900, 700), &window);
        for (const int code : {34, 150, 151, 152, 512}) grid.AddAcceptedType(code);
        window.show();
        QCoreApplication::processEvents();
    }

    // What the dialog does when a list is chosen in the tree.
    void Fill() { grid.ShowList(0); }

    // repaint() paints synchronously, so the paint cost falls inside the timed region rather than
    // in a later pass of the event loop.
    void Paint() { grid.Grid().viewport()->repaint(); }

    // Collects the filled rows that the grid reports as outline nodes with row data -1. The
    // collapse and expand benchmarks act on exactly these rows.
    std::vector<int> NodeRows() {
        std::vector<int> nodes;
        gridctl::GridControl& control = grid.Grid();
        for (const int row : grid.filledRows) {
            if (control.GetOutlineNode(row) && control.GetRowData(row) == -1) nodes.push_back(row);
        }
        return nodes;
    }

    // Redraw is off across the whole loop and turned back on after it. The caller's Paint then
    // draws the result.
    void SetAllStates(const std::vector<int>& nodes, int state) {
        gridctl::GridControl& control = grid.Grid();
        control.SetRedraw(false);
        for (const int row : nodes) control.SetOutlineState(row, state);
        control.SetRedraw(true);
    }

    QWidget window;
    devodi2::CTagListGrid grid;
};

// Made with new on the first call and never deleted, so all benchmarks share one grid for the
// whole process. Each benchmark fills it again before relying on its rows.
Fixture& Shared() {
    static Fixture* fixture = new Fixture;
    return *fixture;
}

// The same texts and row references as the fill, one string per cell in memory.
void BM_FormatRowsOnly(benchmark::State& state) {
    // Called only so the big list is in the registry; this benchmark never touches the grid
    // itself.
    Shared();
    std::size_t rows = 0;
    for (auto _ : state) {
        std::vector<std::uint32_t> accepted;
        STTagInfo2 tag;
        const std::uint32_t count = devodi2::GetTagCount(0);
        std::int64_t needed = 0;
        // The first pass sizes the reservations: a tag needs one row plus one per element, or 3
        // rows when it has more than 65,535 elements. For example, {4, 4} needs 17 rows and the
        // 70,000-element array needs 3.
        for (std::uint32_t t = 0; t < count; ++t) {
            devodi2::GetTagIndexInfo(0, t, &tag);
            const std::int64_t total = devodi2::ArrayElementCursor(tag.dimensions).total;
            needed += total <= 65535 ? total + 1 : 3;
            accepted.push_back(t);
        }
        std::vector<std::wstring> names, types, comments;
        std::vector<devodi2::TagRowRef> refs;
        names.reserve(static_cast<std::size_t>(needed));
        types.reserve(static_cast<std::size_t>(needed));
        comments.reserve(static_cast<std::size_t>(needed));
        for (const std::uint32_t t : accepted) {
            devodi2::GetTagIndexInfo(0, t, &tag);
            names.push_back(L"2-5::" + tag.name);
            types.push_back(devodi2::FormatTypeText(tag.dataType, tag.dimensions));
            comments.push_back(tag.comment);
            devodi2::ArrayElementCursor cursor(tag.dimensions);
            const std::wstring word = devodi2::TypeWord(tag.dataType);
            const std::int64_t shown = cursor.total <= 65535 ? cursor.total : 2;
            // Above 65,535 elements only two element rows are made: the first position, then the
            // last one reached with MoveToLast.
            for (std::int64_t e = 0; e < shown; ++e) {
                if (cursor.total > 65535 && e == 1) cursor.MoveToLast();
                names.push_back(devodi2::FormatSubscripts(cursor));
                types.push_back(word);
                comments.emplace_back();
                refs.push_back({static_cast<std::int32_t>(t), cursor.position});
                cursor.Advance();
            }
            // A tag whose cursor total is 0 gets no element rows, but it still gets one row
            // reference at position 0.
            if (cursor.total == 0) refs.push_back({static_cast<std::int32_t>(t), 0});
        }
        rows = names.size();
        // Keeps the filled vectors from being optimized away.
        benchmark::DoNotOptimize(refs.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_FormatRowsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

// The tightest baseline: the same texts appended to one buffer (no string per cell).
void BM_FormatRowsIntoOneBuffer(benchmark::State& state) {
    Shared();
    std::size_t characters = 0;
    for (auto _ : state) {
        std::vector<std::uint32_t> accepted;
        STTagInfo2 tag;
        const std::uint32_t count = devodi2::GetTagCount(0);
        for (std::uint32_t t = 0; t < count; ++t) {
            devodi2::GetTagIndexInfo(0, t, &tag);
            // The cursor totals are still computed and kept live, so this first pass costs the
            // same as the one in BM_FormatRowsOnly.
            benchmark::DoNotOptimize(devodi2::ArrayElementCursor(tag.dimensions).total);
            accepted.push_back(t);
        }
        std::wstring buffer;
        std::vector<std::uint32_t> ends;
        for (const std::uint32_t t : accepted) {
            devodi2::GetTagIndexInfo(0, t, &tag);
            buffer += L"2-5::";
            buffer += tag.name;
            // ends records where each cell's text ends in the one buffer. A tag row adds three
            // entries and an element row adds two (subscripts and type word).
            ends.push_back(static_cast<std::uint32_t>(buffer.size()));
            buffer += devodi2::FormatTypeText(tag.dataType, tag.dimensions);
            ends.push_back(static_cast<std::uint32_t>(buffer.size()));
            buffer += tag.comment;
            ends.push_back(static_cast<std::uint32_t>(buffer.size()));
            devodi2::ArrayElementCursor cursor(tag.dimensions);
            const wchar_t* word = devodi2::TypeWord(tag.dataType);
            const std::int64_t shown = cursor.total <= 65535 ? cursor.total : 2;
            for (std::int64_t e = 0; e < shown; ++e) {
                if (cursor.total > 65535 && e == 1) cursor.MoveToLast();
                buffer += devodi2::FormatSubscripts(cursor);
                ends.push_back(static_cast<std::uint32_t>(buffer.size()));
                buffer += word;
                ends.push_back(static_cast<std::uint32_t>(buffer.size()));
                cursor.Advance();
            }
        }
        characters = buffer.size();
        benchmark::DoNotOptimize(ends.data());
    }
    state.counters["chars"] = static_cast<double>(characters);
}
BENCHMARK(BM_FormatRowsIntoOneBuffer)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FillGrid(benchmark::State& state) {
    Fixture& fixture = Shared();
    std::size_t heapBefore = 0;
    for (auto _ : state) {
        // The reset, the clear and the heap reading stay outside the timing, so only ShowList is
        // measured, always on an emptied grid.
        state.PauseTiming();
        fixture.grid.ResetToHeading();
        fixture.grid.Grid().Clear();
        heapBefore = mallinfo2().uordblks;
        state.ResumeTiming();
        fixture.Fill();
    }
    state.counters["rows"] = fixture.grid.Grid().GetRowCount();
    // The heap that the filled grid holds (rows, texts, row references); the whole process besides.
    state.counters["grid_MB"] = static_cast<double>(mallinfo2().uordblks - heapBefore) / (1024 * 1024);
    state.counters["rss_MB"] = static_cast<double>(ResidentMegabytes());
}
BENCHMARK(BM_FillGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FirstPaintAfterFill(benchmark::State& state) {
    Fixture& fixture = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        // The fill is untimed; only the synchronous repaint right after it is measured.
        fixture.Fill();
        state.ResumeTiming();
        fixture.Paint();
    }
}
BENCHMARK(BM_FirstPaintAfterFill)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrollToEnd(benchmark::State& state) {
    Fixture& fixture = Shared();
    // Setup: every node is expanded and painted once, so the scroll runs over the full expanded
    // length.
    fixture.Fill();
    fixture.SetAllStates(fixture.NodeRows(), gridctl::kOutlineExpanded);
    fixture.Paint();
    QScrollBar* bar = fixture.grid.Grid().verticalScrollBar();
    for (auto _ : state) {
        // Returning to the top and painting there is untimed. The timed part is the jump to the
        // scrollbar's maximum and the paint that follows.
        state.PauseTiming();
        bar->setValue(0);
        fixture.Paint();
        state.ResumeTiming();
        bar->setValue(bar->maximum());
        fixture.Paint();
    }
}
BENCHMARK(BM_ScrollToEnd)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CollapseAll(benchmark::State& state) {
    Fixture& fixture = Shared();
    fixture.Fill();
    // Node rows are collected once after the fill. Each iteration expands them untimed, then times
    // collapsing all of them plus the paint.
    const std::vector<int> nodes = fixture.NodeRows();
    for (auto _ : state) {
        state.PauseTiming();
        fixture.SetAllStates(nodes, gridctl::kOutlineExpanded);
        fixture.Paint();
        state.ResumeTiming();
        fixture.SetAllStates(nodes, gridctl::kOutlineCollapsed);
        fixture.Paint();
    }
    state.counters["nodes"] = static_cast<double>(nodes.size());
}
BENCHMARK(BM_CollapseAll)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ExpandAll(benchmark::State& state) {
    Fixture& fixture = Shared();
    fixture.Fill();
    // The mirror of BM_CollapseAll: each iteration collapses untimed, then times expanding every
    // node plus the paint.
    const std::vector<int> nodes = fixture.NodeRows();
    for (auto _ : state) {
        state.PauseTiming();
        fixture.SetAllStates(nodes, gridctl::kOutlineCollapsed);
        fixture.Paint();
        state.ResumeTiming();
        fixture.SetAllStates(nodes, gridctl::kOutlineExpanded);
        fixture.Paint();
    }
    // The visible row count after the last expand, with every node open.
    state.counters["visible"] = fixture.grid.Grid().GetVisibleRowCount();
}
BENCHMARK(BM_ExpandAll)->Unit(benchmark::kMillisecond)->Iterations(10);

// A search in every column that finds only the last tag: every row is looked at once.
void BM_FindTextWholeList(benchmark::State& state) {
    Fixture& fixture = Shared();
    fixture.Fill();
    gridctl::GridControl& control = fixture.grid.Grid();
    for (auto _ : state) {
        state.PauseTiming();
        // The selection is reset untimed, so every timed search begins from the same place.
        control.SelectRange(1, 0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            fixture.grid.FindText(devodi2::CTagListGrid::kSearchAllColumns, L"motor_199999"));
    }
}
BENCHMARK(BM_FindTextWholeList)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform is used only when QT_QPA_PLATFORM is not already set, so another
    // platform can be picked from the environment.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Any argument the library does not recognize ends the run with status 1 before any benchmark
    // starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
