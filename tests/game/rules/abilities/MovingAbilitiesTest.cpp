// The abilities that carry their caster (or its victims) across the board, each on a small
// battle: where the caster starts, what it aims at and who stands in the way, against the path,
// the cells hit, where everyone ends and what they lost, all worked out by hand. Headless: the
// queues play every step at once and land the hits at each step's end.
#include <cmath>

#include "game/rules/abilities/AbilityPresentation.h"
#include "game/rules/abilities/BoardExitAbilities.h"
#include "game/rules/abilities/CloneAbility.h"
#include "game/rules/abilities/DashAttackAbility.h"
#include "game/rules/abilities/EatAbilities.h"
#include "game/rules/abilities/JumpAttackAbility.h"
#include "game/rules/abilities/LaserAbility.h"
#include "game/rules/abilities/MotionAbilitySupport.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/characters/DisplacementManager.h"
#include "tests/game/rules/abilities/AbilityFixture.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;

namespace ability_test {
namespace {

// One bystander on the board. A row written as {{6, 5}} sets only the cell, so it gets the
// defaults: faction 2 against the caster's 1, one cell in size, and open to being pushed.
struct Someone {
    iVec2D cell;
    int faction = 2;
    const char* size = "1x1";
    bool immune = false;
};

// Adds the two managers that move characters outside the animation queues. Both work on the
// battle's own grid, and run() has to step them along with the queues, or a push would be queued
// and never carried out.
struct MotionBattle : AbilityBattle {
    DisplacementManager* displacement = nullptr;
    KnockbackManager* knockback = nullptr;
    Character* caster = nullptr;
    std::vector<Character*> others;

    // The grid is assigned before clear_reserved is called, and the test that resizes the board
    // calls clear_reserved again afterwards. Keep that order when changing the setup.
    explicit MotionBattle(const std::string& defs) : AbilityBattle(defs) {
        Entity* e = scene->create_entity();
        displacement = scene->AddComponent<DisplacementManager>(e);
        displacement->grid = grid;
        displacement->clear_reserved();
        knockback = scene->AddComponent<KnockbackManager>(e);
        knockback->grid = grid;
    }

    // Call once per battle, before any cast. The others keep the order of the list, so others[i]
    // is always around[i], and the expected health in the tables relies on that pairing.
    void place(iVec2D at, iVec2D facing, const std::vector<Someone>& around, const char* size = "1x1") {
        caster = add_character("Caster", at, 1, size);
        caster->facing = facing;
        for (size_t i = 0; i < around.size(); ++i) {
            Character* o = add_character("Other" + std::to_string(i), around[i].cell, around[i].faction, around[i].size);
            // An immune character cannot be pushed aside, so in the rows below it serves as the
            // obstacle that even a trampling or piercing dash has to stop in front of.
            o->knockback_immune = around[i].immune;
            // Facing the caster's side: no backstab bonus on top of the definition's damage.
            o->facing = {-facing.x, -facing.y};
            others.push_back(o);
        }
    }

    // Sends the ability through the same DoAction entry as a turn would and returns only when the
    // board is at rest, so a test may read cells and health right after it. Tests that need to
    // look at the queued steps call DoAction themselves and run() later.
    void cast(Ability* a, iVec2D target, iVec2D facing) {
        a->owner->DoAction(TurnAction::use_ability(a, target, facing, a->owner));
        run();
    }

