// The families most characters carry, each driven through the battle's own routines on the small
// battle of PassiveFixture.h: numbers recomputed, turns begun and ended, hits received, statuses
// applied. Every passive is attached by the name data gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ComponentSystem/FixedStepper.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/DetatchedCombatEffect.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/passives/CoreFamilies.h"
#include "game/rules/passives/PassiveByName.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/PassiveFixture.h"
#include "util/ruk/RukObject.h"

namespace core_families_test {

using namespace brennic;
using passive_test::Battle;

// A passive entry as data writes it: `text` is "Name value", the value a number, text or object.
using passive_test::Entry;
using passive_test::Fight;

// --- Stat adders: each row is a passive entry and the number it moves, after two recomputes.
struct StatRow {
    // Each text is handed to Fight::give as one passive, in order. A row with several texts shows
    // how copies or different classes combine, and the last text labels a failure, so the entry
    // under test belongs at the end.
    std::vector<std::string> entries;
    // Reads one number from the character. The result is a double so that whole stats such as
    // strength and fractions such as the backstab bonus go through the same comparison.
    std::function<double(const Character&)> read;
    // The difference from the reading taken before the passives came. The value -1 is reserved:
    // the loop reads it as "ends at 0", so a row cannot use it to ask for a real drop of one.
    double change;
};

// A baseline is read after one recompute, the passives are attached, and two more recomputes
// follow. The second is what catches a passive that adds onto its own earlier result: strength 2
// and 3 must still read +5, where piling up would give +10.
TEST(StatAdders, EachAddsItsAmountAtEveryRecomputeAndNeverAccumulates) {
    // The amount in the data is not always the amount that moves. Two points of speed give 4
    // initiative, a backstab bonus of 25 is a percentage and reads 0.25, while a crit multiplier
    // takes either the text "50%" or the plain fraction 0.25. The mana regen row mixes two adders
    // with NoManaRegen and expects 0, not 7.
    const std::vector<StatRow> rows = {
        {{"AddStrength 2", "AddStrength 3"}, [](const Character& c) { return c.stats[Character::kStr]; }, 5},
        {{"AddStrength 2"}, [](const Character& c) { return c.bonus_melee_damage; }, 2},
        {{"AddLuck 4"}, [](const Character& c) { return c.stats[Character::kLck]; }, 4},
        {{"AddSpeed 2"}, [](const Character& c) { return c.initiative; }, 4},
        {{"AddInitiative 3"}, [](const Character& c) { return c.initiative; }, 3},
        {{"AddMovement 1"}, [](const Character& c) { return c.movement; }, 1},
        {{"AddMaxHealth 6"}, [](const Character& c) { return c.max_health; }, 6},
        {{"AddMaxMana 2"}, [](const Character& c) { return c.max_mana; }, 2},
        {{"AddManaRegen 2"}, [](const Character& c) { return c.mana_regen; }, 2},
        {{"AddRangedDamage 3"}, [](const Character& c) { return c.bonus_ranged_damage; }, 3},
        {{"AddBonusRange 1"}, [](const Character& c) { return c.bonus_range; }, 1},
        {{"AddBonusMeleeRange 1"}, [](const Character& c) { return c.bonus_melee_range; }, 1},
        {{"AddBackstabBonus 25"}, [](const Character& c) { return c.backstab_bonus; }, 0.25},
        {{"AddFlatBackstabBonus 2"}, [](const Character& c) { return c.backstab_bonus_add; }, 2},
        {{"AddLootMultiplier 2"}, [](const Character& c) { return c.loot_multiplier; }, 2},
        {{"AddCritMultiplier \"50%\""}, [](const Character& c) { return c.crit_multiplier; }, 0.5},
        {{"AddCritMultiplier 0.25"}, [](const Character& c) { return c.crit_multiplier; }, 0.25},
        // The started mark gates it: the fixture's characters have not started.
        {{"AddUnfilledMaxHealth 5"}, [](const Character& c) { return c.max_health; }, 0},
        {{"AddManaRegen 3", "AddManaRegen 4", "NoManaRegen 1"}, [](const Character& c) { return c.mana_regen; }, -1},
        {{"NoHealthRegen 1"}, [](const Character& c) { return c.victory_heal; }, -1},
    };
    for (const StatRow& row : rows) {
        // A fresh battle for each row, so that no passive of an earlier row counts towards this
        // one.
        Fight t;
        // Set ahead of the first recompute, so that the baseline and the final reading start from
        // the same base.
        t.a->base_health_regen = 2;
        t.a->recompute_stats(nullptr, true);
        const double before = row.read(*t.a);
        // A fatal assertion leaves the whole test, so an entry that fails to attach also ends the
        // rows after it.
        for (const std::string& e : row.entries) ASSERT_NE(t.give(t.a, e), nullptr) << e;
        t.a->recompute_stats(nullptr, true);
        t.a->recompute_stats(nullptr, true);
        // -1: the passive takes the number to 0 whatever came before.
        const double expected = row.change == -1 ? 0 : before + row.change;
        EXPECT_DOUBLE_EQ(row.read(*t.a), expected) << row.entries.back();
    }
}

// Attaching and removing work on different moments here. Removal shows in the maximum after the
// next recompute, whereas the filled kind raises current health as soon as it is given, before any
// recompute runs.
TEST(StatAdders, RemovedAdderIsGoneAtTheNextRecomputeAndFilledHealthStartsFull) {
    Fight t;
    const int max_before = t.a->max_health;
    Passive* p = t.give(t.a, "AddMaxHealth 4");
    t.a->recompute_stats(nullptr, true);
    EXPECT_EQ(t.a->max_health, max_before + 4);
    p->Remove();
    t.a->recompute_stats(nullptr, true);
    EXPECT_EQ(t.a->max_health, max_before);

    // Read after the first adder has gone, and compared before the next recompute: the three
    // points of health have to come from attaching the passive itself.
    const int health_before = t.a->health;
    t.give(t.a, "AddFilledMaxHealth 3");
    EXPECT_EQ(t.a->health, health_before + 3) << "the added health starts filled";
    t.a->recompute_stats(nullptr, true);
    // The maximum is three above the start and not seven, which also shows that the removed adder
    // of 4 left nothing behind.
    EXPECT_EQ(t.a->max_health, max_before + 3);
}

// The statuses are applied while the owner has not started, then one step of the battle starts it.
// Each must change the mana in that step and remove itself, so that it cannot act again later.
TEST(StartOfBattleStatuses, StartingManaActsOnceWhenTheOwnerStartsAndGoes) {
    struct Row {
        const char* status;
        int amount;
        int expected_mana;
    };
    // All rows start from 8 mana with a maximum of 10. Adding 5 would make 13 and is held at 10,
    // adding 1 gives 9, and the other two go to the ends of the range, 0 and 10, whatever the mana
    // was.
    for (const Row& row : {Row{"AddStartingMana", 5, 10}, Row{"AddStartingMana", 1, 9}, Row{"NoStartingMana", 1, 0},
                           Row{"MaxStartingMana", 1, 10}}) {
        Fight t;
        t.a->base_mana = -5;  // 3 x charisma 5 - 5: a maximum of 10
        t.a->mana = 8;
        Passive* s = apply_status(row.status, t.a, row.amount, nullptr, t.a, nullptr, false, true);
        ASSERT_NE(s, nullptr);
        // One step is enough to start the owner. The check on the started mark comes next and is
        // fatal, because the mana numbers mean nothing if the start did not happen.
        FixedStepper(*t.director).step(1);
        ASSERT_TRUE(t.a->started);
        // Guards the numbers in the rows: the first and last expect 10 because that is the
        // maximum, not because of a sum.
        EXPECT_EQ(t.a->max_mana, 10);
        EXPECT_EQ(t.a->mana, row.expected_mana) << row.status << " " << row.amount;
        EXPECT_TRUE(s->removed) << row.status;
    }
}

// Two stacks are followed over two turns. The regen is 0 while the status is there and comes back
// once the last stack is gone, and the order inside a turn matters: the turn end itself leaves the
// count alone.
TEST(StartOfBattleStatuses, TempNoManaRegenWearsOffOneStackAfterEachTurnEnd) {
    Fight t;
    t.give(t.a, "AddManaRegen 2");
    Passive* s = apply_status("TempNoManaRegen", t.a, 2, nullptr, t.a, nullptr, false, true);
    ASSERT_NE(s, nullptr);
    t.a->recompute_stats(nullptr, true);
    EXPECT_EQ(t.a->mana_regen, 0);
    // The loop value is the count expected after the update. On the first turn the stacks read 2
    // right after EndTurn and 1 after the step; on the second they read 1, then 0.
    for (int remaining : {1, 0}) {
        t.a->BeginTurn(TurnKind::Main);
        t.a->EndTurn();
        EXPECT_EQ(s->stacks, remaining + 1) << "the stack goes at the next late update, not at the turn end";
        FixedStepper(*t.director).step(1);
        EXPECT_EQ(s->stacks, remaining);
        // Lets the work of the ended turn finish before the next BeginTurn, so that the two turns
        // do not overlap.
        t.settle();
    }
    EXPECT_TRUE(s->removed);
    t.a->recompute_stats(nullptr, true);
    // The recompute above is needed first, since the regen is worked out there and would otherwise
    // still hold the value from the time of the status.
    EXPECT_GT(t.a->mana_regen, 0);
}

// The chance is given as the stack count: 100 must act at each of three turn beginnings even with
// luck raised to 40, and 0 must do nothing on a second battle. Together they pin both ends of the
// roll without depending on a random number.
TEST(StartOfBattleStatuses, CertainMadnessMaddensAtEveryTurnBeginWhateverTheLuck) {
    Fight t;
    t.a->base_stats[Character::kLck] = 40;
    // Carries the raised base luck into the current stats before the first turn rolls.
    t.a->recompute_stats(nullptr, true);
    apply_status("MadnessChanceOnTurnBegin", t.a, 100, nullptr, t.a, nullptr, false, true);
    // Madness wears off at the end of each turn, so every turn's stack is a new one.
    for (int turn = 1; turn <= 3; ++turn) {
        t.a->BeginTurn(TurnKind::Main);
        EXPECT_EQ(t.stacks_of(t.a, "Madness"), 1) << turn;
        t.a->EndTurn();
        t.settle();
        EXPECT_EQ(t.stacks_of(t.a, "Madness"), 0) << turn;
    }
    Fight u;
    apply_status("MadnessChanceOnTurnBegin", u.a, 0, nullptr, u.a, nullptr, false, true);
    u.a->BeginTurn(TurnKind::Main);
    EXPECT_EQ(u.stacks_of(u.a, "Madness"), 0);
}

// --- Status triggers: a passive entry, the routine that raises the moment, what lands where.
struct TriggerRow {
    // Passed whole to Fight::give on A. Status names and their stack counts stand inside the
    // braces, directly or under a "statuses" key.
    const char* entry;
    // Gets the battle to act on, and may hold checks of its own where the two stack counts below
    // cannot tell what happened.
    std::function<void(Fight&)> event;
    int a_stacks;  // of StrengthUp on A, the owner
    int b_stacks;  // of StrengthUp on B
};

// Many entries come twice, once with the moment they wait for and once with one that is close but
// must not count. A pass on the first alone would not show that the passive tells the two apart.
TEST(StatusTriggers, EachAppliesItsListWhenItsMomentComesAndOnlyThen) {
    // Some numbers come from the event. A holy shield that stops a hit of 7 gives 7 stacks, and X
    // stands for the move points left, here 2. A hit of 0 is no damage, a hit on the ordinary
    // shield counts for the health-or-shield entry, and a hit swallowed by the divine shield
    // counts for neither health nor shield.
    const std::vector<TriggerRow> rows = {
        {"StatusEachTurnEnd { StrengthUp 2 }", [](Fight& t) { t.a->BeginTurn(TurnKind::Main); t.a->EndTurn(); }, 2, 0},
        {"StatusEachTurnBegin { StrengthUp 1 }", [](Fight& t) { t.a->BeginTurn(TurnKind::Main); t.settle(); }, 1, 0},
        {"StatusOnTakeHealthDamage { StrengthUp 1 }", [](Fight& t) { t.hit(t.b, t.a, 3); }, 1, 0},
        {"StatusOnTakeHealthDamage { StrengthUp 1 }", [](Fight& t) { t.hit(t.b, t.a, 0); }, 0, 0},
        {"StatusOnTakeHealthDamage { statuses { StrengthUp 3 } }", [](Fight& t) { t.hit(t.b, t.a, 2); }, 3, 0},
        {"StatusOnHealed { StrengthUp 1 }", [](Fight& t) { t.a->health = 10; t.hit(t.a, t.a, -3, damage_type::heal); }, 1, 0},
        {"StatusOnHealed { StrengthUp 1 }", [](Fight& t) { t.hit(t.b, t.a, 3); }, 0, 0},
        {"StatusOnTakeHealthOrShieldDamage { StrengthUp 1 }", [](Fight& t) { t.a->shield = 5; t.hit(t.b, t.a, 2); }, 1, 0},
        {"StatusOnTakeHealthOrShieldDamage { StrengthUp 1 }", [](Fight& t) { t.a->divine_shield = 1; t.hit(t.b, t.a, 4); }, 0, 0},
        {"ScaledStatusOnHolyShieldBlock { StrengthUp 1 }", [](Fight& t) { t.a->divine_shield = 1; t.hit(t.b, t.a, 7); }, 7, 0},
        // The victim is a corpse by then: a status that stays on the dead shows it got the list.
        {"StatusKilledCharacters { CapturedFamiliarIcon 2 }",
         [](Fight& t) {
             // The row's two zeros speak of StrengthUp alone, so the icon is checked here, right
             // after the killing hit: two stacks on the victim and none on the killer.
             t.hit(t.a, t.b, 99);
             EXPECT_EQ(t.b->status_stacks("CapturedFamiliarIcon"), 2);
             EXPECT_EQ(t.a->status_stacks("CapturedFamiliarIcon"), 0);
         }, 0, 0},
        {"StatusOnKillEnemy { StrengthUp 1 }", [](Fight& t) { t.hit(t.a, t.b, 99); }, 1, 0},
        {"StatusOnKill { StrengthUp 1 }", [](Fight& t) { t.hit(t.a, t.b, 3); }, 0, 0},
        {"StatusIfDidntMove { StrengthUp 1 }", [](Fight& t) { t.a->BeginTurn(TurnKind::Main); t.a->EndTurn(); t.settle(); }, 1, 0},
        {"StatusIfDidntMove { StrengthUp 1 }",
         [](Fight& t) { t.a->BeginTurn(TurnKind::Main); t.a->turn_ability_uses[1] = 1; t.a->EndTurn(); t.settle(); }, 0, 0},
        {"StatusIfDidntAct { StrengthUp 1 }",
         [](Fight& t) { t.a->BeginTurn(TurnKind::Main); t.a->turn_ability_uses[2] = 1; t.a->EndTurn(); t.settle(); }, 0, 0},
        {"StatusIfUnusedMovePoints { StrengthUp X }",
         [](Fight& t) { t.a->BeginTurn(TurnKind::Main); t.a->move_points = 2; t.a->EndTurn(); t.settle(); }, 2, 0},
        {"StatusAlliesOnBattleStart { StrengthUp 1 }",
         [](Fight& t) {
             // C is placed on faction 1 beside A, and B stays on the other side. The list must
             // reach C alone, as the row's zeros hold for both the owner and the enemy.
             Character* c = t.add_character("C", {1, 2}, 1);
             // Links the cell object back to its character by hand, so that a search over the
             // board's objects leads to C.
             c->grid_object->character = c;
             // The moment is raised on the passives of all three, not just A's, so nothing depends
             // on who hears it first.
             for (Character* x : {t.a, t.b, c}) x->for_each_passive([](Passive* p) { p->OnBattleStart(); });
             EXPECT_EQ(c->status_stacks("StrengthUp"), 1);
         }, 0, 0},
        {"StatusIfBattleAlreadyBegan { StrengthUp 1 }", [](Fight&) {}, 0, 0},
        {"StatusOnFallAsleep { StrengthUp 1 }",
         [](Fight& t) { apply_status("Sleep", t.a, 1, nullptr, t.b, nullptr, false, true); }, 1, 0},
        {"StatusOnFallAsleep { StrengthUp 1 }",
         [](Fight& t) { apply_status("Stun", t.a, 1, nullptr, t.b, nullptr, false, true); }, 0, 0},
        {"StatusOnStanceSwitch { StrengthUp 1 }",
         [](Fight& t) {
             // A fatal assertion inside a lambda leaves the lambda, not the test. The loop then
             // goes on to its stack checks and reports those as well.
             ASSERT_NE(t.give(t.a, "MonkStances 1"), nullptr);
             MonkStances* stances = monk_stances_of(t.a);
             ASSERT_NE(stances, nullptr);
             // The target stance is picked to differ from the current one, whichever that is,
             // since staying in the same stance would be no switch.
             stances->SwitchTo(stances->stance == 0 ? 1 : 0);
         }, 1, 0},
    };
    for (const TriggerRow& row : rows) {
        Fight t;
        // The passive is in place before the event runs. The entry with the empty event relies on
        // this: being given before the battle has begun must apply nothing by itself.
        ASSERT_NE(t.give(t.a, row.entry), nullptr) << row.entry;
        row.event(t);
        // Both characters are checked in every row, so a list that lands on the wrong one fails
        // even when the owner's count is right.
        EXPECT_EQ(t.stacks_of(t.a, "StrengthUp"), row.a_stacks) << row.entry;
        EXPECT_EQ(t.stacks_of(t.b, "StrengthUp"), row.b_stacks) << row.entry;
    }
}

// A's extra turn at the round's end: queued while the passive is enabled, gone when it is
// disabled, queued again when it is enabled again, and once more for a new round.
TEST(StatusTriggers, AToggledExtraTurnWaitsAtTheRoundsEndOnlyWhileEnabled) {
    // The turn order is filled by hand with one main turn of A, and the position is set on it, so
    // the passive has a running round to queue into before it is attached.
    Fight t;
    t.control->turns.push_back(TurnOrderBuilder(t.control->next_entry_id).make(TurnKind::Main, t.a));
    t.control->position = t.control->turns.begin();
    // Counts the entries of the round-end kind that belong to A. The main turn placed above is
    // left out, so the count starts from 0.
    const auto round_end_turns = [&] {
        int n = 0;
        for (const TurnEntry& e : t.control->turns) n += e.kind == TurnKind::RoundEnd && e.character.get() == t.a;
        return n;
    };
    auto* p = static_cast<TogglableRoundEndExtraTurn*>(t.give(t.a, "TogglableRoundEndExtraTurn 1"));
    ASSERT_NE(p, nullptr);
    // Attaching is enough to queue the turn; no enable call or round begin is needed first.
    EXPECT_EQ(round_end_turns(), 1);
    p->disable();
    EXPECT_EQ(round_end_turns(), 0);
    // With nothing queued the passive holds -1 as its turn id, so it no longer points at an entry
    // that has left the list.
    EXPECT_EQ(p->extra_turn_id, -1);
    p->enable();
    EXPECT_EQ(round_end_turns(), 1) << "enabled again in the same round";
    p->enable();
    EXPECT_EQ(round_end_turns(), 1) << "never two for one round";
    // The round number has to rise before OnRoundBegin, since one extra turn per round is the rule
    // being tested. The test does not clear the list, so the turn of the old round still stands
    // there and the count reads 2.
    ++t.control->round;
    p->OnRoundBegin();
    EXPECT_EQ(round_end_turns(), 2) << "a new round gets its own";
}

// Each passive is run through six turns and the total on A is compared after every one, so a count
// that starts one turn early or fails to start over shows at the turn where it goes wrong.
TEST(StatusTriggers, TurnCountingPassivesFollowTheirCounts) {
    struct Row {
        const char* entry;
        // Running totals, not the stacks gained in that turn.
        std::vector<int> after_each_turn;
    };
    // With "turns 3" the list lands on turns 3 and 6, hence 0, 0, 1, 1, 1, 2; without "turns" it
    // lands on each turn. The last entry applies its list as many times as turns have passed: 1,
    // then 1 + 2 = 3, then 3 + 3 = 6, up to 21 after the sixth.
    for (const Row& row : {Row{"StatusEveryXTurnEnds { turns 3 StrengthUp 1 }", {0, 0, 1, 1, 1, 2}},
                           Row{"StatusEveryXTurnEnds { turns 2 StrengthUp 1 }", {0, 1, 1, 2, 2, 3}},
                           Row{"StatusEveryXTurnEnds { StrengthUp 1 }", {1, 2, 3, 4, 5, 6}},
                           Row{"StatusEveryXTurnBegins { turns 2 StrengthUp 1 }", {0, 1, 1, 2, 2, 3}},
                           Row{"StatusEachTurnEndForEachTurn { StrengthUp 1 }", {1, 3, 6, 10, 15, 21}}}) {
        Fight t;
        // The turns are the test's own: left alone, the battle's turn controller would open its
        // first round once its start delay has passed while the test settles, and give A a turn
        // of its own (ended at once, A having no brain), so A's passives would hear one more turn.
        t.control->start_delay = 1e9;
        t.give(t.a, row.entry);
        for (size_t i = 0; i < row.after_each_turn.size(); ++i) {
            t.a->BeginTurn(TurnKind::Main);
            // Settled after the beginning and again after the end, so that lists raised at either
            // moment have landed before the total is read.
            t.settle();
            t.a->EndTurn();
            t.settle();
            EXPECT_EQ(t.stacks_of(t.a, "StrengthUp"), row.after_each_turn[i]) << row.entry << " turn " << i + 1;
        }
    }
}

// The passive is given after BeginTurn, so the end of that same turn must not trigger it. The turn
// controller's id tells the turns apart, and the test writes it by hand.
TEST(StatusTriggers, AListGivenMidTurnWaitsForTheNextFullTurn) {
    Fight t;
    t.control->current_character = t.a;
    t.control->running_turn_id = 4;
    t.a->BeginTurn(TurnKind::Main);
    t.give(t.a, "StatusEachTurnEndIfEnabledAtStartOfTurn { StrengthUp 1 }");
    // The turn ends under the same id it had when the passive came, which is what marks it as the
    // turn already under way.
    t.control->running_turn_id = 4;
    t.a->EndTurn();
    EXPECT_EQ(t.stacks_of(t.a, "StrengthUp"), 0);
    // A different id stands for a new turn. This time the passive is there for both the beginning
    // and the end, so its list lands once.
    t.control->running_turn_id = 9;
    t.a->BeginTurn(TurnKind::Main);
    t.a->EndTurn();
    EXPECT_EQ(t.stacks_of(t.a, "StrengthUp"), 1);
}

// Two separate Weakness statuses lie on the owner. Both must go, yet the reward comes once: 2
// stacks of StrengthUp, not 4.
TEST(StatusTriggers, HasStatusConsumesEveryMatchAndAppliesOnce) {
    Fight t;
    Passive* w1 = apply_status("Weakness", t.a, 1, nullptr, t.a, nullptr, true, true);
    Passive* w2 = apply_status("Weakness", t.a, 1, nullptr, t.a, nullptr, true, true);
    // The check that the two are different objects matters: had the second merged into the first,
    // a passive that consumes a single match would pass too.
    ASSERT_TRUE(w1 && w2 && w1 != w2);
    t.give(t.a, "StatusEachTurnBeginIfHasStatus { status Weakness consume true StrengthUp 2 }");
    t.a->BeginTurn(TurnKind::Main);
    t.settle();
    EXPECT_TRUE(w1->removed && w2->removed);
    EXPECT_EQ(t.stacks_of(t.a, "StrengthUp"), 2);
    t.a->EndTurn();
    t.settle();
    // The second turn begins with no Weakness left. It shows that the passive looks again at each
    // turn and does not remember the earlier match.
    t.a->BeginTurn(TurnKind::Main);
    t.settle();
    EXPECT_EQ(t.stacks_of(t.a, "StrengthUp"), 2) << "nothing left to find";
}

// Two turns on one battle: the first hurts for 3, the second leaves health where it was. Comparing
// both with the health at the start shows that the damage was dealt once.
TEST(StatusTriggers, DamageIfDidntActHurtsAfterATurnWithoutAnAbility) {
    Fight t;
    t.give(t.a, "DamageIfDidntAct 3");
    const int health = t.a->health;
    t.a->BeginTurn(TurnKind::Main);
    // Uses counted under 1 and 2 do not stop this passive, while a use under 3 further down does.
    // StatusIfDidntAct above differs in this: a use under 2 already keeps it quiet.
    t.a->turn_ability_uses[1] = t.a->turn_ability_uses[2] = 1;
    t.a->EndTurn();
    t.settle();
    EXPECT_EQ(t.a->health, health - 3);
    t.a->BeginTurn(TurnKind::Main);
    t.a->turn_ability_uses[3] = 1;
    t.a->EndTurn();
    t.settle();
    EXPECT_EQ(t.a->health, health - 3);
}

// The owner dies first and the battle ends afterwards. The icon status is used because it can land
// on a dead character, so a count of 0 comes from the passive's own rule and not from a refused
// status.
TEST(StatusTriggers, BattleEndSkipsADeadOwnerUnlessToldOtherwise) {
    for (bool even_if_dead : {false, true}) {
        Fight t;
        t.give(t.a, even_if_dead ? "StatusOnBattleEnd { even_if_dead true CapturedFamiliarIcon 1 }"
                                 : "StatusOnBattleEnd { CapturedFamiliarIcon 1 }");
        t.a->Die(true, nullptr, true);
        t.a->OnBattleEnd(true);
        EXPECT_EQ(t.a->status_stacks("CapturedFamiliarIcon"), even_if_dead ? 1 : 0) << even_if_dead;
    }
}

// --- Status application modifiers: what the owner applies or receives, through apply_status.
TEST(StatusApplicationModifiers, AmplifiersRaiseOncePerHitAndTarget) {
    // All Burn here comes from A with the same hit, so the amplifier can tell a repeat from a new
    // case by the hit, the target and the update it happens in.
    Fight t;
    // A second target for the same hit: the amplifier must raise the stacks on both, not just on
    // the first one reached.
    Character* c = t.add_character("C", {3, 1}, 2);
    c->grid_object->character = c;
    t.give(t.a, "AmplifyStatus { status Burn addstacks 2 }");
    DamageInstance hit;
    hit.source = t.a->grid_object;
    // A fresh id sets this hit apart from others; the calls below pass the same object and so
    // share it.
    hit.id = DamageInstance::NextID();
    // One stack applied and two added make 3, on B here and on C in the next call.
    apply_status("Burn", t.b, 1, nullptr, t.a, &hit, false, true);
    apply_status("Burn", c, 1, nullptr, t.a, &hit, false, true);
    EXPECT_EQ(t.b->status_stacks("Burn"), 3);
    EXPECT_EQ(c->status_stacks("Burn"), 3);
    // B stands at 3 and gets the bare single stack, 4 in all. A second raise would have made it 6.
    apply_status("Burn", t.b, 1, nullptr, t.a, &hit, false, true);
    EXPECT_EQ(t.b->status_stacks("Burn"), 4) << "the same hit on the same target is raised once";
    // The step moves the battle on to a later update. After it the same hit raises again: 4 + 1 +
    // 2 = 7.
    FixedStepper(*t.director).step(1);
    apply_status("Burn", t.b, 1, nullptr, t.a, &hit, false, true);
    EXPECT_EQ(t.b->status_stacks("Burn"), 7) << "a later update raises again";
    // Another status stays at its single stack, as the entry names Burn.
    apply_status("Bleed", t.b, 1, nullptr, t.a, nullptr, false, true);
    EXPECT_EQ(t.b->status_stacks("Bleed"), 1);
}

// A hit with a character of its own runs the redirect step a second time with that character as
// the applier, also when it applied the status in the first place: the target's doubler acts on
// both passes.
TEST(StatusApplicationModifiers, AHitsStatusIsDoubledOnEachRedirectPass) {
    // The stacks field is what the hit carries, landed is what B holds after both passes.
    struct Row {
        const char* passive;
        const char* status;
        int stacks;
        int landed;
    };
    // Two stacks of Bleed become 4 and then 8, and one of StrengthUp becomes 2 and then 4. The
    // third row pairs the positive doubler with a negative status, which stays at 3 on both
    // passes.
    for (const Row& row : {Row{"DoubleReceivedNegativeStatus 1", "Bleed", 2, 8},
                           Row{"DoubleReceivedPositiveStatus 1", "StrengthUp", 1, 4},
                           Row{"DoubleReceivedPositiveStatus 1", "Bleed", 3, 3}}) {
        Fight t;
        t.give(t.b, row.passive);
        DamageInstance d;
        d.source = t.a->grid_object;
        d.amount = 1;
        d.type = damage_type::physical;
        // The hit must land for its effects to count, so no accuracy roll may decide the test.
        d.cant_miss = true;
        d.can_backstab = false;
        d.id = DamageInstance::NextID();
        d.AddEffect(row.status, row.stacks, 1.0, false);
        // Runs the full reception, since the effects carried by the hit are applied there and not
        // when they are added.
        t.b->ReceiveDamage(d);
        EXPECT_EQ(t.b->status_stacks(row.status), row.landed) << row.passive << " " << row.status;
    }
}

// Five separate battles, each with its own rule, so that a blocker of one cannot hide what a
// doubler of another does. A refused status shows as a null result of apply_status.
TEST(StatusApplicationModifiers, DoublersCarefulnessBlockAndReplacement) {
    {
        Fight t;
        t.give(t.b, "DoubleReceivedNegativeStatus 1");
        apply_status("Bleed", t.b, 2, nullptr, t.a, nullptr, false, true);
        EXPECT_EQ(t.b->status_stacks("Bleed"), 4);
        // A second copy adds one more share and does not double again: the new stack counts as 3,
        // so 4 + 3 = 7, where doubling twice would give 8.
        t.give(t.b, "DoubleReceivedNegativeStatus 1");
        apply_status("Bleed", t.b, 1, nullptr, t.a, nullptr, false, true);
        EXPECT_EQ(t.b->status_stacks("Bleed"), 7) << "two copies triple";
    }
    {
        Fight t;
        t.give(t.a, "StatusCarefulness 1");
        // The owner is kept from giving a helpful status to an enemy, while a harmful one still
        // lands on that enemy.
        EXPECT_EQ(apply_status("StrengthUp", t.b, 1, nullptr, t.a, nullptr, false, true), nullptr);
        EXPECT_NE(apply_status("Bleed", t.b, 1, nullptr, t.a, nullptr, false, true), nullptr);
        EXPECT_NE(apply_status("Bleed", t.a, 1, nullptr, t.a, nullptr, false, true), nullptr) << "the owner itself";
    }
    {
        Fight t;
        t.give(t.a, "SelfStatusCarefulness 1");
        // The mirror of the block above: here the harmful status is refused on the owner and goes
        // through on the enemy.
        EXPECT_EQ(apply_status("Bleed", t.a, 1, nullptr, t.a, nullptr, false, true), nullptr);
        EXPECT_NE(apply_status("Bleed", t.b, 1, nullptr, t.a, nullptr, false, true), nullptr);
    }
    {
        Fight t;
        t.give(t.b, "BlockNegativeStatus 1");
        EXPECT_EQ(apply_status("Bleed", t.b, 1, nullptr, t.a, nullptr, false, true), nullptr);
        EXPECT_NE(apply_status("StrengthUp", t.b, 1, nullptr, t.a, nullptr, false, true), nullptr);
        // The same status that was refused above lands when it is applied with this data, so the
        // blocker takes account of what the application carries and not just of the status name.
        const RukObject never = RukObject::load_from_text("chance 0");
        EXPECT_NE(apply_status("Bleed", t.b, 1, &never, t.a, nullptr, false, true), nullptr);
    }
    {
        Fight t;
        // The list is a pair: the status to replace, then the one to put in its place.
        t.give(t.a, "StatusReplacement [Bleed Burn]");
        // Attached by class name with empty data, in which case it adds a single stack. Two stacks
        // of Bleed therefore become two of Burn and then three.
        EXPECT_EQ(attach_passive_of_class("AmplifyNegativeStatus", t.a, RukObject::shared_null, false)->priority, 0);
        apply_status("Bleed", t.b, 2, nullptr, t.a, nullptr, false, true);
        // Nothing of the old name may remain, otherwise the replacement would have added a status
        // instead of swapping it.
        EXPECT_EQ(t.b->status_stacks("Bleed"), 0);
        EXPECT_EQ(t.b->status_stacks("Burn"), 3) << "replaced first, then amplified under its new name";
    }
}


// --- Damage modifiers: the passive on the attacker (A) or the target (B), one hit from A on B,
// the amount B's hit ends with (what it takes; heals as negative amounts).
struct DamageRow {
    const char* entry;
    // Chooses who carries the passive. The hit goes from A to B in either case.
    bool on_attacker;
    // The amount before any passive has seen it, negative for a heal.
    int amount;
    int type;
    int expected;
};

// Each block is a battle of its own with one passive: mana from deaths, a group, a pool, replaced
// spawns and a start off the board. None of them relies on what an earlier block left.
TEST(CharacterState, DeathsGroupsPoolsSpawnsAndTheOffBoardStart) {
    {
        Fight t;
        // Leaves room for the gain: 1 + 2 = 3 is well below the maximum, so the limit plays no
        // part in the result.
        t.a->max_mana = 10;
        t.a->mana = 1;
        t.give(t.a, "GainManaWhenAnythingDies 2");
        Character* crate = t.add_character("Crate", {4, 2}, 2);
        // Marked as an object before it dies, because the kind is what separates a broken crate
        // from a death that counts.
        crate->kind = CharacterKind::object;
        crate->Die(true, nullptr, false);
        EXPECT_EQ(t.a->mana, 1) << "an object's end is no death";
        t.b->Die(true, nullptr, false);
        EXPECT_EQ(t.a->mana, 3);
    }
    {
        Fight t;
        const int str = t.a->stats[Character::kStr], lck = t.a->stats[Character::kLck];
        // The group gives all of its members, so both stats move at the next recompute. The pool
        // in the next block takes the same two entries and gives one.
        t.give(t.a, "PassiveGroup { AddStrength 2 AddLuck 1 }");
        t.a->recompute_stats(nullptr, true);
        EXPECT_EQ(t.a->stats[Character::kStr], str + 2);
        EXPECT_EQ(t.a->stats[Character::kLck], lck + 1);
    }
    {
        Fight t;
        const int str = t.a->stats[Character::kStr], lck = t.a->stats[Character::kLck];
        t.give(t.a, "RandomPassivePool { AddStrength 2 AddLuck 1 }");
        t.a->recompute_stats(nullptr, true);
        const bool strength = t.a->stats[Character::kStr] == str + 2, luck = t.a->stats[Character::kLck] == lck + 1;
        // Unequal means that one is true and the other false, so the check fails both when nothing
        // was picked and when both were. It holds for either outcome of the random pick.
        EXPECT_TRUE(strength != luck) << "exactly one of the pool";
    }
    {
        Fight t;
        t.give(t.a, "ReplaceSpawnedObjects [Rat Beetle]");
        std::string rat = "Rat", crow = "Crow";
        // The name is passed by reference and rewritten in place. The crow runs the same way to
        // show that a name outside the pair is left alone.
        t.a->OnPreSpawnCharacter(rat);
        t.a->OnPreSpawnCharacter(crow);
        EXPECT_EQ(rat, "Beetle");
        EXPECT_EQ(crow, "Crow");
    }
    {
        Fight t;
        t.give(t.a, "StartOffMap 1");
        // The move off the board happens as the battle steps, not while the passive is being
        // attached.
        FixedStepper(*t.director).step(1);
        EXPECT_EQ(t.a->grid_object->cell, battlefield::kOffMapCell);
        EXPECT_EQ(t.grid->character_at({1, 1}, TacticsLayer::Any), nullptr) << "its cell is free";
    }
}

// The owner is killed, then round ends are run one at a time and its state is compared after each,
// so a revival that comes a round early or late fails.
TEST(CharacterState, ADelayedReviveBringsTheOwnerBackAfterItsRoundsWithTheHealthItsCopiesSum) {
    struct Row {
        std::vector<std::string> entries;
        std::vector<int> health_after_round_end;  // 0: still dead; -1: 1 and half the maximum
    };
    // The revived owner has 1 health plus what its copies give: 1 + 3 + 4 = 8 for the two copies,
    // and 1 plus half the maximum for "50%". An entry without a health value brings nobody back,
    // even after a second round end.
    const std::vector<Row> rows = {
        {{"DelayedAutoRevive { rounds 2 health \"50%\" }"}, {0, -1}},
        {{"DelayedAutoRevive { rounds 1 health 3 }", "DelayedAutoRevive { rounds 1 health 4 }"}, {8}},
        {{"DelayedAutoRevive { rounds 1 }"}, {0, 0}},
    };
    for (const Row& row : rows) {
        Fight t;
        for (const std::string& e : row.entries) ASSERT_NE(t.give(t.a, e), nullptr) << e;
        t.a->health = 0;
        t.a->Die(true, nullptr, false);
        ASSERT_TRUE(t.a->dead);
        for (size_t i = 0; i < row.health_after_round_end.size(); ++i) {
            // Runs the round-end hooks on the dead owner directly, without the rest of a round
            // around them.
            run_round_end_hooks(t.a);
            // The share of the maximum is worked out at this point and with whole-number division,
            // so an odd maximum loses its half point.
            const int expected =
                row.health_after_round_end[i] == -1 ? 1 + t.a->max_health / 2 : row.health_after_round_end[i];
            EXPECT_EQ(t.a->dead, expected == 0) << row.entries[0] << " round end " << i + 1;
            // Health is compared when a revival is expected; for a row value of 0 the check on the
            // dead mark says it all.
            if (expected) { EXPECT_EQ(t.a->health, expected) << row.entries[0] << " round end " << i + 1; }
        }
    }
}

// Who the owner fights for: the faction it judges others by after a recompute, whom it then
// takes for an enemy, and its own faction back once the passive is gone.
TEST(CharacterState, BrainFactionsDecideWhomTheOwnerFightsAndGoWithThePassive) {
    // The own field is the side C is created on, judges_by is the faction it holds after a
    // recompute.
    struct Row {
        const char* entry;
        int own;
        int judges_by;
    };
    // Inverting swaps 1 and 2, leaves 3 as it is and turns 4 into 1. The named entries lead to 1
    // for allies, 2 for enemies and 6 for third_party. A name that matches no faction changes
    // nothing and leaves a warning, which is checked further down.
    const std::vector<Row> rows = {
        {"InvertBrainFaction 1", 1, 2},
        {"InvertBrainFaction 1", 2, 1},
        {"InvertBrainFaction 1", 3, 3},
        {"InvertBrainFaction 1", 4, 1},
        {"SwitchBrainFaction enemies", 1, 2},
        {"SwitchBrainFaction third_party", 2, 6},
        {"BrainFactionOverride allies", 2, 1},
        {"SwitchBrainFaction nobody", 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.entry) + " on faction " + std::to_string(row.own));
        test::WarningCapture warnings;
        Fight t;
        Character* c = t.add_character("C", {4, 2}, row.own);
        // A second character of the same side without the passive. It shows the view from outside,
        // which must not follow the change in C.
        Character* friend_of_its_side = t.add_character("F", {5, 2}, row.own);
        Passive* p = t.give(c, row.entry);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->priority, -1) << "it sorts before the owner's other passives";
        c->recompute_stats(nullptr, true);
        EXPECT_EQ(c->faction, row.judges_by);
        // Two values are kept apart: faction is what the character judges by and may be replaced
        // at a recompute, while base_faction is what it goes back to.
        EXPECT_EQ(c->base_faction, row.own) << "its own side stays";
        // The expected answer is taken from the faction table itself, with A on 1 and B on 2, so
        // the test follows the table and checks which faction C asks with.
        EXPECT_EQ(c->IsEnemy(t.a), battlefield::Faction::AreEnemies(static_cast<int16_t>(row.judges_by), 1));
        EXPECT_EQ(c->IsEnemy(t.b), battlefield::Faction::AreEnemies(static_cast<int16_t>(row.judges_by), 2));
        EXPECT_EQ(friend_of_its_side->IsAlly(c), battlefield::Faction::AreAllied(static_cast<int16_t>(row.own), static_cast<int16_t>(row.own)))
            << "its side still sees it as its own";
        // A single warning is expected for the unknown name although the entry is attached and
        // recomputed, and none for the names that are known.
        EXPECT_EQ(warnings.count_containing("no faction named"), std::string_view(row.entry).ends_with("nobody") ? 1u : 0u);
        p->Remove();
        c->recompute_stats(nullptr, true);
        EXPECT_EQ(c->faction, row.own) << "gone with the passive";
    }
}

