// The boss's and the elite's hardening: health and ability damage scaled, the AI kept off status
// attacks on it, answers once its shields or a status are gone, and a turn for each tagged helper.
#include <string>
#include <vector>

#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/enemies/BossDifficulty.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace boss_difficulty_test {
namespace {

using namespace brennic;
using namespace brennic::passives;
using battlefield::TurnEntry;
using battlefield::TurnKind;
using bound_test::BoundBattle;
using characters::DamageInstance;

// Owner starts with a maximum of 20 and a current health of 15, two numbers that tell the two
// scalings apart. The current health is read right after the frame in which the passive starts,
// the maximum only after an explicit recompute.
TEST(HealthMultiplier, TheMaximumAtEveryRecomputeAndTheCurrentHealthOnceAsItStarts) {
    struct Case {
        const char* data;
        int health_at_start;
        int max_health;
    };
    // For 0.55, 15 gives 8.25 and so 8, while 20 gives 11.
    const Case cases[] = {
        {"2.0", 30, 40},
        {"0.55", 8, 11},   // truncated toward zero
        {"many", 15, 20},  // not a number: a factor of 1
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.data);
        BoundBattle b;
        Character* o = b.cat("O", {5, 5}, 2);
        o->recompute_stats(nullptr, false);
        ASSERT_EQ(o->max_health, 20);
        o->health = 15;
        ASSERT_NE(b.attach("HealthMultiplier", o, k.data), nullptr);
        b.frame();
        EXPECT_EQ(o->health, k.health_at_start);
        o->recompute_stats(nullptr, false);
        EXPECT_EQ(o->max_health, k.max_health);
        // A factor applied to the already scaled maximum would show here as 80 instead of 40 in
        // the first row.
        o->recompute_stats(nullptr, false);
        EXPECT_EQ(o->max_health, k.max_health) << "from the base again, not compounded";
        EXPECT_EQ(o->health, k.health_at_start) << "the current health only once";
    }
}

// Through a real strike and the abilities as they are read again.
TEST(AbilityDamageMultiplier, EachRefreshScalesTheAbilitysHitsAwayFromZero) {
    struct Case {
        const char* data;
        int hit;   // 2
        int bolt;  // 3
        int mend;  // -5
        int self;  // 1
    };
    // Halves go away from zero on both sides. With 1.5 the bolt's 3 becomes 4.5 and so 5, and the
    // heal's -5 becomes -7.5 and so -8. With 0.5 the self damage of 1 becomes 0.5 and so 1, never
    // 0. Data that is no number leaves the amounts as they are.
    const Case cases[] = {
        {"1.5", 3, 5, -8, 2},
        {"0.5", 1, 2, -3, 1},
        {"none", 2, 3, -5, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.data);
        // The heal of 5 is held as a damage amount of -5, and the self damage sits in an instance
        // of its own, so this one ability covers both a negative amount and the second field.
        BoundBattle b(
            "Mend { class MeleeAttackAbility cost { act_points 0 } damage_instance { heal 5 } "
            "  self_damage { damage 1 type physical } target { min_range 1 max_range 3 max_aoe 0 } } ");
        Character* o = b.cat("O", {5, 5}, 2);
        Character* t = b.cat("T", {6, 5}, 1);
        Ability* mend = b.own(o, "Mend");
        // Appended at the back, because the checks below read the bolt from the front of the list.
        o->spells.push_back(mend);
        ASSERT_NE(b.attach("AbilityDamageMultiplier", o, k.data), nullptr);
        b.frame();
        b.refresh(o);
        EXPECT_EQ(o->basic_attack->damage_instance.amount, k.hit);
        EXPECT_EQ(o->spells.front()->damage_instance.amount, k.bolt);
        EXPECT_EQ(mend->damage_instance.amount, k.mend);
        EXPECT_EQ(mend->self_damage.amount, k.self);
        // The strike shows that the scaled amount is what lands: with 1.5 the target goes from 20
        // to 17.
        b.strike(o);
        EXPECT_EQ(t->health, 20 - k.hit);
    }
}