    // Plays every queue, flight and push to its end.
    void run() {
        // The bound turns an ability that never finishes into a test failure instead of a hang.
        // Each round advances by 0.25, so 2000 rounds give every queue 500 units of time.
        for (int i = 0; i < 2000; ++i) {
            // Busy is sampled before anything moves in this round. Work that ends during a round
            // therefore costs one more round, and that idle round still steps both managers and
            // the delayed callbacks before the loop returns.
            bool busy = displacement->busy() || !knockback->starting.empty() || !knockback->moving.empty();
            ComponentListRef<CombatAnimationQueue> queues = grid->GetSceneComponents<CombatAnimationQueue>();
            for (uint32_t k = 0; k < queues.size(); ++k)
                if (queues[k]->IsBusy()) {
                    queues[k]->advance(0.25);
                    busy = true;
                }
            // The managers follow the queues, so a flight or a push that a queue step has just
            // started is already picked up in the same round.
            displacement->advance(0.25);
            knockback->late_update();
            run_callback_delays();
            if (!busy) return;
        }
        ADD_FAILURE() << "the battle never came to rest";
    }
};

// Caster at `start` facing `facing`, aiming at `target`; 10 health each; the abilities deal 3.
struct MotionCase {
    const char* what;
    const char* definition;
    iVec2D start;
    iVec2D facing;
    iVec2D target;
    std::vector<Someone> around;
    Cells path;         // MovementPath before the cast
    Cells hit;          // the cast's hit list
    iVec2D end;         // the caster's cell afterwards
    // May be shorter than the list of others, in which case the remaining ones are not checked; it
    // must not be longer, since it is used to index them.
    std::vector<int> health;  // of each other afterwards
    // Copied onto the caster before it receives the ability. Only the row that uses kDashThrough
    // sets it.
    bool trample = false;
    // The size of the caster, not of the others. It comes after trample, so a row that sets it
    // must spell out trample as well.
    const char* size = "1x1";
    // The trample dash builds a hit list at its end but hits nothing with it.
    bool check_hits = true;
};

// Plays each row in a battle of its own, so no row sees the damage or positions of another. Paths
// are compared in order, because the order is the route; hit lists are sorted first, because only
// the set of cells matters.
void run_motion_cases(const std::vector<MotionCase>& cases) {
    for (const MotionCase& k : cases) {
        // The definition constants hold only the block in braces. The name put in front here is
        // the one give() asks for below.
        MotionBattle b(std::string("A ") + k.definition);
        b.place(k.start, k.facing, k.around, k.size);
        b.caster->trample = k.trample;
        Ability* a = b.give(b.caster, "A");
        // Asked before the cast, while the caster and the others are still where the row placed
        // them; afterwards the same question would meet a different board.
        EXPECT_EQ(text(a->MovementPath(k.start, k.target, k.facing)), text(k.path)) << k.what;
        b.cast(a, k.target, k.facing);
        EXPECT_FALSE(a->casting) << k.what << ": the cast completes";
        if (k.check_hits) {
            EXPECT_EQ(text(sorted(a->hit_cells)), text(sorted(k.hit))) << k.what;
        }
        EXPECT_EQ(text({b.caster->position()}), text({k.end})) << k.what;
        for (size_t i = 0; i < k.health.size(); ++i) EXPECT_EQ(b.others[i]->health, k.health[i]) << k.what << " other " << i;
    }
}

// The area is a line of exactly one cell ahead, so the cell hit is the one after the cell where
// the run stops: a run ending at (5, 5) hits (6, 5).
constexpr const char* kDash =
    "{ class DashAttackAbility damage_instance { damage 3 } target { min_range 1 max_range 5 aoe_mode line min_aoe 1 max_aoe 1 } }";
// One cell more range than kDash, and consider_trample, which lets a caster with the trample flag
// run through ordinary characters.
constexpr const char* kDashThrough =
    "{ class DashAttackAbility damage_instance { damage 3 } target { max_range 6 aoe_mode line min_aoe 1 max_aoe 1 consider_trample true } }";
// Equal minimum and maximum leave the roll no choice, so the result is fixed: three hits of 3 take
// 10 health down to 1.
constexpr const char* kDashThrice =
    "{ class DashAttackAbility damage_instance { damage 3 } target { max_range 5 aoe_mode line min_aoe 1 max_aoe 1 multihit_min 3 multihit_max 3 } }";
// Same range and area as kDash, but moved by one animation. Its row repeats the row that stops
// before a character and expects the same path, hit and end.
constexpr const char* kLunge =
    "{ class FullyAnimatedDashAttackAbility damage_instance { damage 3 } target { max_range 5 aoe_mode line min_aoe 1 max_aoe 1 } "
    "graphics { animation lunge sync_frames 30 } }";

TEST(DashAttack, RunsToTheAimedCellOrStopsInFrontOfTheFirstCharacter) {
    // Paths start with the caster's own cell, so a blocked run is a path of one cell. The 2x2
    // caster stops at x 8 because it also covers x 9, the last column. The trampler aims at x 5
    // but goes on to x 6, next to the immune character at x 7, and leaves the one it crossed at 10
    // health. The row with three hits aims at the caster's own cell, which does not hold the run
    // back: it still goes up to the character at x 5.
    run_motion_cases({
        {"stops on the aimed cell with range left", kDash, {2, 5}, {1, 0}, {5, 5}, {{{6, 5}}},
         {{2, 5}, {3, 5}, {4, 5}, {5, 5}}, {{6, 5}}, {5, 5}, {7}},
        {"a character right in front: no run, the hit from its own cell", kDash, {2, 5}, {1, 0}, {6, 5}, {{{3, 5}}},
         {{2, 5}}, {{3, 5}}, {2, 5}, {7}},
        {"stops before the character in the way", kDash, {2, 5}, {1, 0}, {7, 5}, {{{5, 5}}},
         {{2, 5}, {3, 5}, {4, 5}}, {{5, 5}}, {4, 5}, {7}},
        {"an ally stops it as well", kDash, {2, 5}, {0, 1}, {2, 9}, {{{2, 8}, 1}},
         {{2, 5}, {2, 6}, {2, 7}}, {{2, 8}}, {2, 7}, {7}},
        {"a large caster stops where its footprint would leave the board", kDash, {6, 2}, {1, 0}, {9, 2}, {},
         {{6, 2}, {7, 2}, {8, 2}}, {{9, 2}}, {8, 2}, {}, false, "2x2"},
        {"a trampler with consider_trample runs past the aim to the immune occupant", kDashThrough, {2, 5}, {1, 0}, {5, 5},
         {{{4, 5}}, {{7, 5}, 2, "1x1", true}},
         {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}, {{7, 5}}, {6, 5}, {10, 7}, true},
        {"three rolled hits, each a new damage id", kDashThrice, {2, 5}, {1, 0}, {2, 5}, {{{5, 5}}},
         {{2, 5}, {3, 5}, {4, 5}}, {{5, 5}}, {4, 5}, {1}},
        {"the fully animated dash ends where the dash would", kLunge, {2, 5}, {1, 0}, {7, 5}, {{{5, 5}}},
         {{2, 5}, {3, 5}, {4, 5}}, {{5, 5}}, {4, 5}, {7}},
    });
}

// Pins the three answers a caller may ask for before a cast. With the aim at x 7 and a character
// at x 6 the run ends at x 5. AOETiles gives only the cell hit from there, AreaTiles adds the
// cells run over but not the starting cell, and CastEndCell gives the stop rather than the aim.
TEST(DashAttack, AreaShownCoversTheRunAndTheHitsAtItsEnd) {
    MotionBattle b(std::string("A ") + kDash);
    b.place({2, 5}, {1, 0}, {{{6, 5}}});
    Ability* a = b.give(b.caster, "A");
    EXPECT_EQ(text(a->AOETiles({7, 5}, {1, 0})), text({{6, 5}}));
    EXPECT_EQ(text(a->AreaTiles({7, 5}, {1, 0})), text({{3, 5}, {4, 5}, {5, 5}, {6, 5}}));
    EXPECT_EQ(text({a->CastEndCell({7, 5}, {1, 0})}), text({{5, 5}}));
    EXPECT_TRUE(a->is_dash);
}

TEST(DashAttack, ARunningCharacterCountsAsInMotion) {
    MotionBattle b(std::string("A ") + kDash);
    b.place({2, 5}, {1, 0}, {{{8, 5}}});
    Ability* a = b.give(b.caster, "A");
    EXPECT_FALSE(is_character_in_motion(b.caster->grid_object));
    // DoAction alone, without run(), leaves the run steps waiting on the queue, which is the state
    // the following checks are about.
    b.caster->DoAction(TurnAction::use_ability(a, {6, 5}, {1, 0}));
    EXPECT_TRUE(is_character_in_motion(b.caster->grid_object)) << "its run steps wait on its queue";
    EXPECT_FALSE(is_character_in_motion(b.others[0]->grid_object));
    // A push meanwhile waits for the run: it would fight the move for the cell.
    b.caster->grid_object->knockback = {0, 1};
    // QueueKnockback returns true for a deferred push as well as for one that starts at once, so
    // its result does not tell the two apart; the lists do.
    EXPECT_TRUE(b.knockback->QueueKnockback(b.caster->grid_object));
    EXPECT_TRUE(b.knockback->starting.empty());
    EXPECT_EQ(b.knockback->deferred.size(), 1u);
    b.others[0]->grid_object->knockback = {0, 1};
    EXPECT_TRUE(b.knockback->QueueKnockback(b.others[0]->grid_object));
    EXPECT_EQ(b.knockback->starting.size(), 1u) << "one standing still is pushed at once";
    // Once the run is over the deferred push must be taken up. A push left in the list would show
    // here as a list that is not empty.
    b.run();
    EXPECT_TRUE(b.knockback->deferred.empty());
    EXPECT_FALSE(is_character_in_motion(b.caster->grid_object));
}

// The direction mode needs no aimed cell, so the tests pass the caster's own cell as target. With
// range 4 a free run from x 2 ends at x 6. bonk_damage is for the dasher, damage_instance is not.
constexpr const char* kTrample =
    "{ class TrampleDashAbility damage_instance { damage 3 } target { target_mode direction max_range 4 } "
    "graphics { dash_bonk_animation bonk } bonk_damage { damage 2 } }";
// Same range and mode as kTrample, which lets one test run both definitions over the same board.
constexpr const char* kPierce =
    "{ class PierceDashAbility damage_instance { damage 3 } target { target_mode direction max_range 4 } }";

// The starting cell is left out and the ordinary character at x 4 does not shorten the area. The
// immune one at x 7 lies just past the four cells of range, so it does not either.
TEST(TrampleAndPierce, TheTrampleAreaIsTheFootprintAlongTheRun) {
    MotionBattle b(std::string("A ") + kTrample);
    b.place({2, 5}, {1, 0}, {{{4, 5}}, {{7, 5}, 2, "1x1", true}});
    Ability* a = b.give(b.caster, "A");
    EXPECT_EQ(text(a->AOETiles({2, 5}, {1, 0})), text({{3, 5}, {4, 5}, {5, 5}, {6, 5}}));
    // Unlike DashAttackAbility, this dash does not report where it will stop. Code that wants the
    // landing cell of a direction dash cannot take it from CastEndCell.
    EXPECT_EQ(text({a->CastEndCell({2, 5}, {1, 0})}), text({{2, 5}})) << "the base answer: the owner's cell";
}

TEST(TrampleAndPierce, RunThroughCharactersToTheFullRange) {
    // Trample leaves the characters it crosses at 10 health, while pierce takes 3 from each.
    // Pierce does so along the way, which is why its hit list stays empty although health drops.
    // In the last row the immune character at x 5 stops the run at x 4 and still loses 3, so both
    // others end at 7.
    run_motion_cases({
        {"trample passes an ordinary character", kTrample, {2, 5}, {1, 0}, {2, 5}, {{{4, 5}}},
         {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}, {}, {6, 5}, {10}, false, "1x1", false},
        {"trample bonks on a large occupant", kTrample, {2, 5}, {1, 0}, {2, 5}, {{{5, 5}, 2, "2x2"}},
         {{2, 5}, {3, 5}, {4, 5}}, {}, {4, 5}, {10}, false, "1x1", false},
        {"trample stopped by the board's edge", kTrample, {7, 5}, {1, 0}, {7, 5}, {},
         {{7, 5}, {8, 5}, {9, 5}}, {}, {9, 5}, {}, false, "1x1", false},
        {"pierce hits each character it passes once", kPierce, {2, 5}, {1, 0}, {2, 5}, {{{3, 5}}, {{5, 5}}},
         {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}, {}, {6, 5}, {7, 7}},
        {"pierce stopped short hits the blocker ahead", kPierce, {2, 5}, {1, 0}, {2, 5}, {{{3, 5}}, {{5, 5}, 2, "1x1", true}},
         {{2, 5}, {3, 5}, {4, 5}}, {}, {4, 5}, {7, 7}},
    });
}

// Two runs over the same range. The first stops after two of four cells in front of the 2x2
// occupant, and the dasher drops from 10 to 8. The second uses all four cells and ends at x 6
// right beside the character at x 7, which must be neither bumped nor moved.
TEST(TrampleAndPierce, ABonkHurtsTheDasherAndOnlyAShortRunTouchesWhatIsAhead) {
    MotionBattle b(std::string("A ") + kTrample);
    b.place({2, 5}, {1, 0}, {{{5, 5}, 2, "2x2"}});
    // The cast down to the concrete class is unchecked and relies on the class named in the
    // definition being the same one.
    auto* a = static_cast<TrampleDashAbility*>(b.give(b.caster, "A"));
    b.cast(a, {2, 5}, {1, 0});
    EXPECT_TRUE(a->bonked);
    EXPECT_EQ(b.caster->health, 8) << "bonk_damage 2 on the dasher";

    MotionBattle far(std::string("A ") + kTrample);
    far.place({2, 5}, {1, 0}, {{{7, 5}}});
    auto* full = static_cast<TrampleDashAbility*>(far.give(far.caster, "A"));
    far.cast(full, {2, 5}, {1, 0});
    EXPECT_FALSE(full->bonked);
    EXPECT_EQ(far.caster->health, 10);
    EXPECT_EQ(text({far.others[0]->position()}), text({{7, 5}}));
}

TEST(TrampleAndPierce, ADashEndingOnACharacterPushesItToANeighbouringCell) {
    // The loop holds the very pointers kTrample and kPierce, so the comparison further down may
    // compare addresses instead of text. A copy of either string in this list would break that.
    for (const char* definition : {kTrample, kPierce}) {
        MotionBattle b(std::string("A ") + definition);
        b.place({2, 5}, {1, 0}, {{{6, 5}}});
        b.cast(b.give(b.caster, "A"), {2, 5}, {1, 0});
        EXPECT_EQ(text({b.caster->position()}), text({{6, 5}})) << definition;
        const iVec2D pushed = b.others[0]->position();
        // Several neighbouring cells are free, so the test fixes only the distance: one step from
        // the cell the dash has taken over.
        EXPECT_EQ(manhattan(pushed, {6, 5}), 1) << definition << " pushed to " << text({pushed});
        // The trample dash keeps the cell it left reserved until its next step; the pierce
        // dash reserves only the cells still ahead.
        if (definition == kTrample) {
            EXPECT_NE(pushed, (iVec2D{5, 5})) << "the run's cells stay reserved";
        }
    }
}

// The immune character at x 5 will stop the dash at x 4, yet its cell belongs to the area, because
// the blocker is hit too. The trample area ends with the cells actually run over.
TEST(TrampleAndPierce, PierceAreaIsTheLineUpToTheCellItWouldBumpInto) {
    MotionBattle b(std::string("A ") + kPierce);
    b.place({2, 5}, {1, 0}, {{{5, 5}, 2, "1x1", true}});
    Ability* a = b.give(b.caster, "A");
    EXPECT_EQ(text(a->AOETiles({2, 5}, {1, 0})), text({{3, 5}, {4, 5}, {5, 5}}));
    EXPECT_EQ(text({a->CastEndCell({2, 5}, {1, 0})}), text({{2, 5}}));
}

// --- Bounce dash ------------------------------------------------------------------------------------

using Bonk = BounceDashAbility::bonkpt;

TEST(BounceDash, PathReflectsOffWallsAndCorners) {
    struct Case {
        const char* what;
        iVec2D start, direction;
        // Both go straight to the path function as arguments and are not read from the definition,
        // so each row can choose its own limits.
        int range, bounces;
        std::vector<Someone> around;
        // A point holds the cell, the direction it is entered with, the direction the dash leaves
        // with, and whether it is a bump. On a bump the cell is the blocked one, which the caster
        // never stands on.
        std::vector<Bonk> path;
        bool diagonal_passthrough = false;
    };
    // The first point is the start and costs nothing; every later point, bumps included, uses one
    // of range. Off a character from x 3 with range 5: x 4, bump at x 5, then 3, 2 and 1. The cell
    // after a bump is counted from the last free cell, here x 4, so x 4 is not listed twice. Along
    // the wall at x 9 only the x part is blocked: the bump is entered with (1, 0) and left with
    // (-1, 1).
    const Case cases[] = {
        {"into the edge, one bounce", {7, 5}, {1, 0}, 5, 1, {},
         {{{7, 5}, {1, 0}, {1, 0}, false}, {{8, 5}, {1, 0}, {1, 0}, false}, {{9, 5}, {1, 0}, {1, 0}, false},
          {{10, 5}, {1, 0}, {-1, 0}, true}}},
        {"off a character and back", {3, 5}, {1, 0}, 5, 2, {{{5, 5}}},
         {{{3, 5}, {1, 0}, {1, 0}, false}, {{4, 5}, {1, 0}, {1, 0}, false}, {{5, 5}, {1, 0}, {-1, 0}, true},
          {{3, 5}, {-1, 0}, {-1, 0}, false}, {{2, 5}, {-1, 0}, {-1, 0}, false}, {{1, 5}, {-1, 0}, {-1, 0}, false}}},
        {"diagonally into a corner reflects both", {8, 8}, {1, 1}, 3, 2, {},
         {{{8, 8}, {1, 1}, {1, 1}, false}, {{9, 9}, {1, 1}, {1, 1}, false}, {{10, 10}, {1, 1}, {-1, -1}, true},
          {{8, 8}, {-1, -1}, {-1, -1}, false}}},
        {"diagonally along a wall reflects the part toward it", {9, 4}, {1, 1}, 3, 2, {},
         {{{9, 4}, {1, 1}, {1, 1}, false}, {{10, 4}, {1, 0}, {-1, 1}, true}, {{8, 5}, {-1, 1}, {-1, 1}, false},
          {{7, 6}, {-1, 1}, {-1, 1}, false}}},
        {"no bounces: no points", {3, 5}, {1, 0}, 5, 0, {}, {{{3, 5}, {1, 0}, {1, 0}, false}}},
        {"between two blocked sides a diagonal bonks", {4, 4}, {1, 1}, 1, 1, {{{5, 4}}, {{4, 5}}},
         {{{4, 4}, {1, 1}, {1, 1}, false}, {{5, 5}, {1, 1}, {-1, -1}, true}}},
        {"unless it may pass between them", {4, 4}, {1, 1}, 1, 1, {{{5, 4}}, {{4, 5}}},
         {{{4, 4}, {1, 1}, {1, 1}, false}, {{5, 5}, {1, 1}, {1, 1}, false}}, true},
    };
    for (const Case& k : cases) {
        // Passing between two blocked sides is a setting of the definition, not an argument of the
        // path function, so the definition is put together for each row.
        const std::string def = std::string("A { class BounceDashAbility target { target_mode direction max_range 5 allow_diagonal_passthrough ") +
                                (k.diagonal_passthrough ? "true" : "false") + " } }";
        MotionBattle b(def);
        b.place(k.start, k.direction, k.around);
        auto* a = static_cast<BounceDashAbility*>(b.give(b.caster, "A"));
        const std::vector<Bonk> got = a->get_ability_bonkpath(k.start, k.direction, k.range, k.bounces);
        // Must be an ASSERT: the loop below indexes the expected path with the length of the
        // computed one. A mismatch leaves the whole test, so later rows are not run.
        ASSERT_EQ(got.size(), k.path.size()) << k.what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].cell, k.path[i].cell) << k.what << " point " << i;
            EXPECT_EQ(got[i].in, k.path[i].in) << k.what << " point " << i;
            EXPECT_EQ(got[i].out, k.path[i].out) << k.what << " point " << i;
            EXPECT_EQ(got[i].bonk, k.path[i].bonk) << k.what << " point " << i;
        }
    }
}