// A spawned character joins the side its spawner judges by: at once when the link is there as
// the passive comes, or when it enters the field after the spawn has linked it.
TEST(CharacterState, ASpawnedCharacterJoinsTheSideItsSpawnerJudgesBy) {
    {
        Fight t;
        // Changes what A judges by and leaves its base faction as it was, so the 6 found on the
        // spawned character must come from the first of the two.
        t.a->faction = 6;
        Character* spawned = t.add_character("S", {4, 2}, 2);
        // The link is set before the passive is given. With it in place, the side changes while
        // attaching, without a step or a recompute.
        spawned->spawner = PooledHandle<Character>(t.a);
        t.give(spawned, "JoinSpawnerFaction 1");
        EXPECT_EQ(spawned->faction, 6);
        spawned->recompute_stats(nullptr, true);
        EXPECT_EQ(spawned->faction, 6) << "for good";
        // The base is changed as well, which is why the recompute before this line does not bring
        // the old side back.
        EXPECT_EQ(spawned->base_faction, 6);
    }
    // The second way in: the passive comes first, the link follows, and the side is settled when
    // the character enters the field. The run without a spawner must keep faction 2 and not fail
    // on a link to a character that is gone.
    for (bool spawner_left : {false, true}) {
        SCOPED_TRACE(spawner_left ? "its spawner gone before it enters" : "its spawner still there");
        Fight t;
        Character* spawner = t.add_character("Summoner", {4, 2}, 6);
        Character* spawned = t.add_character("S", {5, 2}, 2);
        t.give(spawned, "JoinSpawnerFaction 1");
        EXPECT_EQ(spawned->faction, 2) << "no spawner yet";
        spawner->OnSpawnCharacter(spawned, nullptr);
        // Destroyed after the link is made and before the step, so the handle is set but leads to
        // nothing when the passive uses it.
        if (spawner_left) spawner->destroy_entity();
        FixedStepper(*t.director).step(1);
        // Without the start there would be no entry onto the field, and the faction check below
        // would say nothing.
        ASSERT_TRUE(spawned->started);
        EXPECT_EQ(spawned->faction, spawner_left ? 2 : 6);
    }
}

