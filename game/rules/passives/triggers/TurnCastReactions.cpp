/*
 * Passives here watch the owner's casts, turns and kills through hooks and answer with statuses,
 * mana regeneration or damage. Most follow one pattern: a turn-begin hook clears the record, the
 * cast hook adds to it, and a later hook reads it, so the record describes the current turn alone.
 * The helpers in turn_cast_rules read the passive's data, sort abilities into kinds and apply the
 * status list. The two damage passives keep no record and build their hits at the moment they
 * fire.
 */
#include "game/rules/passives/triggers/TurnCastReactions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"
#include "util/core/RoundUp.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

namespace turn_cast_rules {

const RukObject& data_of(const Passive& p) { return p.data ? *p.data : RukObject::shared_null; }

// A number of the data's object, or the data itself when it is a bare number.
double number_or(const Passive& p, const char* key, double fallback) {
    const RukObject& d = data_of(p);
    // A bare number answers for every key: data of 2 gives a multiplier or a period of 2 alike.
    if (d.type == RukObject::Type::Number) return d.number_value;
    const RukObject& v = d.child(key);
    return v.type == RukObject::Type::Number ? v.number_value : fallback;
}

// The "statuses" child when the data has one, else the whole data without the skipped key.
void apply_statuses(Passive& p, const char* skipped) {
    if (!p.data || !p.owner) return;
    if (p.data->contains("statuses")) {
        p.ApplyStatusList(&p.data->child("statuses"), p.owner, nullptr, 1, p.owner, 0);
        return;
    }
    // The skipped key holds the passive's own setting, which must not be taken for a status in the
    // list.
    const std::vector<std::string> skip{skipped};
    p.ApplyStatusList(p.data, p.owner, &skip, 1, p.owner, 0);
}

// A cast a passive or status triggered is not one of the owner's own.
bool triggered(const Ability& a) { return a.current_action.plain.extra; }

// One bit for each kind, so a whole turn's casts fit in one byte and are tested with a single AND.
constexpr uint8_t kAttack = 0x01, kMove = 0x02, kSpell = 0x04, kWeapon = 0x08, kTrinket = 0x10;

// An unknown word gives 0 and so adds nothing to a mask.
uint8_t kind_bit(const std::string& word) {
    if (word == "attack") return kAttack;
    if (word == "move") return kMove;
    if (word == "spell") return kSpell;
    if (word == "weapon") return kWeapon;
    if (word == "trinket") return kTrinket;
    return 0;
}

// The first match wins, so a cast sets one bit at most, and the order of the tests decides for an
// ability that fits several kinds.
uint8_t kind_of(const Ability& a) {
    if (a.IsBasicAttack(true)) return kAttack;
    if (a.IsBasicMove() || (!a.parent_ability && a.slot_code == -2)) return kMove;
    if (a.IsSpell()) return kSpell;
    if (a.IsWeaponAbility()) return kWeapon;
    if (a.IsTrinketAbility()) return kTrinket;
    return 0;
}

}  // namespace turn_cast_rules

// --- Mana back after a quiet turn ------------------------------------------------------------

void ManaRegenMultiplierIfNoCastSpells::OnInit() {
    multiplier = turn_cast_rules::number_or(*this, "multiplier", 1.5);
    const RukObject& d = turn_cast_rules::data_of(*this);
    const RukObject& bonus = d.child("no_action_bonus");
    no_action_bonus = bonus.type == RukObject::Type::Number ? bonus.number_value : 0.0;
    const RukObject& regen = d.child("no_action_health_regen");
    no_action_health_regen = regen.type == RukObject::Type::Number ? regen.int_value : 0;
}

void ManaRegenMultiplierIfNoCastSpells::OnTurnBegin() { cast_a_spell = acted = false; }

// Triggered casts count here too, unlike in the spell counters further down.
void ManaRegenMultiplierIfNoCastSpells::OnCastAbility(Ability* ability) {
    if (!ability) return;
    acted = true;
    if (ability->IsSpell()) cast_a_spell = true;
}

// With mana_regen 5, multiplier 1.5 and no_action_bonus 0.5, a turn with only a move gives 7.5,
// rounded to 8, and a turn without any cast gives 5 * 2.0 = 10. A spell sets both flags, so it
// leaves both regenerations as they were.
void ManaRegenMultiplierIfNoCastSpells::ModifyDerivedStats() {
    if (!owner) return;
    double m = multiplier;
    if (!acted) {
        owner->health_regen += no_action_health_regen;
        m += no_action_bonus;
    }
    if (!cast_a_spell) owner->mana_regen = held_from_double(round_up(owner->mana_regen * m));
}

