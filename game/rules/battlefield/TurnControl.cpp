// The turn controller's update, its round changes and the actions it executes itself (end of
// turn, end of round, callbacks). What characters, brains and passives do in reply goes through
// BattleServices.
#include "game/rules/battlefield/TurnControl.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/PendingAnimationTag.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/battlefield/BattleSceneRecord.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/BattleTutorial.h"
#include "game/rules/battlefield/DetatchedCombatEffect.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/passives/Passive.h"
#include "util/diagnostics/Logger.h"
#include "util/core/Random.h"
#include "util/core/RandomShuffle.h"
#include "util/text/StringsDatabase.h"

namespace brennic::battlefield {

namespace {

// Drives a battle from update(): a waiting turn is begun, queued actions are executed, and with
// the queue empty either NextTurn() moves on or the deciding character is asked for an action.
// IsBusy() gates nearly all of it, so animations, knockbacks and pauses stretch one step over
// several updates. position marks the running entry in turns, pending holds an entry chosen but
// not yet begun, and current_action stays set while a cast or the round's end is under way. When
// the list runs out, the round end is worked through first, and the next NextTurn() builds a new
// round.
constexpr int kLoopLimit = 100;
// Counted per character id in extra_turns, which is emptied when a new round starts.
constexpr int32_t kMaxExtraTurns = 10;

// A removed object still counts while it has triggers outstanding. update() destroys it only once
// that number is zero.
bool object_pending(const TacticsObject* o) { return !o->removed || o->pending_triggers != 0; }

}  // namespace

// Names must match exactly. No return follows raise_error, so that call must not come back.
TurnControl::SpawnIn TurnControl::str_to_spawnin(std::string_view name) {
    static constexpr std::pair<std::string_view, SpawnIn> kNames[] = {
        {"end_of_round", SpawnIn::end_of_round},   {"next_round", SpawnIn::next_round},
        {"next_turn", SpawnIn::next_turn},         {"initiative", SpawnIn::initiative},
        {"guaranteed_turn", SpawnIn::guaranteed_turn}, {"keep_turns", SpawnIn::keep_turns},
        {"keep_turns_end_turn", SpawnIn::keep_turns_end_turn},
    };
    for (const auto& [text, mode] : kNames)
        if (text == name) return mode;
    Logger::raise_error("Unknown Spawnin Mode: " + std::string(name), "TurnControl");
}

// The end position means that no entry is running, so the first NextTurn() goes straight to the
// round change.
void TurnControl::init() { position = turns.end(); }

// Draws until the value is one not handed out before, so two draws never give the same tiebreak
// while both are in the set. A u of 0 gives -16777215 and a u of 0.5 gives 0.
int32_t TurnControl::draw_tiebreak() {
    for (;;) {
        const double u = random_unit(thread_random);
        const int32_t value = -16777215 + static_cast<int32_t>(u * 33554430.0);
        if (tiebreaks.insert(value).second) return value;
    }
}

bool TurnControl::IsBusy() {
    // Zero still counts as waiting; the delay is over only once update() has taken it below zero.
    if (start_delay >= 0.0) return true;
    const BattleServices& services = battle_services(*director);
    {
        ComponentListRef<Character> all = GetSceneComponents<Character>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i] && !all[i]->destroyed && services.animation_busy(*all[i])) return true;
    }
    if (fighter_entering()) return true;
    if (scene->first_of_type(PendingAnimationTag::kTypeId)) return true;
    // Knockbacks hold the battle from the moment they are queued, not just while something moves.
    if (const KnockbackManager* k = FindSceneComponent<KnockbackManager>())
        if (!k->starting.empty() || !k->moving.empty() || !k->deferred.empty()) return true;
    if (services.displacement_busy()) return true;
    if (const TacticsGrid* grid = FindSceneComponent<TacticsGrid>())
        if (!grid->pending_conducts.empty()) return true;
    // Projectiles and spell effects whose hit is still to come hold the turn, drawn or not.
    if (detached_effects_hold_turn(*scene)) return true;
    // Trap animations, the overlay clip and the tutorial's dialogue are the view's.
    if (turn_indicator_busy()) return true;
    // The tutorial's guide is speaking: its lines come before the battle goes on.
    if (battle_tutorial(director->context).holds_battle(*this)) return true;
    // The battle screen's overlay clip, while it plays more than one frame.
    if (const BattleSceneRecord* battle = battle_scene_record(*this); battle && battle->overlay_playing()) return true;
    // A chosen turn blocks everything else until begin_pending_turn() has cleared it.
    if (pending.kind != TurnKind::None) return true;
    return pause > 0.0;
}