TEST(DissuadeInstakills, APreviewOfAStatusAttackOnTheOwnerCountsAsALoss) {
    struct Case {
        const char* what;
        bool passive;
        bool status;
        double bonus;
    };
    // The amount is 2 in every row, so only the status and the passive can move the bonus, and it
    // takes both together to do so.
    const Case cases[] = {
        {"a status attack", true, true, -999999.0},
        {"a plain hit", true, false, 0.0},
        {"without the passive", false, true, 0.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        Character* a = b.cat("A", {4, 5}, 1);
        Character* o = b.cat("O", {5, 5}, 2);
        if (k.passive) { ASSERT_NE(b.attach("DissuadeInstakills", o), nullptr); }
        b.frame();
        DamageInstance d;
        d.amount = 2;
        d.type = characters::damage_type::physical;
        d.source = a->grid_object;
        if (k.status)
            d.effects.push_back(DamageInstance::StatusApplication{characters::intern_status_name("Stun"), 1, 1.0,
                                                                  &RukObject::shared_null});
        const std::vector<SpeculatedHit> hits = o->SpeculateDamage(d, false, false);
        // Stops the test before front() is called on an empty list, which would be undefined.
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front().additive_value, k.bonus);
    }
}

// O strikes the cell ahead (T) with its answer; a rest plays what the upkeep queued.
TEST(UseAbilityWhenShieldDepleted, TheAbilityComesOnceEachTimeTheShieldsRunOut) {
    BoundBattle b;
    Character* o = b.cat("O", {5, 5}, 2);
    Character* t = b.cat("T", {6, 5}, 1);
    // T stands one cell to the right of O, so the answer reaches it only if O faces that way.
    o->facing = {1, 0};
    ASSERT_NE(b.attach("UseAbilityWhenShieldDepleted", o, "Hit"), nullptr);
    o->shield = 3;
    b.rest();
    EXPECT_EQ(t->health, 20) << "while a shield holds";
    // The blow equals the shield, so it uses the shield up to exactly 0.
    b.hit(o, 3, t);
    ASSERT_EQ(o->shield, 0);
    // The answer is the plain hit of 2, hence 18.
    b.rest();
    EXPECT_EQ(t->health, 18);
    b.rest();
    EXPECT_EQ(t->health, 18) << "once until a shield comes back";
    o->divine_shield = 1;
    // An upkeep passes with the divine shield up before it is lost. It must bring no answer: the
    // final 16 leaves room for just one more hit of 2 after the 18.
    b.rest();
    b.hit(o, 1, t);
    ASSERT_EQ(o->divine_shield, 0);
    b.rest();
    EXPECT_EQ(t->health, 16) << "a divine shield lost counts too";
}

TEST(StatusWhenStatusCompletelyRemoved, TheStatusesComeOnceTheLastOfTheClassIsGone) {
    struct Case {
        const char* data;
        int coins;
    };
    // The statuses to give may stand in a block of their own or simply follow the watched status.
    // The coins make the result countable.
    const Case cases[] = {
        {"{ status ShowHiddenThings statuses { GainCoins 2 } }", 2},
        {"{ status ShowHiddenThings GainCoins 3 }", 3},  // the rest of the data
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.data);
        BoundBattle b;
        Character* o = b.cat("O", {5, 5}, 2);
        ASSERT_NE(b.attach("StatusWhenStatusCompletelyRemoved", o, k.data), nullptr);
        // This frame runs with no watched status on the owner. Never having had one is not the
        // same as losing the last one, so no coins may come yet.
        b.frame();
        EXPECT_EQ(o->held_coins, 0) << "nothing was there to go";
        // Two instances of the same class, removed one at a time with a frame after each, so that
        // the passive gets to look at the state with one left and at the state with none.
        Passive* first = b.attach("ShowHiddenThings", o);
        Passive* second = b.attach("ShowHiddenThings", o);
        b.frame();
        first->Remove();
        b.frame();
        EXPECT_EQ(o->held_coins, 0) << "one of the class is left";
        second->Remove();
        b.frame();
        EXPECT_EQ(o->held_coins, k.coins);
        b.frame();
        EXPECT_EQ(o->held_coins, k.coins) << "once";
    }
}

// The round as the controller laid it out, the controller held in its opening wait so the list
// stays as laid out: the scene's update phase lets the passive place its turns.
struct Round {
    // Has to stay the first member: a and o are initialised by calling into it, and members are
    // built in the order they are declared.
    BoundBattle b;
    Character* a = b.cat("A", {1, 1}, 1);
    Character* o = b.cat("O", {5, 5}, 2);
    std::vector<Character*> helpers;