// A life of shields alone: no maximum health, alive at 0 health while a shield is left, dead
// when the last is gone or a piercing hit lands, and back with 0 health from a revival.
TEST(CharacterState, AShieldOnlyLifeLastsAsLongAsItsShields) {
    // The shield the character lives on, the hit it takes, and what is left of both.
    struct Row {
        int shield;
        int hit;
        bool piercing;
        bool dies;
        int shield_left;
    };
    // A hit of 2 on 3 shield leaves 1 and the owner lives. A hit of 3 uses up the shield, and a
    // piercing hit of 1 kills although the shield would have been large enough.
    for (const Row row : {Row{3, 2, false, false, 1}, Row{3, 3, false, true, 0}, Row{3, 1, true, true, 0}}) {
        SCOPED_TRACE("a hit of " + std::to_string(row.hit) + (row.piercing ? " piercing" : "") + " on " + std::to_string(row.shield) + " shield");
        Fight t;
        Passive* p = t.give(t.a, "NoHealthOnlyShield 1");
        ASSERT_NE(p, nullptr);
        // The high priority sorts it late, after passives that add to the maximum, so that its 0
        // is the last word.
        EXPECT_EQ(p->priority, 999);
        // Marks the owner as started by hand, because the test drives recompute_stats and
        // late_update itself and does not step the battle.
        t.a->started = true;
        t.a->shield = row.shield;
        t.a->recompute_stats(nullptr, true);
        EXPECT_EQ(t.a->max_health, 0);
        EXPECT_EQ(t.a->health, 0);
        EXPECT_EQ(t.a->weak_threshold, 0);
        // Deaths from 0 health are found in the late update, so it runs once before the hit to
        // show that the shield holds, and once after it to let the hit decide.
        t.a->late_update();
        ASSERT_FALSE(t.a->dead) << "0 health, held up by its shield";
        DamageInstance d;
        d.source = t.b->grid_object;
        d.amount = row.hit;
        d.type = damage_type::physical;
        // With no roll to miss and no backstab bonus, the amount in the row is exactly what
        // reaches the shield.
        d.cant_miss = true;
        d.can_backstab = false;
        d.piercing = row.piercing;
        d.id = DamageInstance::NextID();
        t.a->ReceiveDamage(d);
        t.a->late_update();
        EXPECT_EQ(t.a->dead, row.dies);
        // Compared for survivors alone; the value in the rows that die is not looked at.
        if (!row.dies) { EXPECT_EQ(t.a->shield, row.shield_left); }
        // What follows is about revival, so a survivor has nothing more to show.
        if (!t.a->dead) continue;
        t.a->recompute_stats(nullptr, true);
        EXPECT_EQ(t.a->max_health, 0) << "it holds on the dead";
        // Even where a passive lets health pass its maximum.
        t.a->overheal_allowed = true;
        t.a->Revive(5);
        EXPECT_FALSE(t.a->dead);
        EXPECT_EQ(t.a->health, 0) << "revived with none of the health it never had";
    }
    // The same revival on a plain character. Without it, the 0 above could also come from Revive
    // giving no health to anyone.
    Fight t;
    t.a->Die(true, nullptr, false);
    t.a->Revive(5);
    EXPECT_EQ(t.a->health, 5) << "without the passive a revival gives what it says";
}