// A fighter made during this step (a wave, a summons) is set up only before the scene's next
// pass; until then its health, stats and passives are not yet its own, so no turn may begin
// or decide with it on the board. Headless nothing else would hold the turn that long. One
// that died before it was set up never will be, and holds nothing: it would hold the battle
// for good. Nor does what takes no turns (a pickup): no turn waits for it, and one collected as
// it comes onto the board (a meal dropped where someone stands is eaten at once) is off the board
// before its start, which then never completes.
bool TurnControl::fighter_entering() const {
    ComponentListRef<Character> all = GetSceneComponents<Character>();
    for (uint32_t i = 0; i < all.size(); ++i)
        if (all[i] && !all[i]->destroyed && !all[i]->started && !all[i]->dead && all[i]->turn_order.takes_turns)
            return true;
    return false;
}

bool TurnControl::turn_indicator_busy() const {
    return scene->first_of_type(CombatMessagePopup::kTypeId) != nullptr || director->presentation().is_busy(nullptr);
}

void TurnControl::QueueAction(TurnAction action) {
    // None (0) and Undecided (1) are dropped silently. A brain that answers Undecided therefore
    // queues nothing and is asked again in a later idle update.
    if (static_cast<int32_t>(action.kind()) >= 2) actions.push_back(std::move(action));
}

// Each call goes ahead of the one before: queueing A and then B this way runs B first.
void TurnControl::QueueActionFront(TurnAction action) {
    if (static_cast<int32_t>(action.kind()) >= 2) actions.push_front(std::move(action));
}

void TurnControl::QueueCallback(std::function<void()> work) { QueueAction(TurnAction::make_callback(std::move(work))); }

void TurnControl::QueueCallbackFront(std::function<void()> work) {
    QueueActionFront(TurnAction::make_callback(std::move(work)));
}

