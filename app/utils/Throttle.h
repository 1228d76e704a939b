// Lets an action through at most once per interval, and always when forced: the progress of a
// pack operation with tens of thousands of entries is shown about 30 times a second, not once
// per entry. The clock can be injected, so tests do not depend on how busy the machine is.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace brennic {

class Throttle {
public:
    using Clock = std::function<int64_t()>;  // milliseconds on any steady scale

    explicit Throttle(int64_t interval_ms, Clock clock = {}) : interval_ms_(interval_ms), clock_(std::move(clock)) {
        if (!clock_)
            clock_ = [] {
                return std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch()).count();
            };
    }

    // True for the first call, for a forced one, and once the interval has passed since the
    // last call that returned true.
    bool ready(bool force = false) {
        const int64_t now = clock_();
        if (!force && last_ && now - *last_ < interval_ms_) return false;
        last_ = now;
        return true;
    }

private:
    int64_t interval_ms_;
    Clock clock_;
    std::optional<int64_t> last_;
};

}  // namespace brennic