// The injuries a death picks look at these passives, which stay on the dead owner.
TEST(CharacterState, InjuryPassivesNameTheirInjuryAndStayOnTheDead) {
    // The bare word after the class name becomes the injury the passive holds.
    for (const char* entry : {"ForceSpecificInjury torn_ear", "PreventSpecificInjury torn_ear"}) {
        SCOPED_TRACE(entry);
        Fight t;
        Passive* p = t.give(t.a, entry);
        ASSERT_NE(p, nullptr);
        t.a->Die(true, nullptr, false);
        // Walks the owner's active passives after its death and looks for this very object, so
        // another passive of the same class would not satisfy the check.
        bool heard = false;
        t.a->for_each_passive([&](Passive* q) { heard = heard || q == p; });
        EXPECT_TRUE(heard) << "active while its owner is dead";
        // The class is chosen by the start of the entry, and the cast is unchecked. A new entry in
        // the loop has to begin with one of these two names or the wrong class would be read.
        const std::string injury = std::string_view(entry).starts_with("Force") ? static_cast<ForceSpecificInjury*>(p)->injury
                                                                               : static_cast<PreventSpecificInjury*>(p)->injury;
        EXPECT_EQ(injury, "torn_ear");
    }
}

// One hit from A to B passes through the builder's passives and then through the reception's. The
// amount on the hit itself is compared, so neither health nor shields of B come into it.
TEST(DamageModifiers, EachChangesTheHitsItsOwnerBuildsSendsOrTakes) {
    // A percentage in TakeExtraDamage gives that share of the hit, with fractions rounded up: half
    // of 5 is 2.5 and ends as 3. A plain number is added, 5 + 2 = 7. Flat additions skip hits of
    // 0, heals, spell costs and regeneration. A heal multiplied by 0 still heals for 1.
    const std::vector<DamageRow> rows = {
        {"AddDamageToAllDamage 2", true, 4, damage_type::spell, 6},
        {"AddDamageToAllDamage 2", true, 0, damage_type::spell, 0},
        {"AddDamageToAllDamage 2", true, -3, damage_type::heal, -3},
        {"AddDamageToAllDamage 2", true, 4, damage_type::spell_cost, 4},
        {"AddDamageToAllDamage 2", true, 4, damage_type::regeneration, 4},
        {"BoostHeals 3", true, -2, damage_type::heal, -5},
        {"BoostHeals 3", true, 2, damage_type::physical, 2},
        {"ZeroKnockbackDamage 1", true, 3, damage_type::knockblock, 0},
        {"ZeroKnockbackDamage 1", false, 3, damage_type::knockblock, 0},
        {"ZeroKnockbackDamage 1", false, 3, damage_type::physical, 3},
        {"CapReceivedDamage 3", false, 10, damage_type::physical, 3},
        {"CapReceivedDamage 3", false, -10, damage_type::heal, -10},
        {"TakeExtraDamage \"50%\"", false, 5, damage_type::physical, 3},
        // 7% of 100 is a hair above 7 in binary decimals: the hair is no point of damage.
        {"TakeExtraDamage \"7%\"", false, 100, damage_type::physical, 7},
        {"TakeExtraDamage 2", false, 5, damage_type::physical, 7},
        {"TakeExtraDamage 2", false, -4, damage_type::heal, -4},
        {"BoostReceivedHealing 2", false, -1, damage_type::heal, -3},
        {"MultiplyReceivedHealing 0", false, -6, damage_type::heal, -1},
        {"MultiplyReceivedHealing 3", false, -2, damage_type::heal, -6},
    };
    for (const DamageRow& row : rows) {
        Fight t;
        t.give(row.on_attacker ? t.a : t.b, row.entry);
        DamageInstance d;
        d.source = t.a->grid_object;
        d.amount = row.amount;
        d.type = row.type;
        d.cant_miss = true;
        d.can_backstab = false;
        // The builder's own passives adjust what it builds, as every hit of the owner does.
        t.a->OnConstructDamage(d);
        KillerList killers;
        // The last argument says that this is a real hit and not a preview. The call works on the
        // hit record and fills the list of killers beside it.
        t.b->receive_damage_passives(d, &killers, false);
        EXPECT_EQ(d.amount, row.expected) << row.entry << " on " << (row.on_attacker ? "attacker" : "target") << ", "
                                          << row.amount << " of kind " << row.type;
    }
}

