// A character's turn from its beginning to its end, the upkeep of a round and of a finished move,
// the actions it carries out, where it faces, and the gains of mana, health, shields and coins.
// Health and mana are clamped where a turn ends; every gain keeps its pool inside its range.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/ViewGeometry.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/battlefield/BattleSceneRecord.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterGainsShared.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/PassiveDispatch.h"
#include "game/rules/statuses/PlainStatuses.h"
#include "util/diagnostics/Logger.h"
#include "util/text/StringsDatabase.h"
#include "util/core/HeldInt.h"

namespace brennic::characters {

using namespace character_detail;

namespace {

void apply_named_status(Character& c, const char* name, int stacks) {
    apply_status(name, &c, stacks, nullptr, &c, nullptr, false, true);
}

// "BEGIN TURN: " or "END TURN: " with the shown name, and the cat's class for a cat.
std::string turn_log_line(const char* head, const Character& c) {
    std::string line = head + wide_to_utf8(c.shown_name);
    if (c.cat) line += " (" + c.cat->class_name + ")";
    return line;
}

// A turn's move or action points from data: a number, else 1.
int32_t points_from(const RukObject& value) {
    return value.get_int_or(1);
}

// A character's partner in its turns, while it lives.
Character* live_partner(const Character& c) {
    Character* p = c.turn_partner.get();
    return p && !p->dead && p != &c ? p : nullptr;
}

}  // namespace

// --- Gains --------------------------------------------------------------------------------------

void Character::GainMana(int amount, bool show) {
    const int32_t old = mana;
    if (amount > 0) for_each_passive([&](Passive* p) { p->OnGainMana(amount); });
    int64_t next = static_cast<int64_t>(mana) + amount;
    if (!overmana_allowed) next = std::clamp<int64_t>(next, 0, std::max(max_mana, 0));
    mana = std::max(saturate(next), 0);
    if (mana != old && show && mana_matters) {
        popup(*this, mana > old ? "mana_gain" : "mana_loss", mana - old);
        if (amount > 0) sound(*this, "GainMana");
        if (amount < 0) sound(*this, "LoseMana");
    }
}

namespace {

// A dead character that an operation may not touch takes the hit on its corpse counter.
void count_corpse_hit(Character& c) {
    Status* counter = nullptr;
    for (Component* comp : c.entity->components)
        if (comp && !comp->destroyed && comp->type_name() == "CorpseCounter") counter = static_cast<Status*>(comp);
    if (!counter || counter->removed) return;
    counter->stacks += 1;
    if (c.corpse_health <= 1 && c.corpse_health < counter->stacks) counter->stacks = c.corpse_health;
}

}  // namespace

void Character::GainHealth(int amount, Character* healer, bool is_regen, bool holy, bool overheal_to_shield,
                           bool affect_dead) {
    if (amount == 0) return;
    if (dead && !affect_dead) {
        if (amount > 0) count_corpse_hit(*this);
        return;
    }
    DamageInstance n;
    n.amount = amount == INT32_MIN ? INT32_MAX : -amount;
    n.type = is_regen ? damage_type::regeneration : damage_type::heal;
    n.source = healer ? healer->grid_object : grid_object;
    if (grid_object) n.target_cell = grid_object->cell;
    n.cant_miss = true;
    n.can_revive = affect_dead;
    if (holy) n.elements.add(Element::holy);
    if (overheal_to_shield) n.AddEffect("OverHealToShield", 1, 1.0, true);
    if (healer) healer->OnConstructDamage(n);
    ReceiveDamage(n);
}

namespace {

// Shield points and divine-shield charges move alike: hooks first, then the pool (never below 0),
// then, once the character has started, the popups and the sound.
struct PoolRule {
    void (Passive::*gain)(int&);
    void (Passive::*lose)(int);
    const char* gain_popup;
    const char* loss_popup;
    const char* gain_sound;
};

void change_pool(Character& c, int32_t& pool, int amount, bool affect_dead, const PoolRule& rule) {
    if (amount == 0) return;
    if (c.dead && !affect_dead) {
        count_corpse_hit(c);
        return;
    }
    if (amount > 0)
        c.for_each_passive([&](Passive* p) { (p->*rule.gain)(amount); });
    else
        c.for_each_passive([&](Passive* p) { (p->*rule.lose)(std::min(-amount, pool)); });
    const int32_t old = pool;
    pool = std::max(saturate(static_cast<int64_t>(pool) + amount), 0);
    if (!c.started) return;
    if (amount > 0) popup(c, rule.gain_popup, amount);
    if (amount < 0 && pool < old) popup(c, rule.loss_popup, pool - old);
    if (amount > 0) sound(c, rule.gain_sound);
}

}  // namespace

void Character::GainShield(int amount, bool affect_dead) {
    static constexpr PoolRule rule{&Passive::OnGainShield, &Passive::OnLoseShield, "shield_gain", "shield_loss",
                                   "GainShield"};
    change_pool(*this, shield, amount, affect_dead, rule);
}

void Character::GainDivineShield(int amount, bool affect_dead) {
    static constexpr PoolRule rule{&Passive::OnGainDivineShield, &Passive::OnLoseDivineShield, "divineshield_gain",
                                   "divineshield_loss", "GainDivineShield"};
    change_pool(*this, divine_shield, amount, affect_dead, rule);
}

void Character::GainCoins(int amount) {
    if (amount == 0) return;
    // The party's coins live with the campaign, which the battle reaches through its services;
    // they keep the count within what a save accepts.
    if (access_to_player_inventory && director)
        battlefield::battle_services(*director).grant_party_coins(amount);
    else
        held_coins = saturate(static_cast<int64_t>(held_coins) + amount);
    if (amount > 0) popup(*this, "coin_gain", amount);
    for_each_passive([&](Passive* p) { p->OnGainCoins(amount); });
    if (amount > 0) sound(*this, "PickupCoin");
}

// --- Turns --------------------------------------------------------------------------------------

void Character::end_turn_now() {
    TurnControl* control = FindSceneComponent<TurnControl>();
    if (control) control->EndTurnOf(this);
}

namespace {

// The character, then its live partner, that one's live partner and so on, each once: a circle
// of partners ends where it began.
template <class F> void for_each_turn_partner(Character& first, F&& fn) {
    std::vector<const Character*> done;
    for (Character* c = &first; c && std::find(done.begin(), done.end(), c) == done.end(); c = live_partner(*c)) {
        done.push_back(c);
        fn(*c);
    }
}

}  // namespace

void Character::BeginTurn(TurnKind kind_of_turn) {
    for_each_turn_partner(*this, [kind_of_turn](Character& c) { c.begin_turn_of(kind_of_turn); });
}

void Character::begin_turn_of(TurnKind kind_of_turn) {
    const bool primed = Priming();
    Logger::log(turn_log_line("BEGIN TURN: ", *this), "auto");
    if (IsPlayerCatWithData() && cat)
        sound(*this, "StartTurn_" + cat->class_name);
    else if (brain && brain->has_type(PlayerBrain::kTypeId))
        sound(*this, "StartTurn_ControlledFamiliar");
    turn_kind = static_cast<int32_t>(kind_of_turn);
    const RukObject& properties = definition->child("properties");
    move_points = points_from(properties.child("move_points"));
    act_points = points_from(properties.child("act_points"));
    // The turn's cast record: what abilities read of this turn starts over, and every ability
    // that recharges by turns gains a turn of charge.
    std::fill(std::begin(turn_ability_uses), std::end(turn_ability_uses), 0);
    ability_state.used_cantrip_groups.clear();
    ability_state.actions_this_turn = ability_state.moves_this_turn = 0;
    ability_state.storm_count = ability_state.weapon_ability_casts = ability_state.trinket_ability_casts = 0;
    turns_taken += 1;
    ability_state.turn_count = turns_taken;
    std::vector<Ability*> recharged = get_abilities(true);
    for (Ability* extra : extra_abilities)
        if (extra) recharged.push_back(extra);
    for (Ability* ability : recharged) {
        if (!ability->cost_info.requires_reload) hold_add(ability->charge_counter, 1);
        ability->casts_this_turn = 0;
    }
    for (TacticsTile* t : standing_tiles()) t->CharacterBeginTurn(this);
    run_turn_begin_hooks(this);
    for (TacticsTile* t : standing_tiles()) t->CharacterBeginTurnLate(this);

    TurnControl* control = FindSceneComponent<TurnControl>();
    if (IsPlayerCatWithData() && control && director && control->round >= exhaustion_round &&
        battle_services(*director).adventure.act != 0 && !HasStatus("Exhaustion")) {
        apply_named_status(*this, "Exhaustion", 1);
        const AdventureState& adventure = battle_services(*director).adventure;
        if (!adrenaline_given && (adventure.house_defence || (adventure.chapter >= 4 && adventure.node_type == 8))) {
            adrenaline_given = true;
            apply_named_status(*this, "Adrenaline", 3);
        }
    }
    recompute_stats(nullptr, true);
    if (brain) brain->BeginTurn(turn_kind);

    if (dead && !CanActWhileDead()) {
        if (IsAnimationBusy()) {
            PooledHandle<Character> self(this);
            QueueCallback(
                [self] {
                    if (Character* c = self.get()) c->end_turn_now();
                },
                true);
        } else {
            end_turn_now();
        }
    }
    if (primed_ability) {
        fire_primed_ability(control);
    } else if (!(dead && !CanActWhileDead()) && !has_flag(21) && !primed && (!cat || is_player_cat)) {
        view_of(*this).queue_animation(this, "StartTurn");
    }
    turns_this_round += 1;
    if (!mana_matters) mana = max_mana;
}

void Character::fire_primed_ability(TurnControl* control) {
    Ability* ability = primed_ability;
    ability->prime_turn_counter += 1;
    if (ability->prime_turn_counter < ability->cost_info.prime) {
        end_turn_now();
        return;
    }
    if (control && control->current_action.kind() != TurnActionKind::None)
        Logger::raise_error("Somehow a turn action was forced before a primed ability could go off", "Character");
    if (control) control->current_action = current_action;
    // The target was kept relative to the cell the character primed from; it fires from where it
    // stands now.
    current_action.plain.target = current_action.plain.target + position();
    casting = ability;
    releasing_primed = true;
    ability->trigger(current_action);
    // A cast that did not start lets nothing go.
    if (casting != ability) releasing_primed = false;
    ability->prime_turn_counter = 0;
    primed_ability = nullptr;
}

void Character::EndTurn() {
    for_each_turn_partner(*this, [](Character& c) { c.end_turn_of(); });
}

void Character::end_turn_of() {
    Logger::log(turn_log_line("END TURN: ", *this), "auto");
    if (brain) brain->OnEndTurn();
    for (TacticsTile* t : standing_tiles()) t->CharacterEndTurn(this);
    run_turn_end_hooks(this);
    if (grid_object) settled_cell = grid_object->cell;
    recompute_stats(nullptr, true);
    if (!dead) {
        if (health_regen != 0) {
            DamageInstance regen;
            regen.amount = health_regen == INT32_MIN ? INT32_MAX : -health_regen;
            regen.type = damage_type::regeneration;
            regen.source = grid_object;
            if (grid_object) regen.target_cell = grid_object->cell;
            regen.cant_miss = true;
            regen.can_revive = false;
            ReceiveDamage(regen);
        }
        if (!dead) GainMana(mana_regen, mana_matters);
    }
    // Dead before the regeneration or by it: mana still flows to one that acts while dead.
    if (dead && CanActWhileDead()) GainMana(mana_regen, mana_matters);
    if (!overheal_allowed) health = health < 0 ? 0 : std::min(health, max_health);
    if (!overmana_allowed) mana = mana < 0 ? 0 : std::min(mana, max_mana);
    health = std::max(health, 0);
    mana = std::max(mana, 0);
}

void Character::RoundUpkeep() {
    if (grid_object && !grid_object->is_on_grid()) {
        // A lingering delayed trigger still goes off for an owner that has left the board.
        if (grid_object->off_grid_upkeep || grid_object->pending_triggers != 0)
            for_each_passive([](Passive* p) { p->OnRoundUpkeepOffGrid(); });
        return;
    }
    if (!turn_order.takes_turns || (dead && !CanActWhileDead())) {
        turn_kind = 6;
        for (TacticsTile* t : standing_tiles()) t->CharacterBeginTurn(this);
        for_each_passive([](Passive* p) {
            p->OnTurnBeginReset();
            p->BeginTurn();
        });
        for_each_passive([](Passive* p) {
            if (p->turn_began) return;
            p->OnTurnBeginReset();
            p->BeginTurn();
        });
        for_each_affecting_aura([this](Passive* p) { p->AuraBeginTurn(this); });
        for (TacticsTile* t : standing_tiles()) t->CharacterBeginTurnLate(this);
        for (TacticsTile* t : standing_tiles()) t->CharacterEndTurn(this);
        for_each_passive([](Passive* p) {
            p->EndTurn();
            p->OnTurnEndReset();
        });
        for_each_affecting_aura([this](Passive* p) { p->AuraEndTurn(this); });
    }
    run_round_end_hooks(this);
    turns_this_round = 0;
}

void Character::EndMove(bool mark) {
    if (!grid_object || grid_object->cell == settled_cell) return;
    settled_cell = grid_object->cell;
    for (TacticsTile* t : standing_tiles()) t->CharacterOnTileEndMove(this);
    for_each_passive([](Passive* p) { p->OnEndMove(); });
    for_each_affecting_aura([this](Passive* p) { p->CharacterInAuraEndMove(this); });
    if (mark) resolve_overlaps_pending = true;
}

// --- Actions ------------------------------------------------------------------------------------

void Character::DoAction(TurnAction action, bool no_wait) {
    TurnControl* control = FindSceneComponent<TurnControl>();
    auto clear_in_progress = [control] {
        if (control) control->current_action.plain.kind = TurnActionKind::None;
    };
    // What the action queues plays after the animation that blocks now.
    if (!no_wait && combat_animation_queue && director && character_view(*director).animating(*this))
        combat_animation_queue->QueueWaitForAnimation({});
    if (action.kind() != TurnActionKind::UseAbility) {
        if (action.kind() == TurnActionKind::RunAway && !dead)
            RunAway(false);
        else
            recompute_stats(nullptr, true);
        clear_in_progress();
        return;
    }
    Ability* ability = action.plain.ability;
    if (!ability || (dead && !action.plain.even_if_dead && !ability->cost_info.can_cast_while_dead)) {
        recompute_stats(nullptr, true);
        clear_in_progress();
        return;
    }
    if (action.plain.extra && control && ++control->forced_casts_since_decision > TurnControl::kMaxForcedCasts) {
        if (control->forced_casts_since_decision == TurnControl::kMaxForcedCasts + 1)
            Logger::warning("\"" + ability->name + "\" of character \"" + name + "\" is not cast: one decision has forced " +
                                std::to_string(TurnControl::kMaxForcedCasts) +
                                " casts already, and no more are cast until the next decision (a hit that forces the "
                                "cast that lands it again?)",
                            "auto");
        clear_in_progress();
        return;
    }
    recompute_stats(ability, true);
    const bool free_action = action.plain.extra;
    if ((free_action && !action.plain.defer_extra) || ability->cost_info.prime <= 0) {
        if (casting) {
            // The earlier cast still finishing completes before the new cast's own steps.
            PooledHandle<Character> self(this);
            Ability* earlier = casting;
            QueueCallback(
                [self, earlier] {
                    if (Character* c = self.get())
                        for (const std::unique_ptr<Ability>& owned : c->abilities)
                            if (owned.get() == earlier && earlier->casting) earlier->on_complete();
                },
                true);
        }
        casting = ability;
        ability->trigger(action);
        if (control && control->current_character == this && !free_action) {
            const std::vector<Ability*> own = get_abilities(true);
            if (std::find(own.begin(), own.end(), ability) != own.end()) {
                turn_ability_uses[0] += 1;
                const int kind_slot = ability == basic_move ? 1 : ability == basic_attack ? 2 : 3;
                turn_ability_uses[kind_slot] += 1;
                // The abilities' own first-action tests read the same two counts.
                ability_state.actions_this_turn = turn_ability_uses[0];
                ability_state.moves_this_turn = turn_ability_uses[1];
            }
            if (ability->IsInSpellSlot()) last_spell_slot = ability->GetSlotInfo().slot;
        }
        return;
    }
    if (!ability->Prime(true, free_action)) {
        clear_in_progress();
        return;
    }
    if (!ability->def("graphics").child("dont_orient").get_bool_or(false)) Face(action.plain.facing, false, false);
    primed_ability = ability;
    current_action = action;
    current_action.plain.primed = true;
    current_action.plain.target = action.plain.target - position();
    ability->prime_turn_counter = 0;
    ability->primed_target = {};
    if (TacticsGrid* g = grid(); g && g->in_bounds(action.plain.target))
        for (TacticsObject* o : g->occupants(action.plain.target))
            if (o->character && (o->layer == TacticsLayer::Characters || o->layer == TacticsLayer::Any)) {
                ability->primed_target = PooledHandle<Character>(o->character);
                break;
            }
    clear_in_progress();
    end_turn_now();
}

void Character::SetPendingAction(TurnAction action) {
    if (casting && casting->def("meta").child("no_follow_ups").get_bool_or(false)) return;
    action.plain.source = PooledHandle<Character>(this);
    action.plain.follow_up = true;
    pending_action = std::move(action);
    // The cast goes on in its follow-up: what waits for the cast's end waits for that too.
    if (casting) casting->chain_pending = true;
}

void Character::FinishCast(bool no_wait) {
    Ability* finished = casting;
    if (!finished || !(finished->cast_done || !finished->casting)) return;
    // A cast that ended through its own queue has completed already; one cut short has not.
    if (finished->casting) finished->on_complete();
    casting = nullptr;
    releasing_primed = false;
    if (TurnControl* control = FindSceneComponent<TurnControl>())
        if (control->current_character == this && control->current_action.kind() == TurnActionKind::UseAbility &&
            (!control->current_action.plain.ability || control->current_action.plain.ability == finished))
            control->current_action.plain.kind = TurnActionKind::None;
    if (pending_action.kind() == TurnActionKind::UseAbility)
        chained_casts.push_back(finished);
    else
        chained_casts.clear();
    if (pending_action.kind() != TurnActionKind::None) {
        TurnAction next = pending_action;
        pending_action.plain.kind = TurnActionKind::None;
        DoAction(std::move(next), no_wait);
    }
}

void Character::MakeCorpse() {
    Die(true, nullptr, true);
    RefreshCorpseCounter();
    spawned_as_corpse = true;
    death_animation_started = true;
}

void Character::ClearAuraCells() {
    if (!entity) return;
    for (Component* comp : entity->components)
        if (comp && !comp->destroyed && comp->has_type(Passive::kTypeId)) static_cast<Passive*>(comp)->ClearAuraTiles();
}

// --- Facing -------------------------------------------------------------------------------------

iVec2D Character::footprint_extent() const {
    if (!grid_object || grid_object->footprint.empty()) return {0, 0};
    iVec2D e{0, 0};
    for (iVec2D c : grid_object->footprint) e = {std::max(e.x, c.x), std::max(e.y, c.y)};
    return e;
}

iVec2D Character::GetFacingTowardsFrom(iVec2D from, iVec2D to) const {
    const iVec2D e = footprint_extent();
    // Only the direction counts: worked out wide, as a cell far off the board is still a direction.
    const iVec2D delta{held(2 * (int64_t{to.x} - from.x) - e.x), held(2 * (int64_t{to.y} - from.y) - e.y)};
    if (directions_towards(delta).holds(facing)) return facing;
    return cardinal_direction(delta);
}

iVec2D Character::GetFacingTowards(iVec2D cell) const { return GetFacingTowardsFrom(position(), cell); }

bool Character::IsFacingTowards(iVec2D cell) const {
    const iVec2D e = footprint_extent();
    const iVec2D from = position();
    return directions_towards({2 * (cell.x - from.x) - e.x, 2 * (cell.y - from.y) - e.y}).holds(facing);
}

iVec2D Character::DirectionTo(const Character* other) const {
    if (!other || !grid_object || !other->grid_object) return facing;
    iVec2D best{0, 0};
    int best_distance = INT_MAX;
    for (iVec2D a : grid_object->occupied_tiles(grid_object->cell))
        for (iVec2D b : other->grid_object->occupied_tiles(other->grid_object->cell)) {
            const int d = std::abs(b.x - a.x) + std::abs(b.y - a.y);
            if (d < best_distance) {
                best_distance = d;
                best = b - a;
            }
        }
    if (directions_towards(best).holds(facing)) return facing;
    return cardinal_direction(best);
}

iVec2D Character::RotateOffsetByFacing(iVec2D o, iVec2D f) const {
    const iVec2D e = footprint_extent();
    if (f == iVec2D{0, 1}) return {(e.x + e.y - 2 * o.y) / 2, (e.y + 2 * o.x - e.x) / 2};
    if (f == iVec2D{-1, 0}) return {e.x - o.x, e.y - o.y};
    if (f == iVec2D{0, -1}) return {(2 * o.y + e.x - e.y) / 2, (e.y + e.x - 2 * o.x) / 2};
    return o;
}

namespace {

// The turn animation from one facing to another; null for a pair that has none.
const char* turn_animation(iVec2D from, iVec2D to) {
    struct Turn {
        iVec2D from, to;
        const char* name;
    };
    static constexpr Turn kTurns[] = {
        {{1, 0}, {0, 1}, "turnFlip"},   {{1, 0}, {0, -1}, "turnRev"},   {{1, 0}, {-1, 0}, "turn180"},
        {{-1, 0}, {0, 1}, "turnRev"},   {{-1, 0}, {0, -1}, "turnFlip"}, {{-1, 0}, {1, 0}, "turn180"},
        {{0, 1}, {-1, 0}, "turnRev"},   {{0, 1}, {1, 0}, "turnFlip"},   {{0, 1}, {0, -1}, "turn180"},
        {{0, -1}, {-1, 0}, "turnFlip"}, {{0, -1}, {1, 0}, "turnRev"},   {{0, -1}, {0, 1}, "turn180"},
    };
    for (const Turn& t : kTurns)
        if (t.from == from && t.to == to) return t.name;
    return nullptr;
}

CharacterView& pictures_of(const Character& c) {
    return c.director ? character_view(*c.director) : character_view_headless();
}

}  // namespace

namespace {

// The direction a request settles on from the facing `from`: the facing itself while it still
// points toward the request, else the request's main axis; characters that always face forward
// turn the two back views into their front ones. (0, 0) for a request of (0, 0).
iVec2D facing_settled_from(iVec2D from, iVec2D dir, bool face_forward) {
    if (dir == iVec2D{0, 0}) return {0, 0};
    iVec2D n = directions_towards(dir).holds(from) ? from : cardinal_direction(dir);
    if (face_forward) {
        if (n == iVec2D{1, 0}) n = {0, -1};
        else if (n == iVec2D{0, 1}) n = {-1, 0};
    }
    return n;
}

}  // namespace

iVec2D Character::settled_facing() const {
    if (facing == target_facing) return facing;
    const iVec2D dir = lock_orientation != iVec2D{0, 0} ? lock_orientation : target_facing;
    const iVec2D n = facing_settled_from(facing, dir, always_face_forward);
    return n == iVec2D{0, 0} ? facing : n;
}

void Character::Face(iVec2D dir, bool instant, bool force_turn_animation) {
    if (!started) instant = true;
    if (lock_orientation != iVec2D{0, 0}) dir = lock_orientation;
    // An instant turn is also what the late update's retry aims at, or the retry would turn the
    // character back to an older request.
    target_facing = dir;
    const iVec2D unforced = dir == iVec2D{0, 0} ? iVec2D{0, 0}
                                                 : directions_towards(dir).holds(facing) ? facing : cardinal_direction(dir);
    if (two_fronts_switch && unforced == iVec2D{0, 0} - facing && unforced != iVec2D{0, 0})
        face_flip_state = -face_flip_state;
    iVec2D n = facing_settled_from(facing, dir, always_face_forward);

    if (!instant && (use_turn_animations || force_turn_animation) && facing != target_facing) {
        CharacterView& pictures = pictures_of(*this);
        // A blocking animation keeps the character as it is; it turns when asked again.
        if (pictures.animating(*this)) return;
        const char* turn = turn_animation(facing, target_facing);
        if (!turn) return;
        PooledHandle<Character> self(this);
        auto finish_turning = [self] {
            if (Character* c = self.get()) c->Face(c->target_facing, true, false);
        };
        if (pictures.play(*this, turn, finish_turning)) {
            // A view whose animations are over at once (headless) gives no completion: the turn
            // is done now, as a drawn battle does when the animation ends.
            if (!pictures.animating(*this)) finish_turning();
            return;
        }
        // Art without the turn animation turns at once.
        instant = true;
    }

    if (four_way_animations) {
        if (n != iVec2D{0, 0})
            SetFacingSuffix(facing_animation + (n.x < 0 || n.y > 0 ? "L" : "R") + (n.x > 0 || n.y > 0 ? "B" : "F"));
    } else {
        const int t = n.x * face_flip_state, u = n.y * face_flip_state;
        if (!no_horizontal_flip) {
            if (t < 0 || u > 0) art_facing_sign = -art_flip;
            else if (t > 0 || u < 0) art_facing_sign = art_flip;
        }
        if (t > 0 || u > 0) SetFacingSuffix(facing_animation + "B");
        else if (t < 0 || u < 0) SetFacingSuffix(facing_animation + "F");
    }
    if (n != iVec2D{0, 0}) facing = n;
    if (instant && started) SetAnimationState(animation_state, animation_state_animation);
}

bool Character::IsPlayingTurnAnimation() const {
    if (!use_turn_animations) return false;
    const std::string now = pictures_of(*this).current_animation(*this);
    return now == "turnFlip" || now == "turnRev" || now == "turn180" || pictures_of(*this).turning(*this);
}

bool Character::HasProjectileOriginMarker() const {
    Vec3D ignored;
    return pictures_of(*this).child_world_position(*this, "projectile_origin", ignored);
}

Vec3D Character::GetProjectileOrigin() const { return pictures_of(*this).projectile_origin(*this); }

namespace {

// Every renderer nudges its picture toward the camera by this vector; floaters sit just in front.
constexpr Vec3D kFloaterDepthNudge = battlefield::kViewAxisSmall;

Vec3D raised(Vec3D at, double height) {
    return {at.x - 0.001 * kFloaterDepthNudge.x, at.y + height - 0.001 * kFloaterDepthNudge.y,
            at.z - 0.001 * kFloaterDepthNudge.z};
}

}  // namespace

Vec3D Character::VirtualUIFloaterPosition(bool) {
    Vec3D at = display_position;
    double height = uifloaters_offset;
    for_each_passive([&](Passive* p) { p->ModifyFloaterPosition(at, height); });
    return raised(at, height);
}

Vec3D Character::FloaterAnchorPosition() const {
    return raised(display_position, ClampFloaterHeight(uifloaters_offset, display_position));
}

double Character::ClampFloaterHeight(double offset, Vec3D point) const {
    const BattleSceneRecord* view = battle_scene_record(*this);
    if (view == nullptr) return offset;
    // The battle view's projection: x runs down-right, z down-left, y straight up.
    const double inv_sqrt5 = 1.0 / std::sqrt(5.0);
    const double raised_y = point.y + offset;
    const Vec2D shown{2.0 * inv_sqrt5 * (point.x - point.z), inv_sqrt5 * (point.x + point.z) + raised_y};
    const double limit = view->view_top - (view->turn_order_edge < shown.x + 1.0 ? 1.2 : 0.6);
    return shown.y > limit ? offset - (shown.y - limit) : offset;
}

}  // namespace brennic::characters
