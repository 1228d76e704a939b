// The owner's killers share the boost.

#include "tests/game/rules/passives/forms/SizeBoardFixture.h"

namespace size_undead_test {
namespace {

// The bounty: every killer of the owner gets the stat boost by its stacks, the one named twice
// gets it twice, and the bounty goes with the death.
TEST(StatBounty, TheOwnersKillersShareTheBoost) {
    struct Case {
        const char* what;
        bool killer_set;
        bool foe_listed;
        bool friend_listed;
        int foe_gets, friend_gets;
    };
    const Case cases[] = {
        {"the last hitter", true, false, false, 2, 0},
        {"a listed killer", false, false, true, 0, 2},
        {"the hitter also listed", true, true, true, 4, 2},
        {"nobody", false, false, false, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w;
        Status* bounty = w.b.apply("StatBounty", w.o, 2);
        ASSERT_NE(bounty, nullptr);
        if (k.killer_set) w.o->last_damage_source = decltype(w.o->last_damage_source)(w.foe->grid_object);
        KillerList killers;
        if (k.foe_listed) killers.push_back(w.foe);
        if (k.friend_listed) killers.push_back(w.friend_);
        w.o->Die(false, &killers, false);
        EXPECT_EQ(w.foe->status_stacks("AllStatsUp"), k.foe_gets);
        EXPECT_EQ(w.friend_->status_stacks("AllStatsUp"), k.friend_gets);
        EXPECT_TRUE(bounty->removed);
    }
}

}  // namespace
}  // namespace size_undead_test