// The hits the owner builds: melee blows, and hits of an element, through its own construction.
TEST(DamageModifiers, MeleeAndElementBuildersEditOnlyTheHitsTheyName) {
    // The fields up to amount describe the hit as it is built, the last two what it must look like
    // afterwards.
    struct Row {
        const char* entry;
        int32_t type;
        bool ranged;
        bool fire;
        int amount;
        int bleed;  // stacks of Bleed the built hit carries
        int expected;
    };
    // A blow counts as melee when it is physical or physical_spell and not ranged. For the element
    // entries the hit must hold the named element, and added damage leaves a heal at -3 even when
    // the element fits.
    const std::vector<Row> rows = {
        {"AddStatusToMeleeDamage { Bleed 2 }", damage_type::physical, false, false, 3, 2, 3},
        {"AddStatusToMeleeDamage { Bleed 2 }", damage_type::physical_spell, false, false, 3, 2, 3},
        {"AddStatusToMeleeDamage { Bleed 2 }", damage_type::physical, true, false, 3, 0, 3},
        {"AddStatusToMeleeDamage { Bleed 2 }", damage_type::spell, false, false, 3, 0, 3},
        {"AddStatusToElementDamage { element fire Bleed 1 }", damage_type::spell, false, true, 3, 1, 3},
        {"AddStatusToElementDamage { element fire Bleed 1 }", damage_type::spell, false, false, 3, 0, 3},
        {"AddDamageToElementDamage { element fire damage 2 }", damage_type::spell, false, true, 3, 0, 5},
        {"AddDamageToElementDamage { element fire damage 2 }", damage_type::heal, false, true, -3, 0, -3},
        {"AddDamageToElementDamage { element fire damage 2 }", damage_type::spell, false, false, 3, 0, 3},
    };
    for (const Row& row : rows) {
        Fight t;
        t.give(t.a, row.entry);
        DamageInstance d;
        d.source = t.a->grid_object;
        d.amount = row.amount;
        d.type = row.type;
        d.ranged = row.ranged;
        if (row.fire) d.elements.add(Element::fire);
        // Construction is the sole step run here. No target exists for the hit, so whatever
        // changed was changed by its builder.
        t.a->OnConstructDamage(d);
        EXPECT_EQ(d.EffectStacks("Bleed"), row.bleed) << row.entry << ", kind " << row.type << (row.ranged ? ", ranged" : "");
        // The key "element" stands in the same braces as the status names. It selects the hits and
        // must not end up on them as a status.
        EXPECT_FALSE(d.HasEffect("element")) << row.entry;
        EXPECT_EQ(d.amount, row.expected) << row.entry << ", kind " << row.type;
    }
}

