// A player's brain, and the two brains that share its construction, start out the same: nothing
// chosen or confirmed, no ability selected, and the "no cell" marker in the hovered cell so that
// the first hover of a decision counts as a change. Then the brain's bar, its aiming, and what it
// shows while the player aims: the targets' flash, the cursor, the bar's marks, the range of a card
// under the pointer and the reach of the attack after a walk.
#include <gtest/gtest.h>

#include <cmath>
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
    for (const TurnAction* a : {&b->confirmed_action, &b->planned_action}) {
        EXPECT_EQ(a->kind(), TurnActionKind::None) << name;
        EXPECT_EQ(a->plain.ability, nullptr) << name;
        EXPECT_FALSE(a->callback) << name;
        EXPECT_EQ(a->plain.source.pointer, nullptr) << name;
    }
    EXPECT_FALSE(b->active || b->bar_rebuilt || b->item_effects_done || b->turn_ending || b->polled || b->turn_open)
        << name;
    EXPECT_EQ(b->selected_ability, nullptr) << name;
    EXPECT_TRUE(b->last_hover_cell == (iVec2D{-5000, -5000})) << name;
    EXPECT_EQ(b->last_confirm_sound_frame, 0) << name;
    EXPECT_TRUE(b->highlighted_targets.empty()) << name;
    EXPECT_EQ(b->targeting_stage, 0) << name;
    EXPECT_EQ(b->double_click_timer, 0.0) << name;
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
    used->active = used->polled = used->item_effects_done = used->turn_open = true;
    used->last_hover_cell = {3, 4};
    used->highlighted_targets.emplace_back(nullptr);
    used->targeting_stage = 2;
    used->double_click_timer = 0.5;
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
        EXPECT_TRUE(brain->turn_ending);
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

// A bar whose character changed after the step's update is built again before the frame is
// drawn, while that character has the turn; another's turn leaves it for later.
TEST(PlayerBrain, ABarChangedAfterTheUpdateIsBuiltAgainBeforeTheFrameIsDrawnOnItsCharactersTurn) {
    AbilityBattle b(kBarAbilities);
    BarRecorder recorder;
    set_action_bar(*b.director, &recorder);
    Character* c = b.add_character("Cat", {2, 2}, 1);
    Character* rat = b.add_character("Rat", {3, 2}, 2);
    c->basic_move = create_ability(c, "Walk", nullptr).release();
    auto* brain = static_cast<PlayerBrain*>(make_brain("PlayerBrain", c, RukObject::load_from_text("")));
    c->brain = brain;
    // Started, as the battle's first step starts it: the phases run only started components.
    b.scene->start_pending();
    brain->BeginTurn(0);
    EXPECT_EQ(brain->GetChoice().kind(), TurnActionKind::Undecided);
    const int built = recorder.shown;
    const struct {
        Character* turn;
        int rebuilt;
        bool still_due;
    } rows[] = {{rat, 0, true}, {c, 1, false}, {c, 0, false}};
    brain->bar_rebuilt = true;
    for (const auto& r : rows) {
        b.control->current_character = r.turn;
        const int before = recorder.shown;
        b.scene->run_render_phases();
        EXPECT_EQ(recorder.shown - before, r.rebuilt) << r.turn->name;
        EXPECT_EQ(brain->bar_rebuilt, r.still_due) << r.turn->name;
    }
    EXPECT_EQ(recorder.shown, built + 1);
    b.control->current_character = nullptr;
    set_action_bar(*b.director, nullptr);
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

// With the setting on, a turn starts with the cat's walk chosen for it, except on the
// tutorial's path, whose lessons have the player choose; with the setting off never.
TEST(PlayerBrain, TheBasicWalkIsChosenForTheCatOffTheTutorialsPathWhenTheSettingAsks) {
    struct Case {
        bool setting;
        int32_t path;
        bool chosen;
    };
    for (const Case& k : {Case{true, 1, true}, Case{true, 0, false}, Case{false, 1, false}}) {
        AbilityBattle b("Walk { class MoveAbility meta { is_move true } cost { move_points 1 act_points 0 } "
                        "target { range_mode ground_move min_range 1 max_range 3 aoe_mode none restrictions [must_be_moveable must_move] } }");
        struct : Settings {
            bool on = false;
            bool has(const std::string&) const override { return false; }
            std::string get_string(std::string, std::string fallback, bool) override { return fallback; }
            void set_string(std::string, std::string) override {}
            bool get_bool(std::string key, bool fallback, bool) override { return key == "autoselect_basic_actions" ? on : fallback; }
            void set_bool(std::string, bool) override {}
            int get_int(std::string, int fallback) override { return fallback; }
            void set_int(std::string, int) override {}
        } settings;
        settings.on = k.setting;
        b.director->context.settings = &settings;
        battlefield::battle_services(*b.director).adventure.act = k.path;
        Pointing pointing;
        set_player_input(*b.director, &pointing);
        Character* c = b.add_character("Cat", {2, 2}, 1);
        c->basic_move = create_ability(c, "Walk", nullptr).release();
        auto* brain = static_cast<PlayerBrain*>(make_brain("PlayerBrain", c, RukObject::load_from_text("")));
        c->brain = brain;
        brain->BeginTurn(0);
        EXPECT_EQ(brain->GetChoice().kind(), TurnActionKind::Undecided);
        EXPECT_EQ(brain->selected_ability, k.chosen ? c->basic_move : nullptr) << k.setting << " path " << k.path;
        set_player_input(*b.director, nullptr);
        b.director->context.settings = nullptr;
    }
}

}  // namespace
}  // namespace ability_test::player_aim

