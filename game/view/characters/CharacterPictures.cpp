#include "game/view/characters/CharacterPictures.h"

#include <algorithm>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/cats/Flasher.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"

namespace brennic {

namespace {

Animator* picture_animator(const Character& c) { return c.entity ? c.entity->GetComponent<Animator>() : nullptr; }

bool is_turn(const std::string& name) { return name == "turnFlip" || name == "turnRev" || name == "turn180"; }

uint32_t channel(float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); }

// Four bytes r, g, b, a (each channel x 255, truncated), as the text box keeps its colours.
uint32_t pack(const Color& c) { return channel(c.r) | channel(c.g) << 8 | channel(c.b) << 16 | channel(c.a) << 24; }

void jump(swf::DisplayObject* o, const std::string& label) {
    if (!o || o->kind() != 2) return;
    auto* clip = static_cast<swf::MovieClip*>(o);
    clip->gotoAndStopLabel(label);
}

void shift_x(swf::DisplayObject* o, float dx) {
    if (!o) return;
    o->matrix.tx += dx;
}

// The number's picture follows its course: position, visibility, fade and sorting.
void follow_number(const PooledHandle<DamageNumber>& handle, RendererIso& r) {
    const DamageNumber* n = handle.get();
    if (!n || !r.transform) return;
    r.transform->position = n->position;
    if (n->snap) r.transform->previous_position = n->position;
    r.visible = !n->hidden;
    r.alpha = n->alpha;
    r.depth_offset = n->depth_offset;
}

}  // namespace

bool AnimatorCharacterView::play(Character& c, const std::string& name, std::function<void()> on_end) {
    Animator* a = picture_animator(c);
    if (!a || !a->has_animation(name, "_DEFAULT", true)) return false;
    a->play(name, std::move(on_end));
    return true;
}

bool AnimatorCharacterView::has_animation(const Character& c, const std::string& name) const {
    Animator* a = picture_animator(c);
    return a && a->has_animation(name, "_DEFAULT", true);
}

Vec3D AnimatorCharacterView::projectile_origin(const Character& c) const {
    const Vec3D local = CharacterView::projectile_origin(c);
    RendererIso* r = c.entity ? c.entity->GetComponent<RendererIso>() : nullptr;
    return r ? r->child_world_position("projectile_origin", local) : local;
}

bool AnimatorCharacterView::animating(const Character& c) const {
    const Animator* a = picture_animator(c);
    return a && (a->running.active || a->queued.active);
}

std::string AnimatorCharacterView::current_animation(const Character& c) const {
    const Animator* a = picture_animator(c);
    if (!a) return {};
    return a->running.active ? a->running.animation : a->current.animation;
}

bool AnimatorCharacterView::has_pending_change(const Character& c) const {
    const Animator* a = picture_animator(c);
    return a && a->has_pending_change();
}

void AnimatorCharacterView::set_state(Character& c, int32_t state, const std::string& animation) {
    Animator* a = picture_animator(c);
    if (!a) return;
    if (animation.empty())
        a->set_state(state);
    else
        a->set_state_with_animation(state, animation);
}

void AnimatorCharacterView::drop_completion(Character& c) {
    if (Animator* a = picture_animator(c)) {
        a->running.callback = nullptr;
        a->queued.callback = nullptr;
    }
}

void AnimatorCharacterView::finish_queued(Character& c, const std::string& name) {
    Animator* a = picture_animator(c);
    if (a && a->queued.active && a->queued.animation == name) a->finish_queued();
}

bool AnimatorCharacterView::turning(const Character& c) const {
    const Animator* a = picture_animator(c);
    return a && ((a->running.active && is_turn(a->running.animation)) || (a->queued.active && is_turn(a->queued.animation)));
}

void AnimatorCharacterView::play_sound(Character& c, const std::string& event) {
    if (c.director) c.director->presentation().play_sound_event(event, &c);
}

