/*
 * Decides which extra statuses a hit carries, by testing the hit and adding the entries of the
 * effect's data to it. Each conditional is a row of one table, with a name, a test and the keys
 * that are options rather than statuses; a hook is generated for each row, and all of them go
 * through run_rule. The outcome is left in the hit's branch_taken, which Else reads and flips, so
 * an Else must be applied after the conditional it answers. The other groups add entries
 * repeatedly, by chance, at random or unconditionally, and leave that flag alone.
 */
#include "game/rules/passives/hits/ConditionalStatuses.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusEntryLists.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"
#include "util/core/RoundUp.h"

namespace brennic::passives {

namespace conditionals {

using battlefield::TacticsObject;
using characters::CharacterKind;

// Lists and null are refused, so a key holding one is treated like a missing key by both readers
// below.
bool is_text(const RukObject& v) {
    return v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool;
}

// A key a test cannot do without: its text, or a warning naming the conditional and the key and
// an empty text, which no test accepts.
std::string required_text(const ConditionHit& h, std::string_view rule, const char* key) {
    const RukObject* v = h.data ? &h.data->child(key) : nullptr;
    if (v && is_text(*v)) return v->get_string_or("");
    Logger::warning(std::string(rule) + ": its data has no text under \"" + key + "\"", "construction");
    return {};
}

// The text of a string, number or bool; anything else is empty, silently.
std::string optional_text(const ConditionHit& h, const char* key) {
    const RukObject* v = h.data ? &h.data->child(key) : nullptr;
    return v && is_text(*v) ? v->get_string_or("") : std::string();
}

bool ignore_charms(const ConditionHit& h) { return h.data && h.data->child("ignore_charms").get_bool_or(false); }

TacticsObject* source_object(const ConditionHit& h) { return h.damage.source; }

// The hit's source counts the target as an ally (or enemy): its character, else its tile; false
// with neither.
bool source_counts_as(const ConditionHit& h, bool ally) {
    const bool strict = ignore_charms(h);
    // The target is passed on as it is, so the rows check it before they call this. The
    // character's view wins over the tile's. As the answer is false when there is neither, the
    // rows that negate it, NotAlly and NotEnemy, hold for a hit from nobody.
    if (h.source) return ally ? h.source->IsAlly(h.target, strict) : h.source->IsEnemy(h.target, strict);
    TacticsObject* o = source_object(h);
    if (o && o->tile) return ally ? o->tile->IsAllyOf(h.target, strict) : o->tile->IsEnemyOf(h.target, strict);
    return false;
}

bool is_large(const Character* c) { return c && c->grid_object && c->grid_object->large != 0; }
bool is_kind(const Character* c, CharacterKind k) { return c && c->kind == k; }
bool has_cat(const Character* c) { return c && c->cat && c->cat_parts; }
bool player_cat(const Character* c) { return c && c->is_player_cat && c->cat; }
// Covers living characters that count as corpses as well as the dead, so holding this does not
// mean that the target is dead.
bool corpse(const Character* c) { return c && (c->dead || c->counts_as_corpse); }
bool shielded(const Character* c) { return c && (c->shield > 0 || c->divine_shield > 0); }

// The luck the chance conditions weigh: the character's own luck bonus.
double luck_of(const Character* c) { return c ? c->luck_bonus : 0.0; }

// "odds" (default an even chance) beaten by a luck roll.
bool odds_beat(const ConditionHit& h, double luck) {
    const double odds = h.data ? h.data->child("odds").get_percent_or(0.5) : 0.5;
    // The odds are a share that must be strictly above the roll: 0.25 holds for a roll of 0.2 and
    // fails for 0.25. The callers differ only in the luck they pass and its sign.
    return odds > random_luck_roll(luck, thread_random);
}

bool direction_hits_front(const ConditionHit& h) {
    const Character* t = h.target;
    if (!t || !t->grid_object) return false;
    iVec2D d = h.damage.direction;
    // A hit without a direction of its own falls back to the second one before any turning is
    // done; the flip mode then reverses whichever was chosen.
    if (d == iVec2D{0, 0}) d = h.damage.fallback_direction;
    if (h.damage.backstab_mode == characters::BackstabMode::flip) d = iVec2D{-d.x, -d.y};
    const iVec2D turned = t->grid_object->direction_for_cell(d, t->grid_object->cell, h.damage.target_cell);
    const iVec2D f = t->facing;
    // A frontal blow travels against the way the target faces: facing (1, 0), a direction of (-1,
    // 0) is a front hit. One of (1, 0) comes from behind and counts only for a target with two
    // fronts, and one from the side never does.
    return turned == iVec2D{-f.x, -f.y} || (t->two_fronts && turned == f);
}

bool any_passive_is(Character* c, const std::string& name) {
    if (!c) return false;
    for (Passive* p : c->get_passives())
        if (p && p->IsA(name)) return true;
    return false;
}

bool has_cleansable_debuff(Character* c) {
    if (!c) return false;
    bool found = false;
    // The walk cannot be stopped early, so once a match is found the remaining passives are
    // visited but no longer tested. A status has to be both a debuff and purgeable to count.
    c->for_each_passive([&](Passive* p) { found = found || (IsDebuffStatus(p) && IsPurgeableStatus(p)); });
    return found;
}

// The threshold of the two threshold conditions: an expression, or the larger of a flat value
// and a share of the maximum.
int32_t threshold(const ConditionHit& h, int32_t maximum) {
    if (!h.data) return 0;
    const RukObject& expr = h.data->child("threshold_expr");
    if (expr.type != RukObject::Type::Null) {
        // An expression takes precedence over the flat value and the share, even when those are
        // given too. The ability evaluates it if the hit has one, else the source character; with
        // neither the threshold is 0.
        if (h.damage.ability) return h.damage.ability->eval_lambda()(expr, 0, true);
        return h.source ? h.source->deval_int(expr, 0.0) : 0;
    }
    const int32_t flat = h.data->child("threshold_flat").get_int_or(0);
    const double share = h.data->child("threshold_percent").get_percent_or(0.0);
    // The share is rounded up before the comparison: a flat 5 and a share of 0.25 of a maximum of
    // 30 give 7.5, so 8, and the larger of 5 and 8 is 8. Both conditions compare with <=, so a
    // value of exactly 8 still holds.
    return std::max(flat, static_cast<int32_t>(round_up(share * static_cast<double>(maximum))));
}

// Wider than the test of Conditional_IsPhysicalAttack, which accepts just physical and
// physical_spell: this one also takes in traps, tramples and the other bodily kinds.
bool is_physical_type(int32_t t) {
    using namespace characters::damage_type;
    return t == physical || t == physical_spell || t == trap || t == knockblock || t == generic_physical ||
           t == trample;
}

// Who applied what to whom: the target's and the source's entities, the slot the effect comes
// from and its key (the data's "key", else the name of the hit's ability or passive entry).
using ApplicationRecord = std::tuple<uint32_t, uint32_t, int64_t, std::string>;

ApplicationRecord record_of(const ConditionHit& h) {
    // A key given in the data replaces the name and leaves the slot at 0, so different abilities
    // that share the key also share one record for the same source and target.
    std::string key = optional_text(h, "key");
    int64_t slot = 0;
    if (key.empty()) {
        // Only a passive made for one of a cat's passive entries names the application; the entry's
        // own address tells two entries of one name apart.
        if (h.damage.passive && h.damage.passive->reserved) {
            // The reserved pointer is read as a CatPassiveSlot without a check, so whatever fills
            // that field has to keep to this type. The address serves as a number to compare and
            // is not followed again.
            const auto* entry = static_cast<const cats::CatPassiveSlot*>(h.damage.passive->reserved);
            key = entry->name;
            slot = static_cast<int64_t>(reinterpret_cast<intptr_t>(entry));
        }
        // The same ability in two slots is two abilities here.
        if (h.damage.ability) {
            // Read after the passive on purpose: when a hit carries both, the ability's name and
            // slot overwrite the passive's.
            key = h.damage.ability->name;
            slot = h.damage.ability->GetSlotInfo().slot;
        }
    }
    // Serials are stored instead of pointers, so a record never has to reach back to an entity. 0
    // stands for a missing target or source.
    const uint32_t target = h.target && h.target->entity ? h.target->entity->serial : 0;
    TacticsObject* o = source_object(h);
    const uint32_t source = o && o->entity ? o->entity->serial : 0;
    return {target, source, slot, key};
}

// The records of one turn (or one battle), kept for the whole program and emptied when the turn
// (or the battle's turn controller) is no longer the one they were made in.
struct ApplicationMemory {
    // Holds whole records, so the same ability on a second target, or from a second source, is
    // still a first application.
    std::set<ApplicationRecord> seen;
    PooledHandle<battlefield::TurnControl> control;
    int64_t turn = -1;