// --- Statuses at the turn's end --------------------------------------------------------------

void StatusOnTurnEndIfDidntCastAbilityTypes::OnInit() {
    // The words "attack" and "spell" make 0x01 | 0x04 = 0x05. A mask left at 0 matches no cast, so
    // the list then lands at every turn end.
    kinds = 0;
    const RukObject& type = turn_cast_rules::data_of(*this).child("type");
    for (int i = 0; i < static_cast<int>(type.child_count()); ++i) {
        const RukObject& word = type.type == RukObject::Type::Array ? type.item(i) : type;
        if (word.type == RukObject::Type::String) kinds |= turn_cast_rules::kind_bit(word.string_value);
    }
}

void StatusOnTurnEndIfDidntCastAbilityTypes::OnCastAbility(Ability* ability) {
    if (ability) used |= turn_cast_rules::kind_of(*ability);
}

void StatusOnTurnEndIfDidntCastAbilityTypes::OnTurnEnd() {
    // With kinds 0x05, a turn of moves alone (0x02) passes; one spell more makes used 0x06, the
    // AND gives 0x04 and nothing is applied.
    if ((used & kinds) == 0) turn_cast_rules::apply_statuses(*this, "type");
}

void StatusOnTurnEndIfCastNSpells::OnInit() {
    const RukObject& spells_key = turn_cast_rules::data_of(*this).child("spells");
    if (spells_key.type == RukObject::Type::Number) {
        target = spells_key.int_value;
        return;
    }
    target = 0;
    Logger::warning(std::string("StatusOnTurnEndIfCastNSpells of ") + (owner ? owner->name : std::string("nobody")) +
                        ": no \"spells\" count; it counts as 0",
                    "construction");
}

void StatusOnTurnEndIfCastNSpells::OnCastAbility(Ability* ability) {
    if (ability && ability->IsSpell() && !turn_cast_rules::triggered(*ability)) ++spells;
}

void StatusOnTurnEndIfCastNSpells::OnTurnEnd() {
    // The match is exact: with a target of 2, a third spell makes the turn fail again.
    if (spells == target) turn_cast_rules::apply_statuses(*this, "spells");
}

// --- The storm's double casts ----------------------------------------------------------------

namespace turn_cast_rules {

// The cast drops any fraction, so 2.9 counts as 2.
int32_t period_of(const Passive& p) { return static_cast<int32_t>(number_or(p, "period", 3)); }

void double_next_spell_if_due(Passive& p, int32_t counter) {
    // The status is given one spell ahead: with period 3 it comes when the counter reaches 2,
    // ready for the third spell. The sum is made in 64 bits so that it cannot overflow.
    if (period_of(p) == int64_t{counter} + 1) apply_status("DoubleCastSpellThisTurn", p.owner, 1, nullptr, p.owner, nullptr, false, true);
}

}  // namespace turn_cast_rules

void EnergyStorm::OnTurnBegin() {
    if (!owner) return;
    const RukObject& start = turn_cast_rules::data_of(*this).child("cycle_start");
    counter = start.type == RukObject::Type::Number ? start.int_value : 0;
    armed = false;
    // The first spell of the turn may already be due, as with cycle_start 2 and period 3.
    turn_cast_rules::double_next_spell_if_due(*this, counter);
}

void EnergyStorm::OnCastAbility(Ability* ability) {
    // The cast only arms; the counter moves at completion.
    if (ability && ability->IsSpell() && !turn_cast_rules::triggered(*ability)) armed = true;
}

void EnergyStorm::OnAbilityComplete(Ability*, int repeat_pending) {
    // While repeats are pending nothing is counted, so a doubled spell advances the counter by
    // one, at its last completion.
    if (!owner || !armed || repeat_pending) return;
    ++counter;
    turn_cast_rules::double_next_spell_if_due(*this, counter);
    // With period 3 the counter runs 1, 2 (status given), 3, then back to 0 for the next cycle.
    if (counter == turn_cast_rules::period_of(*this)) counter = 0;
    armed = false;
}

// --- The burst after a kill ------------------------------------------------------------------

