/*
 * Puts the sights and sounds of an ability cast into the caster's scene: a name banner, a darkened
 * screen and laser beams built cell by cell. Calls reach the scene through the caster's entity and
 * do nothing when a link is null or the scene is shutting down. Banner and beam entities get an
 * AnimationDeleter, while darkening goes through a ScreenDarkener that later calls find again, so
 * darken and release_darkness work on the same hold time.
 */
#include "game/view/battlefield/AbilityNamePopup.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

#include "brennicswf/renderer/DisplayDraw.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/AnimationDeleter.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/characters/Character.h"
#include "game/view/battlefield/Lighting.h"
#include "util/diagnostics/Logger.h"

namespace brennic::battlefield {

namespace {
constexpr int32_t kBannerLayer = 42;
}

void AbilityNamePopup::init(std::u16string shown_name) {
    name = std::move(shown_name);
    // The name is kept even if the entity is missing or being destroyed. Further down, a renderer
    // that can't be made costs the text but not the sound.
    if (!entity || entity->being_destroyed) return;
    if (auto* r = scene->AddComponent<Renderer>(entity, std::string("AbilityNamePopup"))) {
        r->set_layer(kBannerLayer);
        if (auto* field = dynamic_cast<swf::DynamicTextBox*>(r->find_child("name"))) field->set_text(name, true, false);
    }
    scene->AddComponent<AnimationDeleter>(entity);
    AudioSource* audio = entity->GetComponent<AudioSource>();
    if (!audio) audio = scene->AddComponent<AudioSource>(entity);
    if (audio) audio->play_sound_event("AbilityBanner", 1.0, 1.0, 0.0);
}

void BattleAbilityPresentation::show_name_popup(Character* caster, const std::u16string& name) {
    Scene* scene = caster && caster->entity ? caster->entity->scene : nullptr;
    if (!scene || scene->shutting_down) return;
    scene->AddComponent<AbilityNamePopup>(scene->create_entity(), name);
}

namespace {
// Looks for the scene's darkener before making one on a fresh entity, so overlapping casts share
// one hold time and one list of bright renderers.
ScreenDarkener* darkener_of(Character* caster) {
    Scene* scene = caster && caster->entity ? caster->entity->scene : nullptr;
    if (!scene || scene->shutting_down) return nullptr;
    if (ScreenDarkener* d = caster->entity->FindSceneComponent<ScreenDarkener>()) return d;
    return scene->AddComponent<ScreenDarkener>(scene->create_entity());
}
}  // namespace

void BattleAbilityPresentation::darken(Character* caster, double hold_time, const std::vector<Character*>& bright) {
    ScreenDarkener* d = darkener_of(caster);
    if (!d) return;
    // A time of 0 or less leaves the running hold as it is, but the characters below still join
    // the bright ones.
    if (hold_time > 0.0) d->hold = hold_time;
    for (Character* c : bright)
        if (c && c->renderer && !d->is_excluded(c->renderer)) d->exclude(c->renderer);
}

void BattleAbilityPresentation::release_darkness(Character* caster) {
    ScreenDarkener* d = darkener_of(caster);
    // Shortens a hold but does not lengthen one: 2.0 becomes 0.01, while 0.0 stays 0.0.
    if (d && d->hold > 0.01) d->hold = 0.01;
}

namespace {

constexpr int32_t kBeamLayer = 25;
constexpr int32_t kBeamMaskLayer = 29;

// Whether the art has the clip; a missing one is told once per name, not once per cell.
bool beam_art_has(Scene& scene, const std::string& clip) {
    // Without a director or shell no symbol can be looked up, so the clip counts as missing.
    Shell* shell = scene.director ? scene.director->context.shell : nullptr;
    if (shell && shell->has_symbol(clip)) return true;
    // Static, so the told names outlast the scene; the lock covers calls from several threads.
    static std::mutex lock;
    static std::set<std::string> told;
    std::lock_guard hold(lock);
    if (told.insert(clip).second)
        Logger::warning("laser beam: no loaded file has the clip \"" + clip + "\"; that part of the beam is not drawn",
                        "abilities");
    return false;
}

}  // namespace

void BattleAbilityPresentation::show_beam_piece(Character* caster, const BeamPiece& piece) {
    Scene* scene = caster && caster->entity ? caster->entity->scene : nullptr;
    if (!scene || scene->shutting_down || !beam_art_has(*scene, piece.clip)) return;
    const Vec3D offset{piece.offset_x, piece.offset_y, piece.offset_z};
    const double flip = piece.flip < 0 ? -1.0 : 1.0;
    if (piece.cap) {
        Entity* e = scene->create_entity();
        auto* cap = scene->AddComponent<RendererIso>(e, piece.clip);
        if (!cap || !cap->transform) return;
        cap->set_layer(kBeamLayer);
        // Raised by what the spawn offset lifts on screen along the ray's sides.
        constexpr double kSideLift = 0.4472135954999579;  // the projection's vertical factor of x and z
        // Offset across the ray becomes height, offset along it is left out. For a ray along x
        // with offset (0.5, 0.2, 0.25) the lift is 0.2 + 2 × 0.25 × 0.4472, about 0.42.
        const double lift = (piece.direction_x == 0 ? 2.0 * offset.x * kSideLift : 0.0) + offset.y +
                            (piece.direction_y == 0 ? 2.0 * offset.z * kSideLift : 0.0);
        cap->transform->position = {piece.cell_x + 0.5, lift, piece.cell_y + 0.5};
        cap->transform->scale.x = flip;
        scene->AddComponent<AnimationDeleter>(e);
        return;
    }
    // Checked before the entity is made: without its mask a segment would show the whole beam
    // instead of one cell.
    if (!piece.mask_clip.empty() && !beam_art_has(*scene, piece.mask_clip)) return;
    Entity* e = scene->create_entity();
    auto* beam = scene->AddComponent<MaskedRendererIso>(e, piece.clip);
    if (!beam || !beam->transform) return;
    beam->set_layer(kBeamLayer);
    // Every segment draws the whole beam from the ray's start; its mask keeps its own cell.
    beam->transform->position = {piece.ray_start_x + 0.5 + offset.x, offset.y, piece.ray_start_y + 0.5 + offset.z};
    beam->transform->scale.x = flip;
    // The depth offset cancels the spawn offset and steps along the ray. With index 3, direction
    // (1, 0) and offset.x 0.5, its x is 3.01 - 0.5 = 2.51; added to the position, that is 3.01
    // past the centre of the start cell.
    const double along = piece.index + 0.01;
    beam->depth_offset = {piece.direction_x * along - offset.x, -offset.y, piece.direction_y * along - offset.z};
    beam->update_depth();
    if (!piece.mask_clip.empty()) {
        Entity* m = scene->create_entity();
        if (auto* mask = scene->AddComponent<RendererIso>(m, piece.mask_clip); mask && mask->transform) {
            mask->set_layer(kBeamMaskLayer);
            mask->transform->position = {piece.cell_x + 0.5, 0.0, piece.cell_y + 0.5};
            mask->transform->scale.x = flip;
            beam->set_mask(mask);
            // The mask goes with the segment's clip.
            scene->AddComponent<AnimationDeleter>(m, beam->get_movieclip());
        }
    }
    // Each segment's entity stands at the ray's start, so the light is moved index cells along the
    // ray, again with the spawn offset taken out.
    if (auto* light = scene->AddComponent<AnimatedLightSourceHooks>(e))
        light->offset = {piece.direction_x * piece.index - offset.x, -offset.y, piece.direction_y * piece.index - offset.z};
    scene->AddComponent<AnimationDeleter>(e);
}

}  // namespace brennic::battlefield
