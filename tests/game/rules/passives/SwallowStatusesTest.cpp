// Swallowing on the ability board: "Consumed" applied to a victim from its eater takes it off the
// board, pairs it with a Consuming on the eater and feeds what the eater's abilities and passives
// read of the characters it holds; however the pair ends, the victim lands on the free cell
// nearest the eater, the one in front first, or dies inside when none is free.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/passives/SwallowStatuses.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace swallow_test {

using namespace bound_test;

Consuming* consuming_of(Character* c) {
    for (Component* x : c->entity->components)
        if (x && x->has_type(Consuming::kTypeId) && !static_cast<Consuming*>(x)->removed) return static_cast<Consuming*>(x);
    return nullptr;
}

TEST(Swallowing, TheVictimIsHeldOffTheBoardAndSpatOutInFrontHoweverThePairEnds) {
    enum class End { EaterLetsGo, VictimBreaksFree, EaterDies, NowhereToLand };
    struct Case {
        const char* name;
        End end;
        iVec2D landing;  // kOffMapCell: it died inside; kNotFound: anywhere on the board
    };
    for (const Case& c : {Case{"the eater's half removed", End::EaterLetsGo, {4, 3}},
                          Case{"the victim's half removed", End::VictimBreaksFree, {4, 3}},
                          Case{"the eater dies", End::EaterDies, battlefield::kNotFound},
                          Case{"no free cell", End::NowhereToLand, battlefield::kOffMapCell}}) {
        SCOPED_TRACE(c.name);
        BoundBattle b;
        Character* eater = b.cat("Eater", {3, 3}, 2);
        eater->facing = {1, 0};
        Character* victim = b.cat("Mouse", {5, 5}, 1);
        ASSERT_EQ(abilities::swallowed_characters_of, &swallowed_characters) << "the game installs the reader";
        Status* held = b.apply("Consumed", victim, 1, "", eater);
        ASSERT_NE(held, nullptr);
        ASSERT_EQ(held->type_name(), "Consumed");
        EXPECT_EQ(victim->grid_object->cell, battlefield::kOffMapCell) << "taken off the board";
        Consuming* half = consuming_of(eater);
        ASSERT_NE(half, nullptr) << "the eater holds it";
        EXPECT_EQ(half->get_source(), victim);
        EXPECT_EQ(abilities::swallowed_characters_of(eater), std::vector<Character*>{victim});
        EXPECT_TRUE(abilities::swallowed_characters_of(victim).empty());
        victim->recompute_stats(nullptr, false);
        EXPECT_TRUE(victim->has_flag(20) && victim->has_flag(21)) << "held still and stunned inside";
        b.frame();
        ASSERT_FALSE(held->removed) << "the pair holds while both halves live";
        // Two neighbours of the eater are taken; the one in front of it and the one behind stay free.
        std::vector<Character*> crowd;
        for (iVec2D at : {iVec2D{3, 2}, iVec2D{3, 4}})
            crowd.push_back(b.cat("Crowd" + std::to_string(crowd.size()), at, 2));
        if (c.end == End::NowhereToLand)
            for (int x = 0; x < 10; ++x)
                for (int y = 0; y < 10; ++y)
                    if (b.grid->occupants({x, y}).empty()) b.cat("Wall", {x, y}, 2);
        switch (c.end) {
            case End::EaterLetsGo: half->Remove(); break;
            case End::VictimBreaksFree: held->Remove(); break;
            case End::EaterDies:
                b.hit(eater, 40, victim);
                ASSERT_TRUE(eater->dead);
                b.frame();
                break;
            case End::NowhereToLand: half->Remove(); break;
        }
        EXPECT_TRUE(held->removed);
        EXPECT_TRUE(half->removed);
        EXPECT_TRUE(abilities::swallowed_characters_of(eater).empty()) << "nobody is held any more";
        if (c.landing == battlefield::kOffMapCell) {
            EXPECT_TRUE(victim->dead) << "nowhere to land: it died inside";
        } else {
            if (c.landing != battlefield::kNotFound) {
                EXPECT_EQ(victim->grid_object->cell, c.landing) << "in front of the eater";
            }
            EXPECT_TRUE(b.grid->in_bounds(victim->grid_object->cell)) << "back on the board";
            EXPECT_FALSE(victim->dead);
        }
    }
}

// Two swallowed at once are held in the order they went in, and each pair ends on its own.
TEST(Swallowing, AnEaterHoldsEachVictimInItsOwnPair) {
    BoundBattle b;
    Character* eater = b.cat("Eater", {3, 3}, 2);
    Character* first = b.cat("First", {6, 6}, 1);
    Character* second = b.cat("Second", {7, 7}, 1);
    Status* one = b.apply("Consumed", first, 1, "", eater);
    Status* two = b.apply("Consumed", second, 1, "", eater);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(abilities::swallowed_characters_of(eater), (std::vector<Character*>{first, second}));
    one->Remove();
    EXPECT_EQ(abilities::swallowed_characters_of(eater), std::vector<Character*>{second});
    EXPECT_NE(first->grid_object->cell, battlefield::kOffMapCell);
    EXPECT_EQ(second->grid_object->cell, battlefield::kOffMapCell);
}

}  // namespace swallow_test
