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
    "get_item",
    "get_and_equip_item",
    "get_item_from_pool",
    "get_and_equip_item_from_pool",
    "get_parasite",
    "get_parasite_from_pool",
    "get_full_item_set_from_pool",
    "select_item_from_pool_for_cutscene_only",
    "lose_item",
    "lose_all_equipped_items",
    "lose_item_from_inventory",
    "lose_specific_item",
    "transform_item",
    "damage",
    "self_damage",
    "party_damage",
    "learn_ability",
    "learn_passive",
    "learn_ability_from_pool",
    "learn_passive_from_pool",
    "upgrade_ability",
    "upgrade_passive",
    "scramble_abilities",
    "scramble_passives",
    "scramble_basic_attack",
    "self_status_next_fight",
    "party_status_next_fight",
    "global_effect_next_fight",
    "add_weather",
    "skip_next_fight",
    "party_skip_next_fight_chance",
    "spawn_unit_next_fight",
    "next_fight_from_set",
    "next_event_from_set",
    "gain_familiar",
    "gain_immortal_familiar",
    "gain_cat_familiar",
    "gain_clone_familiar",
    "clone_self_to_party",
    "copy_party_items",
    "copy_items_to_party",
    "hide_cat",
    "leave_party_temporarily",
    "spawn_reflection_next_fight",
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
    "heal",
    "self_heal",
    "full_heal",
    "party_heal",
    "mutation",
    "random_mutation",
    "party_random_mutation",
    "random_mutation_from_set",
    "party_random_mutation_from_set",
    "make_old",
    "set_age",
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

