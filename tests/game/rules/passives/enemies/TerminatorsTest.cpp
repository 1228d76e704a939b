// The terminator's passives on the ability board: stacks lost through apply_status and read at the
// frame's late update, walks ending through the walk ability's own cast, dodges through the owner's
// ReceiveDamage, and what they queue played as the turn controller plays it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/ai/Brains.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace terminators_test {

using namespace bound_test;

// The terminator T (side 2) at (5, 5) with a brain, a foe F and T's ally A (side 2).
struct Board {
    BoundBattle b;
    Character* t = nullptr;
    Character* f = nullptr;
    Character* a = nullptr;
    Board(const std::string& passive, const std::string& data) {
        t = b.cat("T", {5, 5}, 2);
        f = b.cat("F", {1, 1}, 1);
        a = b.cat("A", {8, 8}, 2);
        ai::install_brains();
        for (Character* c : {t, f, a}) c->brain = ai::make_brain("GenericBrain", c, RukObject{});
        b.control->battle_began = true;
        EXPECT_NE(b.attach(passive, t, data), nullptr) << passive;
        b.frame();
    }
    int drain() { return b.play_queued_casts(); }
    void dodge() {
        DamageInstance d;
        d.amount = 2;
        d.type = damage_type::physical;
        d.accuracy = 0.0;
        d.source = f->grid_object;
        d.id = DamageInstance::NextID();
        t->ReceiveDamage(d);
    }
};

// "StrengthUp" counts; the group at 8 gives 1 luck, the group at 4 one speed.
TEST(TerminatorSkin, EachGroupLandsAsTheCountFallsPastIt) {
    struct Step {
        int change;
        int luck;
        int speed;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"10 to 7, then to 3", {{-3, 1, 0}, {-4, 1, 1}}},
        {"10 to 8: a group at the new count lands", {{-2, 1, 0}}},
        {"10 to 9, up to 10, down to 8", {{-1, 0, 0}, {1, 0, 0}, {-2, 1, 0}}},
        {"down past 8, up past it, down past it again", {{-3, 1, 0}, {3, 1, 0}, {-2, 2, 0}}},
        {"10 to 2 at once passes both", {{-8, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board t("TerminatorSkin", "{ status StrengthUp groups [ { stacks 8 LuckUp 1 } { stacks 4 SpeedUp 1 } ] }");
        ASSERT_NE(t.b.apply("StrengthUp", t.t, 10), nullptr);
        t.b.frame();
        EXPECT_EQ(t.t->status_stacks("LuckUp"), 0) << "the first count only sets the mark";
        for (const Step& s : c.steps) {
            t.b.apply("StrengthUp", t.t, s.change);
            t.b.frame();
            EXPECT_EQ(t.t->status_stacks("LuckUp"), s.luck) << "after " << s.change;
            EXPECT_EQ(t.t->status_stacks("SpeedUp"), s.speed) << "after " << s.change;
        }
        EXPECT_EQ(t.t->status_stacks("stacks"), 0);
    }
}

TEST(Terminator2Chase, AFoeMovingInItsOwnTurnDrawsOneLungeUntilIdle) {
    Board t("Terminator2Chase", "Hit");
    t.b.walk(t.a, {8, 6});
    EXPECT_EQ(t.drain(), 0) << "an ally's walk sets nothing off";
    t.b.walk(t.f, {1, 3});
    EXPECT_EQ(t.drain(), 0) << "a foe walking outside its own turn sets nothing off";
    t.b.control->current_character = t.f;
    t.b.walk(t.f, {2, 3});
    EXPECT_EQ(t.drain(), 1);
    t.b.walk(t.f, {3, 3});
    EXPECT_EQ(t.drain(), 0) << "once until the terminator is idle";
    t.t->idle_upkeep();
    t.b.walk(t.f, {4, 3});
    EXPECT_EQ(t.drain(), 1);
}

TEST(Terminator2Run, ADodgeSendsItAwayOnceUntilIdle) {
    test::WarningCapture warnings;
    Board t("Terminator2Run", "{ move_ability Walk }");
    const iVec2D start = t.t->position();
    t.dodge();
    t.dodge();
    EXPECT_EQ(t.drain(), 1) << "two dodges before it is idle give one run";
    EXPECT_NE(t.t->position(), start);
    EXPECT_EQ(warnings.count_containing("NO MOVE WEIGHTS NAMED"), 1u) << "the absent preset is reported, not fatal";
    t.t->idle_upkeep();
    t.dodge();
    EXPECT_EQ(t.drain(), 1);
    // Without its ability it still takes its once, and runs nowhere.
    Board none("Terminator2Run", "{ move_ability Nothing }");
    const iVec2D stays = none.t->position();
    none.dodge();
    EXPECT_EQ(none.drain(), 0);
    EXPECT_EQ(none.t->position(), stays);
}

}  // namespace terminators_test
