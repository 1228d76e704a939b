/*
 * These passives decide what an owner's death leads to: a return paid for by a phylactery, a fade,
 * a cooked meal, a reward, or a death brought on because only golems remain. Stat hooks prepare
 * the corpse while the owner lives, death hooks settle the outcome, and the corpse pop carries it
 * out for the lich and the bird. Flags such as `cooked`, `rewarded` and `done` carry decisions
 * from one hook to a later one or keep a reward from being given twice. The last passive stands
 * apart and clears coins as the battle starts.
 */
#include "game/rules/passives/enemies/DeathRules.h"

#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/ItemBagger.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/passives/enemies/RunAwayConditions.h"
#include "game/rules/passives/items/Pickups.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace death_rules {

// Missing data becomes the shared null object, so child lookups need no check of their own.
const RukObject& data_of(const Passive& p) { return p.data ? *p.data : RukObject::shared_null; }

// The owner's side's living characters built from the data's "obj".
std::vector<Character*> phylacteries(const Passive& p) {
    // The owner is dereferenced here, so callers test it first.
    std::vector<Character*> out;
    const std::string name = data_of(p).child("obj").get_string_or("");
    for (Character* c : battlefield::scene_characters(*p.owner))
        if (c != p.owner && !c->destroyed && !c->dead && c->faction == p.owner->faction && c->name == name) out.push_back(c);
    return out;
}

bool on_player_side(const Character* c) {
    if (!c) return false;
    static const int16_t allies = static_cast<int16_t>(battlefield::Faction::StrToFaction("allies"));
    // The native faction is tested, not the current one that phylacteries compares. A player cat
    // that has its cat counts whatever its native faction.
    return battlefield::Faction::AreAllied(c->native_faction, allies) || (c->is_player_cat && c->cat);
}

// Fire counts while it affects the owner at this moment; electricity counts only through the
// `cooked` flag.
bool burning(Character& owner, bool cooked) { return cooked || owner.get_affecting_elements().has(Element::fire); }

}  // namespace death_rules

// --- The lich and its phylacteries -----------------------------------------------------------

void Phylactery::ModifyDerivedStats() {
    // With no phylactery left the stats are untouched, and the owner dies like anyone else.
    if (!owner || death_rules::phylacteries(*this).empty()) return;
    // It pops at once, and the pop brings it back with what it had.
    owner->corpse_health = 0;
    owner->keep_statuses_on_death = true;
}

void Phylactery::OnOwnCorpsePop() {
    if (!owner) return;
    // Looked up again, since the last phylactery may have fallen after the stats were computed;
    // then no revival follows.
    const std::vector<Character*> found = death_rules::phylacteries(*this);
    if (found.empty()) return;
    Character* sacrificed = found[static_cast<size_t>(random_index(static_cast<int>(found.size()), thread_random))];
    // Read before the sacrifice dies. Only an undamaged phylactery tells the flee passive that the
    // full heal was reached.
    if (sacrificed->health >= sacrificed->max_health && owner->entity)
        if (auto* flee = owner->entity->GetComponent<RunWhenMaxPhylacteryHeal>()) flee->max_heal_reached = true;
    // Dead phylacteries are no longer found, so each return costs one.
    sacrificed->Die(false, nullptr, false);
    owner->corpse_popped = false;
    owner->Revive(0);
    // Asks for the whole gap left after Revive: with a maximum of 40 and 1 health after reviving,
    // the gain is 39.
    owner->GainHealth(owner->max_health - owner->health, nullptr, false, false, false, false);
    if (data && data->child("statuses").exists()) ApplyStatusList(&data->child("statuses"), owner, nullptr, 1, owner, 0);
}

// --- Golems ----------------------------------------------------------------------------------

void DieWhenOnlyGolemsLeft::late_update() {
    Passive::late_update();
    if (!owner || owner->dead || removed) return;
    // Assumed true until one living ally without the tag is found; the dead and the destroyed have
    // no say.
    only_golems = true;
    for (Character* c : battlefield::scene_characters(*owner))
        if (!c->destroyed && !c->dead && owner->IsAlly(c, true) && !c->has_tag("golem")) only_golems = false;
    if (only_golems) owner->Die(false, nullptr, false);
}

// --- Fading ----------------------------------------------------------------------------------

void FadeInsteadOfDie::OnInit() {
    active_while_dead = true;
    // Puts this at the far end of the order, so that the corpse health of 0 is written after the
    // ordinary stat passives have had their turn.
    priority = 99999999;
}

void FadeInsteadOfDie::ModifyDerivedStats() {
    if (!owner) return;
    owner->fades_instead_of_dying = true;
    owner->no_splatter = true;
    owner->corpse_health = 0;
}

// --- The bird --------------------------------------------------------------------------------

void Bird::OnElementInfluence(const ElementList& elements) {
    // late_update clears this mark while the owner lives, so a shock or flame counts only if death
    // follows before then.
    if (elements.has(Element::electric) || elements.has(Element::fire)) cooked = true;
}

void Bird::OnDeath(Character*, const KillerList*) {
    if (!owner || !death_rules::burning(*owner, cooked) || owner->indestructible_corpse) return;
    // Fixes the outcome now, so the corpse pop still finds the bird cooked if the fire has gone
    // out by then.
    cooked = true;
    if (owner->dead) owner->pop_corpse_now = true;
}

void Bird::late_update() {
    Passive::late_update();
    if (owner && !owner->dead) cooked = false;
}