// The bump deals splash_damage and not damage_instance: 10 - 4 = 6, where the other block would
// give 7. The one bounce allowed is used up by this bump, so the caster rests at x 4, while the
// area also covers the bumped cell at x 5.
TEST(BounceDash, BumpsTheFirstObstacleWithItsSplashDamageAndStops) {
    MotionBattle b("A { class BounceDashAbility damage_instance { damage 3 } splash_damage { damage 4 } "
                   "target { target_mode direction max_range 5 max_bounces 1 } }");
    b.place({2, 5}, {1, 0}, {{{5, 5}}});
    Ability* a = b.give(b.caster, "A");
    EXPECT_EQ(text(a->AOETiles({2, 5}, {1, 0})), text({{3, 5}, {4, 5}, {5, 5}}));
    b.cast(a, {2, 5}, {1, 0});
    EXPECT_FALSE(a->casting);
    EXPECT_EQ(text({b.caster->position()}), text({{4, 5}}));
    EXPECT_EQ(b.others[0]->health, 6);
}

TEST(BounceDash, ASecondSegmentSeesTheBoardAsTheFirstLeftIt) {
    // Off the wall, back along the row and off the character at (0, 5)... which the first bump
    // has not moved, so the dash comes to rest between them after two bumps.
    MotionBattle b("A { class BounceDashAbility damage_instance { damage 3 } splash_damage { damage 1 } "
                   "target { target_mode direction max_range 12 max_bounces 2 } }");
    b.place({6, 5}, {1, 0}, {{{0, 5}}});
    auto* a = static_cast<BounceDashAbility*>(b.give(b.caster, "A"));
    b.cast(a, {6, 5}, {1, 0});
    // The caster ends next to the character at x 0, whose cell it bumped but could not enter. The
    // first bump was against the wall and hurt nobody, so only one splash of 1 is missing from the
    // health.
    EXPECT_EQ(text({b.caster->position()}), text({{1, 5}}));
    EXPECT_EQ(b.others[0]->health, 9);
    EXPECT_EQ(a->remaining_bounces, 0);
    // Only cells actually run are taken off: 3 from x 6 to x 9, then 8 back to x 1, which leaves 1
    // of 12. The two bumps are not deducted here, though each counts as a step in the computed
    // path.
    EXPECT_EQ(a->remaining_range, 12 - 3 - 8);
}

