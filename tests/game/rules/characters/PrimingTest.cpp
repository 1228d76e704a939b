// Actions a character carries out: abilities cast at once or primed to go off at the start of a
// later turn, the turn's use counters, follow-up casts, the move and action points its data
// gives each turn, corpses made at set-up and auras taken off the board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "tests/game/rules/passives/PassiveFixture.h"
#include "util/ruk/RukObject.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;

namespace {

using namespace brennic;
using passive_test::Battle;

// An ability that only notes where each of its casts was aimed.
class NotingAbility : public Ability {
public:
    NotingAbility(Character* caster, std::string ability_name) : Ability(caster, std::move(ability_name)) {}
    // Adds one entry per trigger, so the size of casts counts how often the ability went off and
    // its entries tell where.
    void OnTrigger() override { casts.push_back(current_action.plain.target); }
    std::vector<iVec2D> casts;
};

// A battle with both characters entered on the grid and one spell, the bomb, in a's first spell
// slot. The constructor argument is the number of later turns the bomb stays primed; 0 casts it at
// once.
struct Caster : Battle {
    NotingAbility* bomb = nullptr;
    explicit Caster(int prime) {
        grid->init();
        for (Character* c : {a, b}) {
            c->health = c->max_health = 20;
            c->grid_object->character = c;
            c->grid_object->grid = grid;
            c->grid_object->layer = TacticsLayer::Characters;
            // Enters each character at the cell it already names, after its grid and layer are
            // set, so that a lookup by cell finds it; the primed target is found this way.
            grid->move_object({-5000, -5000}, c->grid_object->cell, c->grid_object);
        }
        // A spell slot owns its ability.
        bomb = new NotingAbility(a, "Bomb");
        bomb->grid = grid;
        bomb->cost_info.prime = prime;
        // At no cost in act points, a second cast in the same turn cannot fail for want of them.
        bomb->cost_info.act_points = 0;
        a->spells.push_back(bomb);
    }
    // A's turn begins as the turn controller begins it.
    void begin_turn() {
        // The controller must name a before BeginTurn runs, because a turn spent waiting on a
        // primed ability ends inside that call and shows as a null current character.
        control->current_character = a;
        control->current_action = TurnAction();
        a->BeginTurn(TurnKind::Main);
    }
    // The two flags travel in the action: extra marks a free action, and defer_extra lets such an
    // action prime all the same.
    TurnAction cast_at(iVec2D target, bool free_action = false, bool prime_anyway = false) const {
        TurnAction action = TurnAction::use_ability(bomb, target, {1, 0}, a);
        action.plain.extra = free_action;
        action.plain.defer_extra = prime_anyway;
        return action;
    }
};

// A bomb primed for N turns ends the first N - 1 later turns at once and fires on the Nth. With 2,
// the next turn is lost, the one after fires, and a third passes as usual.
TEST(Priming, APrimedAbilityWaitsItsTurnsEndingThemAndFiresFromWhereTheCasterStands) {
    struct Case {
        int prime;
        // Per later turn: whether the turn ended at once, and whether the ability fired.
        std::vector<std::pair<bool, bool>> turns;
    };
    const Case cases[] = {
        {1, {{false, true}, {false, false}}},
        {2, {{true, false}, {false, true}, {false, false}}},
        {3, {{true, false}, {true, false}, {false, true}}},
    };
    for (const Case& k : cases) {
        Caster t(k.prime);
        t.begin_turn();
        t.a->DoAction(t.cast_at({2, 1}), false);
        EXPECT_EQ(t.a->primed_ability, t.bomb) << k.prime;
        EXPECT_TRUE(t.bomb->casts.empty()) << k.prime;
        EXPECT_EQ(t.control->current_character, nullptr) << "priming ends the turn";
        EXPECT_EQ(t.bomb->primed_target.get(), t.b) << "B stood on the target cell";
        // The aim is kept relative to the caster: target {2, 1} less a's cell {1, 1} gives {1, 0}.
        // Added to the new cell {1, 2}, it makes the blast land on {2, 2}.
        EXPECT_EQ(t.a->primed_target_offset(), (iVec2D{1, 0}));
        EXPECT_TRUE(t.a->current_action.plain.primed);

        // The caster moves on before the ability goes off: the blast follows it.
        t.a->grid_object->cell = {1, 2};
        for (size_t turn = 0; turn < k.turns.size(); ++turn) {
            const size_t casts_before = t.bomb->casts.size();
            t.begin_turn();
            EXPECT_EQ(t.control->current_character == nullptr, k.turns[turn].first) << k.prime << " turn " << turn;
            EXPECT_EQ(t.bomb->casts.size() > casts_before, k.turns[turn].second) << k.prime << " turn " << turn;
            // Only the turn on which it goes off lets a primed ability go.
            EXPECT_EQ(t.a->releasing_primed, t.bomb->casts.size() > casts_before && t.a->casting == t.bomb) << k.prime << " turn " << turn;
            // Completes the released cast by hand, to see that FinishCast clears both the release
            // mark and the current cast.
            if (t.a->releasing_primed) {
                t.bomb->cast_done = true;
                t.a->FinishCast(true);
                EXPECT_FALSE(t.a->releasing_primed) << "the cast is over";
                EXPECT_EQ(t.a->casting, nullptr);
                // Put back because FinishCast has just cleared it and the check after the loop
                // reads it.
                t.a->casting = t.bomb;
            }
        }
        // Exactly one cast over all the turns: the ability neither fires early nor goes off again
        // on the turn after.
        ASSERT_EQ(t.bomb->casts.size(), 1u) << k.prime;
        EXPECT_EQ(t.bomb->casts[0], (iVec2D{2, 2}));
        EXPECT_EQ(t.a->primed_ability, nullptr);
        EXPECT_EQ(t.bomb->prime_turn_counter, 0);
        EXPECT_EQ(t.a->casting, t.bomb);
    }
}

// An ordinary action primes, a free one casts at once, and a free one with defer_extra primes
// again. The bomb's prime of 2 is the same in all three rows, so only the flags decide.
TEST(Priming, AFreeActionCastsAtOnceUnlessItMayPrimeAnyway) {
    struct Case {
        bool free_action, prime_anyway;
        bool primes;
    };
    for (const Case& k : {Case{false, false, true}, Case{true, false, false}, Case{true, true, true}}) {
        Caster t(2);
        t.begin_turn();
        t.a->DoAction(t.cast_at({2, 1}, k.free_action, k.prime_anyway), false);
        EXPECT_EQ(t.a->primed_ability != nullptr, k.primes) << k.free_action << k.prime_anyway;
        EXPECT_EQ(t.bomb->casts.size(), k.primes ? 0u : 1u) << k.free_action << k.prime_anyway;
    }
}

TEST(Priming, TheTurnsUseCountersMoveOnlyForTheCurrentCharactersOwnActions) {
    struct Case {
        bool current, free_action;
        int uses;
    };
    for (const Case& k : {Case{true, false, 1}, Case{true, true, 0}, Case{false, false, 0}}) {
        Caster t(0);
        t.begin_turn();
        // Done after a's turn has begun, so a can still act while the controller holds b as the
        // current character; the cast goes through but is not counted.
        if (!k.current) t.control->current_character = t.b;
        t.a->DoAction(t.cast_at({2, 1}, k.free_action), false);
        EXPECT_EQ(t.bomb->casts.size(), 1u);
        // Slot 0 is the bomb's own place among the spells. The same use also raises the count at
        // index 3, and a cast that does not count leaves both at 0.
        EXPECT_EQ(t.a->turn_ability_uses[0], k.uses) << k.current << k.free_action;
        EXPECT_EQ(t.a->turn_ability_uses[3], k.uses) << "a spell counts among the others";
        EXPECT_EQ(t.a->last_spell_slot, k.uses ? 0 : -1);
        // The abilities' own "first action of the turn" tests read the same count.
        EXPECT_EQ(t.a->ability_state.actions_this_turn, k.uses) << k.current << k.free_action;
        EXPECT_EQ(t.a->ability_state.moves_this_turn, 0) << "a spell is no move";
    }
}

// The bomb needs 2 charges and starts at 0, so it is refused before the first turn and still
// refused at 1; the second turn brings it to 2 and frees it. The cast counts and records are
// filled beforehand, so that a reset can be told from values that were never set.
TEST(Turns, EachTurnsBeginningChargesTheAbilitiesAndStartsTheTurnsCastRecordOver) {
    Caster t(0);
    // A spell that needs two turns of charge, just paid for; an extra ability that recharges
    // only by reloading.
    t.bomb->cost_info.charge = 2;
    t.bomb->charge_counter = 0;
    t.bomb->casts_this_turn = 2;
    auto* reloaded = new NotingAbility(t.a, "Reloaded");
    reloaded->cost_info.requires_reload = true;
    reloaded->charge_counter = 0;
    reloaded->casts_this_turn = 1;
    // The empty slot in front checks that the start of a turn steps over missing abilities and
    // still reaches the ones behind them.
    t.a->extra_abilities = {nullptr, reloaded};
    // A reference to the live state, so the checks after each turn's start read the current values
    // and not an earlier copy.
    AbilityOwnerState& record = t.a->ability_state;
    record.used_cantrip_groups = {"quick"};
    record.storm_count = 3;
    record.weapon_ability_casts = record.trinket_ability_casts = 1;
    record.actions_this_turn = 2;
    record.moves_this_turn = 1;
    EXPECT_EQ(t.bomb->CastRefusal(false), "charge");

    t.begin_turn();
    EXPECT_EQ(t.bomb->charge_counter, 1);
    EXPECT_EQ(t.bomb->casts_this_turn, 0);
    EXPECT_EQ(reloaded->charge_counter, 0) << "reloading, not turns, recharges it";
    EXPECT_EQ(reloaded->casts_this_turn, 0);
    EXPECT_TRUE(record.used_cantrip_groups.empty());
    EXPECT_EQ(record.storm_count + record.weapon_ability_casts + record.trinket_ability_casts, 0);
    EXPECT_EQ(record.actions_this_turn + record.moves_this_turn, 0);
    EXPECT_EQ(record.turn_count, 1);
    EXPECT_EQ(t.bomb->CastRefusal(false), "charge");

    t.a->EndTurn();
    t.begin_turn();
    EXPECT_EQ(t.bomb->charge_counter, 2);
    EXPECT_EQ(record.turn_count, 2);
    EXPECT_EQ(t.bomb->CastRefusal(false), "") << "two turns of charge make it castable again";
}

TEST(Priming, AFinishedCastEndsTheControllersActionAndRunsTheFollowUp) {
    Caster t(0);
    t.begin_turn();
    // Gives the controller an action of its own, so that its return to None can be seen once the
    // cast is finished.
    t.control->current_action = t.cast_at({2, 1});
    t.a->DoAction(t.cast_at({2, 1}), false);
    ASSERT_EQ(t.a->casting, t.bomb);
    // Only stored for now: the follow-up must wait until FinishCast finds the running cast
    // complete.
    t.a->SetPendingAction(t.cast_at({3, 1}, true));
    // Still casting: nothing ends.
    t.bomb->casting = true;
    t.bomb->cast_done = false;
    t.a->FinishCast(false);
    EXPECT_EQ(t.bomb->casts.size(), 1u);
    // Its queue completed it: the follow-up goes off and the finished cast is remembered.
    t.bomb->on_complete();
    t.a->FinishCast(false);
    EXPECT_EQ(t.control->current_action.kind(), TurnActionKind::None);
    ASSERT_EQ(t.bomb->casts.size(), 2u);
    EXPECT_EQ(t.bomb->casts[1], (iVec2D{3, 1}));
    // The bomb has gone off twice but stands here once, since only the first cast has finished.
    EXPECT_EQ(t.a->chained_casts, std::vector<Ability*>{t.bomb});
    EXPECT_EQ(t.a->pending_action.kind(), TurnActionKind::None);
}

// Zero is a valid figure and is kept, while a missing entry or one that is not a number gives 1.
TEST(Turns, MoveAndActPointsComeFromTheDefinitionWithOneForAnythingElse) {
    struct Case {
        const char* properties;
        int move, act;
    };
    const Case cases[] = {
        {"move_points = 2\nact_points = 3", 2, 3},
        {"move_points = 0", 0, 1},
        {"act_points = \"many\"", 1, 1},
        {"", 1, 1},
    };
    for (const Case& k : cases) {
        Caster t(0);
        const RukObject definition = RukObject::load_from_text(std::string("properties = {\n") + k.properties + "\n}\n");
        t.a->definition = &definition;
        // Starting from 9, which no row expects, shows that the turn's start sets both figures
        // anew.
        t.a->move_points = t.a->act_points = 9;
        t.begin_turn();
        EXPECT_EQ(t.a->move_points, k.move) << k.properties;
        EXPECT_EQ(t.a->act_points, k.act) << k.properties;
        // The definition is local to this pass and is destroyed before the battle, so the
        // character is pointed back at the shared null object first.
        t.a->definition = &RukObject::shared_null;
    }
}

TEST(Corpses, ACharacterMadeACorpseIsDeadSilentlyAndSkipsItsDeathScene) {
    Caster t(0);
    // Drops any sounds from the set-up, so the count below covers MakeCorpse alone.
    t.sounds.events.clear();
    t.a->MakeCorpse();
    EXPECT_TRUE(t.a->dead);
    EXPECT_EQ(t.a->health, 0);
    EXPECT_TRUE(t.a->spawned_as_corpse);
    // With the death animation already marked as started, the corpse has no death scene left to
    // begin.
    EXPECT_TRUE(t.a->death_animation_started);
    EXPECT_EQ(std::count(t.sounds.events.begin(), t.sounds.events.end(), "Voice_Death"), 0);
    EXPECT_EQ(t.a->status_stacks("CorpseCounter"), t.a->corpse_health);
}

TEST(Auras, ACharacterTakenOffTheBoardTakesItsAurasOffTheCells) {
    Caster t(0);
    auto* aura = t.add<passive_test::AddSpeed>(t.a, "aura");
    aura->SetAuraRange(1, false);
    // Without cells covered to begin with, the checks for empty lists after the removal would
    // prove nothing.
    ASSERT_FALSE(aura->aura_cells.empty());
    const iVec2D next_to_a{1, 2};
    ASSERT_EQ(t.grid->auras_at(next_to_a).size(), 1u);
    const uint64_t stamp = t.grid->aura_stamp;
    // This one call must clear both sides, the aura's own list of cells and the grid's list of
    // auras at each cell, and must raise the stamp so that the change can be noticed.
    t.a->grid_object->RemoveFromGrid(true);
    EXPECT_TRUE(aura->aura_cells.empty());
    EXPECT_TRUE(t.grid->auras_at(next_to_a).empty());
    EXPECT_GT(t.grid->aura_stamp, stamp);
}

}  // namespace
