/*
 * Lays explosions on the board and lets passives reshape them. Requests come from the table of
 * status effects, from hits that burst on a tile or from calls by other rules, and meet in
 * explode_on, which builds one DamageInstance, marks the spared, lets the source's passives change
 * it and lays a copy on each cell in reach. The damage falls later, when a cell's particle calls
 * back, so the copies travel with handles that are checked then. The explosion element is the mark
 * by which the passives further down tell these hits from others.
 */
#include "game/rules/passives/damage/Explosions.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/damage/DamageModifiers.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/memory/ComponentHandle.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace explosions {

using battlefield::Element;
using battlefield::ElementList;
using battlefield::TacticsGrid;

// The grid's memo key for the step's shared explosion id.
constexpr int32_t kSharedIdKey = 1082;

// The board of the scene being stepped, else the one the characters (or the hit's own object,
// such as a mine that nobody laid) stand on.
TacticsGrid* grid_for(Character* source, Character* also_hit, const battlefield::TacticsObject* from = nullptr) {
    // A current scene that is shutting down or has no board falls through to the characters, the
    // source first, and then to the hit's own object.
    if (current_scene && !current_scene->shutting_down)
        if (Component* g = current_scene->first_of_type(TacticsGrid::kTypeId)) return static_cast<TacticsGrid*>(g);
    for (Character* c : {source, also_hit})
        if (c && c->entity)
            if (TacticsGrid* g = c->FindSceneComponent<TacticsGrid>()) return g;
    if (from && from->entity) return from->FindSceneComponent<TacticsGrid>();
    return nullptr;
}

int64_t shared_id(TacticsGrid& grid) {
    const Scene* s = grid.entity ? grid.entity->scene : nullptr;
    const uint64_t step = s ? s->tick_count : 0;
    TacticsGrid::StampValue& memo = grid.stamp_memo[kSharedIdKey];
    // Blasts that ask during one tick get the same id, and the next tick draws a new one. The test
    // for 0 catches a memo not yet filled whose stamp happens to equal the step, as it can at tick
    // 0.
    if (memo.stamp != step || memo.value == 0) {
        memo.stamp = step;
        memo.value = static_cast<uint64_t>(DamageInstance::NextID());
    }
    return static_cast<int64_t>(memo.value);
}

int sign(int v) { return (v > 0) - (v < 0); }

// The way a ring cell's blast points: along the axis that dominates, both axes near a diagonal.
iVec2D blast_direction(int dx, int dy) {
    // An offset of (2, 1) gives (1, 0), since 2 < 2 fails for the second axis; (3, 2) gives (1,
    // 1), since 2 < 6 and 3 < 4 both hold.
    return {std::abs(dy) < 2 * std::abs(dx) ? sign(dx) : 0, std::abs(dx) < 2 * std::abs(dy) ? sign(dy) : 0};
}

// One cell's share of the blast, landing when its particle calls back.
void lay(TacticsGrid& grid, const std::string& animation, iVec2D cell, iVec2D direction, const DamageInstance& blast,
         PooledHandle<Character> source, PooledHandle<Character> also_hit) {
    double mirror = 1.0;
    // The centre cell has no direction and keeps the plain clip; the ring cells take one chosen
    // for their direction.
    const std::string clip = direction == iVec2D{0, 0}
                                 ? animation
                                 : battlefield::SpellParticle::clip_for_direction(animation, direction, mirror);
    PooledHandle<TacticsGrid> held(&grid);
    // The callback owns its copy of the blast, so what one cell changes in it does not reach the
    // others.
    battlefield::SpawnSpellParticle(
        grid.entity ? grid.entity->scene : nullptr, clip, cell, {0, 0},
        [held, blast = DamageInstance(blast), cell, direction, source, also_hit](int64_t) mutable {
            TacticsGrid* g = held.get();
            if (!g) return;
            blast.target_cell = cell;
            blast.direction = direction;
            Character* from = source.get();
            // A source gone since the blast was laid no longer owns it.
            if (!from) blast.source = nullptr;
            // Runs once per cell, at the landing, with the cell and direction already filled in,
            // so what passives add here belongs to that cell's hit alone.
            if (from) from->OnConstructDamage(blast);
            g->damage_tile(blast, cell);
            // Struck directly as well as through the tile, so a target that has left the grid
            // since the blast was laid is still reached.
            if (Character* also = also_hit.get(); also && also->grid_object) also->grid_object->ReceiveDamage(blast, false);
        },
        0.0);
}