void TurnControl::update() {
    const Settings* settings = director->context.settings;
    combat_speed = 1.0;
    if (!normal_speed_requested && settings)
        combat_speed = std::strtod(const_cast<Settings*>(settings)->get_string("combat_speed", "1.0", false).c_str(), nullptr);
    // Written as a negation so that NaN is caught along with zero, negative numbers and text that
    // strtod cannot read, which gives 0.
    if (!(combat_speed > 0.0)) combat_speed = 1.0;
    // The view runs the game at it through the battle's hit pause; headless it changes nothing.
    character_view(*director).set_combat_speed(*this, combat_speed);
    // The request lasts for one update only; whoever wants normal speed has to ask again each
    // time, as CombatMessagePopup does.
    normal_speed_requested = false;
    const double dt = scaled_dt();
    start_delay -= dt;

    // Once the battle is decided nothing below runs, so queued actions, the pending turn and the
    // pause stay as they are.
    if (const Level* level = FindSceneComponent<Level>())
        if (level->victory || level->defeat) return;

    // IsBusy() cannot be asked here, because the pending turn itself makes it true and the turn
    // would never begin. Only the round message, playing animations and fighters not yet set up
    // hold it back.
    if (pending.kind != TurnKind::None && !turn_indicator_busy() && !fighter_entering()) begin_pending_turn();

    BattleServices& services = battle_services(*director);
    if (current_action.kind() == TurnActionKind::None && !IsBusy()) {
        show_due_corpse_counters();
        // Taken before the upkeep hooks, which may queue actions. A decision is asked for below
        // only if the queue was empty at this point, so after a run of actions the next update
        // goes through the idle upkeep first.
        const bool was_idle = actions.empty();
        if (was_idle) {
            for (Character* c : scene_characters(*this)) services.passive_hook(*c, PassiveHook::PreIdleUpkeep);
        }
        // Asked again because the hooks above may have started something. If so, the steps below
        // wait for a later update.
        if (!IsBusy()) {
            if (KnockbackManager* k = FindSceneComponent<KnockbackManager>()) k->exempt.clear();
            services.reset_displacement_steps();
            // Upkeep needs the queue still to be empty; an action queued by a hook runs first.
            if (actions.empty()) {
                ComponentListRef<TacticsObject> objects = GetSceneComponents<TacticsObject>();
                for (uint32_t i = 0; i < objects.size(); ++i) {
                    TacticsObject* o = objects[i];
                    if (!o || o->destroyed) continue;
                    o->received_damage_ids.clear();
                    // Final destruction waits for an idle moment and for outstanding triggers, so
                    // that triggers can still reach a removed object.
                    if (o->removed && o->pending_triggers == 0)
                        o->destroy_entity();
                    else if (!o->removed && o->character)
                        services.idle_upkeep(*o->character);
                }
            }
            // The limit keeps callbacks that queue further callbacks from holding one update for
            // ever. What is left over stays queued for later updates.
            for (int i = 0; i < kLoopLimit; ++i) {
                // A busy pass does nothing, so nothing can end the wait before the next update.
                if (IsBusy()) break;
                // A body with no hits left bursts here, and its poof holds what comes next.
                show_due_corpse_counters();
                if (IsBusy()) break;
                if (!actions.empty()) {
                    current_action = std::move(actions.front());
                    // Taken off the queue before it runs, so that an action which queues another
                    // at the front puts it next in line instead of losing it to this pop.
                    actions.pop_front();
                    ExecuteAction(current_action);
                } else if (!current_character) {
                    NextTurn();
                    // NextTurn() has started the round end, which is worked through further down
                    // in this same update. If it chose a turn instead, the pending entry makes
                    // IsBusy() end the loop on the next pass.
                    if (current_action.kind() != TurnActionKind::None) break;
                } else {
                    if (was_idle) ask_for_decision();
                    break;
                }
            }
        }
    }

    if (!IsBusy()) {
        ComponentListRef<TacticsObject> objects = GetSceneComponents<TacticsObject>();
        // The ids outlast every busy update and are dropped only when nothing is going on, so a
        // hit spread over several updates keeps its record.
        for (uint32_t i = 0; i < objects.size(); ++i)
            if (objects[i]) objects[i]->received_damage_ids.clear();
        battle_tutorial(director->context).idle_update(*this);
    }

    if (current_action.kind() == TurnActionKind::RoundEnd) run_round_end_step();

    if (current_action.kind() == TurnActionKind::UseAbility) {
        Character* source = current_action.source();
        // A cast is over when its source is gone, has left the grid or is no longer casting this
        // ability. The ability pointer is only compared here, never followed, so it does not
        // matter whether the ability still exists.
        if (!source || (source->grid_object && source->grid_object->removed) ||
            source->casting != current_action.plain.ability)
            current_action.plain.kind = TurnActionKind::None;
    }

    // Counted down after the checks above: with a pause of 0.5 and steps of 0.25, two updates are
    // held and the third goes on.
    if (pause > 0.0) pause -= dt;
}

void TurnControl::begin_pending_turn() {
    const TurnEntry entry = pending;
    // Cleared before begin_turn(), so that the turn no longer counts as pending while its opening
    // effects run; the copy keeps the entry's data for the lines below.
    pending = TurnEntry{TurnKind::None, {}, -1};
    battle_began = true;
    // The character may have gone since the turn was chosen. Then nobody is current, and the
    // update loop moves on to the next entry.
    current_character = entry.character.get();
    running_turn_id = current_character ? entry.id : -1;
    forced_casts_since_decision = 0;
    if (current_character) battle_services(*director).begin_turn(*current_character, entry.kind);
}

