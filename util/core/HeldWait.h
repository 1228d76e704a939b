// Waits whose length data gives: a buddy's bubble and a status's delay hold the battle while they
// run, a script's delay holds its scene. A mod's 1e11 seconds would hold them for ever; a minute
// is longer than any wait a scene means to make.
#pragma once

#include <string>

#include "util/diagnostics/Logger.h"

namespace brennic {

inline constexpr double kLongestDataWaitSeconds = 60.0;

// A wait's seconds from data, held to the longest (said, naming `what`); a NaN waits no time.
inline double held_wait_seconds(double seconds, const std::string& what) {
    if (!(seconds == seconds)) return 0.0;
    if (seconds <= kLongestDataWaitSeconds) return seconds;
    Logger::warning(what + ": a wait of " + std::to_string(seconds) + " seconds is held to " +
                        std::to_string(static_cast<int>(kLongestDataWaitSeconds)),
                    "content");
    return kLongestDataWaitSeconds;
}

}  // namespace brennic
