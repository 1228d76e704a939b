// A combatant, as far as the engine's effects and the passive hooks need one: where it stands on
// the grid, its Transform, and the list of its passives that every battle event walks. The
// characters subsystem fills in the rest of the class.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/battlefield/TurnAction.h"
#include "game/rules/passives/Passive.h"
#include "util/Vec.h"

namespace brennic {

class Ability;
class Brain;
class CombatAnimationQueue;
class TacticsGrid;
class TacticsObject;
class Transform;

class Character : public DeriveComponentWithBoilerplate<Character, Component, 503> {
public:
    Character();
    ~Character() override;

    TacticsObject* grid_object = nullptr;
    Transform* transform = nullptr;

    std::string name;
    CombatAnimationQueue* combat_animation_queue = nullptr;
    Brain* brain = nullptr;
    bool dead = false;
    // A hit that affects corpses is being applied to this character right now: statuses that
    // are refused on the dead land while it is set.
    bool taking_corpse_hit = false;
    // Set during the last stat recomputation by a passive whose statuses survive death.
    bool keep_statuses_on_death = false;
    // Elements whose statuses the character refuses.
    ElementList element_immunity = 0;
    ElementList innate_elements = 0;
    iVec2D facing{1, 0};
    // The side it takes. Characters of one faction are allies, of two different factions
    // enemies, until the battlefield's alliance tables answer these questions.
    int32_t faction = 0;
    int32_t luck = 5;
    // Behaviour flags of the character itself: 20 cannot move, 21 stunned.
    std::bitset<256> behaviour_flags;
    std::vector<std::string> tags;
    // The ability slots as names, as the passives' item-effect hooks rewrite them.
    std::string basic_move = "BasicMove";
    std::string basic_attack = "BasicAttack";
    std::string bonus_ability = "None";
    std::vector<std::string> spells;

    // Abilities the character owns, looked up by their definition name.
    std::vector<std::unique_ptr<Ability>> abilities;
    // Makes an ability by name for a character when content asks for one it does not have;
    // installed by construction by name, null until then (FindOrCreateAbility then only finds).
    static inline std::unique_ptr<Ability> (*ability_maker)(const std::string& name, Character* owner) = nullptr;

    // --- The passive list. Ordered by priority, then update priority, class id and creation
    // serial, lowest first; removed passives are left out, and while the character is dead so are
    // passives that are not active_while_dead. A walk holds the list still: passives added or
    // removed meanwhile only mark it dirty, and the next walk after the last one ends sees them.
    const std::vector<Passive*>& get_passives();
    // Calls fn on every enabled, not removed passive of the list, in its order.
    template <class F> void for_each_passive(F&& fn);
    // Every passive of the character's entity, removed and disabled ones included, in the list's
    // order.
    template <class F> void for_each_passive_all(F&& fn);
    void mark_passives_dirty() { passives_dirty = true; }

    // The aura passives that reach the character: those registered on the cells of its footprint,
    // then the grid's fight-wide passives, filtered by each aura's rules and sorted like the
    // passive list. Cached until the grid's change counter moves.
    const std::vector<Passive*>& get_affecting_auras();
    template <class F> void for_each_affecting_aura(F&& fn);

    // --- What the passive base asks of the character.
    TacticsGrid* grid() const;
    iVec2D position() const;
    bool off_grid() const;
    bool has_flag(int flag) const { return flag >= 0 && flag < 256 && behaviour_flags.test(size_t(flag)); }
    bool has_tag(std::string_view tag) const;
    bool IsAlly(const Character* other) const;
    bool IsEnemy(const Character* other) const;
    // Its own elements: innate ones and every enabled passive's.
    ElementList get_elements();
    // Its own elements and the fight-wide passives'.
    ElementList get_affecting_elements();
    // Hands the elements acting on the character to every enabled passive.
    void OnElementInfluence(ElementList elements);
    // Rebuilds the ability slot names: every passive, then every aura reaching the character,
    // may rewrite the basic move and attack, the bonus ability and the spell list.
    void recompute_item_effects();
    Ability* FindAbility(std::string_view ability_name, bool quiet) const;
    Ability* FindOrCreateAbility(const std::string& ability_name);
    // Carries out an action of the character at once: a cast (kind 2) triggers its ability.
    void DoAction(TurnAction action);

    // Raised whenever a passive is set up.
    int64_t passive_change_counter = 0;
    // Above 0 while the passive list is walked.
    int32_t passive_iteration = 0;
    bool passives_dirty = true;

private:
    std::vector<Passive*> passive_list_;
    bool passive_list_dead_ = false;
    std::vector<Passive*> auras_;
    uint64_t auras_stamp_ = ~uint64_t{0};
    int32_t aura_iteration_ = 0;
};

template <class F> void Character::for_each_passive(F&& fn) {
    const std::vector<Passive*>& list = get_passives();
    ++passive_iteration;
    // The list does not change while the counter is raised, so indices stay good.
    for (size_t i = 0; i < list.size(); ++i) {
        Passive* p = list[i];
        if (p->enabled && !p->removed && !p->destroyed) fn(p);
    }
    --passive_iteration;
}

template <class F> void Character::for_each_passive_all(F&& fn) {
    std::vector<Passive*> all;
    for (Component* c : entity->components)
        if (c && !c->destroyed && c->has_type(Passive::kTypeId)) all.push_back(static_cast<Passive*>(c));
    sort_passives(all);
    for (Passive* p : all) fn(p);
}

template <class F> void Character::for_each_affecting_aura(F&& fn) {
    const std::vector<Passive*>& list = get_affecting_auras();
    ++aura_iteration_;
    for (size_t i = 0; i < list.size(); ++i) {
        Passive* p = list[i];
        if (!p->removed && !p->destroyed) fn(p);
    }
    --aura_iteration_;
}

}  // namespace brennic