TEST(BounceDash, ABounceBetweenTwoWallsEnds) {
    // A board one cell wide: every step is a bump. Huge range and unlimited bounces are capped.
    MotionBattle b("A { class BounceDashAbility damage_instance { damage 1 } target { target_mode direction max_range 100000000 } }");
    // Resized before anyone is placed, and the reservations are cleared again because the
    // constructor set them up for the board as it was before.
    b.grid->resize(1, 3);
    b.displacement->clear_reserved();
    b.place({0, 1}, {1, 0}, {});
    auto* a = static_cast<BounceDashAbility*>(b.give(b.caster, "A"));
    const auto path = a->get_ability_bonkpath({0, 1}, {1, 0}, a->target_info.max_range, -1);
    // The start plus one point for each step the cap allows. With a range of 100000000 and endless
    // bumping, the cap is the only thing that ends the list.
    EXPECT_EQ(static_cast<int32_t>(path.size()), a->path_step_cap() + 1);
    b.cast(a, {0, 1}, {1, 0});
    EXPECT_FALSE(a->casting) << "the cast ends";
    EXPECT_EQ(text({b.caster->position()}), text({{0, 1}}));

    // Here both limits are -1, so neither would ever stop the dash. The path then holds only its
    // starting point, and the cast has to end with the caster where it was.
    MotionBattle unlimited("A { class BounceDashAbility target { target_mode direction max_range -1 max_bounces -1 } }");
    unlimited.place({3, 3}, {1, 0}, {});
    auto* u = static_cast<BounceDashAbility*>(unlimited.give(unlimited.caster, "A"));
    EXPECT_EQ(u->get_ability_bonkpath({3, 3}, {1, 0}, -1, -1).size(), 1u) << "refused, not fatal";
    unlimited.cast(u, {3, 3}, {1, 0});
    EXPECT_FALSE(u->casting);
    EXPECT_EQ(text({unlimited.caster->position()}), text({{3, 3}}));
}

TEST(BounceDash, DeceleratingStepsSlowDownOverTheLastCells) {
    MotionBattle b("A { class BounceDashAbility target { target_mode direction max_range 4 max_bounces 1 } "
                   "graphics { decelerate 3 decelerate_to 0.25 dash_decelerating_animation slide } }");
    b.place({1, 5}, {1, 0}, {});
    auto* a = static_cast<BounceDashAbility*>(b.give(b.caster, "A"));
    // The two counters are set by hand and one segment is queued directly, without a cast, so that
    // the steps can be read from the queue before any of them plays.
    a->remaining_range = 4;
    a->remaining_bounces = 1;
    a->QueueNextPathSegment({1, 0});
    std::vector<std::pair<double, std::string>> moves;
    // Dividing by the full rate of 10 / 3 * 4 leaves the bare slowing factor, which can be
    // compared with the table below.
    for (const CombatAnimation& s : b.caster->combat_animation_queue->steps)
        if (s.kind == CombatAnimation::Move) moves.push_back({s.rate / (10.0 / 3.0 * 4.0), s.name});
    ASSERT_EQ(moves.size(), 4u);
    // Queued with 4, 3, 2 and 1 cells of range left.
    const double factors[] = {1.0, 1.0, 0.75, 0.5};
    // The step with 3 cells left already lies on the limit but still has factor 1, and it keeps
    // the ordinary animation; the other one starts with the first step that is really slower.
    const char* names[] = {"run", "run", "slide", "slide"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(moves[i].first, factors[i], 1e-9) << i;
        EXPECT_EQ(moves[i].second, names[i]) << i;
    }
}

