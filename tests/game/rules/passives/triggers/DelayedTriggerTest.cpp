// Primed casts on a small board: an ability marked "delayed_trigger" is aimed now and goes off as
// its caster's next turn begins, re-aimed then; "DelayCastAbility" primes a cast on whatever a
// hit lands on. The turns run through the same hooks and the same turn-controller queue that a
// battle runs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/rules/passives/triggers/DelayedTrigger.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace {

using namespace brennic;
using namespace brennic::passives;
using bound_test::BoundBattle;
using bound_test::live;

// "Mortar" hits the cell it is aimed at a turn later; "Tracker" follows the character that stood
// there; "Leap" is a primed move; "Curse" is a hit that makes its victim cast "Zap", which it does
// not hold, next turn.
const char* kPrimed =
    "Mortar { class AOESpellAbility cost { act_points 0 allow_offmap_casts true } damage_instance { damage 3 } "
    "  target { min_range 1 max_range 9 min_aoe 0 max_aoe 0 delayed_trigger true lingering true } } "
    "Tracker { class AOESpellAbility cost { act_points 0 } damage_instance { damage 3 } "
    "  target { min_range 1 max_range 9 min_aoe 0 max_aoe 0 delayed_trigger true track_target true } } "
    "Leap { class AOESpellAbility meta { is_move true } cost { act_points 0 } damage_instance { damage 3 } "
    "  target { min_range 1 max_range 9 min_aoe 0 max_aoe 0 delayed_trigger true } } "
    "Zap { class AOESpellAbility cost { act_points 0 mana 2 } damage_instance { damage 3 } "
    "  target { min_range 0 max_range 9 min_aoe 0 max_aoe 0 } } "
    "Curse { class AOESpellAbility cost { act_points 0 } "
    "  damage_instance { damage 0 type status effects { DelayCastAbility { ability Zap } } } "
    "  target { min_range 1 max_range 3 min_aoe 0 max_aoe 0 } } ";

struct Board : BoundBattle {
    Character* o = nullptr;  // the caster, at (2,2)
    Character* e = nullptr;  // at (4,2), where the casts are aimed
    Character* f = nullptr;  // at (4,5)
    Board() : BoundBattle(kPrimed) {
        o = cat("O", {2, 2}, 1);
        e = cat("E", {4, 2}, 2);
        f = cat("F", {4, 5}, 2);
    }
    DelayedTrigger* trigger_on(Character* c) {
        DelayedTrigger* found = nullptr;
        for (Passive* p : c->get_passives())
            if (p && !p->removed && p->has_type(DelayedTrigger::kTypeId)) found = static_cast<DelayedTrigger*>(p);
        return found;
    }
    // Arms a trigger on the caster by hand, with data, for the ability aimed at the cell.
    DelayedTrigger* arm(const std::string& ability_name, iVec2D at, const std::string& text) {
        Ability* a = give(o, ability_name);
        a->current_action = TurnAction::use_ability(a, at, {1, 0}, o);
        auto* t = static_cast<DelayedTrigger*>(apply("DelayedTrigger", o, 1, text, o));
        if (t) t->SetAbility(a);
        return t;
    }
    // What the turn controller does with its queue between decisions, and the casts it starts
    // played out.
    void run_queue() {
        while (!control->actions.empty()) {
            TurnAction next = std::move(control->actions.front());
            control->actions.pop_front();
            control->current_action = next;
            control->ExecuteAction(std::move(next));
            settle();
            for (Character* c : {o, e, f}) c->FinishCast(false);
        }
    }
    // The end of the turn the cast was primed in, a frame, and the next turn's beginning.
    void next_turn_of(Character* c) {
        end_turn(c);
        frame();
        begin_turn(c);
        run_queue();
    }
};

