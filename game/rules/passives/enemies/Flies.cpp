/*
 * Flying bugs are recognised by one shared test, which the two auras and the victory recruitment
 * all rely on. The auras change a bug's side, action or basic attack while they apply, whereas the
 * victory handler turns food into flies and then captures the bugs on the player's side. Rot and
 * the scaled spawn share a helper that finds an open cell near a character, lobs a fly there and
 * sets its side. That helper returns null when no fly could be placed.
 */
#include "game/rules/passives/enemies/Flies.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/PassiveMarks.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

using battlefield::Faction;
using battlefield::scene_characters;
using battlefield::TacticsGrid;
using battlefield::TacticsLayer;
using battlefield::TurnControl;

namespace {

// Faction numbers: the first is the side whose flying bugs can be captured after a victory, the
// second is given to charmed boss flies.
constexpr int16_t kFlyAllies = 1;
constexpr int16_t kFlySolitary = 3;

// Accepts null and answers false, so callers can pass a damage source that resolved to no
// character.
bool bug_or_worm(const Character* c) { return c && (c->has_tag("bug") || c->has_tag("worm")); }

// The open cell nearest the character's footprint, or nothing off the board.
bool open_cell_near(Character& c, iVec2D& out) {
    // "out" is written even when the cell found lies off the board, so callers must test the
    // result before using it.
    TacticsGrid* g = c.grid();
    if (!g || !c.grid_object) return false;
    std::vector<iVec2D> cells = c.grid_object->occupied_tiles(c.position());
    // A footprint with no tiles still needs a starting point for the search, so the character's
    // own position stands in.
    if (cells.empty()) cells.push_back(c.position());
    out = g->closest_open_tile(cells, 0, TacticsLayer::Characters, false);
    return g->in_bounds(out);
}

// A fly thrown from above the character onto the open cell nearest it, on the side given.
Character* lob_fly(Character* spawner, Character& from, const std::string& name, int16_t faction) {
    iVec2D to;
    if (!open_cell_near(from, to)) return nullptr;
    Vec3D start = from.display_position;
    start.y += 0.5;
    Character* fly = characters::SpawnAndLobCharacter(spawner, nullptr, name, to, start, TurnControl::SpawnIn::initiative);
    // All three faction fields are set together, so the fly's current side agrees with its native
    // and base ones; OnVictory reads both the current and the base field.
    if (fly) fly->faction = fly->native_faction = fly->base_faction = faction;
    return fly;
}

// Either sign is enough: lying on the pickups layer or carrying a Pickup passive. The const_cast
// only serves to call for_each_passive; the lambda changes nothing on the character.
bool is_pickup_character(const Character& c) {
    if (c.grid_object && c.grid_object->layer == TacticsLayer::Pickups) return true;
    bool pickup = false;
    const_cast<Character&>(c).for_each_passive([&](Passive* p) { pickup = pickup || p->has_type(Pickup::kTypeId); });
    return pickup;
}

StatusIconInfo no_fly_icon() { return StatusIconInfo{}; }

}  // namespace

// The tag is tested first, so the definition is read only for bugs; a bug passed here must have
// its definition set.
bool is_flying_bug(const Character& c) {
    return c.has_tag("bug") && c.definition->child("properties").child("flying").get_bool_or(false);
}

// --- Flying bugs ------------------------------------------------------------------------------

void CharmAllFlies::CharacterInAuraModifyDerivedStats(Character* c) {
    // Only the current faction is changed, and the base faction is left as it was.
    if (!c || !owner || !is_flying_bug(*c)) return;
    c->faction = c->IsBoss() ? kFlySolitary : owner->faction;
}

// Only a bug with a PlayerBrain gets an action chosen here, with that brain's own metric and
// usable abilities; the others get a default TurnAction. The result is flagged as chosen by the
// AI.
TurnAction CharmAllFlies::CharacterInAuraRequestAction(Character* c) {
    if (!c || !is_flying_bug(*c) || !c->brain || !c->brain->has_type(ai::PlayerBrain::kTypeId)) return TurnAction();
    ai::Brain& brain = *c->brain;
    TurnAction action = brain.ChooseBestAbility(brain.GetUsableAbilities(false), &brain.metric, false, false);
    action.ai_chosen = 1;
    return action;
}

StatusIconInfo CharmAllFlies::get_aura_icon_info(Character* c) {
    if (!c || !is_flying_bug(*c)) return no_fly_icon();
    StatusIconInfo info;
    info.frame = 29;
    info.hide_number = true;
    return info;
}

// Direct and splash damage are boosted separately: at 3 stacks each receives BoostDamage(3).
// Leaving out the second would keep the splash at its old strength.
void FlyDamageIncrease::CharacterInAuraOnRefreshAbility(Character* c, Ability* ability) {
    if (!c || !ability || !is_flying_bug(*c) || !ability->IsBasicAttack(false)) return;
    ability->damage_instance.BoostDamage(stacks);
    ability->splash_damage.BoostDamage(stacks);
}

StatusIconInfo FlyDamageIncrease::get_aura_icon_info(Character* c) {
    if (!c || !is_flying_bug(*c)) return no_fly_icon();
    StatusIconInfo info;
    info.frame = 43;
    info.negative_frame = 52;
    info.display_order = 7;
    info.stacks = stacks;
    return info;
}

