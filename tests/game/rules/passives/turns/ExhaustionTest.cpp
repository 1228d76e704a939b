// The late-battle statuses: a player cat becomes exhausted from its exhaustion round on and then
// loses 1, 2, 3 ... health at each turn start, heals and mana gains shrink by the count, and a
// dose of adrenaline holds the count at 0, shields it from the tick, adds crit chance and lets
// it shrug off a quarter of the blows of others.
#include <gtest/gtest.h>

#include "engine/ComponentSystem/FixedStepper.h"
#include "game/rules/passives/turns/ExhaustionStatuses.h"
#include "game/rules/statuses/PlainStatuses.h"
#include "tests/game/rules/passives/PassiveFixture.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;

namespace {

using namespace brennic;
using passive_test::Battle;

// A battle whose two characters have 20 health. A carries the statuses and B serves as the source
// of other characters' blows. Mana starts at 0 out of a base of 20, so a gain can be read straight
// off the field.
struct Weary : Battle {
    Weary() {
        for (Character* c : {a, b}) {
            c->health = c->max_health = 20;
            // A blow names its source by grid object, so each object must lead back to its
            // character for a status to tell its owner's blows from another's.
            c->grid_object->character = c;
        }
        a->mana_matters = true;
        a->mana = 0;
        a->base_mana = 20;
    }
    // The cast is unchecked: the status name and the class must stay in step, here and in
    // adrenaline().
    Exhaustion* exhaust(int stacks) {
        return static_cast<Exhaustion*>(apply_status("Exhaustion", a, stacks, nullptr, a, nullptr, false, true));
    }
    Adrenaline* adrenaline(int stacks) {
        return static_cast<Adrenaline*>(apply_status("Adrenaline", a, stacks, nullptr, a, nullptr, false, true));
    }
    // Runs frames until A's animation queue has played the pauses its hooks left.
    void settle() {
        // The limit of 600 steps keeps a queue that never empties from hanging the test. A failed
        // assertion leaves only this helper, so the calling test still runs on.
        for (int i = 0; i < 600 && a->IsAnimationBusy(); ++i) FixedStepper(*director).step(1);
        ASSERT_FALSE(a->IsAnimationBusy());
    }
    int popups(const std::string& text) const {
        // Whole event names are compared, so counting COMBAT_POPUP_EXHAUSTED does not take in
        // COMBAT_POPUP_EXHAUSTED2.
        return static_cast<int>(std::count(sounds.events.begin(), sounds.events.end(), "TextPopup_" + text));
    }
    void heal(int amount) {
        DamageInstance h;
        h.source = a->grid_object;
        // Healing travels as negative damage, so the amount is given as a positive number and
        // turned round here.
        h.amount = -amount;
        h.type = damage_type::heal;
        h.cant_miss = true;
        a->ReceiveDamage(h);
    }
};

TEST(Exhaustion, EachTurnStartCostsOneMoreHealthAndHealsAndManaShrinkByTheCount) {
    Weary t;
    Exhaustion* e = t.exhaust(1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->priority, 999);
    EXPECT_EQ(t.popups("COMBAT_POPUP_EXHAUSTED"), 1);
    // The tick takes the current count and then raises it: 20 - 1 = 19, 19 - 2 = 17, 17 - 3 = 14,
    // which leaves 4 stacks.
    for (int expected : {19, 17, 14}) {
        t.a->BeginTurn(TurnKind::Main);
        EXPECT_EQ(t.a->health, expected);
        t.settle();
    }
    EXPECT_EQ(e->stacks, 4);
    EXPECT_EQ(t.popups("COMBAT_POPUP_EXHAUSTED2"), 3);
    // A heal of 5 with 4 stacks restores 1; one of 3 restores nothing and never hurts.
    t.heal(5);
    EXPECT_EQ(t.a->health, 15);
    t.heal(3);
    EXPECT_EQ(t.a->health, 15);
    // The gain loses one point for each of the 4 stacks: 6 - 4 = 2.
    t.a->GainMana(6, false);
    EXPECT_EQ(t.a->mana, 2);
    t.a->GainMana(-1, false);
    EXPECT_EQ(t.a->mana, 1) << "losses are not shrunk";
    // The weak look always shows, and no healing waits at the end of the battle.
    t.a->victory_heal = 7;
    // The heal of 7 set just before makes the 0 below proof that the recomputation cleared it.
    t.a->recompute_stats(nullptr, true);
    EXPECT_EQ(t.a->victory_heal, 0);
    EXPECT_EQ(t.a->weak_threshold, INT32_MAX);
}

TEST(Exhaustion, ItOutlivesItsOwnersDeathAndADeadOwnerTakesNoTick) {
    Weary t;
    Exhaustion* e = t.exhaust(2);
    t.a->Die(true, nullptr, true);
    EXPECT_FALSE(e->removed);
    const int health = t.a->health;
    // The hook is called directly, so the result does not depend on whether a dead character's
    // turn would begin at all.
    e->OnTurnBeginQueued();
    EXPECT_EQ(t.a->health, health);
    EXPECT_FALSE(e->queued_hook_acted) << "no pause follows";
    // The count still grows from 2 to 3, though no health is lost.
    EXPECT_EQ(e->stacks, 3);
}

TEST(Adrenaline, ItHoldsExhaustionAtZeroShieldsFromTheTickAndSharpensCrits) {
    Weary t;
    Exhaustion* e = t.exhaust(5);
    FixedStepper(*t.director).step(1);
    t.a->recompute_stats(nullptr, true);
    // Read with exhaustion already on and before the dose, so the difference of 25 belongs to
    // adrenaline alone.
    const int crit_before = t.a->crit_chance;
    Adrenaline* rush = t.adrenaline(3);
    ASSERT_NE(rush, nullptr);
    EXPECT_EQ(e->stacks, 0) << "a started exhaustion is reset at once";
    t.a->recompute_stats(nullptr, true);
    EXPECT_EQ(t.a->crit_chance, crit_before + 25);

    e->stacks = 5;
    FixedStepper(*t.director).step(1);
    EXPECT_EQ(e->stacks, 0) << "and held there every update";
    // Set again with no step before the turn begins. With a count of 0 the tick would cost nothing
    // anyway, and the unchanged health would not show the shield.
    e->stacks = 5;
    const int adrenaline_popups = t.popups("COMBAT_POPUP_ADRENALINE");
    t.a->BeginTurn(TurnKind::Main);
    EXPECT_EQ(t.a->health, 20);
    EXPECT_EQ(e->stacks, 5) << "the tick does not grow the count";
    EXPECT_EQ(t.popups("COMBAT_POPUP_ADRENALINE"), adrenaline_popups + 1);
    // It wears off by one each turn end.
    t.a->EndTurn();
    EXPECT_EQ(rush->stacks, 2);
}

TEST(Adrenaline, AQuarterOfOtherCharactersBlowsAreBlocked) {
    Weary t;
    // A large dose on purpose: the share of blocked blows below stays near a quarter, so it does
    // not grow with the stacks.
    t.adrenaline(100);
    struct Blow {
        const char* name;
        bool from_self;
        int32_t type;
        int amount;
        bool speculative;
        bool can_block;
    };
    const Blow blows[] = {
        {"melee", false, damage_type::physical, 3, false, true},
        {"trap", false, damage_type::trap, 3, false, true},
        {"trample", false, damage_type::trample, 3, false, true},
        {"own blow", true, damage_type::physical, 3, false, false},
        {"status", false, damage_type::status, 3, false, false},
        {"heal", false, damage_type::heal, -3, false, false},
        {"speculation", false, damage_type::physical, 3, true, false},
    };
    Adrenaline* rush = static_cast<Adrenaline*>(t.a->entity->GetComponent<Adrenaline>());
    for (const Blow& k : blows) {
        int blocked = 0;
        constexpr int kBlows = 2000;
        for (int i = 0; i < kBlows; ++i) {
            // A fresh instance for each blow, since the hook writes its verdict into it. As only
            // the hook runs, thousands of blows cost A no health.
            DamageInstance d;
            d.source = k.from_self ? t.a->grid_object : t.b->grid_object;
            d.type = k.type;
            d.amount = k.amount;
            d.knockback = 2;
            rush->OnReceivedDamage(d, k.speculative);
            if (d.blocked) {
                ++blocked;
                EXPECT_EQ(d.knockback, 0) << k.name;
            }
        }
        if (k.can_block) {
            // A quarter of 2000 is 500, and the bounds are 400 and 600. For independent draws that
            // is about five standard deviations either way, so chance alone hardly ever fails the
            // test.
            EXPECT_GT(blocked, kBlows / 5) << k.name;
            EXPECT_LT(blocked, kBlows * 3 / 10) << k.name;
        } else {
            EXPECT_EQ(blocked, 0) << k.name;
        }
    }
}

TEST(Exhaustion, APlayerCatIsExhaustedFromItsRoundOnAndGetsAdrenalineOnceInBossFights) {
    struct Case {
        int round, exhaustion_round, act;
        bool boss;
        bool exhausted, adrenaline;
    };
    // In order: a round too early, the exhaustion round itself, a character with an earlier round
    // of its own, act 0 where a late round does nothing, and a boss fight, which adds adrenaline.
    const Case cases[] = {
        {9, 10, 1, false, false, false},  {10, 10, 1, false, true, false}, {5, 5, 1, false, true, false},
        {12, 10, 0, false, false, false}, {10, 10, 1, true, true, true},
    };
    for (const Case& k : cases) {
        Weary t;
        t.a->is_player_cat = t.a->has_cat_data = true;
        t.a->exhaustion_round = k.exhaustion_round;
        t.control->round = k.round;
        // Held by reference, so that the act and the boss setting reach the battle's own state.
        // They must be set before the turn begins.
        AdventureState& adventure = battle_services(*t.director).adventure;
        adventure.act = k.act;
        adventure.house_defence = k.boss;
        t.a->BeginTurn(TurnKind::Main);
        // The second start would show a status given twice.
        t.a->BeginTurn(TurnKind::Main);
        t.a->recompute_stats(nullptr, true);
        const std::string label = std::to_string(k.round) + "/" + std::to_string(k.exhaustion_round);
        EXPECT_EQ(t.a->HasStatus("Exhaustion"), k.exhausted) << label;
        EXPECT_EQ(t.a->HasStatus("Adrenaline"), k.adrenaline) << label;
        EXPECT_EQ(t.a->adrenaline_given, k.adrenaline) << label;
        // Two turn starts, one status each at most.
        int exhaustions = 0;
        // Components are counted one by one because HasStatus answers only yes or no and would
        // hide a duplicate.
        for (Component* c : t.a->entity->components)
            if (c && !c->destroyed && c->type_id() == Exhaustion::kTypeId) ++exhaustions;
        EXPECT_EQ(exhaustions, k.exhausted ? 1 : 0) << label;
    }
}

}  // namespace
