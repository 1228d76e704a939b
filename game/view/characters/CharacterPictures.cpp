#include "game/view/characters/CharacterPictures.h"
#include "game/view/characters/CharacterAccessors.h"

#include <algorithm>
#include <optional>
#include <cctype>
#include <cmath>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/AnimationDeleter.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/PersistentParts.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/passives/bosses/BossVisualRigs.h"
#include "game/rules/passives/bosses/DemonicGlyphStealer.h"
#include "game/rules/passives/bosses/FinalBossShield.h"
#include "game/rules/passives/enemies/ScriptedCreatures.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/battlefield/DistortionRings.h"
#include "game/view/cats/Flasher.h"
#include "game/view/characters/GuillotinaHead.h"
#include "game/view/effects/ScreenEffects.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"

namespace brennic::characters {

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

void AnimatorCharacterView::restart_animator(Character& c) {
    if (Animator* a = picture_animator(c)) a->restart(true);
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

namespace {

// Render layers the character's frame scripts name.
constexpr int32_t kScreenEffectLayer = 38;
constexpr int32_t kScreenEffectAboveLayer = 45;
constexpr int32_t kOriginEffectLayer = 32;

void move_to_layer(Renderer& r, int32_t layer) {
    if (r.layer == layer) return;
    r.set_layer(layer);
}

// A clip in the middle of a 1280 x 720 screen that removes itself when it has played.
void screen_effect(Character& c, const std::string& name, int32_t layer) {
    auto* r = CreateRenderer(c, name);
    if (!r) return;
    Entity* e = r->entity;
    move_to_layer(*r, layer);
    e->scene->AddComponent<AnimationDeleter>(e);
    if (Transform* t = e->GetComponent<Transform>()) t->position = t->previous_position = {640.0, 360.0, 0.0};
}

// The world point the rings start from: the character's place plus where its projectiles leave.
Vec3D ring_point(const Character& c) {
    const Vec3D o = c.GetProjectileOrigin();
    return {c.display_position.x + o.x, c.display_position.y + o.y, c.display_position.z + o.z};
}

template <class Ring, class... A> void add_ring(Character& c, A... args) {
    Scene* scene = c.entity ? c.entity->scene : nullptr;
    if (!scene || scene->shutting_down) return;
    if (Ring* ring = scene->AddComponent<Ring>(scene->create_entity())) ring->init(args...);
}

// The crit's shroud over the character: it stays where the blow landed, and only backs off behind
// the character as a push carries it away from the viewer, so a knockback never leaves the
// character in front of its own shroud. It goes when it has played.
void show_crit_shroud(Character& c) {
    Scene* scene = c.entity ? c.entity->scene : nullptr;
    // A scene that draws nothing (a test of the queue, a tool) has nothing to put it on.
    if (!scene || scene->shutting_down || !c.FindSceneComponent<RenderCore>()) return;
    Entity* e = scene->create_entity();
    auto* shroud = scene->AddComponent<RendererIso>(e, std::string("CritShroud"));
    if (!shroud) return;
    scene->AddComponent<AnimationDeleter>(e);
    Transform* body = c.transform ? c.transform : c.entity->GetComponent<Transform>();
    if (shroud->transform) shroud->transform->position = body ? body->position : c.display_position;
    // Placed before it starts tracking: where it stands now is the point it backs off from.
    scene->AddComponent<effects::DepthTrackingBehindEffect>(e, body);
    if (shroud->transform) shroud->transform->previous_position = shroud->transform->position;
}

// The shield's clips that are still there show its current state.
void follow_shield_state(const Character* c) {
    passives::FinalBossShieldHealth* shield = passives::find_shield_health(c);
    if (!shield || shield->state_clips.empty()) return;
    std::erase_if(shield->state_clips, [](const PooledHandle<swf::DisplayObject>& h) { return !h.valid(); });
    for (const PooledHandle<swf::DisplayObject>& h : shield->state_clips)
        static_cast<swf::MovieClip*>(h.get())->gotoAndStop(shield->state_index);
}

// The clips a boss's art handed to a rig of its forms, those still there, each held at the frame
// or label the rig works out from the current form.
template <class Rig> void drop_gone(Rig& rig) {
    std::erase_if(rig.clips, [](const PooledHandle<swf::DisplayObject>& h) { return !h.valid(); });
}

void follow_form_rigs(const Character* c) {
    if (passives::SpewerAltGraphics* spewer = passives::find_spewer_graphics(c); spewer && spewer->frame >= 0) {
        drop_gone(*spewer);
        for (const PooledHandle<swf::DisplayObject>& h : spewer->clips)
            static_cast<swf::MovieClip*>(h.get())->gotoAndStop(spewer->frame);
    }
    if (passives::TVBotScreen* screen = passives::find_tv_bot_screen(c)) {
        drop_gone(*screen);
        for (const PooledHandle<swf::DisplayObject>& h : screen->clips)
            static_cast<swf::MovieClip*>(h.get())->gotoAndStop(std::max(screen->frame, 0));
    }
    if (passives::ChaosBossPieces* pieces = passives::find_chaos_boss_pieces(c)) {
        drop_gone(*pieces);
        for (const PooledHandle<swf::DisplayObject>& h : pieces->clips) {
            auto* clip = static_cast<swf::MovieClip*>(h.get());
            clip->gotoAndStopLabel(clip->hasLabel(pieces->active_label)    ? pieces->active_label
                                   : clip->hasLabel(pieces->passive_label) ? pieces->passive_label
                                                                           : std::string("Default"));
        }
    }
}

// Each eye stalk still in the beast's art shows open (frame 0) or shut (frame 1); an entry whose
// clip went is emptied.
void follow_eye_stalks(const Character* c) {
    passives::AlienBeastEyeStalks* eyes = passives::find_eye_stalks(c);
    const swf::DisplayObject* root = c && c->renderer ? c->renderer->get_movieclip() : nullptr;
    if (!eyes) return;
    for (size_t i = 0; i < eyes->stalks.size(); ++i) {
        passives::AlienBeastEyeStalks::Stalk& stalk = eyes->stalks[i];
        auto* clip = static_cast<swf::MovieClip*>(stalk.clip.get());
        bool under_root = false;
        for (const swf::DisplayObject* o = clip; o && root && !under_root; o = o->parent) under_root = o == root;
        if (!clip || !under_root || clip->instance_id != stalk.id) {
            stalk = {};
            continue;
        }
        clip->gotoAndStop(static_cast<int32_t>(i) >= eyes->shut_from ? 1 : 0);
    }
}

// Each glyph clip still in the boss's art shows whether its glyph is live (frame 1) or not (0).
void follow_glyph_frames(const Character* c) {
    passives::DemonicGlyphFrames* frames = passives::find_glyph_frames(c);
    if (!frames) return;
    for (const passives::DemonicGlyphFrames::GlyphClip& g : frames->glyph_clips)
        if (auto* clip = static_cast<swf::MovieClip*>(g.clip.get())) clip->gotoAndStop(frames->frame_for(g.glyph));
}

// Each pupil of the final boss's eyes, the child "pupil" of a clip its art handed over, stands
// where the rig's look from that eye falls: the eye's place in the world comes from where the
// clip stands in the art and the boss's head, and the look is drawn back through the same
// matrices into the clip's own space.
void follow_pupils(const Character* c, Renderer& drawn) {
    passives::FinalBossPupils* pupils = passives::find_pupils(c);
    // Only the board's isometric art has eyes placed in the world.
    if (!pupils || !drawn.has_type(RendererIso::kTypeId)) return;
    auto& r = static_cast<RendererIso&>(drawn);
    std::erase_if(pupils->clips, [](const PooledHandle<swf::DisplayObject>& h) { return !h.valid(); });
    const Matrix4 placed = r.iso_matrix();
    const double r0 = placed.m[0], r1 = placed.m[1], r4 = placed.m[4], r5 = placed.m[5];
    for (const PooledHandle<swf::DisplayObject>& h : pupils->clips) {
        auto* eye = static_cast<swf::MovieClip*>(h.get());
        swf::DisplayObject* pupil = eye->getChildByPath("pupil");
        if (!pupil) continue;
        const swf::Matrix3x2 m = eye->concatenatedMatrix();
        const double u = r0 * m.tx + r4 * m.ty, v = r1 * m.tx + r5 * m.ty;
        const Vec3D ground = iso_ground_point({u, 0.0});
        const Vec3D& head = pupils->virtual_head_position;
        const Vec2D look = iso_project(pupils->look_from({ground.x + head.x, v + head.y, ground.z + head.z}));
        // From the clip's space to the picture plane, and back.
        const double la = r0 * m.a + r4 * m.b, lc = r0 * m.c + r4 * m.d;
        const double lb = r1 * m.a + r5 * m.b, ld = r1 * m.c + r5 * m.d;
        const double det = la * ld - lc * lb;
        if (std::abs(det) < 1e-12) continue;
        pupil->matrix.tx = static_cast<float>((ld * look.x - lc * look.y) / det);
        pupil->matrix.ty = static_cast<float>((-lb * look.x + la * look.y) / det);
    }
}

// A clip handed to a rig stops and is listed once.
template <class Rig> void hand_to_rig(Rig* rig, swf::MovieClip* clip) {
    if (!rig || !clip) return;
    clip->setPlaying(false);
    const PooledHandle<swf::DisplayObject> handle(clip);
    for (const PooledHandle<swf::DisplayObject>& h : rig->clips)
        if (h.pointer == handle.pointer && h.generation == handle.generation) return;
    rig->clips.push_back(handle);
}

}  // namespace

void bind_character_script_functions(Character& c, Renderer& r) {
    swf::MovieClip* clip = r.get_movieclip();
    if (!clip) return;
    swf::ScriptBindings& b = clip->ensureBindings();
    const PooledHandle<Character> who(&c);
    b.bind_function("SetChampionVariant", [who](swf::MovieClip* variant) {
        const Character* ch = who.get();
        if (!ch || !variant) return;
        // The clip counts its frames from 0: the plain piece is the frame before the champion's.
        variant->gotoAndStop(ch->is_champion ? ch->piece_alt_frame : ch->piece_alt_frame - 1);
    });
    b.bind_function("move_now", [who] {
        // Only a cast in progress can move now (the teleporting swallow completes its move).
        if (Character* ch = who.get())
            if (ch->casting) ch->casting->FinishPendingEffect();
    });
    b.bind_function("gib", [who] {
        if (Character* ch = who.get()) ch->gibbed = true;
    });
    b.bind_function("FullScreenEffect", [who](std::string name, bool above) {
        if (Character* ch = who.get()) screen_effect(*ch, name, above ? kScreenEffectAboveLayer : kScreenEffectLayer);
    });
    b.bind_function("FullScreenEffect", [who](std::string name) {
        Character* ch = who.get();
        if (!ch) return;
        RendererIso* own = ch->renderer;
        if (!own || !own->find_child("particle_origin")) {
            screen_effect(*ch, name, kScreenEffectLayer);
            return;
        }
        Scene* scene = ch->entity->scene;
        Entity* e = scene->create_entity();
        auto* effect = scene->AddComponent<RendererIso>(e, name);
        if (!effect) return;
        move_to_layer(*effect, kOriginEffectLayer);
        scene->AddComponent<AnimationDeleter>(e);
        // The child's place is the art's, which stands where the character does.
        const Vec3D o = own->child_world_position("particle_origin", Vec3D{});
        const Vec3D at{ch->display_position.x + o.x, ch->display_position.y + o.y, ch->display_position.z + o.z};
        if (Transform* t = e->GetComponent<Transform>()) t->position = t->previous_position = at;
    });
    b.bind_function("ScreenShake", [who](double duration, double strength) {
        if (Character* ch = who.get())
            if (ScreenShake* s = GetOrCreateScreenShake(*ch, false)) s->request(duration, strength);
    });
    b.bind_function("ScreenShake", [who](double duration) {
        if (Character* ch = who.get())
            if (ScreenShake* s = GetOrCreateScreenShake(*ch, false)) s->request(duration, HitEffects::kShakeStrength);
    });
    b.bind_function("VerticalCameraPanner", [who](swf::MovieClip* panner) {
        Character* ch = who.get();
        if (!ch || !panner) return;
        if (ScreenShake* s = GetOrCreateScreenShake(*ch, false)) s->set_kick_source(ch->renderer, panner->character_id);
    });
    b.bind_function("PlaySound", [who](std::string name) {
        if (Character* ch = who.get())
            if (ch->director) ch->director->presentation().play_sound_event(name, ch);
    });
    b.bind_function("PlayVoice", [who](std::string name) {
        if (Character* ch = who.get()) ch->PlayVoice(name);
    });
    b.bind_function("SetRenderLayer", [who](std::string name) {
        Character* ch = who.get();
        if (!ch || !ch->renderer) return;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char k) { return static_cast<char>(std::tolower(k)); });
        if (name == "flat") move_to_layer(*ch->renderer, 19);
        else if (name == "default") move_to_layer(*ch->renderer, 25);
        else if (name == "overlay") move_to_layer(*ch->renderer, 28);
    });
    b.bind_function("DistortionRing", [who] {
        if (Character* ch = who.get()) add_ring<DistortionRing>(*ch, ring_point(*ch), 20.0, 1.0, 10.0);
    });
    b.bind_function("DistortionRing", [who](double a) {
        if (Character* ch = who.get()) add_ring<DistortionRing>(*ch, ring_point(*ch), 20.0, 1.0, a);
    });
    b.bind_function("DistortionRing", [who](double a, double strength) {
        if (Character* ch = who.get()) add_ring<DistortionRing>(*ch, ring_point(*ch), 20.0, strength, a);
    });
    b.bind_function("ScreamRing", [who](double a) {
        if (Character* ch = who.get()) add_ring<ScreamRing>(*ch, ring_point(*ch), a);
    });
    // The clips that show the final boss's shield hand themselves over; each is held at the frame
    // of the shield's state from then on.
    b.bind_function("SetDestroyerShieldState", [who](swf::MovieClip* state_clip) {
        passives::FinalBossShieldHealth* shield = passives::find_shield_health(who.get());
        if (!shield || !state_clip) return;
        state_clip->gotoAndStop(shield->state_index);
        shield->state_clips.emplace_back(state_clip);
    });
    // The flatulent creature's puff, at the moment its animation shows it.
    b.bind_function("buttpoof", [who] {
        if (passives::BumblefootButtFart* puffer = passives::find_butt_fart(who.get())) puffer->Puff();
    });
    // The swallower's mouth opens in its art: whatever it holds comes out.
    b.bind_function("drop_consume", [who] { passives::drop_consumed(who.get()); });
    b.bind_function("SpawnDeathHead", [who] {
        Character* ch = who.get();
        passives::GuillotinaDeathHead* rig = passives::find_death_head(ch);
        if (!rig) return;
        if (const std::optional<iVec2D> cell = rig->SpawnHead()) spawn_flying_head(*ch, *cell);
    });
    b.bind_function("SetEyeState", [who](swf::MovieClip* stalk, int32_t index) {
        passives::AlienBeastEyeStalks* eyes = passives::find_eye_stalks(who.get());
        // A number below 0 names no stalk.
        if (!eyes || !stalk || index < 0) return;
        if (eyes->stalks.size() <= static_cast<size_t>(index)) eyes->stalks.resize(static_cast<size_t>(index) + 1);
        eyes->stalks[static_cast<size_t>(index)] = {PooledHandle<swf::DisplayObject>(stalk), stalk->instance_id};
        follow_eye_stalks(who.get());
    });
    b.bind_function("RegisterPupil", [who](swf::MovieClip* eye) {
        if (passives::FinalBossPupils* pupils = passives::find_pupils(who.get()); pupils && eye)
            pupils->clips.emplace_back(eye);
    });
    b.bind_function("SetSpewerAlt", [who](swf::MovieClip* alt) { hand_to_rig(passives::find_spewer_graphics(who.get()), alt); });
    b.bind_function("SetQuilTVText", [who](swf::MovieClip* screen) { hand_to_rig(passives::find_tv_bot_screen(who.get()), screen); });
    b.bind_function("SetChaosBossAlt",
                    [who](swf::MovieClip* piece) { hand_to_rig(passives::find_chaos_boss_pieces(who.get()), piece); });
    b.bind_function("SetGlyphFrameAlt", [who](swf::MovieClip* glyph_clip, std::string glyph) {
        passives::DemonicGlyphFrames* frames = passives::find_glyph_frames(who.get());
        const int32_t frame = frames ? frames->frame_for(glyph) : 0;
        if (frames && frames->hand_over(glyph_clip, std::move(glyph))) glyph_clip->gotoAndStop(frame);
    });
    // A die's rolling animation: it starts to roll, and where it lands the new face is drawn.
    b.bind_function("begin_rolling", [who] {
        if (Character* ch = who.get())
            if (auto* die = ch->GetComponent<passives::DiceBehavior>()) die->BeginRolling();
    });
    b.bind_function("roll", [who] {
        if (Character* ch = who.get())
            if (auto* die = ch->GetComponent<passives::DiceBehavior>()) die->Roll();
    });
    b.bind_function("WaitForHookReturn", [who](swf::MovieClip* waiting) {
        Character* ch = who.get();
        if (!ch || !waiting) return;
        waiting->setPlaying(false);
        ch->hook_wait_clip = PooledHandle<swf::DisplayObject>(waiting);
    });
}

