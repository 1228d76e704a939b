// The tile types: the table of rows, the factory of each type and the hooks of the template.
#include "game/rules/battlefield/TileKinds.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/battlefield/TileFamily.h"
#include "game/rules/battlefield/WaterKittenTrap.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/content/Family.h"
#include "game/rules/passives/Passive.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"

namespace brennic::battlefield {
namespace {

// Builds the tile types from table rows and gives them their behaviour through one class template.
// The rows are expanded twice, first into a table of data and factories and at the end into
// template instances. Creation runs from SpawnTile or a replacement through create_tile_of_class
// to a factory; init copies the row, and start joins corners and applies first effects. Later
// hooks pick their branch by Self at compile time and mostly either replace the tile or hand a
// tile_damage to a character. A replacement marks the old tile's object as removed, so code that
// runs after one has to test that flag or return.
template <class T>
TacticsTile* spawn_tile_as(Scene* scene) {
    if (!scene || scene->shutting_down) return nullptr;
    Entity* e = scene->create_entity();
    return e ? scene->AddComponent<T>(e) : nullptr;
}

struct KindEntry {
    std::string_view name;
    TileKindRow row;
    TileFactory factory;
};

// A row gives its elements as one parenthesised list, so their commas do not split the macro's
// arguments. Placed before that list, this macro turns the parentheses into the braces of an
// initialiser.
#define QUILL_ELEMENTS(...) {__VA_ARGS__}
// The name serves as text, as a member of class_id and as the type handed to spawn_tile_as, so a
// row compiles only if all three exist under the same spelling.
#define QUILL_TILE_KIND(name, base, art, upper, border, elements, floor, scale, danger, liquid, tall, flowers, \
                        conductive, auto_tile, shroud, keys)                                                   \
    {#name,                                                                                                    \
     {#name, class_id::name, art, upper, border, QUILL_ELEMENTS elements, floor, scale, danger, liquid, tall, \
      flowers, conductive, auto_tile, shroud, keys},                                                          \
     &spawn_tile_as<name>},
constexpr KindEntry kKindTable[] = {
#include "game/rules/battlefield/TileKinds.inc"
};
#undef QUILL_TILE_KIND
#undef QUILL_ELEMENTS

constexpr auto kKinds = make_family(kKindTable);
static_assert(kKinds.well_formed(), "TileKinds.inc: a name is empty or repeated");

// Every type built here is a row of the tile family, so it can be spawned and replaced by name.
constexpr bool kinds_are_tiles() {
    for (const KindEntry& k : kKinds)
        if (!kTileFamily.contains(k.name)) return false;
    return true;
}
static_assert(kinds_are_tiles(), "TileKinds.inc: a type is missing from TileClasses.inc");

// A function-local static, so the array is ready however early a factory is registered. A null
// entry means that nothing was registered for that class id.
std::array<TileFactory, kComponentClassIdCount>& registered_factories() {
    static std::array<TileFactory, kComponentClassIdCount> factories{};
    return factories;
}

// "TILE_" + the class name in capitals without underscores + suffix.
std::string tile_key(std::string_view name, std::string_view suffix) {
    // WaterTile_Current with "_NAME" becomes "TILE_WATERTILECURRENT_NAME". The suffix is added
    // after the loop, so it keeps its underscore.
    std::string key = "TILE_";
    for (char c : name) {
        if (c == '_') continue;
        key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return key + std::string(suffix);
}

// Fire counts as heat, so a reaction that tests this needs no test of its own for fire.
bool heat(const ElementList& s) { return s.has(Element::fire) || s.has(Element::heat); }
bool water(const ElementList& s) { return s.has(Element::water); }

// The product of the tile damage multipliers registered on the grid for a character.
int32_t multiplier_product(const TacticsGrid* grid, const Character* c) {
    // Factors multiply: 2 and 3 give 6, and a single 0 makes the result 0, which callers take as
    // no effect. Without a grid or a matching passive the result is 1. A passive without an owner
    // uses other_factor.
    int32_t product = 1;
    if (!grid) return product;
    for (const Passive* p : grid->global_passives) {
        if (!p || p->removed || !p->has_type(class_id::TileDamageMultiplier)) continue;
        const auto* m = static_cast<const TileDamageMultiplier*>(p);
        product *= (m->owner && m->owner->IsAlly(c, false)) ? m->ally_factor : m->other_factor;
    }
    return product;
}

// A burn from fire or lava, and the popup that says so when the character now burns visibly
// (not a lifeless thing, not one whose nature is fire, not a water creature in a mere fire).
// Answers whether the popup showed.
bool burn_from_tile_with_popup(Character& c, DamageInstance& burn, bool lava) {
    // The damage has to land first, because the next test asks whether the character has Burn now.
    // Damage that is not taken shows no popup, and a queued burn then adds no pause.
    if (!c.grid_object || !c.grid_object->ReceiveDamage(burn, false)) return false;
    if (c.inanimate || c.has_flag(66) || !c.HasStatus("Burn") || (!lava && c.has_flag(3))) return false;
    return PopupKey(c, lava ? "COMBAT_POPUP_LAVA" : "COMBAT_POPUP_FIRE", "caught_fire") != nullptr;
}

// Decides which hits break glass and which gain a push or a bleed from the tile beneath. The cover
// of tall plants uses a narrower list of its own, so a type added here does not change it.
bool physical_like(int32_t type) {
    using namespace damage_type;
    return type == physical || type == physical_spell || type == trap || type == knockblock ||
           type == generic_physical || type == type12;
}

}  // namespace

// The pointer leads into a constant table and stays valid for the whole run. The template uses the
// result without a null test, which holds because its instances come from the same rows.
const TileKindRow* tile_kind_row(int32_t class_id) {
    for (const KindEntry& k : kKinds)
        if (k.row.class_id == class_id) return &k.row;
    return nullptr;
}

// A registered factory comes first and so overrides the built-in one; if it returns null, nothing
// else is tried. When no tile is made, ReplaceWithClass keeps the old tile and SpawnTile places
// nothing.
TacticsTile* create_tile_of_class(int32_t class_id, Scene* scene) {
    if (class_id >= 0 && class_id < kComponentClassIdCount)
        if (TileFactory f = registered_factories()[static_cast<size_t>(class_id)]) return f(scene);
    if (class_id == class_id::WaterKittenTrap) return create_water_kitten_trap(scene);
    for (const KindEntry& k : kKinds)
        if (k.row.class_id == class_id) return k.factory(scene);
    return nullptr;
}

// The last registration for a class wins, and registering null brings back the built-in factory.
// Ids outside the table are ignored.
void register_tile_factory(int32_t class_id, TileFactory factory) {
    if (class_id >= 0 && class_id < kComponentClassIdCount) registered_factories()[static_cast<size_t>(class_id)] = factory;
}

TacticsTile* SpawnTile(std::string_view name, Scene* scene, iVec2D cell) {
    const TileClassInfo* row = find_tile_class(name);
    if (!row) {
        Logger::warning("NO TILE NAMED " + std::string(name), "construction");
        return nullptr;
    }
    if (!scene || scene->shutting_down) return nullptr;
    // The plain trap has no graphic of its own: only its kinds give it one. A level that names it
    // alone gets a warning and no trap, and the rest of the level still loads.
    if (row->class_id == class_id::Trap) {
        Logger::warning(std::string(kPlainTrapWarning), "construction");
        return nullptr;
    }
    TacticsTile* t = create_tile_of_class(row->class_id, scene);
    // Null has two causes, no factory for the class or a scene that began to shut down. Only the
    // first is worth a warning, hence the second look at the scene.
    if (!t) {
        // A class of the family whose tile is not built yet: the level loads without it.
        if (!scene->shutting_down)
            Logger::warning("the tile class " + std::string(name) + " is still to come; nothing is placed", "construction");
        return nullptr;
    }
    if (t->object) t->object->Move(cell, true, false);
    return t;
}

// ---------------------------------------------------------------------------------------------
// The template. `Self` picks a type's own behaviour; `is<T>` also holds for types derived from T
// (a current is water, floating glass is glass).

namespace {
template <class Self, class T>
constexpr bool is = std::is_base_of_v<T, Self>;
}  // namespace

template <class Self, class Base, int32_t Id>
void TileKind<Self, Base, Id>::init() {
    const TileKindRow* row = tile_kind_row(Id);
    if (row->upper_art.empty())
        TacticsTile::init(row->art);
    else
        TacticsTile::init_two_layers(row->art, row->upper_art);
    this->border_art = std::string(row->border_art);
    // Emptied first so that the set holds exactly the row's elements, even if init runs again.
    this->elements.clear();
    for (Element e : row->elements) this->elements.add(e);
    this->move_cost_floor = row->move_cost_floor;
    this->cost_scale = row->cost_scale;
    this->danger = row->danger;
    this->liquid = row->liquid;
    this->tall = row->tall;
    this->flowers = row->flowers;
    this->shroud_name = std::string(row->shroud);
    if (row->has_keys) {
        this->name_key = tile_key(row->name, "_NAME");
        this->desc_key = tile_key(row->name, "_DESC");
    }
    if (this->object) this->object->conductive = row->conductive;
    // Has to stay last: it replaces the art and the tall flag just copied from the row with those
    // of the current fire level.
    if constexpr (std::is_same_v<Self, FireTile>) show_fire_level();
}

// A medium or large fire stands tall, so whoever flies over it is still in the flames.
template <class Self, class Base, int32_t Id>
void TileKind<Self, Base, Id>::show_fire_level() {
    // Callers change level first and then call this, since art and tall are derived from it. Level
    // 1 gives the small clip and a low tile, level 2 the medium clip and a tall one, 3 and above
    // the large clip.
    shown_level = level;
    this->tall = level >= 2 ? 1 : 0;
    // The view draws a tall fire among the characters and a small one on the ground.
    this->art = level >= 3 ? "FireTile_Large" : level == 2 ? "FireTile_Medium" : "FireTile_Small";
}

template <class Self, class Base, int32_t Id>
void TileKind<Self, Base, Id>::start() {
    TacticsTile::start();
    TacticsGrid* board = this->grid;
    // The base start has already run the element reaction, which may have replaced this tile.
    // Without this test a tile that is gone would still join corners and burn characters.
    if (!board || !this->object || this->object->removed) return;
    // A class id of 0 means that the type joins nothing. The neighbours are refreshed as well,
    // because their corner frames were worked out before this tile stood here.
    if (const int32_t joins = tile_kind_row(Id)->auto_tile_class) {
        this->AutoTile(joins);
        this->RefreshNeighbourTiling(joins);
    }
    if constexpr (std::is_same_v<Self, FireTile> || std::is_same_v<Self, LavaTile>) {
        for (Character* c : board->characters_at(this->cell(), TacticsLayer::Any)) {
            const TacticsObject* o = c->grid_object;
            // Catches characters already in the cell when the tile appears, who never stepped in.
            // Those already burning are left alone, so a new fire does not stack on an old burn.
            if (!o || o->flying || o->ignores_tiles || c->HasStatus("Burn")) continue;
            if (std::is_same_v<Self, LavaTile> && !o->is_in_water(o->cell)) continue;
            BurnCharacter(c, std::is_same_v<Self, FireTile> ? 1 : 4, false);
        }
    }
    if constexpr (std::is_same_v<Self, SupercooledWater>) {
        // This water lasts only while the grid's global elements include ice; otherwise it turns
        // into plain water as soon as it starts.
        if (!board->global_elements().has(Element::ice)) this->ReplaceWith("WaterTile", false);
    }
}

template <class Self, class Base, int32_t Id>
void TileKind<Self, Base, Id>::update() {
    TacticsGrid* board = this->grid;
    if (!board || !this->object || this->object->removed) return;
    const iVec2D at = this->cell();
    if constexpr (std::is_same_v<Self, LavaTile>) {
        for (iVec2D d : kNeighbourOrder) {
            for (const TacticsObject* o : board->occupants(at + d)) {
                if (!o->tile || (o->layer != TacticsLayer::Tiles && o->layer != TacticsLayer::Any)) continue;
                if (water(o->tile->elements)) {
                    this->ReplaceWith("RockTile", false);
                    return;
                }
                // The first tile found on a fitting layer decides for that neighbour cell. Other
                // occupants before it were passed over by the continue above.
                break;
            }
        }
    }
    if constexpr (std::is_same_v<Self, WaterTile_Current>) last_direction = this->direction;
    if constexpr (std::is_same_v<Self, SupercooledWater>) {
        // Zero means idle. OnSteppedOn sets 0.2, and the tile turns to ice in the update in which
        // the count reaches zero or less.
        if (freeze_countdown > 0) {
            freeze_countdown -= this->scaled_dt();
            if (freeze_countdown <= 0) this->ReplaceWith("IceTile", false);
        }
    }
    if constexpr (std::is_same_v<Self, TallGrassTile> || std::is_same_v<Self, TallFlowerTile>) {
        for (Character* c : board->characters_at(at, TacticsLayer::Any)) {
            // The number of the element doubles as the number of the flag. A grounded heavy
            // character presses the tall plant down to its low form, and the return matters
            // because this tile has then been replaced.
            if (c->has_flag(static_cast<int>(Element::heavy)) && c->grid_object && !c->grid_object->flying) {
                this->ReplaceWith(std::is_same_v<Self, TallGrassTile> ? "GrassTile" : "FlowerTile", false);
                return;
            }
        }
    }
    if constexpr (std::is_same_v<Self, SnowTile>) {
        for (Character* c : board->characters_at(at, TacticsLayer::Any)) {
            const TacticsObject* o = c->grid_object;
            // Snow packs only under a character that has come to rest on it: no running animation,
            // no knockback left and not flying.
            if (c->IsAnimationBusy() || !o || !(o->knockback == iVec2D{0, 0}) || o->flying) continue;
            // A refused replacement can return null, so the cast doubles as the success test
            // before the packer is stored.
            if (auto* packed = dynamic_cast<PackedSnowTile*>(this->ReplaceWith("PackedSnowTile", false)))
                packed->packer = PooledHandle<Character>(c);
            return;
        }
    }
    if constexpr (std::is_same_v<Self, PackedSnowTile>) {
        if (Character* c = packer.get()) {
            const TacticsObject* o = c->grid_object;
            const std::vector<iVec2D> under = o ? o->occupied_tiles(o->cell) : std::vector<iVec2D>{};
            // The packer is dropped once it no longer covers this cell or its animation has ended.
            // Until then the tile keeps the move floor from its row, so the cost does not change
            // under a character still on its way in.
            if (std::find(under.begin(), under.end(), at) == under.end() || !c->IsAnimationBusy()) packer = {};
        }
        // The test for a nonzero floor makes this happen once. Without it the stamp would rise in
        // every update and cached path costs would be discarded each time.
        if (!packer.get() && this->move_cost_floor != 0) {
            this->move_cost_floor = 0;
            // Path costs kept for the board read the floor.
            ++board->tile_stamp;
        }
    }
}

template <class Self, class Base, int32_t Id>
void TileKind<Self, Base, Id>::late_update() {
    TacticsTile::late_update();
    if constexpr (std::is_same_v<Self, FireTile> || std::is_same_v<Self, LavaTile>) {
        // The base call may have carried out a pending replacement, and a removed fire must not
        // spread.
        if (!this->object || this->object->removed || pushes.empty() || !this->grid) return;
        // std::unique drops only adjacent equals, so the sort has to come first. Two gusts in the
        // direction (1, 0) within one frame then ignite the next cell once.
        std::sort(pushes.begin(), pushes.end());
        pushes.erase(std::unique(pushes.begin(), pushes.end()), pushes.end());
        // Taken out before anything is ignited: a reaction in the loop may add new pushes, which
        // then wait for the next late_update instead of changing the list being walked.
        const std::vector<iVec2D> directions = std::move(pushes);
        pushes.clear();
        for (iVec2D d : directions) {
            const iVec2D c = this->cell() + d;
            for (TacticsTile* t : this->grid->tiles_at(c, TacticsLayer::Any))
                t->ApplyElements(elements_of(Element::fire, Element::napalm));
            for (Character* ch : this->grid->characters_at(c, TacticsLayer::Any)) ch->OnElementInfluence(ElementList(Element::fire));
        }
    }
}

template <class Self, class Base, int32_t Id>
void TileKind<Self, Base, Id>::OnReceiveDamage(const DamageInstance& damage) {
    const ElementList& e = damage.elements;
    if constexpr (std::is_same_v<Self, FireTile> || std::is_same_v<Self, LavaTile>) {
        // The gust is only noted here and takes effect in late_update. A blow without a direction
        // names no cell to spread to and is dropped.
        if (e.has(Element::wind) && !(damage.direction == iVec2D{0, 0})) pushes.push_back(damage.direction);
    } else if constexpr (is<Self, WaterTile>) {
        if (e.has(Element::wind)) {
            // On a tile that is already a current the replacement is refused and returns the tile
            // itself, so a new gust simply turns it. Passing the blow's elements on lets wind that
            // also carries ice freeze the new current.
            TacticsTile* t = this->ReplaceWith("WaterTile_Current", false);
            if (t && t->has_type(class_id::WaterTile_Current)) {
                t->direction = damage.direction;
                t->ApplyElements(e);
            }
        }
    } else if constexpr (std::is_same_v<Self, SupercooledWater>) {
        if (e.has(Element::ice) || e.has(Element::wind)) this->ReplaceWith("IceTile", false);
    } else if constexpr (is<Self, GlassTile>) {
        // The break waits for late_update, so later hits in the same frame can still find glass
        // here. A hit that carries ChangeTile does not break it.
        if (physical_like(damage.type) && damage.amount > 0 && !damage.HasEffect("ChangeTile"))
            this->pending_replacement = "BlankTile";
    } else if constexpr (std::is_same_v<Self, StalagmiteTile>) {
        if (e.has(Element::earth)) StalactiteFall();
    }
}

template <class Self, class Base, int32_t Id>
void TileKind<Self, Base, Id>::ModifyOccupantDamage(Character* c, DamageInstance& damage, bool flag) {
    const TacticsObject* o = c ? c->grid_object : nullptr;
    const bool grounded = o && !o->flying && !o->ignores_tiles;
    if constexpr (is<Self, WaterTile>) {
        damage.RemoveEffect("Burn");
        if (damage.elements.has(Element::ice) && !heat(damage.elements) && grounded) {
            // With flag set the count is a plain 1 and the grid is not asked. Otherwise the
            // multipliers apply, and a product of 0 adds no Freeze at all.
            const int32_t stacks = flag ? 1 : multiplier_product(this->grid, c);
            if (stacks != 0) damage.AddEffectStacks("Freeze", stacks);
        }
    } else if constexpr (std::is_same_v<Self, CreepTile>) {
        damage.RemoveEffect("Burn");
    } else if constexpr (std::is_same_v<Self, IceTile>) {
        // Raises the push to at least 1: a physical hit with knockback 0 gets 1, while one with 3
        // keeps 3.
        if (physical_like(damage.type) && o && o->is_on_ice() && damage.knockback < 1) damage.knockback = 1;
    } else if constexpr (is<Self, GlassTile>) {
        if (physical_like(damage.type) && damage.amount > 0 && grounded) {
            const int32_t stacks = flag ? 1 : multiplier_product(this->grid, c);
            if (stacks != 0) damage.AddEffectStacks("Bleed", stacks);
        }
    } else if constexpr (std::is_same_v<Self, TallGrassTile> || std::is_same_v<Self, TallFlowerTile>) {
        // A plant gives no cover in the frame in which it was created; one made in frame 10 starts
        // to hide its occupant in frame 11.
        if (this->created_frame >= this->frame()) return;
        const Character* source = damage.source ? damage.source->character : nullptr;
        // With flag set, the lower accuracy is applied only when the source is an ally of the
        // occupant. For other sources the damage is left as it came.
        if (flag && !(source && source->IsAlly(c, false))) return;
        const bool physical = damage.type == damage_type::physical || damage.type == damage_type::physical_spell ||
                              damage.type == damage_type::generic_physical;
        // Halves the chance of a physical hit, for example 0.9 to 0.45. Fire, hits that cannot
        // miss and damage without a source ignore the cover.
        if (physical && !damage.elements.has(Element::fire) && !damage.cant_miss && damage.source) damage.accuracy *= 0.5;
    }
}

template <class Self, class Base, int32_t Id>
void TileKind<Self, Base, Id>::OnCharacterBeginTurn(Character* c) {
    if (!c || c->dead || !c->grid_object) return;
    if constexpr (std::is_same_v<Self, CreepTile>) {
        // The shared class id marks the hits of several creep cells under one character as the
        // same damage. OnSteppedOn calls this method too, so a change here also changes the effect
        // of entering.
        DamageInstance d = this->tile_damage(1);
        d.elements.add(Element::creep);
        c->grid_object->ReceiveDamage(d, false);
    } else if constexpr (std::is_same_v<Self, OilTile>) {
        DamageInstance d = this->tile_damage(0);
        d.AddEffectStacks("Tarred", 1);
        c->grid_object->ReceiveDamage(d, false);
    } else if constexpr (std::is_same_v<Self, ToxicTile>) {
        DamageInstance d = this->tile_damage(0);
        d.elements.add(Element::mutate);
        std::vector<std::string> stats = {"StrengthUp",     "DexterityUp", "ConstitutionUp", "SpeedUp",
                                          "IntelligenceUp", "CharismaUp",  "LuckUp"};
        // Shuffling and taking the first two guarantees two different stats.
        random_shuffle(stats, thread_random);
        for (size_t i = 0; i < 2; ++i) {
            // The luck is negated because a high roll is the bad result here: 0.7 takes a stack
            // away and 0.3 adds one.
            const double r = random_luck_roll(-c->luck_bonus, thread_random);
            d.AddEffectStacks(stats[i], r >= 0.5 ? -1 : 1);
        }
        c->grid_object->ReceiveDamage(d, false);
    }
}

template <class Self, class Base, int32_t Id>
void TileKind<Self, Base, Id>::OnCharacterBeginTurnLate(Character* c) {
    if (!c) return;
    if constexpr (std::is_same_v<Self, FireTile>) {
        // Starting a turn in fire gives two stacks whether or not the character was there before,
        // while stepping in gives one. The burn is queued so that it plays in order with the
        // character's animations.
        BurnCharacter(c, 2, true);
    } else if constexpr (std::is_same_v<Self, LavaTile>) {
        // A character that was already over lava before its last move is not burned again at the
        // start of its turn.
        if (this->EnteredFromOutside(c)) BurnCharacter(c, 4, true);
    } else if constexpr (std::is_same_v<Self, GlitchTile>) {
        // Such cats are spared at the start of a turn; on stepping in they get Scrambled where
        // others get Confusion.
        if (c->IsPlayerCatWithData() || c->dead || !c->grid_object) return;
        DamageInstance d = this->tile_damage(0);
        d.AddEffectStacks("Confusion", 1);
        c->grid_object->ReceiveDamage(d, false);
    }
}

template <class Self, class Base, int32_t Id>
void TileKind<Self, Base, Id>::ModifyOccupantStats(Character* c) {
    if (!c) return;
    if constexpr (std::is_same_v<Self, FlowerTile> || std::is_same_v<Self, TallFlowerTile>) {
        // Adds to the values instead of setting them, so the stats must be built afresh before
        // each call or the bonus piles up. With flowers at 2, both regenerations rise by 2.
        c->health_regen += this->flowers;
        c->mana_regen += this->flowers;
    }
}

template <class Self, class Base, int32_t Id>
void TileKind<Self, Base, Id>::OnSteppedOn(Character* c) {
    if (!c || !c->grid_object) return;
    TacticsObject* o = c->grid_object;
    // Shards, glass and metal cut whoever steps on them.
    auto cut = [&](int32_t amount) {
        if (c->dead) return;
        DamageInstance d = this->tile_damage(amount);
        o->ReceiveDamage(d, false);
    };
    if constexpr (std::is_same_v<Self, FireTile>) {
        if (this->EnteredFromOutside(c)) BurnCharacter(c, 1, false);
    } else if constexpr (std::is_same_v<Self, LavaTile>) {
        BurnCharacter(c, 4, false);
    } else if constexpr (std::is_same_v<Self, CreepTile> || std::is_same_v<Self, OilTile> || std::is_same_v<Self, ToxicTile>) {
        // Entering has the same effect as starting a turn here. Moving between two tiles of the
        // same class does not repeat it.
        if (this->EnteredFromOutside(c)) OnCharacterBeginTurn(c);
    } else if constexpr (std::is_same_v<Self, BrambleTile> || std::is_same_v<Self, TallBrambleTile>) {
        // Thorns prick whoever steps in, once per tick of the class however many of its cells
        // the character touches.
        if (c->dead) return;
        DamageInstance d = this->tile_damage(std::is_same_v<Self, BrambleTile> ? 2 : 4);
        d.elements.add(Element::grass);
        o->ReceiveDamage(d, false);
    } else if constexpr (std::is_same_v<Self, IceShardsSmall> || std::is_same_v<Self, GlassTile>) {
        cut(1);
    } else if constexpr (std::is_same_v<Self, IceShardsBig> || std::is_same_v<Self, MetalTile>) {
        cut(2);
    } else if constexpr (std::is_same_v<Self, FloatingGlassTile>) {
        if (!c->dead) {
            DamageInstance d = this->tile_damage(2);
            d.AddEffectStacks("Bleed", 1);
            o->ReceiveDamage(d, false);
        }
        // Ends a slide on this cell. The pane becomes plain glass only in late_update, so the tile
        // stays in place for the rest of the step.
        o->knockback = {0, 0};
        this->pending_replacement = "GlassTile";
    } else if constexpr (std::is_same_v<Self, GlitchTile>) {
        if (!this->EnteredFromOutside(c) || c->dead) return;
        DamageInstance d = this->tile_damage(0);
        d.AddEffectStacks(c->IsPlayerCatWithData() ? "Scrambled" : "Confusion", 1);
        o->ReceiveDamage(d, false);
    } else if constexpr (std::is_same_v<Self, SnowTile>) {
        o->knockback = {0, 0};
        // Replaces the tile at once, unlike the floating glass. The packer is stored on the new
        // tile, since this one is already off the grid.
        if (auto* packed = dynamic_cast<PackedSnowTile*>(this->ReplaceWith("PackedSnowTile", false)))
            packed->packer = PooledHandle<Character>(c);
    } else if constexpr (std::is_same_v<Self, SupercooledWater>) {
        DamageInstance d = this->tile_damage(0);
        d.elements.add(Element::ice);
        d.AddEffectStacks("Freeze", 1);
        c->ReceiveDamage(d);
        // Leaves a short delay before the water turns to ice around the character. The tile
        // freezes even if the character resisted; the movement is cancelled only if Freeze took
        // hold.
        freeze_countdown = 0.2;
        if (c->HasStatus("Freeze")) c->CancelQueuedMovement(true);
    } else if constexpr (std::is_same_v<Self, WaterTile_Current>) {
        // Steers only characters that a current's wave at round end set in motion, as
        // current_carried shows. A knockback from elsewhere crosses the current unchanged.
        if (this->direction == iVec2D{0, 0} || o->knockback == iVec2D{0, 0} || !c->current_carried) return;
        // The larger component is the remaining strength: a knockback of (3, -1) on a current
        // flowing (0, 1) becomes (0, 3).
        const int32_t m = std::max(std::abs(o->knockback.x), std::abs(o->knockback.y));
        o->knockback = {m * this->direction.x, m * this->direction.y};
        const TacticsTile* ahead = this->grid ? this->grid->tile_at(this->cell() + this->direction, TacticsLayer::Tiles) : nullptr;
        // Stops the drift at the last liquid cell before solid ground. A cell without a tile does
        // not stop it.
        if (ahead && !ahead->liquid) o->knockback = {0, 0};
    }
}

template <class Self, class Base, int32_t Id>
void TileKind<Self, Base, Id>::OnElements(const ElementList& s) {
    // Lava and dirt react to earth in their own way; every other type starts with the base.
    if constexpr (!std::is_same_v<Self, LavaTile> && !std::is_same_v<Self, DirtTile>) {
        // The flag is remembered so that only a removal made by the base reaction ends the method.
        // Earth thus comes before a type's own reactions, and a tile just turned to dirt does not
        // react a second time.
        const bool was_removed = this->object && this->object->removed;
        TacticsTile::OnElements(s);
        if (!was_removed && this->object && this->object->removed) return;
    }
    auto to = [this](std::string_view name) { this->ReplaceWith(name, false); };
    if constexpr (std::is_same_v<Self, BlankTile>) {
        // In this chain and those below, the order of the tests is the priority, because the first
        // match wins. Napalm together with grass gives fire, not grass.
        if (s.has(Element::napalm)) to("FireTile");
        else if (s.has(Element::bloom)) to("FlowerTile");
        else if (s.has(Element::grass)) to("GrassTile");
    } else if constexpr (std::is_same_v<Self, DirtTile>) {
        if (!s.has(Element::wind)) return;
        DamageInstance d = this->tile_damage(0);
        d.elements.add(Element::earth);
        d.AddEffectStacks("Blind", 1);
        // The dust goes out before the replacement, while this tile still stands in the cell and
        // is the source of the damage.
        if (this->grid) this->grid->damage_tile(d, this->cell());
        to("BlankTile");
    } else if constexpr (std::is_same_v<Self, FireTile>) {
        if (water(s)) {
            if (!extinguished && this->director) this->director->presentation().play_particles("FireExtinguish", this);
            // Set before the replacement so that OnReplacedBy does not play the same particles
            // again.
            extinguished = 1;
            to("BlankTile");
        } else if (s.has(Element::wind) || s.has(Element::napalm)) {
            // Wind and napalm bring the fire to full strength. From 3 it burns down 2, 1, 0 and is
            // gone at the third round end, unless an element on the grid sustains it.
            level = 3;
            show_fire_level();
        }
    } else if constexpr (std::is_same_v<Self, LavaTile>) {
        if (water(s) || s.has(Element::ice)) to("RockTile");
    } else if constexpr (is<Self, WaterTile>) {
        if (s.has(Element::ice) && !heat(s)) to("IceTile");
    } else if constexpr (std::is_same_v<Self, SupercooledWater>) {
        if (s.has(Element::wind)) to("IceTile");
    } else if constexpr (std::is_same_v<Self, BrambleTile>) {
        if (s.has(Element::fire)) to("FireTile");
        else if (s.has(Element::ice)) to("IceShardsBig");
        else if (water(s)) to("TallBrambleTile");
    } else if constexpr (std::is_same_v<Self, TallBrambleTile>) {
        if (s.has(Element::fire)) to("FireTile");
        else if (s.has(Element::ice)) to("IceShardsBig");
    } else if constexpr (std::is_same_v<Self, GrassTile>) {
        if (s.has(Element::fire)) to("FireTile");
        else if (water(s) && !s.has(Element::heavy)) to("TallGrassTile");
        else if (s.has(Element::ice)) to("IceShardsSmall");
        else if (s.has(Element::bloom)) to("FlowerTile");
    } else if constexpr (std::is_same_v<Self, TallGrassTile>) {
        if (s.has(Element::fire)) to("FireTile");
        else if (s.has(Element::gravity) || s.has(Element::heavy) || (s.has(Element::wind) && !water(s))) to("GrassTile");
        else if (s.has(Element::ice)) to("IceShardsBig");
        else if (s.has(Element::bloom)) to("TallFlowerTile");
    } else if constexpr (std::is_same_v<Self, FlowerTile>) {
        if (s.has(Element::fire)) to("FireTile");
        else if (water(s) && !s.has(Element::heavy)) to("TallFlowerTile");
        else if (s.has(Element::ice)) to("IceShardsSmall");
    } else if constexpr (std::is_same_v<Self, TallFlowerTile>) {
        if (s.has(Element::fire)) to("FireTile");
        else if (s.has(Element::gravity) || s.has(Element::heavy) || (s.has(Element::wind) && !water(s))) to("FlowerTile");
        else if (s.has(Element::ice)) to("IceShardsBig");
    } else if constexpr (std::is_same_v<Self, IceTile>) {
        // Ice in the same set cancels the melting here, whereas the shards and snow below use the
        // combination of heat and ice to become a solid IceTile.
        if (heat(s) && !s.has(Element::ice)) to("WaterTile");
    } else if constexpr (std::is_same_v<Self, IceShardsSmall> || std::is_same_v<Self, IceShardsBig> ||
                         std::is_same_v<Self, SnowTile>) {
        // Snow melts as the shards do: heat is what melts every frozen tile.
        if (heat(s)) to(s.has(Element::ice) ? "IceTile" : "WaterTile");
    } else if constexpr (std::is_same_v<Self, PackedSnowTile>) {
        if (heat(s)) to(s.has(Element::ice) ? "IceTile" : "WaterTile");
        else if (s.has(Element::wind)) to("SnowTile");
    } else if constexpr (std::is_same_v<Self, OilTile>) {
        if (s.has(Element::fire)) to("FireTile");
    } else if constexpr (std::is_same_v<Self, FloatingGlassTile>) {
        if (s.has(Element::gravity)) to("GlassTile");
    } else if constexpr (std::is_same_v<Self, StalagmiteTile>) {
        if (s.has(Element::quake)) StalactiteFall();
    }
}

template <class Self, class Base, int32_t Id>
void TileKind<Self, Base, Id>::DoRoundEndStuff() {
    TacticsGrid* board = this->grid;
    if (!board || !this->object || this->object->removed) return;
    if constexpr (std::is_same_v<Self, FireTile> || std::is_same_v<Self, LavaTile>) {
        // The neighbour's tiles are collected first: igniting one may replace it.
        const iVec2D at = this->cell();
        for (iVec2D d : kNeighbourOrder)
            for (TacticsTile* t : board->tiles_at(at + d, TacticsLayer::Any)) t->ApplyElements(ElementList(Element::fire));
        if constexpr (std::is_same_v<Self, FireTile>) {
            // Igniting the neighbours can reach back and replace this tile, and a removed fire
            // must not go on to count down.
            if (this->object->removed) return;
            level -= 1;
            // Gives back the level just taken, so the fire neither shrinks nor dies while the grid
            // holds this element.
            if (board->global_elements().has(Element::unnamed_34)) level += 1;
            if (level <= 0)
                this->ReplaceWith("BlankTile", false);
            else
                show_fire_level();
        }
    } else if constexpr (std::is_same_v<Self, WaterTile_Current> || std::is_same_v<Self, StalagmiteTile>) {
        const int32_t r = board->round_number;
        // The tile that runs first stamps the others with this round, so their own calls return
        // here and nobody is pushed or hit twice.
        if (r == last_round) return;
        // The first tile of the kind to run at a round end acts for all of them.
        ComponentListRef<Self> all = this->template GetSceneComponents<Self>();
        // Copied into a plain list first, so that effects started in the loop cannot disturb the
        // walk. The test on type_id leaves derived classes out.
        std::vector<Self*> tiles;
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i]->type_id() == Id) tiles.push_back(all[i]);
        for (Self* t : tiles) {
            if (!t->object || t->object->removed) continue;
            if constexpr (std::is_same_v<Self, WaterTile_Current>) {
                if (!(t->direction == iVec2D{0, 0})) {
                    // The effect may call back later, when the tile could have been replaced, so
                    // the callback goes through a handle and does nothing if the tile is gone.
                    const ComponentHandle handle(t);
                    board->play_effect("Wave", t->cell(), t->direction, [handle, board]() {
                        auto* tile = static_cast<WaterTile_Current*>(handle.get());
                        if (!tile) return;
                        const TacticsTile* ahead = board->tile_at(tile->cell() + tile->direction, TacticsLayer::Tiles);
                        // A current that leads onto solid ground or off the tiles pushes nobody.
                        if (!ahead || !ahead->liquid) return;
                        for (Character* c : board->characters_at(tile->cell(), TacticsLayer::Any)) {
                            TacticsObject* o = c->grid_object;
                            if (!o || c->knockback_immune || o->flying || o->ignores_tiles || !o->is_in_water(o->cell)) continue;
                            // With a product of 1 and a flow of (0, 1) the character is pushed by
                            // (0, 2); with a product of 0 it stays where it is.
                            const int32_t strength = 2 * multiplier_product(board, c);
                            if (strength == 0) continue;
                            o->knockback = {strength * tile->direction.x, strength * tile->direction.y};
                            c->current_carried = true;
                            if (board->queue_knockback) board->queue_knockback(o);
                        }
                    });
                }
            } else {
                double luck = 0.0;
                // Luck counts only for a character standing in the cell; an empty cell rolls with
                // 0. A roll below 0.5 brings the stalactite down.
                if (const Character* c = board->character_at(t->cell(), TacticsLayer::Characters)) luck = c->luck_bonus;
                if (random_luck_roll(luck, thread_random) < 0.5) t->StalactiteFall();
            }
            t->last_round = r;
        }
    }
}