// The accuracy on the hit is compared and nothing is rolled, so a chance of one half can be
// checked exactly.
TEST(DamageModifiers, DodgesShrinkAccuracyButNeverOfBackstabsOrUnmissableHits) {
    struct Row {
        const char* entry;
        bool cant_miss;
        bool from_behind;
        double accuracy;
    };
    // An accuracy of 1 is lowered by the chance: 1 leaves 0 and 0.5 leaves 0.5. A hit that cannot
    // miss, or one from behind, keeps its full 1 even against a certain dodge.
    for (const Row& row : {Row{"DodgeChanceWithBlindSpot { chance 1 }", false, false, 0.0},
                           Row{"DodgeChanceWithBlindSpot { chance 0.5 }", false, false, 0.5},
                           Row{"DodgeChanceWithBlindSpot { chance 1 }", true, false, 1.0},
                           Row{"DodgeChanceWithBlindSpot { chance 1 }", false, true, 1.0}}) {
        Fight t;
        t.give(t.b, row.entry);
        t.b->facing = {-1, 0};  // B looks at A, who stands to its left
        DamageInstance d;
        d.source = t.a->grid_object;
        d.amount = 3;
        d.type = damage_type::physical;
        d.cant_miss = row.cant_miss;
        d.target_cell = t.b->grid_object->cell;
        // The direction is the way the hit travels. Going left, the way B looks, it arrives at B's
        // back; going right, it meets B's face.
        d.direction = row.from_behind ? iVec2D{-1, 0} : iVec2D{1, 0};
        KillerList killers;
        t.b->receive_damage_passives(d, &killers, false);
        EXPECT_DOUBLE_EQ(d.accuracy, row.accuracy) << row.entry << (row.from_behind ? " from behind" : " from the front");
    }
}

// What A's hits on B carry from A's passives, built and sent through the hit's own passes.
TEST(DamageModifiers, SentTramplesAndCollisionsAndBasicAttacksCarryTheDataStatuses) {
    // The first five fields set up the hit, the last two say what it carries after both passes.
    struct Row {
        const char* entry;
        int32_t type;
        bool basic_attack;
        bool already_bleeding;  // the hit carries Bleed 5 before A's passives see it
        bool speculative;
        int bleed;
        bool fire;
    };
    // A previewed trample gets no Bleed. For a basic attack that already carries 5 stacks the
    // result is 5 and not 8, so the effect is not added on top of one that is there, yet the fire
    // element still comes. With chance 0 neither of them is added.
    const std::vector<Row> rows = {
        {"AddStatusToTrampleDamage { Bleed 2 }", damage_type::trample, false, false, false, 2, false},
        {"AddStatusToTrampleDamage { Bleed 2 }", damage_type::trample, false, false, true, 0, false},
        {"AddStatusToTrampleDamage { Bleed 2 }", damage_type::physical, false, false, false, 0, false},
        {"AddStatusToKnockbackDamage { Bleed 1 }", damage_type::knockblock, false, false, false, 1, false},
        {"AddStatusToKnockbackDamage { Bleed 1 }", damage_type::trample, false, false, false, 0, false},
        {"BasicAttackChanceForMultiEffect { effects { Bleed 3 } elements [fire] }", damage_type::physical, true, false, false, 3, true},
        {"BasicAttackChanceForMultiEffect { effects { Bleed 3 } elements [fire] }", damage_type::physical, true, true, false, 5, true},
        {"BasicAttackChanceForMultiEffect { effects { Bleed 3 } elements [fire] }", damage_type::physical, false, false, false, 0, false},
        {"BasicAttackChanceForMultiEffect { chance 0 effects { Bleed 3 } elements [fire] }", damage_type::physical, true, false, false, 0, false},
    };
    for (const Row& row : rows) {
        Fight t;
        t.give(t.a, row.entry);
        Ability ability(t.a, "Slap");
        // The slot code is what makes the ability a basic attack: -1 for that, 0 here for any
        // other.
        ability.slot_code = row.basic_attack ? -1 : 0;
        DamageInstance d;
        d.source = t.a->grid_object;
        d.amount = 2;
        d.type = row.type;
        d.cant_miss = true;
        d.can_backstab = false;
        d.ability = &ability;
        // Added before the construction pass, since the point is what A's passives do with a hit
        // that already has the status.
        if (row.already_bleeding) d.AddEffect("Bleed", 5, 1.0, false);
        t.a->OnConstructDamage(d);
        KillerList killers;
        // Trample and knockback entries act as the hit is sent, so construction alone would not
        // show them. The preview flag goes in here.
        t.b->receive_damage_passives(d, &killers, row.speculative);
        const std::string what = std::string(row.entry) + ", kind " + std::to_string(row.type) +
                                 (row.basic_attack ? ", basic attack" : "") + (row.speculative ? ", previewed" : "");
        EXPECT_EQ(d.EffectStacks("Bleed"), row.bleed) << what;
        EXPECT_EQ(d.elements.has(Element::fire), row.fire) << what;
    }
}