void explode_on(TacticsGrid& grid, Character* source, Ability* ability, Passive* passive, iVec2D center, int damage,
                Character* also_hit, std::span<Character* const> spared, ElementList elements, std::string animation,
                int knockback, int radius, int64_t damage_id);

}  // namespace explosions

namespace x = explosions;

void TinkererExplosion(Character* source, Ability* ability, Passive* passive, iVec2D center, int damage,
                       Character* also_hit, std::span<Character* const> spared, battlefield::ElementList elements,
                       std::string animation, int knockback, int radius, int64_t damage_id) {
    // Without a board nothing bursts, and the caller is not told.
    x::TacticsGrid* grid = x::grid_for(source, also_hit);
    if (!grid) return;
    x::explode_on(*grid, source, ability, passive, center, damage, also_hit, spared, elements, std::move(animation), knockback,
                  radius, damage_id);
}

void explosions::explode_on(TacticsGrid& board, Character* source, Ability* ability, Passive* passive, iVec2D center,
                            int damage, Character* also_hit, std::span<Character* const> spared, ElementList elements,
                            std::string animation, int knockback, int radius, int64_t damage_id) {
    TacticsGrid* grid = &board;
    if (!grid->entity || !grid->entity->scene || grid->entity->scene->shutting_down) return;
    DamageInstance blast;
    blast.type = characters::damage_type::spell;
    // The shared marker gives the step's common id, -1 draws a fresh one, and another value is
    // used as it stands, which lets a burst keep the id of the hit that caused it.
    blast.id = damage_id == kSharedExplosionId ? x::shared_id(*grid) : damage_id == -1 ? DamageInstance::NextID() : damage_id;
    blast.amount = damage;
    blast.elements = elements;
    blast.AddElement(x::Element::explosion);
    blast.source = source ? source->grid_object : nullptr;
    blast.ability = ability;
    blast.passive = passive;
    blast.knockback = knockback;
    blast.target_cell = center;
    // With the id entered among those they have received, the spared count as already struck by
    // this blast. That has to happen before a cell lands, and after the id is settled above.
    for (Character* c : spared)
        if (c && c->grid_object) c->grid_object->received_damage_ids.push_back(blast.id);
    if (source) {
        // Every passive still on the source shapes the blast, switched off or not.
        const std::vector<Passive*>& list = source->get_passives();
        ++source->passive_iteration;
        // Handlers may add passives or empty entries during the walk, so it goes by index, reads
        // the size afresh and tests each entry; growth could leave a range loop with dead
        // iterators. They change blast, animation and radius by reference, so the walk must finish
        // before the first cell is laid.
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] && !list[i]->removed && !list[i]->destroyed) list[i]->OnTinkererExplosion(blast, ability, animation, radius);
        --source->passive_iteration;
    }
    const PooledHandle<Character> from(source);
    const PooledHandle<Character> also(also_hit);
    // Only the centre carries also_hit. The ring cells get an empty handle, so the direct strike
    // comes once per explosion and not once per cell.
    x::lay(*grid, animation, center, {0, 0}, blast, from, also);
    // Cells past the farthest reach are on no board: a mod's radius there would walk billions.
    radius = std::clamp(radius, 0, kFarthestReach);
    for (int dx = -radius; dx <= radius; ++dx)
        for (int dy = -radius; dy <= radius; ++dy) {
            // Distance is counted in straight steps, which makes a diamond: radius 1 reaches 4
            // cells around the centre, radius 2 reaches 12. A negative radius was clamped to 0 and
            // leaves the centre alone.
            if ((dx == 0 && dy == 0) || std::abs(dx) + std::abs(dy) > radius) continue;
            const iVec2D cell{center.x + dx, center.y + dy};
            if (!grid->in_bounds(cell)) continue;
            x::lay(*grid, animation, cell, x::blast_direction(dx, dy), blast, from, PooledHandle<Character>());
        }
}