TEST(DelayedTrigger, APrimedCastGoesOffAtTheNextTurnBeginningAimedAgainAsItsDataAndAbilitySay) {
    struct Case {
        const char* what;
        std::function<DelayedTrigger*(Board&)> prime;
        // Between the priming and the next turn of the caster.
        std::function<void(Board&)> meanwhile;
        int e_loses, f_loses;
        // Whether the trigger is still there at the next turn's beginning.
        bool fires;
    };
    const Case cases[] = {
        {"aimed at a cell through the cast itself",
         [](Board& b) {
             Ability* a = b.give(b.o, "Mortar");
             b.cast(b.o, a, {4, 2});
             return b.trigger_on(b.o);
         },
         [](Board&) {}, 3, 0, true},
        {"relative: the aim keeps its offset from the caster",
         [](Board& b) { return b.arm("Mortar", {4, 2}, "{ relative true }"); },
         [](Board& b) { b.o->grid_object->Move({2, 5}, true, false); }, 0, 3, true},
        {"a cell target stays where it was when the caster moves",
         [](Board& b) { return b.arm("Mortar", {4, 2}, ""); },
         [](Board& b) { b.o->grid_object->Move({2, 5}, true, false); }, 3, 0, true},
        {"tracked: the cast follows the character it was aimed at",
         [](Board& b) { return b.arm("Tracker", {4, 2}, ""); },
         [](Board& b) {
             b.f->grid_object->Move({6, 6}, true, false);
             b.e->grid_object->Move({4, 5}, true, false);
         },
         3, 0, true},
        {"tracked, but the character is dead: the stored cell is hit",
         [](Board& b) { return b.arm("Tracker", {4, 2}, ""); },
         [](Board& b) {
             b.e->Die(false, nullptr, false);
             b.e->grid_object->Move({7, 7}, true, false);
             b.f->grid_object->Move({4, 2}, true, false);
         },
         0, 3, true},
        {"relative, the caster at the edge: the nearest cell it can still target",
         [](Board& b) { return b.arm("Mortar", {4, 2}, "{ relative true }"); },
         [](Board& b) {
             b.o->grid_object->Move({8, 2}, true, false);
             b.f->grid_object->Move({9, 2}, true, false);
         },
         0, 3, true},
        {"a stunned caster loses it in the next frame",
         [](Board& b) { return b.arm("Mortar", {4, 2}, ""); },
         [](Board& b) {
             b.apply("Stun", b.o, 1);
             b.frame();
         },
         0, 0, false},
        {"an immobile caster keeps a primed attack",
         [](Board& b) { return b.arm("Mortar", {4, 2}, ""); },
         [](Board& b) {
             b.apply("Immobile", b.o, 1);
             b.frame();
         },
         3, 0, true},
        {"an immobile caster loses a primed move",
         [](Board& b) { return b.arm("Leap", {4, 2}, ""); },
         [](Board& b) {
             b.apply("Immobile", b.o, 1);
             b.frame();
         },
         0, 0, false},
        {"tickdown_this_turn: gone at the end of the turn it was primed in",
         [](Board& b) { return b.arm("Mortar", {4, 2}, "{ tickdown_this_turn true }"); },
         [](Board&) {}, 0, 0, false},
        {"cancelled as its caster is swallowed, runs or is cancelled",
         [](Board& b) { return b.arm("Mortar", {4, 2}, ""); },
         [](Board& b) { b.o->CancelPrimed(); }, 0, 0, false},
    };
    for (const Case& k : cases) {
        Board b;
        DelayedTrigger* t = k.prime(b);
        ASSERT_NE(t, nullptr) << k.what;
        EXPECT_TRUE(b.o->Priming()) << k.what;
        k.meanwhile(b);
        const int e_before = b.e->health, f_before = b.f->health;
        b.end_turn(b.o);
        b.frame();
        EXPECT_EQ(b.trigger_on(b.o) != nullptr, k.fires) << k.what;
        b.begin_turn(b.o);
        b.run_queue();
        EXPECT_EQ(e_before - b.e->health, k.e_loses) << k.what;
        EXPECT_EQ(f_before - b.f->health, k.f_loses) << k.what;
        EXPECT_EQ(b.o->mana, 10) << k.what << ": a primed cast is not paid again";
        EXPECT_FALSE(b.o->Priming()) << k.what;
        // The trigger goes at the end of the turn it fired in, and its own ability with it.
        b.end_turn(b.o);
        EXPECT_EQ(b.trigger_on(b.o), nullptr) << k.what;
        for (const std::unique_ptr<Ability>& own : b.o->abilities) EXPECT_NE(own.get(), t->ability) << k.what;
    }
}

