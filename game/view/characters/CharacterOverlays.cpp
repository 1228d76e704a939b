// Overlay clips over characters (the view's side of OverlayAnimation): the clip plays over the
// character on the character's own entity, draws the character itself at the spots it marks with
// "initCharacterPlaceholder", names its sounds with "PlaySound", and finishes the overlay when it
// has played.
#include <string>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/OverlayAnimation.h"
#include "game/view/characters/CharacterPictures.h"
#include "util/diagnostics/Logger.h"

namespace brennic::characters {

namespace {

// The sound of an overlay names its clip without the facing letter: "fx_DigDownF" sounds as
// "SpellSpawn_fx_DigDown".
std::string overlay_strip_facing_suffix(std::string name) {
    for (char letter : {'F', 'B'})
        if (!name.empty() && name.back() == letter) name.pop_back();
    return name;
}

RendererIso* overlay_character_renderer(const OverlayAnimation& o) {
    if (const Character* c = o.GetComponent<Character>()) return c->renderer;
    return o.GetComponent<RendererIso>();
}

}  // namespace

bool AnimatorCharacterView::play_overlay(OverlayAnimation& o) {
    Scene* scene = o.scene;
    Entity* e = o.entity;
    Director* d = o.director;
    if (!scene || !e || scene->shutting_down || e->being_destroyed) return false;
    if (!d || !d->context.shell || !d->context.shell->has_symbol(o.clip)) {
        Logger::warning("overlay animation: no clip named \"" + o.clip + "\"; it ends at once", "characters");
        return false;
    }
    auto* overlay = scene->AddComponent<MaskedRendererIso>(e, o.clip);
    if (!overlay) return false;
    o.overlay_renderer = ComponentHandle(overlay);
    RendererIso* own = overlay_character_renderer(o);
    if (own) overlay->set_layer(own->layer);
    swf::MovieClip* clip = overlay->get_movieclip();
    if (!clip) return false;
    swf::ScriptBindings& bindings = clip->ensureBindings();
    const PooledHandle<RendererIso> character_picture(own);
    bindings.bind_function("initCharacterPlaceholder", [character_picture](swf::MovieClip* spot) {
        if (!spot) return;
        spot->removeAllChildren();
        RendererIso* r = character_picture.get();
        swf::DisplayObject* picture = r ? r->display : nullptr;
        if (!picture) return;
        auto* ref = new swf::ReferenceRenderer();
        ref->setTarget(picture);
        ref->color_transform = picture->color_transform;
        spot->addChild(ref, true);
        auto* container = dynamic_cast<swf::DisplayObjectContainer*>(picture);
        spot->material_override =
            container && container->material_override ? container->material_override : r->material;
    });
    Component* at = &o;
    d->presentation().play_sound_event("SpellSpawn_" + overlay_strip_facing_suffix(o.clip), at);
    const ComponentHandle self(&o);
    bindings.bind_function("PlaySound", [self](std::string name) {
        if (Component* live = self.get())
            if (live->director) live->director->presentation().play_sound_event(name, live);
    });
    if (o.hide_character && own) {
        own->visible = false;
        // The overlay stands in for the hidden character: cut by its mask (in water, at the
        // waterline) and sorted at its depth, from now on and at every frame.
        const PooledHandle<RendererIso> character(own);
        const auto follow_character = [character, overlay] {
            const RendererIso* from = character.get();
            if (!from) return;
            overlay->depth_offset = from->depth_offset;
            if (from->has_type(MaskedRendererIso::kTypeId)) {
                const auto& masked = static_cast<const MaskedRendererIso&>(*from);
                overlay->mask = masked.mask;
                overlay->depth_only = masked.depth_only;
            }
        };
        follow_character();
        overlay->frame_callback = follow_character;
    }
    const PooledHandle<OverlayAnimation> watched(&o);
    const swf::DisplayObjectHandle played(clip);
    swf::MovieClip::setHook(
        clip->endHooks(),
        [watched, played] {
            OverlayAnimation* live = watched.get();
            auto* c = static_cast<swf::MovieClip*>(played.get());
            if (!live || !c) return;
            live->finished = true;
            c->setPlaying(false);
        },
        OverlayAnimation::kTypeId);
    return true;
}

void AnimatorCharacterView::end_overlay(OverlayAnimation& o) {
    if (o.hide_character)
        if (RendererIso* own = overlay_character_renderer(o)) own->visible = true;
    if (Component* overlay = o.overlay_renderer.get()) overlay->destroy();
    o.overlay_renderer = ComponentHandle();
}

}  // namespace brennic::characters