// --- Jump -----------------------------------------------------------------------------------------

TEST(JumpAttack, ArcHeightRateAndTheCustomCurve) {
    EXPECT_DOUBLE_EQ(JumpAttackAbility::arc_height(2.0), 3.0);
    // Both rates fit 8 divided by the sum of height and distance: 8 / (3 + 2) and 8 / (6 + 14). A
    // longer jump therefore plays at a lower rate.
    EXPECT_DOUBLE_EQ(JumpAttackAbility::arc_rate(3.0, 2.0), 8.0 / 5.0);
    EXPECT_DOUBLE_EQ(JumpAttackAbility::arc_height(14.0), 6.0);
    EXPECT_DOUBLE_EQ(JumpAttackAbility::arc_rate(6.0, 14.0), 8.0 / 20.0);
    struct Case {
        double a, b, g, p, horizontal, height;
        bool rising;
    };
    // The heights fit a parabola: in the first row 1 - (1 - 0.25 / 0.5)^2 = 0.75. At the apex
    // itself rising is already false. The hang time row works out to a horizontal part of 0.75 *
    // 0.8 + 0.2 = 0.8. The last row has its apex at the very start and must still give finite
    // numbers.
    const Case cases[] = {
        {0.5, 0.5, 0.0, 0.25, 0.25, 0.75, true},
        {0.5, 0.5, 0.0, 0.5, 0.5, 1.0, false},
        {0.5, 0.5, 0.0, 1.0, 1.0, 0.0, false},
        {0.25, 0.75, 0.25, 0.4, 0.75 * (1 - 0.2) + 0.2, 1.0, false},  // in the hang time: apex height
        {0.0, 0.5, 0.0, 0.0, 0.5, 1.0, false},                         // an apex at the start
    };
    for (const Case& k : cases) {
        const LobCurveResult r = lob_curve(k.a, k.b, k.g, k.p);
        EXPECT_NEAR(r.horizontal, k.horizontal, 1e-9) << k.p;
        EXPECT_NEAR(r.height, k.height, 1e-9) << k.p;
        EXPECT_EQ(r.rising, k.rising) << k.p;
    }
}

TEST(JumpAttack, LandsOnTheAimedCellHitsAndPushesOrBounces) {
    constexpr const char* kJump = "{ class JumpAttackAbility damage_instance { damage 3 } target { max_range 5 aoe_mode line min_aoe 1 max_aoe 1 } }";
    // Differs from kJump only in always_bounce, so the two rows with a character on the landing
    // cell show what that setting changes: who gives way.
    constexpr const char* kBouncy =
        "{ class JumpAttackAbility damage_instance { damage 3 } target { max_range 5 aoe_mode line min_aoe 1 max_aoe 1 always_bounce true } }";
    // Adds the full jump animation. In its row the character on the landing cell and the one
    // beyond it each lose 3, and neither is hit twice.
    constexpr const char* kFull =
        "{ class JumpAttackAbility damage_instance { damage 3 } target { max_range 5 aoe_mode line min_aoe 1 max_aoe 1 } "
        "graphics { full_jump_animation pounce full_jump_sync_frames 30 full_jump_windup_frames 12 } }";
    struct Case {
        const char* what;
        const char* definition;
        std::vector<Someone> around;
        std::vector<int> health;
        bool caster_on_target;
        // Speaks of the first of the others only, the one on or next to the landing cell.
        bool other_pushed;
    };
    // The caster leaps from (2, 2) to (2, 6) facing +y; the area is the cell beyond the landing.
    const Case cases[] = {
        {"onto an empty cell, hitting the one beyond", kJump, {{{2, 7}}}, {7}, true, false},
        {"onto a character: landing hit, pushed off", kJump, {{{2, 6}}}, {7}, true, true},
        {"always_bounce: the jumper bounces, the character stays", kBouncy, {{{2, 6}}}, {7}, false, false},
        {"onto an immune occupant: bounce", kJump, {{{2, 6}, 2, "1x1", true}}, {7}, false, false},
        {"a full jump hits the landing cells as well", kFull, {{{2, 6}}, {{2, 7}}}, {7, 7}, true, true},
    };
    for (const Case& k : cases) {
        MotionBattle b(std::string("A ") + k.definition);
        b.place({2, 2}, {0, 1}, k.around);
        Ability* a = b.give(b.caster, "A");
        EXPECT_TRUE(a->is_jump);
        // The answer is the aimed cell in every row, even in those where the jumper will bounce
        // off it. It tells where the jump comes down, not where the caster comes to rest.
        EXPECT_EQ(text({a->CastEndCell({2, 6}, {0, 1})}), text({{2, 6}}));
        b.cast(a, {2, 6}, {0, 1});
        EXPECT_FALSE(a->casting) << k.what;
        for (size_t i = 0; i < k.health.size(); ++i) EXPECT_EQ(b.others[i]->health, k.health[i]) << k.what << " other " << i;
        const iVec2D at = b.caster->position();
        if (k.caster_on_target) {
            EXPECT_EQ(text({at}), text({{2, 6}})) << k.what;
        } else {
            EXPECT_NE(at, (iVec2D{2, 6})) << k.what;
            // The cell a bounce picks is not fixed by the test, only that it is near: at most two
            // steps from the aim.
            EXPECT_LE(manhattan(at, {2, 6}), 2) << k.what << " bounced to " << text({at});
        }
        if (!k.around.empty()) {
            const bool moved = !(b.others[0]->position() == k.around[0].cell);
            EXPECT_EQ(moved, k.other_pushed) << k.what;
        }
    }
}

// The windup is stored as progress below zero. 30 frames at 60 a second give a rate of 2, and 12
// frames of windup are 12 / 30 = 0.4 of the move, so the step begins at -0.4 and reaches 0 after
// 0.2 seconds.
TEST(JumpAttack, FullJumpStartsAfterItsWindup) {
    MotionBattle b("A { class JumpAttackAbility target { max_range 5 } "
                   "graphics { full_jump_animation pounce full_jump_sync_frames 30 full_jump_windup_frames 12 } }");
    b.place({2, 2}, {0, 1}, {});
    Ability* a = b.give(b.caster, "A");
    // The step has to be inspected before it plays, so the action is started without running the
    // queues. The run() at the end then lets the jump finish.
    b.caster->DoAction(TurnAction::use_ability(a, {2, 4}, {0, 1}));
    bool found = false;
    for (const CombatAnimation& s : b.caster->combat_animation_queue->steps)
        if (s.kind == CombatAnimation::AnimatedMove) {
            found = true;
            EXPECT_DOUBLE_EQ(s.rate, 2.0);
            EXPECT_DOUBLE_EQ(s.progress, -0.4);
        }
    EXPECT_TRUE(found);
    b.run();
}

