/*
 * Changes how characters take hits, die and pay out. Most passives here act inside one hook, but
 * two work in stages. The weak point holds back hits that come from elsewhere, grouped by damage
 * id, until it is known whether the same attack also arrives from a weak cell; then it lets one
 * through, marked as released. The execution notes struck targets during damage and judges their
 * health only at the pre-idle upkeep.
 */
#include "game/rules/passives/enemies/SurvivalRules.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/DetatchedCombatEffect.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

#include <algorithm>
#include <string>
#include <vector>

namespace brennic::passives {

// The amount stays as it is; only the flag is set, and only on real hits, so a preview goes on
// unmarked.
void SurviveAt1HP::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    if (!speculative) damage.non_lethal = true;
}

// --- Weak points ----------------------------------------------------------------------------------

namespace {

// An entry of "offsets": [x, y] (a missing or non-number element is 0), or a bare number for both.
iVec2D offset_of(const RukObject& entry) {
    if (entry.type == RukObject::Type::Array || entry.type == RukObject::Type::Object) {
        auto element = [&](size_t i) {
            // Short arrays are filled with 0 and fractions are cut towards zero: [1] gives (1, 0)
            // and [1.9, -1.9] gives (1, -1).
            return i < entry.children.size() ? static_cast<int32_t>(entry.children[i].get_number_or(0.0)) : 0;
        };
        return {element(0), element(1)};
    }
    const auto n = static_cast<int32_t>(entry.get_number_or(0.0));
    return {n, n};
}

}  // namespace

// Owners with four-way animations never have their offsets mirrored. The list is cleared first, so
// a second call does not double the entries. Data that is neither a list nor a number leaves it
// empty, and then no cell is weak.
void PositionalWeakPoint_Base::OnInit() {
    follows_mirroring = !(owner && owner->four_way_animations);
    weak_point_offsets.clear();
    const RukObject& offsets = data ? data->child("offsets") : RukObject::shared_null;
    if (offsets.type == RukObject::Type::Array || offsets.type == RukObject::Type::Object)
        for (const RukObject& entry : offsets.children) weak_point_offsets.push_back(offset_of(entry));
    else if (offsets.type == RukObject::Type::Number)
        weak_point_offsets.push_back(offset_of(offsets));
}

// The order matters: mirror, then turn by facing, then add the position. With the owner at (5, 5)
// and offset (-1, 1), mirroring gives (-1, -1), and a facing that turns nothing makes (4, 4) the
// weak cell. It uses the present position and facing, so the answer for a cell can change while a
// hit is held.
bool PositionalWeakPoint_Base::is_weak_point(iVec2D cell) const {
    if (!owner || !owner->grid_object) return false;
    const iVec2D at = owner->position();
    const bool mirrored = follows_mirroring && owner->art_facing_sign < 0;
    for (iVec2D o : weak_point_offsets) {
        if (mirrored) o.y = -o.y;
        const iVec2D turned = owner->RotateOffsetByFacing(o, owner->facing);
        if (cell == iVec2D{at.x + turned.x, at.y + turned.y}) return true;
    }
    return false;
}

void PositionalWeakPoint_Base::ApplyWeakPointHit(DamageInstance& damage) { damage.crit_chance = 100.0; }

// Previews are treated like real hits here, so the bonus shows before the attack is made.
void PositionalWeakPoint_Base::OnReceiveDamage(DamageInstance& damage, bool) {
    if (!removed && is_weak_point(damage.source_cell)) ApplyWeakPointHit(damage);
}

// A hit from a weak cell goes on at once and drops the held hits of its id, so the attack does not
// land a second time from them. Any other hit is cancelled and kept as a copy. Hits with id -1
// cannot be grouped and pass untouched, as do released ones, which would otherwise be held again
// for ever.
void PositionalWeakPoint_Base::OnObjectReceiveDamage(DamageInstance& damage, bool speculative, bool& cancel) {
    if (removed || speculative || damage.id == -1 || cancel || damage.released) return;
    if (is_weak_point(damage.source_cell)) {
        std::erase_if(pending_hits, [&](const DamageInstance& held) { return held.id == damage.id; });
        return;
    }
    cancel = true;
    DamageInstance& held = pending_hits.emplace_back(damage);
    // The pending list lives in the frame's scratch memory; the held copy outlasts the frame.
    held.pending_effects.reserve(0);
}

