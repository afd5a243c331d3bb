#pragma once

// Timing our code against a reference in one benchmark: each iteration runs both, one after the
// other. Times are processor time (user and system) of this process and of the programs it ran and
// waited for, not wall time: the machine is shared, and a busy neighbour stretches wall time by
// whatever it takes. Both run once untimed before the timing (WarmUp), so that the figures are
// those of a warm process: fresh memory costs page faults that on this machine outweigh the work.
// The benchmark's time is ours; "reference_ms" is the reference's time per
// iteration and "x_reference" our total time over the reference's; "x_reference_wall" is the same
// ratio in wall time, for a quiet machine.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

namespace benchsupport {

// Processor seconds used so far by this process and its waited-for children.
inline double ProcessorSeconds() {
    const auto seconds = [](const rusage& usage) {
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    };
    rusage self{};
    rusage children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return seconds(self) + seconds(children);
}

class Comparison {
public:
    explicit Comparison(benchmark::State& state) : state_(state) {}
    ~Comparison() {
        state_.counters["reference_ms"] =
            benchmark::Counter(reference_ * 1e3, benchmark::Counter::kAvgIterations);
        state_.counters["x_reference"] = reference_ > 0 ? ours_ / reference_ : 0;
        state_.counters["x_reference_wall"] = referenceWall_ > 0 ? oursWall_ / referenceWall_ : 0;
    }
    Comparison(const Comparison&) = delete;
    Comparison& operator=(const Comparison&) = delete;

    template <typename R, typename O>
    static void WarmUp(R&& reference, O&& ours) {
        reference();
        ours();
    }

    template <typename F>
    void Reference(F&& run) {
        Measure(run, reference_, referenceWall_);
    }
    template <typename F>
    void Ours(F&& run) {
        state_.SetIterationTime(Measure(run, ours_, oursWall_));
    }

private:
    // Adds the processor and wall time of one run; returns the processor time.
    template <typename F>
    static double Measure(F&& run, double& processor, double& wall) {
        const double start = ProcessorSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        run();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        const double seconds = ProcessorSeconds() - start;
        processor += seconds;
        return seconds;
    }

    benchmark::State& state_;
    double reference_ = 0;
    double ours_ = 0;
    double referenceWall_ = 0;
    double oursWall_ = 0;
};

// The usual comparison: both warmed up, then run one after the other in every iteration.
template <typename R, typename O>
void Compare(benchmark::State& state, R&& reference, O&& ours) {
    Comparison::WarmUp(reference, ours);
    Comparison compare(state);
    for (auto _ : state) {
        compare.Reference(reference);
        compare.Ours(ours);
    }
}

}  // namespace benchsupport