TEST(JumpAttack, ZeroSyncFramesStillEndTheMove) {
    // A rate of 60 / 0 would leave the synchronised steps without an end.
    const char* definitions[] = {
        "A { class JumpAttackAbility target { max_range 5 } graphics { full_jump_animation pounce full_jump_sync_frames 0 } }",
        "A { class FullyAnimatedDashAttackAbility target { max_range 5 } graphics { sync_frames 0 } }",
    };
    // A step without an end would already fail inside run() when its rounds are used up. The
    // checks here add that the caster still reaches the aimed cell.
    for (const char* d : definitions) {
        MotionBattle b(d);
        b.place({2, 2}, {0, 1}, {});
        Ability* a = b.give(b.caster, "A");
        b.cast(a, {2, 4}, {0, 1});
        EXPECT_FALSE(a->casting) << d;
        EXPECT_EQ(text({b.caster->position()}), text({{2, 4}})) << d;
    }
}

// --- Laser ----------------------------------------------------------------------------------------

TEST(Laser, RaysRunToTheEdgeOrTheFirstCharacter) {
    struct Case {
        const char* what;
        const char* target_block;
        std::vector<Someone> around;
        iVec2D direction;
        Cells cells;
    };
    // Each custom offset is a ray of its own. Facing (0, 1) turns (1, 0) into (0, 1) and (0, 1)
    // into (-1, 0), so two cells of each give (2, 6), (2, 7) and (1, 5), (0, 5). The ray starts at
    // min_aoe, so the origin cell is missing from every row.
    const Case cases[] = {
        {"to the edge", "min_aoe 1 max_aoe 20", {}, {1, 0}, {{3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}}},
        {"to the first character, its cell included", "min_aoe 1 max_aoe 20", {{{6, 5}}}, {1, 0},
         {{3, 5}, {4, 5}, {5, 5}, {6, 5}}},
        {"piercing goes on", "min_aoe 1 max_aoe 20 upgrade_straight_shot_to_piercing true", {{{6, 5}}}, {1, 0},
         {{3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}}},
        {"max_aoe ends it", "min_aoe 1 max_aoe 3", {}, {1, 0}, {{3, 5}, {4, 5}, {5, 5}}},
        {"a custom area turns with the facing", "aoe_mode custom custom_aoe [[1 0] [0 1]] min_aoe 1 max_aoe 2", {}, {0, 1},
         {{1, 5}, {0, 5}, {2, 6}, {2, 7}}},
        {"a custom area gives no ray diagonally", "aoe_mode custom custom_aoe [[1 0]] min_aoe 1 max_aoe 20", {}, {1, 1}, {}},
        {"max_aoe below min_aoe: nothing", "min_aoe 3 max_aoe 2", {}, {1, 0}, {}},
    };
    for (const Case& k : cases) {
        MotionBattle b(std::string("A { class LaserAbility target { ") + k.target_block + " } }");
        // The caster stands in the corner while the rays are asked for from (2, 5): the area must
        // follow the cell passed in, not the caster's position.
        b.place({0, 0}, {1, 0}, k.around);
        Ability* a = b.give(b.caster, "A");
        // Only the expected cells are sorted here, so AOETiles itself has to return its cells in
        // that order.
        EXPECT_EQ(text(a->AOETiles({2, 5}, k.direction)), text(sorted(k.cells))) << k.what;
    }
}

TEST(Laser, CastHitsTheBeamCellsAtTheCastpointOrAfterTheDelay) {
    // A hit at the castpoint and a hit after a delay are reached at different times but must give
    // the same result. The beam stops on the character at x 4, so the one at x 6 behind it keeps
    // its 10 health.
    for (const char* delay : {"0", "60"}) {
        MotionBattle b(std::string("A { class LaserAbility damage_instance { damage 3 } target { target_mode direction min_aoe 1 max_aoe 20 } "
                                   "graphics { delay ") +
                       delay + " beam_clip Beam beam_cap Cap } }");
        b.place({2, 5}, {1, 0}, {{{4, 5}}, {{6, 5}}});
        Ability* a = b.give(b.caster, "A");
        b.cast(a, {2, 5}, {1, 0});
        EXPECT_FALSE(a->casting);
        EXPECT_EQ(text(a->hit_cells), text({{3, 5}, {4, 5}})) << delay;
        EXPECT_EQ(b.others[0]->health, 7) << delay;
        EXPECT_EQ(b.others[1]->health, 10) << delay;
    }
}

// Stands in for the view and keeps a copy of every beam piece in the order it was shown. The other
// calls have to be overridden but are of no interest here.
struct BeamRecorder : AbilityPresentation {
    std::vector<BeamPiece> pieces;
    void show_name_popup(Character*, const std::u16string&) override {}
    void darken(Character*, double, const std::vector<Character*>&) override {}
    void release_darkness(Character*) override {}
    void show_beam_piece(Character*, const BeamPiece& piece) override { pieces.push_back(piece); }
};

TEST(Laser, TheViewIsToldEveryCellOfTheBeamWithACapOnTheLastOneWhenThereIsACap) {
    for (const char* cap : {"Cap", "none"}) {
        MotionBattle b(std::string("A { class LaserAbility damage_instance { damage 3 } target { target_mode direction min_aoe 1 max_aoe 20 } "
                                   "graphics { beam_clip Beam beam_cap ") +
                       cap + " } }");
        b.place({2, 5}, {1, 0}, {{{4, 5}}});
        BeamRecorder recorder;
        AbilityPresentation* before = set_ability_presentation(&recorder);
        b.cast(b.give(b.caster, "A"), {2, 5}, {1, 0});
        // The former presentation goes back before any check, since a failing ASSERT leaves the
        // function. The recorder is a local of this loop round and must not stay installed after
        // it is gone.
        set_ability_presentation(before);
        const bool capped = std::string(cap) == "Cap";
        // The pieces start on the caster's own cell at x 2, which the hit list does not contain,
        // and end on the character at x 4.
        ASSERT_EQ(recorder.pieces.size(), 3u) << cap << ": the cells 0 to 2 of the ray";
        for (int32_t k = 0; k < 3; ++k) {
            const BeamPiece& p = recorder.pieces[static_cast<size_t>(k)];
            EXPECT_EQ(p.index, k);
            EXPECT_EQ(p.cell_x, 2 + k);
            EXPECT_EQ(p.cell_y, 5);
            // With the cap named none the last cell is an ordinary beam piece again, with an
            // ordinary mask.
            const bool is_cap = capped && k == 2;
            EXPECT_EQ(p.cap, is_cap) << cap << " cell " << k;
            // rfind with position 0 can match only at the start, so this is a prefix test: the
            // clip must begin with the name but may go on after it.
            EXPECT_EQ(p.clip.rfind(is_cap ? "Cap" : "Beam", 0), 0u) << p.clip;
            if (!is_cap) {
                EXPECT_EQ(p.mask_clip.rfind(k == 0 ? "SpearMaskCenter" : "SpearMaskExtent", 0), 0u) << p.mask_clip;
            }
        }
    }
}

