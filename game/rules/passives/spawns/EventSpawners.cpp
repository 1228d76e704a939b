/*
 * Builds characters, pickups and other things in answer to battle events: a hit taken, the owner's
 * death, a kill of a tagged character and a jump's take-off. Each handler reads its settings from
 * the passive's data, finds an open cell, and then either spawns and lobs in one call or builds
 * first and places afterwards. The shared helpers read names, chances and counts from data, and
 * pick a facing. Handlers that need the owner's own cells free move its body off the board before
 * searching.
 */
#include "game/rules/passives/spawns/EventSpawners.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/passives/items/Pickups.h"
#include "game/rules/statuses/StatusRules.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

using battlefield::TurnControl;

namespace spawn_rules {

namespace {

bool plain_value(const RukObject& v) {
    return v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool;
}

}  // namespace

// A list gives one random entry when lists are allowed. A list where they are not, an empty list,
// a missing key and a drawn entry that is not a plain value all give the fallback.
std::string thing_name(const RukObject* data, const char* key, bool lists_allowed, const char* fallback) {
    const RukObject& v = data && data->type == RukObject::Type::Object ? data->child(key) : RukObject::shared_null;
    if (lists_allowed && v.type == RukObject::Type::Array && !v.children.empty()) {
        const RukObject& drawn = v.random_item(thread_random);
        return plain_value(drawn) ? drawn.string_value : fallback;
    }
    return plain_value(v) ? v.string_value : fallback;
}

// Accepts a number or text: "25%" is read as 25, stops at the percent sign and gives 0.25, while
// "0.25" gives the same directly. A missing value, or text that does not begin with a number,
// gives 1.0.
double chance(const RukObject& data) {
    const RukObject& v = data.child("chance");
    if (v.type == RukObject::Type::Number) return v.number_value;
    if (v.type == RukObject::Type::String) {
        const std::string& t = v.string_value;
        char* end = nullptr;
        const double n = std::strtod(t.c_str(), &end);
        if (end != t.c_str()) return end && *end == '%' ? n / 100.0 : n;
    }
    return 1.0;
}

// A pair is a range with both ends included: [1 3] is passed on as 1 and 4, since the upper bound
// is exclusive. An array of any other length gives 1, not the fallback; the fallback serves values
// that are neither array nor number.
int count(const RukObject& value, int fallback, double luck) {
    if (value.type == RukObject::Type::Array) {
        if (value.children.size() != 2) return 1;
        const int lo = value.children[0].get_int_or(0), hi = value.children[1].get_int_or(0);
        // Held at the int's top: a count there runs as often as any past the repetition cap.
        return random_int_luck(lo, held(int64_t{hi} + 1), luck, thread_random);
    }
    return value.type == RukObject::Type::Number ? value.get_int_or(fallback) : fallback;
}

void face_away(Character* made, iVec2D cell, const Character& owner) {
    if (!made || !owner.grid_object) return;
    iVec2D from = owner.position();
    int best = INT_MAX;
    // A large owner is measured from its body cell nearest the target. With cells (2,2) and (3,2)
    // and a target at (5,2) the distances are 3 and 2, so the direction runs from (3,2). On a tie
    // the first cell found is kept.
    for (iVec2D c : owner.grid_object->occupied_tiles(owner.position())) {
        const int d = std::abs(cell.x - c.x) + std::abs(cell.y - c.y);
        if (d < best) best = d, from = c;
    }
    // Several directions can suit a diagonal offset, and one is drawn at random. With none, the
    // character keeps the facing it had.
    const battlefield::CellList ways = battlefield::directions_towards({cell.x - from.x, cell.y - from.y});
    if (ways.empty()) return;
    made->Face(ways[static_cast<size_t>(random_index(static_cast<int>(ways.size()), thread_random))], false, false);
}

// The name is taken by value so that the owner's hook can rewrite it. The result is not yet
// placed: the caller has to find it a cell, and it also calls OnSpawnCharacter itself once the
// character is in place. Null comes back without an owner or while the scene shuts down.
Character* build(Passive& spawner, std::string name) {
    Character* owner = spawner.owner;
    Scene* scene = spawner.entity ? spawner.entity->scene : nullptr;
    if (!owner || !scene || scene->shutting_down) return nullptr;
    owner->OnPreSpawnCharacter(name);
    return characters::SpawnCharacter(name, scene);
}

// Returns true only when the character was thrown. When no cell is found it is taken off the grid,
// so a caller that gets false should not go on using it as placed.
bool throw_near_owner(Passive& spawner, Character* made, bool pickups_anywhere) {
    Character* owner = spawner.owner;
    TacticsGrid* g = spawner.grid();
    if (!owner || !made || !made->grid_object) return false;
    const std::vector<iVec2D> starts =
        owner->grid_object ? owner->grid_object->occupied_tiles(owner->position()) : std::vector<iVec2D>{owner->position()};
    // Stays off the board when there is no grid, and so falls into the failure branch below.
    iVec2D cell{-1, -1};
    if (g)
        cell = pickups_anywhere && made->grid_object->layer == TacticsLayer::Pickups
                   ? g->closest_open_tile(starts, 0, TacticsLayer::Any, false)
                   : g->closest_open_tile(starts, made->grid_object, false);
    if (!g || !g->in_bounds(cell)) {
        made->grid_object->RemoveFromGrid(true);
        return false;
    }
    characters::LobNewCharacter(made, cell, owner->display_position + Vec3D{0.0, 0.5, 0.0}, TurnControl::SpawnIn::initiative);
    owner->OnSpawnCharacter(made, nullptr);
    face_away(made, cell, *owner);
    // Set only on success, so the flag tells that the hook really did something.
    spawner.queued_hook_acted = true;
    return true;
}

std::string chain_tag(const RukObject& d) {
    const RukObject& v = d.child("prevent_chain_tag");
    return plain_value(v) ? v.string_value : std::string();
}

void add_hidden_tag(Character* c, const std::string& tag) {
    // The base lists are filled along with the current ones, and each is checked on its own, so a
    // tag already in one list is still added to the others and never twice to the same one.
    for (std::vector<std::string>* list : {&c->tags, &c->hidden_tags, &c->base_tags, &c->base_hidden_tags})
        if (std::find(list->begin(), list->end(), tag) == list->end()) list->push_back(tag);
}

}  // namespace spawn_rules

