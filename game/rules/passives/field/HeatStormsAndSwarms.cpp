// The heat wave, the rock storm and the fire storm that joins it, the judgement beams and the
// solar flare, low gravity's longer pushes, and the swarms' effects on the characters.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

// A beam on a cell whose hit lands the damage there; cells off the board draw and hit nothing.
SpellParticle* beam(GlobalModifier& m, const char* clip, DamageInstance damage, double delay) {
    TacticsGrid* grid = m.grid();
    if (!grid) return nullptr;
    // The hit may land after a delay, so the callback keeps a handle and looks the grid up again,
    // and carries its own copy of the damage. A grid that is gone by then takes no hit.
    PooledHandle<TacticsGrid> held(grid);
    return SpawnSpellParticle(m.owning_scene(), clip, damage.target_cell, iVec2D{0, 0},
                              [held, damage](int64_t) mutable {
                                  if (TacticsGrid* g = held.get()) g->damage_tile(damage, damage.target_cell);
                              },
                              delay);
}

// An effect of that name already on the damage stays as it is: its stacks and chance are neither
// raised nor replaced.
void add_effect_once(DamageInstance& d, const char* name, int32_t stacks, double chance) {
    if (!d.HasEffect(name)) d.AddEffect(name, stacks, chance, false);
}

}  // namespace

// --- Heat wave ----------------------------------------------------------------------------------

void HeatWave::OnInit() {
    GlobalModifier::OnInit();
    set_up_weather_look(*this, emitter, "HeatWave", false);
}

void HeatWave::OnRemove() { emitter.clear(); }

// Either is enough: having drunk water, or water among the elements now affecting the character.
// The icon and the cut to heals both ask here, so they agree on who is spared.
bool HeatWave::spared(Character& c) { return c.drank_water || c.get_affecting_elements().has(Element::water); }

StatusIconInfo HeatWave::get_aura_icon_info(Character* c) {
    StatusIconInfo info;
    if (c && !spared(*c) && c->kind != characters::CharacterKind::object) {
        info.frame = 162;
        info.display_order = 11;
    }
    return info;
}

// Heals are negative amounts, so adding the stacks shrinks them. With 2 stacks a heal of -5
// becomes -3, and one of -1 would reach 1 but stops at 0. Damage, and heals that carry water, pass
// unchanged.
void HeatWave::CharacterInAuraReceivedDamage(Character* target, DamageInstance& damage, bool) {
    if (!target || spared(*target) || damage.amount >= 0 || damage.elements.has(Element::water)) return;
    // A heal is cut, never turned into a blow.
    damage.amount = std::min(0, damage.amount + stacks);
}

// --- Rock storm and fire storm --------------------------------------------------------------------

void Meteornado::OnInit() {
    GlobalModifier::OnInit();
    set_up_weather_look(*this, emitter, "Meteornado", true);
}

void Meteornado::OnRemove() { emitter.clear(); }

// Each strike deals 1 with a 33% chance of Bruise, and a sure Burn once a fire storm has set
// `burning`. The weather's data rate scales the 20 handed to the queue, so a rate of 1.5 gives 30.
void Meteornado::OnRoundEndQueued() {
    DamageInstance storm = MakeDamageInstance(1, nullptr, true);
    storm.type = damage_type::generic_physical;
    add_effect_once(storm, "Bruise", 1, 0.33);
    if (burning) add_effect_once(storm, "Burn", 1, 1.0);
    const double rate = weather_data_rate(*this);
    queue_round_end_storm(*this, emitter, 20.0 * rate, rate, storm);
}

void FireStorm::OnInit() {
    GlobalModifier::OnInit();
    set_up_weather_look(*this, emitter, "FireStorm", false);
}

ElementList FireStorm::get_elements() {
    ElementList e(Element::fire);
    e.words[1] |= 1u << 2;  // element 34, which has no name of its own
    return e;
}

// The rock storm is searched for afresh on every update, so the raw pointer is not carried over
// from an earlier frame and the fire storm falls back to its own look once the other is gone.
void FireStorm::update() {
    linked = nullptr;
    if (entity)
        for (Component* c : entity->components)
            if (c && !c->destroyed && c->has_type(class_id::Meteornado)) {
                linked = static_cast<Meteornado*>(c);
                break;
            }
    // Without a look on show the link is still found, but the rock storm is not set burning from
    // here.
    if (!emitter.shown) return;
    if (linked) {
        // The look is set up only when the clip changes; otherwise it would be set up again on
        // every update.
        if (emitter.clip != "Firenado") set_up_weather_look(*this, emitter, "Firenado", false);
        emitter.rate = linked->emitter.rate;
        linked->burning = true;
    } else {
        if (emitter.clip != "FireStorm") set_up_weather_look(*this, emitter, "FireStorm", false);
        emitter.rate = 1.0;
    }
}

