/*
 * Turns characters undead and settles what follows a death. The zombie status records its source's
 * side as stacks are added; its stat hooks write that side onto the owner, and its action hook
 * decides by it whether the AI plays. The zombie status and the undead passive share one rule for
 * holy heals. The passives for the owner's own death set active_while_dead as they start. The
 * rebirth leads two hooks into one routine, and its data picks the hook that acts.
 */
#include "game/rules/passives/spawns/Zombie.h"

#include <cmath>
#include <string>
#include <vector>

#include "game/rules/ai/Brain.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/Faction.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/characters/FactionIds.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRules.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"
#include "util/core/RoundUp.h"

namespace brennic::passives {

// Heals are negative amounts, so a holy heal of -6 becomes a hit of 6, while a holy hit that is
// already positive stays as it is.
void undead_detail::holy_heals_hurt(const Character* owner, DamageInstance& damage) {
    if (owner && !owner->dead && damage.amount < 0 && damage.elements.has(Element::holy)) damage.amount = -damage.amount;
}

void Zombie::OnInit() {
    Status::OnInit();
    priority = 10;
    removed_on_death = false;
}

// Each addition of stacks can change the side: the newest living source on the board wins, and a
// dead or absent one leaves the side recorded before.
void Zombie::OnStacksAdded(int added) {
    Status::OnStacksAdded(added);
    const Character* by = get_source();
    if (by && !by->dead && by->grid_object && !by->grid_object->removed) faction = by->faction;
}

void Zombie::OnReceivedDamage(DamageInstance& damage, bool) { undead_detail::holy_heals_hurt(owner, damage); }

// The loss is flat, whatever the stacks. An ai_scale of 0.6 drops to 0.45, but one of 0.5 or less
// is not lowered further.
void Zombie::ModifyBaseStats() {
    if (!owner) return;
    owner->stats[Character::kStr] -= 2;
    owner->stats[Character::kInt] -= 2;
    if (owner->ai_scale > 0.5) owner->ai_scale *= 0.75;
}

// The owner counts as turned even before a side is known. With one, all three faction fields
// change together, so that none still names the old side.
void Zombie::ModifyDerivedStats() {
    if (!owner) return;
    owner->turned = true;
    if (faction == -1) return;
    const auto side = static_cast<int16_t>(faction);
    owner->faction = owner->native_faction = owner->base_faction = side;
    // A foe turned to the player's side no longer has to be killed; a party cat's flag is left
    // alone.
    if (Faction::AreAllied(side, faction_id::allies) && !owner->IsPartyCat()) owner->kill_required_now = false;
}

void Zombie::OnDeath(Character*, const KillerList*) {
    if (owner) owner->death_injury = "no_injury";
}

// Goes by the recorded side, not the owner's current one. With no side yet (-1) the AI takes over,
// just as for an enemy side; on the player's side the empty action is returned.
TurnAction Zombie::OnCharacterRequestAction(Character*) {
    const bool player_side = faction != -1 && Faction::AreAllied(static_cast<int16_t>(faction), faction_id::allies);
    if (player_side) return TurnAction();
    return status_rules::ai_takeover(owner);
}

void Undead::OnReceivedDamage(DamageInstance& damage, bool) { undead_detail::holy_heals_hurt(owner, damage); }

void InjuryImmunity::OnInit() {
    Passive::OnInit();
    active_while_dead = true;
}

void InjuryImmunity::OnDeath(Character*, const KillerList*) {
    if (owner) owner->death_injury = "no_injury";
}

// The battle-end hook acts only for a dead owner, so the passive has to stay active past its
// death.
void ReviveOnWin::OnInit() {
    Passive::OnInit();
    active_while_dead = true;
}

void ReviveOnWin::OnBattleEnd() {
    Character* o = owner;
    if (removed || !o || !o->dead || !data) return;
    const Level* level = FindSceneComponent<Level>();
    if (!level || !level->victory) return;
    // The victory is the player side's: a foe getting up from it would take the won battle back.
    if (!Faction::AreAllied(o->lasting_faction(), faction_id::allies)) return;
    // Data that is neither a percentage nor a number keeps the full share.
    double share = 1.0;
    if (data->is_percent())
        share = data->get_percent_or(1.0);
    else if (data->type == RukObject::Type::Number)
        share = data->get_number();
    // Truncated, unlike the rebirth below: half of 25 gives 12 here and 13 there.
    o->Revive(static_cast<int32_t>(std::trunc(share * o->max_health)));
}

namespace {

// "N%" of the maximum health rounded up, a plain number as it is, anything else 1.
int32_t rebirth_health(const RukObject& value, int32_t max_health) {
    if (value.is_percent()) return static_cast<int32_t>(round_up(value.get_percent_or(0.0) * max_health));
    if (value.type == RukObject::Type::Number) return value.get_int_or(1);
    return 1;
}

}  // namespace

void InfiniteRebirth::OnInit() {
    Passive::OnInit();
    active_while_dead = true;
}

// Only a real boolean true counts; a missing flag, or a number in its place, leaves the rebirth to
// the round's end.
bool InfiniteRebirth::immediate() const {
    const RukObject& flag = data ? data->child("immediate") : RukObject::shared_null;
    return flag.type == RukObject::Type::Bool && flag.bool_value;
}

void InfiniteRebirth::OnPreIdleUpkeep() {
    if (immediate()) Rebirth();
}

void InfiniteRebirth::OnRoundEnd() {
    if (!immediate()) Rebirth();
}

// Needs a dead, revivable owner that is still on the grid. Every early return comes before the
// first change to the board, so a failed try leaves all as it was for the next hook.
void InfiniteRebirth::Rebirth() {
    Character* o = owner;
    if (removed || !o || !o->dead || o->unrevivable || !o->grid_object || !o->grid_object->is_on_grid()) return;
    TacticsGrid* g = o->grid();
    if (!g) return;
    std::vector<Character*> corpses;
    for (Character* c : battlefield::scene_characters(*this))
        if (c && c != o && c->dead && c->grid_object && c->grid_object->is_on_grid() && g->in_bounds(c->position()))
            corpses.push_back(c);
    if (corpses.empty()) return;
    Character* from = corpses[static_cast<size_t>(random_index(static_cast<int>(corpses.size()), thread_random))];
    // The kind of corpse and its cells are read before the pop, which may take it off the grid.
    const bool player_cat = from->kind == CharacterKind::cat && from->has_cat_data;
    const std::vector<iVec2D> body = from->grid_object->occupied_tiles();
    if (body.empty()) return;
    const iVec2D cell = body[static_cast<size_t>(random_index(static_cast<int>(body.size()), thread_random))];
    if (!from->indestructible_corpse) {
        from->OnCorpsePop(false);
        // Checked again after the pop, which may already have cleared the cell or left the corpse
        // unpopped.
        if (from->corpse_popped && from->grid_object && from->grid_object->is_on_grid())
            from->grid_object->RemoveFromGrid(true);
    }
    o->corpse_health = 99;
    // The move comes before the revival, so the owner wakes on the corpse's cell and not where it
    // died.
    o->grid_object->Move(cell, false, false);
    o->display_position = o->cell_display_position(cell);
    // Whoever already lies there (a corpse that cannot burst) makes room once the owner stands
    // on the cell; settled before, it would find its cell its own and stay.
    if (DisplacementManager* d = FindSceneComponent<DisplacementManager>())
        for (Character* other : g->characters_at(cell, TacticsLayer::Characters))
            if (other != o) d->SettleCharacter(other, false);
    const RukObject& value = data ? data->child(player_cat ? "playercat_health" : "health") : RukObject::shared_null;
    o->Revive(rebirth_health(value, o->max_health));
    if (data) {
        // Without a "statuses" entry the whole data serves as the list, so the passive's own
        // settings are named here to keep them from being taken for statuses. Applied after the
        // revival, they reach a living owner.
        static const std::vector<std::string> kOwnKeys = {"health", "playercat_health", "immediate"};
        const RukObject& listed = data->child("statuses");
        ApplyStatusList(listed.exists() ? &listed : data, o, &kOwnKeys, 1, o, 0);
    }
    if (Presentation* view = director ? &director->presentation() : nullptr)
        view->queue_uninterruptible_animation(o, "digUp");
    ShowTextPopup("COMBAT_POPUP_REBIRTH", o);
}

void SpawnObjectOnPopCorpse::OnCorpsePop(Character* corpse) {
    if (removed || !owner || !corpse || !corpse->grid_object || !data) return;
    const RukObject& tiny = data->child("except_tiny");
    if (tiny.type == RukObject::Type::Bool && tiny.bool_value && corpse->kind == CharacterKind::small) return;
    const RukObject& object = data->child("object");
    // A plain scalar gives its text as the name; a missing object, or one of another type, falls
    // back to "Food".
    const bool named = object.type == RukObject::Type::String || object.type == RukObject::Type::Number ||
                       object.type == RukObject::Type::Bool;
    const std::string name = named ? object.string_value : std::string("Food");
    const RukObject& count = data->child("count");
    const int32_t n = count.type == RukObject::Type::Number ? count.get_int_or(1) : 1;
    TacticsGrid* g = corpse->grid();
    if (!g) return;
    const std::vector<iVec2D> body = corpse->grid_object->occupied_tiles();
    for (int32_t i = 0; i < repetitions(n); ++i) {
        // Searched anew for each throw, since the thing thrown before may have taken the nearest
        // cell. A result outside the board skips that throw only.
        const iVec2D cell = g->closest_open_tile(body, 0, TacticsLayer::Any, false);
        if (!g->in_bounds(cell)) continue;
        // From the corpse as shown, a little raised for a throw to another cell.
        Vec3D start = corpse->display_position;
        if (!(cell == corpse->position())) start = start + Vec3D{0.0, 0.5, 0.0};
        characters::SpawnAndLobCharacter(owner, nullptr, name, cell, start, TurnControl::SpawnIn::initiative);
    }
}

}  // namespace brennic::passives
