/*
 * Runs the battle's weathers: their particle looks, their changes to characters and attacks, and
 * the storms that sweep the board at a round's end. At init a weather registers itself and then
 * sets up its look, which is cleared again on removal. A storm raises the look's rate at once and
 * lands its damage a second later through a scheduled callback. Since the weather may be gone by
 * then, callbacks hold a handle and check it first. The wind follows the same pattern but steers
 * its own look and draws a new direction after each gust.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "util/core/Random.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

// Data that is not a plain number counts as a rate of 1.
double weather_data_rate(const GlobalModifier& weather) {
    return weather.data->type == RukObject::Type::Number ? weather.data->get_number_or(1.0) : 1.0;
}

// Can be called again on a look already shown to switch its clip, as the fire storm does. With
// rate_from_data false the rate is left as it stands.
void set_up_weather_look(GlobalModifier& weather, WeatherLook& look, const std::string& clip, bool rate_from_data) {
    Scene* scene = weather.owning_scene();
    // Nothing is made while the battle goes away; the weather then has no look at all.
    if (!scene || scene->shutting_down) return;
    look.clip = clip;
    look.shown = true;
    if (rate_from_data) look.rate = weather_data_rate(weather);
    // A weather present before the battle begins appears already in full flow, while one arriving
    // midway starts from nothing.
    look.prewarmed = !battle_has_begun(weather);
}

#define QUILL_WEATHER_REMOVAL(Name) \
    void Name::OnRemove() { emitter.clear(); }
QUILL_WEATHER_REMOVAL(Rain)
QUILL_WEATHER_REMOVAL(Snow)
QUILL_WEATHER_REMOVAL(Fog)
QUILL_WEATHER_REMOVAL(Night)
QUILL_WEATHER_REMOVAL(Sandstorm)
QUILL_WEATHER_REMOVAL(AcidRain)
QUILL_WEATHER_REMOVAL(BloodRain)
QUILL_WEATHER_REMOVAL(GlobalParticle)
#undef QUILL_WEATHER_REMOVAL

void Rain::OnInit() {
    // Registered first: what reaches the board at that moment is water, even in the ice age.
    GlobalModifier::OnInit();
    is_snow = director && battle_services(*director).adventure.chapter_name == "iceage";
    set_up_weather_look(*this, emitter, is_snow ? "Snow" : "Rain", true);
}

// Follows the flag set at init, so the element matches the look from then on.
ElementList Rain::get_elements() { return ElementList(is_snow ? Element::ice : Element::water); }

void Snow::OnInit() {
    GlobalModifier::OnInit();
    set_up_weather_look(*this, emitter, "Snow", true);
}

void GlobalParticle::OnInit() {
    GlobalModifier::OnInit();
    // The emitter keeps its definition's own rate.
    set_up_weather_look(*this, emitter, data->get_string_or(""), false);
}

void Fog::OnInit() {
    GlobalModifier::OnInit();
    set_up_weather_look(*this, emitter, "Fog", true);
}

void Fog::CharacterInAuraConstructDamage(Character*, DamageInstance& damage) {
    // Fog hampers attacks made through an ability by a source. Hits that cannot miss keep their
    // accuracy.
    if (!damage.ability || damage.cant_miss || !damage.source) return;
    switch (damage.type) {
        case damage_type::physical:
        case damage_type::spell:
        case damage_type::status_spell:
        case damage_type::physical_spell:
        // The factor multiplies what is there: 1.0 becomes 0.9, and a second fog would make it
        // 0.81. Damage types not listed here are untouched.
        case damage_type::generic_physical: damage.accuracy *= 0.9; break;
        default: break;
    }
}

void Night::OnInit() {
    GlobalModifier::OnInit();
    set_up_weather_look(*this, emitter, "DarkFog", true);
}

void Night::CharacterInAuraModifyDerivedStats(Character* c) {
    if (!c) return;
    // Night helps both sides in different ways, by a fixed 1 whatever the stacks. Characters
    // allied with neither side get nothing.
    if (allied_with_players(c->faction)) {
        c->mana_regen += 1;
    } else if (enemy_of_players(c->faction)) {
        c->bonus_melee_damage += 1;
        c->bonus_ranged_damage += 1;
    }
}

void Sandstorm::OnInit() {
    GlobalModifier::OnInit();
    set_up_weather_look(*this, emitter, "SandStorm", true);
}

void Sandstorm::OnRoundEndQueued() {
    // One point is the base, so without extra damage the storm hits for 1.
    DamageInstance storm = MakeDamageInstance(extra_damage + 1, nullptr, true);
    storm.type = damage_type::generic_physical;
    storm.AddElement(Element::dust);
    const double rate = weather_data_rate(*this);
    queue_round_end_storm(*this, emitter, 20.0 * rate, rate, storm);
}

void AcidRain::OnInit() {
    GlobalModifier::OnInit();
    set_up_weather_look(*this, emitter, "AcidRain", true);
}

void AcidRain::OnRoundEndQueued() {
    DamageInstance storm = MakeDamageInstance(stacks, nullptr, true);
    storm.type = damage_type::spell;
    // Each hit carries a 25% chance of lowering a random stat by one stack.
    if (!storm.HasEffect("RandomStatDown")) storm.AddEffect("RandomStatDown", 1, 0.25, false);
    queue_round_end_storm(*this, emitter, 5.0, 1.0, storm);
}

void BloodRain::OnInit() {
    GlobalModifier::OnInit();
    set_up_weather_look(*this, emitter, "BloodRain", true);
}

// Raises the look now and strikes a second later, so the storm is seen to swell before it hits.
// The look must be a member of the weather passed with it: the callback keeps a bare pointer to it
// and relies on the weather's handle alone.
void queue_round_end_storm(GlobalModifier& weather, WeatherLook& look, double raised_rate, double rate_after,
                           DamageInstance damage) {
    if (look.shown) look.rate = raised_rate;
    PooledHandle<Passive> held(&weather);
    WeatherLook* look_of = &look;
    schedule_callback(weather.owning_scene(), 1.0, [held, look_of, rate_after, damage]() mutable {
        Passive* w = held.get();
        if (!w || w->destroyed) return;
        // The look lives in the weather itself, which the handle has just found alive.
        if (look_of->shown) look_of->rate = rate_after;
        TacticsGrid* grid = w->grid();
        if (!grid) return;
        // Drawn once, when the storm lands, so the hits on all cells share one id. The cells
        // follow row by row.
        damage.id = DamageInstance::NextID();
        const auto w_cells = static_cast<int32_t>(grid->width), h_cells = static_cast<int32_t>(grid->height);
        for (int32_t y = 0; y < h_cells; ++y)
            for (int32_t x = 0; x < w_cells; ++x) {
                damage.target_cell = {x, y};
                grid->damage_tile(damage, {x, y});
            }
    });
}

}  // namespace brennic::passives

namespace brennic::passives {

namespace {
constexpr iVec2D kWinds[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
// The four directions along the board's axes are equally likely, and there is no diagonal wind.
iVec2D draw_wind() { return kWinds[static_cast<size_t>(random_index(4, thread_random))]; }
}  // namespace

void Windy::OnRemove() {
    emitter.clear();
    // The push on other particles is kept apart from the look, so it has to be stilled separately.
    particle_wind = Vec3D{0, 0, 0};
}

void Windy::OnInit() {
    GlobalModifier::OnInit();
    Scene* own_scene = owning_scene();
    if (own_scene && !own_scene->shutting_down) {
        // The wind sets its own rate and never runs ahead.
        emitter.clip = "WindFull";
        emitter.shown = true;
    }
    // Drawn even when no look was made, because the gust's push needs a direction either way.
    wind = draw_wind();
}

// Restores the calm once the gust's time has run out; until then the stronger values from the
// round's end stand. At 4 stacks the calm rate is sqrt(4) = 2 with a push of 4, against 10 and 40
// in the gust.
void Windy::late_update() {
    gust_time -= scaled_dt();
    if (gust_time >= 0.0) return;
    const double s = static_cast<double>(stacks);
    if (emitter.shown) emitter.rate = std::sqrt(std::max(0.0, s));
    // The board's y runs along the world's z axis, and the height stays 0.
    particle_wind = Vec3D{wind.x * s, 0.0, wind.y * s};
    // The calm blows the particles out along the wind; the gust only strengthens the push.
    emitter.direction = Vec3D{static_cast<double>(wind.x), 0.0, static_cast<double>(wind.y)};
}

void Windy::OnRoundEndQueued() {
    // Longer than the one second before the gust lands, so late_update does not calm the wind
    // before the hit.
    gust_time = 1.5;
    const double s = static_cast<double>(stacks);
    if (emitter.shown) emitter.rate = std::sqrt(std::max(0.0, s)) * 5.0;
    particle_wind = Vec3D{10.0 * wind.x * s, 0.0, 10.0 * wind.y * s};
    PooledHandle<Passive> held(this);
    schedule_callback(owning_scene(), 1.0, [held]() {
        // The handle was made from this object, so the cast back to Windy holds.
        auto* w = static_cast<Windy*>(held.get());
        if (!w || w->destroyed) return;
        DamageInstance gust = w->MakeDamageInstance(0, nullptr, true);
        gust.type = damage_type::spell;
        gust.id = DamageInstance::NextID();
        // Built with a base of 0, the gust is there for its push. Strength and direction are read
        // as it lands, so stacks gained in the meantime count.
        gust.knockback = w->stacks;
        gust.direction = w->wind;
        gust.AddElement(Element::wind);
        if (TacticsGrid* grid = w->grid()) {
            PooledHandle<TacticsGrid> g(grid);
            // Every cell of the board, whatever its size, rows outer.
            const auto width = static_cast<int32_t>(grid->width), height = static_cast<int32_t>(grid->height);
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x) {
                    // Each particle keeps its own copy, since the hits may land after the loop has
                    // moved on to other cells.
                    DamageInstance at = gust;
                    at.target_cell = {x, y};
                    SpawnSpellParticle(w->owning_scene(), "fx_windSpell", at.target_cell, w->wind,
                                       [g, at](int64_t) mutable {
                                           if (TacticsGrid* board = g.get()) board->damage_tile(at, at.target_cell);
                                       },
                                       0.0);
                }
        }
        if (w->emitter.shown) w->emitter.rate = 1.0;
        // Turned only after the gust is sent, so characters are pushed the way the wind was seen
        // blowing. The copies above keep the old direction, and late_update shows the new one once
        // the calm returns.
        w->wind = draw_wind();
    });
}

}  // namespace brennic::passives
