// Volleys of projectiles on the 10 x 10 test board, flown by the battle's own frames: how many
// hits each cell takes under stagger, self-damage-only first castpoints and delayed shots, and
// that the cast waits for its last projectile.
#include "engine/ComponentSystem/FixedStepper.h"
#include "game/rules/abilities/RangedAttackAbility.h"
#include "game/rules/battlefield/Projectile.h"
#include "tests/game/rules/abilities/AbilityFixture.h"
#include "tests/game/rules/characters/CharacterFixture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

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

struct DelayedShotsCase {
    const char* target_keys;
    std::vector<int> castpoints;  // frames of the 60-frame "shoot" clip
};

// With "delay" 6 (a tenth of a second, six frames) the n-th shot of a volley leaves n delays after
// that volley's castpoint while the shooting animation plays on, and a later volley's shots
// follow the earlier volley's rather than jumping ahead of them.
TEST(RangedAttack, DelayedShotsLeaveTheirDelaysAfterTheirOwnCastpointInOrder) {
    const DelayedShotsCase cases[] = {
        {"", {5}},
        {"multihit 2", {5, 35}},
    };
    for (const DelayedShotsCase& k : cases) {
        character_test::ScriptedView view;  // outlives the battle that shows through it
        view.clips["shoot"] = {60, k.castpoints};
        AbilityBattle b(std::string("Shoot { class RangedAttackAbility damage_instance { damage 1 } "
                                    "target { min_range 1 max_range 6 aoe_mode standard min_aoe 0 max_aoe 1 "
                                    "knockback_mode zero ") +
                        k.target_keys + " } graphics { delay 6 } }");
        set_character_view(*b.director, &view);
        Character* caster = b.add_character("Cat", {4, 2}, 1);
        std::vector<Character*> everyone{caster};
        for (iVec2D c : kCross) everyone.push_back(b.add_character("E", c, 2));
        Ability* a = b.give(caster, "Shoot");
        caster->DoAction(TurnAction::use_ability(a, {4, 7}, {0, 1}, caster));
        // Each projectile as it appears: the caster's animation frame then (-1 once it has
        // ended) and the cell it flies to.
        std::vector<std::pair<int, iVec2D>> launched;
        std::vector<PooledHandle<Projectile>> seen;
        for (int i = 0; i < 3000 && a->casting; ++i) {
            view.tick(everyone);
            FixedStepper(*b.director).step(1);
            ComponentListRef<Projectile> flying = b.grid->GetSceneComponents<Projectile>();
            for (uint32_t n = 0; n < flying.size(); ++n) {
                const PooledHandle<Projectile> h(flying[n]);
                if (std::any_of(seen.begin(), seen.end(),
                                [&h](const PooledHandle<Projectile>& o) { return o.pointer == h.pointer && o.generation == h.generation; }))
                    continue;
                seen.push_back(h);
                const int frame = view.animating(*caster) ? view.playing[caster].frame : -1;
                launched.emplace_back(frame, flying[n]->target_cell);
            }
        }
        set_character_view(*b.director, nullptr);
        EXPECT_FALSE(a->casting) << k.target_keys;
        ASSERT_EQ(a->hit_cells.size(), 5u);
        ASSERT_EQ(launched.size(), 5 * k.castpoints.size()) << k.target_keys;
        size_t shot = 0;
        for (int castpoint : k.castpoints)
            for (size_t n = 0; n < 5; ++n, ++shot) {
                const int due = castpoint + 6 * static_cast<int>(n);
                EXPECT_GE(launched[shot].first, due) << k.target_keys << " shot " << shot;
                EXPECT_LE(launched[shot].first, due + 1) << k.target_keys << " shot " << shot;
                EXPECT_EQ(text({launched[shot].second}), text({a->hit_cells[n]})) << k.target_keys << " shot " << shot;
            }
    }
}

struct RepeatedShotCase {
    const char* kind;
    const char* target_keys;
    iVec2D target;
};

// A shot whose cast a "CastAgain" status repeats does not wait for its projectile: the repeat's
// projectile leaves while the first is still flying, and both strike.
TEST(RangedAttack, ACastRepeatedAtOnceFiresAgainWhileItsProjectileStillFlies) {
    const RepeatedShotCase cases[] = {
        {"RangedAttackAbility", "min_range 7 max_range 7 min_aoe 0 max_aoe 0", {8, 4}},
        {"MultiTargetRangedAttackAbility", "min_range 7 max_range 7 min_aoe 0 max_aoe 0", {8, 4}},
        {"StraightShotRanged", "target_mode direction max_aoe 7", {1, 4}},
    };
    for (const RepeatedShotCase& k : cases) {
        bound_test::BoundBattle b(std::string("Shot { class ") + k.kind +
                                  " cost { act_points 0 } damage_instance { damage 1 } target { knockback_mode zero " +
                                  k.target_keys + " } }");
        Character* caster = b.cat("Cat", {1, 4}, 1);
        Character* enemy = b.cat("Enemy", {8, 4}, 2);
        ASSERT_NE(b.apply("CastAgain", caster, 1), nullptr) << k.kind;
        Ability* a = b.own(caster, "Shot");
        caster->spells.push_back(a);
        caster->DoAction(TurnAction::use_ability(a, k.target, {1, 0}, caster));
        int most_in_flight = 0;
        for (int frame = 0; frame < 3000; ++frame) {
            FixedStepper(*b.director).step(1);
            int in_flight = 0;
            ComponentListRef<Projectile> flying = b.grid->GetSceneComponents<Projectile>();
            for (uint32_t n = 0; n < flying.size(); ++n)
                in_flight += flying[n]->source == caster->grid_object && !flying[n]->destroyed && !flying[n]->landed();
            most_in_flight = std::max(most_in_flight, in_flight);
        }
        EXPECT_FALSE(a->casting) << k.kind;
        EXPECT_EQ(enemy->health, 20 - 2) << k.kind << ": struck by the cast and its repeat";
        EXPECT_EQ(most_in_flight, 2) << k.kind;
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
