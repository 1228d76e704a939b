// What a world event reads of its data: the record of one option (its label, stat and bounds, the
// wheel's probability references and its five outcomes), the shuffle of the options, and the check
// that the content load runs over every event. An event is an object of "intro" (title, prompt,
// who it is about) and "main" (the question, its options, an optional set-up outcome or a start at
// a clip label).
//
// Missing keys never fail: texts fall back to "ERR NO TITLE", "ERR NO PROMPT", "ERR NO LABEL",
// numbers to their defaults and outcomes to the shared null node. What the check refuses (an
// event that is no object, one without options to offer, an option that is no object) is named
// with its file and entry and left out of the table, so no event screen ever opens on it.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/events/Uses.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::content {
class ContentErrors;
struct WorkTable;
}  // namespace brennic::content

namespace brennic::events {

// The stats an option may roll against, besides "coins", "quest" and "none".
inline constexpr std::string_view kOptionStats[] = {"str", "dex", "con", "int", "spd", "cha", "lck"};
// The stat icon frame of a choice button: the seven stats 0 to 6, any other 7, "coins" 8, "quest" 9.
int32_t stat_icon_frame(std::string_view stat);

struct EventOption {
    std::string key;
    std::u16string label;
    std::string stat = "none";
    std::string animation;
    std::string animation_fail;
    int32_t stat_min = std::numeric_limits<int32_t>::min();
    int32_t stat_max = std::numeric_limits<int32_t>::max();
    double fixed_chance = -1.0;
    int32_t probability_reference_min = 0;
    int32_t probability_reference_max = 10;
    int32_t probability_min = 0;
    int32_t probability_max = 18;
    // Into the event data, which outlives the event; a missing outcome is the shared null node.
    const RukObject* on_success = &RukObject::shared_null;
    const RukObject* on_fail = &RukObject::shared_null;
    const RukObject* on_crit = &RukObject::shared_null;
    const RukObject* on_critfail = &RukObject::shared_null;
    const RukObject* on_ignore = &RukObject::shared_null;
    const RukObject* data = &RukObject::shared_null;
};

// Builds an option from its node of main.options: the label looked up (gendered) with its tokens
// replaced, the defaults of every missing key, then "copy_results" (another option of `main`
// fills the outcomes still missing; its "good" and "bad" replace success and fail) and at last
// the option's own "good" and "bad".
EventOption read_option(const RukObject& option, const RukObject& main);

// For n from the count down to 2: j = floor(u * n), and option j changes places with option n - 1.
void shuffle_options(std::vector<EventOption>& options, Random& r);

// Checks every event of the table once at load. A refused event is removed from the table with a
// message naming its file and entry; what only falls back to a default (an unknown cat choice or
// stat, a number of the wrong kind, a "copy_results" naming no option) is reported and kept.
void check_event_table(content::WorkTable& events, content::ContentErrors& errors);

}  // namespace brennic::events
