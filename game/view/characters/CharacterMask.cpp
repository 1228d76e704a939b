// Drawn from the late update's water step: the mask shown and its lower part switched, the water
// clip made, replaced, placed and hidden, the shadow hidden in water.
#include "game/view/characters/CharacterMask.h"
#include "game/view/characters/CharacterAccessors.h"
#include "game/view/characters/CharacterAnimator.h"

#include <cmath>

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/view/battlefield/BattleEffects.h"
#include "util/diagnostics/Logger.h"

namespace brennic::characters {

namespace {

bool mask_art_has_clip(const Character& c, const std::string& clip) {
    Shell* shell = c.director ? c.director->context.shell : nullptr;
    return shell && shell->has_symbol(clip);
}

// A clip stops at a frame label only when it has it: art without the label keeps its first frame.
void mask_stop_at_label(swf::MovieClip* clip, const std::string& label) {
    if (clip && clip->hasLabel(label)) clip->gotoAndStopLabel(label);
}

// Only x and z are taken from the given point and y is set to 0, so the clip stays on the ground
// plane even when the character is displayed above it. Both axes get the same scale.
void mask_place_on_ground(RendererIso& r, const Vec3D& at, double scale) {
    if (!r.transform) return;
    r.transform->position = {at.x, 0.0, at.z};
    r.transform->scale = {scale, scale};
}

// A casting character whose animator plays or holds a one-shot shows its whole picture.
bool mask_casting_busy(const Character& c) {
    if (!c.casting || !c.entity) return false;
    const Animator* a = c.entity->GetComponent<Animator>();
    return a && (a->running.active || a->queued.active);
}

// The water clip of the current water, made when missing or of another water; null when the art
// lacks the clip (warned once per character and clip).
RendererIso* mask_water_clip_for(Character& c) {
    RendererIso* water = c.water_renderer.get_as<RendererIso>();
    // A live clip is kept only while its name matches the current water. On a change its entity is
    // destroyed and the handle emptied, so the steps below make the new one in the same call.
    if (water && water->clip_name != c.water_overlay_name) {
        water->destroy_entity();
        c.water_renderer = {};
        water = nullptr;
    }
    if (water) return water;
    if (!mask_art_has_clip(c, c.water_overlay_name)) {
        // The missing name is remembered on the character, so repeated calls for the same water do
        // not log again.
        if (c.missing_water_clip != c.water_overlay_name)
            Logger::warning("character \"" + c.name + "\" stands in water whose clip \"" + c.water_overlay_name +
                                "\" no loaded file has; it is drawn without it",
                            "characters");
        c.missing_water_clip = c.water_overlay_name;
        return nullptr;
    }
    Scene* scene = c.entity ? c.entity->scene : nullptr;
    if (!scene || scene->shutting_down) return nullptr;
    // The clip gets an entity of its own, which is why destroy_entity above can remove it without
    // touching the character's entity.
    water = scene->AddComponent<RendererIso>(scene->create_entity(), c.water_overlay_name);
    if (!water) return nullptr;
    water->set_layer(kCharacterWaterLayer);
    c.water_renderer = ComponentHandle(water);
    return water;
}

}  // namespace

// The first non-null child decides: if it is not a movie clip the result is null, and later
// children are not tried.
swf::MovieClip* water_first_child_clip(RendererIso& r) {
    swf::DisplayObjectContainer* root = r.get_container();
    if (!root) return nullptr;
    for (uint32_t i = 0; i < root->children.size(); ++i)
        if (swf::DisplayObject* child = root->children[i]) return child->kind() == 2 ? static_cast<swf::MovieClip*>(child) : nullptr;
    return nullptr;
}

// Runs once the picture's renderer exists. The mask starts hidden and show_character_water turns
// it on. When the clip is missing, overlay_renderer is left alone and the picture gets no mask.
void set_up_character_mask(Character& c, MaskedRendererIso& picture) {
    if (!mask_art_has_clip(c, kCharacterMaskClip)) {
        Logger::warning("character \"" + c.name + "\": no loaded file has the clip \"" + kCharacterMaskClip +
                            "\"; its picture is drawn unmasked",
                        "characters");
        return;
    }
    RendererIso* mask = CreateMaskRenderer(c);
    if (!mask) return;
    mask->set_layer(kCharacterMaskLayer);
    mask->visible = false;
    // The same overlay_clip label is later applied to the water clip's first child, so both show
    // the matching shape.
    mask_stop_at_label(mask->get_movieclip(), c.overlay_clip);
    picture.set_mask(mask);
    c.overlay_renderer = ComponentHandle(mask);
}

void show_character_water(Character& c, bool in_water) {
    RendererIso* picture = c.renderer;
    RendererIso* mask = c.overlay_renderer.get_as<RendererIso>();
    RendererIso* shadow = c.shadow ? c.shadow->shadow_renderer : nullptr;
    const Vec3D& at = c.display_position;
    // The sign of the x scale is dropped, so a mirrored picture does not flip the water or the
    // mask. With a scale.x of -0.5 and a grid size of 2, s is 1.0.
    const double picture_scale = picture && picture->transform ? std::abs(picture->transform->scale.x) : 1.0;
    const double s = picture_scale * (c.grid_object ? c.grid_object->size : 1.0);
    if (in_water) {
        if (RendererIso* water = mask_water_clip_for(c)) {
            mask_stop_at_label(water_first_child_clip(*water), c.overlay_clip);
            mask_place_on_ground(*water, at, s);
            water->visible = true;
        }
        if (mask) {
            mask->visible = true;
            if (mask->transform) {
                mask->transform->scale = {s, s};
                // Both scales are written together, so no difference is left between the previous
                // size and the current one.
                mask->transform->previous_scale = mask->transform->scale;
            }
            if (swf::DisplayObject* extra = mask->get_child_by_path("extra")) {
                // The "extra" part is shown for a huge mask or during a casting one-shot. Only the
                // visible bit changes; the other display flags keep their values.
                if (c.always_huge_mask || mask_casting_busy(c))
                    extra->display_flags |= swf::kVisible;
                else
                    extra->display_flags &= static_cast<uint8_t>(~swf::kVisible);
            }
        }
        if (shadow) shadow->visible = false;
    } else {
        if (mask) mask->visible = false;
        // Out of water the shadow follows the picture's own visibility, so a hidden character does
        // not regain a shadow.
        if (shadow) shadow->visible = picture ? picture->visible : true;
        // The water clip is hidden, not destroyed, so stepping back into the same water reuses it.
        // It is still moved and scaled meanwhile.
        if (RendererIso* water = c.water_renderer.get_as<RendererIso>()) {
            water->visible = false;
            mask_place_on_ground(*water, at, s);
        }
    }
    // The mask follows the character in and out of water, while its scale is updated only in
    // water.
    if (mask && mask->transform) mask->transform->position = {at.x, 0.0, at.z};
}

void AnimatorCharacterLook::show_water(Character& c, bool in_water) { show_character_water(c, in_water); }

}  // namespace brennic::characters
