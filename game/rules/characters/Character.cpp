#include "game/rules/characters/Character.h"

#include <algorithm>
#include <utility>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "util/Logger.h"

namespace brennic {

Character::Character() = default;
Character::~Character() = default;

TacticsGrid* Character::grid() const { return entity ? entity->FindSceneComponent<TacticsGrid>() : nullptr; }

iVec2D Character::position() const { return grid_object ? grid_object->position : iVec2D{}; }

bool Character::off_grid() const { return !grid_object || grid_object->off_grid; }

bool Character::has_tag(std::string_view tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool Character::IsAlly(const Character* other) const {
    if (!other) return false;
    return other == this || other->faction == faction;
}

bool Character::IsEnemy(const Character* other) const {
    return other && other != this && other->faction != faction;
}

const std::vector<Passive*>& Character::get_passives() {
    // A walk in progress keeps the list as it is; the list is rebuilt by the first call after it.
    if (passive_iteration > 0 || !entity) return passive_list_;
    if (!passives_dirty && passive_list_dead_ == dead) return passive_list_;
    passive_list_.clear();
    for (Component* c : entity->components) {
        if (!c || c->destroyed || !c->has_type(Passive::kTypeId)) continue;
        Passive* p = static_cast<Passive*>(c);
        if (p->removed || (dead && !p->active_while_dead)) continue;
        passive_list_.push_back(p);
    }
    sort_passives(passive_list_);
    passives_dirty = false;
    passive_list_dead_ = dead;
    return passive_list_;
}

const std::vector<Passive*>& Character::get_affecting_auras() {
    TacticsGrid* g = grid();
    if (aura_iteration_ > 0) return auras_;
    const uint64_t stamp = g ? g->change_counter : 0;
    if (stamp == auras_stamp_) return auras_;
    std::vector<Passive*> previous = std::move(auras_);
    auras_.clear();
    auras_stamp_ = stamp;
    if (!g) return auras_;
    std::vector<Passive*> candidates;
    if (grid_object && !off_grid())
        for (iVec2D cell : grid_object->occupied_tiles(position()))
            if (g->inside(cell))
                for (Passive* p : g->auras_at(cell)) candidates.push_back(p);
    candidates.insert(candidates.end(), g->global_passives.begin(), g->global_passives.end());
    for (Passive* p : candidates) {
        if (!p->enabled || p->destroyed || !p->entity || !p->entity->active || p->entity->being_destroyed) continue;
        if (p->owner == this && !p->aura_affects_owner) continue;
        if (p->owner && p->owner->dead && !p->active_while_dead) continue;
        if (p->owner && !p->aura_affects_enemies && p->owner->IsEnemy(this)) continue;
        if (p->owner && !p->aura_affects_allies && p->owner->IsAlly(this)) continue;
        if (!p->aura_required_tag.empty() && !has_tag(p->aura_required_tag)) continue;
        if (std::find(auras_.begin(), auras_.end(), p) == auras_.end()) auras_.push_back(p);
    }
    sort_passives(auras_);
    // Of two neighbouring auras of one class that do not stack, the one with more stacks goes
    // (the earlier on a tie).
    for (size_t i = 1; i < auras_.size();) {
        Passive* a = auras_[i - 1];
        Passive* b = auras_[i];
        if (a->type_id() == b->type_id() && !b->aura_stacks) {
            auras_.erase(auras_.begin() + static_cast<ptrdiff_t>(b->stacks > a->stacks ? i : i - 1));
            continue;
        }
        ++i;
    }
    bool refresh = false;
    for (const std::vector<Passive*>* list : {&previous, &auras_})
        for (Passive* p : *list)
            if (!p->destroyed && p->refreshes_item_effects) refresh = true;
    if (refresh) recompute_item_effects();
    return auras_;
}

ElementList Character::get_elements() {
    ElementList elements = innate_elements;
    for_each_passive([&](Passive* p) { elements |= p->get_elements(); });
    return elements;
}

ElementList Character::get_affecting_elements() {
    ElementList elements = get_elements();
    if (TacticsGrid* g = grid())
        for (Passive* p : g->global_passives)
            if (!p->removed && !p->destroyed) elements |= p->get_elements();
    return elements;
}

void Character::OnElementInfluence(ElementList elements) {
    for_each_passive([&](Passive* p) { p->OnElementInfluence(elements); });
}

void Character::recompute_item_effects() {
    for_each_passive([&](Passive* p) { p->ModifyBasicAbility(basic_move, basic_attack); });
    for_each_passive([&](Passive* p) { p->AddBonusAbility(bonus_ability); });
    for_each_passive([&](Passive* p) { p->ModifySpellList(spells); });
    for_each_affecting_aura([&](Passive* p) { p->CharacterInAuraModifyBasicAbility(this, basic_move, basic_attack); });
    for_each_affecting_aura([&](Passive* p) { p->CharacterInAuraAddBonusAbility(this, bonus_ability); });
    for_each_affecting_aura([&](Passive* p) { p->CharacterInAuraModifySpellList(this, spells); });
}

Ability* Character::FindAbility(std::string_view ability_name, bool quiet) const {
    if (ability_name == "none") return nullptr;
    for (const std::unique_ptr<Ability>& a : abilities)
        if (a->name == ability_name) return a.get();
    if (!quiet) Logger::warning("couldn't locate ability " + std::string(ability_name) + " in FindAbility", "data");
    return nullptr;
}

Ability* Character::FindOrCreateAbility(const std::string& ability_name) {
    if (Ability* found = FindAbility(ability_name, true)) return found;
    if (!ability_maker) return nullptr;
    std::unique_ptr<Ability> made = ability_maker(ability_name, this);
    if (!made) return nullptr;
    abilities.push_back(std::move(made));
    return abilities.back().get();
}

void Character::DoAction(TurnAction action) {
    if (action.kind != TurnAction::UseAbility || !action.ability) return;
    if (dead && !action.even_if_dead) return;
    action.ability->trigger(std::move(action));
}

}  // namespace brennic