namespace event_spawn_rules {

constexpr Vec3D kUp{0.0, 0.5, 0.0};
// A cell far off the board, where a body is put while its own cells must count as open.
constexpr iVec2D kAway{-4000, -4000};

// Without data this gives the shared null object, so lookups on it fall through to their defaults.
const RukObject& data_of(const Passive& p) { return p.data ? *p.data : RukObject::shared_null; }

// The layer and pickup group the definition's "properties" give what it builds.
struct Placement {
    TacticsLayer layer = TacticsLayer::Characters;
    int32_t pickup_type = 0;
};
// Read from the definition because the cell is searched for before the character exists.
Placement placement_of(const std::string& name) {
    const RukObject& props = characters::character_content().definition(name).child("properties");
    return {battlefield::str_to_tacticslayer(props.child("layer").get_string_or("characters")),
            props.child("pickup_type").get_int_or(0)};
}

bool character_attack(const DamageInstance& d) {
    return d.source && d.source->character && status_rules::is_blow(d.type);
}

int coins_of(const Character& c) {
    return battlefield::coins_of(c);
}

// The removed flag is tested as well as the bounds, since a removed object can still hold a cell.
bool on_board(const Character& c) {
    TacticsGrid* g = c.grid();
    return g && c.grid_object && !c.grid_object->removed && g->in_bounds(c.position());
}

}  // namespace event_spawn_rules

// --- A hit received --------------------------------------------------------------------------