void TurnControl::ask_for_decision() {
    Character* deciding = GetDecidingCharacter();
    if (!deciding) return;
    BattleServices& services = battle_services(*director);
    TurnAction action = services.get_choice(*deciding);
    // Translated before the hooks and the queue see it, so ExecuteAction() only has to know
    // EndTurn.
    if (action.kind() == TurnActionKind::BrainEndTurn) action.plain.kind = TurnActionKind::EndTurn;
    action.plain.decided = true;
    // ExecuteAction() ends a turn or starts a cast only for the action's source, so a brain that
    // names none acts as the deciding character.
    if (!action.plain.source.valid()) action.plain.source = PooledHandle<Character>(deciding);
    // Counts just the kinds that QueueAction() accepts; Undecided answers leave the count alone.
    if (static_cast<int32_t>(action.kind()) > 1) ++decision_count;
    forced_casts_since_decision = 0;
    for (Character* c : scene_characters(*this)) services.decision_hook(*c, *deciding, action);
    if (TacticsGrid* grid = FindSceneComponent<TacticsGrid>())
        grid->for_each_global_modifier([&](Passive* p) { services.global_decision_hook(*p, *deciding, action); });
    QueueAction(std::move(action));
}

// Works through the lists until something becomes busy and picks up at the same place in a later
// update. Characters and tiles all come before the battle-wide passives.
void TurnControl::run_round_end_step() {
    BattleServices& services = battle_services(*director);
    while (!round_end_objects.empty() && !IsBusy()) {
        show_due_corpse_counters();
        if (IsBusy()) break;
        const ComponentHandle h = round_end_objects.front();
        // Removed from the list before its upkeep runs, so an upkeep that makes the battle busy is
        // not repeated when the walk resumes.
        round_end_objects.erase(round_end_objects.begin());
        auto* o = static_cast<TacticsObject*>(h.get());
        // The handle is empty if an earlier upkeep destroyed the object, and an object removed in
        // the meantime counts only while it has triggers outstanding.
        if (!o || !object_pending(o)) continue;
        if (o->character) services.round_upkeep(*o->character);
        if (o->tile) o->tile->DoRoundEndStuff();
    }
    if (round_end_objects.empty()) {
        while (!IsBusy() && !round_end_passives.empty()) {
            const ComponentHandle h = round_end_passives.front();
            round_end_passives.erase(round_end_passives.begin());
            auto* p = static_cast<Passive*>(h.get());
            if (p && !p->removed) services.end_round(*p, *this);
        }
    }
    // The last upkeep may itself have started something. The action stays RoundEnd until that is
    // finished, which keeps the next round from starting early.
    if (round_end_objects.empty() && round_end_passives.empty() && !IsBusy())
        current_action.plain.kind = TurnActionKind::None;
}

// Between the steps of a battle, drawn or not, every fall has ended: drawn, a clip still playing
// keeps the battle busy. The counts shown here are shown at the same point of the battle either way.
void TurnControl::show_due_corpse_counters() {
    // The flag is cleared before the counters are shown, so a counter falling due meanwhile sets
    // it again for the next call.
    if (!std::exchange(corpse_counters_due, false)) return;
    for (Character* c : scene_characters(*this)) c->ShowDueCorpseCounter();
}

// end_turn() runs while the character is still current, so its effects can see whose turn is
// ending. Clearing it afterwards lets the update loop call NextTurn().
void TurnControl::end_running_turn() {
    if (current_character) battle_services(*director).end_turn(*current_character);
    current_character = nullptr;
    running_turn_id = -1;
}

// Takes its own copy, because what it runs may change current_action. The cases that finish at
// once reset the kind there; a cast or a round end leaves it set until update() or
// run_round_end_step() sees it completed.
void TurnControl::ExecuteAction(TurnAction action) {
    switch (action.kind()) {
    case TurnActionKind::Callback:
        if (!action.callback) Logger::raise_error("a callback action without a callback", "TurnControl");
        action.callback();
        current_action.plain.kind = TurnActionKind::None;
        break;
    case TurnActionKind::EndTurn: {
        Character* c = action.source();
        // An end of turn counts only if it comes from the character whose turn runs or from that
        // character's controller. One left over from somebody else, say after the turn has already
        // passed on, is discarded without ending the wrong turn.
        if (c == current_character) {
            end_running_turn();
        } else if (current_character) {
            Character* controller = current_character->controller.get();
            if (c && controller == c) end_running_turn();
        }
        current_action.plain.kind = TurnActionKind::None;
        break;
    }
    case TurnActionKind::RoundEnd:
        build_round_end_lists();
        break;
    default: {
        Character* c = action.source();
        // A source that left the grid while its action waited in the queue no longer acts. One
        // without any grid object is let through.
        if (c && !(c->grid_object && c->grid_object->removed))
            battle_services(*director).do_action(*c, action, *this);
        else
            current_action.plain.kind = TurnActionKind::None;
    }
    }
}

