// The twin drawn on the point-mirrored side of the board: its own picture, shadow and mask, made
// once the character is drawn and then kept in step with it every fixed step. The twin only ever
// reads the character; nothing of the battle sees it.
#include <string>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/characters/Character.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/characters/CharacterAnimator.h"
#include "game/view/characters/CharacterMask.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::characters {

namespace {

// The board is ten cells a side; the twin stands where the point mirror through its centre puts it.
Vec3D mirrored(Vec3D p) { return {10.0 - p.x, p.y, 10.0 - p.z}; }

// Front and back change places in the mirror; any other state stays.
std::string mirrored_state(const std::string& name) {
    if (name == "F") return "B";
    if (name == "B") return "F";
    return name;
}

void make_twin(Character& c, CharacterLook::TwinParts& parts) {
    Scene* scene = c.entity ? c.entity->scene : nullptr;
    if (!scene || scene->shutting_down || !c.renderer || !c.animator || !c.definition) return;
    const RukObject& graphics = c.definition->child("graphics");
    std::string clip = graphics.child("movieclip").get_string_or("_CAT");
    if (clip == "_CAT") clip = kCatFighterClip;

    Entity* e = scene->create_entity();
    auto* body = scene->AddComponent<MaskedRendererIso>(e, clip);
    if (!body) return;
    parts.body = ComponentHandle(body);
    if (auto* shadow = scene->AddComponent<Shadow>(e, graphics.child("shadow").get_string_or("DefaultShadow"))) {
        shadow->size = c.shadow ? c.shadow->size : c.shadow_draw_scale;
        parts.shadow = ComponentHandle(shadow);
    }

    auto* mask = scene->AddComponent<RendererIso>(scene->create_entity(), std::string(kCharacterMaskClip));
    if (mask) {
        mask->set_layer(kCharacterMaskLayer);
        mask->visible = false;
        if (swf::MovieClip* root = mask->get_movieclip()) root->gotoAndStop(0);
        body->set_mask(mask);
        parts.mask = ComponentHandle(mask);
    }

    auto* animator = scene->AddComponent<Animator>(e);
    if (!animator) return;
    // The character's own animator filed the shared table; without it the twin could only stand
    // still, so it is told and left unanimated rather than ending the battle.
    if (!animator->use_state_table(kCharacterStateTable)) {
        Logger::warning("character \"" + c.name + "\": its mirrored twin found no animation table to copy", "characters");
        return;
    }
    animator->default_state = "F";
    animator->start();
    parts.animator = ComponentHandle(animator);
}

}  // namespace

void AnimatorCharacterLook::follow_twin(Character& c, TwinParts& parts) {
    if (!parts.body.valid()) make_twin(c, parts);
    auto* body = parts.body.get_as<MaskedRendererIso>();
    if (!body || !body->transform || !c.renderer || !c.renderer->transform) return;
    const Transform& own = *c.renderer->transform;
    body->transform->position = mirrored(own.position);
    // Turned round once: the twin's animator holds the character's horizontal sign negated.
    body->transform->scale = own.scale;

    // The character's horizontal sign, turned round; its animator holds it on the twin's transform.
    const int32_t sign = own.flip.x < 0.0 ? 1 : -1;
    body->transform->flip.x = sign;
    if (auto* twin = static_cast<Animator*>(parts.animator.get()); twin && c.animator) {
        const Animator& a = *c.animator;
        twin->current = a.current;
        twin->requested = a.requested;
        twin->queued = a.queued;
        // The character's own completions run once, for it.
        twin->queued.callback = nullptr;
        // Front and back change places, in the facing the character's states default to as in
        // any state named by it.
        twin->default_state = mirrored_state(a.default_state);
        for (AnimatorStateRecord* r : {&twin->current, &twin->requested}) {
            r->state_name = mirrored_state(r->state_name);
            r->direction = sign;
        }
        twin->queued.state_name = mirrored_state(twin->queued.state_name);
    }

    if (auto* shadow = parts.shadow.get_as<Shadow>(); shadow && shadow->shadow_renderer)
        shadow->shadow_renderer->visible = c.shadow && c.shadow->shadow_renderer && c.shadow->shadow_renderer->visible;

    auto* mask = parts.mask.get_as<RendererIso>();
    const auto* own_mask = c.overlay_renderer.get_as<RendererIso>();
    if (mask && own_mask) {
        mask->visible = own_mask->visible;
        if (mask->transform && own_mask->transform) {
            mask->transform->scale = own_mask->transform->scale;
            mask->transform->previous_scale = own_mask->transform->previous_scale;
            mask->transform->position = mirrored(own_mask->transform->position);
        }
        swf::MovieClip* root = mask->get_movieclip();
        const swf::MovieClip* own_root = const_cast<RendererIso*>(own_mask)->get_movieclip();
        if (root && own_root) root->gotoAndStop(own_root->current_frame);
    }

    // The ground's clip the character stands in shows under the twin too, where the mirror puts
    // it, at the same size and frame; it goes when the character steps out.
    const auto* ground = c.water_renderer.get_as<RendererIso>();
    auto* overlay = parts.overlay.get_as<RendererIso>();
    const bool standing_in = c.water_overlay_name != "none" && ground && ground->visible && ground->transform;
    if (overlay && (!standing_in || overlay->clip_name != ground->clip_name)) {
        overlay->destroy_entity();
        parts.overlay = {};
        overlay = nullptr;
    }
    if (!standing_in || !c.entity || !c.entity->scene) return;
    if (!overlay) {
        overlay = c.entity->scene->AddComponent<RendererIso>(c.entity->scene->create_entity(), ground->clip_name);
        if (!overlay) return;
        overlay->set_layer(ground->layer);
        parts.overlay = ComponentHandle(overlay);
    }
    if (overlay->transform) {
        overlay->transform->position = mirrored(ground->transform->position);
        overlay->transform->scale = ground->transform->scale;
    }
    swf::MovieClip* shown = overlay->get_movieclip();
    const swf::MovieClip* own_shown = const_cast<RendererIso*>(ground)->get_movieclip();
    if (shown && own_shown) shown->gotoAndStop(own_shown->current_frame);
    swf::MovieClip* inner = water_first_child_clip(*overlay);
    const swf::MovieClip* own_inner = water_first_child_clip(*const_cast<RendererIso*>(ground));
    if (inner && own_inner) inner->gotoAndStop(own_inner->current_frame);
}

}  // namespace brennic::characters
