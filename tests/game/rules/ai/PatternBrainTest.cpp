// The pattern brain on small fixture boards: its lists taken in order (wrapping, or staying on the
// last step), the list of each kind of turn, a stunned turn, the fallback, the one-at-a-time
// steps ("do_strict" stops at its first failure, "do_all" goes on), options that spend the moves,
// and its "do_best" choice held against the best cast found by trying every legal one.
#include <gtest/gtest.h>

#include <limits>

#include "game/rules/ai/Brains.h"
#include "game/rules/ai/PatternBrain.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/rules/battlefield/GridDirections.h"
#include "tests/game/rules/abilities/AbilityFixture.h"

using namespace brennic::ai;

namespace ability_test::pattern {
namespace {

constexpr const char* kAbilities = R"(
Burst {
    class AOESpellAbility
    damage_instance { type spell damage 3 }
    target { min_range 1 max_range 3 min_aoe 0 max_aoe 1 }
}
Zap {
    class AOESpellAbility
    damage_instance { type spell damage 1 }
    target { min_range 1 max_range 3 min_aoe 0 max_aoe 0 }
}
Poke {
    class MeleeAttackAbility
    meta { is_basic_attack true }
    damage_instance { type physical damage 2 }
    target { min_range 1 max_range 1 min_aoe 0 max_aoe 0 }
}
Walk {
    class MoveAbility
    meta { is_move true }
    cost { move_points 1 act_points 0 }
    target { range_mode ground_move min_range 1 max_range 2 aoe_mode none restrictions [must_be_moveable must_move] }
}
)";

Ability* slot(Character* c, const std::string& name) { return create_ability(c, name, nullptr).release(); }

// A caster at (1, 2) with the burst and the zap as spells and the poke as its attack; an enemy two
// cells east (out of the poke's reach).
struct PatternBattle : AbilityBattle {
    Character* c = nullptr;
    Character* enemy = nullptr;
    PatternBattle() : AbilityBattle(kAbilities) {
        grid->resize(6, 6);
        c = add_character("C", {1, 2}, 2);
        enemy = add_character("E", {3, 2}, 1);
        c->basic_attack = slot(c, "Poke");
        c->spells = {slot(c, "Burst"), slot(c, "Zap")};
    }
    PatternBrain* brain(const char* ai) {
        auto* b = static_cast<PatternBrain*>(make_brain("PatternBrain", c, RukObject::load_from_text(ai)));
        c->brain = b;
        return b;
    }
    // The index of the step of the running turn in its list, -1 for the fallback.
    static int step_of(const PatternBrain& b) {
        if (!b.active_list) return -1;
        return int(b.current_step - b.active_list->steps.data());
    }
};

TEST(PatternBrain, ListsRunInOrderAndWrapOrStayOnTheLastStep) {
    struct Row {
        const char* ai;
        std::vector<int> steps;
    };
    const Row rows[] = {
        {"pattern [ {do_nothing 1} {do_nothing 2} {do_nothing 3} ]", {0, 1, 2, 0, 1}},
        {"pattern [ {do_nothing 1} {do_nothing 2} {do_nothing 3} ] clamp_pattern true", {0, 1, 2, 2, 2}},
        {"pattern { do_nothing 1 do_nothing 2 } mainturn_pattern { do_nothing 3 }", {0, 1, 2, 0}},
    };
    for (const Row& r : rows) {
        PatternBattle b;
        PatternBrain* brain = b.brain(r.ai);
        auto streams = b.director->use_streams();
        std::vector<int> seen;
        for (size_t turn = 0; turn < r.steps.size(); ++turn) {
            brain->BeginTurn(0);
            seen.push_back(PatternBattle::step_of(*brain));
            EXPECT_EQ(brain->GetChoice().kind(), TurnActionKind::EndTurn) << r.ai;
            brain->OnEndTurn();
        }
        EXPECT_EQ(seen, r.steps) << r.ai;
    }
}

// A turn in which the brain was never asked (stunned) keeps the list where it was, unless the data
// says a stun advances it.
TEST(PatternBrain, AStunnedTurnAdvancesTheListOnlyWhenTheDataSaysSo) {
    for (bool advances : {false, true}) {
        PatternBattle b;
        PatternBrain* brain = b.brain(advances ? "pattern [ {do_nothing 1} {do_nothing 2} ] stun_advances_pattern true"
                                               : "pattern [ {do_nothing 1} {do_nothing 2} ]");
        brain->BeginTurn(0);
        brain->OnEndTurn();
        brain->BeginTurn(0);
        EXPECT_EQ(PatternBattle::step_of(*brain), advances ? 1 : 0) << advances;
    }
}

TEST(PatternBrain, EachKindOfTurnTakesItsOwnListOrTheOneItFallsBackOn) {
    struct Row {
        const char* ai;
        int kind;
        const char* list;
    };
    const char* all = "pattern {do_nothing m} bonusturn_pattern {do_nothing b} dispersed_bonusturn_pattern {do_nothing d} "
                      "round_start_bonusturn_pattern {do_nothing s} round_end_bonusturn_pattern {do_nothing e}";
    const char* main_and_bonus = "pattern {do_nothing m} stacked_bonusturn_pattern {do_nothing b}";
    const char* main_and_dispersed = "pattern {do_nothing m} dispersed_bonusturn_pattern {do_nothing d}";
    const Row rows[] = {
        {all, 0, "main"},  {all, 1, "dispersed"}, {all, 2, "bonus"},         {all, 3, "round start"},
        {all, 4, "round end"}, {all, 7, "main"},  {main_and_bonus, 1, "bonus"}, {main_and_bonus, 3, "bonus"},
        {main_and_bonus, 4, "bonus"}, {main_and_dispersed, 2, "dispersed"}, {main_and_dispersed, 3, "main"},
    };
    for (const Row& r : rows) {
        PatternBattle b;
        PatternBrain* brain = b.brain(r.ai);
        brain->BeginTurn(r.kind);
        const std::map<const PatternBrain::StepList*, std::string> names = {
            {&brain->main_list, "main"},           {&brain->bonus_list, "bonus"},         {&brain->dispersed_list, "dispersed"},
            {&brain->round_start_list, "round start"}, {&brain->round_end_list, "round end"}};
        ASSERT_NE(brain->active_list, nullptr) << r.ai;
        EXPECT_EQ(names.at(brain->active_list), r.list) << r.ai << " kind " << r.kind;
    }
}

// Without any list every turn is the fallback's: by default a walk to the best cell (under the
// default weights, away from the enemy), then the end of the turn.
TEST(PatternBrain, WithoutListsTheFallbackWalksThenEndsTheTurn) {
    PatternBattle b;
    b.c->basic_move = slot(b.c, "Walk");
    PatternBrain* brain = b.brain("");
    auto streams = b.director->use_streams();
    brain->BeginTurn(0);
    EXPECT_EQ(PatternBattle::step_of(*brain), -1);
    const TurnAction walk = brain->GetChoice();
    ASSERT_EQ(walk.kind(), TurnActionKind::UseAbility);
    EXPECT_EQ(walk.plain.ability, b.c->basic_move);
    b.c->grid_object->Move(walk.plain.target, true, false);
    b.c->move_points = 0;
    brain->optimizer()->late_update();
    EXPECT_EQ(brain->GetChoice().kind(), TurnActionKind::EndTurn);
}

// Three options tried one call at a time: the first casts, the second (the poke, out of reach)
// finds nothing. "do_strict" then ends the turn without trying the third; "do_all" casts it.
TEST(PatternBrain, OneAtATimeStepsStopAtAFailureOnlyWhenStrict) {
    struct Row {
        const char* ai;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {"pattern { do_strict [spell0 attack spell1] }", {"Burst", "undecided", "end"}},
        {"pattern { do_all [spell0 attack spell1] }", {"Burst", "undecided", "Zap", "end"}},
        {"pattern { do_all [attack spell1] }", {"undecided", "Zap", "end"}},
        // Nothing at all: one call finds nothing, the next falls back (to the walk, which this
        // caster lacks).
        {"pattern { do_strict [attack] }", {"undecided", "end"}},
    };
    for (const Row& r : rows) {
        PatternBattle b;
        PatternBrain* brain = b.brain(r.ai);
        auto streams = b.director->use_streams();
        brain->BeginTurn(0);
        std::vector<std::string> calls;
        for (size_t i = 0; i < r.calls.size() + 1 && (calls.empty() || calls.back() != "end"); ++i) {
            const TurnAction a = brain->GetChoice();
            if (a.kind() == TurnActionKind::UseAbility)
                calls.push_back(a.plain.ability->name);
            else if (a.kind() == TurnActionKind::Undecided)
                calls.push_back("undecided");
            else if (a.kind() == TurnActionKind::EndTurn)
                calls.push_back("end");
            else
                calls.push_back("kind " + std::to_string(int(a.kind())));
        }
        EXPECT_EQ(calls, r.calls) << r.ai;
    }
}

// "**" casts from where the character stands and leaves it no moves; "*" only the first.
TEST(PatternBrain, ADoubleStarredOptionSpendsTheMovesItIsChosenWith) {
    for (const char* option : {"**spell0", "*spell0", "spell0"}) {
        PatternBattle b;
        b.c->basic_move = slot(b.c, "Walk");
        b.c->move_points = 2;
        PatternBrain* brain = b.brain((std::string("pattern { do_best [\"") + option + "\"] }").c_str());
        auto streams = b.director->use_streams();
        brain->BeginTurn(0);
        const TurnAction a = brain->GetChoice();
        ASSERT_EQ(a.kind(), TurnActionKind::UseAbility) << option;
        if (std::string(option) == "spell0") continue;  // may walk first
        EXPECT_EQ(a.plain.ability, b.c->spells[0]) << option;
        EXPECT_EQ(b.c->move_points, std::string(option) == "**spell0" ? 0 : 2) << option;
    }
}

// "do_best" over the attack and both spells picks a cast as good as the best that trying every
// legal cast from where the caster stands finds, whatever the seed picks among equals.
TEST(PatternBrain, DoBestChoosesTheBestCastThatTryingEveryLegalCastFinds) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        PatternBattle b;
        b.director->seed_random(seed);
        b.add_character("E2", {3, 3}, 1);
        b.add_character("A", {2, 4}, 2);
        PatternBrain* brain = b.brain("pattern { do_best [attack spell0 spell1] }");
        auto streams = b.director->use_streams();
        brain->BeginTurn(0);
        const TurnAction chosen = brain->GetChoice();
        ASSERT_EQ(chosen.kind(), TurnActionKind::UseAbility);
        TargetOptimizer& opt = *brain->optimizer();
        double best = -std::numeric_limits<double>::infinity();
        for (Ability* a : {b.c->basic_attack, b.c->spells[0], b.c->spells[1]})
            for (iVec2D q : a->TargetTilesFrom(b.c->position()))
                for (iVec2D v : directions_towards(q - b.c->position())) {
                    AbilityCandidate k{a, nullptr, b.c->position(), v, q};
                    best = std::max(best, opt.evaluate_action(b.c, k, brain->metric).score);
                }
        AbilityCandidate k{chosen.plain.ability, nullptr, b.c->position(), chosen.plain.facing, chosen.plain.target};
        EXPECT_EQ(opt.evaluate_action(b.c, k, brain->metric).score, best) << "seed " << seed;
        EXPECT_GT(best, 0.0);
    }
}

