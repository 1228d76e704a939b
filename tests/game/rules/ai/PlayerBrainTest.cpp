// A player's brain, and the two brains that share its construction, start out the same: nothing
// chosen or confirmed, no ability selected, and the "no cell" marker in the hovered cell and the
// preview origin so that the first hover and preview of a decision count as changes.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/ai/PlayerBrain.h"

using namespace brennic::ai;
using namespace brennic::battlefield;

namespace {

using namespace brennic;

void expect_fresh(const PlayerBrain* b, const char* name) {
    // Brain's own start.
    EXPECT_EQ(b->pending_action.kind(), TurnActionKind::None) << name;
    EXPECT_EQ(b->choice_timer, 0.0) << name;
    EXPECT_TRUE(b->animate_choice) << name;
    EXPECT_TRUE(b->auto_orient) << name;
    EXPECT_TRUE(b->enabled) << name;
    EXPECT_EQ(b->time_scale, 1.0) << name;
    // PlayerBrain's.
    for (const TurnAction* a : {&b->confirmed_action, &b->composed_action}) {
        EXPECT_EQ(a->kind(), TurnActionKind::None) << name;
        EXPECT_EQ(a->plain.ability, nullptr) << name;
        EXPECT_FALSE(a->callback) << name;
        EXPECT_EQ(a->plain.source.pointer, nullptr) << name;
    }
    EXPECT_FALSE(b->choice_active || b->bar_rebuilt || b->aiming_this_frame || b->turn_ended_by_choice || b->deciding)
        << name;
    EXPECT_EQ(b->selected_ability, nullptr) << name;
    EXPECT_TRUE(b->hovered_cell == (iVec2D{-5000, -5000})) << name;
    EXPECT_EQ(b->last_confirm_frame, 0) << name;
    EXPECT_TRUE(b->highlighted_cells.empty()) << name;
    EXPECT_TRUE(b->preview_origin == (iVec2D{-5000, -5000})) << name;
    EXPECT_TRUE(b->preview_target == (iVec2D{0, 0})) << name;
    EXPECT_EQ(b->preview_timer, 0.0) << name;
    EXPECT_EQ(b->targeting_stage, 0) << name;
    EXPECT_TRUE(b->saved_facing == (iVec2D{0, 0})) << name;
}

template <class T> void check_brain() {
    auto director = std::make_unique<Director>();
    Scene* scene = director->CreateScene("Battle");
    Entity* e = scene->create_entity();
    T* used = scene->AddComponent<T>(e);
    expect_fresh(used, T::kTypeName);
    // A brain that played a turn, then freed; its block starts the next brain of the class.
    used->confirmed_action.plain.kind = TurnActionKind::UseAbility;
    used->confirmed_action.callback = [] {};
    used->choice_active = used->deciding = true;
    used->hovered_cell = {3, 4};
    used->highlighted_cells = {{1, 1}, {2, 2}};
    used->targeting_stage = 2;
    used->preview_timer = 0.5;
    used->animate_choice = false;
    scene->destroy_component(used, true);
    scene->cleanup();
    T* next = scene->AddComponent<T>(e);
    ASSERT_EQ(static_cast<void*>(next), static_cast<void*>(used));
    expect_fresh(next, T::kTypeName);
    EXPECT_EQ(next->type_id(), T::kTypeId);
    EXPECT_TRUE(next->IsA("PlayerBrain") && next->IsA("Brain"));
}

TEST(PlayerBrain, PlayerDebugAndMountBrainsStartWithTheSameFields) {
    check_brain<PlayerBrain>();
    check_brain<DbgPlayerBrain>();
    check_brain<MountBrain>();
}

}  // namespace

#include "game/rules/ai/Brains.h"
#include "tests/game/rules/abilities/AbilityFixture.h"

