// Volleys of projectiles on the 10 x 10 test board, flown by the battle's own frames: how many
// hits each cell takes under stagger, self-damage-only first castpoints and delayed shots, and
// that the cast waits for its last projectile.
#include "engine/ComponentSystem/FixedStepper.h"
#include "game/rules/abilities/RangedAttackAbility.h"
#include "game/rules/battlefield/Projectile.h"
#include "tests/game/rules/abilities/AbilityFixture.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;

namespace ability_test {
namespace {

// Runs battle frames until the cast completes; the frames it took, or -1.
int run_cast(AbilityBattle& b, Ability* a, int limit = 3000) {
    for (int i = 1; i <= limit; ++i) {
        FixedStepper(*b.director).step(1);
        if (!a->casting) return i;
    }
    return -1;
}

// Five enemies on (4, 7) and the four cells around it.
const Cells kCross = {{4, 7}, {3, 7}, {5, 7}, {4, 6}, {4, 8}};

struct VolleyCase {
    const char* target_keys;
    const char* graphics_keys;
    int total_lost;  // health all five lost together
    int unhurt;      // how many of them took nothing
};

TEST(RangedAttack, VolleysShareOrRepeatTheirCellsByTheStaggerRule) {
    const VolleyCase cases[] = {
        // Every volley shoots every cell, each volley a fresh cast id.
        {"multihit 3", "", 5 * 3, 0},
        // Staggered: the three volleys share the five cells out, each shot once.
        {"multihit 3 stagger_multihit_targets true", "", 5, 0},
        // The first castpoint only runs the castpoint: its cells (0 and 3) are never shot.
        {"multihit 3 stagger_multihit_targets true", "first_castpoint_is_self_damage_only true", 3, 2},
        // One projectile, every cell of the area hit on arrival.
        {"", "single_projectile true", 5, 0},
        // Delayed shots land too, and the cast waits for them.
        {"", "delay 6", 5, 0},
    };
    for (const VolleyCase& k : cases) {
        AbilityBattle b(std::string("Shoot { class RangedAttackAbility damage_instance { damage 1 } "
                                    "target { min_range 1 max_range 6 aoe_mode standard min_aoe 0 max_aoe 1 "
                                    "knockback_mode zero ") +
                        k.target_keys + " } graphics { " + k.graphics_keys + " } }");
        Character* caster = b.add_character("Cat", {4, 2}, 1);
        std::vector<Character*> enemies;
        for (iVec2D c : kCross) enemies.push_back(b.add_character("E", c, 2));
        Ability* a = b.give(caster, "Shoot");
        caster->DoAction(TurnAction::use_ability(a, {4, 7}, {0, 1}, caster));
        ASSERT_GT(run_cast(b, a), 0) << k.target_keys << " " << k.graphics_keys << ": the cast completes";
        int lost = 0, unhurt = 0;
        for (Character* e : enemies) {
            lost += 10 - e->health;
            unhurt += e->health == 10;
        }
        EXPECT_EQ(lost, k.total_lost) << k.target_keys << " " << k.graphics_keys;
        EXPECT_EQ(unhurt, k.unhurt) << k.target_keys << " " << k.graphics_keys;
        EXPECT_FALSE(owner_projectiles_in_flight(caster)) << k.target_keys << " " << k.graphics_keys << ": nothing left flying when the cast ends";
    }
}

TEST(RangedAttack, MultiTargetShootsEachCellFromItsOwnStepNearestFirst) {
    AbilityBattle b("Fan { class MultiTargetRangedAttackAbility damage_instance { damage 2 } "
                    "target { min_range 1 max_range 6 aoe_mode standard min_aoe 0 max_aoe 1 knockback_mode zero "
                    "multihit_target_distance_sort true } graphics { animation fire face_targets true } }");
    Character* caster = b.add_character("Cat", {4, 2}, 1);
    std::vector<Character*> enemies;
    for (iVec2D c : kCross) enemies.push_back(b.add_character("E", c, 2));
    Ability* a = b.give(caster, "Fan");
    caster->DoAction(TurnAction::use_ability(a, {4, 7}, {0, 1}, caster));
    int steps = 0;
    for (const CombatAnimation& s : caster->combat_animation_queue->steps) steps += s.kind == CombatAnimation::Animation;
    EXPECT_EQ(steps, 5);
    // Nearest first: (4, 6) is 4 steps from the caster, (4, 7) 5, the other three 6.
    ASSERT_EQ(a->hit_cells.size(), 5u);
    EXPECT_EQ(a->hit_cells[0], (iVec2D{4, 6}));
    EXPECT_EQ(a->hit_cells[1], (iVec2D{4, 7}));
    ASSERT_GT(run_cast(b, a), 0);
    for (Character* e : enemies) EXPECT_EQ(e->health, 8) << text({e->position()});
}

TEST(RangedAttack, TheDefaultProjectileIsTheOwners) {
    AbilityBattle b("A { class RangedAttackAbility } B { class RangedAttackAbility graphics { projectile Arrow } } "
                    "C { class RangedAttackAbility target { low_gravity_boostable false } }");
    Character* caster = b.add_character("Cat", {4, 2}, 1);
    EXPECT_EQ(ability_projectile_name(*b.give(caster, "A")), "Projectile");
    caster->default_projectile = "Hairball";
    EXPECT_EQ(ability_projectile_name(*b.give(caster, "A")), "Hairball");
    EXPECT_EQ(ability_projectile_name(*b.give(caster, "B")), "Arrow");
    EXPECT_TRUE(b.give(caster, "A")->low_gravity_boostable);
    EXPECT_FALSE(b.give(caster, "C")->low_gravity_boostable);
}

}  // namespace
}  // namespace ability_test
