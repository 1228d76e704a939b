// The bloat eyes on the ability board: others' casts go through their abilities' own routine, the
// eye's answer is queued on the turn controller and played from there, blows land through the
// eye's ReceiveDamage and the bounce is read at the frame's late update.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/rules/passives/enemies/BloatEyes.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace bloat_eyes_test {

using namespace bound_test;

// "Puff" strikes the cell the eye faces, diagonals too.
const char* kPuff =
    "Puff { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 type physical } "
    "  target { target_mode direction8 aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ";

struct Board {
    BoundBattle b{kPuff};
    Character* eye = nullptr;
    Passive* p = nullptr;
    Board(const char* passive, const char* ability, iVec2D at) {
        eye = b.cat("Eye", at, 2);
        eye->abilities.emplace_back(b.own(eye, ability));
        b.control->battle_began = true;
        p = b.attach(passive, eye, ability);
        EXPECT_NE(p, nullptr);
        b.frame();
    }
    BloatEyePassive* bouncer() { return static_cast<BloatEyePassive*>(p); }
    // Plays the queue as the turn controller does; how many answers the eye gave.
    int drain() {
        int answers = 0;
        for (int guard = 0; guard < 20 && !b.control->actions.empty(); ++guard) {
            TurnAction action = std::move(b.control->actions.front());
            b.control->actions.pop_front();
            const bool was_casting = eye->casting != nullptr;
            b.control->ExecuteAction(std::move(action));
            if (!was_casting && eye->casting) {
                ++answers;
                b.settle();
                eye->FinishCast(false);
            }
        }
        return answers;
    }
};

TEST(BloatEyePassive, ItBouncesOffTheLinesZeroAndNine) {
    struct Case {
        iVec2D at;
        iVec2D heading;
        iVec2D after;
    };
    const Case cases[] = {
        {{9, 4}, {1, 1}, {-1, 1}},
        {{9, 9}, {1, 1}, {-1, -1}},
        {{0, 0}, {-1, -1}, {1, 1}},
        {{4, 0}, {1, -1}, {1, 1}},
        {{4, 4}, {-1, 1}, {-1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        Board t("BloatEyePassive", "Puff", c.at);
        t.bouncer()->direction = c.heading;
        t.b.frame();
        EXPECT_EQ(t.bouncer()->direction, c.after);
    }
}

TEST(BloatEyePassive, ABlowSetsTheAxesItComesAlong) {
    Board t("BloatEyePassive", "Puff", {4, 4});
    Character* e = t.b.cat("E", {3, 4}, 1);
    t.bouncer()->direction = {-1, -1};
    DamageInstance d;
    d.amount = 1;
    d.type = damage_type::physical;
    d.source = e->grid_object;
    d.ability = e->basic_attack;
    d.direction = {1, 0};
    d.id = DamageInstance::NextID();
    t.eye->ReceiveDamage(d);
    EXPECT_EQ(t.bouncer()->direction, iVec2D(1, -1)) << "only x takes the blow's sign";
}

// Others' casts move the eye once until it is idle; one a passive started moves it not.
TEST(BloatEyePassive, OneCastOfAnotherMovesItOnceUntilIdle) {
    Board t("BloatEyePassive", "Puff", {4, 4});
    Character* e = t.b.cat("E", {0, 0}, 1);
    Character* f = t.b.cat("F", {0, 9}, 1);
    Character* victim = t.b.cat("V", {5, 5}, 1);
    t.bouncer()->direction = {1, 1};
    t.b.strike(e, {1, 0});
    t.b.strike(f, {1, 0});
    EXPECT_EQ(t.drain(), 1) << "two casts while busy give one answer";
    EXPECT_EQ(victim->health, 19) << "the puff goes the way the eye is heading";
    t.b.strike(e, {1, 0});
    EXPECT_EQ(t.drain(), 0);
    t.eye->idle_upkeep();
    t.b.strike(e, {1, 0});
    EXPECT_EQ(t.drain(), 1);
    t.eye->idle_upkeep();
    TurnAction forced = TurnAction::use_ability(e->basic_attack, e->position(), {1, 0}, e);
    forced.plain.extra = true;
    e->DoAction(forced);
    t.b.settle();
    e->FinishCast(false);
    EXPECT_EQ(t.drain(), 0) << "a cast a passive started counts not";
}

int distance(iVec2D a, iVec2D b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// The eye walks (1 to 3 cells) toward an enemy who cast, away from an ally who did.
TEST(BloatEyePassive2, ItHopsTowardTheEnemyWhoCastAndAwayFromTheAlly) {
    struct Case {
        int caster_side;
        int distance;
    };
    const Case cases[] = {{1, 1}, {2, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caster_side);
        Board t("BloatEyePassive2", "Walk", {5, 5});
        Character* caster = t.b.cat("C", {1, 5}, c.caster_side);
        t.b.strike(caster, {-1, 0});
        EXPECT_EQ(t.drain(), 1);
        EXPECT_EQ(distance(t.eye->position(), caster->position()), c.distance);
        t.b.strike(caster, {-1, 0});
        EXPECT_EQ(t.drain(), 0) << "once until idle";
    }
    // Boxed in, it has nowhere to go and stays.
    Board t("BloatEyePassive2", "Walk", {5, 5});
    Character* caster = t.b.cat("C", {6, 5}, 1);
    for (iVec2D wall : {iVec2D{4, 5}, iVec2D{5, 4}, iVec2D{5, 6}}) t.b.cat("W", wall, 1);
    t.b.strike(caster, {1, 0});
    t.drain();
    EXPECT_EQ(t.eye->position(), iVec2D(5, 5));
}

}  // namespace bloat_eyes_test
