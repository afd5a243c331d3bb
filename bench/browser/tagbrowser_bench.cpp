// Opening the tag browser the way a user meets it on a big project: one list of 200,000 tags whose
// arrays make about 1,000,000 grid rows, with the previous choice (an element of an array near the
// end) restored. Timed from the call of zozudez2::OpenTagDialog until the grid's first paint.
// Runs on Qt's offscreen platform.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "browser/taglistdlg.h"
#include "devodi2/zozudez2.h"
#include "dialogbase/controlid.h"
#include "platform/gridctl/gridcontrol.h"
#include "registry/taglistinfotable.h"

namespace {

constexpr int kTags = 200000;

// Every fifth tag an INT array: [4,5], [20] or [2,3,4] by turn (20 or 24 elements); the others
// BOOL and INT scalars, all offered under data type 1; comments in three scripts, some on two lines.
void FillTable() {
    devodi2::TagListInfo list;
    list.name = L"Plant";
    list.channel = 1;
    list.segment = L"2-5";
    const std::wstring comments[] = {L"Conveyor drive", L"컨베이어 구동 모터", L"搬送モーター\n第2ライン",
                                     L""};
    list.tags.reserve(kTags);
    for (int t = 0; t < kTags; ++t) {
        devodi2::TagInfo tag;
        tag.name = L"Program:Area" + std::to_wstring(t / 1000) + L".Tag_" + std::to_wstring(t);
        tag.dataType = t % 2 == 0 ? 150 : 34;
        if (t % 5 == 0) {
            tag.dataType = 150;
            switch (t / 5 % 3) {
                case 0:
                    tag.dimensions = {4, 5};
                    break;
                case 1:
                    tag.dimensions = {20};
                    break;
                default:
                    tag.dimensions = {2, 3, 4};
                    break;
            }
        }
        tag.comment = comments[t % 4];
        list.tags.push_back(std::move(tag));
    }
    devodi2::GetTagListInfoTable().Clear();
    devodi2::GetTagListInfoTable().Append(std::move(list));
}

// CPU time of this thread: on a shared machine it tells the work apart from the waiting.
std::int64_t ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Page faults of this thread: fresh memory touched, which costs most in the first opening.
std::int64_t ThreadFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Catches the first paint of the grid's viewport, then closes the dialog.
class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(const QElapsedTimer& clock) : clock_(clock) { qApp->installEventFilter(this); }
    ~FirstPaintWatch() override { qApp->removeEventFilter(this); }

    qint64 elapsedNs = -1;
    std::int64_t cpuNs = -1;
    std::int64_t faults = -1;
    int rows = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || elapsedNs >= 0) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || widget->parentWidget() == nullptr ||
            devodi2::ControlIdOf(widget->parentWidget()) != 9649) {
            return false;
        }
        // Time the paint itself too: let it run, then stop the clock.
        widget->removeEventFilter(this);
        qApp->removeEventFilter(this);
        QCoreApplication::sendEvent(widget, event);
        elapsedNs = clock_.nsecsElapsed();
        cpuNs = ThreadCpuNs();
        faults = ThreadFaults();
        rows = static_cast<gridctl::GridControl*>(widget->parentWidget())->GetRowCount();
        QPointer<QWidget> dialog = widget->window();
        QTimer::singleShot(0, dialog, [dialog] {
            if (dialog) static_cast<QDialog*>(dialog.data())->reject();
        });
        return true;
    }

private:
    const QElapsedTimer& clock_;
};

void BM_OpenBrowserUntilFirstPaint(benchmark::State& state) {
    double cpuMs = 0;
    double firstMs = -1;
    double laterMs = 0;
    double firstFaults = -1;
    double laterFaults = 0;
    int openings = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        FirstPaintWatch watch(clock);
        STTagDialogInfo info{L"2-5", L"Program:Area199.Tag_199995[3,4]", -1};
        int alternateClose = 0;
        const std::wstring caption = L"Benchmark";
        const std::int64_t faultsStart = ThreadFaults();
        const std::int64_t cpuStart = ThreadCpuNs();
        clock.start();
        zozudez2::OpenTagDialog(nullptr, 1, zozudez2_bit, &info, &alternateClose, &caption, nullptr);
        if (watch.elapsedNs < 0) {
            state.SkipWithError("the grid was never painted");
            break;
        }
        state.SetIterationTime(static_cast<double>(watch.elapsedNs) / 1e9);
        const double openingCpuMs = static_cast<double>(watch.cpuNs - cpuStart) / 1e6;
        cpuMs += openingCpuMs;
        const auto openingFaults = static_cast<double>(watch.faults - faultsStart);
        if (firstMs < 0) {
            firstMs = openingCpuMs;
            firstFaults = openingFaults;
        } else {
            laterMs += openingCpuMs;
            laterFaults += openingFaults;
            ++openings;
        }
        rows = watch.rows;
    }
    state.counters["tags"] = kTags;
    state.counters["rows"] = rows;
    // The thread's CPU time from the call to the first paint, per opening.
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
    // The first opening in the process (fresh memory) against the mean of the later ones, CPU time.
    state.counters["first_cpu_ms"] = firstMs;
    state.counters["later_cpu_ms"] = openings > 0 ? laterMs / openings : 0;
    state.counters["first_faults"] = firstFaults;
    state.counters["later_faults"] = openings > 0 ? laterFaults / openings : 0;
    state.counters["x_first"] = openings > 0 && laterMs > 0 ? firstMs / (laterMs / openings) : 0;
}
BENCHMARK(BM_OpenBrowserUntilFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    FillTable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