    Round() {
        for (int i = 0; i < 3; ++i) {
            helpers.push_back(b.cat("H" + std::to_string(i), {7, 2 + 2 * i}, 2));
            helpers.back()->base_tags.push_back("pup");
            helpers.back()->recompute_stats(nullptr, false);
        }
        // Must be set before the first frame below, or that frame could already move the
        // controller on.
        b.control->start_delay = 1e9;
        EXPECT_NE(b.attach("ExtraTurnsPerTaggedUnit", o, "pup"), nullptr);
        // The frame starts the passive on whatever turns the controller holds; laying the round
        // out afterwards replaces that list and clears the counts of extra turns, so each test
        // begins from a known state.
        b.frame();
        lay_out(0);
    }

    // A's turn, then O's, then the helpers'; the one at `running` is the turn now running.
    void lay_out(int running) {
        // Clearing the list leaves the controller's position pointing at a removed entry, so it is
        // set anew once the turns are back.
        b.control->turns.clear();
        b.control->extra_turns.clear();
        int64_t id = 100;
        for (Character* c : std::vector<Character*>{a, o, helpers[0], helpers[1], helpers[2]})
            b.control->turns.push_back(TurnEntry{TurnKind::Main, PooledHandle<Character>(c), id++});
        // With 0 A's turn is running and O's is still ahead; with 2 the first helper's is running
        // and O's has passed.
        b.control->position = std::next(b.control->turns.begin(), running);
    }

    // Runs the update phase alone, not a whole frame.
    void update() { b.scene->run_phase(kUpdate); }

    // The kinds after A's entry, by whose they are: "O" for O's turn, "o" for its extra ones.
    std::string order() {
        std::string out;
        // "AOooohhh" reads as A, O's own turn, its three extra ones, then the three helpers. An
        // extra turn of an unexpected kind comes out as "?", so a wrong kind fails the comparison
        // just as a wrong place does.
        for (const TurnEntry& e : b.control->turns) {
            if (e.character.get() == o) out += e.kind == TurnKind::Main ? "O" : e.kind == TurnKind::RoundEnd ? "o" : "?";
            else if (e.character.get() == a) out += "A";
            else out += "h";
        }
        return out;
    }
};

TEST(ExtraTurnsPerTaggedUnit, OneTurnAfterItsOwnForEachTaggedHelperStanding) {
    Round r;
    r.update();
    EXPECT_EQ(r.order(), "AOooohhh");
    r.update();
    EXPECT_EQ(r.order(), "AOooohhh") << "granted once a round";
    // The flag is set directly, without a blow. A turn already granted is taken back when its
    // helper dies, and comes back when the helper stands again.
    r.helpers[1]->dead = true;
    r.update();
    EXPECT_EQ(r.order(), "AOoohhh");
    r.helpers[1]->dead = false;
    r.update();
    EXPECT_EQ(r.order(), "AOooohhh");
    // A new round starts again from nothing.
    r.b.control->round += 1;
    r.lay_out(0);
    r.update();
    EXPECT_EQ(r.order(), "AOooohhh");
}

TEST(ExtraTurnsPerTaggedUnit, NoTurnWithoutItsOwnAheadOrPastTheControllersLimit) {
    {
        SCOPED_TRACE("its own turn has passed");
        Round r;
        r.lay_out(2);
        r.update();
        EXPECT_EQ(r.order(), "AOhhh");
    }
    {
        SCOPED_TRACE("nine extra turns already");
        Round r;
        // Set after the constructor, because laying out the round clears this map. Three helpers
        // would earn three turns, but with nine already counted just one more fits, and the count
        // stops at 10.
        r.b.control->extra_turns[int64_t{r.o->id}] = 9;
        r.update();
        EXPECT_EQ(r.order(), "AOohhh");
        EXPECT_EQ(r.b.control->extra_turns[int64_t{r.o->id}], 10);
    }
    {
        SCOPED_TRACE("a dead owner");
        Round r;
        r.o->dead = true;
        r.update();
        EXPECT_EQ(r.order(), "AOhhh");
    }
}

}  // namespace
}  // namespace boss_difficulty_test
