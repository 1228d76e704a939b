#include "game/rules/passives/spawns/DeathSpawns.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/passives/forms/TransformationPassives.h"
#include "util/core/Random.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

using battlefield::TurnControl;
using transformation_detail::text_or_pick;

namespace {

// Where a corpse goes so that its cells are free for what comes out of it.
constexpr iVec2D kAwayFromTheBoard{-5000, -5000};

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TurnControl::SpawnIn first_turn(const Passive& p) {
    return TurnControl::str_to_spawnin(text_or_pick(p.data->child("first_turn"), "guaranteed_turn"));
}

// "count": a number, or [lo hi] drawn uniformly from lo to hi; one entry is lo with 1 as hi.
int32_t spawn_count(const Passive& p) {
    const RukObject& count = p.data->child("count");
    if (count.type == RukObject::Type::Number) return count.get_int();
    if (count.type == RukObject::Type::Array && count.child_count() > 0) {
        const int32_t lo = count.item(0).get_int_or(1);
        const int32_t hi = count.child_count() > 1 ? count.item(1).get_int_or(1) : 1;
        return random_int_inclusive(lo, hi, thread_random);
    }
    return 1;
}

void take_side(Character& made, int32_t faction) {
    made.faction = static_cast<int16_t>(faction);
    made.native_faction = made.faction;
    made.base_faction = made.faction;
}

// A spawn of no side keeps none; any other takes the data's "faction", the owner's by default.
void side_by_data(const Passive& p, Character& made) {
    if (made.faction == 0 || !p.owner) return;
    const std::string word = text_or_pick(p.data->child("faction"), "inherit");
    take_side(made, word == "inherit" ? p.owner->faction : battlefield::Faction::StrToFaction(word));
}

// The cell the owner went down on, or its last cell on the board when it lies off it.
iVec2D death_cell(const Character& owner, bool fall_back) {
    const TacticsObject* o = owner.grid_object;
    const TacticsGrid* g = owner.grid();
    if (fall_back && g && !g->in_bounds(o->cell)) return o->last_board_cell;
    return o->cell;
}

// Throws a "obj" of the data from the owner onto the free cell nearest the death cell, facing the
// way it flew; "additional_statuses" land on it when `statuses`.
void throw_nearest(Passive& p, iVec2D death, bool pick, bool statuses) {
    Character* owner = p.owner;
    TacticsGrid* g = owner->grid();
    // A downed owner still lies on its cells: its spawns land around it, not under it.
    const TacticsObject* body = owner->grid_object;
    const std::vector<iVec2D> lying = g->in_bounds(body->cell) ? body->occupied_tiles(body->cell) : std::vector<iVec2D>{};
    const iVec2D cell = g->closest_condition(std::vector<iVec2D>{death}, [&](iVec2D c) {
        for (iVec2D taken : body->occupied_tiles(c))
            if (std::find(lying.begin(), lying.end(), taken) != lying.end()) return false;
        return g->footprint_fits(body, c, false);
    });
    if (!g->in_bounds(cell)) return;
    const TurnControl::SpawnIn mode = first_turn(p);
    const RukObject& obj = p.data->child("obj");
    const std::string name = pick ? text_or_pick(obj, "") : obj.get_string_or("");
    Vec3D start = owner->display_position;
    Character* made = characters::SpawnAndLobCharacter(owner, nullptr, name, cell, start, mode);
    if (!made) return;
    made->Face(cell - death, true, false);
    side_by_data(p, *made);
    if (statuses && p.data->contains("additional_statuses"))
        p.ApplyStatusList(&p.data->child("additional_statuses"), made, nullptr, 1, nullptr, 0);
}

void change_tiles_under(Passive& p) {
    Character* owner = p.owner;
    TacticsGrid* g = owner ? owner->grid() : nullptr;
    if (!g || !owner->grid_object) return;
    const std::string type = p.data->get_string_or("");
    for (iVec2D cell : owner->grid_object->occupied_tiles(owner->grid_object->cell)) {
        if (!g->in_bounds(cell)) continue;
        for (TacticsObject* o : g->occupants(cell))
            if (o && o->tile && (o->layer == TacticsLayer::Tiles || o->layer == TacticsLayer::Any)) {
                o->tile->ReplaceWith(type, false);
                break;
            }
    }
}

bool on_a_board(const Passive& p) { return p.owner && p.owner->grid_object && p.owner->grid(); }

}  // namespace

