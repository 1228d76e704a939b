// The turn controller over scripted combatants: the order of hooks in a round, the pacing at the
// start, ambush rounds and their messages, bonus turns, removal while a turn is due, and what
// the action queue keeps.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BattleFixture.h"
#include "engine/ComponentSystem/PendingAnimationTag.h"
#include "engine/ComponentSystem/Presentation.h"

namespace brennic::test {
namespace {

// Remembers the clips and sounds the battle asked for; never busy.
class RecordingView : public Presentation {
public:
    void queue_animation(Component*, std::string_view animation) override { clips.emplace_back(animation); }
    bool is_busy(const Component*) const override { return false; }
    void show_number(Component*, double, std::string_view) override {}
    void play_sound_event(std::string_view event, Component*) override { sounds.emplace_back(event); }
    std::vector<std::string> clips, sounds;
};

std::vector<std::string> first(const std::vector<std::string>& log, size_t n) {
    return std::vector<std::string>(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(std::min(n, log.size())));
}

TEST(TurnControl, ARoundOfThreeRunsTheHooksInOrder) {
    BattleFixture b;
    b.add("A", 9);
    b.add("B", 5);
    b.add("C", 1);
    b.grid->register_global_passive(b.scene->AddComponent<Passive>(b.grid->entity));
    b.step(39);
    EXPECT_TRUE(b.services.log.empty()) << "nothing happens in the first 2/3 s";
    EXPECT_EQ(b.control->round, 0);
    b.step(200);
    const std::vector<std::string> expected = {
        "round-begin A", "round-begin B", "round-begin C", "round-begin global",
        "begin A 0", "choice A", "end A",
        "begin B 0", "choice B", "end B",
        "begin C 0", "choice C", "end C",
        // The slowest has its upkeep first.
        "upkeep C", "upkeep B", "upkeep A", "end-round global",
        "round-begin A", "round-begin B", "round-begin C", "round-begin global",
        "begin A 0",
    };
    EXPECT_EQ(first(b.services.log, expected.size()), expected);
    EXPECT_GE(b.control->round, 2);
    EXPECT_GE(b.control->decision_count, 3);
}

TEST(TurnControl, AmbushRoundIsRoundZeroWithTheFlaggedFactionsOnly) {
    BattleFixture b;
    RecordingView view;
    b.director->set_presentation(&view);
    b.add("A", 9, 1);
    b.add("E", 5, 2);
    b.control->ambush = true;
    b.control->ambush_factions[2] = true;
    b.step(41);
    ASSERT_EQ(b.control->round, 0);
    std::vector<std::string> acting;
    for (const TurnEntry& e : b.control->turns) acting.push_back(e.character.get()->name);
    EXPECT_EQ(acting, std::vector<std::string>{"E"});
    for (int i = 0; i < 120 && b.control->round == 0; ++i) b.step();
    EXPECT_EQ(b.control->round, 1);
    EXPECT_EQ(b.control->turns.size(), 2u);
    ASSERT_GE(view.sounds.size(), 2u);
    EXPECT_EQ(view.sounds[0], "CombatMessage_Ambushed");
    EXPECT_EQ(view.sounds[1], "CombatMessage_RoundStart");
    EXPECT_EQ(view.clips[0], "CombatMessage_Ambush");
    EXPECT_EQ(std::count(view.clips.begin(), view.clips.end(), "CombatMessage_Begin"), 0);
    b.director->set_presentation(nullptr);
}

TEST(TurnControl, ExhaustionReplacesTheRoundMessageFromRoundTen) {
    BattleFixture b;
    RecordingView view;
    b.director->set_presentation(&view);
    b.add("A", 9);
    b.control->first_round_unannounced = false;
    b.control->start_delay = -1.0;
    for (int r = 8; r <= 10; ++r) {
        b.control->round = r - 1;
        b.control->position = b.control->turns.end();
        b.control->round_due = true;
        auto streams = b.director->use_streams();
        b.control->NextTurn();
    }
    EXPECT_EQ(view.sounds, (std::vector<std::string>{"CombatMessage_RoundStart", "CombatMessage_RoundStart",
                                                     "CombatMessage_Exhaustion"}));
    b.director->set_presentation(nullptr);
}

TEST(TurnControl, TheEleventhExtraTurnOfARoundIsRefused) {
    BattleFixture b;
    Character* a = b.add("A", 9);
    b.control->turns.push_back(TurnOrderBuilder(b.control->next_entry_id).make(TurnKind::Main, a));
    b.control->position = b.control->turns.begin();
    int32_t last = -1;
    for (int i = 0; i < 5; ++i) {
        last = b.control->AddBonusTurn(a, false);
        ASSERT_GE(last, 0);
        ASSERT_GE(b.control->AddRoundEndTurn(a, false), 0);
    }
    EXPECT_EQ(b.control->AddBonusTurn(a, false), -1);
    EXPECT_EQ(b.control->AddRoundEndTurn(a, true), -1);
    EXPECT_TRUE(b.control->RemoveBonusTurn(a, last));
    EXPECT_GE(b.control->AddBonusTurn(a, false), 0);
    a->dead = true;
    EXPECT_EQ(b.control->AddBonusTurn(b.add("B", 1), false) >= 0, true);
}

TEST(TurnControl, RemovingTheCharacterAtTheFrontLeavesAPlaceholder) {
    BattleFixture b;
    Character* a = b.add("A", 9);
    Character* second = b.add("B", 5);
    {
        auto streams = b.director->use_streams();
        b.control->turns = TurnOrderBuilder(b.control->next_entry_id).build_round({a, second});
    }
    b.control->position = b.control->turns.begin();
    b.control->RemoveCharacter(a);
    ASSERT_EQ(b.control->turns.size(), 2u);
    EXPECT_EQ(b.control->turns.front().kind, TurnKind::Placeholder);
    EXPECT_EQ(b.control->position, b.control->turns.begin());
    b.control->NextTurn();
    ASSERT_NE(b.control->pending.character.get(), nullptr);
    EXPECT_EQ(b.control->pending.character.get()->name, "B");
}

TEST(TurnControl, EndTurnOfMatchesTheRunningCharacterOrItsController) {
    BattleFixture b;
    Character* a = b.add("A", 9);
    Character* boss = b.add("Boss", 1);
    b.control->current_character = a;
    b.control->EndTurnOf(nullptr);
    EXPECT_EQ(b.control->current_character, a) << "null ends no running turn";
    b.control->EndTurnOf(boss);
    EXPECT_EQ(b.control->current_character, a);
    a->controller = PooledHandle<Character>(boss);
    EXPECT_EQ(b.control->GetDecidingCharacter(), boss);
    b.control->EndTurnOf(boss);
    EXPECT_EQ(b.control->current_character, nullptr);
    EXPECT_EQ(b.services.log.back(), "end A");
}

TEST(TurnControl, TheQueueDropsUndecidedActionsAndRunsFrontActionsFirst) {
    BattleFixture b;
    std::vector<int> order;
    TurnAction none;
    none.callback = [&order] { order.push_back(0); };
    b.control->QueueAction(none);
    b.control->QueueAction(TurnAction(TurnActionKind::Undecided));
    EXPECT_TRUE(b.control->actions.empty());
    b.control->QueueCallback([&order] { order.push_back(1); });
    b.control->QueueCallbackFront([&order] { order.push_back(2); });
    b.step(45);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

// Each reason to wait holds the battle on its own; with none the controller goes on.
TEST(TurnControl, IsBusyWhileAnyOfItsReasonsHolds) {
    struct Case {
        const char* name;
        std::function<void(BattleFixture&)> hold;
        bool holds = true;
    };
    const Case cases[] = {
        {"nothing", [](BattleFixture&) {}, false},
        {"the opening delay", [](BattleFixture& b) { b.control->start_delay = 0.0; }},
        {"a pending animation tag",
         [](BattleFixture& b) { b.scene->AddComponent<PendingAnimationTag>(b.scene->create_entity()); }},
        {"a knockback starting", [](BattleFixture& b) { b.knockback->starting.emplace_back(); }},
        {"a conduction pending", [](BattleFixture& b) { b.grid->pending_conducts.emplace_back(); }},
        {"a round message",
         [](BattleFixture& b) { b.scene->AddComponent<CombatMessagePopup>(b.scene->create_entity(), "CombatMessage_Begin", u""); }},
        {"a turn about to begin",
         [](BattleFixture& b) { b.control->pending = TurnEntry{TurnKind::Main, {}, 1}; }},
        {"a pause", [](BattleFixture& b) { b.control->pause = 0.25; }},
        {"a fighter not yet set up", [](BattleFixture& b) { b.add("W", 5); }},
        // It never will be set up: were it waited for, the battle would stand still for good.
        {"a fighter that died before it was set up", [](BattleFixture& b) { b.add("W", 5)->dead = true; }, false},
    };
    for (const Case& c : cases) {
        BattleFixture b;
        b.control->start_delay = -1.0;
        c.hold(b);
        EXPECT_EQ(b.control->IsBusy(), c.holds) << c.name;
    }
}

// The tag holds the turns while it lives, wherever it stands, and lets them go with its entity;
// a message popup carries one of its own.
TEST(TurnControl, APendingAnimationTagHoldsTheTurnsUntilItsEntityGoes) {
    BattleFixture b;
    b.add("A", 9);
    b.control->start_delay = -1.0;
    Entity* held = b.scene->create_entity();
    auto* tag = b.scene->AddComponent<PendingAnimationTag>(held);
    ASSERT_NE(tag, nullptr);
    b.step(30);
    EXPECT_TRUE(b.services.log.empty()) << "no round begins while the tag lives";
    EXPECT_EQ(b.control->round, 0);
    tag->destroy_entity();
    b.step(30);
    ASSERT_FALSE(b.services.log.empty());
    EXPECT_EQ(b.services.log.front(), "round-begin A");

    Entity* shown = b.scene->create_entity();
    auto* popup = b.scene->AddComponent<CombatMessagePopup>(shown, "CombatMessage_RoundBegin", u"Round 2");
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(shown->GetComponent<PendingAnimationTag>(), nullptr);
}

// Stands in for the level's waves: a component of a low class id, so its update runs before
// the turn controller's in the same pass, that brings a fighter onto the board once, as a wave
// does when the board has been cleared. (Its class name must be the one of its class id.)
class DebugScene : public DeriveComponentWithBoilerplate<DebugScene, Component, 22> {
public:
    std::function<void()> spawn;
    void update() override {
        if (spawn) std::exchange(spawn, nullptr)();
    }
};

// A turn that is due when a fighter arrives waits until the fighter is set up: the turn's
// hooks and the brain never see a fighter whose health and stats are not yet its own.
TEST(TurnControl, ATurnDueWaitsForAFighterThatArrivesInTheSameStep) {
    BattleFixture b;
    b.add("A", 9);
    auto* maker = b.scene->AddComponent<DebugScene>(b.scene->create_entity());
    b.control->start_delay = -1.0;
    b.step();
    ASSERT_EQ(b.services.log, std::vector<std::string>{"round-begin A"});
    ASSERT_EQ(b.control->pending.kind, TurnKind::Main) << "A's turn is due in the next step";
    Character* arrived = nullptr;
    maker->spawn = [&] { arrived = b.add("W", 5, 2); };
    b.step();
    ASSERT_NE(arrived, nullptr);
    EXPECT_EQ(b.services.log, std::vector<std::string>{"round-begin A"}) << "no turn begins beside it";
    b.step();
    EXPECT_EQ(first(b.services.log, 3), (std::vector<std::string>{"round-begin A", "begin A 0", "choice A"}));
}

TEST(TurnControlDeathTest, AnUnknownSpawnInModeIsFatal) {
    EXPECT_EQ(TurnControl::str_to_spawnin("guaranteed_turn"), TurnControl::SpawnIn::guaranteed_turn);
    EXPECT_DEATH(TurnControl::str_to_spawnin("Initiative"), "Unknown Spawnin Mode: Initiative");
}

}  // namespace
}  // namespace brennic::test