// Hits about to land on B, from A on its left, through the reception's own passes.
TEST(DamageModifiers, ReceivedHitsGainStatusesLoseTheirDodgeFromBehindAndLandOnlyWhereTheOwnerAllows) {
    // The fields up to conducted describe the hit, the rest its state after B's passives have seen
    // it.
    struct Row {
        const char* entry;
        int32_t type;
        bool with_ability;
        bool from_behind;
        bool conducted;
        int expected_amount;
        int bleed;
        bool blocked;
        bool cant_miss;
    };
    // A hit of the from_passive kind gets no status from the ability entry, even with an ability
    // attached, nor from the one that excludes statuses. DamageFromBehindOnly sets a frontal
    // physical hit to 0 and lets a spell through unless it is conducted. ChanceToBlock marks the
    // hit as blocked but leaves its amount at 3.
    const std::vector<Row> rows = {
        {"AddStatusToReceivedDamage { Bleed 2 }", damage_type::from_passive, false, false, false, 3, 2, false, false},
        {"AddStatusToReceivedAbilityDamage { Bleed 2 }", damage_type::physical, true, false, false, 3, 2, false, false},
        {"AddStatusToReceivedAbilityDamage { Bleed 2 }", damage_type::physical, false, false, false, 3, 0, false, false},
        {"AddStatusToReceivedAbilityDamage { Bleed 2 }", damage_type::from_passive, true, false, false, 3, 0, false, false},
        {"AddStatusToReceivedDamage_ExcludeStatuses { Bleed 1 }", damage_type::spell, false, false, false, 3, 1, false, false},
        {"AddStatusToReceivedDamage_ExcludeStatuses { Bleed 1 }", damage_type::from_passive, false, false, false, 3, 0, false, false},
        {"CantDodgeBackstabs 1", damage_type::physical, false, true, false, 3, 0, false, true},
        {"CantDodgeBackstabs 1", damage_type::physical, false, false, false, 3, 0, false, false},
        {"DamageFromBehindOnly 1", damage_type::physical, false, false, false, 0, 0, true, false},
        {"DamageFromBehindOnly 1", damage_type::physical, false, true, false, 3, 0, false, false},
        {"DamageFromBehindOnly 1", damage_type::spell, false, false, false, 3, 0, false, false},
        {"DamageFromBehindOnly 1", damage_type::spell, false, false, true, 0, 0, true, false},
        {"ChanceToBlock { chance 1 }", damage_type::physical, false, false, false, 3, 0, true, false},
        {"ChanceToBlock { chance 0 }", damage_type::physical, false, false, false, 3, 0, false, false},
        {"ChanceToBlock { chance 1 }", damage_type::from_passive, false, false, false, 3, 0, false, false},
    };
    for (const Row& row : rows) {
        Fight t;
        t.give(t.b, row.entry);
        t.b->facing = {-1, 0};  // B looks at A
        Ability ability(t.a, "Slap");
        DamageInstance d;
        d.source = t.a->grid_object;
        d.amount = 3;
        d.type = row.type;
        // Gives the hit some knockback so that a block has something to clear; the last check of
        // the loop looks for 0.
        d.knockback = 2;
        d.target_cell = t.b->grid_object->cell;
        d.direction = row.from_behind ? iVec2D{-1, 0} : iVec2D{1, 0};
        d.can_backstab = false;  // the bonus of a backstab is not what is tested here
        if (row.with_ability) d.ability = &ability;
        if (row.conducted) d.elements.add(Element::conducted);
        KillerList killers;
        t.b->receive_damage_passives(d, &killers, false);
        const std::string what = std::string(row.entry) + ", kind " + std::to_string(row.type) +
                                 (row.from_behind ? " from behind" : " from the front");
        EXPECT_EQ(d.amount, row.expected_amount) << what;
        EXPECT_EQ(d.EffectStacks("Bleed"), row.bleed) << what;
        EXPECT_EQ(d.blocked, row.blocked) << what;
        // The hit starts out as one that can miss, so a true value here was set by the passive on
        // a hit from behind.
        EXPECT_EQ(d.cant_miss, row.cant_miss) << what;
        if (row.blocked && std::string_view(row.entry).starts_with("ChanceToBlock")) { EXPECT_EQ(d.knockback, 0) << what; }
    }
}

// The block chance is 1, so neither result can be put down to a failed roll: the hit passes
// because it is a preview, or because B is its own attacker.
TEST(DamageModifiers, ABlockNeitherPreviewsNorTakesTheOwnersOwnHits) {
    Fight t;
    t.give(t.b, "ChanceToBlock { chance 1 }");
    DamageInstance preview;
    preview.source = t.a->grid_object;
    preview.amount = 3;
    preview.type = damage_type::physical;
    KillerList killers;
    t.b->receive_damage_passives(preview, &killers, true);
    EXPECT_FALSE(preview.blocked) << "a preview must not count on a roll";
    // Copied after the preview, which left the mark unset. The copy then runs as a real hit, so
    // its source is what keeps it from being blocked.
    DamageInstance own = preview;
    own.source = t.b->grid_object;
    t.b->receive_damage_passives(own, &killers, false);
    EXPECT_FALSE(own.blocked);
}

// What B does once a hit has landed on it: sends it back, or dies of it.
TEST(DamageModifiers, LandedHitsAreSentBackOrKillTheOwnerAsItsDataSays) {
    // The fields from type to fire shape the hit on B; a_loses and b_dies are read once it has
    // landed.
    struct Row {
        const char* entry;
        int32_t type;
        bool ranged;
        bool piercing;
        bool dodged;
        bool spikes;
        bool fire;
        int a_loses;
        bool b_dies;
    };
    // Half of 5 is 2.5 and goes back as 3, and "100%" of a trample returns all 5. Ranged hits and
    // spells return nothing. Piercing kills when it lands and not when it is dodged, and the
    // element entry kills only for the element it names.
    const std::vector<Row> rows = {
        {"DamageReflection 0.5", damage_type::physical, false, false, false, false, false, 3, false},
        {"DamageReflection \"100%\"", damage_type::trample, false, false, false, false, false, 5, false},
        {"DamageReflection 0.5", damage_type::physical, true, false, false, false, false, 0, false},
        {"DamageReflection 0.5", damage_type::spell, false, false, false, false, false, 0, false},
        {"DiesToPiercingAndSpikes 1", damage_type::physical, false, true, false, false, false, 0, true},
        {"DiesToPiercingAndSpikes 1", damage_type::physical, false, true, true, false, false, 0, false},
        {"DiesToPiercingAndSpikes 1", damage_type::physical, false, false, false, true, false, 0, true},
        {"DiesToPiercingAndSpikes 1", damage_type::physical, false, false, false, false, false, 0, false},
        {"DiesToElement { element fire }", damage_type::spell, false, false, false, false, true, 0, true},
        {"DiesToElement { element water }", damage_type::spell, false, false, false, false, true, 0, false},
    };
    for (const Row& row : rows) {
        Fight t;
        t.give(t.b, row.entry);
        DamageInstance d;
        d.source = t.a->grid_object;
        d.amount = 5;
        d.type = row.type;
        d.ranged = row.ranged;
        d.piercing = row.piercing;
        // A dodge needs both settings: the hit has to be allowed to miss, and its accuracy must be
        // 0 so that the miss is certain.
        d.cant_miss = !row.dodged;
        d.accuracy = row.dodged ? 0.0 : 1.0;
        d.can_backstab = false;
        d.id = DamageInstance::NextID();
        if (row.spikes) d.elements.add(Element::spikes);
        if (row.fire) d.elements.add(Element::fire);
        const int a_before = t.a->health;
        // The whole reception is run and not just the passes over the hit, because sending back
        // and dying happen after it has landed.
        t.b->ReceiveDamage(d);
        EXPECT_EQ(a_before - t.a->health, row.a_loses) << row.entry << ", kind " << row.type;
        EXPECT_EQ(t.b->dead, row.b_dies) << row.entry << ", kind " << row.type;
    }
}

// The same death as above, put off by the data. The owner outlives the call that delivers the hit
// and is dead after the battle has moved on, so code still working through the hit meets a living
// character.
TEST(DamageModifiers, ADeferredDeathByPiercingWaitsForTheNextUpdate) {
    Fight t;
    t.give(t.b, "DiesToPiercingAndSpikes { deferred true }");
    DamageInstance d;
    d.source = t.a->grid_object;
    // A single point does not kill B by itself, as the check right after the hit shows, so the
    // later death belongs to the passive.
    d.amount = 1;
    d.type = damage_type::physical;
    d.piercing = true;
    d.cant_miss = true;
    d.can_backstab = false;
    d.id = DamageInstance::NextID();
    t.b->ReceiveDamage(d);
    EXPECT_FALSE(t.b->dead) << "not inside the hit";
    FixedStepper(*t.director).step(2);
    EXPECT_TRUE(t.b->dead);
}

