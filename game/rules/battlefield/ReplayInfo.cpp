/*
 * Turns a replay file's text into a ReplayInfo in two passes: the fields are pulled off a
 * whitespace-separated stream in a fixed order, then their values are checked.
 */
#include "game/rules/battlefield/ReplayInfo.h"

#include <sstream>
#include <utility>

namespace brennic::battlefield {

std::string read_replay_info(std::string_view text, ReplayInfo& out) {
    // The teams and collar sets the developer's launcher offers.
    constexpr int32_t kMostCats = 6, kLastCollars = 3;
    std::istringstream in{std::string(text)};
    ReplayInfo r;
    // The level ends at the first whitespace: "old town 1 0" gives the level "old" and is then
    // refused, because "town" is no run count.
    if (!(in >> r.level)) return "no level";
    if (!(in >> r.runs >> r.fuzz >> r.collars >> r.team_size)) return "the run's numbers do not read";
    for (Random* stream : {&r.rules, &r.visual})
        if (!(in >> stream->s0 >> stream->s1 >> stream->s2 >> stream->s3)) return "a random stream does not read";
    if (r.level.starts_with("/") || r.level.find("..") != std::string::npos || r.level.find('\\') != std::string::npos)
        return "level \"" + r.level + "\" leads out of the data folder";
    if (r.fuzz != 0 && r.fuzz != 1) return "fuzz " + std::to_string(r.fuzz) + " is neither 0 nor 1";
    if (r.collars < 0 || r.collars > kLastCollars)
        return "collar set " + std::to_string(r.collars) + " lies outside 0 to " + std::to_string(kLastCollars);
    if (r.team_size < 1 || r.team_size > kMostCats)
        return "a team of " + std::to_string(r.team_size) + " cats lies outside 1 to " + std::to_string(kMostCats);
    for (const Random* stream : {&r.rules, &r.visual})
        if ((stream->s0 | stream->s1 | stream->s2 | stream->s3) == 0) return "a random stream of all zeros";
    // Everything above worked on the local copy, so a refused file leaves the caller's `out` as it
    // was.
    out = std::move(r);
    return {};
}

}  // namespace brennic::battlefield