namespace ability_test::player_bar {
namespace {

using namespace brennic::ai;

constexpr const char* kBarAbilities = R"(
Jab { class MeleeAttackAbility meta { is_basic_attack true } damage_instance { damage 1 } target { min_range 1 max_range 1 } }
Spark { class AOESpellAbility damage_instance { damage 1 } target { min_range 1 max_range 3 } }
Walk { class MoveAbility meta { is_move true } cost { move_points 1 act_points 0 } target { range_mode ground_move min_range 1 max_range 2 aoe_mode none } }
)";

struct BarRecorder : ActionBar {
    std::vector<std::string> buttons;
    int shown = 0, hidden = 0;
    void show(PlayerBrain&, std::vector<ActionBarOption> options) override {
        ++shown;
        buttons.clear();
        for (const ActionBarOption& o : options) buttons.push_back(o.button);
    }
    void hide(PlayerBrain&) override { ++hidden; }
};

// The bar holds the walk, the attack, the spells by slot and a bonus spell on the first free spell
// button (on its own button once the four are taken), then the end of the turn; its buttons select
// and end as the player clicks them.
TEST(PlayerBrain, TheActionBarNamesItsButtonsBySlotAndItsClicksSelectAndEnd) {
    struct Row {
        int spells;
        std::vector<std::string> buttons;
    };
    const Row rows[] = {
        {3, {"bMove", "bAttack", "bSpell0", "bSpell1", "bSpell2", "bSpell3", "bEnd"}},
        {4, {"bMove", "bAttack", "bSpell0", "bSpell1", "bSpell2", "bSpell3", "bBonusSpell", "bEnd"}},
        {0, {"bMove", "bAttack", "bSpell0", "bEnd"}},
    };
    for (const Row& r : rows) {
        AbilityBattle b(kBarAbilities);
        BarRecorder recorder;
        set_action_bar(*b.director, &recorder);
        Character* c = b.add_character("Cat", {2, 2}, 1);
        b.add_character("Rat", {3, 2}, 2);
        c->basic_move = create_ability(c, "Walk", nullptr).release();
        c->basic_attack = create_ability(c, "Jab", nullptr).release();
        for (int i = 0; i < r.spells; ++i) c->spells.push_back(create_ability(c, "Spark", nullptr).release());
        c->bonus_ability = b.give(c, "Spark");
        auto* brain = static_cast<PlayerBrain*>(make_brain("PlayerBrain", c, RukObject::load_from_text("")));
        c->brain = brain;
        brain->RefreshButtons();
        EXPECT_EQ(recorder.shown, 0) << "no bar outside the character's turn";
        brain->BeginTurn(0);
        EXPECT_EQ(brain->GetChoice().kind(), TurnActionKind::Undecided);
        EXPECT_EQ(recorder.buttons, r.buttons) << r.spells << " spells";
        ASSERT_EQ(brain->bar.size(), r.buttons.size());
        brain->bar[1].on_click();
        EXPECT_EQ(brain->selected_ability, c->basic_attack);
        EXPECT_EQ(brain->targeting_stage, 1);
        brain->OnAbilityReplaced(c->basic_attack, c->basic_move);
        EXPECT_EQ(brain->selected_ability, nullptr) << "a replaced ability is no longer aimed";
        brain->bar.back().on_click();
        EXPECT_EQ(recorder.hidden, 1);
        EXPECT_EQ(brain->GetChoice().kind(), TurnActionKind::EndTurn);
        EXPECT_TRUE(brain->turn_ended_by_choice);
        brain->RefreshButtons();
        EXPECT_EQ(recorder.shown, 1) << "no rebuild once the turn is ending";
        // The next turn: a selected ability that can no longer be used is dropped at the next
        // step, and a character whose bar changed has it rebuilt.
        brain->OnEndTurn();
        brain->BeginTurn(0);
        EXPECT_EQ(brain->GetChoice().kind(), TurnActionKind::Undecided);
        EXPECT_EQ(recorder.shown, 2);
        brain->SelectAbility(c->spells.empty() ? c->bonus_ability : c->spells[0]);
        c->act_points = 0;
        brain->update();
        EXPECT_EQ(brain->selected_ability, nullptr) << "an ability without action points is dropped";
        EXPECT_EQ(recorder.shown, 3);
        c->act_points = 1;
        EXPECT_EQ(brain->GetChoice().kind(), TurnActionKind::Undecided);
        EXPECT_EQ(recorder.shown, 4) << "asked again, the brain rebuilds its bar";
        brain->bar_rebuilt = true;
        brain->update();
        EXPECT_EQ(recorder.shown, 5);
        EXPECT_FALSE(brain->bar_rebuilt);
        set_action_bar(*b.director, nullptr);
    }
}

}  // namespace
}  // namespace ability_test::player_bar