template <class Self, class Base, int32_t Id>
TilePathCost TileKind<Self, Base, Id>::GetPathCost(const Character* c) const {
    if constexpr (is<Self, WaterTile> || std::is_same_v<Self, SupercooledWater>) {
        if (c) {
            // Comes first, so a character for whom these elements are free pays nothing but still
            // sees the danger. The cases below cost 1 and drop the danger, and a null character
            // gets the tile's own values.
            if (c->free_tile_elements().shares(this->elements)) return {0, 0, this->danger};
            const ElementList e = c->get_elements();
            if (e.has(Element::ice) && !heat(e)) return {1, 0, 0};
            if (e.has(Element::swimming) || e.has(Element::unnamed_28)) return {1, 0, 0};
        }
        return {this->move_cost, this->move_cost_floor, this->danger};
    } else if constexpr (std::is_same_v<Self, BrambleTile> || std::is_same_v<Self, TallBrambleTile>) {
        // Grass walks through brambles as through grass; what is immune to them only weighs
        // their danger.
        if (c) {
            if (c->element_immunity.shares(this->elements)) return {0, 0, this->danger};
            if (c->get_elements().has(Element::grass)) return {1, 0, 0};
        }
        return {this->move_cost, this->move_cost_floor, this->danger};
    } else if constexpr (std::is_same_v<Self, ShadowTile>) {
        // Only behaviour flag 13 matters here: neither elements nor the tile's own values.
        return {1, c && c->has_flag(13) ? 0 : 1, 0};
    } else {
        return TacticsTile::GetPathCost(c);
    }
}