void bind_character_picture(Character& c, Renderer& r) {
    bind_character_script_functions(c, r);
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
        follow_shield_state(who.get());
        follow_form_rigs(who.get());
        follow_eye_stalks(who.get());
        follow_glyph_frames(who.get());
        follow_pupils(who.get(), r);
        if (Character* ch = who.get(); ch && r.transform) {
            r.transform->position = ch->display_position;
            if (ch->display_jump) {
                r.transform->previous_position = r.transform->position;
                ch->display_jump = false;
            }
            // The size the last recomputation chose (a size status grows or shrinks it in the
            // middle of a fight), times what an animation does to it (a fall shrinks it away).
            const double scale = ch->display_scale * ch->draw_scale;
            r.transform->scale = {scale, scale};
            const int32_t sign = ch->art_facing_sign < 0 ? -1 : 1;
            r.transform->flip.x = sign;
            // The animator puts its own horizontal sign on this transform after every step: it
            // holds the character's, or the picture would never show mirrored.
            if (ch->animator) ch->animator->current.direction = ch->animator->requested.direction = sign;
            if (ch->shadow) ch->shadow->size = ch->shadow_draw_scale;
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
    show_crit_shroud(c);
    if (HitPause* pause = GetOrCreateHitPause(c)) pause->hit();
    if (ScreenShake* shake = GetOrCreateScreenShake(c, false)) shake->request(HitEffects::kShakeSeconds, HitEffects::kShakeStrength);
}

void AnimatorCharacterView::set_combat_speed(Component& in_battle, double speed) {
    if (HitPause* pause = GetOrCreateHitPause(in_battle)) pause->time_scale = speed;
}

double AnimatorCharacterView::combat_speed(Component& in_battle) {
    const HitPause* pause = GetOrCreateHitPause(in_battle);
    return pause && pause->time_scale > 0.0 ? pause->time_scale : 1.0;
}

void AnimatorCharacterView::flash(Character& c, double seconds) {
    Flasher* f = c.flasher ? c.flasher : (c.entity ? c.entity->GetComponent<Flasher>() : nullptr);
    if (!f) return;
    // A hit's flash is white, whatever the art's own colours.
    f->flash_color = swf::ColorTransform{{1, 1, 1, 1}, {1, 1, 1, 0}};
    f->flash_time = std::max(f->flash_time, seconds);
}

void AnimatorCharacterView::flash_as_target(Character& c) {
    if (Flasher* f = c.flasher ? c.flasher : (c.entity ? c.entity->GetComponent<Flasher>() : nullptr)) f->highlight = true;
}

void AnimatorCharacterView::compose_tint(Character& c, const float (&multiply)[3], const float (&add)[3]) {
    Flasher* f = c.flasher ? c.flasher : (c.entity ? c.entity->GetComponent<Flasher>() : nullptr);
    if (!f) return;
    for (int i = 0; i < 3; ++i) {
        f->tint.mult[i] *= multiply[i];
        f->tint.add[i] = f->tint.add[i] * multiply[i] + add[i];
    }
}

void AnimatorCharacterView::fade_for_step(Character& c, double factor) {
    // The flasher takes the factor into the opacity it sets this step, then forgets it.
    Flasher* f = c.flasher ? c.flasher : (c.entity ? c.entity->GetComponent<Flasher>() : nullptr);
    if (f) f->alpha_multiplier *= factor;
}

void AnimatorCharacterView::set_art_colour(Character& c, const float (&multiply)[4], const float (&add)[4]) {
    swf::ColorTransform colour;
    for (int i = 0; i < 4; ++i) {
        colour.mult[i] = multiply[i];
        colour.add[i] = add[i];
    }
    // The flasher lays its tints and flashes over the art's colour every step: the colour goes
    // under them as the art's own. One that has not started yet takes it from the picture.
    Flasher* f = c.flasher ? c.flasher : (c.entity ? c.entity->GetComponent<Flasher>() : nullptr);
    if (f) f->base_color = colour;
    if (c.renderer && c.renderer->display) c.renderer->display->color_transform = colour;
}

void colour_character_art(Character& c, const std::array<float, 3>& multiply, const std::array<float, 3>* add) {
    auto* art = c.renderer ? dynamic_cast<swf::DisplayObjectContainer*>(c.renderer->display) : nullptr;
    if (!art) return;
    // The flasher writes its base colour over the art every step; one that has not started yet
    // takes the art's colour as its base when it does.
    Flasher* f = c.flasher ? c.flasher : (c.entity ? c.entity->GetComponent<Flasher>() : nullptr);
    for (size_t i = 0; i < 3; ++i) {
        art->color_transform.mult[i] = multiply[i];
        if (add) art->color_transform.add[i] = (*add)[i];
        if (f) {
            f->base_color.mult[i] = multiply[i];
            if (add) f->base_color.add[i] = (*add)[i];
        }
    }
}

void AnimatorCharacterView::tint_art(Character& c, const std::array<float, 3>& multiply) {
    colour_character_art(c, multiply, nullptr);
}

void AnimatorCharacterView::restart_target_flash() { cats::highlight_clock() = 0; }

void AnimatorCharacterView::lay_splat(Character& c) {
    RendererIso* own = c.renderer;
    Scene* scene = c.entity ? c.entity->scene : nullptr;
    if (!own || !own->transform || !scene || scene->shutting_down) return;
    own->set_layer(kSplatLayer);
    Entity* e = scene->create_entity();
    auto* still = scene->AddComponent<RendererIso>(e, own->clip_name);
    if (!still) return;
    still->set_layer(kSplatLayer);
    if (still->display && own->display) still->display->color_transform = own->display->color_transform;
    still->depth_offset = own->depth_offset;
    // The same random pieces as the living picture had.
    if (const PersistentRandomizedParts* parts = c.FindSceneComponent<PersistentRandomizedParts>())
        if (auto* copy = scene->AddComponent<PersistentRandomizedParts>(e)) copy->entries = parts->entries;
    if (Transform* t = still->transform) {
        const Transform& from = *own->transform;
        t->position = {from.position.x, 0.0, from.position.z};
        t->previous_position = t->position;
        t->rotation = t->previous_rotation = from.rotation;
        t->scale = from.scale;
        t->flip = from.flip;
    }
    AddSplatter(*still);
}

bool AnimatorCharacterView::child_world_position(const Character& c, const std::string& name, Vec3D& out) const {
    RendererIso* r = c.renderer;
    if (!r || !r->find_child(name)) return false;
    out = r->child_world_position(name, out);
    return true;
}

}  // namespace brennic::characters
