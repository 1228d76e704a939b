/*
 * Battle-wide modifiers that change the board or its characters when a hook fires: at battle
 * start, at a round's begin or end, or as a character spawns, begins a turn or has its stats
 * derived. Each hook reads its settings from the modifier's data, picks its targets from the grid
 * or the scene, and then applies statuses, passives, tiles, traps or new characters. Hooks that
 * need the grid do nothing when there is none. Puddles take two steps: puddle_radii clamps the
 * radii and draws the samples, then lay_puddle turns them into tiles. Random choices draw from
 * thread_random, so reordering draws changes what a given random sequence produces.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/Trap.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/passives/PassiveByName.h"
#include "util/core/Random.h"
#include "util/core/RandomShuffle.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"
#include "util/core/RoundUp.h"

namespace brennic::passives {

namespace {

bool stands_on_grid(const Character& c, const TacticsGrid& grid) {
    return c.grid_object && grid.in_bounds(c.grid_object->cell);
}

// The data's key when it has it, else the whole data: the status list of these members.
const RukObject& list_or_data(const RukObject& data, std::string_view key) {
    // When the key is absent the settings sit beside the statuses in one object, which is why
    // callers pass the names of their own settings, such as "tag" or "count", to ApplyStatusList
    // as names to skip. The result refers into data and copies nothing.
    return data.contains(key) ? data.child(key) : data;
}

// Collects into a vector of its own, so callers can take characters off the grid or revive them
// while they loop. Dead characters stay in the list, and GlobalEnemyAutoRevive depends on that;
// null and destroyed entries are left out.
std::vector<Character*> characters_of(const Component& c) {
    std::vector<Character*> out;
    ComponentListRef<Character> list = c.GetSceneComponents<Character>();
    for (uint32_t i = 0; i < list.size(); ++i)
        if (list[i] && !list[i]->destroyed) out.push_back(list[i]);
    return out;
}

// Gives null when there is no scene or director, or when the scene is shutting down, so callers
// must test the result before they use it.
Character* create_character(GlobalModifier& m, const std::string& name) {
    Scene* scene = m.owning_scene();
    if (!scene || scene->shutting_down || !m.director) return nullptr;
    return battle_services(*m.director).create_character(scene->create_entity(), name, false, false);
}


}  // namespace

// A plain number is the count itself, and a list of two is a range with both ends included: [2, 4]
// gives 2, 3 or 4. Any other shape, a missing value among them, counts as 1. The result is not
// clamped here, so zero and negative numbers reach the caller.
int32_t repetitions_of(const RukObject& number) {
    if (number.type == RukObject::Type::Number) return number.get_int_or(1);
    if (number.child_count() == 2) {
        const int lo = number.item(0).get_int_or(0);
        const int hi = number.item(1).get_int_or(0);
        return random_int_inclusive(lo, hi, thread_random);
    }
    return 1;
}

void CharacterTypeGainsStatusAtBattleStart::OnBattleStart() {
    TacticsGrid* g = grid();
    if (!g) return;
    const std::string tag = data->child("tag").get_string_or("any");
    const std::vector<std::string> skipped{"tag"};
    for (Character* c : g->characters_with_tag(tag))
        ApplyStatusList(&list_or_data(*data, "statuses"), c, &skipped, 1, nullptr, 0);
}

// Turns one randomly drawn enemy with the tag into a corpse; bosses are never candidates. Only
// when there is no candidate does "fallback_spawn" come in: a character drawn from it is created
// and made a corpse at once, so the battle still gets its body.
void KillEnemyOfTypeAtBattleStart::OnBattleStart() {
    TacticsGrid* g = grid();
    if (!g) return;
    std::vector<Character*> candidates;
    for (Character* c : g->characters_with_tag(data->child("enemy_type").get_string_or("any")))
        if (marked_hostile_to_allies(c->faction) && !c->IsBoss()) candidates.push_back(c);
    if (!candidates.empty()) {
        candidates[static_cast<size_t>(random_index(static_cast<int>(candidates.size()), thread_random))]->MakeCorpse();
        return;
    }
    const RukObject& fallback = data->child("fallback_spawn");
    if (!fallback.exists()) return;
    const std::string name = fallback.random_item(thread_random).get_string_or("");
    if (Character* corpse = create_character(*this, name)) corpse->MakeCorpse();
}

void DeleteInanimateObjectsChance::OnBattleStart() {
    const double p = data->get_percent_or(0.1);
    for (Character* c : characters_of(*this)) {
        if (c->kind != CharacterKind::object) continue;
        // Each object rolls on its own, so the share removed varies around p. The roll comes
        // before the grid check, so an object without a grid object still uses up a draw.
        if (random_unit(thread_random) < p && c->grid_object) c->grid_object->RemoveFromGrid(true);
    }
}

// Runs "number" repetitions, each laying one tile, one trap or one character. "tile" wins over
// "trap", and a character is spawned only when the data has neither. The battle-start modifier
// passes true for land_mines and the round-end one false, so mines are laid only at battle start.
void run_spawn_steps(GlobalModifier& m, bool land_mines) {
    TacticsGrid* g = m.grid();
    Scene* scene = m.owning_scene();
    if (!g || !scene) return;
    const RukObject& data = *m.data;
    const double chance = data.child("chance").get_percent_or(1.0);
    const int32_t n = repetitions_of(data.child("number"));
    for (int32_t i = 0; i < repetitions(n); ++i) {
        // The chance is rolled for each repetition, not once for the whole run: a number of 4 with
        // a chance of 0.5 can give anything from 0 to 4 spawns.
        if (!(random_unit(thread_random) < chance)) continue;
        if (data.contains("tile")) {
            const std::string name = data.child("tile").get_string_or("");
            for (int attempt = 0; attempt < 25; ++attempt) {
                const iVec2D cell = g->random_open_tile(nullptr);
                TacticsTile* old = g->in_bounds(cell) ? g->tile_at(cell, TacticsLayer::Tiles) : nullptr;
                if (!old) continue;
                // Getting the same tile back means nothing was replaced, so another cell is tried,
                // up to 25 times. After a replacement the old pointer is only compared, never read
                // through.
                if (old->ReplaceWith(name, false) != old) break;
            }
        } else if (data.contains("trap")) {
            const std::string name = data.child("trap").get_string_or("");
            // Stays out of bounds until a cell without a trap turns up. A full board and 25 tries
            // that each hit a trap therefore both end in the warning below.
            iVec2D cell = kNotFound;
            for (int attempt = 0; attempt < 25; ++attempt) {
                const iVec2D tried = g->random_open_tile(nullptr);
                // A full board has no free cell: nothing is laid, rather than a trap off the board.
                if (!g->in_bounds(tried)) break;
                if (g->tile_at(tried, TacticsLayer::Traps)) continue;
                cell = tried;
                break;
            }
            if (!g->in_bounds(cell)) {
                Logger::warning(std::string(m.type_name()) + ": no free cell for a " + name + ", none is laid", "Level");
                continue;
            }
            if (name == "BearTrap") {
                if (auto* trap = static_cast<Trap*>(create_trap_of_class(class_id::BearTrap, scene))) {
                    trap->object->Move(cell, false, false);
                    trap->faction = 3;
                    trap->visibility = 2.5;
                }
            } else if (name == "LandMine" && land_mines) {
                if (TacticsTile* mine = create_trap_of_class(class_id::LandMine, scene)) mine->object->Move(cell, false, false);
            }
        } else {
            // The name may sit under "object" or be the data itself. A list gives one random item,
            // and a single value is used as it is. An object without an "object" key falls through
            // both tests below and spawns the default "Flea".
            const RukObject& given = data.type == RukObject::Type::Object && data.contains("object") ? data.child("object") : data;
            std::string name = "Flea";
            if (given.type == RukObject::Type::Array)
                name = given.random_item(thread_random).get_string_or("");
            else if (given.type == RukObject::Type::String || given.type == RukObject::Type::Number ||
                     given.type == RukObject::Type::Bool)
                name = given.get_string_or("Flea");
            // A character made without a cell takes a random free one when it starts; on a full
            // board it would have none, so it is not made at all.
            if (!g->in_bounds(g->random_open_tile(nullptr))) {
                Logger::warning(std::string(m.type_name()) + ": no free cell for " + name + ", it is not spawned", "Level");
                continue;
            }
            Character* c = create_character(m, name);
            if (!c) continue;
            const std::string faction = data.child("faction").get_string_or("default");
            // Leaving "faction" out and writing "default" mean the same: the character keeps the
            // faction it was created with. Otherwise the three stored copies are set together and
            // inheriting is switched off, so they agree.
            if (data.contains("faction") && faction != "default") {
                const int32_t f = Faction::StrToFaction(faction);
                c->faction = c->native_faction = c->base_faction = static_cast<int16_t>(f);
                c->inherit_faction = false;
            }
        }
    }
}

void SpawnExtraThingsOnBattleStart::OnInit() {
    // A modifier added once the battle is under way has missed the battle-start hook, so it does
    // its work here instead.
    if (battle_has_begun(*this)) OnBattleStart();
}
void SpawnExtraThingsOnBattleStart::OnBattleStart() { run_spawn_steps(*this, true); }
void GlobalSpawnOnRoundEnd::OnRoundEndQueued() {
    run_spawn_steps(*this, false);
    // Set after each run, even when the chance rolls failed and nothing was spawned.
    queued_hook_acted = true;
}

void StatusCharactersOnRoundStart::OnInit() {
    // The base set-up runs first, because the catch-up below may apply statuses straight away when
    // the modifier joins a battle in progress.
    GlobalModifier::OnInit();
    if (battle_has_begun(*this)) OnRoundBegin();
}

namespace {
// Shared by the round-start and round-end modifiers, which differ only in the hook that calls it.
// Without a "tag_filter" the tag is "any".
void status_tagged(GlobalModifier& m) {
    TacticsGrid* g = m.grid();
    if (!g) return;
    const std::vector<std::string> skipped{"tag_filter"};
    for (Character* c : g->characters_with_tag(m.data->child("tag_filter").get_string_or("any")))
        m.ApplyStatusList(&list_or_data(*m.data, "statuses"), c, &skipped, 1, nullptr, 0);
}
}  // namespace

void StatusCharactersOnRoundStart::OnRoundBegin() { status_tagged(*this); }
void StatusCharactersOnRoundEnd::OnRoundEnd() { status_tagged(*this); }

// Lays a blob with an uneven edge. The samples in radius are spread evenly around the full turn,
// and a cell is covered when its distance from the centre is no more than the radius worked out
// for its direction. max_radius bounds the square that is searched, so a sample above it would be
// cut off. tile_name is called once for each tile replaced, which lets one puddle mix several
// tiles.
void lay_puddle(TacticsGrid& g, iVec2D centre, const std::vector<double>& radius, double max_radius,
                const std::function<std::string()>& tile_name) {
    const auto k = static_cast<int32_t>(radius.size());
    if (k <= 0) return;
    const auto R = static_cast<int32_t>(std::ceil(max_radius));
    // A max_radius of -1 or less makes R negative, and the loops then visit nothing.
    for (int32_t dy = -R; dy <= R; ++dy)
        for (int32_t dx = -R; dx <= R; ++dx) {
            const iVec2D cell{centre.x + dx, centre.y + dy};
            if (!g.in_bounds(cell)) continue;
            const double d = std::sqrt(double(dx * dx + dy * dy));
            double angle = std::acos(dx / d) * 180.0 / 3.141592653589793;
            // acos gives only 0 to 180 degrees, so the sign of dy picks the half: cells with
            // negative dy keep a positive angle and the others turn negative. The angle thus runs
            // from -180 up to, but not including, 180.
            if (!(dy < 0)) angle = -angle;
            float t = static_cast<float>(angle);
            // At the centre dx and d are both 0, and 0 / 0 gives NaN. Without this the NaN would
            // reach the cast to an integer index below, which is undefined.
            if (std::isnan(t)) t = 0.0f;
            const double tt = double(t) / 360.0;
            const auto i = static_cast<int32_t>(std::floor(k * tt));
            // In C++ the remainder keeps the sign of i, so k is added and the remainder taken
            // again to land in 0 to k - 1. With 8 samples, the cell at dx 0, dy 1 has the angle
            // -90, so tt is -0.25, i is -2, a is 6 and b is 7. At the last sample b wraps round to
            // 0, which closes the outline.
            const int32_t a = ((i % k) + k) % k;
            const int32_t b = (((i + 1) % k) + k) % k;
            const double f = tt - std::floor(tt);
            const auto r = static_cast<float>((1 - f) * radius[size_t(a)] + f * radius[size_t(b)]);
            if (d > r) continue;
            TacticsTile* tile = g.tile_at(cell, TacticsLayer::Tiles);
            if (!tile) tile = g.tile_at(cell, TacticsLayer::Any);
            if (!tile) continue;
            tile->ReplaceWith(tile_name(), false);
        }
}

// Draws the radius samples for one puddle. Both radii are clamped in place, and callers must pass
// the clamped max_radius on to lay_puddle, whose search square grows with it.
std::vector<double> puddle_radii(const TacticsGrid& g, double& min_radius, double& max_radius) {
    // No two cells of the board lie further apart than its width and height together: a mod's
    // radius past that reaches no further, and would ask for billions of samples and cells.
    const double reach = static_cast<double>(g.width) + static_cast<double>(g.height);
    min_radius = std::clamp(min_radius, -reach, reach);
    max_radius = std::clamp(max_radius, -reach, reach);
    // About one sample for each cell of outline: pi times the sum of the radii is the
    // circumference at their mean. Radii of 2 and 4 give 6 pi, about 18.85, so 19 samples. A sum
    // of zero or below gives an empty vector, for which lay_puddle does nothing.
    const int32_t k = held_from_double(std::ceil((min_radius + max_radius) * 3.141592653589793));
    std::vector<double> radius(static_cast<size_t>(std::max(0, k)));
    for (double& r : radius) r = min_radius + random_unit(thread_random) * (max_radius - min_radius);
    return radius;
}

void SpawnTilePuddleOnBattleStart::OnBattleStart() {
    TacticsGrid* g = grid();
    if (!g) return;
    const int32_t n = repetitions_of(data->child("number"));
    for (int32_t p = 0; p < repetitions(n); ++p) {
        // Read afresh for each puddle, since puddle_radii may change both values.
        double lo = data->child("min_radius").get_number_or(2.0);
        double hi = data->child("max_radius").get_number_or(4.0);
        const std::vector<double> radius = puddle_radii(*g, lo, hi);
        // No radius samples (both radii at 0 or below): no puddle to lay.
        if (radius.empty()) continue;
        // The centre may fall on the board's edge, as lay_puddle skips cells outside the board.
        // The row is drawn before the column.
        const auto cy = static_cast<int32_t>(std::floor(g->height * random_unit(thread_random)));
        const auto cx = static_cast<int32_t>(std::floor(g->width * random_unit(thread_random)));
        lay_puddle(*g, {cx, cy}, radius, hi, [this] { return data->child("tile").random_item(thread_random).get_string_or(""); });
    }
}

// Places each volcano on a random interior cell with no knockback-immune character in the 3 x 3
// block around it, then lays a puddle centred on it. The cells are searched again for each
// volcano, so a knockback-immune one placed earlier keeps later ones from touching it.
void SpawnVolcanoOnBattleStart::OnBattleStart() {
    TacticsGrid* g = grid();
    Scene* own_scene = owning_scene();
    if (!g || !own_scene || own_scene->shutting_down) return;
    // Data without a volcano to place is the data's mistake: said, and nothing placed.
    const std::string object = data->child("object").get_string_or("");
    if (object.empty()) {
        Logger::warning("SpawnVolcanoOnBattleStart: its data names no \"object\"; no volcano is placed", "construction");
        return;
    }
    const RukObject& number = data->child("number");
    int32_t count = number.get_int_or(1);
    if (number.child_count() == 2)
        count = random_int_inclusive(number.children[0].get_int_or(0), number.children[1].get_int_or(0), thread_random);
    const double lo = data->child("min_radius").get_number_or(2.0);
    const double hi = data->child("max_radius").get_number_or(4.0);
    // A draw that is not a plain value, as when "puddle_tile" is missing, becomes "None", which
    // the loop below reads as no puddle.
    const auto tile_name = [this] {
        const RukObject& drawn = data->child("puddle_tile").random_item(thread_random);
        return drawn.type == RukObject::Type::String || drawn.type == RukObject::Type::Number || drawn.type == RukObject::Type::Bool
                   ? drawn.string_value
                   : std::string("None");
    };
    for (int32_t v = 0; v < repetitions(count); ++v) {
        // Never on the board's edge: the whole 3 x 3 block around a volcano lies on the board.
        std::vector<iVec2D> candidates;
        // On a board 10 wide x runs from 1 to 8. A board under 3 cells in either direction yields
        // no candidates, and the search below then ends the method.
        for (int32_t x = 1; x + 1 < static_cast<int32_t>(g->width); ++x)
            for (int32_t y = 1; y + 1 < static_cast<int32_t>(g->height); ++y) candidates.push_back({x, y});
        // Taking the first clear cell of a shuffled list gives each clear cell the same chance,
        // and the block test stops at the first success.
        random_shuffle(candidates, thread_random);
        const auto clear = [g](iVec2D c) {
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const iVec2D b{c.x + dx, c.y + dy};
                    if (!g->in_bounds(b)) return false;
                    // Only knockback-immune characters block a cell. Others may stand in the
                    // block, even on the centre cell itself, and objects already marked removed do
                    // not count.
                    for (const TacticsObject* o : g->occupants(b))
                        if (o && !o->removed && o->character && o->character->knockback_immune &&
                            (o->layer == TacticsLayer::Characters || o->layer == TacticsLayer::Any))
                            return false;
                }
            return true;
        };
        const auto at = std::find_if(candidates.begin(), candidates.end(), clear);
        // Ends the whole run rather than this one step: placing volcanoes does not free any cells,
        // so a later search would fare no better.
        if (at == candidates.end()) return;
        Character* volcano = characters::SpawnCharacter(object, own_scene);
        if (volcano && volcano->grid_object) volcano->grid_object->Move(*at, false, false);
        // This draw only decides whether there is a puddle at all; lay_puddle draws again for each
        // tile. With a list that mixes "None" and real tiles, the puddle is left out in proportion
        // to the "None" entries.
        if (tile_name() == "None") continue;
        // Copies, because puddle_radii clamps its arguments in place and each volcano should start
        // from the radii in the data.
        double near = lo, far = hi;
        const std::vector<double> radius = puddle_radii(*g, near, far);
        lay_puddle(*g, *at, radius, far, tile_name);
    }
}

// Fills element_set from a single name or from each child of a list or object. The name of the
// none element is accepted without a warning and adds nothing.
void PersistentElement::OnInit() {
    GlobalModifier::OnInit();
    const auto add = [this](const RukObject& v) {
        // A name no element has is the data's mistake: said, and left out.
        Element e = Element::none;
        const std::string name = v.get_string_or("");
        if (!find_element(name, e)) {
            Logger::warning("PersistentElement: no element named " + name + "; it is left out", "construction");
            return;
        }
        if (e == Element::none) return;
        // The water grades imply each other as an element set's own rule has them.
        element_set.add(e);
        if (e == Element::greater_water) element_set.add(Element::water);
    };
    if (data->type == RukObject::Type::Object || data->type == RukObject::Type::Array)
        for (const RukObject& child : *data) add(child);
    else
        add(*data);
}

void AddPassivesToAllCharacters::CharacterInAuraSpawnIn(Character* c) {
    if (!c || c->inanimate) return;
    if (data->type != RukObject::Type::Object) return;
    // Each child's name is the passive's class and the child itself is that passive's data, so
    // data of any other type than an object is ignored above.
    for (const RukObject& child : *data) attach_passive_of_class(child.name, c, child, false);
}

void StatusAllCharactersOnSpawn::CharacterInAuraSpawnIn(Character* c) {
    // Unlike AddPassivesToAllCharacters, this also passes over characters that spawn as corpses.
    if (!c || c->inanimate || c->spawned_as_corpse) return;
    ApplyStatusList(&list_or_data(*data, "statuses"), c, nullptr, 1, nullptr, 0);
}

void RandomWeatherEachFight::OnInit() {
    TacticsGrid* g = grid();
    if (!g) return;
    const Level* level = FindSceneComponent<Level>();
    // Without a level the set is empty, so no weather is ruled out below.
    const ElementList held = level ? level->persistent_elements : ElementList();
    const RukObject& table = content::spawn_content().weather;
    const RukObject& picked = data->random_item_where(
        [&](const RukObject& child) {
            // One shared element is enough to rule a weather out: if the level already holds an
            // element that the weather's hints name, that weather cannot be drawn. Hints that name
            // no known element are ignored.
            for (const RukObject& hint : table.child(child.get_string_or("")).child("hint_persistent_elements")) {
                Element e = Element::none;
                if (find_element(hint.get_string_or(""), e) && e != Element::none && held.has(e)) return false;
            }
            return true;
        },
        thread_random);
    g->AddWeather(picked.get_string_or(""), true);
}

void GlobalEnemyAutoRevive::OnRoundEnd() {
    TacticsGrid* g = grid();
    if (!g) return;
    const double p = data->get_percent_or(1.0);
    for (Character* c : characters_of(*this)) {
        // Only dead, non-boss enemies of the player side that still have a cell on the board come
        // back; a body taken off the grid stays dead.
        if (!c->dead || !hostile_to_player_side(c->faction) || !stands_on_grid(*c, *g) || c->IsBoss()) continue;
        const auto h = static_cast<int32_t>(round_up(c->max_health * p));
        c->Revive(h);
        // A character that lives on shield alone can come out with 0 health here, so it gets one
        // point of shield after the revival.
        if (h == 0 && c->no_health_only_shield) c->GainShield(1, false);
    }
}

void StatusRandomEnemiesOnBattleStart::OnBattleStart() {
    TacticsGrid* g = grid();
    if (!g) return;
    std::vector<Character*> list = g->characters_with_tag(data->child("tag").get_string_or("any"));
    // Shuffling first makes the served characters a random choice, since the loop takes them from
    // the front until the count is met.
    random_shuffle(list, thread_random);
    const std::vector<std::string> skipped{"count", "tag"};
    int32_t served = 0;
    for (Character* c : list) {
        if (served >= data->child("count").get_int_or(999999)) break;
        // With an owner, enemies are judged from the owner's side; without one, from the player's.
        const bool hostile = owner ? owner->IsEnemy(c) : hostile_to_player_side(c->faction);
        if (!hostile || !stands_on_grid(*c, *g)) continue;
        ApplyStatusList(&list_or_data(*data, "statuses"), c, &skipped, 1, nullptr, 0);
        // Counted only after a status list is applied, so allies and characters off the grid do
        // not use up the count.
        ++served;
    }
}

void NextPlayerCatTakesExtraTurn::CharacterInAuraBeginTurn(Character* c) {
    if (!c || !c->IsPlayerCatWithData() || !c->TakesTurnsNow()) return;
    if (c->dead && !c->CanActWhileDead()) return;
    if (TurnControl* control = FindSceneComponent<TurnControl>()) control->AddBonusTurn(c, false);
    // Makes this a one-time grant. Characters that fail the checks above return before this point
    // and leave the modifier waiting for the next turn.
    Remove();
}

}  // namespace brennic::passives

namespace brennic::passives {

void NoCorpses::CharacterInAuraModifyDerivedStats(Character* c) {
    // Done in the derived-stats hook, so the zero is set again whenever the stats are worked out
    // anew.
    if (c) c->corpse_health = 0;
}

void FactionUprising::CharacterInAuraStart(Character* c) {
    if (!c) return;
    // The data is either the tag alone or an object that holds "tag" and the optional extras.
    const std::string tag =
        data->type == RukObject::Type::Object ? data->child("tag").get_string_or("") : data->get_string_or("");
    if (!c->has_tag(tag)) return;
    // Every copy the character keeps of its faction, so the start's own reset keeps it too.
    c->faction = c->native_faction = c->base_faction = 13;
    c->inherit_faction = false;
    // The extras come after the faction change, so passives and statuses are added to a character
    // already on its new side.
    for (const RukObject& passive : data->child("extra_passives")) attach_passive_of_class(passive.name, c, passive, false);
    if (data->contains("extra_statuses")) ApplyStatusList(&data->child("extra_statuses"), c, nullptr, 1, nullptr, 0);
}

}  // namespace brennic::passives