void TinkererExplosionWith(Character* source, Ability* ability, Passive* passive, iVec2D center, int damage,
                           Character* also_hit, Character* spared, battlefield::ElementList elements,
                           std::string animation, int knockback, int radius, int64_t damage_id) {
    // The span points into this frame, which suffices because explode_on reads it before it
    // returns and no callback keeps it. A null spared becomes an empty span.
    Character* const one[] = {spared};
    TinkererExplosion(source, ability, passive, center, damage, also_hit, std::span<Character* const>(one, spared ? 1 : 0),
                      elements, std::move(animation), knockback, radius, damage_id);
}

// The stacks become the blast's damage, on the cell the hit was applied to, at radius 1. Passing
// on the hit's own id makes burst and hit count as one; the small kind differs in its visual and
// in having no knockback.
template <bool Small>
void HitExplosionAt<Small>::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int stacks, const RukObject*) {
    Character* source = d.GetSourceCharacter();
    if (!source) {
        // A hit of no character's (a mine going off) still bursts, on the board its object is on.
        x::TacticsGrid* grid = x::grid_for(nullptr, nullptr, d.source);
        if (!grid) return;
        x::explode_on(*grid, nullptr, d.ability, d.passive, cell, stacks, nullptr, {}, battlefield::ElementList(x::Element::fire),
                      Small ? "FireBlastSmall" : "Explosion", Small ? 0 : 1, 1, d.id);
        return;
    }
    TinkererExplosionWith(source, d.ability, d.passive, cell, stacks, nullptr, nullptr,
                          battlefield::ElementList(x::Element::fire), Small ? "FireBlastSmall" : "Explosion",
                          Small ? 0 : 1, 1, d.id);
}

// The member is defined in this file alone, so both kinds are instantiated here for the code that
// uses them elsewhere.
template struct HitExplosionAt<false>;
template struct HitExplosionAt<true>;