void TurnControl::build_round_end_lists() {
    std::vector<TacticsObject*> with_character, with_tile;
    ComponentListRef<TacticsObject> objects = GetSceneComponents<TacticsObject>();
    for (uint32_t i = 0; i < objects.size(); ++i) {
        TacticsObject* o = objects[i];
        if (!o || o->destroyed || !object_pending(o)) continue;
        if (o->character) with_character.push_back(o);
        if (o->tile) with_tile.push_back(o);
    }
    // The slowest character has its upkeep first; ties fall randomly.
    random_shuffle(with_character, thread_random);
    // Equal initiative falls to the drawn tiebreak, and the shuffle shows only where both are
    // equal, since a stable sort keeps its order. Initiatives 5, 3 and 5 with tiebreaks 10, 0 and
    // -4 come out as 3, then the 5 with -4, then the 5 with 10.
    std::stable_sort(with_character.begin(), with_character.end(), [](const TacticsObject* a, const TacticsObject* b) {
        if (a->character->initiative != b->character->initiative) return a->character->initiative < b->character->initiative;
        return a->character->tiebreak < b->character->tiebreak;
    });
    // Tiles follow a fixed order without chance: phase, type, then larger x and larger y first,
    // with sort_key as the last resort. Three of one type and phase on (2,1), (3,0) and (2,4) run
    // as (3,0), (2,4), (2,1).
    std::stable_sort(with_tile.begin(), with_tile.end(), [](const TacticsObject* a, const TacticsObject* b) {
        const Component* ta = a->tile;
        const Component* tb = b->tile;
        if (ta->phase_priority != tb->phase_priority) return ta->phase_priority < tb->phase_priority;
        if (ta->type_id() != tb->type_id()) return ta->type_id() < tb->type_id();
        if (a->cell.x != b->cell.x) return a->cell.x > b->cell.x;
        if (a->cell.y != b->cell.y) return a->cell.y > b->cell.y;
        return a->sort_key < b->sort_key;
    });
    round_end_objects.clear();
    // Stored as handles, because the walk may take several updates and an upkeep may destroy
    // objects further down the list.
    for (TacticsObject* o : with_character) round_end_objects.emplace_back(o);
    for (TacticsObject* o : with_tile) round_end_objects.emplace_back(o);
    if (const TacticsGrid* grid = FindSceneComponent<TacticsGrid>())
        for (Passive* p : grid->global_passives) round_end_passives.emplace_back(p);
}

