// Statuses that make their owner cast again right after a cast, driven by real casts on the small
// ability board: how many repeats the stacks and the repeat number allow, the chance that falls
// with each repeat, the quick-throw animations of a thrown object, the dash that turns where its
// brain likes best while it hits something living, the extra cast that carries statuses, the
// repeat a status hands back to its caster, and the points or double casts given every turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ComponentSystem/FixedStepper.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/rules/passives/reactions/RepeatCastStatuses.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace brennic {
namespace {

using bound_test::BoundBattle;

// Plays every cast out, the repeats they queue included.
void play_out(BoundBattle& b) {
    for (int frame = 0; frame < 4000; ++frame) FixedStepper(*b.director).step(1);
}

namespace notes {
// Hears every cast of its owner after the repeat-cast statuses have (they hear casts first), and
// notes what each cast is: its repeat number, its animation and its facing. It borrows the class
// id of a passive these battles never make.
class AddStrength : public DeriveComponentWithBoilerplate<AddStrength, Passive, class_id::AddStrength> {
public:
    void OnCastAbility(Ability* ability) override {
        repeat_numbers.push_back(ability->current_action.plain.retrigger_count);
        animations.push_back(ability->animation_override);
        facings.push_back(ability->current_action.plain.facing);
    }
    std::vector<int> repeat_numbers;
    std::vector<std::string> animations;
    std::vector<iVec2D> facings;
};
}  // namespace notes
using CastNotes = notes::AddStrength;

CastNotes* notes_on(BoundBattle& b, Character* c) {
    auto* notes = b.scene->AddComponent<CastNotes>(c->entity);
    notes->init(1, nullptr, true);
    return notes;
}

// The casts the owner makes of one ability, each by its repeat number.
std::vector<int> casts_of(BoundBattle& b, Character* caster, Ability* a, iVec2D target, iVec2D facing) {
    CastNotes* notes = notes_on(b, caster);
    caster->DoAction(TurnAction::use_ability(a, target, facing, caster));
    play_out(b);
    return notes->repeat_numbers;
}

struct RepeatRow {
    const char* status;
    int stacks;
    // Stacks of luck on the caster: far above zero makes every roll succeed that can, far below
    // makes every roll fail that can.
    int luck;
    bool stunned;
    std::vector<int> repeat_numbers;
    int stacks_after;
};

TEST(RepeatCasts, EachRepeatsTheCastAsOftenAsItsStacksAndTheRepeatNumbersAllow) {
    const std::vector<RepeatRow> rows = {
        // Stacks outrunning the repeat number, which comes off them at each completion.
        {"CastAgain", 1, 0, false, {0, 1}, 0},
        {"CastAgain", 2, 0, false, {0, 1, 2}, -1},
        {"CastAgain", 3, 0, false, {0, 1, 2}, 0},
        {"CastAgain", 4, 0, false, {0, 1, 2, 3}, -2},
        {"CastAgain", 3, 0, true, {0}, 3},
        // A chance in percent that falls by ten times the repeat number: 100, 90, 70, 40, 0.
        {"Fury", 100, 10000, false, {0, 1, 2, 3, 4}, 0},
        {"Fury", 100, -10000, false, {0, 1}, 90},
        {"Fury", 40, 10000, false, {0, 1, 2, 3}, -20},
        {"Fury", 5, -10000, false, {0}, 5},
        {"Fury", 100, 10000, true, {0}, 100},
    };
    for (const RepeatRow& row : rows) {
        SCOPED_TRACE(std::string(row.status) + " " + std::to_string(row.stacks) + " luck " + std::to_string(row.luck) +
                     (row.stunned ? " stunned" : ""));
        BoundBattle b;
        Character* caster = b.cat("Cat", {4, 4}, 1);
        Character* enemy = b.cat("Enemy", {5, 4}, 2);
        // The luck that makes every roll succeed makes every blow critical too: a critical blow
        // that adds nothing keeps each blow at 2.
        caster->base_crit_multiplier = 1.0;
        if (row.luck) { ASSERT_NE(b.apply("LuckUp", caster, row.luck), nullptr); }
        caster->recompute_stats(nullptr, true);
        Status* s = b.apply(row.status, caster, row.stacks);
        ASSERT_NE(s, nullptr);
        if (row.stunned) caster->flags.set(static_cast<size_t>(Element::stunned));
        const std::vector<int> seen = casts_of(b, caster, caster->basic_attack, caster->position(), {1, 0});
        EXPECT_EQ(seen, row.repeat_numbers);
        EXPECT_EQ(enemy->health, 20 - 2 * static_cast<int>(row.repeat_numbers.size()));
        EXPECT_EQ(s->stacks, row.stacks_after) << "kept when spent";
        EXPECT_FALSE(s->removed);
        EXPECT_EQ(caster->pending_action.kind(), TurnActionKind::None) << "nothing left waiting";
    }
}

// Each cast of a thrown object with more to follow throws quickly: the first starts the run, the
// middle ones loop it and the last ends it; an ability's own temporary "CastAgain" gives as many
// repeats as its stacks, each cast applying it afresh.
TEST(RepeatCasts, AThrownObjectThrownAgainPlaysTheQuickThrowFromStartToEnd) {
    struct Row {
        const char* temporary;
        int kept;  // stacks of a kept CastAgain on the caster
        std::vector<std::string> animations;
    };
    const std::vector<Row> rows = {
        {"", 3, {"fastthrowstart", "fastthrowloop", "fastthrowend"}},
        {"", 1, {"fastthrowstart", "fastthrowend"}},
        {"temporary_effects { CastAgain 2 }", 0, {"fastthrowstart", "fastthrowloop", "fastthrowend"}},
        {"", 0, {""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.temporary) + " kept " + std::to_string(row.kept));
        BoundBattle b(std::string("Toss { class MeleeAttackAbility cost { act_points 0 } ") + row.temporary +
                      " damage_instance { damage 1 type physical } graphics { animation throwobject } "
                      "  target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } } ");
        Character* caster = b.cat("Cat", {4, 4}, 1);
        b.cat("Enemy", {6, 4}, 2);
        if (row.kept) { ASSERT_NE(b.apply("CastAgain", caster, row.kept), nullptr); }
        Ability* toss = b.own(caster, "Toss");
        caster->spells.push_back(toss);
        CastNotes* notes = notes_on(b, caster);
        caster->DoAction(TurnAction::use_ability(toss, {6, 4}, {1, 0}, caster));
        play_out(b);
        EXPECT_EQ(notes->animations, row.animations);
        EXPECT_FALSE(toss->cast_again_pending) << "the mark goes with the cast";
    }
}

// The extra cast is made by a copy of the ability that carries the statuses of the data, once;
// the ability's first cast carries none of them.
TEST(RepeatCasts, OneMoreCastByACopyCarriesTheStatusesOfTheData) {
    BoundBattle b;
    Character* caster = b.cat("Cat", {4, 4}, 1);
    Character* enemy = b.cat("Enemy", {5, 4}, 2);
    ASSERT_NE(b.apply("CastAgainWithStatus", caster, 1, "{ Weakness 2 }"), nullptr);
    const size_t owned_before = caster->abilities.size();
    CastNotes* notes = notes_on(b, caster);
    b.strike(caster);
    EXPECT_EQ(enemy->status_stacks("Weakness"), 0) << "not by the first cast";
    // The extra cast, played out before any turn ends (the status wears off at turn ends).
    b.settle();
    caster->FinishCast(false);
    EXPECT_EQ(enemy->health, 20 - 2 - 2);
    EXPECT_EQ(notes->repeat_numbers, (std::vector<int>{0, CastAgainWithStatus::kExtraCast + 1}));
    EXPECT_EQ(enemy->status_stacks("Weakness"), 2);
    ASSERT_EQ(caster->abilities.size(), owned_before + 1) << "the copy";
    EXPECT_EQ(caster->abilities.back()->parent_ability, caster->basic_attack);
}

// The dash turns a quarter left or right after a dash that hurt something living, toward what its
// brain can hit next; after one that hit only an inanimate thing, or nothing, it stops.
TEST(RepeatCasts, ADashThatHitsTurnsTowardWhatItCanHitNextAndOneThatHitsNothingLivingStops) {
    struct Row {
        const char* first;  // what stands ahead: a living enemy or an inanimate one
        bool inanimate;
        bool second_to_the_left;  // another enemy a quarter turn to the left of the first dash's end
        int dashes;
    };
    const std::vector<Row> rows = {
        {"living, another to the left", false, true, 2},
        {"living, none beside", false, false, 2},
        {"inanimate", true, true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.first);
        BoundBattle b;
        Character* caster = b.cat("Cat", {2, 5}, 1);
        caster->brain = b.scene->AddComponent<ai::Brain>(caster->entity);
        caster->brain->owner = caster;
        Character* first = b.cat("First", {3, 5}, 2);
        first->inanimate = row.inanimate;
        Character* left = row.second_to_the_left ? b.cat("Left", {2, 4}, 2) : nullptr;
        ASSERT_NE(b.apply("DashFury", caster, 1), nullptr);
        CastNotes* notes = notes_on(b, caster);
        caster->DoAction(TurnAction::use_ability(caster->basic_attack, caster->position(), {1, 0}, caster));
        play_out(b);
        const std::vector<iVec2D>& facings = notes->facings;
        ASSERT_EQ(static_cast<int>(facings.size()), row.dashes);
        if (row.dashes > 1) {
            EXPECT_TRUE(facings[1] == (iVec2D{0, -1}) || facings[1] == (iVec2D{0, 1})) << "a quarter turn";
            if (left) {
                EXPECT_EQ(facings[1], (iVec2D{0, -1})) << "toward the one it can hit";
                EXPECT_EQ(left->health, 18);
            }
        }
    }
}

// The repeat a status gives back to its caster: only for the caster's own cast, by a chance that
// falls ten points per repeat already made, from where the caster stands when the queue gets there.
TEST(RepeatCasts, ADelayedRepeatComesOnlyFromTheCastersOwnCastAndFallsWithEachRepeat) {
    struct Row {
        const char* name;
        int amount;
        int repeat_number;  // of the cast that carries it
        bool by_another;
        bool stunned;
        bool queued;
    };
    const std::vector<Row> rows = {
        {"its own cast", 100, 0, false, false, true},
        {"the fourth cast at 100", 100, 3, false, false, true},
        {"the fourth cast at 30", 30, 3, false, false, false},
        {"another's cast", 100, 0, true, false, false},
        {"a stunned caster", 100, 0, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BoundBattle b;
        Character* caster = b.cat("Cat", {4, 4}, 1);
        Character* other = b.cat("Other", {6, 6}, 1);
        ASSERT_NE(b.apply("LuckUp", caster, 10000), nullptr);
        caster->recompute_stats(nullptr, true);
        if (row.stunned) caster->flags.set(static_cast<size_t>(Element::stunned));
        Ability* bolt = caster->spells[0];
        bolt->current_action.plain.retrigger_count = row.repeat_number;
        // The hit of a cast of the bolt lands the status on the caster.
        DamageInstance d;
        d.ability = bolt;
        Character* by = row.by_another ? other : caster;
        d.source = by->grid_object;
        EXPECT_EQ(apply_status("DelayedFury", caster, row.amount, nullptr, by, &d, false, true), nullptr);
        ASSERT_EQ(b.control->actions.size(), row.queued ? 1u : 0u);
        if (!row.queued) continue;
        // Moved meanwhile: the repeat goes from where it stands then.
        caster->grid_object->Move({4, 6}, true, false);
        caster->facing = {0, 1};
        TurnAction callback = b.control->actions.front();
        b.control->actions.pop_front();
        ASSERT_EQ(callback.kind(), TurnActionKind::Callback);
        callback.callback();
        ASSERT_EQ(b.control->actions.size(), 1u);
        const TurnAction& again = b.control->actions.front();
        EXPECT_EQ(again.kind(), TurnActionKind::UseAbility);
        EXPECT_EQ(again.plain.ability, bolt);
        EXPECT_EQ(again.plain.target, (iVec2D{4, 6}));
        EXPECT_EQ(again.plain.facing, (iVec2D{0, 1}));
        EXPECT_EQ(again.plain.retrigger_count, row.repeat_number + 1);
        EXPECT_TRUE(again.plain.extra);
    }
}

// The queued repeat of an ability the caster has dropped meanwhile is skipped.
TEST(RepeatCasts, ADelayedRepeatOfAnAbilityTheCasterNoLongerHoldsIsSkipped) {
    BoundBattle b;
    Character* caster = b.cat("Cat", {4, 4}, 1);
    ASSERT_NE(b.apply("LuckUp", caster, 10000), nullptr);
    caster->recompute_stats(nullptr, true);
    Ability* bolt = caster->spells[0];
    DamageInstance d;
    d.ability = bolt;
    d.source = caster->grid_object;
    apply_status("DelayedFury", caster, 100, nullptr, caster, &d, false, true);
    ASSERT_EQ(b.control->actions.size(), 1u);
    caster->spells.clear();
    TurnAction callback = b.control->actions.front();
    b.control->actions.pop_front();
    callback.callback();
    EXPECT_TRUE(b.control->actions.empty());
    delete bolt;
}

// Points and double casts given at every turn begin, after the turn's points were set, and at once
// for stacks added during the turn.
TEST(RepeatCasts, PointsAndDoubleCastsComeAtEachTurnBeginAndAtOnceForStacksAdded) {
    struct Row {
        const char* status;
        int act_after_begin, move_after_begin;  // the definition gives 1 and 1
        int act_after_one_more, move_after_one_more;
        int double_casts;
    };
    const std::vector<Row> rows = {
        {"ExtraBasicAttacks_Status", 3, 1, 4, 1, 0},
        {"ExtraBasicMoves_Status", 1, 3, 1, 4, 0},
        {"DoubleCastSpellsEachTurn_Status", 1, 1, 1, 1, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        BoundBattle b;
        Character* c = b.cat("Cat", {4, 4}, 1);
        static const RukObject definition = RukObject::load_from_text("properties { move_points 1 act_points 1 }");
        c->definition = &definition;
        ASSERT_NE(b.apply(row.status, c, 2), nullptr);
        c->BeginTurn(TurnKind::Main);
        EXPECT_EQ(c->act_points, row.act_after_begin);
        EXPECT_EQ(c->move_points, row.move_after_begin);
        EXPECT_EQ(c->status_stacks("DoubleCastSpellThisTurn"), row.double_casts);
        b.apply(row.status, c, 1);
        EXPECT_EQ(c->act_points, row.act_after_one_more);
        EXPECT_EQ(c->move_points, row.move_after_one_more);
    }
}

}  // namespace
}  // namespace brennic