void FireStorm::CharacterInAuraEndTurn(Character* in_aura) {
    DamageInstance fire = MakeDamageInstance(5, nullptr, true);
    fire.type = damage_type::spell;
    add_effect_once(fire, "Burn", 2, 1.0);
    fire.AddElement(Element::fire);
    fire.AddElement(Element::napalm);
    // A strike that finds no cell returns kNoCell, and last_strike then keeps the cell of the
    // strike before.
    const iVec2D struck = strike_at_turn_end(*this, in_aura, fire, "MeteorFall");
    if (!(struck == kNoCell)) last_strike = struck;
}

// --- Beams of a round -------------------------------------------------------------------------------

void JudgementDay::OnInit() {
    GlobalModifier::OnInit();
    // When it joins a battle already under way, it marks cells at once instead of waiting for the
    // next round to begin.
    if (battle_has_begun(*this)) OnRoundBegin();
}

void JudgementDay::OnRoundBegin() {
    // The count rises before the grid is looked for, so a round without a grid still counts. It is
    // also the number of cells asked for: each round marks one more than the last.
    ++round_count;
    TacticsGrid* grid = this->grid();
    if (!grid) return;
    std::vector<iVec2D> candidates;
    for (int32_t x = 0; x < static_cast<int32_t>(grid->width); ++x)
        for (int32_t y = 0; y < static_cast<int32_t>(grid->height); ++y) candidates.push_back({x, y});
    marked = pick_random_cells(round_count, std::move(candidates), *grid, thread_random);
}

void JudgementDay::late_update() {
    if (draw_area_indicator) draw_area_indicator(*this, marked, "rapture");
}

// Strikes the cells marked at the round's beginning, each for the modifier's stacks in holy
// damage. The beams share one damage id, taken once before the loop.
void JudgementDay::OnRoundEndQueued() {
    const int64_t id = DamageInstance::NextID();
    for (iVec2D cell : marked) {
        DamageInstance strike = MakeDamageInstance(stacks, nullptr, true);
        strike.type = damage_type::spell;
        strike.id = id;
        strike.target_cell = cell;
        strike.AddElement(Element::holy);
        if (SpellParticle* p = beam(*this, "HyperBeam", strike, 0.0))
            p->mirror_x = static_cast<int64_t>(random_next(thread_visual_random)) > 0 ? 1.0 : -1.0;
    }
    // With no marks left, the indicator has nothing to show until the next round marks new cells.
    marked.clear();
}

void SolarFlare::OnInit() {
    GlobalModifier::OnInit();
    target = kNoCell;
    if (battle_has_begun(*this)) OnRoundBegin();
    // Plain numbers only: the flare's data holds no formulas.
    flare_damage = DamageInstance{};
    // The two readers take number nodes as they are and give the fallback for anything else. Data
    // that is not an object leaves the damage at its defaults.
    if (data && data->type == RukObject::Type::Object)
        flare_damage.Decode(
            *data, nullptr, [](const RukObject& v, int fallback, bool) { return v.type == RukObject::Type::Number ? static_cast<int>(v.int_value) : fallback; },
            [](const RukObject& v, double fallback, bool) { return v.type == RukObject::Type::Number ? v.number_value : fallback; });
}

void SolarFlare::OnRoundBegin() {
    TacticsGrid* grid = this->grid();
    if (!grid) return;
    // The row is drawn before the column; swapping the two would give other cells from the same
    // random sequence. A draw of 0.37 on a height of 10 gives row 3.
    const auto y = static_cast<int32_t>(std::floor(random_unit(thread_random) * grid->height));
    const auto x = static_cast<int32_t>(std::floor(random_unit(thread_random) * grid->width));
    target = {x, y};
}

// The target and the cells within two steps of it, counted without diagonals: 13 in the open, 6
// when the target is a corner of a large enough board. Empty without a grid or a target. The
// indicator and the strike both use it, so what is shown is what is hit.
std::vector<iVec2D> SolarFlare::flare_cells() const {
    std::vector<iVec2D> out;
    const TacticsGrid* grid = const_cast<SolarFlare*>(this)->grid();
    if (!grid || target == kNoCell) return out;
    for (int32_t dx = -2; dx <= 2; ++dx)
        for (int32_t dy = -2; dy <= 2; ++dy) {
            const iVec2D c{target.x + dx, target.y + dy};
            if (std::abs(dx) + std::abs(dy) <= 2 && grid->in_bounds(c)) out.push_back(c);
        }
    return out;
}

