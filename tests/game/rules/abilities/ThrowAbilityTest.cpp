// The throw on the 10 x 10 test board with the battle's displacement manager flying the thrown
// character: who is taken, where it lands and what the landing deals to it and to whoever it
// lands on.
#include "engine/ComponentSystem/FixedStepper.h"
#include "game/rules/abilities/ThrowAbility.h"
#include "game/rules/characters/DisplacementManager.h"
#include "tests/game/rules/abilities/AbilityFixture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;

namespace ability_test {
namespace {

struct ThrowBattle : AbilityBattle {
    DisplacementManager* manager = nullptr;
    explicit ThrowBattle(const std::string& defs) : AbilityBattle(defs) {
        manager = add_displacement_manager();
    }
    // Plays queues and flights together until the cast completes. `flights_of`, when given,
    // counts the flights of that character as they are queued.
    bool finish(Ability* a, const Character* flights_of = nullptr, int* flights = nullptr) {
        for (int i = 0; i < 4000; ++i) {
            ComponentListRef<CombatAnimationQueue> queues = grid->GetSceneComponents<CombatAnimationQueue>();
            for (uint32_t k = 0; k < queues.size(); ++k) queues[k]->advance(0.05);
            if (flights)
                for (const CombatAnimation& step : manager->incoming_steps) *flights += step.owner.get() == flights_of;
            manager->advance(0.05);
            if (!a->casting && !manager->busy()) return true;
        }
        return false;
    }
};

const char* kToss = "Toss { class ThrowAbility damage_instance { damage 1 damage 3 blocked_damage 5 } "
                    "target { min_range 1 max_range 5 max_aoe 0 knockback_mode zero ";

struct TossCase {
    const char* target_keys;
    iVec2D target;
    iVec2D enemy;       // next to the thrower, or off the board for none
    iVec2D bystander;   // on the landing cell, or off the board for none
    iVec2D enemy_end;
    int enemy_health;
    int bystander_health;
};

TEST(Throw, TheBestNeighbourFliesToTheTargetAndTheLandingHitsItAndWhoItLandsOn) {
    const TossCase cases[] = {
        // An empty landing: "damage" for the thrown character.
        {"", {4, 7}, {5, 4}, kOffMapCell, {4, 7}, 7, 10},
        // Landing on someone: "blocked_damage" for both, the bystander from the cell's hit; the
        // thrown character keeps the cell and the bystander is pushed off it.
        {"", {4, 7}, {5, 4}, {4, 7}, {4, 7}, 5, 5},
        // Only who it lands on is hurt.
        {"damage_collided_only true", {4, 7}, {5, 4}, {4, 7}, {4, 7}, 10, 5},
        // Backwards from a cast toward +y takes the character at (4, 3).
        {"toss_direction_restriction backwards", {4, 7}, {4, 3}, kOffMapCell, {4, 7}, 7, 10},
        // Forwards takes nobody behind.
        {"toss_direction_restriction forwards", {4, 7}, {4, 3}, kOffMapCell, {4, 3}, 10, 10},
    };
    for (const TossCase& k : cases) {
        ThrowBattle b(std::string(kToss) + k.target_keys + " } }");
        Character* thrower = b.add_character("Cat", {4, 4}, 1);
        Character* ally = b.add_character("Ally", {3, 4}, 1);
        Character* enemy = b.add_character("E", k.enemy, 2);
        Character* bystander = k.bystander == kOffMapCell ? nullptr : b.add_character("B", k.bystander, 2);
        auto* a = dynamic_cast<ThrowAbility*>(b.give(thrower, "Toss"));
        ASSERT_NE(a, nullptr);
        thrower->DoAction(TurnAction::use_ability(a, k.target, {0, 1}, thrower));
        ASSERT_TRUE(b.finish(a)) << k.target_keys;
        EXPECT_EQ(ally->position(), (iVec2D{3, 4})) << k.target_keys << ": the ally is never taken before an enemy";
        EXPECT_EQ(ally->health, 10) << k.target_keys;
        EXPECT_EQ(enemy->position(), k.enemy_end) << k.target_keys;
        EXPECT_EQ(enemy->health, k.enemy_health) << k.target_keys;
        if (bystander) {
            EXPECT_EQ(bystander->health, k.bystander_health) << k.target_keys;
            EXPECT_EQ(manhattan(bystander->position(), k.target), 1) << k.target_keys << ": pushed to a cell beside";
        }
    }
}

TEST(Throw, TargetsRankEnemiesOverAlliesAndNeverTakeTheImmovable) {
    ThrowBattle b(std::string(kToss) + " } }");
    Character* thrower = b.add_character("Cat", {4, 4}, 1);
    Character* ally = b.add_character("Ally", {3, 4}, 1);
    Character* e1 = b.add_character("E1", {5, 4}, 2);
    Character* e2 = b.add_character("E2", {4, 5}, 2);
    Character* stuck = b.add_character("Stuck", {4, 3}, 2);
    stuck->knockback_immune = true;
    auto* a = dynamic_cast<ThrowAbility*>(b.give(thrower, "Toss"));
    const std::vector<Character*> both = a->ThrowTargets({1, 0});
    EXPECT_EQ(both.size(), 2u);
    EXPECT_TRUE(std::find(both.begin(), both.end(), e1) != both.end());
    EXPECT_TRUE(std::find(both.begin(), both.end(), e2) != both.end());
    e1->grid_object->Move({7, 7}, true, false);
    e2->grid_object->Move({8, 8}, true, false);
    EXPECT_EQ(a->ThrowTargets({1, 0}), std::vector<Character*>{ally}) << "an ally when no enemy is near";
    ally->dead = true;
    EXPECT_EQ(a->ThrowTargets({1, 0}), std::vector<Character*>{ally}) << "the dead score 0 and are still taken";
}

// A landing deals at least 1 unless the data asks for exactly 0.
TEST(Throw, ALandingDealsAtLeastOneUnlessItsDamageIsExactlyZero) {
    const std::pair<const char*, int> cases[] = {{"damage 0", 10}, {"damage -2", 9}, {"damage 3", 7}};
    for (const auto& [damage, health] : cases) {
        ThrowBattle b(std::string("Toss { class ThrowAbility damage_instance { ") + damage +
                      " } target { min_range 1 max_range 5 max_aoe 0 knockback_mode zero } }");
        Character* thrower = b.add_character("Cat", {4, 4}, 1);
        Character* enemy = b.add_character("E", {5, 4}, 2);
        Ability* a = b.give(thrower, "Toss");
        thrower->DoAction(TurnAction::use_ability(a, {4, 7}, {0, 1}, thrower));
        ASSERT_TRUE(b.finish(a)) << damage;
        EXPECT_EQ(enemy->position(), (iVec2D{4, 7})) << damage;
        EXPECT_EQ(enemy->health, health) << damage;
    }
}

// The one character the test's eater holds swallowed, read by the swallowing hook below.
Character* throw_test_swallowed = nullptr;

// Thrown out of its eater's belly, a swallowed character is free once it lands: its swallow has
// ended without spitting it anywhere else, nobody holds it, and it is neither held still nor
// stunned any more.
TEST(Throw, AThrownSwallowedCharacterIsNoLongerSwallowedWhenItLands) {
    bound_test::BoundBattle b(std::string(kToss) + "throw_consumed_character true } }");
    DisplacementManager* manager = b.add_displacement_manager();
    Character* eater = b.cat("Eater", {4, 4}, 1);
    Character* victim = b.cat("Mouse", {6, 6}, 2);
    Status* held = b.apply("Consumed", victim, 1, "", eater);
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(victim->position(), kOffMapCell);
    ASSERT_EQ(swallowed_by(eater), std::vector<Character*>{victim});
    Ability* a = b.own(eater, "Toss");
    eater->spells.push_back(a);
    eater->DoAction(TurnAction::use_ability(a, {4, 7}, {0, 1}, eater));
    for (int i = 0; i < 3000 && (a->casting || manager->busy()); ++i) FixedStepper(*b.director).step(1);
    ASSERT_FALSE(a->casting);
    for (int i = 0; i < 10; ++i) FixedStepper(*b.director).step(1);
    EXPECT_EQ(text({victim->position()}), text({{4, 7}}));
    EXPECT_EQ(victim->health, 20 - 3) << "the landing's hit";
    EXPECT_TRUE(held->removed) << "its swallow has ended";
    EXPECT_TRUE(swallowed_by(eater).empty()) << "the eater holds nobody";
    victim->recompute_stats(nullptr, false);
    EXPECT_FALSE(victim->has_flag(20) || victim->has_flag(21)) << "neither held still nor stunned";
}

struct SwallowCase {
    const char* target_keys;
    bool eater_holds;  // the swallowing hook is installed and reports the swallowed character
    iVec2D enemy_end;
    int enemy_health;
    iVec2D swallowed_end;
    int swallowed_health;
};

// A throw of what its owner has swallowed never takes the neighbour, even the best one; with
// nothing swallowed it throws nobody.
TEST(Throw, AThrowOfTheSwallowedTakesWhatItsOwnerHoldsAndNeverANeighbour) {
    const SwallowCase cases[] = {
        {"throw_consumed_character true", true, {5, 4}, 10, {4, 7}, 7},
        {"throw_consumed_character true", false, {5, 4}, 10, kOffMapCell, 10},
        {"", true, {4, 7}, 7, kOffMapCell, 10},
    };
    auto* const before = passive_links().swallowed_characters_of;
    for (const SwallowCase& k : cases) {
        ThrowBattle b(std::string(kToss) + k.target_keys + " } }");
        Character* thrower = b.add_character("Cat", {4, 4}, 1);
        Character* enemy = b.add_character("E", {5, 4}, 2);
        Character* swallowed = b.add_character("S", {8, 8}, 2);
        swallowed->grid_object->Move(kOffMapCell, false, false);
        throw_test_swallowed = swallowed;
        passive_links().swallowed_characters_of = k.eater_holds ? +[](const Character*) {
            return std::vector<Character*>{throw_test_swallowed};
        } : nullptr;
        auto* a = dynamic_cast<ThrowAbility*>(b.give(thrower, "Toss"));
        ASSERT_NE(a, nullptr);
        thrower->DoAction(TurnAction::use_ability(a, {4, 7}, {0, 1}, thrower));
        ASSERT_TRUE(b.finish(a)) << k.target_keys;
        EXPECT_EQ(enemy->position(), k.enemy_end) << k.target_keys << " " << k.eater_holds;
        EXPECT_EQ(enemy->health, k.enemy_health) << k.target_keys << " " << k.eater_holds;
        EXPECT_EQ(swallowed->position(), k.swallowed_end) << k.target_keys << " " << k.eater_holds;
        EXPECT_EQ(swallowed->health, k.swallowed_health) << k.target_keys << " " << k.eater_holds;
    }
    passive_links().swallowed_characters_of = before;
    throw_test_swallowed = nullptr;
}

TEST(Throw, AHeldCharacterDestroyedBeforeTheTossLeavesOnlyTheSelfDamage) {
    ThrowBattle b(std::string("Toss { class ThrowAbility damage_instance { damage 3 } self_damage { damage 2 } "
                              "target { min_range 1 max_range 5 max_aoe 0 } }"));
    Character* thrower = b.add_character("Cat", {4, 4}, 1);
    Character* enemy = b.add_character("E", {5, 4}, 2);
    auto* a = dynamic_cast<ThrowAbility*>(b.give(thrower, "Toss"));
    thrower->DoAction(TurnAction::use_ability(a, {4, 7}, {0, 1}, thrower));
    // The grab runs as the queue starts; the toss waits for the throw animation.
    thrower->combat_animation_queue->advance(0.0);
    ASSERT_EQ(a->toss_target.get(), enemy);
    enemy->destroy_entity();
    b.scene->cleanup();
    ASSERT_TRUE(b.finish(a));
    EXPECT_EQ(a->toss_target.get(), nullptr);
    EXPECT_EQ(thrower->health, 8);
}

}  // namespace
}  // namespace ability_test