void SpawnThingOnDamage::OnReceivedDamageReport(const DamageReport& report) {
    namespace er = event_spawn_rules;
    if (!owner || !report.damage || !er::on_board(*owner)) return;
    const DamageInstance& hit = *report.damage;
    const RukObject& d = er::data_of(*this);
    const bool good = d.child("good").get_bool_or(false);
    // Luck: the attacker's for a good spawn, against it otherwise; a self-inflicted bad one has none.
    Character* attacker = hit.source ? hit.source->character : nullptr;
    // With an owner's luck of 2 and an attacker's of 3, a good spawn rolls with 5 and a bad one
    // with -1. Damage without an attacker uses the owner's luck alone.
    double luck = owner->luck_bonus;
    if (attacker == owner)
        luck = good ? owner->luck_bonus : 0.0;
    else if (attacker)
        luck = (good ? attacker->luck_bonus : -attacker->luck_bonus) + owner->luck_bonus;
    // Needs an ability behind the hit as well as a physical type, so a plain non-ranged blow
    // without one does not count.
    if (d.child("melee_ability_only").get_bool_or(false) &&
        !((hit.type == damage_type::physical || hit.type == damage_type::physical_spell) && !hit.ranged && hit.ability))
        return;
    if (d.child("health_only").get_bool_or(false) && report.health_damage < 1) return;
    if (d.child("shield_only").get_bool_or(false) && report.shield_damage < 1) return;
    // Rolled before the kill, coin and blow tests below. Moving it past them would change which
    // hits use up a random draw, and so the results that follow.
    if (!random_chance_luck(spawn_rules::chance(d), luck, thread_random)) return;
    if (report.killed && !d.child("spawn_on_death_hit").get_bool_or(true)) return;
    const int coins = d.child("coins").get_int_or(0);
    // A spawn that carries coins needs an owner with at least one to lose.
    if (coins > 0 && er::coins_of(*owner) < 1) return;
    if (hit.amount <= 0 || !er::character_attack(hit)) return;
    const std::string name = spawn_rules::thing_name(data, "object", false);
    er::Placement where = er::placement_of(name);
    // Widens only the search for a cell; the pickup group from the definition still applies.
    if (d.child("consider_all_layers").get_bool_or(false)) where.layer = TacticsLayer::Any;
    TacticsGrid* g = grid();
    const iVec2D from = hit.source ? status_rules::source_cell_of(hit) : owner->position();
    const iVec2D cell =
        g->nearest_open_tile_opposite_side_of_hit(owner->grid_object, from, hit.direction, where.pickup_type, where.layer);
    if (!g->in_bounds(cell)) return;
    Vec3D start = owner->display_position + er::kUp;
    // Raised for this one call and lowered before the null test, so a failed spawn cannot leave it
    // set for the owner's later spawns.
    owner->force_champion_spawn = true;
    Character* made = characters::SpawnAndLobCharacter(owner, nullptr, name, cell, start, TurnControl::SpawnIn::initiative);
    owner->force_champion_spawn = false;
    if (!made) return;
    queued_hook_acted = true;
    // The hit that threw it out never strikes it.
    if (hit.id >= 0 && made->grid_object) made->grid_object->received_damage_ids.push_back(hit.id);
    spawn_rules::face_away(made, cell, *owner);
    if (const RukObject& cast = d.child("auto_cast"); cast.exists())
        if (TurnControl* control = FindSceneComponent<TurnControl>()) {
            // The content's mistake is named; the thing's turn then comes with nothing to cast.
            const std::string wanted = cast.get_string_or("");
            Ability* a = made->FindAbility(wanted, true);
            if (!a) Logger::warning("couldn't locate ability " + wanted + " in FindAbility", "Passives");
            // Goes to the front of the queue, aimed at the thing's own cell and facing.
            control->QueueActionFront(TurnAction::use_ability(a, made->position(), made->facing, made));
        }
    if (coins > 0) {
        // The owner pays what it has, up to the amount asked: with 5 asked and 3 held, it loses 3.
        const int n = std::min(coins, er::coins_of(*owner));
        owner->GainCoins(-n);
        made->for_each_passive([n](Passive* p) {
            // Only the coin pickup's passive is changed, and a pickup already worth more keeps its
            // value.
            if (p->has_type(CoinPickup::kTypeId)) p->stacks = std::max(p->stacks, n);
        });
    }
}

// --- The owner's death -----------------------------------------------------------------------