TEST(DelayedTrigger, TheCastersOwnTurnBeginningFiresItOnceThroughTheTurnQueue) {
    Board b;
    b.cast(b.o, b.give(b.o, "Mortar"), {4, 2});
    EXPECT_EQ(b.o->primed_ability, nullptr) << "the slot of abilities with a prime cost stays free";
    b.end_turn(b.o);
    b.control->current_character = b.o;
    b.o->BeginTurn(TurnKind::Main);
    EXPECT_EQ(b.e->health, 20) << "queued, not cast, as the turn begins";
    ASSERT_EQ(b.control->actions.size(), 1u);
    b.run_queue();
    EXPECT_EQ(b.e->health, 17);
}

TEST(DelayedTrigger, ACurseFromDataMakesItsVictimCastTheNamedAbilityWhereTheCurseWasAimed) {
    Board b;
    b.cast(b.o, b.give(b.o, "Curse"), {4, 2});
    DelayedTrigger* t = b.trigger_on(b.e);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->get_source(), b.e) << "the victim primes the cast itself";
    EXPECT_TRUE(b.e->Priming());
    ASSERT_NE(t->ability, nullptr);
    EXPECT_EQ(t->ability->definition_name(), "Zap");
    EXPECT_EQ(b.e->health, 20) << "the curse itself does no harm";
    b.next_turn_of(b.e);
    // The victim's own zap lands on the cell the curse was aimed at: its own.
    EXPECT_EQ(b.e->health, 17);
    EXPECT_EQ(b.e->mana, 10) << "nor is the primed zap paid for";
    EXPECT_EQ(b.o->health, 20);
}

TEST(DelayedTrigger, TwoDelayedCastsInOneTurnGiveTwoTriggersThatBothFire) {
    Board b;
    Ability* mortar = b.give(b.o, "Mortar");
    mortar->current_action = TurnAction::use_ability(mortar, {4, 5}, {1, 0}, b.o);
    DamageInstance hit;
    hit.ability = mortar;
    hit.source = b.o->grid_object;
    for (int i = 0; i < 2; ++i)
        apply_status("DelayCastAbility", b.e, 1, &b.keep(""), b.o, &hit, false, true);
    EXPECT_EQ(live(b.e, "DelayedTrigger"), 2);
    // A hit with no ability behind it has nothing to prime.
    DamageInstance bare;
    apply_status("DelayCastAbility", b.e, 1, &b.keep(""), b.o, &bare, false, true);
    EXPECT_EQ(live(b.e, "DelayedTrigger"), 2);
    b.next_turn_of(b.e);
    EXPECT_EQ(b.f->health, 14) << "both went off at F's cell";
    b.end_turn(b.e);
    EXPECT_EQ(live(b.e, "DelayedTrigger"), 0);
}

TEST(DelayedTrigger, ALingeringTriggerOfAnOwnerOutOfPlayFiresOnceAtItsRoundUpkeep) {
    Board b;
    DelayedTrigger* t = b.arm("Mortar", {4, 2}, "{ lingering true }");
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(b.o->Priming()) << "a lingering cast waits for nothing its owner does";
    EXPECT_EQ(b.o->grid_object->pending_triggers, 1);
    b.o->CancelPrimed();
    ASSERT_EQ(b.trigger_on(b.o), t) << "cancelling leaves a lingering trigger";
    b.o->grid_object->RemoveFromGrid(true);
    b.o->RoundUpkeep();
    EXPECT_EQ(b.trigger_on(b.o), nullptr) << "queued and gone at once";
    EXPECT_EQ(b.o->grid_object->pending_triggers, 0);
    b.run_queue();
    EXPECT_EQ(b.e->health, 17);
    b.o->RoundUpkeep();
    b.run_queue();
    EXPECT_EQ(b.e->health, 17) << "once only";
}

TEST(DelayedTrigger, AFiringWhoseTriggerIsGoneOrCancelledByThenIsSkipped) {
    const std::pair<const char*, std::function<void(Board&)>> cases[] = {
        // The trigger's component goes before the queue comes to the firing.
        {"gone", [](Board& b) { b.o->entity->scene->destroy_component(b.trigger_on(b.o), true); }},
        {"cancelled", [](Board& b) { b.o->CancelPrimed(); }},
    };
    for (const auto& [what, meanwhile] : cases) {
        Board b;
        b.arm("Mortar", {4, 2}, "");
        b.end_turn(b.o);
        b.begin_turn(b.o);
        ASSERT_EQ(b.control->actions.size(), 1u) << what;
        meanwhile(b);
        b.run_queue();
        EXPECT_EQ(b.e->health, 20) << what;
    }
}

}  // namespace