void DamageEnemiesOnKill::OnKill(Character* victim) {
    if (!owner || victim == owner) return;
    Scene* own_scene = entity ? entity->scene : nullptr;
    TacticsGrid* g = grid();
    if (!own_scene || !g) return;
    DamageInstance burst = MakeDamageInstance(stacks, nullptr, false);
    burst.type = damage_type::spell;
    // One id for every copy: a character of several cells is struck once.
    burst.id = DamageInstance::NextID();
    for (Character* c : battlefield::scene_characters(*owner)) {
        if (c->destroyed || c->dead || !owner->IsEnemy(c) || !c->grid_object || !g->in_bounds(c->position())) continue;
        // The cells are fixed at the moment of the kill; the delayed burst does not follow an
        // enemy that moves away.
        for (iVec2D cell : c->grid_object->occupied_tiles(c->position())) {
            // The callbacks run later, when board or killer may be gone, so they hold handles and
            // not raw pointers.
            const PooledHandle<TacticsGrid> board(g);
            const PooledHandle<Character> killer(owner);
            // The burst of a killer that is gone by then has nothing to strike with.
            schedule_callback(own_scene, 0.5, [own_scene, board, killer, burst, cell] {
                if (!board.get() || !killer.get()) return;
                battlefield::SpawnSpellParticle(
                    own_scene, "fx_magicSplash", cell, burst.direction,
                    [board, burst, cell](int64_t) {
                        // The particle's callback comes later still, so the board is looked up
                        // again.
                        if (TacticsGrid* grid = board.get()) {
                            // Captures are const in this lambda, so the strike works on a copy,
                            // which keeps the shared id.
                            DamageInstance hit = burst;
                            grid->damage_tile(hit, cell);
                        }
                    },
                    0.0);
            });
        }
    }
}

// --- Hits beside the caster -------------------------------------------------------------------

void DamageNeighborTilesWhenCastSpell::OnCastAbility(Ability* ability) {
    Character* o = owner;
    if (!o || removed || !ability || !ability->IsSpell() || turn_cast_rules::triggered(*ability)) return;
    TacticsGrid* g = grid();
    if (!g || !o->grid_object) return;
    std::vector<DamageInstance> hits;
    const RukObject& d = turn_cast_rules::data_of(*this);
    auto int_eval = [o](const RukObject& v, int def, bool quiet) { return o->deval_int(v, def, 1, 0, 0, 0, quiet); };
    auto double_eval = [o](const RukObject& v, double def, bool quiet) { return o->deval(v, def, 1, 0, 0, 0, quiet); };
    if (d.type == RukObject::Type::Array || d.type == RukObject::Type::Object)
        for (const RukObject& entry : d) {
            DamageInstance hit;
            // Decoded anew at each cast, with the owner evaluating the amounts, so they follow its
            // state at that time.
            hit.Decode(entry, o->grid_object, int_eval, double_eval);
            hit.passive = this;
            hits.push_back(std::move(hit));
        }
    const iVec2D at = o->position();
    const std::vector<iVec2D> body = o->grid_object->occupied_tiles(at);
    for (iVec2D cell : o->grid_object->neighbor_tiles(at, false)) {
        // The draw comes before the bounds check, so cells off the board use up a random number
        // too; swapping the two would shift later draws.
        DamageInstance hit = hits.empty() ? DamageInstance{}
                                          : hits[static_cast<size_t>(random_index(static_cast<int>(hits.size()), thread_random))];
        // Finds the body cell nearest by steps along the axes; on a tie the earlier one stays.
        iVec2D from = body.empty() ? at : body.front();
        for (iVec2D b : body)
            if (std::abs(cell.x - b.x) + std::abs(cell.y - b.y) < std::abs(cell.x - from.x) + std::abs(cell.y - from.y)) from = b;
        // The direction is the sign of each axis, with the shorter axis dropped: an offset of (2,
        // 1) gives (1, 0), while an equal (1, 1) keeps both.
        const int32_t dx = cell.x - from.x, dy = cell.y - from.y;
        iVec2D dir{(dx > 0) - (dx < 0), (dy > 0) - (dy < 0)};
        if (std::abs(dx) < std::abs(dy)) dir.x = 0;
        if (std::abs(dy) < std::abs(dx)) dir.y = 0;
        hit.direction = dir;
        if (!g->in_bounds(cell)) continue;
        // A copy of the occupants, because damage may change who stands on the cell during the
        // loop.
        const std::vector<TacticsObject*> there(g->occupants(cell).begin(), g->occupants(cell).end());
        for (TacticsObject* x : there) {
            // Each occupant gets a fresh copy, so what one does to its hit does not reach the
            // next.
            DamageInstance copy = hit;
            if (x) x->ReceiveDamage(copy, false);
        }
    }
}

}  // namespace brennic::passives
