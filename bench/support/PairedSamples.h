// Per-iteration samples of a paired measurement (ours and a peer timed back to back in each
// iteration), of which the median is reported: a median shrugs off the iterations another process
// interrupted.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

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

}  // namespace brennic::bench