// ReplaceWithClass calls this before the new tile enters the cell. If the new tile joins corners
// too, its own start refreshes the neighbours once more.
template <class Self, class Base, int32_t Id>
void TileKind<Self, Base, Id>::OnReplaced() {
    // The neighbours lose this tile's corner joins (its object is already marked removed).
    if (const int32_t joins = tile_kind_row(Id)->auto_tile_class) this->RefreshNeighbourTiling(joins);
}

// A current with a direction refuses to become plain water, even where no permission is asked. The
// caller then gets the current itself back. A current at (0, 0) gives way like other water.
template <class Self, class Base, int32_t Id>
bool TileKind<Self, Base, Id>::CanBeReplacedBy(int32_t class_id) const {
    if constexpr (std::is_same_v<Self, WaterTile_Current>)
        return !(class_id == class_id::WaterTile && !(this->direction == iVec2D{0, 0}));
    return Base::CanBeReplacedBy(class_id);
}

// Keeps a richer plant from being overwritten by a lesser one, but only for callers that ask. The
// reactions in OnElements do not ask, so wind can still turn tall grass into grass.
template <class Self, class Base, int32_t Id>
bool TileKind<Self, Base, Id>::AllowsReplacementBy(int32_t class_id) const {
    if constexpr (std::is_same_v<Self, FlowerTile> || std::is_same_v<Self, TallGrassTile>)
        return class_id != class_id::GrassTile;
    if constexpr (std::is_same_v<Self, TallFlowerTile>)
        return class_id != class_id::FlowerTile && class_id != class_id::GrassTile && class_id != class_id::TallGrassTile;
    if constexpr (std::is_same_v<Self, TallBrambleTile>) return class_id != class_id::BrambleTile;
    return Base::AllowsReplacementBy(class_id);
}