namespace explosions {

// One member of the family: its radius (read from the data's "radius" when `radius_from_data`),
// elements, visual, whom it spares, and whether the target must be destructible and then dies.
struct Blast {
    int radius;
    // The fixed radius remains the fallback when the data has no "radius" or one that is not a
    // number.
    bool radius_from_data;
    ElementList elements;
    const char* visual;
    bool spares_target_and_source;
    bool kills;
};

// These must stay above the Blast constants that copy them, since objects in one file are
// initialised in the order they are declared.
const ElementList kFire(Element::fire);
const ElementList kEarth(Element::earth);

void dies_of_its_blast(Character* target, Character* source) {
    // Set before Die, so that the source is already on record while the death is handled.
    if (source) target->last_damage_source = PooledHandle<battlefield::TacticsObject>(source->grid_object);
    target->Die(false, nullptr, false);
    // The first call may leave the target alive; the second, with its first argument true, is made
    // only then.
    if (!target->dead) target->Die(true, nullptr, false);
    target->OnCorpsePop(true);
    if (target->grid_object) target->grid_object->RemoveFromGrid(true);
}

// Taking the Blast as a template argument gives each member a plain function of its own, which is
// what the effect table needs to point at.
template <const Blast& B>
void explode_character(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data) {
    if (!target || !target->grid_object) return;
    // A popped corpse has nothing left to blow up; a corpse that cannot be broken is still blown
    // up, and a member that kills pops it.
    if (target->corpse_popped) return;
    int radius = B.radius;
    if (B.radius_from_data && data.child("radius").type == RukObject::Type::Number) radius = data.child("radius").get_int();
    Ability* ability = damage ? damage->ability : nullptr;
    Passive* passive = damage ? damage->passive : nullptr;
    Character* const both[] = {target, source};
    const std::span<Character* const> spared =
        B.spares_target_and_source ? std::span<Character* const>(both) : std::span<Character* const>();
    // A target covering four cells makes four explosions, all in one step and so under one shared
    // id. They are laid before the death below, which takes the target off the grid its cells are
    // read from.
    for (iVec2D cell : target->grid_object->occupied_tiles())
        TinkererExplosion(source, ability, passive, cell, amount, target, spared, B.elements, B.visual, 1, radius,
                          kSharedExplosionId);
    if (B.kills) dies_of_its_blast(target, source);
}

// The hit that struck something bursts at its cell (at the target's without a hit); the safe one
// spares its source.
template <bool Safe>
void explode_where_hit(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject&) {
    if (!target || !target->grid_object) return;
    // With a hit, the centre is where the hit was aimed, which for a large target can differ from
    // its own cell.
    const iVec2D centre = damage ? damage->target_cell : target->grid_object->cell;
    TinkererExplosionWith(source, damage ? damage->ability : nullptr, damage ? damage->passive : nullptr, centre, amount,
                          target, Safe ? source : nullptr, kFire, "Explosion", 1, 1, kSharedExplosionId);
}

// In this row and those below, the values are radius, whether data may replace it, elements,
// visual, whether target and source are spared, and whether the target dies.
const Blast kExplode{1, false, kFire, "Explosion", false, true};
const Blast kDeathBloom{1, true, ElementList(), "PoisonPoof", false, true};
// Differs from the row above in its fallback radius alone: 2 cells when the data gives no number.
const Blast kDeathBloom2{2, true, ElementList(), "PoisonPoof", false, true};
const Blast kNoDie{1, false, kFire, "Explosion", false, false};
const Blast kParty{1, true, ElementList(), "PartyExplosion", true, true};
// The party blast without the death: the target is spared the damage and stays on the board. The
// petrify break below stands to the rock crusher in the same way.
const Blast kPartyBoss{1, true, ElementList(), "PartyExplosion", true, false};
const Blast kRockCrusher{1, true, kEarth, "Explosion", true, true};
const Blast kRockCrusherPetrifyBreak{1, true, kEarth, "Explosion", true, false};

// Rows must stay in byte order, so a name that begins another comes first: "ExplodeCharacter"
// stands before "ExplodeCharacter_DeathBloom".
constexpr InstantEffect kExplosionEffects[] = {
    {"ExplodeCharacter", &explode_character<kExplode>},
    {"ExplodeCharacter_DeathBloom", &explode_character<kDeathBloom>},
    {"ExplodeCharacter_DeathBloom2", &explode_character<kDeathBloom2>},
    {"ExplodeCharacter_NoDie", &explode_character<kNoDie>},
    {"ExplodeCharacter_Party", &explode_character<kParty>},
    {"ExplodeCharacter_PartyBoss", &explode_character<kPartyBoss>},
    {"ExplodeCharacter_RockCrusher", &explode_character<kRockCrusher>},
    {"ExplodeCharacter_RockCrusher_PetrifyBreak", &explode_character<kRockCrusherPetrifyBreak>},
    {"ExplosionIfHitSomething", &explode_where_hit<false>},
    {"SafeExplosionIfHitSomething", &explode_where_hit<true>},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kExplosionEffects); ++i) {
        // The strict comparison turns away a repeated name as well as a misplaced one.
        if (i > 0 && !(kExplosionEffects[i - 1].name < kExplosionEffects[i].name)) return false;
        // The bound is tested before kStatusRows is indexed, so a name with no status row fails
        // the build through the assertion below.
        const size_t row = status_index_at_compile_time(kExplosionEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace explosions

namespace explosions {

bool is_explosion(const DamageInstance& d) { return d.elements.has(Element::explosion); }

// A hit grows by `by` in its own direction; nothing is left as it is.
void grow(DamageInstance& d, int by) {
    // By 2, an amount of 5 becomes 7 and -5 becomes -7, while 0 stays 0, so a blast that does no
    // damage does not start to.
    if (d.amount > 0) d.amount += by;
    else if (d.amount < 0) d.amount -= by;
}

}  // namespace explosions

// An ability gains 1 in max_aoe whatever the stacks, and only once when both its main and splash
// damage are explosions. Blasts laid by explode_on go through the next method, which adds the
// stacks to their radius.
void IncreaseExplosionSize::OnRefreshAbility(Ability* ability) {
    if (ability && (x::is_explosion(ability->damage_instance) || x::is_explosion(ability->splash_damage)))
        ability->target_info.max_aoe += 1;
}

void IncreaseExplosionSize::OnTinkererExplosion(DamageInstance&, Ability*, std::string&, int& radius) { hold_add(radius, stacks); }

void IncreaseExplosionDamage::OnRefreshAbility(Ability* ability) {
    if (!ability) return;
    // Main and splash damage are judged separately, so only the one that is an explosion grows.
    for (DamageInstance* d : {&ability->damage_instance, &ability->splash_damage})
        if (x::is_explosion(*d)) x::grow(*d, stacks);
}

void IncreaseExplosionDamage::OnTinkererExplosion(DamageInstance& damage, Ability*, std::string&, int&) { x::grow(damage, stacks); }

void SafeExplosions::OnDealDamage(DamageInstance& damage, Character* target, bool speculative) {
    if (damage.ignore_immunity || !damage_detail::ally_check_passes(this, damage, speculative)) return;
    // The owner is left out on purpose of the test: its own explosions still hurt it, while its
    // other allies have the harmful part negated.
    if (x::is_explosion(damage) && owner && target && target != owner && owner->IsAlly(target)) damage.NegateHarmful();
}

void ExplosionImmunity::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    if (!damage_detail::ally_check_passes(this, damage, speculative)) return;
    // NegateHarmful changes the damage, so it stands last, behind the tests that may rule it out;
    // the hit is marked negated only when it returns true.
    if (x::is_explosion(damage) && !damage.ignore_immunity && damage.NegateHarmful()) damage.negated = true;
}

namespace explosions {

// Fire gives way to electricity, unless napalm keeps it burning.
void electrify(DamageInstance& d) {
    // Running this twice on one hit changes nothing more, which matters because EMP calls it both
    // when damage is constructed and when it is dealt.
    if (!is_explosion(d)) return;
    if (!d.elements.has(Element::napalm)) {
        const auto bit = static_cast<uint32_t>(Element::fire);
        // Elements are packed 32 to a word: one numbered 37 would be bit 5 of words[1]. Clearing
        // by mask leaves the other elements of that word as they were.
        d.elements.words[bit / 32] &= ~(1u << (bit % 32));
    }
    d.AddElement(Element::electric);
}

}  // namespace explosions

void EMP::OnConstructDamage(DamageInstance& damage) {
    if (!x::is_explosion(damage)) return;
    x::electrify(damage);
    if (!data) return;
    // The effects below are given a pointer into this passive's data, not a copy, so the data must
    // live as long as the damage uses it.
    const RukObject& look = data->child("status_explosion_override");
    for (DamageInstance::StatusApplication& e : damage.effects)
        if (e.is("VisualFX") || e.is("VisualFXTile")) e.data = &look;
}

void EMP::OnDealDamage(DamageInstance& damage, Character*, bool) {
    if (!x::is_explosion(damage)) return;
    x::electrify(damage);
    // The push is turned into the third argument of the stun: 0.1 for no knockback, 0.3 for 2 or
    // -2. It has to be read before the next line clears it.
    damage.AddEffect("Stun", 1, (std::abs(damage.knockback) + 1) * 0.1, false);
    damage.knockback = 0;
}

void EMP::OnRefreshAbility(Ability* ability) {
    if (!ability) return;
    // Self damage is electrified below like the other two, but does not by itself bring the new
    // graphics.
    if (data && (x::is_explosion(ability->damage_instance) || x::is_explosion(ability->splash_damage)))
        ability->graphics_override = &data->child("spell_graphics_override");
    for (DamageInstance* d : {&ability->damage_instance, &ability->splash_damage, &ability->self_damage}) x::electrify(*d);
}

void EMP::OnTinkererExplosion(DamageInstance&, Ability*, std::string& animation, int&) {
    if (!data) return;
    const RukObject& look = data->child("status_explosion_override");
    // Only a plain value can name a clip; an object, an array or a missing entry leaves the
    // animation as it was. explode_on calls this before laying a cell, so the whole blast shows
    // the change.
    if (look.type == RukObject::Type::String || look.type == RukObject::Type::Number || look.type == RukObject::Type::Bool)
        animation = look.get_string_or(animation);
}

void AddStatusToExplosions::OnConstructDamage(DamageInstance& damage) {
    if (!x::is_explosion(damage) || !data) return;
    const auto add = [&damage](const RukObject& entry) {
        damage.AddEffect(DamageInstance::DecodeStatusApplication(entry, nullptr, nullptr, nullptr));
    };
    // An object or array gives one status per child; another existing value, such as a single
    // string, is decoded as one status by itself.
    if (data->type == RukObject::Type::Object || data->type == RukObject::Type::Array)
        for (const RukObject& entry : *data) add(entry);
    else if (data->exists())
        add(*data);
}

// The span views a constant table that lasts for the whole program, so callers may keep it.
std::span<const InstantEffect> explosion_effects() { return x::kExplosionEffects; }

}  // namespace brennic::passives