void Bird::OnOwnCorpsePop() {
    TacticsGrid* g = grid();
    // The same test as at death: a bird that was not cooked pops without leaving food.
    if (!owner || !owner->grid_object || !g || !death_rules::burning(*owner, cooked) || !g->in_bounds(owner->position()))
        return;
    Scene* own_scene = entity ? entity->scene : nullptr;
    const std::string leg = data && data->type == RukObject::Type::String ? data->string_value : "CookedChickenLeg";
    // One leg for each cell of the body, so a bird two cells by two leaves up to four.
    for (iVec2D cell : owner->grid_object->occupied_tiles(owner->position())) {
        if (!own_scene || own_scene->shutting_down) return;
        // A fresh copy for each cell, so a change made to the name for one spawn does not carry
        // over to the next.
        std::string name = leg;
        owner->OnPreSpawnCharacter(name);
        Character* made = characters::SpawnCharacter(name, own_scene);
        if (!made || !made->grid_object) continue;
        // The cell may be taken, so the leg goes to the nearest one with room for it.
        made->grid_object->Move(g->closest_open_tile_for_object(cell, made->grid_object), false, false);
        owner->OnSpawnCharacter(made, nullptr);
    }
}

// --- Rewards ---------------------------------------------------------------------------------

void BirdRewards::OnDeath(Character* killer, const KillerList* killers) {
    if (!data) return;
    const RukObject& statuses = data->child("statuses");
    // These go out on every death, to killers of either side; `rewarded` guards only the ally
    // rewards further down.
    if (statuses.exists()) {
        if (killer) ApplyStatusList(&statuses, killer, nullptr, 1, owner, 0);
        if (killers)
            for (Character* k : *killers)
                if (k) ApplyStatusList(&statuses, k, nullptr, 1, owner, 0);
    }
    if (rewarded) return;
    // The killer comes first; failing that, the first in the list who is on the player's side.
    Character* rewarded_one = death_rules::on_player_side(killer) ? killer : nullptr;
    if (!rewarded_one && killers)
        for (Character* k : *killers)
            if (death_rules::on_player_side(k)) {
                rewarded_one = k;
                break;
            }
    // Returns without setting `rewarded`, so an owner who revives can still pay out at a later
    // death.
    if (!rewarded_one) return;
    // What the reward hands out goes to the party's inventory.
    const bool reached = rewarded_one->access_to_player_inventory;
    rewarded_one->access_to_player_inventory = true;
    if (data->child("ally_rewards").exists()) ApplyStatusList(&data->child("ally_rewards"), rewarded_one, nullptr, 1, owner, 0);
    // The earlier value is put back, so access is lent only for this one call.
    rewarded_one->access_to_player_inventory = reached;
    rewarded = true;
}

void BossRewards::OnDeath(Character* killer, const KillerList* killers) {
    if (done || !owner) return;
    // Set before any roll, so a boss that revives gets no second chance at a drop.
    done = true;
    // The killer's luck is the starting value, even when negative, and the list can only raise it:
    // -2 with a helper at 3 gives 3.
    double luck = death_rules::on_player_side(killer) ? killer->luck_bonus : 0.0;
    if (killers)
        for (Character* k : *killers)
            if (death_rules::on_player_side(k) && k->luck_bonus > luck) luck = k->luck_bonus;
    director::QuilDirector* campaign = owner->director ? director::QuilDirector::live(*owner->director) : nullptr;
    // A difficulty bonus of 3 gives 0.3; a bonus of 0, or no campaign, gives the floor of 0.01.
    const double chance = std::max(0.1 * (campaign ? campaign->GetDifficultyBonus(true) : 0), 0.01);
    // Low rolls win here, so luck goes in negated.
    if (random_luck_roll(-luck, thread_random) >= chance) return;
    const RukObject& d = death_rules::data_of(*this);
    // A second, separate roll chooses the pool. An empty rare pool falls back to the common one,
    // and an empty common pool gives nothing.
    const bool rare = random_luck_roll(-luck, thread_random) < 0.15 && d.child("rare").child_count() > 0;
    const RukObject& pool = d.child(rare ? "rare" : "common");
    if (pool.child_count() == 0) return;
    const std::string name = pool.random_item(thread_random).get_string_or("");
    if (name.empty()) return;
    const items::Equipment item(name);
    Scene* own_scene = entity ? entity->scene : nullptr;
    if (own_scene && !own_scene->shutting_down)
        if (auto* bagger = own_scene->AddComponent<characters::ItemBagger>(own_scene->create_entity()))
            bagger->init(item, owner->display_position, owner);
    // Does not depend on the bagger: when the scene is shutting down the bagger is skipped, but
    // the item still goes to the backpack.
    if (items::Inventory* inventory = items::current_inventory()) inventory->insert_item(item, items::Inventory::kBackpack, -1);
}

// --- Coins cleared at the start --------------------------------------------------------------

void EraseSpawnCoins::OnBattleStart() {
    if (!owner) return;
    for (Character* c : battlefield::scene_characters(*owner)) {
        CoinPickup* coin = c->entity ? c->entity->GetComponent<CoinPickup>() : nullptr;
        // The coin is taken off the grid, not killed. This runs only as the battle starts, so
        // coins that appear later stay.
        if (coin && !coin->removed && c->grid_object) c->grid_object->RemoveFromGrid(true);
    }
}

}  // namespace brennic::passives
