// The outcome keys that still wait on a part of the game not built here: each reports itself as the
// walk reports an unknown key (unless the running event answers it), and each is listed.
#include <iterator>

#include "game/rules/events/outcomes/OutcomeHandlers.h"
#include "util/text/StringsDatabase.h"

namespace brennic::events {

namespace {
// Handlers that wait on a part of the game that is not built yet.
constexpr const char* kToCome[] = {
    // The running event's ways out: its host answers them.
    "battle",
    "ambush",
    "event_now",
    "event_now_same_cat",
    "shop_now",
    "begin_chapter",
    "cutscene",
    "cutscene_on_exit",
};
}  // namespace

const std::vector<std::string>& outcome_keys_to_come() {
    static const std::vector<std::string> keys(std::begin(kToCome), std::end(kToCome));
    return keys;
}

}  // namespace brennic::events