void AnimatorCharacterView::show_number(DamageNumber& n) {
    Entity* e = n.entity;
    Scene* scene = e ? e->scene : nullptr;
    if (!scene || scene->shutting_down || e->being_destroyed) return;
    RendererIso* r = e->GetComponent<RendererIso>();
    if (!r) {
        r = scene->AddComponent<RendererIso>(e);
        if (!r) return;
        r->init(n.style.movieclip);
    }
    r->set_layer(kNumberLayer);
    if (swf::MovieClip* clip = r->get_movieclip()) clip->gotoAndStop(1);
    if (auto* box = dynamic_cast<swf::DynamicTextBox*>(r->find_child("box"))) {
        // Colours first: the text's glyphs take the colours set when it is laid out.
        box->outline = true;
        box->color = pack(n.style.color);
        box->outline_color = pack(n.style.outline_color);
        box->base_style.colors[box->base_style.color_count - 1] = box->color;
        box->base_style.outline_colors[box->base_style.outline_color_count - 1] = box->outline_color;
        box->set_text(n.text, true, false);

        jump(r->find_child("back_icon"), n.style.back_icon);
        swf::DisplayObject* left = r->find_child("left_icon");
        swf::DisplayObject* right = r->find_child("right_icon");
        jump(left, n.style.left_icon);
        jump(right, n.style.right_icon);
        // The icons sit 5 units either side of the text, and the group is centred on 0.
        const swf::Rect text = box->getBounds();
        if (left) {
            const swf::Rect b = left->getBounds();
            if (b.xmax > b.xmin) shift_x(left, (text.xmin - 5.0f) - b.xmax);
        }
        if (right) {
            const swf::Rect b = right->getBounds();
            if (b.xmax > b.xmin) shift_x(right, (text.xmax + 5.0f) - b.xmin);
        }
        if (swf::DisplayObjectContainer* parent = r->get_container()) {
            float lo = 0.0f, hi = 0.0f;
            bool any = false;
            for (uint32_t i = 0; i < parent->children.size(); ++i) {
                swf::DisplayObject* child = parent->children[i];
                if (!child) continue;
                const swf::Rect b = child->getBounds();
                if (!(b.xmax > b.xmin)) continue;
                lo = any ? std::min(lo, b.xmin) : b.xmin;
                hi = any ? std::max(hi, b.xmax) : b.xmax;
                any = true;
            }
            const float centre = (lo + hi) / 2.0f;
            for (uint32_t i = 0; any && i < parent->children.size(); ++i) shift_x(parent->children[i], -centre);
        }
    }
    // Not drawn as one layer: the layered path draws a text box's outline over its letters.
    r->force_layer_blend = false;
    r->transform->scale = {n.style.scale, n.style.scale};
    r->transform->previous_scale = r->transform->scale;
    const PooledHandle<DamageNumber> handle(&n);
    follow_number(handle, *r);
    r->frame_callback = [handle, r] { follow_number(handle, *r); };
}

void bind_character_picture(Character& c, Renderer& r) {
    CombatAnimationQueue* q = c.combat_animation_queue;
    swf::MovieClip* clip = r.get_movieclip();
    if (!q || !clip) return;
    const PooledHandle<CombatAnimationQueue> queue(q);
    const PooledHandle<Character> who(&c);
    clip->ensureBindings().bind_function("castpoint", [queue] {
        if (CombatAnimationQueue* live = queue.get()) live->raise_castpoint();
    });
    r.frame_callback = [queue, who, &r] {
        if (CombatAnimationQueue* live = queue.get()) live->consume_castpoints();
        if (const Character* ch = who.get(); ch && r.transform) {
            r.transform->position = ch->display_position;
            r.transform->scale = {ch->display_scale, ch->display_scale};
            r.transform->flip.x = ch->art_facing_sign < 0 ? -1.0 : 1.0;
        }
    };
}

void AnimatorCharacterView::show_hit(Character& c, const HitEffects& e) {
    Scene* scene = c.entity ? c.entity->scene : nullptr;
    if (!scene || scene->shutting_down) return;
    if (e.blood_count > 0) {
        if (ParticleCore* core = c.FindSceneComponent<ParticleCore>()) {
            Component* at = &c;
            if (e.blood_to_source && c.last_damage_source.get()) at = c.last_damage_source.get();
            const std::string name = e.blood_to_source ? (e.crit ? "BloodCrit_Absorb" : "Blood_Absorb")
                                                       : (e.crit ? "BloodCrit" : "Blood");
            const double y = c.transform ? c.transform->position.y + 0.5 : 0.5;
            const Vec3D from{e.hit_cell_x + 0.5, y, e.hit_cell_y + 0.5};
            const Vec3D velocity{e.direction_x * e.blood_scale, 0.0, e.direction_y * e.blood_scale};
            emit_on_systems(core->spawn(name, at), from, velocity, e.blood_count, Vec3D{1.0, 1.0, 1.0}, Vec3D{0.0, 0.0, 0.0});
        }
    }
    if (!e.crit_overlay) return;
    if (HitPause* pause = c.FindSceneComponent<HitPause>()) pause->hit();
    if (ScreenShake* shake = c.FindSceneComponent<ScreenShake>())
        shake->request(HitEffects::kShakeSeconds, HitEffects::kShakeStrength);
}

void AnimatorCharacterView::flash(Character& c, double seconds) {
    Flasher* f = c.flasher ? c.flasher : (c.entity ? c.entity->GetComponent<Flasher>() : nullptr);
    if (f) f->flash_time = std::max(f->flash_time, seconds);
}

bool AnimatorCharacterView::child_world_position(const Character& c, const std::string& name, Vec3D& out) const {
    RendererIso* r = c.renderer;
    if (!r || !r->find_child(name)) return false;
    out = r->child_world_position(name, out);
    return true;
}

}  // namespace brennic