template <class Self, class Base, int32_t Id>
void TileKind<Self, Base, Id>::OnReplacedBy(TacticsTile* fresh) {
    if constexpr (std::is_same_v<Self, FireTile>) {
        // Covers a fire that a water tile replaces directly. If the fire had already reacted to
        // water, extinguished is set and the effects are not played twice.
        if (!extinguished && fresh && water(fresh->elements)) {
            extinguished = 1;
            if (this->director) {
                Presentation& view = this->director->presentation();
                view.play_particles("FireExtinguish", this);
                view.play_sound_event("FireExtinguish", this);
            }
        }
    }
}

template <class Self, class Base, int32_t Id>
void TileKind<Self, Base, Id>::BurnCharacter(Character* c, int32_t stacks, bool queued) {
    if (!c || c->dead || !c->grid_object) return;
    DamageInstance d = this->tile_damage(0);
    d.elements.add(Element::fire);
    // Lava gives four stacks whatever the caller passes. The amount is 0, so the harm comes from
    // the stacks alone.
    d.AddEffectStacks("Burn", std::is_same_v<Self, LavaTile> ? 4 : stacks);
    constexpr bool lava = std::is_same_v<Self, LavaTile>;
    if (queued) {
        const PooledHandle<Character> handle(c);
        // The damage is copied now, so its id and target cell are those of the moment of queuing,
        // not of the moment it plays. The character is looked up again and skipped if it is gone
        // or dead by then.
        c->QueueCallback([handle, d]() mutable {
            Character* target = handle.get();
            if (target && !target->dead && burn_from_tile_with_popup(*target, d, lava)) target->QueueDelayFront(0.5);
        }, true);
    } else {
        burn_from_tile_with_popup(*c, d, lava);
    }
}