namespace ability_test {
namespace {

struct SpinCase {
    const char* spin_keys;
    int below_health;   // the bystander at (4, 5), the way (0, 1) from the thrower
    int behind_health;  // the bystander at (3, 4), the way (-1, 0)
};

// The thrower at (4, 4) faces +x and holds the enemy at (5, 4); its area is the five cells
// round it. The swing starts one eighth of a turn on from the facing: (1, -1), (0, -1),
// (-1, -1), (-1, 0), (-1, 1), (0, 1), (1, 1), (1, 0), and round again.
TEST(SpinThrow, SwingsStrikeWhatTheyPassOncePerTurnAndTheHeldCharacterIsFlungOnce) {
    const SpinCase cases[] = {
        // Two full turns: each bystander twice, the held character never.
        {"", 8, 8},
        // Four swings: (1, -1) (0, -1) (-1, -1) (-1, 0): only the one behind.
        {"spin_steps 4", 10, 9},
        // Turning the other way: (1, 1) (0, 1) (-1, 1) (-1, 0).
        {"spin_steps -4", 9, 9},
        // Twenty swings: a third id from the 17th swing on, whose fourth swing points (-1, 0);
        // the cast still ends with its one throw.
        {"spin_steps 20", 8, 7},
    };
    for (const SpinCase& k : cases) {
        ThrowBattle b(std::string("Spin { class KaijuSpinThrowAbility damage_instance { damage 1 } "
                                  "target { min_range 1 max_range 5 aoe_mode standard min_aoe 0 max_aoe 1 ") +
                      k.spin_keys + " } }");
        Character* thrower = b.add_character("Kaiju", {4, 4}, 1);
        Character* held = b.add_character("E", {5, 4}, 2);
        // Allies next to the thrower: the enemy outscores them for the grab, and swings strike
        // friend and foe alike.
        Character* below = b.add_character("Below", {4, 5}, 1);
        Character* behind = b.add_character("Behind", {3, 4}, 1);
        auto* a = dynamic_cast<KaijuSpinThrowAbility*>(b.give(thrower, "Spin"));
        ASSERT_NE(a, nullptr);
        thrower->DoAction(TurnAction::use_ability(a, {7, 7}, {1, 0}, thrower));
        int flights = 0;
        ASSERT_TRUE(b.finish(a, held, &flights)) << k.spin_keys;
        EXPECT_EQ(flights, 1) << k.spin_keys << ": the held character is flung once, whatever the swings";
        EXPECT_EQ(held->position(), (iVec2D{7, 7})) << k.spin_keys << ": flung to the target";
        EXPECT_EQ(held->health, 9) << k.spin_keys << ": only the landing hit";
        EXPECT_EQ(below->health, k.below_health) << k.spin_keys;
        EXPECT_EQ(behind->health, k.behind_health) << k.spin_keys;
        EXPECT_EQ(a->hit_counter, a->swings) << k.spin_keys;
    }
}

// The spin takes whoever stands in its owner's row or column, even the immovable or the
// knockback-immune that a plain throw leaves; it ignores what its owner has swallowed.
TEST(SpinThrow, TakesTheImmovableInItsRowOrColumnAndNeverTheSwallowed) {
    const char* kinds[] = {"ThrowAbility", "KaijuSpinThrowAbility"};
    for (const char* kind : kinds) {
        ThrowBattle b(std::string("Grab { class ") + kind +
                      " damage_instance { damage 1 } target { min_range 1 max_range 5 max_aoe 0 "
                      "throw_consumed_character true } }");
        Character* thrower = b.add_character("Kaiju", {4, 4}, 1);
        Character* stuck = b.add_character("Stuck", {5, 4}, 2);
        stuck->knockback_immune = true;
        Character* swallowed = b.add_character("S", {8, 8}, 2);
        swallowed->grid_object->Move(kOffMapCell, false, false);
        throw_test_swallowed = swallowed;
        auto* const before = passive_links().swallowed_characters_of;
        passive_links().swallowed_characters_of = +[](const Character*) { return std::vector<Character*>{throw_test_swallowed}; };
        auto* a = dynamic_cast<ThrowAbility*>(b.give(thrower, "Grab"));
        ASSERT_NE(a, nullptr);
        const bool spin = dynamic_cast<KaijuSpinThrowAbility*>(a) != nullptr;
        EXPECT_EQ(a->ThrowTargets({1, 0}), std::vector<Character*>{spin ? stuck : swallowed}) << kind;
        passive_links().swallowed_characters_of = before;
        throw_test_swallowed = nullptr;
    }
}

}  // namespace
}  // namespace ability_test