// With use_projectile_spawn_offset the beam leaves from the caster's projectile origin, taken down
// by a shot's usual height; without it, from the ground under the caster.
TEST(Laser, TheBeamLeavesFromTheProjectileOriginOnlyWhenTheDataAsks) {
    for (bool use : {false, true}) {
        MotionBattle b(std::string("A { class LaserAbility target { target_mode direction min_aoe 1 max_aoe 2 } "
                                   "graphics { beam_clip Beam use_projectile_spawn_offset ") +
                       (use ? "true" : "false") + " } }");
        b.place({2, 5}, {1, 0}, {});
        // The y value is chosen so that the height taken off shows: 1.25 - 0.75 = 0.5, while x is
        // passed on unchanged.
        b.caster->projectile_spawn_offset = {0.5, 1.25};
        BeamRecorder recorder;
        AbilityPresentation* before = set_ability_presentation(&recorder);
        b.cast(b.give(b.caster, "A"), {2, 5}, {1, 0});
        set_ability_presentation(before);
        ASSERT_FALSE(recorder.pieces.empty());
        for (const BeamPiece& p : recorder.pieces) {
            EXPECT_EQ(p.offset_x, use ? 0.5 : 0.0);
            EXPECT_EQ(p.offset_y, use ? 0.5 : 0.0);
            EXPECT_EQ(p.offset_z, 0.0);
        }
    }
}

// --- Eating ---------------------------------------------------------------------------------------

TEST(EatAbilities, TheVictimIsTheHighestPriorityUnderTheCells) {
    struct Case {
        const char* what;
        const char* target_block;
        std::vector<Someone> around;
        std::vector<bool> dead;
        // An index and not a pointer, because the characters do not exist until the row's battle
        // has been set up.
        int expected;  // index into around, -1 none
    };
    // Two candidates share the cell (5, 5), so only the priorities can decide between them. A
    // setting below -1 counts as -1: an enemy at -5 loses to an ally but can still be taken, just
    // as the ally at -2 is taken when it is alone.
    const Case cases[] = {
        {"an enemy before a corpse", "", {{{5, 5}}, {{5, 5}}}, {true, false}, 1},
        {"corpse_priority 5 prefers the corpse", "corpse_priority 5", {{{5, 5}}, {{5, 5}}}, {true, false}, 0},
        {"an ally below every other priority is still taken alone", "ally_priority -2", {{{5, 5}, 1}}, {false}, 0},
        {"enemy_priority -5 leaves an enemy at -1 behind an ally", "enemy_priority -5", {{{5, 5}, 2}, {{5, 5}, 1}}, {false, false}, 1},
        {"nobody there", "", {}, {}, -1},
    };
    for (const Case& k : cases) {
        MotionBattle b(std::string("A { class TeleportEatAbility target { ") + k.target_block + " } }");
        b.place({1, 1}, {1, 0}, k.around);
        for (size_t i = 0; i < k.dead.size(); ++i) b.others[i]->dead = k.dead[i];
        Ability* a = b.give(b.caster, "A");
        // The choice is asked for directly, without a cast, so neither range nor damage plays a
        // part.
        Character* got = find_eat_victim(*a, {{5, 5}});
        Character* want = k.expected < 0 ? nullptr : b.others[static_cast<size_t>(k.expected)];
        EXPECT_EQ(got, want) << k.what;
    }
}

// The caster lands on the victim's own cell, which is free because the victim is held off the
// board meanwhile. The survivor therefore cannot return to it and comes out one step away, with 10
// - 3 = 7 health.
TEST(EatAbilities, TeleportEatSwallowsHitsAndPutsTheSurvivorBackNearby) {
    MotionBattle b("A { class TeleportEatAbility damage_instance { damage 3 } target { max_range 9 } }");
    b.place({1, 1}, {1, 0}, {{{5, 5}}});
    auto* a = static_cast<TeleportEatAbility*>(b.give(b.caster, "A"));
    b.cast(a, {5, 5}, {1, 0});
    EXPECT_FALSE(a->casting);
    EXPECT_TRUE(a->finished);
    EXPECT_EQ(text({b.caster->position()}), text({{5, 5}}));
    EXPECT_EQ(b.others[0]->health, 7);
    EXPECT_EQ(manhattan(b.others[0]->position(), {5, 5}), 1) << text({b.others[0]->position()});

    MotionBattle empty("A { class TeleportEatAbility damage_instance { damage 3 } target { max_range 9 } }");
    empty.place({1, 1}, {1, 0}, {});
    Ability* e = empty.give(empty.caster, "A");
    empty.cast(e, {4, 4}, {1, 0});
    EXPECT_EQ(text({empty.caster->position()}), text({{4, 4}})) << "no victim: the caster still moves";
}

TEST(EatAbilities, MeleeEatAndTheHitsOnTheSwallowed) {
    MotionBattle b("A { class MeleeEatAbility damage_instance { damage 3 } target { max_range 1 min_aoe 0 max_aoe 0 } }\n"
                   "D { class DamageConsumedCharactersAbility damage_instance { damage 3 } target { target_mode none multihit_min 2 multihit_max 2 } }");
    // The second character is placed on the off-map cell from the start. It plays the swallowed
    // one for the second ability without having been eaten.
    b.place({4, 4}, {1, 0}, {{{5, 4}}, {{kOffMapCell}}});
    b.cast(b.give(b.caster, "A"), {5, 4}, {1, 0});
    EXPECT_EQ(b.others[0]->health, 7);
    // The swallowed one is held off the board; each repeat of the hit is a new damage id.
    Character* held = b.others[1];
    // The lambda below captures nothing, so it can reach the character only through something
    // static.
    static Character* s_held = nullptr;
    s_held = held;
    passive_links().swallowed_characters_of = [](const Character*) { return std::vector<Character*>{s_held}; };
    // The link is shared by all battles, so it has to be taken out when the test ends, also on an
    // early return. Being declared after the battle, this object is destroyed first, while the
    // character still exists.
    struct Uninstall {
        ~Uninstall() { passive_links().swallowed_characters_of = nullptr; }
    } uninstall;
    Ability* d = b.give(b.caster, "D");
    b.caster->act_points = 1;
    b.cast(d, {4, 4}, {1, 0});
    // Two hits of 3 leave 10 - 6 = 4. If both carried the same damage id, the second would not
    // count and the health would be 7.
    EXPECT_EQ(held->health, 4);
    // The victim of the first ability is back on the board and must not be touched by the second
    // one.
    EXPECT_EQ(b.others[0]->health, 7);
}

TEST(EatAbilities, AVictimDestroyedWhileSwallowedIsLeftAlone) {
    MotionBattle b("A { class TeleportEatAbility damage_instance { damage 3 } target { max_range 9 } }");
    b.place({1, 1}, {1, 0}, {{{5, 5}}});
    auto* a = static_cast<TeleportEatAbility*>(b.give(b.caster, "A"));
    b.caster->DoAction(TurnAction::use_ability(a, {5, 5}, {1, 0}));
    // Steps the caster's queue alone and stops at the moment the victim is held, which run() would
    // play straight through. The bound of 50 ends the loop if that moment never comes, and the
    // ASSERT below reports it.
    for (int i = 0; i < 50 && !a->victim.valid(); ++i) b.caster->combat_animation_queue->advance(0.25);
    ASSERT_TRUE(a->victim.valid()) << "swallowed";
    // Fetched before the character is destroyed. Only the character component goes; the grid
    // object stays and is what the last check reads.
    TacticsObject* held = b.others[0]->grid_object;
    EXPECT_EQ(text({held->cell}), text({kOffMapCell}));
    b.scene->destroy_component(b.others[0], true);
    b.run();
    EXPECT_FALSE(a->casting);
    EXPECT_EQ(text({b.caster->position()}), text({{5, 5}}));
    EXPECT_EQ(text({held->cell}), text({kOffMapCell})) << "nobody puts a destroyed victim back on the board";
}

