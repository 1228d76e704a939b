// A mod's ability may give any of its numbers (bounces, hits, targets, charges, heights, speeds,
// ranges, areas, damage, knockback, costs) a value at either end of the int range. Every ability
// class, with those numbers at one end and its area plain, a cone or a mirrored custom shape, is
// cast from a held weapon by a cat beside a foe and a friend at its nearest target and played out:
// the sanitized build sees no overflow, and nothing runs two billion times.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/rules/abilities/AbilityKinds.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/items/Equipment.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/util/ruk/RukErrorCapture.h"

namespace extreme_ability_test {
namespace {

using namespace bound_test;

std::string definition(std::string_view kind, const std::string& n, const std::string& range, const std::string& area,
                       const std::string& cost) {
    std::string top;
    for (const char* field :
         {"max_bounces", "multihit", "multihit_max", "multihit_min", "max_targets", "min_targets", "uses_per_fight",
          "initial_charge", "charge", "delay", "spin_steps", "size", "speed", "final_hit_bonus_damage",
          "max_tiles_single_loop", "max_throw_height", "min_throw_height", "bounce_max_distance", "bounce_min_distance",
          "apex_distance", "apex_time", "hang_time", "lob_height", "lob_speed", "durability", "throw_speed",
          "fixed_jump_height", "fixed_jump_speed", "jump_height_multiplier", "jump_speed_multiplier",
          "low_health_character_threshold", "requires_hp_threshold", "requires_attack_damage_threshold",
          "bonus_damage_based_on_range", "decelerate_to", "random_delay", "precast_delay", "sync_speed"})
        top += std::string(field) + " " + n + " ";
    return "X { class " + std::string(kind) + " " + top + "cost { " + cost + " } damage_instance { type physical damage " + n +
           " knockback " + n + " } target { " + range + " " + area + " max_aoe " + n + " min_aoe " + n + " max_targets " + n +
           " } }";
}

// Casts the ability of that definition at its nearest target, beside a foe and a friend, and plays
// the cast out; false when it cannot be cast at all.
bool cast_nearest(const std::string& definition) {
    BoundBattle b(definition);
    Character* caster = b.cat("Caster", {3, 3}, 1);
    b.cat("Foe", {5, 3}, 2);
    b.cat("Friend", {3, 5}, 1);
    // The ability comes from a held weapon whose uses and aux number are at the int's top: the
    // cast's item costs are paid from them.
    struct Worn {
        Character* wearer;
        cats::CatData record;
        ~Worn() { wearer->cat = nullptr; }
    } worn{caster, {}};
    items::Equipment& weapon = worn.record.equipment[items::Equipment::kWeapon];
    weapon.id = 77;
    weapon.durability = INT32_MAX;
    weapon.aux = INT32_MAX;
    caster->cat = &worn.record;
    Ability* ability = b.own(caster, "X");
    if (ability == nullptr) return false;
    ability->source_item_id = 77;
    caster->spells.push_back(ability);
    ability->RefreshIfStale();
    if (!ability->CanCast(false)) return false;
    const std::vector<iVec2D> targets = ability->TargetTiles();
    if (targets.empty()) return false;
    const iVec2D at = caster->position();
    const iVec2D target = *std::min_element(targets.begin(), targets.end(),
                                            [at](iVec2D x, iVec2D y) { return manhattan(x, at) < manhattan(y, at); });
    b.cast(caster, ability, target, caster->GetFacingTowards(target));
    return true;
}

TEST(ExtremeAbilityNumbers, EveryAbilityClassTakesTheIntsEndsInItsNumbers) {
    // A number where a class asks for a name or an object is reported, as the game reports it.
    test::RukErrorCapture capture;
    // A cost at the int's top could never be paid; at its bottom it is a gain past the range.
    struct Variant {
        const char* n;
        const char* range;
        const char* cost;
    };
    const Variant variants[] = {
        {"2147483647", "min_range 1 max_range 2147483647", "act_points 0 durability 2147483647 item_aux 2147483647"},
        {"-2147483648", "min_range -2147483648 max_range 1",
         "act_points -2147483648 move_points -2147483648 mana -2147483648 coins -2147483648 durability -2147483648 "
         "item_aux -2147483648"},
        {"[-2147483648 2147483647]", "min_range 1 max_range 2", "act_points 0"},
    };
    size_t cast = 0;
    for (const Variant& v : variants) {
        const std::string n = v.n;
        for (const std::string& area : {std::string(), std::string("aoe_mode narrow_cone"),
                                        "aoe_mode custom aoe_symmetry eight_way custom_aoe [[" + n + " " + n + "] [1 0]]"}) {
            SCOPED_TRACE(n + " " + area);
            for (std::string_view kind : abilities::ability_class_names()) {
                SCOPED_TRACE(std::string(kind));
                cast += cast_nearest(definition(kind, n, v.range, area, v.cost));
            }
        }
    }
    // Most classes cast at both ends; a few refuse a cast of such numbers before it starts.
    EXPECT_GT(cast, abilities::ability_class_names().size());
}

}  // namespace
}  // namespace extreme_ability_test