// A's orb flies at B, whose passive meets it on its cell.
TEST(DamageModifiers, AProjectileReachingTheOwnerTurnsBackOrStopsShort) {
    // The landed and built_back counts come from the two callbacks handed to the projectile, the
    // others from B and the sounds.
    struct Row {
        const char* entry;
        int landed;      // the orb's own hit on B's cell
        int built_back;  // hits built for a way back
        int b_loses;
        bool blocked_sound;
    };
    // Reflecting builds one hit for the way back and keeps the orb from landing; with self_damage
    // 2 the owner pays 2 health for it. Blocking stops the orb with no way back, but with a sound
    // and a popup. At chance 0 both let it land.
    const std::vector<Row> rows = {
        {"ReflectProjectiles 1", 0, 1, 0, false},
        {"ReflectProjectiles { self_damage 2 }", 0, 1, 2, false},
        {"ReflectProjectiles { chance 0 }", 1, 0, 0, false},
        {"ChanceToBlockProjectiles { chance 1 }", 0, 0, 0, true},
        {"ChanceToBlockProjectiles { chance 0 }", 1, 0, 0, false},
    };
    for (const Row& row : rows) {
        Fight t;
        // On the board's cells, where a flight looks for whom it reaches.
        t.grid->resize(6, 4);
        for (Character* c : {t.a, t.b}) {
            const iVec2D at = c->grid_object->cell;
            // Taken off the board first, so that the Move back to the same cell is a real change
            // and enters the character on the resized grid.
            c->grid_object->cell = battlefield::kOffMapCell;
            c->grid_object->Move(at, true, false);
        }
        t.give(t.b, row.entry);
        int landed = 0, built_back = 0;
        // Called when a hit for the return flight is needed. It counts the call and hands back a
        // callback that does nothing, so A is not hurt by its own orb and the count is the whole
        // result.
        battlefield::HitFactory back = [&](iVec2D, iVec2D, iVec2D) -> battlefield::HitCallback {
            ++built_back;
            return [](int64_t) {};
        };
        battlefield::SpawnProjectile(t.scene, t.a->grid_object, "Orb", t.b->grid_object->cell, {1.5, 0.0, 1.5},
                                     [&](int64_t) { ++landed; }, back, RukObject::shared_null);
        const int b_before = t.b->health;
        // Where the "blocked" popup was made: the cell its start point lies in, at half cells.
        iVec2D popup_cell = battlefield::kNoCell;
        Vec3D b_at{};
        // Steps until no detached effect holds the turn any more. The limit of 2000 keeps a flight
        // that never ends from hanging the test; the counts below would then fail.
        for (int i = 0; i < 2000 && battlefield::detached_effects_hold_turn(*t.scene); ++i) {
            FixedStepper(*t.director).step(1);
            // Looked up during the flight after every step, since a popup need not last until the
            // end. The first match is kept, together with where B is drawn at that moment.
            ComponentListRef<DamageNumber> numbers = t.b->GetSceneComponents<DamageNumber>();
            for (uint32_t n = 0; n < numbers.size(); ++n)
                if (numbers[n] && popup_cell == battlefield::kNoCell &&
                    numbers[n]->text.find(u"COMBAT_POPUP_BLOCKED") != std::u16string::npos) {
                    popup_cell = numbers[n]->cell;
                    b_at = t.b->display_position;
                }
        }
        if (row.blocked_sound) {
            // Half a cell off B's picture on both ground axes.
            const iVec2D expected{static_cast<int32_t>(std::floor(2.0 * (b_at.x + 0.5))),
                                  static_cast<int32_t>(std::floor(2.0 * (b_at.z + 0.5)))};
            EXPECT_TRUE(popup_cell == expected) << row.entry << ": " << popup_cell.x << "," << popup_cell.y;
        } else {
            EXPECT_TRUE(popup_cell == battlefield::kNoCell) << row.entry;
        }
        EXPECT_EQ(landed, row.landed) << row.entry;
        EXPECT_EQ(built_back, row.built_back) << row.entry;
        EXPECT_EQ(b_before - t.b->health, row.b_loses) << row.entry;
        // The sound is searched among all events of the flight, so its place among them does not
        // matter.
        const bool blocked_sound =
            std::find(t.sounds.events.begin(), t.sounds.events.end(), "DamageBlocked") != t.sounds.events.end();
        EXPECT_EQ(blocked_sound, row.blocked_sound) << row.entry;
    }
}

// Three hits on one battle, so each number builds on the last: 10 + 2 = 12 after hitting B, 12 - 1
// = 11 after hitting itself, and still 11 after a hit of 0, which is no damage dealt.
TEST(DamageModifiers, FlatHealWhenDealDamageHealsForHitsOnOthersOnly) {
    Fight t;
    t.give(t.a, "FlatHealWhenDealDamage 2");
    // Lowered so that the healing is not swallowed by a full health bar.
    t.a->health = 10;
    t.hit(t.a, t.b, 3);
    EXPECT_EQ(t.a->health, 12);
    t.hit(t.a, t.a, 1);
    EXPECT_EQ(t.a->health, 11) << "a hit on itself heals nothing";
    t.hit(t.a, t.b, 0);
    EXPECT_EQ(t.a->health, 11);
}

// --- Character state: rules that hold while the passive is there, and the bits its elements give.
TEST(CharacterState, RulesHoldWhileThePassiveIsThereAndBehaviourBitsComeFromPassivesToo) {
    // The entry to attach and a question about the character that must be false without it and
    // true with it.
    struct Row {
        const char* entry;
        std::function<bool(const Character&)> holds;
    };
    // Most rows read one mark. A hidden tag must answer has_tag like an open one and also stand
    // alone in the hidden list. ExtraDispersedTurns has to read exactly 2 after two recomputes, so
    // adding up to 4 would fail.
    const std::vector<Row> rows = {
        {"BackstabImmunity 1", [](const Character& c) { return !c.can_be_backstabbed; }},
        {"BackstabAllDirections 1", [](const Character& c) { return c.backstab_all_sides; }},
        {"BackstabFront 1", [](const Character& c) { return c.backstab_front_too; }},
        {"BackstabSide 1", [](const Character& c) { return c.backstab_side; }},
        {"WideBackstab 1", [](const Character& c) { return c.backstab_diagonal; }},
        {"KnockbackImmunity 1", [](const Character& c) { return c.knockback_immune; }},
        {"BackstabWeakness 0.5", [](const Character& c) { return c.backstab_vulnerability == 0.5; }},
        {"Flying 1", [](const Character& c) { return c.grid_object->flying; }},
        {"Tall 1", [](const Character& c) { return c.grid_object->tall; }},
        {"AddTag shiny", [](const Character& c) { return c.has_tag("shiny"); }},
        {"AddHiddenTag secret",
         [](const Character& c) { return c.has_tag("secret") && c.hidden_tags == std::vector<std::string>{"secret"}; }},
        {"ImmobilePassive 1", [](const Character& c) { return c.has_flag(20) && !c.has_flag(21); }},
        {"InfiniteSliding 1", [](const Character& c) { return c.has_flag(static_cast<int>(Element::slide_forever)); }},
        {"CountAsCorpse 1", [](const Character& c) { return abilities::owner_counts_as_corpse(&c); }},
        {"ExtraDispersedTurns 2", [](const Character& c) { return c.extra_dispersed_turns == 2; }},
        {"InnateElement fire", [](const Character& c) { return c.has_flag(static_cast<int>(Element::fire)); }},
        {"Metal 1", [](const Character& c) { return c.has_flag(static_cast<int>(Element::metal)); }},
    };
    for (const Row& row : rows) {
        Fight t;
        t.a->recompute_stats(nullptr, true);
        // Asked before the passive comes, so a rule that holds for every character cannot pass as
        // the work of the passive.
        EXPECT_FALSE(row.holds(*t.a)) << row.entry << " before";
        Passive* p = t.give(t.a, row.entry);
        t.a->recompute_stats(nullptr, true);
        t.a->recompute_stats(nullptr, true);
        EXPECT_TRUE(row.holds(*t.a)) << row.entry;
        p->Remove();
        t.a->recompute_stats(nullptr, true);
        // The marks are worked out anew at each recompute, so the one after Remove must leave none
        // of them standing.
        EXPECT_FALSE(row.holds(*t.a)) << row.entry << " after it went";
    }
}

// A character moved off its board's cells is off the grid for every rule that asks, and its round
// upkeep runs none of its passives' round ends there.
TEST(CharacterState, ACharacterOnTheOffMapCellIsOffTheGridAndSkipsItsRoundUpkeep) {
    // A passive that would revive its owner at the first round end serves as the probe: if any
    // round end ran during the upkeep, A would be alive again.
    Fight t;
    Passive* p = t.give(t.a, "DelayedAutoRevive { rounds 1 health 3 }");
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(t.a->off_grid());
    // Moved before it dies, so that A is already off the grid when the upkeep asks.
    t.a->grid_object->Move(kOffMapCell, true, true);
    EXPECT_TRUE(t.a->off_grid());
    t.a->Die(true, nullptr, false);
    t.a->RoundUpkeep();
    EXPECT_TRUE(t.a->dead) << "no round end runs off the board";
    EXPECT_FALSE(t.b->off_grid());
}

// The threshold belongs to the range: at 5 health the bonus is there, at 6 it is not. The last
// step goes back to 6 after 1 to show that the bonus leaves again once health is regained.
TEST(CharacterState, StatsAtLowHealthComeAndGoWithTheThreshold) {
    Fight t;
    t.give(t.a, "StatsAtLowHealth { threshold 5 strength 3 movement 1 }");
    // The base value is the yardstick, as the passive works on the current stats. It can therefore
    // be read after attaching.
    const int strength = t.a->base_stats[Character::kStr];
    struct Step {
        int health;
        int strength_bonus;
    };
    for (const Step& s : {Step{6, 0}, Step{5, 3}, Step{1, 3}, Step{6, 0}}) {
        // Health is written directly, so the recompute in the next line is what makes the passive
        // look at it.
        t.a->health = s.health;
        t.a->recompute_stats(nullptr, true);
        EXPECT_EQ(t.a->stats[Character::kStr], strength + s.strength_bonus) << "at " << s.health << " health";
    }
}

// The tile can be given as a bare word or under the key "tile". Data without a tile leaves the
// grass in place.
TEST(StartOfBattleStatuses, TheGroundUnderTheOwnerChangesAtTheBattlesStart) {
    struct Row {
        const char* entry;
        const char* tile_after;
    };
    for (const Row& row : {Row{"ChangeTileUnderCharacterAtStart IceTile", "IceTile"},
                           Row{"ChangeTileUnderCharacterAtStart { tile FireTile }", "FireTile"},
                           Row{"ChangeTileUnderCharacterAtStart { stacks 1 }", "GrassTile"}}) {
        Fight t;
        ASSERT_NE(SpawnTile("GrassTile", t.scene, t.a->position()), nullptr);
        // The same ground under B, who has no such passive, shows that the change stays on the
        // owner's cell.
        ASSERT_NE(SpawnTile("GrassTile", t.scene, t.b->position()), nullptr);
        t.give(t.a, row.entry);
        // Raises the battle-start moment on A alone, without stepping the battle, so no other
        // start-up work can change the tiles.
        battle_services(*t.director).passive_hook(*t.a, PassiveHook::BattleStart);
        // Looked up again after the hook, because a change of ground may put a new tile object on
        // the cell.
        TacticsTile* under_a = t.grid->tile_at(t.a->position(), TacticsLayer::Tiles);
        ASSERT_NE(under_a, nullptr);
        EXPECT_EQ(under_a->type_name(), row.tile_after) << row.entry;
        EXPECT_EQ(t.grid->tile_at(t.b->position(), TacticsLayer::Tiles)->type_name(), "GrassTile") << row.entry;
    }
}

}  // namespace core_families_test
