// The clock on the player's choices: a player's cat asking its brain for a choice frame after
// frame while the clock runs down, each whole second shown and sounded, and the cat made to act
// when the time is up; an enemy's choice never runs the clock, and a battle keeps one clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/passives/PassiveByName.h"
#include "tests/game/rules/abilities/AbilityFixture.h"

using namespace brennic::ai;
using namespace brennic::battlefield;
using namespace brennic::passives;

namespace clock_test {

using namespace brennic;
using ability_test::AbilityBattle;

constexpr const char* kClockAbilities = R"(
Jab { class MeleeAttackAbility meta { is_basic_attack true } damage_instance { damage 1 } target { min_range 1 max_range 1 } }
Walk { class MoveAbility meta { is_move true } cost { move_points 1 act_points 0 } target { range_mode ground_move min_range 1 max_range 2 aoe_mode none } }
)";

struct SoundLog : Presentation {
    std::vector<std::string> events;
    void queue_animation(Component*, std::string_view) override {}
    bool is_busy(const Component*) const override { return false; }
    void show_number(Component*, double, std::string_view) override {}
    void play_sound_event(std::string_view event, Component*) override { events.emplace_back(event); }
};

struct ClockBattle {
    AbilityBattle b{kClockAbilities};
    SoundLog sounds;
    struct Shown {
        std::string text;
        double at;
    };
    std::vector<Shown> shown;
    double time = 0.0;
    Passive* clock = nullptr;
    RukObject seconds;

    explicit ClockBattle(int clock_seconds = 5) : seconds(RukObject::load_from_text("v " + std::to_string(clock_seconds)).child("v")) {
        b.director->set_presentation(&sounds);
        show_countdown_popup = [this](Component&, Vec3D, const std::string& text) { shown.push_back({text, time}); };
        clock = attach_global_passive("RealTimePressure", b.grid, seconds);
    }
    ~ClockBattle() {
        show_countdown_popup = nullptr;
        b.director->set_presentation(nullptr);
    }
    Character* fighter(const char* brain, iVec2D cell, int faction) {
        Character* c = b.add_character(brain, cell, faction);
        c->basic_move = abilities::create_ability(c, "Walk", nullptr).release();
        c->basic_attack = abilities::create_ability(c, "Jab", nullptr).release();
        c->brain = make_brain(brain, c, RukObject::load_from_text(""));
        return c;
    }
    // One fixed step in which the character asks its brain for a choice first.
    TurnAction frame(Character* asking) {
        TurnAction choice = asking ? asking->brain->GetChoice() : TurnAction();
        FixedStepper(*b.director).step(1);
        time += 1.0 / 60.0;
        return choice;
    }
};

// Counted from the data's seconds, also when the player is asked before the clock's first update.
TEST(RealTimePressure, TheSecondsRunDownWhileThePlayerChoosesAndThenTheCatActs) {
    for (const int seconds : {5, 3}) {
        ClockBattle t(seconds);
        ASSERT_NE(t.clock, nullptr);
        Character* cat = t.fighter("PlayerBrain", {2, 2}, 1);
        t.fighter("GenericBrain", {3, 2}, 2);
        cat->brain->BeginTurn(0);
        TurnAction forced;
        for (int i = 0; i < 60 * 7 && forced.kind() != TurnActionKind::UseAbility; ++i) {
            TurnAction a = t.frame(cat);
            if (a.kind() != TurnActionKind::Undecided && a.kind() != TurnActionKind::None) forced = a;
        }
        std::vector<std::string> texts, expected_texts, ticks, expected_ticks;
        for (int n = seconds; n >= 1; --n) expected_texts.push_back(std::to_string(n));
        expected_texts.push_back("!!!");
        for (int n = seconds; n >= 0; --n) expected_ticks.push_back("TimerChallengeCountdown_" + std::to_string(n));
        for (const auto& s : t.shown) texts.push_back(s.text);
        EXPECT_EQ(texts, expected_texts) << seconds << " seconds";
        for (size_t i = 0; i < t.shown.size(); ++i) EXPECT_NEAR(t.shown[i].at, 0.5 + double(i), 0.05) << t.shown[i].text;
        for (const std::string& e : t.sounds.events)
            if (e.starts_with("TimerChallenge")) ticks.push_back(e);
        EXPECT_EQ(ticks, expected_ticks) << seconds << " seconds";
        // Its brain's own choice.
        ASSERT_EQ(forced.kind(), TurnActionKind::UseAbility);
        ASSERT_NE(forced.plain.ability, nullptr);
    }
}

// The rat's brain asks the auras too, but the clock is the player's: it stays full.
TEST(RealTimePressure, AnEnemysChoiceNeverRunsTheClock) {
    ClockBattle t;
    Character* rat = t.fighter("GenericBrain", {6, 6}, 2);
    t.fighter("GenericBrain", {2, 2}, 1);
    auto* clock = static_cast<RealTimePressure*>(t.clock);
    rat->brain->BeginTurn(0);
    for (int i = 0; i < 60 * 7; ++i) t.frame(rat);
    EXPECT_TRUE(t.shown.empty());
    EXPECT_DOUBLE_EQ(clock->countdown, 5.5);
}

TEST(RealTimePressure, ASecondClockGivesWayToTheFirst) {
    ClockBattle t;
    Passive* second = attach_global_passive("RealTimePressure", t.b.grid, t.seconds);
    int live = 0;
    ComponentListRef<RealTimePressure> clocks = t.b.grid->GetSceneComponents<RealTimePressure>();
    for (uint32_t i = 0; i < clocks.size(); ++i)
        if (clocks[i] && !clocks[i]->destroyed && !clocks[i]->removed) ++live;
    EXPECT_EQ(live, 1);
    EXPECT_TRUE(second == nullptr || second->removed || second->destroyed);
    EXPECT_FALSE(t.clock->removed);
}

}  // namespace clock_test
