// The tag browser on tag data files that claim more than they hold: a file of N DINT tags, each an
// array of 65,535 elements (about 38 bytes a tag), read with TagDataFileReadW and shown by
// zozudez2::OpenTagDialog until the grid's first paint, then the first array expanded. The peak
// memory of the process (max_rss_mb) is the figure that matters besides the time; run each size in
// its own process (--benchmark_filter) for a peak of its own.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "browser/taglistdlg.h"
#include "devodi2/devodi2.h"
#include "devodi2/zozudez2.h"
#include "dialogbase/controlid.h"
#include "platform/gridctl/gridcontrol.h"
#include "registry/taglistinfotable.h"

namespace {

std::filesystem::path WriteHostileFile(int tags) {
    devodi2::TagListInfo list;
    list.name = L"Arrays";
    list.channel = 1;
    list.segment = L"1-1";
    for (int t = 0; t < tags; ++t) list.tags.push_back({L"A" + std::to_wstring(t), 151, {65535}, L""});
    devodi2::TagListInfoTable& table = devodi2::GetTagListInfoTable();
    table.Clear();
    table.Append(std::move(list));
    const auto file =
        std::filesystem::temp_directory_path() / ("hostile" + std::to_string(tags) + ".tagdata");
    devodi2::TagDataFileWriteW(file.wstring().c_str());
    table.Clear();
    return file;
}

double MaxRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Answers message boxes (the partial-list message), then, at the grid's first paint, expands the
// first array and closes the dialog.
class Driver : public QObject {
public:
    Driver() { qApp->installEventFilter(this); }
    ~Driver() override { qApp->removeEventFilter(this); }

    bool painted = false;
    int rows = 0;
    int shownAfterExpand = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                QTimer::singleShot(0, box, [box] { box->accept(); });
            }
            return false;
        }
        if (event->type() != QEvent::Paint || painted) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || widget->parentWidget() == nullptr ||
            devodi2::ControlIdOf(widget->parentWidget()) != 9649) {
            return false;
        }
        painted = true;
        auto* grid = static_cast<gridctl::GridControl*>(widget->parentWidget());
        rows = grid->GetRowCount();
        if (rows > 1) grid->SetOutlineState(1, gridctl::kOutlineExpanded);
        shownAfterExpand = grid->GetVisibleRowCount();
        QPointer<QWidget> dialog = widget->window();
        QTimer::singleShot(0, dialog, [dialog] {
            if (dialog) static_cast<QDialog*>(dialog.data())->reject();
        });
        return false;
    }
};

void BM_OpenHostileList(benchmark::State& state) {
    const auto file = WriteHostileFile(static_cast<int>(state.range(0)));
    Driver driver;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        devodi2::TagDataFileReadW(file.wstring().c_str());
        STTagDialogInfo info{L"1-1", L"A0[7]", -1};
        int alternateClose = 0;
        const std::wstring caption = L"Benchmark";
        zozudez2::OpenTagDialog(nullptr, 1, zozudez2_dword, &info, &alternateClose, &caption, nullptr);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        if (!driver.painted) {
            state.SkipWithError("the grid was never painted");
            break;
        }
    }
    state.counters["file_kb"] = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
    state.counters["rows"] = driver.rows;
    state.counters["shown_after_expand"] = driver.shownAfterExpand;
    state.counters["max_rss_mb"] = MaxRssMb();
    std::filesystem::remove(file);
}
BENCHMARK(BM_OpenHostileList)
    ->Arg(3000)
    ->Arg(33000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
