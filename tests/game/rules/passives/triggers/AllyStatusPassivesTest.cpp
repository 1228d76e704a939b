// Statuses handed to the owner's allies as it dies, on the ability board: O's cat record holds
// luck injuries, E's blow kills O, and the frames after its death tell what its allies took.
#include <gtest/gtest.h>

#include <string>

#include "game/rules/cats/CatData.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace ally_status_passives_test {
namespace {

using namespace bound_test;

// Poison 1 for each luck injury, at most "max" 2: the ally takes that many, the enemy none.
TEST(AllyStatusPassives, AlliesTakeTheStatusesOnceForEachCurseAsTheOwnerDies) {
    struct Case {
        int32_t injuries;
        int poison;
    };
    for (const Case& k : {Case{0, 0}, Case{1, 1}, Case{3, 2}}) {
        SCOPED_TRACE(std::to_string(k.injuries) + " luck injuries");
        brennic::test::InstalledContent content;
        content->injuries = brennic::test::ruk("lck { id 3 }");
        BoundBattle b;
        Character* o = b.cat("O", {3, 3}, 1);
        Character* ally = b.cat("A", {6, 6}, 1);
        Character* e = b.cat("E", {2, 3}, 2);
        cats::CatData record;
        o->cat = &record;
        ASSERT_NE(b.attach("StatusAlliesScaledByCursedOnDeath", o, "{ max 2 Poison 1 }"), nullptr);
        b.frame();
        b.hit(o, 100, e);
        ASSERT_TRUE(o->dead);
        // Counted when the allies are served, a frame on: the injuries of the fall itself count.
        record.injury_counts[3] = k.injuries;
        EXPECT_EQ(ally->status_stacks("Poison"), 0) << "not before the next frame";
        for (int i = 0; i < 3; ++i)
            b.frame();
        EXPECT_EQ(ally->status_stacks("Poison"), k.poison);
        EXPECT_EQ(e->status_stacks("Poison"), 0);
        o->cat = nullptr;
    }
}

} // namespace
} // namespace ally_status_passives_test
