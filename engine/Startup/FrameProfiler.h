// Running statistics of the frame (update, render and frame times, draw counts, components),
// each kept as count, total, minimum and maximum over a window of three seconds.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace brennic {

struct ProfilerRecord {
    int64_t count = 0;
    int64_t total = 0;
    int64_t min = 0;
    int64_t max = 0;
    std::string label;
    std::function<std::string(int64_t)> format_ticks;
    std::function<std::string(double)> format_ticks_real;
    int64_t pending = 0;

    void add(int64_t sample);
    void clear() { count = total = min = max = 0; }
};

class FrameProfiler {
public:
    enum Record {
        FixedUpdate = 0, UnlockedUpdate, Render, Frame,
        DrawnObjects, DrawCalls, DrawGroups, Polygons, ShaderSwaps, ComponentCount,
        kRecordCount
    };

    FrameProfiler(int64_t frequency, int64_t now);
    // The formatters point back at the profiler.
    FrameProfiler(const FrameProfiler&) = delete;
    FrameProfiler& operator=(const FrameProfiler&) = delete;

    // Once per rendered frame, at its end.
    void fold_frame(int64_t now);
    // Timed records: pending holds the start.
    void begin(Record r, int64_t now) { records[r].pending = now; }
    void end(Record r, int64_t now) { records[r].add(now - records[r].pending); }

    // Ticks as milliseconds with three decimals: "16.667ms".
    std::string format_ms(double ticks) const;

    std::array<ProfilerRecord, kRecordCount> records;
    double report_interval = 3.0;
    double elapsed = 0.0;
    int64_t last_frame_end = 0;
    int64_t frequency = 1;
};

}  // namespace brennic
