/*
 * Carries state between the campaign and a battle through the passives' hooks. Token passives read
 * the held tokens once, at init, and attach further passives to the owner; the saved cat and the
 * kill count read or write integer properties of the save under a key taken from their data. All
 * of these reach the campaign through one lookup and do nothing without it. The moon boss passive
 * works on the battle alone, by way of the swallowing status.
 */
#include "game/rules/passives/spawns/CampaignLinked.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

// Null when the passive has no director or the lookup finds no campaign, so callers test the
// result before use.
director::QuilDirector* campaign_of(const Passive& p) {
    return p.director ? director::QuilDirector::live(*p.director) : nullptr;
}

// Every passive of a token's list, attached to the owner; a single value is a passive named by
// the token itself.
void attach_token_passives(Passive& p, const RukObject& list) {
    if (list.is_container()) {
        for (const RukObject& entry : list.children) attach_passive_of_class(entry.name, p.owner, entry, false);
    } else if (list.exists()) {
        attach_passive_of_class(list.name, p.owner, list, false);
    }
}

// Walks the data's keys, not the held tokens, so the order in the data decides which token wins
// when first_only is set. Holding the same token twice attaches its passives no more often than
// holding it once.
void attach_for_tokens(Passive& p, bool first_only) {
    const director::QuilDirector* campaign = campaign_of(p);
    if (p.removed || !p.owner || !p.data || !campaign) return;
    const std::vector<std::string>& held = campaign->adventure_tokens;
    for (const RukObject& token : p.data->children) {
        if (std::find(held.begin(), held.end(), token.name) == held.end()) continue;
        attach_token_passives(p, token);
        if (first_only) return;
    }
}

bool of_players_side(const Character* c) {
    // Resolved on the first call and kept, so the name is looked up once.
    static const int16_t allies = static_cast<int16_t>(battlefield::Faction::StrToFaction("allies"));
    return c && battlefield::Faction::AreAllied(c->faction, allies);
}

}  // namespace

void UniqueAdventureTokenPassiveSwitch::OnInit() {
    Passive::OnInit();
    attach_for_tokens(*this, true);
}

void AdventureTokenPassivePool::OnInit() {
    Passive::OnInit();
    attach_for_tokens(*this, false);
}

void LegacySpawnSavedCatIfExists::OnPreBattleStart() {
    director::QuilDirector* campaign = campaign_of(*this);
    Character* o = owner;
    // These tests come before the save is touched, so an owner off the grid leaves the property
    // unspent.
    if (removed || !o || !o->grid_object || !data || !campaign) return;
    const std::string key = data->get_string_or("");
    if (key.empty()) return;
    const int64_t cat_id = campaign->save.GetIntProperty(key, -1);
    // Used up whether or not the cat is still there, so the next battle finds nothing.
    campaign->save.SetIntProperty(key, -1);
    cats::CatData* cat = campaign->cat_database ? campaign->cat_database->GetCat(cat_id) : nullptr;
    if (!cat) return;
    std::string name = "CustomEnemyCat";
    // The owner's hook may rewrite the name before the cat is built from it.
    o->OnPreSpawnCharacter(name);
    Character* c = characters::SpawnCharacterFromCatData(name, cat, owning_scene());
    if (!c || !c->grid_object) return;
    TacticsGrid* g = o->grid();
    const iVec2D cell = g ? g->closest_open_tile(o->grid_object->occupied_tiles(), c->grid_object, false)
                          : battlefield::kNotFound;
    // With no open cell the new cat is taken off the grid again. The property was already reset,
    // so this cat is not tried again in a later battle.
    if (!g || !g->in_bounds(cell)) {
        c->grid_object->RemoveFromGrid(true);
        return;
    }
    c->grid_object->Move(cell, false, false);
    o->OnSpawnCharacter(c, nullptr);
}

void TrackAmountKilledByPlayer::OnDeath(Character* killer, const KillerList* killers) {
    director::QuilDirector* campaign = campaign_of(*this);
    if (removed || counted || !data || !campaign) return;
    bool by_player = of_players_side(killer);
    // Any one killer on the player's side is enough, even when the main killer is missing or
    // belongs to another side.
    if (killers)
        for (Character* k : *killers) by_player = by_player || of_players_side(k);
    if (!by_player) return;
    const std::string key = data->get_string_or("");
    if (key.empty()) return;
    // Set only once a kill qualifies: a death at other hands leaves the count open, while a second
    // death after a counted one adds nothing.
    counted = true;
    campaign->save.IncrementIntProperty(key);
}

void ScaldingOrbMoonBossOneShot::OnPreIdleUpkeep() {
    Character* o = owner;
    if (removed || !o || !o->grid_object) return;
    const Consumed* held = o->GetLiveComponent<Consumed>();
    Consuming* swallowing = held ? held->consuming_status.get() : nullptr;
    // Taken before the spit, since the credit below still needs the swallower after the swallowing
    // has been acted on.
    Character* swallower = swallowing ? swallowing->owner : nullptr;
    if (!swallower || !swallower->has_tag("moonhead")) return;
    swallowing->SpitWithAbility("MoonHead_SpitCat_AndDie");
    const PooledHandle<TacticsObject> credit(o->grid_object);
    swallower->last_damage_source = credit;
    ApplyDataStatuses(o, o, 1, "statuses", 0);
    // Living bosses only; the handle names the owner's grid object as the last thing that damaged
    // them.
    for (Character* c : battlefield::scene_characters(*this))
        if (c && !c->dead && c->has_tag("moonboss")) c->last_damage_source = credit;
}

}  // namespace brennic::passives