#include "engine/ComponentSystem/PendingAnimationTag.h"
#include "game/rules/ai/AreaPreview.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/CharacterView.h"

namespace ability_test::player_show {
namespace {

using namespace brennic::ai;

// What the player would see: who pulses as a target in each step, how often the pulse starts
// over, the cursors asked for and the marks the bar was told of.
struct Shown : characters::CharacterView, ActionBar, PreviewOverlay, PlayerInput {
    std::vector<std::vector<std::string>> flashed{{}};
    int restarts = 0;
    std::vector<std::string> cursors;
    Ability* previewed = nullptr;
    Ability* selected = nullptr;
    bool none_usable = false;
    std::vector<AbilityPreview> previews;
    std::deque<PlayerInput::Pointer> steps;

    void flash_as_target(Character& c) override { flashed.back().push_back(c.name); }
    void restart_target_flash() override { ++restarts; }
    void show(PlayerBrain&, std::vector<ActionBarOption>) override {}
    void hide(PlayerBrain&) override {}
    void nothing_usable(PlayerBrain&, bool none) override { none_usable = none; }
    void set_previewed(PlayerBrain&, Ability* a) override { previewed = a; }
    void set_selected(PlayerBrain&, Ability* a) override { selected = a; }
    void ability_replaced(PlayerBrain&, Ability* old_ability, Ability* new_ability) override {
        if (previewed == old_ability) previewed = new_ability;
        if (selected == old_ability) selected = nullptr;
    }
    void show(const Component&, const AbilityPreview& p) override { previews.push_back(p); }
    TurnAction next_choice(PlayerBrain&) override { return TurnAction(TurnActionKind::Undecided); }
    bool pointer(PlayerBrain&, Pointer& p) override {
        if (steps.empty()) return false;
        p = steps.front();
        steps.pop_front();
        return true;
    }
    void cursor(PlayerBrain&, const std::string& name) override { cursors.push_back(name); }