// "do_one" ends the turn once it has cast; a replaced ability is followed by every option.
TEST(PatternBrain, DoOneEndsTheTurnAfterItsCastAndOptionsFollowAReplacedAbility) {
    PatternBattle b;
    PatternBrain* brain = b.brain("pattern { do_one [Burst] }");
    auto streams = b.director->use_streams();
    brain->BeginTurn(0);
    Ability* old = b.c->spells[0];
    Ability* replacement = slot(b.c, "Burst");
    b.c->spells[0] = replacement;
    brain->OnAbilityReplaced(old, replacement);
    const TurnAction a = brain->GetChoice();
    ASSERT_EQ(a.kind(), TurnActionKind::UseAbility);
    EXPECT_EQ(a.plain.ability, replacement);
    EXPECT_EQ(brain->GetChoice().kind(), TurnActionKind::EndTurn);
    delete old;
}

// A virtual ability carries weights of its own: with allies hurting ten times as much, the burst
// is aimed where it spares the ally next to the enemy.
TEST(PatternBrain, AVirtualAbilityCastsUnderItsOwnWeights) {
    auto content = std::make_shared<CharacterContent>();
    content->decision_presets = RukObject::load_from_text("careful { damage_ally -10 }");
    set_character_content(content);
    PatternBattle b;
    b.add_character("A", {3, 3}, 2);  // the caster's ally, next to the enemy
    PatternBrain* brain = b.brain("virtual_abilities { gentle { ability Burst decision_weights careful } } "
                                  "pattern { do_best [gentle] }");
    ASSERT_EQ(brain->virtual_abilities.count("gentle"), 1u);
    EXPECT_EQ(brain->virtual_abilities["gentle"].metric.damage_ally, -10.0);
    EXPECT_EQ(brain->metric.damage_ally, -1.0);
    auto streams = b.director->use_streams();
    brain->BeginTurn(0);
    const TurnAction a = brain->GetChoice();
    ASSERT_EQ(a.kind(), TurnActionKind::UseAbility);
    const std::vector<iVec2D> hit = a.plain.ability->AreaCells(a.plain.target, a.plain.facing);
    EXPECT_NE(std::find(hit.begin(), hit.end(), iVec2D{3, 2}), hit.end()) << "the enemy is hit";
    EXPECT_EQ(std::find(hit.begin(), hit.end(), iVec2D{3, 3}), hit.end()) << "the ally is spared";
    set_character_content(nullptr);
}

}  // namespace
}  // namespace ability_test::pattern
