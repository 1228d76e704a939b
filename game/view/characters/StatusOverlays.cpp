// What statuses show on a character (the view's side of CharacterLook's status operations): a
// cube of ice or stone drawn over it step by step through the scene's immediate renderer, masked
// and faded like the character; tentacles, webs and vines laid over its cell on entities of their
// own, each with an animator that plays the overlay in, idles and breaks; and the picture's pose
// held or let run.
#include <string>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/ImmediateRenderer.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/YOffsetController.h"
#include "game/view/cats/Flasher.h"
#include "game/view/characters/CharacterAnimator.h"
#include "util/diagnostics/Logger.h"

namespace brennic::characters {

namespace {

// A cube stands this far toward the camera from its character, so that it sorts in front of it.
constexpr Vec3D kCubeNudge{-0.0005976143046671967 * 1.1, 0.0005345224838248487 * 1.1, -0.0005976143046671967 * 1.1};
// The overlays' depth keys sit a little behind the character's cell.
constexpr Vec3D kOverlayDepthOffset{-0.1, 0.0, -0.1};
constexpr int32_t kStatusArtLayer = 25;

struct CubeRequest {
    std::string id;
};

bool art_exports(const Character& c, const std::string& clip) {
    Director* d = c.director;
    if (d && d->context.shell && d->context.shell->has_symbol(clip)) return true;
    Logger::warning("status art: no clip named \"" + clip + "\"; nothing is drawn over " + c.name, "characters");
    return false;
}

// How many cells across the character stands (1, 2, 3; 10 for the widest footprint): what the
// art laid over it is scaled by.
double footprint_scale(const Character& c) { return c.grid_object ? c.grid_object->size : 1.0; }

// How far the character's picture was last drawn above its place.
double lifted_by(const Character& c) {
    const YOffsetController* y = c.entity ? c.entity->GetComponent<YOffsetController>() : nullptr;
    return y ? -y->shown_offset : 0.0;
}

// The scene's immediate renderer, else the shared scene's, else a new one in the scene.
ImmediateRenderer* immediate_renderer_for(const Character& c) {
    if (!c.scene) return nullptr;
    auto live = [](Scene* scene) -> ImmediateRenderer* {
        if (!scene) return nullptr;
        ComponentTypeList* list = scene->type_list(ImmediateRenderer::kTypeId);
        if (!list) return nullptr;
        ++list->refcount;
        ComponentListRef<ImmediateRenderer> all(list);
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i] && !all[i]->destroyed) return all[i];
        return nullptr;
    };
    if (ImmediateRenderer* own = live(c.scene)) return own;
    if (ImmediateRenderer* shared = live(c.director ? c.director->shared_scene : nullptr)) return shared;
    if (c.scene->shutting_down) return nullptr;
    return c.scene->AddComponent<ImmediateRenderer>(c.scene->create_entity());
}

void place_overlay(const Character& c, RendererIso& overlay, bool scaled) {
    Transform* t = overlay.transform ? overlay.transform : overlay.GetOrAddComponent<Transform>();
    if (!t) return;
    t->position = t->previous_position = {c.display_position.x, 0.0, c.display_position.z};
    if (scaled) {
        const double s = c.display_scale * footprint_scale(c);
        t->scale = t->previous_scale = {s, s};
    }
    overlay.depth_offset = kOverlayDepthOffset;
}

}  // namespace

void AnimatorCharacterLook::offset_picture(Character& c, double down) {
    RendererIso* picture = c.renderer;
    if (!picture) return;
    // The display object sits in the picture's transform, whose scale the offset is scaled by,
    // and the transform's y runs up the screen.
    const double scale = picture->transform && picture->transform->scale.y != 0.0 ? picture->transform->scale.y : 1.0;
    picture->display_offset = {0.0, -down / scale};
    if (picture->started && picture->display) picture->sync_display_object();
}

void AnimatorCharacterLook::set_picture_time_scale(Character& c, double scale) {
    if (c.renderer) c.renderer->time_scale = scale;
}

void AnimatorCharacterLook::finish_queued_one_shot(Character& c) {
    if (Animator* a = c.entity ? c.entity->GetComponent<Animator>() : nullptr) a->finish_queued();
}

void AnimatorCharacterLook::draw_over(Character& c, const std::string& clip, const std::string& id) {
    ImmediateRenderer* immediate = immediate_renderer_for(c);
    if (!immediate || !c.transform) return;
    ImmediateSlot& slot = immediate->get_slot<MaskedRendererIso>(clip, CubeRequest{id});
    auto* cube = dynamic_cast<MaskedRendererIso*>(slot.component.get());
    if (!cube) {
        if (!art_exports(c, clip)) return;
        Scene* scene = immediate->scene;
        cube = scene->AddComponent<MaskedRendererIso>(scene->create_entity(), clip);
        if (!cube) return;
        cube->set_layer(kStatusArtLayer);
        slot.component = PooledHandle<Renderer>(cube);
    }
    slot.release_mode = 0;
    if (Transform* t = cube->transform ? cube->transform : cube->GetOrAddComponent<Transform>()) {
        const Vec3D at = c.transform->position;
        t->position = {at.x + kCubeNudge.x, at.y + kCubeNudge.y + lifted_by(c), at.z + kCubeNudge.z};
        const double s = footprint_scale(c);
        t->scale = {s, s};
        if (t->previous_position.x == 0.0 && t->previous_position.z == 0.0) t->previous_position = t->position;
    }
    // Masked as the character is (at the waterline), and faded out with it.
    if (auto* own = dynamic_cast<MaskedRendererIso*>(c.renderer)) {
        cube->mask = own->mask;
        cube->depth_only = own->depth_only;
    }
    if (auto* flasher = cube->GetOrAddComponent<cats::Flasher>())
        flasher->fading_out = c.flasher && c.flasher->fading_out;
}

ComponentHandle AnimatorCharacterLook::lay_overlay(Character& c, const std::string& clip, int32_t state_table,
                                                   bool scaled) {
    if (!c.scene || c.scene->shutting_down || !art_exports(c, clip)) return {};
    Entity* e = c.scene->create_entity();
    auto* overlay = c.scene->AddComponent<RendererIso>(e, clip);
    if (!overlay) return {};
    overlay->set_layer(kStatusArtLayer);
    place_overlay(c, *overlay, scaled);
    auto* animator = c.scene->AddComponent<Animator>(e);
    if (!animator) return {};
    if (!animator->use_state_table(state_table)) animator->state_table->set_state_animation(0, "idle");
    // It plays from the status's first step, before the scene would start it.
    animator->start();
    animator->set_state(0, "_DEFAULT");
    animator->play_in_state("in", "_DEFAULT");
    return ComponentHandle(animator);
}

void AnimatorCharacterLook::move_overlay(Character& c, const ComponentHandle& overlay, bool scaled) {
    auto* animator = static_cast<Animator*>(overlay.get());
    RendererIso* picture = animator ? animator->GetComponent<RendererIso>() : nullptr;
    if (picture) place_overlay(c, *picture, scaled);
}

void AnimatorCharacterLook::break_overlay(const ComponentHandle& overlay) {
    if (auto* animator = static_cast<Animator*>(overlay.get())) animator->play_then_destroy("break");
}

}  // namespace brennic::characters