// Lets through one held hit of this id: the first whose source cell is weak by now, or else the
// first that was held. The weak cells are asked again because the owner may have moved or turned
// since.
void PositionalWeakPoint_Base::resolve(int64_t damage_id) {
    auto chosen = pending_hits.end();
    for (auto it = pending_hits.begin(); it != pending_hits.end(); ++it) {
        if (it->id != damage_id) continue;
        if (chosen == pending_hits.end()) chosen = it;
        if (is_weak_point(it->source_cell)) {
            chosen = it;
            break;
        }
    }
    if (chosen == pending_hits.end()) return;
    // The hit is copied and the whole group erased before ReceiveDamage runs, because that call
    // can reach the hooks above and change pending_hits, which would leave the iterator dangling.
    DamageInstance hit = *chosen;
    hit.released = true;
    std::erase_if(pending_hits, [&](const DamageInstance& held) { return held.id == damage_id; });
    if (owner && owner->grid_object) owner->grid_object->ReceiveDamage(hit, false);
}

void PositionalWeakPoint_Base::late_update() {
    if (pending_hits.empty()) return;
    // The ids are gathered first, each once, because resolve erases from the list being read.
    std::vector<int64_t> ids;
    for (const DamageInstance& held : pending_hits)
        if (std::find(ids.begin(), ids.end(), held.id) == ids.end()) ids.push_back(held.id);
    // An attack is underway while one of its projectiles or particles, still to land, may yet
    // bring it from a weak point.
    auto underway = [&](int64_t damage_id) {
        ComponentTypeList* list = scene ? scene->type_list(battlefield::DetatchedCombatEffect::kTypeId) : nullptr;
        if (!list) return false;
        ++list->refcount;
        ComponentListRef<battlefield::DetatchedCombatEffect> effects(list);
        for (uint32_t i = 0; i < effects.size(); ++i) {
            const battlefield::DetatchedCombatEffect* e = effects[i];
            if (!e || e->destroyed || !e->on_complete || e->damage_id != damage_id) continue;
            // An effect tagged (-5000, -5000) keeps the hit waiting whatever cells are weak;
            // otherwise only an effect tagged with a weak cell does.
            if (e->tag_cell == iVec2D{-5000, -5000} || is_weak_point(e->tag_cell)) return true;
        }
        return false;
    };
    for (int64_t damage_id : ids)
        if (!underway(damage_id)) resolve(damage_id);
}

// Settles what is still held without asking about effects in flight. Each resolve erases every hit
// of its id and the released hit is not held again, so the loop ends.
void PositionalWeakPoint_Base::OnPreIdleUpkeep() {
    while (!pending_hits.empty()) resolve(pending_hits.front().id);
}

// The base call reads the offsets; without it no cell would be weak.
void PositionalWeakPoint_CriticalHits::OnInit() {
    PositionalWeakPoint_Base::OnInit();
    bonus_crit_chance = data ? data->child("bonus_crit_chance").get_number_or(1.0) : 1.0;
    bonus_crit_damage = data ? data->child("bonus_crit_damage").get_number_or(0.0) : 0.0;
}

// Adds to the hit's own values instead of setting the chance as the base does: with the defaults,
// a chance of 5 becomes 6 and the multiplier stays.
void PositionalWeakPoint_CriticalHits::ApplyWeakPointHit(DamageInstance& damage) {
    damage.crit_chance += bonus_crit_chance;
    damage.crit_multiplier += bonus_crit_damage;
}

// Reacts only to the death of the very character that spawned the owner. An owner already dead is
// left alone, so it does not die twice.
void DieWhenSpawnerDies::OnCharacterDies(Character* dead, Character*, const KillerList*) {
    if (!owner || owner->dead || !dead || owner->spawner.get() != dead) return;
    // Nobody struck it down: its corpse credits no last attacker.
    owner->last_damage_source = PooledHandle<TacticsObject>();
    owner->Die(false, nullptr, false);
}

// --- Executions, casts and absorption -----------------------------------------------------------