void SpawnThingOnDeath::OnDeath(Character*, const KillerList*) {
    namespace er = event_spawn_rules;
    TacticsGrid* g = grid();
    if (!owner || !owner->grid_object || !g) return;
    const std::string name = spawn_rules::thing_name(data, "object", false);
    const er::Placement where = er::placement_of(name);
    TacticsObject* body = owner->grid_object;
    // Remembered before any move, both as the start of the search and as the place to return the
    // body to.
    const iVec2D was = body->cell;
    const std::vector<iVec2D> starts = body->occupied_tiles(was);
    // A corpse that will not stay leaves its own cells free for the thing.
    const bool clears = owner->pop_corpse_now || owner->corpse_health <= 0;
    if (clears) body->Move(er::kAway, true, false);
    const iVec2D cell = g->closest_open_tile(starts, where.pickup_type, where.layer, false);
    // With no open cell nothing is built, but control still reaches the move back below.
    if (g->in_bounds(cell)) {
        Vec3D start = owner->display_position + er::kUp;
        Character* made = characters::SpawnAndLobCharacter(owner, nullptr, name, cell, start, TurnControl::SpawnIn::initiative);
        if (made && data && data->child("additional_statuses").exists())
            ApplyStatusList(&data->child("additional_statuses"), made, nullptr, 1, owner, 0);
        if (made) queued_hook_acted = true;
    }
    // Every path after the body was moved must come through here; an early return in between would
    // leave the corpse off the board.
    if (clears) body->Move(was, true, false);
}

// --- A kill of a tagged character ------------------------------------------------------------

void SpawnRandomPickupsOnTaggedUnitKilled::OnKillAny(Character* victim) {
    namespace er = event_spawn_rules;
    const RukObject& d = er::data_of(*this);
    if (!owner) return;
    // The tag is required: data without one is the content's mistake, named at each kill, and
    // nothing drops.
    const RukObject& tagged = d.child("tag");
    if (tagged.type != RukObject::Type::String && tagged.type != RukObject::Type::Number &&
        tagged.type != RukObject::Type::Bool) {
        Logger::warning("SpawnRandomPickupsOnTaggedUnitKilled of " + owner->name + ": field \"tag\" does not exist or is not a string",
                        "Passives");
        return;
    }
    // A victim without a grid object has no cell to drop from.
    if (!victim || !victim->grid_object || !victim->has_tag(tagged.get_string_or(""))) return;
    TacticsGrid* g = grid();
    if (!g) return;
    // The owner's luck sways a count given as a range; a missing count drops one pickup.
    const int n = spawn_rules::count(d.child("count"), 1, owner->luck_bonus);
    for (int i = 0; i < repetitions(n); ++i) {
        Character* made = spawn_rules::build(*this, "RandomPickup");
        // A failed build ends the whole drop, while a pickup without a free cell only skips its
        // own turn in the loop.
        if (!made) return;
        const iVec2D at = victim->grid_object->cell;
        // Repeated for each pickup, so cells filled by earlier ones are taken into account.
        const iVec2D cell = made->grid_object ? g->closest_open_tile({at}, made->grid_object, false) : iVec2D{-1, -1};
        // No free cell: the pickup goes rather than land on something.
        if (!g->in_bounds(cell)) {
            if (made->grid_object) made->grid_object->RemoveFromGrid(true);
            continue;
        }
        // Starts at the centre of the victim's cell: (3,4) gives 3.5 and 4.5. A pickup landing on
        // that same cell starts at floor level, and one thrown elsewhere starts half a unit up.
        Vec3D start{at.x + 0.5, cell == at ? 0.0 : 0.5, at.y + 0.5};
        characters::LobNewCharacter(made, cell, start, TurnControl::SpawnIn::initiative);
        owner->OnSpawnCharacter(made, nullptr);
    }
}

// --- A jump attack's take-off ----------------------------------------------------------------

void JumpAttackLeaveBehind::OnJumpAttackTakeoff(Ability*) {
    namespace er = event_spawn_rules;
    if (!owner || !owner->grid_object || !data) return;
    TacticsObject* body = owner->grid_object;
    // Moved off first so that the take-off cell is free for what is left behind. This method does
    // not bring the body back.
    body->Move(er::kAway, true, false);
    Character* made = spawn_rules::build(*this, data->get_string_or(""));
    if (!made || !made->grid_object) return;
    // The body's current cell is now off the board, so the take-off cell is read from its last
    // cell on it.
    made->grid_object->Move(body->last_board_cell, false, false);
    made->Face(owner->facing, false, false);
    owner->OnSpawnCharacter(made, nullptr);
}

}  // namespace brennic::passives