void SolarFlare::late_update() {
    if (draw_area_indicator) draw_area_indicator(*this, flare_cells(), "solarflare");
}

void SolarFlare::OnRoundEndQueued() {
    const int64_t id = DamageInstance::NextID();
    for (iVec2D c : flare_cells()) {
        DamageInstance strike = flare_damage;
        strike.type = damage_type::spell;
        strike.id = id;
        strike.target_cell = c;
        // The flare spreads outward: the centre is struck at once, the next ring after 0.25 and
        // the outer one after 0.5.
        beam(*this, "Holybeam", strike, (std::abs(c.x - target.x) + std::abs(c.y - target.y)) * 0.25);
    }
    // Cleared only after the loop, since the delays are measured from the target.
    target = kNoCell;
}

// --- Low gravity's pushes --------------------------------------------------------------------------

bool LowGravityKnockbackBoost::qualifies(const DamageInstance& d) {
    if (d.hint_dont_lowgravboost) return false;
    for (const DamageInstance::StatusApplication& e : d.effects)
        if (!e.removed() && is_status(e.name) && (get_status_flags(e.name) & 0x200u)) return false;
    return true;
}

// Pushes grow away from zero so that a pull stays a pull: with 1 stack, 2 becomes 3 and -2 becomes
// -3. Zero counts as a push and becomes 1.
void LowGravityKnockbackBoost::boost(DamageInstance& d) const {
    d.knockback = d.knockback >= 0 ? d.knockback + stacks : d.knockback - stacks;
}

// Boosts the ability's own damage and its splash, each judged separately. The mark set here tells
// the receiving hook that the boost is already in.
void LowGravityKnockbackBoost::CharacterInAuraOnRefreshAbility(Character*, Ability* ability) {
    if (!ability) return;
    for (DamageInstance* d : {&ability->damage_instance, &ability->splash_damage}) {
        const bool pushes = d->type == damage_type::physical || d->type == damage_type::physical_spell || d->knockback != 0;
        if (!pushes || !qualifies(*d)) continue;
        d->low_gravity_boosted = true;
        boost(*d);
    }
}

// Boosts hits that did not get it from their ability's refresh. Physical types qualify even
// without knockback; the types listed below need a knockback already there and an ability behind
// them. Every hit also needs a character as its source and a direction to push in.
void LowGravityKnockbackBoost::CharacterInAuraReceiveDamage(Character*, DamageInstance& d, bool) {
    if (d.hint_dont_lowgravboost || d.low_gravity_boosted) return;
    bool kind = d.type == damage_type::physical || d.type == damage_type::physical_spell;
    if (!kind && d.knockback != 0 && d.ability)
        switch (d.type) {
            case damage_type::spell:
            case damage_type::status_spell:
            case damage_type::trap:
            case damage_type::knockblock:
            case damage_type::generic_physical:
            case damage_type::trample: kind = true; break;
            default: break;
        }
    if (!kind || !d.source || !d.source->character || d.direction == iVec2D{0, 0} || !qualifies(d)) return;
    boost(d);
}

// --- Swarms -------------------------------------------------------------------------------------------

void ButterflySwarm::CharacterInAuraModifyBaseStats(Character* c) {
    if (c && allied_with_players(c->faction)) c->stats[Character::kLck] += stacks;
}

void FireflySwarm::CharacterInAuraModifyBaseStats(Character* c) {
    if (c && allied_with_players(c->faction)) c->stats[Character::kLck] += stacks;
}

void FlySwarm::CharacterInAuraEndTurn(Character* c) {
    const TurnControl* control = FindSceneComponent<TurnControl>();
    // The aura hook is told of characters whose turn it may not be, so only the living one now
    // acting can be bitten.
    if (!c || !control || control->current_character != c || c->dead) return;
    if (std::find(c->tags.begin(), c->tags.end(), "bug") != c->tags.end()) return;
    // Rolled after the checks above, so a character that cannot be bitten uses up no random
    // number. The chance must be greater than the roll; an equal roll spares.
    const double roll = random_luck_roll(c->luck_bonus, thread_random);
    const double chance = data ? data->get_percent_or(0.5) : 0.5;
    if (!(chance > roll)) return;
    DamageInstance bite = MakeDamageInstance(0, nullptr, true);
    bite.type = damage_type::generic_physical;
    bite.amount = 1;
    bite.id = DamageInstance::NextID();
    add_effect_once(bite, "Bleed", 1, 1.0);
    c->ReceiveDamage(bite);
    ShowTextPopup("COMBAT_POPUP_BUGBITE", c);
}

}  // namespace brennic::passives