namespace survival_detail {

// A text the data must hold, warned of with the class and the owner when it does not.
std::string survival_text(const Passive& p, const char* key) {
    const RukObject& v = p.data ? p.data->child(key) : RukObject::shared_null;
    if (v.type == RukObject::Type::String && !v.get_string_or("").empty()) return v.get_string_or("");
    Logger::warning(std::string(p.type_name()) + " on " + (p.owner ? p.owner->name : std::string("nobody")) +
                        ": its data has no text under \"" + key + "\"; it does nothing",
                    "data");
    return {};
}

}  // namespace survival_detail

// The texts returned are dropped: the calls are made for their warnings, once at the start, and
// the hooks below read the data again.
void VorgrimExecute::OnInit() {
    RegisterGlobal();
    survival_detail::survival_text(*this, "tag");
    survival_detail::survival_text(*this, "ability");
}

// Only notes the target, as its health after the hit is not settled yet. Hits by the owner itself
// do not count, and a target struck twice is listed twice.
void VorgrimExecute::CharacterInAuraReceiveDamage(Character* target, DamageInstance& damage, bool speculative) {
    if (speculative || removed || !owner || !target || damage.amount <= 0 || !data) return;
    if (owner->grid_object && damage.source == owner->grid_object) return;
    const std::string tag = data->child("tag").get_string_or("");
    if (!tag.empty() && target->has_tag(tag)) struck.emplace_back(target);
}

void VorgrimExecute::OnPreIdleUpkeep() {
    if (removed || !owner || !data) return;
    std::erase_if(struck, [](const PooledHandle<Character>& h) { return !h.get(); });
    const RukObject& limit = data->child("threshold");
    if (limit.type != RukObject::Type::Number) {
        struck.clear();
        return;
    }
    const int32_t threshold = static_cast<int32_t>(limit.int_value);
    // Queues at most one cast per call and leaves the rest of the list for the next upkeep. With a
    // threshold of 10 and struck targets at 14, 8 and 5 health, the first is dropped, the second
    // is cast on and the third waits. A dropped target must be struck again to be considered.
    while (!struck.empty()) {
        Character* c = struck.front().get();
        struck.erase(struck.begin());
        if (c && c->health <= threshold) {
            QueueCastTargetedAbility(data->child("ability").get_string_or(""), c, false, false);
            return;
        }
    }
}

// Keeps no record of having queued the ability, so it queues it again at each upkeep for as long
// as the status is missing. A passive already marked removed does not count as holding it.
void UseAbilityWhenOutOfStatus::OnPreIdleUpkeep() {
    if (removed || !owner || !data) return;
    const std::string status = data->child("status").get_string_or("");
    const std::string ability = data->child("ability").get_string_or("");
    if (status.empty() || ability.empty()) return;
    bool holds = false;
    owner->for_each_passive([&](Passive* p) { holds = holds || (p && !p->removed && p->IsA(status)); });
    if (!holds) QueueCastNoTargetAbility(ability, false, false);
}

// The killer is preferred, then the first in the list with access to the player's inventory. The
// stacks are zeroed before anything is paid, so a second death pays nothing.
void AwardCoinsOnDeath::OnDeath(Character* killer, const KillerList* killers) {
    int32_t amount = stacks;
    if (amount == 0 || !owner) return;
    Character* taker = killer && killer->access_to_player_inventory ? killer : nullptr;
    if (!taker && killers)
        for (Character* k : *killers)
            if (k && k->access_to_player_inventory) {
                taker = k;
                break;
            }
    stacks = 0;
    if (taker) {
        taker->GainCoins(amount);
        return;
    }
    // Nobody of the party's side killed it: the coins still reach the party, without a popup.
    if (owner->director) battlefield::battle_services(*owner->director).grant_party_coins(amount);
}

// Works once, then removes itself. It takes the spawner's current health, not its maximum, and
// raises the maximum before healing so that the heal has room: a spawner at 30 turns an owner at
// 20 of 20 into 50 of 50. Without a spawner it only removes itself.
void TormentorHeal::start() {
    Passive::start();
    if (removed) return;
    if (Character* from = owner ? owner->spawner.get() : nullptr) {
        const int32_t amount = from->health;
        owner->base_health += amount;
        owner->max_health += amount;
        owner->GainHealth(amount, nullptr, false, false, false, false);
    }
    Remove();
}

}  // namespace brennic::passives
