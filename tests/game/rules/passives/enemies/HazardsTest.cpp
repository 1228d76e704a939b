// The hazards on the ability board: characters walk over and onto them through the walk's own
// cast, the patch's death is read at the frame's late update, the pad's throw is played by the
// scene's displacement manager, and the harpoon's shot by the turn controller's queue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "game/rules/passives/enemies/Hazards.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace hazards_test {

using namespace bound_test;

int distance(iVec2D a, iVec2D b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// A hazard lies on the traps layer, so the walkers pass over and stop on it.
Character* lay(BoundBattle& b, iVec2D cell) {
    Character* h = b.cat("Hazard", cell, 0);
    h->grid_object->layer = battlefield::TacticsLayer::Traps;
    h->grid_object->solid = false;
    return h;
}

// The patch moved onto W, who is spared or not.
TEST(StatusOverlappingCharactersAndDie, TheFirstGroundedOneItTouchesIsPoisonedAndThePatchGoes) {
    struct Case {
        const char* name;
        const char* tag;
        bool inanimate;
        bool poisoned;
    };
    const Case cases[] = {
        {"a cat", nullptr, false, true},
        {"one spared by poison clouds", "poison_cloud_immune", false, false},
        {"a thing", nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoundBattle b;
        Character* patch = lay(b, {5, 5});
        ASSERT_NE(b.attach("StatusOverlappingCharactersAndDie", patch, "{ statuses { Poison 2 } }"), nullptr);
        Character* w = b.cat("W", {6, 5}, 1);
        b.frame();
        if (c.tag) w->tags.push_back(c.tag);
        w->inanimate = c.inanimate;
        patch->grid_object->Move({6, 5}, false, false);
        EXPECT_EQ(w->status_stacks("Poison"), c.poisoned ? 2 : 0);
        EXPECT_FALSE(patch->dead);
        b.frame();
        EXPECT_EQ(patch->dead, c.poisoned) << "it goes the frame after it touched someone";
    }
    // A walker stopping on it is touched too; without "statuses" the whole data is the list.
    BoundBattle b;
    Character* patch = lay(b, {5, 5});
    ASSERT_NE(b.attach("StatusOverlappingCharactersAndDie", patch, "{ Poison 1 }"), nullptr);
    Character* w = b.cat("W", {3, 5}, 1);
    b.frame();
    b.walk(w, {5, 5});
    EXPECT_EQ(w->status_stacks("Poison"), 1);
    b.frame();
    EXPECT_TRUE(patch->dead);
}

// The twister at (5, 5) flings exactly two cells away what walks into it or what it moves onto.
TEST(TwisterFling, WhatItTouchesIsFlungAndAGroundedOneEndsIt) {
    struct Case {
        const char* name;
        const char* data;
        bool immune;
        int health;
    };
    const Case cases[] = {
        {"a cat", "{ min_dist 2 max_dist 2 }", false, 20},
        {"a cat landing hard", "{ min_dist 2 max_dist 2 damage 3 }", false, 17},
        {"one no push moves", "{ min_dist 2 max_dist 2 damage 3 }", true, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoundBattle b;
        auto* flights = b.add_displacement_manager();
        Character* twister = lay(b, {5, 5});
        ASSERT_NE(b.attach("TwisterFling", twister, c.data), nullptr);
        Character* w = b.cat("W", {5, 7}, 1);
        b.frame();
        w->base_knockback_immune = w->knockback_immune = c.immune;
        b.walk(w, {5, 5});
        for (int frame = 0; frame < 600 && flights->busy(); ++frame) flights->advance(1.0 / 60);
        if (c.immune)
            EXPECT_EQ(w->position(), iVec2D(5, 5)) << "walks through untouched";
        else
            EXPECT_EQ(distance(w->position(), {5, 5}), 2);
        EXPECT_EQ(w->health, c.health);
        EXPECT_TRUE(twister->dead) << "a grounded character ends it either way";
    }
    // Moved onto a cat, it flings it; no cell lies between the bounds, so it goes toward (0, 0).
    BoundBattle b;
    b.add_displacement_manager();
    Character* twister = lay(b, {5, 5});
    ASSERT_NE(b.attach("TwisterFling", twister, "{ min_dist 4 max_dist 3 }"), nullptr);
    Character* w = b.cat("W", {6, 5}, 1);
    b.frame();
    twister->grid_object->Move({6, 5}, false, false);
    b.settle();
    EXPECT_LE(distance(w->position(), {0, 0}), 1);
    EXPECT_TRUE(twister->dead);
}

TEST(FlingObjectsOnTop, OneStoppingOnThePadIsThrownWithinItsStacks) {
    for (int reach : {1, 3}) {
        SCOPED_TRACE(reach);
        BoundBattle b;
        b.add_displacement_manager();
        Character* pad = lay(b, {5, 5});
        Passive* fling = b.attach("FlingObjectsOnTop", pad);
        ASSERT_NE(fling, nullptr);
        fling->stacks = reach;
        Character* w = b.cat("W", {3, 5}, 1);
        b.frame();
        b.walk(w, {4, 5});
        EXPECT_EQ(w->position(), iVec2D(4, 5)) << "passing next to it throws nothing";
        b.walk(w, {5, 5});
        b.settle();
        EXPECT_NE(w->position(), iVec2D(5, 5)) << "thrown off the pad";
        EXPECT_LE(distance(w->position(), {5, 5}), reach);
    }
}

// The black hole H at (5, 5), of a pull radius 1 (0 for the first case), and W, who walks, slides
// or is lifted past it: what walks into its cells or passes near it off the ground is drawn in and
// falls out of the battle; walking by beside it is safe.
// A walk that the frames play out, a cell a step, as the battle plays it.
std::function<void(BoundBattle&, Character*)> walk_to(iVec2D to) {
    return [to](BoundBattle&, Character* w) { w->DoAction(TurnAction::use_ability(w->basic_move, to, {1, 0}, w)); };
}

TEST(BlackHolePassive, WhatEntersItOrFliesPastNearItIsDrawnIn) {
    struct Case {
        const char* name;
        const char* radius;
        iVec2D from;
        std::function<void(BoundBattle&, Character*)> pass;
        bool pulled;
    };
    const Case cases[] = {
        {"walks into it, no radius", "0", {3, 5}, walk_to({5, 5}), true},
        {"walks by beside it", "1", {4, 6}, walk_to({7, 6}), false},
        {"slides by beside it",
         "1",
         {3, 6},
         [](BoundBattle&, Character* w) {
             characters::CombatAnimation slide;
             slide.kind = characters::CombatAnimation::Move;
             slide.target_cell = {8, 6};
             slide.rate = 0.5;
             w->combat_animation_queue->Enqueue(slide, false);
         },
         true},
        {"lifted beside it", "1", {6, 5}, [](BoundBattle&, Character* w) { w->display_position.y = 1.0; }, true},
        {"standing beside it", "1", {6, 5}, [](BoundBattle&, Character*) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoundBattle b;
        Character* hole = lay(b, {5, 5});
        ASSERT_NE(b.attach("BlackHolePassive", hole, c.radius), nullptr);
        Character* w = b.cat("W", c.from, 1);
        b.frame();
        c.pass(b, w);
        for (int frame = 0; frame < 240; ++frame) b.frame();
        EXPECT_EQ(w->fallen_out, c.pulled) << "the pull's effect lands on it";
        EXPECT_EQ(w->dead, c.pulled);
        EXPECT_FALSE(hole->fallen_out) << "never itself";
    }
}

// What walks into the hole on its turn is cut off in the middle of its walk: the walk is over, and
// the battle goes on to what comes next rather than waiting on it for good.
TEST(BlackHolePassive, AWalkCutShortByThePullEndsAndTheBattleGoesOn) {
    BoundBattle b;
    Character* hole = lay(b, {5, 5});
    ASSERT_NE(b.attach("BlackHolePassive", hole, "0"), nullptr);
    Character* w = b.cat("W", {3, 5}, 1);
    b.frame();
    const TurnAction walk = TurnAction::use_ability(w->basic_move, {5, 5}, {1, 0}, w);
    b.control->current_character = w;
    b.control->current_action = walk;
    w->DoAction(walk);
    for (int frame = 0; frame < 240; ++frame) b.frame();
    ASSERT_TRUE(w->fallen_out);
    EXPECT_EQ(w->casting, nullptr);
    EXPECT_EQ(b.control->current_action.kind(), battlefield::TurnActionKind::None);
    b.control->current_character = nullptr;
}

// The mark that keeps a second pull off lasts while the action runs: the battle's next idle
// upkeep clears it, so one who fell in and came back is drawn in again, and one still lying in
// the hole is not drawn in over and over (which would keep the battle busy for good).
TEST(BlackHolePassive, ThePulledMarkLastsUntilTheNextIdleUpkeep) {
    BoundBattle b;
    Character* hole = lay(b, {5, 5});
    ASSERT_NE(b.attach("BlackHolePassive", hole, "1"), nullptr);
    Character* w = b.cat("W", {6, 5}, 1);
    b.frame();
    w->display_position.y = 1.0;
    // A push still waiting in it is not given from the hole.
    w->grid_object->knockback = {1, 0};
    b.frame();
    EXPECT_TRUE(w->being_pulled_in) << "lifted beside it, it is drawn in";
    EXPECT_EQ(w->grid_object->cell, (iVec2D{-4000, -4000}));
    EXPECT_EQ(w->grid_object->knockback, (iVec2D{0, 0}));
    for (int frame = 0; frame < 240; ++frame) b.frame();
    ASSERT_TRUE(w->fallen_out);
    EXPECT_FALSE(w->being_pulled_in) << "the idle upkeep after the fall clears the mark";
    EXPECT_FALSE(w->combat_animation_queue->IsBusy()) << "what lies fallen in is not drawn in again";

    // Brought back and lifted beside it once more, it is drawn in a second time.
    w->Revive(10);
    w->fallen_out = false;
    w->display_scale = 1.0;
    w->grid_object->Move({6, 5}, true, false);
    w->display_position = w->cell_display_position({6, 5});
    b.frame();
    ASSERT_FALSE(w->being_pulled_in);
    w->display_position.y = 1.0;
    b.frame();
    EXPECT_TRUE(w->being_pulled_in) << "a new action, a new pull";
    EXPECT_EQ(w->grid_object->cell, (iVec2D{-4000, -4000}));
}

// The harpoon at (0, 5) faces east; its shot strikes the cells 2 to 4 ahead.
const char* kHarpoon =
    "Harpoon { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 2 type physical } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[2 0] [3 0] [4 0]] knockback_mode zero } } ";

struct HarpoonBoard {
    BoundBattle b{kHarpoon};
    Character* trap = nullptr;
    HarpoonBoard() {
        trap = b.cat("Trap", {0, 5}, 2);
        trap->facing = {1, 0};
        trap->abilities.emplace_back(b.own(trap, "Harpoon"));
        b.control->battle_began = true;
        EXPECT_NE(b.attach("HarpoonTrapPassive", trap, "{ ability Harpoon }"), nullptr);
        b.frame();
        trap->idle_upkeep();
    }
    int drain() { return b.play_queued_casts(); }
};

TEST(HarpoonTrapPassive, ItFiresAtTheFirstInItsLineBeyondTheNextCell) {
    struct Case {
        const char* name;
        iVec2D to;
        bool blocker;
        int shots;
    };
    const Case cases[] = {
        {"in line", {3, 5}, false, 1},
        {"next to it", {1, 5}, false, 0},
        {"behind another", {4, 5}, true, 0},
        {"off the line", {3, 6}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HarpoonBoard t;
        Character* w = t.b.cat("W", {c.to.x, 8}, 1);
        if (c.blocker) t.b.cat("B", {2, 5}, 1);
        t.b.walk(w, c.to);
        EXPECT_EQ(t.drain(), c.shots);
        EXPECT_EQ(w->health, c.shots ? 18 : 20);
    }
    // One shot at a time and five at most between idle upkeeps.
    HarpoonBoard t;
    Character* w = t.b.cat("W", {3, 8}, 1);
    w->max_health = w->health = 100;
    const auto walk = [&](iVec2D to) {
        w->move_points = 5;
        t.b.walk(w, to);
        ASSERT_EQ(w->position(), to);
    };
    walk({3, 5});
    walk({3, 6});
    walk({3, 5});
    EXPECT_EQ(t.drain(), 1) << "a second stop while the shot is queued draws none";
    int shots = 1;
    for (int i = 0; i < 8; ++i) {
        walk({3, 6});
        walk({3, 5});
        shots += t.drain();
    }
    EXPECT_EQ(shots, 5);
    t.trap->idle_upkeep();
    walk({3, 6});
    walk({3, 5});
    EXPECT_EQ(t.drain(), 1);
}

}  // namespace hazards_test

namespace hazards_test {

// The bait at (5, 5), laid by S of side 2, draws what its aura (range 4) holds; W decides.
TEST(BaitAura, ItsAuraDrawsTheLayersFoesOntoItWhenTheirWalkReaches) {
    struct Case {
        const char* name;
        const char* data;
        int side;
        iVec2D at;
        bool stunned;
        bool drawn;
    };
    const Case cases[] = {
        {"a foe in reach", "{ range 4 }", 1, {5, 8}, false, true},
        {"an ally of the layer", "{ range 4 }", 2, {5, 8}, false, false},
        {"an ally, allies included", "{ range 4 include_allies true }", 2, {5, 8}, false, true},
        {"a stunned foe", "{ range 4 }", 1, {5, 8}, true, false},
        {"a foe its walk cannot bring there", "{ range 4 }", 1, {5, 9}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoundBattle b;
        ai::install_brains();
        Character* layer = b.cat("S", {0, 0}, 2);
        Character* bait = lay(b, {5, 5});
        bait->spawner = PooledHandle<Character>(layer);
        ASSERT_NE(b.attach("BaitAura", bait, c.data), nullptr);
        Character* w = b.cat("W", c.at, c.side);
        w->brain = ai::make_brain("GenericBrain", w, RukObject{});
        b.frame();
        if (c.stunned) { ASSERT_NE(b.apply("Stun", w, 1), nullptr); }
        const TurnAction choice = w->brain->GetChoice();
        const bool drawn = choice.kind() == TurnActionKind::UseAbility && choice.plain.ability == w->basic_move &&
                           choice.plain.target == iVec2D(5, 5);
        EXPECT_EQ(drawn, c.drawn);
    }
}

}  // namespace hazards_test