void get_item(OutcomeContext& context, const RukObject&) { report_pending(context, "get_item"); }
void get_and_equip_item(OutcomeContext& context, const RukObject&) { report_pending(context, "get_and_equip_item"); }
void get_item_from_pool(OutcomeContext& context, const RukObject&) { report_pending(context, "get_item_from_pool"); }
void get_and_equip_item_from_pool(OutcomeContext& context, const RukObject&) { report_pending(context, "get_and_equip_item_from_pool"); }
void get_parasite(OutcomeContext& context, const RukObject&) { report_pending(context, "get_parasite"); }
void get_parasite_from_pool(OutcomeContext& context, const RukObject&) { report_pending(context, "get_parasite_from_pool"); }
void get_full_item_set_from_pool(OutcomeContext& context, const RukObject&) { report_pending(context, "get_full_item_set_from_pool"); }
void select_item_from_pool_for_cutscene_only(OutcomeContext& context, const RukObject&) { report_pending(context, "select_item_from_pool_for_cutscene_only"); }
void lose_item(OutcomeContext& context, const RukObject&) { report_pending(context, "lose_item"); }
void lose_all_equipped_items(OutcomeContext& context, const RukObject&) { report_pending(context, "lose_all_equipped_items"); }
void lose_item_from_inventory(OutcomeContext& context, const RukObject&) { report_pending(context, "lose_item_from_inventory"); }
void lose_specific_item(OutcomeContext& context, const RukObject&) { report_pending(context, "lose_specific_item"); }
void transform_item(OutcomeContext& context, const RukObject&) { report_pending(context, "transform_item"); }
void damage(OutcomeContext& context, const RukObject&) { report_pending(context, "damage"); }
void self_damage(OutcomeContext& context, const RukObject&) { report_pending(context, "self_damage"); }
void party_damage(OutcomeContext& context, const RukObject&) { report_pending(context, "party_damage"); }
void learn_ability(OutcomeContext& context, const RukObject&) { report_pending(context, "learn_ability"); }
void learn_passive(OutcomeContext& context, const RukObject&) { report_pending(context, "learn_passive"); }
void learn_ability_from_pool(OutcomeContext& context, const RukObject&) { report_pending(context, "learn_ability_from_pool"); }
void learn_passive_from_pool(OutcomeContext& context, const RukObject&) { report_pending(context, "learn_passive_from_pool"); }
void upgrade_ability(OutcomeContext& context, const RukObject&) { report_pending(context, "upgrade_ability"); }
void upgrade_passive(OutcomeContext& context, const RukObject&) { report_pending(context, "upgrade_passive"); }
void scramble_abilities(OutcomeContext& context, const RukObject&) { report_pending(context, "scramble_abilities"); }
void scramble_passives(OutcomeContext& context, const RukObject&) { report_pending(context, "scramble_passives"); }
void scramble_basic_attack(OutcomeContext& context, const RukObject&) { report_pending(context, "scramble_basic_attack"); }
void self_status_next_fight(OutcomeContext& context, const RukObject&) { report_pending(context, "self_status_next_fight"); }
void party_status_next_fight(OutcomeContext& context, const RukObject&) { report_pending(context, "party_status_next_fight"); }
void global_effect_next_fight(OutcomeContext& context, const RukObject&) { report_pending(context, "global_effect_next_fight"); }
void add_weather(OutcomeContext& context, const RukObject&) { report_pending(context, "add_weather"); }
void skip_next_fight(OutcomeContext& context, const RukObject&) { report_pending(context, "skip_next_fight"); }
void party_skip_next_fight_chance(OutcomeContext& context, const RukObject&) { report_pending(context, "party_skip_next_fight_chance"); }
void spawn_unit_next_fight(OutcomeContext& context, const RukObject&) { report_pending(context, "spawn_unit_next_fight"); }
void next_fight_from_set(OutcomeContext& context, const RukObject&) { report_pending(context, "next_fight_from_set"); }
void next_event_from_set(OutcomeContext& context, const RukObject&) { report_pending(context, "next_event_from_set"); }
void gain_familiar(OutcomeContext& context, const RukObject&) { report_pending(context, "gain_familiar"); }
void gain_immortal_familiar(OutcomeContext& context, const RukObject&) { report_pending(context, "gain_immortal_familiar"); }
void gain_cat_familiar(OutcomeContext& context, const RukObject&) { report_pending(context, "gain_cat_familiar"); }
void gain_clone_familiar(OutcomeContext& context, const RukObject&) { report_pending(context, "gain_clone_familiar"); }
void clone_self_to_party(OutcomeContext& context, const RukObject&) { report_pending(context, "clone_self_to_party"); }
void copy_party_items(OutcomeContext& context, const RukObject&) { report_pending(context, "copy_party_items"); }
void copy_items_to_party(OutcomeContext& context, const RukObject&) { report_pending(context, "copy_items_to_party"); }
void hide_cat(OutcomeContext& context, const RukObject&) { report_pending(context, "hide_cat"); }
void leave_party_temporarily(OutcomeContext& context, const RukObject&) { report_pending(context, "leave_party_temporarily"); }
void spawn_reflection_next_fight(OutcomeContext& context, const RukObject&) { report_pending(context, "spawn_reflection_next_fight"); }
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
void heal(OutcomeContext& context, const RukObject&) { report_pending(context, "heal"); }
void self_heal(OutcomeContext& context, const RukObject&) { report_pending(context, "self_heal"); }
void full_heal(OutcomeContext& context, const RukObject&) { report_pending(context, "full_heal"); }
void party_heal(OutcomeContext& context, const RukObject&) { report_pending(context, "party_heal"); }
void mutation(OutcomeContext& context, const RukObject&) { report_pending(context, "mutation"); }
void random_mutation(OutcomeContext& context, const RukObject&) { report_pending(context, "random_mutation"); }
void party_random_mutation(OutcomeContext& context, const RukObject&) { report_pending(context, "party_random_mutation"); }
void random_mutation_from_set(OutcomeContext& context, const RukObject&) { report_pending(context, "random_mutation_from_set"); }
void party_random_mutation_from_set(OutcomeContext& context, const RukObject&) { report_pending(context, "party_random_mutation_from_set"); }
void make_old(OutcomeContext& context, const RukObject&) { report_pending(context, "make_old"); }
void set_age(OutcomeContext& context, const RukObject&) { report_pending(context, "set_age"); }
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