// --- Clone ----------------------------------------------------------------------------------------

TEST(CloneAbility, AClonedAbilityTheOwnerDroppedIsNotAsked) {
    MotionBattle b("Bite { class AOESpellAbility damage_instance { damage 2 } target { min_range 1 max_range 1 min_aoe 0 max_aoe 0 } }\n"
                   "Copy { class CloneAbility cloned_ability Bite target { min_range 2 max_range 2 } }");
    b.place({4, 4}, {1, 0}, {});
    b.give(b.caster, "Bite");
    // Bite is given first, so it is the one at the front of the ability list that the erase below
    // removes.
    auto* copy = static_cast<CloneAbility*>(b.give(b.caster, "Copy"));
    for (iVec2D c : copy->TargetTiles()) EXPECT_EQ(manhattan(c, {4, 4}), 1) << "Bite's range";
    // The owner drops Bite (deleting it) without a refresh in between.
    b.caster->abilities.erase(b.caster->abilities.begin());
    // The clone may still hold the pointer it looked up earlier, and that ability is now deleted.
    // live_cloned has to notice this by itself, and everything the clone does next must go through
    // it.
    EXPECT_EQ(copy->live_cloned(), nullptr);
    // Without a live ability behind it the clone falls back on its own target block with range 2,
    // which is why the cast below can aim at (6, 4).
    const Cells plain = copy->TargetTiles();
    EXPECT_FALSE(plain.empty());
    b.caster->DoAction(TurnAction::use_ability(copy, {6, 4}, {1, 0}));
    b.run();
    EXPECT_FALSE(copy->casting);
    EXPECT_NE(b.caster->pending_action.kind(), TurnActionKind::UseAbility) << "no follow-up of a dropped ability";
}

// Casting the clone pays its own cost and leaves the real ability as a pending action marked
// extra, which the turn then performs. Mana goes from 5 to 2 for the clone and stays there,
// although Bite would cost 1.
TEST(CloneAbility, ActsAsTheClonedAbilityAndCastsItAsAFreeFollowUp) {
    MotionBattle b("Bite { class AOESpellAbility damage_instance { damage 2 } target { min_range 1 max_range 1 min_aoe 0 max_aoe 0 } cost { mana 1 } }\n"
                   "Copy { class CloneAbility cloned_ability attack cost { mana 3 } }\n"
                   "Lost { class CloneAbility cloned_ability Nowhere target { min_range 2 max_range 2 } }");
    b.place({4, 4}, {1, 0}, {{{5, 4}}});
    b.caster->mana_matters = true;
    b.caster->mana = 5;
    Ability* bite = b.give(b.caster, "Bite");
    // The name attack stands for whatever the basic attack is, so this has to be set before the
    // clone is first asked for its cells.
    b.caster->basic_attack = bite;
    auto* copy = static_cast<CloneAbility*>(b.give(b.caster, "Copy"));
    EXPECT_EQ(text(sorted(copy->TargetTiles())), text(sorted(bite->TargetTiles())));
    EXPECT_EQ(copy->cloned, bite);
    b.cast(copy, {5, 4}, {1, 0});
    EXPECT_EQ(b.caster->mana, 2) << "the clone pays its own cost";
    ASSERT_EQ(b.caster->pending_action.plain.ability, bite);
    EXPECT_TRUE(b.caster->pending_action.plain.extra);
    // The cast only leaves the follow-up pending; nothing happens to the enemy until the action is
    // passed on. Then Bite takes 2, and 10 becomes 8.
    b.caster->DoAction(b.caster->pending_action);
    b.run();
    EXPECT_EQ(b.others[0]->health, 8);
    EXPECT_EQ(b.caster->mana, 2) << "the follow-up is free";

    // Nothing is called Nowhere, so this clone has no ability behind it and must answer from its
    // own target block instead of with no cells at all.
    auto* lost = static_cast<CloneAbility*>(b.give(b.caster, "Lost"));
    const Cells plain = lost->TargetTiles();
    EXPECT_EQ(lost->live_cloned(), nullptr);
    EXPECT_FALSE(plain.empty());
    for (iVec2D c : plain) EXPECT_EQ(manhattan(c, {4, 4}), 2) << "a plain ability of range 2: " << text({c});
    b.caster->basic_attack = nullptr;
}

TEST(CloneAbility, ClonesThatNameEachOtherDoNotRecurse) {
    MotionBattle b("X { class CloneAbility cloned_ability Y target { max_range 1 min_aoe 0 max_aoe 0 } }\n"
                   "Y { class CloneAbility cloned_ability X target { max_range 1 min_aoe 0 max_aoe 0 } }");
    b.place({4, 4}, {1, 0}, {});
    Ability* x = b.give(b.caster, "X");
    b.give(b.caster, "Y");
    // X was given while Y did not exist yet. The refresh lets both names be looked up again, so
    // that the two really point at each other when the cells are asked for.
    bump_refresh_counter(b.caster);
    // Asking X leads to Y and from there back to X. The chain has to stop and give the plain range
    // of 1, the four neighbours.
    EXPECT_EQ(text(sorted(x->TargetTiles())), text({{4, 3}, {3, 4}, {5, 4}, {4, 5}}));
    EXPECT_EQ(text(sorted(x->AreaTiles({5, 4}, {1, 0}))), text({{5, 4}}));
}

// --- Leaving and re-entering ----------------------------------------------------------------------

TEST(BoardExit, LeavesTheBoardAndComesBackPushingOutWhoeverStandsThere) {
    // The second ability needs allow_offmap_casts because its caster stands on the off-map cell
    // when it is cast. Its area is the one cell ahead, so landing on (6, 6) facing +x reaches (7,
    // 6).
    MotionBattle b("Out { class GoOffMapAbility target { target_mode none } }\n"
                   "In { class ReturnToMapAbility damage_instance { damage 3 } cost { allow_offmap_casts true } "
                   "target { range_mode square min_range 0 max_range 9 aoe_mode line min_aoe 1 max_aoe 1 } }");
    b.place({4, 4}, {1, 0}, {{{6, 6}}, {{7, 6}}});
    Ability* out = b.give(b.caster, "Out");
    b.cast(out, {4, 4}, {1, 0});
    EXPECT_EQ(text({b.caster->position()}), text({kOffMapCell}));
    EXPECT_FALSE(b.grid->has_character_at({4, 4}, TacticsLayer::Characters));
    // A single cast of this ability leaves the counter at 2, not 1.
    EXPECT_EQ(out->hit_counter, 2);

    Ability* in = b.give(b.caster, "In");
    b.caster->act_points = 1;
    b.cast(in, {6, 6}, {1, 0});
    EXPECT_FALSE(in->casting);
    EXPECT_EQ(text({b.caster->position()}), text({{6, 6}}));
    // The character on the landing cell takes 3 and is then moved one step aside, since the caster
    // takes its cell. The one ahead loses 3 through the area.
    EXPECT_EQ(b.others[0]->health, 7) << "the landing hit";
    EXPECT_EQ(b.others[1]->health, 7) << "the area ahead";
    EXPECT_EQ(manhattan(b.others[0]->position(), {6, 6}), 1) << text({b.others[0]->position()});
}

}  // namespace
}  // namespace ability_test
