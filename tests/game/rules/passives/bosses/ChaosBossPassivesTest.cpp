// The chaos boss's drop-in on the ability board: the turn controller's rest raises its upkeep and
// runs the callback it queues; the drop-in is the boss's own use of its ability.
#include <gtest/gtest.h>

#include "game/rules/passives/bosses/ChaosBossPassives.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace chaos_boss_passives_test {
namespace {

using namespace bound_test;

// The boss B stands on its start cell (5, 1) facing away from T on (5, 2); locked toward the tile
// (5, 5) it turns to T as it drops in and strikes it. Its head H stands at (9, 9).
TEST(ChaosHeadDropIn, TheBossDropsInFromItsStartOnceNoHeadOfItsSideIsLeft) {
    struct Case {
        const char* what;
        int head_faction;
        bool head_dies;
        bool lock;
        int victim_health;  // below 20 when the drop-in struck it
    };
    const Case cases[] = {
        {"a head stands", 2, false, true, 20},
        {"the head fell", 2, true, true, 18},
        {"a head on the player's side does not count", 1, false, true, 18},
        {"without its lock it strikes the way it faces", 2, true, false, 20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        Character* boss = b.cat("B", {5, 1}, 2);
        Character* t = b.cat("T", {5, 2}, 1);
        Character* h = b.cat("H", {9, 9}, k.head_faction);
        h->tags = h->base_tags = {"head"};
        boss->start_cell = {5, 1};
        boss->facing = {-1, 0};
        if (k.lock) {
            ASSERT_NE(b.attach("LockOrientationFaceTile", boss, "5"), nullptr);
            boss->lock_orientation = {0, 0};
            boss->Face({-1, 0}, false, false);
        }
        ASSERT_NE(b.attach("ChaosHeadDropIn", boss, "{ tag head ability Hit new_music chaos_two }"), nullptr);
        if (k.head_dies) b.hit(h, 100, t);
        t->health = 20;
        b.rest();
        EXPECT_EQ(t->health < 20 ? 18 : 20, k.victim_health);
        if (k.victim_health < 20 && k.lock) EXPECT_EQ(boss->facing, (iVec2D{0, 1}));
    }
}

}  // namespace
}  // namespace chaos_boss_passives_test
