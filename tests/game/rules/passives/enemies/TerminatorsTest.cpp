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
    // Declared before the characters, since the constructor body creates them through it and they
    // are used along with it for the whole test.
    BoundBattle b;
    Character* t = nullptr;
    Character* f = nullptr;
    Character* a = nullptr;
    // The brains are installed before make_brain asks for one by name, and the characters have
    // theirs before the passive is attached. The closing frame lets the passive start before a
    // test acts. A constructor cannot hold ASSERT_NE, which returns a value from the function, so
    // a failed attach is reported with EXPECT_NE and the test goes on.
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
    // Plays what the passive has queued and returns how many casts that was. It empties the queue,
    // so a later call counts only what was queued in between.
    int drain() { return b.play_queued_casts(); }
    // A blow from F with accuracy 0 and without cant_miss, so T dodges it. Every call takes a new
    // damage id, which makes two calls two separate attacks rather than two blows of one.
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
    // The change is added to the count, while luck and speed are the totals expected after the
    // step, not what the step adds.
    struct Step {
        int change;
        int luck;
        int speed;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // A group lands when the count goes from above its threshold to it or below. From 10, a change
    // of -3 gives 7 and passes 8, so luck is 1; -4 more gives 3 and passes 4, so speed is 1 while
    // luck stays, as 7 was already under 8. Climbing back above 8 grants nothing but lets the
    // group land again, hence the 2 luck in the fourth case.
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
        // The 10 stacks need a frame of their own before the steps. Without it the first count
        // read would already include the first change, and the fall from 10 would go unseen.
        ASSERT_NE(t.b.apply("StrengthUp", t.t, 10), nullptr);
        t.b.frame();
        EXPECT_EQ(t.t->status_stacks("LuckUp"), 0) << "the first count only sets the mark";
        for (const Step& s : c.steps) {
            t.b.apply("StrengthUp", t.t, s.change);
            // The count is read at the frame's late update, so a frame follows each change; two
            // changes within one frame would be seen as a single one.
            t.b.frame();
            EXPECT_EQ(t.t->status_stacks("LuckUp"), s.luck) << "after " << s.change;
            EXPECT_EQ(t.t->status_stacks("SpeedUp"), s.speed) << "after " << s.change;
        }
        // The "stacks" key inside a group is its threshold and must not be applied as a status
        // alongside LuckUp and SpeedUp.
        EXPECT_EQ(t.t->status_stacks("stacks"), 0);
    }
}

TEST(Terminator2Chase, AFoeMovingInItsOwnTurnDrawsOneLungeUntilIdle) {
    Board t("Terminator2Chase", "Hit");
    t.b.walk(t.a, {8, 6});
    EXPECT_EQ(t.drain(), 0) << "an ally's walk sets nothing off";
    t.b.walk(t.f, {1, 3});
    EXPECT_EQ(t.drain(), 0) << "a foe walking outside its own turn sets nothing off";
    // From here on the foe's walks fall in its own turn; the same kind of walk just above drew
    // nothing.
    t.b.control->current_character = t.f;
    t.b.walk(t.f, {2, 3});
    EXPECT_EQ(t.drain(), 1);
    t.b.walk(t.f, {3, 3});
    EXPECT_EQ(t.drain(), 0) << "once until the terminator is idle";
    // The idle upkeep rearms the lunge, so the next walk in the same foe turn draws another.
    t.t->idle_upkeep();
    t.b.walk(t.f, {4, 3});
    EXPECT_EQ(t.drain(), 1);
}