void TurnControl::NextTurn() {
    if (const Level* level = FindSceneComponent<Level>())
        if (level->victory || level->defeat) return;

    bool reached = false;
    if (position != turns.end()) {
        // Leaves the finished entry and passes over placeholders, which only keep a place in the
        // list for RemoveCharacter().
        do ++position;
        while (position != turns.end() && position->kind == TurnKind::Placeholder);
        reached = position != turns.end();
    }
    if (!reached) {
        // The end of the list is met twice per round. The first time starts the round end and
        // returns; the second time, once that is done, round_due is set and the new round is built
        // below.
        if (!round_due) {
            round_due = true;
            current_action = TurnAction(TurnActionKind::RoundEnd);
            ExecuteAction(TurnAction(TurnActionKind::RoundEnd));
            return;
        }
        round += 1;
        extra_turns.clear();
        // An ambush round counts as round 0, so the ordinary round after it is round 1.
        if (ambush) round = 0;
        announce_round();
        if (round >= 4)
            if (const Level* level = FindSceneComponent<Level>())
                if (level->EnemiesOutnumbered()) flee_countdown -= 1;

        std::vector<Character*> taking_part;
        for (Character* c : scene_characters(*this)) {
            // The range is tested before the faction is used as an index, so a faction outside 0
            // to 13 never takes part in an ambush round.
            if (ambush && (c->faction < 0 || c->faction >= 14 || !ambush_factions[static_cast<size_t>(c->faction)]))
                continue;
            taking_part.push_back(c);
        }
        // Kept as handles: a character taking no turns (a cloud that counts down its rounds)
        // hears the new round as well, and a hook may end one of them.
        std::vector<PooledHandle<Character>> in_round(taking_part.begin(), taking_part.end());
        turns = TurnOrderBuilder(next_entry_id).build_round(std::move(taking_part));
        position = turns.begin();
        round_due = false;
        // Cleared only now, because the announcement and the choice of characters above both
        // depend on it.
        ambush = false;

        BattleServices& services = battle_services(*director);
        for (const PooledHandle<Character>& h : in_round)
            if (Character* c = h.get()) services.passive_hook(*c, PassiveHook::NewRound);
        // This pass reaches all the scene's characters, also those left out of an ambush round.
        // Each has its initiative recorded before its own hook can change it.
        for (Character* c : scene_characters(*this)) {
            c->round_start_initiative = c->initiative;
            services.passive_hook(*c, PassiveHook::RoundBegin);
        }
        if (const TacticsGrid* grid = FindSceneComponent<TacticsGrid>()) {
            // A copy: a hook may register or drop battle-wide passives.
            const std::vector<Passive*> globals = grid->global_passives;
            for (Passive* p : globals) services.global_passive_hook(*p, PassiveHook::RoundBegin);
        }
    }
    // Read after the hooks, which may have added or removed entries or moved position. A
    // placeholder or an empty list leaves nobody current, and the update loop then goes on by
    // itself.
    pending = position != turns.end() ? *position : TurnEntry{TurnKind::None, {}, -1};
    current_character = nullptr;
}

void TurnControl::announce_round() {
    struct Message {
        const char* sound;
        const char* linkage;
        bool round_text;
    };
    Message m;
    // The opening message is chosen by ambush and by whether faction 1 is among the ambushers.
    // Later rounds go by number: 9 is still an ordinary round start, 10 is the first with the
    // exhaustion message.
    if (first_round_unannounced) {
        first_round_unannounced = false;
        if (!ambush)
            m = {"CombatMessage_BattleStart", "CombatMessage_Begin", false};
        else if (ambush_factions[1])
            m = {"CombatMessage_Ambushing", "CombatMessage_Ambushing", false};
        else
            m = {"CombatMessage_Ambushed", "CombatMessage_Ambush", false};
    } else if (round < 10) {
        m = {"CombatMessage_RoundStart", "CombatMessage_RoundBegin", true};
    } else {
        m = {"CombatMessage_Exhaustion", "CombatMessage_ExhaustionRound", true};
    }
    director->presentation().play_sound_event(m.sound, this);
    std::u16string text;
    if (m.round_text)
        text = localized_text("COMBAT_UI_ROUNDCOUNT_POPUP", StringReplacements{{"{round}", std::to_string(round)}});
    if (scene->shutting_down) return;
    // While this popup exists, turn_indicator_busy() holds back the pending turn, so the first
    // turn of the round begins after the message.
    if (Entity* e = scene->create_entity()) scene->AddComponent<CombatMessagePopup>(e, std::string(m.linkage), std::move(text));
}

// Applies the same rule as a queued EndTurn, but at once: c may be the running character or its
// controller. For anyone else nothing happens.
void TurnControl::EndTurnOf(Character* c) {
    Character* running = current_character;
    Character* controller = running ? running->controller.get() : nullptr;
    if (running == c || (controller && controller == c)) end_running_turn();
}

Character* TurnControl::GetDecidingCharacter() const {
    if (!current_character) return nullptr;
    if (Character* controller = current_character->controller.get()) return controller;
    return current_character;
}

