// The small questions targeting, auras, AI and damage keep asking about a character: who is an
// ally or an enemy, which elements and state bits it carries, how strongly it draws attacks,
// whether it is priming, and which blows reach its back.
#include <algorithm>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/FactionIds.h"
#include "game/rules/passives/triggers/DelayedTrigger.h"
#include "game/rules/statuses/PlainStatuses.h"
#include "util/ruk/RukObject.h"

namespace brennic::characters {

namespace {

// State bits of the element set.
constexpr int kBleeding = 14;

bool same(const PooledHandle<Character>& handle, const Character* other) { return handle.valid() && handle.pointer == other; }

// The pair of factions the faction tables are read with, and the one a disguise shows instead.
struct FactionView {
    int16_t mine;
    int16_t theirs;
    int16_t disguised;
    bool disguise_counts;
};

FactionView view_of(const Character& me, const Character& other, bool by_base_faction) {
    FactionView v{};
    // The faction a character judges others by is `faction`; the one others judge it by is
    // `native_faction`.
    v.mine = by_base_faction ? me.base_faction : me.faction;
    v.theirs = by_base_faction ? other.base_faction : other.native_faction;
    v.disguised = static_cast<int16_t>(other.faction_override);
    v.disguise_counts = other.faction_override != -1 && !me.sees_hidden;
    return v;
}

}  // namespace

bool Character::ally_through_links(const Character* other, bool by_base_faction) const {
    if (allied_to_spawner && same(spawner, other)) return true;
    if (allied_to_illusion_link && same(illusion_link, other)) return true;
    if (aggro_target_is_enemy && same(aggro_target, other)) return false;
    if (view_bleeding_characters_as_enemies && other->has_flag(kBleeding)) return false;
    if (view_bugs_as_enemies && other->has_tag("bug")) return false;
    return allied_by_factions(other, by_base_faction);
}

bool Character::IsEnemy(const Character* other, bool by_base_faction) const {
    if (!other || other == this) return false;
    if (allied_to_spawner && same(spawner, other)) return false;
    if (aggro_target_is_enemy && same(aggro_target, other)) return true;
    if (view_bleeding_characters_as_enemies && other->has_flag(kBleeding)) return true;
    if (view_bugs_as_enemies && other->has_tag("bug")) return true;
    if (kind == CharacterKind::small && other->ignored_by_small_enemies) return false;
    const FactionView v = view_of(*this, *other, by_base_faction);
    if (v.disguise_counts && !Faction::AreAllied(v.mine, v.theirs))
        return by_base_faction ? Faction::AreEnemies(base_faction, other->base_faction)
                               : Faction::AreEnemies(faction, v.disguised);
    return Faction::AreEnemies(v.mine, v.theirs);
}

bool Character::IsNeutralTo(const Character* other, bool by_base_faction) const {
    return !IsAlly(other, by_base_faction) && !IsEnemy(other, by_base_faction);
}

bool Character::IsOnPlayerSide(bool by_base_faction) const {
    return Faction::AreAllied(faction_id::allies, by_base_faction ? base_faction : native_faction);
}

bool Character::IsPlayerEnemy(bool by_base_faction) const {
    const int16_t f = by_base_faction ? base_faction : native_faction;
    return f != faction_id::birds && Faction::AreEnemies(faction_id::allies, f);
}

bool Character::IsNeutralToPlayer(bool by_base_faction) const {
    if (IsOnPlayerSide(by_base_faction)) return false;
    const int16_t f = by_base_faction ? base_faction : native_faction;
    return f == faction_id::birds || !Faction::AreEnemies(faction_id::allies, f);
}

bool Character::HasAnyElement(const ElementList& mask) {
    if (innate_elements().shares(mask)) return true;
    bool found = false;
    for_each_passive([&](Passive* p) {
        if (p->get_elements().shares(mask)) found = true;
    });
    return found;
}

void Character::OnElementInfluence(const ElementList& acting) {
    for_each_passive([&](Passive* p) { p->OnElementInfluence(acting); });
    if (kind == CharacterKind::object) return;
    if (acting.has(Element::water) && !innate_elements().has(Element::water))
        apply_status("Wet", this, 1, nullptr, nullptr, nullptr, false, true);
}

int Character::SelfTauntPriority(Character* asker) {
    int total = 0;
    for_each_passive([&](Passive* p) { total += p->SelfTauntPriority(asker); });
    return total;
}

int Character::TauntPriority(Character* other) {
    int total = other ? other->SelfTauntPriority(this) : 0;
    for_each_passive([&](Passive* p) { total += p->TauntPriority(other); });
    return total;
}

bool Character::Priming() {
    // An ability with its own prime animation shows that one while it waits, not the primed loop.
    if (primed_ability) return !primed_ability->def("graphics").child("prime_animation").exists();
    // A delayed cast going off still shows as primed until it reaches its cast point.
    if (casting && casting->current_action.plain.primed && !casting->castpoint_reached) return true;
    // A lingering trigger outlasts its owner's part in the fight and waits for nothing it does.
    bool waiting = false;
    for_each_passive([&](Passive* p) {
        if (p->has_type(class_id::DelayedTrigger) && static_cast<passives::DelayedTrigger*>(p)->waiting()) waiting = true;
    });
    return waiting;
}

void Character::CancelPrimed() {
    if (primed_ability) primed_ability->prime_turn_counter = 0;
    primed_ability = nullptr;
    std::vector<Passive*> triggers;
    for_each_passive([&](Passive* p) {
        if (p->has_type(class_id::DelayedTrigger) && !p->removed && !static_cast<passives::DelayedTrigger*>(p)->lingering)
            triggers.push_back(p);
    });
    for (Passive* p : triggers) p->Remove();
}

void Character::OnConstructDamage(DamageInstance& damage) {
    // Only physical hits take the character's critical values; the chance never goes below 0.
    if (damage.type == damage_type::physical || damage.type == damage_type::physical_spell) {
        damage.crit_chance = std::max(0.0, damage.crit_chance + crit_chance * 0.01);
        damage.crit_multiplier = crit_multiplier;
    }
    for_each_passive([&](Passive* p) { p->OnConstructDamage(damage); });
    for_each_affecting_aura([&](Passive* p) { p->CharacterInAuraConstructDamage(this, damage); });
}

bool Character::IsBackstab(iVec2D direction, iVec2D cell) const {
    if (!can_be_backstabbed) return false;
    const iVec2D d = grid_object ? grid_object->direction_for_cell(direction, grid_object->cell, cell) : direction;
    if (d == facing) return true;
    if (backstab_all_sides) return true;
    if (backstab_front_too && d == iVec2D{-facing.x, -facing.y}) return true;
    if (backstab_diagonal && !(direction == iVec2D{0, 0})) {
        const CellList towards = directions_towards(d);
        if (std::find(towards.begin(), towards.end(), facing) != towards.end()) return true;
    }
    if (backstab_side) {
        const iVec2D c = cardinal_direction(d);
        if (c == iVec2D{-facing.y, facing.x} || c == iVec2D{facing.y, -facing.x}) return true;
    }
    return false;
}

bool Character::IsFrontAttack(iVec2D direction, iVec2D cell) const {
    const iVec2D d = grid_object ? grid_object->direction_for_cell(direction, grid_object->cell, cell) : direction;
    return d == iVec2D{-facing.x, -facing.y} || (two_fronts && d == facing);
}

bool Character::IsBackstabbedBy(const DamageInstance& damage) const {
    iVec2D d = damage.direction == iVec2D{0, 0} ? damage.fallback_direction : damage.direction;
    if (damage.backstab_mode == BackstabMode::flip) d = iVec2D{-d.x, -d.y};
    return IsBackstab(d, damage.target_cell);
}

}  // namespace brennic::characters