    // Asking also records, so a second question about the same hit gets the opposite answer. With
    // per_turn, an ability striking one target twice in turn 7 gets true and then false; in turn 8
    // the set is emptied and it gets true again. Without per_turn the turn id is ignored and only
    // another turn controller empties the set.
    bool first_time(const ConditionHit& h, bool per_turn) {
        battlefield::TurnControl* now =
            h.target ? h.target->FindSceneComponent<battlefield::TurnControl>() : nullptr;
        if (control.get() != now || (per_turn && now && now->running_turn_id != turn)) {
            seen.clear();
            control = PooledHandle<battlefield::TurnControl>(now);
            turn = now ? now->running_turn_id : -1;
        }
        return seen.insert(record_of(h)).second;
    }
};

// These arrays name the keys that set up a test. Whatever they list is left out when the entries
// are added, and every other key in the data is decoded as a status, so a new option must be
// listed in its row as well as read by the test.
constexpr std::array<std::string_view, 3> kOdds{"odds"};
constexpr std::array<std::string_view, 3> kCharms{"ignore_charms"};
constexpr std::array<std::string_view, 3> kTag{"tag"};
constexpr std::array<std::string_view, 3> kStatusKey{"status"};
constexpr std::array<std::string_view, 3> kThresholds{"threshold_flat", "threshold_percent", "threshold_expr"};

// The rows must stay in byte order of their names, or the build stops at the static assertion. A
// test may be handed a null target, source or data, since run_rule passes them on unchecked, so
// each row guards what it dereferences. Positive and negative rows are not strict opposites:
// without a target, both Conditional_Big and Conditional_NotBig fail.
constexpr ConditionRule kRules[] = {
    // The hit's ability was aimed at a cell the target covers.
    {"Conditional_AbilityTargetIsSelf",
     [](const ConditionHit& h) {
         // Compares the aimed cell with every cell the target occupies, so a large target matches
         // by any of its cells and not only by its main one.
         if (!h.damage.ability || !h.target || !h.target->grid_object) return false;
         const iVec2D aimed = h.damage.ability->current_action.plain.target;
         for (iVec2D c : h.target->grid_object->occupied_tiles())
             if (c == aimed) return true;
         return false;
     }},
    {"Conditional_ActiveWeather_Any",
     [](const ConditionHit& h) {
         if (!h.data || !h.target) return false;
         const RukObject& names = h.data->child("weather");
         if (names.type == RukObject::Type::Null) return false;
         auto* grid = h.target->FindSceneComponent<battlefield::TacticsGrid>();
         if (!grid) return false;
         // One match is enough: the condition holds as soon as any listed name fits any of the
         // grid's global passives.
         for (const RukObject& n : names) {
             const std::string name = n.get_string_or("");
             for (Passive* p : grid->global_passives)
                 if (p && p->IsA(name)) return true;
         }
         return false;
     },
     {"weather"}},
    {"Conditional_Adjacent",
     [](const ConditionHit& h) {
         TacticsObject* o = source_object(h);
         if (!o || !h.target || !h.target->grid_object) return false;
         // Measured between the nearest cells of the two, which makes size irrelevant. Sharing a
         // cell, a distance of 0, counts as adjacent.
         return battlefield::min_cell_distance(o->occupied_tiles(), h.target->grid_object->occupied_tiles()) <= 1;
     },
     {"tag"}},
    {"Conditional_AffectedByElement",
     [](const ConditionHit& h) {
         if (!h.target) return false;
         const std::string element = required_text(h, "Conditional_AffectedByElement", "element");
         return !element.empty() && h.target->get_affecting_elements().has(battlefield::str_to_element(element));
     },
     {"element"}},
    {"Conditional_Ally", [](const ConditionHit& h) { return h.target && source_counts_as(h, true); }, kCharms},
    {"Conditional_Backstab", [](const ConditionHit& h) { return h.target && h.target->IsBackstabbedBy(h.damage); }},
    {"Conditional_BadRoll",
     [](const ConditionHit& h) {
         // A character acting on itself has its luck counted once instead of twice. With a luck of
         // 2 for the source and 1 for the target the sum is 3; Conditional_GoodRoll passes the
         // same sum as -3.
         const double l = h.source == h.target ? luck_of(h.source) : luck_of(h.source) + luck_of(h.target);
         return odds_beat(h, l);
     },
     kOdds},
    {"Conditional_Big", [](const ConditionHit& h) { return is_large(h.target); }},
    {"Conditional_Boss", [](const ConditionHit& h) { return is_kind(h.target, CharacterKind::boss); }},
    {"Conditional_BossOrBig",
     [](const ConditionHit& h) { return is_kind(h.target, CharacterKind::boss) || is_large(h.target); }},
    {"Conditional_Buddy",
     [](const ConditionHit& h) {
         if (!h.source || !h.source->entity) return false;
         auto* buddy = h.source->entity->GetComponent<Buddy>();
         if (!buddy) return false;
         // The link can have gone empty, so it is checked before the comparison; otherwise a lost
         // buddy would match a hit without a target.
         Character* linked = buddy->buddy.get();
         return linked && linked == h.target;
     }},
    {"Conditional_BuffRoll",
     [](const ConditionHit& h) {
         // Here the lucks work against each other: with 2 for the source and 1 for the target this
         // passes 1, and Conditional_DebuffRoll passes -1. On oneself the two would cancel out,
         // hence the plain 0.
         return odds_beat(h, h.source == h.target ? 0.0 : luck_of(h.source) - luck_of(h.target));
     },
     kOdds},
    {"Conditional_CanBeHealed",
     [](const ConditionHit& h) {
         // The closing true in this row is keeps_flag_on_failure: when the test fails,
         // branch_taken stays as an earlier effect left it, so a following Else answers that
         // earlier outcome.
         return h.target && (h.target->health < h.target->max_health || h.target->overheal_allowed);
     },
     {},
     true},
    {"Conditional_Cat", [](const ConditionHit& h) { return has_cat(h.target); }},
    {"Conditional_Corpse", [](const ConditionHit& h) { return corpse(h.target); }},
    {"Conditional_DebuffRoll",
     [](const ConditionHit& h) {
         return odds_beat(h, h.source == h.target ? 0.0 : luck_of(h.target) - luck_of(h.source));
     },
     kOdds},
    {"Conditional_DestructibleCorpse",
     [](const ConditionHit& h) { return corpse(h.target) && !h.target->indestructible_corpse; }},
    {"Conditional_Displaceable",
     [](const ConditionHit& h) { return h.target && !is_large(h.target) && !h.target->knockback_immune; }},
    {"Conditional_DoesDamage", [](const ConditionHit& h) { return h.damage.amount >= 1; }},
    {"Conditional_Enemy", [](const ConditionHit& h) { return h.target && source_counts_as(h, false); }, kCharms},
    {"Conditional_Familiar", [](const ConditionHit& h) { return h.target && h.target->IsFamiliarOf(h.source); }},
    {"Conditional_FinishedSpawning", [](const ConditionHit& h) { return h.target && h.target->started; }},
    {"Conditional_FirstApplicationThisTurn",
     [](const ConditionHit& h) {
         // Each of the two conditions that remember has its own memory, one per thread, so a
         // record made here does not use up Conditional_OncePerBattle for the same hit.
         thread_local ApplicationMemory memory;
         return memory.first_time(h, true);
     },
     {"key"}},
    {"Conditional_Flying",
     [](const ConditionHit& h) { return h.target && h.target->grid_object && h.target->grid_object->flying != 0; }},
    {"Conditional_FormulaIsPositive",
     [](const ConditionHit& h) {
         if (!h.damage.ability || !h.data) return false;
         // The formula needs an ability to evaluate it. The default of 0.0 fails the strict
         // comparison, so a formula that falls back to it does not hold.
         return h.damage.ability->deval_lambda()(h.data->child("formula"), 0.0, true) > 0.0;
     },
     {"formula"}},
    {"Conditional_Frontstab", direction_hits_front},
    {"Conditional_GoodRoll",
     [](const ConditionHit& h) {
         const double l = h.source == h.target ? luck_of(h.source) : luck_of(h.source) + luck_of(h.target);
         return odds_beat(h, -l);
     },
     kOdds},
    {"Conditional_HasCleansableDebuffs", [](const ConditionHit& h) { return has_cleansable_debuff(h.target); }},
    {"Conditional_HasKnockback", [](const ConditionHit& h) { return h.damage.knockback >= 1; }},
    {"Conditional_HasSetBonus",
     [](const ConditionHit& h) {
         // Only a target with cat data can hold a set. The active sets are worked out anew from
         // its equipment and its set bonus at each test.
         if (!h.target || !h.target->cat) return false;
         const std::string set = optional_text(h, "set");
         const auto sets =
             cats::list_active_item_sets(h.target->cat->equipment, h.target->GetEquipmentBonus().set_bonus);
         return std::find(sets.begin(), sets.end(), set) != sets.end();
     },
     {"set"}},
    {"Conditional_HasStatus",
     [](const ConditionHit& h) {
         const std::string status = required_text(h, "Conditional_HasStatus", "status");
         return !status.empty() && any_passive_is(h.target, status);
     },
     kStatusKey},
    {"Conditional_HasTag",
     [](const ConditionHit& h) {
         const std::string tag = required_text(h, "Conditional_HasTag", "tag");
         return h.target && !tag.empty() && std::find(h.target->tags.begin(), h.target->tags.end(), tag) != h.target->tags.end();
     },
     kTag},
    {"Conditional_HealthThreshold",
     [](const ConditionHit& h) {
         // The dead are excluded explicitly, as their health would otherwise pass almost any
         // threshold. Conditional_ManaThreshold has no such exclusion.
         return h.target && !h.target->dead && h.target->health <= threshold(h, h.target->max_health);
     },
     kThresholds},
    {"Conditional_InForm",
     [](const ConditionHit& h) {
         if (!h.target || !h.target->entity) return false;
         const std::string form = required_text(h, "Conditional_InForm", "form");
         auto* changer = h.target->entity->GetComponent<FormChanger>();
         // A target without a form changer is in no form, so the condition fails for it whatever
         // form the data asks for.
         return changer && !form.empty() && changer->current_form == form;
     },
     {"form"}},
    {"Conditional_IsPhysical", [](const ConditionHit& h) { return is_physical_type(h.damage.type); }},
    {"Conditional_IsPhysicalAttack",
     [](const ConditionHit& h) {
         return h.damage.type == characters::damage_type::physical ||
                h.damage.type == characters::damage_type::physical_spell;
     }},
    {"Conditional_IsSelf", [](const ConditionHit& h) { return h.target && h.source == h.target; }},
    {"Conditional_IsTrample",
     [](const ConditionHit& h) { return h.damage.type == characters::damage_type::trample; }},
    {"Conditional_LastHit", [](const ConditionHit& h) { return h.damage.extra_flag_e; }},
    {"Conditional_LivingPlayerCat", [](const ConditionHit& h) { return player_cat(h.target) && !h.target->dead; }},
    {"Conditional_ManaMatters", [](const ConditionHit& h) { return h.target && h.target->mana_matters; }},
    {"Conditional_ManaThreshold",
     [](const ConditionHit& h) { return h.target && h.target->mana <= threshold(h, h.target->max_mana); },
     kThresholds},
    {"Conditional_NotAlly", [](const ConditionHit& h) { return !(h.target && source_counts_as(h, true)); }, kCharms},
    {"Conditional_NotBig", [](const ConditionHit& h) { return h.target && !is_large(h.target); }},
    {"Conditional_NotBoss", [](const ConditionHit& h) { return h.target && !h.target->IsBoss(); }},
    {"Conditional_NotBossOrBig",
     [](const ConditionHit& h) { return h.target && !h.target->IsBoss() && !is_large(h.target); }},
    {"Conditional_NotEnemy", [](const ConditionHit& h) { return !(h.target && source_counts_as(h, false)); }, kCharms},
    {"Conditional_NotShielded", [](const ConditionHit& h) { return h.target && !shielded(h.target); }},
    {"Conditional_Object", [](const ConditionHit& h) { return is_kind(h.target, CharacterKind::object); }},
    {"Conditional_OncePerBattle",
     [](const ConditionHit& h) {
         thread_local ApplicationMemory memory;
         return memory.first_time(h, false);
     },
     {"key"}},
    {"Conditional_PartyMember", [](const ConditionHit& h) { return h.target && h.target->IsPartyCat(); }},
    {"Conditional_PlayerCat", [](const ConditionHit& h) { return player_cat(h.target); }},
    {"Conditional_RandomChance", [](const ConditionHit& h) { return odds_beat(h, -luck_of(h.source)); }, kOdds},
    {"Conditional_Shielded", [](const ConditionHit& h) { return shielded(h.target); }, {"min_shield"}},
    {"Conditional_SourceAbilityHasTag",
     [](const ConditionHit& h) {
         if (!h.damage.ability) return false;
         // Read silently, unlike the tag of the two rows that test a character's tags: a missing
         // one gives no warning here.
         const std::string tag = optional_text(h, "tag");
         const auto& tags = h.damage.ability->tags;
         return std::find(tags.begin(), tags.end(), tag) != tags.end();
     },
     kTag},
    {"Conditional_SourceHasStatus",
     [](const ConditionHit& h) {
         const std::string status = required_text(h, "Conditional_SourceHasStatus", "status");
         return !status.empty() && any_passive_is(h.source, status);
     },
     kStatusKey},
    {"Conditional_SourceHasTag",
     [](const ConditionHit& h) {
         const std::string tag = required_text(h, "Conditional_SourceHasTag", "tag");
         return h.source && !tag.empty() && std::find(h.source->tags.begin(), h.source->tags.end(), tag) != h.source->tags.end();
     },
     kTag},
    {"Conditional_Speculative", [](const ConditionHit& h) { return h.speculative; }},
    {"Conditional_Tiny", [](const ConditionHit& h) { return is_kind(h.target, CharacterKind::small); }},
};

// The comparison is strict, so two rows of one name fail as well as two in the wrong order. A name
// that begins another comes first: Conditional_Boss before Conditional_BossOrBig.
constexpr bool rules_in_byte_order() {
    for (size_t i = 1; i < std::size(kRules); ++i)
        if (!(kRules[i - 1].name < kRules[i].name)) return false;
    return true;
}

void run_rule(const ConditionRule& rule, DamageInstance& damage, Character* target, const RukObject* data,
              bool speculative) {
    // Cleared before the test, so that a failure is visible to the next Else and a success left by
    // an earlier conditional does not leak into this one.
    if (!rule.keeps_flag_on_failure) damage.branch_taken = false;
    const ConditionHit hit{damage, target, damage.GetSourceCharacter(), data, speculative};
    if (!rule.holds(hit)) return;
    append_status_entries(damage, data, rule.options, rule.name);
    // Set whenever the test holds, even if the data held nothing but options and no status was
    // added. An Else therefore answers the test and not the number of entries.
    damage.branch_taken = true;
}

// The row is a template argument because a hook is a plain function pointer and has no room for
// state. The stack count is ignored: a conditional adds its entries once however many stacks it
// has.
template <size_t I>
void rule_hook(DamageInstance& damage, Character* target, int, const RukObject* data, bool speculative) {
    run_rule(kRules[I], damage, target, data, speculative);
}

template <size_t... I>
constexpr std::array<ConditionalHookBinding, sizeof...(I)> bind_rules(std::index_sequence<I...>) {
    // Expands to one binding per row in the table's order, so index 0 pairs
    // Conditional_AbilityTargetIsSelf with rule_hook<0>. A new row gets its hook without further
    // work.
    return {ConditionalHookBinding{kRules[I].name, &rule_hook<I>}...};
}

constexpr auto kRuleHooks = bind_rules(std::make_index_sequence<std::size(kRules)>{});

}  // namespace conditionals

std::span<const ConditionRule> condition_rules() {
    static_assert(conditionals::rules_in_byte_order(), "the conditionals' rows must be in byte order of their names");
    return conditionals::kRules;
}

// The span points into a constant array that lives as long as the program, so callers may keep it.
std::span<const ConditionalHookBinding> conditional_hooks() { return conditionals::kRuleHooks; }

void append_status_entries(DamageInstance& damage, const RukObject* data, std::span<const std::string_view> skipped,
                           std::string_view owner) {
    if (!data || names_only_itself(*data, owner)) return;
    // The evaluators are built once from the hit and shared by all entries. The loop walks the
    // data while the additions go to the hit, so adding does not disturb the walk.
    const EntryEvaluators by = entry_evaluators(&damage, nullptr);
    for (const RukObject& entry : *data) {
        if (std::find(skipped.begin(), skipped.end(), std::string_view(entry.name)) != skipped.end()) continue;
        damage.AddEffect(decode_entry(entry, by));
    }
}

void Else::OnAppliedToDamageInstance(DamageInstance& damage, Character*, int, const RukObject* data, bool) {
    // Flips the flag either way. After a conditional that held, the first Else adds nothing and
    // leaves false, so a second Else would add its entries and leave true. After one that failed,
    // the first Else adds its own and a second one stays out.
    if (damage.branch_taken) {
        damage.branch_taken = false;
        return;
    }
    append_status_entries(damage, data, {}, "Else");
    damage.branch_taken = true;
}

void StatusGroup::OnAppliedToDamageInstance(DamageInstance& damage, Character*, int, const RukObject* data, bool) {
    // Adds without a test and without touching branch_taken, so an Else after the group still
    // answers the conditional before it.
    append_status_entries(damage, data, {}, "StatusGroup");
}

void ApplyMultipleTimes::OnAppliedToDamageInstance(DamageInstance& damage, Character*, int stacks,
                                                   const RukObject* data, bool) {
    static constexpr std::string_view kStacks[] = {"stacks"};
    // The whole list is added again on each pass and its entries are decoded anew each time.
    // "stacks" is skipped because it belongs to the group and is not a status.
    for (int i = 0; i < repetitions(stacks); ++i) append_status_entries(damage, data, kStacks, "ApplyMultipleTimes");
}

void ChanceGroup::OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int, const RukObject* data,
                                            bool speculative) {
    // A preview leaves before the roll, so it draws nothing from the random generator and does not
    // show statuses that might not come.
    if (speculative) return;
    Character* source = damage.GetSourceCharacter();
    const RukObject& chance = data ? data->child("chance") : RukObject::shared_null;
    // A group without odds is a modder's slip: a warning names the ability (or the character)
    // that carries it, and the group stays out rather than stopping the battle.
    if (chance.type != RukObject::Type::Number && !chance.is_percent()) {
        const std::string where = damage.ability ? "ability \"" + damage.ability->name + "\""
                                  : source      ? "\"" + source->name + "\""
                                                : std::string("a hit without a source");
        Logger::warning("ChanceGroup in " + where + ": its \"chance\" is " +
                            (chance.exists() ? "\"" + chance.to_string() + "\", not a number or percent" : "missing") +
                            "; none of its statuses are added",
                        "content");
        return;
    }
    // A group from no one (a trap, a tile) rolls its odds as written: the target's own luck does
    // not count against a source that has none.
    const double luck = source && source != target ? source->luck_bonus - conditionals::luck_of(target) : 0.0;
    // The luck is the source's lead over the target: 3 against 1 gives 2, passed to the roll as
    // -2, the same sign Conditional_GoodRoll uses. One roll decides for the whole group, so its
    // statuses come together or not at all.
    if (!(chance.get_percent() > random_luck_roll(-luck, thread_random))) return;
    // A group laid by a passive or a trap has no ability: its stack expressions read the source's
    // own numbers.
    DamageInstance::IntEval int_eval;
    DamageInstance::DoubleEval double_eval;
    if (damage.source && damage.ability) {
        // The ability's evaluators come first, as they do for the thresholds. If neither an
        // ability nor a source character is there, both functions stay empty and are handed on
        // that way.
        int_eval = damage.ability->eval_lambda();
        double_eval = damage.ability->deval_lambda();
    } else if (damage.source && source) {
        int_eval = [source](const RukObject& v, int d, bool quiet) { return source->deval_int(v, d, 1, 0, 0, 0, quiet); };
        double_eval = [source](const RukObject& v, double d, bool quiet) { return source->deval(v, d, 1, 0, 0, 0, quiet); };
    }
    // The data cannot be null here, because without it the chance is neither a number nor a
    // percent and the group has already left. The loop is written out instead of calling
    // append_status_entries so that the evaluators chosen above are used.
    for (const RukObject& entry : *data)
        if (entry.name != "chance")
            damage.AddEffect(DamageInstance::DecodeStatusApplication(entry, nullptr, int_eval, double_eval));
}

void RandomStatusFromPool::OnAppliedToDamageInstance(DamageInstance& damage, Character*, int, const RukObject* data,
                                                     bool) {
    if (!data || names_only_itself(*data, "RandomStatusFromPool")) return;
    const RukObject& pick = data->random_item(thread_random);
    // A draw that yields null adds nothing. Otherwise exactly one entry of the pool is decoded and
    // added, whatever the stack count.
    if (pick.type == RukObject::Type::Null) return;
    damage.AddEffect(decode_entry(pick, entry_evaluators(&damage, nullptr)));
}

}  // namespace brennic::passives