void TurnControl::TakeOverTurns(Character* c, Character* replaced, bool end_turn) {
    if (!c || !replaced) return;
    for (TurnEntry& e : turns)
        if (entry_of(e, replaced)) {
            e.character = PooledHandle<Character>(c);
            // The new id separates the entry from the turn first granted, so RemoveBonusTurn()
            // with the old id no longer finds it.
            e.id = next_entry_id++;
        }
    if (replaced == current_character) {
        BattleServices& services = battle_services(*director);
        // A dead character's running turn is ended instead of handed over; c then keeps only the
        // entries still ahead.
        if (replaced->dead) {
            end_running_turn();
        } else {
            current_character = c;
            services.turn_taken_over(*replaced);
            // c begins with the kind of the entry being played. Main serves when position is at
            // the end and there is no entry to read.
            services.begin_turn(*c, position != turns.end() ? position->kind : TurnKind::Main);
        }
    }
    if (end_turn) EndTurnOf(c);
}

void TurnControl::AddCharacter(Character* c, SpawnIn mode, Character* replaced) {
    if (!c || !c->acts()) return;
    TurnOrderBuilder builder(next_entry_id);
    if ((mode == SpawnIn::keep_turns || mode == SpawnIn::keep_turns_end_turn) && replaced) {
        // Here the turn is ended at once only when c took it over.
        const bool takes_running_turn = replaced == current_character && !replaced->dead;
        // The test above has to come before this call, which changes current_character.
        TakeOverTurns(c, replaced, false);
        if (takes_running_turn && mode == SpawnIn::keep_turns_end_turn) EndTurnOf(c);
        return;
    }
    // With nobody to replace, the two keeping modes fall back to a place by initiative.
    if (mode == SpawnIn::keep_turns || mode == SpawnIn::keep_turns_end_turn) mode = SpawnIn::initiative;
    auto insert_by_initiative = [&](TurnList::iterator from) {
        auto it = from;
        for (; it != turns.end(); ++it) {
            const Character* other = it->character.get();
            // Only main turns are compared, so bonus and round-end turns are passed over. If c
            // precedes none of them, its entry goes to the back.
            if (it->kind == TurnKind::Main && other && InitiativeBefore(c, other)) break;
        }
        turns.insert(it, builder.make(TurnKind::Main, c));
    };
    switch (mode) {
    case SpawnIn::next_round:
        // No entry is made now; the character is picked up when the next round is built.
        return;
    case SpawnIn::end_of_round:
        turns.push_back(builder.make(TurnKind::Main, c));
        break;
    case SpawnIn::next_turn:
        // The end iterator has no successor, hence the separate case. Otherwise the new entry goes
        // directly behind the running one.
        turns.insert(position == turns.end() ? turns.end() : std::next(position), builder.make(TurnKind::Main, c));
        break;
    case SpawnIn::initiative:
        // The search starts at the front, so the place found may lie before the running entry, and
        // c then gets no main turn from it this round.
        insert_by_initiative(turns.begin());
        break;
    case SpawnIn::guaranteed_turn:
        // Searching only behind the running entry keeps the place ahead of it, so the turn is
        // still to come.
        insert_by_initiative(position == turns.end() ? turns.end() : std::next(position));
        break;
    default:
        break;
    }
    builder.place_character(*c, turns, {}, 0);
}

// With a null c this drops the entries whose character no longer exists.
void TurnControl::RemoveCharacter(Character* c) {
    if (c && c == current_character) end_running_turn();
    auto belongs = [c](const TurnEntry& e) { return c ? entry_of(e, c) : !e.character.valid(); };
    bool moved = false;
    // Erasing a list entry invalidates iterators to it, so position leaves the doomed entries
    // before remove_if runs.
    while (position != turns.end() && belongs(*position)) {
        ++position;
        moved = true;
    }
    turns.remove_if(belongs);
    if (moved) {
        // Steps back because NextTurn() advances before it reads. With A, B, C and B running,
        // removing B moves position to C and then back to A, so C comes next. With nothing in
        // front to step back to, a placeholder is inserted to stand on; otherwise the new first
        // entry would be skipped.
        if (turns.empty() || position == turns.begin()) {
            position = turns.insert(turns.begin(), TurnEntry{TurnKind::Placeholder, {}, next_entry_id++});
        } else {
            --position;
        }
    }
}