namespace ability_test::player_aim {
namespace {

using namespace brennic::ai;

// A pointer that hovers and clicks cells in turn, one per step; nothing confirmed otherwise.
struct Pointing : PlayerInput {
    std::deque<PlayerInput::Pointer> steps;
    TurnAction next_choice(PlayerBrain&) override { return TurnAction(TurnActionKind::Undecided); }
    bool pointer(PlayerBrain&, Pointer& p) override {
        if (steps.empty()) return false;
        p = steps.front();
        steps.pop_front();
        return true;
    }
};

PlayerInput::Pointer at(iVec2D cell, bool click) {
    PlayerInput::Pointer p;
    p.on_grid = true;
    p.cell = cell;
    p.select_released = click;
    return p;
}

// Aimed with the pointer: a click out of reach confirms nothing, a click on a target in reach
// confirms it and the next ask hands the cast out; with double clicks asked for empty cells, an
// empty cell needs a second click on it.
TEST(PlayerBrain, ThePointerAimsTheSelectedAbilityAndAClickConfirmsAValidTarget) {
    for (bool double_click : {false, true}) {
        AbilityBattle b(
            "Spark { class AOESpellAbility damage_instance { damage 1 } target { min_range 1 max_range 3 min_aoe 0 max_aoe 0 } }");
        struct : Settings {
            bool doubles = false;
            bool has(const std::string&) const override { return false; }
            std::string get_string(std::string, std::string fallback, bool) override { return fallback; }
            void set_string(std::string, std::string) override {}
            bool get_bool(std::string key, bool fallback, bool) override {
                return key == "target_empty_requires_doubleclick" ? doubles : fallback;
            }
            void set_bool(std::string, bool) override {}
            int get_int(std::string, int fallback) override { return fallback; }
            void set_int(std::string, int) override {}
        } settings;
        settings.doubles = double_click;
        b.director->context.settings = &settings;
        Pointing pointing;
        set_player_input(*b.director, &pointing);
        Character* c = b.add_character("Cat", {2, 2}, 1);
        b.add_character("Rat", {4, 2}, 2);
        Ability* spark = create_ability(c, "Spark", nullptr).release();  // the character's spells are its own
        c->spells.push_back(spark);
        auto* brain = static_cast<PlayerBrain*>(make_brain("PlayerBrain", c, RukObject::load_from_text("")));
        c->brain = brain;
        brain->BeginTurn(0);
        EXPECT_EQ(brain->GetChoice().kind(), TurnActionKind::Undecided);
        brain->SelectAbility(spark);
        pointing.steps = {at({9, 9}, true), at({8, 2}, true), at({4, 2}, false), at({4, 2}, true)};
        for (int i = 0; i < 2; ++i) {
            brain->update();
            EXPECT_EQ(brain->GetChoice().kind(), TurnActionKind::Undecided) << "click " << i;
        }
        EXPECT_EQ(brain->targeting_stage, 1);
        brain->update();
        EXPECT_TRUE(c->facing == (iVec2D{1, 0})) << "the caster turns toward what it aims at";
        brain->update();
        const TurnAction cast = brain->GetChoice();
        ASSERT_EQ(cast.kind(), TurnActionKind::UseAbility) << double_click;
        EXPECT_EQ(cast.plain.ability, spark);
        EXPECT_TRUE(cast.plain.target == (iVec2D{4, 2}));
        // The empty cell (2, 4): one click confirms it unless double clicks are asked for.
        brain->BeginTurn(0);
        EXPECT_EQ(brain->GetChoice().kind(), TurnActionKind::Undecided);
        brain->SelectAbility(spark);
        pointing.steps = {at({2, 4}, true)};
        brain->update();
        EXPECT_EQ(brain->GetChoice().kind(), double_click ? TurnActionKind::Undecided : TurnActionKind::UseAbility) << double_click;
        if (double_click) {
            pointing.steps = {at({2, 4}, true)};
            brain->update();
            EXPECT_EQ(brain->GetChoice().kind(), TurnActionKind::UseAbility);
        }
        set_player_input(*b.director, nullptr);
        b.director->context.settings = nullptr;
    }
}

}  // namespace
}  // namespace ability_test::player_aim