void SpawnOnDeath::OnOwnCorpsePop() {
    if (!on_a_board(*this)) return;
    const iVec2D death = death_cell(*owner, true);
    owner->grid_object->Move(kAwayFromTheBoard, false, false);
    throw_nearest(*this, death, true, true);
}

void MultiSpawnOnDeath::OnOwnCorpsePop() {
    if (!on_a_board(*this)) return;
    const iVec2D death = death_cell(*owner, false);
    owner->grid_object->Move(kAwayFromTheBoard, false, false);
    const int32_t n = spawn_count(*this);
    // Each spawn stands on its cell, so the next lands on the next nearest free one.
    for (int32_t i = 0; i < repetitions(n); ++i) throw_nearest(*this, death, false, false);
}

void SpawnOnDowned::OnDeath(Character*, const KillerList*) {
    if (!on_a_board(*this)) return;
    const iVec2D death = death_cell(*owner, true);
    const int32_t n = spawn_count(*this);
    for (int32_t i = 0; i < repetitions(n); ++i) throw_nearest(*this, death, true, true);
}

void Divide4OnDeath::OnOwnCorpsePop() {
    if (!on_a_board(*this)) return;
    TacticsGrid* g = owner->grid();
    const iVec2D death = death_cell(*owner, false);
    const std::vector<iVec2D> body = owner->grid_object->occupied_tiles(death);
    owner->grid_object->Move(kAwayFromTheBoard, false, false);
    const TurnControl::SpawnIn mode = first_turn(*this);
    const auto own_side = [this](Character& made) {
        if (made.faction != 0) take_side(made, owner->faction);
    };
    if (body.size() > 1) {
        // A large body splits where it lay, one piece a cell, placed at once.
        auto* control = FindSceneComponent<TurnControl>();
        for (iVec2D cell : body) {
            std::string name = data->child("obj").get_string_or("");
            owner->OnPreSpawnCharacter(name);
            if (owner->is_champion && !ends_with(name, "_Champion") && characters::UpgradeSpawnToChampion(name, false))
                name += "_Champion";
            Character* made = characters::SpawnCharacter(name, owner->owning_scene());
            if (!made) continue;
            if (made->grid_object) made->grid_object->Move(cell, true, false);
            made->Face(owner->facing, true, false);
            own_side(*made);
            owner->OnSpawnCharacter(made, nullptr);
            if (control) control->AddCharacter(made, mode, nullptr);
        }
        return;
    }
    for (iVec2D dir : {iVec2D{1, 0}, iVec2D{-1, 0}, iVec2D{0, 1}, iVec2D{0, -1}}) {
        // A neighbour off the board is looked for from the nearest cell on it.
        iVec2D from = death + dir;
        from.x = std::clamp<int32_t>(from.x, 0, static_cast<int32_t>(g->width) - 1);
        from.y = std::clamp<int32_t>(from.y, 0, static_cast<int32_t>(g->height) - 1);
        const iVec2D cell = g->closest_open_tile(std::vector<iVec2D>{from}, owner->grid_object, false);
        std::string name = data->child("obj").get_string_or("");
        if (owner->is_champion && !ends_with(name, "_Champion")) name += "_Champion";
        if (!g->in_bounds(cell)) continue;
        Vec3D start = owner->display_position;
        Character* made = characters::SpawnAndLobCharacter(owner, nullptr, name, cell, start, mode);
        if (!made) continue;
        made->Face(dir, false, false);
        own_side(*made);
    }
}

void ChangeTileOnDeath::OnDeath(Character*, const KillerList*) { change_tiles_under(*this); }
void ChangeTileOnPop::OnOwnCorpsePop() { change_tiles_under(*this); }

}  // namespace brennic::passives
