// A marker that holds the battle: while any lives in a battle scene, its turn controller starts
// no new action or turn. Drawn work that the rules must wait for (a death poof, a round message)
// puts one on its own entity and lets it go with the entity. It takes part in no phase.
//
// It lives with the component system, not with the drawing code, because the rules read it and
// link no drawing; headless nothing makes one, so a headless battle never waits on it.
#pragma once

#include <algorithm>
#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

class PendingAnimationTag : public DeriveComponentWithBoilerplate<PendingAnimationTag, Component, 1457> {};

// The longest a wait whose length data gives (a bubble's seconds, a status's delay) holds the
// battle: a mod's 1e11 seconds would hold it for ever.
inline constexpr double kLongestDataWaitSeconds = 10.0;

// A wait's seconds from data, held to the longest (said, naming `what`); a NaN waits no time.
inline double held_wait_seconds(double seconds, const std::string& what) {
    if (!(seconds == seconds)) return 0.0;
    if (seconds <= kLongestDataWaitSeconds) return seconds;
    Logger::warning(what + ": " + std::to_string(seconds) + " seconds would hold the battle; it waits " +
                        std::to_string(static_cast<int>(kLongestDataWaitSeconds)),
                    "Passives");
    return kLongestDataWaitSeconds;
}

}  // namespace brennic
