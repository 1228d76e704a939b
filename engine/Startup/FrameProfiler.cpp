// Statistics folding and the three-second window of the frame profiler.
#include "engine/Startup/FrameProfiler.h"

#include <cstdio>

#include "util/diagnostics/Logger.h"

namespace brennic {

// Collects per-frame samples as running count, total, minimum and maximum. Draw counts build up in
// pending until fold_frame turns them into one sample per frame, while begin and end use the same
// field as a start time. The frame time is the distance between two folds, and once the window has
// run its length all records are cleared together.
void ProfilerRecord::add(int64_t sample) {
    if (count == 0) {
        min = max = sample;
    } else {
        if (sample < min) min = sample;
        if (sample > max) max = sample;
    }
    ++count;
    total += sample;
}

// A frequency of zero or less becomes 1, because format_ms and fold_frame divide by it.
FrameProfiler::FrameProfiler(int64_t counter_frequency, int64_t now)
    : last_frame_end(now), frequency(counter_frequency > 0 ? counter_frequency : 1) {
    static const char* const kLabels[kRecordCount] = {
        "   Fixed Update Time", "Unlocked Update Time", "         Render Time", "          Frame Time",
        "  Drawn Objects",      "     Draw Calls",      "    Draw Groups",       "       Polygons",
        "   Shader Swaps",      "Component Count",
    };
    for (int i = 0; i < kRecordCount; ++i) {
        records[i].label = kLabels[i];
        // Records up to Frame hold ticks and get formatters; the later ones are plain counts, and
        // their formatters stay empty.
        if (i <= Frame) {
            records[i].format_ticks = [this](int64_t t) { return format_ms(static_cast<double>(t)); };
            records[i].format_ticks_real = [this](double t) { return format_ms(t); };
        }
    }
    Logger::set_channel_enabled("Profiler", false);
}

// At 10,000,000 ticks per second, 166667 ticks give "16.667ms".
std::string FrameProfiler::format_ms(double ticks) const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3fms", ticks * 1000.0 / static_cast<double>(frequency));
    return buffer;
}

void FrameProfiler::fold_frame(int64_t now) {
    for (Record r : {DrawnObjects, DrawCalls, DrawGroups, ShaderSwaps, Polygons}) {
        records[r].add(records[r].pending);
        records[r].pending = 0;
    }
    const int64_t d = now - last_frame_end;
    records[Frame].add(d);
    last_frame_end = now;
    elapsed += static_cast<double>(d) / static_cast<double>(frequency);
    if (elapsed >= report_interval) {
        // The sample just added is cleared too; pending survives, so a timing already begun can
        // still end.
        elapsed = 0.0;
        for (ProfilerRecord& r : records)
            r.clear();
    }
}

}  // namespace brennic
