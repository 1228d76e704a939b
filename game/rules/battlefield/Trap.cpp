// Traps: arming, springing, firing and fading, and the set-up of each trap type from its row of
// TrapClasses.inc.
#include "game/rules/battlefield/Trap.h"

#include <algorithm>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TileFamily.h"
#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/characters/Character.h"
#include "game/rules/content/Family.h"
#include "util/diagnostics/Logger.h"

namespace brennic::battlefield {

namespace {

// Carries a trap from set-up to its removal from the grid. A step, the end of a move or a newer
// trap on the same cell leads to Trigger(), which starts the animation; castpoint() or the
// animation's end then leads to OnTrigger(), and the object leaves the grid. The flags triggered
// and fired mark how far this has got and turn repeated calls into no-ops. The victim and its
// saved knockback must be stored before Trigger(), since OnTrigger() can run inside that call.
// While a cell is being hit, this per-thread value holds the trap's faction; otherwise it is -1.
thread_local int32_t g_damage_faction = -1;

struct TrapSetUp {
    std::string_view name;
    int32_t class_id;
    std::string_view graphic;
    int32_t amount;
    std::string_view effect;
    int32_t stacks;
    std::string_view name_key;
    std::string_view desc_key;
    int32_t faction;
    bool explosion;
};

constexpr TrapSetUp kTrapTable[] = {
#define QUILL_TRAP_CLASS(name, graphic, amount, effect, stacks, name_key, desc_key, faction, explosion) \
    {#name, class_id::name, graphic, amount, effect, stacks, name_key, desc_key, faction, explosion},
#define QUILL_TRAP_CLASS_WITH_REACTIONS QUILL_TRAP_CLASS
#include "game/rules/battlefield/TrapClasses.inc"
#undef QUILL_TRAP_CLASS_WITH_REACTIONS
#undef QUILL_TRAP_CLASS
};
constexpr auto kTrapFamily = make_family(kTrapTable);
static_assert(kTrapFamily.well_formed(), "TrapClasses.inc: a name is empty or repeated");

// Trap::init is called by its qualified name, because the named type's own init() hides it and
// leads back here. It must run first: it writes the generic name and description keys that the row
// then replaces.
template <class T> void set_up_as(T* trap) {
    const TrapSetUp* row = kTrapFamily.find(T::kTypeName);
    trap->Trap::init(std::string(row->graphic));
    trap->damage.amount = row->amount;
    // A row may leave the effect empty, and an effect the damage already carries is not added a
    // second time.
    if (!row->effect.empty() && !trap->damage.HasEffect(row->effect))
        trap->damage.AddEffect(row->effect, row->stacks, 1.0, false);
    trap->name_key = std::string(row->name_key);
    trap->desc_key = std::string(row->desc_key);
    trap->faction = row->faction;
    if (row->explosion) trap->damage.elements.add(Element::explosion);
}

}  // namespace

int32_t current_damage_faction() { return g_damage_faction; }

// Reads and clears in one step, so a second call during the same cell's hit gets -1. OnTrigger()
// sets the value afresh for the next cell.
int32_t take_damage_faction() {
    const int32_t f = g_damage_faction;
    g_damage_faction = -1;
    return f;
}

#define QUILL_TRAP_CLASS(name, ...) \
    void name::init() { set_up_as(this); }
// The header expands this macro to nothing, because such a class is declared by hand there. Its
// init() still comes from the table, so here it is the same as the plain macro.
#define QUILL_TRAP_CLASS_WITH_REACTIONS QUILL_TRAP_CLASS
#include "game/rules/battlefield/TrapClasses.inc"
#undef QUILL_TRAP_CLASS_WITH_REACTIONS
#undef QUILL_TRAP_CLASS

TacticsTile* create_trap_of_class(int32_t id, Scene* scene, std::string_view graphic) {
    if (!scene || scene->shutting_down) return nullptr;
    Entity* e = scene->create_entity();
    if (!e) return nullptr;
    switch (id) {
    case class_id::Trap:
        // The plain Trap has no row in the table, so its graphic has to come from the caller; for
        // the named types the graphic argument is ignored.
        return scene->AddComponent<Trap>(e, std::string(graphic));
#define QUILL_TRAP_CLASS(name, ...) \
    case class_id::name:            \
        return scene->AddComponent<name>(e);
#define QUILL_TRAP_CLASS_WITH_REACTIONS QUILL_TRAP_CLASS
#include "game/rules/battlefield/TrapClasses.inc"
#undef QUILL_TRAP_CLASS_WITH_REACTIONS
#undef QUILL_TRAP_CLASS
    default:
        return nullptr;
    }
}

namespace {

// Every trap type by name through the tile family's SpawnTile, and so through tile replacement
// too. The plain Trap is left out: it needs a graphic, which only its own factory takes.
const bool kTrapFactoriesRegistered = [] {
#define QUILL_TRAP_CLASS(name, ...) \
    register_tile_factory(class_id::name, [](Scene* s) { return create_trap_of_class(class_id::name, s); });
#define QUILL_TRAP_CLASS_WITH_REACTIONS QUILL_TRAP_CLASS
#include "game/rules/battlefield/TrapClasses.inc"
#undef QUILL_TRAP_CLASS_WITH_REACTIONS
#undef QUILL_TRAP_CLASS
    return true;
}();

}  // namespace

TacticsTile* SpawnTileOrTrap(std::string_view name, Scene* scene, iVec2D cell) {
    // Keeps the registration above in every program that spawns by name (static libraries
    // drop object files that nothing refers to).
    (void)kTrapFactoriesRegistered;
    return SpawnTile(name, scene, cell);
}

// The base init has to read graphic_name before it is moved into the member. The stored graphic
// later forms the name of the trigger sound.
void Trap::init(std::string graphic_name) {
    if (graphic_name.empty()) Logger::raise_error("init a trap without specifying a graphic");
    TacticsTile::init(graphic_name);
    graphic = std::move(graphic_name);
    damage.type = damage_type::trap;
    danger = 200;
    name_key = "TRAP_GENERICTRAP_NAME";
    desc_key = "TRAP_GENERICTRAP_DESC";
    director->presentation().queue_animation(this, "arm");
}

void Trap::start() {
    TacticsTile::start();
    if (!object || !grid) return;
    for (iVec2D c : object->occupied_tiles())
        for (TacticsTile* other : grid->tiles_at(c, TacticsLayer::Traps)) {
            if (other == this) continue;
            // An older trap on the cell is sprung rather than just removed. It has no victim then,
            // so OnTrigger() skips the steps meant for a victim and only hits the cells. Other
            // tiles on the layer leave the grid without any effect.
            if (other->has_type(class_id::Trap))
                static_cast<Trap*>(other)->Trigger();
            else if (other->object)
                other->object->RemoveFromGrid(true);
        }
}

bool Trap::flies_over_but_triggers(const TacticsObject* o) const {
    return o->always_triggers_traps && (o->flying || o->ignores_tiles) && !o->avoids_traps;
}

// avoids_traps overrules everything else. Otherwise a grounded character springs the trap, and a
// flying or tile-ignoring one does so only with always_triggers_traps: flying alone gives false,
// flying with that flag gives true.
bool Trap::CanTrigger(const Character* c) const {
    const TacticsObject* o = c ? c->grid_object : nullptr;
    if (!o) return false;
    return (o->always_triggers_traps || (!o->flying && !o->ignores_tiles)) && !o->avoids_traps;
}

TilePathCost Trap::GetPathCost(const Character* c) const {
    // CanTrigger() is virtual, so a subclass's exemptions reach pathfinding too: a web costs a
    // character tagged "bug" nothing.
    if (CanTrigger(c)) return {move_cost, move_cost_floor, danger};
    return {0, 0, 0};
}

bool Trap::IsAllyOf(const Character* c, bool strict) const {
    const Character* o = owner.get();
    return o && o->IsAlly(c, strict);
}

bool Trap::IsEnemyOf(const Character* c, bool strict) const {
    const Character* o = owner.get();
    return o && o->IsEnemy(c, strict);
}

// A trap whose owner is unset or no longer resolves is neutral to everyone, while the ally and
// enemy tests both answer false.
bool Trap::IsNeutralTo(const Character* c, bool strict) const {
    const Character* o = owner.get();
    return !o || (!o->IsAlly(c, strict) && !o->IsEnemy(c, strict));
}

void Trap::spring_check(Character* c) {
    if (!c || !c->grid_object || c->grid_object->layer == TacticsLayer::Pickups || !CanTrigger(c) || triggered) return;
    victim = PooledHandle<Character>(c);
    TacticsObject* o = c->grid_object;
    // A flier that merely sets the trap off keeps its knockback and is not made to wait. Anyone
    // else is stopped on the cell: the knockback is put aside and zeroed here, and OnTrigger()
    // hands it back or drops it.
    if (!flies_over_but_triggers(o)) {
        saved_knockback = o->knockback;
        o->knockback = {0, 0};
        // The victim's movement and animations wait until the trap has done its work.
        PooledHandle<Trap> self(this);
        // The condition holds a handle instead of a raw pointer, because the trap may be gone when
        // it is next checked. A vanished trap counts as done, or the victim would wait for ever.
        battle_services(*director).wait_front(*c, [self] {
            const Trap* t = self.get();
            return !t || t->fired;
        });
    }
    Trigger();
}

void Trap::Trigger() {
    if (triggered) return;
    Presentation& view = director->presentation();
    if (!graphic.empty()) view.play_sound_event("TriggerTrap_" + graphic, this);
    // Set before anything can fire, so whatever the hit causes cannot spring the same trap again.
    triggered = true;
    opacity = 1.0;
    view.queue_animation(this, "trigger");
    trigger_playing_ = true;
    // Headless the animation is over at once.
    if (!view.is_busy(this)) trigger_ended();
}

// Reached from the view at the clip's cast point and again from trigger_ended(). Whichever comes
// first fires the trap; a clip without a cast point still fires at its end.
void Trap::castpoint() {
    if (fired) return;
    fired = true;
    OnTrigger();
}

void Trap::trigger_ended() {
    trigger_playing_ = false;
    // Firing comes before the removal, because OnTrigger() needs the cells the object still
    // occupies.
    castpoint();
    if (object) object->RemoveFromGrid(true);
}

void Trap::OnTrigger() {
    // Each firing gets a fresh id, by which one hit is told from another in received_damage_ids.
    damage.id = DamageInstance::NextID();
    damage.source = object;
    Character* hit = victim.get();
    Character* laid_by = owner.get();
    if (hit && hit->grid_object) {
        // The flier's list receives this hit's id before any cell is damaged, so the hit already
        // counts as received by it. For other victims the owner, if there is one, is told first.
        if (flies_over_but_triggers(hit->grid_object))
            hit->grid_object->received_damage_ids.push_back(damage.id);
        else if (laid_by)
            battle_services(*director).owned_trap_triggered(*laid_by, *this, hit, damage);
    }
    damage.kill_credit = laid_by;
    if (object && grid)
        for (iVec2D c : object->occupied_tiles()) {
            damage.target_cell = c;
            // Set again for each cell, because take_damage_faction() may have cleared it during
            // the previous one, and reset afterwards so that later damage is not dealt for this
            // trap's side.
            g_damage_faction = faction;
            grid->damage_tile(damage, c);
            g_damage_faction = -1;
        }
    // Looked up again, because the damage just dealt may have removed the victim.
    hit = victim.get();
    if (hit && hit->grid_object && (saved_knockback.x != 0 || saved_knockback.y != 0) &&
        !flies_over_but_triggers(hit->grid_object)) {
        // A trap that immobilises ends the victim's move and the saved knockback is lost.
        // Otherwise the push resumes from this cell through the knockback manager.
        if (damage.HasEffect("Immobile")) {
            battle_services(*director).end_move(*hit);
        } else {
            hit->grid_object->knockback = saved_knockback;
            if (KnockbackManager* k = FindSceneComponent<KnockbackManager>()) k->QueueKnockback(hit->grid_object);
        }
    }
}

void Trap::update() {
    Presentation& view = director->presentation();
    if (trigger_playing_ && !view.is_busy(this)) trigger_ended();
    // Traps allied with faction 1 return here and never fade. The others start fading once their
    // arming animation is over.
    if (Faction::AreAllied(static_cast<int16_t>(faction), 1)) return;
    if (triggered || view.is_busy(this)) return;
    // Real time: a hostile trap vanishes over one second whatever the combat speed.
    const double frame_scale = director->context.frame_time_scale > 0.0 ? director->context.frame_time_scale : 1.0;
    // Dividing by the frame scale takes the speed factor out again: at scale 2, a step of 0.2
    // scaled seconds lowers visibility by 0.1. The value may run below zero; only opacity is
    // clamped. Showing hidden things raises opacity alone, so the trap is faded again as soon as
    // that ends.
    visibility -= scaled_dt() / frame_scale;
    opacity = std::clamp(visibility, 0.0, 1.0);
    if (const Level* level = FindSceneComponent<Level>())
        if (const_cast<Level*>(level)->ShowHiddenThingsActive()) opacity = 1.0;
}

bool WebTrap::CanTrigger(const Character* c) const {
    if (c && std::find(c->tags.begin(), c->tags.end(), "bug") != c->tags.end()) return false;
    return Trap::CanTrigger(c);
}

// A hit without a source, without a positive amount or of a type not listed leaves the web intact.
void WebTrap::OnReceiveDamage(const DamageInstance& hit) {
    static constexpr int32_t kTearing[] = {1, 2, 3, 4, 9, 10, 11, 12};
    if (hit.source == nullptr || hit.amount <= 0) return;
    if (std::find(std::begin(kTearing), std::end(kTearing), hit.type) == std::end(kTearing)) return;
    // Elements go first, because a fire hit replaces the ground at the web's cell and needs the
    // web's object and grid for that.
    OnElements(hit.elements);
    if (object) object->RemoveFromGrid(true);
}

void WebTrap::OnElements(const ElementList& set) {
    if (!set.has(Element::fire) || !object || !grid) return;
    // The fire takes the place of the ground tile beneath, not of the web. With no ground tile on
    // the cell the web still burns away.
    if (TacticsTile* ground = grid->tile_at(object->cell, TacticsLayer::Tiles)) ground->ReplaceWith("FireTile", false);
    object->RemoveFromGrid(true);
}

}  // namespace brennic::battlefield
