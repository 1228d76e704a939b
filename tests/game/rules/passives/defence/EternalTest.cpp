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
    explicit Deaths(const std::string& data) {
        c = cat("C", {3, 3}, 1);
        foe = cat("F", {6, 3}, 2);
        eternal = attach("Eternal", c, data);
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

}  // namespace
}  // namespace bound_test