TEST(Terminator2Run, ADodgeSendsItAwayOnceUntilIdle) {
    // Stands before the board so that it is already capturing when the run looks for its move
    // weights.
    test::WarningCapture warnings;
    Board t("Terminator2Run", "{ move_ability Walk }");
    const iVec2D start = t.t->position();
    t.dodge();
    t.dodge();
    EXPECT_EQ(t.drain(), 1) << "two dodges before it is idle give one run";
    EXPECT_NE(t.t->position(), start);
    // The data names no weights, so the run warns once. A count of exactly 1 also shows that the
    // second dodge started no run of its own.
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

// The rushers R (side 2) at (5, 5) walk ("Walk", three cells) to where their "Hit" reaches the
// one they rush, X at (5, 2): they end on (5, 3) and X loses 2 health. R's ally A stands at (8, 8).
struct Rush {
    // Must stay the first member: r and a are initialised from it, and members are initialised in
    // the order of their declaration.
    BoundBattle b;
    Character* r = b.cat("R", {5, 5}, 2);
    Character* a = b.cat("A", {8, 8}, 2);
    Character* x = nullptr;
    // X is created here rather than beside R and A because its side varies by case: 1 makes it a
    // foe of R, 2 an ally.
    Rush(const std::string& passive, const std::string& data, int x_faction) {
        x = b.cat("X", {5, 2}, x_faction);
        b.control->battle_began = true;
        EXPECT_NE(b.attach(passive, r, data), nullptr) << passive;
        b.frame();
    }
    // Plays the queue and compares X's health around it, so the call itself carries out the rush.
    // A loss of exactly 2 means a single Hit landed; a walk without a strike, or two strikes,
    // gives false.
    bool rushed() {
        const int before = x->health;
        b.play_queued_casts();
        return x->health == before - 2;
    }
};

TEST(SecurityBotProtect, ABlowThatHurtsAnAllyBringsItOnTheAttackerOnce) {
    struct Case {
        const char* what;
        const char* data;
        int x_faction;
        int amount;
        int32_t type;
        bool kill;
        const char* tag;
        bool rushes;
    };
    const char* kPlain = "{ ability Hit move Walk }";
    const Case cases[] = {
        {"a blow on an ally", kPlain, 1, 3, damage_type::physical, false, nullptr, true},
        {"a spell on an ally", kPlain, 1, 3, damage_type::spell, false, nullptr, true},
        {"a heal", kPlain, 1, -3, damage_type::spell, false, nullptr, false},
        {"a status tick", kPlain, 1, 3, damage_type::status, false, nullptr, false},
        {"an ally's blow counts by default", kPlain, 2, 3, damage_type::physical, false, nullptr, true},
        {"an ally's blow with enemies_only", "{ ability Hit move Walk enemies_only true }", 2, 3, damage_type::physical, false, nullptr, false},
        {"the killing blow", kPlain, 1, 3, damage_type::physical, true, nullptr, true},
        {"the killing blow with not_on_kill", "{ ability Hit move Walk not_on_kill true }", 1, 3, damage_type::physical, true, nullptr, false},
        {"an ally without the tag", "{ ability Hit move Walk tag_restriction vip }", 1, 3, damage_type::physical, false, nullptr, false},
        {"an ally with the tag", "{ ability Hit move Walk tag_restriction vip }", 1, 3, damage_type::physical, false, "vip", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Rush t("SecurityBotProtect", k.data, k.x_faction);
        if (k.tag) t.a->tags = t.a->base_tags = {k.tag};
        // The 3 damage kills A at 2 health and leaves it at 7 from 10, which is what separates the
        // killing rows from the rest.
        t.a->health = k.kill ? 2 : 10;
        t.b.hit(t.a, k.amount, t.x, k.type);
        EXPECT_EQ(t.rushed(), k.rushes);
        // Checked after rushed(), which plays the walk; before that call R would still be at (5,
        // 5) in every row.
        EXPECT_EQ(t.r->position() == (iVec2D{5, 3}), k.rushes) << "it walked up to whom it struck, or stayed";
        // A second blow by the same attacker, after the first rush has been played out, must bring
        // nothing more.
        if (k.rushes) {
            t.a->health = 10;
            t.b.hit(t.a, 3, t.x);
            EXPECT_FALSE(t.rushed()) << "once";
        }
    }
}

TEST(TerminatorChase, TheFirstSpellAnEnemyCastsOfItsOwnWillBringsItOnTheCaster) {
    struct Case {
        const char* what;
        int x_faction;
        bool spell;
        bool triggered_cast;
        bool rushes;
    };
    const Case cases[] = {
        {"an enemy's spell", 1, true, false, true},
        {"an enemy's basic attack", 1, false, false, false},
        {"a spell a passive cast for the enemy", 1, true, true, false},
        {"an ally's spell", 2, true, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Rush t("TerminatorChase", "{ ability Hit move Walk }", k.x_faction);
        Ability* a = k.spell ? t.x->spells[0] : t.x->basic_attack;
        // Built by hand instead of through the cast helper, so that the row can mark the action
        // before it is carried out. The spell is aimed at (8, 2), away from R and A, and the basic
        // attack at X's own cell.
        TurnAction cast = TurnAction::use_ability(a, k.spell ? iVec2D{8, 2} : t.x->position(), {1, 0}, t.x);
        // This flag tells a cast made by a passive from one X chose itself; with it set, the same
        // enemy spell draws no rush.
        cast.plain.extra = k.triggered_cast;
        t.x->DoAction(std::move(cast));
        t.b.settle();
        // The cast is settled and finished before the queue is played, so the rush is looked for
        // only once X's action is over.
        t.x->FinishCast(false);
        EXPECT_EQ(t.rushed(), k.rushes);
        EXPECT_EQ(t.r->position() == (iVec2D{5, 3}), k.rushes) << "it walked up to whom it struck, or stayed";
        if (k.rushes) {
            // An ordinary second spell from the same enemy, which would draw a rush if the first
            // had not used it up.
            t.b.cast(t.x, t.x->spells[0], {8, 2});
            EXPECT_FALSE(t.rushed()) << "once";
        }
    }
}

}  // namespace terminators_test
