// The outcome keys whose handlers are not built yet: each still reports itself as the walk reports
// an unknown key, so an event that uses one shows it, and each is listed as still to come.
#include <iterator>

#include "game/rules/events/outcomes/OutcomeHandlers.h"
#include "util/text/StringsDatabase.h"

namespace brennic::events {

namespace {
void report_pending(OutcomeContext& context, const char* key) {
    context.result_text += u"\nMISSING REWARD CODE: ";
    context.result_text += utf8_to_wide(key);
}

// Handlers that wait on a part of the game that is not built yet.
constexpr const char* kToCome[] = {
    "gain_disorder",
    "gain_disorder_from_pool",
    "party_gain_disorder_from_pool",
    "party_gain_disorder_from_pool_exclude_self",
    "injury",
    "party_injury",
    "heal_injury",
    "party_heal_injury",
    "heal_disorder",
    "party_heal_disorder",
    "increment_deja_vu",
    "set_frame",
    "play_animation",
    "play_sound",
    "random_chance",
    "allow",
    "reward",
    "random_pool",
    "random_pool_consider_luck",
    "battle",
    "ambush",
    "event_now",
    "event_now_same_cat",
    "shop_now",
    "begin_chapter",
    "cutscene",
    "cutscene_on_exit",
    "override_end_option_prompt",
    "weather_roll",
    "set_adventure_token",
    "set_legacy_token",
    "increment_legacy_counter",
    "decrement_legacy_counter",
    "conditional_reward",
    "legacy_token_conditional_reward",
    "unlock_item_quest",
    "trigger_adventure_unlock",
    "kill",
    "trigger_butterfly_effect",
};
}  // namespace

const std::vector<std::string>& outcome_keys_to_come() {
    static const std::vector<std::string> keys(std::begin(kToCome), std::end(kToCome));
    return keys;
}

namespace outcomes {

void gain_disorder(OutcomeContext& context, const RukObject&) { report_pending(context, "gain_disorder"); }
void gain_disorder_from_pool(OutcomeContext& context, const RukObject&) { report_pending(context, "gain_disorder_from_pool"); }
void party_gain_disorder_from_pool(OutcomeContext& context, const RukObject&) { report_pending(context, "party_gain_disorder_from_pool"); }
void party_gain_disorder_from_pool_exclude_self(OutcomeContext& context, const RukObject&) { report_pending(context, "party_gain_disorder_from_pool_exclude_self"); }
void injury(OutcomeContext& context, const RukObject&) { report_pending(context, "injury"); }
void party_injury(OutcomeContext& context, const RukObject&) { report_pending(context, "party_injury"); }
void heal_injury(OutcomeContext& context, const RukObject&) { report_pending(context, "heal_injury"); }
void party_heal_injury(OutcomeContext& context, const RukObject&) { report_pending(context, "party_heal_injury"); }
void heal_disorder(OutcomeContext& context, const RukObject&) { report_pending(context, "heal_disorder"); }
void party_heal_disorder(OutcomeContext& context, const RukObject&) { report_pending(context, "party_heal_disorder"); }
void increment_deja_vu(OutcomeContext& context, const RukObject&) { report_pending(context, "increment_deja_vu"); }
void set_frame(OutcomeContext& context, const RukObject&) { report_pending(context, "set_frame"); }
void play_animation(OutcomeContext& context, const RukObject&) { report_pending(context, "play_animation"); }
void play_sound(OutcomeContext& context, const RukObject&) { report_pending(context, "play_sound"); }
void random_chance(OutcomeContext& context, const RukObject&) { report_pending(context, "random_chance"); }
void allow(OutcomeContext& context, const RukObject&) { report_pending(context, "allow"); }
void reward(OutcomeContext& context, const RukObject&) { report_pending(context, "reward"); }
void random_pool(OutcomeContext& context, const RukObject&) { report_pending(context, "random_pool"); }
void random_pool_consider_luck(OutcomeContext& context, const RukObject&) { report_pending(context, "random_pool_consider_luck"); }
void battle(OutcomeContext& context, const RukObject&) { report_pending(context, "battle"); }
void ambush(OutcomeContext& context, const RukObject&) { report_pending(context, "ambush"); }
void event_now(OutcomeContext& context, const RukObject&) { report_pending(context, "event_now"); }
void event_now_same_cat(OutcomeContext& context, const RukObject&) { report_pending(context, "event_now_same_cat"); }
void shop_now(OutcomeContext& context, const RukObject&) { report_pending(context, "shop_now"); }
void begin_chapter(OutcomeContext& context, const RukObject&) { report_pending(context, "begin_chapter"); }
void cutscene(OutcomeContext& context, const RukObject&) { report_pending(context, "cutscene"); }
void cutscene_on_exit(OutcomeContext& context, const RukObject&) { report_pending(context, "cutscene_on_exit"); }
void override_end_option_prompt(OutcomeContext& context, const RukObject&) { report_pending(context, "override_end_option_prompt"); }
void weather_roll(OutcomeContext& context, const RukObject&) { report_pending(context, "weather_roll"); }
void set_adventure_token(OutcomeContext& context, const RukObject&) { report_pending(context, "set_adventure_token"); }
void set_legacy_token(OutcomeContext& context, const RukObject&) { report_pending(context, "set_legacy_token"); }
void increment_legacy_counter(OutcomeContext& context, const RukObject&) { report_pending(context, "increment_legacy_counter"); }
void decrement_legacy_counter(OutcomeContext& context, const RukObject&) { report_pending(context, "decrement_legacy_counter"); }
void conditional_reward(OutcomeContext& context, const RukObject&) { report_pending(context, "conditional_reward"); }
void legacy_token_conditional_reward(OutcomeContext& context, const RukObject&) { report_pending(context, "legacy_token_conditional_reward"); }
void unlock_item_quest(OutcomeContext& context, const RukObject&) { report_pending(context, "unlock_item_quest"); }
void trigger_adventure_unlock(OutcomeContext& context, const RukObject&) { report_pending(context, "trigger_adventure_unlock"); }
void kill(OutcomeContext& context, const RukObject&) { report_pending(context, "kill"); }
void trigger_butterfly_effect(OutcomeContext& context, const RukObject&) { report_pending(context, "trigger_butterfly_effect"); }

}  // namespace outcomes
}  // namespace brennic::events