void DukeOfFlies::OnVictory() {
    if (!owner) return;
    TacticsGrid* g = grid();
    if (!g) return;
    // The food first: its flies are allies and are recruited below with the rest.
    for (Character* food : scene_characters(*owner)) {
        if (!food->grid_object || food->grid_object->removed || !g->in_bounds(food->position())) continue;
        if (!food->has_tag("food") || !is_pickup_character(*food)) continue;
        if (!food->dead) food->Die(true, nullptr, false);
        // The landing cell and the starting point are taken while the food is still on the grid,
        // since the search needs its grid object and position. Both must stay ahead of the corpse
        // pop and the removal.
        iVec2D to;
        const bool placed = open_cell_near(*food, to);
        Vec3D start = food->display_position;
        start.y += 0.5;
        food->OnCorpsePop(true);
        if (food->grid_object) food->grid_object->RemoveFromGrid(true);
        // Food with no open cell nearby is used up all the same; it just yields no fly.
        if (!placed) continue;
        if (Character* fly = characters::SpawnAndLobCharacter(owner, nullptr, "AllyRotFly", to, start,
                                                              TurnControl::SpawnIn::initiative))
            fly->faction = fly->native_faction = fly->base_faction = owner->base_faction;
    }
    // Recruitment happens only when the owner natively belongs with the player's side; food has
    // been converted by then in either case.
    if (!Faction::AreAllied(kFlyAllies, owner->native_faction)) return;
    // The characters are fetched again so that this pass does not depend on the list taken before
    // the flies were spawned.
    for (Character* c : scene_characters(*owner)) {
        if (c->dead || !c->grid_object || c->grid_object->removed || !g->in_bounds(c->position())) continue;
        if (!is_flying_bug(*c)) continue;
        // Either side will do: a bug charmed over counts by its current faction, and one of the
        // player's own that was turned away still counts by its base faction.
        if (Faction::AreAllied(c->faction, kFlyAllies) || Faction::AreAllied(kFlyAllies, c->base_faction)) c->Capture();
    }
}

// --- Rot --------------------------------------------------------------------------------------

void Rot::OnInit() {
    // Both settings are needed for a corpse to go on breeding flies: one keeps the passive acting
    // after death, the other keeps death from removing it.
    active_while_dead = true;
    removed_on_death = false;
}

void Rot::OnTurnEndQueued() {
    TacticsGrid* g = grid();
    if (!owner || !owner->grid_object || owner->grid_object->removed || !g || !g->in_bounds(owner->position())) {
        // Nothing rots off the board, and the turn's end need not wait for it.
        Passive::OnTurnEndQueued();
        return;
    }
    ShowTextPopup("COMBAT_POPUP_ROT");
    PlayTick("");
    // The fly opposes the owner's base faction, so a temporary change of side does not alter whom
    // it fights for. The result is ignored: a stack is spent even if no cell was open.
    lob_fly(owner, *owner, "RotFly", Faction::Inverted(owner->base_faction));
    if (keep_stacks) return;
    // With 2 stacks one is left and the rot stays; with 1 it falls to 0 and the rot is removed,
    // after OnStacksRemoved has been told.
    if (stacks > 0) {
        --stacks;
        OnStacksRemoved(1);
    }
    if (stacks <= 0) Remove();
}

void Rot::OnReceivedDamage(DamageInstance& damage, bool) {
    // Damage without an ability behind it, or of a type not listed below, keeps its critical
    // chance whoever dealt it.
    if (!damage.ability) return;
    switch (damage.type) {
        case 1: case 2: case 3: case 4: case 9: case 10: case 11: case 12: break;
        default: return;
    }
    if (bug_or_worm(apply_detail::character_of(damage.source))) damage.crit_chance = 1.0;
}

int Rot::SelfTauntPriority(Character* other) { return bug_or_worm(other) ? 1 : 0; }

// --- The scaled allied fly ----------------------------------------------------------------------

void spawn_scaled_rot_fly(DamageInstance*, Character* target, Character* source, int amount, const RukObject&) {
    if (!target) return;
    TacticsGrid* g = target->grid();
    if (!g || !target->grid_object || !g->in_bounds(target->position())) return;
    // Without a source the fly takes the target's current side.
    const int16_t side = source ? source->faction : target->faction;
    Character* fly = lob_fly(source, *target, "AllyRotFly", side);
    if (!fly) return;
    // At amount 5 the fly gets 4 for maximum health, 4 for healing and a size of 144 percent. Size
    // starts at 111 for amount 2 and reaches 200 at amount 10, where the clamp holds it, while the
    // health bonus keeps growing.
    if (amount >= 2) {
        const float v = std::clamp(static_cast<float>(amount - 1) * 0.11111111f, 0.0f, 1.0f);
        const int size = static_cast<int>((1.0f - v) * 100.0f + v * 200.0f);
        characters::attach_passive("AddMaxHealth", fly, amount - 1);
        characters::attach_passive("HealthGain", fly, amount - 1);
        characters::attach_passive("SizeScalePercent", fly, size);
    }
    // Damage trails the amount by two: 1 gives -1, 2 gives 0 and 5 gives 3. At 0 or below the fly
    // keeps its plain stats.
    if (amount >= 1) characters::attach_passive("AddDamage", fly, amount - 2);
}

}  // namespace brennic::passives