    // One step of the brain with the pointer over a cell.
    void step(PlayerBrain* brain, PlayerInput::Pointer p) {
        steps = {p};
        flashed.emplace_back();
        cursors.clear();
        previews.clear();
        brain->update();
    }
};

PlayerInput::Pointer over(iVec2D cell) {
    PlayerInput::Pointer p;
    p.on_grid = true;
    p.cell = cell;
    return p;
}

struct Board {
    AbilityBattle b{R"(
Jab { class MeleeAttackAbility meta { is_basic_attack true } damage_instance { damage 1 } target { min_range 1 max_range 1 } }
Spark { class AOESpellAbility damage_instance { damage 1 } target { min_range 1 max_range 3 min_aoe 0 max_aoe 0 } }
Burst { class AOESpellAbility damage_instance { damage 1 } target { min_range 0 max_range 3 min_aoe 0 max_aoe 1 } }
Walk { class MoveAbility meta { is_move true } cost { move_points 1 act_points 0 } target { range_mode ground_move min_range 1 max_range 2 aoe_mode none } }
)"};
    Shown shown;
    RukObject definition = RukObject::load_from_text("abilities { move Walk attack Jab }");
    Character* cat = nullptr;
    Character* rat = nullptr;
    Ability* spark = nullptr;
    PlayerBrain* brain = nullptr;
    Board() {
        characters::set_character_view(*b.director, &shown);
        set_action_bar(*b.director, &shown);
        set_preview_overlay(*b.director, &shown);
        set_player_input(*b.director, &shown);
        cat = b.add_character("Cat", {2, 2}, 1);
        rat = b.add_character("Rat", {4, 2}, 2);
        // Its walk and attack come from its definition, as the working out of its item effects
        // makes them.
        cat->definition = &definition;
        cat->recompute_item_effects();
        EXPECT_TRUE(cat->basic_move && cat->basic_attack);
        cat->move_points = 2;
        spark = create_ability(cat, "Spark", nullptr).release();
        cat->spells.push_back(spark);
        brain = static_cast<PlayerBrain*>(make_brain("PlayerBrain", cat, RukObject::load_from_text("")));
        cat->brain = brain;
        brain->BeginTurn(0);
        EXPECT_EQ(brain->GetChoice().kind(), TurnActionKind::Undecided);
    }
    ~Board() {
        set_player_input(*b.director, nullptr);
        set_preview_overlay(*b.director, nullptr);
        set_action_bar(*b.director, nullptr);
        characters::set_character_view(*b.director, nullptr);
    }
};

// While the player aims a spell, the character it would hit pulses: the pulse keeps its beat over
// the same target, starts over when the aim leaves it and when it comes back, and nobody pulses
// over an empty cell. The cursor tells a target from an empty cell and from one out of reach, and
// the bar marks the spell as aimed and shows its range on its card.
TEST(PlayerBrain, AnAimedSpellFlashesWhomItWouldHitAndTheCursorAndTheBarFollowTheAim) {
    Board t;
    const int at_start = t.shown.restarts;
    EXPECT_GE(at_start, 1) << "a new turn starts the pulse over";
    t.brain->SelectAbility(t.spark);
    struct Row {
        iVec2D cell;
        std::vector<std::string> flashed;
        int restarts;
        std::string cursor;
    };
    const Row rows[] = {
        {{4, 2}, {"Rat"}, 1, "spell_hastargets"},
        {{4, 2}, {"Rat"}, 0, "spell_hastargets"},
        {{3, 2}, {}, 1, "spell"},
        {{4, 2}, {"Rat"}, 1, "spell_hastargets"},
        {{9, 9}, {}, 1, "invalid"},
    };
    for (const Row& r : rows) {
        const int before = t.shown.restarts;
        t.shown.step(t.brain, over(r.cell));
        EXPECT_EQ(t.shown.flashed.back(), r.flashed) << r.cell.x << "," << r.cell.y;
        EXPECT_EQ(t.shown.restarts - before, r.restarts) << r.cell.x << "," << r.cell.y;
        EXPECT_EQ(t.shown.cursors, std::vector<std::string>{r.cursor}) << r.cell.x << "," << r.cell.y;
        EXPECT_EQ(t.shown.selected, t.spark);
        EXPECT_EQ(t.shown.previewed, t.spark);
    }
    // The spell replaced by another: the bar's marks follow it.
    Ability* other = create_ability(t.cat, "Spark", nullptr).release();
    t.brain->OnAbilityReplaced(t.spark, other);
    EXPECT_EQ(t.shown.previewed, other);
    EXPECT_EQ(t.shown.selected, nullptr);
    EXPECT_EQ(t.brain->selected_ability, nullptr);
    delete other;
    // With no action left nothing but the end of the turn is usable, and the bar is told so.
    EXPECT_FALSE(t.shown.none_usable);
    t.cat->dead = true;
    t.brain->GetChoice();
    EXPECT_TRUE(t.shown.none_usable);
}

// A card under the pointer shows its range, and aiming shows none of its own over it; a card
// chosen on the bar (the pad's cursor on it) drops the aim and flashes whom its cast from where the
// character stands would reach.
TEST(PlayerBrain, ACardUnderThePointerShowsItsRangeAndAChosenCardWhomItReachesFromHere) {
    Board t;
    t.brain->SelectAbility(t.spark);
    Ability* burst = t.b.give(t.cat, "Burst");
    PlayerInput::Pointer p = over({4, 2});
    p.bar_ability = burst;
    t.shown.step(t.brain, p);
    ASSERT_FALSE(t.shown.previews.empty());
    const AbilityPreview expected = range_preview(burst);
    ASSERT_FALSE(expected.pieces.empty());
    EXPECT_EQ(t.shown.previews.front().pieces.size(), expected.pieces.size()) << "the hovered card's range comes first";
    for (const AbilityPreview& shown : t.shown.previews)
        EXPECT_NE(shown.pieces.size(), range_preview(t.spark).pieces.size()) << "no range of the aimed spell over it";
    EXPECT_TRUE(t.shown.cursors.empty()) << "the hover preview stands in for the aim's";
    EXPECT_EQ(t.brain->selected_ability, t.spark);
    // The burst chosen on the bar: its cast aimed at the cat's own cell reaches the cells around
    // it, and the rat beside the cat flashes with the cat.
    p.bar_chosen = burst;
    t.shown.step(t.brain, p);
    EXPECT_EQ(t.brain->selected_ability, nullptr) << "a chosen card drops the aim";
    EXPECT_EQ(t.brain->targeting_stage, 0);
    EXPECT_EQ(t.shown.flashed.back(), std::vector<std::string>{"Cat"}) << "the rat stands two cells off";
    t.rat->grid_object->Move({3, 2}, true, false);
    t.shown.step(t.brain, p);
    std::vector<std::string> both = t.shown.flashed.back();
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, (std::vector<std::string>{"Cat", "Rat"}));
    // Holding "examine" shows nothing.
    p.examine_held = true;
    t.shown.step(t.brain, p);
    EXPECT_TRUE(t.shown.previews.empty());
    EXPECT_TRUE(t.shown.flashed.back().empty());
}

// A walk aimed at a cell shows where the basic attack reaches from there (the cells beside it),
// as marks and an outline; the character is back on its own cell afterwards.
TEST(PlayerBrain, AnAimedWalkShowsWhereTheAttackWouldReachFromItsEnd) {
    Board t;
    t.brain->SelectAbility(t.cat->basic_move);
    t.shown.step(t.brain, over({2, 3}));
    const AbilityPreview* reach = nullptr;
    for (const AbilityPreview& shown : t.shown.previews)
        for (const PreviewOutline& o : shown.outlines)
            if (o.key.find("ak") != std::string::npos) reach = &shown;
    ASSERT_NE(reach, nullptr) << (t.shown.cursors.empty() ? "no cursor" : t.shown.cursors[0]);
    std::vector<iVec2D> marked;
    for (const PreviewPiece& piece : reach->pieces) {
        EXPECT_EQ(piece.frame, 11);
        EXPECT_EQ(piece.clip, "AreaIndicator");
        marked.push_back(piece.cell);
    }
    std::sort(marked.begin(), marked.end(), [](iVec2D a, iVec2D b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    const std::vector<iVec2D> beside{{2, 2}, {1, 3}, {3, 3}, {2, 4}};
    EXPECT_EQ(marked, beside);
    ASSERT_EQ(reach->outlines.size(), 1u);
    EXPECT_FALSE(reach->outlines[0].default_colour);
    EXPECT_TRUE(t.cat->position() == (iVec2D{2, 2}));
    EXPECT_EQ(t.shown.cursors, std::vector<std::string>{"move"});
}

// The character's item effects are worked out once in a turn of the player's, not on every step;
// while its last action still plays (or the battle waits for an animation of its entity) the
// brain does nothing, and the bar's aimed card is cleared then. A step that follows an ask of the
// turn controller plays at normal speed.
TEST(PlayerBrain, ItemEffectsAreWorkedOutOnceATurnAndTheWaitForAnAnimationClearsTheAimedCard) {
    Board t;
    t.brain->SelectAbility(t.spark);
    t.shown.step(t.brain, over({4, 2}));
    EXPECT_TRUE(t.brain->item_effects_done);
    EXPECT_TRUE(t.b.control->normal_speed_requested) << "asked by the controller before this step";
    t.b.control->normal_speed_requested = false;
    t.shown.step(t.brain, over({4, 2}));
    EXPECT_FALSE(t.b.control->normal_speed_requested) << "nobody asked since";
    ASSERT_EQ(t.shown.selected, t.spark);
    auto* tag = t.b.scene->AddComponent<PendingAnimationTag>(t.cat->entity);
    t.shown.step(t.brain, over({4, 2}));
    EXPECT_FALSE(t.brain->item_effects_done);
    EXPECT_EQ(t.shown.selected, nullptr);
    EXPECT_TRUE(t.shown.flashed.back().empty()) << "nothing is aimed meanwhile";
    t.b.scene->destroy_component(tag, true);
    t.b.scene->cleanup();
    t.shown.step(t.brain, over({4, 2}));
    EXPECT_TRUE(t.brain->item_effects_done);
    EXPECT_EQ(t.shown.flashed.back(), std::vector<std::string>{"Rat"});
}

}  // namespace
}  // namespace ability_test::player_show

namespace ability_test::player_pointer_aim {
namespace {

using namespace brennic::ai;

// The pointer somewhere on the ground, one step each; records what the brain told the input.
struct Ground : PlayerInput {
    std::deque<PlayerInput::Pointer> steps;
    int focus = 0, cancels_taken = 0, let_go = 0;
    bool pad = false;
    std::vector<Ability*> cancelled;
    TurnAction next_choice(PlayerBrain&) override { return TurnAction(TurnActionKind::Undecided); }
    bool pointer(PlayerBrain&, Pointer& p) override {
        if (steps.empty()) return false;
        p = steps.front();
        steps.pop_front();
        return true;
    }
    bool aim_cancelled(PlayerBrain&, Ability& a) override {
        cancelled.push_back(&a);
        return pad;
    }
    void let_go_chosen_button(PlayerBrain&) override { ++let_go; }
    void pointer_focus(PlayerBrain&) override { ++focus; }
    void cancel_taken(PlayerBrain&) override { ++cancels_taken; }
};

PlayerInput::Pointer on_ground(double x, double y, bool click = false) {
    PlayerInput::Pointer p;
    p.has_point = true;
    p.point = {x, y};
    p.cell = {int32_t(std::floor(x)), int32_t(std::floor(y))};
    p.on_grid = true;
    p.select_released = click;
    return p;
}

struct Aiming {
    AbilityBattle b;
    Ground ground;
    Character* cat = nullptr;
    PlayerBrain* brain = nullptr;
    Aiming(const std::string& defs, iVec2D at, const char* size = "1x1") : b(defs) {
        set_player_input(*b.director, &ground);
        cat = b.add_character("Cat", at, 1, size);
        brain = static_cast<PlayerBrain*>(make_brain("PlayerBrain", cat, RukObject::load_from_text("")));
        cat->brain = brain;
        brain->BeginTurn(0);
        EXPECT_EQ(brain->GetChoice().kind(), TurnActionKind::Undecided);
    }
    ~Aiming() { set_player_input(*b.director, nullptr); }
    // The cell the ability is aimed at with the pointer on a point of the ground.
    iVec2D aimed(Ability* a, double x, double y) {
        brain->SelectAbility(a);
        ground.steps = {on_ground(x, y)};
        brain->update();
        return brain->planned_action.plain.target;
    }
};

// A 2 x 2 blast aimed at its top left cell, with the pointer meant for the middle of the four:
// the pointer's offset finds the cell it means; where that misses the reach, the blast is snapped
// to the reachable placing whose area holds the cell under the pointer, the one nearest the
// pointer; with no offset nothing is snapped.
TEST(PlayerBrain, ATileAimTakesTheAbilitysPointerOffsetAndSnapsToAPlacingThatCoversThePointer) {
    Aiming t(R"(
Blast { class AOESpellAbility damage_instance { damage 1 } target { min_range 1 max_range 2 aoe_mode custom custom_aoe [[0 0] [1 0] [0 1] [1 1]] dont_orient_aoe true mouse_offset [0.5 0.5] } }
Burst { class AOESpellAbility damage_instance { damage 1 } target { min_range 1 max_range 2 min_aoe 0 max_aoe 1 } }
)", {2, 2});
    Ability* blast = t.b.give(t.cat, "Blast");
    Ability* burst = t.b.give(t.cat, "Burst");
    struct Row {
        const char* what;
        Ability* a;
        double x, y;
        iVec2D target;
        bool valid;
    };
    const Row rows[] = {
        {"the offset: the pointer on the middle of the four, over (5, 3) out of reach", blast, 5.2, 3.2, {4, 2}, true},
        {"the offset lands out of reach up and left: snapped to the nearest placing covering (2, 1)", blast, 2.1, 1.1, {2, 1}, true},
        {"the offset lands out of reach: snapped to the placing covering (5, 2)", blast, 5.9, 2.2, {4, 2}, true},
        {"on the caster's own cell, nearer its left: snapped left", blast, 2.6, 2.9, {1, 2}, true},
        {"on the caster's own cell, nearer its top: snapped up", blast, 2.9, 2.6, {2, 1}, true},
        {"far off: no placing covers it", blast, 8.5, 8.5, {8, 8}, false},
        {"no offset: the cell under the pointer, never snapped", burst, 2.6, 2.9, {2, 2}, false},
        {"no offset, in reach", burst, 3.9, 2.9, {3, 2}, true},
    };
    for (const Row& r : rows) {
        const iVec2D got = t.aimed(r.a, r.x, r.y);
        EXPECT_TRUE(got == r.target) << r.what << ": (" << got.x << ", " << got.y << ")";
        // A click confirms a valid aim only.
        t.ground.steps = {on_ground(r.x, r.y, true)};
        t.brain->update();
        EXPECT_EQ(t.brain->confirmed_action.kind() == TurnActionKind::UseAbility, r.valid) << r.what;
        t.brain->ResetChoice();
        t.brain->active = true;
    }
    EXPECT_GT(t.ground.focus, 0) << "while aiming the pointer decides the bar's focus";
}

// An ability whose area is the caster's own footprint is aimed by the middle of that footprint:
// a large caster's pointer is taken half its extra size back, and a pointer anywhere over the
// footprint of a reachable placing snaps to it.
TEST(PlayerBrain, AnAreaOfTheCastersOwnFootprintIsAimedByTheFootprintsMiddle) {
    Aiming t(R"(
Stomp { class AOESpellAbility damage_instance { damage 1 } target { min_range 1 max_range 2 aoe_mode occupied_tiles } }
)", {2, 2}, "2x2");
    Ability* stomp = t.b.give(t.cat, "Stomp");
    const std::vector<iVec2D> targets = stomp->TargetTiles();
    const auto reach = [&](iVec2D c) { return std::find(targets.begin(), targets.end(), c) != targets.end(); };
    // The pointer on the corner four cells meet at: the placing whose footprint they are.
    // The pointer on the corner four cells meet at: the placing whose footprint they are.
    iVec2D got = t.aimed(stomp, 5.0, 3.0);
    EXPECT_TRUE(got == (iVec2D{4, 2})) << got.x << ", " << got.y;
    EXPECT_TRUE(reach({4, 2}));
    // Taken back, the pointer means (5, 1), out of reach: the reachable placing whose footprint
    // holds the cell under the pointer, (6, 2), is (5, 2).
    got = t.aimed(stomp, 6.2, 2.2);
    EXPECT_FALSE(reach({5, 1}));
    EXPECT_TRUE(got == (iVec2D{5, 2})) << got.x << ", " << got.y;
    // Over the caster itself no placing reaches: the cell meant stays, out of reach.
    got = t.aimed(stomp, 3.6, 3.6);
    EXPECT_TRUE(got == (iVec2D{3, 3})) << got.x << ", " << got.y;
    EXPECT_FALSE(reach(got));
}

// A pushed line aimed by direction: the cells beside the caster aim it too when the ability shows
// its directions there, and not otherwise.
TEST(PlayerBrain, ADirectionAimedFromBesideTheCasterCountsWhenTheAbilityShowsItsDirections) {
    for (const bool shown : {false, true}) {
        const std::string flag = shown ? "range_display_include_direction true" : "";
        Aiming t("Push { class AOESpellAbility damage_instance { damage 1 } target { target_mode direction aoe_mode line min_aoe 2 max_aoe 3 " +
                     flag + " } }",
                 {4, 4});
        Ability* push = t.b.give(t.cat, "Push");
        struct Row {
            iVec2D cell;
            bool valid_plain, valid_shown;
            iVec2D facing;
        };
        const Row rows[] = {
            {{6, 4}, true, true, {1, 0}},   // in the line
            {{5, 4}, false, true, {1, 0}},  // beside it, before the line starts
            {{4, 3}, false, true, {0, -1}},
            {{5, 5}, false, false, {0, 0}}, // a corner: no direction of the ability's
        };
        for (const Row& r : rows) {
            t.brain->SelectAbility(push);
            t.ground.steps = {on_ground(r.cell.x + 0.5, r.cell.y + 0.5, true)};
            t.brain->update();
            const bool valid = t.brain->confirmed_action.kind() == TurnActionKind::UseAbility;
            EXPECT_EQ(valid, shown ? r.valid_shown : r.valid_plain) << shown << " " << r.cell.x << "," << r.cell.y;
            if (valid) { EXPECT_TRUE(t.brain->confirmed_action.plain.facing == r.facing) << r.cell.x << "," << r.cell.y; }
            t.brain->ResetChoice();
            t.brain->active = true;
        }
    }
}

}  // namespace
}  // namespace ability_test::player_pointer_aim

#include "game/rules/ai/AreaPreview.h"

namespace ability_test::player_cancel {
namespace {

using namespace brennic::ai;

struct Ranges : PreviewOverlay {
    int shown = 0;
    void show(const Component&, const AbilityPreview& p) override {
        if (!p.pieces.empty()) ++shown;
    }
};

// Calling the aim off: the cancel is the aim's (not the pause menu's), the chosen button is let
// go, and with the pad, whose cursor goes back to the card, the card's range shows again unless
// a card under the pointer already shows one.
TEST(PlayerBrain, CallingTheAimOffLetsTheButtonGoAndWithThePadShowsTheCardsRangeAgain) {
    struct Row {
        bool pad, hovered_card;
        int ranges;
    };
    const Row rows[] = {{false, false, 0}, {true, false, 1}, {true, true, 1}, {false, true, 1}};
    for (const Row& r : rows) {
        player_pointer_aim::Aiming t(
            "Spark { class AOESpellAbility damage_instance { damage 1 } target { min_range 1 max_range 3 } }", {2, 2});
        Ranges ranges;
        set_preview_overlay(*t.b.director, &ranges);
        Ability* spark = t.b.give(t.cat, "Spark");
        t.ground.pad = r.pad;
        t.brain->SelectAbility(spark);
        PlayerInput::Pointer p = player_pointer_aim::on_ground(4.5, 2.5);
        p.cancel_released = true;
        // The card under the pointer draws its own range (one), which stands for the card's.
        if (r.hovered_card) p.bar_ability = spark;
        t.ground.steps = {p};
        t.brain->update();
        EXPECT_EQ(ranges.shown, r.ranges) << r.pad << r.hovered_card;
        EXPECT_EQ(t.ground.cancelled, std::vector<Ability*>{spark});
        EXPECT_EQ(t.ground.cancels_taken, 1);
        EXPECT_EQ(t.ground.let_go, 1);
        EXPECT_EQ(t.brain->selected_ability, nullptr);
        EXPECT_EQ(t.brain->targeting_stage, 0);
        set_preview_overlay(*t.b.director, nullptr);
    }
}

}  // namespace
}  // namespace ability_test::player_cancel