// Returns the new entry's id, which RemoveBonusTurn() needs to take the turn back, or -1 if none
// was granted. The dead get one only with force, but force does not lift the limit: the eleventh
// in a round is refused.
int32_t TurnControl::grant_extra_turn(Character* c, bool force, TurnKind kind) {
    if (!c || (c->dead && !force)) return -1;
    int32_t& count = extra_turns[int64_t{c->id}];
    if (count >= kMaxExtraTurns) return -1;
    TurnEntry entry = TurnOrderBuilder(next_entry_id).make(kind, c);
    const int32_t turn_id = static_cast<int32_t>(entry.id);
    // A stacked turn follows the running one directly, so of several granted in a row the latest
    // is played first. The other kinds queue at the back of the round.
    if (kind == TurnKind::Stacked)
        turns.insert(position == turns.end() ? turns.end() : std::next(position), std::move(entry));
    else
        turns.push_back(std::move(entry));
    ++count;
    return turn_id;
}

int32_t TurnControl::AddBonusTurn(Character* c, bool force) { return grant_extra_turn(c, force, TurnKind::Stacked); }
int32_t TurnControl::AddRoundEndTurn(Character* c, bool force) { return grant_extra_turn(c, force, TurnKind::RoundEnd); }

bool TurnControl::RemoveBonusTurn(Character* c, int32_t turn_id) {
    if (!c) return false;
    bool removed = false;
    // Only entries behind the running one are searched, so a turn already begun or played cannot
    // be withdrawn.
    auto it = position == turns.end() ? turns.end() : std::next(position);
    while (it != turns.end()) {
        if (static_cast<int32_t>(it->id) == turn_id && entry_of(*it, c)) {
            it = turns.erase(it);
            // Gives the grant back, so a withdrawn turn does not use up the round's limit.
            --extra_turns[int64_t{c->id}];
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

void TurnControl::ResortMainTurn(Character* c) {
    // A main turn fixed as the character's first or last is not moved by initiative.
    if (!c || c->turn_order.first_turn_is_main_turn || c->turn_order.last_turn_is_main_turn) return;
    auto it = position == turns.end() ? turns.end() : std::next(position);
    for (; it != turns.end(); ++it)
        if (it->kind == TurnKind::Main && entry_of(*it, c)) break;
    if (it == turns.end()) return;
    // Towards the front while c precedes the entry before it.
    while (it != turns.begin()) {
        auto before = std::prev(it);
        // The entry never passes the running one, which would lose the turn, nor another entry of
        // c, which keeps c's own turns in order.
        if (before == position || entry_of(*before, c)) break;
        const Character* other = before->character.get();
        if (!other || !InitiativeBefore(c, other)) break;
        // splice relinks the node without copying it, so the iterators and the entry's id stay
        // valid. Behind the running R, the order X, Y, C becomes X, C, Y if C precedes Y but not
        // X.
        turns.splice(before, turns, it);
    }
    // Towards the back while the entry after it precedes c.
    for (;;) {
        auto after = std::next(it);
        if (after == turns.end() || entry_of(*after, c)) break;
        const Character* other = after->character.get();
        if (!other || !InitiativeBefore(other, c)) break;
        turns.splice(it, turns, after);
    }
}

void TurnControl::RefreshTurns() {
    QueueAction(TurnAction(TurnActionKind::EndTurn));
    // Whatever is left of the list is abandoned: from the end position, NextTurn() goes straight
    // to the round change.
    position = turns.end();
}

void CombatMessagePopup::init(std::string clip, std::u16string message) {
    linkage = std::move(clip);
    text = std::move(message);
    director->presentation().queue_animation(this, linkage);
    // IsBusy() looks for this tag, so no action starts while the popup exists.
    AddComponent<PendingAnimationTag>();
    if (TurnControl* control = FindSceneComponent<TurnControl>()) control->normal_speed_requested = true;
}

void CombatMessagePopup::update() {
    // Repeated in each update, because TurnControl clears the request every time it has read it.
    if (TurnControl* control = FindSceneComponent<TurnControl>()) control->normal_speed_requested = true;
    // Headless the message is shown at once; a view keeps it until its clip has played.
    if (!director->presentation().is_busy(this)) destroy_entity();
}

}  // namespace brennic::battlefield
