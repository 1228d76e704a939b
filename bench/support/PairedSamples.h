// Per-iteration samples of a paired measurement (ours and a peer timed back to back in each
// iteration), of which the median is reported: a median shrugs off the iterations another process
// interrupted.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include <benchmark/benchmark.h>

namespace brennic::bench {

class Samples {
public:
    Samples() { values_.reserve(1 << 16); }
    // Past the reserve further samples are dropped: a long run must not grow without end.
    void add(double v) {
        if (values_.size() < values_.capacity()) values_.push_back(v);
    }
    double median() {
        if (values_.empty()) return 0;
        auto mid = values_.begin() + static_cast<std::ptrdiff_t>(values_.size() / 2);
        std::nth_element(values_.begin(), mid, values_.end());
        return *mid;
    }

private:
    std::vector<double> values_;
};

using BenchClock = std::chrono::steady_clock;

// Ours and the peer, and their ratio, one sample of each per iteration.
class PairedTimes {
public:
    void add(double ours, double peer) {
        ours_.add(ours);
        peer_.add(peer);
        ratio_.add(ours / peer);
    }
    // Microseconds per call: ours ran from t0 to t1 and the peer from t1 to t2, each over the
    // same calls.
    void add(BenchClock::time_point t0, BenchClock::time_point t1, BenchClock::time_point t2, double calls) {
        add(std::chrono::duration<double, std::micro>(t1 - t0).count() / calls,
            std::chrono::duration<double, std::micro>(t2 - t1).count() / calls);
    }
    void report(benchmark::State& state, const char* ours_counter, const char* peer_counter) {
        state.counters[ours_counter] = ours_.median();
        state.counters[peer_counter] = peer_.median();
        state.counters["ratio"] = ratio_.median();
    }

private:
    Samples ours_, peer_, ratio_;
};

}  // namespace brennic::bench
