#include "game/rules/abilities/AOESpellAbility.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/abilities/AbilityPresentation.h"
#include "game/rules/abilities/CastSteps.h"
#include "game/rules/battlefield/DeveloperChecks.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/passives/Passive.h"
#include "util/core/Random.h"

namespace brennic::abilities {

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::string text_of(const RukObject& o, const std::string& fallback) { return is_text(o) ? o.string_value : fallback; }
double number_of(const RukObject& o, double fallback) { return o.type == RukObject::Type::Number ? o.number_value : fallback; }
std::string lowered(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

AOESpellAbility::AOESpellAbility(Character* ability_owner, const RukObject& definition, Ability* parent)
    : Ability(ability_owner, definition, parent) {
    if (GetGraphics().child("use_projectile").get_bool_or(false))
        low_gravity_boostable = def("target").child("low_gravity_boostable").get_bool_or(true);
}

std::function<void(int64_t)> AOESpellAbility::construct_on_projectile_hit_callback(iVec2D origin, iVec2D target, iVec2D facing) {
    return [this, origin, target, facing](int64_t) { do_aoe_spell_effect(origin, target, facing); };
}

std::string AOESpellAbility::cast_animation() const {
    const RukObject& graphics = def("graphics");
    std::string animation = text_of(graphics.child("animation"), "shoot");
    if (owner && owner_has_primed_ability(owner)) animation = text_of(graphics.child("primed_alt_animation"), animation);
    if (!animation_override.empty()) animation = animation_override;
    if ((animation == "eatTrinket" || animation == "drinkTrinket") && !(current_action.plain.target == owner_cell()))
        animation = "showTrinket";
    return animation;
}

void AOESpellAbility::OnTrigger() {
    std::function<void(int64_t)> hit = construct_on_projectile_hit_callback(owner_cell(), current_action.plain.target,
                                                                            current_action.plain.facing);
    const double luck = owner ? owner->luck_bonus : 0.0;
    hit_count = target_info.multihit_min +
                static_cast<int32_t>(random_luck_roll(luck, thread_random) * (target_info.multihit_max + 1 - target_info.multihit_min));
    const RukObject& graphics = GetGraphics();
    const bool projectile = graphics.child("use_projectile").get_bool_or(false) || graphics.contains("pseudoprojectile");
    // The hit step: once per repetition of the cast animation; a projectile lands once.
    auto hit_step = [this, hit]() {
        // A passive may move the cast's target or skip this hit.
        if (HearHitHooks()) {
            if (hit_counter == 0) {
                ApplySelfDamage();
                hit(-1);
            } else {
                cast_serial = NextCastSerial();
                construct_on_projectile_hit_callback(owner_cell(), current_action.plain.target, current_action.plain.facing)(-1);
            }
        }
        ++hit_counter;
    };
    const std::string animation = cast_animation();
    CombatAnimationQueue* queue = owner ? owner->combat_animation_queue : nullptr;
    const iVec2D target = current_action.plain.target;
    // One play of the cast animation: its castpoints run the hit step, and the hits it did not
    // raise run when it ends, so every rolled hit lands once.
    CombatAnimation step = CombatAnimationQueue::ConstructAnimation(animation, hit_step);
    step.callback_count = projectile ? 1 : hit_count;
    if (queue && graphics.child("use_projectile").get_bool_or(false)) {
        // The hit lands where the projectile does; the caster pays its self damage as it lets go.
        std::string shot = text_of(graphics.child("projectile"), "Default");
        if (shot == "Default") shot = owner->default_projectile;
        step = queue->ConstructShootProjectile(this, animation, shot, target, def("graphics"), hit,
                                               [this] { ApplySelfDamage(); });
    } else if (queue && graphics.contains("pseudoprojectile")) {
        step = queue->ConstructSpawnParticle(animation, text_of(graphics.child("pseudoprojectile"), ""), -1, target, 0.0,
                                             def("graphics"), [this, hit](int64_t) {
                                                 ApplySelfDamage();
                                                 hit(-1);
                                             });
    }
    step.face_direction = graphics.child("dont_orient").get_bool_or(false) ? owner_facing() : current_action.plain.facing;
    enqueue_owner_animation(owner, step);
    if (use_super_armor) QueueDisableSuperArmor();
    // What the cast sent off (a projectile, a particle) lands before the cast completes, unless
    // the cast is to be repeated at once and its art says the repeat need not wait.
    if (queue && !(cast_again_pending && def("graphics").child("allow_no_wait_repeat").get_bool_or(false)))
        queue->QueueWaitForEffects();
    // Never cancelled, as every cast's completion: a caster that dies of its own spell still ends it.
    queue_cast_complete(*this);
}

void Ability::do_aoe_spell_effect(iVec2D origin, iVec2D target, iVec2D facing) {
    current_action.plain.target = target;
    current_action.plain.facing = facing;
    const TargetMode m = target_info.target_mode;
    if (m != TargetMode::tile && m != TargetMode::random_tile && m != TargetMode::random_closest_tile &&
        m != TargetMode::random_farthest_tile && target == owner_cell() && owner && owner->grid_object &&
        owner->grid_object->is_on_grid())
        origin = owner_cell();
    Castpoint(true, true);

    const RukObject& g = GetGraphics();
    const double d = number_of(g.child("delay"), 0.0) * kFrame;
    const std::string particle = text_of(g.child("particle"), "none");
    const std::string affected = text_of(g.child("affected_particle"), particle);
    const std::string centre_particle = text_of(g.child("center_particle"), affected);
    const std::string area_particle = text_of(g.child("area_particle"), affected);
    // The stand-in art of an area spell that names none of its own: a developer's look.
    if (centre_particle == "Spike" || area_particle == "Spike") battlefield::report_developer_problem("Default Spike Projectile", name);
    const bool orient = g.child("orient_particle").get_bool_or(true);
    const bool fx_random_flip = g.child("fx_random_flip").get_bool_or(false);
    const bool from_centre = g.child("delay_from_map_center").get_bool_or(false);
    const bool from_edge = g.child("delay_from_map_edge").get_bool_or(false);
    const bool from_reverse_edge = g.child("delay_from_reverse_map_edge").get_bool_or(false);
    const int32_t V = g.child("visual_delay_but_simultaneous_damage").type == RukObject::Type::Number
                          ? g.child("visual_delay_but_simultaneous_damage").int_value
                          : -1;
    auto range_of = [&](const RukObject& o, double lo, double hi) {
        if (o.type == RukObject::Type::Number) return std::pair{o.number_value, o.number_value};
        if (o.is_container()) return std::pair{number_of(o.item(0), 0.0), number_of(o.item(1), 0.0)};
        return std::pair{lo, hi};
    };
    auto [rmin, rmax] = range_of(g.child("random_delay"), 0.0, 0.0);
    const RukObject& miss = g.child("miss_random_delay");
    auto [mmin, mmax] = miss.exists() ? range_of(miss, rmin, rmax) : std::pair{rmin, rmax};
    if (miss.is_container()) {
        if (miss.item(0).type != RukObject::Type::Number) mmin = rmin;
        if (miss.item(1).type != RukObject::Type::Number) mmax = rmax;
    }
    rmin *= kFrame, rmax *= kFrame, mmin *= kFrame, mmax *= kFrame;
    const bool miss_rule = g.contains("affected_particle");
    const std::string miss_particle = text_of(g.child("miss_particle"), "none");
    const bool simultaneous = V >= 0;
    // The rows of the palette map that colour the target cell's art and the rest of the area.
    const int32_t palette = g.child("palette").get_int_or(-1);
    const int32_t centre_palette = g.child("center_palette").get_int_or(palette);
    const int32_t area_palette = g.child("area_palette").get_int_or(palette);
    // The particles read their look (material, darkening, stand-in) from the definition's own
    // graphics, which outlive them.
    const RukObject& art = def("graphics");

    // A hit that waits for its art lands as the step that sent it would have: later steps of a
    // multi-hit cast have moved the serial and the count on by then, and a repeat may aim anew.
    auto hit_cell = [this, origin, serial = cast_serial, counter = hit_counter, aimed = current_action.plain.target,
                     faced = current_action.plain.facing](iVec2D c) {
        const int64_t serial_now = cast_serial;
        const int32_t counter_now = hit_counter;
        cast_serial = serial;
        hit_counter = counter;
        HitCellFrom(origin, aimed, c, faced, -1, 255);
        cast_serial = serial_now;
        hit_counter = counter_now;
    };
    auto hit_all = [this, hit_cell] {
        const std::vector<iVec2D> cells = hit_cells;
        for (iVec2D c : cells) hit_cell(c);
    };
    if (lowered(centre_particle) != "none" && lowered(area_particle) == "none") {
        SpriteFacing look = facing_from_direction(ModifiedKnockbackDirection(origin, target, target, facing));
        if (!orient) look = {1, ""};
        std::string clip = centre_particle;
        if (!look.letter.empty() && SpellParticle::symbol_exists && SpellParticle::symbol_exists(clip + look.letter))
            clip += look.letter;
        aoe_spawn_particle(clip, centre_palette, target, 0.0, look.flip, art, [hit_all](int64_t) { hit_all(); });
        return;
    }
    for (iVec2D c : hit_cells) {
        double t = manhattan(c, target) * d;
        if (target_info.aoe_considers_character_size) t = distance_to_footprint(c, target) * d;
        if (from_centre) t = (std::abs(2 * c.x - 9) + std::abs(2 * c.y - 9)) * d * 0.5;
        const iVec2D h = ModifiedKnockbackDirection(owner_cell(), target, c, facing);
        if (from_edge || from_reverse_edge) {
            const int32_t ax = std::abs(h.x), ay = std::abs(h.y);
            int32_t ux = ax >= ay ? (h.x > 0) - (h.x < 0) : 0, uy = ay >= ax ? (h.y > 0) - (h.y < 0) : 0;
            if (from_reverse_edge) ux = -ux, uy = -uy;
            const int32_t X = ux > 0 ? c.x : (ux < 0 ? 9 - c.x : 0), Y = uy > 0 ? c.y : (uy < 0 ? 9 - c.y : 0);
            t = (X + Y) * d;
        }
        std::string shown = c == target ? centre_particle : area_particle;
        double r = random_double(rmin, rmax, thread_random);
        if (miss_rule) {
            bool animate = false;
            if (grid && grid->in_bounds(c))
                for (Character* ch : grid->characters_at(c, TacticsLayer::Any)) animate = animate || !ch->inanimate;
            if (!animate) {
                if (lowered(miss_particle) != "none") {
                    shown = miss_particle;
                    r = random_double(mmin, mmax, thread_random);
                } else {
                    shown = "none";
                }
            }
        }
        const double T = t + r;
        const bool tagged = !target_info.can_multihit && !simultaneous;
        if (lowered(shown) != "none") {
            double flip = 1.0;
            const std::string clip = SpellParticle::clip_for_direction(shown, orient ? h : iVec2D{0, 0}, flip);
            // Which way the art faces is the view's business: a random flip draws from the visual
            // stream, so a drawn battle and a headless one still roll the same hits.
            if (fx_random_flip) flip = random_sign(thread_visual_random);
            SpellParticle* p = aoe_spawn_particle(clip, c == target ? centre_palette : area_palette, c, T, flip, art,
                                                  [simultaneous, hit_cell, c](int64_t) {
                                                      if (!simultaneous) hit_cell(c);
                                                  });
            if (p && tagged) p->tag_cell = c, p->tag_cast_serial = cast_serial;
        } else if (!simultaneous) {
            if (T > 0) {
                CallbackDelay* later = aoe_delay_hit(T, [hit_cell, c] { hit_cell(c); });
                if (later && tagged) later->cell = c;
            } else {
                hit_cell(c);
            }
        }
    }
    if (simultaneous) {
        if (V != 0) aoe_delay_hit(V * kFrame, hit_all);
        else hit_all();
    }
}

SpellParticle* Ability::aoe_spawn_particle(const std::string& clip, int32_t palette, iVec2D cell, double delay,
                                           double x_multiplier, const RukObject& params,
                                           std::function<void(int64_t)> on_hit) {
    if (owner && owner->combat_animation_queue)
        return owner->combat_animation_queue->SpawnParticle(clip, palette, cell, delay, x_multiplier, params,
                                                            std::move(on_hit));
    // A caster with no queue of its own (a stand-in owner) still shows its art in the battle.
    Scene* scene = grid ? grid->owning_scene() : nullptr;
    if (!scene) {
        on_hit(-1);
        return nullptr;
    }
    if (scene->shutting_down) return nullptr;
    SpellParticle* made = scene->AddComponent<SpellParticle>(scene->create_entity());
    if (!made) return nullptr;
    made->source = owner ? owner->grid_object : nullptr;
    made->mirror_x = x_multiplier == 0.0 ? 1.0 : x_multiplier;
    const PooledHandle<SpellParticle> kept(made);
    made->init(clip, palette, cell, delay, params, std::move(on_hit));
    SpellParticle* live = kept.get();
    return live && !live->destroyed ? live : nullptr;
}

CallbackDelay* Ability::aoe_delay_hit(double seconds, std::function<void()> hit) {
    // A hit that shows nothing lands a moment later and holds the turn until it has; naming no
    // source, it keeps no caster waiting, so the cast may complete before it lands.
    Scene* scene = grid ? grid->owning_scene() : nullptr;
    if (!scene) {
        hit();
        return nullptr;
    }
    return schedule_callback(scene, seconds, std::move(hit));
}

}  // namespace brennic::abilities