template <class Self, class Base, int32_t Id>
void TileKind<Self, Base, Id>::StalactiteFall() {
    // Only one fall runs at a time for a tile; further triggers are dropped until the effect's
    // callback clears the flag.
    if (falling || !this->grid) return;
    falling = 1;
    // The draw belongs to the fall's art (where the stalactite shows); the rules draw it all the
    // same so that a drawn battle and a headless one use the stream alike.
    (void)random_unit(thread_random);
    const ComponentHandle handle(this);
    TacticsGrid* board = this->grid;
    board->play_effect("StalactiteFall", this->cell(), this->direction, [handle, board]() {
        auto* tile = static_cast<TileKind*>(handle.get());
        if (!tile) return;
        DamageInstance d;
        d.type = damage_type::tile;
        d.amount = 5;
        d.elements.add(Element::rock);
        d.source = tile->object;
        // Takes an id of its own instead of the class's shared one, so two stalactites that land
        // in the same frame count as separate hits.
        d.id = DamageInstance::NextID();
        d.target_cell = tile->cell();
        board->damage_tile(d, tile->cell());
        tile->falling = 0;
    });
}

// Instantiates the template for every row, so the bodies above can stay in this source file. A new
// row gets its table entry and its code from the same list.
#define QUILL_TILE_KIND(name, base, ...) template class TileKind<name, base, class_id::name>;
#include "game/rules/battlefield/TileKinds.inc"
#undef QUILL_TILE_KIND

}  // namespace brennic::battlefield
