/*
 * Draws a target character inside a holder's clip, either as a reference placed in child clips or
 * as a second set of cat parts. A script call from the clip reaches InitCharacterPlaceholder,
 * which fills one spot with the target that SetTarget chose beforehand. From then on update keeps
 * the puppet in step, and prerender settles the target's visibility from the spots or puppet parts
 * that are left. These methods share the target, callback, spots and puppet, and Clear uses up the
 * callback, so a new hold has to be stored after it.
 */
#include "game/view/characters/CharacterPlaceholderAnimation.h"
#include "game/view/characters/CharacterAccessors.h"

#include <algorithm>
#include <cmath>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/characters/Character.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/cats/CatParts.h"
#include "game/view/characters/CharacterPictures.h"

namespace brennic::characters {

namespace {

// The picture of a character as the placeholder hides and shows it: its renderer and its shadow's.
bool placeholder_target_shown(const Character& c) {
    // A character without a renderer counts as shown even after being hidden, so
    // InitCharacterPlaceholder sees no change for it and leaves the callback silent.
    return !c.renderer || c.renderer->visible;
}

void placeholder_show_target(Character& c, bool shown) {
    if (c.renderer) c.renderer->visible = shown;
    if (c.shadow && c.shadow->shadow_renderer) c.shadow->shadow_renderer->visible = shown;
}

// The cast turns a null, or a spot that is no container, into nothing to do, so Clear can pass
// handles whose clips are gone.
void placeholder_empty(swf::DisplayObject* spot) {
    if (auto* container = dynamic_cast<swf::DisplayObjectContainer*>(spot)) container->removeAllChildren();
}

}  // namespace

void CharacterPlaceholderAnimation::BindScriptFunctions() {
    if (Character* own = GetComponent<Character>()) {
        transform = own->transform ? own->transform : GetComponent<Transform>();
        renderer = own->renderer;
    } else {
        transform = GetComponent<Transform>();
        renderer = GetComponent<Renderer>();
    }
    swf::DisplayObjectContainer* root = renderer ? renderer->get_container() : nullptr;
    // With no root clip nothing is bound, and a puppet is then the remaining way to draw the
    // target.
    if (!root) return;
    root->ensureBindings().bind_function("initCharacterPlaceholder",
                                         &CharacterPlaceholderAnimation::InitCharacterPlaceholder, this);
}

void CharacterPlaceholderAnimation::SetTarget(Character* new_target, std::function<void(bool)> on_shown,
                                              bool with_puppet) {
    // The old target is made visible before Clear tells its callback so. The new target and
    // callback are stored after Clear, which would otherwise use up the new callback at once.
    if (Character* old = target.get()) placeholder_show_target(*old, true);
    Clear();
    target = PooledHandle<Character>(new_target);
    callback = std::move(on_shown);
    if (!new_target) return;
    const Transform* own = transform;
    const Transform* theirs =
        new_target->transform ? new_target->transform : new_target->GetComponent<Transform>();
    if (!own || !theirs) return;
    auto ratio = [](double a, double b) { return b != 0.0 ? a / b : 1.0; };
    // The reference is drawn inside the holder's clip, so the holder's scale is divided out and a
    // mirrored pair flips it. With a holder at scale 2 and flip 1 and a target at scale 1 and flip
    // -1, this gives 1 * -1 * 0.5 = -0.5. A zero holder scale counts as ratio 1.
    relative_scale_x = own->flip.x * theirs->flip.x * ratio(theirs->scale.x, own->scale.x);
    relative_scale_y = ratio(theirs->scale.y, own->scale.y) * own->flip.y * theirs->flip.y;

    // --- The puppet: the held cat's parts, drawn by this clip's own cat placeholders.
    if (!with_puppet || !renderer || !entity) return;
    // The puppet takes a size without mirroring, so -0.5 becomes 0.5.
    if (CatParts* made = make_cat_puppet(*entity, *new_target, std::fabs(relative_scale_x)))
        puppet = PooledHandle<CatParts>(made);
}

void CharacterPlaceholderAnimation::update() {
    CatParts* parts = puppet.get();
    Character* shown = target.get();
    if (parts && shown) follow_cat_puppet(*parts, *shown);
}

namespace {

void tint_puppet(CatParts& parts, const Character& shown) {
    const swf::DisplayObject* picture = shown.renderer ? shown.renderer->display : nullptr;
    // Assigned afresh before the alpha is multiplied in, so repeated calls do not compound: a
    // picture alpha of 0.8 under a renderer alpha of 0.5 gives 0.4 on each call.
    parts.tint = picture ? picture->color_transform : swf::ColorTransform{};
    parts.tint.mult[3] *= static_cast<float>(shown.renderer ? shown.renderer->alpha : 1.0);
    parts.tint_enabled = true;
}

}  // namespace

CatParts* make_cat_puppet(Entity& on, const Character& shown, double size_scale) {
    CatParts* theirs = shown.cat_parts;
    if (!theirs || !shown.cat || !on.scene || on.being_destroyed) return nullptr;
    const Character* holder = on.GetComponent<Character>();
    const bool own_parts = holder && holder->cat_parts;
    CatParts* made = on.scene->AddComponent<CatParts>(&on, static_cast<const CatData*>(shown.cat),
                                                      std::string(own_parts ? "other" : ""), own_parts);
    if (!made) return nullptr;
    // The source and settings recorded here are what follow_cat_puppet compares with, so its first
    // call rebuilds nothing unless the cat has changed since.
    made->source = PooledHandle<CatParts>(theirs);
    made->part_settings = theirs->part_settings;
    made->refresh();
    made->size_scale = size_scale;
    tint_puppet(*made, shown);
    return made;
}

void follow_cat_puppet(CatParts& parts, const Character& shown) {
    // Rebuilt only when what it copies changed: a rebuild every frame would cost a whole new look.
    if (CatParts* current = shown.cat_parts;
        current && (current != parts.source.get() || current->part_settings != parts.part_settings)) {
        // Source, settings, face and cat are all replaced before refresh rebuilds from them. When
        // the shown character has no cat parts at the moment, this block is skipped and the puppet
        // keeps its last looks.
        parts.source = PooledHandle<CatParts>(current);
        parts.part_settings = current->part_settings;
        parts.set_face(current->face_name);
        parts.cat = shown.cat;
        parts.refresh();
    }
    tint_puppet(parts, shown);
}

void CharacterPlaceholderAnimation::InitCharacterPlaceholder(swf::MovieClip* clip) {
    if (!clip) return;
    Character* shown = target.get();
    // Emptied before the target is looked at, so a spot marked while nobody is held shows nothing.
    clip->removeAllChildren();
    if (!shown) {
        // A target that went away still owes its callback the news that it is not hidden.
        if (target.pointer && callback) callback(false);
        return;
    }
    const bool was_shown = placeholder_target_shown(*shown);
    placeholder_show_target(*shown, false);
    // A clip may mark the same spot again: its reference is rebuilt, but its handle is listed
    // once.
    if (std::none_of(placeholders.begin(), placeholders.end(),
                     [clip](const swf::DisplayObjectHandle& h) { return h.get() == clip; }))
        placeholders.emplace_back(clip);
    swf::DisplayObject* picture = shown->renderer ? shown->renderer->display : nullptr;
    if (picture) {
        auto* ref = new swf::ReferenceRenderer();
        ref->setTarget(picture);
        ref->color_transform = picture->color_transform;
        ref->setScale(static_cast<float>(relative_scale_x), static_cast<float>(relative_scale_y));
        clip->addChild(ref, true);
        auto* picture_container = dynamic_cast<swf::DisplayObjectContainer*>(picture);
        // An override on the picture itself wins over its renderer's material. The renderer is
        // known to exist here, since the picture was reached through it.
        clip->material_override = picture_container && picture_container->material_override
                                      ? picture_container->material_override
                                      : shown->renderer->material;
    }
    // Reports changes only. The first spot finds the target shown and hides it, so the callback
    // hears true, meaning hidden; a second spot finds it hidden already and stays silent.
    if (callback && was_shown != placeholder_target_shown(*shown)) callback(was_shown);
}

// Leaves the target and its visibility alone; SetTarget and prerender show it themselves.
void CharacterPlaceholderAnimation::Clear() {
    for (const swf::DisplayObjectHandle& h : placeholders)
        placeholder_empty(h.get());
    if (callback) {
        // Moved out and nulled before the call, so a callback that leads back into Clear is not
        // told twice.
        std::function<void(bool)> told = std::move(callback);
        callback = nullptr;
        told(false);
    }
    placeholders.clear();
    if (CatParts* parts = puppet.get(); parts && !parts->destroyed) scene->destroy_component(parts, true);
    puppet = {};
}

void CharacterPlaceholderAnimation::prerender() {
    Character* shown = target.get();
    const bool was_shown = !shown || placeholder_target_shown(*shown);
    // Counted before dead spots are dropped, to tell a hold that has just lost its last spot from
    // one that never had any. With 2 spots that both vanished, before is 2 and the list is empty,
    // so the hold ends.
    const size_t before = placeholders.size();
    std::erase_if(placeholders, [](const swf::DisplayObjectHandle& h) { return h.get() == nullptr; });
    const CatParts* parts = puppet.get();
    if (!shown) {
        // A target destroyed while shown leaves its spots empty and is reported shown again
        // (gone), even while the spots' clips live on.
        if (before > 0 || parts) Clear();
        return;
    }
    if (before > 0) {
        if (!placeholders.empty()) {
            // Repeated at each prerender while a spot lives, which overrides anything that made
            // the target visible in between.
            placeholder_show_target(*shown, false);
        } else {
            // Clear has told and dropped the callback, so the check at the end of this method
            // cannot report the same change again.
            Clear();
            if (!keep_hidden) placeholder_show_target(*shown, true);
        }
    } else if (parts) {
        // The clip draws the cat through its puppet: hidden while the puppet's parts are in it.
        if (parts->placeholders_filled)
            placeholder_show_target(*shown, false);
        else if (!keep_hidden)
            placeholder_show_target(*shown, true);
    }
    if (callback && was_shown != placeholder_target_shown(*shown)) callback(was_shown);
}

// The callback is told only if the target still exists. The target handle is emptied last, so a
// second call finds nothing to do.
void CharacterPlaceholderAnimation::end() {
    Character* shown = target.get();
    if (shown) {
        if (callback) {
            std::function<void(bool)> told = std::move(callback);
            callback = nullptr;
            told(false);
        }
        placeholder_show_target(*shown, true);
    }
    target = PooledHandle<Character>();
}

CharacterPlaceholderAnimation* placeholder_animation_of(Character& holder) {
    return GetOrAddPlaceholderAnimation(holder);
}

void AnimatorCharacterView::show_in_placeholder(Character& holder, Character* held,
                                                std::function<void(bool)> on_shown, bool with_puppet,
                                                bool wince) {
    CharacterPlaceholderAnimation* placeholder = placeholder_animation_of(holder);
    if (!placeholder) return;
    if (wince && held) {
        // The held cat's face follows its grab: a wince and a cry while hidden, its own face after.
        // The hold may pass to a new form of the cat (a transformation): the face is the one the
        // clip holds now, not the one first grabbed.
        const PooledHandle<Character> who(held);
        // The callback is stored and may run long after this call, so it holds handles, not raw
        // pointers, and looks both up each time.
        const PooledHandle<CharacterPlaceholderAnimation> hold(placeholder);
        on_shown = [who, hold, then = std::move(on_shown)](bool hidden) {
            const CharacterPlaceholderAnimation* p = hold.get();
            // When SetTarget replaces a hold, Clear runs before the target is overwritten, so this
            // still finds the old cat and gives it back its default face.
            Character* c = p && p->target.get() ? p->target.get() : who.get();
            if (c && c->cat_parts) {
                c->cat_parts->set_face(hidden ? "wince" : "default");
                if (hidden) c->cat_parts->play_voice("Hit", true, 1.0, 1.0);
            }
            if (then) then(hidden);
        };
    }
    // A null held character releases the current one: SetTarget shows it again and empties the
    // spots.
    placeholder->SetTarget(held, std::move(on_shown), with_puppet);
}

void AnimatorCharacterView::retarget_placeholders(Character& from, Character& into) {
    // Gathered first and the list reference dropped, because SetTarget can add and destroy puppet
    // components while the loop below runs.
    std::vector<CharacterPlaceholderAnimation*> showing;
    {
        ComponentListRef<CharacterPlaceholderAnimation> all = from.GetSceneComponents<CharacterPlaceholderAnimation>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (CharacterPlaceholderAnimation* p = all[i]; p && !p->destroyed && p->target.get() == &from) showing.push_back(p);
    }
    for (CharacterPlaceholderAnimation* p : showing) {
        // The hold goes on: its callback is not told the old form is shown again, and it hears of
        // the new form being hidden as the clip shows it.
        std::function<void(bool)> kept = std::move(p->callback);
        p->callback = nullptr;
        // Read before SetTarget, whose Clear destroys the puppet; the new form gets one only if
        // the old form had one.
        const bool with_puppet = p->puppet.get() != nullptr;
        p->SetTarget(&into, std::move(kept), with_puppet);
    }
}

}  // namespace brennic::characters
