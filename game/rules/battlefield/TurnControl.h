// The battle's turn controller: the round's turn list, the queue of pending actions, the action
// that is executing, and the pacing of the battle. Every fixed step it waits while anything is
// busy (animations, effects, knockbacks, popups), then starts the pending turn, executes queued
// actions, asks the acting character's brain for a decision and runs the end-of-round upkeep.
//
// While it waits it only waits: no random draws and no changes of turn state, so a drawn battle
// takes the same turns as a headless one, only at other steps.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/battlefield/TurnAction.h"
#include "game/rules/battlefield/TurnOrder.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::characters {
class Character;
}  // namespace brennic::characters

namespace brennic::battlefield {

class TacticsObject;

class TurnControl : public DeriveComponentWithBoilerplate<TurnControl, Component, 2125> {
public:
    // How a character that enters a running battle gets its turn.
    enum class SpawnIn : int32_t {
        end_of_round = 0,
        next_round = 1,
        next_turn = 2,
        initiative = 3,
        guaranteed_turn = 4,
        keep_turns = 5,
        keep_turns_end_turn = 6,
    };

    // Exact, case-sensitive; any other name is the fatal error "Unknown Spawnin Mode: <name>".
    static SpawnIn str_to_spawnin(std::string_view name);
    static bool InitiativeBefore(const Character* a, const Character* b) {
        return battlefield::InitiativeBefore(a, b);
    }

    void init();
    void update() override;

    bool IsBusy();
    // Kinds 0 and 1 are dropped.
    void QueueAction(TurnAction action);
    void QueueActionFront(TurnAction action);
    void QueueCallback(std::function<void()> work);
    void QueueCallbackFront(std::function<void()> work);
    void NextTurn();
    void ExecuteAction(TurnAction action);
    void EndTurnOf(Character* c);
    void AddCharacter(Character* c, SpawnIn mode, Character* replaced);
    // c takes every entry of `replaced`, each with a fresh id, and the running turn when that is
    // replaced's (a dead one's running turn just ends); with end_turn the turn of c, or of the one
    // c controls, then ends. Whether c takes turns of its own is not asked: the entries of one
    // that left the board must not stay its.
    void TakeOverTurns(Character* c, Character* replaced, bool end_turn);
    // Null: every entry whose character is gone, placeholders included.
    void RemoveCharacter(Character* c);
    // The new entry's id (low 32 bits), or -1 when refused.
    int32_t AddBonusTurn(Character* c, bool force);
    int32_t AddRoundEndTurn(Character* c, bool force);
    bool RemoveBonusTurn(Character* c, int32_t id);
    void ResortMainTurn(Character* c);
    Character* GetDecidingCharacter() const;
    // The "refresh_turns" console command: the waiting entries of this round are skipped.
    void RefreshTurns();

    // Draws a tie-break unique among this battle's characters and records it.
    int32_t draw_tiebreak();

    // Read directly by passives, the turn-order display and the characters' code.
    int64_t decision_count = 0;
    // Casts that hits, statuses and traps forced since the last decision. Data can make a hit
    // force the cast that lands the same hit again, which would play without end: past
    // kMaxForcedCasts the next forced casts are refused until something decides again.
    static constexpr int32_t kMaxForcedCasts = 256;
    int32_t forced_casts_since_decision = 0;
    // The battle has refused a character for holding as many as it takes (add_battle_character).
    bool character_cap_warned = false;
    // The entry id of the turn now running; -1 between turns.
    int64_t running_turn_id = -1;
    std::deque<TurnAction> actions;
    Character* current_character = nullptr;
    TurnEntry pending{TurnKind::None, {}, -1};
    TurnAction current_action;
    TurnList turns;
    TurnList::iterator position = turns.end();
    std::set<int32_t> tiebreaks;
    // Per character (component serial id): extra turns granted this round.
    std::map<int64_t, int32_t> extra_turns;
    int64_t next_entry_id = 0;
    int32_t round = 0;
    int32_t flee_countdown = 2;
    double pause = 0.0;
    bool battle_began = false;
    // Some fallen body waits to show its corpse count (set by the body, cleared once they are shown).
    bool corpse_counters_due = false;
    bool first_round_unannounced = true;
    double start_delay = 2.0 / 3.0;
    double combat_speed = 1.0;
    bool normal_speed_requested = false;
    std::vector<ComponentHandle> round_end_objects;
    std::vector<ComponentHandle> round_end_passives;
    bool round_due = true;
    bool ambush = false;
    std::array<bool, 14> ambush_factions{};

private:
    bool turn_indicator_busy() const;
    bool fighter_entering() const;
    void begin_pending_turn();
    void ask_for_decision();
    void run_round_end_step();
    void show_due_corpse_counters();
    void end_running_turn();
    void build_round_end_lists();
    void announce_round();
    int32_t grant_extra_turn(Character* c, bool force, TurnKind kind);
};

// The message that opens a battle or a round: a sound event on the controller and a popup that
// keeps the battle waiting until the view has shown it.
class CombatMessagePopup : public DeriveComponentWithBoilerplate<CombatMessagePopup, Component, 545> {
public:
    // linkage: the message clip ("CombatMessage_RoundBegin", ...); text: shown in its box.
    void init(std::string linkage, std::u16string text);
    void update() override;

    std::string linkage;
    std::u16string text;
};

}  // namespace brennic::battlefield
