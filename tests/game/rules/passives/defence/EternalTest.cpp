// A passive that brings its owner back from death once for each stack: met where a lethal hit
// kills the owner and where the battle's frames run on after it.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace bound_test {
namespace {

struct Deaths : BoundBattle {
    Character* c = nullptr;
    Character* foe = nullptr;
    Passive* eternal = nullptr;
    explicit Deaths(const std::string& eternal_data) {
        c = cat("C", {3, 3}, 1);
        foe = cat("F", {6, 3}, 2);
        eternal = attach("Eternal", c, eternal_data);
    }
    // A hit from the foe of all the owner's health (no more, so the body stays whole), then
    // frames until the owner stands again (or 600 have run).
    bool dies_and_returns() {
        hit(c, c->health, foe);
        EXPECT_TRUE(c->dead);
        for (int i = 0; i < 600 && c->dead; ++i) frame();
        return !c->dead;
    }
};

TEST(Eternal, TheOwnerReturnsOnceForEachStackWithItsShareOfHealthAndItsStatuses) {
    struct Row {
        const char* data;
        int32_t health;  // of 20, on each return
        int poison;      // the stacks landed by the first return
    };
    const Row rows[] = {
        {"{ stacks 2 health_percent \"50%\" statuses { Poison 2 } }", 10, 2},
        {"{ stacks 2 health_percent 0.25 Poison 1 }", 5, 1},
        {"{ stacks 2 }", 20, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.data);
        Deaths d(row.data);
        ASSERT_NE(d.eternal, nullptr);
        ASSERT_EQ(d.eternal->stacks, 2);
        ASSERT_TRUE(d.dies_and_returns());
        EXPECT_EQ(d.c->death_injury, "no_injury") << "such a death leaves no injury";
        EXPECT_EQ(d.c->health, row.health);
        EXPECT_EQ(d.c->status_stacks("Poison"), row.poison);
        EXPECT_EQ(d.eternal->stacks, 1);
        EXPECT_FALSE(d.eternal->removed);
        ASSERT_TRUE(d.dies_and_returns()) << "the second stack";
        EXPECT_EQ(d.c->health, row.health);
        EXPECT_TRUE(d.eternal->removed) << "spent";
        EXPECT_FALSE(d.dies_and_returns()) << "no stack left";
    }
}

// Something solid of the owner's layer that came onto the body's cell while the owner lay dead
// sets the owner aside as it returns, even when that thing is no character; a fellow of its own
// team group shares the cell with it, as team groups do everywhere.
TEST(Eternal, TheOwnerReturningUnderSomethingSolidIsSetAsideUnlessItIsOfItsTeamGroup) {
    struct Row {
        const char* what;
        bool character;
        int32_t group;  // of both the owner and the thing; 0 is none
        bool stays;
    };
    const Row rows[] = {
        {"a solid thing that is no character", false, 0, false},
        {"a character of the owner's team group", true, 4, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Deaths d("{ stacks 1 }");
        d.add_displacement_manager();
        const iVec2D grave = d.c->position();
        d.hit(d.c, d.c->health, d.foe);
        ASSERT_TRUE(d.c->dead);
        TacticsObject* thing = nullptr;
        if (row.character) {
            thing = d.cat("X", {5, 5}, 1)->grid_object;
        } else {
            thing = d.scene->AddComponent<TacticsObject>(d.scene->create_entity());
            thing->init();
            thing->solid = 1;
            thing->layer = d.c->grid_object->layer;
        }
        thing->team_group = row.group;
        d.c->grid_object->team_group = row.group;
        thing->Move(grave, true, false);
        for (int i = 0; i < 600 && d.c->dead; ++i) d.frame();
        ASSERT_FALSE(d.c->dead);
        for (int i = 0; i < 300; ++i) d.frame();
        EXPECT_EQ(d.c->position() == grave, row.stays)
            << "the owner stands at " << d.c->position().x << "," << d.c->position().y;
        EXPECT_EQ(thing->cell, grave) << "the thing keeps its cell";
    }
}

}  // namespace
}  // namespace bound_test
