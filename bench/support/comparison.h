#pragma once

// Timing our code against a reference in one benchmark: each iteration runs both, one after the
// other. Times are processor time (user and system) of this process and of the programs it ran and
// waited for, not wall time: the machine is shared, and a busy neighbour stretches wall time by
// whatever it takes. The benchmark's time is ours; "reference_ms" is the reference's time per
// iteration and "x_reference" our total time over the reference's.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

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
    }
    Comparison(const Comparison&) = delete;
    Comparison& operator=(const Comparison&) = delete;

    template <typename F>
    void Reference(F&& run) {
        reference_ += Seconds(run);
    }
    template <typename F>
    void Ours(F&& run) {
        const double seconds = Seconds(run);
        ours_ += seconds;
        state_.SetIterationTime(seconds);
    }

private:
    template <typename F>
    static double Seconds(F&& run) {
        const double start = ProcessorSeconds();
        run();
        return ProcessorSeconds() - start;
    }

    benchmark::State& state_;
    double reference_ = 0;
    double ours_ = 0;
};

}  // namespace benchsupport
