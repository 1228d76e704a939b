// The bolts: a hit does nothing to the living and raises the dead.
#include <gtest/gtest.h>

#include "tests/game/rules/passives/stats/BlowFixture.h"

namespace bolt_test {
namespace {

// A bolt passive turns a hit on a living owner into nothing and on a dead one into a heal that
// brings it back; the electric kind only hears electric hits, and takes their stun away.
TEST(BoltPassives, AHitDoesNothingToTheLivingAndRaisesTheDead) {
    struct Case {
        const char* passive;
        bool dead;
        bool electric;
        int health_after;
        bool stunned;
        bool alive_after;
    };
    const Case cases[] = {
        {"FrankBolts", false, true, 20, false, true},
        {"FrankBolts", false, false, 16, true, true},
        {"FrankBolts", true, true, 4, false, true},
        {"StevenBolts", false, false, 20, true, true},
        {"StevenBolts", true, false, 4, false, true},
        {nullptr, false, true, 16, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.passive ? c.passive : "(none)") + (c.dead ? " dead" : " alive") +
                     (c.electric ? " electric" : ""));
        BoundBattle b;
        Character* owner = b.cat("Owner", {4, 4}, 0);
        Character* foe = b.cat("Foe", {6, 4}, 1);
        if (c.dead) {
            b.hit(owner, 40, foe);
            ASSERT_TRUE(owner->dead);
        }
        if (c.passive) { ASSERT_NE(b.attach(c.passive, owner), nullptr); }
        owner->ReceiveDamage(blow(4, foe, c.electric, true));
        EXPECT_EQ(owner->health, c.health_after);
        EXPECT_EQ(owner->dead, !c.alive_after);
        EXPECT_EQ(owner->HasStatus("Stun"), c.stunned);
    }
}

}  // namespace
}  // namespace bolt_test
